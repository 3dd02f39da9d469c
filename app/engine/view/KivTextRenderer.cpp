#include "app/engine/view/KivTextRenderer.h"

#include <climits>
#include <cmath>
#include <string>
#include <utility>

#include "app/engine/view/CKivRenderer.h"
#include "app/engine/view/CKivViewState.h"
#include "app/engine/view/KivCanvas.h"
#include "app/engine/view/KivFaceResolver.h"
#include "base/CKivFileException.h"
#include "base/CKivFont.h"
#include "base/CKivLine.h"
#include "base/CKivList.h"
#include "base/CKivRect.h"
#include "model/settings/CKivInst.h"
#include "model/settings/CKivVec.h"
#include "platform/Cp932.h"

namespace {

// Truncated toward zero and held in an int; a value that is not a number is 0.
int Trunc(double v) {
    if (std::isnan(v)) return 0;
    if (v >= static_cast<double>(INT_MAX)) return INT_MAX;
    if (v <= static_cast<double>(INT_MIN)) return INT_MIN;
    return static_cast<int>(v);
}

bool IsLineBreak(const std::string& s, std::size_t i) {
    return s[i] == '\\' && i + 1 < s.size() && s[i + 1] == 'n';
}

bool IsInstalled(const CKivInst& inst, const CKivStream& face) {
    const CKivList<CKivStream*>& faces = inst.Font.Faces;
    for (CKivNode* position = faces.GetHeadPosition(); position;)
        if (*faces.GetNext(position) == face) return true;
    return false;
}

}  // namespace

KivTextRenderer::KivTextRenderer(CKivVec* vector, KivFaceResolver* faces)
    : vector_(vector), faces_(faces != nullptr ? faces : &KivSystemFaceResolver()) {}

int KivTextRenderer::IsTextVisible(const CKivRect& visible, const CKivPoint corners[4]) {
    bool left = true, below = true, right = true, above = true;
    for (int i = 0; i < 4; ++i) {
        left = left && corners[i].x < visible.p1.x;
        below = below && corners[i].y < visible.p1.y;
        right = right && corners[i].x > visible.p2.x;
        above = above && corners[i].y > visible.p2.y;
    }
    return !(left || below || right || above);
}

std::vector<KivTextLine> KivTextRenderer::Layout(const CKivStream& text, const CKivFont& style,
                                                 const CKivPoint& start, double scale) {
    const std::string& s = text.Str();
    const CKivPoint lineStep = style.angle._1ji(CKivPoint(0.0, -style.lineSpacing));
    const double cell = (style.spacing + style.width) * scale;
    const double trail = style.width * scale;
    std::vector<KivTextLine> lines(1);
    lines.back().start = start;
    double carry = 0.0;
    const auto advance = [&carry](double by) {
        const double v = by + carry;
        const int whole = Trunc(v);
        // Whatever cannot be carried (no number, or beyond an int) starts the carry afresh.
        carry = std::isfinite(v) && whole != INT_MAX && whole != INT_MIN ? v - whole : 0.0;
        return whole;
    };
    std::size_t i = 0;
    while (i < s.size()) {
        KivTextLine& line = lines.back();
        if (IsLineBreak(s, i)) {
            i += 2;
            KivTextLine next;
            next.start = line.start + lineStep;
            next.first = static_cast<int>(i);
            lines.push_back(std::move(next));
            carry = 0.0;
            continue;
        }
        line.advances.push_back(advance(cell));
        // The trail byte goes with its lead byte whatever it is: it may be a backslash.
        const std::size_t n = kiv::platform::CharLength(s, i);
        if (n == 2) line.advances.push_back(advance(trail));
        line.count += static_cast<int>(n);
        i += n;
    }
    return lines;
}

CKivStream KivTextRenderer::DeviceFace(const CKivRenderer& renderer, const CKivFont& style) const {
    if (renderer.GetDrawMode() == KIV_ROP_XOR) return {};
    if (vector_ != nullptr && style.face == vector_->GetVecName()) return {};
    // Any other face, an empty one too, is drawn with an installed font: the face itself or a
    // Japanese face in its place.
    const CKivStream family = faces_->Resolve(style.face);
    if (!family.IsEmpty()) return family;
    // A face the installation lists that the system cannot name (a list of the tests', or a
    // font gone since start-up) is handed on as it stands. A machine without any Japanese font
    // draws every other face with the vector font, so that the text still shows.
    return IsInstalled(renderer.GetInst(), style.face) ? style.face : CKivStream();
}

void KivTextRenderer::DrawText(CKivRenderer& renderer, const CKivPoint& base,
                               const CKivStream& text, const CKivFont& style) {
    if (text.IsEmpty() || renderer.GetCanvas() == nullptr) return;
    CKivPoint corners[4];
    style.GetCorner(base, text, corners);
    if (!IsTextVisible(renderer.GetView().GetVisibleRect(), corners)) return;
    const CKivStream face = DeviceFace(renderer, style);
    if (face.IsEmpty())
        DrawWithVector(renderer, text, style, corners);
    else
        DrawWithDevice(renderer, text, style, face, corners[3]);
}

void KivTextRenderer::DrawWithDevice(CKivRenderer& renderer, const CKivStream& text,
                                     const CKivFont& style, const CKivStream& face,
                                     const CKivPoint& upperLeft) {
    const double scale = renderer.GetView().GetScale();
    KivCanvasFont font;
    font.face = face;
    font.height = Trunc(style.height * scale);
    font.width = Trunc(style.width * scale);
    font.escapement = Trunc(style.angle.GetDeg(0) * 10.0);
    // The bottom-left corner of the first line's cell: one character height below the box's
    // upper-left corner.
    const CKivPoint start = upperLeft + style.angle._1ji(CKivPoint(0.0, -style.height));
    const char* bytes = text;
    KivCanvas& canvas = *renderer.GetCanvas();
    for (const KivTextLine& line : Layout(text, style, start, scale)) {
        // A line of no bytes is still handed on; it draws nothing.
        canvas.TextLine(renderer.ToPixel(line.start), font, bytes + line.first, line.count,
                        line.advances.data());
    }
}

void KivTextRenderer::DrawWithVector(CKivRenderer& renderer, const CKivStream& text,
                                     const CKivFont& style, const CKivPoint corners[4]) {
    CKivList<CKivLine*> strokes;
    if (vector_ != nullptr && vector_->IsLoaded()) {
        try {
            vector_->VecMake(corners[3], text, style, strokes);
        } catch (const CKivFileException&) {
            // The stroke file went missing after start-up. A paint cannot stop for a message,
            // and the next one would raise it again: the text shows no strokes.
        }
    }
    while (strokes.GetCount() > 0) {
        CKivLine* stroke = strokes.RemoveHead();
        renderer.DrawLine(*stroke);
        delete stroke;
    }
    // Feedback shows the box as well, so that a text too small to read still shows its place.
    if (renderer.GetDrawMode() == KIV_ROP_XOR)
        for (int i = 0; i < 4; ++i) renderer.DrawLine(CKivLine(corners[i], corners[(i + 1) % 4]));
}
