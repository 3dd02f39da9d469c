// The parts library in the real program, as a user works it: a part of the shipped library placed
// in a new drawing, then registered back under a name typed without its extension; the question
// before a part is replaced; the status bar while the tool waits for its click, and why a click
// registered nothing. Driven by the frame's command ids, mouse clicks and typing only.
#include <gtest/gtest.h>

#include <QApplication>
#include <QInputMethodEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTreeWidget>
#include <filesystem>
#include <functional>
#include <string>

#include "app/engine/command/CKivCommandEngine.h"
#include "app/engine/command/KivCommandIds.h"
#include "app/engine/document/CKivDoc.h"
#include "app/engine/parts/CKivPartsDialog.h"
#include "app/shell/CKivFrame.h"
#include "app/shell/CKivStatusBar.h"
#include "app/shell/QtPartsDialogs.h"
#include "app/shell/tests/KivProgramTest.h"
#include "platform/Profile.h"

namespace fs = std::filesystem;

namespace {

constexpr std::uint32_t kRectangle = 49104;  // E_MidBox: a rectangle around a clicked centre

const QString kPrompt = QString::fromUtf8("部品として登録するｸﾞﾙｰﾌﾟをｸﾘｯｸしてください。");

class KivPartsLibraryTest : public KivProgramTest {
protected:
    void SetUp() override {
        KivProgramTest::SetUp();
        // A library of the test's own, holding the shipped symbols (eight parts), so that
        // nothing is written into the runnable tree.
        library_ = folder_ / "Parts";
        const fs::path shipped = fs::path(KIV_TEST_PROGRAM_FOLDER) / ".." / "Parts" / "記号";
        ASSERT_TRUE(fs::is_directory(shipped));
        fs::create_directories(library_);
        fs::copy(shipped, library_ / "記号", fs::copy_options::recursive);
        kiv::platform::ApplicationProfile().WriteText("File", "PartsFolder", library_.string());
    }

    CKivFrame& Frame() const { return *app_->GetFrame(); }
    CKivCommandEngine& Engine() const { return *app_->GetCommandEngine(); }
    QString Message() const { return Frame().GetStatusBar()->GetPaneText(0); }
    QString Note() const { return Frame().GetStatusBar()->currentMessage(); }

    // Waits as a person does before the next step: the idle update has run.
    static void Settle() { QTest::qWait(2 * CKivFrame::kIdleInterval); }

    static QtPageControls& Controls(QWidget* dialog) {
        auto* parts = dynamic_cast<QtPartsDialog*>(dialog);
        EXPECT_NE(parts, nullptr);
        return parts->Controls();
    }
    template <class T>
    static T* Control(QWidget* dialog, std::int32_t id) {
        auto* control = dynamic_cast<T*>(Controls(dialog).Control(id));
        EXPECT_NE(control, nullptr) << id;
        return control;
    }
    // Clicks the folder in the dialog's tree.
    static void ChooseFolder(QWidget* dialog, const QString& name) {
        auto* tree = dialog->findChild<QTreeWidget*>();
        ASSERT_NE(tree, nullptr);
        const QList<QTreeWidgetItem*> found =
            tree->findItems(name, Qt::MatchExactly | Qt::MatchRecursive);
        ASSERT_EQ(found.size(), 1);
        QTest::mouseClick(tree->viewport(), Qt::LeftButton, {},
                          tree->visualItemRect(found[0]).center());
        ASSERT_EQ(tree->currentItem(), found[0]);
    }
    // The name typed into the registration dialog's field, replacing what it offers: Japanese
    // comes through the input method, which commits the word into the field.
    static void TypeName(QWidget* dialog, const QString& name) {
        auto* field = Control<QLineEdit>(dialog, CKivPartsDialog::kName);
        ASSERT_NE(field, nullptr);
        QTest::mouseClick(field, Qt::LeftButton);
        QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
        QInputMethodEvent composing(name, {});
        QApplication::sendEvent(field, &composing);
        QInputMethodEvent commit;
        commit.setCommitString(name);
        QApplication::sendEvent(field, &commit);
        ASSERT_EQ(field->text(), name);
    }
    static void Click(QWidget* dialog, std::int32_t button) {
        auto* control = Control<QAbstractButton>(dialog, button);
        ASSERT_NE(control, nullptr);
        QTest::mouseClick(control, Qt::LeftButton);
    }
    void ClickView(QPoint at) {
        CKivView* view = ActiveView();
        ASSERT_NE(view, nullptr);
        QTest::mouseMove(view->viewport(), at);
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, at);
    }

    // The first symbol, placed by its mark at a point of the drawing's window.
    void PlaceSymbol(QPoint at) {
        WhenDialogShows([](QWidget* dialog) {
            ChooseFolder(dialog, QString::fromUtf8("記号"));
            Click(dialog, CKivPartsDialog::kFirstLabel);
            Click(dialog, 1);
        });
        Frame().RunCommand(ID_PARTS_LOAD);
        ASSERT_EQ(Engine().GetMode(), EM_PARTS_PLACE);
        ClickView(at);
        ASSERT_EQ(Engine().GetMode(), EM_COMMAND);
    }

    // Registers the group under the click as the name typed into the symbols' folder; in the
    // dialog, look runs before the name is typed, and the question (if any) is answered by
    // overwrite.
    void Register(QPoint at, const QString& name, const std::function<void(QWidget*)>& look,
                  const std::function<void(QWidget*)>& overwrite = {}) {
        Frame().RunCommand(ID_PARTS_SAVE);
        ASSERT_EQ(Engine().GetMode(), EM_PARTS_PICK);
        WhenDialogShows([this, name, look, overwrite](QWidget* dialog) {
            EXPECT_EQ(dialog->windowTitle(), QString::fromUtf8("部品ﾗｲﾌﾞﾗﾘ登録"));
            ChooseFolder(dialog, QString::fromUtf8("記号"));
            if (look) look(dialog);
            TypeName(dialog, name);
            Click(dialog, 1);
            // The dialog has gone: the next one shown is the question.
            if (overwrite) WhenDialogShows(overwrite);
        });
        ClickView(at);
        EXPECT_EQ(Engine().GetMode(), EM_COMMAND);
    }

    fs::path library_;
};

TEST_F(KivPartsLibraryTest, ANameTypedWithoutExtensionIsRegisteredAsXdfAndListed) {
    const fs::path saved = library_ / "記号" / "テスト部品.xdf";
    const QString name = QString::fromUtf8("テスト部品");
    RunProgram([&] {
        const QPoint at(300, 250);
        ASSERT_NO_FATAL_FAILURE(PlaceSymbol(at));
        Settle();

        // While the tool waits for its click, the status bar says what to click.
        EXPECT_EQ(Message(), QString());
        Frame().RunCommand(ID_PARTS_SAVE);
        EXPECT_EQ(Message(), kPrompt);
        Settle();
        EXPECT_EQ(Message(), kPrompt);
        // A click on nothing registers nothing: a beep, and the status bar says why.
        ClickView(QPoint(40, 40));
        EXPECT_EQ(Engine().GetMode(), EM_COMMAND);
        EXPECT_EQ(Note(), QString::fromUtf8("ｸﾘｯｸした位置に要素がないため、登録しませんでした。"));
        Settle();
        EXPECT_EQ(Message(), QString());
        // A command chosen while the tool waits leaves the next click to the tool: the tool's
        // prompt stays.
        Frame().RunCommand(ID_PARTS_SAVE);
        Frame().RunCommand(kRectangle);
        ASSERT_EQ(Engine().GetCurrentCommand(), static_cast<std::int32_t>(kRectangle));
        Settle();
        EXPECT_EQ(Message(), kPrompt);
        Frame().RunCommand(kRectangle);  // chosen again: the command ends

        ASSERT_NO_FATAL_FAILURE(Register(at, name, [](QWidget* dialog) {
            EXPECT_EQ(Control<QLabel>(dialog, CKivPartsDialog::kFileCount)->text(), "8 Files");
        }));
        EXPECT_TRUE(fs::is_regular_file(saved));
        EXPECT_FALSE(fs::exists(library_ / "記号" / "テスト部品"));
        Settle();
        EXPECT_EQ(Message(), QString());

        // The library lists it at once; a second registration under the name asks first, and
        // Cancel leaves the file as it was.
        const std::string first = ReadBytes(saved);
        fs::copy_file(library_ / "記号" / "方位記号.xdf", saved,
                      fs::copy_options::overwrite_existing);
        const std::string other = ReadBytes(saved);
        bool asked = false;
        const auto Question = [&](QWidget* question, std::int32_t button) {
            asked = true;
            EXPECT_EQ(question->windowTitle(), QString::fromUtf8("部品保存"));
            auto* path = question->findChild<QLabel*>("c4510");
            ASSERT_NE(path, nullptr);
            EXPECT_EQ(path->text().toStdString(), saved.string());
            auto* texts = question->findChild<QLabel*>("exists");
            ASSERT_NE(texts, nullptr);
            EXPECT_EQ(texts->text(), QString::fromUtf8("同じﾌｧｲﾙが既に存在します。"));
            auto* answer = question->findChild<QPushButton*>(button == 1 ? "c1" : "c2");
            ASSERT_NE(answer, nullptr);
            QTest::mouseClick(answer, Qt::LeftButton);
        };
        ASSERT_NO_FATAL_FAILURE(Register(
            at, name,
            [&](QWidget* dialog) {
                EXPECT_EQ(Control<QLabel>(dialog, CKivPartsDialog::kFileCount)->text(),
                          "9 Files");
                auto* label = Control<QWidget>(dialog, CKivPartsDialog::kFirstLabel);
                EXPECT_TRUE(label->isVisible());
                EXPECT_EQ(label->property("text").toString(),
                          QString::fromUtf8("テスト部品.xdf"));
            },
            [&](QWidget* question) { Question(question, 2); }));
        EXPECT_TRUE(asked);
        EXPECT_EQ(ReadBytes(saved), other);

        // OK replaces it.
        asked = false;
        ASSERT_NO_FATAL_FAILURE(Register(at, name, {}, [&](QWidget* question) {
            Question(question, 1);
        }));
        EXPECT_TRUE(asked);
        EXPECT_EQ(ReadBytes(saved), first);
        EXPECT_EQ(ActiveView()->GetDocument().GetSelectionList().GetCount(), 0);

        // The drawing with the placed symbol is not kept.
        WhenDialogShows([](QWidget* box) {
            auto* question = qobject_cast<QMessageBox*>(box);
            ASSERT_NE(question, nullptr);
            QTest::mouseClick(question->button(QMessageBox::No), Qt::LeftButton);
        });
        Frame().RunCommand(ID_APP_EXIT);
    });
}

}  // namespace
