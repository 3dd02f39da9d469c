/*
 * Exercises part files: small element lists that are placed into a drawing as one group, listed
 * for a preview, searched for marks, or written from existing elements. Part writes given bytes to
 * a file and returns a CKivParts on it, and Place loads such a part with one fixed base point,
 * target, scale and turn. The tests then look at the drawing's history and display counts and at
 * the group returned. A part must be read completely before the drawing changes, whereas the atom
 * and mark lists keep what was read ahead of a failure.
 */
#include "model/settings/CKivParts.h"

#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "base/CKivAngle.h"
#include "base/CKivArrow.h"
#include "base/CKivAtom.h"
#include "base/CKivFileException.h"
#include "base/CKivLine.h"
#include "base/CKivList.h"
#include "base/CKivStream.h"
#include "model/elements/CKivObCompose.h"
#include "model/elements/CKivObLine.h"
#include "model/elements/CKivObMark.h"
#include "model/elements/CKivObOle.h"
#include "model/elements/CKivObject.h"
#include "model/settings/CKivConfig.h"
#include "model/settings/CKivInst.h"
#include "model/tests/KivSettingsProfile.h"

namespace {

// Records as a part file holds them (the file reader takes LF as well as CR LF).
const std::string kHead = "#XDF$4.00!\n[ELEMENT]\n";
// END closes the element list and [END] the file; a part lacking either one does not load.
const std::string kTail = "END\n[END]\n";
// The last line of a record holds number, layer and tag, here 0, 0 and "m".
const std::string kMark = "MARK\n\t10,5 0\n\t0 0 m\n";
const std::string kLine = "LINE\n\t12,5,20,5 0 0,0\n\t1 0 l\n";
// The value "AB" has a line to itself between the style and the trailing line, so it can look like
// any other line of the file.
const std::string kText = "TEXT\n\t0,0 2,4,0,0,0,4,X\n\tAB\n\t2 0 t\n";
const std::string kSize =
    "SIZE_N\n\t0,0,100,0 50,20\n\t0 50,20 0 0 2,6,1.5,4,3 2.5,3.5,0,0,1,4,X\n\t100\n\t3 1 s\n";
// A member count comes first, then that many member numbers, one to a line, then the trailing
// line.
const std::string kCompose = "COMPOSE\n\t2\n\t0\n\t1\n\t4 -1 g\n";
const std::string kOle = "OLE\n\t10,10,60,40 7\n\t5 0 o\n";

template <class T>
std::vector<T> Items(const CKivList<T>& list) {
    std::vector<T> items;
    // GetNext returns the item at pos and moves pos on, so the loop has no step of its own. For
    // pointer lists only the pointers are copied; the objects stay with their owner.
    for (CKivNode* pos = list.GetHeadPosition(); pos != nullptr;)
        items.push_back(list.GetNext(pos));
    return items;
}

// For lists filled by GetAtomList and GetMarkList, whose items belong to the caller.
template <class T>
void DeleteAll(CKivList<T>& list) {
    while (list.GetCount() > 0) delete list.RemoveHead();
}

// The ids are element types such as OB_LINE, not the numbers stored in records, so they show both
// what was added and in which order.
std::vector<std::uint32_t> HistoryIds(const CKivConfig& drawing) {
    std::vector<std::uint32_t> ids;
    for (const CKivObject* object : Items(drawing.GetHistory())) ids.push_back(object->GetId());
    return ids;
}

class CKivPartsTest : public KivSettingsProfile {
protected:
    void SetUp() override {
        KivSettingsProfile::SetUp();
        CKivInst loaded;
        inst_ = std::make_unique<CKivInst>(loaded);
        drawing_.Load();  // the sixteen default layers
    }

    // A parts object on a file of the test's folder holding exactly these bytes.
    CKivParts Part(const std::string& bytes) {
        // Each call overwrites the same file, so a CKivParts kept from an earlier call would find
        // the later bytes. Tests that hold on to one make no further call while they use it.
        std::ofstream(folder_ / "part.xdf", std::ios::binary | std::ios::trunc) << bytes;
        return CKivParts(inst_.get(), CKivStream((folder_ / "part.xdf").string().c_str()));
    }
    CKivObject* Place(const std::string& bytes) {
        return Part(bytes).Load(&drawing_, CKivPoint(100, 100), CKivPoint(10, 5), CKivPoint(2, 2),
                                CKivAngle(90, 0));
    }

    // Declared before drawing_ and therefore destroyed after it, since elements in the drawing are
    // built with this pointer.
    std::unique_ptr<CKivInst> inst_;
    CKivConfig drawing_;
};

TEST_F(CKivPartsTest, CheckVersionWantsTheDrawingFileHeader) {
    // The header line alone decides: nothing needs to follow it, and either line ending will do.
    // An empty file answers 0, but a file that does not exist throws.
    const struct {
        const char* bytes;
        int want;
    } cases[] = {
        {"", 0},
        {"#XDF$3.50!\n[ELEMENT]\nEND\n[END]\n", 0},
        {"#XDF$4.00!\n", 1},
        {"#XDF$4.00!\r\n[ELEMENT]\r\n", 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.bytes);
        EXPECT_EQ(Part(c.bytes).CheckVersion(), c.want);
    }
    EXPECT_THROW(
        CKivParts(inst_.get(), CKivStream((folder_ / "none.xdf").string().c_str())).CheckVersion(),
        CKivFileException);
}

TEST_F(CKivPartsTest, LoadPlacesTheBasePointOnTheClickedPointThenScalesAndTurnsAboutIt) {
    CKivObject* group = Place(kHead + kMark + kLine + kTail);
    ASSERT_NE(group, nullptr);
    // Members enter the history first, then their group, then the boundary that closes the undo
    // step.
    EXPECT_EQ(HistoryIds(drawing_),
              (std::vector<std::uint32_t>{OB_MARK, OB_LINE, OB_COMPOSE, OB_STEP}));
    EXPECT_EQ(group->GetTag(), "tagParts");

    const std::vector<CKivObject*> members = Items(group->GetMember());
    ASSERT_EQ(members.size(), 2u);
    EXPECT_EQ(members[0]->GetOwner(), group);
    // The mark sits on the base point (10,5), the centre of scaling and turning, so it lands
    // exactly on the clicked point.
    EXPECT_EQ(static_cast<CKivObMark*>(members[0])->GetPosition(), CKivPoint(100, 100));
    // (12, 5) -> moved (102, 100) -> doubled (104, 100) -> a quarter turn (100, 104).
    const CKivLine& line = static_cast<CKivObLine*>(members[1])->GetLine();
    EXPECT_NEAR(line.p1.x, 100, 1e-9);
    EXPECT_NEAR(line.p1.y, 104, 1e-9);
    // The other end goes (20,5) -> (110,100) -> (120,100) -> (100,120).
    EXPECT_NEAR(line.p2.y, 120, 1e-9);
    // The group's box follows its members to where they went.
    EXPECT_NEAR(group->GetBound().p2.y, 120, 1e-9);
    // Two elements are displayed; the group and the boundary add nothing to this count.
    EXPECT_EQ(drawing_.DisplayCount(), 2);

    // One undo step takes the whole placement back.
    CKivList<CKivObject*> undone;
    ASSERT_EQ(drawing_.UndoStep(nullptr, undone), 1);
    EXPECT_EQ(drawing_.HistoryCount(), 0);
    EXPECT_EQ(drawing_.DisplayCount(), 0);
}

TEST_F(CKivPartsTest, EmptyElementListGivesAnEmptyGroupAndItsBoundary) {
    CKivObject* group = Place(kHead + kTail);
    // A part with no elements is still readable, so the result is an empty group and not the null
    // that stands for failure.
    ASSERT_NE(group, nullptr);
    EXPECT_EQ(group->GetMember().GetCount(), 0);
    EXPECT_EQ(HistoryIds(drawing_), (std::vector<std::uint32_t>{OB_COMPOSE, OB_STEP}));
}

TEST_F(CKivPartsTest, GroupAndOleRecordsAreSkippedAndOtherSectionsPassedOver) {
    const std::string file = "#XDF$4.00!\n[INFO]\n\tx\n" + std::string("[ELEMENT]\n") + kMark +
                             kOle + kCompose + kSize + kTail;
    CKivObject* group = Place(file);
    ASSERT_NE(group, nullptr);
    // The OB_COMPOSE here is the group made by the placement, not the COMPOSE record in the file.
    EXPECT_EQ(HistoryIds(drawing_),
              (std::vector<std::uint32_t>{OB_MARK, OB_SIZE_N, OB_COMPOSE, OB_STEP}));
    EXPECT_EQ(group->GetMember().GetCount(), 2);
}

TEST_F(CKivPartsTest, PartThatDoesNotReadLeavesTheDrawingUntouched) {
    // In the last three cases good records come before the fault, so adding elements while reading
    // would leave some of them in the drawing.
    const struct {
        const char* name;
        std::string bytes;
    } cases[] = {
        {"wrong header", "#XDF$3.00!\n[ELEMENT]\n" + kMark + kTail},
        {"ends before its end line", kHead + kMark + kLine + "END\n"},
        {"ends inside the element list", kHead + kMark + kLine},
        {"record cut short", kHead + kMark + "LINE\n\t12,5,20,5 0 0,0\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Place(c.bytes), nullptr);
        EXPECT_EQ(drawing_.HistoryCount(), 0);
        EXPECT_EQ(drawing_.DisplayCount(), 0);
    }
    // A readable part without a drawing to go into gives null as well.
    EXPECT_EQ(Part(kHead + kTail).Load(nullptr, {}, {}, CKivPoint(1, 1), CKivAngle()), nullptr);
}

TEST_F(CKivPartsTest, ElementOnALayerTheDrawingLacksGoesToTheActiveLayer) {
    // Set to something other than layer 0, so that falling back to the active layer differs from
    // falling back to the first one. Layer 40 is beyond the sixteen default layers.
    drawing_.Layer.WriteActive = 3;
    CKivObject* group = Place(kHead + "LINE\n\t0,0,1,0 0 0,0\n\t0 40 l\n" + kMark + kTail);
    ASSERT_NE(group, nullptr);
    const std::vector<CKivObject*> members = Items(group->GetMember());
    EXPECT_EQ(members[0]->GetLayer(), 3);
    EXPECT_EQ(members[1]->GetLayer(), 0);  // a layer that exists is kept
    EXPECT_EQ(drawing_.DisplayCount(), 2);
}

TEST_F(CKivPartsTest, PreviewOutlinesDrawableElementsOnly) {
    CKivList<CKivAtom*> atoms;
    ASSERT_EQ(Part(kHead + kMark + kText + kSize + kTail).GetAtomList(atoms), 1);
    const std::vector<CKivAtom*> got = Items(atoms);
    ASSERT_EQ(got.size(), 5u);  // a dot for the mark, four edges for the text, none for the size
    const auto* dot = static_cast<const CKivLine*>(got[0]);
    EXPECT_EQ(dot->p1, CKivPoint(10, 5));
    EXPECT_DOUBLE_EQ(dot->p2.x, 10 + 1e-8);
    for (int i = 1; i <= 4; ++i) {
        SCOPED_TRACE(i);
        ASSERT_EQ(got[i]->GetID(), ATOM_LINE);
        const auto* edge = static_cast<const CKivLine*>(got[i]);
        // The edges sit at 1 to 4 behind the dot; i % 4 + 1 leads from 1 to 2 and from 4 back to
        // 1.
        const auto* next = static_cast<const CKivLine*>(got[i % 4 + 1]);
        EXPECT_EQ(edge->p2, next->p1);  // a closed outline
    }
    EXPECT_EQ(static_cast<const CKivLine*>(got[1])->p1, CKivPoint(0, 0));
    DeleteAll(atoms);
}

TEST_F(CKivPartsTest, ListsFailWithoutHeaderAndKeepWhatWasReadWhenCutShort) {
    CKivList<CKivAtom*> atoms;
    CKivList<CKivPoint*> marks;
    EXPECT_EQ(Part("#XDF$3.00!\n[ELEMENT]\n" + kMark + kTail).GetAtomList(atoms), 0);
    EXPECT_EQ(atoms.GetCount(), 0);

    // The third record lacks its trailing line. The mark and line before it yield two atoms and
    // one mark, which stay in the caller's lists and must be deleted despite the result 0.
    const CKivParts cut = Part(kHead + kMark + kLine + "MARK\n\t1,2 0\n");
    EXPECT_EQ(cut.GetAtomList(atoms), 0);
    EXPECT_EQ(atoms.GetCount(), 2);
    EXPECT_EQ(cut.GetMarkList(marks), 0);
    EXPECT_EQ(marks.GetCount(), 1);
    DeleteAll(atoms);
    DeleteAll(marks);
}

TEST_F(CKivPartsTest, MarkListHoldsEveryMarkInThePartsOwnCoordinates) {
    CKivList<CKivPoint*> marks;
    ASSERT_EQ(
        Part(kHead + kMark + kLine + "MARK\n\t-3,4.5 1\n\t9 0 m\n" + kTail).GetMarkList(marks), 1);
    const std::vector<CKivPoint*> got = Items(marks);
    ASSERT_EQ(got.size(), 2u);
    EXPECT_EQ(*got[0], CKivPoint(10, 5));
    EXPECT_EQ(*got[1], CKivPoint(-3, 4.5));
    DeleteAll(marks);
}

// A text's value is a line of its record: it must not end the element list or start a record,
// whichever operation reads the part.
TEST_F(CKivPartsTest, TextReadingAKeywordStaysInsideItsRecord) {
    const std::string kSecondMark = "MARK\n\t-3,4.5 1\n\t9 0 m\n";
    for (const char* value : {"END", "MARK", "COMPOSE", "[END]"}) {
        SCOPED_TRACE(value);
        const std::string text = "TEXT\n\t0,0 2,4,0,0,0,4,X\n\t" + std::string(value) + "\n\t2 0 t\n";
        const CKivParts part = Part(kHead + kMark + text + kSecondMark + kTail);

        CKivList<CKivPoint*> marks;
        ASSERT_EQ(part.GetMarkList(marks), 1);
        const std::vector<CKivPoint*> got = Items(marks);
        ASSERT_EQ(got.size(), 2u);
        EXPECT_EQ(*got[1], CKivPoint(-3, 4.5));
        DeleteAll(marks);

        CKivList<CKivAtom*> atoms;
        EXPECT_EQ(part.GetAtomList(atoms), 1);
        EXPECT_EQ(atoms.GetCount(), 6);  // two dots and the text's four edges
        DeleteAll(atoms);

        // A fresh drawing for each value, so that the history holds the ids of this placement
        // alone.
        CKivConfig drawing;
        drawing.Load();
        CKivObject* group = part.Load(&drawing, CKivPoint(100, 100), CKivPoint(10, 5),
                                      CKivPoint(1, 1), CKivAngle());
        ASSERT_NE(group, nullptr);
        EXPECT_EQ(HistoryIds(drawing), (std::vector<std::uint32_t>{OB_MARK, OB_TEXT, OB_MARK,
                                                                   OB_COMPOSE, OB_STEP}));
        EXPECT_EQ(static_cast<CKivObMark*>(group->GetMember().GetHead())->GetPosition(),
                  CKivPoint(100, 100));
    }
}

// Groups are not placed, but their lines are still their record's: a member number that reads
// like a keyword starts nothing, and a group cut short makes the part unreadable for everyone.
TEST_F(CKivPartsTest, GroupRecordIsReadThroughNotLineByLine) {
    // The single member line reads "MARK"; taken as a keyword it would start a record of its own,
    // yet only the real mark after the group is counted.
    const std::string group = "COMPOSE\n\t1\n\tMARK\n\t4 -1 g\n";
    CKivList<CKivPoint*> marks;
    ASSERT_EQ(Part(kHead + group + kMark + kTail).GetMarkList(marks), 1);
    EXPECT_EQ(marks.GetCount(), 1);
    DeleteAll(marks);

    // The count asks for five member lines but only three lines follow, END and [END] among them,
    // so the record runs past the end of the file.
    const CKivParts cut = Part(kHead + kMark + "COMPOSE\n\t5\n\t0\n" + kTail);
    EXPECT_EQ(cut.GetMarkList(marks), 0);
    // The mark read before the broken group is still in the list.
    DeleteAll(marks);
    EXPECT_EQ(Place(kHead + kMark + "COMPOSE\n\t5\n\t0\n" + kTail), nullptr);
    EXPECT_EQ(drawing_.HistoryCount(), 0);
}

TEST_F(CKivPartsTest, CheckMarkAndCheckOleLookThroughNestedGroups) {
    auto* mark = new CKivObMark(inst_.get(), &drawing_);
    mark->Set(CKivPoint(1, 1), 0, 0, "");
    auto* ole = new CKivObOle(inst_.get(), &drawing_);
    auto* line = new CKivObLine(inst_.get(), &drawing_);
    line->Set(CKivLine(CKivPoint(0, 0), CKivPoint(1, 0)), 0, CKivArrow(0, 0), 0, "");
    auto* inner = new CKivObCompose(inst_.get(), &drawing_);
    auto* outer = new CKivObCompose(inst_.get(), &drawing_);
    for (CKivObject* object : std::vector<CKivObject*>{mark, ole, line, inner, outer}) {
        drawing_.HistoryAdd(object);
    }
    CKivList<CKivObject*> list;
    list.AddTail(mark);
    inner->Set(list, "");
    // One list serves both groups: inner keeps its mark after the list is emptied, which the
    // search through outer below relies on.
    list.RemoveAll();
    list.AddTail(line);
    list.AddTail(inner);
    outer->Set(list, "");

    EXPECT_EQ(CKivParts::CheckMark(outer), 1);  // two groups deep
    EXPECT_EQ(CKivParts::CheckMark(line), 0);
    EXPECT_EQ(CKivParts::CheckMark(mark), 1);
    // The OLE element is in the drawing but in neither group, and the search covers only the
    // object it is given.
    EXPECT_EQ(CKivParts::CheckOle(outer), 0);
    EXPECT_EQ(CKivParts::CheckOle(ole), 1);
}

TEST_F(CKivPartsTest, SaveOfNothingWritesTheFourFrameLines) {
    const CKivParts part = Part("old content");
    CKivList<CKivObject*> none;
    ASSERT_EQ(part.Save(&drawing_, none), 1);
    // The old content is replaced, not added to, and lines are written with CR LF.
    EXPECT_EQ(ReadBytes(folder_ / "part.xdf"), "#XDF$4.00!\r\n[ELEMENT]\r\nEND\r\n[END]\r\n");
}

TEST_F(CKivPartsTest, SavedElementsCarryTheirNumbersAndPlaceBack) {
    auto* line = new CKivObLine(inst_.get(), &drawing_);
    line->Set(CKivLine(CKivPoint(12, 5), CKivPoint(20, 5)), 0, CKivArrow(0, 0), 2, "l");
    auto* mark = new CKivObMark(inst_.get(), &drawing_);
    mark->Set(CKivPoint(10, 5), 0, 1, "m");
    // An element's number follows from its place in the history: the line, added first, is saved
    // as 0 and the mark as 1. The file keeps the order of the list passed to Save, so the mark's
    // record still comes first.
    drawing_.HistoryAdd(line);
    drawing_.HistoryAdd(mark);
    CKivList<CKivObject*> objects;
    objects.AddTail(mark);
    objects.AddTail(line);
    const CKivParts part = Part("");
    ASSERT_EQ(part.Save(&drawing_, objects), 1);
    EXPECT_EQ(ReadBytes(folder_ / "part.xdf"),
              "#XDF$4.00!\r\n[ELEMENT]\r\nMARK\r\n\t10,5 0\r\n\t1 1 m\r\nLINE\r\n"
              "\t12,5,20,5 0 0,0\r\n\t0 2 l\r\nEND\r\n[END]\r\n");

    CKivConfig other;
    other.Load();
    CKivObject* group =
        part.Load(&other, CKivPoint(100, 100), CKivPoint(10, 5), CKivPoint(2, 2), CKivAngle(90, 0));
    ASSERT_NE(group, nullptr);
    EXPECT_EQ(static_cast<CKivObMark*>(group->GetMember().GetHead())->GetPosition(),
              CKivPoint(100, 100));
}

}  // namespace
