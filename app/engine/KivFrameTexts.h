#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>

#include "app/engine/KivCoreApi.h"
#include "base/CKivStream.h"

class CKivCfPaper;
class CKivCommandEngine;
class CKivInst;
class CKivInstMode;
class CKivMenuDefinition;
class CKivPoint;

// The texts the main window shows in its status bar and tool tips. All texts are CP932.

// The status bar's message while nothing is pointed at: what the running command waits for.
constexpr std::uint32_t kIdleMessageId = 57345;
// Tool tips are one short line.
constexpr std::size_t kMaxToolTipBytes = 79;

// The status bar's panes after the message, by their ids; the ids are also the string resources
// of their first texts ("MOVE", "SELECT", "AREA", "SPEED"; the paper pane starts empty).
constexpr unsigned kPaneCursor = 4301;
constexpr unsigned kPaneSelect = 4302;
constexpr unsigned kPaneArea = 4303;
constexpr unsigned kPaneSpeed = 4304;
constexpr unsigned kPanePaper = 4305;

// The status-bar message of an id. The idle message is the engine's status text when it has
// one, else the text of the running request's prompt number in the definition file, else empty
// (no command runs: no prompt number). Any other id: the command's prompt from the definition
// file, or when it has none the first line of the string resource of that id.
KIV_CORE_API CKivStream KivMessageString(std::uint32_t id, const CKivMenuDefinition* definitions,
                                         const CKivStream& engineStatus,
                                         std::optional<std::uint32_t> promptNumber);
// The same with the engine's status and prompt number taken from the engine (null: none runs).
// A parts tool that waits for its click takes the click from any command, so its prompt comes
// first; without a command there is neither status nor prompt.
KIV_CORE_API CKivStream KivMessageString(std::uint32_t id, const CKivMenuDefinition* definitions,
                                         const CKivCommandEngine* engine);

// The tool tip of a button: the command's display name from the definition file, else the second
// line of the string resource of its id (empty when that has only one); cut to kMaxToolTipBytes
// between characters. Empty for id 0.
KIV_CORE_API CKivStream KivToolTipText(std::uint32_t id, const CKivMenuDefinition* definitions);

// The cursor in drawing units as a point's text, then the paper unit in brackets: "1.5,2 (mm)".
KIV_CORE_API CKivStream KivCursorPaneText(const CKivPoint& cursor, const CKivCfPaper& paper);
// Whether picking selects or deselects.
KIV_CORE_API CKivStream KivSelectPaneText(const CKivInstMode& mode);
// The window-selection results that take an element: inside, outside, crossing, in that order.
KIV_CORE_API CKivStream KivAreaPaneText(const CKivInstMode& mode);
KIV_CORE_API CKivStream KivSpeedPaneText(const CKivInstMode& mode);
// The installation's name of the drawing's paper size, and of its scale in brackets.
KIV_CORE_API CKivStream KivPaperPaneText(const CKivInst& inst, const CKivCfPaper& paper);
