#include "model/elements/CKivObMirror.h"

#include "model/elements/KivRecordDisplay.h"

CKivObMirror::CKivObMirror(CKivInst* inst, CKivConfig* config)
    : CKivObject(inst, config, OB_MIRROR) {}

CKivObMirror::~CKivObMirror() = default;

int CKivObMirror::Set(const CKivList<CKivObject*>& objects, const CKivLine& axis) {
    if (axis.IsEmpty()) return 0;
    axis_ = axis;
    members_.AddTail(&objects);
    ModifyList();
    return 1;
}

void CKivObMirror::ModifyList() const {
    for (CKivNode* pos = members_.GetHeadPosition(); pos != nullptr;) {
        members_.GetNext(pos)->Mirror(axis_);
    }
}

void CKivObMirror::UndoBeforeRemove(CKivList<CKivObject*>& changed) {
    KivMembersOffDisplay(GetConfig(), members_, changed);
}

void CKivObMirror::UndoObject() { ModifyList(); }

void CKivObMirror::UndoAfterAppend(CKivList<CKivObject*>& changed) {
    KivMembersOnDisplay(GetConfig(), members_, changed);
}

void CKivObMirror::RedoBeforeRemove(CKivList<CKivObject*>& changed) {
    KivMembersOffDisplay(GetConfig(), members_, changed);
}

void CKivObMirror::RedoObject() { ModifyList(); }

void CKivObMirror::RedoAfterAppend(CKivList<CKivObject*>& changed) {
    KivMembersOnDisplay(GetConfig(), members_, changed);
}
