#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "app/engine/document/CKivRecentFiles.h"
#include "app/engine/KivCoreApi.h"
#include "base/CKivStream.h"

class AppHost;
class CKivCommandEngine;
class CKivDoc;
class CKivInst;
class CKivMenuDefinition;
class CKivVec;
struct KivCommandLineInfo;

// How a menu item or button of a command shows.
struct KivCommandState {
    bool enabled = true;
    bool checked = false;
};

// The application object without its toolkit: it starts and ends the program in a fixed order,
// owns the application-wide objects every part of the program reaches through it, keeps the
// list of open drawings, answers the application's own commands and offers the profile helpers.
// The GUI's application object derives from it and lends it an AppHost for windows and dialogs.
// One exists at a time (KivGetApp).
class KIV_CORE_API CKivAppCore {
public:
    static constexpr std::size_t kRecentFiles = 10;
    static constexpr char kMainHelpFile[] = "tavKiv";
    // The page on reading the help itself.
    static constexpr char kHelpUsingFile[] = "Using";

    // appFolder: the program folder with its trailing '/', CP932 (ProgramAppFolder for the
    // running program). The host must outlive this object but is used only from InitInstance on.
    CKivAppCore(AppHost& host, CKivStream appFolder);
    CKivAppCore(const CKivAppCore&) = delete;
    CKivAppCore& operator=(const CKivAppCore&) = delete;
    // Deletes what ExitInstance has not, in its order, without the host.
    virtual ~CKivAppCore();

    // The start-up: false when the program must not run (ExitInstance still cleans up).
    bool InitInstance();
    // Shut-down: the main frame, then the application-wide objects (the installation settings
    // write themselves to the profile), then the recent-file list is stored. Returns exitCode.
    int ExitInstance(int exitCode);

    // The application-wide objects, from their start-up step to ExitInstance; null otherwise.
    CKivMenuDefinition* GetMenuDefinition() const { return definitions_.get(); }
    CKivInst* GetInst() const { return inst_.get(); }
    CKivCommandEngine* GetCommandEngine() const { return engine_; }
    CKivVec* GetVec() const { return vec_.get(); }
    CKivRecentFiles& GetRecentFiles() { return recentFiles_; }

    const CKivStream& GetAppFolder() const { return appFolder_; }
    // The running program's folder with a trailing '/', CP932; empty when it cannot be found.
    static CKivStream ProgramAppFolder();

    // The open drawings, in opening order. A document joins when it is made and leaves when it
    // is destroyed, so that a handle from a plug-in can be checked before it is used.
    void AddDocument(CKivDoc* document);
    void RemoveDocument(CKivDoc* document);
    // 1 when the pointer is one of the open drawings, else 0.
    int IsDocument(const void* document) const;
    const std::vector<CKivDoc*>& GetDocuments() const { return documents_; }
    // Before the program closes: each modified drawing, in opening order, is brought to the
    // front and asks whether to save it. False as soon as the user cancels one (or its save did
    // not happen): nothing closes.
    bool SaveAllModified();
    // Every drawing with its windows, without a question.
    void CloseAllDocuments();

    // The application profile (sections, keys and texts CP932). Reads give the default when the
    // key is missing; GetIniDouble also when the text does not start with a decimal number
    // ("2.5mm" reads 2.5). Writes return 1 when the profile holds the value.
    static int GetIniInt(const char* section, const char* key, int defaultValue);
    static int SetIniInt(const char* section, const char* key, int value);
    static double GetIniDouble(const char* section, const char* key, double defaultValue);
    static void SetIniDouble(const char* section, const char* key, double value);
    static CKivStream GetIniText(const char* section, const char* key, const char* defaultValue);
    static int SetIniText(const char* section, const char* key, const CKivStream& value);

    // The command that runs, 0 when none does.
    std::uint32_t GetRunningCommand() const;
    // Runs an application command; false for an id it does not answer.
    bool OnCommand(std::uint32_t id);
    // The state of an application command's items; false for an id it does not answer.
    bool OnUpdateCommand(std::uint32_t id, KivCommandState& state) const;

    // The folder the open and save dialogs start in (UTF-8, as the file system takes it): that of
    // the drawing last opened or saved while the program runs, as long as it is there; the
    // drawings' folder of the installation settings inst before that.
    std::string GetDrawingFolder(const CKivInst& inst) const;
    // A drawing was opened or saved under path (CP932): the dialogs start in its folder now.
    void NoteDrawingFile(const CKivStream& path);

    // The help file of a command family, by the first character of its plug-in's file name:
    // "Standard", "Civil" or "Archi"; empty when the family has none.
    static CKivStream GetHelpFileName(const CKivStream& plugin);
    // The help page of the command (nothing for 0): its family's page, or a message when there
    // is none.
    void ShowCommandHelp(std::uint32_t command);

private:
    bool ProcessShellCommand(const KivCommandLineInfo& info);
    // The drawing at the place of the recent-file list; a file that is gone is reported and
    // dropped from the list.
    void OpenRecentFile(std::size_t index);
    void ReleaseObjects();
    void OnFileOpen();
    // The installation settings sheet; after OK every drawing's views are drawn again.
    void OnSystemSettings();
    // The page of the help file (CKivStream name without extension) in the help folder beside
    // the program folder; a message when there is none or no viewer takes it.
    void ShowHelp(const CKivStream& file);

    AppHost& host_;
    CKivStream appFolder_;
    std::unique_ptr<CKivMenuDefinition> definitions_;
    std::unique_ptr<CKivInst> inst_;
    // The plug-in host, owned. While there is none, no command runs.
    CKivCommandEngine* engine_ = nullptr;
    std::unique_ptr<CKivVec> vec_;
    CKivRecentFiles recentFiles_{kRecentFiles};
    bool recentFilesLoaded_ = false;
    std::vector<CKivDoc*> documents_;
    std::string drawingFolder_;  // UTF-8; empty until a drawing was opened or saved
};

// The application object, null while there is none.
KIV_CORE_API CKivAppCore* KivGetApp();
