#pragma once

#include "app/engine/KivCoreApi.h"
#include "base/CKivList.h"
#include "base/CKivPoint.h"

class CKivConfig;
class CKivObject;
class KivDisplayIndex;

// What a view needs of its document beyond the drawing itself. The document derives from the
// drawing (CKivConfig) and implements this as well; tests implement it over a bare drawing.
class KIV_CORE_API KivViewDocument {
public:
    virtual ~KivViewDocument();

    // Layers with their display lists, the paper, the grid and the print settings.
    virtual const CKivConfig& GetDrawing() const = 0;
    // Printer-sheet millimetres per paper millimetre.
    virtual double GetPrintScale() const = 0;
    // The sheet the printer will use, millimetres, turned by its orientation; (0, 0) before the
    // printer was first asked.
    virtual CKivPoint GetPrinterSheetSize() const = 0;
    // The selected elements in selection order (never a group).
    virtual const CKivList<CKivObject*>& GetSelectionList() const = 0;
    // Where the last point input landed, paper millimetres.
    virtual CKivPoint GetReferencePoint() const = 0;
    // The one spatial index over the drawing's display lists, which the document keeps current;
    // views draw what it finds and never keep one of their own.
    virtual KivDisplayIndex& GetDisplayIndex() const = 0;
};
