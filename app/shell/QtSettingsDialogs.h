#pragma once

#include <QDialog>
#include <array>
#include <memory>

#include "app/engine/settings/CKivDocSheet.h"
#include "app/shell/QtPageControls.h"

class CKivLayerShowDialog;
class QPushButton;
class QTabWidget;

// The window of the document settings sheet: one tab per page, each page's form with its
// controls, and the buttons OK, Cancel, the defaults button and Help. It only shows and
// forwards; the sheet decides. Escape and the close button are Cancel.
class QtDocSheet final : public QDialog {
public:
    QtDocSheet(CKivDocSheet& sheet, QWidget* owner);
    ~QtDocSheet() override;

    // Modal; 1 OK (the defaults button included), 2 Cancel.
    int Run();

    QTabWidget* Tabs() const { return tabs_; }
    QtPageControls& Page(int index) const { return *pages_[index]; }
    // The sheet's buttons by id: 1 OK, 2 Cancel, 12321 the defaults, 9 Help.
    QPushButton* Button(int id) const;

    void reject() override;

private:
    void OnButton(int id);
    void OnTabChanged(int index);

    CKivDocSheet& sheet_;
    QTabWidget* tabs_ = nullptr;
    QWidget* frame_ = nullptr;
    std::unique_ptr<QtPageControls> buttons_;
    std::array<std::unique_ptr<QtPageControls>, CKivDocSheet::kPageCount> pages_;
    int shown_ = -1;
    bool switching_ = false;
};

// A small dialog built from its form, whose buttons 1 and 2 end it with OK and Cancel.
class QtFormDialog final : public QDialog {
public:
    // notify gets what the user does with the other controls.
    QtFormDialog(std::int32_t dialogId, QWidget* owner, QtPageControls::Notify notify);
    ~QtFormDialog() override;
    QtPageControls& Controls() const { return *controls_; }

private:
    std::unique_ptr<QtPageControls> controls_;
};

// The layer display dialog over the dialog's records: 1 OK, 2 Cancel.
int QtRunLayerShowDialog(CKivLayerShowDialog& dialog, QWidget* owner);
// The About box of the program.
void QtShowAboutBox(QWidget* owner);
