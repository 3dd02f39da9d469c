#pragma once

#include "model/KivObjApi.h"
#include "model/elements/CKivObject.h"

// The history's entry for deleted objects: its members are the objects it deleted, each of which
// (and each member of a group among them) names the record as its deleting record while the
// record is in the history. It never owns its members.
class KIV_OBJ_API CKivObDelete : public CKivObject {
public:
    CKivObDelete(CKivInst* inst, CKivConfig* config);
    ~CKivObDelete() override;

    // Undo brings the members back to life and puts them back on display.
    void UndoObject() override;
    void UndoAfterAppend(CKivList<CKivObject*>& changed) override;
    // Redo takes them off display and marks them deleted again.
    void RedoBeforeRemove(CKivList<CKivObject*>& changed) override;
    void RedoObject() override;

    // Appends the objects to the members and marks every member deleted by this record; the
    // caller erases them from display.
    void Set(const CKivList<CKivObject*>& objects);

protected:
    // Every member's deleting record becomes record (null: alive).
    void ModifyList(CKivObject* record) const;
};
