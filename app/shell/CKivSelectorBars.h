#pragma once

#include <QStringList>
#include <cstdint>
#include <vector>

#include "app/engine/bars/KivSelectorLists.h"
#include "app/shell/CKivTextToolBar.h"

class CKivAppCore;
class CKivDoc;
class KivSelectorHost;
class QWidgetAction;

// A tool bar of the main window whose slots hold drop-down lists of the current settings. Docked
// at the top or bottom, or floating, the bar shows its lists (layout 0); docked at the left or
// right it shows in each slot a button with the list's command id instead (layout 1), whose
// click opens the list's selector dialog.
//
// Choosing an entry of a list stores it at once (KivChooseSelector); the lists are filled again
// by the bar's Update, and by Refresh whenever what they show has changed behind their back (an
// import, an undo of settings, a settings sheet). A list is as wide as its longest entry needs in
// the bar's font, and never narrower than its slot; the recent commands' list is as wide as the
// longest command name from the start, so that it keeps one width.
class CKivSelectorBar : public CKivTextToolBar {
public:
    // One list: its command id, and its width and drop-down height in pixels.
    struct Slot {
        std::uint32_t listId;
        int width;
        int dropHeight;
    };

    ~CKivSelectorBar() override;

    // 0 while the lists are shown, 1 while the slots are buttons.
    int GetLayout() const { return layout_; }
    // The list of that command id; null when the bar has none.
    CKivBarCombo* GetCombo(std::uint32_t listId) const;
    // The index chosen last in the list, -1 before the first choice.
    int GetLastChosen(std::uint32_t listId) const;
    // Fills the lists again when their entries, selection or state differ from what the settings
    // hold now; a list whose drop-down is open is left alone until it closes. The main window
    // calls it when idle.
    void Refresh();

protected:
    // app and host must outlive the bar.
    CKivSelectorBar(CKivAppCore& app, KivSelectorHost& host, QWidget* parent);
    // Makes the bar: its id, the buttons of the program's bar with their images (a slot's button
    // takes its list's command id), and the lists in their slots, laid out horizontally. 1 on
    // success. command runs a button's command.
    int CreateBar(std::uint32_t id, const std::vector<std::uint32_t>& buttons,
                  const std::vector<Slot>& lists, std::function<void(std::uint32_t)> command);
    // Refills every list from the context and enables the lists, or empties and disables them;
    // with changedOnly only the lists that show something else, unless their drop-down is open.
    void Fill(const KivSelectorContext& context, bool enabled, bool changedOnly = false);
    // What the lists show and change now.
    virtual KivSelectorContext Context() const = 0;
    // Whether the lists have anything to show and change.
    virtual bool HasContext() const { return true; }

    CKivAppCore& app_;
    KivSelectorHost& host_;

private:
    struct List {
        Slot slot;
        CKivBarCombo* combo = nullptr;
        // The width every entry the list can come to show needs, when they are known, measured
        // once; never less than the slot's.
        int leastWidth = 0;
        QWidgetAction* listAction = nullptr;
        QAction* button = nullptr;
        int lastChosen = -1;
        // What the list was filled with last.
        QStringList shown;
        int selected = -1;
        bool enabled = false;
    };
    void OnChosen(List& list, int index);
    // After a choice (by mouse or keys) and when a drop-down closes: the host takes the keyboard
    // back after the event that ended the list, once the drop-down has let it go.
    void GiveKeyboardBack();
    // Fills the list unless it shows the entries already.
    void Show(List& list, const QStringList& entries, int selected, bool enabled, bool always);
    void ApplyLayout();

    std::vector<List> lists_;
    int layout_ = 0;
};

// The recent commands: choosing one runs it as a menu choice does.
class CKivCommandBar final : public CKivSelectorBar {
public:
    static constexpr std::uint32_t kId = 137;
    CKivCommandBar(CKivAppCore& app, KivSelectorHost& host, QWidget* parent);
    int Create(std::function<void(std::uint32_t)> command);
    // The display names of the engine's recent commands, newest first; the first selected.
    void Update();

protected:
    KivSelectorContext Context() const override;
};

// A bar showing values of the active drawing.
class CKivDocumentBar : public CKivSelectorBar {
public:
    // Shows the document's values; null disables the lists.
    void Update(CKivDoc* document);
    CKivDoc* GetDocument() const { return document_; }

protected:
    using CKivSelectorBar::CKivSelectorBar;
    KivSelectorContext Context() const override;
    bool HasContext() const override;

private:
    CKivDoc* document_ = nullptr;
};

// The drawing's write layer and scale.
class CKivLayerBar final : public CKivDocumentBar {
public:
    static constexpr std::uint32_t kId = 135;
    CKivLayerBar(CKivAppCore& app, KivSelectorHost& host, QWidget* parent);
    int Create(std::function<void(std::uint32_t)> command);
};

// The installation's snap mode.
class CKivSnapBar final : public CKivSelectorBar {
public:
    static constexpr std::uint32_t kId = 136;
    CKivSnapBar(CKivAppCore& app, KivSelectorHost& host, QWidget* parent);
    int Create(std::function<void(std::uint32_t)> command);
    void Update();

protected:
    KivSelectorContext Context() const override;
};

// The drawing's line type, start and end line-end kinds and point mark.
class CKivStyleBar final : public CKivDocumentBar {
public:
    static constexpr std::uint32_t kId = 138;
    CKivStyleBar(CKivAppCore& app, KivSelectorHost& host, QWidget* parent);
    int Create(std::function<void(std::uint32_t)> command);
};
