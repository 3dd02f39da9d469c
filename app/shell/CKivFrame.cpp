/*
 * Builds the main window around an MDI area and carries command ids between its menus, keys and
 * bars and whoever handles them. An id started there goes through RunCommand, which checks its
 * state, to OnCommand, which offers it to the active drawing window, then the frame, its bars and
 * last the application. A timer asks the same states again to refresh actions, bars and status
 * panes. Two sets of menus and keys are built once and swapped as drawing windows come and go. Row
 * breaks made to fit the width are tracked apart, so they stay out of the stored arrangement.
 */
#include "app/shell/CKivFrame.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QLayout>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPointer>
#include <QScreen>
#include <QWidgetAction>
#include <algorithm>
#include <array>
#include <optional>

#include "app/engine/command/CKivCommandEngine.h"
#include "app/engine/document/CKivDoc.h"
#include "app/engine/command/CKivMenuDefinition.h"
#include "app/engine/command/KivCommandIds.h"
#include "app/engine/KivFrameTexts.h"
#include "app/engine/command/KivMenuMerge.h"
#include "app/engine/command/KivProgramResources.h"
#include "app/engine/bars/CKivSelectorDialog.h"
#include "app/shell/CKivSelectorBars.h"
#include "app/shell/CKivSplashWnd.h"
#include "app/shell/CKivStatusBar.h"
#include "app/shell/CKivTextToolBar.h"
#include "app/shell/CKivView.h"
#include "app/shell/CommandTarget.h"
#include "app/shell/QtCp932.h"
#include "app/shell/QtKeys.h"
#include "app/shell/QtPrinting.h"
#include "app/shell/QtProgramImages.h"
#include "app/shell/QtSelectorDialog.h"
#include "base/CKivFileException.h"
#include "model/settings/CKivInst.h"
#include "model/settings/KivProfile.h"

namespace {

constexpr unsigned kFileNotOpened = 192;
constexpr unsigned kRecentFileTitle = 1013;
// Marks the Window menu's items of the open windows, made anew each time the menu opens.
constexpr char kWindowItem[] = "kivWindowItem";
constexpr char kBarStateSection[] = "tavKiv";
constexpr char kBarStateKey[] = "BarState";
// saveState writes this number into the arrangement and restoreState refuses one with a different
// number, so changing it discards what users have stored.
constexpr int kBarStateVersion = 1;

Qt::ToolBarArea ToArea(KivDockSide side) {
    switch (side) {
    case KivDockSide::Bottom: return Qt::BottomToolBarArea;
    case KivDockSide::Left: return Qt::LeftToolBarArea;
    case KivDockSide::Right: return Qt::RightToolBarArea;
    case KivDockSide::Top: break;
    }
    return Qt::TopToolBarArea;
}

// Any other value counts as Top, including the NoToolBarArea that Qt gives for a bar not added to
// the window.
KivDockSide ToSide(Qt::ToolBarArea area) {
    switch (area) {
    case Qt::BottomToolBarArea: return KivDockSide::Bottom;
    case Qt::LeftToolBarArea: return KivDockSide::Left;
    case Qt::RightToolBarArea: return KivDockSide::Right;
    default: return KivDockSide::Top;
    }
}

// The right and bottom edges are exclusive: a rectangle at left 10 with width 100 gives right 110,
// where QRect::right() would say 109. RestoreWindowPlacement relies on this when it takes right -
// left as the width.
KivPixelRect ToPixelRect(const QRect& r) {
    return {r.left(), r.top(), r.left() + r.width(), r.top() + r.height()};
}

std::vector<KivPixelRect> Screens() {
    std::vector<KivPixelRect> screens;
    for (QScreen* screen : QGuiApplication::screens())
        screens.push_back(ToPixelRect(screen->geometry()));
    return screens;
}

// An action without data reads as 0, which FillMenu takes to mean that it stands for no command.
std::uint32_t CommandOf(const QAction* action) { return action->data().toUInt(); }

// The drawing the window shows; null for none or a window that is no drawing view.
CKivDoc* DocumentOf(QMdiSubWindow* window) {
    if (window == nullptr) return nullptr;
    auto* view = dynamic_cast<CKivView*>(window->widget());
    return view != nullptr ? &view->GetDocument() : nullptr;
}

}  // namespace

// The bars, menus and status bar are left to OnCreate. It must have succeeded before commands or
// idle updates run, because they use statusBar_ without a test.
CKivFrame::CKivFrame(CKivAppCore& app) : app_(app) {
    setWindowTitle(ProgramTitle());
    setWindowIcon(ProgramIcon());
    mdiArea_ = new QMdiArea(this);
    setCentralWidget(mdiArea_);
}

CKivFrame::~CKivFrame() {
    idleTimer_.stop();
    // The MDI area outlives this part of the frame and reports its windows going.
    disconnect(mdiArea_, nullptr, this, nullptr);
    // The bars go before the frame, the last made first.
    for (auto bar = bars_.rbegin(); bar != bars_.rend(); ++bar) {
        removeToolBar(*bar);
        delete *bar;
    }
    bars_.clear();
    // These four point at bars the loop has just deleted. ForgetDocument, UpdateSnapBar and the
    // drawings' layer hook test for null before using them.
    commandBar_ = nullptr;
    layerBar_ = nullptr;
    snapBar_ = nullptr;
    styleBar_ = nullptr;
}

// Makes the parts in the order they need each other: bars, status bar, menus, then the default
// docking, the stored arrangement and the first update. A false return goes back through
// CKivApp::CreateMainFrame.
bool CKivFrame::OnCreate() {
    if (!CreateToolBars()) return false;
    statusBar_ = new CKivStatusBar(this);
    if (!statusBar_->OnCreate()) return false;
    setStatusBar(statusBar_);
    BuildMenus();

    // The default arrangement: the first bar goes to the top and the others follow from the bar
    // before them.
    CKivTextToolBar* previous = nullptr;
    for (CKivTextToolBar* bar : bars_) {
        bar->setAllowedAreas(Qt::AllToolBarAreas);
        bar->setMovable(true);
        bar->setFloatable(true);
        if (previous)
            DockBeside(bar, previous);
        else
            addToolBar(Qt::TopToolBarArea, bar);
        previous = bar;
    }
    // restoreState arranges bars the window already has, so this comes after the docking. With
    // nothing usable stored, the default docking stays.
    LoadBarState();

    // Qt also sends this with null when no window is active any more, which brings back the
    // frame's own menus and empties the bars. A window that is no drawing view gets the document
    // menus, but the bars are given null.
    connect(mdiArea_, &QMdiArea::subWindowActivated, this, [this](QMdiSubWindow* window) {
        AttachDocumentKeys(window);
        SetDocumentState(window != nullptr);
        ShowDocumentInBars(DocumentOf(window));
    });
    // No window has been activated yet, so the frame's own menus and keys are the first to go
    // live.
    SetDocumentState(false);
    connect(&idleTimer_, &QTimer::timeout, this, [this] { UpdateCommandUI(); });
    idleTimer_.start(kIdleInterval);
    UpdateCommandUI();

    CKivSplashWnd::ShowSplashScreen(this);
    return true;
}

// Puts the bars into bars_ in their docking order, which the destructor follows backwards. Each
// bar is entered before its contents are loaded, so one that fails halfway is still deleted in its
// turn.
bool CKivFrame::CreateToolBars() {
    const CKivMenuDefinition* definitions = app_.GetMenuDefinition();
    // A button starts its command through RunCommand and so gets the same state check and file
    // error message as a menu item.
    auto run = [this](std::uint32_t id) { RunCommand(id); };
    commandBar_ = new CKivCommandBar(app_, *this, this);
    bars_.push_back(commandBar_);
    if (!commandBar_->Create(run)) return false;
    for (const KivProgramBar& program : KivProgramToolBars()) {
        auto* bar = new CKivTextToolBar(this);
        bar->SetBarId(program.id);
        bars_.push_back(bar);
        if (!bar->LoadProgramBar(program) || !bar->SetDefinedButtons(definitions, run))
            return false;
    }
    snapBar_ = new CKivSnapBar(app_, *this, this);
    bars_.push_back(snapBar_);
    if (!snapBar_->Create(run)) return false;
    layerBar_ = new CKivLayerBar(app_, *this, this);
    bars_.push_back(layerBar_);
    if (!layerBar_->Create(run)) return false;
    styleBar_ = new CKivStyleBar(app_, *this, this);
    bars_.push_back(styleBar_);
    if (!styleBar_->Create(run)) return false;
    if (!definitions) return true;
    // Defined bars are numbered in the order of the definition. The test comes before the number
    // is used, so ID_LAST_DEFINED_BAR itself is still given out and entries beyond it get no bar.
    std::uint32_t id = ID_FIRST_DEFINED_BAR;
    for (const ToolBarEntry& entry : definitions->GetToolBars()) {
        if (id > ID_LAST_DEFINED_BAR) break;
        auto* bar = new CKivTextToolBar(entry, this);
        bar->SetBarId(id++);
        bars_.push_back(bar);
        if (!bar->LoadImages(*definitions, app_.GetAppFolder()) ||
            !bar->SetDefinedButtons(definitions, run))
            return false;
    }
    return true;
}

// The side is worked out from where the previous bar stands now, so that bar must be docked first;
// one not yet in the window would read as Top.
void CKivFrame::DockBeside(CKivTextToolBar* bar, CKivTextToolBar* previous) {
    // A bar added to a side joins the end of its last row: beside the bar before it when that
    // bar is on the same side.
    addToolBar(ToArea(dockSequence_.Next(ToSide(toolBarArea(previous)))), bar);
}

// The order is that of the refresh in UpdateCommandUI. An entry can be null, as after the
// destructor's clearing, so callers test each one.
std::array<CKivSelectorBar*, 4> CKivFrame::SelectorBars() const {
    return {commandBar_, snapBar_, layerBar_, styleBar_};
}

// Breaks the top and bottom rows where the bars' preferred widths no longer fit the window. The
// breaks made here are remembered in wrapped_ and taken out at the start of the next pass, so a
// widened window gets its longer rows back, while breaks made by the user stay. Bars at the left
// and right are not touched.
void CKivFrame::WrapBars() {
    // The width of a window not shown yet means nothing.
    if (!isVisible()) return;
    // A layout may report a negative spacing when none is set, which would make the bars count as
    // narrower than they are.
    const int spacing = std::max(0, layout()->spacing());
    std::vector<int> measure{width()};
    // The window's width is followed by three numbers for each bar: its preferred width, or -1
    // when hidden, its area, and 1 when it floats. An 800 wide window with one bar of 200 docked
    // at the top gives 800, 200, 4, 0.
    for (const CKivTextToolBar* bar : bars_)
        measure.insert(measure.end(), {bar->isHidden() ? -1 : bar->sizeHint().width(),
                                       static_cast<int>(toolBarArea(bar)), bar->isFloating()});
    // An unchanged measure ends the call, so the idle timer can ask for wrapping on each tick
    // without rebuilding the rows.
    if (measure == wrapMeasure_) return;
    // Stored before the layout work below, so that a nested call with the same measure returns at
    // once.
    wrapMeasure_ = measure;

    // The rows this made before are made again for the width of now.
    UnwrapBars();
    // Applies the removed breaks now rather than at a later event, since the sort and the row test
    // below read the bars' positions.
    layout()->activate();
    const int room = width() - spacing;
    for (Qt::ToolBarArea area : {Qt::TopToolBarArea, Qt::BottomToolBarArea}) {
        std::vector<CKivTextToolBar*> row;
        for (CKivTextToolBar* bar : bars_)
            if (!bar->isHidden() && !bar->isFloating() && toolBarArea(bar) == area)
                row.push_back(bar);
        // The bars stand where the user put them: rows and order are read off the screen.
        std::stable_sort(row.begin(), row.end(), [](const QWidget* a, const QWidget* b) {
            return a->y() != b->y() ? a->y() < b->y() : a->x() < b->x();
        });
        int used = 0;
        const QWidget* previous = nullptr;
        for (CKivTextToolBar* bar : row) {
            const int wide = bar->sizeHint().width() + spacing;
            // With a room of 600 and bars of 250, 300 and 200 in one row, used goes to 250 and
            // 550; 550 + 200 = 750 is over 600, so the third bar starts a row and used restarts at
            // 200. A sum of exactly 600 still fits. The first bar of a row gets no break even when
            // it is too wide, as a break would not help it.
            if (previous == nullptr || bar->y() != previous->y()) {
                used = wide;
            } else if (used + wide > room) {
                insertToolBarBreak(bar);
                wrapped_.push_back(bar);
                used = wide;
            } else {
                used += wide;
            }
            // The breaks inserted in this loop have not moved anything yet, so a differing y means
            // a row that was there before.
            previous = bar;
        }
    }
}

// Gives null for an id that belongs to no bar, on which the command handlers pass the id on to the
// application.
CKivTextToolBar* CKivFrame::FindBar(std::uint32_t id) const {
    for (CKivTextToolBar* bar : bars_)
        if (bar->GetBarId() == id) return bar;
    return nullptr;
}

// isHidden() tells the bar's own state, so bars count as shown even while the frame itself is not
// on the screen, where isVisible() would be false.
bool CKivFrame::AllBarsShown() const {
    for (const CKivTextToolBar* bar : bars_)
        if (bar->isHidden()) return false;
    return true;
}

// A single hidden bar is enough to make the command show them all. With one of six hidden, the
// first run shows it and the second hides all six.
void CKivFrame::OnViewToolbar() {
    if (AllBarsShown()) {
        for (CKivTextToolBar* bar : bars_) bar->hide();
        return;
    }
    const std::vector<KivPixelRect> screens = Screens();
    for (CKivTextToolBar* bar : bars_) {
        bar->show();
        // A bar left floating off every screen could never be reached again.
        if (bar->isFloating() && !KivTouchesAnyScreen(ToPixelRect(bar->frameGeometry()), screens)) {
            bar->setAllowedAreas(Qt::TopToolBarArea);
            addToolBar(Qt::TopToolBarArea, bar);
        }
    }
}

// The widget inside the active window is preferred to the window's frame. The result is null when
// no window is active or neither of the two takes commands.
CommandTarget* CKivFrame::ActiveTarget() const {
    QMdiSubWindow* window = mdiArea_->activeSubWindow();
    if (!window) return nullptr;
    if (auto* target = dynamic_cast<CommandTarget*>(window->widget())) return target;
    return dynamic_cast<CommandTarget*>(window);
}

bool CKivFrame::OnCommand(std::uint32_t id) {
    // A drawing that answers true ends the search, so it can take over even an id that the frame
    // handles below.
    if (CommandTarget* target = ActiveTarget(); target && target->OnCommand(id)) return true;
    switch (id) {
    case ID_VIEW_TOOLBAR:
        OnViewToolbar();
        return true;
    case ID_VIEW_STATUS_BAR:
        // The bar's hidden state before the call is the visibility it should have after it, which
        // makes this a toggle.
        statusBar_->setVisible(statusBar_->isHidden());
        return true;
    case ID_REARRANGE_BARS:
        // Goes back to the arrangement last stored, which closeEvent writes; with none stored the
        // bars stay where they are.
        LoadBarState();
        return true;
    case ID_POINT_DETECT:
    case ID_COMMAND_SELECT:
        KivRunSelectorCommand(
            id, {app_.GetInst(), nullptr, app_.GetCommandEngine(), app_.GetMenuDefinition()},
            *this);
        return true;
    case ID_WINDOW_CASCADE:
        mdiArea_->cascadeSubWindows();
        return true;
    case ID_FILE_PRINT_SETUP:
        KivPrintSetup(this);
        return true;
    case ID_WINDOW_TILE_HORZ:
        mdiArea_->tileSubWindows();
        return true;
    default:
        break;
    }
    // A bar's id is also the command that shows or hides it, so bar ids must not collide with the
    // commands handled above, which would win.
    if (CKivTextToolBar* bar = FindBar(id)) {
        bar->setVisible(bar->isHidden());
        return true;
    }
    return app_.OnCommand(id);
}

// Asks in the same order as OnCommand, so that the state comes from whoever would run the command.
// A command added to one of the two must be added to the other: RunCommand drops an id that nobody
// answers here.
bool CKivFrame::OnUpdateCommand(std::uint32_t id, KivCommandState& state) const {
    if (CommandTarget* target = ActiveTarget(); target && target->OnUpdateCommand(id, state))
        return true;
    switch (id) {
    case ID_VIEW_TOOLBAR:
        state = KivCommandState{true, AllBarsShown()};
        return true;
    case ID_VIEW_STATUS_BAR:
        state = KivCommandState{true, !statusBar_->isHidden()};
        return true;
    case ID_REARRANGE_BARS:
        state = KivCommandState{};
        return true;
    case ID_POINT_DETECT:
        state = KivCommandState{app_.GetInst() != nullptr, false};
        return true;
    case ID_COMMAND_SELECT:
        state = KivCommandState{app_.GetCommandEngine() != nullptr, false};
        return true;
    case ID_WINDOW_CASCADE:
    case ID_WINDOW_TILE_HORZ:
        state = KivCommandState{!mdiArea_->subWindowList().isEmpty(), false};
        return true;
    case ID_FILE_PRINT_SETUP:
        state = KivCommandState{};
        return true;
    default:
        break;
    }
    if (const CKivTextToolBar* bar = FindBar(id)) {
        state = KivCommandState{true, !bar->isHidden()};
        return true;
    }
    return app_.OnUpdateCommand(id, state);
}

void CKivFrame::RunCommand(std::uint32_t id) {
    // Every menu item, button and key comes through here, from the toolkit's signals: a file
    // that cannot be opened ends the command here, with a word to the user.
    try {
        KivCommandState state;
        // The state is asked again at the moment of running, because a button may still show the
        // state of the last idle update.
        if (OnUpdateCommand(id, state) && state.enabled) OnCommand(id);
    } catch (const CKivFileException& error) {
        QMessageBox box(QMessageBox::Warning, ProgramTitle(),
                        LoadQtString(kFileNotOpened) + "\n" + ToQt(error.GetFileName()),
                        QMessageBox::Ok, this);
        box.exec();
    }
}

void CKivFrame::UpdateAction(QAction* action) const {
    KivCommandState state;
    state.enabled = false;  // nobody answers it
    OnUpdateCommand(CommandOf(action), state);
    action->setEnabled(state.enabled);
    // Only a checked item shows a mark.
    action->setCheckable(state.checked);
    // Clicking a checkable action flips its mark by itself; this puts it back to the command's
    // real state.
    action->setChecked(state.checked);
}

// Runs on each tick of idleTimer_ and once at the end of OnCreate. It reads the current state
// afresh instead of waiting to be told of changes, so whatever is added here is repeated all the
// time and has to be cheap.
void CKivFrame::UpdateCommandUI() {
    // The windows' titles follow the drawings' names and modified flags.
    for (QMdiSubWindow* window : mdiArea_->subWindowList())
        if (const CKivDoc* document = DocumentOf(window)) KivUpdateWindowTitles(*document);
    for (CKivTextToolBar* bar : bars_)
        for (QAction* action : bar->actions())
            // A bar's lists are enabled by the bar itself, with the drawing it shows.
            if (!action->isSeparator() && !qobject_cast<QWidgetAction*>(action))
                UpdateAction(action);
    // Settings change behind the bars' back too: imports, undo, the settings sheets.
    for (CKivSelectorBar* bar : SelectorBars())
        if (bar != nullptr) bar->Refresh();
    // A list grown for a longer entry, or a bar shown again, may no longer fit its row.
    WrapBars();
    if (const CKivInst* inst = app_.GetInst()) {
        // Panes are counted from the cursor pane, which has index 1. Without settings these three
        // keep their last text.
        statusBar_->SetPaneTextFit(kPaneSelect - kPaneCursor + 1, KivSelectPaneText(inst->Mode));
        statusBar_->SetPaneTextFit(kPaneArea - kPaneCursor + 1, KivAreaPaneText(inst->Mode));
        statusBar_->SetPaneTextFit(kPaneSpeed - kPaneCursor + 1, KivSpeedPaneText(inst->Mode));
    }
    statusBar_->EndLeftTip();
    ShowIdleMessage();
}

CKivStream CKivFrame::GetMessageString(std::uint32_t id) const {
    return KivMessageString(id, app_.GetMenuDefinition(), app_.GetCommandEngine());
}

void CKivFrame::ShowIdleMessage() { statusBar_->SetMessage(GetMessageString(kIdleMessageId)); }

// Fills the two panes that UpdateCommandUI leaves alone, since they depend on the cursor and paper
// the caller passes. The cursor pane needs no settings; the paper pane is skipped without them.
void CKivFrame::ShowFeedback(const CKivPoint& cursor, const CKivCfPaper& paper) {
    statusBar_->SetPaneTextFit(kPaneCursor - kPaneCursor + 1, KivCursorPaneText(cursor, paper));
    if (const CKivInst* inst = app_.GetInst())
        statusBar_->SetPaneTextFit(kPanePaper - kPaneCursor + 1, KivPaperPaneText(*inst, paper));
}

// Without a menu definition the drawings' built-in menu and keys are used as they are; with one,
// its entries are merged with them.
void CKivFrame::BuildMenus() {
    const CKivMenuDefinition* definitions = app_.GetMenuDefinition();
    const std::vector<AcceleratorEntry> documentKeys = KivMergeAccelerators(
        definitions ? definitions->GetAccelerators() : std::vector<AcceleratorEntry>(),
        KivDocumentAccelerators());
    const MenuEntry documentMenu =
        definitions ? KivMergeMenus(KivDocumentMenu(), definitions->GetMenu()) : KivDocumentMenu();
    frameMenuBar_ = BuildMenuBar(KivYieldMnemonics(KivFrameMenu(), KivFrameAccelerators()));
    // The menu is given the same merged key table that BuildKeys receives below, so both work from
    // the keys that will really be live.
    documentMenuBar_ = BuildMenuBar(KivYieldMnemonics(documentMenu, documentKeys));
    frameKeys_ = BuildKeys(KivFrameAccelerators(), true);
    documentKeys_ = BuildKeys(documentKeys, false);
}

// Returns the top-level actions without placing them; SetDocumentState does that. They belong to
// the frame, so clearing the menu bar takes them out without deleting them. A separator at this
// level is left out.
std::vector<QAction*> CKivFrame::BuildMenuBar(const MenuEntry& menuBar) {
    std::vector<QAction*> actions;
    for (const MenuEntry& item : menuBar.items) {
        if (item.kind == MenuEntry::Kind::Popup) {
            auto* menu = new QMenu(ToQt(item.text), this);
            FillMenu(menu, item);
            actions.push_back(menu->menuAction());
        } else if (item.kind == MenuEntry::Kind::Command) {
            auto* action = new QAction(ToQt(item.text), this);
            action->setData(static_cast<uint>(item.id));
            action->setStatusTip(ToQt(GetMessageString(item.id)));
            connect(action, &QAction::triggered, this, [this, id = item.id] { RunCommand(id); });
            actions.push_back(action);
        }
    }
    return actions;
}

// Calls itself for nested popups, and each level connects its own aboutToShow, so a submenu
// refreshes its items when it opens and not when its parent does.
void CKivFrame::FillMenu(QMenu* menu, const MenuEntry& popup) {
    for (const MenuEntry& item : popup.items) {
        switch (item.kind) {
        case MenuEntry::Kind::Separator:
            menu->addSeparator();
            break;
        case MenuEntry::Kind::Popup:
            FillMenu(menu->addMenu(ToQt(item.text)), item);
            break;
        case MenuEntry::Kind::Command: {
            // The recent-file item stands for as many items as the list may hold.
            const std::uint32_t last =
                item.id == ID_FILE_MRU_FILE1
                    ? ID_FILE_MRU_FILE1 + static_cast<std::uint32_t>(CKivAppCore::kRecentFiles) - 1
                    : item.id;
            // If the list held four files, the recent-file item would give four actions with the
            // ids ID_FILE_MRU_FILE1 to ID_FILE_MRU_FILE1 + 3. For any other command the first id
            // is also the last and the loop runs once.
            for (std::uint32_t id = item.id; id <= last; ++id) {
                QAction* action = menu->addAction(ToQt(item.text));
                action->setData(static_cast<uint>(id));
                action->setStatusTip(ToQt(GetMessageString(id)));
                connect(action, &QAction::triggered, this, [this, id] { RunCommand(id); });
                if (item.id == ID_FILE_MRU_FILE1) recentFileActions_.push_back(action);
            }
            // The menu that holds this command is the one that lists the open windows. This is
            // connected before the state update below, and Qt calls the slots in that order, so
            // the list is already renewed when the states are set.
            if (item.id == ID_WINDOW_NEW)
                connect(menu, &QMenu::aboutToShow, this, [this, menu] { ListWindows(menu); });
            break;
        }
        }
    }
    // The items show the state of the moment the menu opens.
    connect(menu, &QMenu::aboutToShow, this, [this, menu] {
        ShowRecentFiles();
        // The items of the open windows carry no id and read as 0. Without that test UpdateAction
        // would overwrite their state and marks with the answer for command 0.
        for (QAction* action : menu->actions())
            if (!action->isSeparator() && !action->menu() && CommandOf(action) != 0)
                UpdateAction(action);
    });
}

void CKivFrame::ShowRecentFiles() {
    const std::vector<CKivStream>& files = app_.GetRecentFiles().GetFiles();
    // With two files stored, indexes 0 and 1 become the items 1 and 2 and the rest are hidden.
    // With none, index 0 alone stays visible and carries the title.
    for (QAction* action : recentFileActions_) {
        const std::size_t index = CommandOf(action) - ID_FILE_MRU_FILE1;
        if (index < files.size()) {
            // "&1 C:/plans/a.kiv": the number is the item's key.
            action->setText(QString("&%1 %2").arg(index + 1).arg(ToQt(files[index])));
            action->setVisible(true);
        } else {
            // An empty list shows its greyed title in the first place.
            action->setText(LoadQtString(kRecentFileTitle));
            action->setVisible(index == 0 && files.empty());
        }
    }
}

void CKivFrame::ListWindows(QMenu* menu) {
    // actions() returns a copy of the list, so items can be removed from the menu during the loop.
    for (QAction* action : menu->actions())
        if (action->property(kWindowItem).toBool()) {
            menu->removeAction(action);
            // The item has left the menu already; its deletion waits until control is back in the
            // event loop.
            action->deleteLater();
        }
    const QList<QMdiSubWindow*> windows = mdiArea_->subWindowList();
    if (windows.isEmpty()) return;
    // The separator is marked like the items, or one more would pile up each time the menu opens.
    menu->addSeparator()->setProperty(kWindowItem, true);
    int number = 0;
    for (QMdiSubWindow* window : windows) {
        QString title = window->windowTitle();
        // Qt keeps [*] in a window title as the place of the modified mark: "plan[*]" is listed as
        // "plan*" while the window is modified and as "plan" otherwise.
        title.replace("[*]", window->isWindowModified() ? "*" : "");
        QAction* action = menu->addAction(QString("&%1 %2").arg(++number).arg(title));
        action->setProperty(kWindowItem, true);
        action->setCheckable(true);
        action->setChecked(window == mdiArea_->activeSubWindow());
        // The item can outlive its window until the menu opens again; the QPointer is null by then
        // and the choice does nothing.
        connect(action, &QAction::triggered, this,
                [this, window = QPointer<QMdiSubWindow>(window)] {
                    if (window) mdiArea_->setActiveSubWindow(window);
                });
    }
}

// Makes one action for each table entry that Qt has a key for, so the result can be shorter than
// the table.
std::vector<QAction*> CKivFrame::BuildKeys(const std::vector<AcceleratorEntry>& table,
                                           bool frameWide) {
    std::vector<QAction*> keys;
    for (const AcceleratorEntry& entry : table) {
        const QList<QKeySequence> sequences = QtKeySequences(entry);
        if (sequences.isEmpty()) continue;
        auto* action = new QAction(this);
        action->setData(static_cast<uint>(entry.command));
        action->setShortcuts(sequences);
        // A drawing window's keys live in its view (AttachDocumentKeys): typing into a bar's
        // box or a dialog must never start a drawing command.
        action->setShortcutContext(frameWide ? Qt::WindowShortcut : Qt::WidgetWithChildrenShortcut);
        // Both tables start switched off, and SetDocumentState enables the one that applies.
        action->setEnabled(false);
        connect(action, &QAction::triggered, this,
                [this, id = std::uint32_t{entry.command}] { RunCommand(id); });
        // An action fires by its shortcut only once a widget holds it. The drawings' keys are
        // given to their windows later, by AttachDocumentKeys.
        if (frameWide) addAction(action);
        keys.push_back(action);
    }
    return keys;
}

// Runs at each activation, so moving from one drawing to another puts the same menus and keys in
// again.
void CKivFrame::SetDocumentState(bool document) {
    documentState_ = document;
    menuBar()->clear();
    for (QAction* action : document ? documentMenuBar_ : frameMenuBar_) menuBar()->addAction(action);
    // Only one table's keys may be live: the toolkit fires neither of two equal shortcuts.
    for (QAction* key : document ? frameKeys_ : documentKeys_) key->setEnabled(false);
    for (QAction* key : document ? documentKeys_ : frameKeys_) key->setEnabled(true);
}

// The drawings' keys answer only while the focus is in the window that holds them, so after work
// in a bar the focus has to go back there.
void CKivFrame::ReturnKeyboard() {
    QMdiSubWindow* window = mdiArea_->activeSubWindow();
    if (window != nullptr && window->widget() != nullptr)
        window->widget()->setFocus(Qt::OtherFocusReason);
    else
        mdiArea_->setFocus(Qt::OtherFocusReason);
}

// All drawing windows share one set of key actions. Their widget context lets them fire from the
// window with the focus, and RunCommand then asks the active one.
void CKivFrame::AttachDocumentKeys(QMdiSubWindow* window) {
    if (window == nullptr) return;
    QWidget* target = window->widget() != nullptr ? window->widget() : window;
    // Adding a key the widget has already leaves it bound once.
    for (QAction* key : documentKeys_) target->addAction(key);
}

const std::vector<QAction*>& CKivFrame::GetKeyActions() const {
    return documentState_ ? documentKeys_ : frameKeys_;
}

// A window minimised while maximised has both states. Minimised is tested first for showCmd, and
// the flag keeps the fact that it was maximised. The rectangle is that of the normal state in
// either case.
KivWindowPlacement CKivFrame::GetWindowPlacement() const {
    KivWindowPlacement placement;
    placement.flags = isMaximized() ? KivWindowPlacement::kRestoreToMaximized : 0;
    placement.showCmd = isMinimized()   ? KivWindowPlacement::kShowMinimized
                        : isMaximized() ? KivWindowPlacement::kShowMaximized
                                        : KivWindowPlacement::kShowNormal;
    placement.normal = ToPixelRect(normalGeometry());
    return placement;
}

// Returns 0, with nothing changed, when no placement is stored or the stored one is not on a
// present screen, as after a monitor was taken away.
int CKivFrame::RestoreWindowPlacement() {
    const std::optional<KivWindowPlacement> placement = KivReadWindowPlacement();
    if (!placement || !KivIsPlacementOnScreen(*placement, Screens())) return 0;
    const KivPixelRect& r = placement->normal;
    // Set before the window is maximised, so that this is the size it returns to.
    setGeometry(r.left, r.top, r.right - r.left, r.bottom - r.top);
    if (placement->OpensMaximized())
        showMaximized();
    else
        showNormal();
    return 1;
}

// Removes the breaks WrapBars made, as far as they still stand, and returns their bars so that
// SaveBarState can put them back.
std::vector<QToolBar*> CKivFrame::UnwrapBars() {
    std::vector<QToolBar*> taken;
    for (QToolBar* bar : wrapped_) {
        if (!toolBarBreak(bar)) continue;  // the user moved it since
        removeToolBarBreak(bar);
        taken.push_back(bar);
    }
    wrapped_.clear();
    return taken;
}

void CKivFrame::SaveBarState() {
    // The breaks that only fit the present width are taken out while the state is read and put
    // back right after. What is stored holds the user's own rows, and WrapBars fits them again to
    // whatever width the window has next time.
    wrapped_ = UnwrapBars();
    const QByteArray state = saveState(kBarStateVersion);
    for (QToolBar* bar : wrapped_) insertToolBarBreak(bar);
    // The state is raw bytes, so it is stored as Base64 text; LoadBarState decodes it.
    ProfileSetText(kBarStateSection, kBarStateKey,
                   CKivStream(std::string_view(state.toBase64().toStdString())));
}

void CKivFrame::LoadBarState() {
    const CKivStream text = ProfileGetText(kBarStateSection, kBarStateKey, "");
    if (text.IsEmpty()) return;
    const auto decoded = QByteArray::fromBase64Encoding(
        QByteArray::fromStdString(text.Str()), QByteArray::AbortOnBase64DecodingErrors);
    // The toolkit checks the arrangement it reads and leaves the bars alone when it is damaged.
    if (!decoded || !restoreState(*decoded, kBarStateVersion)) return;
    // The rows made for the width before went with the arrangement replaced.
    wrapped_.clear();
    // An empty measure differs from any new one, which holds at least the width, so the call below
    // cannot stop at the comparison.
    wrapMeasure_.clear();
    WrapBars();
}

void CKivFrame::resizeEvent(QResizeEvent* event) {
    QMainWindow::resizeEvent(event);
    WrapBars();
}

void CKivFrame::showEvent(QShowEvent* event) {
    QMainWindow::showEvent(event);
    // WrapBars does nothing while the window is hidden, so an arrangement loaded during start-up
    // is fitted to the width here.
    WrapBars();
}

// Works through the shut-down in a fixed order: the questions, the running command, the stored
// window state, then the drawings. The bars and the placement are stored while the window still
// stands as the user left it.
void CKivFrame::closeEvent(QCloseEvent* event) {
    // The questions come first: Cancel leaves everything as it was, the running command too.
    if (!app_.SaveAllModified()) {
        event->ignore();
        return;
    }
    // The running command is ended while the drawings and their windows still exist.
    if (CKivCommandEngine* engine = app_.GetCommandEngine()) engine->UnloadCommand();
    SaveBarState();
    KivWriteWindowPlacement(GetWindowPlacement());
    // The drawings go with their windows, without asking again.
    const std::vector<CKivDoc*> documents = app_.GetDocuments();
    // This walks a list taken beforehand, as closing windows can let drawings go. IsDocument
    // checks that a pointer still names a live drawing before it is used.
    for (CKivDoc* document : documents)
        if (app_.IsDocument(document)) KivCloseDrawingWindows(*document);
    app_.CloseAllDocuments();
    // Deleting a window sends it no close event, so CKivChild asks no further question.
    for (QMdiSubWindow* window : mdiArea_->subWindowList()) delete window;
    event->accept();
}

// Qt calls this for the context menu of the bars and takes over the menu. It replaces Qt's own
// list, so that showing and hiding a bar runs as the bar's command.
QMenu* CKivFrame::createPopupMenu() {
    auto* menu = new QMenu(this);
    for (CKivTextToolBar* bar : bars_) {
        QAction* action = menu->addAction(bar->windowTitle());
        action->setCheckable(true);
        action->setChecked(!bar->isHidden());
        connect(action, &QAction::triggered, this, [this, id = bar->GetBarId()] { OnCommand(id); });
    }
    return menu;
}

bool CKivFrame::RunSelectorDialog(CKivSelectorDialog& dialog) {
    QtSelectorDialog window(dialog, this);
    return window.exec() == QDialog::Accepted;
}

void CKivFrame::ShowDocumentInBars(CKivDoc* document) {
    // The hook stays in the drawing, which can outlive the frame; the QPointer is null by then and
    // the hook does nothing.
    if (document != nullptr)
        document->SetLayerBarHook([frame = QPointer<CKivFrame>(this), document] {
            // Only the drawing the bars show is shown again.
            if (frame && frame->layerBar_ && frame->layerBar_->GetDocument() == document)
                frame->ShowDocumentInBars(document);
        });
    if (layerBar_) layerBar_->Update(document);
    if (styleBar_) styleBar_->Update(document);
}

void CKivFrame::ForgetDocument(CKivDoc* document) {
    // Both bars are set together in ShowDocumentInBars, so asking the layer bar is enough. Given
    // null, they no longer hold a drawing that is about to go when the idle update refreshes them.
    if (layerBar_ != nullptr && layerBar_->GetDocument() == document) ShowDocumentInBars(nullptr);
}

void CKivFrame::UpdateSnapBar() {
    if (snapBar_) snapBar_->Update();
}

// Returns before the command has run. The frame is the call's context object, so a command still
// waiting when the frame is destroyed is dropped.
void CKivFrame::PostCommand(std::uint32_t id) {
    // Chosen from a list or dialog: it runs once the choice has been handled, as a menu item.
    QMetaObject::invokeMethod(this, [this, id] { RunCommand(id); }, Qt::QueuedConnection);
}
