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

TEST_F(KivCompoundFileTest, AFinishedWriterTakesNoMoreStreams) {
    KivCompoundWriter writer;
    ASSERT_NE(writer.CreateStream("", "Contents"), nullptr);
    ASSERT_TRUE(writer.Finish().has_value());
    EXPECT_EQ(writer.CreateStream("", "Other"), nullptr);
    EXPECT_FALSE(writer.Finish().has_value());
}

using StreamSpec = std::tuple<std::string, std::string, std::string>;  // storage, name, bytes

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
