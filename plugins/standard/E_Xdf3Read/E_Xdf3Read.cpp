// Reads a drawing file of the older XDF text form (versions 3.0 and 3.5) into the drawing the
// user clicks, after asking for the file. Every file read is one undo step; the command then
// waits for the next drawing.

#include <string>

#include "app/engine/lx/KivLx.h"
#include "base/CKivStream.h"
#include "platform/MemoryRoom.h"
#include "plugins/frame/KivPluginFrame.h"
#include "plugins/standard/E_Xdf3Read/CXdf3Reader.h"

using namespace kiv::plugin;

namespace {

// CP932: "ＸＤＦ(Ver.3)読込", "XDFﾌｧｲﾙ (*.xdf)".
constexpr char kTitle[] = "\x82\x77\x82\x63\x82\x65(Ver.3)\x93\xc7\x8d\x9e";
constexpr char kFilter[] = "XDF\xcc\xa7\xb2\xd9 (*.xdf)";
// CP932: "ファイルを開けません。"
constexpr char kCannotOpen[] =
    "\x83\x74\x83\x40\x83\x43\x83\x8b\x82\xf0\x8a\x4a\x82\xaf\x82\xdc\x82\xb9\x82\xf1\x81\x42";
// CP932: "XDF 3.0/3.5形式のファイルではありません。"
constexpr char kNotXdf3[] =
    "XDF 3.0/3.5\x8c\x60\x8e\xae\x82\xcc\x83\x74\x83\x40\x83\x43\x83\x8b\x82\xc5\x82\xcd\x82\xa0"
    "\x82\xe8\x82\xdc\x82\xb9\x82\xf1\x81\x42";
// CP932: "レイヤをこれ以上追加できないため、"
//        "読み込みを途中で終えました。"
constexpr char kLayersFull[] =
    "\x83\x8c\x83\x43\x83\x84\x82\xf0\x82\xb1\x82\xea\x88\xc8\x8f\xe3\x92\xc7\x89\xc1\x82"
    "\xc5\x82\xab\x82\xc8\x82\xa2\x82\xbd\x82\xdf\x81\x41\x93\xc7\x82\xdd\x8d\x9e\x82\xdd\x82"
    "\xf0\x93\x72\x92\x86\x82\xc5\x8f\x49\x82\xa6\x82\xdc\x82\xb5\x82\xbd\x81\x42";
// CP932: "%d行目を読めないため、読み込みを途中で終えました。"
//        "それより前の内容は図面に入っています。"
constexpr char kStopped[] =
    "%d\x8d\x73\x96\xda\x82\xf0\x93\xc7\x82\xdf\x82\xc8\x82\xa2\x82\xbd\x82\xdf\x81\x41\x93\xc7"
    "\x82\xdd\x8d\x9e\x82\xdd\x82\xf0\x93\x72\x92\x86\x82\xc5\x8f\x49\x82\xa6\x82\xdc\x82\xb5\x82"
    "\xbd\x81\x42\x82\xbb\x82\xea\x82\xe6\x82\xe8\x91\x4f\x82\xcc\x93\xe0\x97\x65\x82\xcd\x90\x7d"
    "\x96\xca\x82\xc9\x93\xfc\x82\xc1\x82\xc4\x82\xa2\x82\xdc\x82\xb7\x81\x42";

CXdf3Reader g_reader;

// A file read only in part is said to be so, with the line where reading stopped; one that
// cannot be opened, by its name (CP932).
void Tell(CXdf3Reader::Result result, const std::string& path) {
    CKivStream text;
    switch (result) {
    case CXdf3Reader::Result::Read: return;
    case CXdf3Reader::Result::CannotOpen: text = CKivStream(path) + "\n" + kCannotOpen; break;
    case CXdf3Reader::Result::NotXdf3: text = kNotXdf3; break;
    case CXdf3Reader::Result::LayersFull: text = kLayersFull; break;
    case CXdf3Reader::Result::Stopped: text.Format(kStopped, g_reader.StoppedAt()); break;
    case CXdf3Reader::Result::ShortOfMemory:
        text = ShortOfMemoryText(g_reader.Made());
        break;
    }
    LX_message_text(text);
}

}  // namespace

KIV_PLUGIN_EXPORT void Ex_Init() {}

KIV_PLUGIN_EXPORT void Ex_Command(CommandRequest* rq) { Ask(rq, 1, InputKind::Document); }

KIV_PLUGIN_EXPORT void Ex_Event(EventData* ev) {
    if (ev->result == ER_CANCEL) return CancelFirstStep(FirstStepCancel::Beep, ev);
    std::string path;
    if (!ChooseDrawingFile(kTitle, kFilter, "XDF", false, path)) return Refuse();
    const CXdf3Reader::Result result = g_reader.Import(ev->document, CKivStream(path));
    // Whatever was read, also nothing, is one step for undo.
    CloseAction(ev->document);
    // An allocation that failed in the drawing is the program's to tell: it takes the step back.
    if (kiv::platform::MemoryRanOut()) return;
    Tell(result, path);
}

KIV_PLUGIN_EXPORT void Ex_Rubber(RubberData*) {}

KIV_PLUGIN_EXPORT void Ex_Reset() {}
