#pragma once

#include "base/CKivPoint.h"
#include "model/KivObjApi.h"
#include "model/elements/CKivObject.h"

// The history's entry for a translation: its members were moved by the displacement (paper
// millimetres) when the record was set, and are in that state while the record is in the
// history. It never owns its members.
class KIV_OBJ_API CKivObMove : public CKivObject {
public:
    CKivObMove(CKivInst* inst, CKivConfig* config);
    ~CKivObMove() override;

    // Undo and redo take the members off display, move them back or forth, and put them back.
    void UndoBeforeRemove(CKivList<CKivObject*>& changed) override;
    void UndoObject() override;
    void UndoAfterAppend(CKivList<CKivObject*>& changed) override;
    void RedoBeforeRemove(CKivList<CKivObject*>& changed) override;
    void RedoObject() override;
    void RedoAfterAppend(CKivList<CKivObject*>& changed) override;

    // Stores the displacement, appends the objects to the members and moves every member at
    // once; the caller only redraws.
    void Set(const CKivList<CKivObject*>& objects, const CKivPoint& displacement);
    const CKivPoint& GetDisplacement() const { return displacement_; }

protected:
    // Every member's Move by d, in member order.
    void ModifyList(const CKivPoint& d) const;

private:
    CKivPoint displacement_;
};
