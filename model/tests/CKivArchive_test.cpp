#include "model/settings/CKivArchive.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "base/CKivAngle.h"
#include "base/CKivArc.h"
#include "base/CKivArrow.h"
#include "base/CKivCircle.h"
#include "base/CKivColor.h"
#include "base/CKivEllipse.h"
#include "base/CKivFont.h"
#include "base/CKivLine.h"
#include "base/CKivOval.h"
#include "base/CKivPoint.h"
#include "base/CKivRect.h"
#include "base/CKivSize.h"
#include "base/CKivStream.h"
#include "model/settings/KivByteStream.h"
#include "platform/tests/KivFileSizeCap.h"

namespace {

using Cause = CKivArchiveException::Cause;

// "fe ff 00" -> the three bytes.
std::string Hex(const char* text) {
    std::string bytes;
    for (const char* p = text; *p;) {
        if (*p == ' ') {
            ++p;
            continue;
        }
        // Each byte has to be written with two digits, because p moves on by two whatever stoi
        // made of them.
        bytes += static_cast<char>(std::stoi(std::string(p, 2), nullptr, 16));
        p += 2;
    }
    return bytes;
}

// Takes the lowest byte first by shifting, so the result does not depend on the machine's byte
// order: Le(0x12345678, 4) gives 78 56 34 12.
std::string Le(std::uint64_t bits, int size) {
    std::string bytes;
    for (int i = 0; i < size; ++i) bytes += static_cast<char>(bits >> (8 * i));
    return bytes;
}
// Works on the bit pattern, so the sign of -0.0 is kept; D(1) gives 00 00 00 00 00 00 f0 3f.
std::string D(double v) { return Le(std::bit_cast<std::uint64_t>(v), 8); }
std::string I(std::int32_t v) { return Le(static_cast<std::uint32_t>(v), 4); }

template <class T>
std::string Store(const T& value) {
    KivMemoryStream stream;
    CKivArchive ar(stream, CKivArchive::store);
    ar << value;
    // Read while the archive is still open and without a Flush, so the tests rely on each value
    // reaching the stream at once.
    return stream.Bytes();
}

// Loads bytes into a default value: the cause of a failure (none when the load succeeded) and
// the encoding of the value afterwards.
template <class T>
std::optional<Cause> Load(const std::string& bytes, std::string& after) {
    KivMemoryStream stream(bytes);
    CKivArchive ar(stream, CKivArchive::load);
    T value;
    std::optional<Cause> cause;
    try {
        ar >> value;
    } catch (const CKivArchiveException& e) {
        cause = e.GetCause();
    }
    // Stored after a failure too: the caller compares this with the encoding of a default value to
    // see that a failed load changed nothing.
    after = Store(value);
    return cause;
}

// The text belongs to the caller, who can fill it beforehand and see whether a failed read left it
// alone.
std::optional<Cause> LoadText(const std::string& bytes, std::string& text) {
    KivMemoryStream stream(bytes);
    CKivArchive ar(stream, CKivArchive::load);
    try {
        ar.ReadText(text);
    } catch (const CKivArchiveException& e) {
        return e.GetCause();
    }
    return std::nullopt;
}

// A stream that cannot tell its length (a pipe) and notes the largest read asked of it.
class PipeStream final : public KivByteStream {
public:
    explicit PipeStream(std::string bytes) : bytes_(std::move(bytes)) {}
    std::size_t Read(void* buffer, std::size_t count) override {
        // Notes what was asked for, not what arrived, since the reader's buffer must have room for
        // the whole request.
        largestRead = std::max(largestRead, count);
        return bytes_.Read(buffer, count);
    }
    // Refusing each write also lets RefusedWriteThrows use this class as a stream that fails.
    bool Write(const void*, std::size_t) override { return false; }
    std::optional<std::uint64_t> Left() const override { return std::nullopt; }
    std::size_t largestRead = 0;

private:
    KivMemoryStream bytes_;
};

// One row of the table for one value type. The type itself is hidden inside store and load, so
// that rows of unlike types fit into one vector.
struct ValueCase {
    const char* name;
    std::string bytes;
    std::size_t textAt;  // where the bytes of a trailing text begin; npos without one
    std::function<std::string()> store;
    std::function<std::optional<Cause>(const std::string&, std::string&)> load;
    std::string defaultBytes;  // the encoding of a default value
};

// The lambda captures a copy of value, because the argument is usually a temporary that is gone
// when the test calls store.
template <class T>
ValueCase Case(const char* name, const T& value, std::string bytes,
               std::size_t textAt = std::string::npos) {
    return {name, std::move(bytes), textAt, [value] { return Store(value); }, &Load<T>,
            Store(T())};
}

// The numbers all differ, so two fields swapped in the encoding would show.
CKivFont TestFont() {
    CKivFont font;
    font.width = 2.5;
    font.height = 5;
    font.spacing = 0.5;
    font.angle = CKivAngle(30.0, 0);
    font.basePos = 7;
    font.lineSpacing = 6;
    font.face = "\x82\x6c\x82\x72 Mincho";
    return font;
}

CKivSize TestSize() {
    CKivSize size;
    size.textGap = 1;
    size.pointGap = 2;
    size.extension = 3;
    size.overshoot = 4;
    size.arrowKind = ARROW_FILLED;
    return size;
}

std::vector<ValueCase> ValueCases() {
    const std::string face = "\x82\x6c\x82\x72 Mincho";
    // Five doubles and the 4-byte basePos make 44 bytes. The length byte of the face follows, so
    // its text begins at 45, which is the textAt given in the font row.
    const std::string fontHead = D(2.5) + D(5) + D(0.5) + D(30) + I(7) + D(6);
    return {
        Case("point", CKivPoint(1, 2), Hex("00 00 00 00 00 00 f0 3f 00 00 00 00 00 00 00 40")),
        // A quarter turn clockwise is stored as -90, not 270.
        Case("angle", CKivAngle(270.0, 0), Hex("00 00 00 00 00 80 56 c0")),
        Case("line", CKivLine({1, 2}, {3, 4}), D(1) + D(2) + D(3) + D(4)),
        Case("rect", CKivRect({1, 2}, {3, 4}), D(1) + D(2) + D(3) + D(4)),
        Case("circle", CKivCircle({1, 2}, 3), D(1) + D(2) + D(3)),
        Case("arc", CKivArc(CKivCircle({1, 2}, 3), CKivAngle(90.0, 0), CKivAngle(270.0, 0)),
             D(1) + D(2) + D(3) + D(90) + D(-90)),
        Case("oval", CKivOval({1, 2}, {3, 4}, CKivAngle(270.0, 0)),
             D(1) + D(2) + D(3) + D(4) + D(-90)),
        Case("ellipse",
             CKivEllipse(CKivOval({1, 2}, {3, 4}, CKivAngle(30.0, 0)), CKivAngle(45.0, 0),
                         CKivAngle(-135.0, 0)),
             D(1) + D(2) + D(3) + D(4) + D(30) + D(45) + D(-135)),
        Case("stream", CKivStream("\x82\xa0" "A"), Hex("03 82 a0 41"), 1),
        Case("font", TestFont(), fontHead + static_cast<char>(face.size()) + face,
             fontHead.size() + 1),
        Case("size", TestSize(), D(1) + D(2) + D(3) + D(4) + Hex("06 00 00 00")),
        Case("colour", CKivColor(0x12, 0x34, 0x56), Hex("12 34 56 00")),
        Case("arrow", CKivArrow(ARROW_OPEN, ARROW_FILLED_HALF), Hex("01 00 00 00 08 00 00 00")),
    };
}

}  // namespace

// Writes and reads back each primitive, with values that expose a wrong byte order, a lost sign or
// a wrong width.
TEST(CKivArchive, PrimitivesAreLittleEndian) {
    KivMemoryStream stream;
    CKivArchive out(stream, CKivArchive::store);
    out << std::int32_t{-2} << std::numeric_limits<std::int32_t>::min()
        << std::uint32_t{0x12345678} << 1.0 << -0.0 << "ab";
    EXPECT_EQ(stream.Bytes(), Hex("fe ff ff ff 00 00 00 80 78 56 34 12"
                                  " 00 00 00 00 00 00 f0 3f 00 00 00 00 00 00 00 80 02 61 62"));

    CKivArchive in(stream, CKivArchive::load);
    std::int32_t a = 0, b = 0;
    std::uint32_t c = 0;
    double d = 0, e = 0;
    std::string text;
    in >> a >> b >> c >> d >> e;
    in.ReadText(text);
    EXPECT_EQ(a, -2);
    EXPECT_EQ(b, std::numeric_limits<std::int32_t>::min());
    EXPECT_EQ(c, 0x12345678u);
    EXPECT_EQ(d, 1.0);
    // -0.0 compares equal to 0.0, so only the sign bit tells that it survived.
    EXPECT_TRUE(std::signbit(e));
    EXPECT_EQ(text, "ab");
    // Nothing left over shows that each read took as many bytes as its write made: 12 for the
    // integers, 16 for the doubles, 3 for the text.
    EXPECT_EQ(stream.Left(), 0u);
}

// Writing a long or a char would silently pick a width the reader does not expect.
template <class T>
concept Storable = requires(CKivArchive& ar, const T& v) { ar << v; };
template <class T>
concept Loadable = requires(CKivArchive& ar, T& v) { ar >> v; };
static_assert(Storable<std::int32_t> && Storable<std::uint32_t> && Storable<double>);
// By the language's own rules a char or bool promotes to int and a float to double, so plain
// overloads would accept them; this fails to compile if the archive ever does.
static_assert(!Storable<long> && !Storable<char> && !Storable<bool> && !Storable<float>);
static_assert(Loadable<std::int32_t> && !Loadable<long> && !Loadable<std::int16_t>);

// The length takes the shortest form that can hold it, and an all-ones value announces the next
// wider form. 254 still fits in one byte; 255 would be that mark itself, so it becomes ff followed
// by the 16-bit ff 00.
constexpr struct {
    std::uint32_t length;
    const char* prefix;
} kTextLengths[] = {
    {0, "00"},
    {254, "fe"},
    {255, "ff ff 00"},
    {0xFFFD, "ff fd ff"},
    {0xFFFE, "ff ff ff fe ff 00 00"},  // a 16-bit 0xFFFE would be read as the UTF-16 mark
    {0xFFFF, "ff ff ff ff ff 00 00"},
    {0x10000, "ff ff ff 00 00 01 00"},
};

TEST(CKivArchive, TextLengthPrefixAtItsBoundaries) {
    for (auto c : kTextLengths) {
        SCOPED_TRACE(c.length);
        std::string text(c.length, 'a');
        // Ends the text in a double-byte character, which a length wrong by one would split. The
        // empty text has no room for it.
        if (c.length >= 2) text.replace(c.length - 2, 2, "\x82\xa0");
        std::string bytes = Store(CKivStream(std::string_view(text)));
        EXPECT_EQ(bytes, Hex(c.prefix) + text);
        std::string back;
        EXPECT_EQ(LoadText(bytes, back), std::nullopt);
        EXPECT_EQ(back, text);
    }
}

// After the mark ff fe ff the length counts 16-bit units, not bytes or characters: 02 with 3d d8
// 00 de is one surrogate pair and gives a single "?". The last row follows the mark with the
// longest length form, holding 0.
constexpr struct {
    const char* bytes;
    const char* text;
} kReadTexts[] = {
    {"ff 03 00 61 62 63", "abc"},  // a longer prefix than needed is read all the same
    {"ff ff ff 02 00 00 00 61 62", "ab"},
    {"ff fe ff 02 41 00 42 30", "A\x82\xa0"},  // UTF-16, turned into CP932
    {"ff fe ff 02 3d d8 00 de", "?"},          // a character CP932 does not have
    {"ff fe ff 02 00 d8 41 00", "?A"},         // a lone surrogate
    {"ff fe ff ff ff ff 00 00 00 00", ""},
};

TEST(CKivArchive, ReadsEveryLengthFormAndUtf16Texts) {
    for (auto c : kReadTexts) {
        SCOPED_TRACE(c.bytes);
        // Text from before has to be replaced, even by the empty text of the last row.
        std::string text = "old";
        EXPECT_EQ(LoadText(Hex(c.bytes), text), std::nullopt);
        EXPECT_EQ(text, c.text);
    }
}

// The cause depends on where the bytes stop. A prefix that breaks off is EndOfFile, as in "ff ff
// ff 05 00 00", which lacks the last byte of its 32-bit length. A whole prefix that promises too
// much is BadFormat, as in "05 61 62" with 2 bytes for 5.
constexpr struct {
    const char* bytes;
    Cause cause;
} kBrokenTexts[] = {
    {"", Cause::EndOfFile},
    {"ff", Cause::EndOfFile},
    {"ff ff", Cause::EndOfFile},
    {"ff ff ff 05 00 00", Cause::EndOfFile},
    {"ff fe ff", Cause::EndOfFile},
    {"05 61 62", Cause::BadFormat},  // the length runs past the end
    {"ff ff ff ff ff ff 7f 61", Cause::BadFormat},
    {"ff ff ff ff ff ff ff 61", Cause::BadFormat},        // beyond any text
    {"ff fe ff ff ff ff ff ff 7f 61 00", Cause::BadFormat},  // twice that in UTF-16
    {"ff fe ff ff fe ff 01 41 00", Cause::BadFormat},  // the UTF-16 mark twice
};

TEST(CKivArchive, RefusesTextsTheStreamCannotHold) {
    for (auto c : kBrokenTexts) {
        SCOPED_TRACE(c.bytes);
        std::string text = "old";
        EXPECT_EQ(LoadText(Hex(c.bytes), text), c.cause);
        EXPECT_EQ(text, "old");
    }
}

TEST(CKivArchive, TextLengthFromAStreamOfUnknownSizeAllocatesOnlyWhatArrives) {
    // The prefix gives a length of 0x7fffffff, and this stream cannot say that only 100 bytes
    // follow, so the length cannot be refused in advance.
    PipeStream stream(Hex("ff ff ff ff ff ff 7f") + std::string(100, 'a'));
    CKivArchive ar(stream, CKivArchive::load);
    std::string text;
    try {
        ar.ReadText(text);
        FAIL() << "a text of 2 GiB was read from 100 bytes";
    } catch (const CKivArchiveException& e) {
        EXPECT_EQ(e.GetCause(), Cause::BadFormat);
    }
    // No single request may pass 1 MiB; asking for the whole length at once would need a buffer of
    // 2 GiB on the word of seven bytes.
    EXPECT_LE(stream.largestRead, std::size_t{1} << 20);
}

TEST(CKivArchive, EncodesEveryValueType) {
    for (const ValueCase& c : ValueCases()) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.store(), c.bytes);
        std::string after;
        EXPECT_EQ(c.load(c.bytes, after), std::nullopt);
        // The loaded value is stored again and compared as bytes, which asks no equality operator
        // of the types.
        EXPECT_EQ(after, c.bytes);
    }
}

TEST(CKivArchive, TruncatedValueThrowsAndLeavesTheValue) {
    for (const ValueCase& c : ValueCases()) {
        // Tries each shorter length. For the stream row "03 82 a0 41" cut 0 loses the length byte
        // and is EndOfFile, while cuts 1 to 3 keep a length of 3 with too little behind it and are
        // BadFormat. Rows without a text have textAt at npos, which no cut reaches.
        for (std::size_t cut = 0; cut < c.bytes.size(); ++cut) {
            SCOPED_TRACE(std::string(c.name) + " cut at " + std::to_string(cut));
            std::string after;
            // Inside a text the length already promised more than the stream holds.
            Cause want = cut >= c.textAt ? Cause::BadFormat : Cause::EndOfFile;
            EXPECT_EQ(c.load(c.bytes.substr(0, cut), after), want);
            // A point cut at 8 bytes has a whole x, and even that must not show in the value.
            EXPECT_EQ(after, c.defaultBytes);
        }
    }
}

TEST(CKivArchive, BoxAndAngleComeBackNormalised) {
    std::string after;
    // The corners come in the wrong order, and the box has to put the smaller one first.
    ASSERT_EQ(Load<CKivRect>(D(5) + D(5) + D(1) + D(1), after), std::nullopt);
    EXPECT_EQ(after, D(1) + D(1) + D(5) + D(5));
    ASSERT_EQ(Load<CKivAngle>(D(270), after), std::nullopt);
    EXPECT_EQ(after, D(-90));
    // A half turn could be written as -180 or 180; loading settles on 180, so equal angles get
    // equal bytes.
    ASSERT_EQ(Load<CKivAngle>(D(-180), after), std::nullopt);
    EXPECT_EQ(after, D(180));
}

TEST(CKivArchive, UseAgainstItsDirectionThrows) {
    // The stream holds a readable integer, so the read through the storing archive can fail only
    // because of its direction.
    KivMemoryStream stream(I(1));
    CKivArchive loading(stream, CKivArchive::load);
    try {
        loading << std::int32_t{1};
        FAIL();
    } catch (const CKivArchiveException& e) {
        EXPECT_EQ(e.GetCause(), Cause::WrongDirection);
    }
    CKivArchive storing(stream, CKivArchive::store);
    std::int32_t value = 0;
    EXPECT_THROW(storing >> value, CKivArchiveException);
    // The refused write must not have added a byte.
    EXPECT_EQ(stream.Bytes(), I(1));
}

TEST(CKivArchive, RefusedWriteThrows) {
    PipeStream refusing("");
    CKivArchive ar(refusing, CKivArchive::store);
    try {
        ar << CKivPoint(1, 2);
        FAIL();
    } catch (const CKivArchiveException& e) {
        EXPECT_EQ(e.GetCause(), Cause::WriteFailed);
    }
}

TEST(CKivArchive, WriteToAFileThatCannotGrowThrowsAtTheLatestOnFlush) {
    const auto folder = std::filesystem::path(::testing::TempDir()) / "CKivArchive_full";
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    KivFileStream file;
    // A device takes the bytes away instead of keeping them: it is no file to write to.
    EXPECT_FALSE(file.OpenWrite("/dev/full"));
    ASSERT_TRUE(file.OpenWrite((folder / "full.bin").string()));
    KivFileSizeCap cap(1000);
    ASSERT_TRUE(cap.IsSet());
    bool thrown = false;
    {
        CKivArchive ar(file, CKivArchive::store);
        try {
            // Asks for 160000 bytes, far past the cap. The C library buffers writes, so the first
            // ones can seem to succeed and the failure comes in a later write or in Flush; both
            // are inside the try.
            for (int i = 0; i < 10000; ++i) ar << CKivPoint(i, i);
            ar.Flush();
        } catch (const CKivArchiveException& e) {
            thrown = e.GetCause() == Cause::WriteFailed;
        }
    }
    cap.Lift();
    EXPECT_TRUE(thrown) << "the file took every byte";
    // Abandons the replacement, which stands in this folder, before the folder is removed.
    file.Close();
    std::filesystem::remove_all(folder);
}

TEST(CKivArchive, FileRoundTripReplacesOnlyOnCommit) {
    auto folder = std::filesystem::path(::testing::TempDir()) / "CKivArchive_file";
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    const std::string path = (folder / "drawing.bin").string();
    // The temporary ofstream is closed at the end of this statement, so the old content is in the
    // file before OpenWrite.
    std::ofstream(path, std::ios::binary) << "previous";

    {
        KivFileStream file;
        ASSERT_TRUE(file.OpenWrite(path));
        CKivArchive ar(file, CKivArchive::store);
        ar << CKivPoint(1, 2);
    }  // abandoned: no Commit
    std::ifstream kept(path, std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(kept), {}), "previous");

    {
        KivFileStream file;
        ASSERT_TRUE(file.OpenWrite(path));
        CKivArchive ar(file, CKivArchive::store);
        ar << CKivPoint(1, 2) << CKivStream("\x82\xa0");
        // Brings out a failure of bytes still buffered as an exception here, before the previous
        // file is replaced.
        ar.Flush();
        ASSERT_TRUE(file.Commit());
    }
    KivFileStream file;
    ASSERT_TRUE(file.OpenRead(path));
    // 16 bytes for the point, 1 for the text length and 2 for the text.
    EXPECT_EQ(file.Left(), 19u);
    CKivArchive ar(file, CKivArchive::load);
    CKivPoint p;
    CKivStream text;
    ar >> p >> text;
    EXPECT_TRUE(p == CKivPoint(1, 2));
    EXPECT_EQ(text, "\x82\xa0");
    // All 19 bytes are used up by now, so one more read has to throw instead of giving a value.
    std::int32_t past = 0;
    EXPECT_THROW(ar >> past, CKivArchiveException);
    std::filesystem::remove_all(folder);
}
