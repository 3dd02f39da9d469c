#include "plugins/standard/jwc/JwcFormat.h"

#include <algorithm>
#include <bit>
#include <cstdio>
#include <limits>
#include <string_view>

namespace kiv::jwc {

namespace {

constexpr std::size_t kRecordSize = 200;  // each of the three ASCII records
constexpr std::size_t kFloatTable = 101;
constexpr std::size_t kLineSize = 22, kArcSize = 32, kTextSize = 24, kPointSize = 12;
constexpr std::size_t kLayerNameSize = 8, kGroupNameSize = 16;
constexpr std::size_t kVariantOffset = 22;  // signature byte that tells the scale table's width
constexpr int kPaperCodes = 15;
// The blocks of 1 bytes after the group scales, in file order.
constexpr std::size_t kOnesBlocks[] = {16, 256, 16, 256, 16};

constexpr char kSettingsRecord[] =
    "0.5,0.0,3.0,15.0,2,1,0,0,0,1,0.0,0.0,0.0,0.0,0.0,0.0,0,0,0,1000.000,1000.000,100.000,"
    "200.000,300.000,500.000,197.855,136.834,1.85099";
static_assert(sizeof kSettingsRecord - 1 == 132);

bool ShortScales(std::string_view signature) {
    return signature.size() > kVariantOffset && signature[kVariantOffset] == '.';
}

// --- Writing -------------------------------------------------------------------------------------

class Bytes {
public:
    void Fill(std::size_t n, char c) { out_.append(n, c); }
    void U8(std::uint8_t v) { out_.push_back(static_cast<char>(v)); }
    void U16(std::uint16_t v) {
        U8(static_cast<std::uint8_t>(v));
        U8(static_cast<std::uint8_t>(v >> 8));
    }
    void U32(std::uint32_t v) {
        U16(static_cast<std::uint16_t>(v));
        U16(static_cast<std::uint16_t>(v >> 16));
    }
    void I16(std::int16_t v) { U16(static_cast<std::uint16_t>(v)); }
    void F32(float v) { U32(std::bit_cast<std::uint32_t>(v)); }
    // text, cut to size and padded with pad.
    void Field(std::string_view text, std::size_t size, char pad) {
        text = text.substr(0, size);
        out_.append(text);
        Fill(size - text.size(), pad);
    }
    // One of the 200-byte ASCII records: text padded with pad, ended by a line feed.
    void Record(std::string_view text, char pad) {
        Field(text, kRecordSize - 1, pad);
        U8('\n');
    }
    std::string Take() { return std::move(out_); }

private:
    std::string out_;
};

std::string Formatted(const char* format, auto... values) {
    char buffer[kRecordSize + 1];
    const int n = std::snprintf(buffer, sizeof buffer, format, values...);
    return std::string(buffer, static_cast<std::size_t>(std::clamp(n, 0, int(kRecordSize))));
}

std::int16_t ClampedShort(float v) {
    if (!(v > -32768.0f)) return v < 0 ? -32768 : 0;  // also NaN
    if (v >= 32767.0f) return 32767;
    return static_cast<std::int16_t>(v);
}

}  // namespace

std::string EncodeJwc(JwcDrawing& d) {
    // The block: every text's bytes and a NUL, in table order.
    std::string block;
    for (JwcText& t : d.texts) {
        t.address = kBlockAddress + static_cast<std::uint32_t>(block.size());
        t.resolved = true;
        block.append(t.bytes.data(), std::min(t.bytes.size(), t.bytes.find('\0')));
        block.push_back('\0');
    }
    const std::uint32_t blockEnd = kBlockAddress + static_cast<std::uint32_t>(block.size());

    Bytes out;
    out.Record(std::string_view(d.signature).substr(0, kSignatureSize), ' ');
    out.Record(Formatted("%d,%d,%d,%d,0,1,1,1,1,1,0,%d,3,1,-4.20465,6.11582,5,10,106282,0,0,0,1,"
                         "2,3,5,5,0,0,0,%d,0",
                         static_cast<int>(d.lines.size()), static_cast<int>(d.arcs.size()),
                         static_cast<int>(d.texts.size()), static_cast<int>(d.points.size()),
                         d.paperCode, d.unitCount),
               '\0');
    out.Record(kSettingsRecord, ' ');
    out.Record(Formatted("%04X:%04X,%04X:%04X,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,36,-23.45,0,0,-1,215,0",
                         kBlockAddress >> 16, kBlockAddress & 0xFFFFu, blockEnd >> 16,
                         blockEnd & 0xFFFFu),
               '\0');
    out.Fill(2 * kFloatTable * 4 + kFloatTable, '\0');
    for (std::uint16_t v : d.styleFlags) out.U16(v);
    for (std::int16_t v : d.widths) out.I16(v);
    for (std::int16_t v : d.heights) out.I16(v);
    for (std::int16_t v : d.spacings) out.I16(v);
    const bool shortScales = ShortScales(d.signature);
    for (float v : d.groupScales) shortScales ? out.I16(ClampedShort(v)) : out.F32(v);
    for (std::size_t n : kOnesBlocks) out.Fill(n, '\1');

    for (const JwcLine& l : d.lines) {
        for (float v : {l.x1, l.y1, l.x2, l.y2}) out.F32(v);
        out.U8(l.type), out.U8(l.colour), out.U8(l.layer), out.Fill(3, '\0');
    }
    for (const JwcArc& a : d.arcs) {
        out.F32(a.x), out.F32(a.y), out.F32(a.radius);
        out.U16(a.flatness);
        out.U32(a.start), out.U32(a.end), out.U32(a.tilt);
        out.U8(a.type), out.U8(a.colour), out.U8(a.layer), out.Fill(3, '\0');
    }
    for (const JwcText& t : d.texts) {
        for (float v : {t.x1, t.y1, t.x2, t.y2}) out.F32(v);
        out.U32(t.address);
        out.U8(t.style), out.U8(t.layer), out.Fill(2, '\0');
    }
    out.Field(block, block.size(), '\0');
    for (const JwcPoint& p : d.points) {
        out.F32(p.x), out.F32(p.y);
        out.U8(p.layer), out.U8(p.colour), out.Fill(2, '\0');
    }
    for (const std::string& name : d.layerNames) out.Field(name, kLayerNameSize, '\0');
    for (const std::string& name : d.groupNames) out.Field(name, kGroupNameSize, '\0');
    return out.Take();
}

// --- Reading -------------------------------------------------------------------------------------

namespace {

// Reads forward through the file; every take is checked against what is left.
class Cursor {
public:
    explicit Cursor(std::span<const std::uint8_t> file) : file_(file) {}

    std::size_t Left() const { return file_.size() - pos_; }
    bool Skip(std::size_t n) {
        if (n > Left()) return false;
        pos_ += n;
        return true;
    }
    // n bytes, or an empty span when fewer are left (callers check Left first).
    std::span<const std::uint8_t> Take(std::size_t n) {
        if (n > Left()) return {};
        const auto part = file_.subspan(pos_, n);
        pos_ += n;
        return part;
    }

    // The caller has made sure the bytes are there.
    std::uint8_t U8() { return file_[pos_++]; }
    std::uint16_t U16() {
        const std::uint16_t lo = U8();
        return static_cast<std::uint16_t>(lo | U8() << 8);
    }
    std::uint32_t U32() {
        const std::uint32_t lo = U16();
        return lo | static_cast<std::uint32_t>(U16()) << 16;
    }
    float F32() { return std::bit_cast<float>(U32()); }

private:
    std::span<const std::uint8_t> file_;
    std::size_t pos_ = 0;
};

// The text of a fixed slot: up to its first NUL, or the whole slot.
std::string SlotText(std::span<const std::uint8_t> slot) {
    const auto nul = std::find(slot.begin(), slot.end(), std::uint8_t{0});
    return std::string(slot.begin(), nul);
}

// The start of each comma-separated field of an ASCII record.
class Fields {
public:
    explicit Fields(std::span<const std::uint8_t> record) : text_(SlotText(record)) {}

    // The field's start, or npos when the record has fewer fields.
    std::size_t Start(int field) const {
        std::size_t pos = 0;
        for (int i = 0; i < field; ++i) {
            pos = text_.find(',', pos);
            if (pos == std::string::npos) return pos;
            ++pos;
        }
        return pos;
    }

    // The decimal integer at the field's start: blanks, a sign, digits up to any other
    // character ("-4.2" gives -4). A missing field or one without digits gives 0; a number too
    // large for 32 bits gives the largest of its sign.
    std::int64_t Integer(int field) const {
        std::size_t pos = Start(field);
        if (pos == std::string::npos) return 0;
        while (pos < text_.size() && text_[pos] == ' ') ++pos;
        bool negative = false;
        if (pos < text_.size() && (text_[pos] == '-' || text_[pos] == '+'))
            negative = text_[pos++] == '-';
        std::int64_t value = 0;
        for (; pos < text_.size() && text_[pos] >= '0' && text_[pos] <= '9'; ++pos)
            value = std::min<std::int64_t>(value * 10 + (text_[pos] - '0'), kSaturated);
        return negative ? -value : value;
    }

    // A 32-bit address "HHHH:LLLL": a hexadecimal number at the field's start and another five
    // characters further on, as high and low halves.
    std::uint32_t Address(int field) const {
        const std::size_t pos = Start(field);
        if (pos == std::string::npos) return 0;
        return (Hex(pos) << 16) + Hex(pos + 5);
    }

private:
    static constexpr std::int64_t kSaturated = std::numeric_limits<std::int32_t>::max();

    std::uint32_t Hex(std::size_t pos) const {
        std::uint32_t value = 0;
        for (; pos < text_.size(); ++pos) {
            const char c = text_[pos];
            int digit;
            if (c >= '0' && c <= '9') digit = c - '0';
            else if (c >= 'A' && c <= 'F') digit = c - 'A' + 10;
            else if (c >= 'a' && c <= 'f') digit = c - 'a' + 10;
            else break;
            value = value << 4 | static_cast<std::uint32_t>(digit);  // keeps the low 32 bits
        }
        return value;
    }

    std::string text_;
};

}  // namespace

JwcStatus DecodeJwc(std::span<const std::uint8_t> file, JwcDrawing& d) {
    Cursor in(file);
    const auto head = in.Take(kSignatureSize + 32 + 32 + 96);
    if (head.empty()) return JwcStatus::Truncated;
    d.signature.assign(head.begin(), head.begin() + kSignatureSize);
    const bool shortScales = ShortScales(d.signature);

    const auto countRecord = in.Take(kRecordSize);
    in.Skip(kRecordSize);  // the settings record: fixed text that means nothing to a drawing
    const auto blockRecord = in.Take(kRecordSize);
    const std::size_t styleTables = 4 * kStyleSlots * 2;
    const std::size_t scaleTable = kGroups * (shortScales ? 2 : 4);
    std::size_t ones = 0;
    for (std::size_t n : kOnesBlocks) ones += n;
    if (blockRecord.empty() || !in.Skip(2 * kFloatTable * 4 + kFloatTable) ||
        in.Left() < styleTables + scaleTable + ones)
        return JwcStatus::Truncated;

    const Fields counts(countRecord);
    const std::int64_t nLines = counts.Integer(0), nArcs = counts.Integer(1);
    const std::int64_t nTexts = counts.Integer(2), nPoints = counts.Integer(3);
    if (nLines < 0 || nArcs < 0 || nTexts < 0 || nPoints < 0) return JwcStatus::BadCounts;
    const std::int64_t paper = counts.Integer(11), units = counts.Integer(30);
    if (paper < 0 || paper >= kPaperCodes) return JwcStatus::BadPaper;
    if (units <= 0) return JwcStatus::BadUnits;
    d.paperCode = static_cast<int>(paper);
    d.unitCount = static_cast<int>(units);

    const Fields block(blockRecord);
    const std::uint32_t blockStart = block.Address(0), blockEnd = block.Address(1);
    if (blockEnd < blockStart) return JwcStatus::BadTextBlock;
    const std::uint64_t blockSize = blockEnd - blockStart;

    for (auto& v : d.styleFlags) v = in.U16();
    for (auto& v : d.widths) v = static_cast<std::int16_t>(in.U16());
    for (auto& v : d.heights) v = static_cast<std::int16_t>(in.U16());
    for (auto& v : d.spacings) v = static_cast<std::int16_t>(in.U16());
    for (auto& v : d.groupScales)
        v = shortScales ? static_cast<float>(static_cast<std::int16_t>(in.U16())) : in.F32();
    in.Skip(ones);

    // Everything the counts announce must be in the file before any table is sized by them:
    // the counts are at most 2^31, so the sum cannot overflow 64 bits.
    const std::uint64_t needed = static_cast<std::uint64_t>(nLines) * kLineSize +
                                 static_cast<std::uint64_t>(nArcs) * kArcSize +
                                 static_cast<std::uint64_t>(nTexts) * kTextSize + blockSize +
                                 static_cast<std::uint64_t>(nPoints) * kPointSize +
                                 kLayers * kLayerNameSize + kGroups * kGroupNameSize;
    if (needed > in.Left()) return JwcStatus::Truncated;

    d.lines.resize(static_cast<std::size_t>(nLines));
    for (JwcLine& l : d.lines) {
        l.x1 = in.F32(), l.y1 = in.F32(), l.x2 = in.F32(), l.y2 = in.F32();
        l.type = in.U8(), l.colour = in.U8(), l.layer = in.U8();
        in.Skip(3);
    }
    d.arcs.resize(static_cast<std::size_t>(nArcs));
    for (JwcArc& a : d.arcs) {
        a.x = in.F32(), a.y = in.F32(), a.radius = in.F32();
        a.flatness = in.U16();
        a.start = in.U32(), a.end = in.U32(), a.tilt = in.U32();
        a.type = in.U8(), a.colour = in.U8(), a.layer = in.U8();
        in.Skip(3);
    }
    d.texts.resize(static_cast<std::size_t>(nTexts));
    for (JwcText& t : d.texts) {
        t.x1 = in.F32(), t.y1 = in.F32(), t.x2 = in.F32(), t.y2 = in.F32();
        t.address = in.U32();
        t.style = in.U8(), t.layer = in.U8();
        in.Skip(2);
    }
    const auto texts = in.Take(static_cast<std::size_t>(blockSize));
    for (JwcText& t : d.texts) {
        const std::uint32_t offset = t.address - blockStart;  // wraps below the block
        t.resolved = offset < blockSize;
        t.bytes = t.resolved ? SlotText(texts.subspan(offset)) : std::string();
    }
    d.points.resize(static_cast<std::size_t>(nPoints));
    for (JwcPoint& p : d.points) {
        p.x = in.F32(), p.y = in.F32();
        p.layer = in.U8(), p.colour = in.U8();
        in.Skip(2);
    }
    for (std::string& name : d.layerNames) name = SlotText(in.Take(kLayerNameSize));
    for (std::string& name : d.groupNames) name = SlotText(in.Take(kGroupNameSize));
    return JwcStatus::Ok;
}

}  // namespace kiv::jwc
