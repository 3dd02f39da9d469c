// The embedded-object functions of the plug-in interface. Without an object server, an embedded
// object is a file the drawing keeps: inserting one embeds a file the user chooses, and opening
// one hands a copy of that file to the desktop's handler for its type.

#include "app/engine/lx/KivLx.h"

#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <system_error>
#include <utility>

#include "app/engine/CKivAppCore.h"
#include "app/engine/command/CKivCommandEngine.h"
#include "app/engine/document/CKivOleItem.h"
#include "app/engine/document/KivDocumentHost.h"
#include "app/engine/command/KivEngineHost.h"
#include "app/engine/document/KivOleEditWatch.h"
#include "app/engine/KivResourceText.h"
#include "app/engine/lx/KivLxCheck.h"
#include "app/engine/lx/KivLxUnits.h"
#include "app/engine/view/KivDisplayIndex.h"
#include "base/CKivRect.h"
#include "model/elements/CKivObOle.h"
#include "model/settings/CKivInst.h"
#include "platform/Cp932.h"
#include "platform/FilePath.h"
#include "platform/PrivateFolder.h"
#include "platform/RegularFile.h"
#include "platform/ReplaceFile.h"

namespace {

// String resources of the insert dialog: its title and its one filter.
constexpr unsigned kInsertObjectTitle = 210;
constexpr unsigned kAllFilesFilter = 211;
// The question between an existing file and a new one, and the new file's dialog.
constexpr unsigned kExistingOrNew = 212;
constexpr unsigned kNewFileFilter = 213;
constexpr unsigned kNewFileName = 214;
// The question before an existing file is replaced; the file follows on a line of its own.
constexpr unsigned kAskToReplace = 218;
// The question before an object of a kind that runs as a program is opened (%1: its name).
constexpr unsigned kAskToRunObject = 224;
// A copy for the desktop that cannot be written (%1: the object's name), and why.
constexpr unsigned kCopyFailed = 240;
constexpr unsigned kTemporaryNotWritable = 241;
constexpr unsigned kTemporaryNotPrivate = 242;
constexpr unsigned kTemporaryNameTooLong = 243;

// An embedded file lives in memory and in the drawing's file as a whole; anything larger is
// refused rather than read.
constexpr std::uintmax_t kMaxEmbeddedBytes = 256u << 20;

using kiv::lx::ToPaper;

CKivCommandEngine* Engine() {
    const CKivAppCore* app = KivGetApp();
    return app != nullptr ? app->GetCommandEngine() : nullptr;
}


// The type the item is kept with, by the file's extension; the view decodes what it can.
std::string TypeOf(const std::filesystem::path& file) {
    static const std::pair<const char*, const char*> kTypes[] = {
        {".png", "image/png"},        {".jpg", "image/jpeg"},
        {".jpeg", "image/jpeg"},      {".gif", "image/gif"},
        {".bmp", "image/bmp"},        {".tif", "image/tiff"},
        {".tiff", "image/tiff"},      {".svg", "image/svg+xml"},
        {".pdf", "application/pdf"},  {".txt", "text/plain"},
        {".csv", "text/csv"},         {".xdf", "text/plain"},
    };
    std::string extension = file.extension().string();
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    for (const auto& [ending, type] : kTypes)
        if (extension == ending) return type;
    return "application/octet-stream";
}

// The whole file; nullopt when it is no regular file, cannot be read or is too large.
std::optional<std::string> ReadWholeFile(const std::string& path) {
    std::string data;
    if (kiv::platform::ReadRegularFile(path, data, kMaxEmbeddedBytes) != 0) return std::nullopt;
    return data;
}

// A live OLE element of an open drawing, with its drawing. The pointer a plug-in hands in is
// only compared with the drawings' elements, so a stale or stray one is never looked into.
struct OpenOle {
    CKivDoc* doc;
    CKivObOle* ole;
};
std::optional<OpenOle> FindOpenOle(const CKivObject* element) {
    const CKivAppCore* app = KivGetApp();
    if (app == nullptr || element == nullptr) return std::nullopt;
    for (CKivDoc* doc : app->GetDocuments()) {
        for (CKivNode* p = doc->HistoryHead(); p != nullptr;) {
            CKivObject* object = doc->HistoryNext(p);
            if (object != element) continue;
            if (object->GetId() != OB_OLE || !object->IsAlive()) return std::nullopt;
            return OpenOle{doc, static_cast<CKivObOle*>(object)};
        }
    }
    return std::nullopt;
}

// The item's name as a file name of its own: the name comes from the drawing's file, so any
// folder in it is dropped, and a name that is none becomes "object".
std::string ItemFileName(const CKivOleItem& item) {
    std::string name = kiv::platform::Cp932ToUtf8(item.GetName().Str());
    name.erase(std::remove(name.begin(), name.end(), '\0'), name.end());
    if (const std::size_t slash = name.find_last_of("/\\"); slash != std::string::npos)
        name.erase(0, slash + 1);
    if (name.empty() || name == "." || name == "..") name = "object";
    return name;
}

// A copy of the item's file for the desktop's handler, in the program's private folder; empty,
// with the errno of the failure in error, when it cannot be written.
std::string WriteItemCopy(const CKivOleItem& item, int& error) {
    const std::string& folder = KivOleEditWatch::Get().CopyFolder(error);
    if (folder.empty()) return {};
    // The id keeps the copies of items of the same name apart; a name too long for a file is
    // shortened, its extension kept for the desktop to know its type.
    const std::string id = std::to_string(item.GetItemId()) + "-";
    const std::string name =
        id + kiv::platform::FitFileName(ItemFileName(item), NAME_MAX - id.size());
    error = kiv::platform::WritePrivateFile(folder, name, item.GetData());
    return error == 0 ? folder + "/" + name : std::string();
}

// The message for a copy of the item that could not be written: what, and why.
CKivStream CopyFailure(const CKivOleItem& item, int error) {
    CKivStream cause;
    switch (error) {
    case EACCES:
    case EPERM:
    case EROFS: cause = KivLoadText(kTemporaryNotWritable); break;
    case ENOTSUP: cause = KivLoadText(kTemporaryNotPrivate); break;
    case ENAMETOOLONG: cause = KivLoadText(kTemporaryNameTooLong); break;
    default: cause = KivFileErrorText(error);
    }
    return KivLoadText(kCopyFailed, item.GetName()) + "\n" + cause;
}

// Would the desktop run the item as a program rather than show it: a desktop entry, a script or
// an executable, by its name, its type or its first bytes? The item comes from a drawing file,
// which may come from anywhere.
bool RunsAsProgram(const CKivOleItem& item) {
    static const char* const kEndings[] = {
        ".desktop", ".sh",  ".bash", ".zsh", ".csh", ".ksh", ".fish", ".command", ".run",
        ".bin",     ".appimage", ".out", ".elf", ".so", ".exe", ".com", ".bat", ".cmd",
        ".msi",     ".scr", ".pif", ".lnk", ".jar", ".py", ".pyw", ".pl", ".rb", ".php",
        ".js",      ".vbs", ".ps1", ".tcl", ".lua", ".awk", ".x86_64",
    };
    std::string name = ItemFileName(item);
    std::transform(name.begin(), name.end(), name.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    for (const char* ending : kEndings) {
        const std::string_view e(ending);
        if (name.size() > e.size() && name.compare(name.size() - e.size(), e.size(), e) == 0)
            return true;
    }
    const std::string& type = item.GetType();
    // Scripts by name: a page description (PostScript) is no program to the desktop.
    for (const char* word : {"desktop", "executable", "shellscript", "javascript", "ecmascript",
                             "sharedlib", "msdownload", "java-archive", "x-python", "x-perl",
                             "x-ruby"})
        if (type.find(word) != std::string::npos) return true;
    const std::string_view data = item.GetData();
    return data.starts_with("#!") || data.starts_with("\x7f" "ELF") || data.starts_with("MZ") ||
           data.substr(0, 4096).find("[Desktop Entry]") != std::string_view::npos;
}

// What a new object starts as: an empty file, or the least a program of its type opens.
std::string NewFileContent(const std::filesystem::path& file) {
    const std::string type = TypeOf(file);
    if (type == "image/svg+xml")
        return "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"200\" height=\"100\"/>\n";
    if (file.extension() == ".html" || file.extension() == ".htm")
        return "<!DOCTYPE html>\n<html><head><meta charset=\"UTF-8\"></head><body></body></html>\n";
    return {};
}

// The file to embed: with windows the user first chooses between an existing file and a new
// empty one (made where the user says); without, only an existing one is asked for. nullopt
// when cancelled; isNew tells which.
std::optional<std::string> ChooseFile(CKivDoc& d, CKivCommandEngine& engine, bool& isNew) {
    const std::string folder = kiv::platform::ResolveFolder(d.GetInst().File.PartsFolder.Str(),
                                                            KivGetApp()->GetAppFolder().Str());
    isNew = false;
    // Every dialog here comes after whatever the plug-in read with progress: the busy pointer
    // goes first.
    engine.EndWork();
    if (KivDocumentHost* host = d.GetHost()) {
        const KivDocumentHost::Answer answer = host->AskYesNoCancel(KivLoadText(kExistingOrNew));
        if (answer == KivDocumentHost::Answer::Cancel) return std::nullopt;
        if (answer == KivDocumentHost::Answer::No) {
            isNew = true;
            std::optional<std::string> path =
                host->AskSaveFileName(folder + "/" + kiv::platform::Cp932ToUtf8(
                                                         KivLoadText(kNewFileName).Str()),
                                      KivLoadText(kInsertObjectTitle), KivLoadText(kNewFileFilter));
            if (!path) return std::nullopt;
            // The dialog does not ask about a file that is there: an empty one would replace it.
            std::error_code error;
            if (std::filesystem::exists(std::filesystem::symlink_status(*path, error)) &&
                host->AskYesNo(KivLoadText(kAskToReplace) + "\n" +
                               CKivStream(std::string_view(kiv::platform::Utf8ToCp932(*path)))) !=
                    KivDocumentHost::Answer::Yes)
                return std::nullopt;
            if (!kiv::platform::ReplaceFile(*path, NewFileContent(*path))) return std::nullopt;
            return path;
        }
    }
    KivFileDialog dialog;
    dialog.title.LoadStringA(kInsertObjectTitle);
    dialog.filterName.LoadStringA(kAllFilesFilter);
    dialog.pattern.assign(1, '*');  // assigning the literal trips a false -Wrestrict in g++ 12
    dialog.initialPath = folder + "/*";
    return engine.GetHost().AskFileName(dialog);
}

// Hands a copy of the item to the desktop's program for its type, and takes the copy back into
// the item whenever that program saves it. 1 when a program was started.
int OpenItem(CKivDoc& d, const CKivOleItem& item, CKivCommandEngine& engine) {
    // A question or a message may follow, and the user goes to the object's program: the busy
    // pointer of a reading that came before goes first.
    engine.EndWork();
    if (RunsAsProgram(item)) {
        // Asked every time, and without windows the answer is No.
        KivDocumentHost* host = d.GetHost();
        if (host == nullptr ||
            host->AskYesNo(KivLoadText(kAskToRunObject, item.GetName())) !=
                KivDocumentHost::Answer::Yes)
            return 0;
    }
    int error = 0;
    const std::string copy = WriteItemCopy(item, error);
    if (copy.empty()) {
        engine.GetHost().ShowMessage(CopyFailure(item, error));
        return 0;
    }
    // Watched before the desktop has it, so that not even a quick first save is missed.
    KivOleEditWatch::Get().Watch(d, item.GetItemId(), copy);
    return engine.GetHost().OpenFile(copy) ? 1 : 0;
}

}  // namespace

extern "C" {

CKivObject* LX_dbset_ole(CKivDoc* doc, CKivRect* rect, int aux) {
    return KivLxRun(doc, static_cast<CKivObject*>(nullptr), [&](CKivDoc& d) -> CKivObject* {
        CKivCommandEngine* engine = Engine();
        if (rect == nullptr || engine == nullptr) return nullptr;
        const CKivRect frame(ToPaper(d, rect->p1), ToPaper(d, rect->p2));

        bool isNew = false;
        const std::optional<std::string> chosen = ChooseFile(d, *engine, isNew);
        if (!chosen) return nullptr;
        // Read before anything is made, so that an unreadable file leaves no trace.
        std::optional<std::string> data = ReadWholeFile(*chosen);
        if (!data) return nullptr;

        const std::filesystem::path file(*chosen);
        auto element = std::make_unique<CKivObOle>(&d.GetInst(), &d);
        element->Set(frame, aux != 0 ? d.Layer.WriteAux : d.Layer.WriteActive, "tagOle");
        CKivOleItem* item = d.AddOleItem(std::make_unique<CKivOleItem>(
            &d, CKivStream(std::string_view(kiv::platform::Utf8ToCp932(file.filename().string()))),
            TypeOf(file), std::move(*data)));
        element->SetItemId(item->GetItemId());
        try {
            CKivObject* added = element.get();
            d.HistoryAdd(added);
            element.release();  // the history holds it now
            d.SetModifiedFlag();
            CKivList<CKivObject*> shown;
            d.DisplayAppend(added, shown);
            d.DrawList(shown);
            // A new object is opened for editing at once: there is nothing in it yet.
            if (isNew) OpenItem(d, *item, *engine);
            return added;
        } catch (...) {
            if (element) d.RemoveOleItem(item);
            throw;
        }
    });
}

int LX_edit_ole(CKivObject* ole) {
    try {
        CKivCommandEngine* engine = Engine();
        const std::optional<OpenOle> found = FindOpenOle(ole);
        if (engine == nullptr || !found) return 0;
        const CKivOleItem* item = found->doc->FindOleItem(found->ole->GetItemId());
        if (item == nullptr) return 0;
        return OpenItem(*found->doc, *item, *engine);
    } catch (...) {
        KivLxCaught();
        return 0;
    }
}

void LX_resize_ole(CKivObject* ole, CKivRect* rect) {
    try {
        const std::optional<OpenOle> found = FindOpenOle(ole);
        if (rect == nullptr || !found) return;
        CKivDoc& d = *found->doc;
        CKivObOle& element = *found->ole;
        const CKivStream tag = element.GetTag();
        element.Set(CKivRect(ToPaper(d, rect->p1), ToPaper(d, rect->p2)), element.GetLayer(), tag);
        // Changed where it stands: the index learns its new frame at once, for picks and for
        // the repaint the resizing command asks for when it is done (LX_update_view).
        d.GetDisplayIndex().Update(d, element);
        // No undo step records the change, but it must still be saved: without the flag,
        // closing the drawing would drop it without asking.
        d.SetModifiedFlag();
    } catch (...) {
        KivLxCaught();
    }
}

}  // extern "C"
