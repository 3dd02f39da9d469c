/*
 * Reads and writes three path texts under fixed keys, passing them on as they stand without
 * resolving or checking them.
 */
#include "model/settings/CKivInstFile.h"

#include "model/settings/KivProfile.h"

namespace {

const char kSection[] = "File";

}  // namespace

void CKivInstFile::Load_INI() {
    PlanFolder = ProfileGetText(kSection, "PlanFolder", "..\\Plan");
    PartsFolder = ProfileGetText(kSection, "PartsFolder", "..\\Parts");
    VectorFile = ProfileGetText(kSection, "VectorFile", "..\\Vector\\tavKiv");
}

void CKivInstFile::Save_INI() const {
    // The members must hold the loaded paths by now, since the stored ones go here.
    ProfileDeleteSection(kSection);
    ProfileSetText(kSection, "PlanFolder", PlanFolder);
    ProfileSetText(kSection, "PartsFolder", PartsFolder);
    ProfileSetText(kSection, "VectorFile", VectorFile);
}
