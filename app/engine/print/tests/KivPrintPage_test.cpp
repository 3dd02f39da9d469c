/*
 * Prints small drawings onto a recording canvas and compares the recorded pen and line calls with
 * positions worked out by hand. The host's sheet is the shared input: the document takes its print
 * scale from it, and Page() derives the dots and the printable area from it, so a test sets the
 * sheet before it prints. Print() clears the canvas and runs KivPrintDocument with the document,
 * the view and that page. The checks cover the mapping, the scale limits, pens, layer choice and
 * empty pages, and that printing leaves the layer widths and the view's flags alone.
 */
#include "app/engine/print/KivPrintPage.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

#include "app/engine/document/CKivDoc.h"
#include "app/engine/document/KivDocumentHost.h"
#include "app/engine/view/CKivViewState.h"
#include "app/engine/view/tests/KivViewTestKit.h"
#include "base/CKivArrow.h"
#include "base/CKivLine.h"
#include "model/elements/CKivObLine.h"
#include "model/settings/CKivInst.h"
#include "model/settings/CKivLayer.h"
#include "model/tests/KivSettingsProfile.h"

namespace {

const CKivPoint kA4(210.0, 297.0);  // as a printer lists its papers: upright
const CKivPoint kA3(297.0, 420.0);

// The application printer as a document host sees it.
class SheetHost final : public KivDocumentHost {
public:
    // Tests write this directly or through KivPrinterSheet; the document and Page() both depend on
    // it.
    CKivPoint sheet;
    void ShowMessage(const CKivStream&) override {}
    std::optional<std::string> AskSaveFileName(const std::string&, const CKivStream&,
                                               const CKivStream&) override {
        return std::nullopt;
    }
    CKivPoint GetPrinterSheetSize() override { return sheet; }
};

TEST(KivPrinterSheet, TurnsThePaperByTheOrientationAndKeepsTheLastGoodSheet) {
    // The rejected rows cover an unknown paper, a zero side and a NaN side. NaN compares false
    // with every number, so a test written as "side <= 0" would let it through.
    const struct {
        KivPrinterPaper paper;
        int ok;
        CKivPoint want;
    } cases[] = {
        {{1, kA4, KIV_ORIENT_PORTRAIT}, 1, {210.0, 297.0}},
        {{1, kA4, KIV_ORIENT_LANDSCAPE}, 1, {297.0, 210.0}},
        {{0, kA4, KIV_ORIENT_PORTRAIT}, 0, {1.0, 2.0}},   // no paper reported
        {{1, {0.0, 297.0}, KIV_ORIENT_PORTRAIT}, 0, {1.0, 2.0}},
        {{1, {NAN, 297.0}, KIV_ORIENT_LANDSCAPE}, 0, {1.0, 2.0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.paper.known << " " << c.paper.size.x << " "
                                        << c.paper.orientation);
        // A start value that matches no paper, so a rejected case that still writes to the sheet
        // is noticed.
        CKivPoint sheet(1.0, 2.0);
        EXPECT_EQ(KivPrinterSheet(c.paper, sheet), c.ok);
        EXPECT_EQ(sheet, c.want);
    }
}

// A drawing in a document whose host answers for the printer, the view it is printed from, and
// a page of ten dots per millimetre whose printable area leaves 5 mm on each side of the sheet.
class KivPrintPageTest : public KivSettingsProfile {
protected:
    void SetUp() override {
        KivSettingsProfile::SetUp();
        inst = std::make_unique<CKivInst>();
        document = std::make_unique<CKivDoc>(*inst, &host);
        document->Layer.Get(3);
        shown = std::make_unique<CKivViewState>(*inst);
        shown->SetDocument(document.get());
        shown->UpdateDisplayers();
    }
    void TearDown() override {
        // Torn down in the reverse order of SetUp: the view points at the document, and the
        // document was built on *inst.
        shown.reset();
        document.reset();
        inst.reset();
        KivSettingsProfile::TearDown();
    }

    void AddLine(const CKivPoint& from, const CKivPoint& to, int layer = 0) {
        auto* line = new CKivObLine(inst.get(), document.get());
        line->Set(CKivLine(from, to), 0, CKivArrow(), layer, CKivStream());
        document->HistoryAdd(line);
        CKivList<CKivObject*> changed;
        document->DisplayAppend(line, changed);
    }
    // The page of the printer's sheet: printable area 10 mm smaller, 10 dots per mm.
    KivPrintPage Page() const {
        // An A4 landscape sheet of 297 x 210 gives 287 x 200 mm, hence 2870 x 2000 dots with the
        // centre at 1435, 1000. The expected coordinates in the tests below rest on these numbers.
        const CKivPoint printable = host.sheet - 10.0;
        return {printable * 10.0, printable};
    }
    void Print() {
        // Lets one test print several times and see only the calls of the last run.
        canvas.calls.clear();
        KivPrintDocument(*document, *shown, *inst, Page(), canvas, nullptr);
    }

    // The pen in force when the first line was drawn.
    std::string PenOfFirstLine() const {
        std::string pen;
        for (const std::string& call : canvas.calls) {
            // rfind with position 0 matches only at the start of the call. Later pens overwrite
            // earlier ones until the first line appears, so the result is the pen that line was
            // drawn with.
            if (call.rfind("pen ", 0) == 0) pen = call;
            if (call.rfind("line ", 0) == 0) return pen;
        }
        // Differs from any pen text, so a page without lines fails with a clear message.
        return "no line";
    }

    SheetHost host;
    std::unique_ptr<CKivInst> inst;
    std::unique_ptr<CKivDoc> document;
    std::unique_ptr<CKivViewState> shown;
    KivRecordingCanvas canvas;
};

TEST_F(KivPrintPageTest, MapsThePaperOntoTheCentreOfThePrintableAreaAtThePrintScale) {
    const CKivPoint a4Landscape(297.0, 210.0), a4Portrait(210.0, 297.0), a3(420.0, 297.0);
    // Flag 0 fits the drawing to the printer's sheet, flag 1 to the paper chosen in the settings,
    // and flag 2 takes the ratio in percent. A fit uses the smaller of the two side ratios: A3 on
    // upright A4 gives min(210 / 420, 297 / 297) = 0.5. It measures the whole sheet, not the
    // printable area, since A4 on A4 has to give exactly 1.
    const struct {
        const char* name;
        CKivPoint drawing;
        KivPrinterPaper printer;
        int flag;
        double ratio;
        double scale;
    } cases[] = {
        {"A4 on A4 landscape", a4Landscape, {1, kA4, KIV_ORIENT_LANDSCAPE}, 0, 100.0, 1.0},
        {"A4 on A4 portrait", a4Landscape, {1, kA4, KIV_ORIENT_PORTRAIT}, 0, 100.0, 210.0 / 297.0},
        {"A4 on A3 landscape", a4Landscape, {1, kA3, KIV_ORIENT_LANDSCAPE}, 0, 100.0,
         std::min(420.0 / 297.0, 297.0 / 210.0)},
        {"A3 on A4 landscape", a3, {1, kA4, KIV_ORIENT_LANDSCAPE}, 0, 100.0, 210.0 / 297.0},
        {"A3 on A4 portrait", a3, {1, kA4, KIV_ORIENT_PORTRAIT}, 0, 100.0, 0.5},
        {"portrait A4 on A4 portrait", a4Portrait, {1, kA4, KIV_ORIENT_PORTRAIT}, 0, 100.0, 1.0},
        {"A4 at 50 %", a4Landscape, {1, kA4, KIV_ORIENT_LANDSCAPE}, 2, 50.0, 0.5},
        {"A3 at 150 % on A4 portrait", a3, {1, kA4, KIV_ORIENT_PORTRAIT}, 2, 150.0, 1.5},
        // A3 (the fourth paper of the list) fitted for an A4 drawing, whatever the printer.
        {"A4 to the A3 paper", a4Landscape, {1, kA4, KIV_ORIENT_PORTRAIT}, 1, 100.0,
         std::min(420.0 / 297.0, 297.0 / 210.0)},
    };
    AddLine(CKivPoint(0.0, 0.0), CKivPoint(60.0, 40.0));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_EQ(KivPrinterSheet(c.printer, host.sheet), 1);
        document->Paper.PaperSize = c.drawing;
        document->Print.PrintMagFlag = c.flag;
        document->Print.PrintRatio = c.ratio;
        // Counted from 0, so 3 is the fourth paper. It is set for every row but may affect only
        // the one with flag 1.
        document->Print.PrintPaper = 3;
        // Checked before the drawing, so that a wrong scale is not mistaken for a wrong mapping.
        ASSERT_NEAR(document->GetPrintScale(), c.scale, 1e-12);
        Print();
        // Paper millimetre (x, y) lands x * scale mm right of and y * scale mm above the centre
        // of the printable area: ten dots a millimetre.
        const CKivPoint middle = Page().dots / 2.0;
        // The line ends at paper point (60, 40). At scale 0.5 on landscape A4 that is 1435 + 300 =
        // 1735 across and 1000 - 200 = 800 down; y is subtracted because dots count downwards.
        // Adding 0.5 before the cast rounds these positive values to the nearest dot.
        const int x = static_cast<int>(middle.x + 600.0 * c.scale + 0.5);
        const int y = static_cast<int>(middle.y - 400.0 * c.scale + 0.5);
        const std::string want = "line " + std::to_string(static_cast<int>(middle.x)) + "," +
                                 std::to_string(static_cast<int>(middle.y)) + " " +
                                 std::to_string(x) + "," + std::to_string(y);
        ASSERT_EQ(canvas.Only("line").size(), 1u);
        EXPECT_EQ(canvas.Only("line")[0], want);
    }
}

TEST_F(KivPrintPageTest, LimitsTheScaleToWhatAScreenCanTake) {
    KivPrinterSheet({1, kA4, KIV_ORIENT_LANDSCAPE}, host.sheet);
    document->Paper.PaperSize = CKivPoint(297.0, 210.0);
    document->Print.PrintMagFlag = 2;
    // One line for each limit. At 0.01 this one is a thousandth of a dot long and is not drawn,
    // while the next is 10 dots long and lies 1 dot above the centre. At 1000 this one becomes 100
    // dots, and the next lies 100000 dots above the centre, far off the page.
    AddLine(CKivPoint(0.0, 0.0), CKivPoint(0.01, 0.0));
    AddLine(CKivPoint(0.0, 10.0), CKivPoint(100.0, 10.0));
    // 1435, 1000: the centre of the page in dots.
    document->Print.PrintRatio = 0.5;  // 0.005 is taken as 0.01: 100 mm are 1 mm
    Print();
    EXPECT_EQ(canvas.Only("line"), (std::vector<std::string>{"line 1435,999 1445,999"}));
    document->Print.PrintRatio = 200000.0;  // 2000 is taken as 1000: 0.01 mm are 10 mm
    Print();
    EXPECT_EQ(canvas.Only("line"), (std::vector<std::string>{"line 1435,1000 1535,1000"}));
}

TEST_F(KivPrintPageTest, PrintsWithThePrintWidthsAndGivesTheScreenWidthsBack) {
    KivPrinterSheet({1, kA4, KIV_ORIENT_LANDSCAPE}, host.sheet);
    CKivLayer* layer = document->Layer.Get(0);
    // The two widths differ, so the pen tells which one was used and a swap left in place shows up
    // in the layer.
    layer->SetWidth(0);
    layer->SetPrint(3);
    layer->SetColor(CKivColor(0x0000ffu));
    AddLine(CKivPoint(0.0, 0.0), CKivPoint(10.0, 0.0));
    // The second print starts from the layer as the first left it, so a width that was not given
    // back would also spoil the next pen.
    for (int mono : {0, 1}) {
        SCOPED_TRACE(mono);
        document->Print.PrintMono = mono;
        Print();
        // The pen call lists style, width and colour in hex: the layer's ff in colour, 0 in mono.
        EXPECT_EQ(PenOfFirstLine(), mono ? "pen solid 3 0" : "pen solid 3 ff");
        EXPECT_EQ(layer->GetWidth(), 0);
        EXPECT_EQ(layer->GetPrint(), 3);
    }
    // Borrowing the print widths must not leave the drawing marked as changed.
    EXPECT_EQ(document->IsModified(), 0);
}

TEST_F(KivPrintPageTest, PrintsTheLayersTheWindowShowsAndTheAuxiliaryLayerAsTheSettingsSay) {
    KivPrinterSheet({1, kA4, KIV_ORIENT_LANDSCAPE}, host.sheet);
    // Makes layer 2 the auxiliary layer, so its line at y = 40 (dot row 1000 - 400 = 600) depends
    // on PrintAux.
    document->Layer.WriteAux = 2;
    AddLine(CKivPoint(0.0, 0.0), CKivPoint(10.0, 0.0), 0);
    AddLine(CKivPoint(0.0, 20.0), CKivPoint(10.0, 20.0), 1);
    AddLine(CKivPoint(0.0, 40.0), CKivPoint(10.0, 40.0), 2);
    // Hidden in the window, so its line at y = 20 (dot row 800) is missing from every expected
    // list.
    shown->GetDisplayers()[1].SetDisplay(0);
    // The first two rows set the window flag and PrintAux against each other: the auxiliary line
    // follows PrintAux even when the window says the opposite.
    const struct {
        int auxShown, printAux;
        std::vector<std::string> lines;
    } cases[] = {
        {1, 0, {"line 1435,1000 1535,1000"}},
        {0, 1, {"line 1435,1000 1535,1000", "line 1435,600 1535,600"}},
        {1, 1, {"line 1435,1000 1535,1000", "line 1435,600 1535,600"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.auxShown << " " << c.printAux);
        shown->GetDisplayers()[2].SetDisplay(c.auxShown);
        document->Print.PrintAux = c.printAux;
        Print();
        EXPECT_EQ(canvas.Only("line"), c.lines);
        // The window keeps its own flags.
        EXPECT_EQ(shown->IsLayerDisplayed(2), c.auxShown);
    }
}

TEST_F(KivPrintPageTest, DrawsNothingOnAPageOfNoSize) {
    // Gives the page something to draw, so an empty canvas can only come from the page size.
    AddLine(CKivPoint(0.0, 0.0), CKivPoint(10.0, 0.0));
    // One page has no width in dots, the other a negative height in millimetres; either alone has
    // to stop the drawing.
    for (const KivPrintPage page : {KivPrintPage{{0.0, 100.0}, {10.0, 10.0}},
                                    KivPrintPage{{100.0, 100.0}, {10.0, -1.0}}}) {
        KivPrintDocument(*document, *shown, *inst, page, canvas, nullptr);
        EXPECT_TRUE(canvas.calls.empty());
    }
}

}  // namespace
