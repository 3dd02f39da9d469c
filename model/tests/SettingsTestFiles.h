#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <bit>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "base/CKivFile.h"
#include "base/CKivStream.h"
#include "model/settings/CKivArchive.h"
#include "model/settings/KivByteStream.h"
#include "platform/Profile.h"

namespace kivtest {

namespace fs = std::filesystem;

inline std::string ReadBytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

inline void WriteBytes(const fs::path& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

// Little-endian archive bytes of a 32-bit integer and of a double.
inline std::string Int32(std::int64_t value) {
    std::string bytes;
    for (int i = 0; i < 4; ++i) bytes += static_cast<char>(value >> (8 * i));
    return bytes;
}
inline std::string Double(double value) {
    const auto bits = std::bit_cast<std::uint64_t>(value);
    std::string bytes;
    for (int i = 0; i < 8; ++i) bytes += static_cast<char>(bits >> (8 * i));
    return bytes;
}

// The bytes that storing through serialize puts into an archive.
template <class Serialize>
std::string Store(Serialize serialize) {
    KivMemoryStream stream;
    CKivArchive ar(stream, CKivArchive::store);
    serialize(ar);
    return stream.Bytes();
}

// Loads from bytes through serialize.
template <class Serialize>
void Load(const std::string& bytes, Serialize serialize) {
    KivMemoryStream stream(bytes);
    CKivArchive ar(stream, CKivArchive::load);
    serialize(ar);
}

// A folder of the test's own holding the application profile and the drawing files it writes;
// the profile starts empty.
class SettingsFiles : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "kivSettingsXXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        folder_ = pattern;
        profile_ = folder_ / "tavKiv.ini";
        kiv::platform::SetApplicationProfilePath(profile_.string());
    }
    void TearDown() override { fs::remove_all(folder_); }

    // Call before the first profile access of the test.
    void WriteProfile(const std::string& text) { WriteBytes(profile_, text); }
    std::string ProfileText() const { return ReadBytes(profile_); }

    // The bytes save writes into a new drawing file.
    template <class Save>
    std::string SaveXdf(Save save) {
        const fs::path path = folder_ / "out.xdf";
        CKivFile file;
        EXPECT_EQ(file.Open(CKivStream(path.string().c_str()), CKivFile::kCreateText), 1);
        save(file);
        EXPECT_EQ(file.Close(), 1);
        return ReadBytes(path);
    }

    // Opens a drawing file holding text.
    void OpenXdf(CKivFile& file, const std::string& text) {
        const fs::path path = folder_ / "in.xdf";
        WriteBytes(path, text);
        ASSERT_EQ(file.Open(CKivStream(path.string().c_str()), CKivFile::kReadText), 1);
    }

    fs::path folder_;
    fs::path profile_;
};

}  // namespace kivtest
