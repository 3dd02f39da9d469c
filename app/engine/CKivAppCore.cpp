#include "app/engine/CKivAppCore.h"

#include <algorithm>
#include <cassert>
#include <filesystem>
#include <optional>
#include <string>
#include <system_error>

#include "app/engine/AppHost.h"
#include "app/engine/command/CKivCommandEngine.h"
#include "app/engine/document/CKivDoc.h"
#include "app/engine/command/CKivMenuDefinition.h"
#include "app/engine/command/KivCommandIds.h"
#include "app/engine/KivCommandLine.h"
#include "app/engine/document/KivDocString.h"
#include "app/engine/document/KivOleEditWatch.h"
#include "app/engine/KivFolders.h"
#include "app/engine/KivResourceText.h"
#include "app/engine/settings/CKivInstSheet.h"
#include "model/settings/CKivInst.h"
#include "model/settings/CKivVec.h"
#include "model/settings/KivProfile.h"
#include "platform/Cp932.h"
#include "platform/FilePath.h"
#include "platform/ProgramFolder.h"

namespace {

// String resources of the program.
constexpr unsigned kOpenFileTitle = 61440;
constexpr unsigned kNoHelpInstalled = 190;
constexpr unsigned kHelpNotShown = 191;
// Why, on the line below kHelpNotShown: the page (%1) is missing, no viewer took it, or the
// command (%1: its plug-in, its id without one) is of no family with help.
constexpr unsigned kHelpPageMissing = 280;
constexpr unsigned kNoHelpViewer = 281;
constexpr unsigned kNoCommandHelp = 282;
constexpr unsigned kRecentFileMissing = 205;

CKivAppCore* g_app = nullptr;

// The help page of a file name ("Standard", "Standard/49100") in the help folder beside the
// program folder, whether or not it is there; nullopt when the name cannot be a file's.
std::optional<std::string> HelpPage(const CKivStream& appFolder, const CKivStream& file) {
    std::optional<std::string> path =
        kiv::platform::FileSystemPath((appFolder + "../Help/" + file + ".html").Str());
    if (!path) return std::nullopt;
    return std::filesystem::path(*path).lexically_normal().string();
}

bool IsFile(const std::string& path) {
    std::error_code error;
    return std::filesystem::is_regular_file(path, error);
}

CKivStream Cp932(const std::string& utf8) {
    return CKivStream(std::string_view(kiv::platform::Utf8ToCp932(utf8)));
}

// The help that cannot be shown, and on the line below why.
CKivStream HelpNotShown(const CKivStream& cause) {
    return KivLoadText(kHelpNotShown) + "\n" + cause;
}

}  // namespace

CKivAppCore* KivGetApp() { return g_app; }

CKivAppCore::CKivAppCore(AppHost& host, CKivStream appFolder)
    : host_(host), appFolder_(std::move(appFolder)) {
    assert(g_app == nullptr);
    g_app = this;
}

CKivAppCore::~CKivAppCore() {
    ReleaseObjects();
    if (g_app == this) g_app = nullptr;
}

CKivStream CKivAppCore::ProgramAppFolder() {
    std::string folder = kiv::platform::ProgramFolder();
    if (folder.empty()) return CKivStream();
    if (folder.back() != '/') folder += '/';
    return Cp932(folder);
}

bool CKivAppCore::InitInstance() {
    const KivCommandLineInfo info = KivParseCommandLine(host_.CommandLineArguments());
    host_.EnableSplashScreen(info.showSplash);

    // Each object reads what the ones before it hold: the settings name the font's files, and
    // the command engine takes its commands from the tables and its modes from the settings.
    definitions_ = std::make_unique<CKivMenuDefinition>(appFolder_ + "tavKiv.imn");
    inst_ = std::make_unique<CKivInst>();
    engine_ = new CKivCommandEngine(*inst_, host_.GetEngineHost(), appFolder_);
    vec_ = std::make_unique<CKivVec>(appFolder_ + inst_->File.VectorFile);
    // Embedded objects need no system library set up first, so nothing here can stop the start.
    recentFiles_.Load();
    recentFilesLoaded_ = true;

    host_.RegisterDocumentTemplate();
    if (!host_.CreateMainFrame()) return false;
    host_.EnableShellOpen();
    if (!host_.RestoreWindowPlacement()) host_.ShowMainWindow();
    if (!ProcessShellCommand(info)) return false;
    host_.UpdateMainWindow();
    return true;
}

bool CKivAppCore::ProcessShellCommand(const KivCommandLineInfo& info) {
    switch (info.shellCommand) {
    case KivCommandLineInfo::ShellCommand::FileOpen:
        return host_.OpenDocumentFile(info.fileName);
    case KivCommandLineInfo::ShellCommand::FileNew:
        host_.NewDocument();
        return true;
    }
    return false;
}

int CKivAppCore::ExitInstance(int exitCode) {
    host_.DestroyMainFrame();
    // With the drawings closed, the copies of their objects handed to the desktop go as well.
    KivOleEditWatch::Get().Clear();
    ReleaseObjects();
    if (recentFilesLoaded_) {
        recentFiles_.Save();
        recentFilesLoaded_ = false;
    }
    return exitCode;
}

void CKivAppCore::ReleaseObjects() {
    vec_.reset();
    // Before the settings and tables it reads: ending a command lets its plug-in write back.
    delete engine_;
    engine_ = nullptr;
    inst_.reset();  // writes the installation settings to the profile
    definitions_.reset();
}

void CKivAppCore::AddDocument(CKivDoc* document) {
    if (document && !IsDocument(document)) documents_.push_back(document);
}

void CKivAppCore::RemoveDocument(CKivDoc* document) {
    // The engine's records and the bars must not keep pointing at a closed drawing.
    if (engine_) engine_->ForgetDocument(document);
    if (IsDocument(document)) host_.ForgetDocument(document);
    documents_.erase(std::remove(documents_.begin(), documents_.end(), document),
                     documents_.end());
}

bool CKivAppCore::SaveAllModified() {
    const std::vector<CKivDoc*> documents = documents_;  // a save may not change the list
    for (CKivDoc* document : documents) {
        if (!IsDocument(document)) continue;
        // The user answers for a drawing they see.
        if (document->IsModified()) host_.ShowDocument(*document);
        if (document->SaveModified() == 0) return false;
    }
    return true;
}

void CKivAppCore::CloseAllDocuments() { host_.CloseAllDocuments(); }

void CKivAppCore::OpenRecentFile(std::size_t index) {
    const std::vector<CKivStream>& files = recentFiles_.GetFiles();
    if (index >= files.size()) return;
    const CKivStream name = files[index];
    const std::optional<std::string> path = kiv::platform::FileSystemPath(name.Str());
    std::error_code error;
    if (!path || !std::filesystem::is_regular_file(*path, error)) {
        host_.ShowMessage(KivLoadText(kRecentFileMissing, name));
        recentFiles_.Remove(name);
        return;
    }
    host_.OpenDocumentFile(*path);
}

int CKivAppCore::IsDocument(const void* document) const {
    if (document == nullptr) return 0;
    return std::find(documents_.begin(), documents_.end(), document) != documents_.end() ? 1 : 0;
}

int CKivAppCore::GetIniInt(const char* section, const char* key, int defaultValue) {
    return ProfileGetInt(section, key, defaultValue);
}

int CKivAppCore::SetIniInt(const char* section, const char* key, int value) {
    return ProfileSetInt(section, key, value);
}

// The profile is outside input: "inf", "nan" and numbers beyond a double read as the default.
double CKivAppCore::GetIniDouble(const char* section, const char* key, double defaultValue) {
    return ProfileGetDouble(section, key, defaultValue);
}

void CKivAppCore::SetIniDouble(const char* section, const char* key, double value) {
    ProfileSetDouble(section, key, value);
}

CKivStream CKivAppCore::GetIniText(const char* section, const char* key,
                                   const char* defaultValue) {
    return ProfileGetText(section, key, defaultValue);
}

int CKivAppCore::SetIniText(const char* section, const char* key, const CKivStream& value) {
    return ProfileSetText(section, key, value);
}

std::uint32_t CKivAppCore::GetRunningCommand() const {
    return engine_ ? static_cast<std::uint32_t>(engine_->GetCurrentCommand()) : 0;
}

bool CKivAppCore::OnCommand(std::uint32_t id) {
    if (id >= ID_FILE_MRU_FILE1 && id <= ID_FILE_MRU_LAST) {
        OpenRecentFile(id - ID_FILE_MRU_FILE1);
        return true;
    }
    switch (id) {
    case ID_FILE_NEW:
        host_.NewDocument();
        return true;
    case ID_FILE_OPEN:
        OnFileOpen();
        return true;
    case ID_APP_EXIT:
        host_.CloseMainWindow();
        return true;
    case ID_HELP_INDEX:
    case ID_HELP_FINDER:
        ShowHelp(kMainHelpFile);
        return true;
    case ID_HELP_USING:
        ShowHelp(kHelpUsingFile);
        return true;
    case ID_HELP:
        ShowCommandHelp(GetRunningCommand());
        return true;
    case ID_APP_ABOUT:
        host_.ShowAboutBox();
        return true;
    case ID_SYSTEM_SETTINGS:
        OnSystemSettings();
        return true;

    case ID_SELECT_SWITCH:
        if (inst_) {
            int& select = inst_->Mode.Select;
            if (select == 0 || select == 1) select = 1 - select;
        }
        return true;
    case ID_RANGE_INSIDE:
    case ID_RANGE_CROSS:
    case ID_RANGE_OUTSIDE:
        if (inst_) inst_->Mode.ChangeArea(1 << (id - ID_RANGE_INSIDE));
        return true;
    default:
        return false;
    }
}

bool CKivAppCore::OnUpdateCommand(std::uint32_t id, KivCommandState& state) const {
    if (id >= ID_FILE_MRU_FILE1 && id <= ID_FILE_MRU_LAST) {
        state = KivCommandState{id - ID_FILE_MRU_FILE1 < recentFiles_.GetFiles().size(), false};
        return true;
    }
    switch (id) {
    case ID_FILE_NEW:
    case ID_FILE_OPEN:
    case ID_APP_EXIT:
    case ID_HELP_INDEX:
    case ID_HELP_FINDER:
    case ID_HELP_USING:
    case ID_APP_ABOUT:
    case ID_SYSTEM_SETTINGS:
        state = KivCommandState{};
        return true;
    case ID_HELP:
        state = KivCommandState{GetRunningCommand() != 0, false};
        return true;

    case ID_SELECT_SWITCH:
        state = KivCommandState{true, inst_ && inst_->Mode.Select == 0};
        return true;
    case ID_RANGE_INSIDE:
    case ID_RANGE_CROSS:
    case ID_RANGE_OUTSIDE:
        state = KivCommandState{true, inst_ && (inst_->Mode.Area & (1 << (id - ID_RANGE_INSIDE)))};
        return true;
    default:
        return false;
    }
}

void CKivAppCore::OnSystemSettings() {
    if (!inst_) return;
    CKivInstSheet sheet(*inst_);
    if (host_.RunInstSheet(sheet) != CKivInstSheet::kOk) return;
    // Colours, the pick aperture and the rest show at once in every drawing.
    for (CKivDoc* document : documents_)
        for (KivDocView* view : document->GetViews()) view->Invalidate();
}

std::string CKivAppCore::GetDrawingFolder(const CKivInst& inst) const {
    std::error_code error;
    if (!drawingFolder_.empty() && std::filesystem::is_directory(drawingFolder_, error))
        return drawingFolder_;
    // The drawings' folder beside the program, whatever the current directory is.
    return KivFolderPath(inst, appFolder_, KivFolder::Plan);
}

void CKivAppCore::NoteDrawingFile(const CKivStream& path) {
    const std::optional<std::string> file = kiv::platform::FileSystemPath(path.Str());
    if (!file) return;
    std::error_code error;
    const std::filesystem::path absolute = std::filesystem::absolute(*file, error);
    if (!error) drawingFolder_ = absolute.parent_path().lexically_normal().string();
}

void CKivAppCore::OnFileOpen() {
    if (!inst_) return;
    const std::string proposed = GetDrawingFolder(*inst_) + "/*.kiv";
    const CKivStream filter =
        KivDocString(KivLoadText(kDocumentTypeString), KivDocStringIndex::FilterName);
    const std::optional<std::string> chosen =
        host_.AskOpenFileName(proposed, KivLoadText(kOpenFileTitle), filter);
    if (chosen && !chosen->empty()) host_.OpenDocumentFile(*chosen);
}

CKivStream CKivAppCore::GetHelpFileName(const CKivStream& plugin) {
    switch (plugin.GetAt(0)) {
    case 'E':
        return "Standard";
    case 'C':
    case 'R':
        return "Civil";
    case 'A':
        return "Archi";
    default:
        return CKivStream();
    }
}

void CKivAppCore::ShowCommandHelp(std::uint32_t command) {
    if (command == 0) return;
    const CKivStream plugin = definitions_ ? definitions_->GetDllName(command) : CKivStream();
    const CKivStream family = GetHelpFileName(plugin);
    if (family.IsEmpty()) {
        const CKivStream named = plugin.IsEmpty() ? CKivStream(std::to_string(command).c_str())
                                                  : plugin;
        host_.ShowMessage(HelpNotShown(KivLoadText(kNoCommandHelp, named)));
        return;
    }
    // Each command has its own page, named by its id, in its family's folder; a family
    // installed without them still opens at its contents.
    const CKivStream topic = family + "/" + std::to_string(command).c_str();
    const std::optional<std::string> page = HelpPage(appFolder_, topic);
    ShowHelp(page && IsFile(*page) ? topic : family);
}

void CKivAppCore::ShowHelp(const CKivStream& file) {
    const std::optional<std::string> page = HelpPage(appFolder_, file);
    if (!page || !IsFile(*page)) {
        // Without the help folder nothing of the help was installed.
        std::error_code error;
        const bool installed =
            page && std::filesystem::is_directory(std::filesystem::path(*page).parent_path(),
                                                  error);
        host_.ShowMessage(HelpNotShown(installed ? KivLoadText(kHelpPageMissing, Cp932(*page))
                                                 : KivLoadText(kNoHelpInstalled)));
        return;
    }
    // The host answers when the desktop has tried: the program waits for it without stopping.
    host_.OpenHelpPage(*page, [this, shown = Cp932(*page)](bool opened) {
        if (!opened) host_.ShowMessage(HelpNotShown(KivLoadText(kNoHelpViewer, shown)));
    });
}
