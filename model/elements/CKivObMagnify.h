#pragma once

#include <string>
#include <vector>

#include "base/CKivPoint.h"
#include "model/KivObjApi.h"
#include "model/elements/CKivObject.h"

// The history's entry for a scaling: its members were scaled about the base point (paper
// millimetres) by the per-axis factors when the record was set. Scaling by the reciprocals would
// not undo it: unequal factors scale a circle's radius by their mean, and the mean of the
// reciprocals is not the reciprocal of the mean. So the record keeps each scaled element's
// definition as it was, and undo puts it back. It never owns its members.
class KIV_OBJ_API CKivObMagnify : public CKivObject {
public:
    CKivObMagnify(CKivInst* inst, CKivConfig* config);
    ~CKivObMagnify() override;

    // Undo and redo take the members off display, restore or scale them again, and put them back.
    void UndoBeforeRemove(CKivList<CKivObject*>& changed) override;
    void UndoObject() override;
    void UndoAfterAppend(CKivList<CKivObject*>& changed) override;
    void RedoBeforeRemove(CKivList<CKivObject*>& changed) override;
    void RedoObject() override;
    void RedoAfterAppend(CKivList<CKivObject*>& changed) override;

    // Stores base point and factors, appends the objects to the members and scales every member
    // at once: 1. Refused with 0, the record and the objects staying as they were (the caller
    // drops the record): a factor of 0 or one that is not a finite number, which leaves nothing
    // to draw, and factors of unequal sizes with a negative one when a circle, an arc or a
    // dimension of one is among the elements (a turned-over oval is no circle).
    int Set(const CKivList<CKivObject*>& objects, const CKivPoint& base, const CKivPoint& factors);
    const CKivPoint& GetBase() const { return base_; }
    const CKivPoint& GetFactors() const { return factors_; }

protected:
    // Every member's Magnify about the base point by f, in member order.
    void ModifyList(const CKivPoint& f) const;

private:
    // One element the record scales (a group's elements included), before the scaling: its
    // archive record.
    struct Former {
        CKivObject* element;
        std::string record;
    };
    // Keeps every element below the members once, and the groups among them, inner ones first.
    void Remember();
    void Restore() const;

    CKivPoint base_;
    CKivPoint factors_;
    std::vector<Former> former_;
    std::vector<CKivObject*> groups_;
};
