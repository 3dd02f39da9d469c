#include "plugins/standard/E_DxfRead/DxfReader.h"

#include <algorithm>
#include <charconv>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <initializer_list>
#include <memory>
#include <optional>
#include <set>
#include <utility>

#include "base/CKivAngle.h"
#include "base/CKivAtom.h"
#include "base/CKivEllipse.h"
#include "base/CKivFont.h"
#include "base/CKivLine.h"
#include "base/CKivList.h"
#include "base/CKivOval.h"
#include "base/CKivStream.h"
#include "platform/Cp932.h"

namespace {

bool IsSpace(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

std::string_view Trim(std::string_view text) {
    while (!text.empty() && IsSpace(text.front())) text.remove_prefix(1);
    while (!text.empty() && IsSpace(text.back())) text.remove_suffix(1);
    return text;
}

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

// A group code line is a whole number and nothing else: anything more means the pairs are out
// of step, or the file is no DXF at all.
bool ParseCode(std::string_view text, int& code) {
    text = Trim(text);
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), code);
    return !text.empty() && error == std::errc{} && end == text.data() + text.size();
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

// Block names match without regard to the case of ASCII letters; a trail byte stays as it is.
std::string Folded(const std::string& name) {
    std::string key(name);
    for (std::size_t i = 0; i < key.size(); i += kiv::platform::CharLength(key, i)) {
        if (key[i] >= 'a' && key[i] <= 'z') key[i] = static_cast<char>(key[i] - 'a' + 'A');
    }
    return key;
}

void AppendUtf8(std::string& out, unsigned long c) {
    if (c < 0x80) {
        out.push_back(static_cast<char>(c));
    } else if (c < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (c >> 6)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xE0 | (c >> 12)));
        out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    }
}

// The character of a "\U+XXXX" escape at i (four hex digits), or -1.
long Escape(std::string_view text, std::size_t i) {
    if (text.substr(i, 3) != "\\U+" || i + 7 > text.size()) return -1;
    unsigned long c = 0;
    const char* digits = text.data() + i + 3;
    const auto [end, error] = std::from_chars(digits, digits + 4, c, 16);
    return error == std::errc{} && end == digits + 4 ? static_cast<long>(c) : -1;
}

// A text value in CP932. A UTF-8 file's text is converted whole; in a CP932 file only the
// escapes are, and the walk goes by characters, so that a trail byte 0x5C is no backslash.
std::string DecodeText(std::string_view raw, bool utf8) {
    std::string out;
    for (std::size_t i = 0; i < raw.size();) {
        const long c = Escape(raw, i);
        if (c < 0) {
            const std::size_t n = utf8 ? 1 : kiv::platform::CharLength(raw, i);
            out.append(raw.substr(i, n));
            i += n;
            continue;
        }
        // NUL and the surrogate halves are no characters of their own.
        std::string character;
        if (c == 0 || (c >= 0xD800 && c <= 0xDFFF)) character = "?";
        else AppendUtf8(character, static_cast<unsigned long>(c));
        out += utf8 ? character : kiv::platform::Utf8ToCp932(character);
        i += 7;
    }
    if (utf8) out = kiv::platform::Utf8ToCp932(out);
    out.resize(kiv::platform::CharBoundaryBefore(out, DxfReader::kMaxLine));
    return out;
}

// The control codes of a text (CP932): %%c, %%d and %%p are the diameter, degree and plus-minus
// signs, %%% a percent sign, %%nnn the character of that decimal code (Latin-1's below 256);
// %%u and %%o switch underlining and overlining, which the drawing's texts have not, and leave
// the text. Any other "%%" stays as typed. The walk goes by characters: a percent sign behind a
// lead byte is its trail byte.
std::string ControlCodes(const std::string& text) {
    if (text.find("%%") == std::string::npos) return text;
    const auto isDigit = [](char c) { return c >= '0' && c <= '9'; };
    std::string out;
    for (std::size_t i = 0; i < text.size();) {
        std::size_t used = 0;  // bytes of the control code at i
        if (text.compare(i, 2, "%%") == 0 && i + 2 < text.size()) {
            used = 3;
            switch (text[i + 2] | 0x20) {  // a letter in either case
            case 'c': out += "\x83\xd3"; break;  // the diameter sign: a phi
            case 'd': out += "\x81\x8b"; break;
            case 'p': out += "\x81\x7d"; break;
            case '%': out += '%'; break;
            case 'u': case 'o': break;
            default:
                used = 0;
                if (i + 5 <= text.size() && isDigit(text[i + 2]) && isDigit(text[i + 3]) &&
                    isDigit(text[i + 4])) {
                    const int number = ParseInt(std::string_view(text).substr(i + 2, 3));
                    // A control character is no character of a one-line text.
                    std::string character = "?";
                    if (number >= 0x20 && number != 0x7F) {
                        character.clear();
                        AppendUtf8(character, static_cast<unsigned long>(number));
                    }
                    out += kiv::platform::Utf8ToCp932(character);
                    used = 5;
                }
            }
        }
        if (used == 0) {
            used = kiv::platform::CharLength(text, i);
            out.append(text, i, used);
        }
        i += used;
    }
    return out;
}

// p -> (a x + b y + e, c x + d y + f): where a point of an entity lands in the drawing.
struct Affine {
    double a = 1, b = 0, c = 0, d = 1, e = 0, f = 0;

    bool IsIdentity() const { return a == 1 && b == 0 && c == 0 && d == 1 && e == 0 && f == 0; }
    CKivPoint Map(const CKivPoint& p) const {
        if (IsIdentity()) return p;
        return {a * p.x + b * p.y + e, c * p.x + d * p.y + f};
    }
    CKivPoint Turn(const CKivPoint& v) const { return {a * v.x + b * v.y, c * v.x + d * v.y}; }
    double Det() const { return a * d - b * c; }
    // This map after the other one.
    Affine operator*(const Affine& o) const {
        return {a * o.a + b * o.c, a * o.b + b * o.d, c * o.a + d * o.c,
                c * o.b + d * o.d, a * o.e + b * o.f + e, c * o.e + d * o.f + f};
    }
    static Affine Move(const CKivPoint& by) { return {1, 0, 0, 1, by.x, by.y}; }
    static Affine Scale(double x, double y) { return {x, 0, 0, y, 0, 0}; }
    static Affine Rotate(double degrees) {
        const CKivPoint u = CKivAngle(degrees, 0).Rotate();
        return {u.x, -u.y, u.y, u.x, 0, 0};
    }
    // The object coordinate system of an extrusion direction, seen from above: DXF's
    // arbitrary-axis rule, with the elevation along the direction. +Z (also one that is no
    // direction at all) is the identity.
    static Affine Extrusion(const double n[3], double elevation) {
        const double length = std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
        if (!(length > 1e-12) || !std::isfinite(length)) return {};
        const double z[3] = {n[0] / length, n[1] / length, n[2] / length};
        if (z[0] == 0 && z[1] == 0 && z[2] > 0) return {};
        double x[3];
        if (std::fabs(z[0]) < 1.0 / 64 && std::fabs(z[1]) < 1.0 / 64) {
            x[0] = z[2], x[1] = 0, x[2] = -z[0];  // world Y cross Z
        } else {
            x[0] = -z[1], x[1] = z[0], x[2] = 0;  // world Z cross Z
        }
        const double lx = std::sqrt(x[0] * x[0] + x[1] * x[1] + x[2] * x[2]);
        for (double& v : x) v /= lx;
        const double y[3] = {z[1] * x[2] - z[2] * x[1], z[2] * x[0] - z[0] * x[2],
                             z[0] * x[1] - z[1] * x[0]};
        return {x[0], y[0], x[1], y[1], elevation * z[0], elevation * z[1]};
    }
};

double Degrees(const CKivPoint& v) { return CKivAngle(v.y, v.x).GetDeg(0); }

// Scales from the file can carry a value beyond the doubles; such a shape is not drawn.
bool Finite(std::initializer_list<double> values) {
    return std::all_of(values.begin(), values.end(), [](double v) { return std::isfinite(v); });
}
bool Finite(const CKivPoint& p) { return Finite({p.x, p.y}); }

// A segment whose bulge is smaller is drawn straight: its arc would lie within a millionth of
// the chord's length (b / 2) of the chord.
constexpr double kStraightBulge = 2e-6;

// Entities of these kinds are drawn; the others are counted as passed over.
bool IsDrawn(std::string_view kind) {
    static constexpr std::string_view kKinds[] = {"LINE",  "CIRCLE", "ARC",    "POINT",
                                                  "TEXT",  "ATTRIB", "SOLID",  "TRACE",
                                                  "3DFACE", "POLYLINE", "INSERT", "DIMENSION"};
    return std::find(std::begin(kKinds), std::end(kKinds), kind) != std::end(kKinds);
}

// Parts of other entities, and attribute definitions (a block's inserts show the attributes
// instead): passed over without a word.
bool IsQuietlyPassed(std::string_view kind, bool inBlock) {
    return kind == "SEQEND" || kind == "VERTEX" || (inBlock && kind == "ATTDEF");
}

// What an allocation of what blocks keep takes beyond its own size, at most: the heap's header
// and the deque's pointer to it, or an index entry's links.
constexpr std::size_t kKeptOverhead = 32;

// Counts an entity by its kind. The name is the file's: bounded, so that the message stays
// readable.
void Tally(std::map<std::string, int>& counts, const std::string& kind) {
    ++counts[kind.substr(0, kiv::platform::CharBoundaryBefore(kind, 32))];
}

// The width of a text in the widths of a single-byte character, as the drawing's texts measure
// it (a double-byte character is two).
double Cells(const std::string& text) {
    CKivFont unit;
    unit.width = 1.0;
    unit.spacing = 0.0;
    return unit.CalcSize(CKivStream(text)).x;
}

}  // namespace

// The chords of the ellipse, for sinks that have no ellipses.
bool DxfSink::Ellipse(const CKivEllipse& ellipse) {
    CKivList<CKivAtom*> chords;
    ellipse.Make(64, chords);
    bool written = true;
    for (CKivNode* p = chords.GetHeadPosition(); p != nullptr;) {
        std::unique_ptr<CKivAtom> atom(chords.GetNext(p));
        if (const auto* line = dynamic_cast<const CKivLine*>(atom.get()); line && written)
            written = Line(line->p1, line->p2);
    }
    return written;
}

// Where the entities being drawn land: the map from their coordinates to the drawing, the layer
// that entities on the DXF layer "0" take (-1 outside blocks), and how deep in blocks they are.
struct DxfReader::Place {
    Affine map;
    int layer = -1;
    int depth = 0;
};

DxfReader::Result DxfReader::Read() {
    if (file_ == nullptr || !ReadLine(line_)) return Result::NotDxf;
    if (line_.starts_with("\xEF\xBB\xBF")) line_.erase(0, 3);
    if (line_.starts_with("AutoCAD Binary DXF")) return Result::Binary;
    codeLineRead_ = true;
    for (;;) {
        if (!NextPair()) return result_;
        if (Is(0, "EOF")) return Result::Read;
        if (Is(0, "SECTION")) sections_ = true;
        if (code_ != 2) continue;
        bool ok = true;
        if (Is(2, "HEADER")) ok = ReadHeader();
        else if (Is(2, "TABLES")) ok = ReadTables();
        else if (Is(2, "BLOCKS")) ok = ReadBlocks();
        else if (Is(2, "ENTITIES")) ok = ReadEntities();
        else if (sections_) ok = SkipSection();
        if (!ok) return result_;
        // A section that met the end of the file instead of its ENDSEC still ends the reading
        // well: everything before it was read.
        if (Is(0, "EOF")) return Result::Read;
    }
}

bool DxfReader::Fail(Result result) {
    result_ = result;
    failedLine_ = lineNumber_;
    return false;
}

// A line without its line break, cut at the first NUL and at kMaxLine bytes. LF, CR LF (DOS)
// and a lone CR (old Macintosh files) each end a line, also mixed in one file. False at the end
// of the file or on a read error.
// The file is this reader's alone, so its bytes are taken without the stream's lock: a locked
// read per byte costs more than the rest of reading a line.
bool DxfReader::ReadLine(std::string& line) {
    line.clear();
    int c = getc_unlocked(file_);
    if (c == EOF) return false;
    ++lineNumber_;
    for (; c != EOF && c != '\n'; c = getc_unlocked(file_)) {
        if (c == '\r') {
            const int next = getc_unlocked(file_);
            if (next != '\n' && next != EOF) std::ungetc(next, file_);
            break;
        }
        // One byte over the limit, so that the cut below knows the line was longer.
        if (line.size() <= kMaxLine) line.push_back(static_cast<char>(c));
    }
    if (const std::size_t nul = line.find('\0'); nul != std::string::npos) line.resize(nul);
    if (line.size() > kMaxLine) {
        std::size_t cut = kiv::platform::CharBoundaryBefore(line, kMaxLine);
        if (utf8_) {
            cut = kMaxLine;
            while (cut > 0 && (static_cast<unsigned char>(line[cut]) & 0xC0) == 0x80) --cut;
        }
        line.resize(cut);
    }
    return true;
}

// Codes 10-59 carry reals and 60-79 integers; every other code a text.
bool DxfReader::NextPair() {
    const bool first = pairs_ == 0;
    if (!codeLineRead_ && !ReadLine(line_))
        return Fail(sections_ ? Result::EndedEarly : Result::NotDxf);
    codeLineRead_ = false;
    if (!ParseCode(line_, code_)) return Fail(first ? Result::NotDxf : Result::Damaged);
    if (!ReadLine(text_)) return Fail(sections_ ? Result::EndedEarly : Result::NotDxf);
    ++pairs_;
    if (code_ >= 10 && code_ <= 59) real_ = ParseReal(text_);
    else if (code_ >= 60 && code_ <= 79) integer_ = ParseInt(text_);
    return true;
}

// A keyword is the whole value; blanks around it do not count.
bool DxfReader::Is(int code, std::string_view keyword) const {
    return code_ == code && Trim(text_) == keyword;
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

// Only the version matters: from AC1021 on, texts are UTF-8 whatever the code page says.
bool DxfReader::ReadHeader() {
    bool version = false;
    for (;;) {
        if (!NextPair()) return false;
        if (AtSectionEnd()) return true;
        if (code_ == 9) {
            version = Is(9, "$ACADVER");
        } else if (version && code_ == 1) {
            const std::string_view name = Trim(text_);
            utf8_ = name.size() == 6 && name.starts_with("AC") && name >= "AC1021";
            version = false;
        }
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
    // Every entity looks its layer up: in a tree, so that a file of many layers and many
    // entities costs a logarithm per entity whatever names it chose (a hash table's worst case
    // is a file's to pick). The first entry of a name is the one that counts.
    layerIndex_.clear();
    for (const DxfLayerEntry& entry : layers_) layerIndex_.emplace(entry.name, std::abs(entry.layer));
    return true;
}

int DxfReader::LookupLayer(const std::string& name) const {
    const auto found = layerIndex_.find(name);
    return found != layerIndex_.end() ? found->second : 0;
}

bool DxfReader::ReadBlocks() {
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

// Ends at the block's ENDBLK, or at the end of the section when the ENDBLK is missing. The first
// definition of a name is the one drawn.
bool DxfReader::ReadBlock() {
    DxfBlock block;
    for (;;) {
        if (!NextPair()) return false;
        if (code_ == 0) break;
        if (code_ == 2) block.name = text_;
        else if (code_ == 10) block.base.x = real_;
        else if (code_ == 20) block.base.y = real_;
    }
    std::string key = Folded(block.name);
    const bool again = blockIndex_.contains(key);
    // A block costs its name twice (it is the index's key too), its entry in the index, and what
    // an empty deque allocates already: its map and room for one entity.
    const std::size_t cost =
        sizeof(DxfBlock) + sizeof(DxfEntity) + 2 * block.name.size() + 6 * kKeptOverhead;
    const bool keep = !again && cost <= kMaxBlockBytes - blockBytes_;
    if (keep) {
        blockIndex_.emplace(std::move(key), blocks_.size());
        blocks_.push_back(std::move(block));
        blockBytes_ += cost;
    }
    for (;;) {
        if (Is(0, "ENDBLK") || AtSectionEnd()) return true;
        DxfEntity entity;
        if (!ReadEntity(entity)) return false;
        if (IsQuietlyPassed(entity.kind, true)) continue;
        // A later definition of a name loses nothing; one the memory has no room for does.
        if (keep) Store(std::move(entity));
        else if (!again) ++counts_.notKept;
    }
}

// An entity costs its own size and its allocation, its texts and its vertices. Those grown while
// reading hold spare room, which is given back first so that what is counted is what is held.
void DxfReader::Store(DxfEntity entity) {
    if (entity.outgrown) {
        ++counts_.notKept;
        return;
    }
    entity.vertices.shrink_to_fit();
    entity.text.shrink_to_fit();
    entity.name.shrink_to_fit();
    const std::size_t cost = sizeof(DxfEntity) + kKeptOverhead + entity.kind.size() +
                             entity.text.size() + entity.name.size() +
                             entity.vertices.size() * sizeof(DxfVertex);
    if (cost > kMaxBlockBytes - blockBytes_) {
        ++counts_.notKept;
        return;
    }
    blockBytes_ += cost;
    blocks_.back().entities.push_back(std::move(entity));
}

bool DxfReader::ReadEntities() {
    if (!NextPair()) return false;
    const Place top;
    for (;;) {
        if (code_ != 0) {
            if (!NextPair()) return false;
            continue;
        }
        if (AtSectionEnd()) return true;
        DxfEntity entity;
        if (!ReadEntity(entity, &top)) return false;
        if (entity.paperSpace) {
            if (!IsQuietlyPassed(entity.kind, false)) Tally(counts_.paperSpace, entity.kind);
            continue;
        }
        cut_ = false;
        if (!Draw(entity, top)) return false;
        if (cut_) Tally(counts_.leftOut, entity.kind);
    }
}

// Reads the entity at the current code 0 and leaves the reader at the code 0 that follows it.
// Only the kind and the space are kept of an entity that is not drawn. With a place, a polyline
// is drawn there as it is read, and its vertices are not kept.
bool DxfReader::ReadEntity(DxfEntity& entity, const Place* drawnAt) {
    entity.kind = std::string(Trim(text_));
    if (!IsDrawn(entity.kind)) {
        do {
            if (!NextPair()) return false;
            if (code_ == 67) entity.paperSpace = integer_ != 0;
        } while (code_ != 0);
        return true;
    }
    if (entity.kind == "TEXT" || entity.kind == "ATTRIB") {
        entity.height = 1.0;
        entity.factor = 1.0;
    } else if (entity.kind == "INSERT") {
        entity.factor = 1.0;
        entity.scaleY = 1.0;
    }
    if (!ReadGroups(entity)) return false;
    if (entity.kind == "POLYLINE") return ReadVertices(entity, drawnAt);
    return true;
}

bool DxfReader::ReadGroups(DxfEntity& e) {
    const bool attribute = e.kind == "ATTRIB";
    for (;;) {
        if (!NextPair()) return false;
        switch (code_) {
        case 0: return true;
        case 1:
            e.hasText = true;
            e.text = ControlCodes(DecodeText(text_, utf8_));
            break;
        case 2: e.name = text_; break;
        case 8:
            e.layer = LookupLayer(text_);
            e.onLayerZero = Trim(text_) == "0";
            break;
        case 10: case 11: case 12: case 13:
            e.corner[code_ - 10].x = real_;
            if (code_ == 11) e.hasAlignment = true;
            break;
        case 20: case 21: case 22: case 23: e.corner[code_ - 20].y = real_; break;
        case 30: e.elevation = real_; break;
        case 40: e.height = real_; break;
        case 41: e.factor = real_; break;
        case 42: e.scaleY = real_; break;
        case 44: e.columnSpacing = real_; break;
        case 45: e.rowSpacing = real_; break;
        case 50: e.angle = real_; break;
        case 51: e.end = real_; break;
        case 67: e.paperSpace = integer_ != 0; break;
        case 70: e.flags = integer_; break;
        case 71: e.rows = integer_; break;
        case 72: e.horizontal = integer_; break;
        case 73: if (!attribute) e.vertical = integer_; break;
        case 74: if (attribute) e.vertical = integer_; break;
        case 210: e.extrusion[0] = ParseReal(text_); break;
        case 220: e.extrusion[1] = ParseReal(text_); break;
        case 230: e.extrusion[2] = ParseReal(text_); break;
        default: break;
        }
    }
}

// The vertices follow the header as VERTEX entities up to a SEQEND, or up to any other entity
// when the SEQEND is missing, so that the next entity's points are never taken for vertices.
// Each vertex is paid for by its own bytes. Drawn where it is read, a polyline keeps no list of
// them, which a file could grow past what the process holds before its first line is made: each
// segment is drawn as its second vertex comes, and each element asks the memory watch as every
// element does, so that a flood of vertices stops with what came before it kept. A polyline of
// a block keeps them, asking the watch as it grows, and gives them up once they alone outgrow
// what the blocks' memory has left: it would not be kept. A mesh holds its points, asking the
// watch as they grow, while it is read, since its edges join points far apart in the list; of a
// mesh a block keeps the edges. A polyline of paper space is read past.
bool DxfReader::ReadVertices(DxfEntity& polyline, const Place* drawnAt) {
    const bool pass = drawnAt != nullptr && polyline.paperSpace;
    Place own;
    if (drawnAt != nullptr && !pass) own = Own(polyline, *drawnAt);
    const Place* at = drawnAt != nullptr ? &own : nullptr;
    const bool polyface = (polyline.flags & 64) != 0;
    const bool mesh = polyface || (polyline.flags & 16) != 0;
    // Bulges bend the segments of a polyline in its plane; a 3D polyline has none.
    const bool flat = !mesh && (polyline.flags & 8) == 0;
    // Of a mesh, made for meshes only (an empty deque allocates): no copy of them all as they
    // grow.
    std::optional<std::deque<CKivPoint>> points;
    if (mesh) points.emplace();
    std::set<std::pair<std::size_t, std::size_t>> edges;  // of a polyface mesh, made already
    DxfVertex vertex, first, last;
    int flags = 0;
    long long corners[4] = {};  // of a face record: numbers of vertices, from 1
    std::size_t count = 0;
    bool more = Is(0, "VERTEX");
    while (more) {
        if (!NextPair()) return false;
        switch (code_) {
        case 10: vertex.at.x = real_; break;
        case 20: vertex.at.y = real_; break;
        case 42: if (flat) vertex.bulge = real_; break;
        case 70: flags = integer_; break;
        case 71: case 72: case 73: case 74: corners[code_ - 71] = integer_; break;
        default: break;
        }
        if (code_ != 0) continue;
        more = Is(0, "VERTEX");
        if (pass) continue;
        if (polyface && (flags & 128) != 0 && (flags & 64) == 0) {
            // A face record names three or four vertices before it; a negative number hides
            // the edge from its vertex to the next. An edge that faces share is made once.
            long long face[4];
            int n = 0;
            for (const long long corner : corners) {
                if (corner != 0) face[n++] = corner;
            }
            for (int i = 0; n >= 2 && i < n; ++i) {
                const auto from = static_cast<std::size_t>(std::llabs(face[i]) - 1);
                const auto to = static_cast<std::size_t>(std::llabs(face[(i + 1) % n]) - 1);
                if (face[i] < 0 || from >= points->size() || to >= points->size()) continue;
                if (!edges.emplace(std::min(from, to), std::max(from, to)).second) continue;
                if (!MeshEdge(polyline, at, (*points)[from], (*points)[to])) return false;
            }
        } else if (mesh) {
            if (!Afford()) return false;
            points->push_back(vertex.at);
        } else if (at != nullptr) {
            if (count == 0) first = vertex;
            else if (!DrawSegment(own, last, vertex.at)) return false;
            last = vertex;
        } else if (!Keep(polyline, vertex)) {
            return false;
        }
        ++count;
        vertex = {};
        flags = 0;
        std::fill(std::begin(corners), std::end(corners), 0);
    }
    if (Is(0, "SEQEND")) {
        do {
            if (!NextPair()) return false;
        } while (code_ != 0);
    }
    if (pass || polyface) return true;
    if (mesh) return PolygonMesh(polyline, at, *points);
    // Closed (flag 1): back to the first.
    if (at != nullptr && (polyline.flags & 1) != 0 && count >= 2)
        return DrawSegment(own, last, first.at);
    return true;
}

// A vertex of a polyline of a block, kept while the blocks' memory has room for all of them.
bool DxfReader::Keep(DxfEntity& polyline, const DxfVertex& vertex) {
    if (polyline.outgrown) return true;
    if (!Afford()) return false;
    if (polyline.vertices.size() * sizeof(DxfVertex) >= kMaxBlockBytes - blockBytes_) {
        polyline.outgrown = true;
        polyline.vertices = {};
    } else {
        polyline.vertices.push_back(vertex);
    }
    return true;
}

// An edge of a mesh: drawn at its place, or kept in the block, as two vertices.
bool DxfReader::MeshEdge(DxfEntity& mesh, const Place* drawnAt, const CKivPoint& from,
                         const CKivPoint& to) {
    if (drawnAt != nullptr) return DrawLine(*drawnAt, from, to);
    return Keep(mesh, {from}) && Keep(mesh, {to});
}

// A polygon mesh of M x N vertices (groups 71 and 72), row after row, is the grid of its edges:
// each vertex is joined to the next of its row and to its neighbour in the next row, the last to
// the first where the mesh is closed that way (flag 32 along the rows, 1 across them). Counts
// that do not match the vertices join those there are.
bool DxfReader::PolygonMesh(DxfEntity& mesh, const Place* drawnAt,
                            const std::deque<CKivPoint>& points) {
    if (points.empty()) return true;
    const std::size_t columns = mesh.horizontal > 0 ? static_cast<std::size_t>(mesh.horizontal)
                                                    : points.size();
    const std::size_t rows = mesh.rows > 0 ? static_cast<std::size_t>(mesh.rows)
                                           : (points.size() + columns - 1) / columns;
    const std::size_t size = std::min(points.size(), rows * columns);
    // Two points closed into a ring would draw their edge twice.
    const bool ringRows = (mesh.flags & 32) != 0 && columns > 2;
    const bool ringColumns = (mesh.flags & 1) != 0 && rows > 2;
    for (std::size_t k = 0; k < size; ++k) {
        const std::size_t row = k / columns, column = k % columns;
        std::size_t next = size;
        if (column + 1 < columns) next = k + 1;
        else if (ringRows) next = k - column;
        if (next < size && !MeshEdge(mesh, drawnAt, points[k], points[next])) return false;
        std::size_t below = size;
        if (row + 1 < rows) below = k + columns;
        else if (ringColumns) below = column;
        if (below < size && !MeshEdge(mesh, drawnAt, points[k], points[below])) return false;
    }
    return true;
}

// Asked before each element is made.
bool DxfReader::Afford() {
    return memory_.Affords(static_cast<std::size_t>(counts_.Made())) ||
           Fail(Result::ShortOfMemory);
}

bool DxfReader::Made(bool written, int& count) {
    if (!written) return Fail(Result::WriteFailed);
    ++count;
    return true;
}

// Takes the work of what a reference makes from the budget before it is done; the file's own
// entities (outside any block) pay with their bytes.
bool DxfReader::Spend(const Place& place, std::size_t work) {
    return place.depth == 0 || SpendBudget(work);
}

// Once something does not fit, nothing is made from the budget any more, rather than only what
// happens to be cheap enough: the budget counts as spent, and every spend is at least one.
bool DxfReader::SpendBudget(std::size_t work) {
    if (work > kReferenceWork - spent_) {
        spent_ = kReferenceWork;
        cut_ = true;
        return false;
    }
    spent_ += work;
    return true;
}

void DxfReader::Skip(const std::string& kind) { Tally(counts_.skipped, kind); }

bool DxfReader::DrawLine(const Place& place, const CKivPoint& from, const CKivPoint& to) {
    if (!Afford()) return false;
    if (!Spend(place, 1)) return true;
    const CKivPoint p = place.map.Map(from), q = place.map.Map(to);
    if (!Finite(p) || !Finite(q)) return true;
    return Made(sink_.Line(p, q), counts_.lines);
}

// A segment of a polyline from a vertex to the next: its chord, or the arc its bulge makes. The
// arc's centre lies off the chord's middle by (1 - b^2) / 4b chord lengths, to the left for a
// positive bulge b; its radius is (1 + b^2) / 4|b| of the chord.
bool DxfReader::DrawSegment(const Place& place, const DxfVertex& from, const CKivPoint& to) {
    const double b = from.bulge;
    const CKivPoint chord = to - from.at;
    // A bulge too small for any eye to tell the arc from its chord draws the chord rather than an
    // arc of an enormous circle; so does one whose arc leaves the doubles, and a segment of no
    // length.
    if (std::fabs(b) >= kStraightBulge && !(chord.x == 0 && chord.y == 0)) {
        const CKivPoint middle = (from.at + to) * 0.5;
        const CKivPoint centre = middle + CKivPoint(-chord.y, chord.x) * ((1 - b * b) / (4 * b));
        const double radius = std::hypot(chord.x, chord.y) * (1 + b * b) / (4 * std::fabs(b));
        if (Finite(centre) && Finite({radius})) {
            double start = Degrees(from.at - centre), end = Degrees(to - centre);
            if (b < 0) std::swap(start, end);  // clockwise from the first vertex
            return DrawCircle(place, centre, radius, start, end, false);
        }
    }
    return DrawLine(place, to, from.at);
}

// A circle (whole) or an arc, seen through the place's map: a circle again when the map keeps
// shapes, else an ellipse.
bool DxfReader::DrawCircle(const Place& place, const CKivPoint& centre, double radius,
                           double start, double end, bool whole) {
    if (!Afford()) return false;
    const Affine& m = place.map;
    if (m.IsIdentity()) {
        if (!Spend(place, 1)) return true;
        if (whole) return Made(sink_.Circle(centre, radius), counts_.circles);
        return Made(sink_.Arc(centre, radius, start, end), counts_.arcs);
    }
    // The singular values of the map's linear part: the axes of the image of a unit circle.
    const double E = (m.a + m.d) / 2, F = (m.a - m.d) / 2, G = (m.c + m.b) / 2,
                 H = (m.c - m.b) / 2;
    const double Q = std::hypot(E, H), R = std::hypot(F, G);
    const double major = Q + R, minor = std::fabs(Q - R);
    const CKivPoint at = m.Map(centre);
    const bool mirrored = m.Det() < 0;
    const auto direction = [&](double degrees) {
        return m.Turn(CKivAngle(degrees, 0).Rotate());
    };
    double from = Degrees(direction(start)), to = Degrees(direction(end));
    if (mirrored) std::swap(from, to);
    const bool round = major - minor <= 1e-12 * major;
    // An ellipse costs the work of many lines to make and keep, far more than the few bytes of a
    // circle on a tilted plane pay for: it spends the budget also outside blocks.
    if (!(round ? Spend(place, 1) : SpendBudget(kEllipseWork))) return true;
    if (!Finite(at) || !Finite({radius * major, radius * minor, from, to})) return true;
    if (round) {
        if (whole) return Made(sink_.Circle(at, radius * major), counts_.circles);
        return Made(sink_.Arc(at, radius * major, from, to), counts_.arcs);
    }
    const double rotation =
        (std::atan2(H, E) + std::atan2(G, F)) / 2 * CKivAngle::kDegreesPerRadian;
    const CKivOval oval(at, CKivPoint(radius * major, radius * minor), CKivAngle(rotation, 0));
    CKivEllipse ellipse(oval, CKivAngle(0.0, 0), CKivAngle(0.0, 0));
    if (!whole) {
        ellipse.start = CKivAngle(from - rotation, 0);
        ellipse.end = CKivAngle(to - rotation, 0);
    }
    return Made(sink_.Ellipse(ellipse), counts_.ellipses);
}

// A text's alignment point is group 11 when it is aligned otherwise than left on the baseline.
// An "aligned" or "fit" text (horizontal alignment 3 or 5) runs from its first point to its
// second and fills that length: the aligned one keeps its characters' proportions and takes its
// height from the length, the fit one keeps its height and takes the width of its characters.
bool DxfReader::DrawText(const DxfEntity& e, const Place& place) {
    if (!e.hasText) return true;  // a text without its characters has nothing to show
    if (!Afford()) return false;
    if (!Spend(place, TextWork(e.text.size()))) return true;
    int column = 0, row = 0;
    if (e.horizontal == 1 || e.horizontal == 2) column = e.horizontal;
    if (e.horizontal == 4) column = row = 1;
    if (e.vertical == 2) row = 1;
    if (e.vertical == 3) row = 2;
    const bool filling = e.horizontal == 3 || e.horizontal == 5;
    const bool aligned = e.hasAlignment && (e.horizontal != 0 || e.vertical != 0) && !filling;
    if (!aligned) column = row = 0;
    const CKivPoint& position = aligned ? e.corner[1] : e.corner[0];
    double height = e.height, factor = e.factor, angle = e.angle;
    const CKivPoint run = e.corner[1] - e.corner[0];
    const double length = std::hypot(run.x, run.y);
    if (filling && e.hasAlignment && length > 0) {
        angle = Degrees(run);
        // A character of width factor f is f / 2 of its height wide.
        const double cells = Cells(e.text);
        if (cells > 0 && e.horizontal == 3 && factor > 0) height = 2 * length / (cells * factor);
        if (cells > 0 && e.horizontal == 5 && height > 0) factor = 2 * length / (cells * height);
    }
    const Affine& m = place.map;
    if (!m.IsIdentity()) {
        // The baseline turns with the map; the height is what the map leaves of it across the
        // baseline, the width factor what it leaves along it.
        const CKivPoint along = m.Turn(CKivAngle(angle, 0).Rotate());
        const double stretch = std::hypot(along.x, along.y);
        const double area = std::fabs(m.Det());
        if (!(stretch > 0) || !(area > 0)) return true;
        height = height * area / stretch;
        factor = factor * stretch * stretch / area;
        angle = Degrees(along);
    }
    const CKivPoint at = m.Map(position);
    if (!Finite(at) || !Finite({height, factor})) return true;
    sink_.SetTextAlignment(column + 3 * row);
    return Made(sink_.Text(at, height, factor, angle, e.text), counts_.texts);
}

// A block reference, or a dimension's anonymous block: the block's entities placed at each cell
// of the reference's array (the cells' spacing turns with the reference but is not scaled).
bool DxfReader::DrawReference(const DxfEntity& e, const Place& place) {
    const auto found = blockIndex_.find(Folded(e.name));
    const bool dimension = e.kind == "DIMENSION";
    if (found != blockIndex_.end() && place.depth >= kMaxDepth) {
        ++counts_.tooDeep;
        return true;
    }
    if (found == blockIndex_.end() ||
        std::find(drawing_.begin(), drawing_.end(), found->second) != drawing_.end()) {
        Skip(e.kind);
        return true;
    }
    // With the budget spent the reference is left out whole: what its cells hold is neither
    // drawn nor counted.
    if (spent_ == kReferenceWork) {
        cut_ = true;
        return true;
    }
    const DxfBlock& block = blocks_[found->second];
    const int columns = dimension ? 1 : std::max(1, e.flags);
    const int rows = dimension ? 1 : std::max(1, e.rows);
    const double rotation = dimension ? 0.0 : e.angle;
    const CKivPoint scale = dimension ? CKivPoint(1, 1) : CKivPoint(e.factor, e.scaleY);
    const CKivPoint at = dimension ? CKivPoint() : e.corner[0];
    const Affine outer = place.map * Affine::Extrusion(e.extrusion, e.elevation);
    const Affine shape = Affine::Rotate(rotation) * Affine::Scale(scale.x, scale.y) *
                         Affine::Move(-block.base);
    Place inner;
    inner.layer = e.onLayerZero && place.layer >= 0 ? place.layer : e.layer;
    inner.depth = place.depth + 1;
    // The block is on the stack of those being drawn while its entities are.
    struct Visit {
        std::vector<std::size_t>& stack;
        ~Visit() { stack.pop_back(); }
    } visit{drawing_};
    drawing_.push_back(found->second);
    // An entity that made nothing (passed over, out of sight, or a reference to nothing) costs
    // one, and so does each cell of an empty block, so that even an array of empty blocks ends;
    // an entity that made elements has paid with them, and a block of one line placed a million
    // times costs a million lines.
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < columns; ++c) {
            if (block.entities.empty() && !SpendBudget(1)) return true;
            const CKivPoint cell = CKivAngle(rotation, 0)._1ji(
                CKivPoint(c * e.columnSpacing, r * e.rowSpacing));
            inner.map = outer * Affine::Move(at + cell) * shape;
            for (const DxfEntity& entity : block.entities) {
                const std::size_t spent = spent_;
                if (!Draw(entity, inner)) return false;
                if (cut_ || (spent_ == spent && !SpendBudget(1))) return true;
            }
        }
    }
    return true;
}

// Sets the layer of the entity's elements and gives the place of its points, in its own
// coordinate system: lines, points and 3D faces are in world coordinates, the others in the
// system of their extrusion.
DxfReader::Place DxfReader::Own(const DxfEntity& e, const Place& place) {
    sink_.SetLayer(e.onLayerZero && place.layer >= 0 ? place.layer : e.layer);
    const bool world = e.kind == "LINE" || e.kind == "POINT" || e.kind == "3DFACE" ||
                       (e.kind == "POLYLINE" && (e.flags & (8 | 16 | 64)) != 0);
    Place own = place;
    if (!world) own.map = place.map * Affine::Extrusion(e.extrusion, e.elevation);
    return own;
}

bool DxfReader::Draw(const DxfEntity& e, const Place& place) {
    if (IsQuietlyPassed(e.kind, place.layer >= 0)) return true;
    if (!IsDrawn(e.kind)) {
        Skip(e.kind);
        return true;
    }
    if (e.kind == "INSERT" || e.kind == "DIMENSION") return DrawReference(e, place);
    const Place own = Own(e, place);
    const CKivPoint* c = e.corner;
    if (e.kind == "LINE") return DrawLine(own, c[0], c[1]);
    if (e.kind == "POINT") {
        if (!Afford()) return false;
        if (!Spend(own, 1)) return true;
        const CKivPoint at = own.map.Map(c[0]);
        return !Finite(at) || Made(sink_.Point(at), counts_.points);
    }
    if (e.kind == "CIRCLE" || e.kind == "ARC") {
        // A negative radius is taken for its size; a circle of none shows nothing.
        const double radius = std::fabs(e.height);
        if (radius == 0) {
            Skip(e.kind);
            return true;
        }
        if (e.kind == "CIRCLE") return DrawCircle(own, c[0], radius, 0, 0, true);
        // An arc from a direction round to the same direction is the whole circle.
        return DrawCircle(own, c[0], radius, e.angle, e.end,
                          CKivAngle(e.angle, 0) == CKivAngle(e.end, 0));
    }
    if (e.kind == "TEXT" || e.kind == "ATTRIB") return DrawText(e, own);
    if (e.kind == "SOLID" || e.kind == "TRACE") {
        // Corners 1, 2, 4, 3 go round the outline; 3 = 4 is a triangle.
        if (c[2].IsNear(c[3]))
            return DrawLine(own, c[0], c[1]) && DrawLine(own, c[1], c[2]) &&
                   DrawLine(own, c[2], c[0]);
        return DrawLine(own, c[0], c[1]) && DrawLine(own, c[1], c[3]) &&
               DrawLine(own, c[3], c[2]) && DrawLine(own, c[2], c[0]);
    }
    if (e.kind == "3DFACE") {
        for (int i = 0; i < 4; ++i) {
            if (!DrawLine(own, c[i], c[(i + 1) % 4])) return false;
        }
        return true;
    }
    // A POLYLINE of a block (one of the entities was drawn as it was read): a mesh's edges two by
    // two; else each vertex joined to the one before, and a closed one (flag 1) back to its first.
    const std::vector<DxfVertex>& v = e.vertices;
    if ((e.flags & (16 | 64)) != 0) {
        for (std::size_t i = 1; i < v.size() && !cut_; i += 2) {
            if (!DrawLine(own, v[i - 1].at, v[i].at)) return false;
        }
        return true;
    }
    for (std::size_t i = 1; i < v.size() && !cut_; ++i) {
        if (!DrawSegment(own, v[i - 1], v[i].at)) return false;
    }
    if ((e.flags & 1) != 0 && v.size() >= 2) return DrawSegment(own, v.back(), v.front().at);
    return true;
}
