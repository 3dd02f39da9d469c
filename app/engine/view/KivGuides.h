#pragma once

#include "app/engine/KivCoreApi.h"
#include "base/CKivAngle.h"
#include "base/CKivPoint.h"

class CKivRenderer;
class CKivViewState;

// Guide modes of a view.
inline constexpr int KIV_GUIDE_NONE = 0;
inline constexpr int KIV_GUIDE_GRID = 1;        // the nearest grid point
inline constexpr int KIV_GUIDE_ORTHOGONAL = 2;  // across or along through the reference point
inline constexpr int KIV_GUIDE_ANGLE = 3;       // onto rays through the reference point

// The guide mode of one view: helps place points without snapping to elements. It constrains
// the cursor point that input hands to a command (for the feedback and for a click alike) and
// draws its guides over the drawing in exclusive or. The grid comes from the drawing's grid
// settings, the reference point from the document, the rays from the installation's
// LimitStart and LimitStep.
//
// A grid pitch or an angle step read from a file or the profile is outside input: a pitch or a
// step that is not a number above 0 turns its guide off (no guides drawn, the point left as it
// is) instead of dividing by it or walking by it forever.
class KIV_CORE_API KivGuides {
public:
    // Mode KIV_GUIDE_NONE; view: not owned, gives the document, the installation and the
    // display mode.
    explicit KivGuides(const CKivViewState& view) : view_(view) {}

    int GetGuideMode() const { return mode_; }

    // Paper millimetres in and out.
    CKivPoint ConstrainCursor(const CKivPoint& point) const;

    // The guides of the current mode in exclusive or, in normal display only, with the renderer
    // of this view; a second call erases them.
    void DrawGuides(CKivRenderer& renderer) const;
    // Erases the guides, takes the mode (none when it is the current one: choosing a guide
    // twice turns it off; an unknown mode is none as well) and draws the new guides.
    void SetGuideMode(CKivRenderer& renderer, int mode);
    // The guides that follow the reference point, drawn once: the document calls it before and
    // after it moves the point. The grid stays where it is.
    void XorGuides(CKivRenderer& renderer) const;

    // --- The constraints on their own --------------------------------------------------------
    // The nearest point o + (i x pitch.x, j x pitch.y), halves rounding up.
    static CKivPoint ToGrid(const CKivPoint& p, const CKivPoint& origin, const CKivPoint& pitch);
    // Along the axis p is farther from the reference point on; a tie goes along y.
    static CKivPoint ToOrthogonal(const CKivPoint& p, const CKivPoint& reference);
    // p turned about the reference point onto the nearest ray start + k x step (k = 0, 1, ...
    // while below a full turn), keeping its distance. A tie halfway between two rays goes to
    // the earlier one, except between the first two rays, where it goes to the second.
    static CKivPoint ToRay(const CKivPoint& p, const CKivPoint& reference, const CKivAngle& start,
                           double step);

    // A pitch with both sides finite and above 0.
    static bool IsUsablePitch(const CKivPoint& pitch);
    // The number of rays of a step: 0 for a step that is not a number above 0.
    static double RayCount(double step);
    // The grid's step on one axis: the smallest multiple of the pitch that is at least
    // kMinGridPixels apart at the scale (pixels per unit).
    static double GridStep(double pitch, double scale);

    static constexpr double kMinGridPixels = 5.0;
    // Finer rays would fill the window with lines: they are not drawn (the constraint stays).
    static constexpr double kMaxDrawnRays = 36000.0;
    // The guide lines reach this far from the reference point, paper millimetres.
    static constexpr double kGuideReach = 1.0e8;

private:
    const CKivViewState& view_;
    int mode_ = KIV_GUIDE_NONE;
};
