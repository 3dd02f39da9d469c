#include "app/shell/QtSelectorDialog.h"

#include <QDialogButtonBox>
#include <QListWidget>
#include <QPushButton>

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
    ui_->list->setCurrentRow(dialog_.GetSelection());
    if (QListWidgetItem* item = ui_->list->currentItem()) ui_->list->scrollToItem(item);
}

QtSelectorDialog::~QtSelectorDialog() = default;

QListWidget* QtSelectorDialog::GetList() const { return ui_->list; }

void QtSelectorDialog::accept() {
    // A row made current without being selected (the list's own keyboard focus) is no choice.
    const QList<QListWidgetItem*> selected = ui_->list->selectedItems();
    dialog_.SetSelection(selected.isEmpty() ? -1 : ui_->list->row(selected.first()));
    dialog_.OnOK();
    QDialog::accept();
}
