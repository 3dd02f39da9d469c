#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "base/CKivAngle.h"
#include "base/CKivPoint.h"
#include "base/CKivStream.h"

class CKivDoc;
class CKivFont;
class CKivRenderer;
class CKivViewState;
class KivGuides;
class KivWorkHost;

// One view as the command engine sees it: its mapping, its guide mode and the renderer its
// overlay is drawn with.
class KivEngineView {
public:
    virtual ~KivEngineView() = default;
    virtual CKivViewState& GetViewState() = 0;
    virtual const KivGuides& GetGuides() const = 0;
    virtual CKivRenderer& GetRenderer() = 0;
};

// The system file dialog a plug-in asks for.
struct KivFileDialog {
    CKivStream title;         // CP932
    CKivStream filterName;    // the one filter's description, CP932
    std::string pattern;      // the one filter's pattern, "*.DXF", matched regardless of case
    std::string extension;    // added to a name typed without one, no dot
    std::string initialPath;  // folder and pattern, UTF-8 as the file system takes it
    // A save dialog asks before overwriting and needs an existing folder; an open dialog
    // needs an existing file. Neither shows read-only files.
    bool save = false;
};

// What the command engine and its input handler need of the windows: the beep, the status bar,
// the key-input command and the modal dialogs of the input kinds. The GUI implements it; tests
// answer with scripted values. Texts are CP932.
class KivEngineHost {
public:
    virtual ~KivEngineHost() = default;

    virtual void Beep() = 0;
    // The status bar rebuilds its prompt from the engine.
    virtual void RefreshStatus() = 0;
    // Posts the key-input command, so the dialog of the input kind opens at once.
    virtual void PostKeyInput() = 0;
    virtual void RecentChanged() = 0;
    virtual void SnapModeChanged() = 0;

    // The dialogs: true on OK with the value written, false on Cancel.
    virtual bool AskPoint(CKivDoc& document, CKivPoint& point) = 0;       // paper mm
    virtual bool AskLength(CKivDoc& document, double& value) = 0;         // drawing units
    virtual bool AskAngle(CKivDoc& document, CKivAngle& angle) = 0;
    virtual bool AskText(CKivDoc& document, CKivStream& text) = 0;
    // 1 YES, 2 NO, 0 its Escape button.
    virtual int AskYesNo(CKivDoc& document) = 0;
    // The plug-in's own dialog: 1 OK, 2 Cancel, 0 button 3, -1 template missing.
    virtual int RunPluginDialog(CKivDoc& document, std::int32_t dialogId) = 0;
    virtual void EditSelectionFilter() = 0;

    // The services of the plug-in interface; without windows nothing is chosen and every
    // message counts as answered with OK.
    // The chosen path (UTF-8), or nullopt when the dialog was cancelled.
    virtual std::optional<std::string> AskFileName(const KivFileDialog&) { return std::nullopt; }
    // A message box with the text (CP932), an OK button and the program's title: its result,
    // 1 for OK.
    virtual int ShowMessage(const CKivStream&) { return 1; }
    // The same box for a report of what went well: an information icon, not a warning.
    virtual int ShowInformation(const CKivStream& text) { return ShowMessage(text); }
    // Opens the file (UTF-8 path) with the desktop's handler for its type: true when one was
    // started.
    virtual bool OpenFile(const std::string&) { return false; }
    // Says in the status bar why what the user asked for did not happen (CP932); the note goes
    // with the next message of its own.
    virtual void ShowStatusNote(const CKivStream&) {}
    // The busy pointer and status-bar progress of a command's long work; null: none shown.
    virtual KivWorkHost* GetWorkHost() { return nullptr; }
};

// The windows of a program without any: no beep, no status bar, every dialog cancelled. The
// engine uses it when it is given no host; tests derive from it and answer what they need.
class KivSilentEngineHost : public KivEngineHost {
public:
    void Beep() override {}
    void RefreshStatus() override {}
    void PostKeyInput() override {}
    void RecentChanged() override {}
    void SnapModeChanged() override {}
    bool AskPoint(CKivDoc&, CKivPoint&) override { return false; }
    bool AskLength(CKivDoc&, double&) override { return false; }
    bool AskAngle(CKivDoc&, CKivAngle&) override { return false; }
    bool AskText(CKivDoc&, CKivStream&) override { return false; }
    int AskYesNo(CKivDoc&) override { return 0; }
    int RunPluginDialog(CKivDoc&, std::int32_t) override { return 2; }
    void EditSelectionFilter() override {}
};
