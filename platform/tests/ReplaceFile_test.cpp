/*
 * Checks the replacement of a file as a whole: the new bytes go to a temporary file beside the
 * target, and Commit renames it into place. A FileReplacement is opened, written through its
 * descriptor or its stream, then committed or abandoned; ReplaceFile does all of this in one call.
 * While a FileReplacementBatch is open, Commit only makes a file ready, and the batch's own Commit
 * does the renames. The last tests cover what a stopped write leaves behind: how such files are
 * told by name, and how a lock shows whether their writer still lives.
 */
#include "platform/ReplaceFile.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "platform/RegularFile.h"
#include "platform/tests/KivFileSizeCap.h"
#include "platform/tests/KivTempFolderTest.h"

namespace {

namespace fs = std::filesystem;
using kiv::platform::FileReplacement;
using kiv::platform::ReplaceFile;
using Names = std::vector<std::string>;

// The helpers take names relative to the test's folder. Read and Mode follow links, so for a link
// they show the file it stands for.
class FileReplacementTest : public KivTempFolderTest {
protected:
    void Write(const std::string& name, const std::string& bytes) const {
        std::ofstream(Path(name), std::ios::binary | std::ios::trunc) << bytes;
    }
    std::string Read(const std::string& name) const {
        std::ifstream in(Path(name), std::ios::binary);
        return {std::istreambuf_iterator<char>(in), {}};
    }
    // Every name in the folder, sorted: a replacement left behind shows here.
    Names Entries() const {
        Names names;
        for (const auto& entry : fs::directory_iterator(folder_))
            names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }
    mode_t Mode(const std::string& name) const {
        struct stat info {};
        EXPECT_EQ(::stat(Path(name).c_str(), &info), 0);
        // Drops the file type bits and keeps the permissions with the set-id and sticky bits.
        return info.st_mode & 07777;
    }
};

// A single write call: a short count is reported as failure, not continued.
bool WriteThroughDescriptor(FileReplacement& file, const std::string& bytes) {
    return ::write(file.Descriptor(), bytes.data(), bytes.size()) ==
           static_cast<ssize_t>(bytes.size());
}

// True means only that the stream took the bytes. They may still be in its buffer, so a full disk
// or a size limit can show as late as Commit.
bool WriteThroughStream(FileReplacement& file, const std::string& bytes) {
    std::FILE* stream = file.Stream();
    return stream && std::fwrite(bytes.data(), 1, bytes.size(), stream) == bytes.size();
}

const struct {
    const char* name;
    std::function<bool(FileReplacement&, const std::string&)> write;
} kWriters[] = {
    {"descriptor", WriteThroughDescriptor},
    {"stream", WriteThroughStream},
};

// The old text is 22 bytes and the new one 3, so writing over the old file in place would leave a
// tail that the comparison catches. The old text must still be there after the write and before
// Commit.
TEST_F(FileReplacementTest, CommitReplacesTheTargetWholeAndOnlyThen) {
    for (const auto& writer : kWriters) {
        SCOPED_TRACE(writer.name);
        Write("a.txt", "old line 1\nold line 2\n");
        FileReplacement file;
        ASSERT_TRUE(file.Open(Path("a.txt")));
        ASSERT_TRUE(writer.write(file, "new"));
        EXPECT_EQ(Read("a.txt"), "old line 1\nold line 2\n");
        EXPECT_TRUE(file.Commit());
        EXPECT_FALSE(file.IsOpen());
        EXPECT_EQ(file.Error(), 0);
        EXPECT_EQ(Read("a.txt"), "new");
        EXPECT_EQ(Entries(), Names{"a.txt"});
    }
    EXPECT_TRUE(ReplaceFile(Path("b.txt"), ""));  // a new, empty file
    EXPECT_TRUE(fs::exists(Path("b.txt")));
    EXPECT_EQ(Read("b.txt"), "");
}

// Three ways to give up a replacement: Abandon, opening another target with the same object, and
// the destructor. None may touch the target or leave a temporary file.
TEST_F(FileReplacementTest, AnAbandonedReplacementLeavesTheTargetAsItWas) {
    Write("a.txt", "old");
    {
        FileReplacement file;
        ASSERT_TRUE(file.Open(Path("a.txt")));
        WriteThroughStream(file, "explicitly abandoned");
        file.Abandon();
        EXPECT_FALSE(file.IsOpen());
        // With nothing open, Commit fails with EBADF instead of passing for a success.
        EXPECT_FALSE(file.Commit());
        EXPECT_EQ(file.Error(), EBADF);
        EXPECT_EQ(file.Stream(), nullptr);

        ASSERT_TRUE(file.Open(Path("a.txt")));
        WriteThroughDescriptor(file, "abandoned by the next open");
        ASSERT_TRUE(file.Open(Path("b.txt")));
        WriteThroughDescriptor(file, "abandoned by the destructor");
    }
    EXPECT_EQ(Read("a.txt"), "old");
    EXPECT_EQ(Entries(), Names{"a.txt"});  // b.txt was never created
}

TEST_F(FileReplacementTest, TheNewFileKeepsThePermissionsOfTheOld) {
    for (mode_t mode : {0600, 0640, 0755, 0604}) {
        SCOPED_TRACE(mode);
        Write("a.txt", "old");
        fs::permissions(Path("a.txt"), static_cast<fs::perms>(mode));
        ASSERT_TRUE(ReplaceFile(Path("a.txt"), "new"));
        EXPECT_EQ(Mode("a.txt"), mode);
    }
    // A file that did not exist is made as any new file: the umask applies.
    mode_t saved = ::umask(027);
    // The result is kept and asserted only after the umask is restored, because a failed ASSERT
    // returns at once and would leave the changed umask to the tests that follow. A new file asks
    // for 0666, and 0666 without the bits of 027 is 0640.
    bool created = ReplaceFile(Path("new.txt"), "new");
    ::umask(saved);
    ASSERT_TRUE(created);
    EXPECT_EQ(Mode("new.txt"), 0640u);
}

// Each case makes its own links and names the file that must receive the bytes. Renaming over the
// link itself would turn it into a plain file, which the is_symlink check catches.
TEST_F(FileReplacementTest, ReplacesTheFileALinkStandsForAndKeepsTheLink) {
    fs::create_directory(folder_ / "sub");
    const struct {
        const char* name;
        std::function<void()> make;
        const char* link;
        const char* real;
    } cases[] = {
        {"relative link", [&] { fs::create_symlink("real.txt", folder_ / "link"); },
         "link", "real.txt"},
        {"relative link from a sub-folder",
         [&] { fs::create_symlink("../real.txt", folder_ / "sub" / "link"); }, "sub/link",
         "real.txt"},
        {"absolute link", [&] { fs::create_symlink(folder_ / "real.txt", folder_ / "link"); },
         "link", "real.txt"},
        {"chain of links",
         [&] {
             // Each link is resolved from the folder it lies in: link leads to sub/middle, and
             // ../real.txt seen from sub is real.txt in the test folder.
             fs::create_symlink("sub/middle", folder_ / "link");
             fs::create_symlink("../real.txt", folder_ / "sub" / "middle");
         },
         "link", "real.txt"},
        {"dangling link", [&] { fs::create_symlink("sub/missing.txt", folder_ / "link"); },
         "link", "sub/missing.txt"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Write("real.txt", "old");
        c.make();
        ASSERT_TRUE(ReplaceFile(Path(c.link), "new"));
        EXPECT_TRUE(fs::is_symlink(folder_ / c.link));
        EXPECT_EQ(Read(c.real), "new");
        EXPECT_EQ(Read(c.link), "new");
        // Clears the names of all the cases, whichever this one made. remove takes away a link and
        // not its target, and a name that does not exist is no error.
        for (const char* name : {"link", "sub/link", "sub/middle", "real.txt", "sub/missing.txt"})
            fs::remove(folder_ / name);
        EXPECT_EQ(Entries(), Names{"sub"});
        EXPECT_TRUE(fs::is_empty(folder_ / "sub"));
    }
}

// Open and ReplaceFile must give the same error for each target. The listing taken beforehand
// shows that no temporary file was made on the way to the refusal.
TEST_F(FileReplacementTest, RefusesATargetItCannotReplaceAndCreatesNothing) {
    fs::create_directory(folder_ / "folder");
    fs::create_symlink("folder", folder_ / "to-folder");
    fs::create_symlink("loop-b", folder_ / "loop-a");
    fs::create_symlink("loop-a", folder_ / "loop-b");
    const Names before = Entries();
    const struct {
        const char* name;
        int error;
    } cases[] = {
        {"folder", EISDIR},
        {"to-folder", EISDIR},
        {"missing/a.txt", ENOENT},
        {"loop-a", ELOOP},
        {"folder/", EISDIR},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        FileReplacement file;
        EXPECT_FALSE(file.Open(Path(c.name)));
        EXPECT_FALSE(file.IsOpen());
        EXPECT_EQ(file.Error(), c.error);
        int error = 0;
        EXPECT_FALSE(ReplaceFile(Path(c.name), "x", &error));
        EXPECT_EQ(error, c.error);
    }
    EXPECT_EQ(Entries(), before);
    EXPECT_TRUE(fs::is_empty(folder_ / "folder"));
}

TEST_F(FileReplacementTest, RefusesAFileTheUserMayNotWrite) {
    if (::geteuid() == 0) GTEST_SKIP() << "root writes any file";
    Write("locked.txt", "old");
    // Renaming needs write permission on the folder only, so the rename alone would succeed here.
    // The refusal has to come from looking at the permissions of the file itself.
    fs::permissions(Path("locked.txt"), fs::perms::owner_read);
    int error = 0;
    EXPECT_FALSE(ReplaceFile(Path("locked.txt"), "new", &error));
    EXPECT_EQ(error, EACCES);
    EXPECT_EQ(Read("locked.txt"), "old");
    EXPECT_EQ(Entries(), Names{"locked.txt"});
}

// A pipe or a device would take the bytes away instead of keeping them: it is refused before
// anything is opened or written, also through a link; a pipe with a reader waiting gets nothing.
TEST_F(FileReplacementTest, RefusesWhatIsNoRegularFileBeforeWritingIt) {
    ASSERT_EQ(::mkfifo(Path("pipe").c_str(), 0600), 0);
    // O_NONBLOCK lets the reading end open though there is no writer. With a reader present,
    // opening the pipe for writing would succeed too, so only a check of the file type can refuse
    // it.
    const int reader = ::open(Path("pipe").c_str(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(reader, 0);
    fs::create_symlink(Path("pipe"), folder_ / "to-pipe");
    fs::create_symlink("/dev/null", folder_ / "to-null");
    const Names before = Entries();
    for (const char* name : {"pipe", "to-pipe", "to-null"}) {
        SCOPED_TRACE(name);
        FileReplacement file;
        EXPECT_FALSE(file.Open(Path(name)));
        EXPECT_EQ(file.Error(), kiv::platform::kNotRegularFile);
        int error = 0;
        EXPECT_FALSE(ReplaceFile(Path(name), "through", &error));
        EXPECT_EQ(error, kiv::platform::kNotRegularFile);
    }
    char buffer[16] = {};
    // 0 is end of file: no bytes are waiting and no writer has the pipe open. Bytes sent by
    // mistake would give a positive count.
    EXPECT_EQ(::read(reader, buffer, sizeof buffer), 0);
    ::close(reader);
    EXPECT_TRUE(fs::is_fifo(Path("pipe")));
    EXPECT_EQ(fs::read_symlink(folder_ / "to-null"), "/dev/null");
    EXPECT_EQ(Entries(), before);
}

// The results are held in variables and checked after the cap is lifted, so that no assertion
// reports or leaves the test while it is in force.
TEST_F(FileReplacementTest, AWriteThatFailsKeepsThePreviousFile) {
    KivFileSizeCap cap(1000);
    ASSERT_TRUE(cap.IsSet());

    const std::string big(2000, 'x');
    Write("a.txt", "old");
    int error = 0;
    bool replaced = ReplaceFile(Path("a.txt"), big, &error);
    int replaceError = error;
    // Through the stream the bytes wait in its buffer: the failure comes with Commit.
    FileReplacement file;
    bool opened = file.Open(Path("a.txt"));
    // A buffer of 4000 bytes holds all 2000, so fwrite succeeds and nothing reaches the file
    // before Commit. setvbuf has to come before any other use of the stream.
    if (opened) std::setvbuf(file.Stream(), nullptr, _IOFBF, 2 * big.size());
    bool buffered = opened && WriteThroughStream(file, big);
    bool committed = opened && file.Commit();

    cap.Lift();
    EXPECT_FALSE(replaced);
    EXPECT_EQ(replaceError, EFBIG);
    ASSERT_TRUE(opened);
    EXPECT_TRUE(buffered);
    EXPECT_FALSE(committed);
    EXPECT_EQ(file.Error(), EFBIG);
    EXPECT_EQ(Read("a.txt"), "old");
    EXPECT_EQ(Entries(), Names{"a.txt"});
}

TEST_F(FileReplacementTest, ABatchPutsItsFilesInPlaceTogetherInTheOrderTheyWereReady) {
    Write("a.xdf", "old drawing");
    Write("a.kiv", "old items");
    std::vector<std::string> renamed;
    // The hook is called with each step and its path. Returning 0 lets the step go on; another
    // value makes it fail with that error, as the next test does with EIO.
    kiv::platform::SetFileFaultHook([&](kiv::platform::FileStep step, const std::string& path) {
        if (step == kiv::platform::FileStep::Rename) renamed.push_back(fs::path(path).filename().string());
        return 0;
    });
    {
        kiv::platform::FileReplacementBatch batch;
        FileReplacement kiv, xdf;
        // The .kiv is opened first but committed last. The renames must follow the order of the
        // commits, so the .xdf goes first.
        ASSERT_TRUE(kiv.Open(Path("a.kiv")));
        ASSERT_TRUE(xdf.Open(Path("a.xdf")));
        ASSERT_TRUE(WriteThroughStream(xdf, "new drawing") && xdf.Commit());
        ASSERT_TRUE(WriteThroughStream(kiv, "new items") && kiv.Commit());
        // Ready, on the disk, and not yet in place.
        EXPECT_EQ(Read("a.xdf"), "old drawing");
        EXPECT_EQ(Read("a.kiv"), "old items");
        // Two old files and two finished replacements beside them.
        EXPECT_EQ(Entries().size(), 4u);
        EXPECT_TRUE(batch.Commit());
        EXPECT_EQ(batch.Error(), 0);
    }
    // The hook holds a reference to renamed, so it is taken away before that variable goes out of
    // scope.
    kiv::platform::SetFileFaultHook({});
    EXPECT_EQ(renamed, (Names{"a.xdf", "a.kiv"}));
    EXPECT_EQ(Read("a.xdf"), "new drawing");
    EXPECT_EQ(Read("a.kiv"), "new items");
    EXPECT_EQ(Entries(), (Names{"a.kiv", "a.xdf"}));

    // Never committed: everything as it was.
    {
        kiv::platform::FileReplacementBatch batch;
        // Within a batch, true means that the replacement is ready, not that it is in place. The
        // batch then ends without a Commit and drops it.
        ASSERT_TRUE(kiv::platform::ReplaceFile(Path("a.kiv"), "abandoned"));
    }
    EXPECT_EQ(Read("a.kiv"), "new items");
    EXPECT_EQ(Entries(), (Names{"a.kiv", "a.xdf"}));
}

TEST_F(FileReplacementTest, ABatchStoppedHalfWayKeepsWhatCompletesIt) {
    Write("a.xdf", "old drawing");
    Write("a.kiv", "old items");
    // The order matters: failing at a.xdf leaves both old files for the second round, while
    // failing at a.kiv leaves a.xdf replaced.
    for (const std::string failing : {"a.xdf", "a.kiv"}) {
        SCOPED_TRACE(failing);
        kiv::platform::SetFileFaultHook([&](kiv::platform::FileStep step, const std::string& path) {
            return step == kiv::platform::FileStep::Rename && fs::path(path).filename().string() == failing
                       ? EIO
                       : 0;
        });
        kiv::platform::FileReplacementBatch batch;
        ASSERT_TRUE(kiv::platform::ReplaceFile(Path("a.xdf"), "new drawing"));
        ASSERT_TRUE(kiv::platform::ReplaceFile(Path("a.kiv"), "new items"));
        EXPECT_FALSE(batch.Commit());
        EXPECT_EQ(batch.Error(), EIO);
        kiv::platform::SetFileFaultHook({});
        const Names entries = Entries();
        if (failing == "a.xdf") {
            // Nothing was in place yet: nothing is left.
            EXPECT_EQ(Read("a.xdf"), "old drawing");
            EXPECT_EQ(entries, (Names{"a.kiv", "a.xdf"}));
        } else {
            // The .xdf is new; the .kiv that goes with it waits beside the old one.
            EXPECT_EQ(Read("a.xdf"), "new drawing");
            EXPECT_EQ(Read("a.kiv"), "old items");
            ASSERT_EQ(entries.size(), 3u);
            // In sorted order the replacement stands between the two files: a.kiv, then a.kiv with
            // its suffix, then a.xdf.
            EXPECT_TRUE(kiv::platform::IsReplacementOf(entries[1], "a.kiv"));
            EXPECT_EQ(Read(entries[1]), "new items");
        }
    }
}

// The suffix is a dot, digits, a hyphen, digits and .tmp, directly after the full target name.
// Both numbers must be there and hold digits only. It may occur more than once, so a replacement
// of a replacement still counts for a.kiv.
TEST(ReplacementNames, TellTheFilesAStoppedWriteLeavesBehind) {
    const struct {
        const char* name;
        bool is;
    } cases[] = {
        {"a.kiv.123-4.tmp", true},
        {"a.kiv.123-4.tmp.77-0.tmp", true},
        {"a.kiv", false},
        {"a.kiv.tmp", false},
        {"a.kiv.-4.tmp", false},
        {"a.kiv.123-.tmp", false},
        {"a.kiv.123-4.tmpx", false},
        {"a.kiv.12a-4.tmp", false},
        {"b.kiv.123-4.tmp", false},
        {"a.kivx.123-4.tmp", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(kiv::platform::IsReplacementOf(c.name, "a.kiv"), c.is);
    }
}

// Whether a replacement is still being written is told by its lock, never by the process number
// in its name: that number may run again, or still stand for a killed process not yet reaped.
TEST_F(FileReplacementTest, AReplacementIsHeldWhileItsWriterLivesAndNoLonger) {
    Write("a.kiv", "old");
    const auto held = [&](const std::string& name) {
        return kiv::platform::IsReplacementHeld(Path(name));
    };
    // Sorted, because the order of the listing is not something to compare against.
    const auto stopped = [&] {
        Names names;
        for (const std::string& file : kiv::platform::StoppedReplacements(Path("a.kiv")))
            names.push_back(fs::path(file).filename().string());
        std::sort(names.begin(), names.end());
        return names;
    };
    // Named for a process that runs (this one), written by none.
    const std::string orphan = "a.kiv." + std::to_string(::getpid()) + "-999.tmp";
    Write(orphan, "stopped");
    // The number in the name belongs to this running process, so a test by process number would
    // call the file held. No one has it locked, so it is free.
    EXPECT_FALSE(held(orphan));
    // Named like one, but no file a write makes: never taken for a replacement.
    ASSERT_EQ(::mkfifo(Path("a.kiv.1-1.tmp").c_str(), 0600), 0);
    fs::create_symlink(Path("a.kiv"), Path("a.kiv.1-2.tmp"));
    // Asked about anyway (the name changed hands since it was listed), they are left alone.
    EXPECT_TRUE(held("a.kiv.1-1.tmp"));
    EXPECT_TRUE(held("a.kiv.1-2.tmp"));
    {
        kiv::platform::FileReplacementBatch batch;
        FileReplacement file;
        ASSERT_TRUE(file.Open(Path("a.kiv")));
        ASSERT_TRUE(WriteThroughStream(file, "new"));
        std::string writing;
        // Finds the temporary name of the open write: the one listed file that is not the orphan.
        for (const std::string& file : kiv::platform::ReplacementsBeside(Path("a.kiv")))
            if (fs::path(file).filename() != orphan) writing = fs::path(file).filename();
        // The orphan and the file being written. The pipe and the link have fitting names but are
        // not listed.
        ASSERT_EQ(kiv::platform::ReplacementsBeside(Path("a.kiv")).size(), 2u);
        EXPECT_TRUE(held(writing));
        ASSERT_TRUE(file.Commit());  // ready, waiting for the batch: still held
        EXPECT_TRUE(held(writing));
        EXPECT_EQ(stopped(), Names{orphan});
        ASSERT_TRUE(batch.Commit());
    }
    EXPECT_EQ(Read("a.kiv"), "new");

    // Another process writing, then killed: held while it lives, free once it is dead, though
    // its number still stands for it until it is reaped.
    int ready[2];
    // The child sends a byte once its file is open and written, and the parent's read blocks until
    // then, so the checks below cannot run too early.
    ASSERT_EQ(::pipe(ready), 0);
    const pid_t writer = ::fork();
    ASSERT_GE(writer, 0);
    // The child stays in this branch until it is killed. Returning would run the rest of the test
    // a second time in the copied process.
    if (writer == 0) {
        FileReplacement file;
        const bool opened = file.Open(Path("a.kiv")) && WriteThroughDescriptor(file, "half");
        (void)!::write(ready[1], opened ? "1" : "0", 1);
        for (;;) ::pause();
    }
    char opened = 0;
    ASSERT_EQ(::read(ready[0], &opened, 1), 1);
    ::close(ready[0]);
    ::close(ready[1]);
    ASSERT_EQ(opened, '1');
    std::string written;
    // The first replacement was renamed into place by the batch, so the one name besides the
    // orphan is the child's.
    for (const std::string& file : kiv::platform::ReplacementsBeside(Path("a.kiv")))
        if (fs::path(file).filename() != orphan) written = fs::path(file).filename();
    EXPECT_TRUE(held(written));
    EXPECT_EQ(stopped(), Names{orphan});
    ::kill(writer, SIGKILL);
    // The kernel drops the lock as the process dies, before anyone reaps it.
    for (int i = 0; i < 1000 && held(written); ++i) ::usleep(1000);
    // Signal 0 sends nothing and only asks whether the process number exists. It does until
    // waitpid, so the lock is free while a test by number would still find the writer.
    EXPECT_EQ(::kill(writer, 0), 0);
    EXPECT_FALSE(held(written));
    // The two names differ in their numbers, which change from run to run, so the expected list is
    // sorted like the one it is compared with.
    Names both{written, orphan};
    std::sort(both.begin(), both.end());
    EXPECT_EQ(stopped(), both);
    ::waitpid(writer, nullptr, 0);
}

}  // namespace
