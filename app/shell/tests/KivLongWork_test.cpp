// Long work in the real program: a DXF file of many lines read through the reading command, as a
// person chooses it from the menu, clicks the drawing and names the file in the dialog. While it
// is read, the pointer is busy and the status bar says which file is being read and how far it
// has come, the dialog already gone; afterwards both are gone, before the report shows. Nothing
// that waits in the event loop runs in the middle of long work.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCursor>
#include <QEvent>
#include <QFileDialog>
#include <QGuiApplication>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "app/engine/command/KivCommandIds.h"
#include "app/engine/document/CKivDoc.h"
#include "app/shell/CKivFrame.h"
#include "app/shell/CKivStatusBar.h"
#include "app/shell/CKivView.h"
#include "app/shell/tests/KivProgramTest.h"

namespace {

constexpr std::uint32_t kDxfRead = 49403;  // E_DxfRead: a DXF file read into a clicked drawing

void WriteLines(const std::filesystem::path& file, int count) {
    std::ofstream out(file, std::ios::binary);
    out << "0\nSECTION\n2\nENTITIES\n";
    for (int i = 0; i < count; ++i) {
        const int x = i % 1000, y = i / 1000;
        out << "0\nLINE\n8\n0\n10\n" << x << "\n20\n" << y << "\n11\n" << x + 1 << "\n21\n"
            << y + 1 << "\n";
    }
    out << "0\nENDSEC\n0\nEOF\n";
}

// What a person sees each time the status bar is painted: its message, the pointer, and
// whether a file dialog is still on the screen.
struct Seen {
    QString message;
    bool busy = false;
    bool dialog = false;
};

class StatusBarWatch final : public QObject {
public:
    explicit StatusBarWatch(CKivStatusBar& bar) : bar_(bar) { bar.installEventFilter(this); }
    ~StatusBarWatch() override { bar_.removeEventFilter(this); }
    std::vector<Seen> seen;

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() != QEvent::Paint) return false;
        Seen now;
        now.message = bar_.currentMessage();
        const QCursor* pointer = QGuiApplication::overrideCursor();
        now.busy = pointer != nullptr && pointer->shape() == Qt::WaitCursor;
        for (QWidget* window : QApplication::topLevelWidgets())
            now.dialog = now.dialog || (qobject_cast<QFileDialog*>(window) && window->isVisible());
        seen.push_back(now);
        return false;
    }

private:
    CKivStatusBar& bar_;
};

// Notes how many elements the drawing shows each time a queued call reaches the main window: a
// posted command, among others.
class QueuedCallWatch final : public QObject {
public:
    QueuedCallWatch(QObject& frame, const CKivDoc& document) : frame_(frame), document_(document) {
        frame.installEventFilter(this);
    }
    ~QueuedCallWatch() override { frame_.removeEventFilter(this); }
    std::vector<int> shown;

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::MetaCall) shown.push_back(document_.DisplayCount());
        return false;
    }

private:
    QObject& frame_;
    const CKivDoc& document_;
};

class KivLongWorkTest : public KivProgramTest {
protected:
    CKivFrame& Frame() const { return *app_->GetFrame(); }

    void Choose(std::uint32_t id) {
        QMenu* menu = MenuHolding(id);
        ASSERT_NE(menu, nullptr) << id;
        for (QAction* item : menu->actions())
            if (item->data().toUInt() == id) item->trigger();
        QApplication::processEvents();
    }

    // Reads the file as a person does: the command from the menu, a click into the drawing,
    // the name typed into the file dialog and Open pressed (again, while the name's completion
    // list or the dialog's look for the file keep it up), the report answered; atReport looks
    // at the program while the report shows.
    void Import(CKivView& view, const QString& name, const std::function<void()>& atReport) {
        bool reported = false;
        WhenDialogShows([&](QWidget* dialog) {
            ASSERT_NE(qobject_cast<QFileDialog*>(dialog), nullptr);
            TypeFileName(dialog, name);
            WhenReportShows([&](QMessageBox& box) {
                reported = true;
                atReport();
                QTest::mouseClick(box.button(QMessageBox::Ok), Qt::LeftButton);
            });
        });
        Choose(kDxfRead);
        const QPoint at(300, 250);
        QTest::mouseMove(view.viewport(), at);
        QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, at);
        EXPECT_TRUE(QTest::qWaitFor([&] { return reported; }, 120000));
        Choose(kDxfRead);  // the command ends
    }
    void WhenReportShows(std::function<void(QMessageBox&)> report) {
        WhenDialogShows([this, report](QWidget* shown) {
            if (auto* box = qobject_cast<QMessageBox*>(shown)) return report(*box);
            WhenReportShows(report);
        });
    }
};

TEST_F(KivLongWorkTest, ALongImportShowsTheBusyPointerAndHowFarItHasCome) {
    // How long a file takes depends on the build and the machine: files twice as long are read
    // until one takes long enough for the status bar to show it.
    RunThenExit([&] {
        CKivView* view = ActiveView();
        ASSERT_NE(view, nullptr);
        const QRegularExpression progress(QStringLiteral("^long\\.dxf .* (\\d+)%$"));
        std::vector<int> shares;
        int made = 0;
        for (int lines = 100000, tries = 0; shares.empty() && tries < 6; lines *= 2, ++tries) {
            WriteLines(folder_ / "long.dxf", lines);
            StatusBarWatch watch(*Frame().GetStatusBar());
            Import(*view, "long.dxf", [&] {
                // The work is over before the report: the pointer and the status bar are the
                // program's own again.
                EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
                EXPECT_TRUE(Frame().GetStatusBar()->currentMessage().isEmpty());
            });
            made += lines;
            ASSERT_EQ(view->GetDocument().DisplayCount(), made);
            // The status bar named the file and a share that only grew, with the pointer busy
            // and the file dialog gone.
            for (const Seen& s : watch.seen) {
                const QRegularExpressionMatch match = progress.match(s.message);
                if (!match.hasMatch()) continue;
                SCOPED_TRACE(s.message.toStdString());
                EXPECT_TRUE(s.busy);
                EXPECT_FALSE(s.dialog);
                shares.push_back(match.captured(1).toInt());
            }
        }
        ASSERT_FALSE(shares.empty());
        EXPECT_TRUE(std::is_sorted(shares.begin(), shares.end()));
        EXPECT_LE(shares.back(), 100);
        EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
    });
}

// The undo of a large import is long work too: a command a bar posted just before it runs once
// the undo is over, never between its records.
TEST_F(KivLongWorkTest, ACommandPostedBeforeTheUndoOfALargeImportRunsAfterIt) {
    RunThenExit([&] {
        CKivView* view = ActiveView();
        ASSERT_NE(view, nullptr);
        CKivDoc& document = view->GetDocument();
        WriteLines(folder_ / "long.dxf", 5000);
        Import(*view, "long.dxf", [] {});
        ASSERT_EQ(document.DisplayCount(), 5000);

        QueuedCallWatch watch(Frame(), document);
        Frame().PostCommand(ID_ZOOM_ALL);  // it reads the drawing's extent
        QTest::keyClick(view, Qt::Key_Z, Qt::ControlModifier);
        QTest::qWait(2 * CKivFrame::kIdleInterval);
        EXPECT_EQ(document.DisplayCount(), 0);
        // Every queued call, the command among them, found the import undone whole.
        ASSERT_FALSE(watch.shown.empty());
        EXPECT_EQ(watch.shown, std::vector<int>(watch.shown.size(), 0));
    });
}

}  // namespace
