/*
 * Moves a list of elements when the record is set, back on undo and forth again on redo. The
 * displacement is stored once and only its sign differs between the directions; undo and redo take
 * the members off display before moving them.
 */
#include "model/elements/CKivObMove.h"

#include "model/elements/KivRecordDisplay.h"

CKivObMove::CKivObMove(CKivInst* inst, CKivConfig* config) : CKivObject(inst, config, OB_MOVE) {}

CKivObMove::~CKivObMove() = default;

void CKivObMove::Set(const CKivList<CKivObject*>& objects, const CKivPoint& displacement) {
    displacement_ = displacement;
    Members().AddTail(&objects);
    // Walks the whole member list, so a second Set on the same record would move the earlier
    // members again.
    ModifyList(displacement_);
}

void CKivObMove::ModifyList(const CKivPoint& d) const {
    for (CKivNode* pos = GetMember().GetHeadPosition(); pos != nullptr;) {
        GetMember().GetNext(pos)->Move(d);
    }
}

void CKivObMove::UndoBeforeRemove(CKivList<CKivObject*>& changed) {
    KivMembersOffDisplay(GetConfig(), GetMember(), changed);
}

// A displacement of (5,-2) is undone by a move of (-5,2).
void CKivObMove::UndoObject() { ModifyList(-displacement_); }

void CKivObMove::UndoAfterAppend(CKivList<CKivObject*>& changed) {
    KivMembersOnDisplay(GetConfig(), GetMember(), changed);
}

void CKivObMove::RedoBeforeRemove(CKivList<CKivObject*>& changed) {
    KivMembersOffDisplay(GetConfig(), GetMember(), changed);
}

void CKivObMove::RedoObject() { ModifyList(displacement_); }

void CKivObMove::RedoAfterAppend(CKivList<CKivObject*>& changed) {
    KivMembersOnDisplay(GetConfig(), GetMember(), changed);
}
