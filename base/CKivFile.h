#pragma once

#include <cstdint>
#include <memory>
#include <string_view>

#include "base/KivBaseApi.h"

class CKivStream;

// A text file of lines, one CKivStream (CP932) a line: the drawing file, the parts library and
// the other line-oriented files are written and read through it. Lines are written with CR LF;
// lines ending in CR LF or LF are read alike. File names are CP932 and may divide folders with
// '\'.
//
// A file created for writing (kCreateText) is written beside the named file and put in its place
// only when every line reached the disk, so a failed or abandoned write leaves the previous file
// as it was. Until then the named file keeps its old content.
class KIV_BASE_API CKivFile {
public:
    // Open flags, the bit values drawing files have always been opened with.
    static constexpr unsigned kModeRead = 0x0000;
    static constexpr unsigned kModeWrite = 0x0001;
    static constexpr unsigned kModeReadWrite = 0x0002;
    static constexpr unsigned kModeCreate = 0x1000;  // create; empty an existing file
    static constexpr unsigned kModeNoTruncate = 0x2000;  // with kModeCreate: keep the content
    static constexpr unsigned kTypeText = 0x4000;  // CR LF line ends; Ctrl-Z ends the file
    static constexpr unsigned kTypeBinary = 0x8000;  // LF line ends
    static constexpr unsigned kReadText = kModeRead | kTypeText;  // 0x4000
    static constexpr unsigned kCreateText = kModeCreate | kModeWrite | kTypeText;  // 0x5001

    // An unopened file.
    CKivFile();
    // Opens the file at once; throws CKivFileException when it cannot be opened.
    CKivFile(const CKivStream& name, unsigned flags);
    // A file is owned by one object: no copies.
    CKivFile(const CKivFile&) = delete;
    CKivFile& operator=(const CKivFile&) = delete;
    // Closes the file as Close does; a write cut short by an exception is abandoned instead.
    virtual ~CKivFile();

    // 1 when opened, 0 when not; raises nothing. An open file is closed first.
    int Open(const CKivStream& name, unsigned flags);
    // 0 when a read or write failed since Open or the written lines could not be stored.
    int Close();
    // Writes the line and a line end: 1, or 0 when the write fails or an earlier one failed. A
    // line break inside the line (CR LF, LF or CR) is written as backslash and "n", so a text can
    // never split its record into two lines.
    int PutString(const CKivStream& line);
    // The next line without its line end and trimmed of separators at both ends: 1, or 0 with
    // the empty text when no line can be read. Tell the end of the file from a failure by
    // HasError.
    int GetString(CKivStream& line);
    // The next line as GetString gives it, as a view into the file's buffer that stays valid
    // until the next read, Open or Close: a loader that takes the values off the line at once
    // copies nothing.
    int GetLine(std::string_view& line);
    // The bytes of the lines read since Open, line ends included: how far into the file a
    // reader has come.
    std::uint64_t BytesRead() const;
    // The size of the open file, which BytesRead is measured against; 0 when it tells none.
    std::uint64_t Size() const;
    // 1 once a read or write failed since Open (also reading or writing an unopened file); the
    // clean end of the file is no failure.
    int HasError() const;
    int IsOpen() const;

private:
    class TextFile;
    std::unique_ptr<TextFile> file_;  // always present, open or not
};
