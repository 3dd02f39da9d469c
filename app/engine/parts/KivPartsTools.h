#pragma once

#include <string>

#include "app/engine/KivCoreApi.h"
#include "base/CKivStream.h"

class CKivCommandEngine;
class CKivDoc;
class CKivInst;
class CKivPoint;
class CKivViewState;

// The two parts-library tools of a drawing view. Each ends the running command and puts the
// command engine into its mode until the next press of the left button (or the right button):
// placing draws the chosen part's frame at the cursor and places the part where the button is
// pressed; registering picks the group under the button and writes it as a new part file. One
// press serves one use; the engine is back in command mode afterwards in every case.
//
// The dialogs run through the document's host (none: they count as cancelled); refused picks
// beep through the engine's host, and its status bar says why.

// The library's top folder as the file system takes it: the installation's PartsFolder from the
// program folder.
KIV_CORE_API std::string KivPartsRoot(const CKivInst& inst);

// The parts-load command: the dialog in load mode. Cancel returns the engine to command mode.
KIV_CORE_API void KivStartPartsPlacing(CKivDoc& document, CKivCommandEngine& engine);
// The parts-register command: the next press picks the group.
KIV_CORE_API void KivStartPartsRegistering(CKivDoc& document, CKivCommandEngine& engine);

// The status bar's prompt while the engine waits for the group to register (CP932); empty in
// any other mode.
KIV_CORE_API CKivStream KivPartsToolPrompt(const CKivCommandEngine& engine);

// A press of the left button in the view, after the engine has had it (pixel: the view's
// pixels). False, doing nothing, when the engine is in neither parts mode.
KIV_CORE_API bool KivServePartsTool(CKivDoc& document, CKivCommandEngine& engine,
                                    CKivViewState& view, const CKivPoint& pixel);
