#include "model/elements/CKivObResolve.h"

#include "model/elements/CKivObCompose.h"

CKivObResolve::CKivObResolve(CKivInst* inst, CKivConfig* config)
    : CKivObject(inst, config, OB_RESOLVE) {}

CKivObResolve::~CKivObResolve() = default;

int CKivObResolve::Set(CKivObject* group) {
    auto* compose = dynamic_cast<CKivObCompose*>(group);
    // A deleted group must stay whole: undoing its deletion revives it through its members.
    if (compose == nullptr || compose->GetDelete() != nullptr) return 0;
    group_ = compose;
    Dissolve();
    return 1;
}

void CKivObResolve::Dissolve() {
    Members().RemoveAll();
    const CKivList<CKivObject*>& former = group_->GetMember();
    for (CKivNode* pos = former.GetHeadPosition(); pos != nullptr;) {
        CKivObject* member = former.GetNext(pos);
        member->SetOwner(nullptr);
        Members().AddTail(member);
    }
    group_->Set(CKivList<CKivObject*>(), group_->GetTag());
    // The group is empty now, so the mark reaches the group alone.
    group_->SetDelete(this);
}

void CKivObResolve::UndoObject() {
    if (group_ == nullptr) return;
    group_->SetDelete(nullptr);
    group_->Set(Members(), group_->GetTag());
}

void CKivObResolve::RedoObject() {
    if (group_ != nullptr) Dissolve();
}
