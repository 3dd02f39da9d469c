/*
 * Builds the status bar and tool tip texts from three sources: the command definitions, the
 * program's string resources and the current drawing and mode settings. For messages and tool tips
 * the definitions are asked first and the resource of the same id fills in when they give nothing.
 * The functions keep no state, so a caller asks again after a change.
 */
#include "app/engine/KivFrameTexts.h"

#include "app/engine/command/CKivCommandEngine.h"
#include "app/engine/command/CKivMenuDefinition.h"
#include "app/engine/document/KivDocString.h"
#include "app/engine/parts/KivPartsTools.h"
#include "base/CKivPoint.h"
#include "model/settings/CKivCfPaper.h"
#include "model/settings/CKivInst.h"
#include "platform/Cp932.h"

namespace {

// String resources of the panes' texts.
constexpr unsigned kSelectText = 40250;
constexpr unsigned kDeselectText = 40251;
constexpr unsigned kInsideText = 40252;
constexpr unsigned kCrossText = 40253;
constexpr unsigned kOutsideText = 40254;
constexpr unsigned kStandardSpeedText = 40255;
constexpr unsigned kHighSpeedText = 40256;

CKivStream LoadText(unsigned id) {
    CKivStream text;
    text.LoadStringA(id);
    return text;
}

// Line n (from 0) of a string resource: a command's text is its prompt, a line break and its
// tool tip, divided as every text of the program divides lines.
CKivStream Line(unsigned id, int n) {
    return KivDocString(LoadText(id), static_cast<KivDocStringIndex>(n));
}

}  // namespace

CKivStream KivMessageString(std::uint32_t id, const CKivMenuDefinition* definitions,
                            const CKivStream& engineStatus,
                            std::optional<std::uint32_t> promptNumber) {
    if (id == kIdleMessageId) {
        if (!engineStatus.IsEmpty()) return engineStatus;
        if (!promptNumber || !definitions) return CKivStream();
        return definitions->GetString(*promptNumber);
    }
    // Null definitions count as an empty prompt, so the resource text is still tried.
    CKivStream prompt = definitions ? definitions->GetPrompt(id) : CKivStream();
    if (!prompt.IsEmpty()) return prompt;
    return Line(id, 0);
}

CKivStream KivMessageString(std::uint32_t id, const CKivMenuDefinition* definitions,
                            const CKivCommandEngine* engine) {
    const CKivStream tool = engine != nullptr ? KivPartsToolPrompt(*engine) : CKivStream();
    // The tool's prompt travels as the engine status, which wins for the idle message. With no
    // command and no tool prompt, the empty text and the missing number together give an empty
    // message. For other ids both are ignored.
    if (engine == nullptr || engine->GetCurrentCommand() == 0 || !tool.IsEmpty())
        return KivMessageString(id, definitions, tool, std::nullopt);
    return KivMessageString(id, definitions, engine->GetPromptText(),
                            static_cast<std::uint32_t>(engine->GetPromptId()));
}

CKivStream KivToolTipText(std::uint32_t id, const CKivMenuDefinition* definitions) {
    if (id == 0) return CKivStream();
    CKivStream text = definitions ? definitions->GetDisplayName(id) : CKivStream();
    if (text.IsEmpty()) text = Line(id, 1);
    // CP932 characters may take two bytes, so a plain cut at 79 could leave half of one at the
    // end; the boundary then falls at 78.
    return text.Left(
        static_cast<int>(kiv::platform::CharBoundaryBefore(text.Str(), kMaxToolTipBytes)));
}

CKivStream KivCursorPaneText(const CKivPoint& cursor, const CKivCfPaper& paper) {
    return CKivStream(cursor) + " (" + paper.GetUnitText() + ")";
}

CKivStream KivSelectPaneText(const CKivInstMode& mode) {
    return LoadText(mode.Select == 0 ? kSelectText : kDeselectText);
}

CKivStream KivAreaPaneText(const CKivInstMode& mode) {
    CKivStream text;
    // Area is a set of bits, tested in display order rather than by value: 5 gives inside then
    // outside, 7 gives inside, outside, crossing, and 0 leaves the pane empty.
    if (mode.Area & 1) text = text + LoadText(kInsideText);
    if (mode.Area & 4) text = text + LoadText(kOutsideText);
    if (mode.Area & 2) text = text + LoadText(kCrossText);
    return text;
}

CKivStream KivSpeedPaneText(const CKivInstMode& mode) {
    // Any value other than 1 shows as standard speed.
    return LoadText(mode.Speed == 1 ? kHighSpeedText : kStandardSpeedText);
}

CKivStream KivPaperPaneText(const CKivInst& inst, const CKivCfPaper& paper) {
    return inst.Paper.GetName(inst.Paper.GetType(paper.PaperSize)) + "(" +
           inst.Scale.GetName(paper.Scale) + ")";
}
