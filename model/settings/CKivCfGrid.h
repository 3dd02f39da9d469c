#pragma once

#include "base/CKivPoint.h"
#include "model/KivObjApi.h"

class CKivArchive;
class CKivFile;

// The Grid section of a drawing: grid pitch and origin, paper millimetres.
class KIV_OBJ_API CKivCfGrid {
public:
    CKivPoint Pitch;      // grid spacing in x and y
    CKivPoint Origin;     // the paper point that real (0, 0) maps to
    // The origin as the new-drawing defaults gave it, so the grid page can put the origin back.
    // Written nowhere: a drawing read from a file keeps the one the profile gave.
    CKivPoint Reference;

    CKivCfGrid() = default;
    CKivCfGrid(const CKivCfGrid&) = default;
    CKivCfGrid& operator=(const CKivCfGrid&) = default;
    virtual ~CKivCfGrid();
    // Origin, pitch.
    virtual void Serialize(CKivArchive& ar);
    // One line: origin, pitch. 1, or 0 when the line is missing.
    virtual int Xdf4Load(CKivFile& file);
    virtual int Xdf4Save(CKivFile& file) const;

    // Keys "Grid" (pitch, default 10,10) and "Origin" (default 0,0); the reference point
    // becomes the origin.
    void Load(const char* section);
    void Save(const char* section) const;
};
