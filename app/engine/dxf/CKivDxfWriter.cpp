#include "app/engine/dxf/CKivDxfWriter.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <string>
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
#include "base/CKivRect.h"
#include "base/CKivStream.h"
#include "model/elements/CKivDrawAtom.h"
#include "model/elements/CKivObject.h"
#include "model/settings/CKivConfig.h"
#include "model/settings/CKivLayer.h"
#include "platform/Cp932.h"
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
    // Fixed-point with at least six decimals ("100.000000"), and as many more as the value
    // needs to read back exactly; the same in every locale.
    void Real(int code, double value) {
        if (!std::isfinite(value) || value == 0.0) value = 0.0;  // no "-0", "nan" or "inf"
        char text[400];  // the widest double in fixed notation
        const auto result =
            std::to_chars(text, text + sizeof text, value, std::chars_format::fixed);
        std::string number(text, result.ptr);
        std::size_t dot = number.find('.');
        if (dot == std::string::npos) {
            dot = number.size();
            number.push_back('.');
        }
        const std::size_t decimals = number.size() - dot - 1;
        if (decimals < 6) number.append(6 - decimals, '0');
        Group(code, number);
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

// The file's version and code page tell other programs how to read the texts: a file before
// AC1021 holds them in the code page $DWGCODEPAGE names (CP932 here); without the two, readers
// take Windows-1252 and show Japanese layers and texts garbled.
void WriteHeader(DxfOut& out, const CKivConfig& drawing) {
    out.Group(0, "SECTION");
    out.Group(2, "HEADER");
    out.Group(9, "$ACADVER");
    out.Group(1, "AC1009");
    out.Group(9, "$DWGCODEPAGE");
    out.Group(3, "ANSI_932");
    // Coordinates are drawing units: millimetres, or metres when the paper unit says so.
    out.Group(9, "$INSUNITS");
    out.Group(70, drawing.Paper.Unit != 0 ? "     6" : "     4");
    // Paper millimetres are the line types' and the dimensions' own measure: one of them is this
    // many drawing units.
    const double perPaperMillimetre = drawing.ChangeDouble(KIV_PAPER_TO_REAL, 1.0);
    out.Group(9, "$DIMSCALE");
    out.Real(40, perPaperMillimetre);
    out.Group(9, "$LTSCALE");
    out.Real(40, perPaperMillimetre);
    out.Group(0, "ENDSEC");
}

// Layer names other programs accept: none empty, none holding a character they reserve, no two
// equal when letter case is ignored. CP932 is walked by characters, so that a trail byte equal to
// '\' or '|' (as in "表") stays.
std::vector<std::string> LayerNames(const CKivConfig& drawing) {
    static constexpr std::string_view kReserved = "/<>\\\":;?*|='`";
    const auto folded = [](const std::string& name) {
        std::string key(name);
        for (std::size_t i = 0; i < key.size(); i += kiv::platform::CharLength(key, i)) {
            if (kiv::platform::CharLength(key, i) == 1 && key[i] >= 'a' && key[i] <= 'z')
                key[i] = static_cast<char>(key[i] - 'a' + 'A');
        }
        return key;
    };
    std::vector<std::string> names;
    std::unordered_set<std::string> taken;
    const CKivList<CKivLayer*>* layers = drawing.Layer.GetLayerList();
    int index = 0;
    for (CKivNode* p = layers->GetHeadPosition(); p != nullptr; ++index) {
        std::string name = layers->GetNext(p)->GetName().Str();
        for (std::size_t i = 0; i < name.size(); i += kiv::platform::CharLength(name, i)) {
            if (kiv::platform::CharLength(name, i) != 1) continue;
            const unsigned char c = static_cast<unsigned char>(name[i]);
            if (c < 0x20 || c == 0x7f || kReserved.find(name[i]) != std::string_view::npos)
                name[i] = '_';
        }
        if (name.empty()) name = "LAYER" + std::to_string(index);
        std::string unique = name;
        for (int n = 2; !taken.insert(folded(unique)).second; ++n)
            unique = name + "_" + std::to_string(n);
        names.push_back(std::move(unique));
    }
    return names;
}

void WriteTables(DxfOut& out, const std::vector<std::string>& layerNames) {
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
    out.Group(0, "TABLE");
    out.Group(2, "LAYER");
    out.Count(70, static_cast<int>(layerNames.size()));
    for (std::size_t index = 0; index < layerNames.size(); ++index) {
        out.Group(0, "LAYER");
        out.Group(2, layerNames[index]);
        out.Group(70, "    0");
        out.Group(6, "CONTINUOUS");
        out.Count(62, static_cast<int>(index % 8) + 1);
    }
    out.Group(0, "ENDTAB");
    out.Group(0, "ENDSEC");
}

void WriteBlocks(DxfOut& out) {
    out.Group(0, "SECTION");
    out.Group(2, "BLOCKS");
    out.Group(0, "ENDSEC");
}

// Entities are in drawing units: paper positions less the grid origin, divided by the scale.
class EntityWriter {
public:
    EntityWriter(DxfOut& out, const CKivConfig& drawing) : out_(out), drawing_(drawing) {}

    void Atom(const CKivDrawAtom& atom, const std::string& layer, const char* lineType) {
        switch (atom.GetKind()) {
        case DRAW_LINE:
            if (const CKivLine* line = atom.GetLine()) {
                Start("LINE", layer, lineType);
                Point(10, line->p1);
                Point(11, line->p2);
            }
            break;
        case DRAW_CIRCLE:
            if (const CKivCircle* circle = atom.GetCircle()) {
                Start("CIRCLE", layer, lineType);
                Point(10, circle->centre);
                Length(40, circle->radius);
            }
            break;
        case DRAW_ARC:
            // An arc from a direction to the same direction is empty (the angular dimension
            // draws such); other programs would draw the whole circle.
            if (const CKivArc* arc = atom.GetArc(); arc != nullptr && arc->start != arc->end) {
                Start("ARC", layer, lineType);
                Point(10, arc->circle.centre);
                Length(40, arc->circle.radius);
                out_.Real(50, arc->start.GetDeg(0));
                out_.Real(51, arc->end.GetDeg(0));
            }
            break;
        case DRAW_TEXT:
            if (atom.GetPosition() && atom.GetText() && atom.GetFont())
                Text(*atom.GetPosition(), atom.GetText()->Str(), *atom.GetFont(), layer);
            break;
        case DRAW_MARK:
            if (const CKivPoint* position = atom.GetPosition()) {
                Start("POINT", layer, nullptr);
                Point(10, *position);
            }
            break;
        case DRAW_ARROW:
        case DRAW_OLE:
        case DRAW_RECT:
            break;
        }
    }

private:
    void Start(const char* kind, const std::string& layer, const char* lineType) {
        out_.Group(0, kind);
        out_.Group(8, layer);
        if (lineType != nullptr) out_.Group(6, lineType);
    }
    void Point(int xCode, const CKivPoint& paper) {
        out_.Point(xCode, drawing_.ChangePoint(KIV_PAPER_TO_REAL, paper));
    }
    void Length(int code, double paper) {
        out_.Real(code, drawing_.ChangeDouble(KIV_PAPER_TO_REAL, paper));
    }

    // One TEXT per line of the block, each placed where the block puts that line. The alignment
    // point is the line's own left, centre or right and its baseline, middle or top, as the
    // text's base position says, so that a font of other widths keeps a centred line centred.
    // The width factor is the character width against the half-width cell of the height.
    void Text(const CKivPoint& base, const std::string& text, const CKivFont& font,
              const std::string& layer) {
        const int column = ((font.basePos % 3) + 3) % 3;
        const int row = std::clamp(font.basePos / 3, 0, 2);
        static constexpr int kVertical[] = {0, 2, 3};  // baseline, middle, top
        const CKivRect box = font.CalcRect(font.CalcSize(CKivStream(text)));
        const double factor = font.height > 0.0 ? 2.0 * font.width / font.height : 1.0;
        double bottom = box.p2.y - font.height;  // of the current line's cell
        for (const std::string& line : Lines(text)) {
            if (!line.empty()) {
                const double width = font.CalcSize(CKivStream(line)).x;
                const CKivPoint start(box.p1.x, bottom);
                const CKivPoint aligned(box.p1.x + column * width / 2,
                                        bottom + row * font.height / 2);
                out_.Group(0, "TEXT");
                out_.Group(8, layer);
                Point(10, base + font.angle._1ji(start));
                Length(40, font.height);
                out_.Text(1, line);
                out_.Real(50, font.angle.GetDeg(0));
                out_.Real(41, factor);
                if (column != 0 || row != 0) {
                    out_.Count(72, column);
                    Point(11, base + font.angle._1ji(aligned));
                    out_.Count(73, kVertical[row]);
                }
            }
            bottom -= font.lineSpacing;
        }
    }

    // The lines of a text; a line break is backslash and "n", found by characters, since a
    // trail byte may be a backslash.
    static std::vector<std::string> Lines(const std::string& text) {
        std::vector<std::string> lines(1);
        for (std::size_t i = 0; i < text.size();) {
            if (text[i] == '\\' && i + 1 < text.size() && text[i + 1] == 'n') {
                lines.emplace_back();
                i += 2;
                continue;
            }
            const std::size_t n = kiv::platform::CharLength(text, i);
            lines.back().append(text, i, n);
            i += n;
        }
        return lines;
    }

    DxfOut& out_;
    const CKivConfig& drawing_;
};

void WriteElement(EntityWriter& entities, const CKivObject& element, const std::string& layer) {
    KivDrawAtoms atoms;
    element.DrawAtoms(atoms);
    const char* lineType = LineTypeName(element.GetPattern());
    for (const CKivDrawAtom& atom : atoms) entities.Atom(atom, layer, lineType);
}

// Every displayed element, layer by layer in layer order and in display order within a layer:
// deleted elements and groups are on no display list, a group's members are.
void WriteEntities(DxfOut& out, const CKivConfig& drawing,
                   const std::vector<std::string>& layerNames) {
    out.Group(0, "SECTION");
    out.Group(2, "ENTITIES");
    EntityWriter entities(out, drawing);
    std::unordered_set<const CKivObject*> written;
    const CKivList<CKivLayer*>* layers = drawing.Layer.GetLayerList();
    std::size_t index = 0;
    for (CKivNode* l = layers->GetHeadPosition(); l != nullptr && index < layerNames.size();
         ++index) {
        const CKivList<CKivObject*>* objects = layers->GetNext(l)->GetObjectList();
        for (CKivNode* p = objects->GetHeadPosition(); p != nullptr;) {
            const CKivObject* element = objects->GetNext(p);
            if (written.insert(element).second)
                WriteElement(entities, *element, layerNames[index]);
        }
    }
    out.Group(0, "ENDSEC");
}

}  // namespace

std::string CKivDxfWriter::Write() const {
    DxfOut out;
    const std::vector<std::string> layerNames = LayerNames(drawing_);
    WriteHeader(out, drawing_);
    WriteTables(out, layerNames);
    WriteBlocks(out);
    WriteEntities(out, drawing_, layerNames);
    out.Group(0, "EOF");
    return std::move(out.Bytes());
}

int CKivDxfWriter::Save(const std::string& path) const {
    return kiv::platform::ReplaceFile(path, Write()) ? 0 : -1;
}
