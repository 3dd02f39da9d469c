#include "OutlineTracer.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <optional>
#include <stdexcept>

namespace {

// A raster with a blank border of one pixel, so that every pixel of the glyph has eight
// neighbours to look at.
class Bitmap {
public:
    explicit Bitmap(int size) : size_(size + 2), bits_(std::size_t(size_) * size_, 0) {}
    int Size() const { return size_; }
    uint8_t& At(int x, int y) { return bits_[std::size_t(y) * size_ + x]; }
    uint8_t At(int x, int y) const { return bits_[std::size_t(y) * size_ + x]; }
    bool Inside(int x, int y) const { return x > 0 && y > 0 && x < size_ - 1 && y < size_ - 1; }

    // The eight neighbours from east, counter-clockwise (east, north-east, north, ...).
    void Ring(int x, int y, int n[8]) const {
        static const int dx[8] = {1, 1, 0, -1, -1, -1, 0, 1};
        static const int dy[8] = {0, -1, -1, -1, 0, 1, 1, 1};
        for (int k = 0; k < 8; ++k) n[k] = At(x + dx[k], y + dy[k]) != 0;
    }
    int Degree(int x, int y) const {
        int n[8];
        Ring(x, y, n);
        int d = 0;
        for (int v : n) d += v;
        return d;
    }

private:
    int size_;
    std::vector<uint8_t> bits_;
};

constexpr int kDx[8] = {1, 1, 0, -1, -1, -1, 0, 1};
constexpr int kDy[8] = {0, -1, -1, -1, 0, 1, 1, 1};

// Guo-Hall thinning: peels the border off in two alternating sub-steps until a skeleton one
// pixel wide is left. Unlike the better-known Zhang-Suen rule it keeps slanting strokes, which
// that rule can wear away whole.
void Thin(Bitmap& b) {
    const int n = b.Size();
    std::vector<std::pair<int, int>> gone;
    for (bool changed = true; changed;) {
        changed = false;
        for (int step = 0; step < 2; ++step) {
            gone.clear();
            for (int y = 1; y < n - 1; ++y)
                for (int x = 1; x < n - 1; ++x) {
                    if (!b.At(x, y)) continue;
                    // p2 north, p3 north-east, p4 east, ... p9 north-west.
                    const int p2 = b.At(x, y - 1) != 0, p3 = b.At(x + 1, y - 1) != 0,
                              p4 = b.At(x + 1, y) != 0, p5 = b.At(x + 1, y + 1) != 0,
                              p6 = b.At(x, y + 1) != 0, p7 = b.At(x - 1, y + 1) != 0,
                              p8 = b.At(x - 1, y) != 0, p9 = b.At(x - 1, y - 1) != 0;
                    const int c = (!p2 && (p3 || p4)) + (!p4 && (p5 || p6)) +
                                  (!p6 && (p7 || p8)) + (!p8 && (p9 || p2));
                    const int n1 = (p9 || p2) + (p3 || p4) + (p5 || p6) + (p7 || p8);
                    const int n2 = (p2 || p3) + (p4 || p5) + (p6 || p7) + (p8 || p9);
                    const int count = std::min(n1, n2);
                    const bool m =
                        step == 0 ? ((p6 || p7 || !p9) && p8) : ((p2 || p3 || !p5) && p4);
                    if (c == 1 && count >= 2 && count <= 3 && !m) gone.emplace_back(x, y);
                }
            for (const auto& [x, y] : gone) b.At(x, y) = 0;
            changed = changed || !gone.empty();
        }
    }
    // The thinning leaves staircase corners: a pixel with two neighbours straight beside it
    // at a right angle, which touch each other across the corner. Such a pixel holds nothing
    // together; left in, it would read as a fork. The free end of a slanting line looks alike
    // but has a neighbour across a corner; it stays.
    for (int y = 1; y < n - 1; ++y)
        for (int x = 1; x < n - 1; ++x) {
            if (!b.At(x, y)) continue;
            int r[8];
            b.Ring(x, y, r);
            bool corner = false;
            for (int k = 0; k < 8; k += 2)
                corner = corner || (r[k] && r[(k + 2) % 8] && !r[(k + 1) % 8]);
            if (!corner) continue;
            // Connectivity number for eight-connected shapes: 1 when the neighbours form one
            // group, so that taking the pixel away joins nothing apart.
            int groups = 0;
            for (int k = 0; k < 8; k += 2) {
                const int a = !r[k], c = !r[(k + 1) % 8], d = !r[(k + 2) % 8];
                groups += a - a * c * d;
            }
            if (groups == 1) b.At(x, y) = 0;
        }
}

// Distance of every ink pixel to the nearest blank one, counted in steps to any of the eight
// neighbours, so that the inner corner where two strokes cross is no deeper than the strokes.
std::vector<int> Distances(const Bitmap& b) {
    const int n = b.Size();
    std::vector<int> d(std::size_t(n) * n, 0);
    auto at = [&](int x, int y) -> int& { return d[std::size_t(y) * n + x]; };
    for (int y = 1; y < n - 1; ++y)
        for (int x = 1; x < n - 1; ++x)
            if (b.At(x, y))
                at(x, y) = std::min({at(x - 1, y), at(x - 1, y - 1), at(x, y - 1),
                                     at(x + 1, y - 1)}) + 1;
    for (int y = n - 2; y > 0; --y)
        for (int x = n - 2; x > 0; --x)
            if (b.At(x, y))
                at(x, y) = std::min({at(x, y), at(x + 1, y) + 1, at(x + 1, y + 1) + 1,
                                     at(x, y + 1) + 1, at(x - 1, y + 1) + 1});
    return d;
}

// Each piece of ink (eight-connected) and the box round it.
struct Box {
    int x1, y1, x2, y2;
};
struct Ink {
    std::vector<int> piece;  // per pixel, -1 for no ink
    std::vector<Box> boxes;  // per piece
};

Ink Label(const Bitmap& b) {
    const int n = b.Size();
    Ink ink{std::vector<int>(std::size_t(n) * n, -1), {}};
    for (int y = 1; y < n - 1; ++y)
        for (int x = 1; x < n - 1; ++x) {
            if (!b.At(x, y) || ink.piece[std::size_t(y) * n + x] >= 0) continue;
            const int id = static_cast<int>(ink.boxes.size());
            Box box{x, y, x, y};
            std::vector<std::pair<int, int>> todo{{x, y}};
            ink.piece[std::size_t(y) * n + x] = id;
            while (!todo.empty()) {
                const auto [px, py] = todo.back();
                todo.pop_back();
                box = {std::min(box.x1, px), std::min(box.y1, py), std::max(box.x2, px),
                       std::max(box.y2, py)};
                for (int k = 0; k < 8; ++k) {
                    const int qx = px + kDx[k], qy = py + kDy[k];
                    int& mark = ink.piece[std::size_t(qy) * n + qx];
                    if (b.At(qx, qy) && mark < 0) {
                        mark = id;
                        todo.emplace_back(qx, qy);
                    }
                }
            }
            ink.boxes.push_back(box);
        }
    return ink;
}

// The skeleton as a graph. Its nodes are the places where lines end or meet: each group of
// touching pixels that are not plain links in a line (ends, forks, and the pixels the caller
// pins) is one node. A fork of a thinned stroke is often two or three pixels wide, so cutting
// it into links of a pixel each would leave the lines meeting there a pixel apart once they
// are rounded to the cell; one node for the whole group gives every line that meets there the
// very same end point. Edges run from node to node over the pixels between.
struct Node {
    TracePt at{0, 0};
    int pixel = 0;  // one of its pixels, to find its piece of ink
    int ends = 0;   // how many edge ends it holds; a free end holds one
    bool pinned = false;
};
struct Edge {
    int a = 0, z = 0;  // nodes
    TraceLine between;  // pixel centres from a to z, the nodes' own points excluded
    bool gone = false;
};
struct Graph {
    std::vector<Node> nodes;
    std::vector<Edge> edges;
    std::vector<int> nodeAt;  // per pixel, -1 for none
    TraceLine Line(const Edge& e) const {
        TraceLine line{nodes[e.a].at};
        line.insert(line.end(), e.between.begin(), e.between.end());
        line.push_back(nodes[e.z].at);
        return line;
    }
};

Graph Follow(const Bitmap& b, std::vector<uint8_t>& pinned) {
    const int n = b.Size();
    auto index = [n](int x, int y) { return y * n + x; };
    auto point = [](int x, int y) { return TracePt{x - 0.5, y - 0.5}; };  // border taken off
    auto special = [&](int x, int y) {
        return b.At(x, y) && (pinned[std::size_t(index(x, y))] || b.Degree(x, y) != 2);
    };
    Graph g;
    g.nodeAt.assign(std::size_t(n) * n, -1);
    std::vector<int>& node = g.nodeAt;
    // One node per group of touching special pixels.
    auto group = [&](int x0, int y0) {
        const int id = static_cast<int>(g.nodes.size());
        g.nodes.push_back({});
        std::vector<std::pair<int, int>> todo{{x0, y0}}, pixels;
        node[std::size_t(index(x0, y0))] = id;
        double sx = 0, sy = 0;
        while (!todo.empty()) {
            const auto [x, y] = todo.back();
            todo.pop_back();
            pixels.emplace_back(x, y);
            g.nodes[std::size_t(id)].pinned |= pinned[std::size_t(index(x, y))] != 0;
            sx += x;
            sy += y;
            for (int k = 0; k < 8; ++k) {
                const int qx = x + kDx[k], qy = y + kDy[k];
                int& mark = node[std::size_t(index(qx, qy))];
                if (mark < 0 && special(qx, qy)) {
                    mark = id;
                    todo.emplace_back(qx, qy);
                }
            }
        }
        // The node stands on the group's pixel nearest its middle: a pixel of the strokes
        // themselves, so that a straight stroke through a fork stays straight.
        sx /= double(pixels.size());
        sy /= double(pixels.size());
        auto away = [&](const std::pair<int, int>& p) {
            return std::hypot(p.first - sx, p.second - sy);
        };
        const auto [x, y] = *std::min_element(
            pixels.begin(), pixels.end(),
            [&](const auto& p, const auto& q) { return away(p) < away(q); });
        g.nodes[std::size_t(id)].at = point(x, y);
        g.nodes[std::size_t(id)].pixel = index(x, y);
    };
    for (int y = 1; y < n - 1; ++y)
        for (int x = 1; x < n - 1; ++x)
            if (node[std::size_t(index(x, y))] < 0 && special(x, y)) group(x, y);

    // The links: from each node along pixels with two neighbours to the next node.
    std::vector<uint8_t> walked(std::size_t(n) * n, 0);
    auto walk = [&](int from, int px, int py, int x, int y) {
        Edge e;
        e.a = from;
        while (true) {
            walked[std::size_t(index(x, y))] = 1;
            e.between.push_back(point(x, y));
            int next = -1;
            for (int k = 0; k < 8 && next < 0; ++k) {
                const int qx = x + kDx[k], qy = y + kDy[k];
                if (b.At(qx, qy) && !(qx == px && qy == py)) next = k;
            }
            if (next < 0) {  // cannot happen on a link pixel; end the line where it is
                e.z = from;
                break;
            }
            px = x;
            py = y;
            x += kDx[next];
            y += kDy[next];
            const int at = node[std::size_t(index(x, y))];
            if (at >= 0) {
                e.z = at;
                break;
            }
            if (walked[std::size_t(index(x, y))]) {
                e.z = from;
                break;
            }
        }
        ++g.nodes[std::size_t(e.a)].ends;
        ++g.nodes[std::size_t(e.z)].ends;
        g.edges.push_back(std::move(e));
    };
    auto leave = [&](int x, int y) {
        const int id = node[std::size_t(index(x, y))];
        for (int k = 0; k < 8; ++k) {
            const int qx = x + kDx[k], qy = y + kDy[k];
            if (b.At(qx, qy) && node[std::size_t(index(qx, qy))] < 0 &&
                !walked[std::size_t(index(qx, qy))])
                walk(id, x, y, qx, qy);
        }
    };
    for (int y = 1; y < n - 1; ++y)
        for (int x = 1; x < n - 1; ++x)
            if (node[std::size_t(index(x, y))] >= 0) leave(x, y);
    // A closed loop has neither end nor fork: one of its pixels becomes its node.
    for (int y = 1; y < n - 1; ++y)
        for (int x = 1; x < n - 1; ++x)
            if (b.At(x, y) && node[std::size_t(index(x, y))] < 0 &&
                !walked[std::size_t(index(x, y))]) {
                pinned[std::size_t(index(x, y))] = 1;
                group(x, y);
                leave(x, y);
            }
    return g;
}

}  // namespace

struct OutlineTracer::Face {
    FT_Library library = nullptr;
    FT_Face face = nullptr;
    ~Face() {
        if (face) FT_Done_Face(face);
        if (library) FT_Done_FreeType(library);
    }
};

OutlineTracer::OutlineTracer(const std::string& font, int raster)
    : face_(std::make_unique<Face>()), raster_(raster) {
    if (FT_Init_FreeType(&face_->library) != 0) throw std::runtime_error("no FreeType");
    if (FT_New_Face(face_->library, font.c_str(), 0, &face_->face) != 0)
        throw std::runtime_error("cannot open " + font);
    if (FT_Set_Pixel_Sizes(face_->face, 0, static_cast<FT_UInt>(raster)) != 0)
        throw std::runtime_error(font + ": cannot be scaled");
}

OutlineTracer::~OutlineTracer() = default;

std::string OutlineTracer::Family() const {
    return face_->face->family_name ? face_->face->family_name : "";
}

bool OutlineTracer::Has(char32_t c) const { return FT_Get_Char_Index(face_->face, c) != 0; }

namespace {

double Length(const TraceLine& line) {
    double sum = 0;
    for (std::size_t k = 1; k < line.size(); ++k)
        sum += std::hypot(line[k].x - line[k - 1].x, line[k].y - line[k - 1].y);
    return sum;
}

// Twigs and blobs that the thinning leaves at forks go; half: half a stroke's width.
void Prune(Graph& g, double half) {
    std::vector<double> length(g.edges.size());
    for (std::size_t k = 0; k < g.edges.size(); ++k) length[k] = Length(g.Line(g.edges[k]));
    auto free = [&](const Edge& e, int at) {  // the node at the other end, if that end is free
        const int other = e.a == at ? e.z : e.a;
        return e.a != e.z && g.nodes[std::size_t(other)].ends == 1 ? other : -1;
    };
    // The flat end of a thick stroke thins to a fork with two twigs, one to each of its
    // corners: both make way for one line from the fork to the middle of the end.
    std::vector<std::vector<std::size_t>> twigs(g.nodes.size());
    for (std::size_t k = 0; k < g.edges.size(); ++k)
        for (int at : {g.edges[k].a, g.edges[k].z})
            if (length[k] <= half + 1.0 && free(g.edges[k], at) >= 0 &&
                g.nodes[std::size_t(at)].ends == 3)
                twigs[std::size_t(at)].push_back(k);
    for (std::size_t at = 0; at < twigs.size(); ++at) {
        if (twigs[at].size() != 2) continue;
        Edge& p = g.edges[twigs[at][0]];
        Edge& q = g.edges[twigs[at][1]];
        const TracePt u = g.nodes[std::size_t(free(p, int(at)))].at;
        const TracePt v = g.nodes[std::size_t(free(q, int(at)))].at;
        p.gone = q.gone = true;
        Node end;
        end.at = {(u.x + v.x) / 2, (u.y + v.y) / 2};
        end.pixel = g.nodes[at].pixel;
        end.ends = 1;
        g.nodes[at].ends -= 1;
        Edge tip;
        tip.a = int(at);
        tip.z = static_cast<int>(g.nodes.size());
        g.nodes.push_back(end);
        length.push_back(std::hypot(end.at.x - g.nodes[at].at.x, end.at.y - g.nodes[at].at.y));
        g.edges.push_back(std::move(tip));
    }
    // Corners of a thick stroke leave short twigs from a fork towards the outer corner: a line
    // from a fork to a free end no longer than half a stroke is such a twig, and goes, shortest
    // first, as long as its fork keeps two other lines. A loop of a few pixels on one node is
    // the remnant of a blob at a fork and goes too. Neither holds anything together.
    std::vector<std::size_t> order(g.edges.size());
    for (std::size_t k = 0; k < g.edges.size(); ++k) order[k] = k;
    std::stable_sort(order.begin(), order.end(),
                     [&](std::size_t p, std::size_t q) { return length[p] < length[q]; });
    for (std::size_t k : order) {
        Edge& e = g.edges[k];
        if (e.gone) continue;
        Node& a = g.nodes[std::size_t(e.a)];
        Node& z = g.nodes[std::size_t(e.z)];
        const bool loop = e.a == e.z && length[k] < 4.0;
        const bool spur = e.a != e.z && length[k] <= half + 1.0 &&
                          ((a.ends == 1 && z.ends >= 3) || (z.ends == 1 && a.ends >= 3));
        if (!loop && !spur) continue;
        e.gone = true;
        --a.ends;
        --z.ends;
    }
}

// Where strokes meet, the thinned lines bend towards a point off their centre lines: the
// middle of the widest ink there, below the bar of a T. Each fork moves to where the straight
// runs of its lines meet, the point nearest them all, and the lines lose the bend: their
// pixels within reach of the fork give way to one straight piece.
void Straighten(Graph& g, double reach) {
    struct Run {
        std::size_t edge;
        bool atStart;
    };
    std::vector<std::vector<Run>> runs(g.nodes.size());
    for (std::size_t k = 0; k < g.edges.size(); ++k) {
        const Edge& e = g.edges[k];
        if (e.gone || e.a == e.z) continue;
        runs[std::size_t(e.a)].push_back({k, true});
        runs[std::size_t(e.z)].push_back({k, false});
    }
    for (std::size_t at = 0; at < g.nodes.size(); ++at) {
        // A pinned node holds the hatching of a filled shape on its rim: it stays.
        if (runs[at].size() < 3 || g.nodes[at].pinned) continue;
        const TracePt old = g.nodes[at].at;
        // The point nearest, in least squares, to the straight runs of its lines, taken from
        // twice the reach off the fork to five times.
        double sxx = 0, sxy = 0, syy = 0, bx = 0, by = 0;
        for (const Run& r : runs[at]) {
            TraceLine line = g.Line(g.edges[r.edge]);
            if (!r.atStart) std::reverse(line.begin(), line.end());
            // Short of the line's other end too, which may bend the same way.
            const double to = std::min(5 * reach, Length(line) - 2 * reach);
            std::size_t near = 0, far = 0;
            double walked = 0;
            for (std::size_t k = 1; k < line.size(); ++k) {
                walked += std::hypot(line[k].x - line[k - 1].x, line[k].y - line[k - 1].y);
                if (walked >= 2 * reach && near == 0) near = k;
                if (walked <= to) far = k;
            }
            if (near == 0 || far <= near) continue;
            const double dx = line[far].x - line[near].x, dy = line[far].y - line[near].y;
            const double span = std::hypot(dx, dy);
            if (span < 1.0) continue;
            const double nx = -dy / span, ny = dx / span;  // the line's normal
            sxx += nx * nx;
            sxy += nx * ny;
            syy += ny * ny;
            const double c = nx * line[near].x + ny * line[near].y;
            bx += nx * c;
            by += ny * c;
        }
        const double det = sxx * syy - sxy * sxy;
        if (det < 0.1) continue;  // the runs are all but parallel: no point to meet at
        const TracePt meet{(syy * bx - sxy * by) / det, (sxx * by - sxy * bx) / det};
        if (std::hypot(meet.x - old.x, meet.y - old.y) > reach) continue;
        g.nodes[at].at = meet;
        for (const Run& r : runs[at]) {
            TraceLine& between = g.edges[r.edge].between;
            auto close = [&](const TracePt& p) {
                return std::hypot(p.x - old.x, p.y - old.y) < 1.5 * reach;
            };
            if (r.atStart)
                while (!between.empty() && close(between.front())) between.erase(between.begin());
            else
                while (!between.empty() && close(between.back())) between.pop_back();
        }
    }
}

// The glyph's ink: the pixels at least half covered by its outline.
std::optional<Bitmap> Render(FT_Face face, int raster, char32_t c) {
    if (FT_Load_Char(face, c, FT_LOAD_RENDER | FT_LOAD_NO_HINTING) != 0) return std::nullopt;
    const FT_Bitmap& glyph = face->glyph->bitmap;
    // The em's top lies the ascent above the baseline, its ascent and descent shared out over
    // the em as the font shares them.
    const double ascent = face->ascender, descent = -face->descender;
    const int baseline = static_cast<int>(std::lround(raster * ascent / (ascent + descent)));
    Bitmap b(raster);
    for (unsigned row = 0; row < glyph.rows; ++row)
        for (unsigned col = 0; col < glyph.width; ++col) {
            const int x = face->glyph->bitmap_left + int(col) + 1;
            const int y = baseline - face->glyph->bitmap_top + int(row) + 1;
            if (!b.Inside(x, y)) continue;
            if (glyph.buffer[row * glyph.pitch + col] >= 128) b.At(x, y) = 1;
        }
    return b;
}

}  // namespace

int OutlineTracer::Pieces(char32_t c) const {
    const std::optional<Bitmap> b = Render(face_->face, raster_, c);
    return b ? static_cast<int>(Label(*b).boxes.size()) : 0;
}

std::vector<TraceLine> OutlineTracer::Trace(char32_t c) const {
    std::optional<Bitmap> rendered = Render(face_->face, raster_, c);
    if (!rendered) return {};
    Bitmap& b = *rendered;

    // A glyph with ink far thicker than a stroke is a filled shape: its rim, a stroke wide, is
    // traced as its outline, and its inside is hatched across.
    const int n = b.Size();
    const std::vector<int> d = Distances(b);
    // Half the width of a Gothic stroke, in pixels; the rim of a filled shape is narrower, so
    // that its outline lies close to the shape's edge.
    const double half = raster_ * 0.045;
    const int rim = std::max(2, raster_ / 40);
    const int deepest = *std::max_element(d.begin(), d.end());
    struct Run {
        int y, x1, x2;
    };
    std::vector<Run> hatch;
    if (deepest > 2.2 * half) {
        const int step = std::max(3, raster_ / 16);
        for (int y = 1; y < n - 1; ++y)
            for (int x = 1; x < n - 1; ++x) {
                const bool inside = d[std::size_t(y) * n + x] > rim;
                if (inside) b.At(x, y) = 0;
                if (!inside || y % step != 0) continue;
                const int start = x;
                while (x + 1 < n - 1 && d[std::size_t(y) * n + x + 1] > rim) b.At(++x, y) = 0;
                hatch.push_back({y, start, x});
            }
    }
    const Ink ink = Label(b);
    Thin(b);

    // Each hatch line runs from the rim's centre line to the rim's centre line, ending on
    // pixels of it that are pinned as nodes, so that the hatching holds on to the outline.
    std::vector<uint8_t> pinned(std::size_t(n) * n, 0);
    auto nearest = [&](int x0, int y0) {
        int best = -1;
        double far = 0;
        const int reach = rim + 3;
        for (int y = std::max(1, y0 - reach); y <= std::min(n - 2, y0 + reach); ++y)
            for (int x = std::max(1, x0 - reach); x <= std::min(n - 2, x0 + reach); ++x) {
                // Rows away count thrice, so that the hatching stays level where it can.
                const double away = std::hypot(x - x0, 3.0 * (y - y0));
                if (b.At(x, y) && (best < 0 || away < far)) {
                    best = y * n + x;
                    far = away;
                }
            }
        return best;
    };
    std::vector<std::pair<int, int>> bars;
    for (const Run& r : hatch) {
        const int left = nearest(r.x1 - 1, r.y), right = nearest(r.x2 + 1, r.y);
        if (left < 0 || right < 0 || left == right) continue;
        pinned[std::size_t(left)] = pinned[std::size_t(right)] = 1;
        bars.emplace_back(left, right);
    }
    Graph g = Follow(b, pinned);
    for (const auto& [left, right] : bars) {
        Edge bar;
        bar.a = g.nodeAt[std::size_t(left)];
        bar.z = g.nodeAt[std::size_t(right)];
        if (bar.a == bar.z) continue;
        ++g.nodes[std::size_t(bar.a)].ends;
        ++g.nodes[std::size_t(bar.z)].ends;
        g.edges.push_back(std::move(bar));
    }

    Prune(g, half);
    Straighten(g, half);

    // Thinning wears a dot (a middle dot, a full stop) down to a pixel or two: such a piece is
    // drawn as a ring round the middle of its ink instead, so that it keeps its size.
    std::vector<int> left(ink.boxes.size(), 0), links(ink.boxes.size(), 0);
    for (int y = 1; y < n - 1; ++y)
        for (int x = 1; x < n - 1; ++x)
            if (b.At(x, y)) ++left[std::size_t(ink.piece[std::size_t(y) * n + x])];
    auto pieceOf = [&](const Edge& e) {
        return std::size_t(ink.piece[std::size_t(g.nodes[std::size_t(e.a)].pixel)]);
    };
    for (const Edge& e : g.edges)
        if (!e.gone) ++links[pieceOf(e)];
    std::vector<TraceLine> lines;
    for (const Edge& e : g.edges) {
        const std::size_t p = pieceOf(e);
        if (!e.gone && left[p] > 2) lines.push_back(g.Line(e));
    }
    for (std::size_t p = 0; p < ink.boxes.size(); ++p) {
        if (left[p] > 2 && links[p] > 0) continue;
        const Box& box = ink.boxes[p];
        const double cx = (box.x1 + box.x2) / 2.0 - 0.5, cy = (box.y1 + box.y2) / 2.0 - 0.5;
        const double rx = std::max(0.5, (box.x2 - box.x1) / 4.0);
        const double ry = std::max(0.5, (box.y2 - box.y1) / 4.0);
        TraceLine ring;
        for (int k = 0; k < 8; ++k) {
            const double a = k * 3.141592653589793 / 4;
            ring.push_back({cx + rx * std::cos(a), cy + ry * std::sin(a)});
        }
        ring.push_back(ring.front());  // closed on the very same point
        lines.push_back(std::move(ring));
    }
    return lines;
}

TraceLine Simplified(const TraceLine& line, double tolerance) {
    if (line.size() < 3) return line;
    std::vector<bool> keep(line.size(), false);
    keep.front() = keep.back() = true;
    std::vector<std::pair<std::size_t, std::size_t>> spans{{0, line.size() - 1}};
    while (!spans.empty()) {
        const auto [a, z] = spans.back();
        spans.pop_back();
        const TracePt p = line[a], q = line[z];
        const double dx = q.x - p.x, dy = q.y - p.y, length = std::hypot(dx, dy);
        double worst = -1;
        std::size_t at = a;
        for (std::size_t k = a + 1; k < z; ++k) {
            const double ax = line[k].x - p.x, ay = line[k].y - p.y;
            const double off =
                length > 0 ? std::fabs(dy * ax - dx * ay) / length : std::hypot(ax, ay);
            if (off > worst) {
                worst = off;
                at = k;
            }
        }
        if (worst > tolerance) {
            keep[at] = true;
            spans.push_back({a, at});
            spans.push_back({at, z});
        }
    }
    TraceLine out;
    for (std::size_t k = 0; k < line.size(); ++k)
        if (keep[k]) out.push_back(line[k]);
    return out;
}
