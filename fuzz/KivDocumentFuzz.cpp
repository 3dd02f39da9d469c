// Reads any bytes as the .kiv of a drawing whose .xdf holds embedded-object frames, as opening a
// drawing does: the compound file, its item records and item streams, and the items relinked to
// the frames. Beyond surviving (no crash, no undefined behaviour, no leak, no unbounded time or
// memory), each frame must show its own item or none, and a drawing opened must save and open
// again with every frame showing the same bytes. A damaged .kiv opens beside its .xdf with what
// it still holds; only bytes that are no compound file beside no .xdf are refused.

#include <cstddef>
#include <cstdint>
#include <string>
#include <unordered_set>
#include <vector>

#include "app/engine/document/CKivDoc.h"
#include "app/engine/document/CKivOleItem.h"
#include "fuzz/KivFuzzSupport.h"
#include "model/elements/CKivObOle.h"
#include "model/elements/CKivObject.h"

namespace {

// The drawing beside every .kiv: frames naming the saved items 1 and 2, one of them inside a
// group, a frame naming 1 again (an item serves one frame), and one naming an item no file has.
constexpr char kDrawing[] =
    "#XDF$4.00!\n[ELEMENT]\n"
    "OLE\n\t10,10,60,40 1\n\t0 0 o\n"
    "OLE\n\t70,10,90,40 2\n\t1 0 o\n"
    "LINE\n\t0,0,10,0 0 0,0\n\t2 0 l\n"
    "COMPOSE\n\t2\n\t1\n\t2\n\t3 -1 g\n"
    "OLE\n\t10,50,60,90 1\n\t4 0 o\n"
    "OLE\n\t70,50,90,90 77\n\t5 0 o\n"
    "END\n[END]\n";


KivFuzzDrawingFolder& Fuzz() {
    static KivFuzzDrawingFolder fuzz("kivDocFuzz");
    return fuzz;
}

// The frames of the drawing in history order, group members where their group took them.
std::vector<CKivObOle*> Frames(const CKivDoc& doc) {
    std::vector<CKivObOle*> frames;
    for (CKivNode* pos = doc.HistoryHead(); pos != nullptr;) {
        CKivObject* object = doc.HistoryNext(pos);
        if (object->GetId() == OB_OLE) frames.push_back(static_cast<CKivObOle*>(object));
    }
    return frames;
}

// What each frame shows: its item's bytes, or nothing. Checks that no two frames share an item
// and that each item shown is one of the document's, claimed by that frame.
std::vector<const std::string*> Shown(const CKivDoc& doc) {
    std::vector<const std::string*> shown;
    std::unordered_set<std::uint32_t> ids;
    for (CKivObOle* frame : Frames(doc)) {
        const std::uint32_t id = frame->GetItemId();
        const CKivOleItem* item = doc.FindOleItem(id);
        KivFuzzCheck((id == 0) == (item == nullptr), "a frame's id names an item of the drawing");
        if (item != nullptr) {
            KivFuzzCheck(ids.insert(id).second, "an item serves one frame");
            KivFuzzCheck(doc.FindOleElement(id) == frame, "the item knows its frame");
        }
        shown.push_back(item != nullptr ? &item->GetData() : nullptr);
    }
    return shown;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    KivFuzzDrawingFolder& fuzz = Fuzz();
    fuzz.folder.Write("drawing.xdf", kDrawing);
    fuzz.folder.Write("drawing.kiv", data, size);
    CKivDoc doc(*fuzz.inst);
    if (doc.OnOpenDocument(fuzz.folder.Name("drawing.kiv")) == 0) {
        KivFuzzCheck(doc.GetOleItems().empty(), "a drawing that does not open keeps no items");
        return 0;
    }
    const std::vector<const std::string*> shown = Shown(doc);

    KivFuzzCheck(doc.OnSaveDocument(fuzz.folder.Name("copy.kiv")) == 1,
                 "an opened drawing saves");
    CKivDoc again(*fuzz.inst);
    KivFuzzCheck(again.OnOpenDocument(fuzz.folder.Name("copy.kiv")) == 1, "a saved drawing opens");
    const std::vector<const std::string*> back = Shown(again);
    KivFuzzCheck(back.size() == shown.size(), "every frame saved opens again");
    for (std::size_t i = 0; i < shown.size(); ++i) {
        KivFuzzCheck((shown[i] == nullptr) == (back[i] == nullptr) &&
                         (shown[i] == nullptr || *shown[i] == *back[i]),
                     "every frame shows the bytes it showed before the save");
    }
    return 0;
}
