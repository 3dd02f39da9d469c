#pragma once

#include "app/engine/KivCoreApi.h"
#include "app/engine/view/KivCanvas.h"

class CKivFont;
class CKivOleItem;
class CKivPoint;
class CKivRenderer;
class CKivStream;

// The pictures a view shows that other parts of the program draw: the guides, the command
// engine's feedback, texts and embedded items. Each draws through the renderer it is handed,
// with the renderer's current colour, pen and raster operation; a hook left out draws nothing.
class KIV_CORE_API KivViewHooks {
public:
    virtual ~KivViewHooks();

    // The guides of the view's guide mode, in exclusive or.
    virtual void DrawGuides(CKivRenderer& renderer);
    // The command engine's overlay for this view, in exclusive or; a second call erases it.
    virtual void DrawRubber(CKivRenderer& renderer);
    // A text atom; base point in the units of the current transform, text CP932.
    virtual void DrawText(CKivRenderer& renderer, const CKivPoint& base, const CKivStream& text,
                          const CKivFont& font);
    // An embedded item draws itself into its frame's pixel box.
    virtual void DrawOleItem(CKivRenderer& renderer, const CKivOleItem* item,
                             const KivPixelBox& box);
};
