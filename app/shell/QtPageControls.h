#pragma once

#include <QPointer>
#include <QWidget>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>

#include "app/engine/settings/KivPageControls.h"

// The controls of a settings page or small dialog built from a Qt Designer form. Controls are
// found by the int property "id" the form gives them; a radio group is the radio buttons of the
// first button's parent from that button on. The spin arrows of an edit are a narrow spin box
// whose int property "spinBuddy" names the edit: stepping writes the number into the edit, as
// if typed. What the user does reaches the page through the notify function; changes made
// through this interface are not notified.
class QtPageControls final : public KivPageControls {
public:
    using Notify = std::function<void(std::int32_t id, KivPageNotify code)>;

    // form: the built form (not owned), which outlives this object.
    QtPageControls(QWidget* form, Notify notify);
    ~QtPageControls() override;
    QtPageControls(const QtPageControls&) = delete;
    QtPageControls& operator=(const QtPageControls&) = delete;

    QWidget* Form() const { return form_; }
    // Null for an id the form does not hold.
    QWidget* Control(std::int32_t id) const;

    bool HasControl(std::int32_t id) const override { return Control(id) != nullptr; }
    CKivStream GetText(std::int32_t id) const override;
    void SetText(std::int32_t id, const CKivStream& text) override;
    void SetCaption(const CKivStream& text) override;
    int GetCheck(std::int32_t id) const override;
    void SetCheck(std::int32_t id, int state) override;
    int GetRadio(std::int32_t firstId) const override;
    void SetRadio(std::int32_t firstId, int position) override;
    void SetItems(std::int32_t id, const std::vector<CKivStream>& items) override;
    int GetCount(std::int32_t id) const override;
    CKivStream GetItemText(std::int32_t id, int index) const override;
    void AddItem(std::int32_t id, const CKivStream& text) override;
    void SetItemText(std::int32_t id, int index, const CKivStream& text) override;
    void DeleteItem(std::int32_t id, int index) override;
    int GetSelection(std::int32_t id) const override;
    void SetSelection(std::int32_t id, int index) override;
    std::vector<int> GetSelections(std::int32_t id) const override;
    void SetSelections(std::int32_t id, const std::vector<int>& indices) override;
    void Enable(std::int32_t id, bool enable) override;
    bool IsEnabled(std::int32_t id) const override;
    void Show(std::int32_t id, bool show) override;
    void SetSpinRange(std::int32_t spinId, int lower, int upper) override;
    void SetSpinPosition(std::int32_t spinId, int position) override;
    void SetFocus(std::int32_t id) override;
    void ShowMessage(const CKivStream& text) override;

private:
    class FocusWatch;
    class Quiet;
    void Connect(std::int32_t id, QWidget* control);
    void Tell(std::int32_t id, KivPageNotify code);

    QPointer<QWidget> form_;
    Notify notify_;
    std::map<std::int32_t, QWidget*> controls_;
    std::unique_ptr<FocusWatch> focusWatch_;
    int updating_ = 0;
};

// The Qt Designer form (uic's class Form) built into a new widget of parent.
template <class Form>
QWidget* KivBuildForm(QWidget* parent) {
    auto* widget = new QWidget(parent);
    Form().setupUi(widget);
    return widget;
}

// The form of a settings page or dialog by its dialog id, built into a new widget of parent;
// null for an id without a form.
QWidget* KivBuildSettingsForm(std::int32_t dialogId, QWidget* parent);
