/*
 * Puts Qt windows around two engine dialogs: the parts library, for loading or registering, and
 * the question before a part file is overwritten. Clicks, folder choices, paging and spin steps go
 * to the engine dialog, which answers through the KivPartsWindow methods that fill the tree, the
 * previews and the page bar. position_ holds the page the dialog chose, and the bar is put back to
 * it after its own moves. updating_ marks changes made by the dialog, so that the tree does not
 * report them as the user's. The widgets must all be ready before SetWindow and OnInitDialog run.
 */
#include "app/shell/QtPartsDialogs.h"

#include <QApplication>
#include <QScrollBar>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <algorithm>

#include "app/engine/parts/CKivPartsDialog.h"
#include "app/shell/QtAtomWidget.h"
#include "app/shell/QtControlAccess.h"
#include "app/shell/QtCp932.h"
#include "ui_KivPartsLoadDialog.h"
#include "ui_KivPartsOverwriteDialog.h"
#include "ui_KivPartsRegisterDialog.h"

namespace {

constexpr std::int32_t kOkButton = 1;
constexpr std::int32_t kCancelButton = 2;
// The item's CP932 text, which orders it among its siblings.
constexpr int kTextRole = Qt::UserRole + 1;

// The form in a dialog of its own, with the buttons 1 and 2 ending it; other notifications go
// to notify.
std::unique_ptr<QtPageControls> Embed(QDialog& dialog, QWidget* form,
                                      QtPageControls::Notify notify) {
    auto* layout = new QVBoxLayout(&dialog);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(form);
    dialog.setWindowTitle(form->windowTitle());
    kiv::qt::PrepareDialog(&dialog);
    // A Cancel click ends the dialog here and never reaches notify. An OK click does reach it, so
    // the caller decides whether the window may close.
    return std::make_unique<QtPageControls>(
        form, [&dialog, notify = std::move(notify)](std::int32_t id, KivPageNotify code) {
            if (id == kCancelButton && code == KivPageNotify::Clicked) dialog.reject();
            else if (notify) notify(id, code);
        });
}

}  // namespace

void QtPartsSpin::stepBy(int steps) {
    // The spin's own value is left alone; only the target is reported. At 9 in a range of 0 to 9,
    // one step up gives 10, is held at 9 and still reports 9.
    const int to = std::clamp(value() + steps, minimum(), maximum());
    if (onStep) onStep(to);
}

QtPartsDialog::QtPartsDialog(CKivPartsDialog& dialog, QWidget* owner)
    : QDialog(owner), dialog_(dialog) {
    QWidget* form = dialog.GetMode() == CKivPartsDialog::kRegister
                        ? KivBuildForm<Ui::KivPartsRegisterDialog>(this)
                        : KivBuildForm<Ui::KivPartsLoadDialog>(this);
    controls_ = Embed(*this, form, [this](std::int32_t id, KivPageNotify code) {
        if (id == kOkButton && code == KivPageNotify::Clicked) {
            // OnOK may refuse by returning false; the window then stays open for another try.
            if (dialog_.OnOK()) accept();
            return;
        }
        dialog_.OnNotify(id, code);
    });
    // Either pointer is null when the form has no such control of that type, which is why the
    // methods below test them first.
    tree_ = qobject_cast<QTreeWidget*>(controls_->Control(CKivPartsDialog::kTree));
    bar_ = qobject_cast<QScrollBar*>(controls_->Control(CKivPartsDialog::kPageBar));
    for (int k = 0; k < CKivPartsDialog::kSlots; ++k) {
        // An empty slot keeps its place on the page.
        for (std::int32_t id :
             {CKivPartsDialog::kFirstPreview + k, CKivPartsDialog::kFirstLabel + k}) {
            if (QWidget* control = controls_->Control(id)) {
                QSizePolicy policy = control->sizePolicy();
                policy.setRetainSizeWhenHidden(true);
                control->setSizePolicy(policy);
            }
        }
        // previews_ has room for six pointers, so kSlots must not grow past six without it. A slot
        // whose form has no placeholder keeps a null preview.
        if (QWidget* placeholder = controls_->Control(CKivPartsDialog::kFirstPreview + k)) {
            previews_[static_cast<std::size_t>(k)] = new QtAtomWidget(-1, placeholder);
            previews_[static_cast<std::size_t>(k)]->show();
        }
    }
    if (tree_ != nullptr) {
        // A null item means that nothing is current any more, which is not a folder choice. The
        // number passed on is the param that AddFolderItem stored with the item.
        connect(tree_, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem* item) {
            if (updating_ == 0 && item != nullptr)
                dialog_.OnFolderChanged(item->data(0, Qt::UserRole).toInt());
        });
    }
    if (bar_ != nullptr) {
        bar_->setRange(0, 0);
        connect(bar_, &QAbstractSlider::actionTriggered, this, [this](int a) { OnBarAction(a); });
        // A drag reaches the dialog only when the slider is let go. The dialog is asked first,
        // since it may change position_ through SetPagePosition; the slider then goes to the page
        // really shown, even if the request was turned down.
        connect(bar_, &QAbstractSlider::sliderReleased, this, [this] {
            dialog_.OnPageScroll(KivScrollRequest::Thumb, bar_->sliderPosition());
            bar_->setSliderPosition(position_);
        });
    }
    if (auto* spin = dynamic_cast<QtPartsSpin*>(controls_->Control(CKivPartsDialog::kSpin)))
        spin->onStep = [this](int position) { dialog_.OnSpin(position); };

    // Last on purpose: OnInitDialog can already call back into this window, which needs the tree,
    // the bar and the previews.
    dialog_.SetWindow(controls_.get(), this);
    dialog_.OnInitDialog();
}

// The dialog object outlives this window, so it is detached while the controls still exist. The
// override cursor belongs to the whole application and would stay an hourglass if it were not
// taken back here.
QtPartsDialog::~QtPartsDialog() {
    dialog_.SetWindow(nullptr, nullptr);
    if (waiting_) QApplication::restoreOverrideCursor();
}

// The result is the item's index in items_, in order of creation and not of place in the tree: the
// third item added gets 2 wherever it is sorted in. Callers pass it back as parent or to
// SelectFolderItem, so entries of items_ must not be removed or reordered. A parent out of range
// puts the item at the top level; without a tree the result is -1.
int QtPartsDialog::AddFolderItem(int parent, const CKivStream& text, int param) {
    if (tree_ == nullptr) return -1;
    QTreeWidgetItem* owner =
        parent >= 0 && parent < static_cast<int>(items_.size()) ? items_[parent] : nullptr;
    auto* item = new QTreeWidgetItem(QStringList(ToQt(text)));
    item->setData(0, Qt::UserRole, param);
    item->setData(0, kTextRole, QByteArray::fromStdString(text.Str()));
    // Placed among its siblings in the dialog's order, as a sorting tree control places it.
    const int count = owner ? owner->childCount() : tree_->topLevelItemCount();
    int at = 0;
    // Stops at the first sibling the new text goes before. Between siblings ordered A, C, a B
    // passes A, stops at C and is inserted at 1; a text that goes before none of them ends up
    // last.
    while (at < count) {
        const QTreeWidgetItem* sibling = owner ? owner->child(at) : tree_->topLevelItem(at);
        const std::string other = sibling->data(0, kTextRole).toByteArray().toStdString();
        if (CKivPartsDialog::TreeOrder(text, CKivStream(std::string_view(other)))) break;
        ++at;
    }
    ++updating_;
    if (owner) owner->insertChild(at, item);
    else tree_->insertTopLevelItem(at, item);
    --updating_;
    items_.push_back(item);
    return static_cast<int>(items_.size()) - 1;
}

void QtPartsDialog::SelectFolderItem(int item) {
    if (tree_ == nullptr || item < 0 || item >= static_cast<int>(items_.size())) return;
    ++updating_;
    tree_->setCurrentItem(items_[static_cast<std::size_t>(item)]);
    --updating_;
}

void QtPartsDialog::SetPageRange(int lower, int upper) {
    if (bar_ == nullptr) return;
    ++updating_;
    // An upper end below the lower one gives a range of the single position lower. The shown page
    // is then fitted in again: position 7 in a new range of 0 to 3 becomes 3.
    bar_->setRange(lower, std::max(lower, upper));
    --updating_;
    SetPagePosition(position_);
}

void QtPartsDialog::SetPagePosition(int position) {
    if (bar_ == nullptr) return;
    position_ = std::clamp(position, bar_->minimum(), bar_->maximum());
    ++updating_;
    bar_->setValue(position_);
    bar_->setSliderPosition(position_);
    --updating_;
}

// Turns the bar's arrow and page actions into requests, leaving the dialog to choose the page.
// Other actions, such as a slider move during a drag, ask for nothing.
void QtPartsDialog::OnBarAction(int action) {
    switch (action) {
    case QAbstractSlider::SliderSingleStepSub:
        dialog_.OnPageScroll(KivScrollRequest::LineBack, 0);
        break;
    case QAbstractSlider::SliderSingleStepAdd:
        dialog_.OnPageScroll(KivScrollRequest::LineForward, 0);
        break;
    case QAbstractSlider::SliderPageStepSub:
        dialog_.OnPageScroll(KivScrollRequest::PageBack, 0);
        break;
    case QAbstractSlider::SliderPageStepAdd:
        dialog_.OnPageScroll(KivScrollRequest::PageForward, 0);
        break;
    default:
        break;
    }
    // The bar ends its action by taking the slider's position as its value: the page shown.
    if (!bar_->isSliderDown()) bar_->setSliderPosition(position_);
}

void QtPartsDialog::SetPreview(int slot, const CKivVoidList* atoms) {
    if (slot < 0 || slot >= CKivPartsDialog::kSlots) return;
    if (QtAtomWidget* preview = previews_[static_cast<std::size_t>(slot)]) preview->SetAtoms(atoms);
}

void QtPartsDialog::SetCross(int slot, const CKivPoint& point) {
    if (slot < 0 || slot >= CKivPartsDialog::kSlots) return;
    if (QtAtomWidget* preview = previews_[static_cast<std::size_t>(slot)]) preview->SetCross(point);
}

void QtPartsDialog::HideCross(int slot) {
    if (slot < 0 || slot >= CKivPartsDialog::kSlots) return;
    if (QtAtomWidget* preview = previews_[static_cast<std::size_t>(slot)]) preview->HideCross();
}

void QtPartsDialog::SetWaitCursor(bool wait) {
    // Qt stacks override cursors, so each set needs one restore. Ignoring a repeated state keeps
    // the two paired.
    if (wait == waiting_) return;
    waiting_ = wait;
    if (wait) QApplication::setOverrideCursor(Qt::WaitCursor);
    else QApplication::restoreOverrideCursor();
}

int QtRunPartsDialog(CKivPartsDialog& dialog, QWidget* owner) {
    QtPartsDialog window(dialog, owner);
    // Whatever ends the window other than accept, Escape included, counts as Cancel.
    return window.exec() == QDialog::Accepted ? 1 : 2;
}

int QtRunPartsSaveDialog(CKivPartsSaveDialog& dialog, QWidget* owner) {
    QDialog window(owner);
    QWidget* form = KivBuildForm<Ui::KivPartsOverwriteDialog>(&window);
    // Kept in a local until exec returns, because the form's notifications run through it while
    // the window is open.
    const std::unique_ptr<QtPageControls> controls =
        Embed(window, form, [&window](std::int32_t id, KivPageNotify code) {
            if (id == kOkButton && code == KivPageNotify::Clicked) window.accept();
        });
    dialog.OnInitDialog(*controls);
    return window.exec() == QDialog::Accepted ? 1 : 2;
}
