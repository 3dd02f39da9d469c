#pragma once

// The computation behind the equal-time shadow diagram: buildings as edges in space, the sun's
// course over one day at one site, the minutes a point of the ground spends in the buildings'
// shadow between 7:00 and 17:00 solar time, the places on a grid where that time crosses a
// threshold, and the walk that joins those places into lines.
//
// Coordinates are drawing units: x, y in the plan, z the height above the ground. The site's
// north angle turns the plan counter-clockwise so that its north points along +y; x then points
// east.

#include <vector>

#include "base/CKivLine.h"
#include "base/CKivPoint.h"

// The direction towards the sun as a unit vector: east, north and up components.
struct SunDirection {
    double east, north, up;
};

// The sun seen from latitude at declination, hourAngle from noon (negative before), all in
// radians.
SunDirection SunAt(double latitude, double declination, double hourAngle);

class CShadowModel {
public:
    struct Vertex {
        double x, y, z;
    };
    struct Edge {
        int from, to;  // indexes into Vertices()
    };

    // A wall standing on the ground along p1-p2, h1 and h2 high at its ends: its foot, its two
    // sides and its top. A vertex or edge the walls already have is shared.
    void AddWall(const CKivPoint& p1, double h1, const CKivPoint& p2, double h2);

    // The site in degrees, and the sun instants from 7:00 every step minutes up to but not
    // including 17:00 (all that step fits into ten hours). Instants with the sun on or below
    // the horizon cast no shadow of the buildings and are left out. step > 0.
    void SetSun(double latitude, double declination, double north, double step);

    // Whole minutes (truncated) the ground point lies in the shadow of some edge.
    int ShadowMinutes(const CKivPoint& ground) const;

    const std::vector<Vertex>& Vertices() const { return vertices_; }
    const std::vector<Edge>& Edges() const { return edges_; }
    // The instants counted from 7:00, the sun up or not.
    int InstantCount() const { return instants_; }

private:
    int VertexOf(const Vertex& v);
    void AddEdge(const Vertex& a, const Vertex& b);
    bool InShadow(const Edge& edge, const CKivPoint& offset, const CKivPoint& ground) const;

    std::vector<Vertex> vertices_;
    std::vector<Edge> edges_;
    // Per instant with the sun up: where the shadow of a point one unit high falls, relative to
    // its foot, in the plan's own (unturned) directions.
    std::vector<CKivPoint> offsets_;
    int instants_ = 0;
    double step_ = 0.0;
};

// The marks of the diagram, where the shadow time crosses threshold minutes between two
// neighbouring grid points: the columns of the grid from the lower to the upper y, then its
// rows from the lower to the upper x. Each crossing is narrowed by ten halvings of its grid
// step. The grid starts at the lower left corner of the area and steps by grid (> 0).
std::vector<CKivPoint> ThresholdMarks(const CShadowModel& model, const CKivPoint& corner1,
                                      const CKivPoint& corner2, double grid, double threshold);

// The lines joining neighbouring marks (not farther apart than a grid cell's diagonal), found
// by a walk from the mark of the smallest x that always goes on to the nearest mark not yet
// done.
std::vector<CKivLine> JoinMarks(const std::vector<CKivPoint>& marks, double grid);
