#include "model/settings/CKivViewArchive.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "base/CKivArrow.h"
#include "base/CKivLine.h"
#include "base/CKivList.h"
#include "base/CKivStream.h"
#include "model/elements/CKivObCompose.h"
#include "model/elements/CKivObDelete.h"
#include "model/elements/CKivObEllipse.h"
#include "model/elements/CKivObLine.h"
#include "model/elements/CKivObject.h"
#include "model/settings/CKivArchive.h"
#include "model/settings/CKivConfig.h"
#include "model/settings/CKivInst.h"
#include "model/settings/CKivXdf4Document.h"
#include "model/settings/KivByteStream.h"
#include "model/tests/KivSettingsProfile.h"
#include "model/tests/SettingsTestFiles.h"

namespace {

using kivtest::Double;
using kivtest::Int32;

std::string Text(const std::string& bytes) { return static_cast<char>(bytes.size()) + bytes; }

// The font every new drawing starts with: 2 wide, 4 high, no spacing, upright, base 0, lines 4
// apart, and the default face (CP932).
std::string DefaultFont() {
    return Double(2) + Double(4) + Double(0) + Double(0) + Int32(0) + Double(4) +
           Text("\x82\x6c\x82\x72\x20\x83\x53\x83\x56\x83\x62\x83\x4e");
}

// A drawing fresh from the constructor, nothing drawn: the header, the nine sections and the
// end mark.
const std::string kEmptyDrawing =
    Text("tavView 1.0") + std::string(6, '\0') +                                  // header; info: six empty texts
    Double(0) + Double(0) + Int32(1) + Int32(1) + Int32(0) +                      // paper
    Int32(0) + Int32(0) + Int32(0) + Int32(0) + Int32(0) + Double(100) +          // print
    Int32(0) + Int32(0) + Double(0) + Double(0) + Int32(0) + Int32(0) +           // style
    Double(0) + Double(0) + Double(0) + Double(0) +                               // grid
    DefaultFont() +                                                               // text
    DefaultFont() + Int32(2) + Int32(1) + Int32(1) +                              // number
    Double(2) + Double(2) + Double(1) + Double(5) + Int32(1) + Int32(0) +         // size
    Int32(0) + Int32(1) + Int32(7) + Int32(1) + Int32(6) + Int32(0) + Int32(0) +  // layers
    Int32(0x40000000);

// The bytes of the empty drawing up to its element records.
std::string EmptyFrame() { return kEmptyDrawing.substr(0, kEmptyDrawing.size() - 4); }

std::vector<std::uint32_t> HistoryIds(const CKivConfig& drawing) {
    std::vector<std::uint32_t> ids;
    for (CKivNode* pos = drawing.HistoryHead(); pos != nullptr;) {
        ids.push_back(drawing.HistoryNext(pos)->GetId());
    }
    return ids;
}

class CKivViewArchiveTest : public KivSettingsProfile {
protected:
    void SetUp() override {
        KivSettingsProfile::SetUp();
        CKivInst loaded;
        inst_ = std::make_unique<CKivInst>(loaded);
    }

    std::string Store(CKivConfig& drawing) {
        return kivtest::Store([&](CKivArchive& ar) { drawing.Serialize(inst_.get(), ar); });
    }
    void Load(const std::string& bytes, CKivConfig& drawing) {
        kivtest::Load(bytes, [&](CKivArchive& ar) { drawing.Serialize(inst_.get(), ar); });
    }
    std::string SaveXdf(CKivConfig& drawing) {
        const CKivStream path((folder_ / "out.xdf").string().c_str());
        EXPECT_EQ(drawing.SaveXdf4(inst_.get(), path), 1);
        return ReadBytes(folder_ / "out.xdf");
    }
    CKivObLine* DrawLine(CKivConfig& drawing, double x) {
        auto* line = new CKivObLine(inst_.get(), &drawing);
        line->Set(CKivLine(CKivPoint(x, 0), CKivPoint(x, 10)), 0, CKivArrow(0, 0), 0, "");
        drawing.HistoryAdd(line);
        return line;
    }
    void Step(CKivConfig& drawing) {
        drawing.HistoryAdd(new CKivObject(inst_.get(), &drawing, OB_STEP));
    }

    std::unique_ptr<CKivInst> inst_;
};

TEST_F(CKivViewArchiveTest, EmptyDrawingStoresItsFrameOnly) {
    CKivConfig empty;
    EXPECT_EQ(Store(empty), kEmptyDrawing);

    CKivConfig loaded;
    loaded.Load();  // sixteen layers, which the archive's empty table replaces
    loaded.Print.PrintRatio = 50;
    Load(kEmptyDrawing, loaded);
    EXPECT_EQ(loaded.Layer.GetCount(), 0);
    EXPECT_EQ(loaded.Print.PrintRatio, 100);
    EXPECT_EQ(HistoryIds(loaded), std::vector<std::uint32_t>{OB_STEP});
}

TEST_F(CKivViewArchiveTest, FullDrawingRoundTripsThroughTheArchive) {
    CKivConfig drawing;
    ASSERT_EQ(drawing.LoadXdf4(inst_.get(), CKivStream("tests/data/drawing_golden.xdf")), 1);
    // The archive record of an elliptic arc holds no line ends: give this one none, so that
    // everything else the drawing holds must come back.
    for (CKivNode* pos = drawing.HistoryHead(); pos != nullptr;) {
        CKivObject* object = drawing.HistoryNext(pos);
        if (object->GetId() != OB_ELLIPSE) continue;
        auto* ellipse = static_cast<CKivObEllipse*>(object);
        ellipse->Set(ellipse->GetEllipse(), ellipse->GetPattern(), CKivArrow(0, 0),
                     ellipse->GetLayer(), ellipse->GetTag());
    }
    // Undo steps, a deleted element and an edit record: only live elements are stored.
    CKivObLine* gone = DrawLine(drawing, 5);
    Step(drawing);
    auto* erase = new CKivObDelete(inst_.get(), &drawing);
    CKivList<CKivObject*> targets;
    targets.AddTail(gone);
    erase->Set(targets);
    drawing.HistoryAdd(erase);
    Step(drawing);

    const std::string bytes = Store(drawing);
    CKivConfig back;
    Load(bytes, back);
    EXPECT_EQ(HistoryIds(back), (std::vector<std::uint32_t>{
                                    OB_MARK, OB_LINE, OB_CIRCLE, OB_ARC, OB_OVAL, OB_ELLIPSE,
                                    OB_LOOP, OB_SPLINE, OB_HATCH_L, OB_TEXT, OB_OLE, OB_SIZE_N,
                                    OB_SIZE_C, OB_SIZE_A, OB_LEADER, OB_COMPOSE, OB_STEP}));
    EXPECT_EQ(back.DisplayCount(), 15);  // the group's members are displayed, not the group
    // Every section, element field, group membership and tag came back.
    EXPECT_EQ(SaveXdf(back), SaveXdf(drawing));
    EXPECT_EQ(Store(back), bytes);
}

TEST_F(CKivViewArchiveTest, WrongHeaderFailsWithTheDrawingUnchanged) {
    CKivConfig drawing;
    drawing.Load();
    drawing.Info.Title = "kept";
    DrawLine(drawing, 1);
    for (const std::string& header :
         {std::string("tavView 2.0"), std::string("tavview 1.0"), std::string()}) {
        SCOPED_TRACE(header);
        std::string bytes = kEmptyDrawing;
        bytes.replace(0, 12, Text(header));
        try {
            Load(bytes, drawing);
            ADD_FAILURE() << "read as a drawing";
        } catch (const CKivArchiveException& e) {
            EXPECT_EQ(e.GetCause(), CKivArchiveException::Cause::BadFormat);
        }
        EXPECT_EQ(drawing.Info.Title, "kept");
        EXPECT_EQ(drawing.Layer.GetCount(), 16);
        EXPECT_EQ(drawing.HistoryCount(), 1);
    }
}

TEST_F(CKivViewArchiveTest, ArchiveCutShortKeepsTheElementsBeforeTheBreak) {
    CKivConfig source;
    source.Load();
    DrawLine(source, 1);
    DrawLine(source, 2);
    const std::string bytes = Store(source);

    CKivConfig back;
    // Without the end mark, and in the middle of the second line's record.
    for (std::size_t cut : {std::size_t{4}, std::size_t{20}}) {
        SCOPED_TRACE(cut);
        try {
            Load(bytes.substr(0, bytes.size() - cut), back);
            ADD_FAILURE() << "read to its end";
        } catch (const CKivArchiveException& e) {
            EXPECT_EQ(e.GetCause(), CKivArchiveException::Cause::EndOfFile);
        }
    }
    EXPECT_EQ(HistoryIds(back), (std::vector<std::uint32_t>{OB_LINE, OB_LINE, OB_LINE}));
}

TEST_F(CKivViewArchiveTest, ValuesThatAreNoElementIdAreSkipped) {
    CKivConfig back;
    Load(EmptyFrame() + Int32(0) + Int32(0x1000000) + Int32(0x200) + Int32(-1) + Int32(0x40000000),
         back);
    EXPECT_EQ(HistoryIds(back), std::vector<std::uint32_t>{OB_STEP});
}

TEST_F(CKivViewArchiveTest, GroupsNestNoDeeperThanTheDrawingFileAllows) {
    constexpr int kLimit = CKivXdf4Document::kMaxGroupDepth;
    // A line in a group in a group ..., one level more than allowed.
    CKivConfig source;
    CKivObject* inner = DrawLine(source, 0);
    for (int level = 1; level <= kLimit + 1; ++level) {
        auto* group = new CKivObCompose(inst_.get(), &source);
        CKivList<CKivObject*> members;
        members.AddTail(inner);
        group->Set(members, "");
        source.HistoryAdd(group);
        inner = group;
    }
    CKivConfig back;
    Load(Store(source), back);
    // The outermost group is dropped and the group it held is free again.
    std::vector<CKivObject*> objects;
    for (CKivNode* pos = back.HistoryHead(); pos != nullptr;)
        objects.push_back(back.HistoryNext(pos));
    ASSERT_EQ(objects.size(), static_cast<std::size_t>(1 + kLimit + 1));
    EXPECT_EQ(objects[kLimit]->GetOwner(), nullptr);
    EXPECT_EQ(objects[1]->GetOwner(), objects[2]);
    EXPECT_EQ(back.GetHistory().GetTail()->GetId(), OB_STEP);
}

}  // namespace
