#pragma once

#include "app/engine/KivCoreApi.h"
#include "base/CKivPoint.h"

class CKivConfig;
class CKivInst;
class CKivViewState;
class KivCanvas;
class KivViewDocument;
class KivViewHooks;

// How the printer turns its paper.
inline constexpr int KIV_ORIENT_PORTRAIT = 1;
inline constexpr int KIV_ORIENT_LANDSCAPE = 2;

// What the printer reports of the paper it will use: the paper as its driver lists it (standing
// upright) and how it is turned.
struct KivPrinterPaper {
    int known = 0;   // 0: the printer reported no paper at all
    CKivPoint size;  // mm, width and height as listed
    int orientation = KIV_ORIENT_PORTRAIT;
};

// The sheet the printer will use, mm: the paper as listed when it stands upright, else turned.
// 1, or 0 when the printer reported no paper or one of no usable size; the sheet then keeps
// what it held, so a printer that cannot answer for a moment does not shrink the preview to
// nothing.
KIV_CORE_API int KivPrinterSheet(const KivPrinterPaper& paper, CKivPoint& sheet);

// One printed page: the rectangle the page is drawn into, in printer dots, and the physical
// size of that printable area, mm. Only the printable area is mapped: where the printer cannot
// print, the drawing is cut off.
struct KivPrintPage {
    CKivPoint dots;
    CKivPoint millimetres;

    // Both sizes above 0 on both axes.
    bool IsUsable() const;
};

// Sets a view up to print on the page: the area is the page, factor 1 maps exactly the printable
// area onto it, and the screen is centred on the sheet's centre with the print scale as its
// factor (limited like every screen to [0.01, 1000]). A paper millimetre p then lands p x scale
// millimetres from the centre of the printable area.
KIV_CORE_API void KivSetUpPrintView(CKivViewState& view, const KivPrintPage& page,
                                    double printScale);

// While it lives every layer of the drawing draws with its print width (dots) in place of its
// screen width; the widths are put back however the printing ends.
class KIV_CORE_API KivPrintWidths {
public:
    explicit KivPrintWidths(const CKivConfig& drawing);
    ~KivPrintWidths();
    KivPrintWidths(const KivPrintWidths&) = delete;
    KivPrintWidths& operator=(const KivPrintWidths&) = delete;

private:
    void Swap();
    const CKivConfig& drawing_;
};

// Prints the drawing on one page through a view of its own: the layers shown are those the
// window the command came from shows, except the auxiliary write layer, which is printed
// exactly when the print settings ask for it. Elements only: no desk, paper, marks, axes,
// guides or feedback. Layer colours (black when the print settings ask for it), print widths in
// dots. hooks (may be null) draws the texts and embedded items. Nothing is drawn on a page of no
// size. The drawing is not marked modified.
KIV_CORE_API void KivPrintDocument(const KivViewDocument& document, const CKivViewState& shown,
                                   const CKivInst& inst, const KivPrintPage& page,
                                   KivCanvas& canvas, KivViewHooks* hooks);
