#pragma once

#include <cstdint>
#include <vector>

#include "app/engine/KivCoreApi.h"
#include "app/engine/dialog/KivDialogControls.h"

class CKivCommandEngine;
class CKivDialogItem;

// A plug-in's own dialog for the Dialog input kind: the template of the request's dialog id
// from the running command's library, its controls bound to the plug-in's variables by the
// engine's bindings. The variables are written into the controls when the dialog opens and read
// back on OK; while the dialog is open, a change of a bound control reads them back and calls the
// request's dialog callback, so that the plug-in can update lists, previews and labels.
class KIV_CORE_API CKivPlugInDialog {
public:
    // End codes of DoModal.
    static constexpr int kOk = 1;
    static constexpr int kCancel = 2;
    static constexpr int kButton3 = 0;
    static constexpr int kNoTemplate = -1;

    // engine: the running command's bindings, callback and library; it outlives the dialog.
    CKivPlugInDialog(CKivCommandEngine& engine, std::int32_t dialogId);
    CKivPlugInDialog(const CKivPlugInDialog&) = delete;
    CKivPlugInDialog& operator=(const CKivPlugInDialog&) = delete;

    // Builds the dialog in controls and runs it; the end code, or kNoTemplate (nothing shown)
    // when the library holds no template of the dialog id or its form cannot be built.
    int DoModal(KivDialogControls& controls);

    // What the window reports of a control: the buttons 1 (OK), 2 (Cancel) and 3 end the
    // dialog; a change of a bound control refreshes.
    void OnNotify(std::int32_t controlId, KivDialogNotify code);

    // Every binding in list order, out of the controls when save is true, else into them. A
    // number that cannot be read is reported and ends the exchange there: false.
    bool DoDataExchange(bool save);
    // Reads the controls, calls the callback with the control id and shows the lists, previews
    // and texts the callback may have changed.
    void Refresh(std::int32_t controlId);

    std::int32_t GetDialogId() const { return dialogId_; }
    int IsRefreshing() const { return refreshing_; }

private:
    void OnInitDialog();
    void OnOK();
    void OnCancel();
    void OnButton3();
    void EndDialog(int code);
    bool Exchange(CKivDialogItem& item, bool save);
    // Reports a number that cannot be read and puts the focus back on its edit.
    void RefuseNumber(std::int32_t controlId, bool integer);
    void ShowItems(const CKivDialogItem& item);

    CKivCommandEngine& engine_;
    std::int32_t dialogId_;
    std::int32_t refreshing_ = 0;
    KivDialogControls* controls_ = nullptr;
    bool ended_ = false;
    // The previews already laid over their controls: each is attached once.
    std::vector<const CKivDialogItem*> attached_;
};
