#include "app/shell/QtSelectorDialog.h"

#include <QDialogButtonBox>
#include <QListWidget>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <algorithm>

#include "app/engine/bars/CKivSelectorDialog.h"
#include "app/shell/QtControlAccess.h"
#include "app/shell/QtCp932.h"
#include "ui_SelectorDialog.h"

QtSelectorDialog::QtSelectorDialog(CKivSelectorDialog& dialog, QWidget* parent)
    : QDialog(parent), dialog_(dialog), ui_(std::make_unique<Ui::SelectorDialog>()) {
    ui_->setupUi(this);
    kiv::qt::PrepareDialog(this);
    setObjectName(QStringLiteral("Dialog%1").arg(dialog.GetDialogId()));
    ui_->list->setProperty("id", dialog.GetListBoxId());
    ui_->buttons->button(QDialogButtonBox::Ok)->setProperty("id", 1);
    ui_->buttons->button(QDialogButtonBox::Cancel)->setProperty("id", 2);
    dialog_.OnInitDialog();
    setWindowTitle(ToQt(dialog_.GetTitle()));
    for (const CKivStream& entry : dialog_.GetEntries()) ui_->list->addItem(ToQt(entry));
    FitListToEntries();
    ui_->list->setCurrentRow(dialog_.GetSelection());
    if (QListWidgetItem* item = ui_->list->currentItem()) ui_->list->scrollToItem(item);
}

QtSelectorDialog::~QtSelectorDialog() = default;

void QtSelectorDialog::FitListToEntries() {
    // A name cut off, or one read by scrolling sideways, hides which command or setting it is:
    // the list is as wide as its longest entry needs in the font it shows them in, with room for
    // its frame and an upright scroll bar. Past half the screen a wider list would only be a
    // wall; there the sideways scroll bar stays.
    QListWidget& list = *ui_->list;
    const int entries = std::max(0, list.sizeHintForColumn(0));
    const int scrollBar = list.style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, &list);
    const int needed = entries + 2 * list.frameWidth() + scrollBar;
    const QScreen* shownOn = screen();
    const int most = shownOn != nullptr ? shownOn->availableGeometry().width() / 2 : needed;
    list.setMinimumWidth(std::min(needed, most));
}

QListWidget* QtSelectorDialog::GetList() const { return ui_->list; }

void QtSelectorDialog::accept() {
    // A row made current without being selected (the list's own keyboard focus) is no choice.
    const QList<QListWidgetItem*> selected = ui_->list->selectedItems();
    dialog_.SetSelection(selected.isEmpty() ? -1 : ui_->list->row(selected.first()));
    dialog_.OnOK();
    QDialog::accept();
}
