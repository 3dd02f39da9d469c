// A command whose plug-in runs out of memory half way: what the call wrote is taken back from the
// drawing (and not kept for a redo), the user is told, the command ends, and the program, the
// drawing's earlier steps and the other drawings go on as they were.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "app/engine/KivResourceText.h"
#include "app/engine/command/CKivCommandEngine.h"
#include "app/engine/command/CKivInputHandler.h"
#include "app/engine/lx/KivLx.h"
#include "app/engine/tests/KivEngineTestKit.h"
#include "app/engine/tests/KivLxFixture.h"
#include "base/CKivLine.h"
#include "platform/MemoryRoom.h"

namespace {

constexpr unsigned kCommandOutOfMemory = 260;

class KivPluginMemoryTest : public KivLxFixture {
protected:
    void SetUp() override {
        KivLxFixture::SetUp();
        engine_ = std::make_unique<CKivCommandEngine>(*inst_, &host_, KIV_ENGINE_PLUGIN_DIR);
        view_ = std::make_unique<KivEngineTestView>(*inst_, *doc_);
        view_->engine = engine_.get();
        other_ = std::make_unique<CKivDoc>(*inst_);
        app_->AddDocument(other_.get());
    }
    void TearDown() override {
        unsetenv("KIV_HUNGRY_PLUGIN");
        engine_.reset();
        view_.reset();
        other_.reset();
        KivLxFixture::TearDown();
    }
    // One line closed as a step of its own, as an earlier command leaves it.
    static void EarlierStep(CKivDoc& doc) {
        CKivLine line(CKivPoint(0, 0), CKivPoint(5, 5));
        LX_dbset_line(&doc, &line, 0);
        LX_dbset_count(&doc);
    }
    void Click() { engine_->OnInput(doc_.get(), *view_, {500, 500}, IE_PRESS); }

    KivRecordingEngineHost host_;
    std::unique_ptr<CKivCommandEngine> engine_;
    std::unique_ptr<KivEngineTestView> view_;
    std::unique_ptr<CKivDoc> other_;
};

TEST_F(KivPluginMemoryTest, WithdrawsTheWorkOfACommandThatRanOutOfMemoryAndGoesOn) {
    EarlierStep(*doc_);
    EarlierStep(*other_);
    doc_->SetModifiedFlag(0);
    const int history = doc_->HistoryCount(), otherHistory = other_->HistoryCount();
    const int shown = doc_->DisplayCount();
    // Let go of by the plug-in, a size beyond any allocation, and caught by an interface
    // function on the way, which notes it.
    for (const char* how : {"throw", "length", "noted"}) {
        SCOPED_TRACE(how);
        setenv("KIV_HUNGRY_PLUGIN", how, 1);
        host_.messages.clear();
        ASSERT_TRUE(engine_->LoadCommand(49001, "HungryPlugin.so"));
        Click();
        EXPECT_EQ(doc_->HistoryCount(), history);
        EXPECT_EQ(doc_->DisplayCount(), shown);
        EXPECT_EQ(doc_->UndoCount(), 0);
        EXPECT_EQ(doc_->IsModified(), 0);
        EXPECT_EQ(other_->HistoryCount(), otherHistory);
        EXPECT_FALSE(engine_->IsLoaded());
        const CKivStream told = KivLoadText(kCommandOutOfMemory, "HungryPlugin.so");
        EXPECT_EQ(host_.messages, std::vector<std::string>{told.Str()});
        EXPECT_FALSE(kiv::platform::MemoryRanOut());
    }
    // The same command, with memory enough, writes its step, and the earlier step is still there
    // to undo.
    unsetenv("KIV_HUNGRY_PLUGIN");
    ASSERT_TRUE(engine_->LoadCommand(49001, "HungryPlugin.so"));
    Click();
    EXPECT_EQ(doc_->HistoryCount(), history + 4);
    EXPECT_TRUE(engine_->IsLoaded());
    engine_->UnloadCommand();
    doc_->Undo();
    doc_->Undo();
    EXPECT_EQ(doc_->DisplayCount(), 0);
}

}  // namespace
