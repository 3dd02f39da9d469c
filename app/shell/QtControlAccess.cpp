/*
 * Gives dialog code one way to read and write Qt widgets of different kinds, by trying
 * qobject_cast for one kind after another and acting on the first that fits. The functions keep no
 * state of their own; text passes through ToQt and FromQt on its way to and from the widgets. Two
 * parts stay active after the call that sets them up: the event filter of PrepareDialog, which
 * picks the first focus when the dialog is shown, and the signal connections of LinkSpinBuddies.
 */
#include "app/shell/QtControlAccess.h"

#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QEvent>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QTabBar>
#include <QTextEdit>

#include "app/shell/QtCp932.h"

namespace {

// Decides whether the user can type into the widget. A read-only edit or a plain drop-down list
// does not count, so FirstField passes over the one and keeps the other only as a second choice.
bool IsTextField(const QWidget* w) {
    if (auto* edit = qobject_cast<const QLineEdit*>(w)) return !edit->isReadOnly();
    if (auto* plain = qobject_cast<const QPlainTextEdit*>(w)) return !plain->isReadOnly();
    if (auto* rich = qobject_cast<const QTextEdit*>(w)) return !rich->isReadOnly();
    if (auto* combo = qobject_cast<const QComboBox*>(w)) return combo->isEditable();
    // The narrow spin arrows beside an edit belong to the edit.
    return qobject_cast<const QAbstractSpinBox*>(w) && !w->property("spinBuddy").isValid();
}

bool IsOtherField(const QWidget* w) {
    return !qobject_cast<const QTabBar*>(w) && !qobject_cast<const QPushButton*>(w) &&
           !w->property("spinBuddy").isValid();
}

// Visibility is asked relative to the window because the dialog is not on screen yet when its
// first field is sought. A widget with a focus proxy hands its focus on, as the edit inside a spin
// box does, so its owner is taken instead.
bool TakesFocus(const QWidget* w, const QWidget* window) {
    return w->isEnabled() && w->isVisibleTo(window) && (w->focusPolicy() & Qt::TabFocus) &&
           w->focusProxy() == nullptr;
}

// Runs just before the dialog's own showing, which centres a dialog that has not been moved.
class DialogShow final : public QObject {
public:
    // The dialog is the parent and so deletes the filter with itself; dialog_ cannot outlive its
    // target.
    explicit DialogShow(QDialog* dialog) : QObject(dialog), dialog_(dialog) {}

protected:
    // Acts only on a show that the program asked for. A spontaneous one comes from the window
    // system, as when a minimized window is restored, and must neither recentre the dialog nor
    // move the focus.
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == dialog_ && event->type() == QEvent::Show && !event->spontaneous()) {
            // A form's own geometry counts as a move; its place is over the owner all the same.
            dialog_->setAttribute(Qt::WA_Moved, false);
            // Qt remembers a focus given before the window is shown, so null here means that
            // nobody has chosen a field.
            if (dialog_->focusWidget() == nullptr)
                kiv::qt::FocusControl(kiv::qt::FirstField(dialog_));
        }
        return QObject::eventFilter(watched, event);
    }

private:
    QDialog* dialog_;
};

}  // namespace

namespace kiv::qt {

// A null widget needs no check of its own until the last line, because qobject_cast of null gives
// null and every branch is passed over.
CKivStream ControlText(const QWidget* c) {
    if (auto* edit = qobject_cast<const QLineEdit*>(c)) return FromQt(edit->text());
    if (auto* combo = qobject_cast<const QComboBox*>(c)) return FromQt(combo->currentText());
    if (auto* plain = qobject_cast<const QPlainTextEdit*>(c)) return FromQt(plain->toPlainText());
    if (auto* rich = qobject_cast<const QTextEdit*>(c)) return FromQt(rich->toPlainText());
    if (auto* spin = qobject_cast<const QAbstractSpinBox*>(c)) return FromQt(spin->text());
    if (auto* button = qobject_cast<const QAbstractButton*>(c)) return FromQt(button->text());
    if (auto* label = qobject_cast<const QLabel*>(c)) return FromQt(label->text());
    if (auto* group = qobject_cast<const QGroupBox*>(c)) return FromQt(group->title());
    return c ? FromQt(c->windowTitle()) : CKivStream();
}

void SetControlText(QWidget* c, const CKivStream& text) {
    const QString t = ToQt(text);
    if (auto* edit = qobject_cast<QLineEdit*>(c)) {
        edit->setText(t);
    } else if (auto* combo = qobject_cast<QComboBox*>(c)) {
        // On an editable combo box this replaces the edit text; on a drop-down list it selects the
        // item with that text and changes nothing if there is none.
        combo->setCurrentText(t);
    } else if (auto* plain = qobject_cast<QPlainTextEdit*>(c)) {
        plain->setPlainText(t);
    } else if (auto* rich = qobject_cast<QTextEdit*>(c)) {
        rich->setPlainText(t);
    } else if (auto* button = qobject_cast<QAbstractButton*>(c)) {
        button->setText(t);
        button->update();
    } else if (auto* label = qobject_cast<QLabel*>(c)) {
        label->setText(t);
    } else if (auto* group = qobject_cast<QGroupBox*>(c)) {
        group->setTitle(t);
    } else if (c) {
        c->setWindowTitle(t);
    }
}

// The check box is tried before the general button: it is a button too, and isChecked would report
// its undetermined state as 1 instead of 2.
int ControlCheck(const QWidget* c) {
    if (auto* check = qobject_cast<const QCheckBox*>(c)) {
        switch (check->checkState()) {
        case Qt::Checked: return 1;
        case Qt::PartiallyChecked: return 2;
        default: return 0;
        }
    }
    auto* button = qobject_cast<const QAbstractButton*>(c);
    return button && button->isChecked() ? 1 : 0;
}

// For a check box, a state other than 1 or 2 clears it; for other buttons anything but 0 checks,
// so 2 sets a radio button.
void SetControlCheck(QWidget* c, int state) {
    if (auto* check = qobject_cast<QCheckBox*>(c)) {
        if (state == 2) check->setTristate(true);
        check->setCheckState(state == 1 ? Qt::Checked
                                        : state == 2 ? Qt::PartiallyChecked : Qt::Unchecked);
    } else if (auto* button = qobject_cast<QAbstractButton*>(c)) {
        button->setChecked(state != 0);
    }
}

// The result starts at the given button even if its group has earlier ones: for a group A, B, C
// and first B it is B, C, and position 0 then means B. A widget that is no radio button gives an
// empty list.
QList<QAbstractButton*> RadioGroup(QWidget* firstControl) {
    auto* first = qobject_cast<QRadioButton*>(firstControl);
    if (first == nullptr) return {};
    if (QButtonGroup* group = first->group()) {
        QList<QAbstractButton*> buttons = group->buttons();
        const qsizetype at = buttons.indexOf(first);
        return at < 0 ? buttons : buttons.mid(at);
    }
    QList<QAbstractButton*> buttons;
    bool started = false;
    // Without a button group, only direct children of the same parent are taken, in the parent's
    // child order, so radio buttons inside a nested box stay out.
    for (QRadioButton* b :
         first->parentWidget()->findChildren<QRadioButton*>(Qt::FindDirectChildrenOnly)) {
        started = started || b == first;
        if (started) buttons.push_back(b);
    }
    return buttons;
}

int RadioPosition(const QList<QAbstractButton*>& buttons) {
    for (qsizetype i = 0; i < buttons.size(); ++i)
        if (buttons[i]->isChecked()) return static_cast<int>(i);
    return -1;
}

// Visits every button, so position 1 of three clears the first, checks the second and clears the
// third. Exclusivity is lifted around each change and then put back as it was, so that the user's
// clicks still leave one button checked.
void SetRadioPosition(const QList<QAbstractButton*>& buttons, int position) {
    for (qsizetype i = 0; i < buttons.size(); ++i) {
        QAbstractButton* b = buttons[i];
        // An exclusive button refuses to be cleared on its own, but -1 clears the whole group.
        QButtonGroup* group = b->group();
        const bool exclusive = group ? group->exclusive() : b->autoExclusive();
        if (group) {
            group->setExclusive(false);
            b->setChecked(i == position);
            group->setExclusive(exclusive);
        } else {
            b->setAutoExclusive(false);
            b->setChecked(i == position);
            b->setAutoExclusive(exclusive);
        }
    }
}

void SetControlItems(QWidget* c, const std::vector<CKivStream>& items) {
    if (auto* list = qobject_cast<QListWidget*>(c)) {
        list->clear();
        for (const CKivStream& item : items) list->addItem(ToQt(item));
    } else if (auto* combo = qobject_cast<QComboBox*>(c)) {
        combo->clear();
        for (const CKivStream& item : items) combo->addItem(ToQt(item));
        // Qt makes the first item added to an empty combo box current; this takes that choice
        // back.
        combo->setCurrentIndex(-1);
    } else if (auto* tabs = qobject_cast<QTabBar*>(c)) {
        while (tabs->count() > 0) tabs->removeTab(tabs->count() - 1);
        for (const CKivStream& item : items) tabs->addTab(ToQt(item));
    }
}

int ControlItemCount(const QWidget* c) {
    if (auto* list = qobject_cast<const QListWidget*>(c)) return list->count();
    if (auto* combo = qobject_cast<const QComboBox*>(c)) return combo->count();
    if (auto* tabs = qobject_cast<const QTabBar*>(c)) return tabs->count();
    return 0;
}

// The range check also protects the list branch, where item() gives null for a row that does not
// exist. Other kinds of widget count 0 items, so each index is out of range for them.
CKivStream ControlItemText(const QWidget* c, int index) {
    if (index < 0 || index >= ControlItemCount(c)) return CKivStream();
    if (auto* list = qobject_cast<const QListWidget*>(c)) return FromQt(list->item(index)->text());
    if (auto* combo = qobject_cast<const QComboBox*>(c)) return FromQt(combo->itemText(index));
    if (auto* tabs = qobject_cast<const QTabBar*>(c)) return FromQt(tabs->tabText(index));
    return CKivStream();
}

// For a list, the selected rows are looked at and not the current row, because a row can hold the
// keyboard position without being selected.
int ControlSelection(const QWidget* c) {
    if (auto* combo = qobject_cast<const QComboBox*>(c)) return combo->currentIndex();
    if (auto* tabs = qobject_cast<const QTabBar*>(c)) return tabs->currentIndex();
    if (auto* list = qobject_cast<const QListWidget*>(c)) {
        for (int i = 0; i < list->count(); ++i)
            if (list->item(i)->isSelected()) return i;
    }
    return -1;
}

// A combo box loses its selection for an index out of range, while a tab strip keeps its present
// tab.
void SetControlSelection(QWidget* c, int index) {
    const bool inRange = index >= 0 && index < ControlItemCount(c);
    if (auto* combo = qobject_cast<QComboBox*>(c)) {
        combo->setCurrentIndex(inRange ? index : -1);
    } else if (auto* tabs = qobject_cast<QTabBar*>(c)) {
        if (inRange) tabs->setCurrentIndex(index);
    } else if (auto* list = qobject_cast<QListWidget*>(c)) {
        list->clearSelection();
        if (!inRange) {
            // NoUpdate moves the current row without touching the selection, here and below, so
            // the selection is exactly what was set by hand.
            list->setCurrentRow(-1, QItemSelectionModel::NoUpdate);
            return;
        }
        list->item(index)->setSelected(true);
        list->setCurrentItem(list->item(index), QItemSelectionModel::NoUpdate);
    }
}

void FocusControl(QWidget* c) {
    if (c == nullptr) return;
    c->setFocus(Qt::OtherFocusReason);
    if (auto* edit = qobject_cast<QLineEdit*>(c)) edit->selectAll();
    if (auto* spin = qobject_cast<QAbstractSpinBox*>(c)) spin->selectAll();
    if (auto* combo = qobject_cast<QComboBox*>(c); combo && combo->lineEdit())
        combo->lineEdit()->selectAll();
}

void ShowWarning(QWidget* owner, const CKivStream& text) {
    QMessageBox::warning(owner, ProgramTitle(), ToQt(text));
}

void ShowInformation(QWidget* owner, const CKivStream& text) {
    QMessageBox::information(owner, ProgramTitle(), ToQt(text));
}

void ShowNote(QWidget* owner, const CKivStream& text) {
    QMessageBox box(QMessageBox::NoIcon, ProgramTitle(), ToQt(text), QMessageBox::Ok, owner);
    box.exec();
}

// Walks the tab order once. The first text field ends the search; the first other field is only
// remembered, so a list followed by an edit gives the edit, and a list followed by a button gives
// the list.
QWidget* FirstField(QWidget* window) {
    if (window == nullptr) return nullptr;
    QWidget* other = nullptr;
    // The focus chain is a ring, so coming back to the window means that all of it has been seen.
    for (QWidget* w = window->nextInFocusChain(); w != window; w = w->nextInFocusChain()) {
        if (!window->isAncestorOf(w) || !TakesFocus(w, window)) continue;
        if (IsTextField(w)) return w;
        if (other == nullptr && IsOtherField(w)) other = w;
    }
    return other;
}

void PrepareDialog(QDialog* dialog) {
    if (dialog != nullptr) dialog->installEventFilter(new DialogShow(dialog));
}

void LinkSpinBuddies(const std::map<std::int32_t, QWidget*>& controls,
                     const std::function<void(std::int32_t edit)>& stepped) {
    for (const auto& [id, control] : controls) {
        auto* spin = qobject_cast<QSpinBox*>(control);
        bool ok = false;
        // Without the property, or with one that is no number, ok stays false and the spin box is
        // passed over as an ordinary one.
        const int buddy = spin != nullptr ? spin->property("spinBuddy").toInt(&ok) : 0;
        const auto found = ok ? controls.find(buddy) : controls.end();
        auto* edit = found != controls.end() ? qobject_cast<QLineEdit*>(found->second) : nullptr;
        if (edit == nullptr) continue;
        QObject::connect(edit, &QLineEdit::textChanged, spin, [spin](const QString& text) {
            bool number = false;
            const int value = text.trimmed().toInt(&number);
            // Text that is no number, such as an empty edit, leaves the spin box at its last
            // value, and the next step starts from there.
            if (!number) return;
            // Without this, setValue would write back into the edit while the user types: "07"
            // would turn into "7", and a number beyond the spin box's range would be replaced by
            // the limit.
            const QSignalBlocker quiet(spin);
            spin->setValue(value);
        });
        // A step from 7 to 8 sets the text "8", which brings the handler above to setValue(8); the
        // value is already 8, so the round ends there. The callback is copied into the connection,
        // so what it refers to must live as long as the edit and the spin box.
        QObject::connect(spin, &QSpinBox::valueChanged, edit, [edit, buddy, stepped](int value) {
            edit->setText(QString::number(value));
            if (stepped) stepped(buddy);
        });
    }
}

}  // namespace kiv::qt
