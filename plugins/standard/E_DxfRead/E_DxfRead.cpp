// Reads a DXF file into the drawing the user clicks: one file per click, everything it wrote
// one undo step, also when the file broke off half way. Each entity goes to the layer its DXF
// layer's colour chooses; the drawing's current layer, line type, line ends and text style are
// the same afterwards as before. A message then tells what was made, what was passed over and
// what of paper space was left out, and why reading stopped when the file was not read to its
// end. What a file too large for the memory made before reading stopped stays, with a message
// that says so.

#include <algorithm>
#include <climits>
#include <cstddef>
#include <cstdio>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "app/engine/lx/KivLx.h"
#include "base/CKivAngle.h"
#include "base/CKivArc.h"
#include "base/CKivArrow.h"
#include "base/CKivCircle.h"
#include "base/CKivEllipse.h"
#include "base/CKivFont.h"
#include "base/CKivLine.h"
#include "base/CKivStream.h"
#include "platform/FilePath.h"
#include "platform/MemoryRoom.h"
#include "platform/RegularFile.h"
#include "platform/StringResources.h"
#include "plugins/frame/KivPluginFrame.h"
#include "plugins/standard/E_DxfRead/DxfReader.h"

using namespace kiv::plugin;

namespace {

constexpr char kTitle[] = "\x82\x63\x82\x77\x82\x65\x93\xc7\x82\xdd\x8d\x9e\x82\xdd";  // ＤＸＦ読み込み
constexpr char kFilter[] = "DXF\xcc\xa7\xb2\xd9 (*.dxf)";  // DXFﾌｧｲﾙ (*.dxf)
// Writes the entities into the drawing with its current line type and line ends, each on the
// layer the reader chose.
class DrawingSink final : public DxfSink {
public:
    // path (CP932) is read from file, of size bytes: the program is told how far.
    DrawingSink(CKivDoc* doc, const char* path, std::FILE* file, long long size)
        : doc_(doc), scale_(LX_get_scale(doc)), path_(path), file_(file), size_(size) {}

    void SetLayer(int layer) override { LX_set_layer(doc_, layer); }
    bool Line(const CKivPoint& from, const CKivPoint& to) override {
        Tell();
        CKivLine line(from, to);
        return LX_dbset_line(doc_, &line, 0) != nullptr;
    }
    bool Circle(const CKivPoint& centre, double radius) override {
        Tell();
        CKivCircle circle(centre, radius);
        return LX_dbset_circle(doc_, &circle, 0) != nullptr;
    }
    bool Arc(const CKivPoint& centre, double radius, double start, double end) override {
        Tell();
        CKivArc arc(CKivCircle(centre, radius), CKivAngle(start, 0), CKivAngle(end, 0));
        return LX_dbset_arc(doc_, &arc, 0) != nullptr;
    }
    bool Ellipse(const CKivEllipse& ellipse) override {
        Tell();
        CKivEllipse copy(ellipse);
        return LX_dbset_ellipse(doc_, &copy, 0) != nullptr;
    }
    bool Point(const CKivPoint& position) override {
        Tell();
        CKivPoint at(position);
        return LX_dbset_mark(doc_, &at, 0) != nullptr;
    }
    // The style is in paper millimetres; a DXF width factor of 1 gives characters half as
    // wide as high.
    bool Text(const CKivPoint& position, double height, double widthFactor, double angle,
              const std::string& text) override {
        Tell();
        CKivFont font;
        font.height = scale_ * height;
        font.width = scale_ * height * widthFactor / 2.0;
        font.angle = CKivAngle(angle, 0);
        font.basePos = basePos_;
        LX_set_text_font(doc_, &font);
        CKivPoint at(position);
        CKivStream characters(text);
        return LX_dbset_text(doc_, &at, &characters, 0) != nullptr;
    }
    void SetTextAlignment(int basePos) override { basePos_ = basePos; }

private:
    // Where the reader is in the file, now and then: asking costs more than a short entity.
    void Tell() {
        if (++entities_ % 64 == 0) LX_read_progress(path_, std::ftell(file_), size_);
    }

    CKivDoc* doc_;
    double scale_;  // paper mm per drawing unit
    int basePos_ = 0;
    const char* path_;
    std::FILE* file_;
    long long size_;
    unsigned entities_ = 0;
};

// The texts of the message, from the plug-in's string table (CP932).
enum : unsigned {
    kRead = 9400, kCannotOpen, kNotDxf, kBinary, kEndedEarly, kStopped, kMade, kNothingMade,
    kSkipped, kSeparator, kLines, kCircles, kArcs, kEllipses, kPoints, kTexts, kTooDeep,
    kOverBudget, kLeftOut, kNotKept, kMoreKinds, kShortOfMemory, kPaperSpace
};
std::string Text(unsigned id) {
    return kiv::platform::FindModuleString("E_DxfRead", id).value_or(std::string());
}

// "Lines 12, texts 3": the kinds that have a count, in the order given.
std::string Listed(const std::vector<std::pair<std::string, int>>& counts) {
    std::string list;
    for (const auto& [kind, count] : counts) {
        if (count <= 0) continue;
        if (!list.empty()) list += Text(kSeparator);
        list += kind + " " + std::to_string(count);
    }
    return list;
}

// A message's text with its one number put in.
std::string Formatted(unsigned id, std::size_t number) {
    CKivStream text;
    text.Format(Text(id).c_str(), static_cast<int>(std::min<std::size_t>(number, INT_MAX)));
    return text.Str();
}

// The entity kinds most frequent first, at most kListed of them, then how many kinds more: a
// file may name a hundred thousand kinds, and the message must still fit on the screen.
constexpr std::size_t kListed = 10;
std::string ByCount(const std::map<std::string, int>& counts) {
    std::vector<std::pair<std::string, int>> sorted(counts.begin(), counts.end());
    const std::size_t shown = std::min(sorted.size(), kListed);
    std::partial_sort(sorted.begin(), sorted.begin() + static_cast<std::ptrdiff_t>(shown),
                      sorted.end(), [](const auto& a, const auto& b) {
                          return a.second != b.second ? a.second > b.second : a.first < b.first;
                      });
    sorted.resize(shown);
    std::string list = Listed(sorted);
    if (counts.size() > shown)
        list += Text(kSeparator) + Formatted(kMoreKinds, counts.size() - shown);
    return list;
}

// What happened to the file, what was made by element kind, what was passed over by entity
// kind, and what the limits left out and why.
std::string Report(const DxfReader& reader, DxfReader::Result result) {
    std::string text;
    switch (result) {
    case DxfReader::Result::Read: text = Text(kRead); break;
    case DxfReader::Result::NotDxf: return Text(kNotDxf);
    case DxfReader::Result::Binary: return Text(kBinary);
    case DxfReader::Result::EndedEarly: text = Text(kEndedEarly); break;
    case DxfReader::Result::Damaged:
    case DxfReader::Result::WriteFailed: text = Formatted(kStopped, reader.FailedLine()); break;
    case DxfReader::Result::ShortOfMemory:
        text = Formatted(kShortOfMemory, reader.FailedLine());
        break;
    }
    const DxfCounts& counts = reader.Counts();
    const std::string made = Listed({{Text(kLines), counts.lines},
                                     {Text(kCircles), counts.circles},
                                     {Text(kArcs), counts.arcs},
                                     {Text(kEllipses), counts.ellipses},
                                     {Text(kPoints), counts.points},
                                     {Text(kTexts), counts.texts}});
    text += '\n';
    text += made.empty() ? Text(kNothingMade) : Text(kMade) + " " + made;
    if (!counts.skipped.empty())
        text.append("\n").append(Text(kSkipped)).append(" ").append(ByCount(counts.skipped));
    if (!counts.paperSpace.empty())
        text.append("\n").append(Text(kPaperSpace)).append(" ").append(ByCount(counts.paperSpace));
    // Each limit that left something out says so in its own words.
    if (counts.tooDeep > 0) text.append("\n").append(Formatted(kTooDeep, counts.tooDeep));
    if (counts.notKept > 0) text.append("\n").append(Formatted(kNotKept, counts.notKept));
    if (!counts.leftOut.empty()) {
        text.append("\n").append(Formatted(kOverBudget, DxfReader::kReferenceWork));
        text.append("\n").append(Text(kLeftOut)).append(" ").append(ByCount(counts.leftOut));
    }
    return text;
}

// What the user is told after an import, and whether the file was read to its end.
struct Outcome {
    std::string message;
    bool read = false;
    bool whole = false;  // read, and nothing passed over or left out: a report of success
};

Outcome ReadFile(const char* path, CKivDoc* doc) {
    const std::optional<std::string> name = kiv::platform::FileSystemPath(path);
    // A pipe or a device chosen in the dialog is refused by name: it would hold the program.
    std::FILE* file = name ? kiv::platform::OpenRegularStream(*name) : nullptr;
    if (file == nullptr) return {std::string(path) + "\n" + Text(kCannotOpen)};
    const auto size = static_cast<long long>(kiv::platform::FileSizeOrZero(::fileno(file)));
    DrawingSink sink(doc, path, file, size);
    DxfReader reader(file, sink);
    const DxfReader::Result result = reader.Read();
    std::fclose(file);
    const bool read = result == DxfReader::Result::Read;
    const DxfCounts& counts = reader.Counts();
    return {Report(reader, result), read,
            read && counts.tooDeep == 0 && counts.notKept == 0 && counts.leftOut.empty() &&
                counts.skipped.empty() && counts.paperSpace.empty()};
}

}  // namespace

// There is nothing to set up, to show while the user chooses a drawing, or to keep.
KIV_PLUGIN_EXPORT void Ex_Init() {}

KIV_PLUGIN_EXPORT void Ex_Command(CommandRequest* rq) { Ask(rq, 1, InputKind::Document); }

KIV_PLUGIN_EXPORT void Ex_Event(EventData* ev) {
    if (ev->result == ER_CANCEL) return CancelFirstStep(FirstStepCancel::Beep, ev);
    std::string path;
    if (!ChooseDrawingFile(kTitle, kFilter, "DXF", false, path)) return Refuse();

    CKivDoc* doc = ev->document;
    const int layer = LX_get_layer(doc);
    const int pattern = LX_get_pattern(doc);
    CKivArrow arrow(*LX_get_arrow(doc));
    CKivFont font(*LX_get_text_font(doc));

    const Outcome outcome = ReadFile(path.c_str(), doc);
    // An allocation that failed in the drawing is the program's to tell: it takes the whole
    // import back.
    if (kiv::platform::MemoryRanOut()) return;
    if (!outcome.read) Refuse();
    // What a broken file let through is kept, and taken back by one undo like a whole file.
    CloseAction(doc);

    LX_set_layer(doc, layer);
    LX_set_pattern(doc, pattern);
    LX_set_arrow(doc, &arrow);
    LX_set_text_font(doc, &font);
    if (outcome.whole) LX_message_info(outcome.message.c_str());
    else LX_message_text(outcome.message.c_str());
}

KIV_PLUGIN_EXPORT void Ex_Rubber(RubberData*) {}

KIV_PLUGIN_EXPORT void Ex_Reset() {}
