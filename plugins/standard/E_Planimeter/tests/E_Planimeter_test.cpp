// The area command run through the real engine: vertices clicked and closed with Enter, the
// three answers its dialog shows, the value written as a text in the chosen unit, and the ways
// back by Cancel.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/engine/lx/KivLx.h"
#include "model/elements/CKivObText.h"
#include "model/settings/CKivConfig.h"
#include "plugins/frame/tests/KivPluginHarness.h"

namespace {

// Plays the area command step by step and checks what it asks for, shows and draws. Measure clicks
// the vertices and closes the polygon, which brings up the dialog; Answer and Set then read and
// write the plugin's own variables through the dialog bindings, AnswerDialog accepts or leaves it,
// and a further click places the text. The prompt number tells the step reached: 15 first vertex,
// 16 next vertex, 72 dialog, 29 placing.
enum { kAnswerMm = 1007, kAnswerCm = 1008, kAnswerM = 1009, kUnitCm = 1005, kUnitM = 1014,
       kDigits = 1016, kWrite = 1015 };

class E_PlanimeterTest : public KivPluginHarness {
protected:
    void SetUp() override {
        KivPluginHarness::SetUp();
        ASSERT_TRUE(Start("E_Planimeter.so", 49107));
    }

    // Must start at the first-vertex step with at least one vertex, since Enter does nothing
    // before the first click. Leaves the dialog open.
    void Measure(const std::vector<CKivPoint>& vertices) {
        for (const CKivPoint& p : vertices) ClickAt(p);
        Enter();
    }
    std::string Answer(int control) {
        CKivDialogItem* b = Binding(control);
        // The "?" matches no expected answer, so a missing binding shows up as a failed comparison
        // instead of a null access.
        return b != nullptr && b->streamVariable != nullptr ? b->streamVariable->Str() : "?";
    }
    void Set(int control, int value) {
        CKivDialogItem* b = Binding(control);
        // A failed assertion leaves only this helper; the calling test runs on.
        ASSERT_NE(b, nullptr);
        *b->intVariable = value;
    }

    struct Text {
        CKivPoint at;
        std::string text;
    };
    std::vector<Text> Texts() {
        std::vector<Text> out;
        for (const CKivObject* e : Elements(OB_TEXT)) {
            const auto* t = static_cast<const CKivObText*>(e);
            // Positions are converted from paper to real coordinates so that they compare directly
            // with the clicked point.
            out.push_back({Doc().ChangePoint(KIV_PAPER_TO_REAL, t->GetPos()), t->GetStr().Str()});
        }
        return out;
    }
};

// 100 by 100 gives 10000 mm², times 0.01 is 100 cm², times 1e-6 is 0.01 m².
const std::vector<CKivPoint> kSquare = {{0, 0}, {100, 0}, {100, 100}, {0, 100}};

TEST_F(E_PlanimeterTest, ShowsTheAreaInThreeUnitsAfterEnter) {
    Measure(kSquare);
    EXPECT_EQ(Request().prompt, 72);
    EXPECT_EQ(Request().kind, static_cast<std::int32_t>(InputKind::Dialog));
    EXPECT_EQ(Request().dialogId, 146);
    EXPECT_NE(Request().flags & RQ_KEY_INPUT, 0);
    EXPECT_EQ(Answer(kAnswerMm), "10000");
    EXPECT_EQ(Answer(kAnswerCm), "100");
    EXPECT_EQ(Answer(kAnswerM), "0.01");
    EXPECT_EQ(Beeps(), 0);
}

// Each polygon both ways round; the far-off sliver and the edge in line with the origin are
// where side-length (triangle) formulas lose the area or fail.
struct Polygon {
    const char* name;
    std::vector<CKivPoint> vertices;
    double mm2;
};
// The L is 20 x 10 plus 10 x 20, the triangle 20 x 20 / 2, the sliver 0.5 x 0.2. With fewer than
// three vertices the area sum has no terms and stays 0.
const Polygon kPolygons[] = {
    {"square", kSquare, 10000},
    {"concave L", {{0, 0}, {20, 0}, {20, 10}, {10, 10}, {10, 30}, {0, 30}}, 400},
    {"edge toward the origin", {{10, 10}, {30, 30}, {30, 10}}, 200},
    {"far-off sliver", {{100000, 100000}, {100000.5, 100000}, {100000.5, 100000.2},
                        {100000, 100000.2}}, 0.1},
    {"two vertices", {{0, 0}, {50, 50}}, 0},
    {"one vertex", {{7, 7}}, 0},
};

TEST_F(E_PlanimeterTest, MeasuresPolygonsEitherWayRound) {
    for (const Polygon& c : kPolygons) {
        for (bool reversed : {false, true}) {
            SCOPED_TRACE(std::string(c.name) + (reversed ? " reversed" : ""));
            std::vector<CKivPoint> v(c.vertices);
            // Reversing flips the sign of the cross products and also changes which vertex they
            // are taken about.
            if (reversed) v.assign(c.vertices.rbegin(), c.vertices.rend());
            Measure(v);
            ASSERT_EQ(Request().prompt, 72);
            EXPECT_NEAR(std::stod(Answer(kAnswerMm)), c.mm2, 1e-5);
            // Without this the next polygon's clicks would arrive while the dialog is still open.
            Cancel();  // back to the first vertex
        }
    }
    EXPECT_EQ(Beeps(), 0);
    EXPECT_TRUE(Elements(~0u).empty());
}

TEST_F(E_PlanimeterTest, CancelDropsTheLastVertexThenBeepsAtTheFirstStep) {
    ClickAt({0, 0});
    ClickAt({100, 0});
    ClickAt({100, 100});
    ClickAt({50, 50});
    // Were (50, 50) kept, the notch would cut the area to 7500.
    Cancel();  // the stray vertex
    ClickAt({0, 100});
    Enter();
    EXPECT_EQ(Answer(kAnswerMm), "10000");
    AnswerDialog(0);  // the dialog's escape button
    EXPECT_EQ(Request().prompt, 15);

    ClickAt({0, 0});
    ClickAt({5, 5});
    Cancel();
    EXPECT_EQ(Request().prompt, 16);
    // Drops the only vertex left, which returns to the first step without a beep; only a Cancel
    // made there beeps.
    Cancel();
    EXPECT_EQ(Request().prompt, 15);
    EXPECT_EQ(Beeps(), 0);
    Cancel();
    EXPECT_EQ(Beeps(), 1);
    EXPECT_EQ(Request().prompt, 15);
    EXPECT_TRUE(Elements(~0u).empty());
}

TEST_F(E_PlanimeterTest, WritesTheValueOfTheChosenUnitAtTheClick) {
    struct Case {
        int unit;
        const char* text;
    };
    // Unit 0 leaves both switches off, which selects mm².
    const Case cases[] = {{0, "10000"}, {kUnitCm, "100"}, {kUnitM, "0.01"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        Measure(kSquare);
        // The switches keep their values between rounds, so both are set each time: with cm² still
        // on, the m² round would write 100.
        Set(kUnitCm, c.unit == kUnitCm);
        Set(kUnitM, c.unit == kUnitM);
        Set(kWrite, 1);
        AnswerDialog(1);
        EXPECT_EQ(Request().prompt, 29);
        ClickAt({200, 50});
        EXPECT_EQ(Request().prompt, 15);
        const std::vector<Text> texts = Texts();
        ASSERT_FALSE(texts.empty());
        EXPECT_EQ(texts.back().text, c.text);
        EXPECT_POINT_NEAR(texts.back().at, CKivPoint(200, 50), 1e-9);
    }
    // One step for each text written; measuring and answering the dialog add none.
    EXPECT_EQ(UndoSteps(), 3);
    EXPECT_EQ(Beeps(), 0);
}

TEST_F(E_PlanimeterTest, WritesNothingWithoutTheWriteOption) {
    Measure(kSquare);
    AnswerDialog(1);
    EXPECT_EQ(Request().prompt, 15);
    EXPECT_TRUE(Elements(~0u).empty());
    EXPECT_EQ(UndoSteps(), 0);
}

TEST_F(E_PlanimeterTest, WritesWithTheDocumentsNumberFormatWhenAsked) {
    LX_set_zero_figure(&Doc(), 2);
    LX_set_zero_press(&Doc(), 0);
    CKivStream formatted;
    LX_make_zero(&Doc(), 100.0, &formatted, 1);
    // If both forms read the same, the final comparison could not tell which one was written.
    ASSERT_NE(formatted.Str(), "100");

    Measure(kSquare);
    Set(kUnitCm, 1);
    Set(kDigits, 1);
    Set(kWrite, 1);
    AnswerDialog(1);
    ClickAt({0, -50});
    const std::vector<Text> texts = Texts();
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0].text, formatted.Str());
}

TEST_F(E_PlanimeterTest, CancelWhilePlacingOpensTheUnchangedDialogAgain) {
    Measure(kSquare);
    Set(kUnitCm, 1);
    Set(kWrite, 1);
    AnswerDialog(1);
    Cancel();
    EXPECT_EQ(Request().prompt, 72);
    // The mm² field still shows mm², not the cm² text about to be written.
    EXPECT_EQ(Answer(kAnswerMm), "10000");
    EXPECT_EQ(*Binding(kUnitCm)->intVariable, 1);
    // Accepting again builds the text anew from the kept area and unit.
    AnswerDialog(1);
    ClickAt({10, 10});
    ASSERT_EQ(Texts().size(), 1u);
    EXPECT_EQ(Texts()[0].text, "100");
}

TEST_F(E_PlanimeterTest, RefusesAVertexBeyondTheTable) {
    // Fills the table exactly with a zigzag of 49 teeth, each 2 wide and 10 high, so the area is
    // 490 and not 0.
    for (int i = 0; i < 99; ++i) ClickAt({static_cast<double>(i), (i % 2) * 10.0});
    EXPECT_EQ(Beeps(), 0);
    ClickAt({500, 500});
    EXPECT_EQ(Beeps(), 1);
    EXPECT_EQ(Request().prompt, 16);
    // The refused click changed neither the step nor the vertices, so the polygon can still be
    // closed.
    Enter();
    EXPECT_EQ(Request().prompt, 72);
    EXPECT_NE(Answer(kAnswerMm), "0");
}

}  // namespace
