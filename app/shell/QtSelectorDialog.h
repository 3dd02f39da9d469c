#pragma once

#include <QDialog>
#include <memory>

class CKivSelectorDialog;
class QListWidget;
namespace Ui {
class SelectorDialog;
}

// The window of a selector dialog: its title and one list box filled from the dialog, OK and
// Cancel. The list box carries the dialog's control id in its "id" property, OK and Cancel 1
// and 2. OK hands the list box's selection to the dialog, which stores it. The list box is as
// wide as its entries need.
class QtSelectorDialog final : public QDialog {
public:
    // dialog must outlive the window; it is filled (OnInitDialog) here.
    QtSelectorDialog(CKivSelectorDialog& dialog, QWidget* parent = nullptr);
    ~QtSelectorDialog() override;

    QListWidget* GetList() const;
    void accept() override;

private:
    void FitListToEntries();

    CKivSelectorDialog& dialog_;
    std::unique_ptr<Ui::SelectorDialog> ui_;
};
