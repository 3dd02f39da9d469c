/*
 * Checks the functions that open or read a path only when it leads to a regular file. The fixture
 * puts a five-byte file, links, a folder and, where it can, a socket in the test folder. The
 * reading test sends each path through the descriptor, whole-file and stream functions in turn;
 * one expected errno value per path covers the first two, and the stream must be null wherever
 * that value is not 0. The later tests cover the size limit and opening for writing.
 */
#include "platform/RegularFile.h"

#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "platform/tests/KivFifoWatchdog.h"
#include "platform/tests/KivTempFolderTest.h"

namespace {

namespace fs = std::filesystem;
using kiv::platform::kNotRegularFile;

class RegularFileTest : public KivTempFolderTest {
protected:
    void SetUp() override {
        KivTempFolderTest::SetUp();
        std::ofstream(Path("plain.txt"), std::ios::binary) << "plain";
        // The link text is relative, so it resolves against the folder that holds the link, not
        // the working directory.
        fs::create_symlink("plain.txt", folder_ / "to-plain");
        fs::create_directory(folder_ / "folder");
        fs::create_symlink("/dev/zero", folder_ / "to-zero");
    }
    void TearDown() override {
        if (socket_ >= 0) ::close(socket_);
        KivTempFolderTest::TearDown();
    }
    // A socket bound at name; false where none can be made.
    bool MakeSocket(const std::string& name) {
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        const std::string path = Path(name);
        // The path must leave room for its closing zero, so a length equal to the array is already
        // too long. The caller then skips the socket case.
        if (path.size() >= sizeof address.sun_path) return false;
        std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
        socket_ = ::socket(AF_UNIX, SOCK_STREAM, 0);
        return socket_ >= 0 &&
               ::bind(socket_, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    }

    // -1 while no socket was made. A socket whose bind failed is kept here too, so TearDown closes
    // it.
    int socket_ = -1;
};

// Whatever is no regular file is refused at once, without waiting for a writer or reading a
// device that never ends; a link to a regular file is read through.
TEST_F(RegularFileTest, ReadsRegularFilesOnlyAndWaitsForNothing) {
    KivFifoWatchdog fifo(Path("fifo"));
    ASSERT_TRUE(fifo.Made());
    const bool socket = MakeSocket("socket");
    const struct {
        const char* name;
        int error;  // 0: read
    } cases[] = {
        {"plain.txt", 0},
        {"to-plain", 0},
        {"fifo", kNotRegularFile},
        {"to-zero", kNotRegularFile},
        {"/dev/null", kNotRegularFile},
        {"folder", EISDIR},
        {"socket", ENXIO},  // a socket cannot even be opened
        {"missing", ENOENT},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (std::string(c.name) == "socket" && !socket) continue;
        // An absolute name is used as it stands; the others lie in the test folder.
        const std::string path = c.name[0] == '/' ? c.name : Path(c.name);

        errno = 0;
        const int fd = kiv::platform::OpenRegularFile(path);
        EXPECT_EQ(fd >= 0 ? 0 : errno, c.error);
        if (fd >= 0) {
            EXPECT_EQ(kiv::platform::FileSizeOrZero(fd), 5u);
            const auto in = kiv::platform::InputStreamOn(fd);
            EXPECT_EQ(std::string(std::istreambuf_iterator<char>(*in), {}), "plain");
        }

        // Filled beforehand, so that a refused read has to empty the string and not merely leave
        // it alone.
        std::string bytes = "left over";
        EXPECT_EQ(kiv::platform::ReadRegularFile(path, bytes, 100), c.error);
        EXPECT_EQ(bytes, c.error == 0 ? "plain" : "");

        std::FILE* stream = kiv::platform::OpenRegularStream(path);
        EXPECT_EQ(stream != nullptr, c.error == 0);
        if (stream != nullptr) std::fclose(stream);
    }
    EXPECT_EQ(fifo.Waits(), 0);
}

// The limit is inclusive: the five bytes of "plain" fail with EFBIG at 4 and are read whole at 5.
TEST_F(RegularFileTest, AFileLargerThanTheLimitIsNotRead) {
    std::string bytes;
    EXPECT_EQ(kiv::platform::ReadRegularFile(Path("plain.txt"), bytes, 4), EFBIG);
    EXPECT_EQ(bytes, "");
    EXPECT_EQ(kiv::platform::ReadRegularFile(Path("plain.txt"), bytes, 5), 0);
    EXPECT_EQ(bytes, "plain");
}

// Writing opens nothing but a regular file, and empties it only once it is known to be one.
TEST_F(RegularFileTest, OpensForWritingOnlyARegularFile) {
    // Opened through the link, so the truncation has to show in the size of plain.txt itself.
    const int fd = kiv::platform::OpenRegularFile(Path("to-plain"), O_WRONLY | O_TRUNC);
    ASSERT_GE(fd, 0);
    ::close(fd);
    EXPECT_EQ(fs::file_size(Path("plain.txt")), 0u);
    EXPECT_EQ(kiv::platform::OpenRegularFile(Path("to-zero"), O_WRONLY | O_TRUNC), -1);
    EXPECT_EQ(errno, kNotRegularFile);
    EXPECT_EQ(kiv::platform::OpenRegularFile(Path("folder"), O_RDWR), -1);
    EXPECT_EQ(errno, EISDIR);
}

}  // namespace
