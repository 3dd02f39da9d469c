#pragma once

// The bar names the balloon dialogs offer, with their unit weights, and the way back from a
// chosen name to a bar kind.

#include "base/CKivStream.h"
#include "plugins/frame/KivOwnedList.h"

class CRebarBarList {
public:
    // The twenty built-in rows (round bars, then deformed bars) unless the shared profile
    // section holds a list of its own under RC_KGM: "name,kg/m,name,kg/m,...".
    CRebarBarList();
    CRebarBarList(const CRebarBarList&) = delete;
    CRebarBarList& operator=(const CRebarBarList&) = delete;

    int GetCount() const { return names.GetCount(); }

    kiv::plugin::OwnedList<CKivStream> names;  // CP932: what the bar combo boxes show
    kiv::plugin::OwnedList<double> weights;    // kg/m, same order

private:
    void Add(const char* name, double weight);
};

// The bar kind a name stands for (CP932): "D13" gives 113, "\x83\xd3" "9" (phi 9) gives 9. False
// for a name beginning with anything else; kind is then unchanged.
bool BarKindFromName(const char* name, int& kind);
