#pragma once

#include "base/CKivLine.h"
#include "model/KivObjApi.h"
#include "model/elements/CKivObject.h"

// The history's entry for a reflection in the endless line through the axis (paper millimetres).
// A reflection undoes itself, so undo and redo apply the same one. It never owns its members.
class KIV_OBJ_API CKivObMirror : public CKivObject {
public:
    CKivObMirror(CKivInst* inst, CKivConfig* config);
    ~CKivObMirror() override;

    // Undo and redo take the members off display, reflect them, and put them back.
    void UndoBeforeRemove(CKivList<CKivObject*>& changed) override;
    void UndoObject() override;
    void UndoAfterAppend(CKivList<CKivObject*>& changed) override;
    void RedoBeforeRemove(CKivList<CKivObject*>& changed) override;
    void RedoObject() override;
    void RedoAfterAppend(CKivList<CKivObject*>& changed) override;

    // Stores the axis, appends the objects to the members and reflects every member at once: 1.
    // An axis whose ends coincide is no line to reflect in (points would stay while arcs turned
    // into their complements): 0, and the record and the objects stay as they were.
    int Set(const CKivList<CKivObject*>& objects, const CKivLine& axis);
    const CKivLine& GetAxis() const { return axis_; }

protected:
    // Every member's Mirror in the stored axis, in member order.
    void ModifyList() const;

private:
    CKivLine axis_;
};
