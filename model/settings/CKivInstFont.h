#pragma once

#include "base/CKivFont.h"
#include "base/CKivList.h"
#include "base/CKivStream.h"
#include "model/KivObjApi.h"

// A named text style of the installation.
class KIV_OBJ_API CKivStyleEntry {
public:
    CKivStream name;  // CP932
    CKivFont font;
};

// The named text styles of the installation, section "Font" of the profile (one key per style,
// the key being its name), and the faces of the installed fonts.
class KIV_OBJ_API CKivInstFont {
public:
    // In the order of the section's keys. Entries are heap objects owned by this object, made
    // and freed with new and delete.
    CKivList<CKivStyleEntry*> Styles;
    // The installed font families (CP932), each once; collected at every load, never stored.
    CKivList<CKivStream*> Faces;

    CKivInstFont() = default;
    CKivInstFont(const CKivInstFont& other);
    CKivInstFont& operator=(const CKivInstFont& other);
    ~CKivInstFont();

    // Each getter fills a list of heap copies that the caller owns. GetStyleList and
    // GetFontList first delete what the list holds; GetFontDesc appends behind it.
    void GetStyleList(CKivList<CKivStream*>& names) const;
    void GetFontList(CKivList<CKivFont*>& fonts) const;
    void GetFontDesc(CKivList<CKivStream*>& faces) const;

    // Reads the styles and collects the faces anew. A style value that lacks fields keeps the
    // default text style's values for them.
    void Load_INI();
    // Rebuilds the section from empty. Every style keeps its own key: a name the profile would
    // refuse, or that equals an earlier style's name without regard to case, is written in a
    // distinguishing form (see KivNamedKeys), and reads back under that name.
    void Save_INI() const;

private:
    // Refills Faces from the installed font families.
    void EnumFontFamiliesA();
    // Takes one reported face (CP932) into faces: a vertical-writing variant ("@" in front) or
    // a face already there is left out. Returns 1 so that the listing runs to its end.
    static int EnumFamCallBack(const CKivStream& face, CKivList<CKivStream*>* faces);
};
