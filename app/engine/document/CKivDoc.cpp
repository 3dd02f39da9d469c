#include "app/engine/document/CKivDoc.h"

#include <algorithm>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <unordered_map>
#include <unordered_set>
#include <utility>

#include "app/engine/CKivAppCore.h"
#include "app/engine/document/CKivOleItem.h"
#include "app/engine/document/KivCompoundFile.h"
#include "app/engine/document/KivDocString.h"
#include "app/engine/document/KivDocumentHost.h"
#include "app/engine/KivFolders.h"
#include "app/engine/KivResourceText.h"
#include "base/CKivFileException.h"
#include "model/elements/CKivObOle.h"
#include "model/elements/CKivObject.h"
#include "model/settings/CKivArchive.h"
#include "model/settings/CKivInst.h"
#include "model/settings/KivByteStream.h"
#include "platform/Cp932.h"
#include "platform/FilePath.h"

namespace {

// String resources of the program.
constexpr unsigned kCannotOpen = 200;
constexpr unsigned kReadIncomplete = 201;
constexpr unsigned kCannotSave = 202;
constexpr unsigned kUnusableName = 203;
constexpr unsigned kAskToSave = 204;
constexpr unsigned kSaveFileTitle = 61441;
constexpr unsigned kSaveCopyTitle = 61442;

// The archive's stream and the stream of each item's bytes in its storage.
constexpr char kContentsStream[] = "Contents";
constexpr char kItemDataStream[] = "Data";
// The least an item's record takes: schema, three one-byte text lengths, id.
constexpr std::uint64_t kMinItemRecord = 4 + 1 + 1 + 1 + 4;

bool IsSeparator(char c) { return c == '/' || c == '\\'; }

// Where the file name of a CP932 path starts: after its last folder separator standing as a
// character of its own (a trail byte 0x5C is none).
std::size_t FileNameStart(std::string_view path) {
    std::size_t start = 0;
    for (std::size_t i = 0; i < path.size(); i += kiv::platform::CharLength(path, i))
        if (IsSeparator(path[i])) start = i + 1;
    return start;
}

// A file-system path (UTF-8) of a CP932 name, nullopt when the name cannot be a file name. A
// save converts each of its names once and hands the result on.
using FilePath = std::optional<std::string>;

// Does the file exist, whatever it is? A name that cannot be a file name does not.
bool Exists(const FilePath& path) {
    std::error_code error;
    return path && std::filesystem::exists(std::filesystem::symlink_status(*path, error));
}

void RemoveQuietly(const FilePath& path) {
    if (!path) return;
    std::error_code error;
    std::filesystem::remove(*path, error);
}

// An object the user still sees: neither it nor any group holding it deleted.
bool IsLive(const CKivObject& object) {
    for (const CKivObject* o = &object; o != nullptr; o = o->GetOwner())
        if (!o->IsAlive()) return false;
    return true;
}

// Calls visit for every OLE element of the history, members of groups included, once each, in
// history order. Edit records are not entered: their members are the objects they edit.
template <class Visit>
void ForEachOleElement(const CKivConfig& drawing, Visit visit) {
    std::unordered_set<const CKivObject*> seen;
    auto walk = [&](auto& self, CKivObject* object) -> void {
        if (!seen.insert(object).second) return;
        if (object->GetId() == OB_OLE) {
            visit(static_cast<CKivObOle*>(object));
        } else if (object->GetId() == OB_COMPOSE) {
            const CKivList<CKivObject*>& members = object->GetMember();
            for (CKivNode* p = members.GetHeadPosition(); p != nullptr;)
                self(self, members.GetNext(p));
        }
    };
    for (CKivNode* p = drawing.HistoryHead(); p != nullptr;) walk(walk, drawing.HistoryNext(p));
}

}  // namespace

CKivDocPage::~CKivDocPage() = default;

KivDocumentHost::~KivDocumentHost() = default;

CKivDoc::CKivDoc(CKivInst& inst, KivDocumentHost* host) : inst_(inst), host_(host) {
    Load();
    SetOleResolver(this);
    if (CKivAppCore* app = KivGetApp()) app->AddDocument(this);
}

CKivDoc::~CKivDoc() {
    if (CKivAppCore* app = KivGetApp()) app->RemoveDocument(this);
    for (auto& page : pages_) page.reset();
    selection_.RemoveAll();
    items_.clear();
    SetOleResolver(nullptr);
}

void CKivDoc::SetPathName(const CKivStream& path) {
    pathName_ = path;
    title_ = CKivStream(std::string_view(path.Str()).substr(FileNameStart(path.Str())));
}

int CKivDoc::OnNewDocument() {
    pathName_.Empty();
    SetModifiedFlag(0);
    return 1;
}

int CKivDoc::OnOpenDocument(const CKivStream& path) {
    if (path.IsEmpty()) return 1;
    const std::optional<std::string> kivFile = kiv::platform::FileSystemPath(path.Str());
    std::vector<std::unique_ptr<CKivOleItem>> items;
    if (!kivFile || !ReadItems(*kivFile, items)) {
        ShowMessage(KivLoadText(kCannotOpen, path));
        return 0;
    }
    items_ = std::move(items);

    const CKivStream xdf = GetXdfPath(path);
    int whole = 0;
    try {
        whole = LoadXdf4(&inst_, xdf);
    } catch (const CKivFileException&) {
        // Without the drawing the items belong to nothing, and a save would lose them.
        items_.clear();
        ShowMessage(KivLoadText(kCannotOpen, xdf));
        return 0;
    }
    // Relinked even after a partial read, so that the elements that were read keep their items
    // through the next save.
    RelinkOleItems();
    // A drawing just read is what its files hold: closing it at once asks nothing.
    SetModifiedFlag(0);
    // A save would replace the whole drawing by the part that was read: the user must know.
    if (whole == 0) ShowMessage(KivLoadText(kReadIncomplete, xdf));
    return 1;
}

int CKivDoc::OnSaveDocument(const CKivStream& path) {
    return SavePair(path, kiv::platform::FileSystemPath(path.Str()));
}

int CKivDoc::SavePair(const CKivStream& path, const std::optional<std::string>& kivFile) {
    if (path.IsEmpty()) return 1;
    const CKivStream xdf = GetXdfPath(path);
    // A .kiv named like its own .xdf would be written over the drawing just saved.
    if (xdf == path) return 0;
    if (!kivFile) return 0;

    // The .kiv is made and written beside the old one first, and put in place only after the
    // .xdf: a .kiv that cannot be written then fails the save before the .xdf is touched.
    std::string bytes;
    if (!WriteItems(bytes)) return 0;
    KivFileStream kiv;
    if (!kiv.OpenWrite(*kivFile) || !kiv.Write(bytes.data(), bytes.size())) return 0;
    int written = 0;
    try {
        written = SaveXdf4(&inst_, xdf);
    } catch (const CKivFileException&) {
        written = 0;
    }
    if (written == 0 || !kiv.Commit()) return 0;  // the stream abandons an uncommitted .kiv
    SetModifiedFlag(0);
    return 1;
}

int CKivDoc::DoSave(const CKivStream* path, int replace) {
    CKivStream name;
    if (path != nullptr) {
        name = *path;
    } else {
        if (host_ == nullptr) return 0;
        const CKivStream proposed = ProposedSaveName(replace);
        std::string offered = kiv::platform::FileSystemPath(proposed.Str()).value_or(std::string());
        if (pathName_.IsEmpty() && replace) {
            // A new drawing is offered in the drawing folder as the program finds it (beside
            // the program), not wherever the current folder happens to be.
            const CKivAppCore* app = KivGetApp();
            const CKivStream appFolder =
                app != nullptr ? app->GetAppFolder() : CKivAppCore::ProgramAppFolder();
            const std::string_view name = std::string_view(proposed.Str()).substr(
                FileNameStart(proposed.Str()));
            offered = KivFolderPath(inst_, appFolder, KivFolder::Plan) + "/" +
                      kiv::platform::Cp932ToUtf8(name);
        }
        const CKivStream filter =
            KivDocString(KivLoadText(kDocumentTypeString), KivDocStringIndex::FilterName);
        const std::optional<std::string> chosen = host_->AskSaveFileName(
            offered, KivLoadText(replace ? kSaveFileTitle : kSaveCopyTitle), filter);
        if (!chosen) return 0;
        // The drawing keeps its name in CP932: a name that does not survive the trip would
        // save to another file than the one chosen.
        const std::string cp932 = kiv::platform::Utf8ToCp932(*chosen);
        if (chosen->empty() || kiv::platform::Cp932ToUtf8(cp932) != *chosen) {
            ShowMessage(KivLoadText(kUnusableName));
            return 0;
        }
        name = CKivStream(std::string_view(cp932));
    }

    const CKivStream xdf = GetXdfPath(name);
    const FilePath kivFile = kiv::platform::FileSystemPath(name.Str());
    const FilePath xdfFile = kiv::platform::FileSystemPath(xdf.Str());
    const bool kivExisted = Exists(kivFile), xdfExisted = Exists(xdfFile);
    const int modified = IsModified();
    if (SavePair(name, kivFile) == 0) {
        // Only what this save made is taken away: a file that was there before stays.
        if (!kivExisted) RemoveQuietly(kivFile);
        if (!xdfExisted) RemoveQuietly(xdfFile);
        ShowMessage(KivLoadText(kCannotSave, name));
        return 0;
    }
    if (replace) {
        SetPathName(name);
        if (CKivAppCore* app = KivGetApp()) app->GetRecentFiles().Add(name);
    } else {
        // A copy leaves the drawing's own file as it was: its changes are still unsaved.
        SetModifiedFlag(modified);
    }
    return 1;
}

int CKivDoc::DoFileSave() {
    if (pathName_.IsEmpty()) return DoSave(nullptr, 1);
    const CKivStream path = pathName_;
    return DoSave(&path, 1);
}

int CKivDoc::SaveModified() {
    if (!IsModified()) return 1;
    // Without a host nobody can be asked, and nothing is dropped unasked.
    const KivDocumentHost::Answer answer =
        host_ != nullptr ? host_->AskYesNoCancel(KivLoadText(kAskToSave, title_))
                         : KivDocumentHost::Answer::Cancel;
    switch (answer) {
    case KivDocumentHost::Answer::Yes: return DoFileSave();
    case KivDocumentHost::Answer::No: return 1;
    case KivDocumentHost::Answer::Cancel: break;
    }
    return 0;
}

CKivStream CKivDoc::ProposedSaveName(int replace) const {
    if (!pathName_.IsEmpty() || !replace) return pathName_;
    const std::string_view title = title_.Str();
    // The title up to the first character a file name had better not take.
    constexpr std::string_view kCut = " #%;/\\";
    std::size_t end = 0;
    while (end < title.size() && kCut.find(title[end]) == std::string_view::npos)
        end += kiv::platform::CharLength(title, end);
    CKivStream name{title.substr(0, end)};
    name = name + KivDocString(KivLoadText(kDocumentTypeString), KivDocStringIndex::FilterExt);
    return inst_.File.PlanFolder + "\\" + name;
}

CKivStream CKivDoc::GetXdfPath(const CKivStream& kivPath) {
    const std::string_view path = kivPath.Str();
    std::size_t dot = std::string_view::npos;
    for (std::size_t i = FileNameStart(path); i < path.size();
         i += kiv::platform::CharLength(path, i))
        if (path[i] == '.') dot = i;
    return CKivStream(path.substr(0, dot)) + ".xdf";
}

void CKivDoc::SaveBackup() {
    const CKivAppCore* app = KivGetApp();
    const CKivStream folder =
        app != nullptr ? app->GetAppFolder() : CKivAppCore::ProgramAppFolder();
    // Without the program folder the backup would land in whatever the current folder is.
    if (folder.IsEmpty()) return;
    try {
        SaveXdf4(&inst_, GetBackupPath(folder));
    } catch (const CKivFileException&) {
    }
}

int CKivDoc::BackupIfDue() {
    CKivInstTool& tool = inst_.Tool;
    if (tool.BackupFlag == 0) return 0;
    const int count = tool.BackupCount;
    // The counter restarts at the count (or past it, when the count was lowered meanwhile):
    // that start is the one that backs up.
    if (tool.AddBackupNow() < count || count < 1) return 0;
    SaveBackup();
    return 1;
}

CKivStream CKivDoc::GetBackupPath(const CKivStream& appFolder) {
    return GetXdfPath(appFolder + "Backup.kiv");
}

CKivOleItem* CKivDoc::AddOleItem(std::unique_ptr<CKivOleItem> item) {
    if (!item) return nullptr;
    items_.push_back(std::move(item));
    return items_.back()->UpdateItemId();
}

void CKivDoc::GiveOwnOleItem(CKivObOle& copy, const CKivDoc& source) {
    const CKivOleItem* from = source.FindOleItem(copy.GetItemId());
    copy.SetItemId(0);
    if (from == nullptr) return;
    auto item = std::make_unique<CKivOleItem>(this);
    item->CloneFrom(*from);
    copy.SetItemId(AddOleItem(std::move(item))->GetItemId());
}

void CKivDoc::RemoveOleItem(CKivOleItem* item) {
    items_.erase(std::remove_if(items_.begin(), items_.end(),
                                [item](const auto& held) { return held.get() == item; }),
                 items_.end());
}

CKivOleItem* CKivDoc::FindOleItem(std::uint32_t id) const {
    if (id == 0) return nullptr;
    for (const auto& item : items_)
        if (item->GetItemId() == id) return item.get();
    return nullptr;
}

CKivObOle* CKivDoc::FindOleElement(std::uint32_t id) const {
    CKivObOle* found = nullptr;
    if (id == 0) return found;
    ForEachOleElement(*this, [&](CKivObOle* element) {
        if (found == nullptr && element->GetItemId() == id && IsLive(*element)) found = element;
    });
    return found;
}

std::uint32_t CKivDoc::NewItemId() {
    if (++lastItemId_ == 0) ++lastItemId_;
    return lastItemId_;
}

CKivDocPage* CKivDoc::GetPage(KivDocPageSlot slot) const {
    return pages_[static_cast<std::size_t>(slot)].get();
}

void CKivDoc::SetPage(KivDocPageSlot slot, std::unique_ptr<CKivDocPage> page) {
    pages_[static_cast<std::size_t>(slot)] = std::move(page);
}

bool CKivDoc::ReadItems(const std::string& path,
                        std::vector<std::unique_ptr<CKivOleItem>>& items) {
    KivCompoundReader reader;
    if (!reader.Open(path)) return false;
    const std::unique_ptr<KivByteStream> contents = reader.OpenStream("", kContentsStream);
    if (!contents) return false;
    try {
        CKivArchive ar(*contents, CKivArchive::load);
        std::int32_t count = 0;
        ar >> count;
        // A count the stream cannot hold is refused before anything is made for it.
        const std::optional<std::uint64_t> left = contents->Left();
        if (count < 0 || (left && static_cast<std::uint64_t>(count) > *left / kMinItemRecord))
            return false;
        for (std::int32_t i = 0; i < count; ++i) {
            auto item = std::make_unique<CKivOleItem>(this);
            CKivStream storage;
            item->Serialize(ar, storage);
            const std::unique_ptr<KivByteStream> data =
                storage.IsEmpty() ? nullptr : reader.OpenStream(storage.Str(), kItemDataStream);
            if (!data) return false;
            // Read as far as the stream goes rather than trusting a size up front.
            std::string bytes;
            char chunk[65536];
            while (const std::size_t n = data->Read(chunk, sizeof chunk)) bytes.append(chunk, n);
            if (data->Left().value_or(0) != 0) return false;
            item->SetData(std::move(bytes));
            items.push_back(std::move(item));
        }
    } catch (const CKivArchiveException&) {
        return false;
    }
    return true;
}

bool CKivDoc::WriteItems(std::string& bytes) {
    std::unordered_set<std::uint32_t> shown;
    ForEachOleElement(*this, [&](CKivObOle* element) {
        if (IsLive(*element)) shown.insert(element->GetItemId());
    });
    std::vector<CKivOleItem*> saved;
    for (const auto& item : items_)
        if (item->GetItemId() != 0 && shown.count(item->GetItemId()) != 0)
            saved.push_back(item.get());

    KivCompoundWriter writer;
    std::vector<CKivStream> storages;
    KivByteStream* contents = writer.CreateStream("", kContentsStream);
    if (contents == nullptr) return false;
    try {
        CKivArchive ar(*contents, CKivArchive::store);
        ar << static_cast<std::int32_t>(saved.size());
        for (CKivOleItem* item : saved) {
            CKivStream storage;
            storage.Format("Item%zu", storages.size() + 1);
            item->Serialize(ar, storage);
            storages.push_back(storage);
        }
        ar.Flush();
    } catch (const CKivArchiveException&) {
        return false;
    }
    for (std::size_t i = 0; i < saved.size(); ++i) {
        KivByteStream* data = writer.CreateStream(storages[i].Str(), kItemDataStream);
        const std::string& content = saved[i]->GetData();
        if (data == nullptr || !data->Write(content.data(), content.size())) return false;
    }
    std::optional<std::string> file = writer.Finish();
    if (!file) return false;
    bytes = std::move(*file);
    return true;
}

void CKivDoc::RelinkOleItems() {
    // The saved ids mean something only between the two files just read: each item is found by
    // its saved id once, then takes a fresh id, so no stale id can name another item later.
    std::unordered_map<std::uint32_t, CKivOleItem*> bySavedId;
    for (const auto& item : items_) {
        if (item->GetItemId() != 0) bySavedId.emplace(item->GetItemId(), item.get());
        item->ClearItemId();
    }
    ForEachOleElement(*this, [&](CKivObOle* element) {
        const auto found = bySavedId.find(element->GetItemId());
        if (found == bySavedId.end()) {
            element->SetItemId(0);
            return;
        }
        element->SetItemId(found->second->UpdateItemId()->GetItemId());
        bySavedId.erase(found);
    });
}

void CKivDoc::ShowMessage(const CKivStream& text) const {
    if (host_ != nullptr) host_->ShowMessage(text);
}
