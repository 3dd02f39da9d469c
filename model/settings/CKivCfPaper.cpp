/*
 * Keeps a drawing's paper size, scale and unit in an archive, a text file and a profile section,
 * and turns the paper between portrait and landscape. A scale travels as its two integer terms,
 * and the helpers here rebuild it through the constructor on each read. In the text file the scale
 * shares its line with the unit, so the order of reading matters.
 */
#include "model/settings/CKivCfPaper.h"

#include <cstdint>
#include <utility>

#include "base/CKivFile.h"
#include "model/settings/CKivArchive.h"
#include "model/settings/KivProfile.h"
#include "model/settings/KivXdf4Line.h"

namespace {

// The scale's archive form: numerator and denominator, read back through the two-term
// constructor, which computes the ratio again.
void StoreScale(CKivArchive& ar, const CKivScale& scale) {
    ar << std::uint32_t{scale.GetNumerator()} << std::uint32_t{scale.GetDenominator()};
}

void LoadScale(CKivArchive& ar, CKivScale& scale) {
    std::uint32_t numerator = 0;
    std::uint32_t denominator = 0;
    ar >> numerator >> denominator;
    scale = CKivScale(numerator, denominator);
}

// Reads the two terms off the front of text; a term the text cannot supply keeps its value.
void ReadScale(CKivStream& text, CKivScale& scale) {
    // Starting from the current terms is what lets a short text keep them: with 1 and 50 held, the
    // text "2" gives 2 and 50.
    unsigned numerator = scale.GetNumerator();
    unsigned denominator = scale.GetDenominator();
    text >> numerator >> denominator;
    scale = CKivScale(numerator, denominator);
}

}  // namespace

CKivCfPaper::~CKivCfPaper() = default;

void CKivCfPaper::Serialize(CKivArchive& ar) {
    if (ar.IsStoring()) {
        ar << PaperSize;
        StoreScale(ar, Scale);
        ar << std::int32_t{Unit};
    } else {
        ar >> PaperSize;
        LoadScale(ar, Scale);
        ar >> Unit;
    }
}

int CKivCfPaper::Xdf4Load(CKivFile& file) {
    CKivStream line;
    if (!file.GetString(line)) return 0;
    line >> PaperSize;
    if (!file.GetString(line)) return 0;
    ReadScale(line, Scale);
    // ReadScale has taken the two terms off the line, so "1,100,1" leaves the last 1 for the unit.
    line >> Unit;
    return 1;
}

int CKivCfPaper::Xdf4Save(CKivFile& file) const {
    if (!file.PutString(KivXdf4Line({CKivStream(PaperSize)}))) return 0;
    return file.PutString(KivXdf4Line({Scale.ToText(), CKivStream(Unit)}));
}

void CKivCfPaper::Load(const char* section) {
    ProfileGetText(section, "Paper", "297.0,210.0") >> PaperSize;
    CKivStream scale = ProfileGetText(section, "Scale", "1,1");
    ReadScale(scale, Scale);
    Unit = ProfileGetInt(section, "Unit", 0);
}

void CKivCfPaper::Save(const char* section) const {
    ProfileSetText(section, "Paper", CKivStream(PaperSize));
    ProfileSetText(section, "Scale", Scale.ToText());
    ProfileSetInt(section, "Unit", Unit);
}

void CKivCfPaper::SetOrient(int orientation) {
    // Both comparisons are strict, so a square paper is left alone. For 297 by 210, orientation 0
    // swaps to 210 by 297 and orientation 1 changes nothing.
    const bool swap = (orientation == 0 && PaperSize.x > PaperSize.y) ||
                      (orientation == 1 && PaperSize.x < PaperSize.y);
    if (swap) std::swap(PaperSize.x, PaperSize.y);
}
