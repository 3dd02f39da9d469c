#include "app/engine/document/KivKeptFile.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/tests/KivBytesRead.h"

namespace fs = std::filesystem;

namespace {

bool PutAt(const fs::path& file, std::uint64_t at, const std::string& bytes) {
    const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
    const bool put = fd >= 0 && ::pwrite(fd, bytes.data(), bytes.size(), static_cast<off_t>(at)) ==
                                    static_cast<ssize_t>(bytes.size());
    if (fd >= 0) ::close(fd);
    return put;
}

std::string GetAt(const fs::path& file, std::uint64_t at, std::size_t count) {
    std::string bytes(count, '\0');
    const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
    const ssize_t n = fd >= 0 ? ::pread(fd, bytes.data(), count, static_cast<off_t>(at)) : -1;
    if (fd >= 0) ::close(fd);
    bytes.resize(n > 0 ? static_cast<std::size_t>(n) : 0);
    return bytes;
}

std::uint64_t AllocatedBytes(const fs::path& file) {
    struct stat info {};
    return ::stat(file.c_str(), &info) == 0 ? static_cast<std::uint64_t>(info.st_blocks) * 512 : 0;
}

// Where the file's first hole starts, as the file system tells; its size when it tells of none.
std::uint64_t FirstHole(const fs::path& file) {
    const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
    const off_t hole = fd >= 0 ? ::lseek(fd, 0, SEEK_HOLE) : -1;
    if (fd >= 0) ::close(fd);
    return hole >= 0 ? static_cast<std::uint64_t>(hole) : fs::file_size(file);
}

class KivKeptFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "kivKeptXXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        folder_ = pattern;
    }
    void TearDown() override { fs::remove_all(folder_); }

    fs::path folder_;
};

// Where no link can be made the damaged file is kept by a copy, and a name that holds its bytes
// already is found by comparing them. A file made a gigabyte longer by a hole costs its few bytes
// either way: only what the files hold is read, and the copy keeps the hole.
TEST_F(KivKeptFileTest, CopiesAndComparesOnlyTheBytesAFileHolds) {
    constexpr std::uint64_t kHole = std::uint64_t{1} << 30;
    constexpr std::uint64_t kLittle = 16 << 20;
    const fs::path damaged = folder_ / "a.kiv";
    ASSERT_TRUE(PutAt(damaged, 0, "head"));
    ASSERT_TRUE(PutAt(damaged, kHole, "tail"));
    if (AllocatedBytes(damaged) > kLittle || FirstHole(damaged) >= kHole)
        GTEST_SKIP() << "the file system here keeps no holes, or does not tell where they are";

    const long before = KivBytesRead();
    ASSERT_GE(before, 0) << "the kernel does not count the bytes a process reads";
    const fs::path kept = folder_ / "a(破損).kiv.bak";
    ASSERT_EQ(KivCopyFile(damaged.string(), kept.string()), 0);
    EXPECT_EQ(fs::file_size(kept), kHole + 4);
    EXPECT_EQ(GetAt(kept, 0, 4), "head");
    EXPECT_EQ(GetAt(kept, kHole, 4), "tail");
    EXPECT_EQ(GetAt(kept, kHole / 2, 4), std::string(4, '\0'));
    EXPECT_LT(AllocatedBytes(kept), kLittle);
    // A name taken is never written over.
    EXPECT_EQ(KivCopyFile(damaged.string(), kept.string()), EEXIST);
    EXPECT_EQ(fs::file_size(kept), kHole + 4);

    // The copy holds the same bytes: its name serves again. A byte set in what is a hole of the
    // other file makes it another file.
    EXPECT_EQ(KivKeptName(damaged.string()), kept.string());
    ASSERT_TRUE(PutAt(kept, kHole / 2, "x"));
    EXPECT_EQ(KivKeptName(damaged.string()), (folder_ / "a(破損2).kiv.bak").string());
    EXPECT_LT(KivBytesRead() - before, static_cast<long>(kLittle));
}

}  // namespace
