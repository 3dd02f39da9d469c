#include "plugins/standard/E_DxfRead/DxfReader.h"

#include <charconv>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <utility>

#include "platform/Cp932.h"

namespace {

bool IsSpace(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

// As atoi reads it, clamped to int: leading blanks, a sign, digits; anything else ends it.
int ParseInt(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size() && IsSpace(text[i])) ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
    long long value = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
        value = value * 10 + (text[i] - '0');
        if (value > static_cast<long long>(INT_MAX) + 1) break;
    }
    if (negative) value = -value;
    if (value > INT_MAX) return INT_MAX;
    if (value < INT_MIN) return INT_MIN;
    return static_cast<int>(value);
}

// As atof reads it, but in the "C" locale whatever the program's is. What is not a finite
// number (garbage, "nan", "inf", out of range) is 0: no element may carry it into the drawing.
double ParseReal(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size() && IsSpace(text[i])) ++i;
    if (i + 1 < text.size() && text[i] == '+' && text[i + 1] != '-') ++i;
    double value = 0.0;
    const auto [end, error] = std::from_chars(text.data() + i, text.data() + text.size(), value);
    (void)end;
    return error == std::errc{} && std::isfinite(value) ? value : 0.0;
}

DxfBlockNode Node(int kind, int layer, const CKivPoint& at) {
    DxfBlockNode node;
    node.kind = kind;
    node.layer = layer;
    node.p1 = at;
    return node;
}

}  // namespace

struct DxfReader::Groups {
    int layer = 0;
    bool hasText = false;
    std::string text;  // group 1
    std::string name;  // group 2
    CKivPoint corner[4];  // groups 10/20 to 13/23
    double height = 0.0;  // 40
    double factor = 0.0;  // 41: a text's width factor, an insert's x scale
    double scaleY = 0.0;  // 42
    double angle = 0.0;   // 50
    double end = 0.0;     // 51
    int flags = 0;        // 70
};

bool DxfReader::Read() {
    if (file_ == nullptr) return false;
    for (;;) {
        if (!NextPair()) return false;
        if (Is(0, "EOF")) return true;
        if (code_ != 2) continue;
        bool ok = true;
        if (Is(2, "HEADER") || Is(2, "CLASSES")) ok = SkipSection();
        else if (Is(2, "TABLES")) ok = ReadTables();
        else if (Is(2, "BLOCKS")) ok = ReadBlocks();
        else if (Is(2, "ENTITIES")) ok = ReadEntities();
        else continue;
        if (!ok) return false;
        // A section that met the end of the file instead of its ENDSEC still ends the reading
        // well: everything before it was read.
        if (Is(0, "EOF")) return true;
    }
}

// A line without its line break (LF, or CR LF as a DOS file has it), cut at the first NUL and
// at kMaxLine bytes. False at the end of the file or on a read error.
bool DxfReader::ReadLine(std::string& line) {
    line.clear();
    int c = std::getc(file_);
    if (c == EOF) return false;
    std::size_t length = 0;
    for (; c != EOF && c != '\n'; c = std::getc(file_)) {
        // One byte over the limit, so that a CR ending a full line is still seen as one.
        if (line.size() <= kMaxLine) line.push_back(static_cast<char>(c));
        ++length;
    }
    if (length == line.size() && !line.empty() && line.back() == '\r') line.pop_back();
    if (const std::size_t nul = line.find('\0'); nul != std::string::npos) line.resize(nul);
    if (line.size() > kMaxLine) line.resize(kiv::platform::CharBoundaryBefore(line, kMaxLine));
    return true;
}

// Codes 10-59 carry reals and 60-79 integers; every other code a text.
bool DxfReader::NextPair() {
    if (!ReadLine(line_)) return false;
    code_ = ParseInt(line_);
    if (!ReadLine(text_)) return false;
    if (code_ >= 10 && code_ <= 59) real_ = ParseReal(text_);
    else if (code_ >= 60 && code_ <= 79) integer_ = ParseInt(text_);
    return true;
}

// A keyword is matched at the start of the value; whatever follows it does not count.
bool DxfReader::Is(int code, std::string_view keyword) const {
    return code_ == code && std::string_view(text_).substr(0, keyword.size()) == keyword;
}

// A section ends at its ENDSEC; the end of the file ends it too, so that a section that lacks
// its ENDSEC does not swallow the rest of the file.
bool DxfReader::AtSectionEnd() const { return Is(0, "ENDSEC") || Is(0, "EOF"); }

bool DxfReader::SkipSection() {
    for (;;) {
        if (!NextPair()) return false;
        if (AtSectionEnd()) return true;
    }
}

bool DxfReader::ReadTables() {
    if (!NextPair()) return false;
    for (;;) {
        if (AtSectionEnd()) return true;
        if (Is(0, "TABLE")) {
            if (!NextPair()) return false;
            if (Is(2, "LAYER") && !ReadLayerTable()) return false;
            continue;  // the pair after TABLE may itself end the section
        }
        if (!NextPair()) return false;
    }
}

// The drawing layer of a DXF layer is its colour number modulo 7. The table keeps at most the
// declared count + 10 entries; a table declared empty is not kept at all.
bool DxfReader::ReadLayerTable() {
    long long declared = 0;
    for (;;) {
        if (!NextPair()) return false;
        if (code_ == 0) break;
        if (code_ == 70) declared = integer_;
    }
    if (declared <= 0) return true;
    const long long capacity = declared + 10;
    // The pair that ended the table's own groups opens its first entry, unless the table is
    // empty.
    std::vector<DxfLayerEntry> table;
    if (!Is(0, "ENDTAB") && !AtSectionEnd()) {
        table.emplace_back();
        bool storing = true;
        for (;;) {
            if (!NextPair()) return false;
            if (code_ == 0) {
                if (Is(0, "ENDTAB") || AtSectionEnd()) break;
                storing = static_cast<long long>(table.size()) < capacity;
                if (storing) table.emplace_back();
            } else if (storing && code_ == 2) {
                table.back().name = text_;
            } else if (storing && code_ == 62) {
                table.back().layer = integer_ % 7;
            }
        }
    }
    layers_ = std::move(table);
    return true;
}

int DxfReader::LookupLayer(const std::string& name) const {
    for (const DxfLayerEntry& entry : layers_) {
        if (entry.name == name) return std::abs(entry.layer);
    }
    return 0;
}

bool DxfReader::ReadBlocks() {
    drawing_ = false;
    if (!NextPair()) return false;
    for (;;) {
        if (AtSectionEnd()) return true;
        if (Is(0, "BLOCK")) {
            if (!ReadBlock()) return false;
            if (AtSectionEnd()) return true;
        }
        if (!NextPair()) return false;
    }
}

// Ends at the block's ENDBLK, or at the end of the section when the ENDBLK is missing.
bool DxfReader::ReadBlock() {
    DxfBlock block;
    for (;;) {
        if (!NextPair()) return false;
        if (code_ == 0) break;
        if (code_ == 2) block.name = text_;
        else if (code_ == 10) block.base.x = real_;
        else if (code_ == 20) block.base.y = real_;
    }
    if (nodes_ < kMaxBlockNodes) {
        blocks_.push_back(std::move(block));
        ++nodes_;
    }
    storing_ = nodes_ < kMaxBlockNodes && !blocks_.empty();
    for (;;) {
        if (Is(0, "ENDBLK") || AtSectionEnd()) return true;
        if (!Dispatch()) return false;
    }
}

bool DxfReader::ReadEntities() {
    drawing_ = true;
    if (!NextPair()) return false;
    for (;;) {
        if (code_ == 0) {
            if (AtSectionEnd()) return true;
            if (!Dispatch()) return false;
            continue;
        }
        if (!NextPair()) return false;
    }
}

// Reads the entity at the current code 0 and leaves the reader at the code 0 that follows it.
bool DxfReader::Dispatch() {
    const auto read = [this](Groups& g) {
        if (!ReadGroups(g)) return false;
        if (drawing_) sink_.SetLayer(g.layer);
        return true;
    };
    Groups g;
    if (Is(0, "LINE")) {
        return read(g) && WriteLine(g.layer, g.corner[0], g.corner[1]);
    }
    if (Is(0, "CIR")) {
        if (!read(g)) return false;
        if (drawing_) return sink_.Circle(g.corner[0], g.height);
        DxfBlockNode node = Node(DxfBlockNode::kCircle, g.layer, g.corner[0]);
        node.radius = g.height;
        Store(std::move(node));
        return true;
    }
    if (Is(0, "ARC")) {
        if (!read(g)) return false;
        if (drawing_) return sink_.Arc(g.corner[0], g.height, g.angle, g.end);
        DxfBlockNode node = Node(DxfBlockNode::kArc, g.layer, g.corner[0]);
        node.radius = g.height;
        node.start = g.angle;
        node.end = g.end;
        Store(std::move(node));
        return true;
    }
    if (Is(0, "POINT")) {
        if (!read(g)) return false;
        if (drawing_) return sink_.Point(g.corner[0]);
        Store(Node(DxfBlockNode::kPoint, g.layer, g.corner[0]));
        return true;
    }
    if (Is(0, "TEXT") || Is(0, "ATTRIB")) {
        g.height = 1.0;
        g.factor = 1.0;
        if (!read(g)) return false;
        // A text entity without its characters has nothing to show.
        if (!g.hasText) return true;
        if (drawing_) return sink_.Text(g.corner[0], g.height, g.factor, g.angle, g.text);
        DxfBlockNode node = Node(DxfBlockNode::kText, g.layer, g.corner[0]);
        node.radius = g.height;
        node.start = g.factor;
        node.angle = g.angle;
        node.text = std::move(g.text);
        Store(std::move(node));
        return true;
    }
    if (Is(0, "POLYLINE")) return ReadPolyline();
    if (Is(0, "SOLID")) {
        if (!read(g)) return false;
        const CKivPoint* c = g.corner;
        if (!WriteLine(g.layer, c[0], c[1]) || !WriteLine(g.layer, c[1], c[2])) return false;
        if (c[2].IsNear(c[3])) return WriteLine(g.layer, c[2], c[0]);
        return WriteLine(g.layer, c[2], c[3]) && WriteLine(g.layer, c[3], c[0]);
    }
    if (Is(0, "TRACE") || Is(0, "3DFACE")) {
        if (!read(g)) return false;
        for (int i = 0; i < 4; ++i) {
            if (!WriteLine(g.layer, g.corner[i], g.corner[(i + 1) % 4])) return false;
        }
        return true;
    }
    // A dimension's picture is a block; block references draw nothing in the drawing.
    if (Is(0, "DIMENSION")) return read(g);
    if (Is(0, "INSERT")) {
        g.factor = 1.0;
        g.scaleY = 1.0;
        if (!read(g)) return false;
        if (drawing_) return true;
        DxfBlockNode node = Node(DxfBlockNode::kInsert, g.layer, g.corner[0]);
        node.p2 = CKivPoint(g.factor, g.scaleY);
        node.angle = g.angle;
        node.text = std::move(g.name);
        Store(std::move(node));
        return true;
    }
    return SkipEntity();
}

// An entity this reader does not know: its pairs are passed over.
bool DxfReader::SkipEntity() {
    do {
        if (!NextPair()) return false;
    } while (code_ != 0);
    return true;
}

bool DxfReader::ReadGroups(Groups& g) {
    for (;;) {
        if (!NextPair()) return false;
        switch (code_) {
        case 0: return true;
        case 1:
            g.hasText = true;
            g.text = text_;
            break;
        case 2: g.name = text_; break;
        case 8: g.layer = LookupLayer(text_); break;
        case 10: case 11: case 12: case 13: g.corner[code_ - 10].x = real_; break;
        case 20: case 21: case 22: case 23: g.corner[code_ - 20].y = real_; break;
        case 40: g.height = real_; break;
        case 41: g.factor = real_; break;
        case 42: g.scaleY = real_; break;
        case 50: g.angle = real_; break;
        case 51: g.end = real_; break;
        case 70: g.flags = integer_; break;
        default: break;
        }
    }
}

// Vertices are joined in order; flags exactly 1 (closed, nothing else) add the closing
// segment. The polyline ends at its SEQEND, or at any other entity when the SEQEND is missing,
// so that the next entity's points are never taken for vertices.
bool DxfReader::ReadPolyline() {
    Groups header;
    if (!ReadGroups(header)) return false;
    if (drawing_) sink_.SetLayer(header.layer);
    CKivPoint vertex, first, previous;
    int vertices = 0;
    bool more = Is(0, "VERTEX");
    while (more) {
        if (!NextPair()) return false;
        if (code_ == 10) {
            vertex.x = real_;
        } else if (code_ == 20) {
            vertex.y = real_;
        } else if (code_ == 0) {
            if (vertices == 0) first = vertex;
            else if (!WriteLine(header.layer, vertex, previous)) return false;
            previous = vertex;
            ++vertices;
            more = Is(0, "VERTEX");
        }
    }
    if (header.flags == 1 && vertices >= 2) return WriteLine(header.layer, first, previous);
    return true;
}

bool DxfReader::WriteLine(int layer, const CKivPoint& from, const CKivPoint& to) {
    if (drawing_) return sink_.Line(from, to);
    DxfBlockNode node = Node(DxfBlockNode::kLine, layer, from);
    node.p2 = to;
    Store(std::move(node));
    return true;
}

void DxfReader::Store(DxfBlockNode node) {
    if (!storing_ || nodes_ >= kMaxBlockNodes) return;
    blocks_.back().nodes.push_back(std::move(node));
    ++nodes_;
}
