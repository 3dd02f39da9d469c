// What the program offers in each of its states, in the real program driven by command ids and
// keys: while no drawing is open, the menu items and buttons of what needs one are greyed and
// the rest can be chosen; Esc leaves the print preview.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QImage>
#include <QMdiArea>
#include <QMenu>
#include <QMenuBar>
#include <QTest>
#include <QWidgetAction>
#include <algorithm>
#include <cstdint>
#include <map>
#include <set>
#include <vector>

#include "app/engine/command/CKivCommandEngine.h"
#include "app/engine/command/KivCommandIds.h"
#include "app/engine/view/CKivViewState.h"
#include "app/shell/CKivFrame.h"
#include "app/shell/CKivTextToolBar.h"
#include "app/shell/CKivView.h"
#include "app/shell/tests/KivProgramTest.h"

namespace {

constexpr std::uint32_t kRectangle = 49104;  // E_MidBox: waits for a point
constexpr std::uint32_t kTangent = 49100;    // a button of the definition file's first bar

// What works without a drawing: files to open, the printer, the program's settings, help, the
// bars.
bool NeedsNoDrawing(std::uint32_t id) {
    static const std::set<std::uint32_t> kFree = {
        ID_FILE_NEW,        ID_FILE_OPEN,     ID_FILE_PRINT_SETUP, ID_APP_EXIT,
        ID_APP_ABOUT,       ID_HELP_INDEX,    ID_HELP_FINDER,      ID_HELP_USING,
        ID_SYSTEM_SETTINGS, ID_POINT_DETECT,  ID_COMMAND_SELECT,   ID_SELECT_SWITCH,
        ID_RANGE_INSIDE,    ID_RANGE_CROSS,   ID_RANGE_OUTSIDE,    ID_VIEW_TOOLBAR,
        ID_VIEW_STATUS_BAR, ID_REARRANGE_BARS};
    return kFree.count(id) != 0;
}

// The darkest grey of what a button shows (0 black, 255 white); 255 for no button.
int Darkest(QWidget* button) {
    if (button == nullptr) return 255;
    const QImage seen = button->grab().toImage();
    int darkest = 255;
    for (int y = 0; y < seen.height(); ++y)
        for (int x = 0; x < seen.width(); ++x) darkest = std::min(darkest, qGray(seen.pixel(x, y)));
    return darkest;
}

// A greyed button shows nothing darker than the middle grey; the pictures of these buttons have
// black outlines while they can be clicked.
constexpr int kGreyedDarkest = 128;

class KivCommandStatesTest : public KivProgramTest {
protected:
    CKivFrame& Frame() const { return *app_->GetFrame(); }
    // As a menu item, button or key of the frame sends it.
    void Command(std::uint32_t id) { Frame().RunCommand(id); }
    // The program idles long enough to bring its buttons up to date.
    static void Idle() {
        QTest::qWait(2 * CKivFrame::kIdleInterval);
        QApplication::processEvents();
    }

    // Every command a person sees: the buttons of the bars, and the items of each menu as it
    // shows them when opened.
    std::vector<QAction*> ShownCommands() {
        std::vector<QAction*> shown;
        for (CKivTextToolBar* bar : Frame().GetBars())
            for (QAction* action : bar->actions())
                if (action->isVisible() && !action->isSeparator() &&
                    !qobject_cast<QWidgetAction*>(action)) {
                    shown.push_back(action);
                    buttons_[action] = bar->widgetForAction(action);
                }
        for (QAction* top : Frame().menuBar()->actions())
            if (QMenu* menu = top->menu()) AddMenuItems(*menu, shown);
        return shown;
    }

    // The button that shows the action in a bar; null for a menu item.
    QWidget* ButtonOf(QAction* action) const {
        const auto found = buttons_.find(action);
        return found != buttons_.end() ? found->second : nullptr;
    }

private:
    std::map<QAction*, QWidget*> buttons_;

    static void AddMenuItems(QMenu& menu, std::vector<QAction*>& shown) {
        menu.popup(QPoint(0, 0));
        for (QAction* item : menu.actions()) {
            if (QMenu* sub = item->menu()) {
                AddMenuItems(*sub, shown);
            } else if (item->isVisible() && !item->isSeparator()) {
                const std::uint32_t id = item->data().toUInt();
                // The recent files are offered as the list has them.
                if (id < ID_FILE_MRU_FILE1 || id > ID_FILE_MRU_LAST) shown.push_back(item);
            }
        }
        menu.hide();
    }
};

TEST_F(KivCommandStatesTest, WithoutADrawingOnlyWhatNeedsNoneCanBeChosen) {
    RunThenExit([&] {
        ASSERT_NE(ActiveView(), nullptr);
        Command(ID_FILE_CLOSE);
        Idle();
        ASSERT_TRUE(app_->GetMdiArea()->subWindowList().isEmpty());
        int offered = 0;
        for (QAction* action : ShownCommands()) {
            const std::uint32_t id = action->data().toUInt();
            SCOPED_TRACE(testing::Message() << id << " " << action->text().toStdString());
            EXPECT_EQ(action->isEnabled(), NeedsNoDrawing(id));
            // Greyed, as it is: a button that looks as if it could be clicked, and does
            // nothing, is the fault a person sees.
            if (!action->isEnabled()) {
                EXPECT_GE(Darkest(ButtonOf(action)), kGreyedDarkest);
            }
            offered += action->isEnabled() ? 1 : 0;
        }
        // Not everything greyed: opening and ending the program stay.
        EXPECT_GT(offered, 3);

        // With a drawing what needs one can be chosen.
        Command(ID_FILE_NEW);
        Idle();
        ASSERT_NE(ActiveView(), nullptr);
        const std::set<std::uint32_t> drawingCommands = {
            ID_FILE_SAVE, ID_FILE_PAGE_SETUP, ID_FILE_PRINT, ID_FILE_PRINT_PREVIEW,
            ID_ZOOM_IN,   ID_ZOOM_OUT,        ID_ZOOM_WINDOW, ID_PAN,
            ID_REDRAW,    ID_LAYER_DISPLAY,   kTangent};
        std::set<std::uint32_t> seen;
        for (QAction* action : ShownCommands()) {
            const std::uint32_t id = action->data().toUInt();
            if (drawingCommands.count(id) == 0) continue;
            SCOPED_TRACE(testing::Message() << id << " " << action->text().toStdString());
            EXPECT_TRUE(action->isEnabled());
            if (QWidget* button = ButtonOf(action)) {
                EXPECT_LT(Darkest(button), kGreyedDarkest);
            }
            seen.insert(id);
        }
        EXPECT_EQ(seen, drawingCommands);
    });
}

TEST_F(KivCommandStatesTest, EscLeavesThePrintPreview) {
    RunThenExit([&] {
        CKivView* view = ActiveView();
        ASSERT_NE(view, nullptr);
        view->setFocus();
        Command(ID_FILE_PRINT_PREVIEW);
        ASSERT_TRUE(view->GetViewState().IsPreview());
        QTest::keyClick(view, Qt::Key_Escape);
        EXPECT_FALSE(view->GetViewState().IsPreview());

        // A command waiting behind the preview keeps its request: Esc only leaves the preview.
        const CKivCommandEngine& engine = *app_->GetCommandEngine();
        Command(kRectangle);
        ASSERT_NE(engine.GetInputKind(), 0);
        Command(ID_FILE_PRINT_PREVIEW);
        ASSERT_TRUE(view->GetViewState().IsPreview());
        QTest::keyClick(view, Qt::Key_Escape);
        EXPECT_FALSE(view->GetViewState().IsPreview());
        EXPECT_EQ(engine.GetCurrentCommand(), static_cast<std::int32_t>(kRectangle));
        EXPECT_NE(engine.GetInputKind(), 0);
        Command(kRectangle);  // chosen again, it ends
    });
}

}  // namespace
