#pragma once

#include "base/CKivStream.h"
#include "model/KivObjApi.h"

// The folders of the installation, section "File" of the profile: Windows-style relative paths
// in CP932 ("..\Parts"), as the profile keeps them.
class KIV_OBJ_API CKivInstFile {
public:
    CKivStream VectorFile;   // base path of the vector stroke font, from the program folder
    CKivStream PlanFolder;   // start folder of the Open and Save As dialogs
    CKivStream PartsFolder;  // root of the parts library, from the program folder

    // Three empty texts until loaded.
    CKivInstFile() = default;

    void Load_INI();
    // Rebuilds the section from empty.
    void Save_INI() const;
};
