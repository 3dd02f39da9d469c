#pragma once

#include <string>

#include "app/engine/KivCoreApi.h"

class CKivConfig;

// A drawing as an ASCII DXF exchange file: a HEADER with the dimension scale, TABLES with nine
// fixed line types, one text style and the drawing's layers, an empty BLOCKS section, and
// ENTITIES made from the draw atoms of every displayed element (lines, circles, arcs, texts and
// marks; arrowheads, embedded objects and frames have no entity).
//
// Coordinates and lengths are paper millimetres; $DIMSCALE carries the drawing units per paper
// millimetre. Texts (layer names, text contents) stay CP932. Lines end in CR LF and numbers are
// written the same whatever the locale, so the file is the one other programs expect.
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
