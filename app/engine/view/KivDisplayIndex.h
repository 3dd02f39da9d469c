#pragma once

#include <cstdint>
#include <vector>

#include "app/engine/KivCoreApi.h"
#include "base/CKivRect.h"

class CKivConfig;
class CKivLayer;
class CKivObject;

// A spatial index over the display lists of a drawing, so that a repaint of a small part of a
// large drawing, a pick or a snap finds the elements there without walking every list. Each
// layer gets a uniform grid of cells over where its elements lie; an element is listed in every
// cell its paint bound (KivPaintBound: its bound and whatever its drawing reaches beyond it)
// meets, or, when it spans many cells, in a short list that every query reads.
//
// The document owns the one index of its drawing, and every view, pick and snap asks it. It
// keeps copies of the bounds and is rebuilt, layer by layer, when it sees that a display list
// has changed (another layer table, another count, another first or last element, or another
// bound of the last one: an element put on display always goes to the end of its list) or when
// it is told: the document tells it of every element that an edit changes where it stands.
// Whatever it missed, it never hands out an element that is no longer on the display list, so a
// stale entry cannot reach a deleted one. A layer's index is built on the first query that needs
// it: one taking in the whole display reads the display list itself, so the first picture of a
// drawing shown whole pays for no index.
class KIV_CORE_API KivDisplayIndex {
public:
    KivDisplayIndex();
    KivDisplayIndex(const KivDisplayIndex&) = delete;
    KivDisplayIndex& operator=(const KivDisplayIndex&) = delete;
    ~KivDisplayIndex();

    // Appends to out the elements of the display list of layer `number` whose paint bound meets
    // the box (borders touching count), in display-list order. A box that takes in the bound of
    // everything on display (the whole drawing in sight) gets the display list as it stands,
    // without the index being built: every element there meets it, but for one whose bound is
    // not a number, which the caller's own tests (drawing, distance) pass over anyway.
    void Query(const CKivConfig& drawing, int number, const CKivRect& box,
               std::vector<const CKivObject*>& out);
    void Invalidate();
    // Only the index of one layer.
    void Invalidate(int number);
    // How many layer indexes were built so far.
    int GetBuildCount() const { return builds_; }

    // An element of a remembered order, with a mark of up to three bits that whoever walked the
    // list keeps with it: what it learnt of the element, so that it need not read the element
    // again to know it. An element is at least pointer-aligned, which leaves the low bits free.
    class Marked {
    public:
        static constexpr unsigned kMarks = 8;
        Marked(const CKivObject* object, unsigned mark)
            : bits_(reinterpret_cast<std::uintptr_t>(object) | (mark & (kMarks - 1))) {}
        const CKivObject* Object() const {
            return reinterpret_cast<const CKivObject*>(bits_ & ~std::uintptr_t{kMarks - 1});
        }
        unsigned Mark() const { return static_cast<unsigned>(bits_ & (kMarks - 1)); }

    private:
        std::uintptr_t bits_;
    };

    // The box takes in the bound of everything on display: every element listed meets it.
    static bool TakesInAll(const CKivConfig& drawing, const CKivRect& box);
    // For such a box, a caller may walk a display list itself: a long list's nodes lie all over
    // memory, and a walk that draws as it goes hides the wait for each. The order it found is
    // handed to Remember (which takes the vector's contents), and Remembered gives it back while
    // the list has not changed (null once it has), to read before the index is used again; a
    // query taking in the whole display reads it too.
    const std::vector<Marked>* Remembered(const CKivConfig& drawing, int number) const;
    void Remember(const CKivConfig& drawing, int number, std::vector<Marked>& order);

private:
    struct Entry {
        double x1, y1, x2, y2;
        const CKivObject* object;
    };
    struct Layer {
        const CKivLayer* layer = nullptr;
        int count = -1;
        const CKivObject* head = nullptr;
        const CKivObject* tail = nullptr;
        CKivRect tailBound;
        // The list's stamp when the entries were taken: while it holds, every entry is displayed.
        std::uint64_t displayStamp = 0;
        std::vector<Entry> entries;  // display order
        // The display list as a walk of the whole of it last found it, and the list's stamp.
        std::vector<Marked> order;
        const CKivLayer* orderLayer = nullptr;
        std::uint64_t orderStamp = 0;
        // The grid; none (nx 0) for a short list, which is read whole.
        double x0 = 0.0, y0 = 0.0, cellW = 1.0, cellH = 1.0;
        int nx = 0, ny = 0;
        std::vector<std::uint32_t> cellStart;  // nx * ny + 1 offsets into cellItems
        std::vector<std::uint32_t> cellItems;
        std::vector<std::uint32_t> large;      // entries spanning too many cells
        std::vector<std::uint32_t> stamp;      // the last query that took each entry
        std::uint32_t query = 0;
    };

    static bool Current(const Layer& index, const CKivLayer* layer);
    void Build(Layer& index, const CKivLayer* layer);
    static void BuildGrid(Layer& index);
    static int CellX(const Layer& index, double x);
    static int CellY(const Layer& index, double y);

    std::vector<Layer> layers_;
    std::vector<std::uint32_t> found_;  // scratch of Query
    int builds_ = 0;
};
