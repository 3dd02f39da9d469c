#pragma once

#include <cstddef>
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
// keeps copies of the bounds. A layer's index is built on the first query that needs it (one
// taking in the whole display reads the display list itself, so the first picture of a drawing
// shown whole pays for no index) and from then on follows the layer's journal of display
// changes: an element put on display or taken off costs about what one query costs, however
// long the list. An element that changes where it stands while it stays on display is the
// caller's to report (Update); the document does for every element an edit draws or erases.
// The cells only gain entries between builds: once what they hold that is no longer true
// outweighs what is, the layer's grid is laid out again from the copies, without reading an
// element.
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
    // The element may stand elsewhere now, or be on display or off it: its layer's index, if
    // built, takes its paint bound afresh. It must be alive.
    void Update(const CKivConfig& drawing, const CKivObject& object);
    // How many layer indexes were built from their display lists so far.
    int GetBuildCount() const { return builds_; }

    // An element of a remembered order, with a mark of up to three bits that whoever walked the
    // list keeps with it: what it learnt of the element, so that it need not read the element
    // again to know it. An element is at least pointer-aligned, which leaves the low bits free.
    class Marked {
    public:
        static constexpr unsigned kMarks = 8;
        // The mark of an element put on display since the walk: its walker learns it anew.
        static constexpr unsigned kUnmarked = kMarks - 1;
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
    // handed to Remember (which takes the vector's contents), and Remembered gives it back as
    // the list stands, to read before the index is used again; a query taking in the whole
    // display reads it too. After a few changes of the list it follows them from the layer's
    // journal, the elements put on display marked kUnmarked; after many it is null, and the
    // caller walks the list again. The caller may mark an unmarked element once it learnt it,
    // so that the next walk need not learn it again.
    std::vector<Marked>* Remembered(const CKivConfig& drawing, int number);
    void Remember(const CKivConfig& drawing, int number, std::vector<Marked>& order);

private:
    // An element with its paint bound, normalised; object null once it left the display.
    struct Entry {
        double x1, y1, x2, y2;
        const CKivObject* object;
    };
    // An entry placed in a cell after the grid was built, chained to the cell's others.
    struct Link {
        std::uint32_t entry;
        std::int32_t next;
    };
    struct Layer {
        const CKivLayer* layer = nullptr;
        // The layer's journal generation and how much of it the entries take in.
        std::uint64_t journal = 0;
        std::size_t journalRead = 0;
        std::vector<Entry> entries;  // display order, with holes where elements left
        std::size_t live = 0;
        // Where each displayed element's entry is: an open-addressed table of entry number + 1
        // (0 free), keyed by the element's address; a power of two long.
        std::vector<std::uint32_t> places;
        // The display list as a walk of the whole of it last found it, kept apart from what a
        // build replaces; and how much of the layer's journal it takes in.
        struct Order {
            std::vector<Marked> marked;
            const CKivLayer* layer = nullptr;
            std::uint64_t journal = 0;
            std::size_t journalRead = 0;
        } order;
        // The grid; none (nx 0) for a short list, which is read whole.
        double x0 = 0.0, y0 = 0.0, cellW = 1.0, cellH = 1.0;
        int nx = 0, ny = 0;
        std::vector<std::uint32_t> cellStart;  // nx * ny + 1 offsets into cellItems
        std::vector<std::uint32_t> cellItems;
        std::vector<std::int32_t> cellLinks;   // per cell, the first link placed since (-1 none)
        std::vector<Link> links;
        std::vector<std::uint32_t> large;      // entries spanning too many cells
        // Places in the cells and the large list that no longer hold, and entries placed since
        // the grid was built: what a query reads beyond what it needs.
        std::size_t waste = 0;
        std::size_t gridLive = 0;              // the live entries when the grid was built
        std::vector<std::uint32_t> stamp;      // the last query that took each entry
        std::uint32_t query = 0;
    };

    static bool Current(const Layer& index, const CKivLayer* layer);
    void Build(Layer& index, const CKivLayer* layer);
    // Brings the entries up to the layer's journal; false when it cannot (build instead).
    static bool CatchUp(Layer& index, const CKivLayer* layer);
    // Brings the remembered order up to the layer's journal; false when it cannot, or when the
    // changes are too many to find in it.
    static bool CatchUpOrder(Layer::Order& order, const CKivLayer* layer);
    static void BuildGrid(Layer& index);
    // Drops the holes and lays the grid out again when reading past waste costs more than that.
    static void Tidy(Layer& index);
    static int CellX(const Layer& index, double x);
    static int CellY(const Layer& index, double y);
    static std::size_t Slot(const Layer& index, const CKivObject* object);
    static std::uint32_t Find(const Layer& index, const CKivObject* object);
    static void Forget(Layer& index, std::uint32_t entry);
    static void Rehash(Layer& index);
    static void Append(Layer& index, const CKivObject* object);
    static void SetBound(Layer& index, std::uint32_t entry);
    static void Place(Layer& index, std::uint32_t entry);

    std::vector<Layer> layers_;
    std::vector<std::uint32_t> found_;  // scratch of Query
    int builds_ = 0;
};
