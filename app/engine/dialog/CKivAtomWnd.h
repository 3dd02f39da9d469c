#pragma once

#include "app/engine/KivCoreApi.h"
#include "base/CKivList.h"
#include "base/CKivPoint.h"
#include "base/CKivRect.h"

class CKivAtom;
class CKivVoidList;
class KivCanvas;

// A small preview of lines, circles and arcs fitted into a window's client area, with an
// optional dotted cross marking one point. It holds what the preview shows and paints it onto a
// canvas; the window that shows it (a dialog's draw binding, a parts-library page) owns the
// surface and calls Paint whenever it has to repaint.
//
// Coordinates: the atoms and the cross are in the caller's drawing units, y upward; the canvas
// is in pixels, y downward.
class KIV_CORE_API CKivAtomWnd {
public:
    // A colour value (red in the low byte) that fills the whole client area, or -1 to leave the
    // window's own background.
    explicit CKivAtomWnd(int background);
    ~CKivAtomWnd();
    CKivAtomWnd(const CKivAtomWnd&) = delete;
    CKivAtomWnd& operator=(const CKivAtomWnd&) = delete;

    // Replaces the preview by clones of the atoms (CKivAtom*); the caller keeps its own. Null or
    // an empty list empties the preview. The cross counts as gone without being erased: the
    // caller repaints the window afterwards.
    void SetAtoms(const CKivVoidList* atoms);
    // Moves the cross to point (drawing units): the old cross is erased and the new one drawn on
    // the canvas, which shows what the last Paint painted.
    void SetCross(KivCanvas& canvas, const CKivPoint& point);
    // Erases the cross from the canvas, when it is shown.
    void HideCross(KivCanvas& canvas);

    // Paints the whole client area of width x height pixels.
    void Paint(KivCanvas& canvas, int width, int height);

    const CKivList<CKivAtom*>& GetAtoms() const { return atoms_; }
    const CKivRect& GetBound() const { return bound_; }
    int GetBackground() const { return background_; }
    // Pixels per drawing unit of the last painting; both axes scale alike.
    const CKivPoint& GetFactors() const { return factors_; }
    // The pixel centre of the drawing box of the last painting.
    const CKivPoint& GetCentre() const { return centre_; }
    const CKivPoint& GetCross() const { return cross_; }
    int IsCrossShown() const { return crossShown_; }

    // Where a point of the drawing lands with the mapping of the last painting (pixels, not
    // rounded).
    CKivPoint Map(const CKivPoint& q) const;

private:
    void DeleteAtoms();
    void DrawAtom(KivCanvas& canvas, const CKivAtom& atom) const;
    // Exclusive or: drawing it a second time restores the pixels.
    void DrawCross(KivCanvas& canvas) const;

    CKivList<CKivAtom*> atoms_;  // clones, owned
    CKivRect bound_;             // union of the atoms' bounds; null without atoms
    int background_;
    CKivPoint factors_{1.0, 1.0};
    CKivPoint centre_;
    CKivPoint cross_;
    int crossShown_ = 0;
    // The client size of the last painting, which the cross spans.
    int width_ = 0;
    int height_ = 0;
};
