#include "app/engine/view/CKivViewState.h"

#include <algorithm>
#include <climits>
#include <cmath>

#include "app/engine/view/KivViewDocument.h"
#include "base/CKivList.h"
#include "model/settings/CKivConfig.h"
#include "model/settings/CKivInst.h"
#include "model/settings/CKivLayer.h"
#include "platform/Beep.h"

KivViewDocument::~KivViewDocument() = default;

namespace {

// The extent plus a margin of 5 % on each side.
constexpr double kMargin = 1.1;

// View units from the sheet's centre that a screen's centre never passes, whatever the drawing
// holds: a million kilometres of paper, and room for the largest scale times it in a double.
constexpr double kFarthest = 1e12;

double Finite(double v) { return std::isfinite(v) ? v : 0.0; }

CKivPoint AbsFinite(const CKivPoint& p) { return {std::fabs(Finite(p.x)), std::fabs(Finite(p.y))}; }

// Truncation toward zero, held inside int so that no extent or centre can overflow it.
int TruncInt(double v) {
    if (std::isnan(v)) return 0;
    return static_cast<int>(std::clamp(std::trunc(v), static_cast<double>(INT_MIN),
                                       static_cast<double>(INT_MAX)));
}

}  // namespace

CKivViewState::CKivViewState(const CKivInst& inst) : inst_(inst) { history_.emplace_back(); }

CKivViewState::~CKivViewState() = default;

double CKivViewState::HomeScale() const {
    double ex = kMargin * extent_.x;
    double ey = kMargin * extent_.y;
    // A sheet of no size (a printer not yet asked, a damaged paper record) is shown as a unit
    // square; one side of no size fits by the other side alone.
    if (!(ex > 0.0) && !(ey > 0.0)) ex = ey = kMargin;
    // Likewise an area of no size (a window not yet shown) counts as one pixel.
    const double w = std::max(area_.x, 1.0);
    const double h = std::max(area_.y, 1.0);
    return ex * h > ey * w ? w / ex : h / ey;
}

void CKivViewState::ApplyScreen(const CKivScreen& screen) {
    const double home = HomeScale();
    double factor = screen.factor;
    if (!std::isfinite(factor) || factor <= 0.0) factor = 1.0;
    const CKivPoint centre(Finite(screen.centre.x), Finite(screen.centre.y));
    scale_ = home * factor;
    if (!std::isfinite(scale_) || scale_ <= 0.0) scale_ = home;
    offsetX_ = area_.x / 2.0 - scale_ * centre.x;
    offsetY_ = centre.y * scale_ + area_.y / 2.0;
    visible_ = CKivRect(ScreenToDrawing(CKivPoint(0.0, 0.0)), ScreenToDrawing(area_));
}

CKivPoint CKivViewState::ScreenToDrawing(const CKivPoint& pixel) const {
    return {(pixel.x - offsetX_) / scale_, (offsetY_ - pixel.y) / scale_};
}

CKivPoint CKivViewState::DrawingToScreen(const CKivPoint& point) const {
    return {point.x * scale_ + offsetX_, offsetY_ - point.y * scale_};
}

double CKivViewState::GetPickRadius() const {
    double radius = inst_.Tool.TargetPixel / scale_;
    // Inside the units bracket the scale already holds the print scale.
    if (IsPreview() && unitsDepth_ == 0) radius /= GetPrintScale();
    return radius;
}

void CKivViewState::UseDrawingUnits(int begin) {
    if (begin) {
        if (unitsDepth_++ > 0) return;
        unitsScreen_ = GetScreen();
        if (IsPreview()) {
            const double ps = GetPrintScale();
            ApplyScreen(CKivScreen(unitsScreen_.centre / ps, unitsScreen_.factor * ps));
        }
    } else {
        if (unitsDepth_ == 0 || --unitsDepth_ > 0) return;
        if (IsPreview()) ApplyScreen(unitsScreen_);
    }
}

void CKivViewState::SetExtent(const CKivPoint& size) {
    extent_ = AbsFinite(size);
    ApplyScreen(GetScreen());
}

void CKivViewState::SetAreaSize(const CKivPoint& size) {
    area_ = AbsFinite(size);
    ApplyScreen(GetScreen());
}

void CKivViewState::SetClientSize(int cx, int cy) {
    client_ = CKivPoint(cx, cy);
    AnchorToMiddle();
    if (cx != 0 && cy != 0) SetAreaSize(client_);
}

int CKivViewState::PushScreen(const CKivScreen& screen) {
    CKivScreen copy = screen;
    const CKivRect reach = GetCentreReach();
    copy.Clamp(reach, CKivScreen::MinFactor(reach, extent_));
    if (copy == GetScreen()) return 0;
    forward_.clear();
    history_.push_back(copy);
    ApplyScreen(copy);
    return 1;
}

int CKivViewState::PreviousScreen() {
    if (history_.size() == 1) {
        kiv::platform::Beep();
        return 0;
    }
    forward_.push_back(history_.back());
    history_.pop_back();
    ApplyScreen(GetScreen());
    return 1;
}

int CKivViewState::NextScreen() {
    if (forward_.empty()) {
        kiv::platform::Beep();
        return 0;
    }
    history_.push_back(forward_.back());
    forward_.pop_back();
    ApplyScreen(GetScreen());
    return 1;
}

int CKivViewState::HomeScreen() {
    if (PushScreen(CKivScreen())) return 1;
    kiv::platform::Beep();
    return 0;
}

int CKivViewState::ZoomBy(double multiplier) {
    CKivScreen screen = GetScreen();
    screen.factor *= multiplier;
    screen.centre = ScreenToDrawing(anchor_);
    if (!PushScreen(screen)) {
        kiv::platform::Beep();
        return 0;
    }
    AnchorToMiddle();
    return 1;
}

// A ratio of 0 or one that is not a number reaches Clamp as an unbounded or undefined factor,
// which it limits; neither divides by zero here.
int CKivViewState::ZoomIn() { return ZoomBy(inst_.Tool.ZoomRatio * 0.01); }

int CKivViewState::ZoomOut() { return ZoomBy(1.0 / (inst_.Tool.ZoomRatio * 0.01)); }

int CKivViewState::Pan() { return ZoomBy(1.0); }

int CKivViewState::ZoomToRect(const CKivRect& rect) {
    const double home = HomeScale();
    const double w0 = area_.x / home;
    const double h0 = area_.y / home;
    const double w = std::fabs(rect.Width());
    const double h = std::fabs(rect.Height());
    // A rectangle of no size gives an unbounded factor, which Clamp limits.
    const double factor = h0 * w > h * w0 ? w0 / w : h0 / h;
    if (PushScreen(CKivScreen(rect.Center(), factor))) return 1;
    kiv::platform::Beep();
    return 0;
}

int CKivViewState::CanFitAll() const {
    return document_ != nullptr && document_->GetDrawing().DisplayCount() != 0;
}

CKivRect CKivViewState::ShownRect() const {
    if (document_ == nullptr) return {};
    // Kept by the drawing as elements come and go, so asking at every screen change is cheap.
    CKivRect rect = document_->GetDrawing().DisplayObjectRect();
    if (IsPreview()) {
        const double ps = GetPrintScale();
        rect = CKivRect(rect.p1 * ps, rect.p2 * ps);
    }
    const CKivPoint margin = rect.Size() * 0.05;
    return CKivRect(rect.p1 - margin, rect.p2 + margin);
}

int CKivViewState::FitAll() {
    if (document_ == nullptr) return 0;
    return ZoomToRect(ShownRect());
}

int CKivViewState::ZoomWindow(const CKivPoint& press, const CKivPoint& releasePixel) {
    CKivPoint release;
    {
        KivDrawingUnits units(*this);
        release = ScreenToDrawing(releasePixel);
    }
    CKivRect rect(press, release);
    if (IsPreview()) {
        const double ps = GetPrintScale();
        rect = CKivRect(press * ps, release * ps);
    }
    if (rect.IsEmpty()) return 0;
    const int zoomed = ZoomToRect(rect);
    AnchorToMiddle();
    return zoomed;
}

KivScrollResult CKivViewState::Scroll(KivScrollBar bar, KivScrollRequest request, int position,
                                      int thumb) {
    const bool vertical = bar == KivScrollBar::Vertical;
    const int size = TruncInt(vertical ? client_.y : client_.x);
    int step = 0;
    switch (request) {
        case KivScrollRequest::LineBack: step = size / 10; break;
        case KivScrollRequest::LineForward: step = -(size / 10); break;
        case KivScrollRequest::PageBack: step = size / 2; break;
        case KivScrollRequest::PageForward: step = -(size / 2); break;
        case KivScrollRequest::Thumb:
            step = TruncInt((static_cast<double>(position) - thumb) * scale_);
            break;
        case KivScrollRequest::Other: return {};
    }
    const CKivPoint before = GetScreen().centre;
    CKivScreen screen = GetScreen();
    if (vertical)
        screen.centre.y += step / scale_;
    else
        screen.centre.x -= step / scale_;
    if (!PushScreen(screen)) {
        kiv::platform::Beep();
        return {};
    }
    const CKivPoint after = GetScreen().centre;
    KivScrollResult result;
    result.accepted = 1;
    if (vertical) {
        result.shiftY = TruncInt((after.y - before.y) * scale_);
        result.position = -TruncInt(after.y);
    } else {
        result.shiftX = TruncInt((before.x - after.x) * scale_);
        result.position = TruncInt(after.x);
    }
    return result;
}

CKivRect CKivViewState::GetCentreReach() const {
    CKivRect reach = CKivScreen::Desk(extent_);
    const CKivRect shown = ShownRect();
    if (shown.IsNull()) return reach;
    // A damaged element's bound (not a number, or far beyond any drawing) widens the reach no
    // further than the transform can follow without overflowing.
    const auto bounded = [](double v) {
        return std::isnan(v) ? 0.0 : std::clamp(v, -kFarthest, kFarthest);
    };
    reach.p1.x = std::min(reach.p1.x, bounded(shown.p1.x));
    reach.p1.y = std::min(reach.p1.y, bounded(shown.p1.y));
    reach.p2.x = std::max(reach.p2.x, bounded(shown.p2.x));
    reach.p2.y = std::max(reach.p2.y, bounded(shown.p2.y));
    return reach;
}

KivScrollRange CKivViewState::GetScrollRange(KivScrollBar bar) const {
    const CKivRect reach = GetCentreReach();
    // The vertical bar's position is the centre's y negated.
    if (bar == KivScrollBar::Vertical) return {TruncInt(-reach.p2.y), TruncInt(-reach.p1.y)};
    return {TruncInt(reach.p1.x), TruncInt(reach.p2.x)};
}

void CKivViewState::SetDisplayMode(int mode) {
    displayMode_ = mode == KIV_DISPLAY_PREVIEW ? KIV_DISPLAY_PREVIEW : KIV_DISPLAY_NORMAL;
    SetExtent(GetSheetSize());
}

void CKivViewState::ToggleDisplayMode() {
    SetDisplayMode(IsPreview() ? KIV_DISPLAY_NORMAL : KIV_DISPLAY_PREVIEW);
}

CKivPoint CKivViewState::GetSheetSize() const {
    if (document_ == nullptr) return {};
    if (IsPreview()) return document_->GetPrinterSheetSize();
    return document_->GetDrawing().Paper.PaperSize;
}

double CKivViewState::GetPrintScale() const {
    if (document_ == nullptr) return 1.0;
    const double ps = document_->GetPrintScale();
    if (!std::isfinite(ps) || ps <= 0.0) return 1.0;
    return std::clamp(ps, CKivScreen::kMinFactor, CKivScreen::kMaxFactor);
}

void CKivViewState::OnDocumentUpdate() {
    UpdateDisplayers();
    SetExtent(GetSheetSize());
}

void CKivViewState::UpdateDisplayers() {
    displayers_.clear();
    if (document_ == nullptr) return;
    const CKivList<CKivLayer*>* layers = document_->GetDrawing().Layer.GetLayerList();
    for (CKivNode* position = layers->GetHeadPosition(); position;)
        displayers_.emplace_back(layers->GetNext(position));
}

int CKivViewState::IsLayerDisplayed(int layer) const {
    return layer >= 0 && layer < static_cast<int>(displayers_.size()) &&
           displayers_[layer].IsDisplay();
}

int CKivViewState::IsLayerSearchable(int layer) const {
    return layer >= 0 && layer < static_cast<int>(displayers_.size()) &&
           displayers_[layer].IsSearch();
}
