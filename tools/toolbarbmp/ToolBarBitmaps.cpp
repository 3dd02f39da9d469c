// Draws the program's pictures as Windows bitmaps (.bmp): a 16 x 15 button image for every
// command plug-in, written into the Bitmap folder as <plug-in name>.bmp, and the program's own
// button images and start-up picture, written as a C++ source that compiles them into the
// program. The pictures are plain line drawings on a small pixel canvas, in the manner of the
// drawing commands they stand for.
//
//   toolbarbmp_gen <Bitmap folder> <source file to write>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <map>
#include <numbers>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace {

using Color = std::uint32_t;  // 0xRRGGBB

constexpr Color kInk = 0x000000;
constexpr Color kNew = 0x0000c0;     // what the command makes
constexpr Color kMark = 0xc00000;    // what the user points at
constexpr Color kGrey = 0x808080;
constexpr Color kWhite = 0xffffff;
constexpr Color kPale = 0xa0c8f0;    // fills
constexpr Color kFolder = 0xe0c040;
constexpr Color kBox = 0xa06020;
// Command images are shown as they are: their ground is the tool bars' own grey. The program's
// images use the button face, which the program shows as the button itself.
constexpr Color kCommandGround = 0xefefef;
constexpr Color kButtonFace = 0xc0c0c0;

constexpr int kCellWidth = 16;
constexpr int kCellHeight = 15;

class Canvas {
public:
    Canvas(int width, int height, Color ground)
        : width_(width), height_(height), pixels_(static_cast<std::size_t>(width) * height, ground) {}

    int Width() const { return width_; }
    int Height() const { return height_; }
    Color At(int x, int y) const { return pixels_[static_cast<std::size_t>(y) * width_ + x]; }

    void Dot(int x, int y, Color c) {
        if (x >= 0 && y >= 0 && x < width_ && y < height_)
            pixels_[static_cast<std::size_t>(y) * width_ + x] = c;
    }
    void Line(int x0, int y0, int x1, int y1, Color c) {
        const int dx = std::abs(x1 - x0), sx = x0 < x1 ? 1 : -1;
        const int dy = -std::abs(y1 - y0), sy = y0 < y1 ? 1 : -1;
        int err = dx + dy;
        for (;;) {
            Dot(x0, y0, c);
            if (x0 == x1 && y0 == y1) break;
            const int e2 = 2 * err;
            if (e2 >= dy) { err += dy; x0 += sx; }
            if (e2 <= dx) { err += dx; y0 += sy; }
        }
    }
    // Dashes of `on` pixels with gaps of `off`.
    void Dashed(int x0, int y0, int x1, int y1, Color c, int on = 2, int off = 1) {
        const int n = std::max(std::abs(x1 - x0), std::abs(y1 - y0));
        for (int i = 0; i <= n; ++i) {
            if (i % (on + off) >= on) continue;
            const double t = n == 0 ? 0 : static_cast<double>(i) / n;
            Dot(static_cast<int>(std::lround(x0 + t * (x1 - x0))),
                static_cast<int>(std::lround(y0 + t * (y1 - y0))), c);
        }
    }
    void Frame(int x0, int y0, int x1, int y1, Color c) {
        Line(x0, y0, x1, y0, c);
        Line(x1, y0, x1, y1, c);
        Line(x1, y1, x0, y1, c);
        Line(x0, y1, x0, y0, c);
    }
    void DashedFrame(int x0, int y0, int x1, int y1, Color c) {
        Dashed(x0, y0, x1, y0, c);
        Dashed(x1, y0, x1, y1, c);
        Dashed(x1, y1, x0, y1, c);
        Dashed(x0, y1, x0, y0, c);
    }
    void Fill(int x0, int y0, int x1, int y1, Color c) {
        for (int y = y0; y <= y1; ++y)
            for (int x = x0; x <= x1; ++x) Dot(x, y, c);
    }
    // An elliptic arc about (cx, cy), angles in degrees counter-clockwise from +x, y upward.
    void Arc(double cx, double cy, double rx, double ry, double from, double to, Color c) {
        const int steps = static_cast<int>(std::ceil((to - from) * std::max(rx, ry) / 10)) + 8;
        for (int i = 0; i <= steps; ++i) {
            const double a = (from + (to - from) * i / steps) * std::numbers::pi / 180;
            Dot(static_cast<int>(std::lround(cx + rx * std::cos(a))),
                static_cast<int>(std::lround(cy - ry * std::sin(a))), c);
        }
    }
    void Circle(double cx, double cy, double r, Color c) { Arc(cx, cy, r, r, 0, 360, c); }
    // Paints the region of one colour around (x, y).
    void Flood(int x, int y, Color c) {
        const Color old = At(x, y);
        if (old == c) return;
        std::vector<std::pair<int, int>> todo{{x, y}};
        while (!todo.empty()) {
            auto [px, py] = todo.back();
            todo.pop_back();
            if (px < 0 || py < 0 || px >= width_ || py >= height_ || At(px, py) != old) continue;
            Dot(px, py, c);
            todo.insert(todo.end(), {{px + 1, py}, {px - 1, py}, {px, py + 1}, {px, py - 1}});
        }
    }
    // An arrow head at (x, y) pointing along (dx, dy), one of the eight directions.
    void Head(int x, int y, int dx, int dy, Color c, int size = 2) {
        for (int i = 1; i <= size; ++i) {
            if (dx != 0 && dy != 0) {  // diagonal: the barbs run back along the two axes
                Dot(x - i * dx, y, c);
                Dot(x, y - i * dy, c);
            } else {  // straight: back along the shaft and out to either side
                Dot(x - i * dx - i * dy, y - i * dy + i * dx, c);
                Dot(x - i * dx + i * dy, y - i * dy - i * dx, c);
            }
        }
    }
    // Text in a 3 x 5 pixel font, each pixel drawn as a square of `scale`.
    void Text(int x, int y, const std::string& text, Color c, int scale = 1);

private:
    int width_, height_;
    std::vector<Color> pixels_;
};

const std::map<char, std::vector<std::string>>& Font() {
    static const std::map<char, std::vector<std::string>> font = {
        {'J', {"..#", "..#", "..#", "#.#", ".#."}}, {'W', {"#.#", "#.#", "###", "###", "#.#"}},
        {'X', {"#.#", "#.#", ".#.", "#.#", "#.#"}}, {'D', {"##.", "#.#", "#.#", "#.#", "##."}},
        {'K', {"#.#", "#.#", "##.", "#.#", "#.#"}}, {'3', {"###", "..#", ".##", "..#", "###"}},
        {'t', {".#.", "###", ".#.", ".#.", ".##"}}, {'a', {"...", ".##", "#.#", "#.#", ".##"}},
        {'v', {"...", "#.#", "#.#", "#.#", ".#."}}, {'i', {".#.", "...", ".#.", ".#.", ".#."}},
        {'?', {"##.", "..#", ".#.", "...", ".#."}},
    };
    return font;
}

void Canvas::Text(int x, int y, const std::string& text, Color c, int scale) {
    for (char ch : text) {
        auto glyph = Font().find(ch);
        if (glyph != Font().end()) {
            for (int row = 0; row < 5; ++row)
                for (int col = 0; col < 3; ++col)
                    if (glyph->second[row][col] == '#')
                        Fill(x + col * scale, y + row * scale, x + col * scale + scale - 1,
                             y + row * scale + scale - 1, c);
        }
        x += 4 * scale;
    }
}

// ---- The command plug-ins' images --------------------------------------------------------

void TouchSegment(Canvas& c) {
    const double cx = 10, cy = 6, r = 4, px = 1, py = 13;
    c.Circle(cx, cy, r, kInk);
    // the tangent from the point, on the circle's left side
    const double d = std::hypot(px - cx, py - cy);
    const double a = std::atan2(py - cy, px - cx) + std::acos(r / d);
    const double tx = cx + r * std::cos(a), ty = cy + r * std::sin(a);
    c.Line(static_cast<int>(px), static_cast<int>(py), static_cast<int>(std::lround(px + (tx - px) * 1.25)),
           static_cast<int>(std::lround(py + (ty - py) * 1.25)), kNew);
    c.Fill(0, 12, 1, 13, kMark);
}

void TouchRing(Canvas& c) {
    c.Line(2, 0, 2, 14, kInk);
    c.Line(0, 13, 15, 13, kInk);
    c.Circle(8, 7, 6, kNew);
}

void RingPair(Canvas& c) {
    c.Circle(8, 7, 6, kNew);
    c.Fill(1, 6, 2, 7, kMark);
    c.Fill(13, 6, 14, 7, kMark);
}

void ConicArc(Canvas& c) {
    c.Arc(8, 8, 7, 4, -20, 200, kNew);
    c.Line(7, 8, 9, 8, kInk);
    c.Line(8, 7, 8, 9, kInk);
}

void MidBox(Canvas& c) {
    c.Frame(1, 2, 14, 12, kNew);
    c.Line(6, 7, 9, 7, kMark);
    c.Line(7, 5, 7, 9, kMark);
}

void Polygon6(Canvas& c) {
    int x[7], y[7];
    for (int i = 0; i <= 6; ++i) {
        const double a = i * std::numbers::pi / 3;
        x[i] = static_cast<int>(std::lround(7.5 + 7 * std::cos(a)));
        y[i] = static_cast<int>(std::lround(7 - 6.5 * std::sin(a)));
    }
    for (int i = 0; i < 6; ++i) c.Line(x[i], y[i], x[i + 1], y[i + 1], kNew);
}

void StripeFill(Canvas& c) {
    for (int k = -12; k < 16; k += 3) c.Line(2 + k, 11, 2 + k + 9, 2, kNew);
    // keep the stripes inside the frame
    c.Fill(0, 0, 15, 1, kCommandGround);
    c.Fill(0, 13, 15, 14, kCommandGround);
    c.Fill(0, 0, 0, 14, kCommandGround);
    c.Fill(15, 0, 15, 14, kCommandGround);
    c.Frame(1, 2, 14, 12, kInk);
    for (int y = 3; y <= 11; ++y) c.Dot(1, y, kInk);
}

void Planimeter(Canvas& c) {
    c.Line(2, 12, 4, 2, kInk);
    c.Line(4, 2, 12, 4, kInk);
    c.Line(12, 4, 14, 12, kInk);
    c.Line(14, 12, 2, 12, kInk);
    c.Flood(8, 8, kPale);
    c.Fill(1, 11, 2, 12, kMark);
}

void Restyle(Canvas& c) {
    c.Line(1, 3, 14, 3, kInk);
    c.Line(7, 5, 7, 8, kMark);
    c.Head(7, 8, 0, 1, kMark);
    c.Dashed(1, 11, 14, 11, kNew, 3, 2);
    c.Dashed(1, 12, 14, 12, kNew, 3, 2);
}

void Parallel(Canvas& c) {
    c.Line(0, 11, 10, 1, kInk);
    c.Line(4, 14, 15, 3, kNew);
    c.Line(6, 6, 8, 8, kMark);
    c.Head(8, 8, 1, 1, kMark, 1);
}

void Elongate(Canvas& c) {
    c.Frame(1, 3, 7, 11, kInk);
    c.Line(7, 3, 14, 3, kNew);
    c.Line(7, 11, 14, 11, kNew);
    c.Line(14, 3, 14, 11, kNew);
    c.Dashed(7, 4, 7, 10, kCommandGround, 1, 1);
    c.Line(9, 7, 12, 7, kMark);
    c.Head(12, 7, 1, 0, kMark);
}

void Fillet(Canvas& c) {
    c.Line(3, 14, 3, 8, kInk);
    c.Line(8, 3, 15, 3, kInk);
    c.Arc(8, 8, 5, 5, 90, 180, kNew);
}

void DimShift(Canvas& c) {
    c.Line(2, 13, 2, 3, kInk);
    c.Line(13, 13, 13, 3, kInk);
    c.Line(2, 5, 13, 5, kNew);
    c.Head(2, 5, -1, 0, kNew);
    c.Head(13, 5, 1, 0, kNew);
    c.Line(7, 13, 7, 8, kMark);
    c.Head(7, 8, 0, -1, kMark);
}

void OleResize(Canvas& c) {
    c.Frame(1, 1, 9, 8, kInk);
    c.Flood(5, 5, kPale);
    c.DashedFrame(1, 1, 14, 13, kNew);
    c.Fill(13, 12, 15, 14, kMark);
}

void ArrayRow(Canvas& c) {
    for (int i = 0; i < 3; ++i) c.Frame(1 + 5 * i, 5, 4 + 5 * i, 8, i == 0 ? kInk : kNew);
}

void ArrayMatrix(Canvas& c) {
    for (int j = 0; j < 3; ++j)
        for (int i = 0; i < 3; ++i)
            c.Frame(1 + 5 * i, 1 + 5 * j, 3 + 5 * i, 3 + 5 * j, i + j == 0 ? kInk : kNew);
}

void ArrayPolar(Canvas& c) {
    c.Fill(7, 6, 8, 7, kMark);
    for (int i = 0; i < 6; ++i) {
        const double a = i * std::numbers::pi / 3 + std::numbers::pi / 2;
        const int x = static_cast<int>(std::lround(7.5 + 5.5 * std::cos(a)));
        const int y = static_cast<int>(std::lround(7 - 5.5 * std::sin(a)));
        c.Frame(x - 1, y - 1, x + 1, y + 1, i == 0 ? kInk : kNew);
    }
}

// A file of another format: its letters, a page, and an arrow into the page or out of it.
void Exchange(Canvas& c, const std::string& letters, bool read) {
    c.Text(1, 1, letters, kInk);
    c.Fill(9, 6, 14, 14, kWhite);
    c.Frame(9, 6, 14, 14, kInk);
    if (read) {
        c.Line(1, 10, 8, 10, kNew);
        c.Head(8, 10, 1, 0, kNew);
    } else {
        c.Line(1, 10, 8, 10, kMark);
        c.Head(1, 10, -1, 0, kMark);
    }
}

void Balloon(Canvas& c, double x, double y, double r, Color color) { c.Circle(x, y, r, color); }

void ShapeCallout(Canvas& c) {
    c.Line(0, 13, 9, 13, kMark);
    c.Line(0, 14, 9, 14, kMark);
    c.Line(3, 12, 7, 8, kInk);
    Balloon(c, 10.5, 5, 4.5, kNew);
}

void CalloutAmend(Canvas& c) {
    c.Line(1, 14, 5, 10, kInk);
    Balloon(c, 9, 6, 5, kInk);
    c.Line(6, 6, 8, 8, kMark);
    c.Line(8, 8, 12, 3, kMark);
}

void CalloutAlign(Canvas& c) {
    for (int i = 0; i < 3; ++i) {
        Balloon(c, 3, 2 + 5 * i, 2, kInk);
        c.Line(5, 2 + 5 * i, 13, 2 + 5 * i, kNew);
    }
    c.Line(14, 0, 14, 14, kMark);
}

void CalloutSlide(Canvas& c) {
    c.Line(0, 14, 14, 0, kInk);
    Balloon(c, 6, 8, 3, kNew);
    c.Line(10, 9, 13, 6, kMark);
    c.Head(13, 6, 1, -1, kMark);
}

void CalloutTurn(Canvas& c) {
    Balloon(c, 7, 8, 4, kInk);
    c.Line(10, 11, 14, 14, kInk);
    c.Arc(7, 8, 7, 7, 20, 160, kNew);
    c.Head(14, 6, 0, 1, kNew);
}

void CalloutFlip(Canvas& c) {
    Balloon(c, 3, 8, 2.5, kInk);
    Balloon(c, 12, 8, 2.5, kNew);
    c.Line(5, 10, 7, 13, kInk);
    c.Line(10, 10, 8, 13, kNew);
    c.Line(3, 2, 12, 2, kMark);
    c.Head(3, 2, -1, 0, kMark);
    c.Head(12, 2, 1, 0, kMark);
}

void BarLayout(Canvas& c) {
    c.Frame(1, 1, 14, 13, kInk);
    for (int x = 4; x <= 10; x += 3) {
        c.Line(x, 3, x, 11, kNew);
        c.Fill(x, 4, x + 1, 5, kMark);
        c.Fill(x, 9, x + 1, 10, kMark);
    }
}

void ShadowHours(Canvas& c) {
    c.Fill(1, 10, 4, 13, kInk);
    c.Arc(3, 12, 6, 5, 0, 90, kNew);
    c.Arc(3, 12, 11, 10, 0, 90, kNew);
    c.Line(5, 12, 15, 12, kGrey);
}

void Envelope(Canvas& c) {
    c.Line(0, 5, 15, 5, kInk);
    c.Line(0, 9, 15, 9, kInk);
    c.Line(5, 0, 5, 14, kInk);
    c.Line(9, 0, 9, 14, kInk);
    c.Fill(5, 6, 9, 8, kCommandGround);
    c.Fill(6, 5, 8, 9, kCommandGround);
    c.Dot(5, 5, kNew);
    c.Dot(9, 5, kNew);
    c.Dot(5, 9, kNew);
    c.Dot(9, 9, kNew);
}

const std::vector<std::pair<std::string, std::function<void(Canvas&)>>>& Commands() {
    static const std::vector<std::pair<std::string, std::function<void(Canvas&)>>> commands = {
        {"E_TouchSegment", TouchSegment}, {"E_TouchRing", TouchRing}, {"E_RingPair", RingPair},
        {"E_ConicArc", ConicArc}, {"E_MidBox", MidBox}, {"E_Polygon6", Polygon6},
        {"E_StripeFill", StripeFill}, {"E_Planimeter", Planimeter}, {"E_Restyle", Restyle},
        {"E_Parallel", Parallel}, {"E_Elongate", Elongate}, {"E_Fillet", Fillet},
        {"E_DimShift", DimShift}, {"E_OleResize", OleResize}, {"E_ArrayRow", ArrayRow},
        {"E_ArrayMatrix", ArrayMatrix}, {"E_ArrayPolar", ArrayPolar},
        {"E_JwcRead", [](Canvas& c) { Exchange(c, "JW", true); }},
        {"E_JwcWrite", [](Canvas& c) { Exchange(c, "JW", false); }},
        {"E_Xdf3Read", [](Canvas& c) { Exchange(c, "X3", true); }},
        {"E_DxfRead", [](Canvas& c) { Exchange(c, "DX", true); }},
        {"R_ShapeCallout", ShapeCallout}, {"R_CalloutAmend", CalloutAmend},
        {"R_CalloutAlign", CalloutAlign}, {"R_CalloutSlide", CalloutSlide},
        {"R_CalloutTurn", CalloutTurn}, {"R_CalloutFlip", CalloutFlip},
        {"R_BarLayout", BarLayout}, {"A_ShadowHours", ShadowHours}, {"A_Envelope", Envelope},
    };
    return commands;
}

// ---- The program's own images ------------------------------------------------------------

void Page(Canvas& c, int x0, int y0, int x1, int y1) {
    c.Fill(x0, y0, x1, y1, kWhite);
    c.Frame(x0, y0, x1, y1, kInk);
}

void Lens(Canvas& c, int x, int y, int r) {
    c.Circle(x, y, r, kInk);
    c.Line(x + r - 1, y + r - 1, x + r + 3, y + r + 3, kInk);
    c.Line(x + r, y + r - 1, x + r + 3, y + r + 2, kInk);
}

void Window(Canvas& c, int x0, int y0, int x1, int y1) {
    c.Fill(x0, y0, x1, y1, kWhite);
    c.Fill(x0, y0, x1, y0 + 2, kNew);
    c.Frame(x0, y0, x1, y1, kInk);
}

void Bent(Canvas& c, bool back) {
    // a turning arrow over the top of a half circle
    c.Arc(8, 10, 5, 5, 0, 180, kNew);
    c.Arc(8, 10, 4, 4, 0, 180, kNew);
    if (back)
        c.Head(3, 12, 0, 1, kNew, 2);
    else
        c.Head(13, 12, 0, 1, kNew, 2);
}

const std::vector<std::pair<unsigned, std::function<void(Canvas&)>>>& ProgramImages() {
    static const std::vector<std::pair<unsigned, std::function<void(Canvas&)>>> images = {
        {57600, [](Canvas& c) {  // new drawing
             Page(c, 3, 1, 12, 13);
             c.Line(9, 1, 12, 4, kInk);
             c.Fill(10, 1, 12, 2, kButtonFace);
             c.Dot(12, 3, kButtonFace);
         }},
        {57601, [](Canvas& c) {  // open
             c.Fill(1, 4, 6, 5, kFolder);
             c.Fill(1, 5, 14, 12, kFolder);
             c.Frame(1, 5, 14, 12, kInk);
             c.Line(1, 4, 6, 4, kInk);
         }},
        {57603, [](Canvas& c) {  // save
             c.Fill(2, 1, 13, 13, 0x203080);
             c.Fill(4, 2, 11, 6, kWhite);
             c.Fill(5, 9, 10, 13, kGrey);
             c.Frame(2, 1, 13, 13, kInk);
         }},
        {57605, [](Canvas& c) {  // page settings
             Page(c, 2, 1, 11, 13);
             c.Line(4, 4, 9, 4, kNew);
             c.Line(4, 7, 9, 7, kNew);
             c.Line(4, 10, 7, 10, kNew);
             c.Line(13, 1, 13, 13, kMark);
             c.Head(13, 1, 0, -1, kMark, 1);
             c.Head(13, 13, 0, 1, kMark, 1);
         }},
        {57607, [](Canvas& c) {  // print
             Page(c, 4, 1, 11, 6);
             c.Fill(1, 6, 14, 11, kGrey);
             c.Frame(1, 6, 14, 11, kInk);
             Page(c, 4, 10, 11, 14);
         }},
        {57609, [](Canvas& c) {  // preview
             Page(c, 1, 1, 9, 13);
             Lens(c, 9, 8, 3);
         }},
        {40103, [](Canvas& c) { Bent(c, true); }},   // undo
        {40104, [](Canvas& c) { Bent(c, false); }},  // redo
        {40433, [](Canvas& c) {  // parts: load
             c.Fill(2, 7, 13, 13, kBox);
             c.Frame(2, 7, 13, 13, kInk);
             c.Line(7, 0, 7, 9, kNew);
             c.Line(8, 0, 8, 9, kNew);
             c.Head(7, 10, 0, 1, kNew, 3);
             c.Head(8, 10, 0, 1, kNew, 3);
         }},
        {40434, [](Canvas& c) {  // parts: register
             c.Fill(2, 7, 13, 13, kBox);
             c.Frame(2, 7, 13, 13, kInk);
             c.Line(7, 1, 7, 10, kMark);
             c.Line(8, 1, 8, 10, kMark);
             c.Head(7, 1, 0, -1, kMark, 3);
             c.Head(8, 1, 0, -1, kMark, 3);
         }},
        {40105, [](Canvas& c) {  // zoom in
             Lens(c, 6, 6, 4);
             c.Line(4, 6, 8, 6, kNew);
             c.Line(6, 4, 6, 8, kNew);
         }},
        {40106, [](Canvas& c) {  // zoom out
             Lens(c, 6, 6, 4);
             c.Line(4, 6, 8, 6, kNew);
         }},
        {40112, [](Canvas& c) {  // zoom to a window
             c.DashedFrame(1, 1, 11, 9, kNew);
             Lens(c, 9, 8, 2);
         }},
        {40113, [](Canvas& c) {  // pan
             c.Line(7, 1, 7, 13, kInk);
             c.Line(1, 7, 13, 7, kInk);
             c.Head(7, 1, 0, -1, kInk);
             c.Head(7, 13, 0, 1, kInk);
             c.Head(1, 7, -1, 0, kInk);
             c.Head(13, 7, 1, 0, kInk);
         }},
        {40109, [](Canvas& c) {  // home screen
             c.Line(1, 7, 7, 1, kInk);
             c.Line(7, 1, 13, 7, kInk);
             c.Fill(3, 7, 11, 13, kWhite);
             c.Frame(3, 7, 11, 13, kInk);
             c.Fill(6, 9, 8, 13, kNew);
         }},
        {40107, [](Canvas& c) {  // previous screen
             c.Fill(5, 6, 13, 8, kNew);
             for (int i = 0; i < 5; ++i) c.Line(5 - i, 7 - i, 5 - i, 7 + i, kNew);
         }},
        {40108, [](Canvas& c) {  // next screen
             c.Fill(2, 6, 10, 8, kNew);
             for (int i = 0; i < 5; ++i) c.Line(10 + i, 7 - i, 10 + i, 7 + i, kNew);
         }},
        {40111, [](Canvas& c) {  // everything
             c.Frame(1, 1, 14, 13, kInk);
             c.Circle(7.5, 7, 4, kNew);
             c.Line(3, 11, 12, 3, kNew);
         }},
        {40110, [](Canvas& c) {  // redraw
             c.Arc(7.5, 7, 5, 5, 60, 360, kNew);
             c.Head(10, 2, 1, -1, kNew);
         }},
        {57648, [](Canvas& c) {  // new window
             Window(c, 1, 1, 12, 11);
             c.Line(11, 10, 15, 10, kMark);
             c.Line(13, 8, 13, 12, kMark);
         }},
        {57650, [](Canvas& c) {  // cascade
             Window(c, 1, 1, 10, 9);
             Window(c, 5, 5, 14, 13);
         }},
        {57651, [](Canvas& c) {  // tile
             Window(c, 0, 1, 7, 13);
             Window(c, 8, 1, 15, 13);
         }},
        {57666, [](Canvas& c) { c.Text(4, 2, "?", kNew, 2); }},  // help contents
        {57664, [](Canvas& c) {  // about
             c.Circle(7.5, 7, 6.5, kNew);
             c.Text(4, 3, "i", kNew, 2);
         }},
        // The selector bars: the images of their lists' buttons (shown while a bar stands
        // upright) and of their other buttons.
        {40413, [](Canvas& c) {  // recent commands
             for (int y : {3, 7, 11}) c.Line(5, y, 13, y, kInk);
             c.Head(3, 3, 1, 0, kNew, 2);
         }},
        {57665, [](Canvas& c) {  // exit
             c.Frame(2, 1, 9, 13, kInk);
             c.Line(6, 7, 14, 7, kMark);
             c.Head(14, 7, 1, 0, kMark, 2);
         }},
        {40409, [](Canvas& c) {  // write layer
             for (int i = 0; i < 3; ++i) c.Frame(2 + 2 * i, 2 + 4 * i, 11 + 2 * i, 4 + 4 * i, kInk);
             c.Fill(7, 11, 12, 11, kNew);
         }},
        {40421, [](Canvas& c) {  // scale
             c.Line(1, 10, 14, 10, kInk);
             for (int x = 1; x <= 14; x += 3) c.Line(x, 10, x, x % 2 == 0 ? 6 : 8, kInk);
             c.Line(3, 3, 12, 3, kNew);
         }},
        {40428, [](Canvas& c) {  // auxiliary layer on or off
             c.Dashed(1, 4, 14, 4, kGrey);
             c.Dashed(1, 10, 14, 10, kGrey);
             c.Dashed(5, 1, 5, 13, kGrey);
         }},
        {40406, [](Canvas& c) {  // shown layers
             for (int i = 0; i < 3; ++i) c.Frame(1, 1 + 4 * i, 9, 3 + 4 * i, kInk);
             Lens(c, 11, 9, 2);
         }},
        {40412, [](Canvas& c) {  // snap mode
             c.Line(7, 1, 7, 13, kInk);
             c.Line(1, 7, 13, 7, kInk);
             c.Frame(5, 5, 9, 9, kMark);
         }},
        {40414, [](Canvas& c) {  // select or deselect
             c.Frame(2, 2, 12, 12, kNew);
             c.Line(4, 7, 6, 10, kMark);
             c.Line(6, 10, 11, 4, kMark);
         }},
        {40415, [](Canvas& c) {  // inside the window
             c.DashedFrame(1, 1, 14, 13, kInk);
             c.Circle(7.5, 7, 3, kNew);
         }},
        {40416, [](Canvas& c) {  // crossing the window
             c.DashedFrame(1, 1, 9, 13, kInk);
             c.Circle(9, 7, 3, kNew);
         }},
        {40417, [](Canvas& c) {  // outside the window
             c.DashedFrame(1, 1, 7, 13, kInk);
             c.Circle(11, 7, 2.5, kNew);
         }},
        {40221, [](Canvas& c) {  // grid
             for (int i = 2; i <= 13; i += 3)
                 for (int j = 2; j <= 12; j += 3) c.Dot(i, j, kInk);
         }},
        {40222, [](Canvas& c) {  // orthogonal
             c.Line(3, 12, 13, 12, kNew);
             c.Line(3, 2, 3, 12, kNew);
             c.Frame(3, 9, 6, 12, kInk);
         }},
        {40223, [](Canvas& c) {  // angle steps
             c.Line(2, 12, 14, 12, kNew);
             c.Line(2, 12, 11, 3, kNew);
             c.Arc(2, 12, 6, 6, 0, 45, kInk);
         }},
        {40010, [](Canvas& c) {  // system settings
             c.Circle(7.5, 7, 5, kInk);
             c.Circle(7.5, 7, 2, kInk);
             for (int i = 0; i < 8; ++i) {
                 const double a = i * std::numbers::pi / 4;
                 c.Dot(static_cast<int>(std::lround(7.5 + 6.5 * std::cos(a))),
                       static_cast<int>(std::lround(7 - 6.5 * std::sin(a))), kInk);
             }
         }},
        {40411, [](Canvas& c) {  // line type
             c.Line(1, 3, 14, 3, kInk);
             c.Dashed(1, 7, 14, 7, kInk, 3, 2);
             c.Dashed(1, 11, 14, 11, kInk, 1, 1);
         }},
        {40424, [](Canvas& c) {  // start line end
             c.Line(2, 7, 14, 7, kInk);
             c.Head(2, 7, -1, 0, kNew, 3);
         }},
        {40425, [](Canvas& c) {  // end line end
             c.Line(1, 7, 13, 7, kInk);
             c.Head(13, 7, 1, 0, kNew, 3);
         }},
        {40426, [](Canvas& c) {  // point mark
             c.Line(4, 3, 11, 10, kNew);
             c.Line(11, 3, 4, 10, kNew);
             c.Circle(7.5, 6.5, 3, kInk);
         }},
    };
    return images;
}

// The start-up picture: the program's name over a small drawing on squared paper.
Canvas Splash() {
    const Color blue = 0x203080;
    Canvas c(360, 220, kWhite);
    for (int x = 20; x < 340; x += 10) c.Line(x, 16, x, 203, 0xd8e4f4);
    for (int y = 16; y < 204; y += 10) c.Line(20, y, 339, y, 0xd8e4f4);
    c.Text(30, 30, "tavKiv", blue, 8);
    c.Fill(30, 80, 213, 82, kMark);
    // a part with a hole, its centre lines and a dimension
    c.Frame(200, 110, 320, 180, kInk);
    c.Circle(260, 145, 22, kInk);
    c.Dashed(230, 145, 290, 145, kMark, 6, 3);
    c.Dashed(260, 115, 260, 175, kMark, 6, 3);
    c.Line(200, 195, 320, 195, blue);
    c.Head(200, 195, -1, 0, blue, 4);
    c.Head(320, 195, 1, 0, blue, 4);
    c.Line(200, 183, 200, 199, blue);
    c.Line(320, 183, 320, 199, blue);
    c.Arc(110, 150, 60, 35, 0, 180, blue);
    c.Line(50, 150, 170, 150, kInk);
    c.Frame(0, 0, 359, 219, blue);
    c.Frame(1, 1, 358, 218, blue);
    return c;
}

// The program's icon on its windows: a sheet of squared paper with a part and its dimension,
// as the start-up picture shows it.
Canvas Icon() {
    const Color blue = 0x203080;
    Canvas c(32, 32, kWhite);
    for (int x = 4; x < 31; x += 4) c.Line(x, 2, x, 29, 0xd8e4f4);
    for (int y = 4; y < 30; y += 4) c.Line(2, y, 29, y, 0xd8e4f4);
    c.Fill(3, 3, 28, 6, blue);
    c.Frame(6, 10, 25, 22, kInk);
    c.Circle(15.5, 16, 4, kMark);
    c.Line(6, 26, 25, 26, blue);
    c.Head(6, 26, -1, 0, blue, 2);
    c.Head(25, 26, 1, 0, blue, 2);
    c.Frame(0, 0, 31, 31, blue);
    c.Frame(1, 1, 30, 30, blue);
    return c;
}

// ---- Bitmap files -------------------------------------------------------------------------

void Put16(std::vector<std::uint8_t>& out, unsigned v) {
    out.push_back(static_cast<std::uint8_t>(v));
    out.push_back(static_cast<std::uint8_t>(v >> 8));
}

void Put32(std::vector<std::uint8_t>& out, std::uint32_t v) {
    Put16(out, v & 0xffff);
    Put16(out, v >> 16);
}

// A bottom-up bitmap with the 40-byte header: 24 bits a pixel, or 4 bits with the colours the
// picture uses as its table (at most 16).
std::vector<std::uint8_t> Bitmap(const Canvas& c, bool indexed) {
    std::vector<Color> palette;
    if (indexed) {
        for (int y = 0; y < c.Height(); ++y)
            for (int x = 0; x < c.Width(); ++x)
                if (std::find(palette.begin(), palette.end(), c.At(x, y)) == palette.end())
                    palette.push_back(c.At(x, y));
        if (palette.size() > 16) throw std::runtime_error("more than 16 colours");
        palette.resize(16, 0);
    }
    const int bits = indexed ? 4 : 24;
    const std::uint32_t rowBytes = (static_cast<std::uint32_t>(c.Width()) * bits + 31) / 32 * 4;
    const std::uint32_t offset = 14 + 40 + static_cast<std::uint32_t>(palette.size()) * 4;
    const std::uint32_t size = offset + rowBytes * static_cast<std::uint32_t>(c.Height());
    std::vector<std::uint8_t> out;
    out.push_back('B');
    out.push_back('M');
    Put32(out, size);
    Put32(out, 0);
    Put32(out, offset);
    Put32(out, 40);
    Put32(out, static_cast<std::uint32_t>(c.Width()));
    Put32(out, static_cast<std::uint32_t>(c.Height()));
    Put16(out, 1);
    Put16(out, static_cast<unsigned>(bits));
    Put32(out, 0);  // no compression
    Put32(out, rowBytes * static_cast<std::uint32_t>(c.Height()));
    Put32(out, 2835);  // 72 dots an inch
    Put32(out, 2835);
    Put32(out, static_cast<std::uint32_t>(palette.size()));
    Put32(out, 0);
    for (Color p : palette) Put32(out, p);  // blue, green, red, 0: the same bytes as 0xRRGGBB
    for (int y = c.Height() - 1; y >= 0; --y) {
        const std::size_t start = out.size();
        for (int x = 0; x < c.Width(); ++x) {
            const Color p = c.At(x, y);
            if (indexed) {
                const auto index = static_cast<std::uint8_t>(
                    std::find(palette.begin(), palette.end(), p) - palette.begin());
                if (x % 2 == 0)
                    out.push_back(static_cast<std::uint8_t>(index << 4));
                else
                    out.back() |= index;
            } else {
                out.push_back(static_cast<std::uint8_t>(p));
                out.push_back(static_cast<std::uint8_t>(p >> 8));
                out.push_back(static_cast<std::uint8_t>(p >> 16));
            }
        }
        out.resize(start + rowBytes, 0);
    }
    return out;
}

// Written beside and renamed into place, so an interrupted build leaves no half file.
void WriteFile(const std::filesystem::path& path, const std::string& bytes) {
    const std::filesystem::path temporary = path.string() + ".tmp";
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        if (!out) throw std::runtime_error("cannot write " + temporary.string());
    }
    std::filesystem::rename(temporary, path);
}

std::string Bytes(const std::vector<std::uint8_t>& v) { return std::string(v.begin(), v.end()); }

std::string CArray(const std::string& name, const std::vector<std::uint8_t>& bytes) {
    std::string text = "const unsigned char ";
    text.append(name).append("[] = {");
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        if (i % 24 == 0) text.append("\n   ");
        text.append(" ").append(std::to_string(bytes[i])).append(",");
    }
    return text.append("\n};\n");
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::cerr << "usage: toolbarbmp_gen <Bitmap folder> <source file>\n";
        return 2;
    }
    try {
        const std::filesystem::path folder = argv[1];
        for (const auto& [name, draw] : Commands()) {
            Canvas c(kCellWidth, kCellHeight, kCommandGround);
            draw(c);
            WriteFile(folder / (name + ".bmp"), Bytes(Bitmap(c, false)));
        }

        std::string source =
            "// Made by the build (tools/toolbarbmp) from the drawings there; do not edit.\n"
            "#include \"app/shell/ProgramBitmaps.h\"\n\nnamespace {\n\n";
        std::string lookup;
        for (const auto& [id, draw] : ProgramImages()) {
            Canvas c(kCellWidth, kCellHeight, kButtonFace);
            draw(c);
            const std::string name = "kImage" + std::to_string(id);
            source += CArray(name, Bitmap(c, false));
            lookup += "    case " + std::to_string(id) + ": return " + name + ";\n";
        }
        source += CArray("kSplash", Bitmap(Splash(), true));
        lookup += "    case kSplashBitmap: return kSplash;\n";
        source += CArray("kIcon", Bitmap(Icon(), true));
        lookup += "    case kProgramIcon: return kIcon;\n";
        source += "\n}  // namespace\n\nstd::span<const std::uint8_t> ProgramBitmap(unsigned id) {\n"
                  "    switch (id) {\n" + lookup +
                  "    default: return {};\n    }\n}\n";
        WriteFile(argv[2], source);
    } catch (const std::exception& e) {
        std::cerr << "toolbarbmp_gen: " << e.what() << "\n";
        return 1;
    }
    return 0;
}
