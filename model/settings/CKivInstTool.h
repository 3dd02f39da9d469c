#pragma once

#include "base/CKivAngle.h"
#include "model/KivObjApi.h"

// The tool values of the installation, section "Tool" of the profile.
class KIV_OBJ_API CKivInstTool {
public:
    CKivAngle LimitStart;       // start of the angle guide
    double LimitStep = 15.0;    // step of the angle guide, degrees, above 0
    double TargetPixel = 10.0;  // pick aperture, screen pixels
    int CircleDivide = 72;      // chords per full turn when curves become polylines
    double ZoomRatio = 150.0;   // zoom-in and zoom-out factor, percent, above 0
    int BackupFlag = 1;         // 1: a backup every BackupCount command starts
    int BackupCount = 30;       // below 1: no periodic backup
    int BackupNow = 0;          // command starts since the last backup; not stored

    CKivInstTool() = default;

    // Steps the backup counter and returns the new count; the counter starts again after it
    // reaches or passes BackupCount (the count reached is still returned): with 3, 1, 2, 3, 1,
    // 2, 3, ... A count below 1 never starts the counter again.
    int AddBackupNow();

    // A missing or unreadable value keeps its default, and so does one that would stall or
    // break the program: a step or zoom ratio of 0 or below, a circle division below 1 or
    // beyond kMaxCircleDivide. BackupNow is not touched.
    void Load_INI();
    // Rebuilds the section from empty.
    void Save_INI() const;

    // A full turn in chords of a hundredth of a degree: finer gains nothing on paper, and a
    // larger number would only make every curve a needlessly huge polyline.
    static constexpr int kMaxCircleDivide = 36000;
};
