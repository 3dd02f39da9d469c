#pragma once

#include <QDialog>
#include <functional>
#include <memory>
#include <vector>

#include "app/engine/settings/CKivPropertySheet.h"
#include "app/shell/QtPageControls.h"

class CKivLayerShowDialog;
class QPushButton;
class QTabWidget;

// The window of a settings sheet: one tab per page, each page's form with its controls, and the
// buttons OK, Cancel and those of the sheet's own it shows (the document sheet's defaults button
// and Help). It only shows and forwards; the sheet decides. Escape and the close button are
// Cancel.
class QtPropertySheet final : public QDialog {
public:
    QtPropertySheet(CKivPropertySheet& sheet, QWidget* owner);
    ~QtPropertySheet() override;

    // Modal; the sheet's result: 1 OK (or a button of its own that ends it so), 2 Cancel.
    int Run();

    QTabWidget* Tabs() const { return tabs_; }
    QtPageControls& Page(int index) const { return *pages_[index]; }
    // The sheet's buttons by id: 1 OK, 2 Cancel, 12321 the defaults, 9 Help.
    QPushButton* Button(int id) const;

    void reject() override;

private:
    void OnButton(int id);
    void OnTabChanged(int index);

    CKivPropertySheet& sheet_;
    QTabWidget* tabs_ = nullptr;
    QWidget* frame_ = nullptr;
    std::unique_ptr<QtPageControls> buttons_;
    std::vector<std::unique_ptr<QtPageControls>> pages_;
    int shown_ = -1;
    bool switching_ = false;
};

// A small dialog built from its form, whose buttons 1 and 2 end it with OK (1) and Cancel (2);
// Escape and the close button are Cancel.
class QtFormDialog final : public QDialog {
public:
    // notify gets what the user does with the other controls.
    QtFormDialog(std::int32_t dialogId, QWidget* owner, QtPageControls::Notify notify);
    ~QtFormDialog() override;
    QtPageControls& Controls() const { return *controls_; }
    // Asked when OK is pressed: false keeps the dialog open.
    void SetOkCheck(std::function<bool()> check) { okCheck_ = std::move(check); }

    void reject() override;

private:
    std::unique_ptr<QtPageControls> controls_;
    std::function<bool()> okCheck_;
};

// The layer display dialog over the dialog's records: 1 OK, 2 Cancel.
int QtRunLayerShowDialog(CKivLayerShowDialog& dialog, QWidget* owner);
// The About box of the program.
void QtShowAboutBox(QWidget* owner);
