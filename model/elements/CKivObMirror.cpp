/*
 * Reflects a list of elements when the record is set and again on each undo and redo. All three go
 * through ModifyList with the stored axis_; on undo and redo, the steps around it take the members
 * off display and put them back.
 */
#include "model/elements/CKivObMirror.h"

#include "model/elements/KivRecordDisplay.h"

CKivObMirror::CKivObMirror(CKivInst* inst, CKivConfig* config)
    : CKivObject(inst, config, OB_MIRROR) {}

CKivObMirror::~CKivObMirror() = default;

int CKivObMirror::Set(const CKivList<CKivObject*>& objects, const CKivLine& axis) {
    // Checked before anything is stored, so a refusal needs no rollback.
    if (axis.IsEmpty()) return 0;
    axis_ = axis;
    Members().AddTail(&objects);
    ModifyList();
    return 1;
}

void CKivObMirror::ModifyList() const {
    for (CKivNode* pos = GetMember().GetHeadPosition(); pos != nullptr;) {
        GetMember().GetNext(pos)->Mirror(axis_);
    }
}

void CKivObMirror::UndoBeforeRemove(CKivList<CKivObject*>& changed) {
    KivMembersOffDisplay(GetConfig(), GetMember(), changed);
}

// In the axis x = 0, (3,1) goes to (-3,1) and back to (3,1).
void CKivObMirror::UndoObject() { ModifyList(); }

void CKivObMirror::UndoAfterAppend(CKivList<CKivObject*>& changed) {
    KivMembersOnDisplay(GetConfig(), GetMember(), changed);
}

void CKivObMirror::RedoBeforeRemove(CKivList<CKivObject*>& changed) {
    KivMembersOffDisplay(GetConfig(), GetMember(), changed);
}

void CKivObMirror::RedoObject() { ModifyList(); }

void CKivObMirror::RedoAfterAppend(CKivList<CKivObject*>& changed) {
    KivMembersOnDisplay(GetConfig(), GetMember(), changed);
}
