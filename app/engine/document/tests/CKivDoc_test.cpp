#include "app/engine/document/CKivDoc.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>

#include <chrono>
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
#include "app/engine/tests/KivCraftedKiv.h"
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
#include "platform/ReplaceFile.h"
#include "platform/tests/KivBytesRead.h"

namespace fs = std::filesystem;
using kiv::platform::Cp932ToUtf8;

namespace {

// What opening a drawing of a megabyte may take in memory: 300 MB as the program is shipped.
// Sanitizers and an unoptimised build make it larger; there the bound only catches memory out of
// all proportion to the file.
#if defined(NDEBUG) && !defined(__SANITIZE_ADDRESS__)
constexpr long kOpenBytes = 300l << 20;
#else
constexpr long kOpenBytes = 1000l << 20;
#endif

// Locks the file as a save under way holds its replacement; the descriptor, -1 when it cannot.
int HoldAsASaveDoes(const fs::path& file) {
    const int fd = ::open(file.c_str(), O_WRONLY | O_CLOEXEC);
    struct flock lock {};
    lock.l_type = F_WRLCK;
    lock.l_whence = SEEK_SET;
    if (fd >= 0 && ::fcntl(fd, F_OFD_SETLK, &lock) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

long PeakBytes() {
    rusage usage{};
    ::getrusage(RUSAGE_SELF, &usage);
    return static_cast<long>(usage.ru_maxrss) * 1024;
}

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
    EXPECT_EQ(OleStreams("a.kiv").count("PairMark 32"), 1u);
    EXPECT_EQ(OleStreams("a.kiv").size(), 3u);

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
    EXPECT_EQ(OleStreams("a.kiv"), (std::set<std::string>{"Contents 4", "PairMark 32"}));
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
    // Saved together, but a frame has no object: the user is told which.
    ASSERT_EQ(host_.messages.size(), 1u);
    EXPECT_NE(host_.messages[0].find("対応していません"), std::string::npos);
    EXPECT_NE(host_.messages[0].find("ｵﾌﾞｼﾞｪｸﾄのない枠: ("), std::string::npos);
    host_.messages.clear();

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
    ASSERT_EQ(host_.messages.size(), 1u);
    EXPECT_NE(host_.messages[0].find("一緒に保存されたものではありません"), std::string::npos);
    EXPECT_EQ(oles[0]->GetItemId(), 0u);
    EXPECT_EQ(AtomKinds(*oles[0]), (std::vector<DrawAtomKind>{DRAW_RECT}));
    // A new item never answers for an id an element kept from its file.
    AddEmbedded(*doc, "new");
    EXPECT_EQ(oles[0]->GetOleItem(), nullptr);
    EXPECT_EQ(oles[1]->GetOleItem(), nullptr);
}

// Item records are outside input: two thousand records of a file of a megabyte may all lead to
// the same megabyte. Each storage is read once, and no more than the file holds is read in all;
// the first record keeps the bytes, the others are reported in the one message, and the save
// after it writes the bytes once.
TEST_F(CKivDocTest, ReadsEachItemsBytesOnceAndNoMoreThanTheFileHolds) {
    constexpr int kRecords = 2000;
    constexpr std::size_t kData = 1 << 20;
    for (const KivSharing sharing : {KivSharing::OneStorage, KivSharing::OneSectors}) {
        SCOPED_TRACE(sharing == KivSharing::OneStorage ? "one storage" : "one run of sectors");
        {
            auto doc = NewDoc();
            AddEmbedded(*doc, "small");
            EndStep(*doc);
            const CKivStream path = Path("a.kiv");
            ASSERT_EQ(doc->DoSave(&path, 1), 1);
        }
        const std::string crafted =
            CraftKiv(ReadSavedItem((folder_ / "a.kiv").string()), kRecords, kData, sharing);
        ASSERT_FALSE(crafted.empty());
        ASSERT_LT(crafted.size(), 2 * kData);
        WriteFile("a.kiv", crafted);

        host_.messages.clear();
        auto doc = NewDoc();
        const long memory = PeakBytes();
        const long read = KivBytesRead();
        ASSERT_GE(read, 0) << "the kernel does not count the bytes a process reads";
        ASSERT_EQ(doc->OnOpenDocument(Path("a.kiv")), 1);
        // What a storage named by every record would cost is reading it again for each.
        EXPECT_LT(KivBytesRead() - read, static_cast<long>(2 * crafted.size()));
        EXPECT_LT(PeakBytes() - memory, kOpenBytes);

        ASSERT_EQ(doc->GetOleItems().size(), 1u);
        const auto oles = Elements<CKivObOle>(*doc, OB_OLE);
        ASSERT_EQ(oles.size(), 1u);
        ASSERT_NE(oles[0]->GetOleItem(), nullptr);
        EXPECT_EQ(oles[0]->GetOleItem()->GetData(), std::string(kData, 'd'));
        ASSERT_EQ(host_.messages.size(), 1u);
        const std::string& told = host_.messages[0];
        EXPECT_NE(told.find("埋め込みｵﾌﾞｼﾞｪｸﾄと枠が対応していません"), std::string::npos) << told;
        EXPECT_NE(told.find("読まなかったｵﾌﾞｼﾞｪｸﾄ"), std::string::npos) << told;
        EXPECT_NE(told.find("ほか 1994 個"), std::string::npos) << told;  // 1999 named by 5
        EXPECT_LT(told.size(), 1000u);

        const CKivStream path = Path("a.kiv");
        ASSERT_EQ(doc->DoSave(&path, 1), 1);
        EXPECT_EQ(OleStreams("a.kiv"),
                  (std::set<std::string>{"Contents 38", "PairMark 32", "Item1/Data 1048576"}));
        EXPECT_LT(fs::file_size(folder_ / "a.kiv"), crafted.size());
        host_.messages.clear();
        ASSERT_EQ(NewDoc()->OnOpenDocument(path), 1);
        EXPECT_TRUE(host_.messages.empty());
    }
}

// A .kiv damaged after its save costs only the objects it cannot give: the drawing opens whole
// from its .xdf, one message says why and which frames lost their object, no empty object takes
// a lost one's place, the save after it keeps the damaged bytes beside the drawing, and the pair
// it writes opens without a word. The writer puts its tables at the end of the file, so a file
// cut anywhere loses every object; a bad size or a looped chain loses only its own.
TEST_F(CKivDocTest, ADamagedKivCostsOnlyTheObjectsItCannotGive) {
    std::string large(100000, '\0');
    for (std::size_t i = 0; i < large.size(); ++i) large[i] = static_cast<char>(i * 7);
    const std::string small = "a small object, in the mini stream";
    const std::string last(60000, 'z');
    {
        auto doc = NewDoc();
        AddLine(*doc, 5);
        EndStep(*doc);
        AddEmbedded(*doc, large);
        AddEmbedded(*doc, small);
        AddEmbedded(*doc, last);
        EndStep(*doc);
        const CKivStream path = Path("a.kiv");
        ASSERT_EQ(doc->DoSave(&path, 1), 1);
    }
    const std::string saved = File("a.kiv"), savedXdf = File("a.xdf");
    // The same drawing in a file of 4096-byte sectors, its large object of the size given.
    std::string contents, mark;
    {
        KivCompoundReader reader;
        ASSERT_TRUE(reader.Open((folder_ / "a.kiv").string()));
        for (auto [name, bytes] : {std::pair{"Contents", &contents}, {"PairMark", &mark}}) {
            auto stream = reader.OpenStream("", name);
            ASSERT_NE(stream, nullptr);
            bytes->resize(stream->Left().value_or(0));
            ASSERT_EQ(stream->Read(bytes->data(), bytes->size()), bytes->size());
        }
    }
    const auto version4 = [&](std::optional<std::uint64_t> declared) {
        return KivCraftV4({{"", "Contents", contents, {}},
                           {"", "PairMark", mark, {}},
                           {"Item1", "Data", large, declared},
                           {"Item2", "Data", small, {}},
                           {"Item3", "Data", last, {}}});
    };
    std::string oversize = saved;
    const std::size_t entry = KivDataEntry(saved, large.size());
    ASSERT_NE(entry, 0u);
    KivPutU32(oversize, entry + 0x78, 0x7FFFFFF0);
    const std::string looped = KivLoopedChain(saved, large.size());
    ASSERT_FALSE(looped.empty());
    // Sizes short of their chains: the large object declared a tenth, the small one empty.
    std::string largeShort = saved, smallEmpty = saved;
    KivPutU32(largeShort, entry + 0x78, 10000);
    const std::size_t smallEntry = KivDataEntry(saved, small.size());
    ASSERT_NE(smallEntry, 0u);
    KivPutU32(smallEmpty, smallEntry + 0x78, 0);
    // One byte of the directory turns the storage Item2 into a second Item1.
    std::string twice = saved;
    const std::size_t item2 = saved.find(std::string("I\0t\0e\0m\0" "2", 9));
    ASSERT_NE(item2, std::string::npos);
    twice[item2 + 8] = '1';
    // The pair mark's entry (its UTF-16 name, 18 bytes with the zero) declaring 2 GB, or a
    // byte less than a mark has.
    std::string markOversize = saved, markShort = saved;
    {
        const std::string name("P\0a\0i\0r\0M\0a\0r\0k\0\0\0", 18);
        std::size_t at = 512;
        while (at + 128 <= saved.size() && (saved.compare(at, 18, name) != 0 ||
                                            KivU32At(saved, at + 0x78) != mark.size()))
            at += 128;
        ASSERT_LT(at + 128, saved.size());
        KivPutU32(markOversize, at + 0x78, 0x7FFFF000);
        KivPutU32(markShort, at + 0x78, static_cast<std::uint32_t>(mark.size() - 1));
    }

    // Sound, a file of the larger sectors gives every object.
    WriteFile("a.kiv", version4(std::nullopt));
    {
        auto doc = NewDoc();
        ASSERT_EQ(doc->OnOpenDocument(Path("a.kiv")), 1);
        EXPECT_TRUE(host_.messages.empty()) << host_.messages[0];
        ASSERT_EQ(doc->GetOleItems().size(), 3u);
        EXPECT_EQ(doc->GetOleItems()[0]->GetData(), large);
        EXPECT_EQ(doc->GetOleItems()[1]->GetData(), small);
        EXPECT_EQ(doc->GetOleItems()[2]->GetData(), last);
    }

    // A cut file keeps the objects that lie whole before the cut: the tables and the small
    // objects come first, then the large ones in their order (the first large one ends near
    // 104 KB of the 165 KB).
    const std::string kept = "a(破損).kiv.bak";
    const std::string objects[] = {large, small, last};
    const struct {
        const char* what;
        std::string kiv;
        const char* cause;
        std::array<bool, 3> read;  // which of the objects open
    } cases[] = {
        {"header only", saved.substr(0, 512), "途中で切れています", {false, false, false}},
        {"cut at a third", saved.substr(0, saved.size() / 3), "途中で切れています",
         {false, true, false}},
        {"cut at two thirds", saved.substr(0, saved.size() * 2 / 3), "途中で切れています",
         {true, true, false}},
        {"last sector lost", saved.substr(0, saved.size() - 512), "途中で切れています",
         {true, true, false}},
        {"emptied", "", "空です", {false, false, false}},
        {"a size past the end", oversize, "大きさ", {false, true, true}},
        {"a looped chain", looped, "輪になっています", {false, true, true}},
        {"a size short of its chain", largeShort, "小さく書かれています", {false, true, true}},
        {"a small object declared empty", smallEmpty, "小さく書かれています", {true, false, true}},
        // Neither storage is taken for the first frame's.
        {"two storages named Item1", twice, "同じ名前", {false, false, true}},
        {"a pair mark a byte short", markShort, "管理情報", {true, true, true}},
        // Damage to the mark, not a pair saved apart.
        {"a pair mark past the end", markOversize, "大きさ", {true, true, true}},
        {"version 4, 2^40 bytes", version4(std::uint64_t{1} << 40), "大きさ", {false, true, true}},
        {"version 4, 2^63 bytes", version4(std::uint64_t{1} << 63), "大きさ", {false, true, true}},
        {"no compound file", "PK\x03\x04 some other file", "形式ではありません",
         {false, false, false}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        WriteFile("a.kiv", c.kiv);
        WriteFile("a.xdf", savedXdf);
        fs::remove(folder_ / kept);
        host_.messages.clear();
        auto doc = NewDoc();
        ASSERT_EQ(doc->OnOpenDocument(Path("a.kiv")), 1);
        EXPECT_EQ(Elements<CKivObLine>(*doc, OB_LINE).size(), 1u);
        const auto oles = Elements<CKivObOle>(*doc, OB_OLE);
        ASSERT_EQ(oles.size(), 3u);
        const auto readCount = static_cast<std::size_t>(std::count(c.read.begin(), c.read.end(), true));
        EXPECT_EQ(doc->GetOleItems().size(), readCount);
        for (std::size_t i = 0; i < oles.size(); ++i) {
            SCOPED_TRACE(i);
            ASSERT_EQ(oles[i]->GetOleItem() != nullptr, c.read[i]);
            if (c.read[i]) {
                EXPECT_EQ(oles[i]->GetOleItem()->GetData(), objects[i]);
            }
        }
        ASSERT_EQ(host_.messages.size(), 1u);
        const std::string& told = host_.messages[0];
        EXPECT_NE(told.find("a.kiv は壊れています"), std::string::npos) << told;
        EXPECT_NE(told.find(c.cause), std::string::npos) << told;
        // The frames left without their object, by their corners.
        const std::size_t frames = told.find("ｵﾌﾞｼﾞｪｸﾄのない枠: (");
        ASSERT_EQ(frames != std::string::npos, readCount < 3) << told;
        const std::string line =
            readCount < 3 ? told.substr(frames, told.find('\n', frames) - frames) : "";
        EXPECT_EQ(std::count(line.begin(), line.end(), '('), 3 - static_cast<long>(readCount))
            << told;
        EXPECT_EQ(told.find("一緒に保存"), std::string::npos) << told;
        // An empty file holds nothing to keep.
        EXPECT_EQ(told.find(kept) != std::string::npos, !c.kiv.empty()) << told;

        const CKivStream path = Path("a.kiv");
        ASSERT_EQ(doc->DoSave(&path, 1), 1);
        if (!c.kiv.empty()) {
            EXPECT_TRUE(File(kept) == c.kiv);
        }
        EXPECT_EQ(fs::exists(folder_ / kept), !c.kiv.empty());
        host_.messages.clear();
        auto again = NewDoc();
        ASSERT_EQ(again->OnOpenDocument(path), 1);
        EXPECT_TRUE(host_.messages.empty()) << host_.messages[0];
        EXPECT_EQ(again->GetOleItems().size(), readCount);
        EXPECT_EQ(Elements<CKivObOle>(*again, OB_OLE).size(), 3u);
    }
}

// The damaged file is kept once, under a name no other file holds, and only while it is still
// the file at the drawing's name: one put there since is not taken for it.
TEST_F(CKivDocTest, KeepsTheDamagedKivOnceUnderAFreeName) {
    {
        auto doc = NewDoc();
        AddLine(*doc, 5);
        AddEmbedded(*doc, std::string(10000, 'x'));
        EndStep(*doc);
        const CKivStream path = Path("a.kiv");
        ASSERT_EQ(doc->DoSave(&path, 1), 1);
    }
    const std::string cut = File("a.kiv").substr(0, 3000), xdf = File("a.xdf");
    WriteFile("a.kiv", cut);
    WriteFile("a(破損).kiv.bak", "another file of that name");
    const CKivStream path = Path("a.kiv");

    // Put back by hand after the open: nothing of it is damaged, nothing is kept.
    auto doc = NewDoc();
    ASSERT_EQ(doc->OnOpenDocument(path), 1);
    ASSERT_EQ(host_.messages.size(), 1u);
    EXPECT_NE(host_.messages[0].find("a(破損2).kiv.bak"), std::string::npos) << host_.messages[0];
    WriteFile("a.kiv", "someone else's bytes, written over the damaged ones");
    ASSERT_EQ(doc->DoSave(&path, 1), 1);
    EXPECT_FALSE(fs::exists(folder_ / "a(破損2).kiv.bak"));

    for (int open = 0; open < 2; ++open) {
        SCOPED_TRACE(open);
        WriteFile("a.kiv", cut);
        WriteFile("a.xdf", xdf);
        host_.messages.clear();
        doc = NewDoc();
        ASSERT_EQ(doc->OnOpenDocument(path), 1);
        ASSERT_EQ(host_.messages.size(), 1u);
        // The second time the same bytes are kept already: their name serves again.
        EXPECT_NE(host_.messages[0].find("a(破損2).kiv.bak"), std::string::npos)
            << host_.messages[0];
        ASSERT_EQ(doc->DoSave(&path, 1), 1);
        EXPECT_TRUE(File("a(破損2).kiv.bak") == cut);
    }
    EXPECT_EQ(File("a(破損).kiv.bak"), "another file of that name");
    EXPECT_FALSE(fs::exists(folder_ / "a(破損3).kiv.bak"));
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

// A .xdf with elements that cannot be read, or cut short, opens with the rest and one message
// that counts what was lost and names the file the damaged one is kept as; the save keeps it so
// before it writes the pair anew, once for the same bytes, under a numbered name for new damage.
TEST_F(CKivDocTest, ADamagedXdfIsToldAndKeptByTheNextSave) {
    SaveTwoLines();
    const std::string kiv = File("a.kiv"), whole = File("a.xdf");
    const std::size_t first = whole.find("LINE\r\n");
    ASSERT_NE(first, std::string::npos);
    const auto damaged = [&](const std::string& keyword) {
        return std::string(whole).replace(first, 4, keyword);
    };
    const struct {
        const char* what;
        std::string xdf;
        std::size_t lines;  // read
        const char* told;   // "" for nothing
        const char* kept;   // "" for nothing
    } cases[] = {
        {"keyword damaged", damaged("LINX"), 1, "要素のうち 1 個を読めませんでした", "a(破損).xdf.bak"},
        {"NUL inside a keyword", damaged(std::string("LI\0E", 4)), 1, "要素のうち 1 個を読めません",
         "a(破損2).xdf.bak"},
        {"cut short", whole.substr(0, whole.find("LINE", first + 1)), 1, "最後まで読めません",
         "a(破損3).xdf.bak"},
        {"the first damage again", damaged("LINX"), 1, "要素のうち 1 個を読めません",
         "a(破損).xdf.bak"},
        {"sound", whole, 2, "", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        WriteFile("a.kiv", kiv);
        WriteFile("a.xdf", c.xdf);
        host_.messages.clear();
        auto doc = NewDoc();
        ASSERT_EQ(doc->OnOpenDocument(Path("a.kiv")), 1);
        EXPECT_EQ(Elements<CKivObLine>(*doc, OB_LINE).size(), c.lines);
        EXPECT_EQ(doc->IsModified(), 0);
        if (*c.told == '\0') {
            EXPECT_TRUE(host_.messages.empty()) << host_.messages[0];
        } else {
            ASSERT_EQ(host_.messages.size(), 1u);
            const std::string& told = host_.messages[0];
            EXPECT_NE(told.find((folder_ / "a.xdf").string()), std::string::npos) << told;
            EXPECT_NE(told.find(c.told), std::string::npos) << told;
            EXPECT_NE(told.find(c.kept), std::string::npos) << told;
        }

        const CKivStream path = Path("a.kiv");
        ASSERT_EQ(doc->DoSave(&path, 1), 1);
        if (*c.kept != '\0') {
            EXPECT_TRUE(File(c.kept) == c.xdf);
        }
        host_.messages.clear();
        ASSERT_EQ(NewDoc()->OnOpenDocument(path), 1);
        EXPECT_TRUE(host_.messages.empty()) << host_.messages[0];
    }
    // Each damage once; the sound file kept nothing.
    std::set<std::string> kept;
    for (const auto& entry : fs::directory_iterator(folder_))
        if (entry.path().extension() == ".bak") kept.insert(entry.path().filename().string());
    EXPECT_EQ(kept, (std::set<std::string>{"a(破損).xdf.bak", "a(破損2).xdf.bak",
                                           "a(破損3).xdf.bak"}));
}

TEST_F(CKivDocTest, DoesNotOpenWhatItCannotRead) {
    SaveTwoLines();
    fs::copy_file(folder_ / "a.kiv", folder_ / "lonely.kiv");  // no lonely.xdf
    fs::copy_file(folder_ / "a.xdf", folder_ / "alone.xdf");  // no alone.kiv, none waiting
    // Files that are no drawing at all: no compound file and no .xdf beside them.
    WriteFile("text.kiv", "not a compound file");
    WriteFile("notes.log", "2024-01-01 started\n");
    WriteFile("empty.kiv", "");
    const struct {
        const char* name;
        const char* named;  // the file the message names
        const char* says;
    } cases[] = {
        {"lonely.kiv", "lonely.xdf", "を開けません"},
        {"missing.kiv", "missing.kiv", "を開けません"},
        {"alone.kiv", "alone.kiv", "を開けません"},
        {"text.kiv", "text.kiv", "図面ﾌｧｲﾙではありません"},
        {"notes.log", "notes.log", "図面ﾌｧｲﾙではありません"},
        {"empty.kiv", "empty.kiv", "図面ﾌｧｲﾙではありません"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        host_.messages.clear();
        auto doc = NewDoc();
        EXPECT_EQ(doc->OnOpenDocument(Path(c.name)), 0);
        ASSERT_EQ(host_.messages.size(), 1u);
        EXPECT_EQ(doc->HistoryCount(), 0);
        EXPECT_NE(host_.messages[0].find(c.named), std::string::npos) << host_.messages[0];
        EXPECT_NE(host_.messages[0].find(c.says), std::string::npos) << host_.messages[0];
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
    host_.answers = {KivDocumentHost::Answer::Yes};  // to the question about new.xdf
    EXPECT_EQ(doc->DoSave(nullptr, 1), 0);
    EXPECT_FALSE(fs::exists(folder_ / "new.kiv"));
    EXPECT_TRUE(fs::is_directory(folder_ / "new.xdf"));  // it was there before: it stays
    EXPECT_EQ(doc->GetPathName(), "");
    EXPECT_EQ(host_.messages.size(), 1u);
}

// The .xdf of a first save is in place when the .kiv fails to take its name: the save takes the
// .xdf away again, and the .kiv waiting beside the name goes too.
TEST_F(CKivDocTest, AFirstSaveFailedBetweenItsRenamesLeavesNothingBehind) {
    auto doc = NewDoc();
    AddLine(*doc, 5);
    EndStep(*doc);
    const fs::path kiv = folder_ / "new.kiv";
    kiv::platform::SetFileFaultHook([&](kiv::platform::FileStep step, const std::string& path) {
        return step == kiv::platform::FileStep::Rename && path == kiv.string() ? EIO : 0;
    });
    host_.chosen = kiv.string();
    EXPECT_EQ(doc->DoSave(nullptr, 1), 0);
    kiv::platform::SetFileFaultHook({});
    for (const auto& entry : fs::directory_iterator(folder_))
        EXPECT_EQ(entry.path().filename(), "tavKiv.ini");  // the test's profile, nothing more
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
        {"tavKiv-1", 0, ""},  // a copy of a new drawing proposes the folder alone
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
        EXPECT_EQ(host_.dialogs[0], plan + c.proposed + " | " + title);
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

// The old pair holds one line and an embedded "old"; the drawing being saved adds a line and an
// embedded "new". Whatever stops the save, the folder then opens as the one or the other.
class CKivDocSaveStepTest : public CKivDocTest {
protected:
    void SetUp() override {
        CKivDocTest::SetUp();
        auto doc = NewDoc();
        AddLine(*doc, 5);
        AddEmbedded(*doc, "old");
        EndStep(*doc);
        const CKivStream path = Path("a.kiv");
        ASSERT_EQ(doc->DoSave(&path, 1), 1);
        oldKiv_ = File("a.kiv");
        oldXdf_ = File("a.xdf");
    }
    void TearDown() override {
        kiv::platform::SetFileFaultHook({});
        CKivDocTest::TearDown();
    }
    // The old pair alone in the folder, opened, with the changes made and not yet saved.
    std::unique_ptr<CKivDoc> Changed() {
        for (const auto& entry : fs::directory_iterator(folder_))
            if (entry.path().extension() == ".tmp") fs::remove(entry.path());
        WriteFile("a.kiv", oldKiv_);
        WriteFile("a.xdf", oldXdf_);
        auto doc = NewDoc();
        EXPECT_EQ(doc->OnOpenDocument(Path("a.kiv")), 1);
        AddLine(*doc, 15);
        AddEmbedded(*doc, "new");
        EndStep(*doc);
        doc->SetModifiedFlag();
        return doc;
    }
    // What the folder opens as, without a word: "old", "new", or what went wrong.
    std::string Reopened() {
        RecordingDocHost host;
        CKivDoc doc(*inst_, &host);
        if (doc.OnOpenDocument(Path("a.kiv")) != 1) return "not opened";
        if (!host.messages.empty()) return "message: " + host.messages[0];
        std::string items;
        for (const CKivObOle* ole : Elements<CKivObOle>(doc, OB_OLE)) {
            const CKivOleItem* item = ole->GetOleItem();
            items += item != nullptr ? item->GetData() + " " : "(no item) ";
        }
        const std::size_t lines = Elements<CKivObLine>(doc, OB_LINE).size();
        if (lines == 1 && items == "old ") return "old";
        if (lines == 2 && items == "old new ") return "new";
        return std::to_string(lines) + " lines, items " + items;
    }
    // The .kiv a stopped save left waiting beside a.kiv; empty when there is none.
    fs::path WaitingKiv() const {
        for (const auto& entry : fs::directory_iterator(folder_))
            if (kiv::platform::IsReplacementOf(entry.path().filename().string(), "a.kiv"))
                return entry.path();
        return {};
    }

    std::string oldKiv_, oldXdf_;
};

TEST_F(CKivDocSaveStepTest, ASaveFailedOrStoppedAtAnyStepLeavesTheOldPairOrTheNew) {
    // Every step the save takes on the disk, in order.
    std::vector<std::string> steps;
    kiv::platform::SetFileFaultHook([&](kiv::platform::FileStep step, const std::string& file) {
        static const char* const kNames[] = {"create", "write", "sync", "rename", "sync folder"};
        steps.push_back(std::string(kNames[static_cast<int>(step)]) + " " +
                        fs::path(file).filename().string());
        return 0;
    });
    const CKivStream path = Path("a.kiv");
    ASSERT_EQ(Changed()->DoSave(&path, 1), 1);
    ASSERT_EQ(Reopened(), "new");
    kiv::platform::SetFileFaultHook({});
    // Both files made ready, then put in place, the .xdf first.
    ASSERT_GE(steps.size(), 8u);
    EXPECT_EQ(steps[steps.size() - 4], "rename a.xdf");
    EXPECT_EQ(steps[steps.size() - 2], "rename a.kiv");

    for (std::size_t at = 0; at < steps.size(); ++at) {
        SCOPED_TRACE(steps[at]);
        // The step fails as a full disk or a lost drive makes it fail.
        {
            std::size_t count = 0;
            kiv::platform::SetFileFaultHook([&](kiv::platform::FileStep, const std::string&) {
                return count++ == at ? EIO : 0;
            });
            auto doc = Changed();
            host_.messages.clear();
            const int saved = doc->DoSave(&path, 1);
            kiv::platform::SetFileFaultHook({});
            const std::string opened = Reopened();
            // A failing folder sync is no failure of the save: the new pair is in place.
            const bool late = steps[at].starts_with("sync folder");
            EXPECT_EQ(saved, late ? 1 : 0);
            EXPECT_EQ(host_.messages.size(), late ? 0u : 1u);
            EXPECT_TRUE(opened == "old" || opened == "new") << opened;
        }
        // The program is killed right there.
        const auto killed = [&] {
            auto doc = Changed();
            std::size_t count = 0;
            kiv::platform::SetFileFaultHook([&](kiv::platform::FileStep, const std::string&) {
                if (count++ == at) ::_exit(3);
                return 0;
            });
            EXPECT_EXIT(doc->DoSave(&path, 1), testing::ExitedWithCode(3), "");
            kiv::platform::SetFileFaultHook({});
        };
        killed();
        // Until the .xdf took its name the old pair stands; from then on the new one.
        const bool xdfInPlace = at > steps.size() - 4;
        EXPECT_EQ(Reopened(), xdfInPlace ? "new" : "old");
        if (!xdfInPlace || at == steps.size() - 1) continue;

        // Stopped between the renames, the .kiv waits under the number of a process that ran
        // it. That number may run again (after a restart, or a killed process not yet reaped):
        // the save is completed all the same.
        killed();
        const fs::path waiting = WaitingKiv();
        ASSERT_FALSE(waiting.empty());
        const fs::path reused = folder_ / ("a.kiv." + std::to_string(::getppid()) + "-0.tmp");
        fs::rename(waiting, reused);
        EXPECT_EQ(Reopened(), "new");
        EXPECT_FALSE(fs::exists(reused));  // completed on the disk too

        // A save still holding its waiting .kiv puts it in place itself in a moment: the open
        // reads it and leaves it to that save.
        killed();
        const fs::path held = WaitingKiv();
        const int fd = HoldAsASaveDoes(held);
        ASSERT_GE(fd, 0);
        EXPECT_EQ(Reopened(), "new");
        EXPECT_TRUE(fs::exists(held));
        ::close(fd);
        EXPECT_EQ(Reopened(), "new");
        EXPECT_FALSE(fs::exists(held));
    }
}

// The first save of a drawing has no old pair to fall back on: killed after its .xdf took its
// name, it leaves no .kiv at all, and opening completes the new pair from what waits beside it.
TEST_F(CKivDocSaveStepTest, AFirstSaveStoppedBetweenItsTwoRenamesIsCompletedOnOpening) {
    const CKivStream path = Path("b.kiv");
    auto doc = NewDoc();
    AddLine(*doc, 15);
    AddEmbedded(*doc, "new");
    EndStep(*doc);
    kiv::platform::SetFileFaultHook([](kiv::platform::FileStep step, const std::string& file) {
        if (step == kiv::platform::FileStep::Rename && fs::path(file).filename() == "b.kiv")
            ::_exit(3);
        return 0;
    });
    EXPECT_EXIT(doc->DoSave(&path, 1), testing::ExitedWithCode(3), "");
    kiv::platform::SetFileFaultHook({});
    ASSERT_TRUE(fs::exists(folder_ / "b.xdf"));
    ASSERT_FALSE(fs::exists(folder_ / "b.kiv"));

    RecordingDocHost host;
    CKivDoc reopened(*inst_, &host);
    ASSERT_EQ(reopened.OnOpenDocument(path), 1);
    EXPECT_TRUE(host.messages.empty());
    EXPECT_EQ(Elements<CKivObLine>(reopened, OB_LINE).size(), 1u);
    const std::vector<CKivObOle*> oles = Elements<CKivObOle>(reopened, OB_OLE);
    ASSERT_EQ(oles.size(), 1u);
    ASSERT_NE(oles[0]->GetOleItem(), nullptr);
    EXPECT_EQ(oles[0]->GetOleItem()->GetData(), "new");
    EXPECT_TRUE(fs::exists(folder_ / "b.kiv"));

    // Without the stopped save's .kiv, a lone .xdf is still no drawing to open.
    fs::remove(folder_ / "b.kiv");
    RecordingDocHost lone;
    CKivDoc none(*inst_, &lone);
    EXPECT_EQ(none.OnOpenDocument(path), 0);
    EXPECT_EQ(lone.messages.size(), 1u);
}

TEST_F(CKivDocSaveStepTest, APairNotSavedTogetherIsReportedAndItsObjectsAreKept) {
    // a.xdf of another save beside a.kiv (copied by hand, or left by an older program).
    {
        auto other = NewDoc();
        other->NewItemId();  // its own numbering: no id shared by chance with a.kiv's item
        auto* ole = new CKivObOle(inst_.get(), other.get());
        ole->Set(CKivRect(CKivPoint(100, 100), CKivPoint(120, 110)), 1, "tagOle");
        ole->SetItemId(other->AddOleItem(std::make_unique<CKivOleItem>(
                                             other.get(), "chart.svg", "image/svg+xml", "svg"))
                           ->GetItemId());
        Show(*other, ole);
        EndStep(*other);
        const CKivStream path = Path("b.kiv");
        ASSERT_EQ(other->DoSave(&path, 1), 1);
    }
    fs::copy_file(folder_ / "b.xdf", folder_ / "a.xdf", fs::copy_options::overwrite_existing);

    auto doc = NewDoc();
    ASSERT_EQ(doc->OnOpenDocument(Path("a.kiv")), 1);
    ASSERT_EQ(host_.messages.size(), 1u);
    const std::string& told = host_.messages[0];
    EXPECT_NE(told.find("一緒に保存されたものではありません"), std::string::npos) << told;
    EXPECT_NE(told.find("ｵﾌﾞｼﾞｪｸﾄのない枠: ("), std::string::npos) << told;
    EXPECT_NE(told.find("枠のないｵﾌﾞｼﾞｪｸﾄ (保存しても失われません): photo.png"), std::string::npos)
        << told;
    // The frame of the other save has nothing to show; the object of this one is kept.
    const auto oles = Elements<CKivObOle>(*doc, OB_OLE);
    ASSERT_EQ(oles.size(), 1u);
    EXPECT_EQ(oles[0]->GetOleItem(), nullptr);
    ASSERT_EQ(doc->GetOleItems().size(), 1u);
    EXPECT_EQ(doc->GetOleItems()[0]->GetData(), "old");

    // Saved and opened again: the object is still there, and still reported.
    const CKivStream path = Path("a.kiv");
    ASSERT_EQ(doc->DoSave(&path, 1), 1);
    host_.messages.clear();
    doc = NewDoc();
    ASSERT_EQ(doc->OnOpenDocument(Path("a.kiv")), 1);
    ASSERT_EQ(doc->GetOleItems().size(), 1u);
    EXPECT_EQ(doc->GetOleItems()[0]->GetData(), "old");
    ASSERT_EQ(host_.messages.size(), 1u);
    EXPECT_NE(host_.messages[0].find("枠のないｵﾌﾞｼﾞｪｸﾄ"), std::string::npos);
    EXPECT_EQ(host_.messages[0].find("一緒に保存"), std::string::npos);  // saved together now
}

TEST_F(CKivDocSaveStepTest, ASaveRemovesWhatStoppedSavesLeftBehindAndNothingElse) {
    // Files of an hour ago that no save holds are a stopped save's, whatever process number
    // they carry: one no system gives, the first process, which always runs, this test's
    // parent. One a save still holds is left, and so is one of a minute ago: a save of another
    // computer in a shared folder, whose lock may not reach this one.
    const std::string parent = std::to_string(::getppid());
    const std::vector<std::string> stale{"a.kiv.2147480000-3.tmp",
                                         "a.xdf.2147480000-1.tmp.2147480000-2.tmp",
                                         "a.kiv.1-5.tmp", "a.xdf." + parent + "-6.tmp"};
    const std::vector<std::string> kept{"a.kiv.2147480000-7.tmp", "a.kiv.bak", "a.kiv.tmp",
                                        "b.kiv.2147480000-1.tmp", "a.kiv.x-1.tmp",
                                        "a.xdf.2147480000-4.tmp"};
    auto doc = Changed();
    const auto ago = [&](const std::string& name, std::chrono::minutes age) {
        fs::last_write_time(folder_ / name, fs::file_time_type::clock::now() - age);
    };
    for (const auto& name : stale) {
        WriteFile(name, "leftover");
        ago(name, std::chrono::minutes(60));
    }
    for (const auto& name : kept) {
        WriteFile(name, "someone's");
        ago(name, std::chrono::minutes(name == kept.back() ? 1 : 60));
    }
    const int fd = HoldAsASaveDoes(folder_ / kept[0]);
    ASSERT_GE(fd, 0);
    const CKivStream path = Path("a.kiv");
    ASSERT_EQ(doc->DoSave(&path, 1), 1);
    ::close(fd);
    for (const auto& name : stale) EXPECT_FALSE(fs::exists(folder_ / name)) << name;
    for (const auto& name : kept) EXPECT_EQ(File(name), "someone's") << name;
}

TEST_F(CKivDocTest, SaveAsAsksBeforeReplacingEitherFileOfThePair) {
    // A parts file of the same stem as the drawing about to be saved.
    WriteFile("R1.xdf", "a part");
    auto doc = NewDoc();
    AddLine(*doc, 5);
    EndStep(*doc);
    const std::string kiv = (folder_ / "R1.kiv").string(), xdf = (folder_ / "R1.xdf").string();

    // No: the dialog again, offering the name; then Cancel. Nothing was touched.
    host_.choices = {kiv, std::nullopt};
    EXPECT_EQ(doc->DoSave(nullptr, 1), 0);
    ASSERT_EQ(host_.questions.size(), 1u);
    EXPECT_NE(host_.questions[0].find(xdf), std::string::npos);
    EXPECT_EQ(host_.questions[0].find(kiv), std::string::npos);  // not there: not named
    ASSERT_EQ(host_.dialogs.size(), 2u);
    EXPECT_EQ(host_.dialogs[1].substr(0, kiv.size() + 3), kiv + " | ");
    EXPECT_EQ(File("R1.xdf"), "a part");
    EXPECT_FALSE(fs::exists(kiv));
    EXPECT_EQ(doc->GetPathName(), "");

    // Yes replaces.
    host_.questions.clear();
    host_.choices = {kiv};
    host_.answers = {KivDocumentHost::Answer::Yes};
    ASSERT_EQ(doc->DoSave(nullptr, 1), 1);
    EXPECT_NE(File("R1.xdf"), "a part");
    EXPECT_EQ(doc->GetPathName(), Path("R1.kiv"));

    // Both files there: both named. A copy asks as well.
    host_.questions.clear();
    host_.choices = {kiv, std::nullopt};
    EXPECT_EQ(doc->DoSave(nullptr, 0), 0);
    ASSERT_EQ(host_.questions.size(), 1u);
    EXPECT_NE(host_.questions[0].find(kiv + "\n" + xdf), std::string::npos);

    // File > Save of the drawing's own pair asks nothing.
    host_.questions.clear();
    ASSERT_EQ(doc->DoFileSave(), 1);
    EXPECT_TRUE(host_.questions.empty());
}

TEST_F(CKivDocTest, SaveAsGivesANameWithoutExtensionTheDrawingsOwn) {
    const struct {
        const char* typed;
        const char* kiv;
        const char* xdf;
    } cases[] = {
        {"平面図2", "平面図2.kiv", "平面図2.xdf"},
        {"plan.v2", "plan.v2", "plan.xdf"},  // an extension of its own is the user's choice
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        auto doc = NewDoc();
        AddLine(*doc, 5);
        EndStep(*doc);
        host_.choices = {(folder_ / c.typed).string()};
        ASSERT_EQ(doc->DoSave(nullptr, 1), 1);
        EXPECT_TRUE(fs::exists(folder_ / c.kiv));
        EXPECT_TRUE(fs::exists(folder_ / c.xdf));
        EXPECT_EQ(Cp932ToUtf8(doc->GetPathName().Str()), (folder_ / c.kiv).string());
    }
    EXPECT_FALSE(fs::exists(folder_ / "平面図2"));
}

TEST_F(CKivDocSaveStepTest, AFailedSaveSaysWhyAndKeepsTheOldPair) {
    const struct {
        const char* what;
        int error;
        const char* says;
    } injected[] = {
        {"read-only drive", EROFS, "読み取り専用のﾄﾞﾗｲﾌﾞ"},
        {"no permission", EACCES, "書き込む権限がありません"},
        {"disk full", ENOSPC, "空き容量が足りません"},
        {"other", EIO, "ｴﾗｰ番号 5"},
    };
    const CKivStream path = Path("a.kiv");
    for (const auto& c : injected) {
        SCOPED_TRACE(c.what);
        kiv::platform::SetFileFaultHook(
            [&](kiv::platform::FileStep step, const std::string&) {
                const bool fails = c.error == ENOSPC ? step == kiv::platform::FileStep::Write
                                                     : step == kiv::platform::FileStep::Create;
                return fails ? c.error : 0;
            });
        auto doc = Changed();
        host_.messages.clear();
        EXPECT_EQ(doc->DoSave(&path, 1), 0);
        kiv::platform::SetFileFaultHook({});
        ASSERT_EQ(host_.messages.size(), 1u);
        EXPECT_NE(host_.messages[0].find("を保存できませんでした。\n"), std::string::npos);
        EXPECT_NE(host_.messages[0].find(c.says), std::string::npos) << host_.messages[0];
        EXPECT_EQ(File("a.kiv"), oldKiv_);
        EXPECT_EQ(File("a.xdf"), oldXdf_);
    }

    // The real thing where the test can make it: a folder that is gone, a folder in the way.
    auto doc = Changed();
    host_.messages.clear();
    const CKivStream gone = Path("gone/a.kiv");
    EXPECT_EQ(doc->DoSave(&gone, 1), 0);
    fs::create_directory(folder_ / "in the way.xdf");
    const CKivStream blocked = Path("in the way.kiv");
    EXPECT_EQ(doc->DoSave(&blocked, 1), 0);
    ASSERT_EQ(host_.messages.size(), 2u);
    EXPECT_NE(host_.messages[0].find("ﾌｫﾙﾀﾞがありません"), std::string::npos) << host_.messages[0];
    EXPECT_NE(host_.messages[1].find("同じ名前のﾌｫﾙﾀﾞがあります"), std::string::npos)
        << host_.messages[1];
    if (::geteuid() != 0) {  // rights do not hold the superuser back
        fs::permissions(folder_ / "a.kiv", fs::perms::owner_read, fs::perm_options::replace);
        host_.messages.clear();
        EXPECT_EQ(doc->DoSave(&path, 1), 0);
        ASSERT_EQ(host_.messages.size(), 1u);
        EXPECT_NE(host_.messages[0].find("は読み取り専用です"), std::string::npos);
        fs::permissions(folder_ / "a.kiv", fs::perms::owner_all, fs::perm_options::replace);
    }
}

TEST_F(CKivDocTest, AFullFileSystemSaysSoAndKeepsTheOldPair) {
    // A small file system of its own, where the test may make one.
    const fs::path small = folder_ / "small";
    fs::create_directory(small);
    if (::mount("tmpfs", small.c_str(), "tmpfs", 0, "size=256k") != 0)
        GTEST_SKIP() << "no file system can be mounted here";
    struct Unmount {
        const fs::path& at;
        ~Unmount() { ::umount2(at.c_str(), MNT_DETACH); }
    } unmount{small};
    {
        auto doc = NewDoc();
        AddLine(*doc, 5);
        EndStep(*doc);
        const CKivStream path(std::string_view((small / "a.kiv").string()));
        ASSERT_EQ(doc->DoSave(&path, 1), 1);
        const std::string oldKiv = ReadBytes(small / "a.kiv"), oldXdf = ReadBytes(small / "a.xdf");
        // A large embedded object no longer fits.
        AddEmbedded(*doc, std::string(300 * 1024, 'x'));
        EndStep(*doc);
        host_.messages.clear();
        EXPECT_EQ(doc->DoSave(&path, 1), 0);
        ASSERT_EQ(host_.messages.size(), 1u);
        EXPECT_NE(host_.messages[0].find("ﾃﾞｨｽｸの空き容量が足りません"), std::string::npos)
            << host_.messages[0];
        EXPECT_EQ(ReadBytes(small / "a.kiv"), oldKiv);
        EXPECT_EQ(ReadBytes(small / "a.xdf"), oldXdf);
        EXPECT_EQ(std::distance(fs::directory_iterator(small), fs::directory_iterator()), 2);
    }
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

// The backup is the .xdf of no pair: it carries no pair's mark, whatever the drawing was saved as.
TEST_F(CKivDocAppTest, ABackupCarriesNoMarkOfThePairLastSaved) {
    inst_->Tool.BackupCount = 1;
    auto doc = NewDoc();
    AddLine(*doc, 5);
    EndStep(*doc);
    const CKivStream saved = Path("a.kiv");
    ASSERT_EQ(doc->DoSave(&saved, 1), 1);
    ASSERT_EQ(doc->BackupIfDue(), 1);
    EXPECT_NE(File("bin/Backup.xdf").find("LINE"), std::string::npos);
    EXPECT_EQ(File("bin/Backup.xdf").find("[PAIR]"), std::string::npos);
    EXPECT_NE(File("a.xdf").find("[PAIR]"), std::string::npos);
    // The next save of the pair still marks both files alike.
    AddLine(*doc, 6);
    EndStep(*doc);
    ASSERT_EQ(doc->DoSave(&saved, 1), 1);
    RecordingDocHost host;
    CKivDoc reopened(*inst_, &host);
    ASSERT_EQ(reopened.OnOpenDocument(saved), 1);
    EXPECT_TRUE(host.messages.empty());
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
