/*
 * Maps each folder kind to two candidate paths, one from the installation settings and one under
 * the user's data folder, and settles on one of them. The lookup and the start-up preparation
 * share the same table, so both test the same paths with the same write requirement.
 */
#include "app/engine/KivFolders.h"

#include "base/CKivStream.h"
#include "model/settings/CKivInst.h"
#include "platform/FilePath.h"
#include "platform/ProgramFolder.h"

namespace {

// The folder's place in the installation and in the user's data folder.
struct Place {
    std::string installed;
    const char* userName;
    bool writable;  // the program writes into it, not only reads
};

Place PlaceOf(const CKivInst& inst, const CKivStream& appFolder, KivFolder folder) {
    const auto resolve = [&](const CKivStream& text) {
        return kiv::platform::ResolveFolder(text.Str(), appFolder.Str());
    };
    switch (folder) {
    case KivFolder::Plan: return {resolve(inst.File.PlanFolder), "Plan", true};
    case KivFolder::Parts: return {resolve(inst.File.PartsFolder), "Parts", true};
    case KivFolder::Remarks:
        return {resolve(inst.File.PartsFolder) + "/Remarks", "Parts/Remarks", true};
    case KivFolder::Help: break;
    }
    // Help pages are only read: an installation's own, read-only, are the ones to show.
    return {resolve("..\\Help"), "Help", false};
}

}  // namespace

std::string KivFolderPath(const CKivInst& inst, const CKivStream& appFolder, KivFolder folder) {
    const Place place = PlaceOf(inst, appFolder, folder);
    if (kiv::platform::IsFolder(place.installed, place.writable)) return place.installed;
    const std::string user = kiv::platform::UserDataFolder();
    // An empty data folder path stays empty; otherwise the join would give "/Plan", a folder at
    // the root of the file system.
    const std::string own = user.empty() ? user : user + "/" + place.userName;
    return !own.empty() && kiv::platform::IsFolder(own, place.writable) ? own : place.installed;
}

void KivPrepareFolders(const CKivInst& inst, const CKivStream& appFolder) {
    // Parts comes before Remarks, which lies inside it by default in both places. Each kind falls
    // back on its own, so one may end up in the installation and another in the user's data
    // folder.
    for (KivFolder folder :
         {KivFolder::Plan, KivFolder::Parts, KivFolder::Remarks, KivFolder::Help}) {
        const Place place = PlaceOf(inst, appFolder, folder);
        if (kiv::platform::MakeFolder(place.installed, place.writable)) continue;
        const std::string user = kiv::platform::UserDataFolder();
        if (!user.empty()) kiv::platform::MakeFolder(user + "/" + place.userName, place.writable);
    }
}
