#pragma once

#include <vector>

#include "app/engine/KivCoreApi.h"
#include "app/engine/view/CKivScreen.h"
#include "base/CKivPoint.h"
#include "base/CKivRect.h"
#include "model/settings/CKivDisplayer.h"

class CKivInst;
class KivViewDocument;

// Display modes of a view.
inline constexpr int KIV_DISPLAY_PREVIEW = 0;  // the printer's sheet, the drawing at print scale
inline constexpr int KIV_DISPLAY_NORMAL = 1;   // the drawing's paper on the desk

enum class KivScrollBar { Horizontal, Vertical };

// A scroll-bar request. "Back" is up or left: the picture moves down or right.
enum class KivScrollRequest { LineBack, LineForward, PageBack, PageForward, Thumb, Other };

struct KivScrollRange {
    int min = 0;
    int max = 0;
};

// What an accepted scroll asks of the window: move the content by shift pixels (right and down)
// so that only the uncovered strip is painted, and put the bar at position.
struct KivScrollResult {
    int accepted = 0;
    int shiftX = 0;
    int shiftY = 0;
    int position = 0;
};

// The toolkit-free state of one drawing view: the mapping from view units to window pixels, the
// history of screens with its forward list, the display mode and the view's own display and
// search flags for the layers of its document. The window owns one, tells it its size and the
// document's updates, and invalidates itself after the operations that change the screen.
//
// View units are the document's paper millimetres in normal display and millimetres of the
// printer's sheet in preview display, with (0, 0) at the centre of the sheet and y upward;
// pixels have y downward. Refused screen changes beep and return 0; nothing else is reported.
class KIV_CORE_API CKivViewState {
public:
    // Extent (1, 1), scale 1, normal display, the home screen as the only history record.
    explicit CKivViewState(const CKivInst& inst);
    CKivViewState(const CKivViewState&) = delete;
    CKivViewState& operator=(const CKivViewState&) = delete;
    ~CKivViewState();

    // The document shown (not owned; null for none). Without one the print scale is 1 and the
    // sheet has no size.
    void SetDocument(const KivViewDocument* document) { document_ = document; }
    const KivViewDocument* GetDocument() const { return document_; }
    const CKivInst& GetInst() const { return inst_; }

    // --- Mapping -----------------------------------------------------------------------------
    // Scale, offsets and visible rectangle for a record; the lists are not touched.
    void ApplyScreen(const CKivScreen& screen);
    CKivPoint ScreenToDrawing(const CKivPoint& pixel) const;
    // Unrounded.
    CKivPoint DrawingToScreen(const CKivPoint& point) const;
    double PixelsToUnits(double pixels) const { return pixels / scale_; }
    double UnitsToPixels(double units) const { return units * scale_; }
    // In the units of the current transform.
    const CKivRect& GetVisibleRect() const { return visible_; }
    // Pixels per unit; always above 0.
    double GetScale() const { return scale_; }
    // The pick aperture in paper millimetres: the installation's TargetPixel pixels.
    double GetPickRadius() const;
    // 1 switches the transform to paper millimetres (in preview display the drawing lies on the
    // sheet at the print scale), 0 switches back. Calls come in pairs; an inner pair does nothing.
    void UseDrawingUnits(int begin);
    int IsInDrawingUnits() const { return unitsDepth_ > 0; }

    // --- Extent and area ---------------------------------------------------------------------
    // The size that factor 1 fits into the view, view units; kept as absolute values.
    void SetExtent(const CKivPoint& size);
    const CKivPoint& GetExtent() const { return extent_; }
    // The pixel area the transform maps to: the client area, or a printed page.
    void SetAreaSize(const CKivPoint& size);
    const CKivPoint& GetAreaSize() const { return area_; }
    // The window's new client size: the zoom anchor goes to its middle, and a size with both
    // sides above 0 becomes the area.
    void SetClientSize(int cx, int cy);
    const CKivPoint& GetClientSize() const { return client_; }
    // Pixels; the point the next zoom or pan centres on.
    void SetZoomAnchor(const CKivPoint& pixel) { anchor_ = pixel; }
    const CKivPoint& GetZoomAnchor() const { return anchor_; }

    // --- History -----------------------------------------------------------------------------
    const CKivScreen& GetScreen() const { return history_.back(); }
    int GetHistoryCount() const { return static_cast<int>(history_.size()); }
    int GetForwardCount() const { return static_cast<int>(forward_.size()); }
    // Makes a clamped copy of the record the current screen: 1, or 0 (nothing changes) when it
    // equals the current one. Accepting it empties the forward list. Does not beep.
    int PushScreen(const CKivScreen& screen);
    int PreviousScreen();
    int NextScreen();
    int HomeScreen();
    // Centred on the zoom anchor, by the installation's ZoomRatio; an accepted change returns
    // the anchor to the middle of the client area.
    int ZoomIn();
    int ZoomOut();
    int Pan();
    // Fits a view-unit rectangle; one of no size zooms in as far as the limit allows.
    int ZoomToRect(const CKivRect& rect);
    // Fits the displayed elements with a margin of 5 % on each side.
    int FitAll();
    int CanFitAll() const;
    // The end of a zoom window: press in paper millimetres, release in pixels. 1 when it zoomed;
    // a window of no width or height changes nothing.
    int ZoomWindow(const CKivPoint& press, const CKivPoint& releasePixel);
    // position is the bar's current position, thumb its new one for a thumb request.
    KivScrollResult Scroll(KivScrollBar bar, KivScrollRequest request, int position, int thumb);
    // Where a screen's centre may go, whole view units as the bar's positions count them (the
    // vertical bar runs downward).
    KivScrollRange GetScrollRange(KivScrollBar bar) const;
    // Where a screen's centre may go, view units: the desk around the sheet and, beyond it,
    // the displayed elements with the margin fit all gives them, so that whatever fit all
    // shows can also be zoomed into, panned and scrolled to.
    CKivRect GetCentreReach() const;

    // --- Display mode ------------------------------------------------------------------------
    int GetDisplayMode() const { return displayMode_; }
    int IsPreview() const { return displayMode_ == KIV_DISPLAY_PREVIEW; }
    // Switches the mode and takes the new sheet as the extent; the history stays, so the same
    // centre and factor apply to the new sheet.
    void SetDisplayMode(int mode);
    void ToggleDisplayMode();
    // The drawing's paper in normal display, the printer's sheet in preview display; mm.
    CKivPoint GetSheetSize() const;
    // The document's print scale limited to the factors a screen can take; 1 without a
    // document or for a value that is not a positive number.
    double GetPrintScale() const;
    // After the document changed: the layer flags are rebuilt and the extent is the sheet; the
    // current screen is kept.
    void OnDocumentUpdate();

    // --- Layer flags -------------------------------------------------------------------------
    // One record per layer of the document, in layer order, from the layers' own flags.
    void UpdateDisplayers();
    std::vector<CKivDisplayer>& GetDisplayers() { return displayers_; }
    const std::vector<CKivDisplayer>& GetDisplayers() const { return displayers_; }
    int IsLayerDisplayed(int layer) const;
    int IsLayerSearchable(int layer) const;

private:
    // Pixels per view unit at factor 1 (steps 1-2 of ApplyScreen); above 0 whatever the extent
    // and the area.
    double HomeScale() const;
    int ZoomBy(double multiplier);
    // The displayed elements with a margin of 5 % on each side, view units; the null box when
    // nothing is displayed or their bound is not a number.
    CKivRect ShownRect() const;
    void AnchorToMiddle() { anchor_ = client_ / 2.0; }

    const CKivInst& inst_;
    const KivViewDocument* document_ = nullptr;

    CKivPoint anchor_;
    CKivPoint client_;
    CKivPoint extent_{1.0, 1.0};
    CKivPoint area_;
    CKivRect visible_;
    std::vector<CKivScreen> history_;
    std::vector<CKivScreen> forward_;  // a stack: Next takes the last
    int displayMode_ = KIV_DISPLAY_NORMAL;
    double offsetX_ = 0.0;
    double offsetY_ = 0.0;
    double scale_ = 1.0;
    std::vector<CKivDisplayer> displayers_;

    int unitsDepth_ = 0;
    CKivScreen unitsScreen_;  // the record in force when the units bracket opened
};

// Keeps the view in paper millimetres for the life of the object.
class KivDrawingUnits {
public:
    explicit KivDrawingUnits(CKivViewState& view) : view_(view) { view_.UseDrawingUnits(1); }
    ~KivDrawingUnits() { view_.UseDrawingUnits(0); }
    KivDrawingUnits(const KivDrawingUnits&) = delete;
    KivDrawingUnits& operator=(const KivDrawingUnits&) = delete;

private:
    CKivViewState& view_;
};
