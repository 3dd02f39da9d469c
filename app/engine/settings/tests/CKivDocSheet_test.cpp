// The document settings sheet and its pages, played through scripted controls: what each page
// shows of the drawing, what it stores back, and what Cancel and the defaults button do.
#include "app/engine/settings/CKivDocSheet.h"

#include <gtest/gtest.h>

#include "app/engine/settings/CKivCfGridPage.h"
#include "app/engine/settings/CKivCfLayerPage.h"
#include "app/engine/settings/CKivSettingsPage.h"
#include "app/engine/settings/tests/KivFakeControls.h"
#include "app/engine/settings/tests/KivSettingsFixture.h"
#include "base/CKivArrow.h"
#include "base/CKivLine.h"
#include "model/elements/CKivObLine.h"
#include "model/settings/CKivLayer.h"
#include "platform/Profile.h"

namespace {

KivFakeControls GridForm() {
    return KivFakeControls({1062, 1063, 3228, 3229, 3230, 1050, 1051, 1052, 1053, 1054, 1055,
                            1056, 1057, 1058, 1059, 1060, 1061});
}
// The tests below use 1100 as the layer list, 1101 as the name, 1104 as the colour, 1105 as the
// width and 1112 as the print value; 4424 adds a layer and 4457 deletes one.
KivFakeControls LayerForm() {
    return KivFakeControls({1100, 1101, 1104, 1105, 1106, 1112, 1113, 4424, 4457, 1107, 1108,
                            1109, 1110, 1111, 4454});
}
// The second argument lists the radio groups by their first button. In the group of 1044, position
// 0 is portrait (1044) and position 1 is landscape (1043).
KivFakeControls PaperForm() {
    return KivFakeControls({1040, 1041, 1042, 4460}, {{1044, 1043}, {3231, 3232}});
}
KivFakeControls PrintForm() {
    return KivFakeControls({4408, 4409, 4411, 4451, 4453, 4442}, {{4450, 4447, 4407}});
}
KivFakeControls NumberForm() {
    return KivFakeControls({1081, 1087, 1088, 1089, 1090, 1082, 1083, 1084, 4456});
}
// Names no ids; it stands in for pages whose controls no test in this file reads or sets.
KivFakeControls AnyForm() { return KivFakeControls({}); }

// Every page of a sheet on its own scripted form.
struct SheetForms {
    KivFakeControls layer = LayerForm(), grid = GridForm(), style = AnyForm(),
                    number = NumberForm(), size = AnyForm(), text = AnyForm(),
                    paper = PaperForm(), print = PrintForm(), info = AnyForm();
    void Attach(CKivDocSheet& sheet) {
        // The order must be that of the sheet's page indices, since each form is attached by its
        // position here. A new page needs an entry at its own index, or the loop runs past the
        // array. The sheet gets plain pointers, so the forms must outlive its use of them.
        KivFakeControls* all[] = {&layer, &grid, &style, &number, &size,
                                  &text, &paper, &print, &info};
        for (int i = 0; i < CKivDocSheet::kPageCount; ++i) sheet.SetControls(i, all[i]);
    }
};

// Page texts are CP932, while the literals they are compared with are UTF-8.
std::string Utf8(const CKivStream& text) { return kiv::platform::Cp932ToUtf8(text.Str()); }

class CKivDocSheetTest : public KivSettingsFixture {
protected:
    void SetUp() override {
        KivSettingsFixture::SetUp();
        // The remembered page is static and outlives a sheet, so without this reset a test would
        // start on the page an earlier one closed on.
        CKivDocSheet::SetRememberedPage(0);
    }
    // Runs the sheet through EditSettings; play gets the sheet on the forms, shown on its
    // start page, and returns how it ends.
    int Edit(const std::function<int(CKivDocSheet&, SheetForms&)>& play) {
        // The lambda refers to play, which lives only as long as this call, so each Edit installs
        // a new one before it calls EditSettings.
        host_.sheet = [&](CKivDocSheet& sheet) {
            forms_.Attach(sheet);
            sheet.ShowPage(sheet.GetStartPage());
            const int result = play(sheet, forms_);
            sheet.Close();
            return result;
        };
        return doc_->EditSettings();
    }
    // The layer page shown, for the layer tests.
    CKivCfLayerPage& OpenLayers(CKivDocSheet& sheet) {
        // Drives the sheet directly rather than through EditSettings, so it stays open between the
        // steps of a test. The cast relies on kLayerPage being the index of the layer page.
        forms_.Attach(sheet);
        sheet.ShowPage(CKivDocSheet::kLayerPage);
        return static_cast<CKivCfLayerPage&>(sheet.GetPage(CKivDocSheet::kLayerPage));
    }
    void Select(std::vector<int> rows) {
        // Setting the fake's selection tells nobody, so the change is sent by hand, as if the user
        // had clicked the rows. It goes through layerSheet_, which must be set first.
        forms_.layer[1100].selected = std::move(rows);
        layerSheet_->OnNotify(1100, KivPageNotify::SelChange);
    }
    // An element displayed on the layer.
    void Occupy(int layer) {
        auto* e = new CKivObLine(inst_.get(), doc_.get());
        // The geometry is arbitrary; what counts for the tests is the layer the line is given.
        e->Set(CKivLine(CKivPoint(0, 0), CKivPoint(1, 1)), 0, CKivArrow(), layer, "");
        doc_->HistoryAdd(e);
        CKivList<CKivObject*> changed;
        doc_->DisplayAppend(e, changed);
    }

    SheetForms forms_;
    // Not owned. It is null except in the layer tests, which must point it at each sheet they
    // create.
    CKivDocSheet* layerSheet_ = nullptr;
};

// At 1:100 a pitch of 10 mm on paper stands for 1000 mm, shown as 1 with the unit M. The typed 2
// is 2000 mm, stored as 2000 / 100 = 20. Had the grid page taken up the new 1:200 scale, it would
// have stored 2000 / 200 = 10, the old value, so the check below tells the two apart.
TEST_F(CKivDocSheetTest, GridPitchIsShownInDrawingUnitsAndStoredInPaperMillimetres) {
    doc_->Paper.Scale = CKivScale(1, 100);
    doc_->Paper.Unit = 1;
    doc_->Grid.Pitch = CKivPoint(10, 10);
    CKivDocSheet::SetRememberedPage(CKivDocSheet::kGridPage);
    const int result = Edit([](CKivDocSheet& sheet, SheetForms& f) {
        EXPECT_EQ(Utf8(f.grid[1062].text), "1");
        EXPECT_EQ(Utf8(f.grid[3228].text), "M");
        // The paper page changes the scale meanwhile: the grid keeps the opening's.
        EXPECT_TRUE(sheet.ChangePage(CKivDocSheet::kPaperPage));
        f.paper[4460].selected = {0};  // the built-in list's first: 1 / 200
        sheet.OnNotify(4460, KivPageNotify::SelChange);
        EXPECT_TRUE(sheet.ChangePage(CKivDocSheet::kGridPage));
        // Typed without a notification; OnOK alone has to collect it.
        f.grid[1062].text = "2";
        return sheet.OnOK() ? CKivDocSheet::kOk : CKivDocSheet::kCancel;
    });
    EXPECT_EQ(result, CKivDocSheet::kOk);
    EXPECT_DOUBLE_EQ(doc_->Grid.Pitch.x, 20.0);
    // The height was never touched and must come through the conversion to drawing units and back
    // unchanged.
    EXPECT_DOUBLE_EQ(doc_->Grid.Pitch.y, 10.0);
    EXPECT_DOUBLE_EQ(doc_->Paper.Scale.GetDouble(), 1.0 / 200);
    EXPECT_EQ(doc_->IsModified(), 1);  // the settings are saved with the drawing
}

TEST_F(CKivDocSheetTest, GridButtonsPutTheOriginOnThePaperOrTheReferencePoint) {
    doc_->Paper.PaperSize = CKivPoint(420, 297);
    doc_->Grid.Reference = CKivPoint(7, -3);
    // Origins are measured from the centre of the paper, so the corners lie at half its size: 420
    // / 2 = 210 and 297 / 2 = 148.5, with y growing upwards.
    const struct { std::int32_t button; CKivPoint origin; } cases[] = {
        {1057, {0, 0}},           // "&5": the centre
        {1061, {210, 148.5}},     // "&9": top right
        {1053, {-210, -148.5}},   // "&1": bottom left
        {1055, {210, -148.5}},    // "&3": bottom right
        {1059, {-210, 148.5}},    // "&7": top left
        {1052, {7, -3}},          // the reference point
    };
    Edit([&](CKivDocSheet& sheet, SheetForms& f) {
        sheet.ChangePage(CKivDocSheet::kGridPage);
        for (const auto& c : cases) {
            SCOPED_TRACE(c.button);
            sheet.OnNotify(c.button, KivPageNotify::Clicked);
            // The click itself changes the drawing; neither leaving the page nor OK is needed.
            EXPECT_EQ(doc_->Grid.Origin, c.origin);
            // The expected number goes through the page's own formatting, so the test does not
            // depend on how decimals are written.
            EXPECT_EQ(Utf8(f.grid[1050].text), Utf8(KivDdx::DoubleText(c.origin.x)));
        }
        return CKivDocSheet::kOk;
    });
}

// The two pages store at different moments: the layer page on each notification, the grid page
// when it is left. Cancel has to undo both.
TEST_F(CKivDocSheetTest, CancelPutsBackWhatTheShownPagesChanged) {
    const CKivPoint pitch = doc_->Grid.Pitch;
    const int layers = doc_->Layer.GetCount();
    const CKivStream firstName = doc_->Layer.GetAt(0)->GetName();
    const int result = Edit([&](CKivDocSheet& sheet, SheetForms& f) {
        // Layer page: a layer added, the first renamed.
        sheet.OnNotify(4424, KivPageNotify::Clicked);
        // Adding a layer selects the new one, so the selection goes back to row 0 before the
        // rename.
        f.layer[1100].selected = {0};
        sheet.OnNotify(1100, KivPageNotify::SelChange);
        f.layer[1101].text = "Walls";
        sheet.OnNotify(1101, KivPageNotify::EditChange);
        EXPECT_EQ(doc_->Layer.GetAt(0)->GetName(), "Walls");
        // Grid page: a new pitch, stored when the page is left.
        sheet.ChangePage(CKivDocSheet::kGridPage);
        f.grid[1062].text = "123";
        EXPECT_TRUE(sheet.ChangePage(CKivDocSheet::kInfoPage));
        EXPECT_DOUBLE_EQ(doc_->Grid.Pitch.x, 123.0);
        sheet.OnCancel();
        return CKivDocSheet::kCancel;
    });
    EXPECT_EQ(result, CKivDocSheet::kCancel);
    EXPECT_EQ(doc_->Grid.Pitch, pitch);
    EXPECT_EQ(doc_->Layer.GetCount(), layers);
    EXPECT_EQ(doc_->Layer.GetAt(0)->GetName(), firstName);
    EXPECT_EQ(doc_->IsModified(), 0);  // nothing was kept
    // The sheet opens next time on the page it was closed on.
    EXPECT_EQ(CKivDocSheet::GetRememberedPage(), CKivDocSheet::kInfoPage);
}

// A number followed by letters is refused as a whole, not read as 12. The refusal puts the focus
// on the edit and holds back both a page change and OK, while Cancel still ends the sheet.
TEST_F(CKivDocSheetTest, ANumberThatCannotBeReadKeepsThePageOpen) {
    Edit([&](CKivDocSheet& sheet, SheetForms& f) {
        sheet.ChangePage(CKivDocSheet::kGridPage);
        f.grid[1050].text = "12mm";
        EXPECT_FALSE(sheet.ChangePage(CKivDocSheet::kPaperPage));
        EXPECT_EQ(sheet.GetActivePage(), CKivDocSheet::kGridPage);
        EXPECT_EQ(f.grid.focus, 1050);
        // Counted before OnOK is tried, so this is the message of the refused page change alone.
        EXPECT_EQ(f.grid.messages.size(), 1u);
        EXPECT_FALSE(sheet.OnOK());
        sheet.OnCancel();
        return CKivDocSheet::kCancel;
    });
}

TEST_F(CKivDocSheetTest, DefaultsButtonStoresTheSettingsAsTheyStandThenClosesAsOk) {
    doc_->Grid.Pitch = CKivPoint(10, 10);
    CKivDocSheet::SetRememberedPage(CKivDocSheet::kGridPage);
    Edit([](CKivDocSheet& sheet, SheetForms& f) {
        // No notification follows, so the drawing still has a pitch of 10 when the button is
        // pressed.
        f.grid[1062].text = "25";
        return sheet.OnSetDefault() ? CKivDocSheet::kOk : CKivDocSheet::kCancel;
    });
    // The typed width reached the drawing only with the OK after the profile was written.
    EXPECT_DOUBLE_EQ(doc_->Grid.Pitch.x, 25.0);
    // A new drawing starts from the stored defaults, so its pitch shows what the button wrote: 10,
    // not the typed 25.
    CKivDoc fresh(*inst_);
    EXPECT_DOUBLE_EQ(fresh.Grid.Pitch.x, 10.0);
}

// The first two entries of the list start from the drawing's own paper. A size of 333 by 222
// matches no known paper in either orientation and is called Free.
TEST_F(CKivDocSheetTest, PrintPaperListNamesTheDrawingsPaper) {
    const struct { CKivPoint size; const char* first; } cases[] = {
        {{297, 210}, "A4 -> A0"},
        {{210, 297}, "A4 -> A0"},  // either orientation
        {{333, 222}, "Free -> A0"},
    };
    for (const auto& c : cases) {
        doc_->Paper.PaperSize = c.size;
        CKivDocSheet::SetRememberedPage(CKivDocSheet::kPrintPage);
        Edit([&](CKivDocSheet&, SheetForms& f) {
            EXPECT_EQ(Utf8(f.print[4451].items.at(0)), c.first);
            // Only the first four characters are compared, "A4 -" or "Free", so the second entry's
            // target paper is left open.
            EXPECT_EQ(Utf8(f.print[4451].items.at(1)).substr(0, 4), std::string(c.first, 4));
            return CKivDocSheet::kCancel;
        });
    }
}

TEST_F(CKivDocSheetTest, PaperChoiceKeepsTheOrientationAndSizesFollow) {
    doc_->Paper.PaperSize = CKivPoint(210, 297);  // A4 portrait
    CKivDocSheet::SetRememberedPage(CKivDocSheet::kPaperPage);
    Edit([&](CKivDocSheet& sheet, SheetForms& f) {
        EXPECT_EQ(f.paper.GetRadio(1044), 0);
        // The list gives A3 as 420 by 297. The drawing is portrait, so the page stores it turned,
        // as 297 by 420.
        f.paper[1040].selected = {3};  // A3, landscape in the list
        sheet.OnNotify(1040, KivPageNotify::SelChange);
        EXPECT_EQ(doc_->Paper.PaperSize, CKivPoint(297, 420));
        // The fake does not notify, so the click is sent separately, with the id of the button
        // pressed (1043) rather than that of the group.
        f.paper.SetRadio(1044, 1);
        sheet.OnNotify(1043, KivPageNotify::Clicked);
        EXPECT_EQ(doc_->Paper.PaperSize, CKivPoint(420, 297));
        // A width typed and left: the list then shows no paper of that size.
        f.paper[1041].text = "500";
        sheet.OnNotify(1041, KivPageNotify::KillFocus);
        EXPECT_EQ(doc_->Paper.PaperSize, CKivPoint(500, 297));
        EXPECT_EQ(f.paper.GetSelection(1040), -1);
        // A size the views could not divide by is refused.
        f.paper[1042].text = "0";
        sheet.OnNotify(1042, KivPageNotify::KillFocus);
        EXPECT_EQ(doc_->Paper.PaperSize.y, 297);
        EXPECT_EQ(Utf8(f.paper[1042].text), "297");
        return CKivDocSheet::kOk;
    });
}

TEST_F(CKivDocSheetTest, FaceComboSelectsByBeginningAndKeepsAFaceItDoesNotList) {
    // The fixture's installed families: see KivSettingsProfile.
    CKivList<CKivStream*> faces;
    inst_->Font.GetFontDesc(faces);
    ASSERT_GT(faces.GetCount(), 0);
    // Copied by value, because the list's texts are deleted on the next line.
    const CKivStream installed = *faces.GetHead();
    for (CKivNode* p = faces.GetHeadPosition(); p;) delete faces.GetNext(p);
    faces.RemoveAll();

    const struct { CKivStream face; bool listed; } cases[] = {
        {installed, true},
        // A new drawing's face and its Mincho twin, installed or not.
        {"\x82\x6c\x82\x72\x20\x83\x53\x83\x56\x83\x62\x83\x4e", true},  // ＭＳ ゴシック
        {"\x82\x6c\x82\x72\x20\x96\xbe\x92\xa9", true},                      // ＭＳ 明朝
        {"NoSuchFace", false},
    };
    // Each face is shown and then stored with OK. For a face the list lacks nothing is selected,
    // and the store must not take that as an empty name.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.face.Str());
        doc_->Number.NumberFont.face = c.face;
        CKivDocSheet::SetRememberedPage(CKivDocSheet::kNumberPage);
        Edit([&](CKivDocSheet& sheet, SheetForms& f) {
            EXPECT_EQ(f.number.GetSelection(1081) >= 0, c.listed);
            return sheet.OnOK() ? CKivDocSheet::kOk : CKivDocSheet::kCancel;
        });
        EXPECT_EQ(doc_->Number.NumberFont.face, c.face);
    }
}

// Starts each test with ten layers and the layer page open. The write settings take layers 0, 1
// and 2, so those from 3 on are free for edits.
class CKivCfLayerPageTest : public CKivDocSheetTest {
protected:
    void SetUp() override {
        CKivDocSheetTest::SetUp();
        doc_->Layer.RemoveAll();
        for (int i = 0; i < 10; ++i) doc_->Layer.Append();
        doc_->Layer.WriteActive = 0;
        doc_->Layer.WriteSize = 1;
        doc_->Layer.WriteAux = 2;
        // Created only after the layers are in place, because opening the page fills its lists
        // from them.
        sheet_ = std::make_unique<CKivDocSheet>(*doc_);
        layerSheet_ = sheet_.get();
        page_ = &OpenLayers(*sheet_);
    }
    CKivLayer& Layer(int i) { return *doc_->Layer.GetAt(i); }

    // As a member of the derived class it is destroyed before the forms and the drawing it refers
    // to.
    std::unique_ptr<CKivDocSheet> sheet_;
    CKivCfLayerPage* page_ = nullptr;
};

// A value all the selected layers share is shown; one that differs shows as none. Here both widths
// are 1, while the colours differ (ffffffff) and so do the print values (-1).
TEST_F(CKivCfLayerPageTest, MixedSelectionShowsNoValueAndAnEditSetsEveryLayer) {
    Layer(3).SetColor(CKivColor(255, 0, 0));
    Layer(3).SetWidth(1);
    Layer(4).SetColor(CKivColor(0, 0, 255));
    Layer(4).SetWidth(1);
    Layer(4).SetPrint(5);
    Select({3, 4});
    EXPECT_EQ(page_->GetColor().GetRGB(), 0xFFFFFFFFu);
    EXPECT_EQ(Utf8(forms_.layer[1104].text), "ffffffff");
    EXPECT_EQ(page_->GetWidth(), 1);
    EXPECT_EQ(page_->GetPrint(), -1);
    EXPECT_FALSE(forms_.layer[1101].enabled);  // a name belongs to one layer only

    forms_.layer[1105].text = "3";
    sheet_->OnNotify(1105, KivPageNotify::EditChange);
    EXPECT_EQ(Layer(3).GetWidth(), 3);
    EXPECT_EQ(Layer(4).GetWidth(), 3);
    // A half-typed number waits, without a message.
    forms_.layer[1112].text = "";
    sheet_->OnNotify(1112, KivPageNotify::EditChange);
    EXPECT_EQ(Layer(4).GetPrint(), 5);
    EXPECT_TRUE(forms_.layer.messages.empty());
    // The swatch reports a colour only once the user chose one.
    forms_.layer[1104].text = "ff00";
    sheet_->OnNotify(1104, KivPageNotify::Clicked);
    EXPECT_EQ(Layer(3).GetColor().GetRGB(), 0xff00u);
    EXPECT_EQ(Layer(4).GetColor().GetRGB(), 0xff00u);
}

TEST_F(CKivCfLayerPageTest, DeleteTakesOnlyAnEmptyTailLayerThatNoWriteSettingUses) {
    struct Case {
        const char* what;
        int layers, occupied, selected;
        bool deleted;
    };
    // Rows count from 0, so 9 is the last of ten layers and 7 the last of eight; an occupied of -1
    // puts no element anywhere. The last case relies on SetUp having made layer 1 the write layer
    // for dimensions.
    const Case cases[] = {
        {"a free layer at the end", 10, -1, 9, true},
        {"eight layers are the least", 8, -1, 7, false},
        {"a layer with elements", 10, 8, 8, false},
        {"a layer before one with elements", 10, 9, 8, false},
        {"the write layer for dimensions", 10, -1, 1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        doc_->Layer.RemoveAll();
        for (int i = 0; i < c.layers; ++i) doc_->Layer.Append();
        if (c.occupied >= 0) Occupy(c.occupied);
        sheet_ = std::make_unique<CKivDocSheet>(*doc_);
        // Select sends through this pointer, and the sheet it named before has just been
        // destroyed.
        layerSheet_ = sheet_.get();
        // Fresh forms, so that no list items or selection of the previous case carry over.
        forms_ = SheetForms();
        page_ = &OpenLayers(*sheet_);
        Select({c.selected});
        sheet_->OnNotify(4457, KivPageNotify::Clicked);
        EXPECT_EQ(doc_->Layer.GetCount(), c.deleted ? c.layers - 1 : c.layers);
        EXPECT_EQ(static_cast<int>(forms_.layer[1100].items.size()), doc_->Layer.GetCount());
        // The write-layer lists keep the names of the opening.
        EXPECT_EQ(static_cast<int>(forms_.layer[1107].items.size()), c.layers);
        sheet_->OnCancel();
    }
}

// Names follow the position counted from 0: after layers 0 to 9 the new one is at 10 and is called
// "Layer 10".
TEST_F(CKivCfLayerPageTest, AddAppendsANumberedLayerAndSelectsIt) {
    sheet_->OnNotify(4424, KivPageNotify::Clicked);
    ASSERT_EQ(doc_->Layer.GetCount(), 11);
    EXPECT_EQ(Layer(10).GetName(), "Layer 10");
    EXPECT_EQ(forms_.layer[1100].selected, std::vector<int>{10});
    EXPECT_EQ(page_->GetName(), "Layer 10");
    EXPECT_TRUE(forms_.layer[1101].enabled);
}

TEST_F(CKivCfLayerPageTest, WriteSettingsComeFromTheListsAndAnEmptyListKeepsThem) {
    // No notification is sent for this list. The page picks up the choice when it next handles a
    // change of the layer selection, which Select brings about.
    forms_.layer[1107].selected = {4};
    forms_.layer[1111].selected.clear();  // nothing chosen: the write layer for aux stays
    Select({5});
    EXPECT_EQ(doc_->Layer.WriteActive, 4);
    EXPECT_EQ(doc_->Layer.WriteAux, 2);
    forms_.layer[1108].check = 0;
    sheet_->OnNotify(1108, KivPageNotify::Clicked);
    EXPECT_FALSE(forms_.layer[1109].enabled);
    // A write layer the list does not hold (a damaged file's, say) shows nothing and stays.
    doc_->Layer.WriteActive = 50;
    forms_.layer[1107].selected.clear();
    ASSERT_TRUE(sheet_->OnOK());
    EXPECT_EQ(doc_->Layer.WriteSizeFlag, 0);
    EXPECT_EQ(doc_->Layer.WriteAux, 2);
    EXPECT_EQ(doc_->Layer.WriteActive, 50);
}

}  // namespace
