/*
 * Carries a drawing's six information texts to and from an archive and a text file, matching them
 * by position alone.
 */
#include "model/settings/CKivCfInfo.h"

#include "base/CKivFile.h"
#include "model/settings/CKivArchive.h"
#include "model/settings/KivXdf4Line.h"

CKivCfInfo::~CKivCfInfo() = default;

void CKivCfInfo::Serialize(CKivArchive& ar) {
    if (ar.IsStoring()) {
        ar << Title << Title2 << Title3 << Date << Remarks << Author;
    } else {
        ar >> Title >> Title2 >> Title3 >> Date >> Remarks >> Author;
    }
}

int CKivCfInfo::Xdf4Load(CKivFile& file) {
    // Xdf4Save walks the same list; a different order here would put texts into the wrong fields.
    for (CKivStream* text : {&Title, &Title2, &Title3, &Date, &Remarks, &Author}) {
        CKivStream line;
        if (!file.GetString(line)) return 0;
        *text = line;
    }
    return 1;
}

int CKivCfInfo::Xdf4Save(CKivFile& file) const {
    for (const CKivStream* text : {&Title, &Title2, &Title3, &Date, &Remarks, &Author}) {
        if (!file.PutString(KivXdf4Line({*text}))) return 0;
    }
    return 1;
}
