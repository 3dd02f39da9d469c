#pragma once

#include <cstdint>

#include "app/engine/CKivAppCore.h"
#include "app/engine/KivCoreApi.h"
#include "app/engine/command/KivEngineHost.h"
#include "app/engine/view/CKivViewState.h"
#include "app/engine/view/KivContextMenu.h"
#include "base/CKivPoint.h"

class CKivCommandEngine;
class CKivDisplayer;
class CKivDoc;
class CKivMenuDefinition;
class KivSelectorHost;

// The mouse cursors of a drawing view, by the numbers of the program's cursor images.
enum class KivCursor : int {
    Default = 0,        // the window's own arrow
    HandBoard = 531,    // a hand holding a board: yes or no
    CrossHair = 556,    // hot spot in the middle
    FrameCross = 569,   // a cross-hair with a frame: zoom window
    AngleSign = 572,
    HandLetter = 575,   // texts
    HandElement = 576,  // a hand with an element box
    HandHatched = 577,  // a hand with a hatched selection box
    PageHand = 578,     // a page with a hand: documents
};

// What the commands of a view need of its window. Pixels are the window's client pixels.
class KivViewWindow : public KivEngineView {
public:
    // The whole window is drawn again (with the overlay once) before it is next shown.
    virtual void Invalidate() = 0;
    // The command engine's overlay in this window, exclusive-or: a second call takes it away.
    virtual void DrawFeedback() = 0;
    // Takes the guides away, switches the guide mode (the mode that is on turns guides off) and
    // draws the new guides.
    virtual void SetGuideMode(int mode) = 0;
    // One scroll-bar request, as the bar itself makes it.
    virtual void Scroll(KivScrollBar bar, KivScrollRequest request, int thumb) = 0;
    // Runs the command once the current input has been handled.
    virtual void PostCommand(std::uint32_t id) = 0;
    // Shows the menu centred on the pixel; the chosen item comes back as a command.
    virtual void ShowContextMenu(const KivMenuItem& menu, const CKivPoint& pixel) = 0;
    // The selector dialogs and bars of the main window; null: none (the dialogs do not open).
    virtual KivSelectorHost* GetSelectorHost() { return nullptr; }
    // Prints the drawing with the layers this window shows: the print dialog, then one page.
    // Without a printer to print on, nothing.
    virtual void Print() {}
};

// The commands of one drawing view and the road of its mouse input to the command engine,
// without a toolkit: the window forwards its buttons, moves and commands here and does what the
// decisions ask of it through KivViewWindow.
//
// Commands starting a drawing command (ids ID_COMMAND_FIRST to ID_COMMAND_LAST) load the plug-in
// the definition file names for the id; choosing the running command again ends it. Undo and
// redo end the running command and start it again afterwards, so a command never sees a drawing
// changed under it.
class KIV_CORE_API KivViewCommands {
public:
    // engine and definitions may be null (no drawing commands run); all must outlive this.
    KivViewCommands(KivViewWindow& window, CKivDoc& document, CKivCommandEngine* engine,
                    const CKivMenuDefinition* definitions);
    KivViewCommands(const KivViewCommands&) = delete;
    KivViewCommands& operator=(const KivViewCommands&) = delete;

    // False for an id the view does not answer.
    bool OnCommand(std::uint32_t id);
    bool OnUpdateCommand(std::uint32_t id, KivCommandState& state) const;
    // Ends the running command, and unless it was this one, starts the plug-in of the id (after
    // the automatic backup when it is due). An id without a plug-in name does nothing.
    void OnDefinedCommand(std::uint32_t id);

    // --- Mouse --------------------------------------------------------------------------------
    void OnMouseMove(const CKivPoint& pixel);
    void OnLeftButtonDown(const CKivPoint& pixel);
    // Also ends a zoom window.
    void OnLeftButtonUp(const CKivPoint& pixel);
    void OnLeftDoubleClick(const CKivPoint& pixel);
    // Back to the running command, and its context menu at the pixel.
    void OnRightButtonDown(const CKivPoint& pixel);
    // Pans so that the pixel comes to the middle.
    void OnMiddleButtonDown(const CKivPoint& pixel);
    const CKivPoint& GetLastMousePosition() const { return lastMouse_; }

    // The menu of the input kind the running command asks for, with its marks.
    KivMenuItem BuildContextMenu() const;
    // The cursor over the drawing for the engine's mode and the open request's kind.
    KivCursor GetCursor() const;
    static KivCursor CursorFor(std::int32_t engineMode, std::int32_t inputKind);

private:
    void Input(const CKivPoint& pixel, int event);
    // The engine's mode, with its overlay taken away before and drawn again after, so that no
    // figure of the old mode stays behind on the screen.
    void SetEngineMode(std::int32_t mode);
    void OnModeCommand(std::uint32_t id);
    void UndoRedo(bool redo);
    void ClearAllSelections();
    std::int32_t RequestKind() const;
    // This view's record of the drawing's auxiliary layer; null when the view has none.
    CKivDisplayer* AuxRecord() const;

    KivViewWindow& window_;
    CKivDoc& document_;
    CKivCommandEngine* engine_;
    const CKivMenuDefinition* definitions_;
    CKivPoint lastMouse_;
};
