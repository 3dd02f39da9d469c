/*
 * Prints a drawing by pointing a temporary view at the page and letting the normal renderer draw
 * through it. The view's layer flags are settled first, then its scale, and last the drawing runs
 * with print widths in force. Those widths are exchanged in the drawing's own layers, which the
 * windows share, so no window may paint from it until printing has ended.
 */
#include "app/engine/print/KivPrintPage.h"

#include <cmath>

#include "app/engine/view/CKivRenderer.h"
#include "app/engine/view/CKivViewState.h"
#include "app/engine/view/KivViewDocument.h"
#include "base/CKivList.h"
#include "model/settings/CKivConfig.h"
#include "model/settings/CKivLayer.h"

namespace {

// The view adds a margin of 5 % on each side to its extent; the page must not have one.
constexpr double kMargin = 1.1;

// NaN and infinity fail as well, so neither can reach the scale computation.
bool Positive(double v) { return std::isfinite(v) && v > 0.0; }

}  // namespace

int KivPrinterSheet(const KivPrinterPaper& paper, CKivPoint& sheet) {
    if (paper.known == 0 || !Positive(paper.size.x) || !Positive(paper.size.y)) return 0;
    // A paper listed as 210 x 297 becomes 297 x 210 in landscape; any other orientation value
    // counts as upright.
    sheet = paper.orientation == KIV_ORIENT_LANDSCAPE ? CKivPoint(paper.size.y, paper.size.x)
                                                      : paper.size;
    return 1;
}

bool KivPrintPage::IsUsable() const {
    return Positive(dots.x) && Positive(dots.y) && Positive(millimetres.x) &&
           Positive(millimetres.y);
}

void KivSetUpPrintView(CKivViewState& view, const KivPrintPage& page, double printScale) {
    view.SetAreaSize(page.dots);
    // Dividing first cancels the view's margin: 220 mm becomes 200, which the view widens to 220
    // again.
    view.SetExtent(page.millimetres / kMargin);
    // The home record is refused as equal when the scale is 1; it is in force already.
    view.PushScreen(CKivScreen(CKivPoint(0.0, 0.0), printScale));
}

KivPrintWidths::KivPrintWidths(const CKivConfig& drawing) : drawing_(drawing) { Swap(); }

KivPrintWidths::~KivPrintWidths() { Swap(); }

// Exchanges the two widths of each layer, so a second call restores both. That is why the
// constructor and the destructor can share it, and why two live objects on one drawing would
// cancel out.
void KivPrintWidths::Swap() {
    const CKivList<CKivLayer*>* layers = drawing_.Layer.GetLayerList();
    for (CKivNode* position = layers->GetHeadPosition(); position;) {
        CKivLayer* layer = layers->GetNext(position);
        const int width = layer->GetWidth();
        layer->SetWidth(layer->GetPrint());
        layer->SetPrint(width);
    }
}

void KivPrintDocument(const KivViewDocument& document, const CKivViewState& shown,
                      const CKivInst& inst, const KivPrintPage& page, KivCanvas& canvas,
                      KivViewHooks* hooks) {
    if (!page.IsUsable()) return;
    const CKivConfig& drawing = document.GetDrawing();
    CKivViewState view(inst);
    view.SetDocument(&document);
    // The layers hidden in the window are not printed: its flags replace the layers' own.
    view.UpdateDisplayers();
    // The flags are matched by index, so they are taken over only when both views have equally
    // many; otherwise the layers' own flags stay. The auxiliary layer is set afterwards, or this
    // copy would overwrite it.
    if (shown.GetDisplayers().size() == view.GetDisplayers().size())
        view.GetDisplayers() = shown.GetDisplayers();
    const int aux = drawing.Layer.WriteAux;
    if (aux >= 0 && aux < static_cast<int>(view.GetDisplayers().size()))
        view.GetDisplayers()[static_cast<std::size_t>(aux)].SetDisplay(
            drawing.Print.PrintAux != 0 ? 1 : 0);
    KivSetUpPrintView(view, page, view.GetPrintScale());

    CKivRenderer renderer(view, inst);
    renderer.SetHooks(hooks);
    renderer.AttachCanvas(&canvas);
    {
        KivPrintWidths widths(drawing);
        renderer.DrawDocument(nullptr);
    }
    renderer.DetachCanvas();
}
