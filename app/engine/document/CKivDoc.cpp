#include "app/engine/document/CKivDoc.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <random>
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
#include "app/engine/document/KivKeptFile.h"
#include "app/engine/document/KivSaveFailure.h"
#include "app/engine/KivFolders.h"
#include "app/engine/KivResourceText.h"
#include "app/engine/KivWork.h"
#include "base/CKivFileException.h"
#include "model/elements/CKivObOle.h"
#include "model/elements/CKivObject.h"
#include "model/settings/CKivArchive.h"
#include "model/settings/CKivInst.h"
#include "model/settings/CKivXdf4Document.h"
#include "model/settings/KivByteStream.h"
#include "platform/Cp932.h"
#include "platform/FilePath.h"
#include "platform/ReplaceFile.h"

namespace {

// String resources of the program.
constexpr unsigned kCannotOpen = 200;
constexpr unsigned kReadIncomplete = 201;
constexpr unsigned kReadStopped = 262;  // %1 the drawing, %2 the elements read
constexpr unsigned kElementsNotRead = 239;  // %1 the drawing, %2 how many
// The status bar while a drawing is read or saved: %1 the .xdf, %2 the share done.
constexpr unsigned kReadingFile = 264;
constexpr unsigned kSavingFile = 265;
constexpr unsigned kCannotSave = 202;
constexpr unsigned kUnusableName = 203;
constexpr unsigned kAskToSave = 204;
// The question before Save As replaces files of the pair; the files follow, one a line.
constexpr unsigned kAskToReplace = 218;
// A pair that does not belong together, and what of it does not match.
constexpr unsigned kPairNotSavedTogether = 219;
constexpr unsigned kPairDoesNotMatch = 220;
constexpr unsigned kFramesWithoutItems = 221;
constexpr unsigned kItemsWithoutFrames = 222;
constexpr unsigned kAndMore = 223;
constexpr unsigned kItemsNotRead = 226;
// A .kiv that could not be read, or only in part (%1 the .kiv); why, on a line of its own; the
// name its bytes are kept under. A file that is no drawing at all.
constexpr unsigned kKivDamaged = 227;
constexpr unsigned kCauseCutShort = 228;
constexpr unsigned kCauseSizePastEnd = 229;
constexpr unsigned kCauseLoop = 230;
constexpr unsigned kCauseNotCompound = 231;
constexpr unsigned kCauseEmpty = 232;
constexpr unsigned kCauseBroken = 233;
constexpr unsigned kCauseSizeShortOfChain = 237;
constexpr unsigned kCauseNameTwice = 238;
constexpr unsigned kDamagedKeptAs = 234;
constexpr unsigned kNotADrawing = 235;
constexpr unsigned kSaveFileTitle = 61441;
constexpr unsigned kSaveCopyTitle = 61442;

// The archive's stream and the stream of each item's bytes in its storage.
constexpr char kContentsStream[] = "Contents";
constexpr char kItemDataStream[] = "Data";
// The mark of the save that wrote the .kiv; the .xdf of the same save carries it too. Readers
// that do not know the stream never open it.
constexpr char kPairMarkStream[] = "PairMark";
constexpr std::size_t kPairMarkBytes = 32;
// How long a stopped save's files are left alone, for a save of another computer whose lock
// does not reach this one.
constexpr std::chrono::minutes kLeftoverAge{15};
// How many frames or items a message names before it only counts the rest.
constexpr std::size_t kNamedAtMost = 5;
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

// A mark no other save will make: 128 random bits as 32 hexadecimal digits.
std::string NewPairMark() {
    std::random_device random;
    std::string mark;
    for (std::size_t i = 0; i < kPairMarkBytes / 8; ++i) {
        char digits[9];
        std::snprintf(digits, sizeof digits, "%08x", static_cast<unsigned>(random()));
        mark += digits;
    }
    return mark;
}

// The lock a save holds on its files is seen from another computer only where the shared file
// system passes locks on (not through every network mount): a file no lock holds is still left
// alone until no save could still be writing it. A save of this computer holds its lock.
bool IsRecent(const std::filesystem::path& file) {
    std::error_code error;
    const auto written = std::filesystem::last_write_time(file, error);
    return !error && std::filesystem::file_time_type::clock::now() - written < kLeftoverAge;
}

void RemoveLeftovers(const std::string& file) {
    for (const std::string& leftover : kiv::platform::StoppedReplacements(file)) {
        if (IsRecent(leftover)) continue;
        std::error_code error;
        std::filesystem::remove(leftover, error);
    }
}

bool IsNoCompoundFile(KivCompoundDamage damage) {
    return damage == KivCompoundDamage::Empty || damage == KivCompoundDamage::NotCompound;
}

unsigned DamageCause(KivCompoundDamage damage) {
    switch (damage) {
    case KivCompoundDamage::CutShort: return kCauseCutShort;
    case KivCompoundDamage::SizePastEnd: return kCauseSizePastEnd;
    case KivCompoundDamage::Loop: return kCauseLoop;
    case KivCompoundDamage::NotCompound: return kCauseNotCompound;
    case KivCompoundDamage::Empty: return kCauseEmpty;
    case KivCompoundDamage::SizeShortOfChain: return kCauseSizeShortOfChain;
    case KivCompoundDamage::NameTwice: return kCauseNameTwice;
    case KivCompoundDamage::None:
    case KivCompoundDamage::Broken: break;
    }
    return kCauseBroken;
}

// Where the extension of the file name of a CP932 path starts (its last '.'; a '.' in a folder
// is none); npos when the name has none.
std::size_t ExtensionStart(std::string_view path) {
    std::size_t dot = std::string_view::npos;
    for (std::size_t i = FileNameStart(path); i < path.size();
         i += kiv::platform::CharLength(path, i))
        if (path[i] == '.') dot = i;
    return dot;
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

// A text about the .xdf (%1) and a count of its elements (%2); "" for none.
CKivStream ElementCountText(unsigned id, const CKivStream& xdf, std::size_t count) {
    if (count == 0) return CKivStream();
    std::string text = KivLoadText(id, xdf).Str();
    if (const std::size_t at = text.find("%2"); at != std::string::npos)
        text.replace(at, 2, std::to_string(count));
    return CKivStream(std::string_view(text));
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

int CKivDoc::RunXdf(const CKivStream& xdf, int mode, std::size_t* stoppedShort,
                    std::size_t* unread) {
    const bool reading = mode == CKivXdf4Document::kRead;
    KivWork work(host_ != nullptr ? host_->GetWorkHost() : nullptr,
                 reading ? kReadingFile : kSavingFile, xdf);
    CKivXdf4Document document(&inst_, this);
    document.SetProgress([&work](std::uint64_t done, std::uint64_t total) {
        work.Advance(done, total);
    });
    const int result = document.Run(xdf, mode);
    if (stoppedShort != nullptr) *stoppedShort = document.StoppedShort();
    if (unread != nullptr) *unread = document.Unread();
    return result;
}

int CKivDoc::OnOpenDocument(const CKivStream& path) {
    if (path.IsEmpty()) return 1;
    const std::optional<std::string> kivFile = kiv::platform::FileSystemPath(path.Str());
    ItemsRead kiv;
    // A first save stopped between its two renames left the .xdf in place and no .kiv: its .kiv
    // waits beside the name, and is looked for below like that of any stopped save. Without
    // one, a missing .kiv is a drawing that is not there.
    std::error_code unknown;
    damaged_.reset();
    damagedXdf_.reset();
    bool kivRead = kivFile && ReadItems(*kivFile, kiv);
    // A file that is no compound file, or another program's, is no drawing's .kiv unless the
    // .xdf of a drawing lies beside it: the drawing then opens from that, and the user is told.
    if (kivFile && (IsNoCompoundFile(kiv.damage) || kiv.noArchive)) {
        if (!Exists(kiv::platform::FileSystemPath(GetXdfPath(path).Str()))) {
            ShowMessage(KivLoadText(kNotADrawing, path));
            return 0;
        }
        kivRead = true;
    }
    if (!kivRead && (!kivFile || std::filesystem::exists(*kivFile, unknown) || unknown ||
                     kiv::platform::ReplacementsBeside(*kivFile).empty())) {
        ShowMessage(KivLoadText(kCannotOpen, path));
        return 0;
    }
    items_ = std::move(kiv.items);

    const CKivStream xdf = GetXdfPath(path);
    int whole = 0;
    std::size_t stoppedShort = 0;  // elements read before memory would have run short
    std::size_t unread = 0;        // element records that could not be read
    SetPairStamp(std::string());
    try {
        whole = RunXdf(xdf, CKivXdf4Document::kRead, &stoppedShort, &unread);
    } catch (const CKivFileException&) {
        // Without the drawing the items belong to nothing, and a save would lose them.
        items_.clear();
        ShowMessage(KivLoadText(kCannotOpen, xdf));
        return 0;
    }
    PairMismatch mismatch;
    const std::string& xdfMark = GetPairStamp();
    // A .xdf that could not be read from its first line has told nothing of its mark.
    const bool markRead = whole != 0 || !xdfMark.empty();
    if (markRead && xdfMark != kiv.mark) {
        // A save stopped after the .xdf took its place: its .kiv waits beside the old one.
        ItemsRead completed;
        if (!xdfMark.empty() && CompleteInterruptedSave(*kivFile, xdfMark, completed)) {
            items_ = std::move(completed.items);
            kiv.unread = std::move(completed.unread);
            kivRead = true;
            kiv.damage = KivCompoundDamage::None;  // the save's whole .kiv took its place
        } else {
            // A damaged .kiv whose mark could not be read tells nothing of the save that wrote
            // it.
            mismatch.marks = kiv.damage == KivCompoundDamage::None || !kiv.mark.empty();
        }
    }
    mismatch.unread = std::move(kiv.unread);
    if (!kivRead) {
        items_.clear();
        ShowMessage(KivLoadText(kCannotOpen, path));
        return 0;
    }
    // Relinked even after a partial read, so that the elements that were read keep their items
    // through the next save.
    RelinkOleItems(mismatch);
    if (kiv.damage != KivCompoundDamage::None) {
        mismatch.damage = kiv.damage;
        mismatch.kept = NoteDamaged(*kivFile, damaged_);
    }
    // A drawing just read is what its files hold: closing it at once asks nothing.
    SetModifiedFlag(0);
    // A save would replace the whole drawing by the part that was read: the user must know,
    // and a damaged .xdf is kept by the next save as a damaged .kiv is. A file whose reading
    // stopped for want of memory is no damaged one.
    if (whole == 0 || unread != 0) {
        CKivStream text;
        const auto add = [&text](const CKivStream& line) {
            if (!line.IsEmpty()) text = text.IsEmpty() ? line : text + "\n" + line;
        };
        add(ElementCountText(kReadStopped, xdf, stoppedShort));
        add(ElementCountText(kElementsNotRead, xdf, unread));
        if (whole == 0) add(KivLoadText(kReadIncomplete, xdf));
        const std::optional<std::string> xdfFile = kiv::platform::FileSystemPath(xdf.Str());
        if (xdfFile && (unread != 0 || stoppedShort == 0)) {
            if (const CKivStream kept = NoteDamaged(*xdfFile, damagedXdf_); !kept.IsEmpty())
                add(KivLoadText(kDamagedKeptAs, kept));
        }
        ShowMessage(text);
    }
    if (mismatch.Any()) ReportMismatch(path, mismatch);
    return 1;
}

int CKivDoc::OnSaveDocument(const CKivStream& path) {
    int error = 0;
    return SavePair(path, kiv::platform::FileSystemPath(path.Str()), error);
}

int CKivDoc::SavePair(const CKivStream& path, const std::optional<std::string>& kivFile,
                      int& error) {
    error = 0;
    if (path.IsEmpty()) return 1;
    const CKivStream xdf = GetXdfPath(path);
    // A .kiv named like its own .xdf would be written over the drawing just saved.
    if (xdf == path) return 0;
    if (!kivFile) return 0;

    // The save writes the drawing as it is now: a change that comes while it runs (an object
    // its program saved, taken back) is not in the files.
    const std::uint64_t changes = changes_;
    // Both files are made ready beside the old ones; the batch puts them in place together,
    // the .xdf first, once both are on the disk.
    const std::string mark = NewPairMark();
    std::string bytes;
    if (!WriteItems(bytes, mark)) return 0;
    kiv::platform::FileReplacementBatch batch;
    KivFileStream kiv;
    // The first failure of either file, as the batch noted it, else as the stream saw it.
    const auto cause = [&] { return batch.Error() != 0 ? batch.Error() : kiv.Error(); };
    if (!kiv.OpenWrite(*kivFile) || !kiv.Write(bytes.data(), bytes.size())) {
        error = cause();
        return 0;
    }
    int written = 0;
    SetPairStamp(mark);
    try {
        written = RunXdf(xdf, CKivXdf4Document::kWrite);
    } catch (const CKivFileException& e) {
        error = e.GetOsError();
        written = 0;
    }
    const std::optional<std::string> xdfFile = kiv::platform::FileSystemPath(xdf.Str());
    if (written == 0 || !kiv.Commit() || !KeepDamaged(damaged_, *kivFile, error) ||
        (xdfFile && !KeepDamaged(damagedXdf_, *xdfFile, error)) || !batch.Commit()) {
        if (error == 0) error = cause();
        return 0;  // the stream abandons an uncommitted .kiv, the batch what it was handed
    }
    RemoveLeftovers(*kivFile);
    if (xdfFile) RemoveLeftovers(*xdfFile);
    if (changes_ == changes) SetModifiedFlag(0);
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
        if (pathName_.IsEmpty()) {
            // A new drawing is offered where the user last opened or saved one, else in the
            // drawing folder as the program finds it (beside the program), not wherever the
            // current folder happens to be.
            const CKivAppCore* app = KivGetApp();
            const std::string_view name = std::string_view(proposed.Str()).substr(
                FileNameStart(proposed.Str()));
            offered = (app != nullptr ? app->GetDrawingFolder(inst_)
                                      : KivFolderPath(inst_, CKivAppCore::ProgramAppFolder(),
                                                      KivFolder::Plan)) +
                      "/" + kiv::platform::Cp932ToUtf8(name);
        }
        const CKivStream filter =
            KivDocString(KivLoadText(kDocumentTypeString), KivDocStringIndex::FilterName);
        const CKivStream extension =
            KivDocString(KivLoadText(kDocumentTypeString), KivDocStringIndex::FilterExt);
        for (;;) {
            const std::optional<std::string> chosen = host_->AskSaveFileName(
                offered, KivLoadText(replace ? kSaveFileTitle : kSaveCopyTitle), filter);
            if (!chosen) return 0;
            // The drawing keeps its name in CP932: a name that does not survive the trip would
            // save to another file than the one chosen.
            std::string cp932 = kiv::platform::Utf8ToCp932(*chosen);
            if (chosen->empty() || kiv::platform::Cp932ToUtf8(cp932) != *chosen) {
                ShowMessage(KivLoadText(kUnusableName));
                return 0;
            }
            // A name typed without an extension is a drawing's name: the open dialog lists it.
            if (ExtensionStart(cp932) == std::string_view::npos) cp932 += extension.Str();
            name = CKivStream(std::string_view(cp932));
            // The dialog knows only the name chosen; the .xdf beside it may be a drawing's, a
            // part's or a bar shape's, and either file would be lost unasked.
            CKivStream question = KivLoadText(kAskToReplace);
            bool exists = false;
            for (const CKivStream& file : {name, GetXdfPath(name)}) {
                if (!Exists(kiv::platform::FileSystemPath(file.Str()))) continue;
                question = question + "\n" + file;
                exists = true;
            }
            if (!exists || host_->AskYesNo(question) == KivDocumentHost::Answer::Yes) break;
            offered = kiv::platform::Cp932ToUtf8(cp932);
        }
    }

    const CKivStream xdf = GetXdfPath(name);
    const FilePath kivFile = kiv::platform::FileSystemPath(name.Str());
    const FilePath xdfFile = kiv::platform::FileSystemPath(xdf.Str());
    const bool kivExisted = Exists(kivFile), xdfExisted = Exists(xdfFile);
    const int modified = IsModified();
    int error = 0;
    if (SavePair(name, kivFile, error) == 0) {
        // Only what this save made is taken away: a file that was there before stays.
        if (!kivExisted) RemoveQuietly(kivFile);
        if (!xdfExisted) RemoveQuietly(xdfFile);
        // A first save whose .xdf took its place before the .kiv failed left its .kiv waiting;
        // with the .xdf taken away again, it can complete nothing.
        if (!kivExisted && !xdfExisted && kivFile) {
            for (const std::string& leftover : kiv::platform::StoppedReplacements(*kivFile)) {
                ItemsRead read;
                if (ReadItems(leftover, read, GetPairStamp())) RemoveQuietly(leftover);
            }
        }
        std::vector<std::string> files;
        for (const FilePath& file : {kivFile, xdfFile})
            if (file) files.push_back(*file);
        CKivStream message = KivLoadText(kCannotSave, name);
        if (const CKivStream cause = KivSaveFailureCause(error, files); !cause.IsEmpty())
            message = message + "\n" + cause;
        ShowMessage(message);
        return 0;
    }
    if (CKivAppCore* app = KivGetApp()) app->NoteDrawingFile(name);
    if (replace) {
        SetPathName(name);
        if (CKivAppCore* app = KivGetApp()) app->GetRecentFiles().Add(name);
    } else {
        // A copy leaves the drawing's own file as it was: its changes are still unsaved, and so
        // is one that came while the copy was written.
        if (IsModified() == 0) SetModifiedFlag(modified);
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
    return CKivStream(path.substr(0, ExtensionStart(path))) + ".xdf";
}

void CKivDoc::SaveBackup() {
    const CKivAppCore* app = KivGetApp();
    const CKivStream folder =
        app != nullptr ? app->GetAppFolder() : CKivAppCore::ProgramAppFolder();
    // Without the program folder the backup would land in whatever the current folder is.
    if (folder.IsEmpty()) return;
    // The backup is no .xdf of a pair: it carries the mark of none, whatever was saved last.
    const std::string mark = GetPairStamp();
    SetPairStamp(std::string());
    try {
        SaveXdf4(&inst_, GetBackupPath(folder));
    } catch (const CKivFileException&) {
    }
    SetPairStamp(mark);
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

bool CKivDoc::ReadItems(const std::string& path, ItemsRead& read, std::string_view wantedMark) {
    read = ItemsRead();
    KivCompoundReader reader;
    if (!reader.Open(path)) {
        read.damage = reader.Damage();
        read.openErrno = reader.OpenErrno();
        return false;
    }
    // A damaged file gives what it can: the reader's own finding says best why it is damaged.
    // A stopped save's file is used whole or not at all.
    const auto damaged = [&](KivCompoundDamage why) {
        if (read.damage == KivCompoundDamage::None)
            read.damage = reader.Damage() != KivCompoundDamage::None ? reader.Damage() : why;
        return wantedMark.empty();
    };
    const std::unique_ptr<KivByteStream> contents = reader.OpenStream("", kContentsStream);
    if (!contents) {
        read.noArchive = reader.Damage() == KivCompoundDamage::None;
        return damaged(KivCompoundDamage::Broken);
    }
    // The mark is a stream like any other: one the file names but cannot give is damage, never
    // a pair saved apart. A file without one was written by a program that marks no pairs; every
    // save writes one of kPairMarkBytes, so a mark of another length is no save's: damage.
    if (const std::unique_ptr<KivByteStream> stamp = reader.OpenStream("", kPairMarkStream)) {
        char digits[kPairMarkBytes];
        if (stamp->Left().value_or(0) != kPairMarkBytes) {
            if (!damaged(KivCompoundDamage::Broken)) return false;
        } else if (stamp->Read(digits, sizeof digits) == sizeof digits) {
            read.mark.assign(digits, sizeof digits);
        } else if (!damaged(KivCompoundDamage::CutShort)) {  // the file was cut while it was read
            return false;
        }
    } else if (reader.StreamDamage() != KivCompoundDamage::None &&
               !damaged(reader.StreamDamage())) {
        return false;
    }
    if (!wantedMark.empty() && read.mark != wantedMark) return false;
    // Records are outside input: many may name one storage, and a damaged directory may give
    // storages the same sectors. No more item bytes are read than the file's sectors in use
    // hold (never its length, which a hole makes as large as one likes), which bounds what an
    // open costs; a storage named again is shared data no save writes, and is reported rather
    // than read twice.
    std::unordered_set<std::string> storagesRead;
    std::uint64_t budget = reader.HeldBytes();
    try {
        CKivArchive ar(*contents, CKivArchive::load);
        std::int32_t count = 0;
        ar >> count;
        // A count the stream cannot hold is refused before anything is made for it.
        const std::optional<std::uint64_t> left = contents->Left();
        if (count < 0 || (left && static_cast<std::uint64_t>(count) > *left / kMinItemRecord))
            return damaged(KivCompoundDamage::Broken);
        for (std::int32_t i = 0; i < count; ++i) {
            auto item = std::make_unique<CKivOleItem>(this);
            CKivStream storage;
            item->Serialize(ar, storage);
            if (!storagesRead.insert(storage.Str()).second) {
                read.unread.push_back(item->GetName());
                continue;
            }
            // An item whose bytes cannot all be read is left out, never kept empty: its frame
            // is reported, and the damaged file is kept by the next save.
            const std::unique_ptr<KivByteStream> data =
                storage.IsEmpty() ? nullptr : reader.OpenStream(storage.Str(), kItemDataStream);
            if (!data) {
                if (!damaged(KivCompoundDamage::Broken)) return false;
                continue;
            }
            const std::uint64_t size = data->Left().value_or(0);
            if (size > budget) {
                read.unread.push_back(item->GetName());
                continue;
            }
            budget -= size;
            // Read as far as the stream goes rather than trusting a size up front.
            std::string bytes;
            char chunk[65536];
            while (const std::size_t n = data->Read(chunk, sizeof chunk)) bytes.append(chunk, n);
            if (data->Left().value_or(0) != 0) {
                // The file was cut while it was read.
                if (!damaged(KivCompoundDamage::CutShort)) return false;
                continue;
            }
            item->SetData(std::move(bytes));
            read.items.push_back(std::move(item));
        }
    } catch (const CKivArchiveException&) {
        // The records that were read whole keep their items.
        return damaged(KivCompoundDamage::Broken);
    }
    return true;
}

CKivStream CKivDoc::NoteDamaged(const std::string& file, std::optional<DamagedFile>& damaged) {
    const std::string target = kiv::platform::ReplacementTarget(file);
    const std::optional<KivFileIdentity> identity = KivFileIdentity::Of(target);
    const std::optional<std::string> kept =
        identity && identity->size != 0 ? KivKeptName(target) : std::nullopt;
    if (!kept) return CKivStream();
    damaged = DamagedFile{target, *identity, *kept};
    return CKivStream(std::string_view(
        kiv::platform::Utf8ToCp932(std::filesystem::path(*kept).filename().string())));
}

bool CKivDoc::KeepDamaged(std::optional<DamagedFile>& damaged, const std::string& file,
                          int& error) {
    if (!damaged || kiv::platform::ReplacementTarget(file) != damaged->file) return true;
    // Only the very file that could not be read is kept: one put there since is another's.
    if (KivFileIdentity::Of(damaged->file) != damaged->identity) {
        damaged.reset();
        return true;
    }
    int kept = KivKeepFile(damaged->file, damaged->kept);
    // The name chosen at opening was taken since by another file: the next free one serves.
    if (kept == EEXIST) {
        if (const std::optional<std::string> other = KivKeptName(damaged->file))
            kept = KivKeepFile(damaged->file, *other);
    }
    if (kept != 0) {
        error = kept;
        return false;
    }
    damaged.reset();
    return true;
}

bool CKivDoc::WriteItems(std::string& bytes, const std::string& mark) {
    std::unordered_set<std::uint32_t> shown;
    ForEachOleElement(*this, [&](CKivObOle* element) {
        if (IsLive(*element)) shown.insert(element->GetItemId());
    });
    std::vector<CKivOleItem*> saved;
    for (const auto& item : items_)
        if (item->GetItemId() != 0 && (shown.count(item->GetItemId()) != 0 || item->IsKept()))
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
    KivByteStream* stamp = writer.CreateStream("", kPairMarkStream);
    if (stamp == nullptr || !stamp->Write(mark.data(), mark.size())) return false;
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

bool CKivDoc::CompleteInterruptedSave(const std::string& kivFile, const std::string& mark,
                                      ItemsRead& read) {
    const std::string target = kiv::platform::ReplacementTarget(kivFile);
    // The mark proves the file whole: the .xdf took its place only after the .kiv with the same
    // mark was on the disk. Who wrote it, and whether a process of that number runs, proves
    // nothing.
    for (const std::string& ready : kiv::platform::ReplacementsBeside(kivFile)) {
        if (!ReadItems(ready, read, mark)) continue;
        // The save is completed on the disk as well where the folder allows, unless the save
        // itself still holds the file and is about to; otherwise the next save writes the pair
        // whole.
        if (!kiv::platform::IsReplacementHeld(ready)) {
            std::error_code error;
            std::filesystem::rename(ready, target, error);
        }
        return true;
    }
    read = ItemsRead();
    return false;
}

void CKivDoc::RelinkOleItems(PairMismatch& mismatch) {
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
            // A frame saved without an item (a copy whose object could not be copied) lost
            // nothing here.
            if (element->GetItemId() != 0 && IsLive(*element)) mismatch.frames.push_back(element);
            element->SetItemId(0);
            return;
        }
        element->SetItemId(found->second->UpdateItemId()->GetItemId());
        bySavedId.erase(found);
    });
    // Items no frame names stay, under ids of their own, and go into the next save.
    for (const auto& item : items_) {
        if (item->GetItemId() != 0) continue;
        item->UpdateItemId()->Keep();
        mismatch.items.push_back(item.get());
    }
}

void CKivDoc::ReportMismatch(const CKivStream& path, const PairMismatch& mismatch) const {
    CKivStream text;
    if (mismatch.damage != KivCompoundDamage::None) {
        text = KivLoadText(kKivDamaged, path) + "\n" + KivLoadText(DamageCause(mismatch.damage));
        if (mismatch.marks) text = text + "\n" + KivLoadText(kPairNotSavedTogether, path);
    } else {
        text = KivLoadText(mismatch.marks ? kPairNotSavedTogether : kPairDoesNotMatch, path);
    }
    // Names the first few of a list and counts the rest.
    auto list = [](std::vector<CKivStream> names) {
        CKivStream joined;
        for (std::size_t i = 0; i < names.size() && i < kNamedAtMost; ++i)
            joined = joined + (i == 0 ? "" : ", ") + names[i];
        if (names.size() > kNamedAtMost) {
            CKivStream more;
            more.Format("%zu", names.size() - kNamedAtMost);
            joined = joined + KivLoadText(kAndMore, more);
        }
        return joined;
    };
    if (!mismatch.frames.empty()) {
        std::vector<CKivStream> places;
        for (const CKivObOle* frame : mismatch.frames) {
            // Where the frame's corner is, in the drawing's own coordinates.
            const CKivPoint corner = ChangePoint(KIV_PAPER_TO_REAL, frame->GetRect().p1);
            CKivStream place;
            place.Format("(%.1f, %.1f)", corner.x, corner.y);
            places.push_back(place);
        }
        text = text + "\n" + KivLoadText(kFramesWithoutItems, list(places));
    }
    if (!mismatch.items.empty()) {
        std::vector<CKivStream> names;
        for (const CKivOleItem* item : mismatch.items) names.push_back(item->GetName());
        text = text + "\n" + KivLoadText(kItemsWithoutFrames, list(names));
    }
    if (!mismatch.unread.empty())
        text = text + "\n" + KivLoadText(kItemsNotRead, list(mismatch.unread));
    if (!mismatch.kept.IsEmpty()) text = text + "\n" + KivLoadText(kDamagedKeptAs, mismatch.kept);
    ShowMessage(text);
}

void CKivDoc::ShowMessage(const CKivStream& text) const {
    if (host_ != nullptr) host_->ShowMessage(text);
}
