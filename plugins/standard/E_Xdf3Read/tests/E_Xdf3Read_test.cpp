// The XDF 3 reader run through the real engine: a click in a drawing, the file chosen, the file's
// layers, settings and elements in that drawing as one undo step; and files that are not XDF 3
// or are damaged part way, which stop where they break and say so.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <string>
#include <vector>

#include "app/engine/lx/KivLx.h"
#include "model/elements/CKivObLine.h"
#include "model/elements/CKivObMark.h"
#include "model/elements/CKivObSizeN.h"
#include "model/elements/CKivObText.h"
#include "model/elements/CKivObject.h"
#include "model/settings/CKivCfLayer.h"
#include "model/settings/CKivLayer.h"
#include "platform/tests/KivFifoWatchdog.h"
#include "plugins/frame/tests/KivPluginHarness.h"

namespace {

// CP932 "行目", after the line number of a partly read file's message.
const std::string kLineWord = "\x8d\x73\x96\xda";

// Runs the plugin through the harness by choosing a file and clicking in a drawing, then inspects
// that drawing, the messages and the undo steps. Each read appends the file's 100 layers behind
// those the drawing already has, so expected layers are written as the file's own numbers and
// shifted by the count taken before the read. Messages, beeps and file dialogs pile up over a
// whole test, so loops compare against an earlier count or a running total. A case that needs an
// untouched drawing calls UseNewDrawing before its read.
class E_Xdf3ReadTest : public KivPluginHarness {
protected:
    void SetUp() override {
        KivPluginHarness::SetUp();
        ASSERT_TRUE(Start("E_Xdf3Read.so", 49402));
        // Taken before any read: the file's layer 0 lands at this index, so with 5 layers present
        // its layer 3 would be index 8.
        firstLayer_ = Doc().Layer.GetCount();
    }

    // Input goes to a new drawing of its own from here; every read adds 100 layers, and the
    // table has room for some ten reads.
    void UseNewDrawing() {
        OpenSecondDrawing();
        // Relies on the drawing just opened having the next index. The layer base is counted again
        // below because each drawing has its own layer table.
        Use(++drawing_);
        firstLayer_ = Doc(drawing_).Layer.GetCount();
    }

    // As the user reads a file: a click in the drawing, then the file chosen.
    void Read(const std::string& path) {
        // The answer has to be in place before the click: the click runs Ex_Event, which asks for
        // the file before it returns.
        ChooseFile(path);
        ClickAt({0, 0});
    }
    void ReadText(const std::string& bytes) {
        const std::string path = (folder_ / "in.xdf").string();
        // The stream is a temporary, so the file is flushed and closed at the end of this
        // statement, before Read opens it. Binary mode keeps the line ends and the \x1a byte just
        // as the test wrote them.
        std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
        Read(path);
    }

    CKivDoc& Drawing() { return Doc(drawing_); }
    // Layer index of the file's layer number.
    int FileLayer(int number) const { return firstLayer_ + number; }
    unsigned ScaleNum() { return Drawing().Paper.Scale.GetNumerator(); }
    unsigned ScaleDen() { return Drawing().Paper.Scale.GetDenominator(); }
    // The cast inside is unchecked, so kind must name exactly the element class given as T; a mask
    // of several kinds belongs with Elements instead.
    template <class T>
    std::vector<const T*> All(std::uint32_t kind) const {
        std::vector<const T*> out;
        for (const CKivObject* e : Elements(kind, drawing_))
            out.push_back(static_cast<const T*>(e));
        return out;
    }

    // These two change together: firstLayer_ is the layer count of the drawing with index
    // drawing_, and FileLayer gives wrong indices if one moves without the other.
    int drawing_ = 0;
    int firstLayer_ = 0;
};

TEST_F(E_Xdf3ReadTest, ReadsEverySectionAndElementKindOfAFile) {
    EXPECT_EQ(Request().prompt, 1);
    EXPECT_EQ(Request().kind, static_cast<std::int32_t>(InputKind::Document));
    Read(KIV_XDF3_SAMPLES "drawing35.xdf");

    ASSERT_EQ(FileDialogs().size(), 1u);
    EXPECT_EQ(FileDialogs()[0].title.Str(), "\x82\x77\x82\x63\x82\x65(Ver.3)\x93\xc7\x8d\x9e");
    EXPECT_EQ(FileDialogs()[0].pattern, "*.XDF");
    EXPECT_FALSE(FileDialogs()[0].save);
    EXPECT_TRUE(Messages().empty());
    EXPECT_EQ(UndoSteps(), 1);
    // Ex_Event finishes without asking for anything more, so the command is back at its first
    // request.
    EXPECT_EQ(Request().prompt, 1);  // ready for the next file

    // Settings; the file's scale and origin are applied once the file is read whole.
    CKivDoc& d = Doc();
    EXPECT_EQ(d.Info.Title.Str(), "\x95\xbd\x96\xca\x90\x7d");  // 平面図
    EXPECT_EQ(d.Info.Author.Str(), "K. Sato");
    EXPECT_POINT_NEAR(d.Paper.PaperSize, CKivPoint(420, 297), 0);  // installed A3 wins
    EXPECT_EQ(ScaleNum(), 50u);
    EXPECT_EQ(ScaleDen(), 1u);
    EXPECT_POINT_NEAR(d.Grid.Origin, CKivPoint(10, -20), 0);
    EXPECT_POINT_NEAR(d.Grid.Pitch, CKivPoint(5, 5), 0);
    EXPECT_POINT_NEAR(d.Style.ArrowSize, CKivPoint(3, 1), 0);
    EXPECT_EQ(d.Number.NumberFont.height, 3.5);  // kept through the dimension's own style
    EXPECT_EQ(d.Number.NumberFigure, 1);
    EXPECT_EQ(d.Number.NumberPress, 1);
    EXPECT_EQ(d.Size.SizeStyle.arrowKind, 2);
    EXPECT_EQ(d.Size.SizePosition, 1);
    EXPECT_EQ(d.Layer.WriteSize, FileLayer(3));
    EXPECT_EQ(d.Layer.WriteAux, FileLayer(9));
    EXPECT_EQ(d.Layer.GetAt(FileLayer(4))->GetName().Str(), "name 4");
    EXPECT_EQ(d.Layer.GetAt(FileLayer(10))->GetName().Str(), "Layer 10");

    const auto lines = All<CKivObLine>(OB_LINE);
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_POINT_NEAR(lines[0]->GetLine().p2, CKivPoint(100, 50), 0);  // taken at 1/1
    EXPECT_EQ(lines[0]->GetLayer(), FileLayer(2));
    EXPECT_EQ(lines[0]->GetPattern(), 1);
    EXPECT_EQ(lines[0]->GetArrow().start, 2);
    EXPECT_EQ(lines[0]->GetArrow().end, 2);
    EXPECT_EQ(lines[0]->GetTag().Str(), "tagged");

    const auto marks = All<CKivObMark>(OB_MARK);
    ASSERT_EQ(marks.size(), 1u);
    EXPECT_EQ(marks[0]->GetLayer(), FileLayer(9));  // auxiliary

    const auto texts = All<CKivObText>(OB_TEXT);
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0]->GetFont().face.Str(), "\x82\x6c\x82\x72 \x96\xbe\x92\xa9");
    EXPECT_EQ(texts[0]->GetFont().height, 6.0);
    EXPECT_EQ(texts[0]->GetLayer(), FileLayer(7));

    const auto sizes = All<CKivObSizeN>(OB_SIZE_N);
    ASSERT_EQ(sizes.size(), 1u);
    EXPECT_EQ(sizes[0]->GetType(), 0);                // horizontal
    EXPECT_EQ(sizes[0]->GetSize().arrowKind, 3);      // code 8
    EXPECT_EQ(sizes[0]->GetFont().height, 3.0);
    EXPECT_EQ(sizes[0]->GetCenter(), 0);
    EXPECT_EQ(sizes[0]->GetLayer(), FileLayer(3));    // the dimension layer of [SIZE_FLAG]
    EXPECT_POINT_NEAR(sizes[0]->GetPos(), CKivPoint(50, 10), 1e-12);

    const auto groups = Elements(OB_COMPOSE);
    ASSERT_EQ(groups.size(), 1u);
    EXPECT_EQ(groups[0]->GetMember().GetCount(), 2);
    EXPECT_EQ(groups[0]->GetTag().Str(), "pair");
    // Kinds are bit flags, so a single call counts all the curves together.
    EXPECT_EQ(Elements(OB_ARC | OB_CIRCLE | OB_ELLIPSE | OB_OVAL | OB_SPLINE).size(), 5u);
    EXPECT_EQ(Elements(OB_LOOP).size(), 2u);  // the loop and the fill
    EXPECT_EQ(Elements(OB_HATCH_L).size(), 1u);

    Undo();
    // One undo has to take back the whole file, group members included, whatever number of
    // elements it made.
    EXPECT_TRUE(Elements(0xFFFFF).empty());
}

TEST_F(E_Xdf3ReadTest, AFileOfOnlyTheVersionLineAddsTheHundredLayers) {
    ReadText("#XDF$3.0\r\n");
    EXPECT_TRUE(Messages().empty());
    ASSERT_EQ(Doc().Layer.GetCount(), firstLayer_ + 100);
    // Layer 15 expects the grey of layer 7, as a cycle of eight colours gives (15 = 8 + 7); layer
    // 99 then falls on place 3 of the cycle (99 = 12 * 8 + 3).
    const struct { int number; CKivColor colour; } cases[] = {
        {0, CKivColor(0, 0, 0)},    {1, CKivColor(255, 0, 0)},       {2, CKivColor(0, 255, 0)},
        {6, CKivColor(0, 255, 255)}, {7, CKivColor(128, 128, 128)}, {99, CKivColor(255, 255, 0)},
        {15, CKivColor(128, 128, 128)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.number);
        const CKivLayer* layer = Doc().Layer.GetAt(FileLayer(c.number));
        EXPECT_EQ(layer->GetName().Str(), "Layer " + std::to_string(c.number));
        EXPECT_EQ(layer->GetColor().GetRGB(), c.colour.GetRGB());
    }
    // The drawing starts at 1/2, so this is a change: a file read to its end without a [SCALE]
    // line leaves the drawing at 1/1.
    EXPECT_EQ(ScaleNum(), 1u);
    EXPECT_EQ(ScaleDen(), 1u);
    // Ex_Event calls CloseAction after every read, but the added layers alone do not count as a
    // step.
    EXPECT_EQ(UndoSteps(), 0);  // no element: nothing to undo
}

TEST_F(E_Xdf3ReadTest, AFileWithoutTheVersionMarkChangesNothingAndSaysSo) {
    // A version between the two known ones, an empty file, a file that starts with a section, and
    // a later version. All four go into the same drawing, which works because none of them may add
    // a layer.
    const std::string cases[] = {"#XDF$3.2\r\n[END]\r\n", "", "[ELEMENT]\r\n", "#XDF$4.00!\r\n"};
    for (const std::string& text : cases) {
        SCOPED_TRACE(text);
        ReadText(text);
        EXPECT_EQ(Drawing().Layer.GetCount(), firstLayer_);
        EXPECT_EQ(ScaleDen(), 2u);  // the drawing's own 1/2
    }
    EXPECT_EQ(Messages().size(), 4u);
    EXPECT_EQ(UndoSteps(), 0);  // a read that wrote nothing offers no undo

    // A file that cannot be opened is named; a pipe is refused without waiting for a writer.
    KivFifoWatchdog fifo((folder_ / "pipe.xdf").string());
    ASSERT_TRUE(fifo.Made());
    for (const char* name : {"missing.xdf", "pipe.xdf"}) {
        SCOPED_TRACE(name);
        const std::string path = (folder_ / name).string();
        const std::size_t told = Messages().size();
        Read(path);
        ASSERT_EQ(Messages().size(), told + 1);
        // rfind with position 0 is a test for "begins with": Tell puts the path on a line of its
        // own before the reason.
        EXPECT_EQ(Messages().back().rfind(path + "\n", 0), 0u);
    }
    // Opening a pipe for reading normally blocks until something opens it for writing, so a reader
    // that simply opened it would hang here.
    EXPECT_EQ(fifo.Waits(), 0);
    EXPECT_EQ(Drawing().Layer.GetCount(), firstLayer_);
}

TEST_F(E_Xdf3ReadTest, CancelBeepsAndACancelledFileDialogReadsNothing) {
    // Cancel is handled before the file is asked for, hence a beep and no dialog. Below, an empty
    // choice makes ChooseDrawingFile fail and Refuse gives the second beep; that path returns
    // before CloseAction, so there is no step.
    Cancel();
    EXPECT_EQ(Beeps(), 1);
    EXPECT_TRUE(FileDialogs().empty());

    ChooseFile(std::nullopt);
    ClickAt({0, 0});
    EXPECT_EQ(Beeps(), 2);
    EXPECT_EQ(FileDialogs().size(), 1u);
    EXPECT_EQ(UndoSteps(), 0);
    EXPECT_EQ(Request().prompt, 1);
}

TEST_F(E_Xdf3ReadTest, TakesTheScaleAsWholeTerms) {
    // From 1 upwards the value is cut to a whole numerator (2.9 gives 2/1); below 1 its reciprocal
    // is cut to a whole denominator (1 / 0.3 = 3.33 gives 1/3).
    const struct { const char* value; unsigned num, den; } cases[] = {
        {"100", 100, 1}, {"0.01", 1, 100}, {"0.3", 1, 3}, {"2.9", 2, 1},
        // No ratio of positive whole numbers: the drawing stays at 1/1.
        {"0", 1, 1}, {"-5", 1, 1}, {"1e300", 1, 1}, {"1e-300", 1, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        UseNewDrawing();
        ReadText(std::string("#XDF$3.0\n[SCALE]\t") + c.value + "\n");
        EXPECT_EQ(ScaleNum(), c.num);
        EXPECT_EQ(ScaleDen(), c.den);
    }
    // An unusable scale is not treated as damage: the read runs to its end and says nothing.
    EXPECT_TRUE(Messages().empty());
}

TEST_F(E_Xdf3ReadTest, LineEndsCodeGivesTheKindAtTheEndsItsBitsName) {
    // Bit 0 marks the start, bit 1 the end, and the remaining bits plus one give the kind. 13 is
    // binary 1101: start only, kind 3 + 1 = 4. 6 is 110: end only, kind 1 + 1 = 2. A negative code
    // gives no ends, although all bits of -1 are set.
    const struct { int code, start, end; } cases[] = {
        {7, 2, 2}, {5, 2, 0}, {6, 0, 2}, {0, 0, 0}, {1, 1, 0}, {13, 4, 0}, {-1, 0, 0},
    };
    std::string text = "#XDF$3.0\n[ELEMENT]\n";
    for (const auto& c : cases) text += "LINE\n0 0 1 1 0 0 " + std::to_string(c.code) + "\n";
    ReadText(text);
    const auto lines = All<CKivObLine>(OB_LINE);
    ASSERT_EQ(lines.size(), std::size(cases));
    for (std::size_t i = 0; i < lines.size(); ++i) {
        SCOPED_TRACE(cases[i].code);
        EXPECT_EQ(lines[i]->GetArrow().start, cases[i].start);
        EXPECT_EQ(lines[i]->GetArrow().end, cases[i].end);
    }
}

TEST_F(E_Xdf3ReadTest, CentresNumbersOnlyForAFlagDirectlyAfterTheArrowKind) {
    const struct { const char* value; int mode; } cases[] = {
        {"1 2 3 4 1T", 1}, {"1 2 3 4 1t", 1}, {"1 2 3 4 1 T", 0}, {"1 2 3 4 1", 0},
        {"1 2 3 4 1F", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        UseNewDrawing();
        ReadText(std::string("#XDF$3.0\n[SIZE]\t") + c.value + "\n");
        EXPECT_EQ(Drawing().Size.SizePosition, c.mode);
        // The fourth value is checked in every case to show that the flag, or its absence, does
        // not disturb the numbers before it.
        EXPECT_EQ(Drawing().Size.SizeStyle.overshoot, 4.0);
    }
}

TEST_F(E_Xdf3ReadTest, AnyValueAfterTheLastMakesTheElementAuxiliary) {
    // [AUX_FLAG] names layer 50 for auxiliary elements. The fourth value of a MARK counts by being
    // there, not by its size, so even 0 moves the second mark from its own layer 3 to 50.
    ReadText("#XDF$3.0\n[AUX_FLAG]\t1 50\n[ELEMENT]\nMARK\n1 2 3\nMARK\n1 2 3 0\nMARK\n1 2 3 x\n");
    const auto marks = All<CKivObMark>(OB_MARK);
    ASSERT_EQ(marks.size(), 3u);
    EXPECT_EQ(marks[0]->GetLayer(), FileLayer(3));
    EXPECT_EQ(marks[1]->GetLayer(), FileLayer(50));
    EXPECT_EQ(marks[2]->GetLayer(), FileLayer(3));  // no number: no value
}

TEST_F(E_Xdf3ReadTest, DimensionKindTextPointAndArrowFollowTheFileVersion) {
    // The text point goes onto the dimension line, then k line spacings along (sin, cos) of
    // its direction: up for a horizontal line, right (not left) for a vertical one.
    const struct {
        const char* version;
        const char* c;
        const char* d;
        const char* e;
        // The whole numbers that end the record: four in version 3.0, seven in 3.5. In both the
        // second is the arrow code and the last is k; the 9s in between must leave the checked
        // results alone.
        const char* ints;
        // The kind goes with the direction from c to d: 0 horizontal, 1 vertical, 2 slanting. In
        // 3.0 the arrow kind is the code plus one (2 gives 3), while 3.5 has its own mapping (20
        // gives 6, 7 stays 7).
        int kind, arrow;
        // First row: (5, 7) drops onto the line at (5, 5), then k = 2 spacings of 3 go up to (5,
        // 11). Second row: (3, 5) drops to (0, 5), then one spacing to the right gives (3, 5).
        // Third row: k = 0, so (0, 10) stays at its foot on the diagonal, (5, 5).
        CKivPoint text;
    } cases[] = {
        {"3.0", "0 5", "10 5", "5 7", "0 2 0 2", 0, 3, {5, 11}},
        {"3.0", "0 0", "0 10", "3 5", "0 0 0 1", 1, 1, {3, 5}},
        {"3.5", "0 0", "10 10", "0 10", "0 20 9 9 9 9 0", 2, 6, {5, 5}},
        {"3.5", "0 0", "0 10", "3 5", "0 7 0 0 0 0 1", 1, 7, {3, 5}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.version) + " " + c.c + " " + c.d);
        UseNewDrawing();
        ReadText(std::string("#XDF$") + c.version + "\n[ELEMENT]\nSIZE\n0 0 10 0 " + c.c + " " +
                 c.d + " " + c.e + " 1 1 1 1 2 2 0 0 3 " + c.ints + "\n\t10\n");
        const auto sizes = All<CKivObSizeN>(OB_SIZE_N);
        ASSERT_EQ(sizes.size(), 1u);
        const CKivObSizeN* size = sizes[0];
        EXPECT_EQ(size->GetType(), c.kind);
        EXPECT_EQ(size->GetSize().arrowKind, c.arrow);
        // The text stands on its own line after the numbers, and the tab before it is not part of
        // it.
        EXPECT_EQ(size->GetStr().Str(), "10");
        EXPECT_POINT_NEAR(size->GetPos(), c.text, 1e-12);
    }
    EXPECT_TRUE(Messages().empty());
}

TEST_F(E_Xdf3ReadTest, TextsTakeTheFaceOfTheLastFontLine) {
    // FONT stands between the first and second strings: it acts on what follows it, not on what
    // came before, and holds beyond the next element.
    ReadText("#XDF$3.0\n[ELEMENT]\nSTRING\n0 0 1 2 0 0 3 0\n\tfirst\nFONT\tGothic\n"
             "STRING\n0 0 1 2 0 1.5707963267948966 3 0\n\tsecond\nSTRING\n0 0 1 2 0 0 3 0\n"
             "\tthird\n");
    const auto texts = All<CKivObText>(OB_TEXT);
    ASSERT_EQ(texts.size(), 3u);
    EXPECT_EQ(texts[0]->GetFont().face.Str(), "");
    EXPECT_EQ(texts[1]->GetFont().face.Str(), "Gothic");
    EXPECT_NEAR(texts[1]->GetFont().angle.GetDeg(0), 90.0, 1e-9);  // radians in the file
    EXPECT_EQ(texts[2]->GetFont().face.Str(), "Gothic");
    EXPECT_EQ(texts[2]->GetStr().Str(), "third");
}

TEST_F(E_Xdf3ReadTest, EndsAtEndLineOrAtTheEndOfTheFile) {
    const std::string cases[] = {
        "#XDF$3.5\n[SCALE]\t2\n[ELEMENT]\nLINE\n0 0 1 1 0 0 0\n[END]\nnot read\n",
        "#XDF$3.5\n[SCALE]\t2\n[ELEMENT]\nLINE\n0 0 1 1 0 0 0\n",
        "#XDF$3.5\r\n[SCALE]\t2\r\n[ELEMENT]\r\nLINE\r\n0 0 1 1 0 0 0\r\n\x1a",
        "#XDF$3.5\n[SCALE]\t2\n[ELEMENT]\nLINE\n0 0 1 1 0 0 0",  // no line end: read whole
    };
    for (const std::string& text : cases) {
        SCOPED_TRACE(text);
        UseNewDrawing();
        ReadText(text);
        EXPECT_EQ(Lines(drawing_).size(), 1u);
        // The scale is applied only when a file counts as read whole, so 2 shows that each ending
        // was taken as a proper one. In the first case the text after [END] would otherwise stop
        // the read as an unknown element.
        EXPECT_EQ(ScaleNum(), 2u);
    }
    EXPECT_TRUE(Messages().empty());
}

// Each case follows a file that set its scale and made one line; the damage is on the line
// given. What was made stays at its place on the sheet, the drawing keeps its own scale and
// origin, and the message names the line.
TEST_F(E_Xdf3ReadTest, ADamagedFileStopsAtTheLineItCannotReadAndSaysWhich) {
    const std::string head = "#XDF$3.5\n[SCALE]\t100\n[ELEMENT]\nLINE\n0 0 1 1 0 0 0\n";
    const struct { const char* what; std::string body; int line, lines; } cases[] = {
        {"unknown section", "[BOGUS]\n", 6, 1},
        {"unknown element", "CURVE\n0 0\n", 6, 1},
        {"blank element line", "\n", 6, 1},
        {"too few numbers", "LINE\n0 0 1 1 0 0\n", 7, 1},
        {"no data line", "LINE\n", 7, 1},
        {"number out of range", "LINE\n0 0 1e999 1 0 0 0\n", 7, 1},
        {"no number", "LINE\n0 0 nan 1 0 0 0\n", 7, 1},
        {"layer past 99", "LINE\n0 0 1 1 100 0 0\n", 7, 1},
        {"layer below 0", "MARK\n0 0 -1\n", 7, 1},
        {"point count 0", "SPLINE\n0 0 0 0\n", 7, 1},
        {"negative point count", "LOOP\n-1 0 0\n", 7, 1},
        {"count beyond the file", "SPLINE\n2147483647 0 0 0\n0 0\n1 1\n", 10, 1},
        {"broken point line", "FILL\n3 0\n0 0\nx 1\n2 2\n", 9, 1},
        {"empty group", "GROUP\n0\n", 7, 1},
        {"group cut by a section", "GROUP\n2\nLINE\n0 0 1 1 0 0 0\n[END]\n", 10, 2},
        {"font at the end", "FONT\tMincho\n", 7, 1},
        {"line too long", std::string(70000, '1') + "\n", 6, 1},
        {"arrow kind overflow", "[ARROW]\t1 1 2147483647\n", 6, 1},
        {"base position 9", "[STRING]\t1 2 0 0 2 9 0\n\tface\n", 6, 1},
        {"no face line", "[STRING]\t1 2 0 0 2 0 0\n", 7, 1},
        {"paper of no size", "[PAPER]\tXX 0 297\n", 6, 1},
        {"short layer table", "[LAYER]\n1\n1\n", 9, 1},
        {"dimension layer past 99", "[SIZE_FLAG]\t1 100\n", 6, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        UseNewDrawing();
        CKivPoint origin(3, -4);
        LX_set_original(&Drawing(), &origin);
        const std::size_t messages = Messages().size();
        ReadText(head + c.body);
        EXPECT_EQ(Lines(drawing_).size(), static_cast<std::size_t>(c.lines));
        EXPECT_POINT_NEAR(All<CKivObLine>(OB_LINE)[0]->GetLine().p2, CKivPoint(1, 1), 1e-12);
        EXPECT_EQ(ScaleNum(), 1u);  // the drawing's own 1/2, not the file's 100
        EXPECT_EQ(ScaleDen(), 2u);
        EXPECT_POINT_NEAR(Drawing().Grid.Origin, origin, 0);
        // A broken read is closed like a whole one, so the user can take back what it made in one
        // step.
        EXPECT_EQ(UndoSteps(drawing_), 1);
        ASSERT_EQ(Messages().size(), messages + 1);
        // The number must open the message with the word directly behind it, so an expected 6
        // cannot match 60 or 16.
        EXPECT_EQ(Messages().back().rfind(std::to_string(c.line) + kLineWord, 0), 0u)
            << Messages().back().substr(0, 8);
    }
}

TEST_F(E_Xdf3ReadTest, AFileThatBreaksOffLeavesTheDrawingsFrameAndInformation) {
    CKivDoc& d = Drawing();
    CKivPoint origin(3, -4);
    LX_set_original(&d, &origin);
    // Copies of the values before the read, to compare with afterwards.
    const CKivPoint paper = d.Paper.PaperSize, pitch = d.Grid.Pitch;
    // The last line has six numbers where LINE needs seven. The text read whole further down
    // differs only in that seventh number.
    ReadText("#XDF$3.5\n[TITLE]\tnew\n[PAPER]\tXX 100 50\n[GRID]\t7 7\n[SCALE]\t100\n"
             "[ORIGIN]\t5 5\n[ELEMENT]\nLINE\n0 0 1 1 0 0\n");
    ASSERT_EQ(Messages().size(), 1u);
    EXPECT_EQ(d.Info.Title.Str(), "");
    EXPECT_POINT_NEAR(d.Paper.PaperSize, paper, 0);
    EXPECT_POINT_NEAR(d.Grid.Pitch, pitch, 0);
    EXPECT_EQ(ScaleDen(), 2u);
    EXPECT_POINT_NEAR(d.Grid.Origin, origin, 0);
    EXPECT_EQ(Elements(0xFFFFF).size(), 0u);

    // The same file read whole takes them all.
    UseNewDrawing();
    ReadText("#XDF$3.5\n[TITLE]\tnew\n[PAPER]\tXX 100 50\n[GRID]\t7 7\n[SCALE]\t100\n"
             "[ORIGIN]\t5 5\n[ELEMENT]\nLINE\n0 0 1 1 0 0 0\n");
    CKivDoc& whole = Drawing();
    EXPECT_EQ(whole.Info.Title.Str(), "new");
    // XX names no known paper, so the size comes from the two numbers; a known name such as A3
    // takes precedence over them.
    EXPECT_POINT_NEAR(whole.Paper.PaperSize, CKivPoint(100, 50), 0);
    EXPECT_POINT_NEAR(whole.Grid.Pitch, CKivPoint(7, 7), 0);
    EXPECT_EQ(ScaleNum(), 100u);
    EXPECT_POINT_NEAR(whole.Grid.Origin, CKivPoint(5, 5), 0);
    // The line keeps the file's coordinates although scale 100 and origin (5, 5) came before it in
    // the file: both are applied after the elements are made.
    EXPECT_POINT_NEAR(All<CKivObLine>(OB_LINE).at(0)->GetLine().p2, CKivPoint(1, 1), 1e-12);
}

TEST_F(E_Xdf3ReadTest, GroupsNestAsDeepAsADrawingFileHolds) {
    // Each level is two lines, GROUP and its member count of 1, with a single LINE at the bottom.
    auto nested = [](int depth) {
        std::string text = "#XDF$3.0\n[ELEMENT]\n";
        for (int i = 0; i < depth; ++i) text += "GROUP\n1\n";
        return text + "LINE\n0 0 1 1 0 0 0\n";
    };
    ReadText(nested(256));
    // Elements also counts groups inside other groups; only the outermost one stands in the
    // drawing itself.
    EXPECT_EQ(Elements(OB_COMPOSE).size(), 256u);
    EXPECT_TRUE(Messages().empty());

    UseNewDrawing();
    ReadText(nested(257));
    // A group is made once its members are, so a stop at the deepest level leaves none of the 256
    // groups around it.
    EXPECT_TRUE(Elements(OB_COMPOSE, drawing_).empty());
    ASSERT_EQ(Messages().size(), 1u);
    EXPECT_EQ(Messages()[0].rfind("515" + kLineWord, 0), 0u);  // the 257th GROUP line
}

TEST_F(E_Xdf3ReadTest, AFullLayerTableStopsTheReadBeforeAnyElement) {
    while (Doc().Layer.GetCount() < CKivCfLayer::kMaxLayers - 50) Doc().Layer.Append();
    // Only 50 places are left in the layer table and the file needs 100, so the read ends before
    // its LINE is reached.
    ReadText("#XDF$3.0\n[ELEMENT]\nLINE\n0 0 1 1 0 0 0\n");
    EXPECT_TRUE(Lines().empty());
    EXPECT_EQ(Messages().size(), 1u);
    EXPECT_EQ(UndoSteps(), 0);
}

}  // namespace
