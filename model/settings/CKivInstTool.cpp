#include "model/settings/CKivInstTool.h"

#include <limits>

#include "model/settings/KivProfile.h"

namespace {

const char kSection[] = "Tool";

double Positive(const char* key, double defaultValue) {
    double value = ProfileGetDouble(kSection, key, defaultValue);
    return value > 0.0 ? value : defaultValue;
}

}  // namespace

int CKivInstTool::AddBackupNow() {
    // With no count to reach, the counter must still not run past the largest int.
    if (BackupNow < 0 || BackupNow == std::numeric_limits<int>::max()) BackupNow = 0;
    int now = ++BackupNow;
    // At or past the count (the count may have been lowered meanwhile) the counter starts again,
    // so a lowered count cannot stop the backups for the rest of the run.
    if (BackupCount > 0 && BackupNow >= BackupCount) BackupNow = 0;
    return now;
}

void CKivInstTool::Load_INI() {
    LimitStart = CKivAngle(ProfileGetDouble(kSection, "LimitStart", 0.0), 0);
    LimitStep = Positive("LimitStep", 15.0);
    ZoomRatio = Positive("ZoomRatio", 150.0);
    TargetPixel = ProfileGetDouble(kSection, "TargetPixel", 10.0);
    CircleDivide = ProfileGetInt(kSection, "CircleDivide", 72);
    if (CircleDivide < 1 || CircleDivide > kMaxCircleDivide) CircleDivide = 72;
    BackupFlag = ProfileGetInt(kSection, "BackupFlag", 1);
    // Taken as it stands: a count below 1 is never reached, so it means no periodic backup.
    BackupCount = ProfileGetInt(kSection, "BackupCount", 30);
}

void CKivInstTool::Save_INI() const {
    ProfileDeleteSection(kSection);
    ProfileSetDouble(kSection, "LimitStart", LimitStart.GetDeg(0));
    ProfileSetDouble(kSection, "LimitStep", LimitStep);
    ProfileSetDouble(kSection, "ZoomRatio", ZoomRatio);
    ProfileSetDouble(kSection, "TargetPixel", TargetPixel);
    ProfileSetInt(kSection, "CircleDivide", CircleDivide);
    ProfileSetInt(kSection, "BackupFlag", BackupFlag);
    ProfileSetInt(kSection, "BackupCount", BackupCount);
}
