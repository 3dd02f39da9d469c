#include "plugins/standard/E_Xdf3Read/CXdf3Reader.h"

#include <cmath>
#include <cstdint>
#include <istream>
#include <limits>
#include <memory>
#include <vector>

#include "app/engine/lx/KivLx.h"
#include "base/CKivArc.h"
#include "base/CKivArrow.h"
#include "base/CKivCircle.h"
#include "base/CKivColor.h"
#include "base/CKivEllipse.h"
#include "base/CKivFont.h"
#include "base/CKivLine.h"
#include "base/CKivList.h"
#include "base/CKivOval.h"
#include "base/CKivSize.h"
#include "base/CKivVoidList.h"
#include "base/KivNumberText.h"
#include "platform/Cp932.h"
#include "platform/FilePath.h"
#include "platform/RegularFile.h"

namespace {

constexpr int kFileLayers = 100;
constexpr char kCtrlZ = '\x1a';

bool IsSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Values of one line read in order, as the file's writer meant them to be read: white space
// before a number is skipped, a number is the longest run that reads as one, and the first value
// that does not read ends the line.
class Scan {
public:
    explicit Scan(std::string_view text) : text_(text) {}

    bool Real(double& value) {
        SkipSpace();
        std::size_t end = pos_;
        if (end < text_.size() && (text_[end] == '+' || text_[end] == '-')) ++end;
        const std::size_t digitsFrom = end;
        while (end < text_.size() && IsDigit(text_[end])) ++end;
        std::size_t digits = end - digitsFrom;
        if (end < text_.size() && text_[end] == '.') {
            const std::size_t from = ++end;
            while (end < text_.size() && IsDigit(text_[end])) ++end;
            digits += end - from;
        }
        if (digits == 0) return false;
        if (end < text_.size() && (text_[end] == 'e' || text_[end] == 'E')) {
            std::size_t e = end + 1;
            if (e < text_.size() && (text_[e] == '+' || text_[e] == '-')) ++e;
            const std::size_t from = e;
            while (e < text_.size() && IsDigit(text_[e])) ++e;
            if (e > from) end = e;
        }
        // Out of a double's range does not read: a file has no use for infinities.
        double read = 0.0;
        if (!kiv::ParseDouble(text_.substr(pos_, end - pos_), read) || !std::isfinite(read))
            return false;
        value = read;
        pos_ = end;
        return true;
    }

    bool Int(int& value) {
        SkipSpace();
        std::size_t end = pos_;
        if (end < text_.size() && (text_[end] == '+' || text_[end] == '-')) ++end;
        const std::size_t from = end;
        while (end < text_.size() && IsDigit(text_[end])) ++end;
        int read = 0;
        if (end == from || !kiv::ParseInt(text_.substr(pos_, end - pos_), read)) return false;
        value = read;
        pos_ = end;
        return true;
    }

    // The character where the previous value ended, white space included.
    bool Char(char& c) {
        if (pos_ >= text_.size()) return false;
        c = text_[pos_++];
        return true;
    }

    bool Word(std::string_view& word) {
        SkipSpace();
        std::size_t end = pos_;
        while (end < text_.size() && !IsSpace(text_[end])) ++end;
        if (end == pos_) return false;
        word = text_.substr(pos_, end - pos_);
        pos_ = end;
        return true;
    }

    template <class... T>
    bool Reals(T&... values) {
        return (Real(values) && ...);
    }
    template <class... T>
    bool Ints(T&... values) {
        return (Int(values) && ...);
    }

    // The optional last value of an element's data: its presence alone, whatever it holds,
    // makes the element auxiliary.
    int Aux() {
        int ignored = 0;
        return Int(ignored) ? 1 : 0;
    }

private:
    void SkipSpace() {
        while (pos_ < text_.size() && IsSpace(text_[pos_])) ++pos_;
    }

    std::string_view text_;
    std::size_t pos_ = 0;
};

// The n-th tab-separated field (from 0); empty when the line has fewer.
std::string_view Field(std::string_view line, int n) {
    for (; n > 0; --n) {
        const std::size_t tab = line.find('\t');
        if (tab == std::string_view::npos) return {};
        line.remove_prefix(tab + 1);
    }
    return line.substr(0, line.find('\t'));
}

// What follows the keyword's tab; empty when there is none.
std::string_view ValueText(std::string_view line) {
    const std::size_t tab = line.find('\t');
    return tab == std::string_view::npos ? std::string_view() : line.substr(tab + 1);
}

// Keywords match over their own length, so a longer field that begins with one matches it.
bool Matches(std::string_view field, std::string_view keyword) {
    return field.size() >= keyword.size() && field.substr(0, keyword.size()) == keyword;
}

// A text line carries its text from its second character on.
CKivStream TextOf(std::string_view line) {
    return CKivStream(line.empty() ? line : line.substr(1));
}

CKivStream FaceName(std::string_view face) {
    const std::size_t kept = kiv::platform::CharBoundaryBefore(face, CXdf3Reader::kMaxFaceBytes);
    return CKivStream(face.substr(0, kept));
}

// kind + 1, for kinds that are stored one below their position in the line-end list.
bool NextKind(int kind, int& out) {
    if (kind == std::numeric_limits<int>::max()) return false;
    out = kind + 1;
    return true;
}

// The element's points as the interface takes them, a list of pointers; it copies them.
class PointList {
public:
    explicit PointList(std::vector<CKivPoint>& points) {
        for (CKivPoint& p : points) list_.AddTail(&p);
    }
    CKivVoidList* Get() { return &list_; }

private:
    CKivVoidList list_;
};

}  // namespace

const CXdf3Reader::SectionRow CXdf3Reader::kSections[] = {
    {"[TITLE]", &CXdf3Reader::Info<LX_set_info_title>},
    {"[TITLE2]", &CXdf3Reader::Info<LX_set_info_title2>},
    {"[TITLE3]", &CXdf3Reader::Info<LX_set_info_title3>},
    {"[DATE]", &CXdf3Reader::Info<LX_set_info_date>},
    {"[NOTE]", &CXdf3Reader::Info<LX_set_info_note>},
    {"[AUTHOR]", &CXdf3Reader::Info<LX_set_info_author>},
    {"[PAPER]", &CXdf3Reader::Paper},
    {"[SCALE]", &CXdf3Reader::Scale},
    {"[ARROW]", &CXdf3Reader::Arrow},
    {"[GRID]", &CXdf3Reader::Grid},
    {"[ORIGIN]", &CXdf3Reader::Origin},
    {"[STRING]", &CXdf3Reader::TextStyle},
    {"[NUMBER]", &CXdf3Reader::NumberStyle},
    {"[SIZE]", &CXdf3Reader::SizeStyle},
    {"[LAYER]", &CXdf3Reader::SkipTable},
    {"[LAYER_NAME]", &CXdf3Reader::LayerNames},
    {"[PEN]", &CXdf3Reader::SkipTable},
    {"[SIZE_FLAG]", &CXdf3Reader::LayerFlag<LX_set_layer_size_flag, LX_set_layer_size>},
    {"[AUX_FLAG]", &CXdf3Reader::LayerFlag<LX_set_layer_aux_flg, LX_set_layer_aux>},
    {"[RECT]", &CXdf3Reader::Nothing},
    {"[ELEMENT]", &CXdf3Reader::Elements},
    {"[END]", nullptr},
};

// DAENKO comes before DAEN, which it begins with. FONT (null) sets the face of the texts and
// dimensions that follow and is no element of its own.
const CXdf3Reader::ElementRow CXdf3Reader::kElements[] = {
    {"MARK", &CXdf3Reader::Mark},
    {"LINE", &CXdf3Reader::Line},
    {"ARC", &CXdf3Reader::Arc},
    {"CIRCLE", &CXdf3Reader::Circle},
    {"DAENKO", &CXdf3Reader::EllipticArc},
    {"DAEN", &CXdf3Reader::Oval},
    {"SPLINE", &CXdf3Reader::Spline},
    {"LOOP", &CXdf3Reader::Loop},
    {"STRING", &CXdf3Reader::Text},
    {"HATCH", &CXdf3Reader::Hatch},
    {"SIZE", &CXdf3Reader::Dimension},
    {"GROUP", &CXdf3Reader::Group},
    {"FONT", nullptr},
    {"FILL", &CXdf3Reader::Fill},
};

CXdf3Reader::Result CXdf3Reader::Import(CKivDoc* doc, const CKivStream& path) {
    const std::optional<std::string> name = kiv::platform::FileSystemPath(path.Str());
    if (!name) return Result::CannotOpen;
    // A pipe or a device chosen in the dialog is refused: it would hold the program.
    const int fd = kiv::platform::OpenRegularFile(*name);
    if (fd < 0) return Result::CannotOpen;
    path_ = path;
    size_ = static_cast<long long>(kiv::platform::FileSizeOrZero(fd));
    const std::unique_ptr<std::istream> in = kiv::platform::InputStreamOn(fd);
    const Result result = Import(doc, *in);
    size_ = 0;
    return result;
}

CXdf3Reader::Result CXdf3Reader::Import(CKivDoc* doc, std::istream& in) {
    in_ = &in;
    doc_ = doc;
    pushedBack_.reset();
    lineNo_ = 0;
    read_ = 0;
    atEnd_ = ranOut_ = tooLong_ = false;
    stoppedAt_ = 0;
    made_ = 0;
    memory_ = kiv::platform::MemoryWatch();
    faceName_ = CKivStream();
    frame_.clear();
    scaleNum_ = scaleDen_ = 1;
    origin_ = CKivPoint();

    std::string line;
    if (!NextLine(line)) return Result::NotXdf3;
    const std::string_view mark(line);
    if (mark.substr(0, 8) == "#XDF$3.0") version_ = 300;
    else if (mark.substr(0, 8) == "#XDF$3.5") version_ = 350;
    else return Result::NotXdf3;

    if (!AddLayers()) return Result::LayersFull;
    // The file's coordinates are sheet millimetres. The drawing keeps its own scale and origin
    // while the file is read, and elements go in through them to their sheet positions, so that
    // a file that breaks off changes neither.
    frameScale_ = LX_get_scale(doc_);
    if (!(frameScale_ > 0.0 && std::isfinite(frameScale_))) frameScale_ = 1.0;
    frameOrigin_ = *LX_get_original(doc_);

    for (;;) {
        if (!NextLine(line)) {
            if (tooLong_) return Stop();
            break;
        }
        const std::string_view keyword = Field(line, 0);
        const SectionRow* row = nullptr;
        for (const SectionRow& r : kSections) {
            if (Matches(keyword, r.keyword)) {
                row = &r;
                break;
            }
        }
        if (row == nullptr) return Stop();
        if (row->read == nullptr) break;
        if (!(this->*row->read)(ValueText(line))) {
            if (!memory_.RanShort()) return Stop();
            frame_.clear();
            return Result::ShortOfMemory;
        }
    }
    for (const auto& set : frame_) set(doc_);
    frame_.clear();
    LX_set_scale(doc_, scaleNum_, scaleDen_);
    LX_set_original(doc_, &origin_);
    return Result::Read;
}

CXdf3Reader::Result CXdf3Reader::Stop() {
    frame_.clear();
    stoppedAt_ = ranOut_ ? lineNo_ + 1 : lineNo_;
    return Result::Stopped;
}

bool CXdf3Reader::NextLine(std::string& line) {
    if (pushedBack_) {
        line = std::move(*pushedBack_);
        pushedBack_.reset();
        return true;
    }
    std::streambuf* buffer = in_->rdbuf();
    for (;;) {
        if (atEnd_) {
            ranOut_ = !tooLong_;
            return false;
        }
        line.clear();
        bool ended = false;
        for (;;) {
            const int c = buffer->sbumpc();
            // Ctrl-Z ends a text file, as old editors and writers left it there.
            if (c == std::char_traits<char>::eof() || c == kCtrlZ) {
                atEnd_ = true;
                break;
            }
            if (c == '\n') {
                ended = true;
                break;
            }
            if (line.size() == kMaxLineBytes) {
                ++lineNo_;
                tooLong_ = atEnd_ = true;
                return false;
            }
            line.push_back(static_cast<char>(c));
        }
        if (!ended && line.empty()) {  // nothing after the last line end
            ranOut_ = true;
            return false;
        }
        ++lineNo_;
        read_ += static_cast<long long>(line.size()) + (ended ? 1 : 0);
        if (size_ > 0 && lineNo_ % 16 == 0) LX_read_progress(path_, read_, size_);
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (!line.empty() && line.front() == ';') continue;
        return true;
    }
}

bool CXdf3Reader::AddLayers() {
    for (int i = 0; i < kFileLayers; ++i) {
        CKivStream name;
        name.Format("Layer %d", i);
        const unsigned char r = i & 1 ? 255 : 0, g = i & 2 ? 255 : 0, b = i & 4 ? 255 : 0;
        CKivColor colour = i % 8 == 7 ? CKivColor(128, 128, 128) : CKivColor(r, g, b);
        const int index = LX_add_layer(doc_, &name, &colour, 0, 0);
        if (i == 0) firstLayer_ = index;
        // The file's layer numbers are offsets from the first: a full table would scatter them.
        if (index < 0 || index != firstLayer_ + i) return false;
    }
    return true;
}

CKivPoint CXdf3Reader::At(const CKivPoint& sheet) const {
    return (sheet - frameOrigin_) / frameScale_;
}

bool CXdf3Reader::Layer(int number, int& index) const {
    if (number < 0 || number >= kFileLayers) return false;
    index = firstLayer_ + number;
    return true;
}

bool CXdf3Reader::SetLayer(int number) {
    int index = 0;
    if (!Layer(number, index)) return false;
    LX_set_layer(doc_, index);
    return true;
}

void CXdf3Reader::SetPattern(int pattern) { LX_set_pattern(doc_, pattern); }

// c = (code >> 2) + 1 at the start when bit 0 is set, at the end when bit 1 is.
void CXdf3Reader::SetEnds(int code) {
    const int kind = (code >> 2) + 1;
    CKivArrow ends(code & 1 ? kind : 0, code & 2 ? kind : 0);
    LX_set_arrow(doc_, &ends);
}

// --- Sections -------------------------------------------------------------------------------

// An installed paper of the same name wins over the size the file gives.
bool CXdf3Reader::Paper(std::string_view value) {
    Scan scan(value);
    std::string_view name;
    CKivPoint size;
    if (!scan.Word(name) || !scan.Reals(size.x, size.y)) return false;
    const int count = LX_inst_get_paper_count();
    bool installed = false;
    for (int i = 0; i < count && !installed; ++i) {
        CKivStream paper;
        LX_inst_get_paper_name(i, &paper);
        if (paper.Str() == name) {
            LX_inst_get_paper_size(i, &size);
            installed = true;
        }
    }
    if (!installed && !(size.x > 0.0 && size.y > 0.0)) return false;
    frame_.push_back([size](CKivDoc* doc) mutable { LX_set_paper_size(doc, &size); });
    return true;
}

// s >= 1 is 1 : s, below 1 it is 1/s : 1, both truncated to whole numbers. A scale that is no
// ratio of positive whole numbers (0 or below, or beyond an int) leaves the drawing at 1/1.
bool CXdf3Reader::Scale(std::string_view value) {
    double s = 0.0;
    if (!Scan(value).Real(s)) return false;
    constexpr double kLimit = static_cast<double>(std::numeric_limits<int>::max());
    scaleNum_ = scaleDen_ = 1;
    if (s >= 1.0) {
        if (s < kLimit) scaleNum_ = static_cast<int>(s);
    } else if (s > 0.0) {
        const double den = 1.0 / s;
        if (den < kLimit) scaleDen_ = static_cast<int>(den);
    }
    return true;
}

bool CXdf3Reader::Arrow(std::string_view value) {
    Scan scan(value);
    CKivPoint size;
    int kind = 0;
    if (!scan.Reals(size.x, size.y) || !scan.Int(kind) || !NextKind(kind, kind)) return false;
    LX_set_term_size(doc_, &size);
    CKivArrow ends(kind, kind);
    LX_set_arrow(doc_, &ends);
    return true;
}

bool CXdf3Reader::Grid(std::string_view value) {
    CKivPoint pitch;
    if (!Scan(value).Reals(pitch.x, pitch.y)) return false;
    frame_.push_back([pitch](CKivDoc* doc) mutable { LX_set_grid_size(doc, &pitch); });
    return true;
}

bool CXdf3Reader::Origin(std::string_view value) {
    CKivPoint origin;
    if (!Scan(value).Reals(origin.x, origin.y)) return false;
    origin_ = origin;
    return true;
}

bool CXdf3Reader::TextStyle(std::string_view value) {
    Scan scan(value);
    double angle = 0.0;
    int unused = 0;
    CKivFont font(*LX_get_text_font(doc_));
    if (!scan.Reals(font.width, font.height, font.spacing, angle, font.lineSpacing) ||
        !scan.Ints(font.basePos, unused) || font.basePos < 0 || font.basePos > 8)
        return false;
    std::string face;
    if (!NextLine(face)) return false;
    font.angle = CKivAngle(angle, 0);
    font.face = FaceName(TextOf(face).Str());
    LX_set_text_font(doc_, &font);
    return true;
}

bool CXdf3Reader::NumberStyle(std::string_view value) {
    Scan scan(value);
    double angle = 0.0;
    int decimals = 0;
    std::string_view suppress;
    CKivFont font(*LX_get_number_font(doc_));
    if (!scan.Reals(font.width, font.height, font.spacing, angle, font.lineSpacing) ||
        !scan.Int(decimals) || !scan.Word(suppress))
        return false;
    std::string face;
    if (!NextLine(face)) return false;
    font.angle = CKivAngle(angle, 0);
    font.face = FaceName(TextOf(face).Str());
    LX_set_number_font(doc_, &font);
    LX_set_zero_figure(doc_, decimals);
    LX_set_zero_press(doc_, suppress[0] == 'T' || suppress[0] == 't' ? 1 : 0);
    return true;
}

// The character directly after the arrow kind ("1T") centres dimension numbers; "1 T" does not.
bool CXdf3Reader::SizeStyle(std::string_view value) {
    Scan scan(value);
    CKivSize style;
    if (!scan.Reals(style.textGap, style.pointGap, style.extension, style.overshoot) ||
        !scan.Int(style.arrowKind))
        return false;
    char flag = 0;
    scan.Char(flag);
    LX_set_size(doc_, &style);
    LX_set_size_position(doc_, flag == 'T' || flag == 't' ? 1 : 0);
    return true;
}

bool CXdf3Reader::SkipTable(std::string_view) {
    std::string line;
    for (int i = 0; i < 10; ++i) {
        if (!NextLine(line)) return false;
    }
    return true;
}

bool CXdf3Reader::LayerNames(std::string_view) {
    std::string line;
    for (int i = 0; i < 10; ++i) {
        if (!NextLine(line)) return false;
        CKivStream name = TextOf(line);
        LX_set_layer_name(doc_, firstLayer_ + i, &name);
    }
    return true;
}

template <int (*SetFlag)(CKivDoc*, int), int (*SetLayer)(CKivDoc*, int)>
bool CXdf3Reader::LayerFlag(std::string_view value) {
    int flag = 0, number = 0, layer = 0;
    if (!Scan(value).Ints(flag, number) || !Layer(number, layer)) return false;
    SetFlag(doc_, flag);
    SetLayer(doc_, layer);
    return true;
}

bool CXdf3Reader::Nothing(std::string_view) { return true; }

// Element lines up to the end of the file or the next section line, which is given back.
bool CXdf3Reader::Elements(std::string_view) {
    std::string line;
    for (;;) {
        if (!NextLine(line)) return !tooLong_;
        if (!line.empty() && line.front() == '[') {
            pushedBack_ = std::move(line);
            return true;
        }
        if (!memory_.Affords(made_)) return false;
        if (ReadElement(std::move(line), 0) == nullptr) return false;
        ++made_;
    }
}

// --- Elements -------------------------------------------------------------------------------

CKivObject* CXdf3Reader::ReadElement(std::string line, int depth) {
    for (;;) {
        const std::string_view keyword = Field(line, 0);
        const ElementRow* row = nullptr;
        for (const ElementRow& r : kElements) {
            if (Matches(keyword, r.keyword)) {
                row = &r;
                break;
            }
        }
        if (row == nullptr) return nullptr;
        if (row->read == nullptr) {
            faceName_ = FaceName(Field(line, 1));
            if (!NextLine(line)) return nullptr;
            continue;
        }
        CKivStream tag(Field(line, 1));
        CKivObject* made = (this->*row->read)(depth);
        if (made != nullptr && !tag.IsEmpty()) LX_dbset_tag(made, &tag);
        return made;
    }
}

CKivObject* CXdf3Reader::Mark(int) {
    std::string data;
    CKivPoint p;
    int layer = 0;
    if (!NextLine(data)) return nullptr;
    Scan scan(data);
    if (!scan.Reals(p.x, p.y) || !scan.Int(layer)) return nullptr;
    const int aux = scan.Aux();
    if (!SetLayer(layer)) return nullptr;
    p = At(p);
    return LX_dbset_mark(doc_, &p, aux);
}

CKivObject* CXdf3Reader::Line(int) {
    std::string data;
    CKivLine line;
    int layer = 0, pattern = 0, ends = 0;
    if (!NextLine(data)) return nullptr;
    Scan scan(data);
    if (!scan.Reals(line.p1.x, line.p1.y, line.p2.x, line.p2.y) ||
        !scan.Ints(layer, pattern, ends))
        return nullptr;
    const int aux = scan.Aux();
    if (!SetLayer(layer)) return nullptr;
    SetPattern(pattern);
    SetEnds(ends);
    line = At(line);
    return LX_dbset_line(doc_, &line, aux);
}

CKivObject* CXdf3Reader::Arc(int) {
    std::string data;
    CKivPoint c;
    double r = 0.0, start = 0.0, end = 0.0;
    int layer = 0, pattern = 0, ends = 0;
    if (!NextLine(data)) return nullptr;
    Scan scan(data);
    if (!scan.Reals(c.x, c.y, r, start, end) || !scan.Ints(layer, pattern, ends)) return nullptr;
    const int aux = scan.Aux();
    if (!SetLayer(layer)) return nullptr;
    SetPattern(pattern);
    SetEnds(ends);
    CKivArc arc(CKivCircle(At(c), Across(r)), CKivAngle(start, 1), CKivAngle(end, 1));
    return LX_dbset_arc(doc_, &arc, aux);
}

CKivObject* CXdf3Reader::Circle(int) {
    std::string data;
    CKivCircle circle;
    int layer = 0, pattern = 0;
    if (!NextLine(data)) return nullptr;
    Scan scan(data);
    if (!scan.Reals(circle.centre.x, circle.centre.y, circle.radius) || !scan.Ints(layer, pattern))
        return nullptr;
    const int aux = scan.Aux();
    if (!SetLayer(layer)) return nullptr;
    SetPattern(pattern);
    circle = CKivCircle(At(circle.centre), Across(circle.radius));
    return LX_dbset_circle(doc_, &circle, aux);
}

CKivObject* CXdf3Reader::EllipticArc(int) {
    std::string data;
    CKivPoint c, radii;
    double rotation = 0.0, start = 0.0, end = 0.0;
    int layer = 0, pattern = 0, ends = 0;
    if (!NextLine(data)) return nullptr;
    Scan scan(data);
    if (!scan.Reals(c.x, c.y, radii.x, radii.y, rotation, start, end) ||
        !scan.Ints(layer, pattern, ends))
        return nullptr;
    const int aux = scan.Aux();
    if (!SetLayer(layer)) return nullptr;
    SetPattern(pattern);
    SetEnds(ends);
    CKivEllipse arc(CKivOval(At(c), radii / frameScale_, CKivAngle(rotation, 1)),
                    CKivAngle(start, 1), CKivAngle(end, 1));
    return LX_dbset_ellipse(doc_, &arc, aux);
}

CKivObject* CXdf3Reader::Oval(int) {
    std::string data;
    CKivPoint c, radii;
    double rotation = 0.0;
    int layer = 0, pattern = 0;
    if (!NextLine(data)) return nullptr;
    Scan scan(data);
    if (!scan.Reals(c.x, c.y, radii.x, radii.y, rotation) || !scan.Ints(layer, pattern))
        return nullptr;
    const int aux = scan.Aux();
    if (!SetLayer(layer)) return nullptr;
    SetPattern(pattern);
    CKivOval oval(At(c), radii / frameScale_, CKivAngle(rotation, 1));
    return LX_dbset_oval(doc_, &oval, aux);
}

// n point lines of two numbers each. The count is trusted only as far as the lines bear it
// out: nothing is reserved from it.
bool CXdf3Reader::Points(int n, std::vector<CKivPoint>& points) {
    if (n <= 0) return false;
    std::string line;
    for (int i = 0; i < n; ++i) {
        CKivPoint p;
        if (!NextLine(line) || !Scan(line).Reals(p.x, p.y)) return false;
        points.push_back(At(p));
    }
    return true;
}

CKivObject* CXdf3Reader::Spline(int) {
    std::string data;
    int n = 0, layer = 0, pattern = 0, ends = 0;
    if (!NextLine(data)) return nullptr;
    Scan scan(data);
    if (!scan.Ints(n, layer, pattern, ends)) return nullptr;
    const int aux = scan.Aux();
    std::vector<CKivPoint> points;
    if (!Points(n, points)) return nullptr;
    if (!SetLayer(layer)) return nullptr;
    SetPattern(pattern);
    SetEnds(ends);
    return LX_dbset_spline(doc_, PointList(points).Get(), aux);
}

CKivObject* CXdf3Reader::Loop(int) {
    std::string data;
    int n = 0, layer = 0, pattern = 0;
    if (!NextLine(data)) return nullptr;
    Scan scan(data);
    if (!scan.Ints(n, layer, pattern)) return nullptr;
    const int aux = scan.Aux();
    std::vector<CKivPoint> points;
    if (!Points(n, points)) return nullptr;
    if (!SetLayer(layer)) return nullptr;
    SetPattern(pattern);
    return LX_dbset_loop(doc_, PointList(points).Get(), aux);
}

CKivObject* CXdf3Reader::Fill(int) {
    std::string data;
    int n = 0, layer = 0;
    if (!NextLine(data)) return nullptr;
    Scan scan(data);
    if (!scan.Ints(n, layer)) return nullptr;
    const int aux = scan.Aux();
    std::vector<CKivPoint> points;
    if (!Points(n, points)) return nullptr;
    if (!SetLayer(layer)) return nullptr;
    return LX_dbset_fill(doc_, PointList(points).Get(), aux);
}

// The text's style becomes the drawing's: base position 0 and the face of the last FONT line.
CKivObject* CXdf3Reader::Text(int) {
    std::string data, text;
    CKivPoint p;
    CKivFont font;
    double angle = 0.0;
    int layer = 0;
    if (!NextLine(data)) return nullptr;
    Scan scan(data);
    if (!scan.Reals(p.x, p.y, font.width, font.height, font.spacing, angle, font.lineSpacing) ||
        !scan.Int(layer))
        return nullptr;
    const int aux = scan.Aux();
    if (!NextLine(text) || !SetLayer(layer)) return nullptr;
    font.angle = CKivAngle(angle, 1);
    font.basePos = 0;
    font.face = faceName_;
    LX_set_text_font(doc_, &font);
    CKivStream value = TextOf(text);
    p = At(p);
    return LX_dbset_text(doc_, &p, &value, aux);
}

CKivObject* CXdf3Reader::Hatch(int) {
    std::string data;
    CKivLine line;
    int layer = 0, pattern = 0;
    if (!NextLine(data)) return nullptr;
    Scan scan(data);
    if (!scan.Reals(line.p1.x, line.p1.y, line.p2.x, line.p2.y) || !scan.Ints(layer, pattern))
        return nullptr;
    const int aux = scan.Aux();
    if (!SetLayer(layer)) return nullptr;
    SetPattern(pattern);
    line = At(line);
    CKivVoidList lines;
    lines.AddTail(&line);
    return LX_dbset_hatch_line(doc_, &lines, aux);
}

// A linear dimension. The text point is put on the dimension line and then moved k line
// spacings off it along (sin, cos) of the line's direction, the way the files' writer placed
// multi-line numbers. The drawing's dimension and number styles lend the line's values for this
// element only.
CKivObject* CXdf3Reader::Dimension(int) {
    std::string data, text;
    CKivPoint a, b, c, d, e;
    CKivSize style;
    double width = 0.0, height = 0.0, spacing = 0.0, angle = 0.0, lineSpacing = 0.0;
    int layer = 0, arrow = 0, unused = 0, k = 0;
    if (!NextLine(data)) return nullptr;
    Scan scan(data);
    if (!scan.Reals(a.x, a.y, b.x, b.y, c.x, c.y, d.x, d.y, e.x, e.y, style.textGap,
                    style.pointGap, style.extension, style.overshoot, width, height, spacing,
                    angle, lineSpacing) ||
        !scan.Ints(layer, arrow))
        return nullptr;
    const int unusedCount = version_ == 350 ? 4 : 1;
    for (int i = 0; i < unusedCount; ++i) {
        if (!scan.Int(unused)) return nullptr;
    }
    if (!scan.Int(k)) return nullptr;
    const int aux = scan.Aux();
    if (version_ == 350) {
        // Codes of four apart stand for the kinds 1-6; any other value is the kind itself.
        style.arrowKind = arrow >= 0 && arrow <= 20 && arrow % 4 == 0 ? arrow / 4 + 1 : arrow;
    } else if (!NextKind(arrow, style.arrowKind)) {
        return nullptr;
    }
    int layerIndex = 0;
    if (!NextLine(text) || !Layer(layer, layerIndex)) return nullptr;

    const CKivLine dimensionLine(c, d);
    const CKivAngle theta(c, d);
    const double shift = k * lineSpacing;
    e = dimensionLine.Foot(e);
    e += CKivPoint(shift * std::sin(theta.GetRad()), shift * std::cos(theta.GetRad()));
    const int kind = c.x == d.x ? 1 : c.y == d.y ? 0 : 2;

    const int keptPosition = LX_get_size_position(doc_);
    const CKivSize keptStyle(*LX_get_size(doc_));
    const CKivFont keptFont(*LX_get_number_font(doc_));
    CKivFont font(keptFont);
    font.width = width;
    font.height = height;
    font.spacing = spacing;
    font.angle = CKivAngle(angle, 1);
    font.lineSpacing = lineSpacing;
    font.face = faceName_;
    LX_set_size_position(doc_, 0);
    LX_set_size(doc_, &style);
    LX_set_number_font(doc_, &font);
    LX_set_layer(doc_, layerIndex);

    CKivLine measured(At(a), At(b));
    CKivPoint pass = At((c + d) / 2.0);
    e = At(e);
    CKivStream value = TextOf(text);
    CKivObject* made =
        LX_dbset_size_n(doc_, kind, &measured, &pass, &e, &value, 0, aux, 1);

    CKivFont restoreFont(keptFont);
    CKivSize restoreStyle(keptStyle);
    LX_set_number_font(doc_, &restoreFont);
    LX_set_size(doc_, &restoreStyle);
    LX_set_size_position(doc_, keptPosition);
    return made;
}

// n member element lines, each with its own data, made into one group. Members that were made
// before a member failed stay in the drawing, ungrouped, as everything else read before it.
CKivObject* CXdf3Reader::Group(int depth) {
    std::string data;
    int n = 0;
    if (depth >= kMaxGroupDepth || !NextLine(data) || !Scan(data).Int(n) || n <= 0)
        return nullptr;
    CKivList<CKivObject*> members;
    std::string line;
    for (int i = 0; i < n; ++i) {
        if (!NextLine(line)) return nullptr;
        CKivObject* member = ReadElement(std::move(line), depth + 1);
        if (member == nullptr) return nullptr;
        members.AddTail(member);
    }
    return LX_dbset_compose(doc_, &members);
}
