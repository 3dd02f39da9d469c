#include "app/engine/dxf/CKivDxfWriter.h"

#include <charconv>
#include <cstdio>
#include <iterator>
#include <memory>
#include <string_view>
#include <unordered_set>
#include <utility>
#include <vector>

#include "base/CKivArc.h"
#include "base/CKivCircle.h"
#include "base/CKivFont.h"
#include "base/CKivLine.h"
#include "base/CKivList.h"
#include "base/CKivPoint.h"
#include "base/CKivStream.h"
#include "model/elements/CKivDrawAtom.h"
#include "model/elements/CKivObject.h"
#include "model/settings/CKivConfig.h"
#include "model/settings/CKivLayer.h"
#include "platform/ReplaceFile.h"

namespace {

// The groups of the file: a code line, then a value line, each ending in CR LF.
class DxfOut {
public:
    // Codes are right-justified in three characters ("  0", " 10").
    void Group(int code, std::string_view value) {
        char text[16];
        std::snprintf(text, sizeof text, "%3d", code);
        Line(text);
        Line(value);
    }
    // A text of the drawing: a line break inside it would end the value early and turn the rest
    // into a group code of its own. CP932 trail bytes are never CR or LF, so bytes are safe here.
    void Text(int code, std::string_view value) {
        std::string line(value);
        for (char& c : line)
            if (c == '\r' || c == '\n') c = ' ';
        Group(code, line);
    }
    // Fixed-point with the given decimals ("100.000000"), the same in every locale.
    void Real(int code, double value, int decimals = 6) {
        char text[400];  // the widest double in fixed notation, with its decimals
        const auto result =
            std::to_chars(text, text + sizeof text, value, std::chars_format::fixed, decimals);
        Group(code, std::string_view(text, static_cast<std::size_t>(result.ptr - text)));
    }
    void Point(int xCode, const CKivPoint& p) {
        Real(xCode, p.x);
        Real(xCode + 10, p.y);
    }
    // A number right-justified in three characters (" 16").
    void Count(int code, int value) {
        char text[16];
        std::snprintf(text, sizeof text, "%3d", value);
        Group(code, text);
    }

    std::string& Bytes() { return bytes_; }

private:
    void Line(std::string_view text) {
        bytes_.append(text);
        bytes_.append("\r\n");
    }

    std::string bytes_;
};

// The line types of the table, in the table's order, with their numbers as the file shows them.
struct LineType {
    const char* name;
    const char* description;
    const char* dashCount;
    const char* length;
    std::vector<const char*> dashes;  // negative: a gap
};

const std::vector<LineType>& LineTypes() {
    static const std::vector<LineType> types = {
        {"CONTINUOUS", "\x8e\xc0\x90\xfc", "     0", "0.0", {}},  // "solid line" in CP932
        {"DASHED1", "--  --  --  --  --  --  --  --  ", "     2", "2.5", {"1.25", "-1.25"}},
        {"DASHED2", "----    ----    ----    ----    ", "     2", "5.0", {"2.5", "-2.5"}},
        {"DASHED3", "------  ------  ------  ------  ", "     2", "5.0", {"3.75", "-1.25"}},
        {"CENTER1", "----- - ----- - ----- - ----- - ", "     4", "10.0",
         {"6.25", "-1.25", "1.25", "-1.25"}},
        {"CENTER2", "----------  --  ----------  --  ", "     4", "20.0",
         {"12.5", "-2.5", "2.5", "-2.5"}},
        {"PHANTOM1", "--- - - --- - - --- - - --- - - ", "     6", "10.0",
         {"3.25", "-1.25", "1.25", "-1.25", "1.25", "-1.25"}},
        {"PHANTOM2", "--------  -  -  --------  -  -  ", "     6", "20.0",
         {"10.0", "-2.5", "1.25", "-2.5", "1.25", "-2.5"}},
        {"DOT", "-   -   -   -   -   -   -   -   ", "     2", "2.5", {"0.625", "-1.875"}},
    };
    return types;
}

// The line type an element's own line type is written with. Line types come from files and
// plug-ins unchecked, so a negative one must still pick an entry of the table.
const char* LineTypeName(int pattern) {
    static const char* const kByPattern[] = {"CONTINUOUS", "DASHED1", "DOT", "CENTER1",
                                             "PHANTOM1"};
    constexpr int n = static_cast<int>(std::size(kByPattern));
    return kByPattern[((pattern % n) + n) % n];
}

void WriteHeader(DxfOut& out, const CKivConfig& drawing) {
    out.Group(0, "SECTION");
    out.Group(2, "HEADER");
    out.Group(9, "$DIMSCALE");
    // Drawing units per paper millimetre; the scale's ratio is never 0.
    out.Real(40, 1.0 / drawing.Paper.Scale.GetDouble() * drawing.Paper.GetUnitScale());
    out.Group(0, "ENDSEC");
}

void WriteTables(DxfOut& out, const CKivConfig& drawing) {
    out.Group(0, "SECTION");
    out.Group(2, "TABLES");

    out.Group(0, "TABLE");
    out.Group(2, "LTYPE");
    out.Group(70, "     9");
    for (const LineType& type : LineTypes()) {
        out.Group(0, "LTYPE");
        out.Group(2, type.name);
        out.Group(70, "    64");
        out.Group(3, type.description);
        out.Group(72, "    65");
        out.Group(73, type.dashCount);
        out.Group(40, type.length);
        for (const char* dash : type.dashes) out.Group(49, dash);
    }
    out.Group(0, "ENDTAB");

    out.Group(0, "TABLE");
    out.Group(2, "STYLE");
    out.Group(70, "    1");
    out.Group(0, "STYLE");
    out.Group(2, "STANDARD");
    out.Group(70, "    64");
    out.Group(40, "0.0");
    out.Group(41, "0.5");
    out.Group(42, "0.0");
    out.Group(50, "0.0");
    out.Group(71, "     0");
    out.Group(3, "TXT");
    out.Group(4, "BIGFONT");
    out.Group(0, "ENDTAB");

    // Layers get the colours 1 to 8 in turn; their own colours, widths and flags stay behind.
    const CKivList<CKivLayer*>* layers = drawing.Layer.GetLayerList();
    out.Group(0, "TABLE");
    out.Group(2, "LAYER");
    out.Count(70, layers->GetCount());
    int index = 0;
    for (CKivNode* p = layers->GetHeadPosition(); p != nullptr; ++index) {
        const CKivLayer* layer = layers->GetNext(p);
        out.Group(0, "LAYER");
        out.Text(2, layer->GetName().Str());
        out.Group(70, "    0");
        out.Group(6, "CONTINUOUS");
        out.Count(62, index % 8 + 1);
    }
    out.Group(0, "ENDTAB");
    out.Group(0, "ENDSEC");
}

void WriteBlocks(DxfOut& out) {
    out.Group(0, "SECTION");
    out.Group(2, "BLOCKS");
    out.Group(0, "ENDSEC");
}

void WriteAtom(DxfOut& out, const CKivDrawAtom& atom, std::string_view layer,
               const char* lineType) {
    switch (atom.GetKind()) {
    case DRAW_LINE:
        if (const CKivLine* line = atom.GetLine()) {
            out.Group(0, "LINE");
            out.Text(8, layer);
            out.Group(6, lineType);
            out.Point(10, line->p1);
            out.Point(11, line->p2);
        }
        break;
    case DRAW_CIRCLE:
        if (const CKivCircle* circle = atom.GetCircle()) {
            out.Group(0, "CIRCLE");
            out.Text(8, layer);
            out.Group(6, lineType);
            out.Point(10, circle->centre);
            out.Real(40, circle->radius);
        }
        break;
    case DRAW_ARC:
        if (const CKivArc* arc = atom.GetArc()) {
            out.Group(0, "ARC");
            out.Text(8, layer);
            out.Group(6, lineType);
            out.Point(10, arc->circle.centre);
            out.Real(40, arc->circle.radius);
            out.Real(50, arc->start.GetDeg(0));
            out.Real(51, arc->end.GetDeg(0));
        }
        break;
    case DRAW_TEXT:
        if (atom.GetPosition() && atom.GetText() && atom.GetFont()) {
            out.Group(0, "TEXT");
            out.Text(8, layer);
            out.Point(10, *atom.GetPosition());
            out.Real(40, atom.GetFont()->height);
            out.Real(50, atom.GetFont()->angle.GetDeg(0), 1);
            out.Text(1, atom.GetText()->Str());
        }
        break;
    case DRAW_MARK:
        if (const CKivPoint* position = atom.GetPosition()) {
            out.Group(0, "POINT");
            out.Text(8, layer);
            out.Point(10, *position);
        }
        break;
    case DRAW_ARROW:
    case DRAW_OLE:
    case DRAW_RECT:
        break;
    }
}

void WriteElement(DxfOut& out, const CKivObject& element, const CKivLayer& layer) {
    CKivList<CKivDrawAtom*> list;
    element.DrawAtomList(list);
    // Owned here at once, so that the atoms go even when writing fails part-way.
    std::vector<std::unique_ptr<CKivDrawAtom>> atoms;
    atoms.reserve(static_cast<std::size_t>(list.GetCount()));
    for (CKivNode* p = list.GetHeadPosition(); p != nullptr;) atoms.emplace_back(list.GetNext(p));
    const char* lineType = LineTypeName(element.GetPattern());
    for (const auto& atom : atoms) WriteAtom(out, *atom, layer.GetName().Str(), lineType);
}

// Every displayed element, layer by layer in layer order and in display order within a layer:
// deleted elements and groups are on no display list, a group's members are.
void WriteEntities(DxfOut& out, const CKivConfig& drawing) {
    out.Group(0, "SECTION");
    out.Group(2, "ENTITIES");
    std::unordered_set<const CKivObject*> written;
    const CKivList<CKivLayer*>* layers = drawing.Layer.GetLayerList();
    for (CKivNode* l = layers->GetHeadPosition(); l != nullptr;) {
        const CKivLayer* layer = layers->GetNext(l);
        const CKivList<CKivObject*>* objects = layer->GetObjectList();
        for (CKivNode* p = objects->GetHeadPosition(); p != nullptr;) {
            const CKivObject* element = objects->GetNext(p);
            if (written.insert(element).second) WriteElement(out, *element, *layer);
        }
    }
    out.Group(0, "ENDSEC");
}

}  // namespace

std::string CKivDxfWriter::Write() const {
    DxfOut out;
    WriteHeader(out, drawing_);
    WriteTables(out, drawing_);
    WriteBlocks(out);
    WriteEntities(out, drawing_);
    out.Group(0, "EOF");
    return std::move(out.Bytes());
}

int CKivDxfWriter::Save(const std::string& path) const {
    return kiv::platform::ReplaceFile(path, Write()) ? 0 : -1;
}
