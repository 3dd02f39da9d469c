#pragma once

#include <QDialog>
#include <QSpinBox>
#include <array>
#include <functional>
#include <memory>
#include <vector>

#include "app/engine/parts/KivPartsWindow.h"
#include "app/shell/QtPageControls.h"

class CKivPartsDialog;
class CKivPartsSaveDialog;
class QScrollBar;
class QTreeWidget;
class QTreeWidgetItem;
class QtAtomWidget;

// The step arrows of the parts dialog: each press reports the position it steps to, held at the
// ends of the range, even when that is where the spin already stands; the dialog then puts the
// spin where it wants it.
class QtPartsSpin final : public QSpinBox {
public:
    using QSpinBox::QSpinBox;
    std::function<void(int position)> onStep;

    void stepBy(int steps) override;

protected:
    StepEnabled stepEnabled() const override { return StepUpEnabled | StepDownEnabled; }
};

// The window of the parts library dialog, loading or registering by the dialog's mode, built
// from its form. It shows and forwards; the dialog decides. Escape and the close button cancel.
class QtPartsDialog final : public QDialog, public KivPartsWindow {
public:
    QtPartsDialog(CKivPartsDialog& dialog, QWidget* owner);
    ~QtPartsDialog() override;

    QtPageControls& Controls() const { return *controls_; }
    QTreeWidget* Tree() const { return tree_; }
    QScrollBar* PageBar() const { return bar_; }
    QtAtomWidget* Preview(int slot) const { return previews_[static_cast<std::size_t>(slot)]; }

    int AddFolderItem(int parent, const CKivStream& text, int param) override;
    void SelectFolderItem(int item) override;
    void SetPageRange(int lower, int upper) override;
    void SetPagePosition(int position) override;
    int GetPagePosition() const override { return position_; }
    void SetPreview(int slot, const CKivVoidList* atoms) override;
    void SetCross(int slot, const CKivPoint& point) override;
    void HideCross(int slot) override;
    void SetWaitCursor(bool wait) override;

private:
    void OnBarAction(int action);

    CKivPartsDialog& dialog_;
    std::unique_ptr<QtPageControls> controls_;
    QTreeWidget* tree_ = nullptr;
    QScrollBar* bar_ = nullptr;
    std::array<QtAtomWidget*, 6> previews_{};
    std::vector<QTreeWidgetItem*> items_;
    // The page the dialog shows, which the bar's own moves do not change.
    int position_ = 0;
    int updating_ = 0;
    bool waiting_ = false;
};

// Modal, over owner: 1 OK, 2 Cancel.
int QtRunPartsDialog(CKivPartsDialog& dialog, QWidget* owner);
// The question before a part file is overwritten: 1 overwrite, 2 Cancel.
int QtRunPartsSaveDialog(CKivPartsSaveDialog& dialog, QWidget* owner);
