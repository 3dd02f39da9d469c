// The life of a drawing as a user lives it, in the real program (its application, main frame,
// document template and the plug-ins of the runnable tree), driven by command ids and key events
// only: draw, save under a new name, close, find it again in the recent files, reopen; the
// question before a modified drawing closes, and before the program ends; the question before
// Save As replaces a file of the pair, and why a save failed; what an import reports.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>
#include <QScreen>
#include <QMessageBox>
#include <QTest>
#include <QTimer>
#include <QTreeView>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "app/engine/command/CKivCommandEngine.h"
#include "app/engine/document/CKivDoc.h"
#include "app/engine/document/CKivOleItem.h"
#include "app/engine/command/KivCommandIds.h"
#include "app/engine/tests/KivCraftedKiv.h"
#include "app/shell/CKivApp.h"
#include "app/shell/CKivFrame.h"
#include "app/shell/CKivSplashWnd.h"
#include "app/shell/CKivView.h"
#include "app/shell/QtCp932.h"
#include "app/shell/QtDocumentTemplate.h"
#include "model/elements/CKivObOle.h"
#include "model/elements/CKivObject.h"
#include "model/elements/KivLetGo.h"
#include "base/KivSmallPool.h"
#include "model/settings/CKivLayer.h"
#include "app/shell/tests/KivProgramTest.h"
#include "platform/ReplaceFile.h"
#include "platform/tests/KivFifoWatchdog.h"

namespace fs = std::filesystem;

namespace {

constexpr std::uint32_t kRectangle = 49104;  // E_MidBox: a rectangle around a clicked centre
constexpr std::uint32_t kDxfRead = 49403;    // E_DxfRead: a DXF file read into a clicked drawing

// The live lines of a drawing.
int Lines(const CKivDoc& document) {
    int lines = 0;
    for (CKivNode* p = document.HistoryHead(); p != nullptr;) {
        const CKivObject* e = document.HistoryNext(p);
        if (e->GetId() == OB_LINE && e->IsAlive()) ++lines;
    }
    return lines;
}

class KivDrawingLifeTest : public KivProgramTest {
protected:
    void Run(const std::function<void()>& steps) { RunProgram(steps); }

    CKivFrame& Frame() const { return *app_->GetFrame(); }
    QMdiArea& Area() const { return *app_->GetMdiArea(); }
    CKivDoc* ActiveDocument() const {
        CKivView* view = ActiveView();
        return view != nullptr ? &view->GetDocument() : nullptr;
    }
    // As a menu item, button or key of the frame sends it.
    void Command(std::uint32_t id) { Frame().RunCommand(id); }

    // Selects all, types the text and Enter where the dialog has its focus.
    void TypeIntoNextDialog(const QString& text) {
        WhenDialogShows([this, text](QWidget* dialog) {
            QWidget* field = dialog->focusWidget() != nullptr ? dialog->focusWidget() : dialog;
            // What the field offers goes: the text typed replaces it.
            QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
            QTest::keyClicks(field, text);
            QTest::keyClick(field, Qt::Key_Return);
            // The file dialog's name completion may take Enter, and its list may show late: as
            // long as the dialog stays, the list is closed and the default button clicked.
            auto* again = new QTimer(app_.get());
            QObject::connect(again, &QTimer::timeout, again,
                             [again, dialog = QPointer<QWidget>(dialog)] {
                                 if (!dialog || !dialog->isVisible()) {
                                     again->stop();
                                     again->deleteLater();
                                     return;
                                 }
                                 if (QWidget* popup = QApplication::activePopupWidget())
                                     popup->close();
                                 for (QPushButton* button : dialog->findChildren<QPushButton*>())
                                     if (button->isDefault()) {
                                         button->click();
                                         break;
                                     }
                             });
            again->start(100);
        });
    }
    // The questions before drawings close, in turn: each text is kept, the button clicked.
    void AnswerQuestions(std::vector<QMessageBox::StandardButton> buttons) {
        auto* timer = new QTimer(app_.get());
        QObject::connect(timer, &QTimer::timeout, timer, [this, timer, buttons, next = 0u]() mutable {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (box == nullptr || !box->isVisible()) return;
            questions_ << box->text();
            icons_ << box->icon();
            QMdiSubWindow* front = Area().activeSubWindow();
            fronts_.push_back({ActiveDocument(), front != nullptr && front->isMinimized()});
            // Clicking hides the box at once: the next box seen is the next question.
            QTest::mouseClick(box->button(buttons[next]), Qt::LeftButton);
            if (++next == buttons.size()) {
                timer->stop();
                timer->deleteLater();
            }
        });
        timer->start(20);
    }

    // A rectangle 40 x 20 around a point of the active drawing's window.
    void DrawRectangle(QPoint centre) {
        Command(kRectangle);
        CKivView* view = ActiveView();
        ASSERT_NE(view, nullptr);
        for (int side = 0; side < 2; ++side) {
            TypeIntoNextDialog(side == 0 ? "40" : "20");
            QTest::keyClick(view, Qt::Key_Space);
            // A person looks up before the next key: the dialog has gone by then.
            Settle();
        }
        QTest::mouseMove(view->viewport(), centre);
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, centre);
        Command(kRectangle);  // chosen again: the command ends
    }

    // Lets deferred deletions and the idle update happen, and the keyboard come back to the
    // main window after a dialog, as a person waits before the next key.
    void Settle() {
        QTest::qWait(2 * CKivFrame::kIdleInterval);
        EXPECT_TRUE(QTest::qWaitFor([this] {
            return QApplication::activeWindow() == &Frame() &&
                   QApplication::activeModalWidget() == nullptr;
        }));
        QApplication::processEvents();
    }
    // Reads a DXF file of the test's folder into the active drawing as a person does: the
    // reading command, a click on the drawing, the file named in the dialog, the report
    // answered; then the command is chosen again, which ends it.
    void ImportDxf(const char* file) {
        Command(kDxfRead);
        TypeIntoNextDialog(file);
        AnswerQuestions({QMessageBox::Ok});
        const QPoint at(300, 250);
        QTest::mouseMove(ActiveView()->viewport(), at);
        QTest::mouseClick(ActiveView()->viewport(), Qt::LeftButton, {}, at);
        Settle();
        Command(kDxfRead);
    }

    // Opens the menu as the mouse does and returns its visible texts.
    QStringList ShownItems(std::uint32_t id) const {
        QStringList texts;
        QMenu* menu = MenuHolding(id);
        if (menu == nullptr) return texts;
        emit menu->aboutToShow();
        for (QAction* item : menu->actions())
            if (item->isVisible() && !item->isSeparator()) texts << item->text();
        return texts;
    }

    std::string File(const std::string& name) const { return (folder_ / name).string(); }
    // How many lines the drawing saved in the pair holds, read afresh.
    int SavedLines(const std::string& kiv) const {
        CKivDoc saved(*app_->GetInst());
        if (saved.OnOpenDocument(CKivStream(std::string_view(kiv))) == 0) return -1;
        return Lines(saved);
    }

    QStringList questions_;
    QList<QMessageBox::Icon> icons_;  // of the boxes answered, in turn
    // The drawing whose window was active as each question showed, and whether minimised.
    struct Front {
        CKivDoc* document;
        bool minimised;
    };
    std::vector<Front> fronts_;
};

TEST_F(KivDrawingLifeTest, SavesClosesAndReopensADrawing) {
    const std::string plan = File("plan1.kiv");
    Run([&] {
        CKivDoc* document = ActiveDocument();
        ASSERT_NE(document, nullptr);
        // A new drawing window fills most of the area.
        EXPECT_GE(Area().activeSubWindow()->width(), Area().viewport()->width() * 3 / 4);
        ASSERT_NO_FATAL_FAILURE(DrawRectangle(QPoint(300, 250)));
        ASSERT_EQ(Lines(*document), 4);
        EXPECT_EQ(document->IsModified(), 1);
        Settle();
        EXPECT_TRUE(Area().activeSubWindow()->isWindowModified());

        // Ctrl+S on a drawing without a name asks for one.
        TypeIntoNextDialog("plan1.kiv");
        QTest::keyClick(ActiveView(), Qt::Key_S, Qt::ControlModifier);
        EXPECT_TRUE(fs::exists(plan));
        EXPECT_TRUE(fs::exists(File("plan1.xdf")));
        EXPECT_EQ(document->GetPathName().Str(), plan);
        EXPECT_EQ(document->GetTitle(), "plan1.kiv");
        EXPECT_EQ(document->IsModified(), 0);
        Settle();
        EXPECT_FALSE(Area().activeSubWindow()->isWindowModified());
        EXPECT_EQ(Area().activeSubWindow()->windowTitle(), "plan1.kiv[*]");
        EXPECT_EQ(SavedLines(plan), 4);

        // An unchanged drawing closes without a question, and is gone.
        Command(ID_FILE_CLOSE);
        Settle();
        EXPECT_TRUE(Area().subWindowList().isEmpty());
        EXPECT_TRUE(app_->GetDocuments().empty());
        EXPECT_EQ(app_->IsDocument(document), 0);

        // The recent files of the File menu bring it back, with what it held.
        EXPECT_TRUE(ShownItems(ID_FILE_MRU_FILE1).contains("&1 " + QString::fromStdString(plan)));
        Command(ID_FILE_MRU_FILE1);
        Settle();
        ASSERT_EQ(app_->GetDocuments().size(), 1u);
        EXPECT_EQ(Lines(*ActiveDocument()), 4);
        EXPECT_EQ(ActiveDocument()->IsModified(), 0);

        // Opened again while open: its window comes to the front, nothing is read twice.
        Command(ID_FILE_NEW);
        Settle();
        ASSERT_EQ(app_->GetDocuments().size(), 2u);
        EXPECT_NE(ActiveDocument()->GetPathName().Str(), plan);
        Command(ID_FILE_MRU_FILE1);
        Settle();
        EXPECT_EQ(app_->GetDocuments().size(), 2u);
        EXPECT_EQ(ActiveDocument()->GetPathName().Str(), plan);
        EXPECT_TRUE(questions_.isEmpty());

        // A file that is gone is reported and leaves the list.
        Command(ID_FILE_CLOSE);
        Settle();
        fs::remove(plan);
        AnswerQuestions({QMessageBox::Ok});
        Command(ID_FILE_MRU_FILE1);
        EXPECT_TRUE(app_->GetRecentFiles().GetFiles().empty());
        Command(ID_APP_EXIT);
    });
}

TEST_F(KivDrawingLifeTest, ClosingAModifiedDrawingAsksAndEachAnswerDoesWhatItSays) {
    const std::string plan = File("plan2.kiv");
    Run([&] {
        ASSERT_NO_FATAL_FAILURE(DrawRectangle(QPoint(300, 250)));
        TypeIntoNextDialog("plan2.kiv");
        Command(ID_FILE_SAVE_AS);
        ASSERT_EQ(SavedLines(plan), 4);

        // A second window of the drawing closes without a question; the last one asks.
        Command(ID_WINDOW_NEW);
        Settle();
        ASSERT_EQ(Area().subWindowList().size(), 2);
        EXPECT_EQ(Area().activeSubWindow()->windowTitle(), "plan2.kiv:2[*]");
        // The Window menu lists both.
        EXPECT_TRUE(ShownItems(ID_WINDOW_NEW).contains("&2 plan2.kiv:2"));
        ASSERT_NO_FATAL_FAILURE(DrawRectangle(QPoint(200, 150)));
        CKivDoc* document = ActiveDocument();
        ASSERT_EQ(Lines(*document), 8);
        Area().activeSubWindow()->close();
        Settle();
        EXPECT_TRUE(questions_.isEmpty());
        ASSERT_EQ(Area().subWindowList().size(), 1);

        // Cancel: nothing closes, nothing is lost.
        AnswerQuestions({QMessageBox::Cancel});
        Command(ID_FILE_CLOSE);
        Settle();
        ASSERT_EQ(questions_.size(), 1);
        EXPECT_TRUE(questions_[0].contains("plan2.kiv"));
        ASSERT_EQ(app_->GetDocuments().size(), 1u);
        EXPECT_EQ(document->IsModified(), 1);
        EXPECT_EQ(Lines(*document), 8);

        // No: the window closes, the file keeps what was saved.
        AnswerQuestions({QMessageBox::No});
        Command(ID_FILE_CLOSE);
        Settle();
        EXPECT_EQ(questions_.size(), 2);
        EXPECT_TRUE(app_->GetDocuments().empty());
        EXPECT_EQ(SavedLines(plan), 4);

        // Yes: saved, then closed.
        Command(ID_FILE_MRU_FILE1);
        Settle();
        ASSERT_NO_FATAL_FAILURE(DrawRectangle(QPoint(200, 150)));
        AnswerQuestions({QMessageBox::Yes});
        Command(ID_FILE_CLOSE);
        Settle();
        EXPECT_EQ(questions_.size(), 3);
        EXPECT_TRUE(app_->GetDocuments().empty());
        EXPECT_EQ(SavedLines(plan), 8);
        Command(ID_APP_EXIT);
    });
}

TEST_F(KivDrawingLifeTest, QuittingAsksForEachModifiedDrawingAndCancelKeepsThemAll) {
    Run([&] {
        ASSERT_NO_FATAL_FAILURE(DrawRectangle(QPoint(300, 250)));
        Command(ID_FILE_NEW);
        Settle();
        ASSERT_NO_FATAL_FAILURE(DrawRectangle(QPoint(300, 250)));
        ASSERT_EQ(app_->GetDocuments().size(), 2u);
        // A command is running when the user quits.
        Command(kRectangle);
        ASSERT_EQ(app_->GetRunningCommand(), kRectangle);

        // Each question brings its drawing to the front first: the first, behind the second,
        // and the second, minimised (as its title bar's button does), restored.
        const std::vector<CKivDoc*> drawings = app_->GetDocuments();
        ASSERT_EQ(ActiveDocument(), drawings[1]);
        Area().activeSubWindow()->showMinimized();
        Settle();
        AnswerQuestions({QMessageBox::No, QMessageBox::Cancel});
        Command(ID_APP_EXIT);
        Settle();
        ASSERT_EQ(questions_.size(), 2);
        ASSERT_EQ(fronts_.size(), 2u);
        for (std::size_t i = 0; i < 2; ++i) {
            SCOPED_TRACE(i);
            EXPECT_EQ(fronts_[i].document, drawings[i]);
            EXPECT_FALSE(fronts_[i].minimised);
            EXPECT_TRUE(questions_[static_cast<int>(i)].contains(ToQt(drawings[i]->GetTitle())));
        }
        EXPECT_EQ(app_->GetDocuments().size(), 2u);
        EXPECT_TRUE(Frame().isVisible());
        EXPECT_EQ(app_->GetRunningCommand(), kRectangle);

        // The second time the user drops both: the program ends, the command with it.
        AnswerQuestions({QMessageBox::No, QMessageBox::No});
        Command(ID_APP_EXIT);
    });
    EXPECT_EQ(questions_.size(), 4);
}

TEST_F(KivDrawingLifeTest, SaveAsAsksBeforeReplacingThePartnerAndAFailedSaveSaysWhy) {
    // A parts file of the stem the drawing is about to be saved under.
    std::ofstream(File("R1.xdf"), std::ios::binary) << "a part";
    Run([&] {
        ASSERT_NO_FATAL_FAILURE(DrawRectangle(QPoint(300, 250)));
        CKivDoc* document = ActiveDocument();
        ASSERT_NE(document, nullptr);

        // Typed without an extension; No to the question, and the dialog that comes again is
        // cancelled.
        TypeIntoNextDialog("R1");
        AnswerQuestions({QMessageBox::No});
        auto* cancel = new QTimer(app_.get());
        QObject::connect(cancel, &QTimer::timeout, cancel, [this, cancel] {
            auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
            // The dialog that shows after the question was answered.
            if (dialog == nullptr || !dialog->isVisible() || questions_.isEmpty()) return;
            cancel->stop();
            cancel->deleteLater();
            QTest::keyClick(dialog, Qt::Key_Escape);
        });
        cancel->start(20);
        Command(ID_FILE_SAVE_AS);
        Settle();
        ASSERT_EQ(questions_.size(), 1);
        EXPECT_TRUE(questions_[0].contains(QString::fromStdString(File("R1.xdf"))));
        EXPECT_FALSE(questions_[0].contains("R1.kiv"));
        std::ifstream part(File("R1.xdf"), std::ios::binary);
        EXPECT_EQ(std::string(std::istreambuf_iterator<char>(part), {}), "a part");
        EXPECT_FALSE(fs::exists(File("R1.kiv")));
        EXPECT_EQ(document->GetPathName().Str(), "");

        // Yes: the drawing takes the name with its extension.
        TypeIntoNextDialog("R1");
        AnswerQuestions({QMessageBox::Yes});
        Command(ID_FILE_SAVE_AS);
        Settle();
        EXPECT_EQ(questions_.size(), 2);
        EXPECT_EQ(document->GetPathName().Str(), File("R1.kiv"));
        EXPECT_EQ(SavedLines(File("R1.kiv")), 4);

        // The disk fills while the drawing is saved: the message says so, the pair stays.
        ASSERT_NO_FATAL_FAILURE(DrawRectangle(QPoint(200, 150)));
        kiv::platform::SetFileFaultHook([](kiv::platform::FileStep step, const std::string&) {
            return step == kiv::platform::FileStep::Write ? ENOSPC : 0;
        });
        AnswerQuestions({QMessageBox::Ok});
        QTest::keyClick(ActiveView(), Qt::Key_S, Qt::ControlModifier);
        kiv::platform::SetFileFaultHook({});
        Settle();
        ASSERT_EQ(questions_.size(), 3);
        EXPECT_TRUE(questions_[2].contains("R1.kiv を保存できませんでした"));
        EXPECT_TRUE(questions_[2].contains("ﾃﾞｨｽｸの空き容量が足りません"));
        EXPECT_EQ(document->IsModified(), 1);
        EXPECT_EQ(SavedLines(File("R1.kiv")), 4);

        AnswerQuestions({QMessageBox::No});
        Command(ID_APP_EXIT);
    });
}

// A drawing's pair with one frame showing an embedded object of data, saved at kiv, as the
// program saves it.
void SavePairWithObject(CKivInst& inst, const std::string& kiv, const std::string& data) {
    CKivDoc doc(inst);
    auto* ole = new CKivObOle(&inst, &doc);
    ole->Set(CKivRect(CKivPoint(10, 10), CKivPoint(60, 40)), 1, "tagOle");
    ole->SetItemId(
        doc.AddOleItem(std::make_unique<CKivOleItem>(&doc, "photo.png", "image/png", data))
            ->GetItemId());
    doc.HistoryAdd(ole);
    CKivList<CKivObject*> shown;
    doc.DisplayAppend(ole, shown);
    doc.HistoryAdd(new CKivObject(&inst, &doc, OB_STEP));
    ASSERT_EQ(doc.OnSaveDocument(CKivStream(std::string_view(kiv))), 1);
}

// A .kiv of two thousand item records that all lead to one megabyte: File > Open opens the
// drawing with one message that says which objects were not read, and File > Save writes the
// megabyte once.
TEST_F(KivDrawingLifeTest, ADrawingWhoseObjectsShareTheirBytesOpensWithOneMessage) {
    const std::string plan = File("shared.kiv");
    Run([&] {
        ASSERT_NO_FATAL_FAILURE(SavePairWithObject(*app_->GetInst(), plan, "small"));
        const std::string crafted =
            CraftKiv(ReadSavedItem(plan), 2000, 1 << 20, KivSharing::OneStorage);
        ASSERT_FALSE(crafted.empty());
        std::ofstream(plan, std::ios::binary | std::ios::trunc) << crafted;

        TypeIntoNextDialog("shared.kiv");
        AnswerQuestions({QMessageBox::Ok});
        Command(ID_FILE_OPEN);
        Settle();
        ASSERT_EQ(questions_.size(), 1);
        EXPECT_TRUE(questions_[0].contains("埋め込みｵﾌﾞｼﾞｪｸﾄと枠が対応していません"));
        EXPECT_TRUE(questions_[0].contains("読まなかったｵﾌﾞｼﾞｪｸﾄ"));
        CKivDoc* document = ActiveDocument();
        ASSERT_NE(document, nullptr);
        EXPECT_EQ(document->GetPathName().Str(), plan);
        ASSERT_EQ(document->GetOleItems().size(), 1u);
        EXPECT_EQ(document->GetOleItems()[0]->GetData().size(), 1u << 20);
        EXPECT_NE(document->GetOleItems()[0]->GetElement(), nullptr);

        Command(ID_FILE_SAVE);
        Settle();
        EXPECT_LT(fs::file_size(plan), crafted.size());
        CKivDoc saved(*app_->GetInst());
        ASSERT_EQ(saved.OnOpenDocument(CKivStream(std::string_view(plan))), 1);
        ASSERT_EQ(saved.GetOleItems().size(), 1u);
        EXPECT_EQ(saved.GetOleItems()[0]->GetData(), std::string(1 << 20, 'd'));
        EXPECT_EQ(questions_.size(), 1);
        Command(ID_APP_EXIT);
    });
}

// A save stopped between its renames leaves the new .xdf in place and the new .kiv waiting
// beside the old one, under the number of the process that saved. That number runs again here
// (it is the test's parent): File > Open still opens the new pair, without a word.
TEST_F(KivDrawingLifeTest, ADrawingWhoseSaveStoppedBetweenItsRenamesOpensWhole) {
    const std::string plan = File("stopped.kiv");
    Run([&] {
        ASSERT_NO_FATAL_FAILURE(SavePairWithObject(*app_->GetInst(), plan, "old"));
        fs::create_directory(File("new"));
        const std::string other = File("new/stopped.kiv");
        ASSERT_NO_FATAL_FAILURE(SavePairWithObject(*app_->GetInst(), other, "new"));
        fs::copy_file(File("new/stopped.xdf"), File("stopped.xdf"),
                      fs::copy_options::overwrite_existing);
        const std::string waiting = plan + "." + std::to_string(::getppid()) + "-0.tmp";
        fs::copy_file(other, waiting);

        TypeIntoNextDialog("stopped.kiv");
        Command(ID_FILE_OPEN);
        Settle();
        EXPECT_TRUE(questions_.isEmpty());
        CKivDoc* document = ActiveDocument();
        ASSERT_NE(document, nullptr);
        EXPECT_EQ(document->GetPathName().Str(), plan);
        ASSERT_EQ(document->GetOleItems().size(), 1u);
        EXPECT_EQ(document->GetOleItems()[0]->GetData(), "new");
        EXPECT_NE(document->GetOleItems()[0]->GetElement(), nullptr);
        EXPECT_FALSE(fs::exists(waiting));  // the pair is whole on the disk too
        Command(ID_APP_EXIT);
    });
}

// A .kiv cut short, as a failed copy leaves it: File > Open opens the drawing from its .xdf with
// one message that says why and names the file the damaged one is kept as; File > Save keeps it
// so before it writes the pair anew.
TEST_F(KivDrawingLifeTest, ADrawingWhoseKivIsCutShortOpensFromItsXdf) {
    const std::string plan = File("cut.kiv");
    Run([&] {
        ASSERT_NO_FATAL_FAILURE(SavePairWithObject(*app_->GetInst(), plan, std::string(20000, 'o')));
        std::ifstream in(plan, std::ios::binary);
        const std::string whole{std::istreambuf_iterator<char>(in), {}};
        const std::string cut = whole.substr(0, whole.size() / 2);
        std::ofstream(plan, std::ios::binary | std::ios::trunc) << cut;

        TypeIntoNextDialog("cut.kiv");
        AnswerQuestions({QMessageBox::Ok});
        Command(ID_FILE_OPEN);
        Settle();
        ASSERT_EQ(questions_.size(), 1);
        EXPECT_TRUE(questions_[0].contains("cut.kiv は壊れています")) << questions_[0].toStdString();
        EXPECT_TRUE(questions_[0].contains("途中で切れています"));
        EXPECT_TRUE(questions_[0].contains("ｵﾌﾞｼﾞｪｸﾄのない枠: ("));
        EXPECT_TRUE(questions_[0].contains("cut(破損).kiv.bak"));
        CKivDoc* document = ActiveDocument();
        ASSERT_NE(document, nullptr);
        EXPECT_EQ(document->GetPathName().Str(), plan);
        EXPECT_TRUE(document->GetOleItems().empty());
        // The frame is there, on display in the drawing's window.
        std::vector<const CKivObject*> frames;
        for (CKivNode* p = document->HistoryHead(); p != nullptr;)
            if (const CKivObject* e = document->HistoryNext(p); e->GetId() == OB_OLE)
                frames.push_back(e);
        ASSERT_EQ(frames.size(), 1u);
        EXPECT_TRUE(document->Layer.Get(frames[0]->GetLayer())->IsDisplayed(frames[0]));

        Command(ID_FILE_SAVE);
        Settle();
        std::ifstream kept(File("cut(破損).kiv.bak"), std::ios::binary);
        EXPECT_TRUE(std::string(std::istreambuf_iterator<char>(kept), {}) == cut);
        EXPECT_EQ(questions_.size(), 1);
        Command(ID_APP_EXIT);
    });
}

// A .xdf with an element whose keyword is damaged: File > Open opens everything else with one
// message that counts the element and names the file the damaged .xdf is kept as; File > Save
// keeps it so before it writes the pair anew.
TEST_F(KivDrawingLifeTest, ADrawingWhoseXdfHasADamagedElementOpensWithTheRest) {
    const std::string plan = File("worn.kiv"), xdf = File("worn.xdf");
    Run([&] {
        ASSERT_NO_FATAL_FAILURE(SavePairWithObject(*app_->GetInst(), plan, "object"));
        std::string damaged;
        {
            std::ifstream in(xdf, std::ios::binary);
            damaged.assign(std::istreambuf_iterator<char>(in), {});
        }
        const std::size_t end = damaged.rfind("END\r\n[END]");
        ASSERT_NE(end, std::string::npos);
        damaged.insert(end, "LINX\r\n\t0,0,10,0 0 0,0\r\n\t9 0 x\r\n");
        std::ofstream(xdf, std::ios::binary | std::ios::trunc) << damaged;

        TypeIntoNextDialog("worn.kiv");
        AnswerQuestions({QMessageBox::Ok});
        Command(ID_FILE_OPEN);
        Settle();
        ASSERT_EQ(questions_.size(), 1);
        EXPECT_TRUE(questions_[0].contains("要素のうち 1 個を読めませんでした"))
            << questions_[0].toStdString();
        EXPECT_TRUE(questions_[0].contains("worn(破損).xdf.bak"));
        CKivDoc* document = ActiveDocument();
        ASSERT_NE(document, nullptr);
        ASSERT_EQ(document->GetOleItems().size(), 1u);
        EXPECT_NE(document->GetOleItems()[0]->GetElement(), nullptr);

        Command(ID_FILE_SAVE);
        Settle();
        std::ifstream kept(File("worn(破損).xdf.bak"), std::ios::binary);
        EXPECT_TRUE(std::string(std::istreambuf_iterator<char>(kept), {}) == damaged);
        EXPECT_EQ(questions_.size(), 1);
        Command(ID_APP_EXIT);
    });
}

// The desktop's opener stood in for by a script first on the path: it notes the page it was
// given, takes a moment, and exits with the status the test wrote.
class KivHelpTest : public KivDrawingLifeTest {
protected:
    void SetUp() override {
        KivDrawingLifeTest::SetUp();
        const fs::path desktop = folder_ / "desktop";
        fs::create_directories(desktop);
        std::ofstream(desktop / "xdg-open")
            << "#!/bin/sh\necho \"$1\" >> '" << File("opened") << "'\nsleep 0.3\nexit $(cat '"
            << File("status") << "')\n";
        fs::permissions(desktop / "xdg-open", fs::perms::owner_all);
        path_ = qgetenv("PATH");
        qputenv("PATH", QByteArray(desktop.c_str()) + ":" + path_);
    }
    void TearDown() override {
        qputenv("PATH", path_);
        KivDrawingLifeTest::TearDown();
    }
    void OpenerExits(int status) { std::ofstream(File("status")) << status << "\n"; }
    // The pages the opener was given, one a line.
    std::string Opened() const {
        std::ifstream in(File("opened"));
        return std::string((std::istreambuf_iterator<char>(in)), {});
    }
    // The keyboard as the program left it: the key goes where a person's would.
    static void Press(Qt::Key key) {
        QWidget* target = QApplication::focusWidget();
        ASSERT_NE(target, nullptr);
        QTest::keyClick(target, key);
    }

    QByteArray path_;
};

TEST_F(KivHelpTest, F1SaysSoWhenTheDesktopCannotShowTheCommandsPage) {
    const std::string help = fs::path(KIV_TEST_PROGRAM_FOLDER).parent_path() / "Help";
    const std::string rectanglePage = help + "/Standard/49104.html\n";
    Run([&] {
        Command(kRectangle);
        ASSERT_EQ(app_->GetRunningCommand(), kRectangle);
        Settle();

        // A desktop that shows the page: nothing more to say.
        OpenerExits(0);
        ASSERT_NO_FATAL_FAILURE(Press(Qt::Key_F1));
        EXPECT_TRUE(QTest::qWaitFor([&] { return Opened() == rectanglePage; }));
        QTest::qWait(600);
        EXPECT_EQ(QApplication::activeModalWidget(), nullptr);

        // One without a viewer: the program says so once the opener has failed, and meanwhile
        // goes on taking input.
        OpenerExits(4);
        AnswerQuestions({QMessageBox::Ok});
        ASSERT_NO_FATAL_FAILURE(Press(Qt::Key_F1));
        EXPECT_TRUE(questions_.isEmpty());
        EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
        EXPECT_TRUE(QTest::qWaitFor([&] { return !questions_.isEmpty(); }));
        EXPECT_EQ(questions_, QStringList{"ﾍﾙﾌﾟを表示できません。\nﾍﾙﾌﾟのﾍﾟｰｼﾞ " +
                                          QString::fromStdString(rectanglePage).trimmed() +
                                          " を開けません。HTML ﾍﾟｰｼﾞを表示するﾌﾟﾛｸﾞﾗﾑ (ﾌﾞﾗｳｻﾞ) "
                                          "が設定されていません。"});
        EXPECT_EQ(Opened(), rectanglePage + rectanglePage);
        Settle();

        // The help on the help is a page of its own, shipped beside the others.
        OpenerExits(0);
        Command(ID_HELP_USING);
        EXPECT_TRUE(QTest::qWaitFor(
            [&] { return Opened() == rectanglePage + rectanglePage + help + "/Using.html\n"; }));
        QTest::qWait(600);
        EXPECT_EQ(questions_.size(), 1);

        Command(kRectangle);
        Command(ID_APP_EXIT);
    });
}

// An import that brought nothing (a file that broke off before its first entity was whole)
// leaves a saved drawing unchanged: no "*" in its title, no question when it closes. A file
// that brought all it holds is reported with an information box, and the drawing is changed;
// one with kinds the import passes over with a warning.
TEST_F(KivDrawingLifeTest, AnImportThatReadNothingLeavesTheDrawingUnmodified) {
    const std::string entities = "0\nSECTION\n2\nENTITIES\n0\nLINE\n10\n1\n20\n2\n11\n3\n21\n4\n";
    std::ofstream(File("broken.dxf"), std::ios::binary) << entities;
    std::ofstream(File("whole.dxf"), std::ios::binary) << entities << "0\nENDSEC\n0\nEOF\n";
    std::ofstream(File("kinds.dxf"), std::ios::binary)
        << entities << "0\nLWPOLYLINE\n90\n2\n10\n0\n20\n0\n10\n5\n20\n5\n0\nENDSEC\n0\nEOF\n";
    Run([&] {
        CKivDoc* document = ActiveDocument();
        ASSERT_NE(document, nullptr);
        Command(kDxfRead);
        const auto import = [&](const char* file) {
            TypeIntoNextDialog(file);
            AnswerQuestions({QMessageBox::Ok});
            const QPoint at(300, 250);
            QTest::mouseMove(ActiveView()->viewport(), at);
            QTest::mouseClick(ActiveView()->viewport(), Qt::LeftButton, {}, at);
            Settle();
        };
        import("broken.dxf");
        ASSERT_EQ(icons_.size(), 1);
        EXPECT_EQ(icons_[0], QMessageBox::Warning);
        EXPECT_EQ(Lines(*document), 0);
        EXPECT_EQ(document->IsModified(), 0);
        EXPECT_FALSE(Area().activeSubWindow()->isWindowModified());

        import("whole.dxf");
        ASSERT_EQ(icons_.size(), 2);
        EXPECT_EQ(icons_[1], QMessageBox::Information);
        EXPECT_EQ(Lines(*document), 1);
        EXPECT_EQ(document->IsModified(), 1);
        EXPECT_TRUE(Area().activeSubWindow()->isWindowModified());

        import("kinds.dxf");
        ASSERT_EQ(icons_.size(), 3);
        EXPECT_EQ(icons_[2], QMessageBox::Warning);
        EXPECT_EQ(Lines(*document), 2);

        Command(kDxfRead);  // chosen again: the command ends
        AnswerQuestions({QMessageBox::No});
        Command(ID_APP_EXIT);
    });
    EXPECT_EQ(questions_.size(), 4);  // the three reports, and the question before quitting
}

// Whether the menu, opened as the mouse does, offers the undo command.
bool UndoOffered(QMenu* menu) {
    emit menu->aboutToShow();
    for (QAction* item : menu->actions())
        if (item->data().toUInt() == ID_UNDO) return item->isEnabled();
    ADD_FAILURE() << "no undo item";
    return false;
}

// An import that made nothing (a file whose only entity is of a kind the reader passes over)
// offers no undo: 元に戻す stays as it was, Ctrl+Z changes nothing, and the drawing stays
// unchanged. What an earlier undo left to redo is still there after it.
TEST_F(KivDrawingLifeTest, AnImportThatMadeNothingOffersNoUndo) {
    std::ofstream(File("solid.dxf"), std::ios::binary)
        << "0\nSECTION\n2\nENTITIES\n0\n3DSOLID\n8\n0\n0\nENDSEC\n0\nEOF\n";
    Run([&] {
        CKivDoc* document = ActiveDocument();
        ASSERT_NE(document, nullptr);
        QMenu* edit = MenuHolding(ID_UNDO);
        ASSERT_NE(edit, nullptr);
        const auto importNothing = [&] {
            ImportDxf("solid.dxf");
            Settle();
        };
        const auto pressUndo = [&] {
            QTest::keyClick(ActiveView(), Qt::Key_Z, Qt::ControlModifier);
            Settle();
        };
        Settle();
        ASSERT_FALSE(UndoOffered(edit));
        const int history = document->HistoryCount();

        importNothing();
        ASSERT_EQ(questions_.size(), 1);  // the report that nothing was made
        EXPECT_FALSE(UndoOffered(edit));
        EXPECT_EQ(document->HistoryCount(), history);
        EXPECT_FALSE(Area().activeSubWindow()->isWindowModified());
        pressUndo();
        EXPECT_EQ(document->IsModified(), 0);
        EXPECT_FALSE(Area().activeSubWindow()->isWindowModified());

        // A rectangle drawn and undone waits to be redone; the import leaves it so.
        ASSERT_NO_FATAL_FAILURE(DrawRectangle(QPoint(300, 250)));
        pressUndo();
        ASSERT_EQ(Lines(*document), 0);
        const int redo = document->UndoCount();
        ASSERT_GT(redo, 0);
        importNothing();
        EXPECT_FALSE(UndoOffered(edit));
        EXPECT_EQ(document->UndoCount(), redo);
        QTest::keyClick(ActiveView(), Qt::Key_Y, Qt::ControlModifier);
        Settle();
        EXPECT_EQ(Lines(*document), 4);

        AnswerQuestions({QMessageBox::No});
        Command(ID_APP_EXIT);
    });
}

// The report of an import stays a screen high whatever the file holds: a file of 100,000
// entities of as many unknown kinds is reported soon, in a box that fits the screen with its OK
// button on it; the line after them is read.
TEST_F(KivDrawingLifeTest, TheReportOfAnImportFitsTheScreen) {
    {
        std::ofstream file(File("kinds.dxf"), std::ios::binary);
        file << "0\nSECTION\n2\nENTITIES\n";
        for (int i = 0; i < 100000; ++i) file << "0\nKIND" << i << "\n";
        file << "0\nLINE\n10\n1\n20\n2\n11\n3\n21\n4\n0\nENDSEC\n0\nEOF\n";
    }
    QRect box, ok, screen;
    bool shown = false;
    Run([&] {
        CKivDoc* document = ActiveDocument();
        ASSERT_NE(document, nullptr);
        Command(kDxfRead);
        TypeIntoNextDialog("kinds.dxf");
        // The file dialog shows first: the report is the message box after it.
        std::function<void(QWidget*)> report = [&](QWidget* dialog) {
            auto* message = qobject_cast<QMessageBox*>(dialog);
            if (message == nullptr) {
                WhenDialogShows(report);
                return;
            }
            shown = true;
            box = message->frameGeometry();
            screen = message->screen()->availableGeometry();
            QAbstractButton* button = message->button(QMessageBox::Ok);
            ASSERT_NE(button, nullptr);
            ok = QRect(button->mapToGlobal(QPoint(0, 0)), button->size());
            QTest::mouseClick(button, Qt::LeftButton);
        };
        WhenDialogShows(report);
        const QPoint at(300, 250);
        QTest::mouseMove(ActiveView()->viewport(), at);
        QTest::mouseClick(ActiveView()->viewport(), Qt::LeftButton, {}, at);
        Settle();
        EXPECT_EQ(Lines(*document), 1);
        Command(kDxfRead);  // chosen again: the command ends
        AnswerQuestions({QMessageBox::No});
        Command(ID_APP_EXIT);
    });
    // How soon is the reader's to keep, measured beside a file of fewer kinds in its own tests
    // rather than against the clock of a machine other work slows.
    EXPECT_TRUE(shown);
    EXPECT_LE(box.height(), screen.height());
    EXPECT_TRUE(screen.contains(ok)) << ok.x() << "," << ok.y() << " in " << screen.width() << "x"
                                     << screen.height();
}

// Where each file dialog of the program started, in turn: the folder it showed first.
class FileDialogFolders final : public QObject {
public:
    explicit FileDialogFolders(QObject* parent) : QObject(parent) {
        QApplication::instance()->installEventFilter(this);
    }
    QStringList folders;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Show)
            if (auto* dialog = qobject_cast<QFileDialog*>(watched))
                folders << dialog->directory().absolutePath();
        return QObject::eventFilter(watched, event);
    }
};

TEST_F(KivDrawingLifeTest, ANameSavedAsTypedOpensAsTypedWhereTheLastDrawingWas) {
    fs::create_directories(folder_ / "site");
    const QString drawings = QString::fromStdString(folder_.string());
    const QString site = QString::fromStdString(File("site"));
    Run([&] {
        auto* seen = new FileDialogFolders(app_.get());
        ASSERT_NO_FATAL_FAILURE(DrawRectangle(QPoint(300, 250)));
        // Saved into another folder than the drawings', by a name typed without extension.
        TypeIntoNextDialog(site + "/plan3");
        Command(ID_FILE_SAVE_AS);
        Settle();
        ASSERT_EQ(ActiveDocument()->GetPathName().Str(), File("site/plan3.kiv"));
        Command(ID_FILE_CLOSE);
        Settle();
        ASSERT_TRUE(app_->GetDocuments().empty());

        // File > Open starts where the drawing went and takes the same name as typed.
        TypeIntoNextDialog("plan3");
        Command(ID_FILE_OPEN);
        Settle();
        ASSERT_EQ(app_->GetDocuments().size(), 1u);
        EXPECT_EQ(ActiveDocument()->GetPathName().Str(), File("site/plan3.kiv"));
        EXPECT_EQ(Lines(*ActiveDocument()), 4);

        // A new drawing is first offered there too: a bare name goes there.
        Command(ID_FILE_NEW);
        Settle();
        TypeIntoNextDialog("plan4");
        Command(ID_FILE_SAVE_AS);
        Settle();
        EXPECT_EQ(ActiveDocument()->GetPathName().Str(), File("site/plan4.kiv"));
        EXPECT_EQ(seen->folders, (QStringList{drawings, site, site}));
        Command(ID_APP_EXIT);
    });
}

// The file dialogs list in Japanese: the kind of a folder, and sizes and dates in the Japanese
// form, whatever the system's locale (the C locale here).
TEST_F(KivDrawingLifeTest, TheFileDialogsNameFoldersAndSizesInJapanese) {
    fs::create_directories(folder_ / "site");
    std::ofstream(File("plan1.kiv"), std::ios::binary) << std::string(2560, 'x');
    std::ofstream(File("plan2.kiv"), std::ios::binary) << std::string(300, 'x');
    const QString folderKind = QString::fromUtf8("フォルダ");
    QString kind, size, small, date;
    Run([&] {
        WhenDialogShows([&](QWidget* dialog) {
            ASSERT_NE(qobject_cast<QFileDialog*>(dialog), nullptr);
            auto* view = dialog->findChild<QTreeView*>();
            ASSERT_NE(view, nullptr);
            // The detail view's cell of the named row; the list fills from a worker thread.
            const auto cell = [view](const QString& name, int column) {
                const QAbstractItemModel* model = view->model();
                for (int row = 0; row < model->rowCount(view->rootIndex()); ++row)
                    if (model->index(row, 0, view->rootIndex()).data().toString() == name)
                        return model->index(row, column, view->rootIndex()).data().toString();
                return QString();
            };
            EXPECT_TRUE(QTest::qWaitFor([&] {
                return cell("site", 2) == folderKind && !cell("plan2.kiv", 1).isEmpty();
            }));
            kind = cell("site", 2);
            size = cell("plan1.kiv", 1);
            small = cell("plan2.kiv", 1);
            date = cell("plan1.kiv", 3);
            auto* buttons = dialog->findChild<QDialogButtonBox*>();
            ASSERT_NE(buttons, nullptr);
            QTest::mouseClick(buttons->button(QDialogButtonBox::Cancel), Qt::LeftButton);
        });
        Command(ID_FILE_OPEN);
        Settle();
        Command(ID_APP_EXIT);
    });
    EXPECT_EQ(kind, folderKind);
    EXPECT_EQ(size, "2.50 KB");
    EXPECT_EQ(small, QString::fromUtf8("300 バイト"));
    const QRegularExpression japaneseDate("^\\d{4}/\\d{2}/\\d{2} \\d{1,2}:\\d{2}$");
    EXPECT_TRUE(japaneseDate.match(date).hasMatch()) << date.toStdString();
}

// A large import undone, then the next command: its click is answered at once, the undone
// elements are not deleted by it but while the program is idle, and their memory goes back.
TEST_F(KivDrawingLifeTest, UndoneWorkIsLetGoOfWhileTheUserGoesOn) {
    constexpr int kLines = 30000;
    {
        std::ofstream dxf(File("large.dxf"), std::ios::binary);
        dxf << "0\nSECTION\n2\nENTITIES\n";
        for (int i = 0; i < kLines; ++i)
            dxf << "0\nLINE\n8\n0\n10\n" << i % 400 << "\n20\n" << i / 400 << "\n11\n"
                << i % 400 + 1 << "\n21\n" << i / 400 + 1 << "\n";
        dxf << "0\nENDSEC\n0\nEOF\n";
    }
    Run([&] {
        CKivDoc* document = ActiveDocument();
        ASSERT_NE(document, nullptr);
        const kiv::SmallPool* pool = kiv::SharedPool();  // none in sanitizer builds
        const std::size_t slabsBefore = pool != nullptr ? pool->SlabCount() : 0;

        ImportDxf("large.dxf");
        ASSERT_EQ(Lines(*document), kLines);

        QTest::keyClick(ActiveView(), Qt::Key_Z, Qt::ControlModifier);
        Settle();
        EXPECT_EQ(Lines(*document), 0);
        ASSERT_GT(document->UndoCount(), kLines);
        ASSERT_FALSE(KivLetGo::Waiting());

        // The next command, as DrawRectangle makes it, up to its click.
        Command(kRectangle);
        CKivView* view = ActiveView();
        for (int side = 0; side < 2; ++side) {
            TypeIntoNextDialog(side == 0 ? "40" : "20");
            QTest::keyClick(view, Qt::Key_Space);
            Settle();
        }
        const unsigned long long deletedBefore = KivLetGo::Deleted();
        const QPoint at(300, 250);
        QTest::mouseMove(view->viewport(), at);
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, at);
        // The click made the rectangle and dropped the undone import, deleting none of it.
        EXPECT_EQ(Lines(*document), 4);
        EXPECT_EQ(document->UndoCount(), 0);
        EXPECT_TRUE(KivLetGo::Waiting());
        EXPECT_EQ(KivLetGo::Deleted(), deletedBefore);
        Command(kRectangle);  // chosen again: the command ends

        // Idle, the program deletes them all, and the memory goes back to the system.
        EXPECT_TRUE(QTest::qWaitFor([] { return !KivLetGo::Waiting(); }));
        EXPECT_GE(KivLetGo::Deleted() - deletedBefore, static_cast<unsigned long long>(kLines));
        if (pool != nullptr) {
            EXPECT_LE(pool->SlabCount(), slabsBefore + 16);
        }
        EXPECT_EQ(Lines(*document), 4);
        AnswerQuestions({QMessageBox::No});
        Command(ID_APP_EXIT);
    });
}

// Only files are read and replaced. A drawing whose .xdf is a pipe nothing writes to opens at
// once with the message that the .xdf cannot be opened (should the open wait on it, the
// watchdog ends the wait and the test fails); a drawing whose .xdf became a link to a device (a
// pipe that shows what it is given, and /dev/null) is not saved into it: the save says why,
// names the .xdf and leaves the .kiv as it was.
TEST_F(KivDrawingLifeTest, OnlyFilesAreReadAndReplaced) {
    std::unique_ptr<KivFifoWatchdog> xdfPipe;
    ASSERT_EQ(::mkfifo(File("device").c_str(), 0600), 0);
    const int device = ::open(File("device").c_str(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(device, 0);
    Run([&] {
        ASSERT_NO_FATAL_FAILURE(SavePairWithObject(*app_->GetInst(), File("pipe.kiv"), "p"));
        fs::remove(File("pipe.xdf"));
        xdfPipe = std::make_unique<KivFifoWatchdog>(File("pipe.xdf"));
        ASSERT_TRUE(xdfPipe->Made());
        TypeIntoNextDialog("pipe.kiv");
        AnswerQuestions({QMessageBox::Ok});
        Command(ID_FILE_OPEN);
        Settle();
        ASSERT_EQ(questions_.size(), 1);
        EXPECT_TRUE(questions_[0].contains("pipe.xdf を開けません")) << questions_[0].toStdString();
        EXPECT_EQ(xdfPipe->Waits(), 0);

        ASSERT_NO_FATAL_FAILURE(SavePairWithObject(*app_->GetInst(), File("dev.kiv"), "d"));
        TypeIntoNextDialog("dev.kiv");
        Command(ID_FILE_OPEN);
        Settle();
        CKivDoc* document = ActiveDocument();
        ASSERT_NE(document, nullptr);
        ASSERT_EQ(document->GetPathName().Str(), File("dev.kiv"));
        ASSERT_NO_FATAL_FAILURE(DrawRectangle(QPoint(300, 250)));
        std::ifstream in(File("dev.kiv"), std::ios::binary);
        const std::string kiv{std::istreambuf_iterator<char>(in), {}};
        for (const char* target : {"device", "/dev/null"}) {
            SCOPED_TRACE(target);
            fs::remove(File("dev.xdf"));
            fs::create_symlink(target[0] == '/' ? target : File(target), File("dev.xdf"));
            const qsizetype told = questions_.size();
            AnswerQuestions({QMessageBox::Ok});
            QTest::keyClick(ActiveView(), Qt::Key_S, Qt::ControlModifier);
            Settle();
            ASSERT_EQ(questions_.size(), told + 1);
            EXPECT_TRUE(questions_.back().contains("dev.kiv を保存できませんでした"));
            EXPECT_TRUE(questions_.back().contains("dev.xdf は通常のﾌｧｲﾙではありません"))
                << questions_.back().toStdString();
            EXPECT_EQ(document->IsModified(), 1);
            std::ifstream now(File("dev.kiv"), std::ios::binary);
            EXPECT_TRUE(std::string(std::istreambuf_iterator<char>(now), {}) == kiv);
            EXPECT_TRUE(fs::is_symlink(File("dev.xdf")));
        }
        char given[16];
        EXPECT_EQ(::read(device, given, sizeof given), 0);  // nothing was written into it

        AnswerQuestions({QMessageBox::No});
        Command(ID_APP_EXIT);
    });
    ::close(device);
}

}  // namespace
