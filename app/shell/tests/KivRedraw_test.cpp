// The picture a drawing window shows after any sequence of user actions is the one a full
// repaint of the same state draws, pixel for pixel: the window is driven through its commands,
// the mouse and the plug-in interface, as a user and a plug-in drive it.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QMdiArea>
#include <QTest>
#include <filesystem>
#include <fstream>
#include <optional>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "app/engine/CKivAppCore.h"
#include "app/engine/command/CKivCommandEngine.h"
#include "app/engine/document/CKivDoc.h"
#include "app/engine/command/KivCommandIds.h"
#include "app/engine/command/KivEngineHost.h"
#include "app/engine/lx/KivLx.h"
#include "app/shell/CKivView.h"
#include "app/shell/QtImageCanvas.h"
#include "app/shell/tests/KivViewTestKit.h"
#include "base/CKivAngle.h"
#include "base/CKivArc.h"
#include "base/CKivArrow.h"
#include "base/CKivCircle.h"
#include "base/CKivLine.h"
#include "base/CKivList.h"
#include "base/CKivStream.h"
#include "model/elements/CKivObLine.h"
#include "model/elements/CKivObject.h"
#include "model/settings/CKivInst.h"
#include "model/settings/CKivLayer.h"

namespace {

constexpr std::uint32_t kBoxCommand = 49001;
constexpr std::uint32_t kDxfCommand = 49403;

// The file dialogs of the DXF command answer with the test's file; its message box with OK.
class ChosenFileHost final : public KivSilentEngineHost {
public:
    std::optional<std::string> AskFileName(const KivFileDialog&) override { return file; }
    int ShowMessage(const CKivStream&) override { return 1; }
    std::string file;  // UTF-8
};

QRgb Rgb(const CKivColor& color) { return QtImageCanvas::ToQColor(color).rgb(); }

// A drawing with two windows of 800 x 600 pixels of drawing each, and the test command in the
// program folder's definition file: a rectangle from two clicks.
class KivRedrawTest : public KivShellDrawingTest {
protected:
    void SetUp() override {
        KivShellDrawingTest::SetUp();
        appHost_.engineHost = &files_;
        InstallCommand(KIV_TEST_BOX_PLUGIN, "ViewBoxPlugin.so",
                       "Box2 49001 ViewBoxPlugin.so Box x\nDxf 49403 E_DxfRead.so Dxf x");
        std::filesystem::copy_file(KIV_TEST_PROGRAM_FOLDER "/E_DxfRead.so", folder_ / "E_DxfRead.so");
        ASSERT_NO_FATAL_FAILURE(StartCore());
        ASSERT_NO_FATAL_FAILURE(NewDocument(nullptr));
        ASSERT_NO_FATAL_FAILURE(OpenView());
        other_ = KivOpenTestView(*document_, *area_);
        ASSERT_NE(other_, nullptr);
        ASSERT_EQ(other_->viewport()->size(), view_->viewport()->size());
    }

    CKivDoc* Doc() { return document_.get(); }
    // The drawing point (drawing units) under a pixel of the windows.
    CKivPoint At(const QPoint& pixel) {
        const CKivPoint paper = view_->GetViewState().ScreenToDrawing(CKivPoint(pixel.x(), pixel.y()));
        return document_->ChangePoint(KIV_PAPER_TO_REAL, paper);
    }
    // The picture of a window as a full repaint of the current state draws it.
    static QImage Repainted(CKivView* view) {
        view->OnCommand(ID_REDRAW);
        return view->Snapshot();
    }
    static void Save(const QImage& image, const std::string& name) {
        const QString file = QStringLiteral(KIV_TEST_VIEW_SCREENSHOT);
        const QString path = QFileInfo(file).path() + "/" + QString::fromStdString(name);
        QDir().mkpath(QFileInfo(path).path());
        image.save(path);
    }

    CKivView* other_ = nullptr;
    ChosenFileHost files_;
};

// A drawing that shows everything a window draws: overlapping solid and dashed lines with line
// ends, arcs and circles, a hatch, texts, a dimension and marks, on three layers, one of them the
// auxiliary layer.
class KivRedrawSequenceTest : public KivRedrawTest {
protected:
    void SetUp() override {
        KivRedrawTest::SetUp();
        CKivDoc& d = *Doc();
        for (int layer = 0; layer < 3; ++layer) {
            d.Layer.Get(layer)->SetColor(CKivColor(0x30u * (layer + 1), 0x60, 0xa0u - 0x20u * layer));
            d.Layer.Get(layer)->SetWidth(layer == 1 ? 3 : 0);
        }
        d.Layer.WriteAux = 2;
        d.UpdateLayers();
        // Short lines under everything else, as a step of their own before the others.
        for (int i = 0; i < background_; ++i) {
            const CKivPoint a = AnyPoint();
            auto* line = new CKivObLine(&d.GetInst(), &d);
            line->Set(CKivLine(a, a + CKivPoint(Size(3 + Pick(8)), Size(Pick(8)))),
                      Pick(4) == 0 ? 1 : 0, CKivArrow(), i % 2, "");
            d.HistoryAdd(line);
            CKivList<CKivObject*> changed;
            d.DisplayAppend(line, changed);
        }
        if (background_ > 0) {
            LX_dbset_count(&d);
            d.UpdateAllViews();
        }
        for (int i = 0; i < 30; ++i) Write();
    }

    int Pick(int n) { return std::uniform_int_distribution<int>(0, n - 1)(random_); }
    double Real(double lo, double hi) { return std::uniform_real_distribution<double>(lo, hi)(random_); }
    QPoint AnyPixel() { return QPoint(40 + Pick(720), 40 + Pick(520)); }
    CKivPoint AnyPoint() { return At(AnyPixel()); }
    // A scale in drawing units that shows as about n pixels.
    double Size(double n) { return At(QPoint(n, 0)).Distance(At(QPoint(0, 0))); }

    // The displayed elements, and those of them that may be edited (not group members).
    std::vector<CKivObject*> Displayed() {
        std::vector<CKivObject*> out;
        const CKivList<CKivLayer*>* layers = Doc()->Layer.GetLayerList();
        for (CKivNode* l = layers->GetHeadPosition(); l != nullptr;) {
            const CKivList<CKivObject*>* list = layers->GetNext(l)->GetObjectList();
            for (CKivNode* p = list->GetHeadPosition(); p != nullptr;) out.push_back(list->GetNext(p));
        }
        return out;
    }
    // An edit of one to three displayed elements through the plug-in interface, as a step.
    template <class Body>
    std::string Edit(const char* what, Body&& edit) {
        CKivList<CKivObject*> some;
        std::vector<CKivObject*> shown = Displayed();
        for (int n = 1 + Pick(3); n > 0 && !shown.empty(); --n) some.AddTail(shown[Pick(shown.size())]);
        edit(some);
        LX_dbset_count(Doc());
        return what;
    }

    // One element of a random kind, style and layer through the plug-in interface, as a step.
    std::string Write() {
        CKivDoc* d = Doc();
        LX_set_layer(d, Pick(2));
        LX_set_pattern(d, Pick(4));
        CKivArrow ends(Pick(3) == 0 ? ARROW_FILLED : ARROW_NONE, Pick(3) == 0 ? ARROW_OPEN : ARROW_NONE);
        LX_set_arrow(d, &ends);
        const int aux = Pick(5) == 0 ? 1 : 0;
        const CKivPoint a = AnyPoint();
        std::string what;
        switch (Pick(7)) {
        case 0: {
            CKivLine line(a, AnyPoint());
            LX_dbset_line(d, &line, aux);
            what = "line";
            break;
        }
        case 1: {
            CKivCircle circle(a, Size(20 + Pick(150)));
            LX_dbset_circle(d, &circle, aux);
            what = "circle";
            break;
        }
        case 2: {
            CKivArc arc(CKivCircle(a, Size(20 + Pick(150))), CKivAngle(Real(0, 360), 0),
                        CKivAngle(Real(0, 360), 0));
            LX_dbset_arc(d, &arc, aux);
            what = "arc";
            break;
        }
        case 3: {
            CKivVoidList lines;
            std::vector<CKivLine> hatch;
            const double step = Size(6), length = Size(60 + Pick(100));
            for (int i = 0; i < 8; ++i)
                hatch.emplace_back(a + CKivPoint(i * step, 0), a + CKivPoint(i * step + length / 2, length));
            for (CKivLine& l : hatch) lines.AddTail(&l);
            LX_dbset_hatch_line(d, &lines, aux);
            what = "hatch";
            break;
        }
        case 4: {
            CKivStream text(Pick(2) == 0 ? "ABC 123" : "\x90\x7d\x96\xca W");  // "図面 W"
            CKivPoint at = a;
            LX_dbset_text(d, &at, &text, aux);
            what = "text";
            break;
        }
        case 5: {
            CKivLine measured(a, a + CKivPoint(Size(80 + Pick(100)), 0));
            CKivPoint pass = a + CKivPoint(0, Size(30));
            CKivPoint textAt = pass;
            CKivStream value("120");
            LX_dbset_size_n(d, 0, &measured, &pass, &textAt, &value, 0, aux, 1);
            what = "dimension";
            break;
        }
        default: {
            CKivPoint at = a;
            LX_set_mark(d, Pick(4));
            LX_dbset_mark(d, &at, aux);
            what = "mark";
            break;
        }
        }
        LX_dbset_count(d);
        return what;
    }

    // One user action; returns what it was.
    std::string Act() {
        CKivDoc* d = Doc();
        std::vector<CKivObject*> shown = Displayed();
        switch (Pick(14)) {
        case 0: {  // two clicks of the running command
            QTest::mouseClick(view_->viewport(), Qt::LeftButton, {}, AnyPixel());
            QTest::mouseClick(view_->viewport(), Qt::LeftButton, {}, AnyPixel());
            return "clicks";
        }
        case 1:
        case 13: return "write " + Write();
        case 2:
            if (shown.empty()) return "none";
            d->Select(shown[Pick(shown.size())]);
            return "select";
        case 3: {
            CKivList<CKivObject*>& selection = d->GetSelectionList();
            if (selection.GetCount() == 0) return "none";
            CKivNode* p = selection.GetHeadPosition();
            for (int n = Pick(selection.GetCount()); n > 0; --n) selection.GetNext(p);
            d->Deselect(selection.GetNext(p));
            return "deselect";
        }
        case 4:
            return Edit("delete", [&](CKivList<CKivObject*>& some) { LX_dbset_delete_list(d, &some); });
        case 5: view_->OnCommand(ID_UNDO); return "undo";
        case 6: view_->OnCommand(ID_REDO); return "redo";
        case 7:
            return Edit("move", [&](CKivList<CKivObject*>& some) {
                CKivPoint offset(Size(Pick(60) - 30), Size(Pick(60) - 30));
                LX_dbset_move_list(d, &some, &offset);
            });
        case 8:
            return Edit("rotate", [&](CKivList<CKivObject*>& some) {
                CKivPoint centre = AnyPoint();
                CKivAngle angle(Real(-90, 90), 0);
                LX_dbset_roll_list(d, &some, &centre, &angle);
            });
        case 9:
            return Edit("magnify", [&](CKivList<CKivObject*>& some) {
                CKivPoint base = AnyPoint();
                CKivPoint factors(Real(0.6, 1.4), Real(0.6, 1.4));
                LX_dbset_magnify_list(d, &some, &base, &factors);
            });
        case 10:
            return Edit("mirror", [&](CKivList<CKivObject*>& some) {
                CKivLine axis(AnyPoint(), AnyPoint());
                LX_dbset_mirror_list(d, &some, &axis);
            });
        case 11: {
            // Restyled as the restyling command does it: replaced by an element of another line
            // type on another layer.
            if (shown.empty()) return "none";
            CKivObject* old = shown[Pick(shown.size())];
            const CKivRect bound = old->GetBound();
            LX_dbset_delete(d, old);
            LX_set_layer(d, Pick(2));
            LX_set_pattern(d, 1 + Pick(3));
            CKivLine line(d->ChangePoint(KIV_PAPER_TO_REAL, bound.p1),
                          d->ChangePoint(KIV_PAPER_TO_REAL, bound.p2));
            LX_dbset_line(d, &line, 0);
            LX_dbset_count(d);
            return "restyle";
        }
        default:
            // The auxiliary layer hidden or shown in both windows.
            view_->OnCommand(ID_AUX_TOGGLE);
            other_->OnCommand(ID_AUX_TOGGLE);
            return "aux";
        }
    }

    // Runs kSteps random actions, each followed by a check that the window shows what a full
    // repaint draws. A fixed number, not as many as a few seconds allow: what is tried must not
    // depend on how busy the machine is.
    void RunSequence() {
        // The rectangle command runs throughout: its cross-hair and rubber band follow the mouse.
        ASSERT_TRUE(view_->OnCommand(kBoxCommand));
        int steps = 0;
        std::vector<std::string> done;
        while (steps < kSteps) {
            if (Pick(3) == 0) QTest::mouseMove(view_->viewport(), AnyPixel());
            done.push_back(Act());
            ++steps;
            if (Pick(4) == 0) QApplication::processEvents();  // a paint now and then
            const QImage shown = view_->Snapshot();
            const QImage full = Repainted(other_);
            if (shown != full) {
                Save(shown, "redraw-shown.png");
                Save(full, "redraw-full.png");
                std::string trail;
                for (const std::string& s : done) trail += s + " ";
                FAIL() << "step " << steps << ": " << trail;
            }
        }
    }

#if defined(NDEBUG) && !defined(__SANITIZE_ADDRESS__)
    static constexpr int kSteps = 240;
#else
    static constexpr int kSteps = 40;  // the sanitizers make each step many times slower
#endif
    std::mt19937 random_{20261217};
    int background_ = 0;  // short lines under the drawing, set by a derived fixture
};

TEST_F(KivRedrawSequenceTest, AnySequenceOfActionsShowsWhatAFullRepaintDraws) {
    ASSERT_NO_FATAL_FAILURE(RunSequence());
    Save(view_->Snapshot(), "redraw-sequence.png");
}

// The same on a drawing whose layers are long enough for the index over the display lists to
// lay out cells: every edit is taken into the index where it happens, and the display lists are
// never read whole again.
class KivRedrawLargeSequenceTest : public KivRedrawSequenceTest {
protected:
    KivRedrawLargeSequenceTest() { background_ = 1500; }
};

TEST_F(KivRedrawLargeSequenceTest, EditsShowWhatAFullRepaintDrawsWithoutReadingTheDrawingAgain) {
    view_->Snapshot();
    Repainted(other_);
    const int builds = Doc()->GetDisplayIndex().GetBuildCount();
    ASSERT_GT(builds, 0);
    ASSERT_NO_FATAL_FAILURE(RunSequence());
    EXPECT_EQ(Doc()->GetDisplayIndex().GetBuildCount(), builds);
    EXPECT_GT(Doc()->DisplayCount(), 1000);
    Save(view_->Snapshot(), "redraw-large-sequence.png");
}

TEST_F(KivRedrawTest, AnElementMovedInPlaceIsDrawnInEveryWindow) {
    CKivDoc* d = Doc();
    // Three lines on one layer: the middle one, neither first nor last on its list, moves.
    std::vector<CKivObject*> lines;
    for (int i = 0; i < 3; ++i) {
        CKivLine line(At(QPoint(100, 100 + 60 * i)), At(QPoint(300, 100 + 60 * i)));
        lines.push_back(LX_dbset_line(d, &line, 0));
    }
    LX_dbset_count(d);
    const QPoint oldMiddle(200, 160), newMiddle(200 + 250, 160 + 200);
    for (CKivView* view : {view_, other_}) {
        ASSERT_NE(view->Snapshot().pixel(oldMiddle), Rgb(core_->GetInst()->Color.Paper));
        ASSERT_EQ(view->Snapshot().pixel(newMiddle), Rgb(core_->GetInst()->Color.Paper));
    }
    CKivList<CKivObject*> moved;
    moved.AddTail(lines[1]);
    CKivPoint offset = At(QPoint(250, 200)) - At(QPoint(0, 0));
    ASSERT_NE(LX_dbset_move_list(d, &moved, &offset), nullptr);
    LX_dbset_count(d);
    const QRgb colour = Rgb(d->Layer.Get(0)->GetColor());
    for (CKivView* view : {view_, other_}) {
        const QImage shown = view->Snapshot();
        EXPECT_EQ(shown.pixel(newMiddle), colour);
        EXPECT_EQ(shown.pixel(oldMiddle), Rgb(core_->GetInst()->Color.Paper));
        EXPECT_EQ(shown, Repainted(view));
        // Picking finds it where it went, through the same index.
        EXPECT_EQ(d->PickObject(view->GetViewState(),
                                view->GetViewState().ScreenToDrawing(CKivPoint(450, 360)),
                                CKivNarrow()),
                  lines[1]);
    }
}

TEST_F(KivRedrawTest, TheCrossHairOverARubberBandLeavesEveryEdgeIntact) {
    ASSERT_TRUE(view_->OnCommand(kBoxCommand));
    QWidget* viewport = view_->viewport();
    // Off the axes and the centre mark, so that the band lies on paper alone.
    const QPoint a(150, 120), b(330, 230);
    QTest::mouseMove(viewport, a);
    QTest::mouseClick(viewport, Qt::LeftButton, {}, a);
    QTest::mouseMove(viewport, b);
    const QImage shown = view_->Snapshot();
    Save(shown, "rubber-band.png");
    const CKivInstColor& c = core_->GetInst()->Color;
    // The corner under the cursor lies on the cross-hair: the two edges through it run along
    // its lines, and every edge is drawn all along, in the Rubber colour over the paper.
    const QPoint first = a, corner = b;
    int missing = 0;
    for (int x = std::min(first.x(), corner.x()) + 1; x < std::max(first.x(), corner.x()); ++x)
        for (int y : {first.y(), corner.y()}) missing += shown.pixel(x, y) != Rgb(c.Rubber);
    for (int y = std::min(first.y(), corner.y()) + 1; y < std::max(first.y(), corner.y()); ++y)
        for (int x : {first.x(), corner.x()}) missing += shown.pixel(x, y) != Rgb(c.Rubber);
    EXPECT_EQ(missing, 0);
    // The cross-hair goes on past the corner.
    EXPECT_EQ(shown.pixel(corner.x() + 100, corner.y()), Rgb(c.Rubber));
    EXPECT_EQ(shown, Repainted(view_));
    // The second corner ends the band: it and the cross-hair go as the rectangle is drawn.
    QTest::mouseClick(viewport, Qt::LeftButton, {}, b);
    QTest::mouseMove(viewport, QPoint(600, 500));
    EXPECT_EQ(view_->Snapshot(), Repainted(view_));
    EXPECT_EQ(Doc()->DisplayCount(), 4);
}

// A command that writes many elements at once (a DXF file read in one click) shows them as a
// full repaint draws them, in every window: a few apart are repainted area by area, more than the
// windows keep areas for are repainted whole. Taking the import back by one undo erases it alike.
TEST_F(KivRedrawTest, AnImportShowsWhatAFullRepaintDraws) {
    auto ExpectFullRepaints = [this] {
        const QImage shown = view_->Snapshot(), alsoShown = other_->Snapshot();
        EXPECT_EQ(shown, Repainted(view_));
        EXPECT_EQ(alsoShown, Repainted(other_));
    };
    constexpr struct { int entities; } kCases[] = {{5}, {400}};
    std::mt19937 random(20261217);
    auto pixel = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(random); };
    // The command reads one file per click, and starts again after an undo.
    ASSERT_TRUE(view_->OnCommand(kDxfCommand));
    for (auto c : kCases) {
        SCOPED_TRACE(c.entities);
        // Small lines, circles and arcs scattered over the windows, each apart from most others.
        std::string entities;
        for (int i = 0; i < c.entities; ++i) {
            const CKivPoint a = At(QPoint(pixel(20, 780), pixel(20, 580)));
            const CKivPoint b = At(QPoint(pixel(20, 780), pixel(20, 580)));
            const double radius = At(QPoint(pixel(2, 12), 0)).Distance(At(QPoint(0, 0)));
            std::ostringstream e;
            e.precision(17);
            if (i % 3 == 0)
                e << "0\nLINE\n8\n0\n10\n" << a.x << "\n20\n" << a.y << "\n11\n"
                  << a.x + (b.x - a.x) / 40 << "\n21\n" << a.y + (b.y - a.y) / 40 << "\n";
            else if (i % 3 == 1)
                e << "0\nCIRCLE\n8\n0\n10\n" << a.x << "\n20\n" << a.y << "\n40\n" << radius << "\n";
            else
                e << "0\nARC\n8\n0\n10\n" << a.x << "\n20\n" << a.y << "\n40\n" << radius
                  << "\n50\n" << pixel(0, 359) << "\n51\n" << pixel(0, 359) << "\n";
            entities += e.str();
        }
        files_.file = (folder_ / "import.dxf").string();
        std::ofstream(files_.file, std::ios::binary | std::ios::trunc)
            << "0\nSECTION\n2\nENTITIES\n" << entities << "0\nENDSEC\n0\nEOF\n";

        const int before = Doc()->DisplayCount();
        // Apart from the last click, so that it is no double click.
        QTest::mouseClick(view_->viewport(), Qt::LeftButton, {}, QPoint(100 + c.entities, 300));
        ASSERT_EQ(Doc()->DisplayCount(), before + c.entities);
        ExpectFullRepaints();

        view_->OnCommand(ID_UNDO);
        ASSERT_EQ(Doc()->DisplayCount(), before);
        ExpectFullRepaints();
    }
}

}  // namespace
