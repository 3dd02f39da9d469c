#pragma once

#include <QApplication>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/engine/AppHost.h"
#include "app/engine/CKivAppCore.h"
#include "app/shell/QtEngineHost.h"
#include "app/shell/QtColorChooser.h"
#include "platform/Beep.h"

class CKivFrame;
class DocumentTemplate;
class QMainWindow;
class QMdiArea;

// The program's application object: the toolkit-free application (start-up order, the
// application-wide objects, the application's commands) on top of Qt's, which lends it the
// windows, dialogs and the desktop. The main window is the frame that holds the drawings' windows
// in its MDI area.
//
// The command engine's host is a base made before the application core and gone after it, since
// the engine, which the core owns, reports to its host until it is deleted.
struct CKivAppEngineHost {
    QtEngineHost engineHost_;
};

class CKivApp final : public QApplication,
                      private AppHost,
                      private CKivAppEngineHost,
                      public CKivAppCore {
public:
    // The profile is the platform's application profile: the program's path with ".ini".
    // appFolder: the program folder (CP932, with its final '/') whose definition file,
    // plug-ins and neighbouring folders the program uses.
    CKivApp(int& argc, char** argv, CKivStream appFolder = ProgramAppFolder());
    ~CKivApp() override;

    // Start-up, the event loop while the main window is open, shut-down; the exit code (1 when
    // the program could not start).
    int Run();

    QMainWindow* GetMainWindow() const;
    CKivFrame* GetFrame() const { return mainWindow_.get(); }
    QMdiArea* GetMdiArea() const { return mdiArea_; }
    // Whether the command line lets the start-up show a splash window.
    bool IsSplashEnabled() const { return splashEnabled_; }
    // The template that makes new and opened drawings; without one nothing opens.
    void SetDocumentTemplate(std::unique_ptr<DocumentTemplate> docTemplate);

private:
    std::vector<std::string> CommandLineArguments() override;
    void EnableSplashScreen(bool enable) override;
    void RegisterDocumentTemplate() override;
    bool CreateMainFrame() override;
    void EnableShellOpen() override;
    bool RestoreWindowPlacement() override;
    void ShowMainWindow() override;
    void UpdateMainWindow() override;
    void DestroyMainFrame() override;
    void NewDocument() override;
    bool OpenDocumentFile(const std::string& path) override;
    std::optional<std::string> AskOpenFileName(const std::string& proposedName,
                                               const CKivStream& title,
                                               const CKivStream& filter) override;
    void CloseMainWindow() override;
    void CloseAllDocuments() override;
    void ForgetDocument(CKivDoc* document) override;
    void ShowDocument(CKivDoc& document) override;
    void OpenHelpPage(const std::string& path, std::function<void(bool)> shown) override;
    void ShowMessage(const CKivStream& text) override;
    void ShowAboutBox() override;
    int RunInstSheet(CKivInstSheet& sheet) override;
    KivEngineHost* GetEngineHost() override;

    // Declared before the main window, so that the windows go before the drawings they show.
    std::unique_ptr<DocumentTemplate> template_;
    std::unique_ptr<CKivFrame> mainWindow_;
    QMdiArea* mdiArea_ = nullptr;  // owned by the main window
    bool splashEnabled_ = false;
    kiv::platform::BeepHook previousBeep_;
    // CKivColor::Dialog opens Qt's colour dialog while the application lives.
    QtColorChooser colorChooser_;
    KivColorChooser* previousChooser_ = nullptr;
};
