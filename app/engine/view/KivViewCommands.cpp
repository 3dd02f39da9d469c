/*
 * Turns a drawing view's command ids and mouse events into calls on the view state, the document
 * and the command engine, and answers which commands are enabled or checked. Ids are sorted by
 * range first: drawing commands load a plug-in, mode commands change the guides or the
 * installation's input mode, and the rest go through a switch. Mouse events and the keys that
 * stand for them meet in Input, which hands them to the engine with this document and window. The
 * engine's mode decides what a button release or the cursor means, so a zoom window starts as a
 * command and ends in OnLeftButtonUp. Ending a command comes before clearing selections, and both
 * come before the drawing changes or another plug-in loads.
 */
#include "app/engine/view/KivViewCommands.h"

#include "app/engine/command/CKivCommandEngine.h"
#include "app/engine/document/CKivDoc.h"
#include "app/engine/command/CKivInputHandler.h"
#include "app/engine/command/CKivMenuDefinition.h"
#include "app/engine/command/KivCommandIds.h"
#include "app/engine/command/KivPluginProtocol.h"
#include "app/engine/bars/CKivSelectorDialog.h"
#include "app/engine/bars/KivSelectorHost.h"
#include "app/engine/parts/KivPartsTools.h"
#include "app/engine/settings/CKivDocSheet.h"
#include "app/engine/settings/CKivLayerShowDialog.h"
#include "app/engine/view/KivGuides.h"
#include "model/settings/CKivInst.h"

namespace {

// Both ends of the range belong to it.
bool IsDefinedCommand(std::uint32_t id) { return id >= ID_COMMAND_FIRST && id <= ID_COMMAND_LAST; }

// The installation's "Point" value of a snap command, -1 for another id.
int SnapModeOf(std::uint32_t id) {
    // 0 is a real snap value (ID_SNAP_AUTO), so a caller must test for >= 0 and not for non-zero.
    switch (id) {
    case ID_SNAP_AUTO: return 0;
    case ID_SNAP_END: return 1;
    case ID_SNAP_CROSS: return 2;
    case ID_SNAP_FREE: return 3;
    case ID_SNAP_NEAR: return 4;
    case ID_SNAP_CENTER: return 5;
    case ID_SNAP_MIDDLE: return 6;
    case ID_SNAP_REFERENCE: return 7;
    default: return -1;
    }
}

}  // namespace

KivViewCommands::KivViewCommands(KivViewWindow& window, CKivDoc& document,
                                 CKivCommandEngine* engine, const CKivMenuDefinition* definitions)
    : window_(window), document_(document), engine_(engine), definitions_(definitions) {}

// 0 stands for no open request, and a view without an engine gives the same answer. A non-zero
// result therefore proves that engine_ is not null.
std::int32_t KivViewCommands::RequestKind() const {
    return engine_ != nullptr ? engine_->GetInputKind() : 0;
}

// --- Commands ------------------------------------------------------------------------------------

bool KivViewCommands::OnCommand(std::uint32_t id) {
    // The two ranges are tested before the switch, so an id inside them never reaches its cases.
    // True means the id belongs to the view, even when nothing could be started for it.
    if (IsDefinedCommand(id)) {
        OnDefinedCommand(id);
        return true;
    }
    if (id >= ID_MODE_FIRST && id <= ID_MODE_LAST) {
        OnModeCommand(id);
        return true;
    }
    CKivViewState& state = window_.GetViewState();
    switch (id) {
    // A key ends an input where the pointer is: the next request's feedback starts there, not at
    // the window's corner.
    case ID_ESCAPE:
        // Esc leaves the print preview first, as its own command does; the command running
        // behind it keeps its request.
        if (state.IsPreview()) return OnCommand(ID_FILE_PRINT_PREVIEW);
        Input(lastMouse_, IE_ESCAPE);
        return true;
    case ID_KEY_INPUT: Input(lastMouse_, IE_KEY_INPUT); return true;
    case ID_ENTER:
        // Enter is dropped when the engine does not allow it, but the id still counts as answered.
        if (engine_ != nullptr && engine_->IsEnterAllowed()) Input(lastMouse_, IE_ENTER);
        return true;
    // Yes and No have no events of their own: they travel as the press and the Enter that a left
    // click and a double click send.
    case ID_YES: Input(lastMouse_, IE_PRESS); return true;
    case ID_NO: Input(lastMouse_, IE_ENTER); return true;
    case ID_UNDO: UndoRedo(false); return true;
    case ID_REDO: UndoRedo(true); return true;
    case ID_ZOOM_IN:
        if (state.ZoomIn()) window_.Invalidate();
        return true;
    case ID_ZOOM_OUT:
        if (state.ZoomOut()) window_.Invalidate();
        return true;
    case ID_PAN:
        if (state.Pan()) window_.Invalidate();
        return true;
    case ID_PREV_SCREEN:
        // Drawn again even when it beeps.
        state.PreviousScreen();
        window_.Invalidate();
        return true;
    case ID_NEXT_SCREEN:
        state.NextScreen();
        window_.Invalidate();
        return true;
    case ID_HOME_SCREEN:
        if (state.HomeScreen()) window_.Invalidate();
        return true;
    case ID_REDRAW: window_.Invalidate(); return true;
    case ID_ZOOM_ALL:
        state.FitAll();
        window_.Invalidate();
        return true;
    case ID_ZOOM_WINDOW:
        // The running command waits meanwhile.
        SetEngineMode(EM_ZOOM_WINDOW);
        return true;
    case ID_SCROLL_UP:
        window_.Scroll(KivScrollBar::Vertical, KivScrollRequest::LineBack, 0);
        return true;
    case ID_SCROLL_DOWN:
        window_.Scroll(KivScrollBar::Vertical, KivScrollRequest::LineForward, 0);
        return true;
    case ID_SCROLL_LEFT:
        window_.Scroll(KivScrollBar::Horizontal, KivScrollRequest::LineBack, 0);
        return true;
    case ID_SCROLL_RIGHT:
        window_.Scroll(KivScrollBar::Horizontal, KivScrollRequest::LineForward, 0);
        return true;
    case ID_WRITE_LAYER:
    case ID_SCALE:
    case ID_LINE_TYPE:
    case ID_START_TERMINAL:
    case ID_END_TERMINAL:
    case ID_MARK_TYPE:
        if (KivSelectorHost* host = window_.GetSelectorHost())
            KivRunSelectorCommand(id, {&document_.GetInst(), &document_, engine_, definitions_},
                                  *host);
        return true;
    case ID_FILE_PRINT: window_.Print(); return true;
    case ID_FILE_PRINT_PREVIEW:
        // Escape during a preview also arrives here, where the toggle then leaves the preview.
        state.ToggleDisplayMode();
        window_.Invalidate();
        return true;
    case ID_FILE_PAGE_SETUP:
        // The paper may have changed size: every view takes its extent and scroll ranges again
        // and is redrawn.
        if (document_.EditSettings() != CKivDocSheet::kCancel) document_.UpdateAllViews();
        return true;
    case ID_FILE_SAVE: document_.DoFileSave(); return true;
    case ID_FILE_SAVE_AS: document_.DoSave(nullptr, 1); return true;
    case ID_LAYER_DISPLAY:
        if (CKivLayerShowDialog::EditLayerDisplay(state, document_) != 0) window_.Invalidate();
        return true;
    case ID_AUX_TOGGLE:
        // Only this view's flag: the next update of the views takes the layer's own again.
        if (CKivDisplayer* record = AuxRecord()) {
            record->SetDisplay(record->IsDisplay() ? 0 : 1);
            window_.Invalidate();
        }
        return true;
    case ID_PARTS_LOAD:
        // This only starts the tool; later presses reach it through KivServePartsTool in
        // OnLeftButtonDown.
        if (engine_ != nullptr) KivStartPartsPlacing(document_, *engine_);
        return true;
    case ID_PARTS_SAVE:
        if (engine_ != nullptr) KivStartPartsRegistering(document_, *engine_);
        return true;
    default: return false;
    }
}

// The answer is built in a local and copied to out only for an id the view knows, so out stays
// untouched when the result is false.
bool KivViewCommands::OnUpdateCommand(std::uint32_t id, KivCommandState& out) const {
    const CKivViewState& state = window_.GetViewState();
    const std::int32_t kind = RequestKind();
    // Without an engine the mode counts as EM_COMMAND, so neither the zoom window nor a parts tool
    // shows a check mark.
    const std::int32_t mode = engine_ != nullptr ? engine_->GetMode() : EM_COMMAND;
    KivCommandState s;
    if (IsDefinedCommand(id)) {
        s.checked = engine_ != nullptr &&
                    engine_->GetCurrentCommand() == static_cast<std::int32_t>(id);
        out = s;
        return true;
    }
    if (id >= ID_MODE_FIRST && id <= ID_MODE_LAST) {
        // Only the guides show their mark here; the context menu marks the other modes itself.
        const int guide = window_.GetGuides().GetGuideMode();
        s.checked = (id == ID_GUIDE_GRID && guide == KIV_GUIDE_GRID) ||
                    (id == ID_GUIDE_ORTHO && guide == KIV_GUIDE_ORTHOGONAL) ||
                    (id == ID_GUIDE_ANGLE && guide == KIV_GUIDE_ANGLE);
        out = s;
        return true;
    }
    switch (id) {
    case ID_ESCAPE: s.enabled = kind != 0 || state.IsPreview() != 0; break;
    case ID_KEY_INPUT: s.enabled = kind != 0; break;
    // The flag of a request outlives its command: without a request nothing may take Enter.
    case ID_ENTER: s.enabled = kind != 0 && engine_->IsEnterAllowed(); break;
    case ID_YES:
    case ID_NO: s.enabled = kind == static_cast<std::int32_t>(InputKind::YesNo); break;
    // Undo depends on the history count and redo on the undo count; the two must not be swapped.
    case ID_UNDO: s.enabled = document_.HistoryCount() != 0; break;
    case ID_REDO: s.enabled = document_.UndoCount() != 0; break;
    // One history entry is not enough to go back: a count of 1 disables the command and 2 enables
    // it, while going forward needs just one entry.
    case ID_PREV_SCREEN: s.enabled = state.GetHistoryCount() > 1; break;
    case ID_NEXT_SCREEN: s.enabled = state.GetForwardCount() > 0; break;
    // A default-constructed CKivScreen is the home screen, so the command is enabled only away
    // from it.
    case ID_HOME_SCREEN: s.enabled = state.GetScreen() != CKivScreen(); break;
    case ID_ZOOM_ALL: s.enabled = state.CanFitAll() != 0; break;
    case ID_ZOOM_WINDOW:
        s.enabled = engine_ != nullptr;
        s.checked = mode == EM_ZOOM_WINDOW;
        break;
    case ID_FILE_PRINT_PREVIEW: s.checked = state.IsPreview() != 0; break;
    // These ids keep the default state, but must be listed: otherwise they would fall to the
    // default case and be reported as unknown.
    case ID_FILE_PRINT:
    case ID_FILE_PAGE_SETUP:
    case ID_FILE_SAVE:
    case ID_FILE_SAVE_AS:
    case ID_LAYER_DISPLAY: break;
    case ID_AUX_TOGGLE: {
        const CKivDisplayer* record = AuxRecord();
        s.enabled = record != nullptr;
        s.checked = record != nullptr && record->IsDisplay() != 0;
        break;
    }
    case ID_PARTS_LOAD:
        s.enabled = engine_ != nullptr;
        s.checked = mode == EM_PARTS_PLACE;
        break;
    case ID_PARTS_SAVE:
        s.enabled = engine_ != nullptr;
        s.checked = mode == EM_PARTS_PICK;
        break;
    case ID_WRITE_LAYER:
    case ID_SCALE:
    case ID_LINE_TYPE:
    case ID_START_TERMINAL:
    case ID_END_TERMINAL:
    case ID_MARK_TYPE: s.enabled = window_.GetSelectorHost() != nullptr; break;
    case ID_ZOOM_IN:
    case ID_ZOOM_OUT:
    case ID_PAN:
    case ID_REDRAW:
    case ID_SCROLL_UP:
    case ID_SCROLL_DOWN:
    case ID_SCROLL_LEFT:
    case ID_SCROLL_RIGHT: break;
    default: return false;
    }
    out = s;
    return true;
}

void KivViewCommands::OnDefinedCommand(std::uint32_t id) {
    if (definitions_ == nullptr || engine_ == nullptr) return;
    // The name is looked up before anything is ended, so an id without one leaves the running
    // command and the selections as they are.
    const CKivStream name = definitions_->GetDllName(id);
    if (name.IsEmpty()) return;
    // Read before UnloadCommand, since the comparison below needs the command that ran until now.
    // With A running, choosing A just ends it; choosing B ends A and loads B. UndoRedo has already
    // unloaded when it calls this, so its restart must not find the old id still current.
    const std::int32_t running = engine_->GetCurrentCommand();
    engine_->UnloadCommand();
    ClearAllSelections();
    if (static_cast<std::int32_t>(id) == running) return;
    // The backup falls between two commands: the old one has ended and the new one has not begun
    // to change the drawing.
    document_.BackupIfDue();
    engine_->LoadCommand(static_cast<std::int32_t>(id), name);
}

void KivViewCommands::UndoRedo(bool redo) {
    // The id must be saved before the unload, or there would be nothing to start again. Without an
    // engine it is 0, and the undo or redo itself still runs.
    const std::int32_t running = engine_ != nullptr ? engine_->GetCurrentCommand() : 0;
    if (engine_ != nullptr) engine_->UnloadCommand();
    ClearAllSelections();
    if (redo)
        document_.Redo();
    else
        document_.Undo();
    // The command starts again on the changed drawing; id 0 names no plug-in and starts nothing.
    OnDefinedCommand(static_cast<std::uint32_t>(running));
}

void KivViewCommands::OnModeCommand(std::uint32_t id) {
    // A reference into the installation, so the assignments below change its settings directly and
    // not a copy.
    CKivInstMode& mode = document_.GetInst().Mode;
    switch (id) {
    case ID_GUIDE_GRID:
    case ID_GUIDE_ORTHO:
    case ID_GUIDE_ANGLE:
        // The overlay follows the constrained cursor: it goes with the old guides and comes
        // back under the new ones.
        window_.DrawFeedback();
        // The guide ids and the KIV_GUIDE_ values must run in the same order without gaps.
        // ID_GUIDE_ANGLE, two after ID_GUIDE_GRID, gives KIV_GUIDE_GRID + 2, which has to be
        // KIV_GUIDE_ANGLE.
        window_.SetGuideMode(static_cast<int>(id - ID_GUIDE_GRID) + KIV_GUIDE_GRID);
        window_.DrawFeedback();
        return;
    // A value of 1 becomes 0 and every other value becomes 1.
    case ID_SNAP_RESUME: mode.Resume = mode.Resume == 1 ? 0 : 1; return;
    case ID_SELECT_MODE: mode.Select = 0; return;
    case ID_DESELECT_MODE: mode.Select = 1; return;
    case ID_AREA_INSIDE: mode.ChangeArea(1); return;
    case ID_AREA_CROSS: mode.ChangeArea(2); return;
    case ID_AREA_OUTSIDE: mode.ChangeArea(4); return;
    default: break;
    }
    // A mode id that is no snap command gives -1 and changes nothing. ID_SNAP_CENTER gives 5,
    // which is stored before the snap bar is told to update.
    if (const int point = SnapModeOf(id); point >= 0) {
        mode.Point = point;
        if (KivSelectorHost* host = window_.GetSelectorHost()) host->UpdateSnapBar();
    }
}

// The auxiliary layer's number is used as an index into this view's records, so with three records
// 2 finds the last one and 3 or -1 gives null. The pointer leads into the vector and must not be
// kept across a change of the records.
CKivDisplayer* KivViewCommands::AuxRecord() const {
    std::vector<CKivDisplayer>& records = window_.GetViewState().GetDisplayers();
    const int aux = document_.Layer.WriteAux;
    if (aux < 0 || aux >= static_cast<int>(records.size())) return nullptr;
    return &records[static_cast<std::size_t>(aux)];
}

// The view's own document is cleared separately, so it is covered even without an application
// object or when it is not among the application's documents.
void KivViewCommands::ClearAllSelections() {
    if (const CKivAppCore* app = KivGetApp())
        for (CKivDoc* document : app->GetDocuments()) document->ClearSelection();
    document_.ClearSelection();
}

void KivViewCommands::SetEngineMode(std::int32_t mode) {
    if (engine_ == nullptr) return;
    // Fetched once, so that the erasing and the redrawing reach the same document even though the
    // mode changes in between. Null means there is no overlay to handle.
    CKivDoc* rubber = engine_->GetRubberDocument();
    if (rubber != nullptr) rubber->DrawFeedback();
    engine_->SetMode(mode);
    if (rubber != nullptr) rubber->DrawFeedback();
}

// --- Mouse ---------------------------------------------------------------------------------------

void KivViewCommands::Input(const CKivPoint& pixel, int event) {
    if (engine_ != nullptr) engine_->OnInput(&document_, window_, pixel, event);
}

void KivViewCommands::OnMouseMove(const CKivPoint& pixel) {
    // Only moves update this position; the key commands use it as their pixel, while button events
    // bring their own.
    lastMouse_ = pixel;
    Input(pixel, IE_MOVE);
}

void KivViewCommands::OnLeftButtonDown(const CKivPoint& pixel) {
    Input(pixel, IE_PRESS);
    // The engine has handled the press before the parts tool sees it. The tool is called on every
    // left press, whatever the mode.
    if (engine_ != nullptr) KivServePartsTool(document_, *engine_, window_.GetViewState(), pixel);
}

void KivViewCommands::OnLeftButtonUp(const CKivPoint& pixel) {
    Input(pixel, IE_RELEASE);
    if (engine_ == nullptr || engine_->GetMode() != EM_ZOOM_WINDOW) return;
    // The frame runs from the engine's press point to the release pixel. The mode ends afterwards
    // even if ZoomWindow declines, so one attempt is all a zoom command gives.
    if (window_.GetViewState().ZoomWindow(engine_->GetPressPoint(), pixel)) window_.Invalidate();
    SetEngineMode(EM_COMMAND);
}

void KivViewCommands::OnLeftDoubleClick(const CKivPoint& pixel) { Input(pixel, IE_ENTER); }

void KivViewCommands::OnRightButtonDown(const CKivPoint& pixel) {
    // A pending zoom window or parts tool is dropped first, so the menu is built for the running
    // command's request. The anchor is set before the menu opens because its commands carry no
    // pixel.
    SetEngineMode(EM_COMMAND);
    window_.GetViewState().SetZoomAnchor(pixel);
    window_.ShowContextMenu(BuildContextMenu(), pixel);
}

void KivViewCommands::OnMiddleButtonDown(const CKivPoint& pixel) {
    // ID_PAN brings no position, so the anchor must hold the pixel before the command is posted.
    window_.GetViewState().SetZoomAnchor(pixel);
    window_.PostCommand(ID_PAN);
}

// --- Menu and cursor -----------------------------------------------------------------------------

KivMenuItem KivViewCommands::BuildContextMenu() const {
    const CKivInstMode& mode = document_.GetInst().Mode;
    KivContextMenuState s;
    s.inputKind = RequestKind();
    // Without an engine the menu gets input kind 0 and Enter not allowed, while the guide, snap
    // and selection marks still come from the window and the installation.
    s.enterAllowed = engine_ != nullptr && engine_->IsEnterAllowed();
    s.guideMode = window_.GetGuides().GetGuideMode();
    s.point = mode.Point;
    s.resume = mode.Resume;
    s.select = mode.Select;
    s.area = mode.Area;
    return KivBuildContextMenu(s);
}

KivCursor KivViewCommands::GetCursor() const {
    if (engine_ == nullptr) return KivCursor::Default;
    return CursorFor(engine_->GetMode(), engine_->GetInputKind());
}

// The engine's mode outranks the request: during EM_ZOOM_WINDOW an open point request still shows
// FrameCross. Only EM_COMMAND goes on to the second switch, where the same request gives CrossHair
// and a kind without a case gives the default arrow.
KivCursor KivViewCommands::CursorFor(std::int32_t engineMode, std::int32_t inputKind) {
    switch (engineMode) {
    case EM_ZOOM_WINDOW: return KivCursor::FrameCross;
    case EM_PARTS_PICK: return KivCursor::HandElement;
    case EM_PARTS_PLACE: return KivCursor::CrossHair;
    case EM_COMMAND: break;
    default: return KivCursor::Default;
    }
    switch (static_cast<InputKind>(inputKind)) {
    case InputKind::Point: return KivCursor::CrossHair;
    case InputKind::Angle: return KivCursor::AngleSign;
    case InputKind::Element: return KivCursor::HandElement;
    case InputKind::Select: return KivCursor::HandHatched;
    case InputKind::Text: return KivCursor::HandLetter;
    case InputKind::Document: return KivCursor::PageHand;
    case InputKind::YesNo: return KivCursor::HandBoard;
    default: return KivCursor::Default;
    }
}
