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
         false, false},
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

}  // namespace
