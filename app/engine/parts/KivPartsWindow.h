#pragma once

#include "app/engine/KivCoreApi.h"

class CKivPoint;
class CKivStream;
class CKivVoidList;

// What the parts library dialog needs of its window beyond the plain controls (KivPageControls):
// the folder tree, the page scroll bar, the six previews and the wait cursor. The Qt dialog
// implements it; tests record the calls. Nothing done through it is notified back to the dialog.
class KIV_CORE_API KivPartsWindow {
public:
    virtual ~KivPartsWindow();

    // Adds a folder to the tree under parent (-1: at the top level), among its siblings in the
    // order of CKivPartsDialog::TreeOrder. param comes back when the user selects the item.
    // Returns the item, for its children.
    virtual int AddFolderItem(int parent, const CKivStream& text, int param) = 0;
    // Shows the item as selected.
    virtual void SelectFolderItem(int item) = 0;

    // The page scroll bar. A position is clamped to the range.
    virtual void SetPageRange(int lower, int upper) = 0;
    virtual void SetPagePosition(int position) = 0;
    virtual int GetPagePosition() const = 0;

    // Preview slot 0-5: clones of the atoms (CKivAtom*, null: none) replace its picture and its
    // cross, and it is painted again.
    virtual void SetPreview(int slot, const CKivVoidList* atoms) = 0;
    // Moves the slot's dotted cross to a point of its atoms' coordinates; hides it.
    virtual void SetCross(int slot, const CKivPoint& point) = 0;
    virtual void HideCross(int slot) = 0;

    // The wait cursor while the files of a page are read.
    virtual void SetWaitCursor(bool wait) = 0;
};
