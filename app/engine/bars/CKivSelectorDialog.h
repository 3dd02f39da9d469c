#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "app/engine/KivCoreApi.h"
#include "app/engine/bars/KivSelectorLists.h"
#include "base/CKivStream.h"

class KivSelectorHost;

// A selector dialog without its window: a title, one list box, OK and Cancel. The window shows
// the entries after OnInitDialog, hands the list box's selection back through SetSelection and
// calls OnOK for OK; Cancel calls nothing, so it changes nothing.
class KIV_CORE_API CKivSelectorDialog {
public:
    virtual ~CKivSelectorDialog();

    int GetDialogId() const { return dialogId_; }
    // The control id of the list box.
    int GetListBoxId() const { return listBoxId_; }
    const CKivStream& GetTitle() const { return title_; }  // CP932

    // Fills the entries and selects the current value's entry.
    virtual void OnInitDialog();
    const std::vector<CKivStream>& GetEntries() const { return list_.entries; }
    // -1: no selection.
    int GetSelection() const { return list_.selected; }
    void SetSelection(int index) { list_.selected = index; }
    // Stores the selected entry; with no selection nothing changes.
    virtual void OnOK();

protected:
    // listId: the list (KivSelectorLists) the dialog shows and stores; title: string CP932.
    CKivSelectorDialog(int dialogId, int listBoxId, CKivStream title, std::uint32_t listId,
                       KivSelectorContext context);
    // What OK did.
    const KivSelectorChoice& GetChoice() const { return choice_; }

    CKivStream title_;
    std::uint32_t listId_;
    KivSelectorContext context_;
    KivSelectorList list_;

private:
    int dialogId_;
    int listBoxId_;
    KivSelectorChoice choice_;
};

// The drawing's write layer.
class KIV_CORE_API CKivLayerDialog final : public CKivSelectorDialog {
public:
    explicit CKivLayerDialog(CKivDoc& document);
};

// The drawing's line type, from the installation's line patterns.
class KIV_CORE_API CKivPatternDialog final : public CKivSelectorDialog {
public:
    explicit CKivPatternDialog(CKivDoc& document);
};

// The installation's snap mode, automatic to midpoint.
class KIV_CORE_API CKivSnapDialog final : public CKivSelectorDialog {
public:
    explicit CKivSnapDialog(CKivInst& inst);
};

// One of the recent commands: OK runs it (through post), the first is selected at the start.
class KIV_CORE_API CKivCommandDialog final : public CKivSelectorDialog {
public:
    CKivCommandDialog(const CKivCommandEngine& engine, const CKivMenuDefinition* definitions,
                      std::function<void(std::uint32_t)> post);
    void OnOK() override;

private:
    std::function<void(std::uint32_t)> post_;
};

// The drawing's scale, from the installation's named scales.
class KIV_CORE_API CKivScaleDialog final : public CKivSelectorDialog {
public:
    explicit CKivScaleDialog(CKivDoc& document);
};

// A line-end kind of the drawing: the start kind, the end kind, or both at once.
class KIV_CORE_API CKivArrowDialog final : public CKivSelectorDialog {
public:
    enum Which { kStart = 1, kEnd = 2, kBoth = 3 };
    CKivArrowDialog(CKivDoc& document, int which);
    // Titled for the kind it edits; the entry of that kind is selected (the first for both).
    void OnInitDialog() override;
    void OnOK() override;

private:
    int which_;
};

// The drawing's point mark.
class KIV_CORE_API CKivMarkDialog final : public CKivSelectorDialog {
public:
    explicit CKivMarkDialog(CKivDoc& document);
};

// Opens the selector dialog of a command (the drawing's attributes with its document, the snap
// mode and the recent commands with the installation and the engine) and refreshes the bar that
// shows what it changed after OK. False for an id that has no selector dialog or when what the
// dialog edits is missing from the context.
KIV_CORE_API bool KivRunSelectorCommand(std::uint32_t id, const KivSelectorContext& context,
                                        KivSelectorHost& host);
