#include "base/CKivFont.h"

#include <cmath>

#include "base/CKivLine.h"
#include "base/KivArea.h"
#include "base/KivTolerance.h"
#include "platform/Cp932.h"

namespace {

// The default face is a resource so that it stays in the code page of the texts.
constexpr unsigned kDefaultFaceId = 1;

}  // namespace

CKivFont::CKivFont() : face(LoadTextResource(kDefaultFaceId)) {}

CKivFont::CKivFont(const CKivStream& text)
    : width(0.0), height(0.0), spacing(0.0), basePos(0), lineSpacing(0.0) {
    CKivStream copy(text);
    copy >> *this;
}

CKivFont::~CKivFont() = default;

void CKivFont::operator=(const CKivFont& other) {
    width = other.width;
    height = other.height;
    spacing = other.spacing;
    angle = other.angle;
    basePos = other.basePos;
    lineSpacing = other.lineSpacing;
    face = other.face;
}

int CKivFont::operator==(const CKivFont& f) const {
    return std::fabs(width - f.width) < KIV_EPSILON && std::fabs(height - f.height) < KIV_EPSILON &&
           std::fabs(spacing - f.spacing) < KIV_EPSILON &&
           std::fabs(lineSpacing - f.lineSpacing) < KIV_EPSILON && angle == f.angle &&
           basePos == f.basePos && face == f.face;
}

// A negative factor reverses the text's direction; scaling the sizes by it as well would leave
// negative widths, which measure as an empty block and could not be picked.
void CKivFont::Magnify(const CKivPoint& factors) {
    const double fx = std::fabs(factors.x);
    const double fy = std::fabs(factors.y);
    width *= fx;
    spacing *= fx;
    height *= fy;
    lineSpacing *= fy;
    const CKivPoint d = angle.Rotate() * factors;
    // + 0.0 turns a negative zero into zero, so a level text keeps the angle 0 (not -0).
    angle = CKivAngle(d.y + 0.0, d.x + 0.0);
}

void CKivFont::Mirror(const CKivLine& line) {
    angle = CKivAngle(2.0 * line.Angle().GetDeg(0) - angle.GetDeg(0) - 180.0, 0);
    basePos = basePos - 2 * (basePos % 3) + 2;
}

CKivPoint CKivFont::CalcSize(const CKivStream& text) const {
    const char* s = text;
    if (*s == '\0') return {0.0, 0.0};
    double total = height;
    double line = 0.0;
    double widest = 0.0;
    // The walk stops at the terminating zero, also behind a lone lead byte.
    for (std::size_t i = 0; s[i] != '\0';) {
        if (s[i] == '\\' && s[i + 1] == 'n') {
            total += std::fabs(total) < KIV_EPSILON ? height : lineSpacing;
            line = 0.0;
            i += 2;
            continue;
        }
        double cell = width;
        // The trail byte goes with its lead byte, so a trail byte equal to a backslash never
        // starts a line break.
        if (kiv::platform::IsLeadByte(static_cast<unsigned char>(s[i]))) {
            cell = 2.0 * width;
            i += s[i + 1] != '\0' ? 2 : 1;
        } else {
            ++i;
        }
        if (std::fabs(line) >= KIV_EPSILON) line += spacing;
        line += cell;
        if (line > widest) widest = line;
    }
    return {widest, total};
}

CKivRect CKivFont::CalcRect(const CKivPoint& extent) const {
    const int column = basePos % 3;
    const int row = basePos / 3;
    const CKivPoint offset(column * extent.x / 2, row * extent.y / 2);
    return CKivRect(-offset, extent - offset);
}

void CKivFont::CalcCorner(const CKivPoint& base, const CKivRect& box, CKivPoint* out) const {
    const CKivPoint corners[4] = {box.p1, box.P21(), box.p2, box.P12()};
    for (int i = 0; i < 4; ++i) out[i] = angle._1ji(corners[i]) + base;
}

void CKivFont::GetCorner(const CKivPoint& base, const CKivStream& text, CKivPoint* out) const {
    CalcCorner(base, CalcRect(CalcSize(text)), out);
}

CKivRect CKivFont::GetBound(const CKivPoint& base, const CKivStream& text) const {
    CKivPoint c[4];
    GetCorner(base, text, c);
    return CKivRect(c[0], c[1]) | CKivRect(c[2], c[3]);
}

double CKivFont::Distance(const CKivPoint& base, const CKivStream& text,
                          const CKivPoint& p) const {
    const CKivRect box = CalcRect(CalcSize(text));
    if (box.IsInside((-angle)._1ji(p - base))) return 0.0;
    CKivPoint c[4];
    CalcCorner(base, box, c);
    double nearest = KIV_FAR;
    for (int i = 0; i < 4; ++i) {
        const double d = CKivLine(c[i], c[(i + 1) % 4]).Distance(p);
        if (d < nearest) nearest = d;
    }
    return nearest;
}

int CKivRect::ClipText(const CKivPoint& base, const CKivStream& text,
                       const CKivFont& font) const {
    const CKivRect bound = font.GetBound(base, text);
    const CKivRect common = bound & *this;
    if (common == bound) return AREA_INSIDE;
    if (common.IsNull()) return AREA_OUTSIDE;
    CKivPoint c[4];
    font.GetCorner(base, text, c);
    const CKivPoint corners[4] = {p1, P21(), p2, P12()};
    for (int i = 0; i < 4; ++i) {
        const CKivLine edge(c[i], c[(i + 1) % 4]);
        for (int j = 0; j < 4; ++j) {
            CKivPoint crossing;
            if (edge.CrossOnline(CKivLine(corners[j], corners[(j + 1) % 4]), crossing))
                return AREA_CROSS;
        }
    }
    // No edges cross: either the box lies inside the text or the text lies beside the box.
    const CKivRect block = font.CalcRect(font.CalcSize(text));
    if (block.IsInside((-font.angle)._1ji(p1 - base))) return AREA_CROSS;
    return AREA_OUTSIDE;
}

CKivStream::CKivStream(const CKivFont& value)
    : CKivStream(KivJoin({CKivStream(value.width), CKivStream(value.height),
                          CKivStream(value.spacing), CKivStream(value.angle),
                          CKivStream(value.basePos), CKivStream(value.lineSpacing),
                          value.face})) {}

// The face is the whole trimmed rest, so it may hold blanks and commas. An exhausted text keeps
// the face, as every other field keeps its value when its token is missing.
CKivStream& CKivStream::operator>>(CKivFont& value) {
    *this >> value.width >> value.height >> value.spacing >> value.angle >> value.basePos >>
        value.lineSpacing;
    Get();
    if (!IsEmpty()) value.face = *this;
    return *this;
}
