#pragma once

#include <cstdint>

#include "base/CKivAngle.h"
#include "base/CKivPoint.h"
#include "base/CKivStream.h"

class CKivDoc;
class CKivFont;
class CKivRenderer;
class CKivViewState;
class KivGuides;

// One view as the command engine sees it: its mapping, its guide mode and the renderer its
// overlay is drawn with.
class KivEngineView {
public:
    virtual ~KivEngineView() = default;
    virtual CKivViewState& GetViewState() = 0;
    virtual const KivGuides& GetGuides() const = 0;
    virtual CKivRenderer& GetRenderer() = 0;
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
};
