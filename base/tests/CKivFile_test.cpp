/*
 * Runs CKivFile against real files in a temporary folder and compares the bytes on disk with the
 * lines its methods give and take. Plain fstream helpers prepare and inspect the files, so a fault
 * in CKivFile's reading cannot hide one in its writing. Reads and writes report failure by
 * returning 0, and HasError then tells a failure from the end of the text. A file opened with
 * kCreateText shows its new content under its name only once it is closed or destroyed normally;
 * after an exception or a failed write the former content stays.
 */
#include "base/CKivFile.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "base/CKivFileException.h"
#include "base/CKivStream.h"
#include "platform/tests/KivFifoWatchdog.h"
#include "platform/tests/KivFileSizeCap.h"

namespace fs = std::filesystem;

namespace {

class CKivFileTest : public testing::Test {
protected:
    void SetUp() override {
        // The process id and test name keep tests that run at the same time in separate folders.
        // Clearing the folder first removes what an aborted run with the same id may have left,
        // which would upset FilesInFolder.
        folder_ = fs::path(testing::TempDir()) /
                  ("CKivFile_" + std::to_string(::getpid()) + "_" +
                   testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(folder_);
        fs::create_directories(folder_);
    }
    void TearDown() override { fs::remove_all(folder_); }

    std::string Path(const std::string& name) const { return (folder_ / name).string(); }
    // The file name as the program passes it: CP932 (the test folder is plain ASCII).
    CKivStream Name(const std::string& name) const { return CKivStream(Path(name).c_str()); }

    // The stream is a temporary, so it is flushed and closed at the end of the statement, before a
    // test opens the file. Binary mode keeps CR, LF and Ctrl-Z as given.
    void Write(const std::string& name, const std::string& bytes) const {
        std::ofstream(Path(name), std::ios::binary) << bytes;
    }
    std::string Read(const std::string& name) const {
        std::ifstream in(Path(name), std::ios::binary);
        return {std::istreambuf_iterator<char>(in), {}};
    }
    // Gives the lines as GetString trims them: a leading tab is gone here but still shows in Read.
    // The HasError check keeps a read failure from passing as a short file.
    std::vector<std::string> Lines(const std::string& name) const {
        CKivFile file;
        EXPECT_TRUE(file.Open(Name(name), CKivFile::kReadText));
        std::vector<std::string> lines;
        CKivStream line;
        while (file.GetString(line)) lines.push_back(line.Str());
        EXPECT_FALSE(file.HasError());
        return lines;
    }
    // Counts every directory entry, whatever its kind, so a temporary file left beside the target
    // shows up as one too many.
    int FilesInFolder() const {
        return static_cast<int>(std::distance(fs::directory_iterator(folder_), {}));
    }

    fs::path folder_;
};

struct ReadCase {
    const char* name;
    std::string bytes;
    std::vector<std::string> lines;
};

// Enough lines of changing length that some lie across the blocks the file is read in.
ReadCase LinesAcrossReadBlocks() {
    ReadCase c{"lines across read blocks", "", {}};
    for (int i = 0; i < 40000; ++i) {
        // For i = 25 the line is "25--", as 25 % 23 is 2, and the file gets a tab, "25--" and CR
        // LF, as 25 % 3 is not 0. The tab has to be trimmed, so the expected line lacks it.
        std::string line = std::to_string(i) + std::string(static_cast<std::size_t>(i % 23), '-');
        c.bytes += "\t" + line + (i % 3 ? "\r\n" : "\n");
        c.lines.push_back(line);
    }
    return c;
}

// Each row pairs raw file bytes with the lines expected. The literal after \x1A is split because a
// following "c" would be read as another hex digit. The NUL row passes its length of 6, since a
// string built from a plain pointer would stop at the first zero.
const ReadCase kReads[] = {
    {"CR LF", "a\r\nb\r\n", {"a", "b"}},
    {"LF", "a\nb\n", {"a", "b"}},
    {"last line without a line end", "a\r\nb", {"a", "b"}},
    {"empty file", "", {}},
    {"separators trimmed", " ,12,34, \r\n\t\tEND\r\n", {"12,34", "END"}},
    {"separators only and empty lines", " , \r\n\r\n\n", {"", "", ""}},
    {"Ctrl-Z ends the text", "a\r\nb\x1A" "c\r\nd\r\n", {"a", "b"}},
    {"Ctrl-Z on a line of its own", "a\r\n\x1A", {"a"}},
    {"NUL inside a line", std::string("a\0b\r\n\0", 6),
     {std::string("a\0b", 3), std::string(1, '\0')}},
    {"CP932 passes unchanged", "\x83\x5C\x82\xA0,\x81\x40\r\n", {"\x83\x5C\x82\xA0,\x81\x40"}},
    {"long line", std::string(100000, 'z') + "\r\n", {std::string(100000, 'z')}},
    {"line longer than a read block", std::string(1500000, 'y') + "\nz",
     {std::string(1500000, 'y'), "z"}},
    LinesAcrossReadBlocks(),
};

// GetString copies each line into the string; GetLine hands out a view of the file's buffer.
// Both give the same lines.
TEST_F(CKivFileTest, ReadsTrimmedLinesUntilTheEnd) {
    for (const auto& c : kReads) {
        SCOPED_TRACE(c.name);
        Write("in.txt", c.bytes);
        CKivFile file(Name("in.txt"), CKivFile::kReadText);
        CKivStream line;
        // ASSERT ends the test at the first wrong line; otherwise one slip in the row of 40000
        // lines would be reported for each line after it.
        for (const auto& want : c.lines) {
            ASSERT_EQ(file.GetString(line), 1);
            ASSERT_EQ(line.Str(), want);
        }
        // The end has to be repeatable, and each call at the end must empty the string rather than
        // leave the previous line in it.
        for (int again = 0; again < 2; ++again) {
            line = "left over";
            EXPECT_EQ(file.GetString(line), 0);
            EXPECT_EQ(line.Str(), "");
        }
        EXPECT_FALSE(file.HasError());

        // Opens the same object again after it has reached the end, so position and end state must
        // start afresh for the GetLine pass.
        ASSERT_TRUE(file.Open(Name("in.txt"), CKivFile::kReadText));
        std::string_view view;
        for (const auto& want : c.lines) {
            ASSERT_EQ(file.GetLine(view), 1);
            ASSERT_EQ(view, want);
        }
        view = "left over";
        EXPECT_EQ(file.GetLine(view), 0);
        EXPECT_EQ(view, "");
        EXPECT_FALSE(file.HasError());
    }
}

// A binary file knows no Ctrl-Z; a file open for update reads through its stream, which it
// shares with its writes.
TEST_F(CKivFileTest, OtherOpenModesReadTheirLines) {
    // The literal is split because "b" is a hex digit and would be taken into the \x1A escape.
    Write("in.txt", "a\x1A" "b\r\nc\n");
    CKivStream line;
    {
        CKivFile file(Name("in.txt"), CKivFile::kModeRead | CKivFile::kTypeBinary);
        ASSERT_EQ(file.GetString(line), 1);
        EXPECT_EQ(line.Str(), "a\x1A" "b");
    }
    Write("in.txt", "a\r\nb\n");
    {
        CKivFile file(Name("in.txt"), CKivFile::kModeReadWrite | CKivFile::kTypeText);
        ASSERT_EQ(file.GetString(line), 1);
        EXPECT_EQ(line.Str(), "a");
        ASSERT_EQ(file.GetString(line), 1);
        EXPECT_EQ(line.Str(), "b");
        // Reading up to the end first puts the write behind the last line. The existing CR LF and
        // LF stay as they were, and only the added "c" gets CR LF.
        EXPECT_EQ(file.GetString(line), 0);
        EXPECT_EQ(file.PutString("c"), 1);
        EXPECT_EQ(file.Close(), 1);
    }
    EXPECT_EQ(Read("in.txt"), "a\r\nb\nc\r\n");
}

TEST_F(CKivFileTest, WritesCrLfLinesThatReadBackUnchanged) {
    const std::vector<std::string> lines = {"XDF 4.00", "\t1 2.5 3", "\x83\x5C\x82\xA0", ""};
    {
        CKivFile file(Name("out.txt"), CKivFile::kCreateText);
        for (const auto& l : lines) EXPECT_EQ(file.PutString(CKivStream(l.c_str())), 1);
        EXPECT_EQ(file.Close(), 1);
    }
    EXPECT_EQ(Read("out.txt"), "XDF 4.00\r\n\t1 2.5 3\r\n\x83\x5C\x82\xA0\r\n\r\n");
    // The leading tab is in the file but trimmed on reading, so the second line comes back as "1
    // 2.5 3". The empty last line still counts as a line.
    EXPECT_EQ(Lines("out.txt"), (std::vector<std::string>{"XDF 4.00", "1 2.5 3", "\x83\x5C\x82\xA0", ""}));
}

// CR LF counts as one break, and a lone CR or LF as one each, so "a\n\r\nb\n" holds three. The
// byte 0x5C inside the double-byte character 83 5C belongs to that character and must be kept.
const struct {
    std::string text, written;
} kLineBreaks[] = {
    {"a\nb", "a\\nb"},
    {"a\r\nb", "a\\nb"},
    {"a\rb", "a\\nb"},
    {"a\n\r\nb\n", "a\\n\\nb\\n"},
    {"\x83\x5C\n\x82\xA0", "\x83\x5C\\n\x82\xA0"},
};

TEST_F(CKivFileTest, WritesLineBreaksInsideATextAsBackslashN) {
    for (const auto& c : kLineBreaks) {
        SCOPED_TRACE(c.written);
        {
            // Without a call to Close, the end of this block completes the file, so Read must come
            // after it.
            CKivFile file(Name("out.txt"), CKivFile::kCreateText);
            EXPECT_EQ(file.PutString(CKivStream(c.text)), 1);
            // A second line proves that the breaks in the first did not split it: the file reads
            // back as exactly two lines.
            file.PutString("END");
        }
        EXPECT_EQ(Read("out.txt"), c.written + "\r\nEND\r\n");
        EXPECT_EQ(Lines("out.txt"), (std::vector<std::string>{c.written, "END"}));
    }
}

TEST_F(CKivFileTest, CreatingReplacesAnExistingFileWhole) {
    Write("out.txt", "old line 1\r\nold line 2\r\nold line 3\r\n");
    {
        CKivFile file(Name("out.txt"), CKivFile::kCreateText);
        file.PutString("new");
        EXPECT_EQ(Read("out.txt"), "old line 1\r\nold line 2\r\nold line 3\r\n");  // until Close
    }
    EXPECT_EQ(Read("out.txt"), "new\r\n");
    // One entry means that whatever held the new text before the replacement is gone.
    EXPECT_EQ(FilesInFolder(), 1);
}

TEST_F(CKivFileTest, AWriteCutShortByAnExceptionKeepsThePreviousFile) {
    Write("out.txt", "old\r\n");
    try {
        // The file must live inside the try block: unwinding destroys it before the handler runs.
        // That destructor has to drop the half-written text, although at a normal end of scope it
        // would put the text in place.
        CKivFile file(Name("out.txt"), CKivFile::kCreateText);
        file.PutString("half of a drawing");
        throw std::runtime_error("writer failed");
    } catch (const std::runtime_error&) {
    }
    EXPECT_EQ(Read("out.txt"), "old\r\n");
    EXPECT_EQ(FilesInFolder(), 1);
}

TEST_F(CKivFileTest, AFailedWriteIsReportedAndKeepsThePreviousFile) {
    Write("out.txt", "old\r\n");
    // Set only after the old file is written, so that the cap affects just the replacement. The
    // loop offers 1000 lines of 100 characters plus CR LF, 102,000 bytes in all.
    KivFileSizeCap cap(1000);
    ASSERT_TRUE(cap.IsSet());
    bool failed = false;
    // Starts at a value that is neither success nor failure, so the later check for 0 proves that
    // Close gave it.
    int closed = -1;
    {
        CKivFile file(Name("out.txt"), CKivFile::kCreateText);
        // Lines are buffered: a write fails once the buffer reaches the file, and every later one.
        for (int i = 0; i < 1000; ++i) {
            bool put = file.PutString(CKivStream(std::string(100, 'x')));
            // The index of the first failure depends on the buffering and is left open; what
            // counts is that no write succeeds after it.
            EXPECT_FALSE(failed && put) << i;
            failed = failed || !put;
        }
        closed = file.Close();
        EXPECT_TRUE(file.HasError());
    }
    // Lifted after the block, so the file's destructor also runs under the cap and must still
    // leave the old file alone.
    cap.Lift();
    EXPECT_EQ(closed, 0);
    EXPECT_EQ(Read("out.txt"), "old\r\n");
    EXPECT_EQ(FilesInFolder(), 1);
}

TEST_F(CKivFileTest, AReadErrorIsNotTheEndOfTheFile) {
    CKivFile file;
    // Reading a process's memory from address 0 fails with an input/output error.
    if (!file.Open("/proc/self/mem", CKivFile::kReadText)) GTEST_SKIP() << "no /proc/self/mem";
    CKivStream line = "left over";
    EXPECT_EQ(file.GetString(line), 0);
    EXPECT_EQ(line.Str(), "");
    // The return value and the emptied string are the same as at the end of a file; only HasError
    // tells them apart. The error does not close the file.
    EXPECT_TRUE(file.HasError());
    EXPECT_TRUE(file.IsOpen());
    EXPECT_EQ(file.GetString(line), 0);
}

TEST_F(CKivFileTest, AnUnopenedFileFailsToReadAndWrite) {
    CKivFile file;
    CKivStream line;
    EXPECT_EQ(file.GetString(line), 0);
    // Reading without an open file sets the error state, and the successful Open further down has
    // to clear it.
    EXPECT_TRUE(file.HasError());
    EXPECT_EQ(file.PutString("x"), 0);
    Write("in.txt", "a\r\n");
    ASSERT_EQ(file.Open(Name("in.txt"), CKivFile::kReadText), 1);
    EXPECT_FALSE(file.HasError());
    EXPECT_EQ(file.PutString("x"), 0);  // opened for reading only
    EXPECT_TRUE(file.HasError());
}

// A pipe or a device is refused by name, without waiting for a writer or writing into it.
TEST_F(CKivFileTest, AnUnopenableFileGivesZeroOrThrows) {
    fs::create_directory(Path("folder"));
    KivFifoWatchdog fifo(Path("pipe.xdf"));
    ASSERT_TRUE(fifo.Made());
    fs::create_symlink("/dev/null", Path("null.xdf"));
    constexpr auto kNoFile = CKivFileException::Cause::Generic;
    // Each row is tried through Open, which returns 0, and through the constructor, which throws
    // with the cause. "bad\x81" ends in a CP932 lead byte without its second byte, so it is no
    // valid name. /dev/full can be opened but fails on writing, so the refusal has to come from
    // Open itself.
    const struct {
        std::string name;
        unsigned flags;
        CKivFileException::Cause cause;
    } cases[] = {
        {Path("missing.txt"), CKivFile::kReadText, CKivFileException::Cause::FileNotFound},
        {Path("no/such/folder.txt"), CKivFile::kCreateText, CKivFileException::Cause::FileNotFound},
        {Path("folder"), CKivFile::kReadText, CKivFileException::Cause::AccessDenied},
        {Path("folder"), CKivFile::kCreateText, CKivFileException::Cause::AccessDenied},
        {Path("bad\x81"), CKivFile::kCreateText, CKivFileException::Cause::BadPath},
        {Path("pipe.xdf"), CKivFile::kReadText, kNoFile},
        {Path("null.xdf"), CKivFile::kReadText, kNoFile},
        {Path("null.xdf"), CKivFile::kCreateText, kNoFile},
        {"/dev/full", CKivFile::kCreateText, kNoFile},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CKivFile file;
        EXPECT_EQ(file.Open(CKivStream(c.name.c_str()), c.flags), 0);
        EXPECT_FALSE(file.IsOpen());
        try {
            CKivFile thrown(CKivStream(c.name.c_str()), c.flags);
            ADD_FAILURE() << "no exception";
        } catch (const CKivFileException& e) {
            // The exception carries the name as the caller passed it, even when that name is not
            // valid CP932.
            EXPECT_EQ(e.GetFileName().Str(), c.name);
            EXPECT_EQ(e.GetCause(), c.cause);
        }
    }
    EXPECT_EQ(FilesInFolder(), 3);  // the folder, pipe and link only: nothing was created
    EXPECT_EQ(fifo.Waits(), 0);
}

TEST_F(CKivFileTest, ReadOnlyFileIsNotReplaced) {
    // Root passes the permission bits, so the refusal could not be seen. For other users the bits
    // need a look of their own: on POSIX, renaming a new file over this one needs write permission
    // on the folder only.
    if (::geteuid() == 0) GTEST_SKIP() << "root writes any file";
    Write("locked.txt", "old\r\n");
    fs::permissions(Path("locked.txt"), fs::perms::owner_read);
    CKivFile file;
    EXPECT_EQ(file.Open(Name("locked.txt"), CKivFile::kCreateText), 0);
    EXPECT_EQ(Read("locked.txt"), "old\r\n");
}

TEST_F(CKivFileTest, NamesDivideFoldersWithBackslashes) {
    // A folder named with the katakana so, whose second byte is the byte of a backslash.
    fs::create_directory(folder_ / "\xE3\x82\xBD");
    // The part added holds three 0x5C bytes, but only the first and last are separators. Splitting
    // at the middle one would cut the character 83 5C in half. The folder was made under its UTF-8
    // name, so the path must also be converted from CP932.
    std::string name = folder_.string() + "\\\x83\x5C\\f.txt";
    {
        CKivFile file(CKivStream(name.c_str()), CKivFile::kCreateText);
        file.PutString("x");
    }
    EXPECT_TRUE(fs::exists(folder_ / "\xE3\x82\xBD" / "f.txt"));
}

}  // namespace
