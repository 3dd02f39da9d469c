#pragma once

#include <functional>
#include <istream>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/CKivLine.h"
#include "base/CKivPoint.h"
#include "base/CKivStream.h"
#include "model/elements/KivGroupDepthLimit.h"
#include "platform/MemoryRoom.h"

class CKivDoc;
class CKivObject;

// Reads a drawing in the older text form of the XDF format (versions 3.0 and 3.5) into a
// document through the plug-in interface: 100 new layers stand for the file's layers 0-99, the
// sections set the drawing's settings, and the element section's elements land at the sheet
// positions (paper mm) the file gives. The drawing's frame and information (paper, scale, grid,
// origin and the information texts) take the file's only when the whole file was read; until
// then, and after a file that breaks off, the drawing keeps its own.
//
// The file is outside input. A line longer than kMaxLineBytes is damage, not a line; every
// count is only a promise of lines that must follow, so nothing is reserved from it; a layer
// number must name one of the file's 100 layers; groups nest no deeper than kMaxGroupDepth.
// The first line that cannot be read ends the import there: what was made before it stays in
// the drawing (one undo step takes it back), and the result says so and where. So does what was
// made when reading stopped before the process ran short of memory.
//
// Angles in element data are radians; those of the [STRING] and [NUMBER] sections are degrees,
// as the styles hold them.
class CXdf3Reader {
public:
    enum class Result {
        Read,        // the whole file, to "[END]" or its end
        CannotOpen,  // nothing changed
        NotXdf3,     // no version mark on the first line: nothing changed
        LayersFull,  // the drawing's layer table could not take the file's 100 layers
        Stopped,     // a line could not be read: see StoppedAt
        ShortOfMemory,  // stopped before the process ran short of memory: see Made
    };

    static constexpr std::size_t kMaxLineBytes = 65536;
    // Deeper groups could not be written to and read back from a drawing file.
    static constexpr int kMaxGroupDepth = KivGroupDepthLimit::kMaxDepth;
    // A face name is kept to this many bytes, cut at a character boundary.
    static constexpr std::size_t kMaxFaceBytes = 255;

    // path: CP932, folders divided by '/' or '\'.
    Result Import(CKivDoc* doc, const CKivStream& path);
    Result Import(CKivDoc* doc, std::istream& in);
    // The line (counted from 1, comments included) that ended the last import, or the line
    // after the last one when the file ended where a line was needed; 0 unless it Stopped.
    int StoppedAt() const { return stoppedAt_; }
    // The elements of the element sections the last import made.
    std::size_t Made() const { return made_; }

private:
    using Section = bool (CXdf3Reader::*)(std::string_view value);
    using Element = CKivObject* (CXdf3Reader::*)(int depth);
    struct SectionRow {
        const char* keyword;
        Section read;  // null: the end of the file
    };
    struct ElementRow {
        const char* keyword;
        Element read;
    };
    static const SectionRow kSections[];
    static const ElementRow kElements[];

    // The next line that is no comment, without its line end. False at the end of the file, and
    // when the line is too long (tooLong_ tells the two apart).
    bool NextLine(std::string& line);
    Result Stop();

    bool AddLayers();
    // The drawing's layer for the file's layer number; false for a number outside 0-99.
    bool Layer(int number, int& index) const;
    bool SetLayer(int number);
    void SetPattern(int pattern);
    void SetEnds(int code);
    // n point lines, each a position on the sheet.
    bool Points(int n, std::vector<CKivPoint>& points);
    // A position on the sheet (paper mm, as the file has it) in the drawing's units and a length
    // on the sheet likewise: what the element writers take to put it there.
    CKivPoint At(const CKivPoint& sheet) const;
    CKivLine At(const CKivLine& sheet) const { return CKivLine(At(sheet.p1), At(sheet.p2)); }
    double Across(double sheet) const { return sheet / frameScale_; }

    // Sections.
    // A text of the drawing's information, stored by its setter once the file was read.
    template <void (*Set)(CKivDoc*, CKivStream*)>
    bool Info(std::string_view value) {
        frame_.push_back([text = CKivStream(value)](CKivDoc* doc) mutable { Set(doc, &text); });
        return true;
    }
    bool Paper(std::string_view value);
    bool Scale(std::string_view value);
    bool Arrow(std::string_view value);
    bool Grid(std::string_view value);
    bool Origin(std::string_view value);
    bool TextStyle(std::string_view value);
    bool NumberStyle(std::string_view value);
    bool SizeStyle(std::string_view value);
    bool SkipTable(std::string_view value);  // [LAYER] and [PEN]: ten lines, not used
    bool LayerNames(std::string_view value);
    // A special layer of the drawing and its flag: [SIZE_FLAG] the dimension layer, [AUX_FLAG]
    // the auxiliary one.
    template <int (*SetFlag)(CKivDoc*, int), int (*SetLayer)(CKivDoc*, int)>
    bool LayerFlag(std::string_view value);
    bool Nothing(std::string_view value);
    bool Elements(std::string_view value);

    // One element from its element line (FONT lines before it included): the element made,
    // or null when it could not be read or made. depth: of the groups around it.
    CKivObject* ReadElement(std::string line, int depth);
    CKivObject* Mark(int depth);
    CKivObject* Line(int depth);
    CKivObject* Arc(int depth);
    CKivObject* Circle(int depth);
    CKivObject* EllipticArc(int depth);
    CKivObject* Oval(int depth);
    CKivObject* Spline(int depth);
    CKivObject* Loop(int depth);
    CKivObject* Text(int depth);
    CKivObject* Hatch(int depth);
    CKivObject* Dimension(int depth);
    CKivObject* Group(int depth);
    CKivObject* Fill(int depth);

    std::istream* in_ = nullptr;
    CKivDoc* doc_ = nullptr;
    std::optional<std::string> pushedBack_;  // a section line the element section gave back
    int lineNo_ = 0;
    // How far into the file the lines read reach, bytes, of size_ (0: not told; a stream's
    // size is not known); the program is told as the reader goes.
    long long read_ = 0;
    long long size_ = 0;
    CKivStream path_;  // CP932
    bool atEnd_ = false;
    bool ranOut_ = false;  // a line was needed where the file ended
    bool tooLong_ = false;
    int stoppedAt_ = 0;
    std::size_t made_ = 0;
    kiv::platform::MemoryWatch memory_;

    CKivStream faceName_;
    // Settings of the drawing's frame and information, in file order, for a file read whole.
    std::vector<std::function<void(CKivDoc*)>> frame_;
    int scaleNum_ = 1;
    int scaleDen_ = 1;
    CKivPoint origin_;
    // The drawing's scale (paper mm per drawing unit) and origin while the file is read.
    double frameScale_ = 1.0;
    CKivPoint frameOrigin_;
    int version_ = 300;
    int firstLayer_ = 0;
};
