#include "plugins/civil/balloon/CRebarBarList.h"

#include <cmath>
#include <cstring>
#include <string>

#include "app/engine/lx/KivLx.h"
#include "base/CKivStream.h"
#include "base/KivNumberText.h"
#include "plugins/civil/balloon/CRebarBalloon.h"
#include "platform/Cp932.h"
#include "plugins/frame/KivPluginNumbers.h"

namespace {

constexpr struct {
    const char* name;
    double weight;
} kBuiltIn[] = {
    {"\x83\xd3" "6", 0.222}, {"\x83\xd3" "9", 0.499}, {"\x83\xd3" "13", 1.04},
    {"\x83\xd3" "16", 1.58}, {"\x83\xd3" "19", 2.23}, {"\x83\xd3" "22", 2.98},
    {"\x83\xd3" "25", 3.85}, {"\x83\xd3" "28", 4.83}, {"\x83\xd3" "30", 5.55},
    {"\x83\xd3" "32", 6.31},
    {"D10", 0.56}, {"D13", 0.995}, {"D16", 1.56}, {"D19", 2.25}, {"D22", 3.04},
    {"D25", 3.98}, {"D29", 5.04}, {"D32", 6.23}, {"D35", 7.51}, {"D38", 8.95},
};

// A list from the profile is outside input: rows past this are left out.
constexpr int kMaxRows = 200;

// The number at the front of text; 0 when there is none or it is not finite.
double Weight(const std::string& text) {
    double value = 0.0;
    return kiv::ParseDouble(text, value) && std::isfinite(value) ? value : 0.0;
}

// The decimal value at the front of text, as atoi reads it, within -99999 .. 99999.
int Diameter(const char* text) { return kiv::plugin::LeadingInt(text, -99999, 99999); }

}  // namespace

CRebarBarList::CRebarBarList() {
    CKivStream key("RC_KGM"), section(kRebarSection), empty, own;
    LX_ini_get_text(&key, &own, &empty, &section);
    if (own.IsEmpty()) {
        for (const auto& row : kBuiltIn) Add(row.name, row.weight);
        return;
    }
    // A list of its own: name and unit weight pairs, separated by commas or blanks.
    while (GetCount() < kMaxRows) {
        const std::string name = own.NextToken();
        if (name.empty()) break;
        Add(name.c_str(), Weight(own.NextToken()));
    }
}

void CRebarBarList::Add(const char* name, double weight) {
    // A name must fit the dialogs' bar name buffer.
    const std::string_view text(name);
    const std::size_t n =
        kiv::platform::CharBoundaryBefore(text, CRebarBalloon::kTextSize - 1);
    names.AddTail(new CKivStream(text.substr(0, n)));
    weights.AddTail(new double(weight));
}

bool BarKindFromName(const char* name, int& kind) {
    if (name == nullptr) return false;
    if (name[0] == 'D') {
        kind = 100 + Diameter(name + 1);
        return true;
    }
    const std::size_t phi = std::strlen(kRoundBar);
    if (std::strncmp(name, kRoundBar, phi) == 0) {
        kind = Diameter(name + phi);
        return true;
    }
    return false;
}
