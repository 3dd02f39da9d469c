#pragma once

#include "base/CKivAngle.h"
#include "base/CKivPoint.h"
#include "model/KivObjApi.h"
#include "model/elements/CKivObject.h"

// The history's entry for a rotation: its members were turned counter-clockwise about the
// centre (paper millimetres) by the angle when the record was set. It never owns its members.
class KIV_OBJ_API CKivObRoll : public CKivObject {
public:
    CKivObRoll(CKivInst* inst, CKivConfig* config);
    ~CKivObRoll() override;

    // Undo and redo take the members off display, turn them back or again, and put them back.
    void UndoBeforeRemove(CKivList<CKivObject*>& changed) override;
    void UndoObject() override;
    void UndoAfterAppend(CKivList<CKivObject*>& changed) override;
    void RedoBeforeRemove(CKivList<CKivObject*>& changed) override;
    void RedoObject() override;
    void RedoAfterAppend(CKivList<CKivObject*>& changed) override;

    // Stores centre and angle, appends the objects to the members and turns every member at
    // once.
    void Set(const CKivList<CKivObject*>& objects, const CKivPoint& centre, const CKivAngle& angle);
    const CKivPoint& GetCentre() const { return centre_; }
    const CKivAngle& GetAngle() const { return angle_; }

protected:
    // Every member's Roll about the centre by a, in member order.
    void ModifyList(const CKivAngle& a) const;

private:
    CKivPoint centre_;
    CKivAngle angle_;
};
