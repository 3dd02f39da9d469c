#include "app/shell/CKivView.h"

#include <QAbstractSlider>
#include <QContextMenuEvent>
#include <QGuiApplication>
#include <QMdiArea>
#include <QMenu>
#include <QMetaObject>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QResizeEvent>
#include <QScrollBar>
#include <QShowEvent>
#include <algorithm>
#include <vector>

#include "app/engine/document/CKivDoc.h"
#include "app/engine/CKivAppCore.h"
#include "app/engine/command/CKivCommandEngine.h"
#include "app/engine/command/KivCommandIds.h"
#include "app/shell/CKivChild.h"
#include "app/shell/CKivFrame.h"
#include "app/shell/KivCursors.h"
#include "app/shell/QtCp932.h"
#include "app/shell/QtImageCanvas.h"
#include "app/shell/QtPrinting.h"
#include "app/shell/QtWorkHost.h"

namespace {

CKivCommandEngine* AppEngine() {
    const CKivAppCore* app = KivGetApp();
    return app != nullptr ? app->GetCommandEngine() : nullptr;
}

const CKivMenuDefinition* AppDefinitions() {
    const CKivAppCore* app = KivGetApp();
    return app != nullptr ? app->GetMenuDefinition() : nullptr;
}

CKivPoint PixelOf(const QMouseEvent* event) {
    const QPoint p = event->position().toPoint();
    return CKivPoint(p.x(), p.y());
}

void FillMenu(QMenu& menu, const KivMenuItem& model) {
    for (const KivMenuItem& item : model.items) {
        switch (item.kind) {
        case KivMenuItem::Kind::Separator:
            menu.addSeparator();
            break;
        case KivMenuItem::Kind::Popup:
            FillMenu(*menu.addMenu(ToQt(item.text)), item);
            break;
        case KivMenuItem::Kind::Command: {
            QAction* action = menu.addAction(ToQt(item.text));
            action->setData(static_cast<uint>(item.id));
            action->setEnabled(item.enabled);
            action->setCheckable(item.checked);
            action->setChecked(item.checked);
            break;
        }
        }
    }
}

}  // namespace

CKivView::CKivView(CKivDoc& document, CKivVec* vectorFont, QWidget* parent)
    : QAbstractScrollArea(parent),
      document_(document),
      state_(document.GetInst()),
      renderer_(state_, document.GetInst()),
      guides_(state_),
      text_(vectorFont),
      commands_(*this, document, AppEngine(), AppDefinitions()) {
    setFrameShape(QFrame::NoFrame);
    setFocusPolicy(Qt::StrongFocus);
    // Moves reach the command engine without a button held.
    viewport()->setMouseTracking(true);
    if (CKivCommandEngine* engine = AppEngine())
        overlay_ = [this, engine](CKivRenderer& renderer) {
            engine->DrawRubber(renderer, &document_);
        };
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // The picture is copied whole from the buffer; the toolkit has nothing to clear first.
    viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
    state_.SetDocument(&document_);
    renderer_.SetHooks(this);
    connect(horizontalScrollBar(), &QAbstractSlider::actionTriggered, this,
            [this](int action) { OnBarAction(KivScrollBar::Horizontal, action); });
    connect(verticalScrollBar(), &QAbstractSlider::actionTriggered, this,
            [this](int action) { OnBarAction(KivScrollBar::Vertical, action); });
    connect(horizontalScrollBar(), &QAbstractSlider::sliderReleased, this, [this] {
        Scroll(KivScrollBar::Horizontal, KivScrollRequest::Thumb,
               horizontalScrollBar()->sliderPosition());
    });
    connect(verticalScrollBar(), &QAbstractSlider::sliderReleased, this, [this] {
        Scroll(KivScrollBar::Vertical, KivScrollRequest::Thumb,
               verticalScrollBar()->sliderPosition());
    });
    state_.SetClientSize(viewport()->width(), viewport()->height());
    OnUpdate();
    document_.AddView(this);
}

CKivView::~CKivView() { document_.RemoveView(this); }

void CKivView::OnUpdate() {
    state_.OnDocumentUpdate();
    ResetScrollBars();
    Invalidate();
}

void CKivView::Invalidate() {
    dirty_ = true;
    viewport()->update();
    FollowDrawingSoon();
}

void CKivView::UpdateDisplayers() {
    state_.UpdateDisplayers();
    Invalidate();
}

void CKivView::SetExtent(const CKivPoint& size) {
    state_.SetExtent(size);
    Invalidate();
}

void CKivView::PaintPicture(QImage& image, const QRect& area) {
    // What lies beyond the desk is the window's background, as the system erases a window.
    // Only the area is drawn afresh: nothing else of the image is shown from this repaint.
    if (area == image.rect()) {
        image.fill(Qt::white);
    } else {
        QPainter painter(&image);
        painter.setCompositionMode(QPainter::CompositionMode_Source);
        painter.fillRect(area, Qt::white);
    }
    QtImageCanvas canvas(image);
    canvas.SetClipBox({area.left(), area.top(), area.right() + 1, area.bottom() + 1});
    renderer_.AttachCanvas(&canvas);
    renderer_.RepaintPicture();
    renderer_.DetachCanvas();
}

void CKivView::Render() {
    dirty_ = false;
    damage_.clear();
    if (picture_.isNull()) return;
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    PaintPicture(picture_, picture_.rect());
    QGuiApplication::restoreOverrideCursor();
    // The overlay is drawn once over a new picture, in the new screen's pixels.
    feedback_.clear();
    QImage drawn = Record([this] { renderer_.DrawFeedback(); });
    if (drawn != blank_) feedback_.push_back(std::move(drawn));
    marksStale_ = true;
    stale_ = picture_.rect();
}

void CKivView::RepaintDamage() {
    if (damage_.empty()) return;
    QRect around;
    for (const QRect& area : damage_) around |= area;
    // Drawn unclipped into a scratch picture and copied area by area: the toolkit rasterises a
    // wide line a pixel differently when it is clipped, and the picture must not depend on where
    // a repaint stopped. Only the elements that may reach the areas are drawn.
    PaintPicture(scratch_, around);
    QPainter painter(&picture_);
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    for (const QRect& area : damage_) {
        painter.drawImage(area.topLeft(), scratch_, area);
        stale_ |= area;
    }
    damage_.clear();
}

void CKivView::Damage(const QRect& area) {
    QRect merged = area & picture_.rect();
    if (merged.isEmpty()) return;
    // Areas that meet are repainted as one; many apart cost more than one full repaint.
    for (auto it = damage_.begin(); it != damage_.end();) {
        if (it->intersects(merged)) {
            merged |= *it;
            it = damage_.erase(it);
        } else {
            ++it;
        }
    }
    if (damage_.size() >= kMaxDamageAreas) {
        Invalidate();
        return;
    }
    damage_.push_back(merged);
    viewport()->update(merged);
}

QImage CKivView::Record(const std::function<void()>& draw) {
    QImage layer = blank_;
    {
        QtImageCanvas canvas(layer, QtImageCanvas::Mode::Overlay);
        renderer_.AttachCanvas(&canvas);
        draw();
        renderer_.DetachCanvas();
    }
    return layer;
}

void CKivView::BringUpToDate() {
    if (picture_.isNull()) return;
    if (dirty_)
        Render();
    else
        RepaintDamage();
    if (marksStale_) {
        marksStale_ = false;
        marks_ = Record([this] { renderer_.DrawMarks(); });
        stale_ = picture_.rect();
    }
    if (stale_.isEmpty()) return;
    std::vector<const QImage*> layers;
    for (const QImage& figures : feedback_) layers.push_back(&figures);
    layers.push_back(&marks_);
    KivXorOverlay(picture_, layers.data(), static_cast<int>(layers.size()), shown_, stale_);
    stale_ = QRect();
}

void CKivView::RedrawObject(const CKivObject* object, int) {
    // An element put down or taken away beyond the window still moves where the bars reach.
    FollowDrawingSoon();
    // The area is drawn again from the drawing as it stands at the next paint: by then an edit
    // that erased an element before changing it has drawn it where it went.
    KivPixelBox box;
    if (dirty_ || picture_.isNull() || !renderer_.DamageBox(object, box)) return;
    Damage(QRect(QPoint(box.left, box.top), QPoint(box.right - 1, box.bottom - 1)));
}

void CKivView::DrawFeedback() {
    if (picture_.isNull()) return;
    QImage drawn = Record([this] { renderer_.DrawFeedback(); });
    if (drawn == blank_) return;
    // Drawing a figure set that is shown takes it away, as exclusive or would; any other is
    // shown as well, until it is drawn once more.
    const auto shown = std::find(feedback_.begin(), feedback_.end(), drawn);
    if (shown != feedback_.end())
        feedback_.erase(shown);
    else
        feedback_.push_back(std::move(drawn));
    stale_ = picture_.rect();
    viewport()->update();
}

void CKivView::DrawReferenceMark() {
    marksStale_ = true;
    viewport()->update();
}

void CKivView::DrawGuides() {
    marksStale_ = true;
    viewport()->update();
}

void CKivView::SetGuideMode(int mode) {
    // No canvas is attached here: the guides take the mode, and the marks follow it when shown.
    guides_.SetGuideMode(renderer_, mode);
    marksStale_ = true;
    viewport()->update();
}

QImage CKivView::Snapshot() {
    BringUpToDate();
    return shown_.copy();
}

void CKivView::resizeEvent(QResizeEvent* event) {
    QAbstractScrollArea::resizeEvent(event);
    const QSize size = viewport()->size();
    state_.SetClientSize(size.width(), size.height());
    if (size.width() > 0 && size.height() > 0) {
        picture_ = QImage(size, QImage::Format_RGB32);
        scratch_ = QImage(size, QImage::Format_RGB32);
        shown_ = QImage(size, QImage::Format_RGB32);
        blank_ = QImage(size, QImage::Format_ARGB32_Premultiplied);
        blank_.fill(Qt::transparent);
        marks_ = blank_;
    } else {
        picture_ = scratch_ = shown_ = blank_ = marks_ = QImage();
    }
    feedback_.clear();
    Invalidate();
}

void CKivView::showEvent(QShowEvent* event) {
    QAbstractScrollArea::showEvent(event);
    // A hidden window is not told of the changes it missed (CKivDoc::DrawObject): it is drawn
    // afresh.
    Invalidate();
}

void CKivView::paintEvent(QPaintEvent* event) {
    // While long work runs, the picture stays as it was (QtWorkHost::Working).
    if (!QtWorkHost::Working() || shown_.isNull()) BringUpToDate();
    if (shown_.isNull()) return;
    QPainter painter(viewport());
    painter.drawImage(event->rect(), shown_, event->rect());
}

// --- Scroll bars ------------------------------------------------------------------------------

QScrollBar* CKivView::Bar(KivScrollBar bar) const {
    return bar == KivScrollBar::Horizontal ? horizontalScrollBar() : verticalScrollBar();
}

int CKivView::GetScrollPosition(KivScrollBar bar) const {
    return position_[bar == KivScrollBar::Horizontal ? 0 : 1];
}

void CKivView::PlaceBar(KivScrollBar bar) {
    QScrollBar* scrollBar = Bar(bar);
    const KivScrollRange range = state_.GetScrollRange(bar);
    scrollBar->setRange(range.min, range.max);
    scrollBar->setSliderPosition(GetScrollPosition(bar));
    scrollBar->setValue(GetScrollPosition(bar));
}

void CKivView::ResetScrollBars() {
    position_[0] = position_[1] = 0;
    PlaceBar(KivScrollBar::Horizontal);
    PlaceBar(KivScrollBar::Vertical);
}

void CKivView::FollowDrawingSoon() {
    // An edit draws element by element; the bars are measured once, after all of them.
    if (followQueued_) return;
    followQueued_ = true;
    QMetaObject::invokeMethod(this, [this] { FollowDrawing(); }, Qt::QueuedConnection);
}

void CKivView::FollowDrawing() {
    followQueued_ = false;
    for (KivScrollBar bar : {KivScrollBar::Horizontal, KivScrollBar::Vertical}) {
        const KivScrollRange range = state_.GetScrollRange(bar);
        if (Bar(bar)->minimum() != range.min || Bar(bar)->maximum() != range.max) PlaceBar(bar);
    }
}

void CKivView::OnBarAction(KivScrollBar bar, int action) {
    KivScrollRequest request = KivScrollRequest::Other;
    switch (action) {
        case QAbstractSlider::SliderSingleStepSub: request = KivScrollRequest::LineBack; break;
        case QAbstractSlider::SliderSingleStepAdd: request = KivScrollRequest::LineForward; break;
        case QAbstractSlider::SliderPageStepSub: request = KivScrollRequest::PageBack; break;
        case QAbstractSlider::SliderPageStepAdd: request = KivScrollRequest::PageForward; break;
        case QAbstractSlider::SliderMove:
            // Dragging only moves the thumb; the screen follows when it is let go.
            if (Bar(bar)->isSliderDown()) return;
            break;
        default: break;
    }
    Scroll(bar, request);
}

void CKivView::Scroll(KivScrollBar bar, KivScrollRequest request, int thumb) {
    int& position = position_[bar == KivScrollBar::Horizontal ? 0 : 1];
    const KivScrollResult result = state_.Scroll(bar, request, position, thumb);
    if (result.accepted) position = result.position;
    // Also takes back what the bar did of its own for a request that moved nothing.
    Bar(bar)->setSliderPosition(position);
    if (!result.accepted) return;
    // Every pixel of the picture moved: it is rendered again whole.
    Invalidate();
    viewport()->repaint();
}

// --- Commands and input ----------------------------------------------------------------------

bool CKivView::OnCommand(std::uint32_t id) {
    // The drawing's windows: what the frame of the view knows.
    switch (id) {
    case ID_FILE_CLOSE:
        KivCloseDocument(document_);
        return true;
    case ID_WINDOW_NEW:
        if (auto* child = dynamic_cast<CKivChild*>(parentWidget()))
            KivOpenDrawingWindow(document_, child->mdiArea(), child->GetLastViewClosed());
        return true;
    default:
        break;
    }
    const bool answered = commands_.OnCommand(id);
    UpdateCursor();
    return answered;
}

bool CKivView::OnUpdateCommand(std::uint32_t id, KivCommandState& state) {
    switch (id) {
    case ID_FILE_CLOSE:
        state = KivCommandState{};
        return true;
    case ID_WINDOW_NEW:
        state = KivCommandState{dynamic_cast<CKivChild*>(parentWidget()) != nullptr, false};
        return true;
    default:
        return commands_.OnUpdateCommand(id, state);
    }
}

void CKivView::PostCommand(std::uint32_t id) {
    QMetaObject::invokeMethod(
        this,
        [this, id] {
            KivCommandState state;
            if (OnUpdateCommand(id, state) && state.enabled) OnCommand(id);
        },
        Qt::QueuedConnection);
}

void CKivView::ShowContextMenu(const KivMenuItem& menu, const CKivPoint& pixel) {
    ExecMenu(menu, viewport()->mapToGlobal(QPoint(static_cast<int>(pixel.x),
                                                  static_cast<int>(pixel.y))));
}

void CKivView::ExecMenu(const KivMenuItem& model, const QPoint& global) {
    QMenu menu(this);
    FillMenu(menu, model);
    const QAction* chosen =
        menu.exec(global - QPoint(menu.sizeHint().width() / 2, 0));
    // The menu's items are the view's own: each runs as it was chosen, as the view's command.
    if (chosen == nullptr) return;
    if (const std::uint32_t id = chosen->data().toUInt(); id != 0) OnCommand(id);
}

void CKivView::UpdateCursor() {
    const KivCursor cursor = commands_.GetCursor();
    if (cursor == cursor_) return;
    cursor_ = cursor;
    if (const std::optional<QCursor> shape = KivQtCursor(cursor))
        viewport()->setCursor(*shape);
    else
        viewport()->unsetCursor();
}

void CKivView::mousePressEvent(QMouseEvent* event) {
    const CKivPoint pixel = PixelOf(event);
    switch (event->button()) {
    case Qt::LeftButton: commands_.OnLeftButtonDown(pixel); break;
    case Qt::RightButton: commands_.OnRightButtonDown(pixel); break;
    case Qt::MiddleButton: commands_.OnMiddleButtonDown(pixel); break;
    default: break;
    }
    UpdateCursor();
    event->accept();
}

void CKivView::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) commands_.OnLeftButtonUp(PixelOf(event));
    UpdateCursor();
    event->accept();
}

void CKivView::mouseDoubleClickEvent(QMouseEvent* event) {
    // The second press of a double click is the double click alone, as with any other button.
    if (event->button() == Qt::LeftButton) commands_.OnLeftDoubleClick(PixelOf(event));
    UpdateCursor();
    event->accept();
}

void CKivView::mouseMoveEvent(QMouseEvent* event) {
    commands_.OnMouseMove(PixelOf(event));
    UpdateCursor();
    event->accept();
}

void CKivView::contextMenuEvent(QContextMenuEvent* event) {
    event->accept();
    if (event->reason() != QContextMenuEvent::Keyboard) return;
    ExecMenu(commands_.BuildContextMenu(), event->globalPos());
}

// --- Hooks ------------------------------------------------------------------------------------

void CKivView::DrawGuides(CKivRenderer& renderer) { guides_.DrawGuides(renderer); }

void CKivView::DrawRubber(CKivRenderer& renderer) {
    if (overlay_) overlay_(renderer);
}

void CKivView::DrawText(CKivRenderer& renderer, const CKivPoint& base, const CKivStream& text,
                        const CKivFont& font) {
    text_.DrawText(renderer, base, text, font);
}
// --- The drawing's window ---------------------------------------------------------------------

void CKivView::DrawOleItem(CKivRenderer& renderer, const CKivOleItem* item,
                           const KivPixelBox& box) {
    if (item != nullptr && renderer.GetCanvas() != nullptr)
        olePictures_.Draw(*renderer.GetCanvas(), *item, box);
}

void CKivView::Print() { KivPrintView(document_, state_, this, this); }

KivSelectorHost* CKivView::GetSelectorHost() { return dynamic_cast<CKivFrame*>(window()); }

CKivChild* KivOpenDrawingWindow(CKivDoc& document, QMdiArea* area,
                                CKivChild::LastViewClosed lastViewClosed) {
    if (area == nullptr) return nullptr;
    const CKivAppCore* app = KivGetApp();
    const QMdiSubWindow* active = area->activeSubWindow();
    const bool maximized = active != nullptr && active->isMaximized();
    auto* child = new CKivChild;
    child->SetLastViewClosed(std::move(lastViewClosed));
    child->setWidget(new CKivView(document, app != nullptr ? app->GetVec() : nullptr));
    area->addSubWindow(child);
    KivUpdateWindowTitles(document);
    // A drawing is worked on large: as its neighbours when they are maximised, otherwise most of
    // the area, each new window a step down and right of the one before.
    if (maximized) {
        child->showMaximized();
    } else {
        const QSize size = area->viewport()->size();
        const int step = 24 * static_cast<int>((area->subWindowList().size() - 1) % 6);
        child->setGeometry(step, step, std::max(size.width() * 4 / 5, 320),
                           std::max(size.height() * 4 / 5, 240));
        child->show();
    }
    // The keys of the drawing act at once, without a click into the new window first.
    child->widget()->setFocus();
    return child;
}

void KivUpdateWindowTitles(const CKivDoc& document) {
    // "name[*]", or "name:1[*]", "name:2[*]" ... while several windows show the drawing; the
    // toolkit shows the mark of a modified drawing in place of "[*]".
    const std::vector<KivDocView*>& views = document.GetViews();
    int number = 0;
    for (KivDocView* view : views) {
        auto* window = dynamic_cast<CKivView*>(view);
        QWidget* frame = window != nullptr ? window->parentWidget() : nullptr;
        if (frame == nullptr) continue;
        QString title = ToQt(document.GetTitle());
        if (views.size() > 1) title += QString(":%1").arg(++number);
        title += "[*]";
        if (frame->windowTitle() != title) frame->setWindowTitle(title);
        frame->setWindowModified(document.IsModified() != 0);
    }
}

void KivActivateDrawingWindow(const CKivDoc& document) {
    for (KivDocView* view : document.GetViews())
        if (auto* window = dynamic_cast<CKivView*>(view))
            if (auto* child = dynamic_cast<CKivChild*>(window->parentWidget())) {
                if (QMdiArea* area = child->mdiArea()) area->setActiveSubWindow(child);
                if (child->isMinimized()) child->showNormal();
                return;
            }
}

void KivCloseDocument(CKivDoc& document) {
    if (document.SaveModified() == 0) return;
    const std::vector<KivDocView*> views = document.GetViews();
    for (KivDocView* view : views)
        if (auto* window = dynamic_cast<CKivView*>(view))
            if (auto* child = dynamic_cast<CKivChild*>(window->parentWidget())) {
                child->SetCloseConfirmed();
                child->close();
            }
}

void KivCloseDrawingWindows(CKivDoc& document) {
    const std::vector<KivDocView*> views = document.GetViews();  // each leaves the list
    for (KivDocView* view : views)
        if (auto* window = dynamic_cast<CKivView*>(view)) {
            QWidget* frame = window->parentWidget();
            if (dynamic_cast<CKivChild*>(frame) != nullptr)
                delete frame;
            else
                delete window;
        }
}
