#include "app/engine/document/KivOleEditWatch.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <utility>

#include "app/engine/document/CKivDoc.h"
#include "app/engine/document/CKivOleItem.h"
#include "app/engine/document/KivDocView.h"
#include "app/engine/view/CKivRenderer.h"
#include "model/elements/CKivObOle.h"
#include "platform/PrivateFolder.h"
#include "platform/RegularFile.h"

namespace {

// As for inserting: an embedded file is held whole in memory and in the drawing.
constexpr std::uintmax_t kMaxEmbeddedBytes = 256u << 20;

// The copy's state as last seen; false while it cannot be seen (a program saving by writing
// beside and renaming over leaves a moment without it). File times tick coarsely, so a save
// soon after the last one is told by its size or, when saved beside and renamed over, by its
// new file.
bool Stat(const std::string& path, KivOleEditWatch::Seen& seen) {
    struct stat status {};
    // A link put in the copy's place is no saved copy: it is never followed.
    if (::lstat(path.c_str(), &status) != 0 || !S_ISREG(status.st_mode)) return false;
    seen = {status.st_mtim.tv_sec, status.st_mtim.tv_nsec, status.st_size, status.st_ino};
    return true;
}

}  // namespace

KivOleEditWatch& KivOleEditWatch::Get() {
    static KivOleEditWatch watch;
    return watch;
}

const std::string& KivOleEditWatch::CopyFolder(int& error) {
    // Checked at each use as well: a folder that is no longer the user's alone is left.
    if (!folder_.empty() && !kiv::platform::IsPrivateFolder(folder_)) folder_.clear();
    if (folder_.empty()) {
        folder_ = kiv::platform::MakePrivateFolder("tavKiv-", &error).value_or("");
        if (!folder_.empty()) made_.push_back(folder_);
    }
    return folder_;
}

void KivOleEditWatch::Clear() {
    copies_.clear();
    folder_.clear();
    // Only the folders made here are removed, by the names they were made with.
    for (const std::string& folder : made_) kiv::platform::RemovePrivateFolder(folder);
    made_.clear();
}

void KivOleEditWatch::Watch(CKivDoc& document, std::uint32_t itemId, std::string path) {
    Copy copy{&document, itemId, std::move(path), {}};
    if (!Stat(copy.path, copy.seen)) return;
    std::erase_if(copies_, [&](const Copy& c) { return c.path == copy.path; });
    copies_.push_back(std::move(copy));
}

int KivOleEditWatch::Poll(const std::vector<CKivDoc*>& open) {
    int taken = 0;
    for (auto c = copies_.begin(); c != copies_.end();) {
        // A closed drawing's pointer is only compared, never followed.
        const bool isOpen = std::find(open.begin(), open.end(), c->document) != open.end();
        CKivOleItem* item = isOpen ? c->document->FindOleItem(c->itemId) : nullptr;
        // A copy in a folder opened to others since may have been replaced by anyone: what it
        // holds is no longer taken back into the drawing.
        const std::string folder = std::filesystem::path(c->path).parent_path().string();
        if (item == nullptr || !kiv::platform::IsPrivateFolder(folder)) {
            c = copies_.erase(c);
            continue;
        }
        Seen seen;
        if (Stat(c->path, seen) && seen != c->seen && seen.size >= 0 &&
            static_cast<std::uintmax_t>(seen.size) <= kMaxEmbeddedBytes) {
            // Read by the same rule as seen: a link or a pipe put there meanwhile is refused.
            std::string data;
            if (kiv::platform::ReadRegularFile(c->path, data, kMaxEmbeddedBytes,
                                               O_RDONLY | O_NOFOLLOW) == 0) {
                c->seen = seen;
                if (data != item->GetData()) {
                    item->SetData(std::move(data));
                    c->document->SetModifiedFlag();
                    if (const CKivObOle* element = item->GetElement())
                        for (KivDocView* view : c->document->GetViews())
                            view->RedrawObject(element, KIV_DRAW_NORMAL);
                    ++taken;
                }
            }
        }
        ++c;
    }
    return taken;
}
