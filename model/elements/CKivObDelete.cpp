/*
 * Deletion here is a mark, not a release: Set and redo point the members at this record, undo
 * resets that pointer to null, and a separate pair of hooks moves them on and off display.
 */
#include "model/elements/CKivObDelete.h"

#include "model/elements/KivRecordDisplay.h"

CKivObDelete::CKivObDelete(CKivInst* inst, CKivConfig* config)
    : CKivObject(inst, config, OB_DELETE) {}

CKivObDelete::~CKivObDelete() = default;

void CKivObDelete::Set(const CKivList<CKivObject*>& objects) {
    Members().AddTail(&objects);
    // Covers the whole member list, including objects from an earlier call.
    ModifyList(this);
}

void CKivObDelete::ModifyList(CKivObject* record) const {
    for (CKivNode* pos = GetMember().GetHeadPosition(); pos != nullptr;) {
        GetMember().GetNext(pos)->SetDelete(record);
    }
}

void CKivObDelete::UndoObject() { ModifyList(nullptr); }

void CKivObDelete::UndoAfterAppend(CKivList<CKivObject*>& changed) {
    KivMembersOnDisplay(GetConfig(), GetMember(), changed);
}

void CKivObDelete::RedoBeforeRemove(CKivList<CKivObject*>& changed) {
    KivMembersOffDisplay(GetConfig(), GetMember(), changed);
}

void CKivObDelete::RedoObject() { ModifyList(this); }
