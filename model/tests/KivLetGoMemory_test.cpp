// Letting go of drawings and their memory, in an optimised build whose small objects come from
// the pool: a drawing closes even when no memory is left, what closed drawings left waiting for
// the program to be idle is room for a reader that needs it (both in a process of capped address
// space), and a drawing deleted at once gives its memory back as one deleted while idle does.
#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "base/CKivAngle.h"
#include "base/CKivArrow.h"
#include "base/CKivLine.h"
#include "base/KivSmallPool.h"
#include "model/elements/CKivObLine.h"
#include "model/elements/KivLetGo.h"
#include "model/settings/CKivConfig.h"
#include "model/settings/CKivInst.h"
#include "model/settings/CKivParts.h"
#include "model/tests/KivSettingsProfile.h"
#include "platform/MemoryRoom.h"
#include "platform/tests/KivCappedChild.h"

namespace {

constexpr std::uint64_t kMB = std::uint64_t{1} << 20;

// As the program runs: what drawings let go of waits for idle time, and a reader short of
// memory deletes it first.
struct WhileBusy {
    explicit WhileBusy(bool releaser) {
        KivLetGo::SetWaker([] {});
        if (releaser) kiv::platform::SetMemoryReleaser(&KivLetGo::DeleteAll);
    }
    ~WhileBusy() {
        kiv::platform::SetMemoryReleaser(nullptr);
        KivLetGo::SetWaker(nullptr);
        KivLetGo::DeleteAll();
    }
};

class KivLetGoMemoryTest : public KivSettingsProfile {
protected:
    void SetUp() override {
        KivSettingsProfile::SetUp();
        CKivInst loaded;
        inst_ = std::make_unique<CKivInst>(loaded);
    }
    // The sixteen default layers and n lines on display, spread over them, in one step.
    std::unique_ptr<CKivConfig> Drawing(int n) {
        auto drawing = std::make_unique<CKivConfig>();
        drawing->Load();
        for (int i = 0; i < n; ++i) {
            auto* line = new CKivObLine(inst_.get(), drawing.get());
            line->Set(CKivLine(CKivPoint(0, i), CKivPoint(100, i)), 0, CKivArrow(), i % 16,
                      "tagLine");
            drawing->HistoryAdd(line);
            CKivList<CKivObject*> changed;
            drawing->DisplayAppend(line, changed);
        }
        drawing->HistoryAdd(new CKivObject(inst_.get(), drawing.get(), OB_STEP));
        return drawing;
    }

    std::unique_ptr<CKivInst> inst_;
};

// Closing hands each drawing's history and display lists over for later: with nothing left to
// allocate, that hand-over must take nothing, or the program ends where it closes a drawing.
// Each drawing closes with the memory taken anew, so that nothing freed by the drawings before
// is there to take.
TEST_F(KivLetGoMemoryTest, DrawingsCloseWhenNoMemoryIsLeft) {
    KIV_SKIP_WITHOUT_CAPPED_CHILD();
    constexpr int kDrawings = 40, kLines = 10;
    EXPECT_EQ(KivRunCapped(64 * kMB, [&]() -> std::string {
        const WhileBusy busy(false);
        std::vector<std::unique_ptr<CKivConfig>> drawings;
        for (int i = 0; i < kDrawings; ++i) drawings.push_back(Drawing(kLines));
        const unsigned long long before = KivLetGo::Deleted();
        for (auto& drawing : drawings) {
            const KivAllTheMemory taken;
            drawing.reset();
        }
        if (!KivLetGo::Waiting() || KivLetGo::Deleted() != before) return "not left waiting";
        KivLetGo::DeleteAll();
        const unsigned long long deleted = KivLetGo::Deleted() - before;
        if (deleted != kDrawings * (kLines + 1)) return "deleted " + std::to_string(deleted);
        return "";
    }), "");
}

// A part as large as a drawing closed a moment ago comes in whole, in a process that cannot hold
// both: its reader deletes what the closed drawing left waiting before it says that memory is
// short. Without that, the part would stop short.
TEST_F(KivLetGoMemoryTest, AReaderShortOfMemoryTakesTheRoomOfAClosedDrawing) {
    KIV_SKIP_WITHOUT_CAPPED_CHILD();
    // The closed drawing takes some 145 MB of the 320 MB; the part, 95 MB and the room the
    // reader keeps free for 300,000 elements, 140 MB.
    constexpr int kClosed = 600000, kPart = 300000;
    const std::string path = (folder_ / "part.xdf").string();
    {
        std::ofstream part(path, std::ios::binary);
        part << "#XDF$4.00!\n[ELEMENT]\n";
        for (int i = 0; i < kPart; ++i)
            part << "LINE\n\t0," << i << ",100," << i << " 0 0,0\n\t" << i << " 0 l\n";
        part << "END\n[END]\n";
    }
    for (const bool releaser : {true, false}) {
        SCOPED_TRACE(releaser ? "deleting what waits" : "leaving what waits");
        EXPECT_EQ(KivRunCapped(320 * kMB, [&]() -> std::string {
            const WhileBusy busy(releaser);
            CKivConfig drawing;
            drawing.Load();
            Drawing(kClosed).reset();
            if (!KivLetGo::Waiting()) return "deleted at once";
            const CKivParts part(inst_.get(), CKivStream(path.c_str()));
            CKivObject* placed = part.Load(&drawing, CKivPoint(), CKivPoint(), CKivPoint(1, 1),
                                           CKivAngle());
            const std::size_t stopped = part.StoppedShortOfMemory().value_or(0);
            const bool whole = placed != nullptr && stopped == 0 &&
                               placed->GetMember().GetCount() == kPart;
            if (whole != releaser)
                return whole ? "whole beside the closed drawing"
                             : "stopped after " + std::to_string(stopped);
            return "";
        }), "");
    }
}

// Where nothing waits for idle time, a closed drawing is deleted at once, and what it emptied
// goes back to the system as when it is deleted while idle, all of it and in as few runs: a run
// per list of it, each list's slabs interleaved with the others', cost thousands of calls.
TEST_F(KivLetGoMemoryTest, ADrawingDeletedAtOnceGoesBackAsWhenDeletedWhileIdle) {
    const kiv::SmallPool* pool = kiv::SharedPool();
    if (pool == nullptr) GTEST_SKIP() << "the sanitizers' builds take the system heap";
    std::size_t runs[2] = {}, slabs[2] = {};
    for (const bool idle : {true, false}) {
        if (idle) KivLetGo::SetWaker([] {});
        auto drawing = Drawing(200000);
        const std::size_t before = pool->Releases();
        drawing.reset();
        EXPECT_EQ(KivLetGo::Waiting(), idle);
        KivLetGo::SetWaker(nullptr);
        KivLetGo::DeleteAll();
        runs[idle] = pool->Releases() - before;
        slabs[idle] = pool->SlabCount();
    }
    EXPECT_LE(runs[false], runs[true] + 2);
    EXPECT_EQ(slabs[false], slabs[true]);
}

}  // namespace
