#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "model/settings/KivFontFaces.h"
#include "platform/Profile.h"

// A fixed list of installed families, as the system would report them (UTF-8).
class FixedFontFaces final : public KivFontFaceSource {
public:
    explicit FixedFontFaces(std::vector<std::string> families) : families_(std::move(families)) {}
    std::vector<std::string> Families() override { return families_; }

private:
    std::vector<std::string> families_;
};

// The application profile pointed at a file in a folder of the test's own, and the installed
// fonts fixed to two families.
class KivSettingsProfile : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "kivSettingsXXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        folder_ = pattern;
        UseProfile("tavKiv.ini");
        previousFaces_ = KivSetFontFaceSource(&faces_);
    }
    void TearDown() override {
        // Latest first: a variable changed twice gets its first value back.
        for (auto it = environment_.rbegin(); it != environment_.rend(); ++it)
            if (it->second)
                ::setenv(it->first.c_str(), it->second->c_str(), 1);
            else
                ::unsetenv(it->first.c_str());
        KivSetFontFaceSource(previousFaces_);
        std::filesystem::remove_all(folder_);
    }

    // Temporary files go to the folder "tmp" of the test's folder (made here): TMPDIR names it
    // and no runtime folder is named, until the test ends.
    std::filesystem::path UseOwnTemporaryFolder() {
        const std::filesystem::path tmp = folder_ / "tmp";
        std::filesystem::create_directories(tmp);
        for (const char* name : {"TMPDIR", "XDG_RUNTIME_DIR"}) {
            const char* value = std::getenv(name);
            environment_.emplace_back(name, value != nullptr ? std::optional<std::string>(value)
                                                             : std::nullopt);
        }
        ::setenv("TMPDIR", tmp.c_str(), 1);
        ::unsetenv("XDG_RUNTIME_DIR");
        return tmp;
    }
    // Then TMPDIR names a folder inside it whose name, 4090 bytes long, leaves no room in a
    // path (4096 bytes at most) for a folder made in it.
    void UseTooDeepTemporaryFolder() {
        std::filesystem::path deep = UseOwnTemporaryFolder();
        while (deep.string().size() < 4090 - 250) deep /= std::string(200, 'd');
        deep /= std::string(4090 - deep.string().size() - 1, 'e');
        std::filesystem::create_directories(deep);
        ::setenv("TMPDIR", deep.c_str(), 1);
    }

    // Points the application profile at another file of the test's folder.
    void UseProfile(const std::string& name) {
        path_ = folder_ / name;
        kiv::platform::SetApplicationProfilePath(path_.string());
    }
    // The profile becomes a copy of a fixture of tests/data.
    void CopyFixture(const std::string& name) {
        std::filesystem::copy_file("tests/data/" + name, path_,
                                   std::filesystem::copy_options::overwrite_existing);
    }
    // The profile becomes exactly these bytes (CP932).
    void WriteProfile(const std::string& bytes) {
        std::ofstream(path_, std::ios::binary | std::ios::trunc) << bytes;
    }
    static std::string ReadBytes(const std::filesystem::path& path) {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    std::string Written() const { return ReadBytes(path_); }

    std::filesystem::path folder_;
    std::filesystem::path path_;
    FixedFontFaces faces_{{"IPAGothic", "DejaVu Sans"}};
    KivFontFaceSource* previousFaces_ = nullptr;

private:
    // The variables a test changed, with their values before it (nullopt: unset).
    std::vector<std::pair<std::string, std::optional<std::string>>> environment_;
};
