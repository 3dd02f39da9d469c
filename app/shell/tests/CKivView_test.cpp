#include "app/shell/CKivView.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QMdiArea>
#include <QScrollBar>
#include <memory>

#include "app/engine/CKivAppCore.h"
#include "app/engine/document/CKivDoc.h"
#include "app/engine/tests/KivTestHosts.h"
#include "app/shell/tests/KivViewTestKit.h"
#include "app/shell/QtImageCanvas.h"
#include "base/CKivArrow.h"
#include "base/CKivCircle.h"
#include "base/CKivFont.h"
#include "base/CKivLine.h"
#include "model/elements/CKivObCircle.h"
#include "model/elements/CKivObLine.h"
#include "model/elements/CKivObText.h"
#include "model/settings/CKivConfig.h"
#include "model/settings/CKivInst.h"
#include "model/settings/CKivLayer.h"
#include "model/tests/KivSettingsProfile.h"
#include "platform/Beep.h"

namespace {

// CP932: "ＭＳ ゴシック", the face most drawings name, and "図面 ABC".
const char kMsGothic[] = "\x82\x6c\x82\x72 \x83\x53\x83\x56\x83\x62\x83\x4e";
const char kDrawingText[] = "\x90\x7d\x96\xca ABC";

QRgb Rgb(const CKivColor& color) { return QtImageCanvas::ToQColor(color).rgb(); }

// A new drawing (A4 landscape) in its window, whose view shows 800 x 600 pixels of drawing.
class CKivViewTest : public KivShellDrawingTest {
protected:
    void SetUp() override {
        KivShellDrawingTest::SetUp();
        ASSERT_NO_FATAL_FAILURE(StartCore());
        inst = core_->GetInst();
        ASSERT_NO_FATAL_FAILURE(NewDocument(nullptr));
        ASSERT_NO_FATAL_FAILURE(OpenView());
        ASSERT_EQ(view_->viewport()->size(), QSize(800, 600));
        previousBeep_ = kiv::platform::SetBeepHook([this](unsigned) { ++beeps; });
    }
    void TearDown() override {
        kiv::platform::SetBeepHook(previousBeep_);
        KivShellDrawingTest::TearDown();
    }

    CKivObject* Add(CKivObject* element) {
        document_->HistoryAdd(element);
        CKivList<CKivObject*> changed;
        document_->DisplayAppend(element, changed);
        return element;
    }
    CKivObject* AddLine(const CKivPoint& from, const CKivPoint& to) {
        auto* line = new CKivObLine(inst, document_.get());
        line->Set(CKivLine(from, to), 0, CKivArrow(), 0, CKivStream());
        return Add(line);
    }
    // The pixel of a point of the drawing (paper millimetres).
    QPoint Pixel(const CKivPoint& p) {
        const CKivPoint px = view_->GetViewState().DrawingToScreen(p);
        return QPoint(static_cast<int>(px.x + 0.5), static_cast<int>(px.y + 0.5));
    }
    static int Count(const QImage& image, const QRect& box, QRgb colour) {
        int n = 0;
        for (int y = box.top(); y <= box.bottom(); ++y)
            for (int x = box.left(); x <= box.right(); ++x)
                if (image.valid(x, y) && image.pixel(x, y) == colour) ++n;
        return n;
    }
    const CKivColor& LayerColour() { return document_->Layer.Get(0)->GetColor(); }

    CKivInst* inst = nullptr;
    int beeps = 0;

private:
    kiv::platform::BeepHook previousBeep_;
};

TEST_F(CKivViewTest, ShowsDeskShadowPaperAxesAndElements) {
    ASSERT_EQ(document_->Paper.PaperSize, CKivPoint(297.0, 210.0));
    document_->Layer.Get(0)->SetColor(CKivColor(0xc0, 0x20, 0x20));
    AddLine({-120.0, -80.0}, {-20.0, -80.0});
    auto* circle = new CKivObCircle(inst, document_.get());
    circle->Set(CKivCircle({70.0, 40.0}, 30.0), 0, 0, CKivStream());
    Add(circle);
    CKivFont style;
    style.width = 6.0;
    style.height = 12.0;
    style.face = CKivStream(kMsGothic);
    auto* text = new CKivObText(inst, document_.get());
    text->Set({-120.0, 40.0}, CKivStream(kDrawingText), style, 0, CKivStream());
    Add(text);
    view_->OnUpdate();

    const QImage shot = view_->viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32);
    ASSERT_EQ(shot.size(), QSize(800, 600));
    // A paint shows the buffer and nothing else.
    EXPECT_EQ(shot, view_->Snapshot());
    const QString file = QStringLiteral(KIV_TEST_VIEW_SCREENSHOT);
    ASSERT_TRUE(QDir().mkpath(QFileInfo(file).path()));
    ASSERT_TRUE(shot.save(file));

    const CKivInstColor& c = inst->Color;
    EXPECT_EQ(shot.pixel(2, 2), Rgb(c.Board));
    // The shadow lies five pixels right and down of the paper's lower right corner.
    EXPECT_EQ(shot.pixel(Pixel({148.5, -105.0}) + QPoint(3, 3)), Rgb(c.Shadow));
    EXPECT_EQ(shot.pixel(Pixel({-130.0, 90.0})), Rgb(c.Paper));
    EXPECT_EQ(shot.pixel(Pixel({-148.5, 0.0}) + QPoint(0, 20)), Rgb(CKivColor(0u)));  // paper outline
    // The axes are dashed: along the row through the origin most pixels are theirs.
    const QPoint origin = Pixel({0.0, 0.0});
    EXPECT_GT(Count(shot, QRect(Pixel({-148.5, 0.0}).x(), origin.y(), 200, 1), Rgb(c.Original)),
              100);
    const int lineLength = Pixel({-20.0, 0.0}).x() - Pixel({-120.0, 0.0}).x();
    EXPECT_GE(Count(shot, QRect(Pixel({-120.0, -80.0}), QSize(lineLength + 1, 1)),
                  Rgb(LayerColour())),
              lineLength);
    const QPoint onCircle = Pixel({100.0, 40.0});
    EXPECT_GT(Count(shot, QRect(onCircle - QPoint(1, 1), QSize(3, 3)), Rgb(LayerColour())), 0);
    const QRect textBox(Pixel({-120.0, 52.0}), Pixel({-70.0, 40.0}));
    EXPECT_GT(Count(shot, textBox, Rgb(LayerColour())), 20);
}

TEST_F(CKivViewTest, OverlayStaysInStepWithRedrawsAndResizes) {
    const CKivInstColor& colours = inst->Color;
    const CKivView::Overlay overlay = [&colours](CKivRenderer& r) {
        const int previous = r.SetDrawMode(KIV_ROP_XOR);
        r.SetDrawColor(colours.GetRubber());
        r.SetDrawPen(0, 0);
        {
            KivDrawingUnits units(r.GetView());
            r.DrawLine(CKivLine({-50.0, -50.0}, {50.0, 30.0}));
        }
        r.RestorePen();
        r.RestoreBrush();
        r.SetDrawMode(previous);
    };
    const auto paint = [this] {
        return view_->viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32);
    };
    const std::pair<const char*, std::function<void()>> steps[] = {
        {"redraw", [] {}},
        {"resize", [this] {
             QWidget* child = view_->parentWidget();
             child->resize(child->size() + QSize(37, -23));
         }},
        {"zoom", [this] { view_->GetViewState().ZoomIn(); }},
        {"scroll", [this] { view_->Scroll(KivScrollBar::Vertical, KivScrollRequest::LineBack); }},
    };
    for (const auto& [what, act] : steps) {
        SCOPED_TRACE(what);
        view_->SetOverlay(overlay);
        act();
        view_->Invalidate();
        QApplication::processEvents();
        // Every redraw draws the overlay once: a paint shows it ...
        const QImage shown = paint();
        ASSERT_EQ(shown.size(), view_->viewport()->size());
        const QPoint onLine = Pixel({25.0, 10.0});
        EXPECT_GT(Count(shown, QRect(onLine - QPoint(1, 1), QSize(3, 3)), Rgb(colours.Rubber)),
                  0);
        // ... and one more drawing takes it away: the picture is then the one without it.
        view_->DrawFeedback();
        const QImage erased = paint();
        view_->SetOverlay(nullptr);
        view_->Invalidate();
        EXPECT_EQ(erased, view_->Snapshot());
        // Drawn once more, it stays through further paints.
        view_->SetOverlay(overlay);
        view_->DrawFeedback();
        EXPECT_EQ(paint(), paint());
        EXPECT_NE(paint(), erased);
    }
}

TEST_F(CKivViewTest, ScrollBarsSpanTheDeskAndMoveTheScreen) {
    QScrollBar* h = view_->horizontalScrollBar();
    QScrollBar* v = view_->verticalScrollBar();
    // 1.5 sheets either side of the centre, whole millimetres.
    EXPECT_EQ(std::make_pair(h->minimum(), h->maximum()), std::make_pair(-445, 445));
    EXPECT_EQ(std::make_pair(v->minimum(), v->maximum()), std::make_pair(-315, 315));

    const double scale = view_->GetViewState().GetScale();
    const auto centre = [this] { return view_->GetViewState().GetScreen().centre; };
    // Line down: a tenth of the height further down, the bar at minus the centre's y.
    v->triggerAction(QAbstractSlider::SliderSingleStepAdd);
    EXPECT_NEAR(centre().y, -60.0 / scale, 1e-9);
    EXPECT_EQ(v->value(), -static_cast<int>(centre().y));
    EXPECT_EQ(v->value(), view_->GetScrollPosition(KivScrollBar::Vertical));
    EXPECT_EQ(Pixel({0.0, 0.0}).y(), 300 - 60);
    // The picture moved with it: the axis runs along the row of the origin.
    const QImage moved = view_->Snapshot();
    EXPECT_GT(Count(moved, QRect(0, Pixel({0.0, 0.0}).y(), 800, 1), Rgb(inst->Color.Original)),
              100);
    // Page right: half the width further right.
    h->triggerAction(QAbstractSlider::SliderPageStepAdd);
    EXPECT_NEAR(centre().x, 400.0 / scale, 1e-9);
    EXPECT_EQ(h->value(), static_cast<int>(centre().x));

    // Requests that move nothing leave the bar where the view put it.
    const int before = v->value();
    v->triggerAction(QAbstractSlider::SliderToMaximum);
    EXPECT_EQ(v->value(), before);
    view_->Scroll(KivScrollBar::Vertical, KivScrollRequest::Thumb, 315);  // the lower desk edge
    EXPECT_NEAR(centre().y, -315.0, 1.0);
    const int atEdge = v->value();
    const CKivPoint edge = centre();
    v->triggerAction(QAbstractSlider::SliderSingleStepAdd);
    EXPECT_EQ(beeps, 1);
    EXPECT_EQ(v->value(), atEdge);
    EXPECT_EQ(centre(), edge);

    // A document update takes the new sheet's desk and puts both bars at 0; the screen stays.
    document_->Paper.PaperSize = CKivPoint(420.0, 297.0);
    view_->OnUpdate();
    EXPECT_EQ(std::make_pair(h->minimum(), h->maximum()), std::make_pair(-630, 630));
    EXPECT_EQ(std::make_pair(v->value(), h->value()), std::make_pair(0, 0));
    EXPECT_EQ(centre(), edge);
}

TEST_F(CKivViewTest, RedrawShowsTheElementsAreaAsTheDrawingHasIt) {
    document_->Layer.Get(0)->SetColor(CKivColor(0xc0, 0x20, 0x20));
    view_->OnUpdate();  // the view shows the new layer
    const QImage empty = view_->Snapshot();
    // Two lines crossing: whatever the draw mode, the area is drawn from the drawing, so the
    // other line keeps its pixels where the first one is taken away.
    CKivObject* line = AddLine({10.0, 20.0}, {50.0, 20.0});
    CKivObject* across = AddLine({30.0, 0.0}, {30.0, 40.0});
    const QPoint mid = Pixel({20.0, 20.0}), crossing = Pixel({30.0, 20.0});
    const auto shown = [this](const QPoint& at) {
        return view_->viewport()->grab().toImage().pixel(at);
    };
    view_->RedrawObject(line, KIV_DRAW_NORMAL);
    view_->RedrawObject(across, KIV_DRAW_NORMAL);
    EXPECT_EQ(shown(mid), Rgb(LayerColour()));
    document_->Select(line);
    EXPECT_EQ(shown(mid), Rgb(inst->Color.Select));
    EXPECT_EQ(shown(crossing), Rgb(inst->Color.Select));  // the selection lies on top
    document_->Deselect(line);
    EXPECT_EQ(shown(mid), Rgb(LayerColour()));
    CKivList<CKivObject*> taken;
    document_->DisplayRemove(line, taken);
    document_->EraseList(taken);
    EXPECT_EQ(shown(mid), Rgb(inst->Color.Paper));
    EXPECT_EQ(shown(crossing), Rgb(LayerColour()));
    document_->DisplayRemove(across, taken);
    document_->EraseList(taken);
    EXPECT_EQ(view_->Snapshot(), empty);
}

TEST_F(CKivViewTest, IsADocumentViewWhileItsWindowIsOpen) {
    EXPECT_EQ(document_->GetViews(), std::vector<KivDocView*>{view_});
    KivCloseDrawingWindows(*document_);
    EXPECT_TRUE(document_->GetViews().empty());
    EXPECT_TRUE(area_->subWindowList().isEmpty());
}

}  // namespace
