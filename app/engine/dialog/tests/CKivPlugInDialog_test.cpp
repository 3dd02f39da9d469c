// The plug-in dialog driven through a scripted window: the exchange of every binding kind, the
// notifications that refresh, the end codes, and the dialog functions of the plug-in interface.
#include "app/engine/dialog/CKivPlugInDialog.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/engine/AppHost.h"
#include "app/engine/CKivAppCore.h"
#include "app/engine/KivWork.h"
#include "app/engine/command/CKivCommandEngine.h"
#include "app/engine/command/KivEngineHost.h"
#include "app/engine/lx/KivLx.h"
#include "app/engine/dialog/CKivAtomWnd.h"
#include "app/engine/dialog/CKivDialogItem.h"
#include "app/engine/dialog/KivDialogTemplates.h"
#include "app/engine/dialog/KivPluginBuffer.h"
#include "app/engine/dialog/tests/KivScriptedControls.h"
#include "app/engine/tests/KivTestHosts.h"
#include "base/CKivAngle.h"
#include "base/CKivLine.h"
#include "base/CKivVoidList.h"
#include "model/settings/CKivInst.h"
#include "model/tests/KivSettingsProfile.h"
#include "platform/Cp932.h"

namespace {

using Type = KivScriptedControls::Type;

// The dialog callback of the tests: records the control ids and runs the test's hook.
std::vector<std::int32_t> g_calls;
std::function<void(std::int32_t)> g_onCall;
// The request takes a plain function, which cannot capture anything, so what the tests record and
// the hook they install live in globals. The id is recorded before the hook runs, so a hook finds
// its own call already in the list.
void Changed(std::int32_t id) {
    g_calls.push_back(id);
    if (g_onCall) g_onCall(id);
}

// Records the system dialogs; answers what the test sets.
class DialogEngineHost final : public KivSilentEngineHost {
public:
    // Records the request before answering, so a cancelled dialog is recorded too. An empty chosen
    // stands for the user cancelling: LX_file_open_dialog then gives 0 to the plug-in.
    std::optional<std::string> AskFileName(const KivFileDialog& dialog) override {
        fileDialogs.push_back(dialog);
        return chosen;
    }
    int ShowMessage(const CKivStream& text) override {
        messages.push_back(text.Str());
        return 1;
    }

    KivWorkHost* GetWorkHost() override { return &work; }

    std::vector<KivFileDialog> fileDialogs;
    std::optional<std::string> chosen;
    std::vector<std::string> messages;
    // How many pieces of work show the busy pointer: what a plug-in reads with progress.
    struct : KivWorkHost {
        void BeginWork() override { ++depth; }
        void ShowWork(const CKivStream&) override {}
        void EndWork(bool) override { --depth; }
        int depth = 0;
    } work;
};

// The program, its folder the test plug-in's, running the plug-in whose request names dialog
// 146 with the test's callback. Bindings are made through the plug-in interface.
class CKivPlugInDialogTest : public KivSettingsProfile {
protected:
    // The engine host has to be in place before the program is built on appHost_. The globals are
    // cleared here because they outlive a single test. The callback goes into the request after
    // LoadCommand, just as NextRequest sets it after StartCommand.
    void SetUp() override {
        KivSettingsProfile::SetUp();
        appHost_.engineHost = &engineHost_;
        g_calls.clear();
        g_onCall = nullptr;
        app_ = std::make_unique<CKivAppCore>(appHost_, CKivStream(KIV_DIALOG_PLUGIN_DIR));
        ASSERT_TRUE(app_->InitInstance());
        engine_ = app_->GetCommandEngine();
        ASSERT_TRUE(engine_->LoadCommand(1, "DialogPlugin.so"));
        engine_->GetRequest().callback = &Changed;
    }
    // The hook goes first because it captures locals of the finished test body by reference. The
    // program then exits before it is destroyed, and the settings profile, which was set up first,
    // is taken down last.
    void TearDown() override {
        g_onCall = nullptr;
        app_->ExitInstance(0);
        app_.reset();
        KivSettingsProfile::TearDown();
    }
    // A new request: the old bindings go.
    void NextRequest(DialogCallback callback = &Changed) {
        // The window is replaced along with the request, so its controls, script, messages and end
        // code are gone as well. A test has to bind, Add and set the script again before the next
        // Run. The hook g_onCall stays as it was.
        engine_->StartCommand();
        engine_->GetRequest().callback = callback;
        window_ = KivScriptedControls();
        g_calls.clear();
    }
    // Builds a new dialog from the current request on the same window_. A second Run without
    // NextRequest therefore uses the same bindings and adds to the messages and the end count of
    // the first.
    int Run() {
        CKivPlugInDialog dialog(*engine_, engine_->GetRequest().dialogId);
        return dialog.DoModal(window_);
    }
    void Add(std::int32_t id, Type type) { window_.controls[id].type = type; }

    DialogEngineHost engineHost_;
    QuietAppHost appHost_;
    std::unique_ptr<CKivAppCore> app_;
    CKivCommandEngine* engine_ = nullptr;
    KivScriptedControls window_;
};

// Binds one variable of each kind that has a value, checks what the open dialog shows, changes it
// all as a user would, and compares the variables after OK.
TEST_F(CKivPlugInDialogTest, ExchangesEveryKindIntoTheControlsAndBackOnOk) {
    char text[16] = "abc";
    CKivStream stream("s");
    int i = 7, l = -8, check = 1, radio = 1, list = 2;
    double d = 2.5;
    CKivAngle a(270.0, 0);
    char combo[8] = "y";
    CKivStream x("x"), y("y"), z("z");
    CKivVoidList listItems, comboItems;
    // The lists hold pointers to the streams, so the streams have to live until the dialog has
    // ended.
    for (CKivStream* s : {&x, &y, &z}) listItems.AddTail(s);
    for (CKivStream* s : {&x, &y}) comboItems.AddTail(s);
    LX_dialog_set_text(1001, text, sizeof text);
    LX_dialog_set_stream(1002, &stream);
    LX_dialog_set_int(1003, &i);
    LX_dialog_set_long(1004, &l);
    LX_dialog_set_double(1005, &d);
    LX_dialog_set_angle(1006, &a);
    LX_dialog_set_check(1007, &check);
    // A radio variable holds the position in the group, and the binding names the group's first
    // id. The value 1 therefore checks 1011, and the later click on 1012 reads back as 2.
    LX_dialog_set_radio(1010, &radio);
    LX_dialog_set_list(1020, &list, &listItems);
    LX_dialog_set_combo(1021, combo, sizeof combo, &comboItems);
    for (std::int32_t id : {1001, 1002, 1003, 1004, 1005, 1006}) Add(id, Type::Edit);
    Add(1007, Type::Check);
    for (std::int32_t id : {1010, 1011, 1012}) Add(id, Type::Radio);
    Add(1020, Type::List);
    Add(1021, Type::Combo);
    Add(1, Type::Button);

    std::vector<std::string> shown;
    window_.script = [&](KivScriptedControls& w) {
        for (std::int32_t id : {1001, 1002, 1003, 1004, 1005, 1006, 1021})
            shown.push_back(w.GetText(id).Str());
        EXPECT_EQ(w.GetCheck(1007), 1);
        EXPECT_EQ(w.GetRadio(1010), 1);
        EXPECT_EQ(w.controls[1020].items.size(), 3u);
        EXPECT_EQ(w.GetSelection(1020), 2);
        // The combo is bound to text, not to an index: the "y" in the buffer is found as item 1 of
        // x, y.
        EXPECT_EQ(w.GetSelection(1021), 1);

        w.Write(1001, "xyz");
        w.Write(1002, "t");
        // Blanks around a number and a leading plus sign are accepted: " 12 " reads as 12 and "+5"
        // as 5.
        w.Write(1003, " 12 ");
        w.Write(1004, "+5");
        w.Write(1005, "1e3");
        w.Write(1006, "450");
        w.Click(1007);
        w.Click(1012);
        w.Choose(1020, 0);
        w.Write(1021, "new");
        EXPECT_EQ(i, 7);  // nothing is read before OK
        w.Click(1);
    };
    // Without a callback the clicks and choices in the script read nothing, so what the variables
    // hold afterwards comes from OK alone. The script runs inside Run, so setting this after the
    // script is defined is early enough.
    engine_->GetRequest().callback = nullptr;
    EXPECT_EQ(Run(), CKivPlugInDialog::kOk);
    // The angle of 270 degrees is shown as -90.
    EXPECT_EQ(shown, (std::vector<std::string>{"abc", "s", "7", "-8", "2.5", "-90", "y"}));
    EXPECT_STREQ(text, "xyz");
    EXPECT_EQ(stream, "t");
    EXPECT_EQ(i, 12);
    EXPECT_EQ(l, 5);
    EXPECT_EQ(d, 1000.0);
    // The typed 450 comes back as 90, one full turn less.
    EXPECT_EQ(a.GetDeg(0), 90.0);
    EXPECT_EQ(check, 0);
    EXPECT_EQ(radio, 2);
    EXPECT_EQ(list, 0);
    EXPECT_STREQ(combo, "new");
}

// Which notification of which binding's control calls the callback.
TEST_F(CKivPlugInDialogTest, RefreshesOnTheNotificationsOfEachKind) {
    using Act = std::function<void(KivScriptedControls&)>;
    // All the actions work on control 1100, the one id that the cases below bind, so any action
    // can be combined with any binding.
    const Act leave = [](KivScriptedControls& w) { w.Leave(1100); };
    const Act click = [](KivScriptedControls& w) { w.Click(1100); };
    const Act choose = [](KivScriptedControls& w) { w.Choose(1100, 0); };
    const Act write = [](KivScriptedControls& w) { w.Write(1100, "x"); };
    char buffer[8] = "";
    int n = 0;
    double d = 0;
    CKivAngle a;
    CKivStream s;
    CKivVoidList none;
    // The last column tells whether the action has to call the callback. Leaving an edit refreshes
    // for text, int, double and angle but not for stream and long, although all six are edits; a
    // list refreshes on a choice and not on losing the focus.
    const struct {
        const char* name;
        std::function<void()> bind;
        Type type;
        Act act;
        bool refreshes;
    } cases[] = {
        {"text leave", [&] { LX_dialog_set_text(1100, buffer, 8); }, Type::Edit, leave, true},
        {"int leave", [&] { LX_dialog_set_int(1100, &n); }, Type::Edit, leave, true},
        {"double leave", [&] { LX_dialog_set_double(1100, &d); }, Type::Edit, leave, true},
        {"angle leave", [&] { LX_dialog_set_angle(1100, &a); }, Type::Edit, leave, true},
        {"stream leave", [&] { LX_dialog_set_stream(1100, &s); }, Type::Edit, leave, false},
        {"long leave", [&] { LX_dialog_set_long(1100, &n); }, Type::Edit, leave, false},
        {"check click", [&] { LX_dialog_set_check(1100, &n); }, Type::Check, click, true},
        {"radio click", [&] { LX_dialog_set_radio(1100, &n); }, Type::Radio, click, true},
        {"list choose", [&] { LX_dialog_set_list(1100, &n, &none); }, Type::List, choose, true},
        {"list leave", [&] { LX_dialog_set_list(1100, &n, &none); }, Type::List, leave, false},
        {"combo write", [&] { LX_dialog_set_combo(1100, buffer, 8, &none); }, Type::Combo, write,
         true},
        {"combo choose", [&] { LX_dialog_set_combo(1100, buffer, 8, &none); }, Type::Combo,
         choose, true},
        {"draw click", [&] { LX_dialog_set_draw(1100, -1); }, Type::Button, click, false},
        {"control click", [&] { LX_dialog_set_control(1100); }, Type::Button, click, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh request for each case keeps 1100 down to a single binding. With an earlier one
        // left over, that one would decide whether the control refreshes.
        NextRequest();
        c.bind();
        Add(1100, c.type);
        window_.script = [&](KivScriptedControls& w) {
            c.act(w);
            w.Click(2);
        };
        EXPECT_EQ(Run(), CKivPlugInDialog::kCancel);
        // Comparing the whole list also catches a second call for the same action, or a call for
        // the Cancel button that ends the script.
        EXPECT_EQ(g_calls, c.refreshes ? std::vector<std::int32_t>{1100}
                                       : std::vector<std::int32_t>{});
    }

    // Without a callback nothing refreshes: the variables are read on OK only.
    NextRequest(nullptr);
    // Starts from a known value, since n was shared by the cases above. Leaving the edit keeps it
    // at 1, and OK then reads the 5.
    n = 1;
    LX_dialog_set_int(1100, &n);
    Add(1100, Type::Edit);
    window_.script = [&](KivScriptedControls& w) {
        w.Write(1100, "5");
        w.Leave(1100);
        EXPECT_EQ(n, 1);
        w.Click(1);
    };
    EXPECT_EQ(Run(), CKivPlugInDialog::kOk);
    EXPECT_EQ(n, 5);
}

TEST_F(CKivPlugInDialogTest, AButtonReadsOneOnlyInsideTheCallbackOfItsClick) {
    // Starts at 5 rather than 0, so that the check in the script proves that opening the dialog
    // resets the variable.
    int pressed = 5, other = 0;
    LX_dialog_set_button(1200, &pressed);
    LX_dialog_set_check(1201, &other);
    Add(1200, Type::Button);
    Add(1201, Type::Check);
    std::vector<int> seen;
    // Copies the variable while the callback runs, the one moment when it may be 1. The button's
    // own click gives 1; the click on the check box, which refreshes as well, gives 0.
    g_onCall = [&](std::int32_t) { seen.push_back(pressed); };
    window_.script = [&](KivScriptedControls& w) {
        EXPECT_EQ(pressed, 0);  // the dialog opens with the button up
        w.Click(1200);
        EXPECT_EQ(pressed, 0);
        w.Click(1201);
        w.Click(1);
    };
    EXPECT_EQ(Run(), CKivPlugInDialog::kOk);
    EXPECT_EQ(g_calls, (std::vector<std::int32_t>{1200, 1201}));
    EXPECT_EQ(seen, (std::vector<int>{1, 0}));
    EXPECT_EQ(pressed, 0);
}

// A button whose callback reads a file with progress: the busy pointer ends with the callback,
// and the dialog is used on without it.
TEST_F(CKivPlugInDialogTest, WhatACallbackReadsWithProgressEndsWithTheCallback) {
    int pressed = 0;
    LX_dialog_set_button(1200, &pressed);
    Add(1200, Type::Button);
    g_onCall = [&](std::int32_t) {
        // Reports progress from 0 up to and including kStride, kStride + 1 calls in all. They
        // count as one piece of work, so the depth is 1 and not the number of calls.
        for (int done = 0; done <= KivWork::kStride; ++done) LX_read_progress("a.dxf", done, 999);
        EXPECT_EQ(engineHost_.work.depth, 1);
    };
    window_.script = [&](KivScriptedControls& w) {
        w.Click(1200);
        // The callback itself never reports an end; the depth is back at 0 as soon as the click
        // returns, while the dialog is still open.
        EXPECT_EQ(engineHost_.work.depth, 0);
        w.Click(1);
    };
    EXPECT_EQ(Run(), CKivPlugInDialog::kOk);
    EXPECT_EQ(g_calls, std::vector<std::int32_t>{1200});
}

TEST_F(CKivPlugInDialogTest, TheFirstBindingOfAControlDecidesAndUpdatesReachEveryBinding) {
    CKivStream s;
    int n = 0;
    LX_dialog_set_stream(1300, &s);  // never refreshes, so neither does the int behind it
    LX_dialog_set_int(1300, &n);
    Add(1300, Type::Edit);
    window_.script = [](KivScriptedControls& w) {
        w.Leave(1300);
        w.Click(2);
    };
    Run();
    EXPECT_TRUE(g_calls.empty());

    NextRequest();
    // This half never runs the dialog. It makes two bindings on each id, updates by id, and looks
    // at the engine's bindings directly, so an update that stopped at the first match would fail
    // on the second.
    int first = 0, second = 0;
    CKivStream a("a"), b("b");
    CKivVoidList old, fresh;
    old.AddTail(&a);
    fresh.AddTail(&b);
    LX_dialog_set_list(1301, &first, &old);
    LX_dialog_set_list(1301, &second, &old);
    LX_dialog_set_control(1302);
    LX_dialog_set_control(1302);
    LX_dialog_set_draw(1303, -1);
    LX_dialog_set_draw(1303, 0xffffff);
    LX_dialog_list_data(1301, &fresh);
    LX_dialog_control_text(1302, "label");
    CKivLine line(CKivPoint(0, 0), CKivPoint(10, 0));
    CKivVoidList atoms;
    atoms.AddTail(&line);
    LX_dialog_draw_atom(1303, &atoms);
    for (const auto& item : engine_->GetBindings()) {
        SCOPED_TRACE(item->controlId);
        switch (item->kind) {
        // The items are compared by address: the binding keeps pointers to the caller's streams,
        // and the new list replaces the old one instead of being added to it.
        case BK_LIST: EXPECT_EQ(item->items, std::vector<const CKivStream*>{&b}); break;
        case BK_CONTROL: EXPECT_EQ(item->itemText, "label"); break;
        case BK_DRAW: EXPECT_EQ(item->controlWindow->GetAtoms().GetCount(), 1); break;
        }
    }
}

TEST_F(CKivPlugInDialogTest, EndsWithTheCodeOfItsButton) {
    int n = 1;
    // Called again after each NextRequest, which drops both the binding and the control. The
    // variable n carries its value over from one part to the next.
    auto bind = [&] {
        LX_dialog_set_int(1400, &n);
        Add(1400, Type::Edit);
    };
    // Cancel delivers nothing.
    bind();
    window_.script = [](KivScriptedControls& w) {
        w.Write(1400, "2");
        w.Click(2);
    };
    EXPECT_EQ(Run(), CKivPlugInDialog::kCancel);
    EXPECT_EQ(n, 1);

    // Button 3 ends with 0; what a refresh read is kept, the rest is not read.
    NextRequest();
    bind();
    window_.script = [](KivScriptedControls& w) {
        w.Write(1400, "3");
        w.Leave(1400);
        w.Write(1400, "4");
        w.Click(3);
    };
    EXPECT_EQ(Run(), CKivPlugInDialog::kButton3);
    EXPECT_EQ(n, 3);

    // OK with a text that is not a number: the message, the focus back, the dialog stays.
    NextRequest();
    bind();
    window_.script = [](KivScriptedControls& w) {
        w.Write(1400, "4x");
        w.Click(1);
        // The refused OK has not ended the dialog, so the script can go on to correct the text and
        // click again.
        EXPECT_EQ(w.ends, 0);
        w.Write(1400, "5");
        w.Click(1);
    };
    EXPECT_EQ(Run(), CKivPlugInDialog::kOk);
    EXPECT_EQ(n, 5);
    ASSERT_EQ(window_.messages.size(), 1u);
    // The literal in this source is UTF-8 while the dialog shows its messages in CP932, so the
    // expected text is converted before comparing.
    EXPECT_EQ(window_.messages[0], kiv::platform::Utf8ToCp932("整数を入力してください。"));
    EXPECT_EQ(window_.focus, std::vector<std::int32_t>{1400});
}

TEST_F(CKivPlugInDialogTest, RefusesTextThatIsNotAWholeNumber) {
    int n = 0;
    double d = 0;
    LX_dialog_set_int(1500, &n);
    LX_dialog_set_double(1501, &d);
    Add(1500, Type::Edit);
    Add(1501, Type::Edit);
    // The id picks the edit that gets the text: 1500 takes an int, 1501 a double. 99999999999 does
    // not fit an int of 32 bits and 1e999 is beyond the range of a double. The C function strtod
    // would accept nan, inf and 0x10, so refusing them takes a check of its own.
    const struct { const char* text; std::int32_t id; bool taken; } cases[] = {
        {"", 1500, false}, {"1.5", 1500, false}, {"99999999999", 1500, false},
        {"+-1", 1500, false}, {"\t-7 ", 1500, true},
        {"nan", 1501, false}, {"inf", 1501, false}, {"1e999", 1501, false},
        {"0x10", 1501, false}, {"2,5", 1501, false}, {".5", 1501, true}, {"-1e-3", 1501, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        // The cases share one request and one window, so what the previous case left behind is
        // cleared by hand. With ends still at 1 the script would not cancel after a refusal.
        window_.messages.clear();
        window_.ends = 0;
        window_.script = [&](KivScriptedControls& w) {
            // Both edits get a valid number first, so that the text of the case alone can make OK
            // fail.
            w.Write(1500, "0");
            w.Write(1501, "0");
            w.Write(c.id, c.text);
            w.Click(1);
            // A refused OK leaves the dialog open. Cancelling it then turns the refusal into the
            // kCancel that is expected below.
            if (w.ends == 0) w.Click(2);
        };
        EXPECT_EQ(Run(), c.taken ? CKivPlugInDialog::kOk : CKivPlugInDialog::kCancel);
        EXPECT_EQ(window_.messages.size(), c.taken ? 0u : 1u);
    }
}

TEST_F(CKivPlugInDialogTest, ChoosingAComboItemFillsTheBufferBeforeTheCallback) {
    char buffer[8] = "";
    CKivStream x("x"), y("y");
    CKivVoidList items;
    items.AddTail(&x);
    items.AddTail(&y);
    LX_dialog_set_combo(1600, buffer, sizeof buffer, &items);
    Add(1600, Type::Combo);
    std::string seen;
    g_onCall = [&](std::int32_t) { seen = buffer; };
    // Choose changes the selection but not the text of the scripted combo, so the "y" has to come
    // from the chosen item. The script ends with Cancel, which delivers nothing, so OK cannot have
    // filled the buffer.
    window_.script = [](KivScriptedControls& w) {
        w.Choose(1600, 1);
        w.Click(2);
    };
    Run();
    EXPECT_EQ(seen, "y");
}

TEST_F(CKivPlugInDialogTest, ACallbackChangesListsAndTextsButNotEdits) {
    int n = 1, selected = 0;
    CKivStream a("a"), b("b"), c("c");
    CKivVoidList first, second;
    first.AddTail(&a);
    second.AddTail(&b);
    second.AddTail(&c);
    LX_dialog_set_int(1700, &n);
    LX_dialog_set_list(1701, &selected, &first);
    LX_dialog_set_control(1702);
    LX_dialog_set_draw(1703, -1);
    Add(1700, Type::Edit);
    Add(1701, Type::List);
    Add(1702, Type::Static);
    Add(1703, Type::Static);
    // Writes to the variables and updates the controls from inside the callback. The value 1 for
    // selected is valid only in the new list, since the old one has a single item.
    g_onCall = [&](std::int32_t) {
        n = 99;
        selected = 1;
        LX_dialog_list_data(1701, &second);
        LX_dialog_control_text(1702, "done");
    };
    window_.script = [](KivScriptedControls& w) {
        EXPECT_EQ(w.previews, std::vector<std::int32_t>{1703});
        w.Write(1700, "2");
        w.Leave(1700);
        // The edit keeps what the user typed: the 99 that the callback put into n is not written
        // back to it.
        EXPECT_EQ(w.GetText(1700), "2");
        EXPECT_EQ(w.controls[1701].items, (std::vector<CKivStream>{"b", "c"}));
        // Setting items clears the selection in the scripted window, so the dialog has to fill the
        // list before it selects. Position 1 is then "c".
        EXPECT_EQ(w.GetSelection(1701), 1);
        EXPECT_EQ(w.GetText(1702), "done");
        // The preview is repainted after the callback even though the callback gave it no new
        // atoms.
        EXPECT_EQ(w.repaints, std::vector<std::int32_t>{1703});
        w.Click(2);
    };
    Run();
    EXPECT_EQ(g_calls, std::vector<std::int32_t>{1700});
}

TEST_F(CKivPlugInDialogTest, WithoutItsTemplateShowsNothingAndGivesMinusOne) {
    window_.script = [](KivScriptedControls& w) { w.Click(1); };
    CKivPlugInDialog missing(*engine_, 147);
    EXPECT_EQ(missing.DoModal(window_), CKivPlugInDialog::kNoTemplate);
    EXPECT_FALSE(window_.created);

    // A form the window cannot build counts as missing.
    window_.formBuilds = false;
    EXPECT_EQ(Run(), CKivPlugInDialog::kNoTemplate);
    // Still the starting value, so nothing ended a dialog that was never built.
    EXPECT_EQ(window_.endCode, -99);

    engine_->UnloadCommand();
    window_.formBuilds = true;
    // The id is given directly and formBuilds is true again, so the unloaded plug-in is the one
    // reason left for finding no template.
    CKivPlugInDialog noCommand(*engine_, 146);
    EXPECT_EQ(noCommand.DoModal(window_), CKivPlugInDialog::kNoTemplate);
    EXPECT_FALSE(window_.created);
}

TEST_F(CKivPlugInDialogTest, FindsTheFormCompiledIntoThePlugIn) {
    // Opened in binary mode because the template has to match the file byte for byte. The
    // assertion below stops the test when the file is missing, which would leave an empty form to
    // compare with.
    std::ifstream file(KIV_DIALOG_FORM, std::ios::binary);
    const std::string form{std::istreambuf_iterator<char>(file), {}};
    ASSERT_FALSE(form.empty());
    EXPECT_EQ(KivFindDialogTemplate(engine_->GetLibraryHandle(), 146), form);
    EXPECT_EQ(KivFindDialogTemplate(engine_->GetLibraryHandle(), 147), std::nullopt);
    EXPECT_EQ(KivFindDialogTemplate(nullptr, 146), std::nullopt);
}

// Texts longer than a plug-in's buffer: never a byte past it, never half a character.
TEST(KivPluginBuffer, CutsAtACharacterBoundaryAndTerminates) {
    const std::string a = "\x82\xa0";  // one double-byte character
    // The length counts the terminating zero. "ab" and the double-byte character need 4 bytes plus
    // the zero, so they fit into 5. With 4 there is room for 3 bytes of text, which would split
    // the character, so it is dropped whole.
    const struct { std::string text; int length; std::string want; } cases[] = {
        {"abc", 8, "abc"},
        {"ab" + a, 5, "ab" + a},
        {"ab" + a, 4, "ab"},    // the character would end in the last byte
        {"abcd", 4, "abc"},
        {a + "\\", 3, a},       // a trail byte 0x5c is not a backslash of its own
        {"abc", 1, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.length);
        // Filled with a marker and larger than the longest length of 8, so the byte just past the
        // allowed length can be checked inside the array.
        char buffer[10];
        std::memset(buffer, '#', sizeof buffer);
        EXPECT_EQ(KivCopyToPluginBuffer(c.text, buffer, c.length),
                  static_cast<std::int32_t>(c.want.size()));
        EXPECT_EQ(std::string(buffer), c.want);
        EXPECT_EQ(buffer[c.length], '#');
    }
    // A length of 0 leaves no room even for the terminating zero, so nothing at all may be
    // written.
    char untouched = '#';
    EXPECT_EQ(KivCopyToPluginBuffer("abc", &untouched, 0), 0);
    EXPECT_EQ(untouched, '#');
    // An unterminated buffer is read up to its length only.
    const char full[4] = {'w', 'x', 'y', 'z'};
    EXPECT_EQ(KivReadPluginBuffer(full, 3), "wxy");
}

TEST_F(CKivPlugInDialogTest, TextAndComboBuffersTakeOnlyWhatFits) {
    // Each buffer is one byte longer than the length passed with it, 4 and 3; the extra byte shows
    // a write past the end.
    char text[5], combo[4];
    std::memset(text, 'T', sizeof text);  // no terminating zero: shown up to its length
    std::memset(combo, 0, sizeof combo);
    CKivVoidList none;
    LX_dialog_set_text(1800, text, 4);
    LX_dialog_set_combo(1801, combo, 3, &none);
    Add(1800, Type::Edit);
    Add(1801, Type::Combo);
    window_.script = [](KivScriptedControls& w) {
        EXPECT_EQ(w.GetText(1800), "TTTT");
        // The text needs 4 bytes and a zero, one more than fits, so "ab" remains. The combo's two
        // characters are 4 bytes against room for 2, so the first one remains.
        w.Write(1800, "ab\x82\xa0");
        w.Write(1801, "\x82\xa0\x82\xa2");
        w.Click(1);
    };
    EXPECT_EQ(Run(), CKivPlugInDialog::kOk);
    EXPECT_STREQ(text, "ab");
    EXPECT_EQ(text[4], 'T');
    EXPECT_STREQ(combo, "\x82\xa0");
    EXPECT_EQ(combo[3], 0);
}

TEST_F(CKivPlugInDialogTest, FileDialogOpensInTheInstallationFolders) {
    CKivInst& inst = *app_->GetInst();
    // One folder is relative, the other absolute, both with backslashes. The first is resolved
    // from the program's folder, the second is taken as it is, and both reach the dialog with
    // forward slashes.
    inst.File.PlanFolder = "..\\Plan";
    inst.File.PartsFolder = "/srv/parts\\";
    const std::string programFolder =
        std::filesystem::path(KIV_DIALOG_PLUGIN_DIR).lexically_normal().string();
    // When a path ends in a separator, the first parent_path only drops that separator, so two
    // calls go up one folder: /a/b/ becomes /a/b and then /a.
    const std::string planFolder =
        (std::filesystem::path(programFolder).parent_path().parent_path() / "Plan").string();
    char path[32];

    // Another folder kind shows nothing.
    EXPECT_EQ(LX_file_open_dialog("t", "d", "DXF", path, sizeof path, 0, 1), 0);
    EXPECT_TRUE(engineHost_.fileDialogs.empty());

    engineHost_.chosen = "/home/k/\xe5\x9b\xb3\xe9\x9d\xa2.dxf";  // 図面.dxf
    EXPECT_EQ(LX_file_open_dialog("t", "DXF (*.dxf)", "DXF", path, sizeof path, 0, 2), 1);
    ASSERT_EQ(engineHost_.fileDialogs.size(), 1u);
    // Refers into the vector, which may move its elements when the next dialog is recorded, so it
    // is used only before the next call.
    const KivFileDialog& open = engineHost_.fileDialogs[0];
    EXPECT_EQ(open.initialPath, planFolder + "/*.DXF");
    EXPECT_EQ(open.pattern, "*.DXF");
    EXPECT_EQ(open.extension, "DXF");
    EXPECT_EQ(open.filterName, "DXF (*.dxf)");
    EXPECT_FALSE(open.save);
    EXPECT_EQ(std::string(path), "/home/k/\x90\x7d\x96\xca.dxf");  // CP932

    // The chosen path does not fit: cut and terminated.
    char small[6];
    std::memset(small, '#', sizeof small);
    // The result is 1 although the path is cut: a length of 5 holds "/hom" and the zero. The 1
    // before the folder kind asks for a save dialog, and kind 3 opens in the parts folder where
    // kind 2 opened in the plan folder.
    EXPECT_EQ(LX_file_open_dialog("t", "d", "JWC", small, 5, 1, 3), 1);
    EXPECT_EQ(engineHost_.fileDialogs.back().initialPath, "/srv/parts/*.JWC");
    EXPECT_TRUE(engineHost_.fileDialogs.back().save);
    EXPECT_STREQ(small, "/hom");
    EXPECT_EQ(small[5], '#');

    engineHost_.chosen.reset();
    EXPECT_EQ(LX_file_open_dialog("t", "d", "JWC", path, sizeof path, 0, 3), 0);
    // Gives back what the host's ShowMessage returned, and the CP932 bytes reach the host
    // unchanged.
    EXPECT_EQ(LX_message_text("\x82\xa0"), 1);
    EXPECT_EQ(engineHost_.messages, std::vector<std::string>{"\x82\xa0"});
}

}  // namespace
