#include "OutlineTracer.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <stdexcept>
#include <unordered_set>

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

// The skeleton's lines: from every end or fork along the pixels between, then the closed loops
// that have neither.
std::vector<TraceLine> Follow(const Bitmap& b) {
    const int n = b.Size();
    std::unordered_set<uint64_t> walked;
    auto key = [n](int x1, int y1, int x2, int y2) {
        uint64_t a = uint64_t(y1) * n + x1, c = uint64_t(y2) * n + x2;
        if (a > c) std::swap(a, c);
        return a << 32 | c;
    };
    auto point = [](int x, int y) { return TracePt{x - 0.5, y - 0.5}; };  // border taken off
    std::vector<TraceLine> lines;
    auto walk = [&](int x0, int y0, int k0) {
        TraceLine line{point(x0, y0)};
        int px = x0, py = y0, x = x0 + kDx[k0], y = y0 + kDy[k0];
        walked.insert(key(px, py, x, y));
        line.push_back(point(x, y));
        while (b.Degree(x, y) == 2) {
            int next = -1;
            for (int k = 0; k < 8; ++k) {
                const int nx = x + kDx[k], ny = y + kDy[k];
                if (b.At(nx, ny) && !(nx == px && ny == py) && !walked.count(key(x, y, nx, ny)))
                    next = k;
            }
            if (next < 0) break;
            px = x;
            py = y;
            x += kDx[next];
            y += kDy[next];
            walked.insert(key(px, py, x, y));
            line.push_back(point(x, y));
            if (x == x0 && y == y0) break;
        }
        lines.push_back(std::move(line));
    };
    for (int pass = 0; pass < 2; ++pass)
        for (int y = 1; y < n - 1; ++y)
            for (int x = 1; x < n - 1; ++x) {
                if (!b.At(x, y)) continue;
                const int degree = b.Degree(x, y);
                if ((pass == 0) == (degree == 2)) continue;
                if (degree == 0) {
                    lines.push_back({point(x, y), point(x, y)});
                    continue;
                }
                for (int k = 0; k < 8; ++k)
                    if (b.At(x + kDx[k], y + kDy[k]) &&
                        !walked.count(key(x, y, x + kDx[k], y + kDy[k])))
                        walk(x, y, k);
            }
    return lines;
}

double Length(const TraceLine& line) {
    double sum = 0;
    for (std::size_t k = 1; k < line.size(); ++k)
        sum += std::hypot(line[k].x - line[k - 1].x, line[k].y - line[k - 1].y);
    return sum;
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

std::vector<TraceLine> OutlineTracer::Trace(char32_t c) const {
    FT_Face face = face_->face;
    if (FT_Load_Char(face, c, FT_LOAD_RENDER | FT_LOAD_NO_HINTING) != 0) return {};
    const FT_Bitmap& glyph = face->glyph->bitmap;
    // The em's top lies the ascent above the baseline, its ascent and descent shared out over
    // the em as the font shares them.
    const double ascent = face->ascender, descent = -face->descender;
    const int baseline = static_cast<int>(std::lround(raster_ * ascent / (ascent + descent)));
    Bitmap b(raster_);
    for (unsigned row = 0; row < glyph.rows; ++row)
        for (unsigned col = 0; col < glyph.width; ++col) {
            const int x = face->glyph->bitmap_left + int(col) + 1;
            const int y = baseline - face->glyph->bitmap_top + int(row) + 1;
            if (!b.Inside(x, y)) continue;
            if (glyph.buffer[row * glyph.pitch + col] >= 128) b.At(x, y) = 1;
        }

    // A glyph with ink far thicker than a stroke is a filled shape: its rim, a stroke wide, is
    // traced as its outline, and its inside is hatched across.
    const int n = b.Size();
    const std::vector<int> d = Distances(b);
    // Half the width of a Gothic stroke, in pixels; the rim of a filled shape is narrower, so
    // that its outline lies close to the shape's edge.
    const double half = raster_ * 0.045;
    const int rim = std::max(2, raster_ / 40);
    const int deepest = *std::max_element(d.begin(), d.end());
    std::vector<TraceLine> hatch;
    if (deepest > 2.2 * half) {
        const int step = std::max(3, raster_ / 16);
        for (int y = 1; y < n - 1; ++y)
            for (int x = 1; x < n - 1; ++x) {
                const bool inside = d[std::size_t(y) * n + x] > rim;
                if (inside) b.At(x, y) = 0;
                if (!inside || y % step != 0) continue;
                const int start = x;
                while (x + 1 < n - 1 && d[std::size_t(y) * n + x + 1] > rim) b.At(++x, y) = 0;
                hatch.push_back({{start - 0.5, y - 0.5}, {x - 0.5, y - 0.5}});
            }
    }
    // Each piece of ink, to find the dots the thinning wears away to nothing.
    std::vector<int> piece(std::size_t(n) * n, -1);
    struct Box {
        int x1, y1, x2, y2, left = 0;
    };
    std::vector<Box> boxes;
    for (int y = 1; y < n - 1; ++y)
        for (int x = 1; x < n - 1; ++x) {
            if (!b.At(x, y) || piece[std::size_t(y) * n + x] >= 0) continue;
            const int id = static_cast<int>(boxes.size());
            Box box{x, y, x, y};
            std::vector<std::pair<int, int>> todo{{x, y}};
            piece[std::size_t(y) * n + x] = id;
            while (!todo.empty()) {
                const auto [px, py] = todo.back();
                todo.pop_back();
                box = {std::min(box.x1, px), std::min(box.y1, py), std::max(box.x2, px),
                       std::max(box.y2, py)};
                for (int k = 0; k < 8; ++k) {
                    const int qx = px + kDx[k], qy = py + kDy[k];
                    int& mark = piece[std::size_t(qy) * n + qx];
                    if (b.At(qx, qy) && mark < 0) {
                        mark = id;
                        todo.emplace_back(qx, qy);
                    }
                }
            }
            boxes.push_back(box);
        }
    Thin(b);
    for (int y = 1; y < n - 1; ++y)
        for (int x = 1; x < n - 1; ++x)
            if (b.At(x, y)) ++boxes[piece[std::size_t(y) * n + x]].left;
    std::vector<TraceLine> lines = Follow(b);
    // A dot (a middle dot, a full stop) thins to a pixel or two: it is drawn as a ring round
    // the middle of its ink instead, so that it keeps its size.
    for (const Box& box : boxes) {
        if (box.left > 2) continue;
        const double cx = (box.x1 + box.x2) / 2.0 - 0.5, cy = (box.y1 + box.y2) / 2.0 - 0.5;
        const double rx = std::max(0.5, (box.x2 - box.x1) / 4.0);
        const double ry = std::max(0.5, (box.y2 - box.y1) / 4.0);
        TraceLine ring;
        for (int k = 0; k <= 8; ++k) {
            const double a = k * 3.141592653589793 / 4;
            ring.push_back({cx + rx * std::cos(a), cy + ry * std::sin(a)});
        }
        lines.push_back(std::move(ring));
    }
    // Corners of a thick stroke leave short twigs from a fork towards the outer corner; a line
    // that starts at a fork, ends free and is no longer than half a stroke is such a twig.
    auto twig = [&](const TraceLine& line) {
        if (Length(line) > half + 1.0) return false;
        auto degree = [&](const TracePt& p) {
            return b.Degree(int(p.x + 1.0), int(p.y + 1.0));
        };
        const int a = degree(line.front()), z = degree(line.back());
        // A link of a pixel or two between the pixels of one fork adds nothing either.
        if (a >= 3 && z >= 3) return Length(line) < 2.0;
        return (a == 1 && z >= 3) || (z == 1 && a >= 3);
    };
    lines.erase(std::remove_if(lines.begin(), lines.end(), twig), lines.end());
    lines.insert(lines.end(), hatch.begin(), hatch.end());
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
