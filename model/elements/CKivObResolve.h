#pragma once

#include "model/KivObjApi.h"
#include "model/elements/CKivObject.h"

class CKivObCompose;

// The history's entry for a dissolved group: while it is in the history the group is empty and
// marked deleted by this record, and the record's members are the group's former members,
// ungrouped and alive. The display is never touched: the members are shown in both states. It
// owns neither the group nor the members.
class KIV_OBJ_API CKivObResolve : public CKivObject {
public:
    CKivObResolve(CKivInst* inst, CKivConfig* config);
    ~CKivObResolve() override;

    // Undo rebuilds the group from the members; redo dissolves it again.
    void UndoObject() override;
    void RedoObject() override;

    // Dissolves the group: 1. Anything but a live group is refused with 0 and left as it was.
    int Set(CKivObject* group);
    CKivObCompose* GetGroup() const { return group_; }

private:
    void Dissolve();

    CKivObCompose* group_ = nullptr;
};
