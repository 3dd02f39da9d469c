/*
 * Starts a view's flags from its layer's, or from 0 without one.
 */
#include "model/settings/CKivDisplayer.h"

#include "model/settings/CKivLayer.h"

CKivDisplayer::CKivDisplayer(CKivLayer* layer)
    : layer_(layer),
      display_(layer != nullptr ? layer->IsShow() : 0),
      search_(layer != nullptr ? layer->IsSearch() : 0) {}
