#pragma once

#include "base/CKivStream.h"
#include "model/KivObjApi.h"

class CKivArchive;
class CKivFile;

// The Info section of a drawing: its information texts (CP932). It has no new-drawing defaults.
class KIV_OBJ_API CKivCfInfo {
public:
    CKivStream Title;
    CKivStream Title2;
    CKivStream Title3;
    CKivStream Date;  // free text
    CKivStream Remarks;
    CKivStream Author;

    CKivCfInfo() = default;
    CKivCfInfo(const CKivCfInfo&) = default;
    CKivCfInfo& operator=(const CKivCfInfo&) = default;
    virtual ~CKivCfInfo();
    // The six texts in the order of the fields.
    virtual void Serialize(CKivArchive& ar);
    // Six lines, one text each. Lines are read trimmed, so blanks, commas and tabs at either end
    // of a text do not come back. 1, or 0 at the first missing line (earlier texts are kept).
    virtual int Xdf4Load(CKivFile& file);
    virtual int Xdf4Save(CKivFile& file) const;
};
