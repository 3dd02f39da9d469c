/*
 * Turns a list of objects about a fixed centre and can turn them back. Set applies the angle at
 * once, undo runs ModifyList with the angle negated and redo with the angle as stored. The Before
 * steps clear the members from the display while they still have their old position, and the After
 * steps show them at the new one.
 */
#include "model/elements/CKivObRoll.h"

#include "model/elements/KivRecordDisplay.h"

CKivObRoll::CKivObRoll(CKivInst* inst, CKivConfig* config) : CKivObject(inst, config, OB_ROLL) {}

CKivObRoll::~CKivObRoll() = default;

void CKivObRoll::Set(const CKivList<CKivObject*>& objects, const CKivPoint& centre,
                     const CKivAngle& angle) {
    centre_ = centre;
    angle_ = angle;
    Members().AddTail(&objects);
    // Works from the stored centre, which stays put even if the caller's centre belongs to an
    // object being turned.
    ModifyList(angle_);
}

void CKivObRoll::ModifyList(const CKivAngle& a) const {
    for (CKivNode* pos = GetMember().GetHeadPosition(); pos != nullptr;) {
        GetMember().GetNext(pos)->Roll(centre_, a);
    }
}

void CKivObRoll::UndoBeforeRemove(CKivList<CKivObject*>& changed) {
    KivMembersOffDisplay(GetConfig(), GetMember(), changed);
}

void CKivObRoll::UndoObject() { ModifyList(-angle_); }

void CKivObRoll::UndoAfterAppend(CKivList<CKivObject*>& changed) {
    KivMembersOnDisplay(GetConfig(), GetMember(), changed);
}

void CKivObRoll::RedoBeforeRemove(CKivList<CKivObject*>& changed) {
    KivMembersOffDisplay(GetConfig(), GetMember(), changed);
}

void CKivObRoll::RedoObject() { ModifyList(angle_); }

void CKivObRoll::RedoAfterAppend(CKivList<CKivObject*>& changed) {
    KivMembersOnDisplay(GetConfig(), GetMember(), changed);
}
