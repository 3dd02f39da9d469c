/*
 * Fills the selector lists from the installation, the document or the recent commands, and stores
 * a chosen entry back by its index. Filling and choosing are separate calls that share only the
 * list id and the index, so both must see the same source in the same order. For most lists the
 * index itself is the stored value; a scale and a recent command are looked up from it. Storing
 * into the document marks it as modified, while the snap mode goes to the installation and a
 * recent command is only named to the caller.
 */
#include "app/engine/bars/KivSelectorLists.h"

#include "app/engine/command/CKivCommandEngine.h"
#include "app/engine/document/CKivDoc.h"
#include "app/engine/command/CKivMenuDefinition.h"
#include "app/engine/command/KivCommandIds.h"
#include "model/settings/CKivInst.h"
#include "model/settings/CKivLayer.h"
#include "model/settings/CKivMark.h"
#include "model/settings/CKivPattern.h"
#include "model/settings/CKivTerminal.h"

namespace {

// The string resources of the snap modes 0 to 6, in mode order.
constexpr unsigned kSnapModeTexts[kKivListedSnapModes] = {
    ID_SNAP_AUTO, ID_SNAP_END, ID_SNAP_CROSS, ID_SNAP_FREE,
    ID_SNAP_NEAR, ID_SNAP_CENTER, ID_SNAP_MIDDLE,
};

// -1 unless value is a position of a list of count entries.
int Position(int value, int count) { return value >= 0 && value < count ? value : -1; }

// The count is the one at the time of choosing, so an index from a list filled earlier is checked
// against what exists now. No selection (-1) fails, as does any index when the count is 0.
bool IsEntry(int index, int count) { return index >= 0 && index < count; }

// Serves the patterns, terminals and marks alike. No entry is skipped, so position i in the result
// is entry i of the source, which is what the document stores.
template <typename List>
std::vector<CKivStream> Names(const List& list) {
    std::vector<CKivStream> names;
    for (int i = 0; i < list.GetCount(); ++i) names.push_back(list.GetEntry(i)->GetName());
    return names;
}

KivSelectorList Listed(std::vector<CKivStream> entries, int value) {
    KivSelectorList list;
    // Must come before the move below, after which entries may no longer have its size and a valid
    // value could turn into -1.
    list.selected = Position(value, static_cast<int>(entries.size()));
    list.entries = std::move(entries);
    return list;
}

KivSelectorList Layers(const CKivDoc& document) {
    std::vector<CKivStream> names;
    const CKivList<CKivLayer*>& layers = *document.Layer.GetLayerList();
    // GetNext returns the current layer and moves position on, which becomes null after the last.
    // Going from the head makes a layer's place in the list the number that WriteActive holds.
    for (CKivNode* position = layers.GetHeadPosition(); position;)
        names.push_back(layers.GetNext(position)->GetName());
    return Listed(std::move(names), document.Layer.WriteActive);
}

KivSelectorList Scales(const CKivDoc& document, const CKivInst& inst) {
    std::vector<CKivStream> names;
    for (CKivNode* position = inst.Scale.Scales.GetHeadPosition(); position;)
        names.push_back(inst.Scale.Scales.GetNext(position)->name);
    // The document holds the scale itself rather than a position, so GetType has to find the
    // matching entry; a result outside the list shows as no selection.
    return Listed(std::move(names), inst.Scale.GetType(document.Paper.Scale));
}

KivSelectorList SnapModes(const CKivInst& inst) {
    std::vector<CKivStream> names;
    for (unsigned id : kSnapModeTexts) {
        CKivStream text;
        text.LoadStringA(id);
        names.push_back(text);
    }
    // With seven entries, mode 6 selects the last one and mode 7 selects none.
    return Listed(std::move(names), inst.Mode.Point);
}

// The display names of the recent commands, newest first, empty slots skipped. The engine keeps
// the slots without gaps, so entry n is slot n.
KivSelectorList RecentCommands(const CKivCommandEngine& engine,
                               const CKivMenuDefinition* definitions) {
    KivSelectorList list;
    for (std::int32_t id : engine.GetRecent()) {
        if (id == 0) continue;
        // Without definitions an empty text still takes the place, so that the entries keep the
        // positions RecentCommand counts.
        list.entries.push_back(definitions != nullptr
                                   ? definitions->GetListText(static_cast<std::uint32_t>(id))
                                   : CKivStream());
    }
    // Recent commands have no current value to show, so the first entry is selected.
    list.selected = list.entries.empty() ? -1 : 0;
    return list;
}

// The command of entry index: the index-th slot that is not empty; 0 for none.
std::uint32_t RecentCommand(const CKivCommandEngine& engine, int index) {
    if (index < 0) return 0;
    for (std::int32_t id : engine.GetRecent()) {
        if (id == 0) continue;
        // The index counts down over the filled slots: with slots 120, 130, 0 and index 1, slot
        // 120 lowers it to 0 and slot 130 is returned. Index 2 runs out of slots and gives 0.
        if (index-- == 0) return static_cast<std::uint32_t>(id);
    }
    return 0;
}

}  // namespace

std::vector<CKivStream> KivSelectorPossibleEntries(std::uint32_t listId,
                                                   const KivSelectorContext& context) {
    std::vector<CKivStream> entries;
    if (listId != ID_COMMAND_SELECT || context.definitions == nullptr) return entries;
    // These follow the order of the definitions, not of the recent slots, so their positions must
    // not be passed to KivChooseSelector.
    for (const CommandEntry& command : context.definitions->GetCommands())
        if (!command.plugin.IsEmpty())
            entries.push_back(context.definitions->GetListText(command.id));
    return entries;
}

KivSelectorList KivFillSelector(std::uint32_t listId, const KivSelectorContext& context) {
    // Comes before the installation check because the recent-command dialog passes a context
    // without an installation.
    if (listId == ID_COMMAND_SELECT)
        return context.engine != nullptr ? RecentCommands(*context.engine, context.definitions)
                                         : KivSelectorList{};
    if (context.inst == nullptr) return {};
    const CKivInst& inst = *context.inst;
    // Likewise ahead of the document check, since the snap dialog passes no document.
    if (listId == ID_POINT_DETECT) return SnapModes(inst);
    if (context.document == nullptr) return {};
    const CKivDoc& document = *context.document;
    switch (listId) {
    case ID_WRITE_LAYER: return Layers(document);
    case ID_SCALE: return Scales(document, inst);
    case ID_LINE_TYPE: return Listed(Names(inst.Pattern), document.Style.LinePattern);
    case ID_START_TERMINAL: return Listed(Names(inst.Terminal), document.Style.ArrowType.start);
    case ID_END_TERMINAL: return Listed(Names(inst.Terminal), document.Style.ArrowType.end);
    case ID_MARK_TYPE: return Listed(Names(inst.Mark), document.Style.MarkType);
    default: return {};
    }
}

KivSelectorChoice KivChooseSelector(std::uint32_t listId, int index,
                                    const KivSelectorContext& context) {
    KivSelectorChoice choice;
    if (listId == ID_COMMAND_SELECT) {
        // Nothing is stored, so changed stays false and a caller has to look at command instead.
        if (context.engine != nullptr) choice.command = RecentCommand(*context.engine, index);
        return choice;
    }
    if (context.inst == nullptr) return choice;
    CKivInst& inst = *context.inst;
    if (listId == ID_POINT_DETECT) {
        if (IsEntry(index, kKivListedSnapModes)) {
            // The entry's position is the mode number. The early return below skips the modified
            // flag, as no document is touched.
            inst.Mode.Point = index;
            choice.changed = true;
        }
        return choice;
    }
    if (context.document == nullptr) return choice;
    CKivDoc& document = *context.document;
    switch (listId) {
    case ID_WRITE_LAYER:
        choice.changed = IsEntry(index, document.Layer.GetCount());
        if (choice.changed) document.Layer.WriteActive = index;
        break;
    case ID_SCALE:
        choice.changed = IsEntry(index, inst.Scale.Scales.GetCount());
        // The scale is copied out by position, the reverse of the GetType lookup when filling; the
        // index check before it keeps GetScale within the list.
        if (choice.changed) document.Paper.Scale = inst.Scale.GetScale(index);
        break;
    case ID_LINE_TYPE:
        choice.changed = IsEntry(index, inst.Pattern.GetCount());
        if (choice.changed) document.Style.LinePattern = index;
        break;
    case ID_START_TERMINAL:
        choice.changed = IsEntry(index, inst.Terminal.GetCount());
        // Only the start member is assigned, so the two line ends can be set one after the other.
        if (choice.changed) document.Style.ArrowType.start = index;
        break;
    case ID_END_TERMINAL:
        choice.changed = IsEntry(index, inst.Terminal.GetCount());
        if (choice.changed) document.Style.ArrowType.end = index;
        break;
    case ID_MARK_TYPE:
        choice.changed = IsEntry(index, inst.Mark.GetCount());
        if (choice.changed) document.Style.MarkType = index;
        break;
    default: break;
    }
    // The current attributes are saved with the drawing.
    if (choice.changed) document.SetModifiedFlag();
    // True in changed means that the index was valid and was stored, even when the setting already
    // had that value.
    return choice;
}
