#pragma once

#include <algorithm>
#include <cmath>
#include <vector>

#include "app/engine/KivCoreApi.h"
#include "app/engine/view/KivCanvas.h"
#include "base/CKivColor.h"
#include "base/CKivList.h"
#include "base/CKivPoint.h"
#include "base/CKivRect.h"
#include "model/elements/CKivDrawAtom.h"

class CKivArc;
class CKivArrow;
class CKivCircle;
class CKivInst;
class CKivLine;
class CKivObject;
class CKivOleItem;
class CKivViewState;
class KivViewHooks;

// Draw modes of one element (KivDocView::RedrawObject).
inline constexpr int KIV_DRAW_NORMAL = 0;    // in its layer's colour
inline constexpr int KIV_DRAW_SELECTED = 1;  // in the Select colour
inline constexpr int KIV_DRAW_ERASE = 2;     // in the Paper colour

// The drawing half of a view: the drawing state (colour, pen, raster operation and the walk of
// the current line pattern) and the renderers of every draw atom, of a full repaint and of
// single elements, all onto the canvas attached for the paint, client-area drawing or printed
// page at hand. Coordinates are in the units of the view's current transform; everything is
// clipped to the visible rectangle in double precision before it becomes pixels, so elements
// far outside the window cost no canvas work and no coordinate overflows.
//
// Elements do not draw themselves: DrawObject asks one for its draw atoms and renders them.
// The renderer finds the elements of a repaint through the document's index over the display
// lists (KivViewDocument::GetDisplayIndex), which the document keeps current.
//
// A picture is built in two parts. RepaintPicture draws, in copy mode, what the drawing and the
// view settings decide alone: desk, paper, elements, selection, axes. It draws the same pixels
// inside the canvas's clip box whether the box is the whole window or a small part of it, so a
// window can bring a changed area up to date by repainting just that area (DamageBox says which
// area an element covers). DrawMarks and DrawFeedback draw in exclusive or over it what follows
// the cursor and the reference point.
class KIV_CORE_API CKivRenderer {
public:
    CKivRenderer(CKivViewState& view, const CKivInst& inst);
    CKivRenderer(const CKivRenderer&) = delete;
    CKivRenderer& operator=(const CKivRenderer&) = delete;
    ~CKivRenderer();

    CKivViewState& GetView() { return view_; }
    const CKivInst& GetInst() const { return inst_; }
    // Not owned; null draws no guides, feedback, texts or embedded items.
    void SetHooks(KivViewHooks* hooks) { hooks_ = hooks; }

    // The canvas stays attached until DetachCanvas; without one nothing is drawn.
    void AttachCanvas(KivCanvas* canvas);
    void DetachCanvas();
    KivCanvas* GetCanvas() const { return canvas_; }

    // --- Drawing state -----------------------------------------------------------------------
    // The colour of pens, brush and text.
    void SetDrawColor(const CKivColor& color);
    const CKivColor& GetDrawColor() const { return color_; }
    // A pen of the draw colour, width in device pixels (0 one pixel), and the line pattern
    // (an index into the installed patterns, 0 solid) restarted from the middle of its first
    // dash. The pattern then runs on from one line or arc to the next until the next setup.
    void SetDrawPen(int pattern, int width);
    int GetPenWidth() const { return penWidth_; }
    void RestorePen();
    void RestoreBrush();
    // KIV_ROP_COPY or KIV_ROP_XOR; returns the previous one.
    int SetDrawMode(int rop);
    int GetDrawMode() const { return rop_; }

    // --- Atoms and shapes --------------------------------------------------------------------
    // The element's atoms in paper millimetres.
    void DrawObject(const CKivObject* object);
    // What a repaint knows of an element's class: plain lines, circles and arcs (those classes
    // themselves) are drawn straight from their shapes, without draw atoms. An element found
    // on a layer's display list that names another layer is not drawn with that layer.
    enum Shape : unsigned {
        kAnyShape = 0,
        kPlainLine = 1,
        kPlainCircle = 2,
        kPlainArc = 3,
        kOtherLayer = 4
    };
    static unsigned ShapeOf(const CKivObject* object);
    void DrawAtom(const CKivDrawAtom& atom);
    void DrawLine(const CKivLine& line);
    // A line already clipped, walked with the current pattern.
    void DrawPatternLine(const CKivLine& line);
    // One solid segment including its end pixel (in copy mode only, so that exclusive or
    // twice leaves nothing behind).
    void DrawSegmentPixels(const CKivPoint& p1, const CKivPoint& p2);
    void DrawPolyline(const CKivList<CKivPoint*>& points);
    // Filled with the brush; drawn only when a vertex lies in the visible rectangle.
    void DrawPolygon(const CKivList<CKivPoint*>& points);
    // size: (length, spread).
    void DrawArrowHeads(const CKivLine& line, const CKivArrow& arrow, const CKivPoint& size);
    void DrawCircle(const CKivCircle& circle);
    // What an arc element keeps of its arc: its bound and its end points.
    struct KnownArc {
        CKivRect bound;
        CKivPoint start, end;
    };
    // known: what the caller holds of the arc already, else null.
    void DrawArc(const CKivArc& arc, const KnownArc* known = nullptr);
    void DrawPatternArc(const CKivArc& arc);
    void DrawArcPiece(const CKivArc& arc);
    // type 0 cross, 1 plus, 2 disc, 3 two rings; a fixed size in pixels (7 across, the outer
    // ring 9) whatever the zoom. Other types draw nothing.
    void DrawMark(const CKivPoint& point, int type);
    void FillRect(const CKivRect& rect);
    void DrawRectOutline(const CKivRect& rect);
    void DrawOleItem(const CKivOleItem* item, const CKivRect& frame);

    // Rounded device pixel of a point: half up, truncated toward zero, held in a range every
    // canvas can take. In line: every element drawn asks it for each point.
    KivPixel ToPixel(const CKivPoint& point) const {
        const CKivPoint p = Screen(point);
        return {Round(p.x), Round(p.y)};
    }

    // --- Composite drawing -------------------------------------------------------------------
    // A full repaint of the canvas's clip box: the picture, then the marks and the feedback.
    void Repaint();
    // Desk, shadow, paper, centre mark, the elements and selection whose paint may reach into
    // the clip box, and the axes, all in copy mode.
    void RepaintPicture();
    // Normal display only, in exclusive or: the reference mark and the guides.
    void DrawMarks();
    // The device pixels a drawing of the element may touch in this view, whatever its draw mode
    // (right and bottom just outside); false when it touches none of the window's.
    bool DamageBox(const CKivObject* object, KivPixelBox& box) const;
    // Every displayed element whose bound meets the clip rectangle (paper millimetres), layer
    // by layer in its layer's colour, then the selection in the Select colour. Null stands for
    // a printed page: the visible rectangle, and black layers when the print settings ask so.
    void DrawDocument(const CKivRect* clip);
    // The command engine's overlay; a second call erases it.
    void DrawFeedback();
    void DrawAxes();
    // Exclusive or; normal display only; a second call erases it.
    void DrawReferenceMark();

private:
    struct PenState {
        KivPenStyle style = KivPenStyle::Solid;
        int width = 0;
        CKivColor color;
    };

    // Pixel coordinates are held within this distance of the origin: far beyond any window or
    // page, and within what every raster device can take.
    static constexpr double kPixelLimit = 1 << 22;
    // Half up, truncated toward zero.
    static int Round(double v) {
        if (std::isnan(v)) return 0;
        return static_cast<int>(std::clamp(v, -kPixelLimit, kPixelLimit) + 0.5);
    }
    // The view's DrawingToScreen, from the transform taken at the start of a layer while one is
    // drawn: the same products and sums, without a call per point.
    CKivPoint Screen(const CKivPoint& p) const {
        if (!screenTaken_) return ScreenOfView(p);
        return {p.x * screenScale_ + screenX_, screenY_ - p.y * screenScale_};
    }
    CKivPoint ScreenOfView(const CKivPoint& p) const;
    void ApplyPen(const PenState& pen);
    void ApplyBrush(const CKivColor& color);
    void LoadPattern(int pattern);
    // The loaded pattern's walk from the middle of its first dash.
    void RestartPattern();
    bool Patterned() const;
    // The pattern's period is below a pixel: walked without drawing, the line drawn solid.
    bool PatternBelowPixel() const;
    void AdvanceDash();
    // Walks length along the pattern without drawing.
    void SkipPattern(double length);
    // One segment in pixels, with its end pixel in copy mode.
    void PixelSegment(KivPixel from, KivPixel to);
    // The arc of the circle from start (degrees) over sweep degrees counter-clockwise; a sweep
    // of 360 is the full circle.
    void WalkArc(const CKivCircle& circle, double start, double sweep);
    void ArcPiece(const CKivCircle& circle, double start, double sweep);
    // The figure of an arc, or of a piece of one over sweep degrees, whose end points (paper
    // millimetres) are known; bound is the arc's own when at hand, else null.
    void ArcFigure(const CKivArc& arc, double sweep, const CKivPoint& start, const CKivPoint& end,
                   const CKivRect* bound);
    // The whole circle from 0 degrees, onto the canvas.
    void CircleFigure(const CKivCircle& circle);
    // The screen corners of a circle's carrier square, and its pixel box as the canvas takes an
    // ellipse's.
    struct ScreenSquare {
        CKivPoint topLeft, bottomRight;
        KivPixelBox Box() const;
    };
    ScreenSquare CarrierSquare(const CKivCircle& circle) const;
    // The bound lies wholly in the visible rectangle (within the tolerance).
    bool InSight(const CKivRect& bound) const;
    void ArcBySegments(const CKivArc& arc);
    // The elements of one layer that meet the area, in display order.
    void DrawLayerElements(int number, const CKivRect& area);
    // shape: ShapeOf the element.
    static int PatternOf(const CKivObject* object, unsigned shape);
    void DrawShape(const CKivObject* object, unsigned shape);
    void DrawElement(const CKivObject* object, int layerWidth);
    // How far past an element's paint bound its drawing may reach, pixels: for an element of the
    // layer, or for any element at all (layer -1).
    int SpillPixels(int layer) const;

    CKivViewState& view_;
    const CKivInst& inst_;
    KivViewHooks* hooks_ = nullptr;
    KivCanvas* canvas_ = nullptr;

    CKivColor color_;
    int rop_ = KIV_ROP_COPY;
    PenState pen_;                  // the pen in force on the canvas
    PenState previousPen_;          // the one before the first pen the renderer set up
    bool penCreated_ = false;
    CKivColor brush_{0xffffffu};    // the brush in force
    CKivColor previousBrush_;
    bool brushCreated_ = false;
    int penWidth_ = 0;
    // Counts every pen setup and colour change, so that a layer's loop can tell that the pen
    // in force is still the one it set up.
    unsigned penChanges_ = 0;
    // The view's transform while a layer is drawn (in drawing units, which stay in force).
    bool screenTaken_ = false;
    double screenScale_ = 1.0;
    double screenX_ = 0.0;
    double screenY_ = 0.0;

    // The current line pattern: every length of the installed pattern (any number of them).
    int patternIndex_ = 0;
    std::vector<double> dashes_;
    int dashIndex_ = 0;
    double dashRemainder_ = 0.0;
    double dashPeriod_ = 0.0;
    // While a layer is drawn, the pattern whose lengths dashes_ holds (-1 none).
    bool keepPattern_ = false;
    int loadedPattern_ = -1;

    std::vector<const CKivObject*> layerHits_;  // scratch of DrawLayerElements
    KivDrawAtoms drawAtoms_;                     // scratch of DrawShape
};
