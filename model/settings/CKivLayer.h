#pragma once

#include <unordered_map>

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
// Each element's list node is kept in a hash map beside the list, so the drawing learns whether
// an element is displayed, and takes it off, in constant time however long the list is. For
// that map to stay true the list changes only through DisplayAdd, DisplayRemove and
// DisplayClear; callers walk it through GetObjectList.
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
    // 1 when the element is on the display list.
    int IsDisplayed(const CKivObject* object) const;
    // Appends the element: 1, or 0 (nothing changed) when it is already there or null.
    int DisplayAdd(CKivObject* object);
    // Takes the element off: 1, or 0 when it was not there.
    int DisplayRemove(const CKivObject* object);
    void DisplayClear();

    CKivStream ToText() const;

private:
    void CopyDisplay(const CKivLayer& other);

    CKivStream name_;
    CKivColor color_;
    int width_ = 0;
    int print_ = 0;
    int show_ = 1;
    int search_ = 1;
    CKivList<CKivObject*> objects_;
    std::unordered_map<const CKivObject*, CKivNode*> nodes_;  // the node of each listed element
};

// The archive record of a layer: colour, width, print, show, search, name. The display list is
// not stored; reading leaves it as it was.
KIV_OBJ_API CKivArchive& operator<<(CKivArchive& ar, const CKivLayer& layer);
KIV_OBJ_API CKivArchive& operator>>(CKivArchive& ar, CKivLayer& layer);
