/*
 * Checks the atom-drawing widget by the pixels of the picture it makes and by its geometry. Each
 * test sizes a widget, most hand it atoms, and the picture is then compared with a fixed colour,
 * with expected places or with another picture. The size has to be set before the picture is read,
 * because the expected pixel positions follow from it.
 */
#include "app/shell/QtAtomWidget.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QFrame>
#include <QImage>
#include <memory>

#include "base/CKivArc.h"
#include "base/CKivLine.h"
#include "base/CKivList.h"

namespace {

class QtAtomWidgetTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Qt allows one application object at a time, and widgets need it to exist first.
        if (QApplication::instance() == nullptr)
            app_ = std::make_unique<QApplication>(argc_, argv_);
    }

    // A 10 x 10 square, with one diagonal so that the cross crosses drawn pixels too.
    void SetSquare(QtAtomWidget& widget) {
        const CKivLine lines[] = {{{0, 0}, {10, 0}}, {{10, 0}, {10, 10}}, {{10, 10}, {0, 10}},
                                  {{0, 10}, {0, 0}}, {{0, 0}, {10, 10}}};
        // The list points at lines that end with this method, while the tests draw again later, so
        // they rely on SetAtoms keeping none of these pointers.
        CKivList<const CKivAtom*> list;
        for (const CKivLine& l : lines) list.AddTail(&l);
        widget.SetAtoms(&list);
    }

private:
    // QApplication keeps a reference to argc_, so these members stand before app_ and are
    // destroyed after it.
    int argc_ = 1;
    char name_[8] = "tavKiv";
    char* argv_[2] = {name_, nullptr};
    std::unique_ptr<QApplication> app_;
};

// The comparison includes alpha, which qRgb sets to 255; an image without pixels passes.
bool AllPixels(const QImage& image, QRgb colour) {
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixel(x, y) != colour) return false;
    return true;
}

TEST_F(QtAtomWidgetTest, BackgroundFillsThePictureMarginIncluded) {
    // Blue is the high byte here, the reverse of QRgb's order.
    QtAtomWidget own(0xff0000);  // blue
    own.resize(40, 30);
    EXPECT_TRUE(AllPixels(own.Picture(), qRgb(0, 0, 255)));

    QWidget control;
    control.resize(40, 30);
    // Declared after its parent, the widget is destroyed first; otherwise the parent would delete
    // an object on the stack.
    QtAtomWidget none(-1, &control);
    EXPECT_TRUE(AllPixels(none.Picture(), none.palette().color(none.backgroundRole()).rgb()));
}

TEST_F(QtAtomWidgetTest, ArcFromZeroToNinetyIsTheUpperRightQuarter) {
    QtAtomWidget widget(0xffffff);
    widget.resize(104, 104);
    // The quarter spans 10 units each way, so 104 pixels less a margin of 2 on each side give 10
    // pixels per unit.
    const CKivArc arc(CKivCircle(CKivPoint(0, 0), 10), CKivAngle(0, 0), CKivAngle(90, 0));
    CKivList<const CKivAtom*> list;
    list.AddTail(&arc);
    widget.SetAtoms(&list);
    // The mapped centre is (2, 102) and the radius 100 pixels.
    const QImage& image = widget.Picture();
    int drawn = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            if (image.pixel(x, y) == qRgb(255, 255, 255)) continue;
            ++drawn;
            EXPECT_GE(x, 1) << y;
            EXPECT_LE(y, 103) << x;
        }
    // The quarter is about 157 pixels long (100 * pi / 2), so 100 leaves room for how the line is
    // rasterised.
    EXPECT_GT(drawn, 100);
    int at45 = 0;  // about (72.7, 31.3)
    for (int y = 30; y <= 33; ++y)
        for (int x = 71; x <= 74; ++x) at45 += image.pixel(x, y) != qRgb(255, 255, 255);
    EXPECT_GT(at45, 0);
}

TEST_F(QtAtomWidgetTest, CrossMovesAndHidesWithoutTrace) {
    for (int background : {-1, 0xffffff, 0x808080}) {
        SCOPED_TRACE(background);
        QtAtomWidget widget(background);
        widget.resize(104, 54);
        SetSquare(widget);
        // A deep copy, which later drawing by the widget can't change.
        const QImage plain = widget.Picture().copy();

        widget.SetCross(CKivPoint(2, 3));
        EXPECT_NE(widget.Picture(), plain);
        widget.SetCross(CKivPoint(7, 8));

        // One cross, where a widget that only ever had the second one shows it.
        QtAtomWidget fresh(background);
        fresh.resize(104, 54);
        SetSquare(fresh);
        fresh.SetCross(CKivPoint(7, 8));
        EXPECT_EQ(widget.Picture(), fresh.Picture());

        widget.Repaint();  // a repaint keeps the cross
        EXPECT_EQ(widget.Picture(), fresh.Picture());

        widget.HideCross();
        EXPECT_EQ(widget.Picture(), plain);
    }
}

TEST_F(QtAtomWidgetTest, CoversTheControlAndFollowsItsSize) {
    QWidget control;
    control.resize(80, 50);
    QtAtomWidget widget(-1, &control);
    EXPECT_EQ(widget.geometry(), QRect(0, 0, 80, 50));
    // Qt holds back the resize event of a hidden widget until it is shown, so the control is shown
    // before it is resized.
    control.show();
    control.resize(120, 70);
    QApplication::processEvents();
    EXPECT_EQ(widget.geometry(), QRect(0, 0, 120, 70));
    EXPECT_EQ(widget.Picture().size(), QSize(120, 70));
}

TEST_F(QtAtomWidgetTest, PictureAndCrossStayInsideTheFrameOfTheirCell) {
    QFrame cell;
    cell.setFrameShape(QFrame::Box);
    cell.resize(120, 90);
    QtAtomWidget widget(0xffffff, &cell);
    EXPECT_EQ(widget.geometry(), cell.contentsRect());
    SetSquare(widget);
    // A corner of the square brings the cross close to the frame, where an overrun would show.
    widget.SetCross(CKivPoint(0, 0));
    cell.show();
    QApplication::processEvents();
    // The outline of the cell is drawn in one colour all round: nothing of the cross on it.
    const QImage shown = cell.grab().toImage();
    const QRgb outline = shown.pixel(0, 0);
    for (int x = 0; x < shown.width(); ++x) {
        EXPECT_EQ(shown.pixel(x, 0), outline) << x;
        EXPECT_EQ(shown.pixel(x, shown.height() - 1), outline) << x;
    }
    for (int y = 0; y < shown.height(); ++y) {
        EXPECT_EQ(shown.pixel(0, y), outline) << y;
        EXPECT_EQ(shown.pixel(shown.width() - 1, y), outline) << y;
    }
}

}  // namespace
