/*
 * Tests the application object from its start to its exit against a host that records each call as
 * text. The fixture puts a program folder beside a temporary profile, and each test writes the
 * profile and files it needs before it creates the application. Most checks then compare the
 * host's whole list of calls, so a missing, extra or reordered step fails. Command tests clear the
 * list after the start, so that it holds just what the command did.
 */
#include "app/engine/CKivAppCore.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "app/engine/AppHost.h"
#include "app/engine/command/CKivMenuDefinition.h"
#include "app/engine/command/KivCommandIds.h"
#include "model/settings/CKivInst.h"
#include "model/settings/CKivVec.h"
#include "model/tests/KivSettingsProfile.h"
#include "platform/Beep.h"
#include "platform/Cp932.h"

namespace fs = std::filesystem;
using kiv::platform::Cp932ToUtf8;

namespace {

// Records every call as one text; the answers of the steps that can fail are set by the test.
class RecordingHost final : public AppHost {
public:
    std::vector<std::string> arguments;
    bool frameCreated = true;
    bool placementRestored = false;
    bool documentOpened = true;
    // While this is empty, the file dialog counts as cancelled.
    std::optional<std::string> chosenFile;
    bool helpOpens = true;
    // The desktop answers later: the answer waits here until the test gives it.
    bool helpAnswersLater = false;
    std::function<void(bool)> helpAnswer;
    // Called with each record as it is made, to look at the application at that step.
    std::function<void(const std::string&)> onCall;

    std::vector<std::string> calls;

    std::vector<std::string> CommandLineArguments() override {
        Record("Arguments");
        return arguments;
    }
    void EnableSplashScreen(bool enable) override { Record("Splash " + std::to_string(enable)); }
    void RegisterDocumentTemplate() override { Record("Template"); }
    bool CreateMainFrame() override {
        Record("Frame");
        return frameCreated;
    }
    void EnableShellOpen() override { Record("ShellOpen"); }
    bool RestoreWindowPlacement() override {
        Record("Placement");
        return placementRestored;
    }
    void ShowMainWindow() override { Record("Show"); }
    void UpdateMainWindow() override { Record("Update"); }
    void DestroyMainFrame() override { Record("DestroyFrame"); }
    void NewDocument() override { Record("New"); }
    bool OpenDocumentFile(const std::string& path) override {
        Record("Open " + path);
        return documentOpened;
    }
    std::optional<std::string> AskOpenFileName(const std::string& proposedName,
                                               const CKivStream& title,
                                               const CKivStream& filter) override {
        Record("Ask " + proposedName + " | " + Cp932ToUtf8(title.Str()) + " | " +
               Cp932ToUtf8(filter.Str()));
        return chosenFile;
    }
    void CloseMainWindow() override { Record("Close"); }
    // The answer is given before this returns, or is kept in helpAnswer for the test to give
    // later. The two ways let the tests check that a failure is reported whenever it becomes
    // known.
    void OpenHelpPage(const std::string& path, std::function<void(bool)> shown) override {
        Record("Help " + path);
        if (helpAnswersLater)
            helpAnswer = std::move(shown);
        else
            shown(helpOpens);
    }
    void ShowMessage(const CKivStream& text) override {
        Record("Message " + Cp932ToUtf8(text.Str()));
    }
    void ShowAboutBox() override { Record("About"); }
    // Answers 2, as for a sheet that was cancelled.
    int RunInstSheet(CKivInstSheet&) override {
        Record("InstSheet");
        return 2;
    }

private:
    // Stores the call before telling onCall, and both happen before the host method returns its
    // answer. The callback thus sees the application in the middle of the step.
    void Record(std::string call) {
        calls.push_back(std::move(call));
        // The callback receives a reference into calls. If it caused another host call, the vector
        // could grow and leave that reference dangling, so callbacks here just look at the
        // application.
        if (onCall) onCall(calls.back());
    }
};

// The program folder is bin/ in the test's folder, beside the profile.
class CKivAppCoreTest : public KivSettingsProfile {
protected:
    void SetUp() override {
        KivSettingsProfile::SetUp();
        fs::create_directories(folder_ / "bin");
        // The folder is handed over with its closing slash, as the program folder the application
        // takes relative paths from.
        appFolder_ = CKivStream(std::string_view((folder_ / "bin").string() + "/"));
    }
    // Creates the missing folders of the path. Binary mode keeps the \r\n line ends as they are
    // written, and the temporary stream is closed by the end of the statement, so the file is
    // complete on return.
    void WriteFile(const fs::path& relative, const std::string& bytes) {
        fs::create_directories((folder_ / relative).parent_path());
        std::ofstream(folder_ / relative, std::ios::binary) << bytes;
    }
    std::string Path(const fs::path& relative) const { return (folder_ / relative).string(); }

    RecordingHost host_;
    CKivStream appFolder_;
};

using Calls = std::vector<std::string>;

TEST_F(CKivAppCoreTest, BuildsTheObjectsInOrderBetweenTheSplashAndTheTemplate) {
    WriteFile("bin/tavKiv.imn", "COMMAND\r\nBEGIN\r\nLINE 49001 E_Line.so Line\r\nEND\r\nENDALL\r\n");
    WriteFile("Fonts/mine.vid", "");  // the settings name the font: read before it
    // The font path is relative to bin/, uses backslashes and has no extension, yet it must lead
    // to Fonts/mine.vid beside bin/.
    WriteProfile("[File]\r\nVectorFile=..\\Fonts\\mine\r\n[Recent File List]\r\nFile1=a.kiv\r\n");
    CKivAppCore app(host_, appFolder_);
    host_.onCall = [&](const std::string& call) {
        // The splash step comes before anything is built, so the menu definition and the settings
        // must still be null here.
        if (call.starts_with("Splash")) {
            EXPECT_EQ(app.GetMenuDefinition(), nullptr);
            EXPECT_EQ(app.GetInst(), nullptr);
        }
        if (call == "Template") {
            // A failed ASSERT leaves just this callback, so the start goes on and the list of
            // calls is still compared below. By the template step the menu, settings, font,
            // command engine and recent files all have to be there.
            ASSERT_NE(app.GetMenuDefinition(), nullptr);
            EXPECT_EQ(app.GetMenuDefinition()->GetDllName(49001), "E_Line.so");
            ASSERT_NE(app.GetInst(), nullptr);
            ASSERT_NE(app.GetVec(), nullptr);
            EXPECT_TRUE(app.GetVec()->IsLoaded());
            EXPECT_NE(app.GetCommandEngine(), nullptr);
            ASSERT_EQ(app.GetRecentFiles().GetFiles().size(), 1u);
        }
    };
    EXPECT_TRUE(app.InitInstance());
    // The 1 after Splash is the flag turned into text, so an enabled splash screen reads "Splash
    // 1" and a disabled one "Splash 0".
    EXPECT_EQ(host_.calls, (Calls{"Arguments", "Splash 1", "Template", "Frame", "ShellOpen",
                                  "Placement", "Show", "New", "Update"}));
}

TEST_F(CKivAppCoreTest, StopsAtAStepThatFails) {
    // Each case prepares a host and gives the result and the calls up to the last step reached. A
    // failed step ends the list: without a frame nothing follows "Frame", and a drawing that does
    // not open is not followed by "Update". A restored placement leaves out "Show".
    const struct {
        const char* name;
        std::function<void(RecordingHost&)> set;
        bool started;
        Calls calls;
    } cases[] = {
        {"no frame", [](RecordingHost& h) { h.frameCreated = false; }, false,
         {"Arguments", "Splash 1", "Template", "Frame"}},
        {"placement stored", [](RecordingHost& h) { h.placementRestored = true; }, true,
         {"Arguments", "Splash 1", "Template", "Frame", "ShellOpen", "Placement", "New",
          "Update"}},
        {"drawing not opened",
         [](RecordingHost& h) {
             // The switch turns the splash screen off but is not taken for the drawing; plan.kiv
             // after it is still opened.
             h.arguments = {"-Embedding", "plan.kiv"};
             h.documentOpened = false;
         },
         false,
         {"Arguments", "Splash 0", "Template", "Frame", "ShellOpen", "Placement", "Show",
          "Open plan.kiv"}},
        {"drawing opened", [](RecordingHost& h) { h.arguments = {"plan.kiv"}; }, true,
         {"Arguments", "Splash 1", "Template", "Frame", "ShellOpen", "Placement", "Show",
          "Open plan.kiv", "Update"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Every case needs its own host, since both the answers and the recorded calls would
        // otherwise carry over from the case before.
        RecordingHost host;
        c.set(host);
        CKivAppCore app(host, appFolder_);
        EXPECT_EQ(app.InitInstance(), c.started);
        EXPECT_EQ(host.calls, c.calls);
    }
}

TEST_F(CKivAppCoreTest, ExitDropsTheFrameFirstThenWritesTheSettingsOnce) {
    WriteProfile("[Mode]\r\nSelect=0\r\n");
    host_.frameCreated = false;  // a failed start is cleaned up all the same
    CKivAppCore app(host_, appFolder_);
    ASSERT_FALSE(app.InitInstance());
    // Moves the selection mode from the 0 of the profile to 1 in memory, so that the exit has a
    // changed value to write.
    app.OnCommand(ID_SELECT_SWITCH);
    app.GetRecentFiles().Add("plan.kiv");
    host_.onCall = [&](const std::string& call) {
        // The settings must outlive the frame, so they are still there while it is being
        // destroyed.
        if (call == "DestroyFrame") {
            EXPECT_NE(app.GetInst(), nullptr);
        }
    };

    // The exit code passed in comes back unchanged.
    EXPECT_EQ(app.ExitInstance(7), 7);
    EXPECT_EQ(host_.calls.back(), "DestroyFrame");
    EXPECT_EQ(app.GetInst(), nullptr);
    EXPECT_EQ(app.GetMenuDefinition(), nullptr);
    EXPECT_EQ(app.GetVec(), nullptr);
    // The fallback of -1 would show that the value is missing, so the 1 can come from nowhere but
    // the profile.
    EXPECT_EQ(CKivAppCore::GetIniInt("Mode", "Select", -1), 1);
    EXPECT_EQ(CKivAppCore::GetIniText("Recent File List", "File1", ""), "plan.kiv");

    // What was stored stays: a second exit has nothing left to write.
    host_.onCall = nullptr;
    // Other values are put in the profile behind the application's back. If the second exit wrote
    // again, it would replace them with 1 and plan.kiv.
    CKivAppCore::SetIniInt("Mode", "Select", 5);
    CKivAppCore::SetIniText("Recent File List", "File1", "other.kiv");
    app.ExitInstance(0);
    EXPECT_EQ(CKivAppCore::GetIniInt("Mode", "Select", -1), 5);
    EXPECT_EQ(CKivAppCore::GetIniText("Recent File List", "File1", ""), "other.kiv");
}

TEST_F(CKivAppCoreTest, KnowsTheOpenDocumentsAndIsReachableWhileItLives) {
    EXPECT_EQ(KivGetApp(), nullptr);
    {
        CKivAppCore app(host_, appFolder_);
        EXPECT_EQ(KivGetApp(), &app);
        int a = 0, b = 0;
        // The addresses of two ints serve as document pointers. This works as long as the
        // application stores and compares them without following them.
        auto* first = reinterpret_cast<CKivDoc*>(&a);
        auto* second = reinterpret_cast<CKivDoc*>(&b);
        app.AddDocument(first);
        app.AddDocument(second);
        // Adding a document twice keeps one entry, so the size stays 2 and a single removal is
        // enough to forget it.
        app.AddDocument(first);
        EXPECT_EQ(app.GetDocuments().size(), 2u);
        app.RemoveDocument(first);
        EXPECT_EQ(app.IsDocument(first), 0);
        EXPECT_EQ(app.IsDocument(second), 1);
        EXPECT_EQ(app.IsDocument(nullptr), 0);
    }
    // The application object left its scope above, and its end must clear the global pointer.
    EXPECT_EQ(KivGetApp(), nullptr);
}

TEST_F(CKivAppCoreTest, ReadsAProfileDoubleFromTheFrontOfItsText) {
    // The number is read from the front of the text: "2.5mm" gives 2.5, and the blank before -1.25
    // is skipped. Text without a number, an empty or missing entry and "inf" all give the default
    // of 9.
    WriteProfile("[S]\r\nabc=abc\r\nmm=2.5mm\r\nblank= -1.25\r\ninf=inf\r\nempty=\r\n");
    const struct {
        const char* key;
        double want;
    } cases[] = {{"abc", 9}, {"missing", 9}, {"mm", 2.5}, {"blank", -1.25}, {"inf", 9}, {"empty", 9}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        EXPECT_EQ(CKivAppCore::GetIniDouble("S", c.key, 9), c.want);
    }
    // A whole number is written without decimals, so 3.0 is stored as "3".
    CKivAppCore::SetIniDouble("S", "three", 3.0);
    EXPECT_EQ(CKivAppCore::GetIniText("S", "three", ""), "3");
}

TEST_F(CKivAppCoreTest, SelectSwitchTogglesOnlyZeroAndOne) {
    const struct {
        // The value set before the command and the one expected after a single switch. Values
        // other than 0 and 1 pass through unchanged.
        int select, once;
    } cases[] = {{0, 1}, {1, 0}, {5, 5}, {-1, -1}};
    CKivAppCore app(host_, appFolder_);
    ASSERT_TRUE(app.InitInstance());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.select);
        app.GetInst()->Mode.Select = c.select;
        KivCommandState state;
        ASSERT_TRUE(app.OnCommand(ID_SELECT_SWITCH));
        EXPECT_EQ(app.GetInst()->Mode.Select, c.once);
        ASSERT_TRUE(app.OnUpdateCommand(ID_SELECT_SWITCH, state));
        // The command shows as checked while the mode is 0: starting from 1, one switch gives 0
        // and a check mark, while 5 stays 5 and has none.
        EXPECT_EQ(state.checked, c.once == 0);
        // A second switch undoes the first, as in 0 to 1 to 0, and 5 and -1 are still left alone.
        app.OnCommand(ID_SELECT_SWITCH);
        EXPECT_EQ(app.GetInst()->Mode.Select, c.select);
    }
}

TEST_F(CKivAppCoreTest, AreaSwitchesKeepOneBitAndShowTheSetOnes) {
    // The area is a set of bits, 1 for inside, 2 for cross and 4 for outside. Switching cross at 3
    // clears its bit and leaves 1. Switching outside on at 3 drops the others and gives 4, but
    // cross can then be added to 4, which gives 6. Clearing the last bit is refused with a beep.
    const struct {
        int area;
        std::uint32_t id;
        int want;
        int beeps;
    } cases[] = {
        {1, ID_RANGE_INSIDE, 1, 1},  // the last bit stays
        {3, ID_RANGE_OUTSIDE, 4, 0},  // the third bit is taken alone
        {3, ID_RANGE_CROSS, 1, 0},
        {4, ID_RANGE_CROSS, 6, 0},
    };
    int beeps = 0;
    // The hook is shared by the whole process and this one refers to a local counter, so the
    // previous hook is kept and put back at the end.
    kiv::platform::BeepHook previous =
        kiv::platform::SetBeepHook([&](unsigned) { ++beeps; });
    CKivAppCore app(host_, appFolder_);
    ASSERT_TRUE(app.InitInstance());
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.area << " " << c.id);
        beeps = 0;
        app.GetInst()->Mode.Area = c.area;
        ASSERT_TRUE(app.OnCommand(c.id));
        EXPECT_EQ(app.GetInst()->Mode.Area, c.want);
        EXPECT_EQ(beeps, c.beeps);
        for (std::uint32_t id : {ID_RANGE_INSIDE, ID_RANGE_CROSS, ID_RANGE_OUTSIDE}) {
            KivCommandState state;
            ASSERT_TRUE(app.OnUpdateCommand(id, state));
            // The bit of a command is found from its distance to ID_RANGE_INSIDE, which relies on
            // the three ids following each other in the order inside, cross, outside. For a result
            // of 6, cross and outside are checked and inside is not.
            EXPECT_EQ(state.checked, (c.want & (1 << (id - ID_RANGE_INSIDE))) != 0) << id;
        }
    }
    kiv::platform::SetBeepHook(previous);
}

TEST_F(CKivAppCoreTest, OpenOffersThePlanFolderAndOpensTheChosenFile) {
    WriteProfile("[File]\r\nPlanFolder=..\\Plan\r\n");
    CKivAppCore app(host_, appFolder_);
    ASSERT_TRUE(app.InitInstance());
    host_.calls.clear();
    // No file is chosen yet, so the question is asked and nothing is opened. The second round asks
    // the same and then opens the answer.
    app.OnCommand(ID_FILE_OPEN);  // cancelled
    host_.chosenFile = "/plans/a.kiv";
    app.OnCommand(ID_FILE_OPEN);
    // The folder is taken from the program folder, not from the current directory.
    const std::string ask =
        "Ask " + (folder_ / "Plan").string() + "/*.kiv | 開く | tavKiv 図面ﾌｧｲﾙ (*.kiv)";
    EXPECT_EQ(host_.calls, (Calls{ask, ask, "Open /plans/a.kiv"}));

    // Once a drawing was opened or saved, the dialog starts in its folder while that is there.
    fs::create_directories(folder_ / "site");
    // The drawing itself is not created; the folder of its path is what counts for the next
    // dialog.
    app.NoteDrawingFile(CKivStream(std::string_view(Path("site/b.kiv"))));
    host_.calls.clear();
    host_.chosenFile.reset();
    app.OnCommand(ID_FILE_OPEN);
    // With the noted folder gone, the dialog has to fall back to the plan folder. The folder is
    // empty, which std::filesystem::remove requires.
    fs::remove(folder_ / "site");
    app.OnCommand(ID_FILE_OPEN);
    EXPECT_EQ(host_.calls,
              (Calls{"Ask " + Path("site") + "/*.kiv | 開く | tavKiv 図面ﾌｧｲﾙ (*.kiv)", ask}));
}

TEST_F(CKivAppCoreTest, FileAndExitCommandsGoToTheHost) {
    CKivAppCore app(host_, appFolder_);
    ASSERT_TRUE(app.InitInstance());
    host_.calls.clear();
    EXPECT_TRUE(app.OnCommand(ID_FILE_NEW));
    EXPECT_TRUE(app.OnCommand(ID_APP_EXIT));
    EXPECT_TRUE(app.OnCommand(ID_APP_ABOUT));
    EXPECT_TRUE(app.OnCommand(ID_SYSTEM_SETTINGS));
    // One host call for each command, in the order they were given; the settings sheet is
    // cancelled by the host and leads to nothing further.
    EXPECT_EQ(host_.calls, (Calls{"New", "Close", "About", "InstSheet"}));
    // A command of a plug-in is not the application object's own.
    KivCommandState state;
    // The false result tells the caller that the command was not handled here.
    EXPECT_FALSE(app.OnCommand(49001u));
    EXPECT_FALSE(app.OnUpdateCommand(49001u, state));
}

// The message of help that cannot be shown, with its cause on the line below.
std::string NotShown(const std::string& cause) {
    return "Message ﾍﾙﾌﾟを表示できません。\n" + cause;
}

TEST_F(CKivAppCoreTest, HelpOpensThePageOrNamesItAndWhyItCannot) {
    CKivAppCore app(host_, appFolder_);
    ASSERT_TRUE(app.InitInstance());
    host_.calls.clear();
    // The steps go through the causes in turn: no help folder, a page that is there, a page that
    // is missing and a page that nothing can show. The index and the finder command open the same
    // page.
    app.OnCommand(ID_HELP_INDEX);  // no help folder at all
    WriteFile("Help/tavKiv.html", "<html></html>");
    app.OnCommand(ID_HELP_INDEX);
    app.OnCommand(ID_HELP_FINDER);
    app.OnCommand(ID_HELP_USING);  // its page is not there
    WriteFile("Help/Using.html", "<html></html>");
    app.OnCommand(ID_HELP_USING);
    // The host now answers false as soon as it is asked, so the last command records both the
    // attempt and the message.
    host_.helpOpens = false;
    app.OnCommand(ID_HELP_INDEX);
    const std::string page = "Help " + Path("Help/tavKiv.html");
    const std::string noViewer = NotShown("ﾍﾙﾌﾟのﾍﾟｰｼﾞ " + Path("Help/tavKiv.html") +
                                          " を開けません。HTML ﾍﾟｰｼﾞを表示するﾌﾟﾛｸﾞﾗﾑ "
                                          "(ﾌﾞﾗｳｻﾞ) が設定されていません。");
    EXPECT_EQ(host_.calls,
              (Calls{NotShown("ﾍﾙﾌﾟがｲﾝｽﾄｰﾙされていません。"), page, page,
                     NotShown("ﾍﾙﾌﾟのﾍﾟｰｼﾞ " + Path("Help/Using.html") + " がありません。"),
                     "Help " + Path("Help/Using.html"), page, noViewer}));

    // The desktop that fails a moment later is reported when it does, and only then.
    host_.calls.clear();
    host_.helpAnswersLater = true;
    app.OnCommand(ID_HELP_INDEX);
    EXPECT_EQ(host_.calls, Calls{page});
    // Calling an empty std::function would throw, so the test stops here if the application handed
    // over no callback.
    ASSERT_TRUE(host_.helpAnswer);
    host_.helpAnswer(false);
    EXPECT_EQ(host_.calls, (Calls{page, noViewer}));
}

TEST_F(CKivAppCoreTest, CommandHelpIsChosenByThePluginFamily) {
    // The first letter of a plug-in's file name chooses its help: E leads to Standard, R and C to
    // Civil and A to Archi. X and the lower-case e belong to no family.
    WriteFile("bin/tavKiv.imn",
              "COMMAND\r\nBEGIN\r\n"
              "A 49001 E_Line.so a\r\nB 49002 R_Callout.so b\r\nC 49003 C_Road.so c\r\n"
              "D 49004 A_Wall.so d\r\nE 49005 X_Other.so e\r\nF 49006 e_lower.so f\r\n"
              "END\r\nENDALL\r\n");
    // Archi is left out on purpose, so the command of A_Wall.so finds its family but not the page.
    for (const char* page : {"Standard", "Civil"})
        WriteFile(fs::path("Help") / (std::string(page) + ".html"), "");
    // A command with a page of its own opens at it; the others at their family's contents.
    WriteFile("Help/Standard/49001.html", "");
    const std::string noFamily = " にはﾍﾙﾌﾟがありません。";
    const struct {
        std::uint32_t command;
        std::string call;
    } cases[] = {
        {49001, "Help " + Path("Help/Standard/49001.html")},
        {49002, "Help " + Path("Help/Civil.html")},
        {49003, "Help " + Path("Help/Civil.html")},
        // A family whose contents are not installed.
        {49004, NotShown("ﾍﾙﾌﾟのﾍﾟｰｼﾞ " + Path("Help/Archi.html") + " がありません。")},
        {49005, NotShown("ｺﾏﾝﾄﾞ X_Other.so" + noFamily)},
        {49006, NotShown("ｺﾏﾝﾄﾞ e_lower.so" + noFamily)},  // the family letter is upper case
        {49999, NotShown("ｺﾏﾝﾄﾞ 49999" + noFamily)},  // no such command
    };
    CKivAppCore app(host_, appFolder_);
    ASSERT_TRUE(app.InitInstance());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.command);
        host_.calls.clear();
        // A page named after the command's number goes before the family's contents, which is why
        // 49001 opens Standard/49001.html. Where there is no family, the message names the plug-in
        // file, or the number when the menu does not know the command.
        app.ShowCommandHelp(c.command);
        EXPECT_EQ(host_.calls, Calls{c.call});
    }
}

TEST_F(CKivAppCoreTest, CommandHelpNeedsARunningCommand) {
    CKivAppCore app(host_, appFolder_);
    ASSERT_TRUE(app.InitInstance());
    host_.calls.clear();
    KivCommandState state;
    // No command has been started, so the help command is known to the application but shown as
    // disabled.
    ASSERT_TRUE(app.OnUpdateCommand(ID_HELP, state));
    EXPECT_FALSE(state.enabled);
    // Given all the same, the command counts as handled, yet it reaches the host neither with a
    // page nor with a message.
    EXPECT_TRUE(app.OnCommand(ID_HELP));
    EXPECT_TRUE(host_.calls.empty());
}

}  // namespace
