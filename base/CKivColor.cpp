/*
 * Converts colours to and from hexadecimal stream text and runs the colour dialog through a single
 * chooser pointer shared by all colours.
 */
#include "base/CKivColor.h"

#include "base/CKivStream.h"
#include "base/KivNumberText.h"

namespace {

KivColorChooser* gChooser = nullptr;

}  // namespace

KivColorChooser::~KivColorChooser() = default;

CKivColor::CKivColor(const CKivStream& text) {
    CKivStream copy(text);
    copy >> *this;
}

int CKivColor::Dialog() {
    if (gChooser == nullptr) return 0;
    // The chooser works on a copy, so a cancel leaves rgb_ alone whatever was written to it.
    std::uint32_t chosen = rgb_;
    if (!gChooser->Choose(chosen)) return 0;
    rgb_ = chosen;
    return 1;
}

KivColorChooser* CKivColor::SetChooser(KivColorChooser* chooser) {
    KivColorChooser* previous = gChooser;
    gChooser = chooser;
    return previous;
}

CKivStream::CKivStream(const CKivColor& value)
    : CKivStream(std::string_view(kiv::FormatHex(value.GetRGB()))) {}

CKivStream& CKivStream::operator>>(CKivColor& value) {
    std::uint32_t rgb = 0;
    // An unreadable token leaves value as it was, so the text constructor keeps its initial 0.
    if (kiv::ParseHex(NextToken(), rgb)) value = CKivColor(rgb);
    return *this;
}
