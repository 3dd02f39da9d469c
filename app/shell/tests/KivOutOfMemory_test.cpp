// A command whose plug-in runs out of memory, in the real program as a person meets it: the
// command is chosen, the drawing clicked, a message box says that memory ran out, and the
// drawing is as it was before the command; another open drawing keeps its work, and the
// program goes on to run the same command again.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QMessageBox>
#include <QTest>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "app/engine/KivResourceText.h"
#include "app/engine/document/CKivDoc.h"
#include "app/shell/tests/KivProgramTest.h"
#include "model/elements/CKivObject.h"
#include "platform/Cp932.h"

namespace fs = std::filesystem;

namespace {

// The test plug-in's command: a click writes three lines, and then runs out of memory as
// KIV_HUNGRY_PLUGIN says.
constexpr std::uint32_t kHungry = 49999;
constexpr unsigned kCommandOutOfMemory = 260;  // %1: the command's display name

int Lines(const CKivDoc& document) {
    int lines = 0;
    for (CKivNode* p = document.HistoryHead(); p != nullptr;) {
        const CKivObject* e = document.HistoryNext(p);
        lines += e->GetId() == OB_LINE && e->IsAlive();
    }
    return lines;
}

class KivOutOfMemoryTest : public KivProgramTest {
protected:
    void TearDown() override {
        unsetenv("KIV_HUNGRY_PLUGIN");
        KivProgramTest::TearDown();
    }
    // The runnable tree, every file of it seen through a link, but a definition file that
    // holds the test command as well, and its plug-in beside the others.
    std::string ProgramFolder() override {
        const fs::path shipped = fs::path(KIV_TEST_PROGRAM_FOLDER);
        const fs::path dist = folder_ / "dist", bin = dist / shipped.filename();
        fs::create_directories(bin);
        for (const fs::directory_entry& e : fs::directory_iterator(shipped.parent_path()))
            if (e.path().filename() != shipped.filename())
                fs::create_directory_symlink(e.path(), dist / e.path().filename());
        for (const fs::directory_entry& e : fs::directory_iterator(shipped))
            if (e.path().filename() != "tavKiv.imn")
                fs::create_symlink(e.path(), bin / e.path().filename());
        fs::copy_file(KIV_TEST_HUNGRY_PLUGIN, bin / "HungryPlugin.so");
        std::ifstream in(shipped / "tavKiv.imn", std::ios::binary);
        std::string definition{std::istreambuf_iterator<char>(in), {}};
        const std::string block = "COMMAND\nBEGIN\n";
        definition.insert(definition.find(block) + block.size(),
                          "Hungry 49999 HungryPlugin.so Hungry x\n");
        std::ofstream(bin / "tavKiv.imn", std::ios::binary) << definition;
        return bin.string() + "/";
    }

    CKivDoc& Active() const { return ActiveView()->GetDocument(); }
    // Chooses the command, clicks the active drawing, and ends the command if it still runs.
    void RunHungryCommand() {
        app_->GetFrame()->RunCommand(kHungry);
        QWidget* viewport = ActiveView()->viewport();
        QTest::mouseMove(viewport, {300, 200});
        QTest::mouseClick(viewport, Qt::LeftButton, {}, {300, 200});
        if (app_->GetRunningCommand() == kHungry) app_->GetFrame()->RunCommand(kHungry);
        QApplication::processEvents();
    }
};

TEST_F(KivOutOfMemoryTest, ACommandThatRunsOutOfMemoryIsTakenBackAndTheProgramGoesOn) {
    RunProgram([&] {
        // The first drawing gets the command's work as memory allows.
        ASSERT_NE(ActiveView(), nullptr);
        CKivDoc& first = Active();
        RunHungryCommand();
        ASSERT_EQ(Lines(first), 3);
        const int firstHistory = first.HistoryCount();

        // A second drawing, with its own earlier work, where memory runs out.
        app_->GetFrame()->RunCommand(ID_FILE_NEW);
        ASSERT_TRUE(QTest::qWaitFor([&] { return ActiveView() && &Active() != &first; }));
        CKivDoc& second = Active();
        RunHungryCommand();
        second.SetModifiedFlag(0);
        const int history = second.HistoryCount();
        for (const char* how : {"throw", "length"}) {
            SCOPED_TRACE(how);
            setenv("KIV_HUNGRY_PLUGIN", how, 1);
            QString told;
            WhenDialogShows([&](QWidget* dialog) {
                auto* box = qobject_cast<QMessageBox*>(dialog);
                ASSERT_NE(box, nullptr);
                told = box->text();
                box->button(QMessageBox::Ok) ? box->button(QMessageBox::Ok)->click()
                                             : box->accept();
            });
            RunHungryCommand();
            ASSERT_TRUE(QTest::qWaitFor([&] { return !told.isEmpty(); }));
            EXPECT_EQ(told.toStdString(), kiv::platform::Cp932ToUtf8(
                                              KivLoadText(kCommandOutOfMemory, "Hungry").Str()));
            EXPECT_EQ(app_->GetRunningCommand(), 0u);
            EXPECT_EQ(second.HistoryCount(), history);
            EXPECT_EQ(Lines(second), 3);
            EXPECT_EQ(second.IsModified(), 0);
            EXPECT_EQ(first.HistoryCount(), firstHistory);
            EXPECT_EQ(Lines(first), 3);
        }

        // With memory enough the same command works again, and undo takes back its step only.
        unsetenv("KIV_HUNGRY_PLUGIN");
        RunHungryCommand();
        EXPECT_EQ(Lines(second), 6);
        app_->GetFrame()->RunCommand(ID_UNDO);
        EXPECT_EQ(Lines(second), 3);

        first.SetModifiedFlag(0);
        second.SetModifiedFlag(0);
        app_->GetFrame()->RunCommand(ID_APP_EXIT);
    });
}

}  // namespace
