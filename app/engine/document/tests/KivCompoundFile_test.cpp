#include "app/engine/document/KivCompoundFile.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <cerrno>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "app/engine/tests/KivCraftedKiv.h"
#include "app/engine/tests/KivOleListing.h"
#include "model/settings/KivByteStream.h"

namespace fs = std::filesystem;

namespace {

using StreamSpec = std::tuple<std::string, std::string, std::string>;  // storage, name, bytes

std::string Written(const std::vector<StreamSpec>& streams);

class KivCompoundFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "kivCompoundXXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        folder_ = pattern;
    }
    void TearDown() override { fs::remove_all(folder_); }

    std::string Write(const std::string& name, const std::string& bytes) {
        const std::string path = (folder_ / name).string();
        std::ofstream(path, std::ios::binary) << bytes;
        return path;
    }
    static std::string ReadAll(KivByteStream& stream) {
        std::string bytes;
        char chunk[4096];
        while (const std::size_t n = stream.Read(chunk, sizeof chunk)) bytes.append(chunk, n);
        return bytes;
    }
    static std::set<std::string> Lines(const std::string& text) {
        std::set<std::string> lines;
        std::istringstream in(text);
        for (std::string line; std::getline(in, line);) lines.insert(line);
        return lines;
    }

    // Contents in the root, a large stream and an empty one in storages of their own.
    static std::string Sample() {
        KivCompoundWriter writer;
        const std::string large = Large();
        EXPECT_TRUE(writer.CreateStream("", "Contents")->Write("abc", 3));
        EXPECT_TRUE(writer.CreateStream("Item1", "Data")->Write(large.data(), large.size()));
        EXPECT_NE(writer.CreateStream("Item2", "Data"), nullptr);
        std::optional<std::string> bytes = writer.Finish();
        EXPECT_TRUE(bytes.has_value()) << writer.Error();
        return bytes.value_or(std::string());
    }
    // Bytes no other stream of a test holds, so that they can be found in the file.
    static std::string Bytes(std::size_t size, std::uint32_t seed) {
        std::string bytes(size, '\0');
        std::uint32_t state = seed * 2654435761u + 1;
        for (char& byte : bytes) {
            state = state * 1664525u + 1013904223u;
            byte = static_cast<char>(state >> 24);
        }
        return bytes;
    }
    // Past the small-stream limit, so that it lives in the file's large sectors.
    static std::string Large() {
        std::string bytes(100000, '\0');
        for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>(i * 7);
        return bytes;
    }

    fs::path folder_;
};

TEST_F(KivCompoundFileTest, RoundTripsStreamsOfTheRootAndOfStorages) {
    const std::string path = Write("sample.kiv", Sample());
    KivCompoundReader reader;
    ASSERT_TRUE(reader.Open(path)) << reader.Error();
    auto contents = reader.OpenStream("", "Contents");
    ASSERT_NE(contents, nullptr);
    EXPECT_EQ(contents->Left(), 3u);
    EXPECT_EQ(ReadAll(*contents), "abc");
    auto large = reader.OpenStream("Item1", "Data");
    ASSERT_NE(large, nullptr);
    EXPECT_EQ(ReadAll(*large), Large());
    auto empty = reader.OpenStream("Item2", "Data");
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(ReadAll(*empty), "");

    // Another reader sees the same streams.
    EXPECT_EQ(Lines(OleListing(path)),
              (std::set<std::string>{"Contents 3", "Item1/Data 100000", "Item2/Data 0"}));
}

TEST_F(KivCompoundFileTest, OpensOnlyStreamsThatAreThere) {
    KivCompoundReader reader;
    ASSERT_TRUE(reader.Open(Write("sample.kiv", Sample())));
    EXPECT_EQ(reader.OpenStream("", "Missing"), nullptr);
    EXPECT_EQ(reader.OpenStream("Item9", "Data"), nullptr);
    EXPECT_EQ(reader.OpenStream("", "Item1"), nullptr);         // a storage
    EXPECT_EQ(reader.OpenStream("Contents", "Data"), nullptr);  // a stream taken for a storage
}

TEST_F(KivCompoundFileTest, RefusesWhatIsNoCompoundFile) {
    const struct {
        const char* what;
        std::string bytes;
        KivCompoundDamage damage;
    } cases[] = {
        {"empty", "", KivCompoundDamage::Empty},
        {"text", "#XDF$4.00!\r\n[END]\r\n", KivCompoundDamage::NotCompound},
        {"a signature cut", Sample().substr(0, 5), KivCompoundDamage::NotCompound},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        KivCompoundReader reader;
        EXPECT_FALSE(reader.Open(Write("bad.kiv", c.bytes)));
        EXPECT_EQ(reader.Damage(), c.damage);
        EXPECT_FALSE(reader.Error().empty());
        EXPECT_EQ(reader.OpenStream("", "Contents"), nullptr);
    }
    KivCompoundReader reader;
    EXPECT_FALSE(reader.Open((folder_ / "missing.kiv").string()));
    EXPECT_EQ(reader.OpenErrno(), ENOENT);
    EXPECT_FALSE(reader.Open(folder_.string()));
    EXPECT_EQ(reader.OpenErrno(), EISDIR);
}

// A damaged file opens and gives every stream whose sectors are all there; a stream that cannot
// be read whole gives nothing, and the first damage found says why.
TEST_F(KivCompoundFileTest, ReadsWhatADamagedFileStillHolds) {
    const std::string whole = Sample();
    std::string oversize = whole;
    const std::size_t entry = KivDataEntry(whole, 100000);
    ASSERT_NE(entry, 0u);
    KivPutU32(oversize, entry + 0x78, 100000 + 512 * 8);  // past its chain, not past the file
    std::string v3High = whole;
    KivPutU32(v3High, entry + 0x7C, 1);  // a version-3 size's high half means nothing
    const struct {
        const char* what;
        std::string bytes;
        KivCompoundDamage damage;
        bool contents, large;
    } cases[] = {
        {"sound", whole, KivCompoundDamage::None, true, true},
        {"header only", whole.substr(0, 512), KivCompoundDamage::CutShort, false, false},
        {"last sector lost", whole.substr(0, whole.size() - 512), KivCompoundDamage::CutShort,
         true, false},
        {"a size past its chain", oversize, KivCompoundDamage::SizePastEnd, true, false},
        {"a looped chain", KivLoopedChain(whole, 100000), KivCompoundDamage::Loop, true, false},
        {"a version-3 size with a high half", v3High, KivCompoundDamage::None, true, true},
        {"version 4", KivCraftV4({{"", "Contents", "abc", {}}, {"Item1", "Data", Large(), {}}}),
         KivCompoundDamage::None, true, true},
        {"version 4, 2^63 bytes",
         KivCraftV4({{"", "Contents", "abc", {}},
                     {"Item1", "Data", Large(), std::uint64_t{1} << 63}}),
         KivCompoundDamage::SizePastEnd, true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        KivCompoundReader reader;
        ASSERT_TRUE(reader.Open(Write("damaged.kiv", c.bytes)));
        auto contents = reader.OpenStream("", "Contents");
        EXPECT_EQ(contents != nullptr, c.contents);
        if (contents) {
            EXPECT_EQ(ReadAll(*contents), "abc");
        }
        auto large = reader.OpenStream("Item1", "Data");
        EXPECT_EQ(large != nullptr, c.large);
        if (large) {
            EXPECT_EQ(ReadAll(*large), Large());
        }
        // Why that stream gave nothing (a file cut in its header names none at all); a stream
        // the file does not name is no damage.
        EXPECT_EQ(reader.StreamDamage(),
                  large || c.bytes.size() <= 512 ? KivCompoundDamage::None : c.damage);
        EXPECT_EQ(reader.OpenStream("", "Missing"), nullptr);
        EXPECT_EQ(reader.StreamDamage(), KivCompoundDamage::None);
        EXPECT_EQ(reader.Damage(), c.damage);
    }
}

// A size that does not account for a stream's chain, or a name its storage holds twice, could be
// read as some bytes, but not as the right ones: the stream gives nothing and the damage says
// why. A size short of its chain by less than a sector is the slack every last sector has.
TEST_F(KivCompoundFileTest, GuessesNoStreamItCannotTellFromTheDirectory) {
    const std::string small = Bytes(300, 1), large = Large(), other = Bytes(300, 2);
    // Item0 puts the first sector of Item1 past the number of any sector of the mini stream.
    const std::string whole = Written({{"", "Contents", small},
                                       {"Item0", "Data", Bytes(20000, 3)},
                                       {"Item1", "Data", large},
                                       {"Item2", "Data", other},
                                       {"Item3", "Data", ""}});
    const std::size_t largeEntry = KivDataEntry(whole, 100000);
    ASSERT_NE(largeEntry, 0u);
    const std::size_t smallEntry = KivDataEntry(whole, 300);  // Item2's: Contents is no "Data"
    ASSERT_NE(smallEntry, 0u);
    const auto declared = [&](std::size_t entry, std::uint32_t low, std::uint32_t high = 0) {
        std::string bytes = whole;
        KivPutU32(bytes, entry + 0x78, low);
        KivPutU32(bytes, entry + 0x7C, high);
        return bytes;
    };
    // One byte of the directory turns "Item2" into a second "Item1"; names match whatever the
    // case of their letters.
    const auto renamed = [&](std::string_view name) {
        const auto utf16 = [](std::string_view ascii) {
            std::string units;
            for (const char c : ascii) units += {c, '\0'};
            return units;
        };
        std::string bytes = whole;
        const std::size_t at = bytes.find(utf16("Item2"));
        EXPECT_NE(at, std::string::npos);
        if (at != std::string::npos) bytes.replace(at, 10, utf16(name));
        return bytes;
    };
    std::string rootShort = whole;  // the mini stream (its chain two sectors) declared as one
    KivPutU32(rootShort, 512 * (std::size_t{KivU32At(whole, 0x30)} + 1) + 0x78, 64);
    // No stream for damage, or none since the file no longer names it.
    constexpr std::size_t kNone = std::string::npos, kGone = kNone - 1;
    const struct {
        const char* what;
        std::string bytes;
        KivCompoundDamage damage;
        std::size_t contents, item1, item2;  // the bytes each stream gives; kNone for no stream
    } cases[] = {
        {"sound", whole, KivCompoundDamage::None, 300, 100000, 300},
        {"300 bytes in the mini stream declared 0", declared(smallEntry, 0),
         KivCompoundDamage::SizeShortOfChain, 300, 100000, kNone},
        {"300 bytes in the mini stream declared 256", declared(smallEntry, 256),
         KivCompoundDamage::SizeShortOfChain, 300, 100000, kNone},
        {"300 bytes declared 257, within the last sector", declared(smallEntry, 257),
         KivCompoundDamage::None, 300, 100000, 257},
        {"100,000 bytes declared 10,000", declared(largeEntry, 10000),
         KivCompoundDamage::SizeShortOfChain, 300, kNone, 300},
        {"100,000 bytes declared 99,841, within the last sector", declared(largeEntry, 99841),
         KivCompoundDamage::None, 300, 99841, 300},
        {"a version-3 size whose high half alone is set", declared(largeEntry, 0, 1),
         KivCompoundDamage::SizeShortOfChain, 300, kNone, 300},
        {"the mini stream declared short of its chain", rootShort,
         KivCompoundDamage::SizeShortOfChain, 300, 100000, kNone},
        {"Item2 renamed Item1", renamed("Item1"), KivCompoundDamage::NameTwice, 300, kNone, kGone},
        {"Item2 renamed ITEM1", renamed("ITEM1"), KivCompoundDamage::NameTwice, 300, kNone, kGone},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        KivCompoundReader reader;
        ASSERT_TRUE(reader.Open(Write("damaged.kiv", c.bytes)));
        const struct {
            const char* storage;
            const char* name;
            std::size_t read;
            const std::string& bytes;
        } streams[] = {{"", "Contents", c.contents, small},
                       {"Item1", "Data", c.item1, large},
                       {"Item2", "Data", c.item2, other}};
        for (const auto& stream : streams) {
            SCOPED_TRACE(stream.storage);
            auto opened = reader.OpenStream(stream.storage, stream.name);
            EXPECT_EQ(opened != nullptr, stream.read < kGone);
            EXPECT_EQ(reader.StreamDamage(),
                      stream.read == kNone ? c.damage : KivCompoundDamage::None);
            if (opened && stream.read < kGone) {
                EXPECT_TRUE(ReadAll(*opened) == stream.bytes.substr(0, stream.read));
            }
        }
        // The empty stream has no chain to contradict it.
        EXPECT_NE(reader.OpenStream("Item3", "Data"), nullptr);
        EXPECT_EQ(reader.Damage(), c.damage);
    }
}

// What the streams may read together is what the sectors of their chains hold: not the free
// entries of the table, nor sectors a table lying in a hole describes, nor the hole.
TEST_F(KivCompoundFileTest, HoldsWhatTheChainsOfItsStreamsHold) {
    const std::string whole = Written({{"", "Contents", Bytes(300, 1)},
                                       {"Item1", "Data", Bytes(5000, 2)},
                                       {"Item2", "Data", Bytes(20000, 3)}});
    // 300 bytes of the mini stream take one sector, 5000 and 20000 bytes 10 and 40.
    constexpr std::uint64_t kInUse = (1 + 10 + 40) * 512;
    // The header names 108 more sectors of the table, which lie in a hole of a gigabyte.
    std::string tables = whole;
    KivPutU32(tables, 0x2C, 109);
    for (std::uint32_t i = 1; i < 109; ++i) KivPutU32(tables, 0x4C + 4 * i, 100000 + i);
    const struct {
        const char* what;
        std::string bytes;
        std::uint64_t length;
    } cases[] = {
        {"sound", whole, whole.size()},
        {"a hole after it", whole, std::uint64_t{1} << 30},
        {"its table in a hole", tables, std::uint64_t{1} << 30},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string path = Write("held.kiv", c.bytes);
        fs::resize_file(path, c.length);
        KivCompoundReader reader;
        ASSERT_TRUE(reader.Open(path));
        EXPECT_EQ(reader.HeldBytes(), kInUse);
        auto large = reader.OpenStream("Item2", "Data");
        ASSERT_NE(large, nullptr);
        EXPECT_TRUE(ReadAll(*large) == Bytes(20000, 3));
    }
}

TEST_F(KivCompoundFileTest, AFinishedWriterTakesNoMoreStreams) {
    KivCompoundWriter writer;
    ASSERT_NE(writer.CreateStream("", "Contents"), nullptr);
    ASSERT_TRUE(writer.Finish().has_value());
    EXPECT_EQ(writer.CreateStream("", "Other"), nullptr);
    EXPECT_FALSE(writer.Finish().has_value());
}

std::string Written(const std::vector<StreamSpec>& streams) {
    KivCompoundWriter writer;
    for (const auto& [storage, name, bytes] : streams) {
        KivByteStream* stream = writer.CreateStream(storage, name);
        EXPECT_NE(stream, nullptr) << storage << "/" << name << ": " << writer.Error();
        if (stream) {
            EXPECT_TRUE(stream->Write(bytes.data(), bytes.size()));
        }
    }
    std::optional<std::string> file = writer.Finish();
    EXPECT_TRUE(file.has_value()) << writer.Error();
    return file.value_or(std::string());
}

// Every shape of file the document writes reads back whole, by our reader and by one that shares
// no code with it and refuses what it finds incorrect; every storage's entries form a red-black
// tree in the directory's name order.
TEST_F(KivCompoundFileTest, WritesFilesEveryReaderTakes) {
    std::vector<StreamSpec> small, many;
    const std::size_t smallSizes[] = {1, 63, 64, 65, 4095, 0};
    for (std::size_t i = 0; i < std::size(smallSizes); ++i)
        small.emplace_back("Item" + std::to_string(i + 1), "Data",
                           Bytes(smallSizes[i], static_cast<std::uint32_t>(i)));
    many.emplace_back("", "Contents", Bytes(3000, 1));
    for (int i = 0; i < 300; ++i)
        many.emplace_back("Item" + std::to_string(i + 1), "Data",
                          Bytes(i % 50 == 0 ? 5000 : 10, static_cast<std::uint32_t>(i + 2)));
    const std::string longName = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcde";  // 31, the most a name holds
    const struct {
        const char* what;
        std::vector<StreamSpec> streams;
    } shapes[] = {
        {"nothing at all", {}},
        {"no items", {{"", "Contents", Bytes(4, 1)}, {"", "PairMark", Bytes(32, 2)}}},
        {"small streams", small},
        {"large streams",
         {{"", "Contents", Bytes(5000, 1)}, {"", "PairMark", Bytes(32, 2)},
          {"Item1", "Data", Bytes(4096, 3)}, {"Item2", "Data", Bytes(4097, 4)},
          {"Item3", "Data", Bytes(100000, 5)}}},
        // More sectors than 109 table sectors cover (7,143,424 bytes): the table's index is
        // needed.
        {"past 7 MB",
         {{"", "Contents", Bytes(40, 1)}, {"Item1", "Data", Bytes(7300000, 2)},
          {"Item2", "Data", Bytes(20, 3)}}},
        {"names of 31 characters",
         {{longName, longName, Bytes(10, 1)}, {"", longName.substr(1) + "f", Bytes(5000, 2)},
          {"\xE5\x9B\xB3\xE9\x9D\xA2", "Data", Bytes(10, 3)},  // UTF-8
          {longName, "Data", Bytes(10, 4)}}},
        {"many storages", many},
    };
    for (const auto& shape : shapes) {
        SCOPED_TRACE(shape.what);
        const std::string path = Write("shape.kiv", Written(shape.streams));
        KivCompoundReader reader;
        ASSERT_TRUE(reader.Open(path)) << reader.Error();
        std::set<std::string> want{"tree Root Entry: ok"};
        for (const auto& [storage, name, bytes] : shape.streams) {
            SCOPED_TRACE(storage + "/" + name);
            auto stream = reader.OpenStream(storage, name);
            ASSERT_NE(stream, nullptr);
            EXPECT_TRUE(ReadAll(*stream) == bytes);
            want.insert((storage.empty() ? name : storage + "/" + name) + " " +
                        std::to_string(bytes.size()) + " " + OleCrc(bytes));
            if (!storage.empty()) want.insert("tree " + storage + ": ok");
        }
        EXPECT_EQ(reader.Damage(), KivCompoundDamage::None);
        EXPECT_EQ(Lines(OleContents(path)), want);
    }
}

// What finds the data comes before the data, and the streams follow in the order they were
// made: a file cut anywhere gives exactly the streams whose bytes lie whole before the cut.
TEST_F(KivCompoundFileTest, ACutFileGivesEveryStreamThatLiesWholeBeforeTheCut) {
    const std::vector<StreamSpec> streams = {
        {"", "Contents", Bytes(300, 1)},     {"", "PairMark", Bytes(32, 2)},
        {"Item1", "Data", Bytes(5000, 3)},   {"Item2", "Data", Bytes(20, 4)},
        {"Item3", "Data", Bytes(9000, 5)},   {"Item4", "Data", Bytes(4096, 6)},
        {"Item5", "Data", Bytes(3000, 7)},
    };
    const std::string whole = Written(streams);
    std::vector<std::size_t> ends, cuts;
    for (const auto& [storage, name, bytes] : streams) {
        const std::size_t at = whole.find(bytes);
        ASSERT_NE(at, std::string::npos);
        ends.push_back(at + bytes.size());
        cuts.insert(cuts.end(), {at + bytes.size() - 1, at + bytes.size()});
    }
    for (std::size_t cut = 0; cut < whole.size(); cut += 256) cuts.push_back(cut);
    for (const std::size_t cut : cuts) {
        SCOPED_TRACE(cut);
        KivCompoundReader reader;
        const bool opened = reader.Open(Write("cut.kiv", whole.substr(0, cut)));
        for (std::size_t i = 0; i < streams.size(); ++i) {
            const auto& [storage, name, bytes] = streams[i];
            SCOPED_TRACE(storage + "/" + name);
            auto stream = opened ? reader.OpenStream(storage, name) : nullptr;
            EXPECT_EQ(stream != nullptr, cut >= ends[i]);
            if (stream) {
                EXPECT_TRUE(ReadAll(*stream) == bytes);
            }
        }
        if (opened) {
            EXPECT_EQ(reader.Damage(),
                      cut < whole.size() ? KivCompoundDamage::CutShort : KivCompoundDamage::None);
        }
    }
}

TEST_F(KivCompoundFileTest, RefusesNamesACompoundFileCannotHold) {
    const struct {
        const char* what;
        std::string storage, name;
    } cases[] = {
        {"no name", "", ""},
        {"32 characters", "", std::string(32, 'a')},
        {"a slash", "", "a/b"},
        {"a backslash", "", "a\\b"},
        {"a colon", "Item2", "a:b"},
        {"an exclamation mark", "", "a!b"},
        {"no UTF-8", "", "\xFF\xFE"},
        {"a stream again, in other case", "", "CONTENTS"},
        {"a stream again in its storage", "item1", "data"},
        {"a stream taken for a storage", "Contents", "Data"},
        {"a storage taken for a stream", "", "Item1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        KivCompoundWriter writer;
        ASSERT_NE(writer.CreateStream("", "Contents"), nullptr);
        ASSERT_NE(writer.CreateStream("Item1", "Data"), nullptr);
        EXPECT_EQ(writer.CreateStream(c.storage, c.name), nullptr);
        EXPECT_FALSE(writer.Error().empty());
        EXPECT_FALSE(writer.Finish().has_value());
    }
}

}  // namespace
