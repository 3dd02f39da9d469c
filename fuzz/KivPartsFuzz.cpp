// Reads any bytes as a part of the parts library: its preview, its marks, and the part placed
// into a drawing. Beyond surviving (no crash, no undefined behaviour, no leak, no unbounded
// time or memory), the three readings must agree on whether the part is whole and on its marks;
// a part that does not read must leave the drawing untouched; a placed part must undo and redo
// as one step; and the placed elements written as a part must place again, whole.

#include <cstddef>
#include <cstdint>

#include "base/CKivAngle.h"
#include "base/CKivAtom.h"
#include "base/CKivList.h"
#include "base/CKivPoint.h"
#include "fuzz/KivFuzzSupport.h"
#include "model/elements/CKivObject.h"
#include "model/settings/CKivConfig.h"
#include "model/settings/CKivParts.h"

namespace {


KivFuzzDrawingFolder& Fuzz() {
    static KivFuzzDrawingFolder fuzz("kivPartsFuzz");
    return fuzz;
}

template <class T>
void DeleteAll(CKivList<T>& list) {
    while (list.GetCount() > 0) delete list.RemoveHead();
}

int CountOf(const CKivList<CKivObject*>& objects, std::uint32_t id) {
    int count = 0;
    for (CKivNode* pos = objects.GetHeadPosition(); pos != nullptr;)
        count += objects.GetNext(pos)->GetId() == id ? 1 : 0;
    return count;
}

CKivObject* Place(const CKivParts& part, CKivConfig& drawing) {
    return part.Load(&drawing, CKivPoint(100, 50), CKivPoint(3, -2), CKivPoint(2, 0.5),
                     CKivAngle(30, 0));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    KivFuzzDrawingFolder& fuzz = Fuzz();
    fuzz.folder.Write("part.xdf", data, size);
    const CKivParts part(fuzz.inst.get(), fuzz.folder.Name("part.xdf"));
    part.CheckVersion();

    CKivList<CKivAtom*> atoms;
    const int previewed = part.GetAtomList(atoms);
    DeleteAll(atoms);
    CKivList<CKivPoint*> marks;
    const int listed = part.GetMarkList(marks);
    const int markCount = marks.GetCount();
    DeleteAll(marks);
    KivFuzzCheck(previewed == listed, "preview and mark list agree on whether the part is whole");

    CKivConfig drawing;
    drawing.Load();
    CKivObject* group = Place(part, drawing);
    KivFuzzCheck((group != nullptr) == (listed == 1), "a part places exactly when it lists");
    if (group == nullptr) {
        KivFuzzCheck(drawing.HistoryCount() == 0 && drawing.DisplayCount() == 0,
                     "a part that does not read leaves the drawing untouched");
        return 0;
    }
    const CKivList<CKivObject*>& members = group->GetMember();
    KivFuzzCheck(CountOf(members, OB_MARK) == markCount, "every mark listed is placed");
    KivFuzzCheck(drawing.HistoryCount() == members.GetCount() + 2,
                 "the members, their group and one boundary");

    // What was placed, written as a part, places again whole.
    const CKivParts copy(fuzz.inst.get(), fuzz.folder.Name("copy.xdf"));
    KivFuzzCheck(copy.Save(&drawing, members) == 1, "placed elements can be written as a part");
    CKivConfig again;
    again.Load();
    CKivObject* back = Place(copy, again);
    KivFuzzCheck(back != nullptr, "a part written reads back");
    KivFuzzCheck(back->GetMember().GetCount() == members.GetCount(),
                 "every element written reads back");
    KivFuzzCheck(CountOf(back->GetMember(), OB_MARK) == markCount, "every mark written reads back");

    CKivList<CKivObject*> done;
    KivFuzzCheck(drawing.UndoStep(nullptr, done) == 1, "the placement is one undo step");
    done.RemoveAll();
    KivFuzzCheck(drawing.DisplayCount() == 0, "undoing the placement leaves nothing displayed");
    KivFuzzCheck(drawing.RedoStep(nullptr, done) == 1, "the placement redoes");
    done.RemoveAll();
    KivFuzzCheck(drawing.DisplayCount() == members.GetCount(), "redoing shows every member");
    return 0;
}
