#pragma once

// The boundary between the program and a command plug-in: the records the command engine hands
// to the five exports of a plug-in library, and the codes in them. The program and every
// plug-in are built against this one declaration, so its layout is the contract: fields the
// protocol fixes at 32 bits are int32_t, never long.
//
// Units: fields named raw are paper millimetres; the others are drawing units. Angles are
// degrees.

#include <cstdint>

#include "base/CKivAngle.h"
#include "base/CKivFont.h"
#include "base/CKivPoint.h"
#include "base/CKivRect.h"
#include "base/CKivStream.h"

class CKivDoc;
class CKivObject;
class CKivRenderer;

// What a request asks for (CommandRequest::kind). Any other value never completes.
enum class InputKind : std::int32_t {
    Non = 0,
    Point = 1,
    Length = 2,
    Angle = 3,
    Element = 4,
    Select = 5,
    Text = 6,
    Document = 7,
    Figure = 8,
    YesNo = 9,
    Dialog = 10,
    Mouse = 11,
};

// How an input ended (EventData::result). A Dialog request whose template the plug-in lacks
// ends with -1.
enum EventResult : std::int32_t {
    ER_CANCEL = 0,
    ER_ACCEPT = 1,
    ER_REJECT = 2,
    ER_ALTERNATE = 3,
};

// Bits of CommandRequest::flags; no other bit has an effect.
enum RequestFlag : std::int32_t {
    RQ_FREE_POINT = 0x1,     // guides do not constrain this point; it is snapped
    RQ_ENTER = 0x2,          // Enter finishes the input
    RQ_NO_CURSOR = 0x4,      // no host cursor figures; only Ex_Rubber draws
    RQ_KEY_INPUT = 0x8,      // the kind's key-input dialog opens at once
    RQ_DEFAULT_VALUE = 0x10, // the Length value dialog opens with defaultValue
    RQ_TEXT_FONT = 0x40,     // the Text sheet applies textStyle on key input
};

// Called from inside a modal plug-in dialog with the control id of the bound control that
// changed; the result is ignored.
extern "C" typedef void (*DialogCallback)(std::int32_t controlId);

// Filled by the plug-in in Ex_Command. The host resets restriction, filterMask, flags and
// callback before every Ex_Command; the other fields carry over from the previous request.
struct CommandRequest {
    std::int32_t prompt = 0;       // prompt number of the definition file's string table
    std::int32_t kind = 0;         // InputKind
    CKivDoc* restriction = nullptr;  // only inputs in this document are delivered
    double defaultValue = 0.0;     // drawing units
    std::int32_t filterMask = -1;  // -1: the installation's selection filter
    std::int32_t flags = 0;        // RequestFlag bits
    std::int32_t dialogId = 0;     // template of the Dialog kind; non-zero: bindings exist
    CKivFont textStyle;
    CKivStream defaultText;        // CP932
    DialogCallback callback = nullptr;
};

// Written by the host for each completed input; a field an input does not write keeps what an
// earlier input left.
struct EventData {
    std::int32_t result = ER_CANCEL;  // EventResult, or -1
    CKivDoc* document = nullptr;
    CKivPoint point;                  // rawPoint in drawing units
    CKivRect rect;                    // never written
    CKivAngle angle;
    CKivStream text;                  // CP932
    CKivObject* element = nullptr;    // the outermost group of the pick
    double value = 0.0;               // drawing units
    std::int32_t selectionCount = 0;
    CKivPoint rawPoint;               // paper mm
    double rawValue = 0.0;            // paper mm
};

// Written by the host before each Ex_Rubber; the plug-in hands it back to the rubber-band
// drawing functions.
struct RubberData {
    CKivRenderer* view = nullptr;  // set only while Ex_Rubber runs
    CKivDoc* document = nullptr;   // the feedback document
    CKivPoint cursor;              // drawing units
    CKivAngle angle;
    double distance = 0.0;         // drawing units
    CKivStream statusText;         // CP932; replaces the prompt when not empty
    CKivPoint rawCursor;           // paper mm
    double rawDistance = 0.0;      // paper mm
};

// The five exports, plain C, looked up by these names. A missing one is skipped.
extern "C" {
typedef void (*KivExInit)();
typedef void (*KivExCommand)(CommandRequest*);
typedef void (*KivExEvent)(EventData*);
typedef void (*KivExRubber)(RubberData*);
typedef void (*KivExReset)();
}
