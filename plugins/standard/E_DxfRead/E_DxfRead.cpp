// Reads a DXF file into the drawing the user clicks: one file per click, everything it wrote
// one undo step, also when the file broke off half way. Each entity goes to the layer its DXF
// layer's colour chooses; the drawing's current layer, line type, line ends and text style are
// the same afterwards as before.

#include <cstdio>
#include <optional>
#include <string>

#include "app/engine/KivLx.h"
#include "base/CKivAngle.h"
#include "base/CKivArc.h"
#include "base/CKivArrow.h"
#include "base/CKivCircle.h"
#include "base/CKivFont.h"
#include "base/CKivLine.h"
#include "base/CKivStream.h"
#include "platform/FilePath.h"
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
    explicit DrawingSink(CKivDoc* doc) : doc_(doc), scale_(LX_get_scale(doc)) {}

    void SetLayer(int layer) override { LX_set_layer(doc_, layer); }
    bool Line(const CKivPoint& from, const CKivPoint& to) override {
        CKivLine line(from, to);
        return LX_dbset_line(doc_, &line, 0) != nullptr;
    }
    bool Circle(const CKivPoint& centre, double radius) override {
        CKivCircle circle(centre, radius);
        return LX_dbset_circle(doc_, &circle, 0) != nullptr;
    }
    bool Arc(const CKivPoint& centre, double radius, double start, double end) override {
        CKivArc arc(CKivCircle(centre, radius), CKivAngle(start, 0), CKivAngle(end, 0));
        return LX_dbset_arc(doc_, &arc, 0) != nullptr;
    }
    bool Point(const CKivPoint& position) override {
        CKivPoint at(position);
        return LX_dbset_mark(doc_, &at, 0) != nullptr;
    }
    // The style is in paper millimetres; a DXF width factor of 1 gives characters half as
    // wide as high.
    bool Text(const CKivPoint& position, double height, double widthFactor, double angle,
              const std::string& text) override {
        CKivFont font;
        font.height = scale_ * height;
        font.width = scale_ * height * widthFactor / 2.0;
        font.angle = CKivAngle(angle, 0);
        LX_set_text_font(doc_, &font);
        CKivPoint at(position);
        CKivStream characters(text);
        return LX_dbset_text(doc_, &at, &characters, 0) != nullptr;
    }

private:
    CKivDoc* doc_;
    double scale_;  // paper mm per drawing unit
};

// False when the file cannot be opened or does not read to its end.
bool ReadFile(const char* path, CKivDoc* doc) {
    const std::optional<std::string> name = kiv::platform::FileSystemPath(path);
    if (!name) return false;
    std::FILE* file = std::fopen(name->c_str(), "r");
    if (file == nullptr) return false;
    DrawingSink sink(doc);
    const bool read = DxfReader(file, sink).Read();
    std::fclose(file);
    return read;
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

    if (!ReadFile(path.c_str(), doc)) Refuse();
    // What a broken file let through is kept, and taken back by one undo like a whole file.
    CloseAction(doc);

    LX_set_layer(doc, layer);
    LX_set_pattern(doc, pattern);
    LX_set_arrow(doc, &arrow);
    LX_set_text_font(doc, &font);
}

KIV_PLUGIN_EXPORT void Ex_Rubber(RubberData*) {}

KIV_PLUGIN_EXPORT void Ex_Reset() {}
