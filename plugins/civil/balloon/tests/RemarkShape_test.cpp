// The bar-shape files: how a folder is listed, how a file becomes preview atoms, and the
// browser over the numbers.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <numbers>
#include <string>
#include <vector>

#include "base/CKivArc.h"
#include "base/CKivAtom.h"
#include "base/CKivLine.h"
#include "base/CKivList.h"
#include "base/CKivVoidList.h"
#include "model/settings/CKivInst.h"
#include "plugins/civil/balloon/RemarkShape.h"
#include "plugins/frame/KivOwnedList.h"
#include "plugins/frame/tests/KivPluginHarness.h"

namespace {

namespace fs = std::filesystem;

// Bar-shape files go into a Remarks folder under the parts folder, which SetUp points at the
// test's own folder. Atoms read by a test belong to atoms_, so a test may keep plain pointers to
// them until TearDown.
class RemarkShapeTest : public KivPluginHarness {
protected:
    void SetUp() override {
        KivPluginHarness::SetUp();
        // The settings belong to the application that the base SetUp starts, so this has to follow
        // it.
        Inst().File.PartsFolder = CKivStream(folder_.string());
        remarks_ = folder_ / "Remarks";
        fs::create_directories(remarks_);
    }
    void Write(const std::string& name, const std::string& bytes) {
        std::ofstream(remarks_ / name, std::ios::binary) << bytes;
    }
    // Writes the bytes as R7.xdf, replacing what an earlier call wrote, and reads shape number 7
    // back, so the path from number to file name is tested too.
    std::vector<CKivAtom*> Read(const std::string& bytes, bool* opened = nullptr) {
        Write("R7.xdf", bytes);
        CKivList<CKivAtom*> list;
        const bool ok = remark_shape::ReadNumber(7, list);
        if (opened) *opened = ok;
        std::vector<CKivAtom*> out;
        for (CKivNode* p = list.GetHeadPosition(); p != nullptr;)
            out.push_back(list.GetNext(p));
        // The local list does not delete what its pointers name; handing them to atoms_ gives them
        // an owner.
        atoms_.AddTail(&list);
        return out;
    }
    void TearDown() override {
        atoms_.DeleteAll();
        KivPluginHarness::TearDown();
    }

    fs::path remarks_;
    kiv::plugin::OwnedList<CKivAtom> atoms_;
};

TEST_F(RemarkShapeTest, ListsShapeNumbersAscending) {
    // Numbers sort by value, so 3 comes before 12. R4.txt and Q6.xdf fail on extension and first
    // letter, while r5.XDF counts, so letter case is ignored. Neither R-2.xdf nor Rx.xdf holds a
    // positive number: the result has no -2, and a single 0.
    for (const char* name : {"R3.xdf", "R12.xdf", "R1.xdf", "R-2.xdf", "Rx.xdf", "r5.XDF",
                             "R4.txt", "Q6.xdf"})
        Write(name, "");
    fs::create_directory(remarks_ / "R9.xdf");  // a folder is no shape
    EXPECT_EQ(remark_shape::List(remarks_.string()), (std::vector<int>{0, 1, 3, 5, 12}));
    EXPECT_EQ(remark_shape::Folder(), remarks_.string());
    EXPECT_TRUE(remark_shape::List((folder_ / "missing").string()).empty());
}

TEST_F(RemarkShapeTest, BrowserStaysAtTheEnds) {
    for (const char* name : {"R3.xdf", "R12.xdf", "R1.xdf"}) Write(name, "");
    CRemarkShapeList shapes;
    shapes.Build();
    EXPECT_EQ(shapes.Current(), 1);
    // The positions are 0 for shape 1, 1 for 3 and 2 for 12. Back at position 0 stays there, and
    // the third Next finds no shape after 12.
    shapes.Back();
    EXPECT_EQ(shapes.Current(), 1);
    shapes.Next();
    shapes.Next();
    shapes.Next();
    EXPECT_EQ(shapes.Current(), 12);
    shapes.Select(3);
    EXPECT_EQ(shapes.GetPosition(), 1);
    shapes.Select(99);  // no longer there: the first shape
    EXPECT_EQ(shapes.GetPosition(), 0);

    CRemarkShapeList none;
    none.Build((folder_ / "missing").string());
    EXPECT_TRUE(none.IsEmpty());
    none.Next();
    EXPECT_EQ(none.Current(), 0);
}

TEST_F(RemarkShapeTest, ReadsLinesAndArcs) {
    // The CRLF ends and the noise line do no harm. The arc's numbers are centre, radius, start and
    // end in radians, so pi comes back as 180 degrees. The LINE after [END] gives no atom, which
    // leaves two.
    const std::vector<CKivAtom*> atoms =
        Read("LINE\r\n0 0 10 0\r\nnoise\nARC\n0 0 5 0 3.141592653589793\n[END]\nLINE\n1 1 2 2\n");
    ASSERT_EQ(atoms.size(), 2u);
    const auto* line = dynamic_cast<const CKivLine*>(atoms[0]);
    ASSERT_NE(line, nullptr);
    EXPECT_POINT_NEAR(line->p1, CKivPoint(0, 0), 1e-12);
    EXPECT_POINT_NEAR(line->p2, CKivPoint(10, 0), 1e-12);
    const auto* arc = dynamic_cast<const CKivArc*>(atoms[1]);
    ASSERT_NE(arc, nullptr);
    EXPECT_NEAR(arc->circle.radius, 5, 1e-12);
    EXPECT_NEAR(arc->start.GetDeg(0), 0, 1e-9);
    EXPECT_NEAR(arc->end.GetDeg(0), 180, 1e-9);
}

TEST_F(RemarkShapeTest, MalformedFilesGiveZerosOrNothing) {
    const struct {
        const char* name;
        std::string bytes;
        std::size_t atoms;
        CKivPoint end;  // of the first line
    } cases[] = {
        {"first line empty", "\nLINE\n0 0 1 1\n", 0, {}},
        {"missing numbers", "LINE\n3 4\n", 1, {0, 0}},
        {"unreadable number", "LINE\n1 2 x 4\n", 1, {0, 0}},
        {"not finite", "LINE\n0 0 inf 5\n", 1, {0, 5}},
        {"number line missing", "LINE\n", 0, {}},
        {"long line cut", "LINE\n1 2 3 4" + std::string(300, ' ') + "9\n", 1, {3, 4}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<CKivAtom*> atoms = Read(c.bytes);
        ASSERT_EQ(atoms.size(), c.atoms);
        if (c.atoms == 0) continue;
        // The cases hold LINE records only, so the cast needs no check.
        EXPECT_POINT_NEAR(static_cast<const CKivLine*>(atoms[0])->p2, c.end, 1e-12);
    }
    CKivVoidList list;
    EXPECT_FALSE(remark_shape::ReadNumber(404, list));
    EXPECT_EQ(list.GetCount(), 0);
}

}  // namespace
