/*
 * Construction and destruction live where CKivAtomWnd is complete, as the unique_ptr member needs.
 */
#include "app/engine/dialog/CKivDialogItem.h"

#include "app/engine/dialog/CKivAtomWnd.h"

CKivDialogItem::CKivDialogItem(std::int32_t kind, std::int32_t controlId)
    : kind(kind), controlId(controlId) {}

CKivDialogItem::~CKivDialogItem() = default;
