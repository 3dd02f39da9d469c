#pragma once

#include <QMainWindow>
#include <QTimer>
#include <array>
#include <cstdint>
#include <vector>

#include "app/engine/CKivAppCore.h"
#include "app/engine/KivDockSequence.h"
#include "app/engine/KivWindowPlacement.h"
#include "app/engine/bars/KivSelectorHost.h"
#include "base/CKivStream.h"

class CKivCfPaper;
class CKivCommandBar;
class CKivDoc;
class CKivLayerBar;
class CKivSelectorBar;
class CKivSnapBar;
class CKivStyleBar;
class CKivPoint;
class CKivStatusBar;
class CKivTextToolBar;
class CommandTarget;
class QAction;
class QMdiArea;
class QMdiSubWindow;
class QMenu;
class QToolBar;
struct AcceleratorEntry;
struct MenuEntry;

// The program's main window: the MDI area with the drawings' windows, the tool bars (the
// program's own, then those of the command definition file, ids 200 and up), the status bar, the
// menus and the keys. While a drawing window is active the menu bar and the keys are the drawing
// windows' own with the definition file's merged in (its keys first); otherwise the frame's
// short ones. The drawing windows' keys act only in the active drawing window.
//
// Commands from menus, buttons and keys go to the active drawing window first (CommandTarget),
// then to the frame, then to the application. The states of menu items and buttons are asked for
// the same way when a menu opens and when the program is idle; an id nobody answers is greyed.
//
// The bar arrangement (profile section "tavKiv", key "BarState") and the window placement
// ("Settings", "WindowPos") are stored when the window closes and read when it opens.
//
// Four of the bars hold lists of the current settings (KivSelectorHost): the command bar (recent
// commands), the snap bar (the installation's snap mode), and the layer and style bars, which
// show the drawing of the active drawing window and are disabled while none is active.
class CKivFrame final : public QMainWindow, public KivSelectorHost {
public:
    // Milliseconds between the idle updates of buttons and panes.
    static constexpr int kIdleInterval = 200;

    // app must outlive the frame; its definition tables, settings and folder are read from
    // OnCreate on.
    explicit CKivFrame(CKivAppCore& app);
    ~CKivFrame() override;

    // Makes the bars, the status bar, the menus and keys, docks the bars, restores their saved
    // arrangement and shows the start-up picture. False when a bar or the status bar cannot be
    // made: the program does not start.
    bool OnCreate();

    QMdiArea* GetMdiArea() const { return mdiArea_; }
    CKivStatusBar* GetStatusBar() const { return statusBar_; }
    // Every tool bar in creation order; the frame owns them.
    const std::vector<CKivTextToolBar*>& GetBars() const { return bars_; }
    CKivTextToolBar* FindBar(std::uint32_t id) const;
    // The selector bars; null before OnCreate made them.
    CKivCommandBar* GetCommandBar() const { return commandBar_; }
    CKivLayerBar* GetLayerBar() const { return layerBar_; }
    CKivSnapBar* GetSnapBar() const { return snapBar_; }
    CKivStyleBar* GetStyleBar() const { return styleBar_; }

    // KivSelectorHost: the selector dialogs modal over the frame, the bars' refreshes, and a
    // command run after the current event. The layer and style bars take the document's layers
    // again whenever it reports a change of them.
    bool RunSelectorDialog(CKivSelectorDialog& dialog) override;
    void ShowDocumentInBars(CKivDoc* document) override;
    void UpdateSnapBar() override;
    void PostCommand(std::uint32_t id) override;
    // The keyboard to the active drawing window (its keys act only there), else to the frame.
    void ReturnKeyboard() override;
    // The drawing is going: the bars that show it show none.
    void ForgetDocument(CKivDoc* document);

    // Runs a command: false when nobody answers it.
    bool OnCommand(std::uint32_t id);
    bool OnUpdateCommand(std::uint32_t id, KivCommandState& state) const;
    // As a menu item, button or key does: only when the command is answered and enabled. A file
    // that cannot be opened abandons the command and is reported here.
    void RunCommand(std::uint32_t id);
    // The idle update: states of the buttons, menu items and keys, the mode panes, the message.
    void UpdateCommandUI();

    // The status-bar text of an id: kIdleMessageId for what the running command waits for.
    CKivStream GetMessageString(std::uint32_t id) const;
    // Shows the idle message; the command engine asks for it after each request.
    void ShowIdleMessage();
    // The cursor (drawing units) and the paper of the drawing that had the last input.
    void ShowFeedback(const CKivPoint& cursor, const CKivCfPaper& paper);

    // The window's placement now.
    KivWindowPlacement GetWindowPlacement() const;
    // Puts the window where the profile says and shows it: 1, or 0 when the profile keeps no
    // placement that would show the window on a screen (then the caller shows it).
    int RestoreWindowPlacement();
    // The arrangement the user made, without the rows WrapBars made for the width of now.
    void SaveBarState();
    void LoadBarState();

    // Whether the drawing windows' menus and keys are in use.
    bool ShowsDocumentMenus() const { return documentState_; }
    // The key actions of the state in use (each with its command id as data).
    const std::vector<QAction*>& GetKeyActions() const;

    // The menu of a right click on a bar: every bar, checked while shown; choosing one shows or
    // hides it.
    QMenu* createPopupMenu() override;

protected:
    // Stores the bar arrangement and the placement, then closes the drawings; a drawing that
    // refuses to close keeps the program open.
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    bool CreateToolBars();
    // The four bars of lists, null before they are made.
    std::array<CKivSelectorBar*, 4> SelectorBars() const;
    void DockBeside(CKivTextToolBar* bar, CKivTextToolBar* previous);
    // Starts a new row of bars at the top or bottom before a bar that would not fit beside the
    // bars before it: the toolkit would squeeze the row and hide buttons behind an arrow. The
    // rows it made are made anew when the width or the bars change.
    void WrapBars();
    // Takes out the rows WrapBars made; gives the bars whose row it took out.
    std::vector<QToolBar*> UnwrapBars();
    void OnViewToolbar();
    bool AllBarsShown() const;
    void BuildMenus();
    std::vector<QAction*> BuildMenuBar(const MenuEntry& menuBar);
    void FillMenu(QMenu* menu, const MenuEntry& popup);
    // frameWide: the keys act anywhere in the main window; else only in the drawing window they
    // are attached to.
    std::vector<QAction*> BuildKeys(const std::vector<AcceleratorEntry>& table, bool frameWide);
    void AttachDocumentKeys(QMdiSubWindow* window);
    // The recent files as the items of the File menu that stand for them.
    void ShowRecentFiles();
    // The open drawing windows at the end of the Window menu, the active one checked.
    void ListWindows(QMenu* menu);
    void SetDocumentState(bool document);
    CommandTarget* ActiveTarget() const;
    void UpdateAction(QAction* action) const;

    CKivAppCore& app_;
    QMdiArea* mdiArea_ = nullptr;
    CKivStatusBar* statusBar_ = nullptr;
    std::vector<CKivTextToolBar*> bars_;
    CKivCommandBar* commandBar_ = nullptr;
    CKivLayerBar* layerBar_ = nullptr;
    CKivSnapBar* snapBar_ = nullptr;
    CKivStyleBar* styleBar_ = nullptr;
    KivDockSequence dockSequence_;
    // The menus (and any command) of each menu bar, in order.
    std::vector<QAction*> frameMenuBar_;
    std::vector<QAction*> documentMenuBar_;
    std::vector<QAction*> frameKeys_;
    std::vector<QAction*> documentKeys_;
    std::vector<QAction*> recentFileActions_;  // of both File menus
    bool documentState_ = false;
    // The bars WrapBars started a row with, and what it measured then.
    std::vector<QToolBar*> wrapped_;
    std::vector<int> wrapMeasure_;
    QTimer idleTimer_;
};
