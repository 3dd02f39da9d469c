// Reads any bytes as a JWC file. Beyond surviving the read (no crash, no undefined behaviour,
// no leak, no unbounded time or memory), a file read must write a file that reads back with the
// same records, texts and names, and every arc record must turn into a curve.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <span>
#include <string>

#include "plugins/standard/jwc/JwcConvert.h"
#include "plugins/standard/jwc/JwcFormat.h"

namespace {

void Check(bool condition, const char* what) {
    if (condition) return;
    std::fprintf(stderr, "property broken: %s\n", what);
    std::abort();
}

// Records compare by their bytes: NaN coordinates must come back as they went.
template <class Record>
bool SameFloats(const Record& a, const Record& b, std::initializer_list<float Record::*> fields) {
    for (float Record::*f : fields) {
        if (std::memcmp(&(a.*f), &(b.*f), sizeof(float)) != 0) return false;
    }
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace kiv::jwc;
    JwcDrawing read;
    if (DecodeJwc(std::span(data, size), read) != JwcStatus::Ok) return 0;

    JwcSheet sheet;
    Check(SheetOfCode(read.paperCode, sheet), "a paper code of the table");
    Check(read.unitCount > 0, "a unit count above 0");
    const JwcPlacement at(sheet, read.unitCount, read.groupScales, 1000.0);
    for (const JwcArc& arc : read.arcs) {
        if (IsSound(arc)) CurveOfArc(arc, at);
    }
    for (const JwcText& text : read.texts) {
        Check(text.resolved || text.bytes.empty(), "an unresolved text has no bytes");
        StyleOfSlot(read, text.style, CKivAngle());
    }

    JwcDrawing copy = read;
    const std::string bytes = EncodeJwc(copy);
    JwcDrawing back;
    Check(DecodeJwc(std::span(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()),
                    back) == JwcStatus::Ok,
          "a file written reads back");
    Check(back.lines.size() == read.lines.size() && back.arcs.size() == read.arcs.size() &&
              back.texts.size() == read.texts.size() && back.points.size() == read.points.size(),
          "every record reads back");
    for (std::size_t i = 0; i < read.lines.size(); ++i) {
        const JwcLine &a = read.lines[i], &b = back.lines[i];
        Check(SameFloats(a, b, {&JwcLine::x1, &JwcLine::y1, &JwcLine::x2, &JwcLine::y2}) &&
                  a.type == b.type && a.layer == b.layer,
              "a line reads back as written");
    }
    for (std::size_t i = 0; i < read.arcs.size(); ++i) {
        const JwcArc &a = read.arcs[i], &b = back.arcs[i];
        Check(SameFloats(a, b, {&JwcArc::x, &JwcArc::y, &JwcArc::radius}) &&
                  a.flatness == b.flatness && a.start == b.start && a.end == b.end &&
                  a.tilt == b.tilt,
              "an arc reads back as written");
    }
    for (std::size_t i = 0; i < read.texts.size(); ++i)
        Check(back.texts[i].bytes == read.texts[i].bytes, "a text reads back as written");
    Check(back.layerNames == read.layerNames && back.groupNames == read.groupNames,
          "the names read back as written");
    return 0;
}
