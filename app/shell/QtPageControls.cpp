#include "app/shell/QtPageControls.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QFocusEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QGroupBox>
#include <memory>

#include "app/shell/CKivColorButton.h"
#include "app/shell/QtCp932.h"
#include "ui_KivAboutDlg.h"
#include "ui_KivGridPage.h"
#include "ui_KivInfoPage.h"
#include "ui_KivLayerPage.h"
#include "ui_KivLayerShowDialog.h"
#include "ui_KivNumberPage.h"
#include "ui_KivPaperPage.h"
#include "ui_KivPrintPage.h"
#include "ui_KivSizePage.h"
#include "ui_KivStylePage.h"
#include "ui_KivTextPage.h"

namespace {

// The program's title, which its message boxes carry.
constexpr unsigned kProgramTitle = 128;

template <class Form>
QWidget* Build(QWidget* parent) {
    auto* widget = new QWidget(parent);
    Form().setupUi(widget);
    return widget;
}

}  // namespace

QWidget* KivBuildSettingsForm(std::int32_t dialogId, QWidget* parent) {
    switch (dialogId) {
    case 157: return Build<Ui::KivInfoPage>(parent);
    case 400: return Build<Ui::KivAboutDlg>(parent);
    case 500: return Build<Ui::KivSizePage>(parent);
    case 501: return Build<Ui::KivLayerPage>(parent);
    case 502: return Build<Ui::KivTextPage>(parent);
    case 503: return Build<Ui::KivPaperPage>(parent);
    case 504: return Build<Ui::KivStylePage>(parent);
    case 505: return Build<Ui::KivGridPage>(parent);
    case 506: return Build<Ui::KivNumberPage>(parent);
    case 571: return Build<Ui::KivLayerShowDialog>(parent);
    case 599: return Build<Ui::KivPrintPage>(parent);
    default: return nullptr;
    }
}

// Edits report losing the focus, unless another window (a message box) took the activation.
class QtPageControls::FocusWatch final : public QObject {
public:
    explicit FocusWatch(QtPageControls& owner) : owner_(owner) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::FocusOut) {
            const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
            if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason) {
                for (const auto& [id, control] : owner_.controls_)
                    if (control == watched) owner_.Tell(id, KivPageNotify::KillFocus);
            }
        }
        return QObject::eventFilter(watched, event);
    }

private:
    QtPageControls& owner_;
};

QtPageControls::QtPageControls(QWidget* form, Notify notify)
    : form_(form), notify_(std::move(notify)), focusWatch_(std::make_unique<FocusWatch>(*this)) {
    for (QWidget* control : form->findChildren<QWidget*>()) {
        bool ok = false;
        const int id = control->property("id").toInt(&ok);
        // The first control with an id is the one the id names.
        if (ok && controls_.emplace(id, control).second) Connect(id, control);
    }
}

QtPageControls::~QtPageControls() {
    for (const auto& [id, control] : controls_) control->removeEventFilter(focusWatch_.get());
}

QWidget* QtPageControls::Control(std::int32_t id) const {
    const auto it = controls_.find(id);
    return it == controls_.end() ? nullptr : it->second;
}

void QtPageControls::Tell(std::int32_t id, KivPageNotify code) {
    if (updating_ == 0 && notify_) notify_(id, code);
}

void QtPageControls::Connect(std::int32_t id, QWidget* control) {
    QObject* context = focusWatch_.get();
    if (auto* swatch = dynamic_cast<CKivColorButton*>(control)) {
        // The swatch runs its colour dialog itself and tells only of a colour chosen.
        swatch->SetOnChosen([this, id] { Tell(id, KivPageNotify::Clicked); });
    } else if (auto* combo = qobject_cast<QComboBox*>(control)) {
        QObject::connect(combo, &QComboBox::activated, context,
                         [this, id] { Tell(id, KivPageNotify::SelChange); });
    } else if (auto* list = qobject_cast<QListWidget*>(control)) {
        QObject::connect(list, &QListWidget::itemSelectionChanged, context,
                         [this, id] { Tell(id, KivPageNotify::SelChange); });
    } else if (auto* button = qobject_cast<QAbstractButton*>(control)) {
        QObject::connect(button, &QAbstractButton::clicked, context,
                         [this, id] { Tell(id, KivPageNotify::Clicked); });
    } else if (auto* spin = qobject_cast<QSpinBox*>(control)) {
        bool ok = false;
        const int buddy = spin->property("spinBuddy").toInt(&ok);
        if (!ok) return;
        QObject::connect(spin, &QSpinBox::valueChanged, context, [this, buddy](int value) {
            if (updating_ != 0) return;
            if (auto* edit = qobject_cast<QLineEdit*>(Control(buddy))) {
                edit->setText(QString::number(value));
                Tell(buddy, KivPageNotify::EditChange);
            }
        });
    } else if (auto* edit = qobject_cast<QLineEdit*>(control)) {
        QObject::connect(edit, &QLineEdit::textEdited, context,
                         [this, id] { Tell(id, KivPageNotify::EditChange); });
        edit->installEventFilter(focusWatch_.get());
    }
}

CKivStream QtPageControls::GetText(std::int32_t id) const {
    QWidget* c = Control(id);
    if (auto* edit = qobject_cast<QLineEdit*>(c)) return FromQt(edit->text());
    if (auto* combo = qobject_cast<QComboBox*>(c)) return FromQt(combo->currentText());
    if (auto* button = qobject_cast<QAbstractButton*>(c)) return FromQt(button->text());
    if (auto* label = qobject_cast<QLabel*>(c)) return FromQt(label->text());
    if (auto* group = qobject_cast<QGroupBox*>(c)) return FromQt(group->title());
    return CKivStream();
}

void QtPageControls::SetText(std::int32_t id, const CKivStream& text) {
    QWidget* c = Control(id);
    const QString t = ToQt(text);
    ++updating_;
    if (auto* edit = qobject_cast<QLineEdit*>(c)) {
        edit->setText(t);
    } else if (auto* combo = qobject_cast<QComboBox*>(c)) {
        combo->setCurrentText(t);
    } else if (auto* button = qobject_cast<QAbstractButton*>(c)) {
        button->setText(t);
        button->update();
    } else if (auto* label = qobject_cast<QLabel*>(c)) {
        label->setText(t);
    } else if (auto* group = qobject_cast<QGroupBox*>(c)) {
        group->setTitle(t);
    }
    --updating_;
}

void QtPageControls::SetCaption(const CKivStream& text) {
    if (form_) form_->window()->setWindowTitle(ToQt(text));
}

int QtPageControls::GetCheck(std::int32_t id) const {
    QWidget* c = Control(id);
    if (auto* check = qobject_cast<QCheckBox*>(c)) {
        switch (check->checkState()) {
        case Qt::Checked: return 1;
        case Qt::PartiallyChecked: return 2;
        default: return 0;
        }
    }
    auto* button = qobject_cast<QAbstractButton*>(c);
    return button && button->isChecked() ? 1 : 0;
}

void QtPageControls::SetCheck(std::int32_t id, int state) {
    QWidget* c = Control(id);
    ++updating_;
    if (auto* check = qobject_cast<QCheckBox*>(c)) {
        check->setCheckState(state == 1 ? Qt::Checked
                                        : state == 2 ? Qt::PartiallyChecked : Qt::Unchecked);
    } else if (auto* button = qobject_cast<QAbstractButton*>(c)) {
        button->setChecked(state != 0);
    }
    --updating_;
}

QList<QAbstractButton*> QtPageControls::RadioGroup(std::int32_t firstId) const {
    auto* first = qobject_cast<QRadioButton*>(Control(firstId));
    if (first == nullptr) return {};
    QList<QAbstractButton*> buttons;
    bool started = false;
    for (QRadioButton* b :
         first->parentWidget()->findChildren<QRadioButton*>(Qt::FindDirectChildrenOnly)) {
        started = started || b == first;
        if (started) buttons.push_back(b);
    }
    return buttons;
}

int QtPageControls::GetRadio(std::int32_t firstId) const {
    const QList<QAbstractButton*> buttons = RadioGroup(firstId);
    for (qsizetype i = 0; i < buttons.size(); ++i)
        if (buttons[i]->isChecked()) return static_cast<int>(i);
    return -1;
}

void QtPageControls::SetRadio(std::int32_t firstId, int position) {
    const QList<QAbstractButton*> buttons = RadioGroup(firstId);
    ++updating_;
    for (qsizetype i = 0; i < buttons.size(); ++i) {
        // An exclusive button refuses to be cleared on its own, but -1 clears the whole group.
        QAbstractButton* b = buttons[i];
        const bool exclusive = b->autoExclusive();
        b->setAutoExclusive(false);
        b->setChecked(i == position);
        b->setAutoExclusive(exclusive);
    }
    --updating_;
}

void QtPageControls::SetItems(std::int32_t id, const std::vector<CKivStream>& items) {
    QWidget* c = Control(id);
    ++updating_;
    if (auto* list = qobject_cast<QListWidget*>(c)) {
        list->clear();
        for (const CKivStream& item : items) list->addItem(ToQt(item));
    } else if (auto* combo = qobject_cast<QComboBox*>(c)) {
        combo->clear();
        for (const CKivStream& item : items) combo->addItem(ToQt(item));
        combo->setCurrentIndex(-1);
    }
    --updating_;
}

int QtPageControls::GetCount(std::int32_t id) const {
    QWidget* c = Control(id);
    if (auto* list = qobject_cast<QListWidget*>(c)) return list->count();
    if (auto* combo = qobject_cast<QComboBox*>(c)) return combo->count();
    return 0;
}

CKivStream QtPageControls::GetItemText(std::int32_t id, int index) const {
    QWidget* c = Control(id);
    if (auto* list = qobject_cast<QListWidget*>(c)) {
        const QListWidgetItem* item = list->item(index);
        return item ? FromQt(item->text()) : CKivStream();
    }
    if (auto* combo = qobject_cast<QComboBox*>(c))
        return index >= 0 && index < combo->count() ? FromQt(combo->itemText(index))
                                                    : CKivStream();
    return CKivStream();
}

void QtPageControls::AddItem(std::int32_t id, const CKivStream& text) {
    QWidget* c = Control(id);
    ++updating_;
    if (auto* list = qobject_cast<QListWidget*>(c)) list->addItem(ToQt(text));
    else if (auto* combo = qobject_cast<QComboBox*>(c)) combo->addItem(ToQt(text));
    --updating_;
}

void QtPageControls::SetItemText(std::int32_t id, int index, const CKivStream& text) {
    QWidget* c = Control(id);
    ++updating_;
    if (auto* list = qobject_cast<QListWidget*>(c)) {
        if (QListWidgetItem* item = list->item(index)) item->setText(ToQt(text));
    } else if (auto* combo = qobject_cast<QComboBox*>(c)) {
        if (index >= 0 && index < combo->count()) combo->setItemText(index, ToQt(text));
    }
    --updating_;
}

void QtPageControls::DeleteItem(std::int32_t id, int index) {
    QWidget* c = Control(id);
    ++updating_;
    if (auto* list = qobject_cast<QListWidget*>(c)) {
        delete list->takeItem(index);
    } else if (auto* combo = qobject_cast<QComboBox*>(c)) {
        if (index >= 0 && index < combo->count()) combo->removeItem(index);
    }
    --updating_;
}

int QtPageControls::GetSelection(std::int32_t id) const {
    QWidget* c = Control(id);
    if (auto* combo = qobject_cast<QComboBox*>(c)) return combo->currentIndex();
    const std::vector<int> selected = GetSelections(id);
    return selected.empty() ? -1 : selected.front();
}

void QtPageControls::SetSelection(std::int32_t id, int index) {
    QWidget* c = Control(id);
    if (auto* combo = qobject_cast<QComboBox*>(c)) {
        ++updating_;
        combo->setCurrentIndex(index >= 0 && index < combo->count() ? index : -1);
        --updating_;
        return;
    }
    SetSelections(id, index >= 0 ? std::vector<int>{index} : std::vector<int>{});
}

std::vector<int> QtPageControls::GetSelections(std::int32_t id) const {
    std::vector<int> rows;
    if (auto* list = qobject_cast<QListWidget*>(Control(id))) {
        for (int i = 0; i < list->count(); ++i)
            if (list->item(i)->isSelected()) rows.push_back(i);
    }
    return rows;
}

void QtPageControls::SetSelections(std::int32_t id, const std::vector<int>& indices) {
    auto* list = qobject_cast<QListWidget*>(Control(id));
    if (list == nullptr) return;
    ++updating_;
    list->clearSelection();
    for (int i : indices)
        if (QListWidgetItem* item = list->item(i)) item->setSelected(true);
    if (!indices.empty() && list->item(indices.front()))
        list->setCurrentItem(list->item(indices.front()), QItemSelectionModel::NoUpdate);
    --updating_;
}

void QtPageControls::Enable(std::int32_t id, bool enable) {
    if (QWidget* c = Control(id)) c->setEnabled(enable);
}

bool QtPageControls::IsEnabled(std::int32_t id) const {
    QWidget* c = Control(id);
    return c && c->isEnabled();
}

void QtPageControls::SetSpinRange(std::int32_t spinId, int lower, int upper) {
    if (auto* spin = qobject_cast<QSpinBox*>(Control(spinId))) {
        ++updating_;
        spin->setRange(lower, upper);
        --updating_;
    }
}

void QtPageControls::SetSpinPosition(std::int32_t spinId, int position) {
    if (auto* spin = qobject_cast<QSpinBox*>(Control(spinId))) {
        ++updating_;
        spin->setValue(position);
        --updating_;
    }
}

void QtPageControls::SetFocus(std::int32_t id) {
    QWidget* c = Control(id);
    if (c == nullptr) return;
    c->setFocus(Qt::OtherFocusReason);
    if (auto* edit = qobject_cast<QLineEdit*>(c)) edit->selectAll();
}

void QtPageControls::ShowMessage(const CKivStream& text) {
    QMessageBox::warning(form_ ? form_->window() : nullptr, LoadQtString(kProgramTitle),
                         ToQt(text));
}
