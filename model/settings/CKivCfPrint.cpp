/*
 * Carries the print options to and from an archive, one text line and a profile section. The
 * archive and the line hold the five integers and then the ratio with no names, so a field moved
 * in one direction must move in the other too. The profile is keyed, so order is free there.
 */
#include "model/settings/CKivCfPrint.h"

#include <cstdint>

#include "base/CKivFile.h"
#include "base/CKivStream.h"
#include "model/settings/CKivArchive.h"
#include "model/settings/KivProfile.h"
#include "model/settings/KivXdf4Line.h"

CKivCfPrint::~CKivCfPrint() = default;

void CKivCfPrint::Serialize(CKivArchive& ar) {
    if (ar.IsStoring()) {
        // The integers are stored as 32 bits each; the ratio goes out as the double it is.
        ar << std::int32_t{PrintAux} << std::int32_t{PrintMono} << std::int32_t{PrintVector}
           << std::int32_t{PrintMagFlag} << std::int32_t{PrintPaper} << PrintRatio;
    } else {
        ar >> PrintAux >> PrintMono >> PrintVector >> PrintMagFlag >> PrintPaper >> PrintRatio;
    }
}

int CKivCfPrint::Xdf4Load(CKivFile& file) {
    CKivStream line;
    if (!file.GetString(line)) return 0;
    // The result reports only that a line was there, not that it supplied all six values.
    line >> PrintAux >> PrintMono >> PrintVector >> PrintMagFlag >> PrintPaper >> PrintRatio;
    return 1;
}

int CKivCfPrint::Xdf4Save(CKivFile& file) const {
    return file.PutString(KivXdf4Line({CKivStream(PrintAux), CKivStream(PrintMono),
                                       CKivStream(PrintVector), CKivStream(PrintMagFlag),
                                       CKivStream(PrintPaper), CKivStream(PrintRatio)}));
}

void CKivCfPrint::Load(const char* section) {
    // A missing key resets its field to the default given here, which equals the field's initial
    // value; earlier settings do not survive.
    PrintAux = ProfileGetInt(section, "PrintAux", 0);
    PrintMono = ProfileGetInt(section, "PrintMono", 0);
    PrintVector = ProfileGetInt(section, "PrintVector", 0);
    PrintMagFlag = ProfileGetInt(section, "PrintMagFlag", 0);
    PrintPaper = ProfileGetInt(section, "PrintPaper", 0);
    PrintRatio = ProfileGetDouble(section, "PrintRatio", 100.0);
}

void CKivCfPrint::Save(const char* section) const {
    ProfileSetInt(section, "PrintAux", PrintAux);
    ProfileSetInt(section, "PrintMono", PrintMono);
    ProfileSetInt(section, "PrintVector", PrintVector);
    ProfileSetInt(section, "PrintMagFlag", PrintMagFlag);
    ProfileSetInt(section, "PrintPaper", PrintPaper);
    ProfileSetDouble(section, "PrintRatio", PrintRatio);
}
