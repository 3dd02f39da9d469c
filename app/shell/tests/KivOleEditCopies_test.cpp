// The copies of embedded objects handed to the desktop's programs, in the real program: an
// object is opened for editing as a plug-in opens it, and the program ends with its exit
// command; the copies go with their folder. A copy that cannot be made is reported. A copy
// saved while the drawing is saved is taken back after the save, which marks the drawing saved
// only for what it wrote.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QDesktopServices>
#include <QMessageBox>
#include <QObject>
#include <QStringList>
#include <QTest>
#include <QUrl>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <thread>

#include "app/engine/command/KivCommandIds.h"
#include "app/engine/document/CKivDoc.h"
#include "app/engine/document/CKivOleItem.h"
#include "app/engine/lx/KivLx.h"
#include "app/shell/CKivFrame.h"
#include "app/shell/QtOleEditPolling.h"
#include "app/shell/tests/KivProgramTest.h"
#include "base/CKivRect.h"
#include "model/elements/CKivObLine.h"
#include "model/elements/CKivObOle.h"

namespace fs = std::filesystem;

namespace {

// Stands in for the desktop's handler of files: notes what it is asked to open.
class DesktopOpener final : public QObject {
    Q_OBJECT
public Q_SLOTS:
    void Open(const QUrl& url) { opened << url.toLocalFile(); }

public:
    QStringList opened;
};

// The program with the test's own temporary folder and a stand-in for the desktop's handler.
class KivOleEditCopiesTest : public KivProgramTest {
protected:
    void SetUp() override {
        KivProgramTest::SetUp();
        UseOwnTemporaryFolder();
        QDesktopServices::setUrlHandler("file", &opener_, "Open");
    }
    void TearDown() override {
        QtSetOleEditPollInterval(1000);
        QDesktopServices::unsetUrlHandler("file");
        KivProgramTest::TearDown();
    }

    // An embedded object in the active drawing, as a drawing that holds one opens.
    CKivObOle* AddObject(const char* name, const std::string& bytes) {
        CKivView* view = ActiveView();
        if (view == nullptr) return nullptr;
        CKivDoc& doc = view->GetDocument();
        auto* ole = new CKivObOle(&doc.GetInst(), &doc);
        ole->Set(CKivRect({20, 20}, {80, 60}), doc.Layer.WriteActive, "tagOle");
        ole->SetItemId(
            doc.AddOleItem(std::make_unique<CKivOleItem>(&doc, name, "image/png", bytes))
                ->GetItemId());
        doc.HistoryAdd(ole);
        doc.SetModifiedFlag(0);
        return ole;
    }

    DesktopOpener opener_;
};

TEST_F(KivOleEditCopiesTest, TheCopiesGoWithTheirFolderWhenTheProgramEnds) {
    fs::path copy;
    std::ifstream held;
    RunProgram([&] {
        CKivObOle* ole = AddObject("photo.png", "picture bytes");
        ASSERT_NE(ole, nullptr);
        ASSERT_EQ(LX_edit_ole(ole), 1);
        // The desktop's program has the copy open, in a folder of the program's own.
        ASSERT_EQ(opener_.opened.size(), 1);
        copy = opener_.opened[0].toStdString();
        EXPECT_EQ(copy.parent_path().parent_path(), folder_ / "tmp");
        held.open(copy, std::ios::binary);
        ASSERT_TRUE(held.is_open());
        app_->GetFrame()->RunCommand(ID_APP_EXIT);
    });
    EXPECT_FALSE(fs::exists(copy.parent_path()));
    EXPECT_TRUE(fs::is_empty(folder_ / "tmp"));
    // The desktop's program still reads the copy it holds.
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(held), {}), "picture bytes");
}

TEST_F(KivOleEditCopiesTest, ACopyThatCannotBeMadeIsReportedInAMessageBox) {
    UseTooDeepTemporaryFolder();
    QString text;
    RunProgram([&] {
        CKivObOle* ole = AddObject("photo.png", "picture bytes");
        ASSERT_NE(ole, nullptr);
        WhenDialogShows([&](QWidget* dialog) {
            auto* box = qobject_cast<QMessageBox*>(dialog);
            ASSERT_NE(box, nullptr);
            text = box->text();
            fs::create_directories(KIV_TEST_OLE_SCREENSHOTS);
            box->grab().save(KIV_TEST_OLE_SCREENSHOTS "/ole-copy-failed.png");
            QTest::mouseClick(box->button(QMessageBox::Ok), Qt::LeftButton);
        });
        EXPECT_EQ(LX_edit_ole(ole), 0);
        app_->GetFrame()->RunCommand(ID_APP_EXIT);
    });
    EXPECT_EQ(text, QString::fromUtf8("埋め込みｵﾌﾞｼﾞｪｸﾄ photo.png を開くための一時ﾌｧｲﾙを作れません。\n"
                                      "一時ﾌｧｲﾙ用のﾌｫﾙﾀﾞの名前が長すぎます。"));
    EXPECT_TRUE(opener_.opened.isEmpty());
}

// A drawing the user has: lines lines and a picture holding "old bytes", saved at kiv.
void SaveLargeDrawingWithObject(CKivInst& inst, const fs::path& kiv, int lines) {
    CKivDoc doc(inst);
    const auto add = [&](CKivObject* element) {
        doc.HistoryAdd(element);
        CKivList<CKivObject*> shown;
        doc.DisplayAppend(element, shown);
    };
    for (int i = 0; i < lines; ++i) {
        auto* line = new CKivObLine(&inst, &doc);
        line->Set(CKivLine(CKivPoint(i % 200, i / 200), CKivPoint(i % 200 + 1, i / 200 + 1)), 0,
                  CKivArrow(0, 0), 1, "");
        add(line);
    }
    auto* ole = new CKivObOle(&inst, &doc);
    ole->Set(CKivRect({10, 10}, {60, 40}), 1, "tagOle");
    ole->SetItemId(
        doc.AddOleItem(std::make_unique<CKivOleItem>(&doc, "photo.png", "image/png", "old bytes"))
            ->GetItemId());
    add(ole);
    doc.HistoryAdd(new CKivObject(&inst, &doc, OB_STEP));
    ASSERT_EQ(doc.OnSaveDocument(CKivStream(std::string_view(kiv.string()))), 1);
}

// The object's program saves it just as the user saves the drawing, a large one that takes a
// while: the save writes what the drawing held when it began, the edit is taken back after it,
// the drawing is modified again, and the next save holds the edit.
TEST_F(KivOleEditCopiesTest, ACopySavedDuringALongSaveIsTakenBackAfterItAndSavedNext) {
    const fs::path plan = folder_ / "large.kiv";
    const auto savedObject = [&]() -> std::string {
        CKivDoc saved(*app_->GetInst());
        if (saved.OnOpenDocument(CKivStream(std::string_view(plan.string()))) == 0) return "?";
        return saved.GetOleItems().empty() ? "" : saved.GetOleItems().front()->GetData();
    };
    QtSetOleEditPollInterval(5);  // due many times over while the save runs
    RunProgram([&] {
        ASSERT_NO_FATAL_FAILURE(SaveLargeDrawingWithObject(*app_->GetInst(), plan, 20000));
        WhenDialogShows([](QWidget* dialog) { TypeFileName(dialog, "large.kiv"); });
        app_->GetFrame()->RunCommand(ID_FILE_OPEN);
        CKivView* view = ActiveView();
        ASSERT_NE(view, nullptr);
        CKivDoc& document = view->GetDocument();
        ASSERT_EQ(document.GetPathName().Str(), plan.string());
        CKivObOle* ole = nullptr;
        for (CKivNode* p = document.HistoryHead(); p != nullptr && ole == nullptr;)
            ole = dynamic_cast<CKivObOle*>(document.HistoryNext(p));
        ASSERT_NE(ole, nullptr);
        ASSERT_EQ(LX_edit_ole(ole), 1);
        ASSERT_EQ(opener_.opened.size(), 1);
        QTest::qWait(50);  // the copy has been looked at as it was written

        std::ofstream(opener_.opened[0].toStdString(), std::ios::binary) << "new bytes, edited";
        std::this_thread::sleep_for(std::chrono::milliseconds(20));  // a look is due
        QTest::keyClick(view, Qt::Key_S, Qt::ControlModifier);
        EXPECT_EQ(savedObject(), "old bytes");
        EXPECT_TRUE(QTest::qWaitFor([&] { return document.IsModified() == 1; }, 5000));
        EXPECT_EQ(document.FindOleItem(ole->GetItemId())->GetData(), "new bytes, edited");
        EXPECT_TRUE(QTest::qWaitFor(
            [&] { return app_->GetMdiArea()->activeSubWindow()->isWindowModified(); }, 5000));

        QTest::keyClick(view, Qt::Key_S, Qt::ControlModifier);
        EXPECT_EQ(savedObject(), "new bytes, edited");
        EXPECT_EQ(document.IsModified(), 0);
        app_->GetFrame()->RunCommand(ID_APP_EXIT);
    });
}

}  // namespace

#include "KivOleEditCopies_test.moc"
