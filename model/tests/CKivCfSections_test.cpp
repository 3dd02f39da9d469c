// The eight settings sections other than the layers: their new-drawing defaults, profile keys,
// drawing-file records and archive records.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "base/CKivFile.h"
#include "base/CKivStream.h"
#include "model/settings/CKivArchive.h"
#include "model/settings/CKivCfGrid.h"
#include "model/settings/CKivCfInfo.h"
#include "model/settings/CKivCfNumber.h"
#include "model/settings/CKivCfPaper.h"
#include "model/settings/CKivCfPrint.h"
#include "model/settings/CKivCfSize.h"
#include "model/settings/CKivCfStyle.h"
#include "model/settings/CKivCfText.h"
#include "model/settings/KivProfile.h"
#include "SettingsTestFiles.h"

namespace {

using kivtest::Double;
using kivtest::Int32;

// Every field of a section in its text form, so that two sections compare as one string.
std::string Fields(const CKivCfGrid& s) {
    // Each point contributes two numbers, so the result has six: the defaults read "10,10,0,0,0,0"
    // for pitch, origin and reference.
    return KivJoin({CKivStream(s.Pitch), CKivStream(s.Origin), CKivStream(s.Reference)}).Str();
}
std::string Fields(const CKivCfInfo& s) {
    return KivJoin({s.Title, s.Title2, s.Title3, s.Date, s.Remarks, s.Author}).Str();
}
std::string Fields(const CKivCfSize& s) {
    // The style alone gives five numbers, followed by the position and the four texts. An empty
    // last text leaves a trailing comma.
    return KivJoin({CKivStream(s.SizeStyle), CKivStream(s.SizePosition), s.SizeRadius,
                    s.SizeDiameter, s.SizeAngle, s.SizeNormal})
        .Str();
}
std::string Fields(const CKivCfStyle& s) {
    return KivJoin({CKivStream(s.LinePattern), CKivStream(s.MarkType), CKivStream(s.ArrowType),
                    CKivStream(s.ArrowSize)})
        .Str();
}
std::string Fields(const CKivCfPaper& s) {
    // Compares the two scale terms and also the ratio derived from them: "1,1,1,0,297,210" is
    // terms 1 and 1, ratio 1, unit 0 and the size.
    return KivJoin({s.Scale.ToText(), CKivStream(s.Scale.GetDouble()), CKivStream(s.Unit),
                    CKivStream(s.PaperSize)})
        .Str();
}
std::string Fields(const CKivCfText& s) { return CKivStream(s.TextFont).Str(); }
std::string Fields(const CKivCfNumber& s) {
    return KivJoin({CKivStream(s.NumberFont), CKivStream(s.NumberFigure),
                    CKivStream(s.NumberPress), CKivStream(s.NumberDivide)})
        .Str();
}
std::string Fields(const CKivCfPrint& s) {
    return KivJoin({CKivStream(s.PrintAux), CKivStream(s.PrintMono), CKivStream(s.PrintVector),
                    CKivStream(s.PrintMagFlag), CKivStream(s.PrintPaper),
                    CKivStream(s.PrintRatio)})
        .Str();
}

// One drawing's worth of sections, in the order of the drawing file.
struct Sections {
    CKivCfInfo info;
    CKivCfPaper paper;
    CKivCfPrint print;
    CKivCfStyle style;
    CKivCfGrid grid;
    CKivCfText text;
    CKivCfNumber number;
    CKivCfSize size;

    // The bars keep the section borders visible, so a value that slipped into a neighbouring
    // section cannot compare equal.
    std::string AllFields() const {
        return Fields(info) + "|" + Fields(paper) + "|" + Fields(print) + "|" + Fields(style) +
               "|" + Fields(grid) + "|" + Fields(text) + "|" + Fields(number) + "|" + Fields(size);
    }
    // The profile sections load in the drawing configuration's order; Info has none.
    void Load() {
        // All seven sections share one profile section, so their key names must not collide.
        grid.Load("Config");
        size.Load("Config");
        style.Load("Config");
        paper.Load("Config");
        text.Load("Config");
        number.Load("Config");
        print.Load("Config");
    }
    void Save() const {
        // The call order fixes the order of the keys in the profile. Each Save must leave the keys
        // of the others in place, unlike the layer table's Save, which replaces its whole section.
        grid.Save("Config");
        size.Save("Config");
        style.Save("Config");
        paper.Save("Config");
        text.Save("Config");
        number.Save("Config");
        print.Save("Config");
    }
    void Serialize(CKivArchive& ar) {
        // The archive has no headers between the records, so storing and loading must follow this
        // one order. Moving a call would make files stored earlier unreadable.
        info.Serialize(ar);
        paper.Serialize(ar);
        print.Serialize(ar);
        style.Serialize(ar);
        grid.Serialize(ar);
        text.Serialize(ar);
        number.Serialize(ar);
        size.Serialize(ar);
    }
};

// Values unlike every default, with texts that need their trail bytes kept.
void FillSample(Sections& s) {
    s.info.Title = "\x95\x5c\x91\xe8";  // CP932 "表題": trail byte 0x5C
    s.info.Title2 = "";
    // The comma and space must survive: each info text has a line of its own and is not split into
    // tokens.
    s.info.Title3 = "Third, line";
    s.info.Date = "2024/04/01";
    s.info.Remarks = "a b";
    s.info.Author = "Author";
    s.paper.Scale = CKivScale(1, 100);
    s.paper.Unit = 1;
    s.paper.PaperSize = CKivPoint(420, 297);
    s.print.PrintAux = 1;
    s.print.PrintMono = 1;
    s.print.PrintVector = 1;
    s.print.PrintMagFlag = 2;
    s.print.PrintPaper = 3;
    s.print.PrintRatio = 72.5;
    s.style.LinePattern = 2;
    s.style.MarkType = 3;
    // The drawing file and the profile both put the arrow size before the arrow type: "3,0.75
    // 1,6".
    s.style.ArrowType = CKivArrow(1, 6);
    s.style.ArrowSize = CKivPoint(3, 0.75);
    s.grid.Pitch = CKivPoint(5, 2.5);
    s.grid.Origin = CKivPoint(10, -20);
    // The font name is the last field and contains a space, so a font needs a record line to
    // itself.
    s.text.TextFont = CKivFont(CKivStream("3,5,0.5,90,4,6,\x82\x6c\x82\x72 Mincho"));
    s.number.NumberFont = CKivFont(CKivStream("2.5,3.5,0,0,1,4,Gothic"));
    s.number.NumberFigure = 3;
    s.number.NumberPress = 0;
    s.number.NumberDivide = 0;
    s.size.SizeStyle = CKivSize(CKivStream("2,3,1.5,4,6"));
    // The value texts stay empty here, as neither the drawing-file record nor the archive carries
    // them. Tests that compare after such a read put the loaded defaults in their place.
    s.size.SizePosition = 1;
}

// The sample as its drawing file records, each after its header line.
const char kSampleXdf[] =
    "[INFO]\r\n"
    "\t\x95\x5c\x91\xe8\r\n"
    "\t\r\n"
    "\tThird, line\r\n"
    "\t2024/04/01\r\n"
    "\ta b\r\n"
    "\tAuthor\r\n"
    "[PAPER]\r\n"
    "\t420,297\r\n"
    "\t1,100 1\r\n"
    "[PRINT]\r\n"
    "\t1 1 1 2 3 72.5\r\n"
    "[STYLE]\r\n"
    "\t2 3 3,0.75 1,6\r\n"
    "[GRID]\r\n"
    "\t10,-20 5,2.5\r\n"
    "[TEXT]\r\n"
    "\t3,5,0.5,90,4,6,\x82\x6c\x82\x72 Mincho\r\n"
    "[NUMBER]\r\n"
    "\t2.5,3.5,0,0,1,4,Gothic\r\n"
    "\t3 0 0\r\n"
    "[SIZE]\r\n"
    "\t2,3,1.5,4,6 1\r\n";

class CKivCfSections : public kivtest::SettingsFiles {};

}  // namespace

TEST_F(CKivCfSections, EmptyProfileGivesTheNewDrawingDefaults) {
    Sections s;
    // A value away from the origin shows that a profile Load also sets the reference point, here
    // to the default origin 0,0.
    s.grid.Reference = CKivPoint(7, 7);
    s.Load();
    EXPECT_EQ(Fields(s.grid), "10,10,0,0,0,0");
    // The fourth text is empty by default, hence the comma at the end.
    EXPECT_EQ(Fields(s.size), "1.5,5,1,5,1,0,R,\x83\xd3,\x81\x8b,");
    EXPECT_EQ(Fields(s.style), "0,0,0,0,2,0.5");
    EXPECT_EQ(Fields(s.paper), "1,1,1,0,297,210");
    EXPECT_EQ(Fields(s.number), CKivStream(CKivFont()).Str() + ",2,1,1");
    EXPECT_EQ(Fields(s.text), CKivStream(CKivFont()).Str());
    EXPECT_EQ(Fields(s.print), "0,0,0,0,0,100");
}

TEST_F(CKivCfSections, SaveWritesEveryKeyInOrderAndLoadReadsItBack) {
    Sections saved;
    FillSample(saved);
    saved.size.SizeRadius = "Rad";
    // The text contains an equals sign itself, so reading has to split the line "SizeNormal=L=" at
    // the first one only.
    saved.size.SizeNormal = "L=";
    saved.Save();
    EXPECT_EQ(ProfileText(),
              "[Config]\r\n"
              "Grid=5,2.5\r\nOrigin=10,-20\r\n"
              "Size=2,3,1.5,4,6\r\nSizePosition=1\r\nSizeRadius=Rad\r\n"
              "SizeDiameter=\r\nSizeAngle=\r\nSizeNormal=L=\r\n"
              "LinePattern=2\r\nMarkType=3\r\nArrowSize=3,0.75\r\nArrowType=1,6\r\n"
              "Paper=420,297\r\nScale=1,100\r\nUnit=1\r\n"
              "TextFont=3,5,0.5,90,4,6,\x82\x6c\x82\x72 Mincho\r\n"
              "NumberFont=2.5,3.5,0,0,1,4,Gothic\r\nNumberFigure=3\r\nNumberPress=0\r\n"
              "NumberDivide=0\r\n"
              "PrintAux=1\r\nPrintMono=1\r\nPrintVector=1\r\nPrintMagFlag=2\r\nPrintPaper=3\r\n"
              "PrintRatio=72.5\r\n");

    Sections loaded;
    loaded.Load();
    // The reference point has no key: Load sets it to the origin it has just read, 10,-20.
    saved.grid.Reference = saved.grid.Origin;
    // The info texts have no profile keys, so the loaded section still holds what its constructor
    // gave it.
    saved.info = CKivCfInfo();
    // SizeDiameter and SizeAngle were saved as keys without a value and must come back empty.
    // Their default texts apply only when the key is absent.
    EXPECT_EQ(loaded.AllFields(), saved.AllFields());
}

// A value that cannot be read from the profile keeps what the section held for its fields.
TEST_F(CKivCfSections, MalformedProfileValuesKeepTheFieldsTheyCannotSupply) {
    WriteProfile(
        "[Config]\nGrid=4\nScale=0,50\nPaper=x,100\nPrintRatio=wide\nTextFont=2,3\n"
        "ArrowType=5\n");
    Sections s;
    s.Load();
    // The key is present, so the default pitch 10,10 does not step in: 4 fills x, and y keeps the
    // 0 it was constructed with.
    EXPECT_EQ(Fields(s.grid), "4,0,0,0,0,0");
    // The size "x,100" is taken term by term, leaving x at 0. The scale "0,50" is refused as a
    // whole and stays 1,1.
    EXPECT_EQ(Fields(s.paper), "1,1,1,0,0,100");  // no scale with a zero term
    EXPECT_EQ(s.print.PrintRatio, 100.0);
    EXPECT_EQ(s.style.ArrowType.start, 5);
    EXPECT_EQ(s.style.ArrowType.end, 0);
    // Only width and height were given, so the expected font is a default one with just those two
    // changed.
    CKivFont want;
    want.width = 2;
    want.height = 3;
    EXPECT_EQ(Fields(s.text), CKivStream(want).Str());
}

TEST_F(CKivCfSections, DrawingFileRecordsRoundTrip) {
    Sections saved;
    Sections loaded;
    FillSample(saved);
    // Supplies the default value texts, which must still be there after the records are read.
    loaded.Load();
    // Unlike a profile Load, reading a grid record must leave this point alone, even though the
    // origin changes to 10,-20.
    loaded.grid.Reference = CKivPoint(7, 7);
    // Each record after its header, in the order of the drawing file.
    const struct {
        // Each row pairs one section's writer and reader, so the same table drives both passes.
        // The lambdas refer to saved and loaded, which outlive it.
        const char* header;
        std::function<int(CKivFile&)> save, load;
    } records[] = {
        {"[INFO]", [&](CKivFile& f) { return saved.info.Xdf4Save(f); },
         [&](CKivFile& f) { return loaded.info.Xdf4Load(f); }},
        {"[PAPER]", [&](CKivFile& f) { return saved.paper.Xdf4Save(f); },
         [&](CKivFile& f) { return loaded.paper.Xdf4Load(f); }},
        {"[PRINT]", [&](CKivFile& f) { return saved.print.Xdf4Save(f); },
         [&](CKivFile& f) { return loaded.print.Xdf4Load(f); }},
        {"[STYLE]", [&](CKivFile& f) { return saved.style.Xdf4Save(f); },
         [&](CKivFile& f) { return loaded.style.Xdf4Load(f); }},
        {"[GRID]", [&](CKivFile& f) { return saved.grid.Xdf4Save(f); },
         [&](CKivFile& f) { return loaded.grid.Xdf4Load(f); }},
        {"[TEXT]", [&](CKivFile& f) { return saved.text.Xdf4Save(f); },
         [&](CKivFile& f) { return loaded.text.Xdf4Load(f); }},
        {"[NUMBER]", [&](CKivFile& f) { return saved.number.Xdf4Save(f); },
         [&](CKivFile& f) { return loaded.number.Xdf4Load(f); }},
        {"[SIZE]", [&](CKivFile& f) { return saved.size.Xdf4Save(f); },
         [&](CKivFile& f) { return loaded.size.Xdf4Load(f); }},
    };
    EXPECT_EQ(SaveXdf([&](CKivFile& f) {
                  for (const auto& r : records) {
                      // The headers are written here because a section writes only the lines below
                      // its own.
                      EXPECT_EQ(f.PutString(r.header), 1);
                      EXPECT_EQ(r.save(f), 1) << r.header;
                  }
              }),
              kSampleXdf);

    CKivFile file;
    OpenXdf(file, kSampleXdf);
    for (const auto& r : records) {
        // Each reader must consume exactly its own lines, six for the info and two each for paper
        // and number. One line more or less and the next header would not match.
        CKivStream header;
        file.GetString(header);
        EXPECT_EQ(header, r.header);
        EXPECT_EQ(r.load(file), 1) << r.header;
    }
    // The records carry neither the reference point nor the value texts: those stay.
    saved.grid.Reference = CKivPoint(7, 7);
    // The loaded side still has the texts from its profile defaults, while the sample left them
    // empty, so the expected side takes those defaults.
    saved.size.SizeRadius = "R";
    saved.size.SizeDiameter = "\x83\xd3";
    saved.size.SizeAngle = "\x81\x8b";
    EXPECT_EQ(loaded.AllFields(), saved.AllFields());
}

TEST_F(CKivCfSections, DefaultPrintAndScaledPaperRecords) {
    CKivCfPrint print;
    print.Load("Config");
    EXPECT_EQ(SaveXdf([&](CKivFile& f) { print.Xdf4Save(f); }), "\t0 0 0 0 0 100\r\n");

    CKivCfPaper paper;
    paper.Load("Config");
    // Only the scale and unit change. The size line goes first with its default 297,210, then
    // scale and unit share the second line.
    paper.Scale = CKivScale(1, 100);
    paper.Unit = 1;
    EXPECT_EQ(SaveXdf([&](CKivFile& f) { paper.Xdf4Save(f); }), "\t297,210\r\n\t1,100 1\r\n");
}

// Each record read from a file cut short reports 0 and keeps what it read before the gap.
TEST_F(CKivCfSections, RecordsCutShortReportTheMissingLine) {
    Sections s;
    s.Load();
    // Generic, as the sections share no base type here. Each call opens its text as a new file,
    // while the section keeps the results of earlier calls.
    auto read = [&](const std::string& text, auto& section) {
        CKivFile file;
        OpenXdf(file, text);
        return section.Xdf4Load(file);
    };
    EXPECT_EQ(read("", s.grid), 0);
    EXPECT_EQ(read("", s.size), 0);
    EXPECT_EQ(read("", s.style), 0);
    EXPECT_EQ(read("", s.text), 0);
    EXPECT_EQ(read("", s.print), 0);
    // Two of six lines: the titles read so far stay, and the other texts remain empty.
    EXPECT_EQ(read("\tA\n\tB\n", s.info), 0);
    EXPECT_EQ(Fields(s.info), "A,B,,,,");
    // The size is stored before the second line is found to be absent, so it changes while scale
    // and unit keep their defaults.
    EXPECT_EQ(read("\t100,50\n", s.paper), 0);
    EXPECT_EQ(Fields(s.paper), "1,1,1,0,100,50");
    // The font line was complete, so the font is stored and the figures on the absent second line
    // keep 2,1,1.
    EXPECT_EQ(read("\t1,2,3,4,5,6,F\n", s.number), 0);
    EXPECT_EQ(Fields(s.number), "1,2,3,4,5,6,F,2,1,1");
    // Tokens that do not convert leave their fields.
    EXPECT_EQ(read("\t1 x 1\n", s.print), 1);
    EXPECT_EQ(Fields(s.print), "1,0,1,0,0,100");
    // The surplus " 1" after the size is ignored. On the second line the scale 1,0 is refused, but
    // the unit 2 behind it is still taken.
    EXPECT_EQ(read("\t0,100 1\n\t1,0 2\n", s.paper), 1);
    EXPECT_EQ(Fields(s.paper), "1,1,1,2,0,100");  // no scale with a zero term

    CKivFile closed;
    EXPECT_EQ(s.info.Xdf4Save(closed), 0);
    EXPECT_EQ(s.paper.Xdf4Save(closed), 0);
    EXPECT_EQ(s.number.Xdf4Save(closed), 0);
    EXPECT_EQ(s.grid.Xdf4Save(closed), 0);
}

TEST_F(CKivCfSections, InfoTextsLoseSeparatorsAtTheirEnds) {
    CKivCfInfo info;
    info.Title = " lead";
    info.Title2 = ",comma";
    info.Title3 = "trail\t";
    const std::string bytes = SaveXdf([&](CKivFile& f) { info.Xdf4Save(f); });
    // Writing adds the leading tab and line end but leaves the texts untouched; the separators are
    // lost on reading.
    EXPECT_EQ(bytes, "\t lead\r\n\t,comma\r\n\ttrail\t\r\n\t\r\n\t\r\n\t\r\n");
    CKivCfInfo read;
    CKivFile file;
    OpenXdf(file, bytes);
    EXPECT_EQ(read.Xdf4Load(file), 1);
    // Spaces, commas and tabs go at both ends only; inside a text they stay, as "Third, line"
    // shows in the record test.
    EXPECT_EQ(Fields(read), "lead,comma,trail,,,");
}

TEST_F(CKivCfSections, ArchiveRecordsRoundTrip) {
    Sections saved;
    FillSample(saved);
    const std::string bytes = kivtest::Store([&](CKivArchive& ar) { saved.Serialize(ar); });

    Sections loaded;
    loaded.Load();
    kivtest::Load(bytes, [&](CKivArchive& ar) { loaded.Serialize(ar); });
    // After the archive read the reference point is CKivPoint(), not the origin 10,-20 that was
    // just read.
    saved.grid.Reference = CKivPoint();
    saved.size.SizeRadius = "R";
    saved.size.SizeDiameter = "\x83\xd3";
    saved.size.SizeAngle = "\x81\x8b";
    EXPECT_EQ(loaded.AllFields(), saved.AllFields());
}

TEST(CKivCfPaper, ArchiveRecordIsSizeScaleAndUnit) {
    CKivCfPaper paper;
    paper.PaperSize = CKivPoint(297, 210);
    paper.Scale = CKivScale(1, 200);
    paper.Unit = 1;
    // Two doubles and three 32-bit integers, 28 bytes without padding or a stored ratio.
    const std::string bytes = Double(297) + Double(210) + Int32(1) + Int32(200) + Int32(1);
    EXPECT_EQ(kivtest::Store([&](CKivArchive& ar) { paper.Serialize(ar); }), bytes);

    CKivCfPaper read;
    kivtest::Load(bytes, [&](CKivArchive& ar) { read.Serialize(ar); });
    // Only the terms 1 and 200 are stored, so the ratio has to be derived again on reading: 1 /
    // 200 = 0.005.
    EXPECT_EQ(read.Scale.GetDouble(), 0.005);
    EXPECT_EQ(Fields(read), Fields(paper));

    // A zero term from an archive gives no scale that divides by zero.
    kivtest::Load(Double(1) + Double(1) + Int32(0) + Int32(200) + Int32(0),
                  [&](CKivArchive& ar) { read.Serialize(ar); });
    // The section held 1,200 before this read. The refused terms do not keep that 0.005 but give a
    // ratio of 1, unlike the text forms, where a refused scale leaves the old one.
    EXPECT_EQ(read.Scale.GetDouble(), 1.0);
}

TEST(CKivCfPrint, ArchiveRecordIsFiveIntegersThenTheRatio) {
    CKivCfPrint print;
    // PrintMono and PrintVector are left as constructed and appear as the two zeros after the
    // first integer.
    print.PrintAux = 1;
    print.PrintMagFlag = 2;
    print.PrintPaper = 4;
    print.PrintRatio = 50;
    EXPECT_EQ(kivtest::Store([&](CKivArchive& ar) { print.Serialize(ar); }),
              Int32(1) + Int32(0) + Int32(0) + Int32(2) + Int32(4) + Double(50));
}

// The steps build on each other: 297,210 becomes 210,297 with orientation 0 and returns to 297,210
// with 1.
const struct {
    double width, height;
    int orient;          // GetOrient
    const char* after0;  // the size after SetOrient(0)
    const char* after1;
} kOrients[] = {
    {297, 210, 1, "210,297", "297,210"},
    {210, 297, 0, "210,297", "297,210"},
    {100, 100, 1, "100,100", "100,100"},  // square counts as landscape and never changes
};

TEST(CKivCfPaper, OrientationExchangesWidthAndHeightOnlyWhenItDiffers) {
    for (auto c : kOrients) {
        SCOPED_TRACE(c.width);
        CKivCfPaper paper;
        paper.PaperSize = CKivPoint(c.width, c.height);
        EXPECT_EQ(paper.GetOrient(), c.orient);
        // A value other than 0 or 1 is ignored, so the width must still be the one given.
        paper.SetOrient(2);
        EXPECT_EQ(paper.PaperSize.x, c.width);
        paper.SetOrient(0);
        EXPECT_EQ(CKivStream(paper.PaperSize), c.after0);
        paper.SetOrient(1);
        EXPECT_EQ(CKivStream(paper.PaperSize), c.after1);
    }
}

TEST(CKivCfPaper, UnitIsMillimetresOnlyForZero) {
    CKivCfPaper paper;
    // Unit 5 stands for any nonzero value: it gives the same text and factor as unit 1.
    const struct {
        int unit;
        const char* text;
        double scale;
    } cases[] = {{0, "mm", 1.0}, {1, "M", 1000.0}, {5, "M", 1000.0}};
    for (auto c : cases) {
        paper.Unit = c.unit;
        EXPECT_EQ(paper.GetUnitText(), c.text);
        EXPECT_EQ(paper.GetUnitScale(), c.scale);
    }
}
