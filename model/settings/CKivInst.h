#pragma once

#include "model/KivObjApi.h"
#include "model/settings/CKivInstColor.h"
#include "model/settings/CKivInstFile.h"
#include "model/settings/CKivInstFont.h"
#include "model/settings/CKivInstMode.h"
#include "model/settings/CKivInstScale.h"
#include "model/settings/CKivInstSelect.h"
#include "model/settings/CKivInstTool.h"
#include "model/settings/CKivMarkList.h"
#include "model/settings/CKivPaperList.h"
#include "model/settings/CKivPatternList.h"
#include "model/settings/CKivTerminalList.h"

// The settings of the installation, as opposed to those of one drawing, kept in the application
// profile. The program builds one at start-up, which reads every member from the profile, and
// changes the members in place while it runs; deleting that object writes them all back. The
// profile is written at no other time.
class KIV_OBJ_API CKivInst {
public:
    CKivInstColor Color;
    CKivInstTool Tool;
    CKivInstMode Mode;
    CKivInstFile File;
    CKivInstFont Font;
    CKivInstSelect Select;
    CKivInstScale Scale;
    CKivPaperList Paper;
    CKivTerminalList Terminal;
    CKivPatternList Pattern;
    CKivMarkList Mark;

    // Reads every member from the profile; a missing profile, section or key gives defaults.
    CKivInst();
    // A working copy (for a settings page, say): it holds copies of every entry, never touches
    // the profile and is not written back when it is destroyed, so it cannot overwrite what the
    // program's own object stores.
    CKivInst(const CKivInst& other);
    // Copies every member; whether the target is written back when destroyed stays as it was.
    CKivInst& operator=(const CKivInst& other);
    // The object built from the profile writes it back first.
    virtual ~CKivInst();

    void Load_INI();
    void Save_INI() const;

private:
    bool saveOnDestroy_ = false;
};
