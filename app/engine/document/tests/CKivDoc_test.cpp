#include "app/engine/document/CKivDoc.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "app/engine/CKivAppCore.h"
#include "app/engine/document/CKivOleItem.h"
#include "app/engine/document/KivCompoundFile.h"
#include "app/engine/document/KivDocumentHost.h"
#include "app/engine/KivFolders.h"
#include "app/engine/tests/KivOleListing.h"
#include "app/engine/tests/KivTestHosts.h"
#include "base/CKivArrow.h"
#include "base/CKivLine.h"
#include "model/elements/CKivDrawAtom.h"
#include "model/elements/CKivObDelete.h"
#include "model/elements/CKivObLine.h"
#include "model/elements/CKivObOle.h"
#include "model/settings/CKivInst.h"
#include "model/settings/CKivLayer.h"
#include "model/settings/KivByteStream.h"
#include "model/tests/KivSettingsProfile.h"
#include "platform/Cp932.h"

namespace fs = std::filesystem;
using kiv::platform::Cp932ToUtf8;

namespace {

class CKivDocTest : public KivSettingsProfile {
protected:
    void SetUp() override {
        KivSettingsProfile::SetUp();
        CKivInst loaded;  // a working copy never writes the profile back
        inst_ = std::make_unique<CKivInst>(loaded);
    }

    std::unique_ptr<CKivDoc> NewDoc() { return std::make_unique<CKivDoc>(*inst_, &host_); }
    // A file of the test's folder, as the document names files (CP932; the folder is ASCII).
    CKivStream Path(const std::string& name) const {
        return CKivStream(std::string_view((folder_ / name).string()));
    }
    std::string File(const std::string& name) const { return ReadBytes(folder_ / name); }
    void WriteFile(const std::string& name, const std::string& bytes) {
        std::ofstream(folder_ / name, std::ios::binary | std::ios::trunc) << bytes;
    }

    CKivObLine* AddLine(CKivDoc& doc, double y, int layer = 0) {
        auto* line = new CKivObLine(inst_.get(), &doc);
        line->Set(CKivLine(CKivPoint(0, y), CKivPoint(100, y)), 0, CKivArrow(), layer, "tagLine");
        Show(doc, line);
        return line;
    }
    // An OLE element showing a new item of the document that holds data.
    CKivObOle* AddEmbedded(CKivDoc& doc, const std::string& data) {
        auto* ole = new CKivObOle(inst_.get(), &doc);
        ole->Set(CKivRect(CKivPoint(10, 10), CKivPoint(60, 40)), 1, "tagOle");
        CKivOleItem* item = doc.AddOleItem(
            std::make_unique<CKivOleItem>(&doc, "photo.png", "image/png", data));
        ole->SetItemId(item->GetItemId());
        Show(doc, ole);
        return ole;
    }
    void Show(CKivDoc& doc, CKivObject* object) {
        doc.HistoryAdd(object);
        CKivList<CKivObject*> shown;
        doc.DisplayAppend(object, shown);
    }
    void EndStep(CKivDoc& doc) { doc.HistoryAdd(new CKivObject(inst_.get(), &doc, OB_STEP)); }

    // The history's objects of one kind, in history order.
    template <class T>
    static std::vector<T*> Elements(const CKivDoc& doc, std::uint32_t id) {
        std::vector<T*> found;
        for (CKivNode* p = doc.HistoryHead(); p != nullptr;) {
            CKivObject* object = doc.HistoryNext(p);
            if (object->GetId() == id) found.push_back(static_cast<T*>(object));
        }
        return found;
    }
    static std::vector<DrawAtomKind> AtomKinds(const CKivObject& object) {
        CKivList<CKivDrawAtom*> atoms;
        object.DrawAtomList(atoms);
        std::vector<DrawAtomKind> kinds;
        for (CKivNode* p = atoms.GetHeadPosition(); p != nullptr;) {
            CKivDrawAtom* atom = atoms.GetNext(p);
            kinds.push_back(atom->GetKind());
            delete atom;
        }
        return kinds;
    }
    std::set<std::string> OleStreams(const std::string& name) const {
        std::set<std::string> lines;
        std::istringstream in(OleListing((folder_ / name).string()));
        for (std::string line; std::getline(in, line);) lines.insert(line);
        return lines;
    }
    // A saved pair a.kiv / a.xdf of two lines, each its own step.
    void SaveTwoLines() {
        auto doc = NewDoc();
        AddLine(*doc, 5);
        EndStep(*doc);
        AddLine(*doc, 15);
        EndStep(*doc);
        const CKivStream path = Path("a.kiv");
        ASSERT_EQ(doc->DoSave(&path, 1), 1);
    }

    std::unique_ptr<CKivInst> inst_;
    RecordingDocHost host_;
};

TEST(CKivDoc, PairsTheXdfByTheExtensionOfTheFileNameOnly) {
    const struct {
        const char* kiv;
        const char* xdf;
    } cases[] = {
        {"C:\\Plan\\house.kiv", "C:\\Plan\\house.xdf"},
        {"/home/u/plan/house.kiv", "/home/u/plan/house.xdf"},
        {"plan.old/a.kiv", "plan.old/a.xdf"},
        {"plan.old/a", "plan.old/a.xdf"},  // the folder's point is no extension
        {"plan.old\\a", "plan.old\\a.xdf"},
        {"a", "a.xdf"},
        {"a.b.kiv", "a.b.xdf"},  // the last point of the name
        {"a.", "a.xdf"},
        // 0x5C as the trail byte of a double-byte character divides no folders.
        {"dir.x/\x95\x5C", "dir.x/\x95\x5C.xdf"},
        {"a.b\x95\x5C", "a.xdf"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kiv);
        EXPECT_EQ(CKivDoc::GetXdfPath(c.kiv).Str(), c.xdf);
    }
}

TEST_F(CKivDocTest, RoundTripsTheDrawingWithItsEmbeddedFile) {
    const std::string picture = std::string("\x89PNG\r\n\x1a\n", 8) + std::string(5000, '\x7f');
    {
        auto doc = NewDoc();
        doc->Info.Title = "\x90\x7D\x96\xCA";  // CP932
        doc->Paper.Scale = CKivScale(1, 50);
        doc->Layer.Get(3)->SetName("walls");
        AddLine(*doc, 5, 3);
        EndStep(*doc);
        AddEmbedded(*doc, picture);
        AddLine(*doc, 15);
        EndStep(*doc);
        const CKivStream path = Path("a.kiv");
        ASSERT_EQ(doc->DoSave(&path, 1), 1);
        EXPECT_EQ(doc->GetPathName(), path);
        EXPECT_EQ(doc->GetTitle(), "a.kiv");
        EXPECT_EQ(doc->IsModified(), 0);
    }
    EXPECT_TRUE(host_.messages.empty());
    // An OLE2 reader of its own finds the archive and the item's storage.
    EXPECT_EQ(OleStreams("a.kiv").count("Item1/Data 5008"), 1u);
    EXPECT_EQ(OleStreams("a.kiv").size(), 2u);

    auto doc = NewDoc();
    ASSERT_EQ(doc->OnOpenDocument(Path("a.kiv")), 1);
    EXPECT_TRUE(host_.messages.empty());
    EXPECT_EQ(doc->IsModified(), 0);  // what the files hold: closing it asks nothing
    EXPECT_EQ(doc->Info.Title, "\x90\x7D\x96\xCA");
    EXPECT_EQ(doc->Paper.Scale.GetDouble(), 1.0 / 50);
    EXPECT_EQ(doc->Layer.Get(3)->GetName(), "walls");
    const auto lines = Elements<CKivObLine>(*doc, OB_LINE);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0]->GetLayer(), 3);
    EXPECT_EQ(lines[1]->GetLine().p1.y, 15);
    const auto oles = Elements<CKivObOle>(*doc, OB_OLE);
    ASSERT_EQ(oles.size(), 1u);
    CKivOleItem* item = oles[0]->GetOleItem();
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->GetData(), picture);
    EXPECT_EQ(item->GetName(), "photo.png");
    EXPECT_EQ(item->GetType(), "image/png");
    EXPECT_EQ(item->GetElement(), oles[0]);
    EXPECT_EQ(AtomKinds(*oles[0]), (std::vector<DrawAtomKind>{DRAW_OLE, DRAW_RECT}));
}

TEST_F(CKivDocTest, ADrawingWithoutItemsWritesACountOfZero) {
    SaveTwoLines();
    EXPECT_EQ(OleStreams("a.kiv"), (std::set<std::string>{"Contents 4"}));
    KivCompoundReader reader;
    ASSERT_TRUE(reader.Open((folder_ / "a.kiv").string()));
    auto contents = reader.OpenStream("", "Contents");
    ASSERT_NE(contents, nullptr);
    char bytes[8] = {1, 1, 1, 1};
    EXPECT_EQ(contents->Read(bytes, sizeof bytes), 4u);
    EXPECT_EQ(std::string(bytes, 4), std::string(4, '\0'));
}

TEST_F(CKivDocTest, SavesOnlyTheItemsOfLiveElements) {
    for (const bool undone : {false, true}) {
        SCOPED_TRACE(undone ? "deletion undone" : "deleted");
        {
            auto doc = NewDoc();
            CKivObOle* ole = AddEmbedded(*doc, "bytes");
            EndStep(*doc);
            auto* erase = new CKivObDelete(inst_.get(), doc.get());
            CKivList<CKivObject*> objects;
            objects.AddTail(ole);
            erase->Set(objects);
            doc->HistoryAdd(erase);
            EndStep(*doc);
            EXPECT_TRUE(doc->GetOleItems()[0]->IsBlank());
            if (undone) {
                CKivList<CKivObject*> changed;
                doc->UndoStep(nullptr, changed);
                EXPECT_FALSE(doc->GetOleItems()[0]->IsBlank());
            }
            const CKivStream path = Path("a.kiv");
            ASSERT_EQ(doc->DoSave(&path, 1), 1);
        }
        auto doc = NewDoc();
        ASSERT_EQ(doc->OnOpenDocument(Path("a.kiv")), 1);
        EXPECT_EQ(doc->GetOleItems().size(), undone ? 1u : 0u);
        EXPECT_EQ(Elements<CKivObOle>(*doc, OB_OLE).size(), undone ? 1u : 0u);
    }
}

TEST_F(CKivDocTest, AnElementWhoseItemIsMissingKeepsNoItem) {
    {
        auto doc = NewDoc();
        CKivObOle* first = AddEmbedded(*doc, "one");
        // A second element naming the same item, as a copy that got no item of its own does.
        auto* second = new CKivObOle(inst_.get(), doc.get());
        second->Set(CKivRect(CKivPoint(70, 10), CKivPoint(90, 40)), 1, "tagOle");
        second->SetItemId(first->GetItemId());
        Show(*doc, second);
        EndStep(*doc);
        const CKivStream path = Path("a.kiv");
        ASSERT_EQ(doc->DoSave(&path, 1), 1);
    }
    auto doc = NewDoc();
    ASSERT_EQ(doc->OnOpenDocument(Path("a.kiv")), 1);
    auto oles = Elements<CKivObOle>(*doc, OB_OLE);
    ASSERT_EQ(oles.size(), 2u);
    EXPECT_NE(oles[0]->GetOleItem(), nullptr);  // the item serves the first that names it
    EXPECT_EQ(oles[1]->GetItemId(), 0u);

    // The .kiv of a drawing without items beside the same .xdf: the element stays, without item.
    fs::copy_file(folder_ / "a.xdf", folder_ / "b.xdf");
    {
        auto empty = NewDoc();
        const CKivStream path = Path("empty.kiv");
        ASSERT_EQ(empty->DoSave(&path, 1), 1);
    }
    fs::copy_file(folder_ / "empty.kiv", folder_ / "b.kiv");
    doc = NewDoc();
    ASSERT_EQ(doc->OnOpenDocument(Path("b.kiv")), 1);
    oles = Elements<CKivObOle>(*doc, OB_OLE);
    ASSERT_EQ(oles.size(), 2u);
    EXPECT_EQ(oles[0]->GetItemId(), 0u);
    EXPECT_EQ(AtomKinds(*oles[0]), (std::vector<DrawAtomKind>{DRAW_RECT}));
    // A new item never answers for an id an element kept from its file.
    AddEmbedded(*doc, "new");
    EXPECT_EQ(oles[0]->GetOleItem(), nullptr);
    EXPECT_EQ(oles[1]->GetOleItem(), nullptr);
}

TEST_F(CKivDocTest, OpensADrawingThatBreaksOffWithAMessageAndUnmodified) {
    SaveTwoLines();
    const std::string whole = File("a.xdf");
    const std::size_t secondLine = whole.find("LINE", whole.find("LINE") + 1);
    ASSERT_NE(secondLine, std::string::npos);
    const struct {
        const char* what;
        std::string xdf;
        std::size_t lines;
    } cases[] = {
        {"bad header", "#XDF$3.00!\r\n" + whole.substr(whole.find('\n') + 1), 0},
        {"cut short", whole.substr(0, secondLine), 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        WriteFile("a.xdf", c.xdf);
        host_.messages.clear();
        auto doc = NewDoc();
        const CKivScale defaultScale = doc->Paper.Scale;
        ASSERT_EQ(doc->OnOpenDocument(Path("a.kiv")), 1);
        EXPECT_EQ(Elements<CKivObLine>(*doc, OB_LINE).size(), c.lines);
        EXPECT_EQ(doc->IsModified(), 0);
        EXPECT_EQ(doc->Paper.Scale.GetDouble(), defaultScale.GetDouble());
        ASSERT_EQ(host_.messages.size(), 1u);
        EXPECT_NE(host_.messages[0].find((folder_ / "a.xdf").string()), std::string::npos);
        EXPECT_NE(host_.messages[0].find("最後まで読めません"), std::string::npos);
    }
}

TEST_F(CKivDocTest, DoesNotOpenWhatItCannotRead) {
    SaveTwoLines();
    fs::copy_file(folder_ / "a.kiv", folder_ / "lonely.kiv");  // no lonely.xdf
    WriteFile("text.kiv", "not a compound file");
    fs::copy_file(folder_ / "a.xdf", folder_ / "text.xdf");
    for (const char* name : {"lonely.kiv", "text.kiv", "missing.kiv"}) {
        SCOPED_TRACE(name);
        host_.messages.clear();
        auto doc = NewDoc();
        EXPECT_EQ(doc->OnOpenDocument(Path(name)), 0);
        EXPECT_EQ(host_.messages.size(), 1u);
        EXPECT_EQ(doc->HistoryCount(), 0);
    }
    EXPECT_EQ(NewDoc()->OnOpenDocument(CKivStream()), 1);  // nothing to open
}

TEST_F(CKivDocTest, AFailedSaveLeavesThePreviousPairAsItWas) {
    SaveTwoLines();
    const std::string oldKiv = File("a.kiv"), oldXdf = File("a.xdf");
    auto doc = NewDoc();
    ASSERT_EQ(doc->OnOpenDocument(Path("a.kiv")), 1);
    AddEmbedded(*doc, "changed");
    EndStep(*doc);
    doc->SetModifiedFlag();  // as the road of every change does
    const CKivStream path = Path("a.kiv");

    // The .xdf cannot be written: the .kiv keeps its content.
    fs::rename(folder_ / "a.xdf", folder_ / "a.xdf.kept");
    fs::create_directory(folder_ / "a.xdf");
    EXPECT_EQ(doc->DoSave(&path, 1), 0);
    EXPECT_EQ(File("a.kiv"), oldKiv);
    EXPECT_TRUE(fs::is_directory(folder_ / "a.xdf"));
    fs::remove(folder_ / "a.xdf");
    fs::rename(folder_ / "a.xdf.kept", folder_ / "a.xdf");

    // The .kiv cannot be written: the .xdf is not touched either.
    fs::rename(folder_ / "a.kiv", folder_ / "a.kiv.kept");
    fs::create_directory(folder_ / "a.kiv");
    EXPECT_EQ(doc->DoSave(&path, 1), 0);
    EXPECT_EQ(File("a.xdf"), oldXdf);
    EXPECT_TRUE(fs::is_directory(folder_ / "a.kiv"));
    EXPECT_EQ(doc->IsModified(), 1);

    // A .kiv named like its own .xdf would overwrite the drawing: refused.
    const CKivStream xdf = Path("a.xdf");
    EXPECT_EQ(doc->DoSave(&xdf, 1), 0);
    EXPECT_EQ(File("a.xdf"), oldXdf);
    EXPECT_EQ(host_.messages.size(), 3u);  // each failure said so
    EXPECT_EQ(doc->GetPathName(), "");
}

TEST_F(CKivDocTest, AFailedSaveAsLeavesNoHalfPairBehind) {
    auto doc = NewDoc();
    AddLine(*doc, 5);
    EndStep(*doc);
    fs::create_directory(folder_ / "new.xdf");  // the .xdf cannot be written
    host_.chosen = (folder_ / "new.kiv").string();
    EXPECT_EQ(doc->DoSave(nullptr, 1), 0);
    EXPECT_FALSE(fs::exists(folder_ / "new.kiv"));
    EXPECT_TRUE(fs::is_directory(folder_ / "new.xdf"));  // it was there before: it stays
    EXPECT_EQ(doc->GetPathName(), "");
    EXPECT_EQ(host_.messages.size(), 1u);
}

TEST_F(CKivDocTest, SaveAsOffersTheTitleInTheDrawingFolder) {
    inst_->File.PlanFolder = "..\\Plan";
    const struct {
        const char* title;
        int replace;
        const char* proposed;
    } cases[] = {
        {"tavKiv-1", 1, "tavKiv-1.kiv"},
        {"a b", 1, "a.kiv"},
        {"x#y;z", 1, "x.kiv"},
        {"tavKiv-1", 0, ""},  // a copy of a new drawing proposes nothing
    };
    // The drawing folder as the program finds it beside itself, not in the current folder.
    const std::string plan =
        KivFolderPath(*inst_, CKivAppCore::ProgramAppFolder(), KivFolder::Plan) + "/";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.title);
        host_.dialogs.clear();
        auto doc = NewDoc();
        doc->SetTitle(c.title);
        EXPECT_EQ(doc->DoSave(nullptr, c.replace), 0);  // the dialog was cancelled
        ASSERT_EQ(host_.dialogs.size(), 1u);
        const std::string title = c.replace ? "名前を付けて保存" : "ｺﾋﾟｰを保存";
        const std::string proposed = c.replace ? plan + c.proposed : std::string();
        EXPECT_EQ(host_.dialogs[0], proposed + " | " + title);
    }
    EXPECT_TRUE(host_.messages.empty());
}

TEST_F(CKivDocTest, SaveAsTakesTheChosenNameAndACopyDoesNot) {
    auto doc = NewDoc();
    doc->SetTitle("tavKiv-1");
    AddLine(*doc, 5);
    EndStep(*doc);
    doc->SetModifiedFlag();
    host_.chosen = (folder_ / "copy.kiv").string();
    ASSERT_EQ(doc->DoSave(nullptr, 0), 1);
    EXPECT_TRUE(fs::exists(folder_ / "copy.xdf"));
    EXPECT_EQ(doc->GetPathName(), "");
    EXPECT_EQ(doc->GetTitle(), "tavKiv-1");
    EXPECT_EQ(doc->IsModified(), 1);  // the drawing itself is not saved

    host_.chosen = (folder_ / "plan.kiv").string();
    ASSERT_EQ(doc->DoFileSave(), 1);  // no name yet: Save As
    EXPECT_EQ(doc->GetPathName(), Path("plan.kiv"));
    EXPECT_EQ(doc->GetTitle(), "plan.kiv");
    EXPECT_EQ(doc->IsModified(), 0);

    host_.dialogs.clear();
    ASSERT_EQ(doc->DoFileSave(), 1);  // saved in place, without asking
    EXPECT_TRUE(host_.dialogs.empty());
}

class CKivDocAppTest : public CKivDocTest {
protected:
    void SetUp() override {
        CKivDocTest::SetUp();
        fs::create_directories(folder_ / "bin");
        app_ = std::make_unique<CKivAppCore>(
            appHost_, CKivStream(std::string_view((folder_ / "bin").string() + "/")));
    }
    void TearDown() override {
        app_.reset();
        CKivDocTest::TearDown();
    }

    QuietAppHost appHost_;
    std::unique_ptr<CKivAppCore> app_;
};

TEST_F(CKivDocAppTest, BacksUpAtEveryBackupCountthCommandStart) {
    inst_->Tool.BackupCount = 3;
    auto doc = NewDoc();
    AddLine(*doc, 5);
    EndStep(*doc);
    const fs::path backup = folder_ / "bin" / "Backup.xdf";
    std::vector<int> backedUp;
    for (int start = 1; start <= 9; ++start) {
        if (doc->BackupIfDue()) backedUp.push_back(start);
        if (start == 2) {
            EXPECT_FALSE(fs::exists(backup));
        }
    }
    EXPECT_EQ(backedUp, (std::vector<int>{3, 6, 9}));
    EXPECT_NE(File("bin/Backup.xdf").find("LINE"), std::string::npos);
    EXPECT_FALSE(fs::exists(folder_ / "bin" / "Backup.kiv"));  // items are not backed up
    EXPECT_EQ(doc->GetPathName(), "");
    EXPECT_EQ(doc->IsModified(), 0);

    inst_->Tool.BackupFlag = 0;
    for (int start = 1; start <= 5; ++start) EXPECT_EQ(doc->BackupIfDue(), 0);
    EXPECT_EQ(inst_->Tool.BackupNow, 0);  // the counter does not move
}

// 0 in the profile switches the periodic backup off; the program keeps it so and saves it so.
TEST_F(CKivDocAppTest, BackupCountZeroInTheProfileMakesNoBackup) {
    WriteProfile("[Tool]\nBackupFlag=1\nBackupCount=0\n");
    {
        CKivInst program;  // loads the profile, and saves it when it goes
        *inst_ = program;
    }
    EXPECT_NE(File("tavKiv.ini").find("BackupCount=0"), std::string::npos);
    auto doc = NewDoc();
    AddLine(*doc, 5);
    EndStep(*doc);
    for (int start = 1; start <= 100; ++start) EXPECT_EQ(doc->BackupIfDue(), 0);
    EXPECT_FALSE(fs::exists(folder_ / "bin" / "Backup.xdf"));
    EXPECT_EQ(inst_->Tool.BackupCount, 0);
}

TEST_F(CKivDocAppTest, IsAnOpenDocumentWhileItLives) {
    auto doc = NewDoc();
    const void* handle = doc.get();
    EXPECT_EQ(app_->IsDocument(handle), 1);
    doc.reset();
    EXPECT_EQ(app_->IsDocument(handle), 0);
}

}  // namespace
