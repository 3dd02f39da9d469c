#pragma once

#include <cstdint>
#include <unordered_map>
#include <vector>

#include "base/CKivColor.h"
#include "base/CKivList.h"
#include "base/CKivStream.h"
#include "model/KivObjApi.h"

class CKivArchive;
class CKivNode;
class CKivObject;

// One layer of a drawing: its name (CP932), colour, line widths on screen and in print, whether
// views show and search it by default, and the display list of its elements that are currently
// displayed. The display list holds pointers only: the elements belong to the drawing's history.
//
// Each element keeps its own node of the list, with this layer's key, so the drawing learns
// whether an element is displayed, and takes it off, in constant time however long the list is
// and without an index to build. An element keeps one such node: when it is displayed on two
// layers at once (a copy of a layer lists the same elements), the later layer keeps the node in
// a map beside its list instead. For both to stay true the list changes only through
// DisplayAdd, DisplayRemove and DisplayClear; callers walk it through GetObjectList.
//
// Layer text, in the profile and the drawing file: colour (lower-case hexadecimal), width, print,
// show, search, name, joined by ",". The older form colour, width, name is read as well.
class KIV_OBJ_API CKivLayer {
public:
    // Black, widths 0, shown, searchable, no name, nothing displayed.
    CKivLayer();
    // The copy has its own display list holding the same elements in the same order, so it
    // keeps them after the original is deleted.
    CKivLayer(const CKivLayer& other);
    // Reads a layer text; the display list starts empty.
    explicit CKivLayer(const CKivStream& text);
    virtual ~CKivLayer();
    CKivLayer& operator=(const CKivLayer& other);

    void SetName(const CKivStream& name) { name_ = name; }
    void SetColor(const CKivColor& color) { color_ = color; }
    void SetWidth(int width) { width_ = width; }
    void SetPrint(int print) { print_ = print; }
    void SetShow(int show) { show_ = show; }
    void SetSearch(int search) { search_ = search; }

    const CKivStream& GetName() const { return name_; }
    const CKivColor& GetColor() const { return color_; }
    int GetWidth() const { return width_; }
    int GetPrint() const { return print_; }
    int IsShow() const { return show_; }
    int IsSearch() const { return search_; }

    // The display list in display order, for walking.
    const CKivList<CKivObject*>* GetObjectList() const { return &objects_; }
    // 1 when the element is on the display list. The element must be alive: it is read.
    int IsDisplayed(const CKivObject* object) const;
    // Changes with every change of the display list, and is never the same for two layers.
    std::uint64_t GetDisplayStamp() const { return stamp_; }

    // One change of the display list: an element put at its end, or taken off.
    struct DisplayChange {
        const CKivObject* object;
        bool added;
    };
    // The changes of the display list in order since the journal began, so that whoever keeps
    // something per displayed element catches up with an edit in the time the edit took rather
    // than by reading the whole list again. The journal begins afresh (with another, never
    // repeated generation) when the list is cleared or copied and when it grows long; a reader
    // that finds another generation than it read last reads the whole list. A change names an
    // element only by its address: one taken off may be gone since.
    std::uint64_t GetJournalGeneration() const { return journalGeneration_; }
    const std::vector<DisplayChange>& GetJournal() const { return journal_; }
    // Appends the element: 1, or 0 (nothing changed) when it is already there or null.
    int DisplayAdd(CKivObject* object);
    // Takes the element off: 1, or 0 when it was not there.
    int DisplayRemove(const CKivObject* object);
    void DisplayClear();

    CKivStream ToText() const;

private:
    void CopyDisplay(const CKivLayer& other);
    // Appends an element not yet on the list.
    void Append(CKivObject* object);
    void Changed();
    void Record(const CKivObject* object, bool added);
    void RestartJournal();

    CKivStream name_;
    CKivColor color_;
    int width_ = 0;
    int print_ = 0;
    int show_ = 1;
    int search_ = 1;
    CKivList<CKivObject*> objects_;
    // The key of this layer's nodes in the elements; taken afresh when the list is cleared.
    std::uint64_t key_;
    // The nodes of listed elements that keep another live layer's node.
    std::unordered_map<const CKivObject*, CKivNode*> others_;
    std::uint64_t stamp_;
    std::vector<DisplayChange> journal_;
    std::uint64_t journalGeneration_;
};

// The archive record of a layer: colour, width, print, show, search, name. The display list is
// not stored; reading leaves it as it was.
KIV_OBJ_API CKivArchive& operator<<(CKivArchive& ar, const CKivLayer& layer);
KIV_OBJ_API CKivArchive& operator>>(CKivArchive& ar, CKivLayer& layer);
