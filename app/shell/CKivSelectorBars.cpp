/*
 * Puts drop-down lists into tool bars and keeps them in step with the settings they stand for.
 * CreateBar pairs each list with the button of the same id, and ApplyLayout shows one of the two
 * depending on how the bar is docked. Settings reach the screen from the concrete bar's Context
 * through Fill and Show. A user's choice goes the other way, through OnChosen to a command posted
 * to the host, after which the keyboard is handed back. A concrete bar's Create must succeed
 * before Update has lists to fill.
 */
#include "app/shell/CKivSelectorBars.h"

#include <QAbstractItemView>
#include <QFontMetrics>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QWidgetAction>
#include <algorithm>
#include <utility>

#include "app/engine/CKivAppCore.h"
#include "app/engine/document/CKivDoc.h"
#include "app/engine/command/KivCommandIds.h"
#include "app/engine/command/KivProgramResources.h"
#include "app/engine/bars/KivSelectorHost.h"
#include "app/shell/QtCp932.h"

namespace {

// The width at which the combo box shows the longest of the entries whole, in its own font and
// style; least when that is wider.
int FittingWidth(const QComboBox& combo, const QStringList& entries, int least) {
    // The style adds its frame and arrow to the bare text size. With no entries the text width
    // stays 0 and least is the floor.
    const QFontMetrics metrics(combo.font());
    int text = 0;
    for (const QString& entry : entries) text = std::max(text, metrics.horizontalAdvance(entry));
    QStyleOptionComboBox option;
    option.initFrom(&combo);
    option.editable = combo.isEditable();
    const QSize needed = combo.style()->sizeFromContents(
        QStyle::CT_ComboBox, &option, QSize(text, metrics.height()), &combo);
    return std::max(least, needed.width());
}

}  // namespace

CKivSelectorBar::CKivSelectorBar(CKivAppCore& app, KivSelectorHost& host, QWidget* parent)
    : CKivTextToolBar(parent), app_(app), host_(host) {
    // Docking at another edge and floating change separately, so either signal has to lead to a
    // new layout. Before CreateBar there are no lists and ApplyLayout only sets layout_.
    connect(this, &QToolBar::orientationChanged, this, [this] { ApplyLayout(); });
    connect(this, &QToolBar::topLevelChanged, this, [this] { ApplyLayout(); });
}

// The combos are child widgets, deleted by the QWidget base after host_ and lists_ are gone.
// Emptying the callbacks keeps a drop-down that closes that late from calling into this object.
CKivSelectorBar::~CKivSelectorBar() {
    // The lists outlive this part of the bar.
    for (List& list : lists_) list.combo->SetPopupClosed({});
}

// Gives 1, or 0 as soon as a step fails. Each slot's listId must also be among buttons, since the
// list takes its place and its tips from that button. Context is asked here already, so the call
// belongs in a concrete bar's Create, not in this class's constructor.
int CKivSelectorBar::CreateBar(std::uint32_t id, const std::vector<std::uint32_t>& buttons,
                               const std::vector<Slot>& lists,
                               std::function<void(std::uint32_t)> command) {
    SetBarId(id);
    if (!LoadProgramBar(KivProgramBar{id, buttons}) ||
        !SetDefinedButtons(app_.GetMenuDefinition(), std::move(command)))
        return 0;
    lists_.reserve(lists.size());
    for (const Slot& slot : lists) {
        List list;
        list.slot = slot;
        list.button = FindButton(slot.listId);
        if (list.button == nullptr) return 0;
        list.combo = new CKivBarCombo(this);
        if (!list.combo->Create(QRect(0, 0, slot.width, list.combo->sizeHint().height()), this,
                                slot.listId))
            return 0;
        // A list whose entries come from a known set is as wide as that set needs from the
        // start: widening for an entry would push the bar's other buttons aside while it shows.
        QStringList possible;
        for (const CKivStream& entry : KivSelectorPossibleEntries(slot.listId, Context()))
            possible << ToQt(entry);
        // Kept as the floor for later: Show widens the combo beyond it for a longer entry and
        // comes back to it afterwards.
        list.leastWidth = FittingWidth(*list.combo, possible, slot.width);
        list.combo->setFixedWidth(list.leastWidth);
        // The drop-down height counts the box itself; what is left holds whole rows.
        const int row = std::max(1, QFontMetrics(list.combo->font()).height() + 2);
        // With a dropHeight of 150, a box 22 high and rows of 16, (150 - 22) / 16 gives 8 rows,
        // the remainder being dropped. The outer max keeps one row when the box alone uses up the
        // height.
        list.combo->setMaxVisibleItems(
            std::max(1, (slot.dropHeight - list.combo->sizeHint().height()) / row));
        list.combo->setToolTip(list.button->toolTip());
        list.combo->setStatusTip(list.button->statusTip());
        list.listAction = new QWidgetAction(this);
        list.listAction->setDefaultWidget(list.combo);
        insertAction(list.button, list.listAction);
        lists_.push_back(list);
    }
    // Connected once lists_ is complete. The handler holds an index instead of a reference, so it
    // does not depend on where the vector keeps its elements; the order of lists_ must stay as it
    // is from here on.
    for (std::size_t i = 0; i < lists_.size(); ++i) {
        connect(lists_[i].combo, &QComboBox::activated, this,
                [this, i](int index) { OnChosen(lists_[i], index); });
        lists_[i].combo->SetPopupClosed([this] { GiveKeyboardBack(); });
    }
    ApplyLayout();
    return 1;
}

void CKivSelectorBar::ApplyLayout() {
    // A floating bar is laid out like one docked at the top.
    layout_ = orientation() == Qt::Vertical && !isFloating() ? 1 : 0;
    for (List& list : lists_) {
        // A widget inside a QToolBar is shown and hidden through its action; setVisible on the
        // combo itself would not work.
        list.listAction->setVisible(layout_ == 0);
        list.button->setVisible(layout_ == 1);
    }
}

CKivBarCombo* CKivSelectorBar::GetCombo(std::uint32_t listId) const {
    for (const List& list : lists_)
        if (list.slot.listId == listId) return list.combo;
    return nullptr;
}

// The row the user last picked in that list, or -1 for an id that has no list on this bar.
int CKivSelectorBar::GetLastChosen(std::uint32_t listId) const {
    for (const List& list : lists_)
        if (list.slot.listId == listId) return list.lastChosen;
    return -1;
}

// With changedOnly, lists that are dropped down or already up to date are left alone; without it
// each list is set afresh. When enabled is false the selectors are not asked, and the lists get a
// default KivSelectorList.
void CKivSelectorBar::Fill(const KivSelectorContext& context, bool enabled, bool changedOnly) {
    for (List& list : lists_) {
        // Refilling would close the drop-down under the user's pointer.
        if (changedOnly && list.combo->view()->isVisible()) continue;
        const KivSelectorList entries =
            enabled ? KivFillSelector(list.slot.listId, context) : KivSelectorList{};
        QStringList texts;
        for (const CKivStream& entry : entries.entries) texts << ToQt(entry);
        Show(list, texts, entries.selected, enabled, !changedOnly);
    }
}

void CKivSelectorBar::Refresh() { Fill(Context(), HasContext(), true); }

void CKivSelectorBar::Show(List& list, const QStringList& entries, int selected, bool enabled,
                           bool always) {
    if (!always && list.shown == entries && list.selected == selected &&
        list.enabled == enabled)
        return;
    list.shown = entries;
    list.selected = selected;
    list.enabled = enabled;
    // Clearing and refilling change the current index several times; blocked, none of these steps
    // is reported as a change.
    QSignalBlocker block(list.combo);
    list.combo->clear();
    list.combo->addItems(entries);
    // Has to follow addItems, because a QComboBox filled from empty selects its first entry by
    // itself. An index of -1 leaves nothing selected.
    list.combo->setCurrentIndex(selected);
    list.combo->setEnabled(enabled);
    list.combo->setFixedWidth(FittingWidth(*list.combo, entries, list.leastWidth));
}

void CKivSelectorBar::OnChosen(List& list, int index) {
    list.lastChosen = index;
    const KivSelectorChoice choice = KivChooseSelector(list.slot.listId, index, Context());
    // A command of 0 means the choice leaves nothing to run. Posting lets the combo finish its
    // activated signal before the command runs, which may refill this same list.
    if (choice.command != 0) host_.PostCommand(choice.command);
    // QComboBox also sends activated for a choice made by key while the list is closed, when no
    // closing drop-down would return the keyboard.
    GiveKeyboardBack();
}

void CKivSelectorBar::GiveKeyboardBack() {
    // The closing drop-down hands the keyboard back to its list on the way out: the keyboard
    // moves on after that.
    QMetaObject::invokeMethod(this, [this] { host_.ReturnKeyboard(); }, Qt::QueuedConnection);
}

// --- The four bars -------------------------------------------------------------------------------

CKivCommandBar::CKivCommandBar(CKivAppCore& app, KivSelectorHost& host, QWidget* parent)
    : CKivSelectorBar(app, host, parent) {}

int CKivCommandBar::Create(std::function<void(std::uint32_t)> command) {
    if (!CreateBar(kId, {ID_COMMAND_SELECT, 0, ID_APP_EXIT}, {{ID_COMMAND_SELECT, 100, 150}},
                   std::move(command)))
        return 0;
    // Comes after CreateBar, which makes the lists that this fills.
    Update();
    return 1;
}

void CKivCommandBar::Update() { Fill(Context(), true); }

KivSelectorContext CKivCommandBar::Context() const {
    return {nullptr, nullptr, app_.GetCommandEngine(), app_.GetMenuDefinition()};
}

// The pointer is kept but not owned, and may be null to show no drawing. It is checked against the
// application's documents at each use.
void CKivDocumentBar::Update(CKivDoc* document) {
    document_ = document;
    Fill(Context(), HasContext());
}

bool CKivDocumentBar::HasContext() const { return app_.IsDocument(document_) != 0; }

// OnChosen comes here without asking HasContext, so the check is needed in this place too; the
// selectors then get a null document instead of a stale pointer.
KivSelectorContext CKivDocumentBar::Context() const {
    // A drawing closed behind the bar's back is no drawing to change.
    CKivDoc* document = app_.IsDocument(document_) ? document_ : nullptr;
    return {app_.GetInst(), document, nullptr, nullptr};
}

CKivLayerBar::CKivLayerBar(CKivAppCore& app, KivSelectorHost& host, QWidget* parent)
    : CKivDocumentBar(app, host, parent) {}

int CKivLayerBar::Create(std::function<void(std::uint32_t)> command) {
    if (!CreateBar(kId, {ID_WRITE_LAYER, 0, ID_SCALE, 0, ID_AUX_TOGGLE, ID_LAYER_DISPLAY},
                   {{ID_WRITE_LAYER, 94, 150}, {ID_SCALE, 64, 150}}, std::move(command)))
        return 0;
    // The bar starts without a drawing, its lists set from HasContext, until the host passes one
    // to Update.
    Update(nullptr);
    return 1;
}


CKivSnapBar::CKivSnapBar(CKivAppCore& app, KivSelectorHost& host, QWidget* parent)
    : CKivSelectorBar(app, host, parent) {}

int CKivSnapBar::Create(std::function<void(std::uint32_t)> command) {
    if (!CreateBar(kId,
                   {ID_POINT_DETECT, 0, ID_SELECT_SWITCH, ID_RANGE_INSIDE, ID_RANGE_CROSS,
                    ID_RANGE_OUTSIDE, 0, ID_GUIDE_GRID, ID_GUIDE_ORTHO, ID_GUIDE_ANGLE, 0,
                    ID_SYSTEM_SETTINGS},
                   {{ID_POINT_DETECT, 62, 120}}, std::move(command)))
        return 0;
    Update();
    return 1;
}

// The snap settings belong to the installation and not to a drawing, so the list stays enabled
// with no drawing open.
void CKivSnapBar::Update() { Fill(Context(), true); }

KivSelectorContext CKivSnapBar::Context() const { return {app_.GetInst(), nullptr, nullptr, nullptr}; }

CKivStyleBar::CKivStyleBar(CKivAppCore& app, KivSelectorHost& host, QWidget* parent)
    : CKivDocumentBar(app, host, parent) {}

// The four ids with lists appear among the buttons as well, as CreateBar requires.
// ID_FILE_PAGE_SETUP has no list and remains a button in both layouts.
int CKivStyleBar::Create(std::function<void(std::uint32_t)> command) {
    if (!CreateBar(kId,
                   {ID_LINE_TYPE, 0, ID_START_TERMINAL, ID_END_TERMINAL, 0, ID_MARK_TYPE, 0,
                    ID_FILE_PAGE_SETUP},
                   {{ID_LINE_TYPE, 76, 120},
                    {ID_START_TERMINAL, 64, 120},
                    {ID_END_TERMINAL, 64, 120},
                    {ID_MARK_TYPE, 40, 120}},
                   std::move(command)))
        return 0;
    Update(nullptr);
    return 1;
}

