// Reads any bytes as a DXF file. Beyond surviving the read (no crash, no undefined behaviour,
// no leak, no unbounded time or memory), everything handed on must be usable as it stands:
// finite numbers, a layer of the seven the colours choose, texts within the line limit, the
// blocks kept within their bound, and no more made than the file's own bytes pay for and the
// budget of references allows: the sink weighs what it is handed by itself, so that a way round
// the reader's accounting is found like a crash.

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "base/CKivEllipse.h"
#include "plugins/standard/E_DxfRead/DxfReader.h"

namespace {

void Check(bool condition, const char* what) {
    if (condition) return;
    std::fprintf(stderr, "property broken: %s\n", what);
    std::abort();
}

bool Finite(const CKivPoint& p) { return std::isfinite(p.x) && std::isfinite(p.y); }

class CheckingSink final : public DxfSink {
public:
    void SetLayer(int layer) override { Check(layer >= 0 && layer <= 6, "a layer from 0 to 6"); }
    bool Line(const CKivPoint& from, const CKivPoint& to) override {
        Check(Finite(from) && Finite(to), "finite line");
        work += 1;
        return true;
    }
    bool Circle(const CKivPoint& centre, double radius) override {
        Check(Finite(centre) && std::isfinite(radius), "finite circle");
        work += 1;
        return true;
    }
    bool Arc(const CKivPoint& centre, double radius, double start, double end) override {
        Check(Finite(centre) && std::isfinite(radius) && std::isfinite(start) &&
                  std::isfinite(end),
              "finite arc");
        work += 1;
        return true;
    }
    bool Ellipse(const CKivEllipse& e) override {
        Check(Finite(e.oval.centre) && Finite(e.oval.radii) &&
                  std::isfinite(e.oval.rotation.GetDeg(0)),
              "finite ellipse");
        work += DxfReader::kEllipseWork;
        return true;
    }
    bool Point(const CKivPoint& position) override {
        Check(Finite(position), "finite point");
        work += 1;
        return true;
    }
    bool Text(const CKivPoint& position, double height, double widthFactor, double angle,
              const std::string& text) override {
        Check(Finite(position) && std::isfinite(height) && std::isfinite(widthFactor) &&
                  std::isfinite(angle),
              "finite text");
        Check(text.size() <= DxfReader::kMaxLine, "text within the line limit");
        Check(text.find('\0') == std::string::npos, "text without NUL");
        work += DxfReader::TextWork(text.size());
        return true;
    }

    std::size_t work = 0;  // in lines, as the reader weighs elements
};

// The most an entity of the file itself makes per byte, outside the budget: the four lines of a
// 3D face from nine bytes ("0", "3DFACE").
constexpr std::size_t kOwnWork = 4, kOwnBytes = 9;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // fmemopen refuses an empty buffer; an empty file reads the same.
    std::FILE* file = size == 0 ? std::fopen("/dev/null", "r")
                                : ::fmemopen(const_cast<std::uint8_t*>(data), size, "r");
    Check(file != nullptr, "the bytes open as a file");
    CheckingSink sink;
    DxfReader reader(file, sink);
    reader.Read();
    std::fclose(file);

    Check(reader.BlockBytes() <= DxfReader::kMaxBlockBytes, "blocks within their bound");
    Check(sink.work <= DxfReader::kReferenceWork ||
              (sink.work - DxfReader::kReferenceWork) * kOwnBytes <= kOwnWork * size,
          "the import within its budget");
    for (const DxfLayerEntry& entry : reader.Layers()) {
        Check(entry.layer > -7 && entry.layer < 7, "a colour remainder");
        Check(entry.name.size() <= DxfReader::kMaxLine, "layer name within the line limit");
    }
    return 0;
}
