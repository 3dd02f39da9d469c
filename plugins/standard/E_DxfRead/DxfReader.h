#pragma once

// Reads an ASCII DXF file: the header's version (which says how the texts are encoded), the
// layer table (which drawing layer each DXF layer's entities go to, chosen by the layer's
// colour), the block definitions, and the entities, which it hands to a sink in drawing units (a
// DXF point (x, y) is the drawing point (x, y)). A block reference (INSERT, and a DIMENSION,
// whose picture is an anonymous block) is drawn as its block's entities placed, turned, scaled
// and repeated as the reference says. Entities whose extrusion is not +Z are placed by DXF's
// arbitrary-axis rule. A polyline's bulges make its segments arcs; a mesh is drawn as its edges.
// Entities of paper space (a sheet layout, not the model) are left out and counted. Line types,
// colours other than through the layer and widths are not read; entities of other kinds are
// counted by kind and passed over.
//
// The file is outside input: a value line is cut at kMaxLine bytes (at a character boundary; the
// rest of the line is skipped), a number that does not read as a finite number is 0, every loop
// reads a pair per turn and stops at the end of the file, what blocks keep in memory is bounded,
// and drawing blocks stops at a nesting depth; a block that refers to itself, directly or through
// others, is not drawn again inside itself. What the file writes itself (its entities, each
// vertex of a polyline) is paid for by its own bytes and always made. Only what references
// multiply spends the budget of the import, a fixed amount sized to what one import may cost the
// machine: bytes that make nothing buy none of it. An ellipse (a circle or an arc on a tilted
// plane), which costs many lines, spends it too. What the budget no longer covers is left out and
// counted, and so is all of it that follows; the file's other entities are still made.
// Whatever the file, reading stops before the process runs short of memory (a bare 3DFACE makes
// four lines from nine bytes, a bare VERTEX one line from nine): what was made stays. A polyline
// of the entities is drawn as its vertices come, so that only its lines take memory; one of a
// block keeps its vertices while the blocks' memory has room for them.
//
// Texts reach the sink in CP932: a file before AC1021 holds them so already, a later one in
// UTF-8, which is converted; "\U+XXXX" escapes and the "%%" control codes of a text are decoded.
// A character CP932 cannot hold becomes '?'.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <deque>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "base/CKivPoint.h"
#include "platform/MemoryRoom.h"

class CKivEllipse;

// What the entities become. Each writer gives false when the element could not be written,
// which ends the reading as failed.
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
    // Which point of its block the position of the texts that follow is, as CKivFont's base
    // position counts it (column + 3 * row, from the left and the bottom).
    virtual void SetTextAlignment(int /*basePos*/) {}
    // A circle or an arc seen through unequal scales or a tilted extrusion. A sink that has no
    // ellipses gets its chords as lines.
    virtual bool Ellipse(const CKivEllipse& ellipse);
};

// A vertex of a polyline and the bulge of the segment that starts at it: the tangent of a quarter
// of the segment's arc, counter-clockwise when positive, 0 for a straight segment.
struct DxfVertex {
    CKivPoint at;
    double bulge = 0.0;
};

struct DxfLayerEntry {
    std::string name;
    int layer = 0;  // colour number % 7, sign kept
};

// The groups of one entity that the drawing needs, kept for blocks until they are drawn.
struct DxfEntity {
    std::string kind;  // as the file names it
    int layer = 0;     // the drawing layer its DXF layer chooses
    bool onLayerZero = false;  // DXF layer "0": inside a block, the reference's layer
    bool hasText = false;
    bool hasAlignment = false;  // group 11 was given
    bool outgrown = false;      // a polyline of a block with more vertices than blocks may keep
    bool paperSpace = false;    // 67: of a sheet layout, not of the model
    std::string text;           // group 1, CP932
    std::string name;           // group 2: a block's name
    CKivPoint corner[4];        // groups 10/20 to 13/23
    double elevation = 0.0;     // group 30
    double height = 0.0;        // 40: also a radius
    double factor = 0.0;        // 41: a text's width factor, a reference's x scale
    double scaleY = 0.0;        // 42
    double columnSpacing = 0.0, rowSpacing = 0.0;  // 44, 45
    double angle = 0.0;         // 50
    double end = 0.0;           // 51
    int flags = 0;              // 70: also a reference's column count
    int rows = 0;               // 71: a reference's row count, a polygon mesh's M
    int horizontal = 0;         // 72: a polygon mesh's N
    int vertical = 0;           // 73 (74 for ATTRIB)
    double extrusion[3] = {0.0, 0.0, 1.0};  // 210, 220, 230
    // Of a POLYLINE: its vertices in turn, or a mesh's edges two by two.
    std::vector<DxfVertex> vertices;
};

struct DxfBlock {
    std::string name;
    CKivPoint base;
    // A deque: a block that grows does not hold its old and new copies at once. Its move may
    // allocate and so may throw: a vector of blocks would copy every block whenever it grew.
    std::deque<DxfEntity> entities;
};

// What an import made and what it passed over.
struct DxfCounts {
    int lines = 0, circles = 0, arcs = 0, ellipses = 0, points = 0, texts = 0;
    std::map<std::string, int> skipped;  // entities by kind, as the file names them
    std::map<std::string, int> paperSpace;  // entities of paper space left out, by kind
    // Entities of the ENTITIES section not made in full because the budget was spent, by kind:
    // references, and circles and arcs that became ellipses.
    std::map<std::string, int> leftOut;
    std::size_t tooDeep = 0;  // references not drawn because blocks were nested too deep
    std::size_t notKept = 0;  // entities of blocks not kept because the blocks' memory was full
    int Made() const { return lines + circles + arcs + ellipses + points + texts; }
};

class DxfReader {
public:
    enum class Result {
        Read,        // up to the code 0 "EOF"
        NotDxf,      // no group structure, or no section before the end
        Binary,      // the binary form of DXF
        EndedEarly,  // the file ended before its "EOF"
        Damaged,     // a group code that is no number, at FailedLine()
        WriteFailed, // the sink refused an element, at FailedLine()
        ShortOfMemory,  // stopped at FailedLine() before the process ran short of memory
    };

    static constexpr std::size_t kMaxLine = 1023;
    // The memory, in bytes, that the entities kept for blocks may take; entities beyond it are
    // not kept. A kept entity takes some 330 bytes and reads from as few as seven, so that
    // without a bound a few megabytes of file would fill the memory; this holds some 400,000.
    static constexpr std::size_t kMaxBlockBytes = std::size_t{1} << 27;
    // How deep block references may nest.
    static constexpr int kMaxDepth = 16;
    // The budget of what references make in one import, in the work of one line element. A
    // million lines made through references take about half a second to make, a fifth of one to
    // show, and 310 MB; with the blocks' memory full as well, one import takes about a second
    // and 500 MB. An ellipse costs as much to make as kEllipseWork lines (some 20 us and up to
    // 6 KB), a text as two and more by its length (long texts are slow to show). Each entity of
    // a block that is drawn without making an element, and each cell of an empty block, spends
    // one as well.
    static constexpr std::size_t kReferenceWork = std::size_t{1} << 20;
    static constexpr std::size_t kEllipseWork = 64;
    static constexpr std::size_t TextWork(std::size_t bytes) { return 2 + bytes / 32; }

    DxfReader(std::FILE* file, DxfSink& sink) : file_(file), sink_(sink) {}

    // Elements written before a failure stay.
    Result Read();

    // The line of the file where reading stopped (1 for the first).
    std::size_t FailedLine() const { return failedLine_; }
    const DxfCounts& Counts() const { return counts_; }
    const std::vector<DxfLayerEntry>& Layers() const { return layers_; }
    // The memory the entities kept for blocks take, as kMaxBlockBytes counts it.
    std::size_t BlockBytes() const { return blockBytes_; }

private:
    struct Place;

    bool NextPair();
    bool ReadLine(std::string& line);
    bool Is(int code, std::string_view keyword) const;
    bool AtSectionEnd() const;
    bool Fail(Result result);

    bool ReadHeader();
    bool SkipSection();
    bool ReadTables();
    bool ReadLayerTable();
    bool ReadBlocks();
    bool ReadBlock();
    bool ReadEntities();
    bool ReadEntity(DxfEntity& entity, const Place* drawnAt = nullptr);
    bool ReadGroups(DxfEntity& entity);
    bool ReadVertices(DxfEntity& polyline, const Place* drawnAt);
    bool Keep(DxfEntity& polyline, const DxfVertex& vertex);
    bool MeshEdge(DxfEntity& polyline, const Place* drawnAt, const CKivPoint& from,
                  const CKivPoint& to);
    bool PolygonMesh(DxfEntity& mesh, const Place* drawnAt, const std::deque<CKivPoint>& points);
    int LookupLayer(const std::string& name) const;
    void Store(DxfEntity entity);

    Place Own(const DxfEntity& entity, const Place& place);
    bool Draw(const DxfEntity& entity, const Place& place);
    bool DrawReference(const DxfEntity& entity, const Place& place);
    bool DrawText(const DxfEntity& entity, const Place& place);
    bool DrawCircle(const Place& place, const CKivPoint& centre, double radius, double start,
                    double end, bool whole);
    bool DrawLine(const Place& place, const CKivPoint& from, const CKivPoint& to);
    bool DrawSegment(const Place& place, const DxfVertex& from, const CKivPoint& to);
    bool Made(bool written, int& count);
    bool Afford();
    bool Spend(const Place& place, std::size_t work);
    bool SpendBudget(std::size_t work);
    void Skip(const std::string& kind);

    std::FILE* file_;
    DxfSink& sink_;

    int code_ = 0;
    int integer_ = 0;
    double real_ = 0.0;
    std::string text_;  // the value line without its line break
    std::string line_;
    bool codeLineRead_ = false;  // line_ holds the code line of the next pair already
    std::size_t lineNumber_ = 0;
    std::size_t pairs_ = 0;
    bool utf8_ = false;     // AC1021 and later: texts are UTF-8
    bool sections_ = false; // a section was met
    Result result_ = Result::Read;
    std::size_t failedLine_ = 0;

    std::vector<DxfLayerEntry> layers_;
    std::map<std::string, int> layerIndex_;  // by name: the first entry's |layer|
    std::deque<DxfBlock> blocks_;  // never moved as it grows: see DxfBlock
    std::map<std::string, std::size_t> blockIndex_;  // by the name in upper case
    std::vector<std::size_t> drawing_;               // the blocks being drawn, outermost first
    std::size_t blockBytes_ = 0;
    std::size_t spent_ = 0;  // of the budget; all of it once something did not fit
    bool cut_ = false;       // the budget stopped the entity being drawn
    kiv::platform::MemoryWatch memory_;
    DxfCounts counts_;
};
