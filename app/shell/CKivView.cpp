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
#include <vector>

#include "app/engine/CKivDoc.h"
#include "app/engine/CKivAppCore.h"
#include "app/engine/CKivCommandEngine.h"
#include "app/shell/CKivChild.h"
#include "app/shell/CKivFrame.h"
#include "app/shell/KivCursors.h"
#include "app/shell/QtCp932.h"
#include "app/shell/QtImageCanvas.h"
#include "app/shell/QtPrinting.h"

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
}

void CKivView::UpdateDisplayers() {
    state_.UpdateDisplayers();
    Invalidate();
}

void CKivView::SetExtent(const CKivPoint& size) {
    state_.SetExtent(size);
    Invalidate();
}

void CKivView::Render() {
    if (!dirty_) return;
    dirty_ = false;
    if (buffer_.isNull()) return;
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    {
        QtImageCanvas canvas(buffer_);
        renderer_.AttachCanvas(&canvas);
        renderer_.Repaint();
        renderer_.DetachCanvas();
    }
    QGuiApplication::restoreOverrideCursor();
}

void CKivView::DrawNow(const std::function<void()>& draw) {
    // What is drawn now lands on the picture the window shows, or on the one about to be shown:
    // an overlay drawn into an outdated picture would be drawn again by the next redraw.
    Render();
    if (buffer_.isNull()) return;
    {
        QtImageCanvas canvas(buffer_);
        renderer_.AttachCanvas(&canvas);
        draw();
        renderer_.DetachCanvas();
    }
    viewport()->update();
}

void CKivView::RedrawObject(const CKivObject* object, int mode) {
    DrawNow([&] { renderer_.RedrawObject(object, mode); });
}

void CKivView::DrawFeedback() {
    DrawNow([&] { renderer_.DrawFeedback(); });
}

void CKivView::DrawReferenceMark() {
    DrawNow([&] { renderer_.XorReferenceMark(); });
}

void CKivView::DrawGuides() {
    DrawNow([&] { guides_.XorGuides(renderer_); });
}

void CKivView::SetGuideMode(int mode) {
    DrawNow([&] { guides_.SetGuideMode(renderer_, mode); });
}

QImage CKivView::Snapshot() {
    Render();
    return buffer_.copy();
}

void CKivView::resizeEvent(QResizeEvent* event) {
    QAbstractScrollArea::resizeEvent(event);
    const QSize size = viewport()->size();
    state_.SetClientSize(size.width(), size.height());
    if (size.width() > 0 && size.height() > 0)
        buffer_ = QImage(size, QImage::Format_RGB32);
    else
        buffer_ = QImage();
    Invalidate();
}

void CKivView::paintEvent(QPaintEvent* event) {
    Render();
    if (buffer_.isNull()) return;
    QPainter painter(viewport());
    painter.drawImage(event->rect(), buffer_, event->rect());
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
    // The whole picture is rendered again rather than the uncovered strip alone: the canvas does
    // not clip, so the overlay of a strip would be drawn over the moved pixels as well.
    Invalidate();
    viewport()->repaint();
}

// --- Commands and input ----------------------------------------------------------------------

bool CKivView::OnCommand(std::uint32_t id) {
    const bool answered = commands_.OnCommand(id);
    UpdateCursor();
    return answered;
}

bool CKivView::OnUpdateCommand(std::uint32_t id, KivCommandState& state) {
    return commands_.OnUpdateCommand(id, state);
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

void CKivView::Print() { KivPrintView(document_, state_, this, this); }

KivSelectorHost* CKivView::GetSelectorHost() { return dynamic_cast<CKivFrame*>(window()); }

CKivChild* KivOpenDrawingWindow(CKivDoc& document, QMdiArea* area) {
    if (area == nullptr) return nullptr;
    const CKivAppCore* app = KivGetApp();
    auto* child = new CKivChild;
    child->setAttribute(Qt::WA_DeleteOnClose);
    child->setWidget(new CKivView(document, app != nullptr ? app->GetVec() : nullptr));
    child->setWindowTitle(ToQt(document.GetTitle()));
    area->addSubWindow(child);
    child->show();
    return child;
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
