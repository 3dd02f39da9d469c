#pragma once

#include <QPointer>
#include <QWidget>
#include <cstdint>
#include <map>
#include <memory>

#include "app/engine/dialog/KivDialogControls.h"

class QDialog;
class QtAtomWidget;

// The window of a plug-in dialog: the template's Qt Designer form built at run time, modal over
// the main window. Controls are found by the int property "id" the form gives them; a radio
// group is the first button's QButtonGroup, or else the radio buttons of its parent from the
// first button on. The spin arrows of an edit are a narrow spin box whose int property
// "spinBuddy" names the edit. User actions reach the dialog as its notifications: an edit losing
// the focus, a click, a new selection, typing into a combo box. The dialog opens centred over
// the main window with the focus on its first field.
class QtPlugInDialog final : public KivDialogControls {
public:
    // owner: the window the dialog is modal over (the main window); may be null.
    explicit QtPlugInDialog(QWidget* owner);
    ~QtPlugInDialog() override;
    QtPlugInDialog(const QtPlugInDialog&) = delete;
    QtPlugInDialog& operator=(const QtPlugInDialog&) = delete;

    bool Create(std::string_view form, CKivPlugInDialog& dialog) override;
    int RunModal() override;
    void EndDialog(int code) override;

    bool HasControl(std::int32_t id) const override;
    CKivStream GetText(std::int32_t id) const override;
    void SetText(std::int32_t id, const CKivStream& text) override;
    int GetCheck(std::int32_t id) const override;
    void SetCheck(std::int32_t id, int state) override;
    int GetRadio(std::int32_t firstId) const override;
    void SetRadio(std::int32_t firstId, int position) override;
    void SetItems(std::int32_t id, const std::vector<CKivStream>& items) override;
    CKivStream GetItemText(std::int32_t id, int index) const override;
    int GetSelection(std::int32_t id) const override;
    void SetSelection(std::int32_t id, int index) override;
    void AttachPreview(std::int32_t id, CKivAtomWnd& preview) override;
    void Repaint(std::int32_t id) override;
    void SetFocus(std::int32_t id) override;
    void ShowMessage(const CKivStream& text) override;

    // The built window and its controls, null before Create or for an unknown id.
    QDialog* Window() const;
    QWidget* Control(std::int32_t id) const;
    QtAtomWidget* Preview(std::int32_t id) const;

private:
    class FormWindow;
    void Connect(std::int32_t id, QWidget* control);
    void Notify(std::int32_t id, KivDialogNotify code);

    QPointer<QWidget> owner_;
    std::unique_ptr<FormWindow> window_;
    std::map<std::int32_t, QWidget*> controls_;
    std::map<std::int32_t, QtAtomWidget*> previews_;
    std::map<std::int32_t, CKivAtomWnd*> previewSources_;
    CKivPlugInDialog* dialog_ = nullptr;
    // Changes made through this interface are not the user's: no notifications meanwhile.
    int updating_ = 0;
    bool ended_ = false;
};
