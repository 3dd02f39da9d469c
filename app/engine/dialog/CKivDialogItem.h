#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "app/engine/KivCoreApi.h"
#include "base/CKivStream.h"

class CKivAngle;
class CKivAtomWnd;

// What a plug-in dialog binding ties together, named after the LX_dialog_set_ function that
// makes it.
enum BindingKind : std::int32_t {
    BK_TEXT = 0,      // edit <-> char buffer of a given length
    BK_STREAM = 1,    // edit <-> CKivStream
    BK_INT = 2,       // edit <-> 32-bit int
    BK_LONG = 3,      // edit <-> 32-bit long
    BK_DOUBLE = 4,    // edit <-> double
    BK_ANGLE = 5,     // edit in degrees <-> CKivAngle
    BK_BUTTON = 6,    // push button -> int, 1 only while the callback runs for its click
    BK_CHECK = 7,     // check box <-> int
    BK_RADIO = 8,     // radio group from its first button <-> int position in the group
    BK_LIST = 9,      // list box <-> int selected position, with items
    BK_COMBO = 10,    // combo box <-> char buffer (its text), with items
    BK_DRAW = 11,     // any control, covered by a preview of draw atoms
    BK_CONTROL = 12,  // any control whose text the plug-in sets
};

// One binding of a dialog control to a plug-in's variable. The variables and the item strings
// belong to the plug-in and are never freed here; the binding lives no longer than the request
// that made it, so they stay valid while it does.
class KIV_CORE_API CKivDialogItem {
public:
    CKivDialogItem(std::int32_t kind, std::int32_t controlId);
    virtual ~CKivDialogItem();
    CKivDialogItem(const CKivDialogItem&) = delete;
    CKivDialogItem& operator=(const CKivDialogItem&) = delete;

    // The preview a BK_DRAW binding shows over its control; null for every other kind.
    std::unique_ptr<CKivAtomWnd> controlWindow;
    // BK_CONTROL: the text the control shows after the next refresh (CP932).
    CKivStream itemText;
    // BK_LIST, BK_COMBO: the items, in order; the strings stay the plug-in's.
    std::vector<const CKivStream*> items;

    std::int32_t kind;
    std::int32_t controlId;
    char* textBuffer = nullptr;  // BK_TEXT, BK_COMBO
    std::int32_t bufferLength = 0;  // bytes, the terminating zero included
    std::int32_t* intVariable = nullptr;  // BK_INT, BK_BUTTON, BK_CHECK, BK_RADIO, BK_LIST
    std::int32_t* longVariable = nullptr;  // BK_LONG
    double* doubleVariable = nullptr;      // BK_DOUBLE
    CKivAngle* angleVariable = nullptr;    // BK_ANGLE
    CKivStream* streamVariable = nullptr;  // BK_STREAM
};
