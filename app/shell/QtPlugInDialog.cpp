/*
 * Builds a plug-in dialog's window from a Qt Designer form at run time and lets the engine dialog
 * work its controls by number. Create loads the form, records the controls by id and connects
 * them; RunModal then shows the window until EndDialog gives the result code. User actions pass
 * through Notify to the engine dialog, while the setters raise updating_ so that their own changes
 * are not reported back. OK, Cancel and Escape do not close the window themselves: they become
 * button clicks, and the engine dialog decides.
 */
#include "app/shell/QtPlugInDialog.h"

#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QBuffer>
#include <QComboBox>
#include <QDialog>
#include <QEvent>
#include <QFocusEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <QUiLoader>
#include <QVBoxLayout>
#include <functional>

#include "app/engine/dialog/CKivAtomWnd.h"
#include "app/engine/dialog/CKivPlugInDialog.h"
#include "app/shell/QtAtomWidget.h"
#include "app/shell/QtControlAccess.h"

namespace {

// The form's top widget becomes the dialog itself, so that its title, size and layout are the
// dialog's and no second window appears.
class FormLoader final : public QUiLoader {
public:
    explicit FormLoader(QDialog& top) : top_(top) {}
    // Only the first widget without a parent, and only one of plain class QDialog or QWidget, is
    // replaced by the existing window. Other tops are created as usual, and Create then puts them
    // inside the window.
    QWidget* createWidget(const QString& className, QWidget* parent,
                          const QString& name) override {
        if (parent == nullptr && !topTaken_ &&
            (className == QLatin1String("QDialog") || className == QLatin1String("QWidget"))) {
            topTaken_ = true;
            top_.setObjectName(name);
            return &top_;
        }
        return QUiLoader::createWidget(className, parent, name);
    }

private:
    QDialog& top_;
    bool topTaken_ = false;
};

// The controls whose loss of focus is reported; Connect installs the event filter on these alone.
bool IsEdit(const QObject* control) {
    return qobject_cast<const QLineEdit*>(control) || qobject_cast<const QPlainTextEdit*>(control) ||
           qobject_cast<const QTextEdit*>(control) ||
           qobject_cast<const QAbstractSpinBox*>(control);
}

}  // namespace

// Escape and the close button are Cancel, a form's own accept is OK: both go through the
// dialog's buttons. Edits report losing the focus.
class QtPlugInDialog::FormWindow final : public QDialog {
public:
    explicit FormWindow(QWidget* owner) : QDialog(owner) {}

    std::function<void(int)> onButton;
    std::function<void(QObject*)> onFocusOut;

    // The base accept is not called, nor the base reject below, so the window stays open until the
    // engine dialog answers the click with EndDialog.
    void accept() override {
        if (onButton) onButton(1);
    }
    void reject() override {
        if (onButton) onButton(2);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::FocusOut && onFocusOut) {
            // Another window taking the activation (a message box) moves no focus in here.
            const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
            if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason)
                onFocusOut(watched);
        }
        // The event is only observed; it goes on to the control, which still has to handle its
        // loss of focus.
        return QDialog::eventFilter(watched, event);
    }
};

QtPlugInDialog::QtPlugInDialog(QWidget* owner) : owner_(owner) {}

QtPlugInDialog::~QtPlugInDialog() {
    // The previews are children of the controls: they go with the window.
    previews_.clear();
    // Both maps hold plain pointers to widgets the window owns, so they are emptied before it is
    // deleted.
    controls_.clear();
    window_.reset();
}

bool QtPlugInDialog::Create(std::string_view form, CKivPlugInDialog& dialog) {
    window_ = std::make_unique<FormWindow>(owner_.data());
    // The loader reads from a device, so the form's bytes are copied into a buffer that lives
    // through the load.
    QByteArray bytes(form.data(), static_cast<qsizetype>(form.size()));
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    FormLoader loader(*window_);
    QWidget* built = loader.load(&buffer, nullptr);
    // The form could not be read. Without a window, RunModal answers kCancel.
    if (built == nullptr) {
        window_.reset();
        return false;
    }
    if (built != window_.get()) {
        // A form whose top is some other widget is shown inside the dialog.
        auto* layout = new QVBoxLayout(window_.get());
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(built);
        window_->setWindowTitle(built->windowTitle());
    }
    // Controls without a numeric id are left out of the map and send no notifications. If two
    // share id 5, the first one found is recorded and connected, and the second is neither.
    for (QWidget* control : window_->findChildren<QWidget*>()) {
        const QVariant id = control->property("id");
        bool ok = false;
        const int value = id.toInt(&ok);
        // The first control with an id is the one the id names.
        if (id.isValid() && ok && controls_.emplace(value, control).second) Connect(value, control);
    }
    kiv::qt::PrepareDialog(window_.get());
    // The spin arrows write their edit's number as typing would; the edit tells of it itself.
    kiv::qt::LinkSpinBuddies(controls_, {});
    window_->onButton = [this](int id) { Notify(id, KivDialogNotify::Clicked); };
    window_->onFocusOut = [this](QObject* watched) {
        for (const auto& [id, control] : controls_)
            if (control == watched) Notify(id, KivDialogNotify::KillFocus);
    };
    // Set last, so that signals raised while the form is being built find no dialog and are
    // dropped by Notify.
    dialog_ = &dialog;
    ended_ = false;
    return true;
}

// Picks the signal by the control's type. The window is the context object, so the connections end
// with it.
void QtPlugInDialog::Connect(std::int32_t id, QWidget* control) {
    QObject* context = window_.get();
    if (auto* combo = qobject_cast<QComboBox*>(control)) {
        QObject::connect(combo, &QComboBox::activated, context,
                         [this, id] { Notify(id, KivDialogNotify::SelChange); });
        // Only an editable combo box has a line edit. textEdited reports typing, not text set by
        // the program.
        if (QLineEdit* edit = combo->lineEdit())
            QObject::connect(edit, &QLineEdit::textEdited, context,
                             [this, id] { Notify(id, KivDialogNotify::EditChange); });
    } else if (auto* list = qobject_cast<QListWidget*>(control)) {
        // This signal also comes when the program changes the selection, so the list depends on
        // the updating_ test in Notify.
        QObject::connect(list, &QListWidget::itemSelectionChanged, context,
                         [this, id] { Notify(id, KivDialogNotify::SelChange); });
    } else if (auto* button = qobject_cast<QAbstractButton*>(control)) {
        QObject::connect(button, &QAbstractButton::clicked, context,
                         [this, id] { Notify(id, KivDialogNotify::Clicked); });
    } else if (IsEdit(control)) {
        control->installEventFilter(window_.get());
    }
}

// The one gate for user actions. It drops them while a setter is at work, once EndDialog was
// called, and before Create or after RunModal, when there is no dialog to tell.
void QtPlugInDialog::Notify(std::int32_t id, KivDialogNotify code) {
    if (updating_ || ended_ || dialog_ == nullptr) return;
    dialog_->OnNotify(id, code);
}

int QtPlugInDialog::RunModal() {
    if (!window_) return CKivPlugInDialog::kCancel;
    // Returns the code that EndDialog hands to done. The dialog is forgotten right after, so that
    // a control losing the focus while the window goes away no longer reaches it.
    const int code = window_->exec();
    dialog_ = nullptr;
    return code;
}

void QtPlugInDialog::EndDialog(int code) {
    // Raised before done, because hiding the window can take the focus from an edit and would
    // otherwise send one more notification.
    ended_ = true;
    if (window_) window_->done(code);
}

QDialog* QtPlugInDialog::Window() const { return window_.get(); }

QWidget* QtPlugInDialog::Control(std::int32_t id) const {
    const auto it = controls_.find(id);
    return it == controls_.end() ? nullptr : it->second;
}

QtAtomWidget* QtPlugInDialog::Preview(std::int32_t id) const {
    const auto it = previews_.find(id);
    return it == previews_.end() ? nullptr : it->second;
}

bool QtPlugInDialog::HasControl(std::int32_t id) const { return Control(id) != nullptr; }

CKivStream QtPlugInDialog::GetText(std::int32_t id) const {
    return kiv::qt::ControlText(Control(id));
}

void QtPlugInDialog::SetText(std::int32_t id, const CKivStream& text) {
    // A count and not a flag, so that a setter reached from within another does not end the
    // silence early. Every raise needs its matching drop, here and in the other setters.
    ++updating_;
    kiv::qt::SetControlText(Control(id), text);
    --updating_;
}

int QtPlugInDialog::GetCheck(std::int32_t id) const { return kiv::qt::ControlCheck(Control(id)); }

void QtPlugInDialog::SetCheck(std::int32_t id, int state) {
    ++updating_;
    kiv::qt::SetControlCheck(Control(id), state);
    --updating_;
}

int QtPlugInDialog::GetRadio(std::int32_t firstId) const {
    // firstId must name the group's first button; the position is counted within the group found
    // from it.
    return kiv::qt::RadioPosition(kiv::qt::RadioGroup(Control(firstId)));
}

void QtPlugInDialog::SetRadio(std::int32_t firstId, int position) {
    ++updating_;
    kiv::qt::SetRadioPosition(kiv::qt::RadioGroup(Control(firstId)), position);
    --updating_;
}

void QtPlugInDialog::SetItems(std::int32_t id, const std::vector<CKivStream>& items) {
    ++updating_;
    kiv::qt::SetControlItems(Control(id), items);
    --updating_;
}

CKivStream QtPlugInDialog::GetItemText(std::int32_t id, int index) const {
    return kiv::qt::ControlItemText(Control(id), index);
}

int QtPlugInDialog::GetSelection(std::int32_t id) const {
    return kiv::qt::ControlSelection(Control(id));
}

void QtPlugInDialog::SetSelection(std::int32_t id, int index) {
    ++updating_;
    kiv::qt::SetControlSelection(Control(id), index);
    --updating_;
}

void QtPlugInDialog::AttachPreview(std::int32_t id, CKivAtomWnd& preview) {
    QWidget* c = Control(id);
    if (c == nullptr) return;
    // The widget paints clones of what the binding's preview holds, refreshed at each repaint.
    auto* widget = new QtAtomWidget(preview.GetBackground(), c);
    widget->SetAtoms(&preview.GetAtoms());
    widget->show();
    previews_[id] = widget;
    // The source is kept by address, so the preview object must live as long as Repaint may be
    // called for this id.
    previewSources_[id] = &preview;
}

void QtPlugInDialog::Repaint(std::int32_t id) {
    const auto it = previews_.find(id);
    if (it == previews_.end()) {
        // A control without an attached preview is simply redrawn, and an unknown id does nothing.
        if (QWidget* c = Control(id)) c->update();
        return;
    }
    it->second->SetAtoms(&previewSources_[id]->GetAtoms());
}

void QtPlugInDialog::SetFocus(std::int32_t id) { kiv::qt::FocusControl(Control(id)); }

void QtPlugInDialog::ShowMessage(const CKivStream& text) {
    // Before Create, or after it failed, there is no window and the message goes over the owner
    // instead.
    kiv::qt::ShowWarning(window_ ? static_cast<QWidget*>(window_.get()) : owner_.data(), text);
}
