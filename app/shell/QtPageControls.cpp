/*
 * Puts the settings pages' calls, which name controls by number, onto Qt widgets. A form is built
 * by its dialog id, the constructor indexes its widgets by their "id" property and connects their
 * signals, and later calls look the widget up and act according to its class. What the user does
 * travels from the widget through Connect's handlers or the focus watch to Tell, and from there to
 * the page. Setters that could set off such a signal hold a Quiet guard or block the widget's
 * signals, so a page filling in its own values does not hear them back as edits.
 */
#include "app/shell/QtPageControls.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QEvent>
#include <QFocusEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QTabBar>
#include <memory>

#include "app/shell/CKivColorButton.h"
#include "app/shell/QtControlAccess.h"
#include "app/shell/QtCp932.h"
#include "ui_KivAboutDlg.h"
#include "ui_KivAngleDialog.h"
#include "ui_KivCoordinateDialog.h"
#include "ui_KivGridPage.h"
#include "ui_KivInfoPage.h"
#include "ui_KivInstColorPage.h"
#include "ui_KivInstFilePage.h"
#include "ui_KivInstFontPage.h"
#include "ui_KivInstModePage.h"
#include "ui_KivInstScalePage.h"
#include "ui_KivInstSelectPage.h"
#include "ui_KivInstToolPage.h"
#include "ui_KivLayerPage.h"
#include "ui_KivLayerShowDialog.h"
#include "ui_KivNumberPage.h"
#include "ui_KivPaperPage.h"
#include "ui_KivPrintPage.h"
#include "ui_KivSizePage.h"
#include "ui_KivStylePage.h"
#include "ui_KivTextInputPage.h"
#include "ui_KivTextPage.h"
#include "ui_KivValueDialog.h"
#include "ui_KivYesNoDialog.h"

// A new form needs a case here as well as its generated header, or its id yields null. With a null
// parent the widget belongs to the caller.
QWidget* KivBuildSettingsForm(std::int32_t dialogId, QWidget* parent) {
    switch (dialogId) {
    case 157: return KivBuildForm<Ui::KivInfoPage>(parent);
    case 400: return KivBuildForm<Ui::KivAboutDlg>(parent);
    case 500: return KivBuildForm<Ui::KivSizePage>(parent);
    case 501: return KivBuildForm<Ui::KivLayerPage>(parent);
    case 502: return KivBuildForm<Ui::KivTextPage>(parent);
    case 503: return KivBuildForm<Ui::KivPaperPage>(parent);
    case 504: return KivBuildForm<Ui::KivStylePage>(parent);
    case 505: return KivBuildForm<Ui::KivGridPage>(parent);
    case 506: return KivBuildForm<Ui::KivNumberPage>(parent);
    case 510: return KivBuildForm<Ui::KivInstToolPage>(parent);
    case 511: return KivBuildForm<Ui::KivInstModePage>(parent);
    case 512: return KivBuildForm<Ui::KivInstColorPage>(parent);
    case 513: return KivBuildForm<Ui::KivInstFilePage>(parent);
    case 520: return KivBuildForm<Ui::KivCoordinateDialog>(parent);
    case 523: return KivBuildForm<Ui::KivValueDialog>(parent);
    case 524: return KivBuildForm<Ui::KivTextInputPage>(parent);
    case 525: return KivBuildForm<Ui::KivAngleDialog>(parent);
    case 571: return KivBuildForm<Ui::KivLayerShowDialog>(parent);
    case 579: return KivBuildForm<Ui::KivYesNoDialog>(parent);
    case 593: return KivBuildForm<Ui::KivInstFontPage>(parent);
    case 599: return KivBuildForm<Ui::KivPrintPage>(parent);
    case 600: return KivBuildForm<Ui::KivInstSelectPage>(parent);
    case 601: return KivBuildForm<Ui::KivInstScalePage>(parent);
    default: return nullptr;
    }
}

// Changes made through the interface are not the user's: nothing is notified meanwhile.
class QtPageControls::Quiet {
public:
    // A counter rather than a flag lets guards nest: with two alive updating_ is 2, and notices
    // resume only when the outer one brings it back to 0.
    explicit Quiet(QtPageControls& owner) : owner_(owner) { ++owner_.updating_; }
    ~Quiet() { --owner_.updating_; }
    Quiet(const Quiet&) = delete;
    Quiet& operator=(const Quiet&) = delete;

private:
    QtPageControls& owner_;
};

// Edits report losing the focus, unless another window (a message box) took the activation.
class QtPageControls::FocusWatch final : public QObject {
public:
    explicit FocusWatch(QtPageControls& owner) : owner_(owner) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::FocusOut) {
            const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
            // A popup, such as the edit's own context menu, takes the focus only for a while, so
            // it does not count as leaving the edit either.
            if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason) {
                // The event gives only the widget, so its id is found by searching the map's
                // values.
                for (const auto& [id, control] : owner_.controls_)
                    if (control == watched) owner_.Tell(id, KivPageNotify::KillFocus);
            }
        }
        // The base class returns false, so the edit still receives the event and does its own
        // focus handling.
        return QObject::eventFilter(watched, event);
    }

private:
    QtPageControls& owner_;
};

// The focus watch has to exist before the loop, because Connect installs it as event filter and
// uses it as the context of the connections.
QtPageControls::QtPageControls(QWidget* form, Notify notify)
    : form_(form), notify_(std::move(notify)), focusWatch_(std::make_unique<FocusWatch>(*this)) {
    for (QWidget* control : form->findChildren<QWidget*>()) {
        bool ok = false;
        // A widget without the property, or with one that is no number, leaves ok false and stays
        // out of the map.
        const int id = control->property("id").toInt(&ok);
        // The first control with an id is the one the id names.
        if (ok && controls_.emplace(id, control).second) Connect(id, control);
    }
    // Done after the loop because a spin box names its edit by id, and that edit may come later in
    // the form. A number written into an edit by code does not emit textEdited, so a step is
    // reported through this callback instead.
    kiv::qt::LinkSpinBuddies(
        controls_, [this](std::int32_t edit) { Tell(edit, KivPageNotify::EditChange); });
}

QtPageControls::~QtPageControls() {
    // Removing a filter that was not installed does nothing, so the loop need not know which
    // controls have one. It touches each stored widget, which is why the form must still exist
    // here.
    for (const auto& [id, control] : controls_) control->removeEventFilter(focusWatch_.get());
}

QWidget* QtPageControls::Control(std::int32_t id) const {
    const auto it = controls_.find(id);
    return it == controls_.end() ? nullptr : it->second;
}

// Signals, focus losses and spin steps all report through here, so one test of the counter
// silences them together. An empty notify function is allowed and drops the notice.
void QtPageControls::Tell(std::int32_t id, KivPageNotify code) {
    if (updating_ == 0 && notify_) notify_(id, code);
}

void QtPageControls::Connect(std::int32_t id, QWidget* control) {
    // Qt drops a connection when its context object is destroyed, so the connected lambdas, which
    // capture this, end together with the focus watch.
    QObject* context = focusWatch_.get();
    if (auto* swatch = dynamic_cast<CKivColorButton*>(control)) {
        // The swatch runs its colour dialog itself and tells only of a colour chosen.
        swatch->SetOnChosen([this, id] { Tell(id, KivPageNotify::Clicked); });
    } else if (auto* combo = qobject_cast<QComboBox*>(control)) {
        // Emitted only when the user picks an item, also when it is the one already selected; a
        // selection set by code does not emit it.
        QObject::connect(combo, &QComboBox::activated, context,
                         [this, id] { Tell(id, KivPageNotify::SelChange); });
    } else if (auto* tabs = qobject_cast<QTabBar*>(control)) {
        // Unlike a combo box's activated, this signal also fires when code changes the tab, so the
        // setters depend on Quiet here. The list's selection signal below is the same.
        QObject::connect(tabs, &QTabBar::currentChanged, context,
                         [this, id] { Tell(id, KivPageNotify::SelChange); });
    } else if (auto* list = qobject_cast<QListWidget*>(control)) {
        QObject::connect(list, &QListWidget::itemSelectionChanged, context,
                         [this, id] { Tell(id, KivPageNotify::SelChange); });
    } else if (auto* button = qobject_cast<QAbstractButton*>(control)) {
        QObject::connect(button, &QAbstractButton::clicked, context,
                         [this, id] { Tell(id, KivPageNotify::Clicked); });
    } else if (auto* edit = qobject_cast<QLineEdit*>(control)) {
        // Emitted for typing but not for setText, so text set by the page is no edit even without
        // the guard.
        QObject::connect(edit, &QLineEdit::textEdited, context,
                         [this, id] { Tell(id, KivPageNotify::EditChange); });
        edit->installEventFilter(focusWatch_.get());
    } else if (qobject_cast<QPlainTextEdit*>(control)) {
        // A multi-line edit reports only the loss of focus; its typing sends no EditChange.
        control->installEventFilter(focusWatch_.get());
    }
}

CKivStream QtPageControls::GetText(std::int32_t id) const {
    QWidget* c = Control(id);
    // A combo box without an edit field names its selected item only.
    if (auto* combo = qobject_cast<QComboBox*>(c); combo && !combo->isEditable())
        return combo->currentIndex() >= 0 ? FromQt(combo->currentText()) : CKivStream();
    return kiv::qt::ControlText(c);
}

void QtPageControls::SetText(std::int32_t id, const CKivStream& text) {
    const Quiet quiet(*this);
    kiv::qt::SetControlText(Control(id), text);
}

void QtPageControls::SetCaption(const CKivStream& text) {
    // The QPointer turns null when the form is deleted, and the call then does nothing.
    if (form_) form_->window()->setWindowTitle(ToQt(text));
}

int QtPageControls::GetCheck(std::int32_t id) const { return kiv::qt::ControlCheck(Control(id)); }

void QtPageControls::SetCheck(std::int32_t id, int state) {
    const Quiet quiet(*this);
    kiv::qt::SetControlCheck(Control(id), state);
}

int QtPageControls::GetRadio(std::int32_t firstId) const {
    return kiv::qt::RadioPosition(kiv::qt::RadioGroup(Control(firstId)));
}

void QtPageControls::SetRadio(std::int32_t firstId, int position) {
    const Quiet quiet(*this);
    kiv::qt::SetRadioPosition(kiv::qt::RadioGroup(Control(firstId)), position);
}

void QtPageControls::SetItems(std::int32_t id, const std::vector<CKivStream>& items) {
    const Quiet quiet(*this);
    kiv::qt::SetControlItems(Control(id), items);
}

int QtPageControls::GetCount(std::int32_t id) const {
    return kiv::qt::ControlItemCount(Control(id));
}

CKivStream QtPageControls::GetItemText(std::int32_t id, int index) const {
    return kiv::qt::ControlItemText(Control(id), index);
}

void QtPageControls::AddItem(std::int32_t id, const CKivStream& text) {
    QWidget* c = Control(id);
    const Quiet quiet(*this);
    if (auto* list = qobject_cast<QListWidget*>(c)) {
        list->addItem(ToQt(text));
    } else if (auto* combo = qobject_cast<QComboBox*>(c)) {
        // The text typed into an editable combo box stays.
        const QString typed = combo->currentText();
        // The first item added to an empty combo box becomes the current one and would replace the
        // text in the edit field, so that text is read before and put back after.
        combo->addItem(ToQt(text));
        if (combo->isEditable()) combo->setCurrentText(typed);
    }
}

void QtPageControls::SetItemText(std::int32_t id, int index, const CKivStream& text) {
    QWidget* c = Control(id);
    const Quiet quiet(*this);
    if (auto* list = qobject_cast<QListWidget*>(c)) {
        // QListWidget gives null for a row out of range, so only the combo box needs its index
        // checked.
        if (QListWidgetItem* item = list->item(index)) item->setText(ToQt(text));
    } else if (auto* combo = qobject_cast<QComboBox*>(c)) {
        if (index >= 0 && index < combo->count()) combo->setItemText(index, ToQt(text));
    }
}

void QtPageControls::DeleteItem(std::int32_t id, int index) {
    QWidget* c = Control(id);
    const Quiet quiet(*this);
    if (auto* list = qobject_cast<QListWidget*>(c)) {
        // takeItem hands the item over to the caller, who must delete it; for a row out of range
        // it gives null, which delete ignores.
        delete list->takeItem(index);
    } else if (auto* combo = qobject_cast<QComboBox*>(c)) {
        if (index >= 0 && index < combo->count()) combo->removeItem(index);
    }
}

int QtPageControls::GetSelection(std::int32_t id) const {
    return kiv::qt::ControlSelection(Control(id));
}

void QtPageControls::SetSelection(std::int32_t id, int index) {
    const Quiet quiet(*this);
    kiv::qt::SetControlSelection(Control(id), index);
}

std::vector<int> QtPageControls::GetSelections(std::int32_t id) const {
    std::vector<int> rows;
    if (auto* list = qobject_cast<QListWidget*>(Control(id))) {
        // Walking the rows in order makes the result ascending, whatever order the user selected
        // them in. A control that is not a list gives an empty result.
        for (int i = 0; i < list->count(); ++i)
            if (list->item(i)->isSelected()) rows.push_back(i);
    }
    return rows;
}

void QtPageControls::SetSelections(std::int32_t id, const std::vector<int>& indices) {
    auto* list = qobject_cast<QListWidget*>(Control(id));
    if (list == nullptr) return;
    const Quiet quiet(*this);
    // The given rows replace the old selection; an empty vector just clears it, and rows the list
    // does not have are skipped.
    list->clearSelection();
    for (int i : indices)
        if (QListWidgetItem* item = list->item(i)) item->setSelected(true);
    // NoUpdate moves the current row without touching the selection just made; a plain
    // setCurrentItem could reduce it to one row. For {2, 5} both rows stay selected and row 2
    // becomes current.
    if (!indices.empty() && list->item(indices.front()))
        list->setCurrentItem(list->item(indices.front()), QItemSelectionModel::NoUpdate);
}

void QtPageControls::Enable(std::int32_t id, bool enable) {
    if (QWidget* c = Control(id)) c->setEnabled(enable);
}

// Also false when the control itself was left enabled but a parent widget is disabled.
bool QtPageControls::IsEnabled(std::int32_t id) const {
    QWidget* c = Control(id);
    return c && c->isEnabled();
}

void QtPageControls::Show(std::int32_t id, bool show) {
    if (QWidget* c = Control(id)) c->setVisible(show);
}

void QtPageControls::SetSpinRange(std::int32_t spinId, int lower, int upper) {
    if (auto* spin = qobject_cast<QSpinBox*>(Control(spinId))) {
        // A new range can move the value: 50 becomes 10 under a range of 1 to 10. Quiet would only
        // hold back the notice to the page, so the spin box's own signals are blocked to keep this
        // from passing as a step by the user.
        const QSignalBlocker quiet(spin);
        spin->setRange(lower, upper);
    }
}

void QtPageControls::SetSpinPosition(std::int32_t spinId, int position) {
    if (auto* spin = qobject_cast<QSpinBox*>(Control(spinId))) {
        const QSignalBlocker quiet(spin);
        spin->setValue(position);
    }
}

void QtPageControls::SetFocus(std::int32_t id) { kiv::qt::FocusControl(Control(id)); }

void QtPageControls::ShowMessage(const CKivStream& text) {
    kiv::qt::ShowWarning(form_ ? form_->window() : nullptr, text);
}
