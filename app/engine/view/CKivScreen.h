#pragma once

#include "app/engine/KivCoreApi.h"
#include "base/CKivPoint.h"
#include "base/CKivRect.h"

// One screen of a view: the view-unit point shown at the middle of the window and the zoom
// factor. Factor 1 shows the whole extent with its margin; larger factors show less.
class KIV_CORE_API CKivScreen {
public:
    CKivPoint centre;
    double factor = 1.0;

    static constexpr double kMinFactor = 0.01;
    static constexpr double kMaxFactor = 1000.0;
    // The desk reaches this many extents from the centre of the sheet.
    static constexpr double kDeskReach = 1.5;

    // The home screen: the sheet's centre at factor 1.
    CKivScreen() = default;
    CKivScreen(const CKivPoint& c, double f) : centre(c), factor(f) {}

    // The factor exactly, the centre within the point tolerance.
    bool operator==(const CKivScreen& other) const {
        return factor == other.factor && centre == other.centre;
    }
    bool operator!=(const CKivScreen& other) const { return !(*this == other); }

    // The desk around a sheet of the extent (its absolute values), centred on the sheet.
    static CKivRect Desk(const CKivPoint& extent);

    // Limits the factor to [minFactor, kMaxFactor] and the centre to the reach, a box that
    // holds the sheet's centre (the desk, or more). A factor that is not a number becomes
    // minFactor, a centre coordinate that is not a number the sheet's centre, so no later
    // division sees one.
    void Clamp(const CKivRect& reach, double minFactor = kMinFactor);
    // Within the desk alone.
    void Clamp(const CKivPoint& extent) { Clamp(Desk(extent)); }
    // The least factor for a reach around a sheet of the extent: kMinFactor while the reach is
    // the desk, less as far as the reach exceeds the desk, so that a drawing larger than the
    // desk can be seen whole as a drawing within it can.
    static double MinFactor(const CKivRect& reach, const CKivPoint& extent);
};
