/*
 * Keeps the list of named styles in step with the profile section and gathers the installed font
 * faces beside it. A load turns each key into one style entry, then lists the font families,
 * converts them to CP932 and filters them into Faces; a save writes the styles only. Both lists
 * own their heap entries, so copying duplicates them and the destructor frees them.
 */
#include "model/settings/CKivInstFont.h"

#include <string>

#include "base/CKivVoidList.h"
#include "model/settings/KivFontFaces.h"
#include "model/settings/KivNamedKeys.h"
#include "model/settings/KivOwnedEntries.h"
#include "model/settings/KivProfile.h"
#include "platform/Cp932.h"

using namespace kiv::settings;

namespace {

const char kSection[] = "Font";

// A face name the program can store and hand back: one that survives the way to CP932 and back.
bool ToCp932(const std::string& utf8, std::string& cp932) {
    cp932 = kiv::platform::Utf8ToCp932(utf8);
    // A family name with a character CP932 lacks cannot come back equal, so it is left out rather
    // than offered in an altered spelling.
    return !cp932.empty() && kiv::platform::Cp932ToUtf8(cp932) == utf8;
}

}  // namespace

CKivInstFont::CKivInstFont(const CKivInstFont& other) {
    // The faces are copied too, so a copy does not list the installed fonts again.
    AppendCopies<CKivStyleEntry>(Styles, other.Styles);
    AppendCopies<CKivStream>(Faces, other.Faces);
}

CKivInstFont& CKivInstFont::operator=(const CKivInstFont& other) {
    AssignCopies<CKivStyleEntry>(Styles, other.Styles);
    AssignCopies<CKivStream>(Faces, other.Faces);
    return *this;
}

CKivInstFont::~CKivInstFont() {
    DeleteEntries<CKivStyleEntry>(Styles);
    DeleteEntries<CKivStream>(Faces);
}

void CKivInstFont::GetStyleList(CKivList<CKivStream*>& names) const {
    DeleteEntries<CKivStream>(names);
    for (CKivNode* position = Styles.GetHeadPosition(); position;)
        names.AddTail(new CKivStream(Styles.GetNext(position)->name));
}

// Walks Styles in the same order as GetStyleList, so position i in both results belongs to the
// same style as long as Styles is unchanged between the calls.
void CKivInstFont::GetFontList(CKivList<CKivFont*>& fonts) const {
    DeleteEntries<CKivFont>(fonts);
    for (CKivNode* position = Styles.GetHeadPosition(); position;)
        fonts.AddTail(new CKivFont(Styles.GetNext(position)->font));
}

void CKivInstFont::GetFontDesc(CKivList<CKivStream*>& faces) const {
    AppendCopies<CKivStream>(faces, Faces);
}

void CKivInstFont::Load_INI() {
    DeleteEntries<CKivStyleEntry>(Styles);
    CKivVoidList keys;
    ProfileGetKeys(kSection, keys);
    for (CKivNode* position = keys.GetHeadPosition(); position;) {
        const auto* key = static_cast<const CKivStream*>(keys.GetNext(position));
        auto* entry = new CKivStyleEntry;
        entry->name = *key;
        CKivStream value = ProfileGetText(kSection, *key, "");
        value >> entry->font;
        Styles.AddTail(entry);
    }
    // The key texts are heap objects made for this call; the entries hold their own copies of the
    // names.
    DeleteEntries<CKivStream>(keys);
    EnumFontFamiliesA();
}

void CKivInstFont::Save_INI() const {
    ProfileDeleteSection(kSection);
    // One object serves the whole loop, because a later name can only be told apart from the
    // earlier ones if it remembers them.
    KivNamedKeys keys;
    for (CKivNode* position = Styles.GetHeadPosition(); position;) {
        const CKivStyleEntry* entry = Styles.GetNext(position);
        std::string key = keys.Take(entry->name.Str(), entry->font.face.Str());
        ProfileSetText(kSection, key.c_str(), CKivStream(entry->font));
    }
}

void CKivInstFont::EnumFontFamiliesA() {
    DeleteEntries<CKivStream>(Faces);
    for (const std::string& family : KivFontFaces().Families()) {
        std::string face;
        if (ToCp932(family, face)) EnumFamCallBack(CKivStream(face), &Faces);
    }
}

int CKivInstFont::EnumFamCallBack(const CKivStream& face, CKivList<CKivStream*>* faces) {
    if (face.GetAt(0) == '@') return 1;
    for (CKivNode* position = faces->GetHeadPosition(); position;)
        if (*faces->GetNext(position) == face) return 1;
    faces->AddTail(new CKivStream(face));
    return 1;
}
