// Reads any bytes as the profile, lists and reads it whole, then writes it back: a key changed in
// place, a key added, a section added, a section removed, and the installation and drawing
// settings loaded from it and stored again. Beyond surviving (no crash, no undefined behaviour,
// no leak, no unbounded time or memory), every write must read back as written and change no
// other key, and what the store holds in memory must be what a fresh read of its file gives.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "base/CKivVoidList.h"
#include "fuzz/KivFuzzSupport.h"
#include "model/settings/CKivConfig.h"
#include "model/settings/CKivInst.h"
#include "model/settings/KivFontFaces.h"
#include "model/settings/KivProfile.h"
#include "platform/Profile.h"

namespace {

using kiv::platform::Profile;

KivFuzzFolder& Folder() {
    static KivFuzzFolder folder("kivIniFuzz");
    return folder;
}

// The installation checks its text faces against the installed fonts: a fixed list, as asking
// the system for its fonts takes longer than all the rest of a run.
class FixedFaces final : public KivFontFaceSource {
public:
    std::vector<std::string> Families() override { return {"IPAGothic", "IPAMincho"}; }
};

// Every readable key: section, key and value, in file order.
using Entries = std::vector<std::tuple<std::string, std::string, std::string>>;

Entries Read(const Profile& profile) {
    Entries entries;
    for (const std::string& section : profile.SectionNames()) {
        for (const std::string& key : profile.KeyNames(section)) {
            const std::optional<std::string> value = profile.Find(section, key);
            KivFuzzCheck(value.has_value(), "a listed key reads");
            entries.emplace_back(section, key, *value);
        }
    }
    return entries;
}

// Memory and file agree: a store that reads the file afresh sees what this one sees.
void CheckFile(const Profile& profile, const Entries& seen) {
    const Profile fresh(profile.Path());
    KivFuzzCheck(Read(fresh) == seen, "the file holds what the store holds");
}

// Writes one key and checks that it, and nothing else, changed.
void CheckWrite(Profile& profile, const std::string& section, const std::string& key,
                const std::string& value) {
    const Entries before = Read(profile);
    const bool storable = Profile::IsStorableSection(section) && Profile::IsStorableKey(key);
    KivFuzzCheck(profile.WriteText(section, key, value) == storable,
                 "a write is refused only for a name that would not read back");
    const Entries after = Read(profile);
    if (!storable) {
        KivFuzzCheck(after == before, "a refused write changes nothing");
        return;
    }
    KivFuzzCheck(profile.Find(section, key) == value, "a key reads back as written");
    for (const auto& [s, k, v] : before) {
        if (Profile::SameName(s, section) && Profile::SameName(k, key)) continue;
        KivFuzzCheck(profile.Find(s, k) == v, "a write leaves the other keys alone");
    }
    CheckFile(profile, after);
}

void CheckDelete(Profile& profile, const std::string& section) {
    const Entries before = Read(profile);
    KivFuzzCheck(profile.DeleteSection(section), "a readable profile can lose a section");
    for (const auto& [s, k, v] : before) {
        if (Profile::SameName(s, section))
            KivFuzzCheck(!profile.Find(s, k).has_value(), "a removed section's keys are gone");
        else
            KivFuzzCheck(profile.Find(s, k) == v, "removing a section leaves the others alone");
    }
    CheckFile(profile, Read(profile));
}

// The settings of the program read from the profile, through the helpers of the drawing model.
void LoadSettings(const Entries& entries) {
    for (const auto& [s, k, v] : entries) {
        ProfileGetInt(s.c_str(), k.c_str(), 0);
        ProfileGetHex(s.c_str(), k.c_str(), 0);
        ProfileGetDouble(s.c_str(), k.c_str(), 0.0);
    }
    for (const char* section : {"Font", "Scale", "Layer"}) {
        CKivVoidList keys;
        ProfileGetKeys(section, keys);
        while (keys.GetCount() > 0) delete static_cast<CKivStream*>(keys.RemoveHead());
    }
    // The installation settings store themselves back when they go.
    { CKivInst inst; }
    CKivInst inst;
    CKivConfig drawing;
    drawing.Load();
}

// Puts the input into the profile's file. The path is set anew, which makes the store forget
// what it read: a file rewritten within the clock's tick may look unchanged to it.
void Reload(Profile& profile, const KivFuzzFolder& folder, const std::uint8_t* data,
            std::size_t size) {
    folder.Write("tavKiv.ini", data, size);
    profile.SetPath((folder.Path() / "other.ini").string());
    profile.SetPath((folder.Path() / "tavKiv.ini").string());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    KivFuzzFolder& folder = Folder();
    static FixedFaces faces;
    KivSetFontFaceSource(&faces);
    Profile& profile = kiv::platform::ApplicationProfile();
    Reload(profile, folder, data, size);

    const Entries entries = Read(profile);
    CheckFile(profile, entries);
    if (!entries.empty()) {
        const auto& [section, key, value] = entries.front();
        CheckWrite(profile, section, key, "changed");
        CheckWrite(profile, section, "NewKey", " blanks kept ");
        CheckWrite(profile, "NewSection", key, "'quoted'");
        CheckDelete(profile, section);
    } else {
        CheckWrite(profile, "NewSection", "NewKey", "\"quoted\"");
    }

    Reload(profile, folder, data, size);
    LoadSettings(Read(profile));
    return 0;
}
