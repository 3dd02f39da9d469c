// Reads a JWC file into the drawing the user clicks: 256 new layers for the file's 16 layer
// groups of 16 layers, then its lines, circles, arcs, ovals, elliptic arcs, texts and points,
// all as one undo step. The drawing's paper becomes the file's sheet. The command stays for the
// next file.
//
// Every point lands at its real size: its sheet position times its layer group's scale, in the
// drawing's units, whatever the drawing's own scale and grid origin. The whole file is read and
// checked before the drawing is touched: a damaged file adds nothing and says so. A file of more
// elements than the memory holds stops before the process runs short, keeping what it made. The drawing's
// current layer, line type, line ends and text style are the same afterwards as before.

#include <array>
#include <cerrno>
#include <cstdint>
#include <span>
#include <string>

#include "app/engine/lx/KivLx.h"
#include "base/CKivArrow.h"
#include "base/CKivColor.h"
#include "base/CKivFont.h"
#include "base/CKivLine.h"
#include "base/CKivPoint.h"
#include "base/CKivStream.h"
#include "platform/Cp932.h"
#include "platform/MemoryRoom.h"
#include "platform/RegularFile.h"
#include "plugins/frame/KivPluginFrame.h"
#include "plugins/standard/jwc/JwcConvert.h"
#include "plugins/standard/jwc/JwcFormat.h"

using namespace kiv::plugin;
using kiv::jwc::JwcDrawing;

namespace {

constexpr int kPrompt = 1;
constexpr char kTitle[] = "\x82\x8A\x82\x97\x82\x83\x93\xC7\x8D\x9E";  // "ｊｗｃ読込"
constexpr char kFilter[] = "jw_cad\xCC\xA7\xB2\xD9 (*.jwc)";          // "jw_cadﾌｧｲﾙ (*.jwc)"
// Far beyond any drawing's file; a larger one is not read into memory.
constexpr std::uint64_t kMaxFileSize = 256u << 20;
// "ファイルを開けません。"
constexpr char kCannotOpen[] =
    "\x83\x74\x83\x40\x83\x43\x83\x8B\x82\xF0\x8A\x4A\x82\xAF\x82\xDC\x82\xB9"
    "\x82\xF1\x81\x42";
// "ファイルが壊れているか、JWC形式ではないため、読み込めません。"
constexpr char kDamaged[] =
    "\x83\x74\x83\x40\x83\x43\x83\x8B\x82\xAA\x89\xF3\x82\xEA\x82\xC4\x82\xA2\x82\xE9\x82\xA9"
    "\x81\x41JWC\x8C\x60\x8E\xAE\x82\xC5\x82\xCD\x82\xC8\x82\xA2\x82\xBD\x82\xDF\x81\x41\x93\xC7"
    "\x82\xDD\x8D\x9E\x82\xDF\x82\xDC\x82\xB9\x82\xF1\x81\x42";

// The file's bytes, or false when it cannot be opened or read (a pipe or a device neither: it
// would hold the program). A file too large is not read.
bool ReadWhole(const char* path, std::string& bytes, bool& tooLarge) {
    const int error =
        kiv::platform::ReadRegularFile(kiv::platform::Cp932ToUtf8(path), bytes, kMaxFileSize);
    tooLarge = error == EFBIG;
    return error == 0 || tooLarge;
}

// Imports one file into one drawing. Between imports it holds nothing of a drawing.
class CJwcReader {
public:
    enum class Result {
        Read,        // also when the drawing refused some element (one beep for them all)
        CannotOpen,  // nothing changed
        Damaged,     // no sound JWC file: nothing changed
        ShortOfMemory,  // stopped before the process ran short of memory: see Made
    };
    Result Import(CKivDoc* doc, const char* path);

    // The layer the first added layer (group 0, layer 0) got; -1 when none could be added.
    int firstLayer = -1;
    // The elements the last import made.
    std::size_t Made() const { return made_; }

private:
    void AddLayers();
    // Makes layer byte b the current layer and the type current, with no line ends.
    void Prepare(std::uint8_t layer, std::uint8_t type);
    void ReadLines(const kiv::jwc::JwcPlacement& at);
    void ReadArcs(const kiv::jwc::JwcPlacement& at);
    void ReadTexts(const kiv::jwc::JwcPlacement& at);
    void ReadPoints(const kiv::jwc::JwcPlacement& at);
    void NameLayers();
    void Note(const CKivObject* element) {
        failed_ = failed_ || element == nullptr;
        if (element != nullptr) ++made_;
    }
    // Asked before each element: a file of millions of records stops before the process runs
    // short of memory, and what was made stays. The program is told how far the records are
    // through.
    bool Room() {
        LX_read_progress(path_, static_cast<long long>(++seen_), records_);
        return memory_.Affords(made_);
    }

    CKivDoc* doc_ = nullptr;
    const char* path_ = nullptr;  // CP932
    std::size_t seen_ = 0;
    long long records_ = 0;  // of the four kinds
    JwcDrawing file_;
    // The drawing's layer of each layer byte; -1 where the layer table had no room.
    std::array<int, kiv::jwc::kLayers> layers_{};
    bool failed_ = false;  // some element writer refused
    std::size_t made_ = 0;
    kiv::platform::MemoryWatch memory_;
};

void CJwcReader::AddLayers() {
    // Layer l of a group: red, green and blue by its three low bits; all three make grey.
    for (int g = 0; g < kiv::jwc::kGroups; ++g) {
        for (int l = 0; l < 16; ++l) {
            CKivStream name;
            name.Format("%X - %X", g, l);
            CKivColor colour = l % 8 == 7 ? CKivColor(128, 128, 128)
                                          : CKivColor(l & 1 ? 255 : 0, l & 2 ? 255 : 0,
                                                      l & 4 ? 255 : 0);
            layers_[static_cast<std::size_t>(g * 16 + l)] =
                LX_add_layer(doc_, &name, &colour, 0, 0);
        }
    }
    firstLayer = layers_[0];
}

void CJwcReader::Prepare(std::uint8_t layer, std::uint8_t type) {
    // A layer the table had no room for leaves the element on the current one.
    if (layers_[layer] >= 0) LX_set_layer(doc_, layers_[layer]);
    LX_set_pattern(doc_, kiv::jwc::PatternOfJwcLineType(type));
    CKivArrow none(0, 0);
    LX_set_arrow(doc_, &none);
}

void CJwcReader::ReadLines(const kiv::jwc::JwcPlacement& at) {
    for (const kiv::jwc::JwcLine& r : file_.lines) {
        if (!Room()) return;
        if (!IsSound(r)) continue;
        Prepare(r.layer, r.type);
        CKivLine line(at.Place(r.x1, r.y1, r.layer), at.Place(r.x2, r.y2, r.layer));
        Note(LX_dbset_line(doc_, &line, 0));
    }
}

void CJwcReader::ReadArcs(const kiv::jwc::JwcPlacement& at) {
    for (const kiv::jwc::JwcArc& r : file_.arcs) {
        if (!Room()) return;
        if (!IsSound(r)) continue;
        Prepare(r.layer, r.type);
        kiv::jwc::JwcCurve c = CurveOfArc(r, at);
        switch (c.kind) {
        case kiv::jwc::JwcCurve::Circle: Note(LX_dbset_circle(doc_, &c.circle, 0)); break;
        case kiv::jwc::JwcCurve::Arc: Note(LX_dbset_arc(doc_, &c.arc, 0)); break;
        case kiv::jwc::JwcCurve::Oval: Note(LX_dbset_oval(doc_, &c.ellipse.oval, 0)); break;
        case kiv::jwc::JwcCurve::Ellipse: Note(LX_dbset_ellipse(doc_, &c.ellipse, 0)); break;
        }
    }
}

// Texts and points keep the current layer: the one the last line or arc set.
void CJwcReader::ReadTexts(const kiv::jwc::JwcPlacement& at) {
    for (const kiv::jwc::JwcText& r : file_.texts) {
        if (!Room()) return;
        // A text whose address lies outside the block has no bytes to show.
        if (!IsSound(r) || !r.resolved || r.bytes.empty()) continue;
        const CKivAngle direction(static_cast<double>(r.y2) - r.y1,
                                  static_cast<double>(r.x2) - r.x1);
        CKivFont style = kiv::jwc::StyleOfSlot(file_, r.style, direction);
        LX_set_text_font(doc_, &style);
        CKivPoint base = at.Place(r.x1, r.y1, r.layer);
        CKivStream text(r.bytes);
        Note(LX_dbset_text(doc_, &base, &text, 0));
    }
}

void CJwcReader::ReadPoints(const kiv::jwc::JwcPlacement& at) {
    for (const kiv::jwc::JwcPoint& r : file_.points) {
        if (!Room()) return;
        if (!IsSound(r)) continue;
        CKivPoint p = at.Place(r.x, r.y, r.layer);
        Note(LX_dbset_mark(doc_, &p, 0));
    }
}

void CJwcReader::NameLayers() {
    for (int g = 0; g < kiv::jwc::kGroups; ++g) {
        for (int l = 0; l < 16; ++l) {
            const int index = layers_[static_cast<std::size_t>(g * 16 + l)];
            if (index < 0) continue;
            CKivStream group(file_.groupNames[static_cast<std::size_t>(g)]);
            CKivStream layer(file_.layerNames[static_cast<std::size_t>(g * 16 + l)]);
            if (group.IsEmpty()) group.Format("%X", g);
            if (layer.IsEmpty()) layer.Format("%X", l);
            CKivStream name;
            name.Format("%s-%s", static_cast<const char*>(group), static_cast<const char*>(layer));
            LX_set_layer_name(doc_, index, &name);
        }
    }
}

CJwcReader::Result CJwcReader::Import(CKivDoc* doc, const char* path) {
    std::string bytes;
    bool tooLarge = false;
    if (!ReadWhole(path, bytes, tooLarge)) return Result::CannotOpen;
    doc_ = doc;
    file_ = JwcDrawing();
    failed_ = false;
    made_ = 0;
    memory_ = kiv::platform::MemoryWatch();
    kiv::jwc::JwcSheet sheet;
    const std::span<const std::uint8_t> file(reinterpret_cast<const std::uint8_t*>(bytes.data()),
                                             bytes.size());
    if (tooLarge || DecodeJwc(file, file_) != kiv::jwc::JwcStatus::Ok ||
        !SheetOfCode(file_.paperCode, sheet))
        return Result::Damaged;
    bytes = {};
    path_ = path;
    seen_ = 0;
    records_ = static_cast<long long>(file_.lines.size() + file_.arcs.size() +
                                      file_.texts.size() + file_.points.size());

    const int layer = LX_get_layer(doc);
    const int pattern = LX_get_pattern(doc);
    CKivArrow ends = *LX_get_arrow(doc);
    CKivFont style = *LX_get_text_font(doc);

    CKivPoint paper(sheet.longSide, sheet.shortSide);
    LX_set_paper_size(doc, &paper);
    const kiv::jwc::JwcPlacement at(sheet, file_.unitCount, file_.groupScales,
                                    LX_get_unit_scale(doc));
    AddLayers();
    ReadLines(at);
    ReadArcs(at);
    ReadTexts(at);
    ReadPoints(at);
    NameLayers();

    LX_set_layer(doc, layer);
    LX_set_pattern(doc, pattern);
    LX_set_arrow(doc, &ends);
    LX_set_text_font(doc, &style);
    // One beep for the whole file, however many of its elements the drawing refused.
    if (failed_) Refuse();
    file_ = JwcDrawing();
    return memory_.RanShort() ? Result::ShortOfMemory : Result::Read;
}

CJwcReader g_reader;

}  // namespace

KIV_PLUGIN_EXPORT void Ex_Init() {}

KIV_PLUGIN_EXPORT void Ex_Command(CommandRequest* rq) { Ask(rq, kPrompt, InputKind::Document); }

KIV_PLUGIN_EXPORT void Ex_Event(EventData* ev) {
    if (ev->result == ER_CANCEL) return Refuse();
    std::string path;
    if (!ChooseDrawingFile(kTitle, kFilter, "JWC", false, path)) return Refuse();
    const CJwcReader::Result result = g_reader.Import(ev->document, path.c_str());
    // Everything the file added is one undo step, also when nothing could be read.
    CloseAction(ev->document);
    // An allocation that failed in the drawing is the program's to tell: it takes the step back.
    if (kiv::platform::MemoryRanOut() || result == CJwcReader::Result::Read) return;
    const CKivStream why = result == CJwcReader::Result::ShortOfMemory
                               ? ShortOfMemoryText(g_reader.Made())
                           : result == CJwcReader::Result::CannotOpen ? CKivStream(kCannotOpen)
                                                                      : CKivStream(kDamaged);
    CKivStream message;
    message.Format("%s\n%s", path.c_str(), static_cast<const char*>(why));
    LX_message_text(message);
}

KIV_PLUGIN_EXPORT void Ex_Rubber(RubberData*) {}

KIV_PLUGIN_EXPORT void Ex_Reset() {}
