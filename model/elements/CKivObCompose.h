#pragma once

#include "model/KivObjApi.h"
#include "model/elements/CKivObject.h"

// A group: elements gathered so that they are picked, transformed, copied and deleted together.
// It draws nothing, has no layer (its members keep theirs), no atoms and no snap points; its
// bound is the union of its members' boxes. It refers to its members and never owns them; each
// member has the group as its owner.
class KIV_OBJ_API CKivObCompose : public CKivObject {
public:
    CKivObCompose(CKivInst* inst, CKivConfig* config);
    ~CKivObCompose() override;

    // The smallest member distance, starting from 1.0e8; ties keep the earlier member. A member
    // that cannot be picked there (negative) makes the whole group unpickable there.
    double Distance(const CKivPoint& p) const override;
    // The union of the members' freshly computed boxes; the null box without members.
    CKivRect MakeBound() const override;
    // The group and every member, nested groups passing it on.
    void SetDelete(CKivObject* record) override;
    // The member count, one line per member number, then the trailing line. A record naming a
    // number no earlier object carries, an object that is already in a group (this one
    // included: a number named twice), or anything but a live element fails, and so does a
    // record cut short; the group then lets go of every member it took.
    int Xdf4Load(CKivFile& file) override;
    // The member count that opens a group record, read from its line. 0 when the file ends or
    // the count is negative.
    static int Xdf4ReadCount(CKivFile& file, int& count);
    int Xdf4Save(CKivFile& file) const override;
    const char* GetName() const override { return Name(); }
    int IsInside(const CKivRect& r) const override;
    // Each transform is applied to every member in member order, then to the group's bound.
    void Move(const CKivPoint& d) override;
    void Magnify(const CKivPoint& base, const CKivPoint& factors) override;
    void Roll(const CKivPoint& centre, const CKivAngle& a) override;
    void Mirror(const CKivLine& axis) override;
    // The members' copies first, in member order, then the new group owning them.
    void CloneObject(CKivConfig* target, const CKivPoint& offset,
                     CKivList<CKivObject*>& out) const override;
    // Member count and member numbers, then the base record. On loading, a number that names no
    // member the group may take is skipped.
    void Serialize(CKivArchive& ar) override;
    // Undoing the grouping frees the members; redoing it takes them back.
    void UndoObject() override;
    void RedoObject() override;

    static const char* Name() { return "COMPOSE"; }

    // Takes the objects, in order, in place of the members held (which are not touched): each
    // gets this group as its owner. The layer stays -1.
    void Set(const CKivList<CKivObject*>& members, const CKivStream& tag);
    // Lets go of every member: owners that name this group are cleared, the list emptied. What
    // a group read from a file and then refused does before it is dropped.
    void Release();

private:
    // Whether a member read from a file may join: a live element outside any group.
    int CanTake(const CKivObject* object) const;
    void Take(CKivObject* object);
};
