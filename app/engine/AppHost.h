#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

class CKivDoc;
class CKivInstSheet;
class CKivStream;
class KivEngineHost;

// What the application object needs of the GUI: its windows, dialogs and the desktop. The
// program's GUI layer implements it; tests record the calls. Texts are CP932; file names are
// UTF-8, as the file system takes them.
class AppHost {
public:
    virtual ~AppHost() = default;

    // Start-up steps, in the order the application takes them.
    virtual std::vector<std::string> CommandLineArguments() = 0;  // after the program name
    virtual void EnableSplashScreen(bool enable) = 0;
    virtual void RegisterDocumentTemplate() = 0;
    virtual bool CreateMainFrame() = 0;  // false: the program does not start
    virtual void EnableShellOpen() = 0;  // files dropped on the main window open as drawings
    virtual bool RestoreWindowPlacement() = 0;  // false when the profile keeps none
    virtual void ShowMainWindow() = 0;
    virtual void UpdateMainWindow() = 0;
    // At exit, before the application-wide objects go: the frame and its bars use them.
    virtual void DestroyMainFrame() = 0;

    // Drawings, through the document template.
    virtual void NewDocument() = 0;
    // False when the drawing was not opened (the template has told the user why).
    virtual bool OpenDocumentFile(const std::string& path) = 0;
    // The open dialog, offering proposedName (it may end in a pattern such as "*.kiv"), for
    // existing files only; the chosen file, or nullopt on Cancel.
    virtual std::optional<std::string> AskOpenFileName(const std::string& proposedName,
                                                       const CKivStream& title,
                                                       const CKivStream& filter) = 0;
    // Asks the main window to close, as its close button does; it may stay (unsaved drawings).
    virtual void CloseMainWindow() = 0;
    // Every drawing with its windows, without a question: the questions came first.
    virtual void CloseAllDocuments() {}
    // The drawing is going: nothing of the GUI may keep it (the bars that show it).
    virtual void ForgetDocument(CKivDoc*) {}
    // Brings a window of the drawing to the front, restored when it is minimised: the user is
    // about to be asked about it.
    virtual void ShowDocument(CKivDoc&) {}

    // Shows an existing help page with the desktop's viewer. shown tells, at once or later (the
    // desktop may take its time to find a viewer), whether one took the page; it is not called
    // once the main frame is gone. Without a desktop no viewer takes it.
    virtual void OpenHelpPage(const std::string& /*path*/, std::function<void(bool)> shown) {
        shown(false);
    }
    virtual void ShowMessage(const CKivStream& text) = 0;  // with an OK button
    // The About box with the program's version information; without windows, nothing.
    virtual void ShowAboutBox() {}
    // The installation settings sheet, modal: 1 OK, 2 Cancel. Without windows nothing is shown
    // and the answer is Cancel.
    virtual int RunInstSheet(CKivInstSheet&) { return 2; }

    // The beep, status bar and input dialogs of the command engine; null: none (every dialog
    // cancelled).
    virtual KivEngineHost* GetEngineHost() { return nullptr; }
};
