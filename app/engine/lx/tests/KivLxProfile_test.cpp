/*
 * Checks the plug-in calls for stored settings, installation tables, curve building and number
 * text, with a started application around the fixture's drawing. Tests set or read state directly
 * in the application, its installation or the drawing, make the LX_ call, and compare the result
 * with that state or with a value written out by hand. SetUp starts the application before it
 * registers the drawing, and TearDown ends it before the base fixture goes. Curve points come back
 * as heap objects in untyped lists, so the list helpers share the work of reading and freeing
 * them.
 */
#include "app/engine/lx/KivLx.h"

#include <gtest/gtest.h>

#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "app/engine/CKivAppCore.h"
#include "app/engine/command/CKivCommandEngine.h"
#include "app/engine/tests/KivDocFixture.h"
#include "app/engine/tests/KivTestHosts.h"
#include "base/CKivAtom.h"
#include "base/CKivEllipse.h"
#include "base/CKivOval.h"
#include "model/settings/CKivMark.h"
#include "model/settings/CKivPattern.h"
#include "model/settings/CKivTerminal.h"

namespace {

// A started application (its installation settings, its command engine over the folder of the
// test plug-ins) with the fixture's drawing open in it.
class KivLxProfileTest : public KivDocFixture {
protected:
    // The base fixture comes first because doc_ is passed on below. The assertion leaves SetUp
    // when the start fails, so the drawing is not registered with an application that never came
    // up.
    void SetUp() override {
        KivDocFixture::SetUp();
        app_ = std::make_unique<CKivAppCore>(appHost_, CKivStream(KIV_ENGINE_PLUGIN_DIR));
        ASSERT_TRUE(app_->InitInstance());
        app_->AddDocument(doc_.get());
    }
    // Undoes SetUp in reverse. The application was given a bare pointer to the drawing, so it is
    // ended and destroyed while the base fixture still holds that drawing.
    void TearDown() override {
        app_->ExitInstance(0);
        app_.reset();
        KivDocFixture::TearDown();
    }
    // The file name given here is also the section name that an empty section stands for once the
    // library is loaded. A failed assertion returns only from this helper, so the calling test
    // would run on with the failure recorded.
    void LoadPlugin() { ASSERT_TRUE(app_->GetCommandEngine()->LoadCommand(1, "LogPlugin.so")); }
    CKivInst& Inst() { return *app_->GetInst(); }

    // Copies the points and leaves the list and its objects as they were, so the caller still has
    // to free them with DeletePoints. The loop has no step of its own because GetNext moves p on
    // as it hands over the entry.
    static std::vector<CKivPoint> Points(const CKivVoidList& list) {
        std::vector<CKivPoint> out;
        for (CKivNode* p = list.GetHeadPosition(); p != nullptr;)
            out.push_back(*static_cast<CKivPoint*>(list.GetNext(p)));
        return out;
    }
    // Only for lists whose entries were created with new as CKivPoint. The list holds untyped
    // pointers, so the cast must name the type that was created, and a point on the stack must be
    // taken out beforehand.
    static void DeletePoints(CKivVoidList& list) {
        while (list.GetCount() > 0) delete static_cast<CKivPoint*>(list.RemoveHead());
    }
    // The row of points the segments join, as the curves are drawn.
    static std::vector<CKivPoint> Chain(CKivList<CKivAtom*>& segments) {
        std::vector<CKivPoint> out;
        // Empties the list and deletes each segment. Only the first one gives its start point,
        // later ones just their end, as a segment starts where the one before it ended. Segments
        // (0, 0)-(1, 0) and (1, 0)-(1, 1) become three points, so n segments give n + 1.
        while (segments.GetCount() > 0) {
            const auto* line = static_cast<CKivLine*>(segments.RemoveHead());
            if (out.empty()) out.push_back(line->p1);
            out.push_back(line->p2);
            delete line;
        }
        return out;
    }
    // The sizes are asserted first, which leaves the helper before want could be indexed past its
    // end. Coordinates are compared without tolerance, so both curves have to come from the same
    // arithmetic.
    static void ExpectSame(const std::vector<CKivPoint>& got, const std::vector<CKivPoint>& want) {
        ASSERT_EQ(got.size(), want.size());
        for (std::size_t i = 0; i < got.size(); ++i) {
            EXPECT_EQ(got[i].x, want[i].x) << i;
            EXPECT_EQ(got[i].y, want[i].y) << i;
        }
    }

    QuietAppHost appHost_;
    std::unique_ptr<CKivAppCore> app_;
};

// With the library loaded, an empty or null section means the one named after its file. Width is
// stored twice, 7 there and 9 under Mine, so a mixed-up section shows as the wrong number. The
// static getters look at the stored values without going through the LX_ calls.
TEST_F(KivLxProfileTest, EmptySectionIsTheLoadedLibraryAndOthersAreUsedAsPassed) {
    LoadPlugin();
    CKivStream key("Width"), empty(""), own("Mine");
    LX_ini_set_int(&key, 7, &empty);
    LX_ini_set_int(&key, 9, &own);
    EXPECT_EQ(CKivAppCore::GetIniInt("LogPlugin.so", "Width", 0), 7);
    EXPECT_EQ(CKivAppCore::GetIniInt("Mine", "Width", 0), 9);
    EXPECT_EQ(LX_ini_get_int(&key, 0, &empty), 7);
    EXPECT_EQ(LX_ini_get_int(&key, 0, nullptr), 7);
    EXPECT_EQ(LX_ini_get_int(&key, 0, &own), 9);
}

// With no section to fall back on, the setters must return quietly and the getters must hand back
// the caller's defaults: -3, 1.5 and dflt. The last check searches raw bytes for the key name, so
// it does not depend on guessing a section name.
TEST_F(KivLxProfileTest, WithoutALoadedLibraryAnEmptySectionReadsDefaultsAndWritesNothing) {
    CKivStream key("Width"), empty(""), text("abc"), fallback("dflt"), out;
    LX_ini_set_int(&key, 7, &empty);
    LX_ini_set_double(&key, 2.5, &empty);
    LX_ini_set_text(&key, &text, &empty);
    EXPECT_EQ(LX_ini_get_int(&key, -3, &empty), -3);
    EXPECT_EQ(LX_ini_get_double(&key, 1.5, &empty), 1.5);
    LX_ini_get_text(&key, &out, &fallback, &empty);
    EXPECT_EQ(out, "dflt");
    EXPECT_EQ(ReadBytes(path_).find("Width"), std::string::npos);
}

TEST_F(KivLxProfileTest, DoublesAreWrittenWithoutTrailingZerosAndReadFromTheFirstNumber) {
    CKivStream key("Value"), section("Mine");
    const struct {
        double value;
        const char* text;
    } written[] = {{2.5, "2.5"}, {3.0, "3"}, {0.125, "0.125"}, {-40.0, "-40"}};
    // Each value is checked in both directions: the stored text must be the short form, such as 3
    // for 3.0, and reading it must give the same double again. These values are exact in binary,
    // so plain equality is enough.
    for (const auto& c : written) {
        LX_ini_set_double(&key, c.value, &section);
        EXPECT_EQ(CKivAppCore::GetIniText("Mine", "Value", ""), c.text);
        EXPECT_EQ(LX_ini_get_double(&key, 9.0, &section), c.value);
    }
    const struct {
        const char* text;
        double want;
    } read[] = {{"abc", 9.0}, {"", 9.0}, {" 2.5mm", 2.5}, {"12 34", 12.0}, {"1e400", 9.0}};
    // Leading blanks are skipped and reading stops at the first character that cannot belong to
    // the number. Text without a number gives the default 9.0, and so does 1e400, which is beyond
    // the range of a double.
    for (const auto& c : read) {
        SCOPED_TRACE(c.text);
        CKivAppCore::SetIniText("Mine", "Value", c.text);
        EXPECT_EQ(LX_ini_get_double(&key, 9.0, &section), c.want);
    }
    CKivStream missing("Missing");
    EXPECT_EQ(LX_ini_get_double(&missing, 9.0, &section), 9.0);
}

// out starts as old, so a getter that left it alone would fail. The key passes through three
// states: missing gives the default, a stored text comes back byte for byte, and a stored empty
// text comes back empty and not as the default.
TEST_F(KivLxProfileTest, TextsGiveTheDefaultOnlyWhenTheKeyIsMissing) {
    CKivStream key("Name"), section("Mine"), value("\x8e\x9a"), fallback("none"), out("old");
    LX_ini_get_text(&key, &out, &fallback, &section);
    EXPECT_EQ(out, "none");
    LX_ini_set_text(&key, &value, &section);
    LX_ini_get_text(&key, &out, &fallback, &section);
    EXPECT_EQ(out, "\x8e\x9a");
    CKivStream empty("");
    LX_ini_set_text(&key, &empty, &section);
    LX_ini_get_text(&key, &out, &fallback, &section);
    EXPECT_EQ(out, "");
}

TEST_F(KivLxProfileTest, TableNamesFollowTheInstallationAndAreEmptyOutsideIt) {
    // A row puts the plug-in's count and name functions next to what the installation itself says.
    // Entry 0 is dereferenced while the rows are built, so each of the tables needs at least one
    // entry.
    const struct {
        int (*count)();
        CKivStream* (*name)(int);
        int installed;
        const CKivStream* first;
    } tables[] = {
        {LX_inst_get_mark_count, LX_inst_get_mark_name, Inst().Mark.GetCount(),
         &Inst().Mark.GetEntry(0)->GetName()},
        {LX_inst_get_terminal_count, LX_inst_get_terminal_name, Inst().Terminal.GetCount(),
         &Inst().Terminal.GetEntry(0)->GetName()},
        {LX_inst_get_pattern_count, LX_inst_get_pattern_name, Inst().Pattern.GetCount(),
         &Inst().Pattern.GetEntry(0)->GetName()},
    };
    for (const auto& t : tables) {
        EXPECT_EQ(t.count(), t.installed);
        // Pointers are compared here, not texts: a valid index gives the table's own name and no
        // copy.
        EXPECT_EQ(t.name(0), t.first);
        // Tried are the index below the table, the first one past its end and the largest int. The
        // caller can write into the text it gets, so after such a write the next call must again
        // give an empty one.
        for (int outside : {-1, t.installed, std::numeric_limits<int>::max()}) {
            CKivStream* name = t.name(outside);
            ASSERT_NE(name, nullptr);
            EXPECT_EQ(*name, "");
            *name = "scribbled";
            EXPECT_EQ(*t.name(outside), "");
        }
    }
}

TEST_F(KivLxProfileTest, PapersAreFoundEitherWayRound) {
    const int count = LX_inst_get_paper_count();
    ASSERT_GT(count, 0);
    CKivPoint a4(297, 210), portrait(210, 297), odd(123, 45);
    // The index is looked up by size, so the test does not depend on the order of the table. 210 x
    // 297 and 297 x 210 must lead to the same entry, while 123 x 45 matches none and gives -1.
    const int index = LX_inst_get_paper_type(&portrait);
    ASSERT_GE(index, 0);
    EXPECT_EQ(index, LX_inst_get_paper_type(&a4));
    EXPECT_EQ(LX_inst_get_paper_type(&odd), -1);
    CKivStream name;
    CKivPoint size;
    LX_inst_get_paper_name(index, &name);
    LX_inst_get_paper_size(index, &size);
    EXPECT_EQ(name, "A4");
    EXPECT_EQ(size.x, 297);
    EXPECT_EQ(size.y, 210);
    // Outside the table the out arguments stay.
    for (int outside : {-1, count}) {
        LX_inst_get_paper_name(outside, &name);
        LX_inst_get_paper_size(outside, &size);
        EXPECT_EQ(name, "A4");
        EXPECT_EQ(size.x, 297);
    }
}

TEST_F(KivLxProfileTest, FoldersAreTheStoredTextsOfKindsTwoAndThree) {
    Inst().File.PlanFolder = "..\\Plan";
    Inst().File.PartsFolder = "..\\Parts";
    const struct {
        int kind;
        const char* want;
    } cases[] = {{1, "kept"}, {2, "..\\Plan"}, {3, "..\\Parts"}, {4, "kept"}, {-2, "kept"}};
    // The text kept shows that a kind other than 2 and 3 leaves out alone. The relative folders
    // come back exactly as stored and are not resolved to full paths.
    for (const auto& c : cases) {
        CKivStream out("kept");
        LX_inst_get_folder(c.kind, &out);
        EXPECT_EQ(out, c.want) << c.kind;
    }
    Inst().Tool.LimitStep = 7.5;
    // The step comes back as a value, the start as the address of the installation's own member,
    // so whoever holds that address sees later changes.
    EXPECT_EQ(LX_inst_get_limit_step(), 7.5);
    EXPECT_EQ(LX_inst_get_limit_start(), &Inst().Tool.LimitStart);
}

TEST_F(KivLxProfileTest, OvalsAndEllipsesBecomeTheChainOfTheirInstalledPolygon) {
    // LX_make_oval takes no count of chords and goes by this setting. It must equal the 72 given
    // to Make below, or the two chains would differ.
    Inst().Tool.CircleDivide = 72;
    CKivOval oval(CKivPoint(10, 5), CKivPoint(20, 8), CKivAngle(30.0, 0));
    CKivList<CKivAtom*> segments;
    oval.Make(72, segments);
    const std::vector<CKivPoint> want = Chain(segments);
    CKivVoidList out;
    CKivPoint kept(1, 2);
    out.AddTail(&kept);  // what the caller had stays in front
    LX_make_oval(&oval, &out);
    ASSERT_EQ(out.GetHead(), &kept);
    // kept lives on the stack, so it has to leave the list before DeletePoints deletes the
    // entries.
    out.RemoveHead();
    EXPECT_EQ(out.GetCount(), 73);  // 72 chords, the first vertex repeated at the end
    ExpectSame(Points(out), want);
    DeletePoints(out);

    CKivEllipse arc(oval, CKivAngle(0.0, 0), CKivAngle(90.0, 0));
    // Chain has emptied segments and DeletePoints has emptied out, so both lists can be used again
    // for the quarter arc.
    arc.Make(72, segments);
    const std::vector<CKivPoint> wantArc = Chain(segments);
    LX_make_ellipse(&arc, &out);
    ExpectSame(Points(out), wantArc);
    DeletePoints(out);
}

TEST_F(KivLxProfileTest, SplinesRunThroughCopiesOfTheCallersPoints) {
    CKivPoint a(0, 0), b(10, 10), c(20, 0);
    CKivVoidList points;
    points.AddTail(&a);
    points.AddTail(&b);
    points.AddTail(&c);
    for (bool closed : {false, true}) {
        CKivVoidList out;
        if (closed)
            LX_make_loop(&points, &out);
        else
            LX_make_spline(&points, &out);
        const std::vector<CKivPoint> got = Points(out);
        // More than three points shows that the curve was divided and the given points not merely
        // passed on. The open curve ends at c, the closed one comes back to a.
        ASSERT_GT(got.size(), 3u);
        EXPECT_TRUE(got.front() == a);
        EXPECT_TRUE(got.back() == (closed ? a : c));
        for (const CKivPoint& p : got) EXPECT_NE(&p, &a);
        DeletePoints(out);
    }
    EXPECT_EQ(points.GetCount(), 3);
    EXPECT_EQ(b.x, 10);
    EXPECT_EQ(b.y, 10);
}

TEST_F(KivLxProfileTest, NumberTextFollowsTheDrawingsFormat) {
    // figure is the number of decimals and press drops their trailing zeros. Grouping by thousands
    // needs both divide from the drawing and grouping from the caller. With figure 2 and press 1,
    // 12.50 is cut to 12.5, while 12.00 loses its point as well and becomes 12.
    const struct {
        int figure, press, divide, grouping;
        double value;
        const char* want;
    } cases[] = {
        {2, 1, 0, 0, 12.5, "12.5"},
        {2, 1, 0, 0, 12.0, "12"},
        {2, 1, 0, 0, 0.0, "0"},
        {2, 1, 0, 0, 12.345, "12.35"},  // the printing's own rounding
        {2, 0, 0, 0, 12.5, "12.50"},
        {0, 1, 0, 0, 120.0, "120"},     // no decimals: zeros of the integer stay
        {2, 1, 1, 1, 1234567.25, "1,234,567.25"},
        {2, 1, 1, 1, 123.5, "123.5"},
        {2, 1, 1, 1, -123.0, "-123"},    // the sign is no digit
        {2, 1, 1, 1, -1234.0, "-1,234"},
        {0, 1, 1, 1, 1000000.0, "1,000,000"},
        {2, 1, 0, 1, 1234567.25, "1234567.25"},  // the drawing does not group
        {2, 1, 1, 0, 1234567.25, "1234567.25"},  // the caller does not ask for it
        {-5, 1, 0, 0, 120.0, "120"},     // figure counts out of reason are held to 0..15
        {1000, 0, 0, 0, 0.5, "0.500000000000000"},
        {1000000, 1, 1, 1, 1e300, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        // LX_make_zero takes these three from the drawing, so they are set before each call. Only
        // the grouping wish is an argument.
        doc_->Number.NumberFigure = c.figure;
        doc_->Number.NumberPress = c.press;
        doc_->Number.NumberDivide = c.divide;
        CKivStream out("old");
        LX_make_zero(doc_.get(), c.value, &out, c.grouping);
        // The null row is 1e300, checked by length and beginning only. Since 301 = 1 + 100 x 3,
        // the first group is a single digit and a comma stands before each of the 100 groups that
        // follow. The zero decimals are dropped and add nothing.
        if (c.want != nullptr) {
            EXPECT_EQ(out, c.want);
        } else {
            // Whole, however long: 301 digits and 100 commas.
            EXPECT_EQ(out.GetLength(), 401);
            EXPECT_EQ(out.Str().substr(0, 5), "1,000");
        }
    }
}

}  // namespace
