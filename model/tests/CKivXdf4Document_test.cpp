/*
 * Exercises reading and writing of the XDF text drawing format, mostly through
 * CKivConfig::LoadXdf4 and SaveXdf4 and in one test through CKivXdf4Document::Run. A test writes
 * text to a file in its own folder, reads it into a drawing, then checks the history (elements,
 * groups and undo steps in order) and separately the number of displayed elements; other tests
 * build a drawing, save it and compare bytes. A result of 1 means the file was read or written to
 * its end, 0 that it was refused or broke off, and a file that cannot be opened throws. A derived
 * fixture puts an earlier file in place first, to check what a failed save leaves behind.
 */
#include "model/settings/CKivXdf4Document.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "base/CKivArrow.h"
#include "base/CKivFileException.h"
#include "base/CKivLine.h"
#include "base/CKivList.h"
#include "base/CKivStream.h"
#include "model/elements/CKivObCompose.h"
#include "model/elements/CKivObDelete.h"
#include "model/elements/CKivObLine.h"
#include "model/elements/CKivObject.h"
#include "model/settings/CKivConfig.h"
#include "model/settings/CKivInst.h"
#include "model/settings/CKivLayer.h"
#include "model/tests/KivSettingsProfile.h"

namespace {

namespace fs = std::filesystem;

// Walks the history from its head. HistoryNext moves pos on as it returns the object, which is why
// the loop has no step of its own. The pointers are borrowed from the drawing and must not outlive
// it.
std::vector<CKivObject*> History(const CKivConfig& config) {
    std::vector<CKivObject*> objects;
    for (CKivNode* pos = config.HistoryHead(); pos != nullptr;) objects.push_back(config.HistoryNext(pos));
    return objects;
}

std::vector<std::uint32_t> HistoryIds(const CKivConfig& config) {
    std::vector<std::uint32_t> ids;
    for (const CKivObject* object : History(config)) ids.push_back(object->GetId());
    return ids;
}

// Lists a group's members in their stored order, so a test can compare them by pointer with
// entries of History() and prove that the group refers to the very objects in the history, not to
// equal ones.
std::vector<CKivObject*> Members(const CKivObject& group) {
    std::vector<CKivObject*> members;
    for (CKivNode* pos = group.GetMember().GetHeadPosition(); pos != nullptr;) {
        members.push_back(group.GetMember().GetNext(pos));
    }
    return members;
}

// A line element whose record cannot be written, as when the disk fills half-way through it.
class UnwritableLine : public CKivObLine {
public:
    using CKivObLine::CKivObLine;
    // 0 is the failure result that SaveXdf4 has to pass on to its caller.
    int Xdf4Save(CKivFile&) const override { return 0; }
};

// Drawings made as the program makes them: from the new-drawing defaults of an empty profile
// (sixteen layers), with installation settings that never write the profile back.
class CKivXdf4DocumentTest : public KivSettingsProfile {
protected:
    void SetUp() override {
        KivSettingsProfile::SetUp();
        CKivInst loaded;
        inst_ = std::make_unique<CKivInst>(loaded);
        drawing_ = NewDrawing();
    }

    static std::unique_ptr<CKivConfig> NewDrawing() {
        auto config = std::make_unique<CKivConfig>();
        // Gives the drawing its default settings and layers. Tests that expect "the defaults stay"
        // depend on this call.
        config->Load();
        return config;
    }

    CKivStream PathOf(const std::string& name) const {
        return CKivStream((folder_ / name).string().c_str());
    }
    // Writes bytes to a file of the test's folder and reads it into the drawing.
    int LoadText(const std::string& bytes, CKivConfig& config) {
        // The stream is a temporary, destroyed at the end of this statement, so the bytes are
        // flushed and the file closed before LoadXdf4 opens it. Binary mode keeps line ends and
        // CP932 bytes as given.
        std::ofstream(folder_ / "in.xdf", std::ios::binary) << bytes;
        return config.LoadXdf4(inst_.get(), PathOf("in.xdf"));
    }
    std::string SaveText(CKivConfig& config) {
        // A non-fatal check, because a fatal one needs a function that returns void. If the save
        // fails, the test goes on and compares whatever out.xdf holds.
        EXPECT_EQ(config.SaveXdf4(inst_.get(), PathOf("out.xdf")), 1);
        return ReadBytes(folder_ / "out.xdf");
    }

    // A displayed line element added to the history, as a command draws one.
    CKivObLine* DrawLine(CKivConfig& config, double x, int layer, const char* tag = "") {
        auto* line = new CKivObLine(inst_.get(), &config);
        line->Set(CKivLine(CKivPoint(x, 0), CKivPoint(x, 10)), 0, CKivArrow(0, 0), layer, tag);
        config.HistoryAdd(line);
        CKivList<CKivObject*> changed;
        // Adding to the history and displaying are separate steps: without this call the line
        // would be in the history but not counted by DisplayCount. The list of changed objects is
        // required by the call and not used here.
        config.DisplayAppend(line, changed);
        return line;
    }
    // Adds the boundary that ends one undoable unit. Elements added since the previous boundary
    // are undone together.
    void Step(CKivConfig& config) {
        config.HistoryAdd(new CKivObject(inst_.get(), &config, OB_STEP));
    }

    // Declared before drawing_, so it is destroyed after it: the settings that the elements were
    // created with outlast the drawing that holds them.
    std::unique_ptr<CKivInst> inst_;
    std::unique_ptr<CKivConfig> drawing_;
};

TEST_F(CKivXdf4DocumentTest, GoldenFileReadsAndWritesBackByteForByte) {
    // The path is relative, so the tests must be started from the directory that contains
    // tests/data. The check for emptiness below separates a missing golden file from a reading
    // error.
    const std::string golden = ReadBytes("tests/data/drawing_golden.xdf");
    ASSERT_FALSE(golden.empty());
    ASSERT_EQ(LoadText(golden, *drawing_), 1);

    // Every section was read...
    EXPECT_EQ(drawing_->Info.Title, "\x8b\xb4\x97\xc0\x88\xea\x94\xca\x90\x7d");  // CP932
    EXPECT_DOUBLE_EQ(drawing_->GetRatio(), 0.01);
    EXPECT_EQ(drawing_->Paper.Unit, 1);
    EXPECT_DOUBLE_EQ(drawing_->Print.PrintRatio, 75.5);
    EXPECT_EQ(drawing_->Number.NumberFigure, 3);
    ASSERT_EQ(drawing_->Layer.GetCount(), 3);
    // ...every element kind in file order, then the boundary that closes the list.
    EXPECT_EQ(HistoryIds(*drawing_),
              (std::vector<std::uint32_t>{OB_MARK, OB_LINE, OB_CIRCLE, OB_ARC, OB_OVAL, OB_ELLIPSE,
                                          OB_LOOP, OB_SPLINE, OB_HATCH_L, OB_TEXT, OB_OLE,
                                          OB_SIZE_N, OB_SIZE_C, OB_SIZE_A, OB_LEADER, OB_COMPOSE,
                                          OB_STEP}));
    // The group found its members by their numbers; only elements are displayed.
    const std::vector<CKivObject*> objects = History(*drawing_);
    // Index 15 is the OB_COMPOSE entry, the sixteenth in the list above; its members are the mark
    // and the line at the head of the history.
    EXPECT_EQ(Members(*objects[15]), (std::vector<CKivObject*>{objects[0], objects[1]}));
    EXPECT_EQ(objects[0]->GetOwner(), objects[15]);
    EXPECT_EQ(objects[15]->GetTag(), "\x95\x94\x95\x69 A");
    // The history holds 17 entries; without the group and the closing step, 15 are displayed.
    EXPECT_EQ(drawing_->DisplayCount(), 15);

    // Byte equality also covers the fields that have no check of their own above, as long as they
    // are written back from what was read.
    EXPECT_EQ(SaveText(*drawing_), golden);
}

// Reading, case by case: the result, what the history holds afterwards, and how many elements
// are displayed.
struct ReadCase {
    const char* name;
    // A C string, so a case here cannot contain a NUL byte; the damage cases further down use
    // std::string for that reason.
    const char* text;
    int result;
    // Filled in for failing cases too: a read that breaks off returns 0 but keeps the elements it
    // had finished, without the closing OB_STEP.
    std::vector<std::uint32_t> history;
    int displayed;
};

// A line record: the keyword, then tab-indented lines with the geometry and, last, the element's
// number, its layer and its tag. Here that is number 4, layer 0, tag "a". The undo test repeats
// the record with the same number, which does no harm since no group refers to it.
const char kLine[] = "LINE\n\t0,0,10,0 0 0,0\n\t4 0 a\n";

// Result 1 needs an exact header, trailing blanks aside, and a closing [END]. A non-empty element
// list adds one OB_STEP when its END is read, so two lists give two steps. The layer cases turn on
// where displayed elements are kept, in the layers: a table read later replaces the layers and the
// line is no longer shown, layer 99 makes the table grow, and layer 5000 is refused, leaving the
// line in the history alone.
const ReadCase kReadCases[] = {
    {"empty file", "", 0, {}, 0},
    {"header and end only", "#XDF$4.00!\n[END]\n", 1, {}, 0},
    {"header with trailing blanks", "#XDF$4.00!   \n[END]\n", 1, {}, 0},
    {"header cut short", "#XDF$4.00\n[END]\n", 0, {}, 0},
    {"header in lower case", "#xdf$4.00!\n[END]\n", 0, {}, 0},
    {"empty element list adds no step", "#XDF$4.00!\n[ELEMENT]\nEND\n[END]\n", 1, {}, 0},
    {"each element list closes its own step",
     "#XDF$4.00!\n[ELEMENT]\nLINE\n\t0,0,10,0 0 0,0\n\t0 0 a\nEND\n"
     "[ELEMENT]\nLINE\n\t0,5,10,5 0 0,0\n\t0 1 b\nEND\n[END]\n",
     1, {OB_LINE, OB_STEP, OB_LINE, OB_STEP}, 2},
    {"lower-case keyword matches nothing",
     "#XDF$4.00!\n[ELEMENT]\nline\n\t0,0,10,0 0 0,0\n\t0 0 a\nEND\n[END]\n", 1, {}, 0},
    {"element list without END", "#XDF$4.00!\n[ELEMENT]\nLINE\n\t0,0,10,0 0 0,0\n\t0 0 a\n", 0,
     {OB_LINE}, 1},
    {"file without [END]", "#XDF$4.00!\n[ELEMENT]\nEND\n", 0, {}, 0},
    {"group naming no element is dropped, the rest read",
     "#XDF$4.00!\n[ELEMENT]\nCOMPOSE\n\t1\n\t7\n\t1 -1 g\nLINE\n\t0,0,10,0 0 0,0\n\t2 0 a\n"
     "END\n[END]\n",
     1, {OB_LINE, OB_STEP}, 1},
    {"layer table read after the elements leaves them undisplayed",
     "#XDF$4.00!\n[ELEMENT]\nLINE\n\t0,0,10,0 0 0,0\n\t0 0 a\nEND\n"
     "[LAYER]\n\t0 1 7 1 6 0\n\t1\n\t0,0,0,1,1,only\n[END]\n",
     1, {OB_LINE, OB_STEP}, 0},
    {"element on a layer beyond the table grows the table to it and is shown",
     "#XDF$4.00!\n[ELEMENT]\nLINE\n\t0,0,10,0 0 0,0\n\t0 99 a\nEND\n[END]\n", 1,
     {OB_LINE, OB_STEP}, 1},
    {"element on a layer no table can hold stays in the history only",
     "#XDF$4.00!\n[ELEMENT]\nLINE\n\t0,0,10,0 0 0,0\n\t0 5000 a\nEND\n[END]\n", 1,
     {OB_LINE, OB_STEP}, 0},
    // A count is never trusted ahead of the lines that follow it.
    {"absurd point count", "#XDF$4.00!\n[ELEMENT]\nLOOP\n\t2147483647 0\n\t1,1\n\t2,2\n", 0, {}, 0},
    {"absurd member count", "#XDF$4.00!\n[ELEMENT]\n" "LINE\n\t0,0,10,0 0 0,0\n\t0 0 a\n"
     "COMPOSE\n\t2147483647\n\t0\n", 0, {OB_LINE}, 1},
};

TEST_F(CKivXdf4DocumentTest, ReadsTheFileAsItIsFramed) {
    for (const ReadCase& c : kReadCases) {
        SCOPED_TRACE(c.name);
        // A fresh drawing for each case, since a failed read can leave elements behind that would
        // count in the next one.
        auto config = NewDrawing();
        EXPECT_EQ(LoadText(c.text, *config), c.result);
        EXPECT_EQ(HistoryIds(*config), c.history);
        EXPECT_EQ(config->DisplayCount(), c.displayed);
    }
}

TEST_F(CKivXdf4DocumentTest, RefusedFileLeavesTheDrawingUnchanged) {
    // Differs from the default unit 0 and from the 0 in the text below, so either a reset to
    // defaults or a read of [PAPER] would show up in the second save.
    drawing_->Paper.Unit = 1;
    const std::string before = SaveText(*drawing_);
    // The header lacks its last two characters, so reading must stop before the otherwise
    // well-formed [PAPER] section.
    EXPECT_EQ(LoadText("#XDF$4.0\n[PAPER]\n\t100,50\n\t1,2 0\n[END]\n", *drawing_), 0);
    EXPECT_EQ(SaveText(*drawing_), before);
}

TEST_F(CKivXdf4DocumentTest, SectionNamesInsideTheElementListAreSkippedWithTheirLines) {
    // Inside the list a line such as [PAPER] is not taken as a section start. It and its indented
    // lines are passed over until the next known keyword, here LINE.
    ASSERT_EQ(LoadText("#XDF$4.00!\n[ELEMENT]\n[PAPER]\n\t100,50\n\t1,2 1\n"
                       "LINE\n\t0,0,10,0 0 0,0\n\t0 0 a\nEND\n[END]\n",
                       *drawing_),
              1);
    EXPECT_EQ(drawing_->Paper.PaperSize, CKivPoint(297, 210));  // the defaults stay
    EXPECT_EQ(drawing_->Paper.Unit, 0);
    EXPECT_EQ(HistoryIds(*drawing_), (std::vector<std::uint32_t>{OB_LINE, OB_STEP}));
}

TEST_F(CKivXdf4DocumentTest, FileCutShortKeepsWhatWasRead) {
    // Unlike a wrong header, a break further on is not rolled back: [PAPER] has been applied by
    // the time the text ends after [PRINT]. The ratio 0.5 checked below comes from the pair 1,2.
    EXPECT_EQ(LoadText("#XDF$4.00!\n[PAPER]\n\t100,50\n\t1,2 1\n[PRINT]\n", *drawing_), 0);
    EXPECT_EQ(drawing_->Paper.PaperSize, CKivPoint(100, 50));
    EXPECT_DOUBLE_EQ(drawing_->GetRatio(), 0.5);
}

TEST_F(CKivXdf4DocumentTest, UndoAfterReadingTakesBackTheLastElementList) {
    // The history becomes line, step, line, line, step. Undoing one step takes back the two lines
    // of the second list, so the displayed count goes from 3 to 1.
    ASSERT_EQ(LoadText(std::string("#XDF$4.00!\n[ELEMENT]\n") + kLine + "END\n[ELEMENT]\n" + kLine +
                           kLine + "END\n[END]\n",
                       *drawing_),
              1);
    ASSERT_EQ(drawing_->DisplayCount(), 3);
    CKivList<CKivObject*> undone;
    ASSERT_EQ(drawing_->UndoStep(nullptr, undone), 1);
    EXPECT_EQ(undone.GetCount(), 2);
    EXPECT_EQ(drawing_->DisplayCount(), 1);
}

TEST_F(CKivXdf4DocumentTest, WritesLiveElementsOnlyNumberedByHistoryPosition) {
    // Builds the history kept, step, gone, step, erase, step. Of these six entries just the first
    // is a live element, and it gets number 0, its position in the history.
    DrawLine(*drawing_, 0, 0, "kept");
    Step(*drawing_);
    CKivObLine* gone = DrawLine(*drawing_, 5, 0, "gone");
    Step(*drawing_);
    auto* erase = new CKivObDelete(inst_.get(), drawing_.get());
    CKivList<CKivObject*> targets;
    targets.AddTail(gone);
    erase->Set(targets);
    drawing_->HistoryAdd(erase);
    Step(*drawing_);

    const std::string text = SaveText(*drawing_);
    // Compares from [ELEMENT] to the end of the file, so the settings sections do not matter here.
    // The expected text also fixes the CR LF line ends of a saved file.
    const std::string elements = text.substr(text.find("[ELEMENT]"));
    EXPECT_EQ(elements, "[ELEMENT]\r\nLINE\r\n\t0,0,0,10 0 0,0\r\n\t0 0 kept\r\nEND\r\n[END]\r\n");

    auto back = NewDrawing();
    ASSERT_EQ(LoadText(text, *back), 1);
    // The three steps of the source are not stored. Reading adds a single one, so the whole file
    // becomes one undoable unit.
    EXPECT_EQ(HistoryIds(*back), (std::vector<std::uint32_t>{OB_LINE, OB_STEP}));
    EXPECT_EQ(History(*back)[0]->GetTag(), "kept");
}

TEST_F(CKivXdf4DocumentTest, GroupIsWrittenAfterItsMembersAndReadBackIntoTheHistoryOnly) {
    CKivObLine* a = DrawLine(*drawing_, 0, 0);
    // On another layer than the first line, to show that grouping leaves the members on their own
    // layers.
    CKivObLine* b = DrawLine(*drawing_, 5, 3);
    auto* group = new CKivObCompose(inst_.get(), drawing_.get());
    CKivList<CKivObject*> members;
    members.AddTail(a);
    members.AddTail(b);
    group->Set(members, "g");
    drawing_->HistoryAdd(group);
    Step(*drawing_);

    auto back = NewDrawing();
    ASSERT_EQ(LoadText(SaveText(*drawing_), *back), 1);
    const std::vector<CKivObject*> objects = History(*back);
    // Checked with ASSERT because the lines below index the list at 0, 1 and 2.
    ASSERT_EQ(HistoryIds(*back),
              (std::vector<std::uint32_t>{OB_LINE, OB_LINE, OB_COMPOSE, OB_STEP}));
    EXPECT_EQ(Members(*objects[2]), (std::vector<CKivObject*>{objects[0], objects[1]}));
    EXPECT_TRUE(back->Layer.GetAt(0)->IsDisplayed(objects[0]));
    EXPECT_TRUE(back->Layer.GetAt(3)->IsDisplayed(objects[1]));
    EXPECT_EQ(back->DisplayCount(), 2);
}

TEST_F(CKivXdf4DocumentTest, RoundTripKeepsSectionsAndLayers) {
    drawing_->Grid.Origin = CKivPoint(3, 4);
    drawing_->Style.LinePattern = 2;
    drawing_->Layer.GetAt(2)->SetName("\x95\xbd\x96\xca");  // CP932
    // Leaves layers 0 to 14. The line drawn next lies on layer 14, the last one, so the table has
    // no need to grow and must come back with 15 entries.
    drawing_->Layer.Remove(15);
    DrawLine(*drawing_, 1, 14);
    Step(*drawing_);
    const std::string text = SaveText(*drawing_);

    auto back = NewDrawing();
    ASSERT_EQ(LoadText(text, *back), 1);
    EXPECT_EQ(back->Grid.Origin, CKivPoint(3, 4));
    EXPECT_EQ(back->Grid.Reference, CKivPoint(0, 0));  // the profile's, never the file's
    EXPECT_EQ(back->Style.LinePattern, 2);
    EXPECT_EQ(back->Layer.GetCount(), 15);
    EXPECT_EQ(back->Layer.GetAt(2)->GetName(), "\x95\xbd\x96\xca");
    // Saving what was read must give the same text again, which covers the sections not compared
    // one by one.
    EXPECT_EQ(SaveText(*back), text);
}

// A layer table shorter than the elements need (written by hand or by another program) grows as
// writing on those layers would grow it: the element is shown, and the next save keeps its layer.
TEST_F(CKivXdf4DocumentTest, ElementsBeyondAShortLayerTableGrowItAndAreShown) {
    // The table declares one layer and the line asks for layer 3, so layers 1 to 3 are added and
    // the count becomes 4. The layer from the file keeps its name and the added ones get a default
    // name.
    ASSERT_EQ(LoadText("#XDF$4.00!\n[LAYER]\n\t0 1 7 1 6 0\n\t1\n\t0,0,0,1,1,only\n"
                       "[ELEMENT]\nLINE\n\t0,0,10,0 0 0,0\n\t0 3 a\nEND\n[END]\n",
                       *drawing_),
              1);
    ASSERT_EQ(drawing_->Layer.GetCount(), 4);
    EXPECT_EQ(drawing_->Layer.GetAt(0)->GetName(), "only");
    EXPECT_EQ(drawing_->Layer.GetAt(3)->GetName(), "Layer 3");
    EXPECT_EQ(drawing_->Layer.GetAt(3)->GetObjectList()->GetCount(), 1);

    // The grown table is what gets saved, so the second read finds all 4 layers in the file.
    auto back = NewDrawing();
    ASSERT_EQ(LoadText(SaveText(*drawing_), *back), 1);
    EXPECT_EQ(back->Layer.GetCount(), 4);
    EXPECT_EQ(back->DisplayCount(), 1);
}

// A group that holds a group that holds a group ... down to a line, nesting depth levels.
std::string NestedGroups(int depth) {
    std::string text = "#XDF$4.00!\n[ELEMENT]\nLINE\n\t0,0,10,0 0 0,0\n\t0 0 a\n";
    for (int level = 1; level <= depth; ++level) {
        text += "COMPOSE\n\t1\n\t" + std::to_string(level - 1) + "\n\t" + std::to_string(level) +
                " -1 g\n";
    }
    return text + "END\n[END]\n";
}

TEST_F(CKivXdf4DocumentTest, GroupsNestNoDeeperThanTheLimit) {
    constexpr int kLimit = CKivXdf4Document::kMaxGroupDepth;
    auto deep = NewDrawing();
    ASSERT_EQ(LoadText(NestedGroups(kLimit), *deep), 1);
    // One line, kLimit groups and the closing step: the limit itself is still allowed.
    EXPECT_EQ(deep->HistoryCount(), 1 + kLimit + 1);

    // One level more: the deepest group is dropped and its member is free again, so that no
    // operation on the groups recurses deeper than the limit.
    auto deeper = NewDrawing();
    ASSERT_EQ(LoadText(NestedGroups(kLimit + 1), *deeper), 1);
    const std::vector<CKivObject*> objects = History(*deeper);
    // The file has one group more than before but the count is the same, because that group was
    // dropped.
    ASSERT_EQ(objects.size(), static_cast<std::size_t>(1 + kLimit + 1));
    // The line is at index 0 and the group of level n at index n, so this is the outermost group
    // left. Its owner must be null: a pointer to the dropped group would dangle.
    EXPECT_EQ(objects[kLimit]->GetOwner(), nullptr);
    EXPECT_EQ(objects.back()->GetId(), OB_STEP);
}

// Damage in the element list, case by case: every record but the damaged one is read, and the
// records lost are counted, so that the program can say so and keep the file before a save
// replaces it. What the file skips by design outside the list counts nothing.
TEST_F(CKivXdf4DocumentTest, CountsTheElementRecordsItCouldNotRead) {
    // Builds a three-line record with a chosen keyword, so a damaged keyword can sit on top of
    // otherwise sound lines. The tag tells afterwards which records got through.
    const auto line = [](const std::string& keyword, const char* tag) {
        return keyword + "\n\t0,0,10,0 0 0,0\n\t0 0 " + tag + "\n";
    };
    const std::string head = "#XDF$4.00!\n[ELEMENT]\n", end = "END\n[END]\n";
    const std::string a = line("LINE", "a"), b = line("LINE", "b"), c = line("LINE", "c");
    const struct {
        const char* name;
        std::string text;
        int result;
        // Counts records, not lines: a damaged keyword and the two indented lines under it make 1.
        // It is independent of the result, as a list can end with 1 although records were lost, or
        // with 0 and none lost when just END and [END] are missing.
        std::size_t unread;
        std::vector<std::string> tags;  // of the lines read, in history order
    } cases[] = {
        {"sound", head + a + b + c + end, 1, 0, {"a", "b", "c"}},
        {"keyword damaged", head + a + line("LINX", "b") + c + end, 1, 1, {"a", "c"}},
        {"NUL inside a keyword", head + a + line(std::string("LI\0NE", 5), "b") + c + end, 1, 1,
         {"a", "c"}},
        {"keyword in lower case", head + a + line("line", "b") + c + end, 1, 1, {"a", "c"}},
        {"two records damaged apart",
         head + line("LINX", "a") + b + line("CIRCLX", "c") + end, 1, 2, {"b"}},
        // Its lines after the one that failed are the same lost record.
        {"group naming no element", head + a + b + "COMPOSE\n\t1\n\t7\n\t1 -1 g\n" + c + end, 1,
         1, {"a", "b", "c"}},
        {"group nested too deep", NestedGroups(CKivXdf4Document::kMaxGroupDepth + 1), 1, 1,
         {"a"}},
        {"settings section inside the list", head + a + "[PAPER]\n\t100,50\n\t1,2 1\n" + b + c + end,
         1, 1, {"a", "b", "c"}},
        {"record cut by the end of the file", head + a + "LINE\n\t0,0,10,0 0 0,0\n", 0, 1, {"a"}},
        // Nothing but the closing lines is missing: the open says the file breaks off.
        {"list without END", head + a + b, 0, 0, {"a", "b"}},
        {"lines outside the list that mean nothing",
         "#XDF$4.00!\n[NEWER]\n\tvalue\nnote\n[ELEMENT]\n" + a + b + c + "END\nafter\n[END]\n", 1,
         0, {"a", "b", "c"}},
        {"blank lines between records", head + a + "\n\t\n" + b + " \n" + c + end, 1, 0,
         {"a", "b", "c"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Written here and not through LoadText, because Unread() belongs to the document object,
        // which LoadXdf4 does not hand out.
        std::ofstream(folder_ / "in.xdf", std::ios::binary) << c.text;
        auto config = NewDrawing();
        CKivXdf4Document document(inst_.get(), config.get());
        EXPECT_EQ(document.Run(PathOf("in.xdf"), CKivXdf4Document::kRead), c.result);
        EXPECT_EQ(document.Unread(), c.unread);
        std::vector<std::string> tags;
        // Skips the closing step and the groups, which the history also holds.
        for (const CKivObject* object : History(*config))
            if (object->GetId() == OB_LINE) tags.emplace_back(object->GetTag().Str());
        EXPECT_EQ(tags, c.tags);
        // The sound elements in these cases are all lines, and groups are not displayed, so the
        // displayed count equals the number of tags.
        EXPECT_EQ(config->DisplayCount(), static_cast<int>(c.tags.size()));
    }
}

TEST_F(CKivXdf4DocumentTest, FileThatCannotBeOpenedThrows) {
    // Failure to open is reported by an exception, unlike a file with wrong content, which gives
    // the result 0.
    EXPECT_THROW(drawing_->LoadXdf4(inst_.get(), PathOf("missing.xdf")), CKivFileException);
    EXPECT_THROW(drawing_->SaveXdf4(inst_.get(), PathOf("no/such/folder.xdf")), CKivFileException);
    EXPECT_EQ(drawing_->HistoryCount(), 0);
}

// Saving over an existing file; a save that fails must leave it exactly as it was and leave
// nothing beside it.
class CKivXdf4DocumentSaveTest : public CKivXdf4DocumentTest {
protected:
    void SetUp() override {
        CKivXdf4DocumentTest::SetUp();
        std::ofstream(folder_ / "plan.xdf", std::ios::binary) << kPrevious;
    }
    void ExpectPreviousFileAlone() {
        // Call this before LoadText or SaveText in a test: they create in.xdf and out.xdf in the
        // same folder, and the list of names below would no longer match.
        EXPECT_EQ(ReadBytes(folder_ / "plan.xdf"), kPrevious);
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(folder_)) {
            names.push_back(entry.path().filename().string());
        }
        // directory_iterator gives no fixed order, so the names are sorted before the comparison.
        // Listing the whole folder also catches a temporary file left by the save.
        std::sort(names.begin(), names.end());
        EXPECT_EQ(names, (std::vector<std::string>{"plan.xdf", "tavKiv.ini"}));
    }
    static constexpr const char* kPrevious = "#XDF$4.00!\r\n[END]\r\n";
};

TEST_F(CKivXdf4DocumentSaveTest, ElementRecordThatFailsFailsTheSave) {
    // The failing record stands between two good ones: output has already begun when it fails, and
    // the good record after it must not hide the failure.
    DrawLine(*drawing_, 0, 0);
    auto* broken = new UnwritableLine(inst_.get(), drawing_.get());
    broken->Set(CKivLine(CKivPoint(0, 0), CKivPoint(1, 1)), 0, CKivArrow(0, 0), 0, "");
    drawing_->HistoryAdd(broken);
    DrawLine(*drawing_, 5, 0);
    Step(*drawing_);

    EXPECT_EQ(drawing_->SaveXdf4(inst_.get(), PathOf("plan.xdf")), 0);
    ExpectPreviousFileAlone();
}

TEST_F(CKivXdf4DocumentSaveTest, DiskThatFillsUpFailsTheSave) {
    // A line record takes nearly 30 bytes, so 200 of them come to over 5,000, far beyond the 512
    // bytes allowed below.
    for (int i = 0; i < 200; ++i) DrawLine(*drawing_, i, 0);
    Step(*drawing_);
    // The file size limit stands in for a full disk; it is set in a child process so that it
    // binds nothing else.
    const pid_t child = ::fork();
    ASSERT_NE(child, -1);
    // In the child. SIGXFSZ is ignored so that a write past the limit returns an error instead of
    // killing the process. _exit ends the child without running the remaining tests or the exit
    // handlers copied from the parent. Its code is 0 when SaveXdf4 returned 0, so success here
    // means that the save reported its failure.
    if (child == 0) {
        ::signal(SIGXFSZ, SIG_IGN);
        const rlimit limit{512, 512};
        ::setrlimit(RLIMIT_FSIZE, &limit);
        ::_exit(drawing_->SaveXdf4(inst_.get(), PathOf("plan.xdf")) == 0 ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    // False if the child died from a signal, for example after an uncaught exception; the exit
    // code would mean nothing then.
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "the save reported success";
    // The child worked on a copy of the drawing in memory but on the same folder on disk, so the
    // parent can inspect what the failed save left.
    ExpectPreviousFileAlone();
}

TEST_F(CKivXdf4DocumentSaveTest, SuccessfulSaveReplacesThePreviousFile) {
    DrawLine(*drawing_, 0, 0);
    Step(*drawing_);
    ASSERT_EQ(drawing_->SaveXdf4(inst_.get(), PathOf("plan.xdf")), 1);
    // SaveText writes the same drawing to a new file. Equal bytes show that nothing of the earlier
    // plan.xdf remains in the replaced one.
    EXPECT_EQ(ReadBytes(folder_ / "plan.xdf"), SaveText(*drawing_));
}

}  // namespace
