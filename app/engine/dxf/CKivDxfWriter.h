#pragma once

#include <string>

#include "app/engine/KivCoreApi.h"

class CKivConfig;

// A drawing as an ASCII DXF exchange file of version AC1009: a HEADER with the version, the code
// page, the unit and the scale, TABLES with nine fixed line types, one text style and the
// drawing's layers, an empty BLOCKS section, and ENTITIES made from the draw atoms of every
// displayed element (lines, circles, arcs, texts and marks; arrowheads, embedded objects and
// frames have no entity).
//
// Coordinates and lengths are drawing units, as other programs and our own reader take them;
// $DIMSCALE and $LTSCALE carry the drawing units per paper millimetre, so that line types keep
// their paper lengths. Texts (layer names, text contents) stay CP932 and the header says so.
// Lines end in CR LF and numbers are written the same whatever the locale.
//
// The drawing is only read: neither its selection nor its views change.
class KIV_CORE_API CKivDxfWriter {
public:
    explicit CKivDxfWriter(const CKivConfig& drawing) : drawing_(drawing) {}

    // The whole file.
    std::string Write() const;
    // Writes the file at path (UTF-8) beside the old one and renames it over it: 0, or -1 when
    // it could not be written completely (a file of that name then stays as it was).
    int Save(const std::string& path) const;

private:
    const CKivConfig& drawing_;
};
