#pragma once

#include <QAbstractScrollArea>
#include <QImage>
#include <functional>

#include "app/engine/KivDocView.h"
#include "app/engine/view/KivViewCommands.h"
#include "app/shell/CommandTarget.h"
#include "app/engine/view/CKivRenderer.h"
#include "app/engine/view/CKivViewState.h"
#include "app/engine/view/KivGuides.h"
#include "app/engine/view/KivTextRenderer.h"
#include "app/engine/view/KivViewHooks.h"

class CKivChild;
class CKivDoc;
class CKivObject;
class CKivVec;
class QMdiArea;
class QContextMenuEvent;
class QMouseEvent;
class QPaintEvent;
class QResizeEvent;
class QScrollBar;

// The window of one drawing inside its child frame: the view state (transform, screen history,
// display mode) and the renderer over it, drawing into a back buffer of the window's size.
//
// Everything the window shows is in the back buffer: a full redraw renders the whole picture
// into it, and immediate drawing (an element, the command engine's exclusive-or overlay, the
// reference mark) goes into it as well and is shown at once. A paint only copies the buffer,
// so a paint never draws the overlay a second time and never loses it: an exclusive-or figure
// drawn twice is gone, drawn once it stays through any number of paints.
//
// The scroll bars cover the desk around the sheet in whole view units; line, page and thumb
// requests move the screen through the view state, which refuses moves beyond the desk.
//
// The view is one of its document's views from construction to destruction, so the document
// brings its changes to it; the document must outlive it.
//
// Mouse buttons and moves over the picture, and the view's commands, go to its command
// controller (KivViewCommands), which decides and drives the command engine; the window only
// forwards them and shows what is asked for: the picture, the context menu, the cursor. The
// drawing windows' keys are bound to the view itself (the main frame hands them over), so they
// act only while it has the focus, and Tab and Space reach them instead of moving the focus.
class CKivView final : public QAbstractScrollArea,
                       public KivDocView,
                       public KivViewWindow,
                       public CommandTarget,
                       private KivViewHooks {
public:
    // The command engine's overlay, drawn with the renderer it is handed, in exclusive or.
    using Overlay = std::function<void(CKivRenderer&)>;

    // vectorFont (may be null: no vector strokes) must outlive the view. The view takes the
    // document's state at once, as after its first update.
    CKivView(CKivDoc& document, CKivVec* vectorFont, QWidget* parent = nullptr);
    ~CKivView() override;
    CKivView(const CKivView&) = delete;
    CKivView& operator=(const CKivView&) = delete;

    CKivViewState& GetViewState() override { return state_; }
    CKivRenderer& GetRenderer() override { return renderer_; }
    KivGuides& GetGuides() { return guides_; }
    const KivGuides& GetGuides() const override { return guides_; }
    CKivDoc& GetDocument() const { return document_; }
    KivViewCommands& GetCommands() { return commands_; }

    // The view's own commands and the drawing commands (CommandTarget).
    bool OnCommand(std::uint32_t id) override;
    bool OnUpdateCommand(std::uint32_t id, KivCommandState& state) override;

    // After the document changed: layer flags, extent (the sheet) and scroll bars (ranges of
    // the desk, positions 0) are taken again; the current screen stays. Redraws the window.
    void OnUpdate();
    // The whole picture is rendered again before the next paint or immediate drawing.
    void Invalidate() override;
    // The layer flags from the document's layers, and a redraw.
    void UpdateDisplayers() override;
    // The size factor 1 fits into the window (view units), and a redraw.
    void SetExtent(const CKivPoint& size) override;
    int IsWindowVisible() const override { return isVisible() ? 1 : 0; }

    // Immediate drawing, shown at once. One element in a draw mode (KIV_DRAW_NORMAL, _SELECTED,
    // _ERASE) when its layer is shown in this view.
    void RedrawObject(const CKivObject* object, int mode) override;
    // The overlay once more: a second call takes it away.
    void DrawFeedback() override;
    // Exclusive or, normal display only: a second call takes it away.
    void DrawReferenceMark() override;
    // The guides that follow the reference point, once more: every guide but the grid, which
    // stays where it is when the point moves.
    void DrawGuides() override;

    // Empty: no overlay. Every full redraw draws it once, so it is shown after a redraw. A view
    // made while the application has a command engine shows the engine's overlay.
    void SetOverlay(Overlay overlay) { overlay_ = std::move(overlay); }
    // Guides of the mode, or none when it is the mode that is on, drawn at once.
    void SetGuideMode(int mode) override;

    // One scroll-bar request; thumb is the bar's new position for a thumb request. Redraws the
    // window at once when the screen moved; the bar is put where the view state says (or left
    // where it was when the request was refused or ignored).
    void Scroll(KivScrollBar bar, KivScrollRequest request, int thumb = 0) override;
    // Runs the command after the current event.
    void PostCommand(std::uint32_t id) override;
    // Opens the menu centred under the pixel and runs the chosen command.
    void ShowContextMenu(const KivMenuItem& menu, const CKivPoint& pixel) override;
    // The main window the view is shown in; null outside one.
    KivSelectorHost* GetSelectorHost() override;
    // The print dialog, then one page with the layers this view shows.
    void Print() override;
    // Where the view last put the bar.
    int GetScrollPosition(KivScrollBar bar) const;

    // The picture as the window shows it, brought up to date first.
    QImage Snapshot();

protected:
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    // The bars do not move the picture: every move goes through the view state (Scroll).
    void scrollContentsBy(int, int) override {}
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    // The menu key's context menu; the right button opens its menu itself.
    void contextMenuEvent(QContextMenuEvent* event) override;
    // Tab is a key of the view's commands, not a way out of the view.
    bool focusNextPrevChild(bool) override { return false; }

private:
    // KivViewHooks: what other parts of the program draw into the picture.
    void DrawGuides(CKivRenderer& renderer) override;
    void DrawRubber(CKivRenderer& renderer) override;
    void DrawText(CKivRenderer& renderer, const CKivPoint& base, const CKivStream& text,
                  const CKivFont& font) override;

    // Renders the whole picture when it is out of date.
    void Render();
    // Runs draw with the renderer on the up-to-date back buffer and shows the result.
    void DrawNow(const std::function<void()>& draw);
    void ResetScrollBars();
    void PlaceBar(KivScrollBar bar);
    void OnBarAction(KivScrollBar bar, int action);
    QScrollBar* Bar(KivScrollBar bar) const;
    void ExecMenu(const KivMenuItem& menu, const QPoint& global);
    // The cursor of the engine's mode and request, set when it changes.
    void UpdateCursor();

    CKivDoc& document_;
    CKivViewState state_;
    CKivRenderer renderer_;
    KivGuides guides_;
    KivTextRenderer text_;
    Overlay overlay_;
    KivViewCommands commands_;
    KivCursor cursor_ = KivCursor::Default;
    QImage buffer_;       // Format_RGB32, the viewport's size
    bool dirty_ = true;   // the buffer does not show the current picture
    int position_[2] = {0, 0};  // horizontal, vertical: where the view put the bars
};

// Opens the window of a drawing in the main window's MDI area: a child frame titled with the
// document's title, holding a view of the document. Null when there is no area to open it in
// (no main window, as in tests without one); the area owns the window.
CKivChild* KivOpenDrawingWindow(CKivDoc& document, QMdiArea* area);
// Closes every window showing the document, before the document goes.
void KivCloseDrawingWindows(CKivDoc& document);
