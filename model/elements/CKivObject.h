#pragma once

#include <cstddef>
#include <cstdint>

#include "base/CKivList.h"
#include "base/CKivPoint.h"
#include "base/CKivRect.h"
#include "base/CKivStream.h"
#include "model/KivObjApi.h"
#include "model/elements/CKivDrawAtom.h"
#include "model/elements/KivSharedTag.h"

class CKivAngle;
class CKivArchive;
class CKivAtom;
class CKivConfig;
class CKivFile;
class CKivInst;
class CKivLine;
class CKivNarrow;

// Type ids: one bit each. Elements lie below 0x100000, edit records from 0x1000000, and the
// undo-step boundary is 0x40000000. A selection filter holds a set of kinds as a mask of them.
inline constexpr std::uint32_t OB_MARK = 0x1;
inline constexpr std::uint32_t OB_LINE = 0x2;
inline constexpr std::uint32_t OB_CIRCLE = 0x4;
inline constexpr std::uint32_t OB_ARC = 0x8;
inline constexpr std::uint32_t OB_OVAL = 0x10;
inline constexpr std::uint32_t OB_ELLIPSE = 0x20;
inline constexpr std::uint32_t OB_LOOP = 0x40;
inline constexpr std::uint32_t OB_SPLINE = 0x80;
inline constexpr std::uint32_t OB_HATCH_L = 0x100;
inline constexpr std::uint32_t OB_TEXT = 0x1000;
inline constexpr std::uint32_t OB_OLE = 0x2000;
inline constexpr std::uint32_t OB_SIZE_N = 0x4000;
inline constexpr std::uint32_t OB_SIZE_C = 0x8000;
inline constexpr std::uint32_t OB_SIZE_A = 0x10000;
inline constexpr std::uint32_t OB_LEADER = 0x20000;
inline constexpr std::uint32_t OB_COMPOSE = 0x80000;
inline constexpr std::uint32_t OB_MIRROR = 0x1000000;
inline constexpr std::uint32_t OB_RESOLVE = 0x2000000;
inline constexpr std::uint32_t OB_MOVE = 0x4000000;
inline constexpr std::uint32_t OB_DELETE = 0x8000000;
inline constexpr std::uint32_t OB_ROLL = 0x10000000;
inline constexpr std::uint32_t OB_MAGNIFY = 0x20000000;
inline constexpr std::uint32_t OB_STEP = 0x40000000;

// The number of an object that was never numbered (by the drawing or by a load).
inline constexpr std::int32_t KIV_NO_NUMBER = -1;

// The base of everything a drawing keeps in its history: the elements, the edit records and the
// undo-step boundary (a plain CKivObject of id OB_STEP). Coordinates are paper millimetres.
//
// An element keeps its definition in its own class; CalcPoints derives geometry from it,
// MakeAtom rebuilds the hit-test atoms and terminal (snap) points, and the bound is cached from
// MakeBound. SetObject runs the three in that order and ends every Set and every load. The
// transforms change the definition in the element class and then call the base, which carries
// the derived state along and bounds the transformed definition afresh: after any Set, load or
// transform the cached bound is MakeBound(), whatever the kind (a scaled box is not the box of
// a scaled text, circle or leader).
//
// The drawing (CKivConfig) owns the objects of its history and redo list. An object never owns
// another: members are only referred to. Objects are never copied; CloneObject makes copies.
//
// A drawing of a million elements is mostly plain lines, circles and arcs that nobody picks or
// snaps to: their kinds make the atoms and terminal points only when first asked for them (see
// MakeAtomsWhenAsked), and make them again from the definition after a transform rather than
// carry them along. Every other kind keeps them made, as described above.
class KIV_OBJ_API CKivObject {
public:
    CKivObject(CKivInst* inst, CKivConfig* config, std::uint32_t id);
    CKivObject(const CKivObject&) = delete;
    CKivObject& operator=(const CKivObject&) = delete;

    // The order of the virtual operations is part of the library's interface: keep it.

    // Deletes the atoms and terminal points; members are not deleted.
    virtual ~CKivObject();
    // Pick distance from p; below 0 when the object cannot be picked there.
    virtual double Distance(const CKivPoint& p) const;
    virtual CKivPoint MiddlePoint() const;
    virtual CKivPoint BasePoint() const;
    virtual CKivPoint CenterPoint() const;
    virtual CKivPoint NearPoint(const CKivPoint& p) const;
    virtual CKivRect MakeBound() const;
    // The edit record that deleted the object; null brings it back to life.
    virtual void SetDelete(CKivObject* record);
    virtual void MakeAtom();
    // The trailing line of the drawing-file record ("\t<number> <layer> <tag>"), then SetObject.
    // 1, or 0 when no line could be read.
    virtual int Xdf4Load(CKivFile& file);
    // 1, or 0 when the line could not be written.
    virtual int Xdf4Save(CKivFile& file) const;
    // The keyword of the object's drawing-file record.
    virtual const char* GetName() const;
    // AREA_INSIDE, AREA_CROSS or AREA_OUTSIDE against the box.
    virtual int IsInside(const CKivRect& r) const;
    virtual int GetPattern() const;
    virtual void Move(const CKivPoint& d);
    // Per-axis factors about base.
    virtual void Magnify(const CKivPoint& base, const CKivPoint& factors);
    // Counter-clockwise by a about centre.
    virtual void Roll(const CKivPoint& centre, const CKivAngle& a);
    virtual void Mirror(const CKivLine& axis);
    // Appends copies for the target drawing, displaced by offset (paper mm); the last one
    // appended is the copy of this object. The copies belong to the caller.
    virtual void CloneObject(CKivConfig* target, const CKivPoint& offset,
                             CKivList<CKivObject*>& out) const;
    // Number, layer and tag in the archive, then SetObject (both directions).
    virtual void Serialize(CKivArchive& ar);
    virtual void CalcPoints();
    // Appends the atoms that draw the object, as copies on the heap that belong to the caller.
    void DrawAtomList(CKivList<CKivDrawAtom*>& out) const;
    // Appends the atoms that draw the object by value; none for the base.
    virtual void DrawAtoms(KivDrawAtoms& out) const;
    // The undo and redo hooks, called by CKivConfig::UndoStep and RedoStep. Each list receives
    // exactly the objects whose presence on a display list changed. The base takes the object
    // off its drawing's display before undo and puts it back after redo; the others do nothing.
    virtual void UndoBeforeRemove(CKivList<CKivObject*>& changed);
    virtual void UndoObject();
    virtual void UndoAfterAppend(CKivList<CKivObject*>& changed);
    virtual void RedoBeforeRemove(CKivList<CKivObject*>& changed);
    virtual void RedoObject();
    virtual void RedoAfterAppend(CKivList<CKivObject*>& changed);

    static const char* Name() { return "OBJECT"; }

    // CalcPoints, MakeAtom, then the bound from MakeBound.
    void SetObject();
    // Deletes the atoms and the terminal points.
    void Clear();

    std::uint32_t GetId() const { return id_; }
    CKivInst* GetInst() const { return inst_; }
    CKivConfig* GetConfig() const { return config_; }
    // Position in the drawing's layer table; -1 is on no layer. The display lists find an
    // element by its layer, so change it only while the element is off display.
    int GetLayer() const { return layer_; }
    void SetLayer(int layer) { layer_ = layer; }
    CKivObject* GetOwner() const { return owner_; }
    void SetOwner(CKivObject* group) { owner_ = group; }
    CKivObject* GetDelete() const { return delete_; }
    // The drawing whose history holds the object; null while it waits on a redo list (the next
    // new record deletes it) or before any drawing took it.
    CKivConfig* GetHistoryHolder() const { return undone_ ? nullptr : holder_; }
    int IsAlive() const { return delete_ == nullptr; }
    CKivRect GetBound() const { return bound_; }
    // CP932.
    const CKivStream& GetTag() const { return tag_.Get(); }
    void SetTag(const CKivStream& tag) { tag_.Set(tag); }
    // KIV_NO_NUMBER until the drawing numbers the object or a load gives it a number.
    std::int32_t GetNumber() const { return number_; }
    void SetNumber(std::int32_t number);
    int IsNumber(std::int32_t n) const { return number_ == n; }
    const CKivList<CKivObject*>& GetMember() const;
    const CKivList<CKivAtom*>& GetAtoms() const;
    const CKivList<CKivPoint*>& GetTerminals() const;

    // Distance to the nearest terminal point, which goes to q (a tie goes to the later point);
    // 1.0e8 with q unchanged when there is none.
    double TerminalDistance(const CKivPoint& p, CKivPoint& q) const;
    // Appends the atoms whose bound meets the box; the list does not own them.
    void InsideAtoms(const CKivRect& r, CKivList<CKivAtom*>& out) const;
    // 1 when the object passes the selection filter.
    int Check(const CKivNarrow& filter) const;

    // A drawing holds many elements, each a heap object of its own: from the small-object pool.
    static void* operator new(std::size_t size);
    static void operator delete(void* p, std::size_t size) noexcept;

private:
    friend class CKivConfig;
    friend class CKivLayer;

    // Tells the drawings that hold or show the object that its bound was `before` and is bound_
    // now, for their cached bounds.
    void BoundChanged(const CKivRect& before);

    // What few objects need, or need only once picked: the atoms and terminal points, and the
    // members of a group or an edit record. Most elements of a large drawing have none of it.
    struct Extras {
        CKivList<CKivAtom*> atoms;
        CKivList<CKivPoint*> terminals;
        CKivList<CKivObject*> members;
        static void* operator new(std::size_t size);
        static void operator delete(void* p, std::size_t size) noexcept;
    };
    Extras& GetExtras();
    // Makes the atoms of a kind that makes them when asked, when they are not made.
    void MakeAtomsIfAsked() const;
    // Drops the atoms of a kind that makes them when asked, to be made again from the definition.
    void DropAtoms();
    // A transform's step for the atoms and terminal points made: carries them along, or drops
    // them where the kind makes them when asked.
    template <typename AtomStep, typename PointStep>
    void CarryAtoms(AtomStep atomStep, PointStep pointStep);

    // What a repaint reads of every element (its table, kind, layer and bound) comes first, in
    // one cache line; the narrow fields sit together so that an element carries no padding
    // between them, and the part every element has is two whole lines.
    std::uint32_t id_;
    int layer_ = -1;
    CKivRect bound_;
    CKivInst* inst_;
    CKivConfig* config_;
    std::int32_t number_ = KIV_NO_NUMBER;
    // Whether the object waits on holder_'s redo list rather than in its history.
    bool undone_ = false;
    // Whether the kind makes its atoms when asked, and whether they wait to be made.
    bool atomsWhenAsked_ = false;
    mutable bool atomsAwaited_ = false;
    CKivObject* owner_ = nullptr;
    CKivObject* delete_ = nullptr;
    KivSharedTag tag_;
    // The object's node in the display list of the layer whose key this is, kept by that layer
    // so that it finds and takes off the object without a search. A layer takes a fresh key
    // whenever it drops all its nodes at once, so a key no live layer holds names no node.
    // Bookkeeping of the layers, not of the element: a const element is displayed and taken off.
    mutable std::uint64_t displayKey_ = 0;
    mutable CKivNode* displayNode_ = nullptr;
    // Made on first need; owned.
    Extras* extras_ = nullptr;
    // The drawing whose history or redo list holds the object (see undone_); kept by that
    // drawing.
    CKivConfig* holder_ = nullptr;

protected:
    // Steps 2 and 3 of every element's CloneObject: moves the copy (built for its target drawing)
    // by offset plus the target's grid origin minus this drawing's, then scales it about offset
    // by the target's scale ratio over this drawing's. A missing drawing counts as origin (0,0)
    // at scale 1/1.
    void PlaceCopy(CKivObject& copy, const CKivPoint& offset) const;

    // For a kind whose MakeAtom depends on its definition alone (and on nothing its transforms
    // would carry along differently): its constructor calls this, and the atoms and terminal
    // points are made on first read instead of on every Set and load.
    void MakeAtomsWhenAsked() { atomsWhenAsked_ = true; }

    // Owned by the object; element classes fill them in MakeAtom (after Clear). Reading goes
    // through GetAtoms and GetTerminals, which make them first where the kind waits to be asked.
    CKivList<CKivAtom*>& AtomsToFill() { return GetExtras().atoms; }
    CKivList<CKivPoint*>& TerminalsToFill() { return GetExtras().terminals; }
    // Referred to, never owned: the objects of a group or an edit record.
    CKivList<CKivObject*>& Members() { return GetExtras().members; }
};
