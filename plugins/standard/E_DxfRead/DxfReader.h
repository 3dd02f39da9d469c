#pragma once

// Reads an ASCII DXF file: the layer table (which drawing layer each DXF layer's entities go
// to, chosen by the layer's colour), the block definitions (kept in memory) and the entities,
// which it hands to a sink in drawing units (a DXF point (x, y) is the drawing point (x, y)).
// Z coordinates, extrusions, line types, colours other than through the layer, widths and bulges
// are not read.
//
// The file is outside input: a value line is cut at kMaxLine bytes (at a CP932 character
// boundary; the rest of the line is skipped), a number that does not read as a finite number is
// 0, every loop reads a pair per turn and stops at the end of the file, and what is kept in
// memory is bounded. Texts stay CP932 as the file has them.

#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "base/CKivPoint.h"

// What the entities of the ENTITIES section become. Each writer gives false when the element
// could not be written, which ends the reading as failed.
class DxfSink {
public:
    virtual ~DxfSink() = default;
    // The layer (0 to 6) of the entity whose elements follow.
    virtual void SetLayer(int layer) = 0;
    virtual bool Line(const CKivPoint& from, const CKivPoint& to) = 0;
    virtual bool Circle(const CKivPoint& centre, double radius) = 0;
    // Counter-clockwise from start to end, degrees.
    virtual bool Arc(const CKivPoint& centre, double radius, double start, double end) = 0;
    virtual bool Point(const CKivPoint& position) = 0;
    // height in drawing units, widthFactor as group 41 gives it, angle in degrees.
    virtual bool Text(const CKivPoint& position, double height, double widthFactor, double angle,
                      const std::string& text) = 0;
};

struct DxfLayerEntry {
    std::string name;
    int layer = 0;  // colour number % 7, sign kept
};

struct DxfBlockNode {
    enum Kind { kLine, kArc, kCircle, kText, kPoint, kInsert };
    int kind = kLine;
    int layer = 0;
    CKivPoint p1;           // start, centre, position or insertion point
    CKivPoint p2;           // end of a line; x and y scale of an insert
    double radius = 0.0;    // also a text's height
    double start = 0.0;     // arc start; a text's width factor
    double end = 0.0;       // arc end
    double angle = 0.0;     // text or insert rotation, degrees
    std::string text;       // a text's characters or an insert's block name
};

struct DxfBlock {
    std::string name;
    CKivPoint base;
    std::vector<DxfBlockNode> nodes;
};

class DxfReader {
public:
    static constexpr std::size_t kMaxLine = 1023;
    // Nodes kept over all blocks; further ones are dropped. Nothing is drawn from them, and a
    // hostile file must not turn a few bytes per entity into a lot of memory.
    static constexpr std::size_t kMaxBlockNodes = 1u << 20;

    DxfReader(std::FILE* file, DxfSink& sink) : file_(file), sink_(sink) {}

    // True when the file ended with a code 0 "EOF". Elements written before a failure stay.
    bool Read();

    const std::vector<DxfLayerEntry>& Layers() const { return layers_; }
    const std::vector<DxfBlock>& Blocks() const { return blocks_; }
    std::size_t BlockNodes() const { return nodes_; }

private:
    // The values of one entity's group codes.
    struct Groups;

    bool NextPair();
    bool ReadLine(std::string& line);
    bool Is(int code, std::string_view keyword) const;
    bool AtSectionEnd() const;

    bool SkipSection();
    bool ReadTables();
    bool ReadLayerTable();
    bool ReadBlocks();
    bool ReadBlock();
    bool ReadEntities();
    bool Dispatch();
    bool ReadGroups(Groups& groups);
    bool ReadPolyline();
    bool SkipEntity();

    int LookupLayer(const std::string& name) const;
    bool Enter(const Groups& groups);  // sets the layer in the drawing; false in a block
    void Store(DxfBlockNode node);
    bool WriteLine(int layer, const CKivPoint& from, const CKivPoint& to);

    std::FILE* file_;
    DxfSink& sink_;

    int code_ = 0;
    int integer_ = 0;
    double real_ = 0.0;
    std::string text_;  // the value line without its line break
    std::string line_;

    std::vector<DxfLayerEntry> layers_;
    std::vector<DxfBlock> blocks_;
    std::size_t nodes_ = 0;
    bool drawing_ = false;  // entities go to the drawing (ENTITIES), not to the last block
    bool storing_ = false;  // the block being read is kept
};
