// Reads any bytes as a drawing file. Beyond surviving the read (no crash, no undefined
// behaviour, no leak, no unbounded time or memory), the drawing read must write a file that
// reads back whole, holding every live element it wrote, and must undo and redo completely.

#include <cstddef>
#include <cstdint>

#include "base/CKivStream.h"
#include "fuzz/KivFuzzSupport.h"
#include "model/elements/CKivObject.h"
#include "model/settings/CKivConfig.h"
#include "model/settings/CKivInst.h"

namespace {

KivFuzzDrawingFolder& Folder() {
    static KivFuzzDrawingFolder folder("kivXdf4Fuzz");
    return folder;
}

int LiveElements(const CKivConfig& config) {
    int count = 0;
    for (CKivNode* pos = config.HistoryHead(); pos != nullptr;) {
        const CKivObject* object = config.HistoryNext(pos);
        if (object->GetDelete() == nullptr && object->GetId() < OB_MIRROR) ++count;
    }
    return count;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    KivFuzzDrawingFolder& fuzz = Folder();
    fuzz.folder.Write("in.xdf", data, size);
    CKivConfig drawing;
    drawing.Load();
    drawing.LoadXdf4(fuzz.inst.get(), fuzz.folder.Name("in.xdf"));
    const int elements = LiveElements(drawing);

    KivFuzzCheck(drawing.SaveXdf4(fuzz.inst.get(), fuzz.folder.Name("out.xdf")) == 1,
                 "a drawing read can be written");
    CKivConfig back;
    back.Load();
    KivFuzzCheck(back.LoadXdf4(fuzz.inst.get(), fuzz.folder.Name("out.xdf")) == 1,
                 "a file written reads back whole");
    KivFuzzCheck(LiveElements(back) == elements, "every element written reads back");
    // One boundary closes the list written, unless it is empty: that is no step.
    KivFuzzCheck(back.HistoryCount() == (elements > 0 ? elements + 1 : 0),
                 "one boundary closes the list written");

    CKivList<CKivObject*> done;
    while (drawing.UndoStep(nullptr, done)) done.RemoveAll();
    KivFuzzCheck(drawing.DisplayCount() == 0, "undoing everything leaves nothing displayed");
    while (drawing.RedoStep(nullptr, done)) done.RemoveAll();
    drawing.DisplayObjectRect();
    return 0;
}
