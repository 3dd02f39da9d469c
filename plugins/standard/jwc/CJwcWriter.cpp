#include "plugins/standard/jwc/CJwcWriter.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

#include "base/CKivArc.h"
#include "base/CKivArrow.h"
#include "base/CKivCircle.h"
#include "base/CKivEllipse.h"
#include "base/CKivFont.h"
#include "base/CKivLine.h"
#include "base/CKivOval.h"
#include "base/CKivStream.h"
#include "plugins/standard/jwc/JwcConvert.h"
#include "plugins/standard/jwc/JwcFormat.h"

namespace kiv::jwc {

namespace {

// The format's own signature, which readers of the format look for; the "f" at offset 22 marks
// the variant with float group scales.
constexpr char kSignature[] = "jw_cad(c)data.......a.f.m...............";
static_assert(sizeof kSignature - 1 == kSignatureSize && kSignature[22] == 'f');

constexpr int kPen = 0;  // every element is drawn with pen 0

bool Usable(double scale) { return scale > 0.0 && std::isfinite(scale); }

// A style size in the file's units: truncated, and kept inside 16 bits.
std::int16_t StyleUnits(double mm, double perMm) {
    using Limits = std::numeric_limits<std::int16_t>;
    const double v = std::trunc(mm * perMm);
    if (std::isnan(v)) return 0;
    return static_cast<std::int16_t>(std::clamp(v, double(Limits::min()), double(Limits::max())));
}

}  // namespace

int CJwcStyleTable::FindOrAdd(double width, double height, double spacing) {
    const auto same = std::find_if(styles.begin(), styles.end(), [&](const JwcTextStyle& s) {
        return s.width == width && s.height == height && s.spacing == spacing;
    });
    if (same != styles.end()) return static_cast<int>(same - styles.begin());
    if (static_cast<int>(styles.size()) < kMaxStyles) {
        styles.push_back({width, height, spacing});
        return static_cast<int>(styles.size()) - 1;
    }
    // Tenths of a millimetre, truncated; the spacing plays no part. The first of equals wins.
    int best = 0;
    double bestDistance = std::numeric_limits<double>::infinity();
    for (std::size_t i = 0; i < styles.size(); ++i) {
        const double d = std::fabs(std::trunc((styles[i].height - height) * 10)) +
                         std::fabs(std::trunc((styles[i].width - width) * 10));
        if (d < bestDistance) {
            bestDistance = d;
            best = static_cast<int>(i);
        }
    }
    return best;
}

void CJwcWriter::Begin(double sheetPerUnit) {
    Clear();
    sheetPerUnit_ = Usable(sheetPerUnit) ? sheetPerUnit : 1.0;
}

void CJwcWriter::Clear() {
    points.clear();
    lines.clear();
    arcs.clear();
    texts.clear();
    styles.Clear();
    arrowSize = CKivPoint(3.0, 1.5);
}

void CJwcWriter::AddPoint(const CKivPoint& position, int layer) {
    points.push_back({Sheet(position), LayerByte(layer)});
}

// The heads are as large on the sheet at any scale, as the drawing shows them.
void CJwcWriter::AddLine(const CKivLine& line, int layer, int pattern, const CKivArrow& ends) {
    const CKivPoint p1 = Sheet(line.p1), p2 = Sheet(line.p2);
    lines.push_back({p1, p2, LayerByte(layer), pattern});
    if (ends.start != 0) AddHead(p1, p2, layer);
    if (ends.end != 0) AddHead(p2, p1, layer);
}

void CJwcWriter::AddHead(const CKivPoint& tip, const CKivPoint& toward, int layer) {
    const CKivAngle a(tip, toward);
    for (double side : {arrowSize.y, -arrowSize.y})
        lines.push_back({tip + a._1ji(CKivPoint(arrowSize.x, side)), tip, LayerByte(layer), 0});
}

void CJwcWriter::AddCircle(const CKivCircle& circle, int layer, int pattern) {
    JwcArcRec r;
    r.centre = Sheet(circle.centre);
    r.radius = Sheet(circle.radius);
    r.layer = LayerByte(layer);
    r.pattern = pattern;
    arcs.push_back(r);
}

void CJwcWriter::AddArc(const CKivArc& arc, int layer, int pattern) {
    JwcArcRec r;
    r.centre = Sheet(arc.circle.centre);
    r.radius = Sheet(arc.circle.radius);
    r.start = FixedDegrees(arc.start);
    r.end = FixedDegrees(arc.end);
    r.layer = LayerByte(layer);
    r.pattern = pattern;
    arcs.push_back(r);
}

JwcArcRec CJwcWriter::OvalRecord(const CKivOval& oval, int layer, int pattern,
                                 double& turn) const {
    double first = std::fabs(Sheet(oval.radii.x)), second = std::fabs(Sheet(oval.radii.y));
    if (!std::isfinite(first) || !std::isfinite(second)) first = second = 0.0;
    const auto flatness = [&] { return first > 0.0 ? std::trunc(second / first * 10000) : 1e9; };
    turn = 0.0;
    // The flatness holds ratios below 6.5536 only; a flatter oval is written from its other
    // axis, which the tilt then follows.
    if (second > 0.0 && flatness() > 65535) {
        std::swap(first, second);
        turn = 90.0;
    }
    JwcArcRec r;
    r.centre = Sheet(oval.centre);
    r.radius = first;
    r.flatness = first > 0.0 ? static_cast<std::uint16_t>(flatness()) : kCircular;
    r.tilt = FixedDegrees(oval.rotation + CKivAngle(turn, 0));
    r.layer = LayerByte(layer);
    r.pattern = pattern;
    return r;
}

void CJwcWriter::AddOval(const CKivOval& oval, int layer, int pattern) {
    double turn;
    arcs.push_back(OvalRecord(oval, layer, pattern, turn));
}

void CJwcWriter::AddEllipse(const CKivEllipse& ellipse, int layer, int pattern) {
    double turn;
    JwcArcRec r = OvalRecord(ellipse.oval, layer, pattern, turn);
    // The file holds eccentric angles on the oval as stored (the truncated flatness).
    const double f = r.flatness / 10000.0;
    const auto eccentric = [&](const CKivAngle& direction) {
        const double phi = (direction - CKivAngle(turn, 0)).GetDeg(0);
        return FixedDegrees(CKivAngle(EccentricOfDirection(phi, f), 0));
    };
    r.start = eccentric(ellipse.start);
    r.end = eccentric(ellipse.end);
    arcs.push_back(r);
}

void CJwcWriter::AddText(const CKivPoint& base, const CKivFont& style, const CKivStream& text) {
    JwcTextRec r;
    r.base = Sheet(base);
    r.style = styles.FindOrAdd(style.width, style.height, style.spacing);
    r.bytes = text.Str();
    // Every byte is one cell: a double-byte character is as wide as two single ones. The
    // style's sizes are sheet mm.
    const double n = static_cast<double>(r.bytes.size());
    const double length = n * style.width + (n - 1) * style.spacing;
    r.end = r.base + style.angle.Rotate() * length;
    texts.push_back(std::move(r));
}

std::string CJwcWriter::Encode(const CKivPoint& paperSize, double groupScale) const {
    const JwcSheet sheet = SheetForPaper(paperSize);
    // One unit to the millimetre (readers take the count from the file): a position then reaches
    // the file as the float nearest to its sheet mm, and back exactly where a float holds it.
    const int unitCount = static_cast<int>(sheet.longSide);
    const double perMm = unitCount / sheet.longSide;
    // The exact halves, as the reader takes them: halves cut to whole millimetres would move
    // every element of an A0, A1, A3 or A4 sheet by half a millimetre on each save.
    const double halfLong = sheet.longSide / 2, halfShort = sheet.shortSide / 2;
    const auto x = [&](double v) { return static_cast<float>((v + halfLong) * perMm); };
    const auto y = [&](double v) { return static_cast<float>((v + halfShort) * perMm); };
    const std::uint8_t colour = JwcColour(kPen);

    JwcDrawing d;
    d.signature = kSignature;
    d.paperCode = sheet.code;
    d.unitCount = unitCount;
    d.styleFlags.fill(1);
    for (int slot = 0; slot < kStyleSlots; ++slot) {
        const auto i = static_cast<std::size_t>(slot);
        const JwcTextStyle& s = slot >= 1 && i <= styles.styles.size() ? styles.styles[i - 1]
                                                                      : CJwcStyleTable::kDefault;
        d.widths[i] = StyleUnits(s.width, 20);
        d.heights[i] = StyleUnits(s.height, 10);
        d.spacings[i] = StyleUnits(s.spacing, 10);
    }
    d.groupScales.fill(Usable(groupScale) ? static_cast<float>(groupScale) : 1.0f);

    for (const JwcLineRec& l : lines) {
        d.lines.push_back({x(l.p1.x), y(l.p1.y), x(l.p2.x), y(l.p2.y), JwcLineType(l.pattern),
                           colour, static_cast<std::uint8_t>(l.layer)});
    }
    for (const JwcArcRec& a : arcs) {
        JwcArc r;
        r.x = x(a.centre.x);
        r.y = y(a.centre.y);
        r.radius = static_cast<float>(a.radius * perMm);
        r.flatness = a.flatness;
        r.start = a.start, r.end = a.end, r.tilt = a.tilt;
        r.type = JwcLineType(a.pattern);
        r.colour = colour;
        r.layer = static_cast<std::uint8_t>(a.layer);
        d.arcs.push_back(r);
    }
    for (const JwcTextRec& t : texts) {
        JwcText r;
        r.x1 = x(t.base.x), r.y1 = y(t.base.y), r.x2 = x(t.end.x), r.y2 = y(t.end.y);
        r.style = static_cast<std::uint8_t>(t.style + 1);
        r.layer = static_cast<std::uint8_t>(t.layer);
        r.bytes = t.bytes;
        d.texts.push_back(std::move(r));
    }
    for (const JwcPointRec& p : points)
        d.points.push_back({x(p.position.x), y(p.position.y),
                            static_cast<std::uint8_t>(p.layer), colour});
    return EncodeJwc(d);
}

}  // namespace kiv::jwc
