#pragma once

#include <QAbstractScrollArea>
#include <QImage>
#include <QRect>
#include <functional>
#include <vector>

#include "app/engine/document/KivDocView.h"
#include "app/shell/CKivChild.h"
#include "app/engine/view/KivViewCommands.h"
#include "app/shell/CommandTarget.h"
#include "app/engine/view/CKivRenderer.h"
#include "app/engine/view/CKivViewState.h"
#include "app/engine/view/KivGuides.h"
#include "app/engine/view/KivTextRenderer.h"
#include "app/engine/view/KivViewHooks.h"
#include "app/shell/QtOlePictures.h"

class CKivDoc;
class CKivObject;
class CKivVec;
class QMdiArea;
class QContextMenuEvent;
class QMouseEvent;
class QPaintEvent;
class QResizeEvent;
class QShowEvent;
class QScrollBar;

// The window of one drawing inside its child frame: the view state (transform, screen history,
// display mode) and the renderer over it, drawing into buffers of the window's size.
//
// What the window shows is one rule: the picture a full repaint of the current state draws. The
// picture buffer holds the drawing alone (desk, paper, elements, selection, axes). A change of
// elements repaints only their areas in it, from the drawing as it stands at the next paint and
// clipped to those areas, so overlapping elements, the axes, the desk and dash rhythms come out
// exactly as a full repaint draws them; nothing is painted over in the paper's colour. Over the
// picture lie two overlay layers, combined with it by exclusive or when it is shown and never
// drawn into it: the reference mark and guides, drawn from the document's state, and the command
// engine's feedback. The feedback is kept as the figure sets the engine drew, each in one
// drawing: drawing a set that is shown takes it away, whatever happened in between, and figures
// that cross (the cross-hair over a rubber band's edge) do not cancel each other out.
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
    void OnUpdate() override;
    // The whole picture is rendered again before the next paint or immediate drawing.
    void Invalidate() override;
    // The layer flags from the document's layers, and a redraw.
    void UpdateDisplayers() override;
    // The size factor 1 fits into the window (view units), and a redraw.
    void SetExtent(const CKivPoint& size) override;
    int IsWindowVisible() const override { return isVisible() ? 1 : 0; }

    // The element's area (DamageBox) is drawn again from the drawing at the next paint, whatever
    // the draw mode (KIV_DRAW_NORMAL, _SELECTED, _ERASE) and whatever the element's layer.
    void RedrawObject(const CKivObject* object, int mode) override;
    // The overlay drawn once more, as one figure set: a second call takes it away.
    void DrawFeedback() override;
    // The reference mark and the guides are shown where the document's state puts them: each
    // call has them drawn again from it at the next paint.
    void DrawReferenceMark() override;
    void DrawGuides() override;

    // Empty: no overlay. Every full redraw draws it once, so it is shown after a redraw. A view
    // made while the application has a command engine shows the engine's overlay.
    void SetOverlay(Overlay overlay) { overlay_ = std::move(overlay); }
    // Guides of the mode, or none when it is the mode that is on, shown at the next paint.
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

    // What the view draws with beside the renderer (texts, embedded items), for printing it.
    KivViewHooks* GetHooks() { return this; }

    // The picture as the window shows it, brought up to date first.
    QImage Snapshot();

protected:
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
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
    // On screen and on paper alike: the item's picture, or its type's icon, in its frame.
    void DrawOleItem(CKivRenderer& renderer, const CKivOleItem* item,
                     const KivPixelBox& box) override;

    // The picture, the layers and then what the window shows, where out of date.
    void BringUpToDate();
    // The whole picture afresh, with the feedback drawn once over it.
    void Render();
    // The picture drawn afresh into image, with the elements that may reach the area.
    void PaintPicture(QImage& image, const QRect& area);
    // The damaged areas of the picture.
    void RepaintDamage();
    void Damage(const QRect& area);
    // An overlay layer of what draw draws with the renderer.
    QImage Record(const std::function<void()>& draw);
    void ResetScrollBars();
    void PlaceBar(KivScrollBar bar);
    // After the event that changed the drawing or the screen: the bars' ranges are taken
    // again where the displayed elements reach further or less far, their positions kept.
    void FollowDrawingSoon();
    void FollowDrawing();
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
    QtOlePictures olePictures_;
    Overlay overlay_;
    KivViewCommands commands_;
    KivCursor cursor_ = KivCursor::Default;
    // Each the viewport's size: the picture and what the window shows are Format_RGB32, the
    // layers overlays (QtImageCanvas::Mode::Overlay); blank_ is an empty layer.
    QImage picture_;
    QImage scratch_;  // where damaged areas are drawn before they are copied
    QImage shown_;
    QImage marks_;
    std::vector<QImage> feedback_;  // the figure sets shown, in the order they were drawn
    QImage blank_;
    bool dirty_ = true;        // the picture is to be rendered whole
    bool marksStale_ = true;   // the marks are to be drawn again
    std::vector<QRect> damage_;  // areas of the picture to repaint
    QRect stale_;              // where the window's image is to be composed again
    static constexpr std::size_t kMaxDamageAreas = 64;
    int position_[2] = {0, 0};  // horizontal, vertical: where the view put the bars
    bool followQueued_ = false;  // FollowDrawing runs once the current event is done
};

// Opens a window of a drawing in the main window's MDI area: a child frame titled with the
// document's title, holding a view of the document, maximised when the active window is, else
// filling most of the area. Null when there is no area to open it in (no main window, as in
// tests without one); the area owns the window. lastViewClosed is called once the last view of
// the drawing has gone after its window was closed.
CKivChild* KivOpenDrawingWindow(CKivDoc& document, QMdiArea* area,
                                CKivChild::LastViewClosed lastViewClosed = {});
// The titles of the drawing's windows from its title and modified flag.
void KivUpdateWindowTitles(const CKivDoc& document);
// Brings the first window of the drawing to the front.
void KivActivateDrawingWindow(const CKivDoc& document);
// File > Close: asks about a modified drawing, then closes all its windows (Cancel: none).
void KivCloseDocument(CKivDoc& document);
// Closes every window showing the document, before the document goes.
void KivCloseDrawingWindows(CKivDoc& document);
