#include "app/shell/QtOlePictures.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QByteArray>
#include <QImage>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>
#include <QTest>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>

#include "app/engine/document/CKivDoc.h"
#include "app/engine/document/CKivOleItem.h"
#include "app/engine/command/KivCommandIds.h"
#include "app/engine/document/KivOleEditWatch.h"
#include "app/engine/print/KivPrintPage.h"
#include "app/shell/QtOleEditPolling.h"
#include "app/shell/QtPrinting.h"
#include "app/shell/tests/KivViewTestKit.h"
#include "base/CKivRect.h"
#include "model/elements/CKivObOle.h"

namespace {

// A PNG of one colour.
std::string Png(QColor colour, int w = 40, int h = 20) {
    QImage image(w, h, QImage::Format_ARGB32);
    image.fill(colour);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes.toStdString();
}

// A drawing of 8 by 4 units, red, its outline black and a quarter of a unit inside it.
constexpr char kSvg[] =
    R"(<svg xmlns="http://www.w3.org/2000/svg" width="8" height="4" viewBox="0 0 8 4">)"
    R"(<rect width="8" height="4" fill="#f00" stroke="#000" stroke-width="0.5"/></svg>)";

// A white page of 100 by 50 mm with a blue rectangle over its middle half each way.
std::string Pdf() {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    {
        QPdfWriter writer(&buffer);
        writer.setPageSize(QPageSize(QSizeF(100, 50), QPageSize::Millimeter));
        writer.setPageMargins(QMarginsF());
        QPainter painter(&writer);
        painter.fillRect(writer.width() / 4, writer.height() / 4, writer.width() / 2,
                         writer.height() / 2, Qt::blue);
    }
    return bytes.toStdString();
}

struct Counts {
    int red = 0;     // the PNG's colour
    int other = 0;   // neither background nor the picture: icon, name, frame
};
Counts CountIn(const QImage& image, QRect area, QRgb background) {
    Counts counts;
    area = area.intersected(image.rect());
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x) {
            const QRgb p = image.pixel(x, y) & 0xFFFFFFu;
            if (qRed(p) > 200 && qGreen(p) < 60 && qBlue(p) < 60)
                ++counts.red;
            else if (p != (background & 0xFFFFFFu))
                ++counts.other;
        }
    return counts;
}

// A drawing with three frames side by side on its sheet: a PNG, a file of a type no reader
// decodes, and a frame without an item.
class QtOlePicturesTest : public KivShellDrawingTest {
protected:
    void SetUp() override {
        KivShellDrawingTest::SetUp();
        ASSERT_NO_FATAL_FAILURE(StartCore());
        ASSERT_NO_FATAL_FAILURE(NewDocument(&docHost_));
        document_->Paper.PaperSize = CKivPoint(297.0, 210.0);
        document_->Print.PrintMagFlag = 2;
        document_->Print.PrintRatio = 100.0;
        Add(frames[0], "photo.png", "image/png", Png(Qt::red));
        Add(frames[1], "notes.xyz", "application/octet-stream", "no picture in here");
        auto* empty = new CKivObOle(core_->GetInst(), document_.get());
        empty->Set(frames[2], 0, "tagOle");
        Show(empty);
        ASSERT_NO_FATAL_FAILURE(OpenView());
    }

    void Add(const CKivRect& frame, const char* name, const char* type, std::string data) {
        auto* ole = new CKivObOle(core_->GetInst(), document_.get());
        ole->Set(frame, 0, "tagOle");
        CKivOleItem* item = document_->AddOleItem(
            std::make_unique<CKivOleItem>(document_.get(), name, type, std::move(data)));
        ole->SetItemId(item->GetItemId());
        Show(ole);
    }
    void Show(CKivObject* object) {
        document_->HistoryAdd(object);
        CKivList<CKivObject*> shown;
        document_->DisplayAppend(object, shown);
    }
    // The inside of a frame in pixels of the view, one pixel in from the outline.
    QRect Inside(const CKivRect& frame) const {
        const CKivPoint a = view_->GetViewState().DrawingToScreen(frame.P1());
        const CKivPoint b = view_->GetViewState().DrawingToScreen(frame.P2());
        return QRect(QPoint(static_cast<int>(std::min(a.x, b.x)) + 3,
                            static_cast<int>(std::min(a.y, b.y)) + 3),
                     QPoint(static_cast<int>(std::max(a.x, b.x)) - 3,
                            static_cast<int>(std::max(a.y, b.y)) - 3));
    }

    const CKivRect frames[3] = {CKivRect(CKivPoint(-120, 10), CKivPoint(-50, 80)),
                                CKivRect(CKivPoint(-35, 10), CKivPoint(35, 80)),
                                CKivRect(CKivPoint(50, 10), CKivPoint(120, 80))};
};

TEST_F(QtOlePicturesTest, ScreenShowsThePictureTheIconAndTheEmptyFrame) {
    const QImage shot = view_->Snapshot();
    std::filesystem::create_directories(KIV_TEST_OLE_SCREENSHOTS);
    shot.save(KIV_TEST_OLE_SCREENSHOTS "/ole-items.png");
    // The drawing too, to be opened in the program by hand.
    EXPECT_EQ(document_->OnSaveDocument(KIV_TEST_OLE_SCREENSHOTS "/ole-items.kiv"), 1);
    const QRgb background = shot.pixel(Inside(frames[2]).center());
    const Counts picture = CountIn(shot, Inside(frames[0]), background);
    const Counts icon = CountIn(shot, Inside(frames[1]), background);
    const Counts empty = CountIn(shot, Inside(frames[2]), background);
    // The picture is scaled into its frame (aspect kept): it covers a good part of it.
    EXPECT_GT(picture.red, Inside(frames[0]).width() * Inside(frames[0]).height() / 4);
    EXPECT_EQ(icon.red, 0);
    EXPECT_GT(icon.other, 50);
    EXPECT_EQ(empty.red + empty.other, 0);
    // The frame's outline is drawn around each.
    for (const CKivRect& frame : frames) {
        const CKivPoint corner = view_->GetViewState().DrawingToScreen(frame.P1());
        const QRect around(QPoint(static_cast<int>(corner.x) - 2, static_cast<int>(corner.y) - 2),
                           QSize(5, 5));
        EXPECT_GT(CountIn(shot, around, background).other, 0);
    }
}

TEST_F(QtOlePicturesTest, PrintPreviewShowsThePicture) {
    ASSERT_TRUE(view_->OnCommand(ID_FILE_PRINT_PREVIEW));
    ASSERT_EQ(view_->GetViewState().IsPreview(), 1);
    const QImage shot = view_->Snapshot();
    const Counts picture = CountIn(shot, Inside(frames[0]), qRgb(255, 255, 255));
    EXPECT_GT(picture.red, Inside(frames[0]).width() * Inside(frames[0]).height() / 4);
    EXPECT_GT(CountIn(shot, Inside(frames[1]), qRgb(255, 255, 255)).other, 50);
}

TEST_F(QtOlePicturesTest, PrintShowsThePictureAndTheIcon) {
    // On paper, through the same hooks as the view's print command.
    const QSize page(1188, 840);  // A4 landscape at about 100 dots per inch
    QImage paper(page, QImage::Format_RGB32);
    paper.fill(Qt::white);
    {
        QPainter painter(&paper);
        KivPrintOnPainter(painter, KivPrintPage{CKivPoint(page.width(), page.height()),
                                                CKivPoint(297.0, 210.0)},
                          *document_, view_->GetViewState(), *core_->GetInst(),
                          view_->GetHooks());
    }
    std::filesystem::create_directories(KIV_TEST_OLE_SCREENSHOTS);
    paper.save(KIV_TEST_OLE_SCREENSHOTS "/ole-items-print.png");
    const Counts all = CountIn(paper, paper.rect(), qRgb(255, 255, 255));
    EXPECT_GT(all.red, 1000);
    // Left to right: the picture, the icon, the empty frame's outline only.
    const int third = page.width() / 3;
    EXPECT_EQ(CountIn(paper, QRect(third, 0, third, page.height()), qRgb(255, 255, 255)).red, 0);
    EXPECT_GT(CountIn(paper, QRect(third, 0, third, page.height()), qRgb(255, 255, 255)).other,
              200);

    const std::string file = (folder_ / "ole.pdf").string();
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(QString::fromStdString(file));
    printer.setPageSize(QPageSize(QPageSize::A4));
    printer.setPageOrientation(QPageLayout::Landscape);
    ASSERT_TRUE(KivPrintOnPrinter(printer, *document_, view_->GetViewState(), *core_->GetInst(),
                                  view_->GetHooks()));
    std::ifstream in(file, std::ios::binary);
    const std::string pdf((std::istreambuf_iterator<char>(in)), {});
    int images = 0;
    for (std::size_t at = pdf.find("/Subtype /Image"); at != std::string::npos;
         at = pdf.find("/Subtype /Image", at + 1))
        ++images;
    EXPECT_GE(images, 2);  // the picture and the icon; the empty frame has none
}

TEST_F(QtOlePicturesTest, DecodesOncePerChangeAndScalesOncePerSize) {
    QtOlePictures pictures;
    const CKivOleItem& item = *document_->GetOleItems().front();
    const QImage first = pictures.Picture(item, QSize(60, 30));
    EXPECT_EQ(pictures.Picture(item, QSize(60, 30)).cacheKey(), first.cacheKey());
    EXPECT_NE(pictures.Picture(item, QSize(120, 60)).cacheKey(), first.cacheKey());
    EXPECT_EQ(first.pixel(30, 15), qRgb(255, 0, 0));
    // New bytes: a new picture at the same size.
    document_->GetOleItems().front()->SetData(Png(Qt::blue));
    EXPECT_EQ(pictures.Picture(item, QSize(60, 30)).pixel(30, 15), qRgb(0, 0, 255));
    // A frame zoomed far in is not made a picture of its full size.
    EXPECT_LE(pictures.Picture(item, QSize(100000, 50000)).width(), 4096);
    EXPECT_TRUE(pictures.Picture(item, QSize(0, 10)).isNull());
}

TEST_F(QtOlePicturesTest, ACopySavedByTheDesktopsProgramComesBackIntoItsFrame) {
    // The copy the desktop's program has open, as the item's opening leaves it, then saved by
    // that program (beside, renamed over) while the event loop runs.
    CKivOleItem& item = *document_->GetOleItems().front();
    const std::filesystem::path copy = folder_ / "copy.png";
    std::ofstream(copy, std::ios::binary) << item.GetData();
    KivOleEditWatch::Get().Watch(*document_, item.GetItemId(), copy.string());
    QtStartOleEditPolling();
    document_->SetModifiedFlag(0);
    const QPoint inside = Inside(frames[0]).center();
    ASSERT_EQ(view_->Snapshot().pixel(inside), qRgb(255, 0, 0));

    std::ofstream(folder_ / "copy.new", std::ios::binary) << Png(Qt::blue);
    std::filesystem::rename(folder_ / "copy.new", copy);
    EXPECT_TRUE(QTest::qWaitFor([&] { return document_->IsModified() == 1; }, 5000));
    EXPECT_EQ(item.GetData(), Png(Qt::blue));
    EXPECT_EQ(view_->Snapshot().pixel(inside), qRgb(0, 0, 255));
    KivOleEditWatch::Get().Clear();
}

TEST_F(QtOlePicturesTest, DrawsSvgAndPdfAtTheFramesSizeAndBrokenOnesAsTheIcon) {
    constexpr QRgb kClear = 0, kWhite = 0xFFFFFFFF, kRed = 0xFFFF0000, kBlue = 0xFF0000FF;
    const std::string pdf = Pdf();
    const struct {
        const char* what;
        const char* name;
        const char* type;
        std::string data;
        QSize frame;
        QRect picture;  // where the picture lands, aspect kept; empty: the icon
        QRect fill;     // its coloured part, the rest of it white
        QRgb colour;
    } cases[] = {
        {"svg, its frame's shape", "a.svg", "image/svg+xml", kSvg, {160, 80}, {0, 0, 160, 80},
         {0, 0, 160, 80}, kRed},
        {"svg, a square frame", "a.svg", "image/svg+xml", kSvg, {80, 80}, {0, 20, 80, 40},
         {0, 20, 80, 40}, kRed},
        {"pdf, its frame's shape", "a.pdf", "application/pdf", pdf, {120, 60}, {0, 0, 120, 60},
         {30, 15, 60, 30}, kBlue},
        {"pdf, a tall frame", "a.pdf", "application/pdf", pdf, {60, 90}, {0, 30, 60, 30},
         {15, 37, 30, 15}, kBlue},
        {"pdf known by its name", "a.pdf", "application/octet-stream", pdf, {120, 60},
         {0, 0, 120, 60}, {30, 15, 60, 30}, kBlue},
        {"pdf cut short", "a.pdf", "application/pdf", pdf.substr(0, pdf.size() / 3), {120, 60},
         {}, {}, 0},
        {"not a pdf", "a.pdf", "application/pdf", "%PDF-1.4\nnothing more", {120, 60}, {}, {}, 0},
        {"svg cut short", "a.svg", "image/svg+xml", std::string(kSvg).substr(0, 60), {160, 80},
         {}, {}, 0},
        {"not an svg", "a.svg", "image/svg+xml", "a few words", {160, 80}, {}, {}, 0},
    };
    // Colours as drawn, with room for the edges of smoothing.
    const auto near = [](QRgb a, QRgb b) {
        return std::abs(qRed(a) - qRed(b)) < 24 && std::abs(qGreen(a) - qGreen(b)) < 24 &&
               std::abs(qBlue(a) - qBlue(b)) < 24 && std::abs(qAlpha(a) - qAlpha(b)) < 24;
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        QtOlePictures pictures;
        const CKivOleItem item(document_.get(), c.name, c.type, c.data);
        const QImage shot = pictures.Picture(item, c.frame);
        ASSERT_EQ(shot.size(), c.frame);
        if (c.picture.isEmpty()) {
            const Counts icon = CountIn(shot, shot.rect(), kClear);
            EXPECT_GT(icon.other, 50);
            EXPECT_EQ(icon.red, 0);
            continue;
        }
        // A grid over the whole frame, off the edges between colours.
        for (int y = 1; y < c.frame.height(); y += 4)
            for (int x = 1; x < c.frame.width(); x += 4) {
                const QPoint at(x, y);
                const auto off = [&](QRect r) {
                    return QRect(r.topLeft() - QPoint(5, 5), r.bottomRight() + QPoint(5, 5))
                               .contains(at) &&
                           !r.adjusted(5, 5, -5, -5).contains(at);
                };
                if (off(c.picture) || off(c.fill)) continue;
                const QRgb want = c.fill.contains(at)      ? c.colour
                                  : c.picture.contains(at) ? kWhite
                                                           : kClear;
                EXPECT_TRUE(near(shot.pixel(at), want))
                    << x << "," << y << ": " << std::hex << shot.pixel(at) << " for " << want;
            }
    }
    // The outline of the drawing is drawn at the frame's size: sharp and dark, not its edge
    // pixels scaled up into a red blur.
    QtOlePictures pictures;
    const CKivOleItem svg(document_.get(), "a.svg", "image/svg+xml", kSvg);
    const QImage big = pictures.Picture(svg, QSize(160, 80));
    EXPECT_LT(qRed(big.pixel(1, 40)), 60);
    EXPECT_LT(qRed(big.pixel(80, 2)), 60);
    EXPECT_TRUE(near(big.pixel(8, 40), kRed));
}

}  // namespace
