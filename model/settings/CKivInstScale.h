#pragma once

#include "base/CKivList.h"
#include "base/CKivStream.h"
#include "model/KivObjApi.h"
#include "model/settings/CKivScale.h"

// A named drawing scale of the installation.
class KIV_OBJ_API CKivScaleEntry {
public:
    CKivStream name;  // CP932
    CKivScale scale;
};

// The named drawing scales of the installation, section "Scale" of the profile (one key per
// scale, the key being its name, the value "numerator,denominator").
class KIV_OBJ_API CKivInstScale {
public:
    // In the order of the section's keys. Entries are heap objects owned by this object, made
    // and freed with new and delete.
    CKivList<CKivScaleEntry*> Scales;

    CKivInstScale() = default;
    CKivInstScale(const CKivInstScale& other);
    CKivInstScale& operator=(const CKivInstScale& other);
    ~CKivInstScale();

    // Each getter first deletes what the list holds, then fills it with heap copies that the
    // caller owns, in list order.
    void GetStyleList(CKivList<CKivStream*>& names) const;
    void GetScaleList(CKivList<CKivScale*>& scales) const;

    // The first entry whose ratio lies within 1e-8 of the scale's; -1 when none.
    int GetType(const CKivScale& scale) const;
    // The scale of entry i; 1/1 for -1 and for any number that is not an entry.
    CKivScale GetScale(int i) const;
    // The name of the entry GetType finds, else the scale as "1 / 300".
    CKivStream GetName(const CKivScale& scale) const;

    // Reads the scales; a section without keys gives the built-in scales from 1 / 200 to
    // 10 / 1. A value that is not two numbers above 0 gives 1 / 1.
    void Load_INI();
    // Rebuilds the section from empty. Every scale keeps its own key: a name the profile would
    // refuse, or that equals an earlier scale's name without regard to case, is written in a
    // distinguishing form (see KivNamedKeys), and reads back under that name.
    void Save_INI() const;
};
