#pragma once

#include <string>
#include <vector>

#include "model/KivObjApi.h"

// Where the installation learns which font families are installed. The system's fonts by
// default; tests install a fixed list.
class KIV_OBJ_API KivFontFaceSource {
public:
    virtual ~KivFontFaceSource();
    // The family names (UTF-8) in the order the system reports them; a family may come more
    // than once.
    virtual std::vector<std::string> Families() = 0;
};

// Installs source (not owned; null goes back to the system's fonts) and returns the one that
// was installed before (null for the system's).
KIV_OBJ_API KivFontFaceSource* KivSetFontFaceSource(KivFontFaceSource* source);

// The installed source, or the system's.
KIV_OBJ_API KivFontFaceSource& KivFontFaces();
