// Drawings and parts larger than the process can hold, read in a process of capped address
// space: the drawing opens with what was read and says why it stopped and where; a part is not
// placed at all, and says that it stopped for memory. Either way the process goes on.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <string_view>

#include "app/engine/KivResourceText.h"
#include "app/engine/document/CKivDoc.h"
#include "app/engine/document/CKivOleItem.h"
#include "app/engine/tests/KivCraftedKiv.h"
#include "app/engine/tests/KivTestHosts.h"
#include "base/CKivAngle.h"
#include "base/CKivArrow.h"
#include "base/CKivLine.h"
#include "base/CKivRect.h"
#include "model/elements/CKivObLine.h"
#include "model/elements/CKivObOle.h"
#include "model/settings/CKivInst.h"
#include "model/settings/CKivParts.h"
#include "model/tests/KivSettingsProfile.h"
#include "platform/Cp932.h"
#include "platform/tests/KivCappedChild.h"

namespace {

constexpr std::uint64_t kMB = std::uint64_t{1} << 20;
constexpr unsigned kReadIncomplete = 201;  // %1 the drawing
constexpr unsigned kReadStopped = 262;     // %1 the drawing, %2 the elements read
// 300,000 lines take some 150 MB with what showing and saving them costs; the process may take
// 160 MB more than it holds, of which 96 MB stay free.
constexpr int kLines = 300000;
constexpr std::uint64_t kRoom = 160 * kMB;

class KivReadMemoryTest : public KivSettingsProfile {
protected:
    void SetUp() override {
        KivSettingsProfile::SetUp();
        CKivInst loaded;
        inst_ = std::make_unique<CKivInst>(loaded);
    }
    CKivStream Path(const std::string& name) const {
        return CKivStream(std::string_view((folder_ / name).string()));
    }
    // A drawing of kLines lines in one step; its lines are in lines when asked for.
    std::unique_ptr<CKivDoc> ManyLines(CKivList<CKivObject*>* lines = nullptr) {
        auto doc = std::make_unique<CKivDoc>(*inst_, &host_);
        for (int i = 0; i < kLines; ++i) {
            auto* line = new CKivObLine(inst_.get(), doc.get());
            line->Set(CKivLine(CKivPoint(0, i), CKivPoint(100, i)), 0, CKivArrow(), 0, "tagLine");
            doc->HistoryAdd(line);
            if (lines != nullptr) lines->AddTail(line);
        }
        doc->HistoryAdd(new CKivObject(inst_.get(), doc.get(), OB_STEP));
        return doc;
    }
    static int Lines(const CKivDoc& doc) {
        int count = 0;
        for (CKivNode* p = doc.HistoryHead(); p != nullptr;)
            count += doc.HistoryNext(p)->GetId() == OB_LINE;
        return count;
    }

    std::unique_ptr<CKivInst> inst_;
    RecordingDocHost host_;
};

TEST_F(KivReadMemoryTest, ADrawingOpensWithWhatWasReadAndSaysWhyAndHowMuch) {
    KIV_SKIP_WITHOUT_CAPPED_CHILD();
    const CKivStream path = Path("a.kiv");
    ASSERT_EQ(ManyLines()->DoSave(&path, 1), 1);

    EXPECT_EQ(KivRunCapped(kRoom, [&]() -> std::string {
        auto doc = std::make_unique<CKivDoc>(*inst_, &host_);
        if (doc->OnOpenDocument(path) != 1) return "not opened";
        const int made = Lines(*doc);
        if (made < 10000 || made >= kLines) return "read " + std::to_string(made) + " lines";
        if (doc->DisplayCount() != made) return "shown " + std::to_string(doc->DisplayCount());
        // One message: where it stopped, and that a save would keep only what was read.
        const CKivStream xdf = CKivDoc::GetXdfPath(path);
        std::string why = KivLoadText(kReadStopped, xdf).Str();
        why.replace(why.find("%2"), 2, std::to_string(made));
        const std::string told = kiv::platform::Cp932ToUtf8(
            why + "\n" + KivLoadText(kReadIncomplete, xdf).Str());
        if (host_.messages != std::vector<std::string>{told})
            return "told: " + (host_.messages.empty() ? "nothing" : host_.messages.back());
        // Room to go on: the drawing is let go of, and a large allocation is made.
        doc.reset();
        const auto block = KivTakeMemory(64 * kMB);
        return "";
    }), "");
}

TEST_F(KivReadMemoryTest, APartLargerThanTheMemoryHoldsIsNotPlacedAndSaysSo) {
    KIV_SKIP_WITHOUT_CAPPED_CHILD();
    const CKivStream file = Path("big.xdf");
    {
        CKivList<CKivObject*> lines;
        auto source = ManyLines(&lines);
        ASSERT_EQ(CKivParts(inst_.get(), file).Save(source.get(), lines), 1);
    }
    auto doc = std::make_unique<CKivDoc>(*inst_, &host_);
    const int history = doc->HistoryCount();

    EXPECT_EQ(KivRunCapped(kRoom, [&]() -> std::string {
        const CKivParts part(inst_.get(), file);
        if (part.Load(doc.get(), CKivPoint(), CKivPoint(), CKivPoint(1, 1), CKivAngle()) != nullptr)
            return "placed";
        if (!part.StoppedShortOfMemory() || *part.StoppedShortOfMemory() < 10000 ||
            *part.StoppedShortOfMemory() >= kLines)
            return "not stopped for memory";
        if (doc->HistoryCount() != history || doc->DisplayCount() != 0) return "drawing changed";
        // A small part still places, and its reading says nothing of memory.
        CKivList<CKivObject*> one;
        auto small = std::make_unique<CKivDoc>(*inst_, &host_);
        auto* line = new CKivObLine(inst_.get(), small.get());
        line->Set(CKivLine(CKivPoint(0, 0), CKivPoint(1, 1)), 0, CKivArrow(), 0, "tagLine");
        small->HistoryAdd(line);
        one.AddTail(line);
        const CKivStream smallFile = Path("small.xdf");
        const CKivParts smallPart(inst_.get(), smallFile);
        if (smallPart.Save(small.get(), one) != 1) return "small part not saved";
        if (smallPart.Load(doc.get(), CKivPoint(), CKivPoint(), CKivPoint(1, 1), CKivAngle()) ==
                nullptr ||
            smallPart.StoppedShortOfMemory())
            return "small part not placed";
        return "";
    }), "");
}

// A .kiv made terabytes long by a hole at its end holds what it held: opening and saving it cost
// what its bytes do, in an address space 150 MB larger than the test's (under a gigabyte in
// all), which could not hold a mark for each sector its length names. Nor does the hole stretch
// what many records naming one megabyte of bytes may read, or what a stream may claim: those are
// bounded by the sectors the file's table describes. A damaged one is kept by the save, as it is.
TEST_F(KivReadMemoryTest, AKivWhoseTailIsAHoleCostsWhatItHolds) {
    KIV_SKIP_WITHOUT_CAPPED_CHILD();
    namespace fs = std::filesystem;
    constexpr std::uint64_t kTB = std::uint64_t{1} << 40;
    constexpr int kRecords = 2000;
    constexpr std::size_t kShared = 1 << 20;
    const std::string object(100000, 'o');
    {
        auto doc = std::make_unique<CKivDoc>(*inst_, &host_);
        auto* line = new CKivObLine(inst_.get(), doc.get());
        line->Set(CKivLine(CKivPoint(0, 0), CKivPoint(100, 0)), 0, CKivArrow(), 0, "tagLine");
        doc->HistoryAdd(line);
        auto* ole = new CKivObOle(inst_.get(), doc.get());
        ole->Set(CKivRect(CKivPoint(10, 10), CKivPoint(60, 40)), 1, "tagOle");
        ole->SetItemId(doc->AddOleItem(std::make_unique<CKivOleItem>(doc.get(), "photo.png",
                                                                     "image/png", object))
                           ->GetItemId());
        doc->HistoryAdd(ole);
        doc->HistoryAdd(new CKivObject(inst_.get(), doc.get(), OB_STEP));
        const CKivStream path = Path("a.kiv");
        ASSERT_EQ(doc->DoSave(&path, 1), 1);
    }
    const fs::path saved = folder_ / "a.kiv";
    const std::string bytes = ReadBytes(saved);
    const std::string shared =
        CraftKiv(ReadSavedItem(saved.string()), kRecords, kShared, KivSharing::OneSectors);
    ASSERT_FALSE(shared.empty());
    // The pair mark's directory entry (its UTF-16 name, 18 bytes with the zero) declaring 2 GB.
    std::string markOversize = bytes;
    const std::string markName("P\0a\0i\0r\0M\0a\0r\0k\0\0\0", 18);
    std::size_t entry = 512;
    while (entry + 128 <= bytes.size() && bytes.compare(entry, 18, markName) != 0) entry += 128;
    ASSERT_LT(entry + 128, bytes.size());
    KivPutU32(markOversize, entry + 0x78, 0x7FFFF000);

    const struct {
        const char* what;
        std::string kiv;
        std::uint64_t length;
        std::size_t data;  // the bytes of the one object that opens
        const char* told;  // in the message of the first opening; none when null
    } cases[] = {
        {"2 TB", bytes, 2 * kTB, object.size(), nullptr},
        {"4 TB", bytes, 4 * kTB, object.size(), nullptr},
        {"records sharing a megabyte, 2 TB", shared, 2 * kTB, kShared, "読まなかったｵﾌﾞｼﾞｪｸﾄ"},
        {"a pair mark past the end, 2 TB", markOversize, 2 * kTB, object.size(), "大きさ"},
    };
    const fs::path kept = folder_ / "hole(破損).kiv.bak";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const CKivStream path = Path("hole.kiv");
        std::ofstream(folder_ / "hole.kiv", std::ios::binary | std::ios::trunc) << c.kiv;
        fs::copy_file(folder_ / "a.xdf", folder_ / "hole.xdf",
                      fs::copy_options::overwrite_existing);
        fs::resize_file(folder_ / "hole.kiv", c.length);
        fs::remove(kept);
        host_.messages.clear();
        EXPECT_EQ(KivRunCapped(150 * kMB, [&]() -> std::string {
            for (int open = 0; open < 2; ++open) {
                auto doc = std::make_unique<CKivDoc>(*inst_, &host_);
                if (doc->OnOpenDocument(path) != 1) return "not opened";
                if (doc->GetOleItems().size() != 1 ||
                    doc->GetOleItems()[0]->GetData().size() != c.data)
                    return "objects not read";
                const bool tell = c.told != nullptr && open == 0;
                if (host_.messages.size() != (tell ? 1u : 0u) ||
                    (tell && host_.messages[0].find(c.told) == std::string::npos))
                    return "told: " + (host_.messages.empty() ? "nothing" : host_.messages[0]);
                host_.messages.clear();
                if (open == 0 && doc->DoSave(&path, 1) != 1) return "not saved";
                if (fs::file_size(folder_ / "hole.kiv") > 2 * kShared) return "saved the hole";
            }
            return "";
        }), "");
        // What could not be read is kept whole, hole and all.
        const bool damaged = c.kiv == markOversize;
        EXPECT_EQ(fs::exists(kept), damaged);
        if (damaged) {
            EXPECT_EQ(fs::file_size(kept), c.length);
        }
    }
}

}  // namespace
