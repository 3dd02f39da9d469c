#pragma once

#include <cstddef>
#include <cstdint>
#include <exception>
#include <string>
#include <string_view>

#include "model/KivObjApi.h"

class CKivAngle;
class CKivArc;
class CKivArrow;
class CKivCircle;
class CKivColor;
class CKivEllipse;
class CKivFont;
class CKivLine;
class CKivOval;
class CKivPoint;
class CKivRect;
class CKivSize;
class CKivStream;
class KivByteStream;

// What went wrong in an archive. Thrown by the archive and passed through the Serialize
// operations to whoever started the store or load.
class KIV_OBJ_API CKivArchiveException : public std::exception {
public:
    enum class Cause {
        EndOfFile,       // the stream ended inside a value
        BadFormat,       // the bytes cannot be what was written (a length the stream cannot hold)
        WriteFailed,     // the stream did not take the bytes
        WrongDirection,  // a write to a loading archive or a read from a storing one
    };

    explicit CKivArchiveException(Cause cause) : cause_(cause) {}
    ~CKivArchiveException() override;

    Cause GetCause() const { return cause_; }
    const char* what() const noexcept override;

private:
    Cause cause_;
};

// The binary archive of a drawing: typed values in a byte stream, in one direction. Every value
// is little-endian whatever the host: 32-bit ints and unsigned ints, IEEE 754 doubles, and texts
// as a length prefix and the CP932 bytes (no terminator). A length prefix is one byte below 255;
// else 0xFF and a 16-bit length below 0xFFFE; else 0xFF, 0xFFFF and a 32-bit length. A text
// stored as UTF-16, marked by 0xFF 0xFFFE before its length, is read and turned into CP932.
//
// A read that finds the stream at its end throws EndOfFile; a write the stream refuses throws
// WriteFailed. Nothing is buffered here: Flush passes on what the stream itself buffers.
class KIV_OBJ_API CKivArchive {
public:
    enum Mode { store = 0, load = 1 };

    // The stream is not owned and must outlive the archive.
    CKivArchive(KivByteStream& stream, Mode mode) : stream_(stream), mode_(mode) {}
    CKivArchive(const CKivArchive&) = delete;
    CKivArchive& operator=(const CKivArchive&) = delete;

    int IsStoring() const { return mode_ == store; }
    int IsLoading() const { return mode_ == load; }

    // Throws WriteFailed when the stream cannot pass its buffered bytes on.
    void Flush();

    CKivArchive& operator<<(std::int32_t value);
    CKivArchive& operator<<(std::uint32_t value);
    CKivArchive& operator<<(double value);
    // A text (CP932) in the text form; nullptr stores the empty text.
    CKivArchive& operator<<(const char* text);
    CKivArchive& operator>>(std::int32_t& value);
    CKivArchive& operator>>(std::uint32_t& value);
    CKivArchive& operator>>(double& value);

    // Any other type would take a silent conversion to one of the widths above (a 64-bit long to
    // a double, a char to an int) and give a record the reader cannot take back.
    template <class T>
    CKivArchive& operator<<(const T&) = delete;
    template <class T>
    CKivArchive& operator>>(T&) = delete;

    // A text in the text form. A length the stream cannot hold throws BadFormat before anything
    // is allocated for it; the text is replaced only when it was read whole.
    void WriteText(std::string_view text);
    void ReadText(std::string& text);

    // Raw bytes, without a length. Read gives fewer bytes than asked only at the end of the
    // stream and throws nothing for that.
    void Write(const void* data, std::size_t count);
    std::size_t Read(void* buffer, std::size_t count);

    // The longest text the archive writes or reads: lengths beyond it are refused as BadFormat.
    static constexpr std::uint32_t kMaxTextLength = 0x7FFFFFFF;

private:
    void Need(Mode mode) const;
    void ReadExact(void* buffer, std::size_t count);
    std::uint32_t ReadTextLength(bool& wide);
    void ReadTextBytes(std::string& bytes, std::uint64_t count);

    KivByteStream& stream_;
    Mode mode_;
};

// The archive form of the value types. An extraction replaces the value only when the whole of
// it was read. Angles are stored in degrees in (-180, 180]; boxes and angles read back through
// their constructors, so they come back normalised.
KIV_OBJ_API CKivArchive& operator<<(CKivArchive& ar, const CKivPoint& value);
KIV_OBJ_API CKivArchive& operator>>(CKivArchive& ar, CKivPoint& value);
KIV_OBJ_API CKivArchive& operator<<(CKivArchive& ar, const CKivAngle& value);
KIV_OBJ_API CKivArchive& operator>>(CKivArchive& ar, CKivAngle& value);
KIV_OBJ_API CKivArchive& operator<<(CKivArchive& ar, const CKivLine& value);
KIV_OBJ_API CKivArchive& operator>>(CKivArchive& ar, CKivLine& value);
KIV_OBJ_API CKivArchive& operator<<(CKivArchive& ar, const CKivRect& value);
KIV_OBJ_API CKivArchive& operator>>(CKivArchive& ar, CKivRect& value);
KIV_OBJ_API CKivArchive& operator<<(CKivArchive& ar, const CKivStream& value);
KIV_OBJ_API CKivArchive& operator>>(CKivArchive& ar, CKivStream& value);
KIV_OBJ_API CKivArchive& operator<<(CKivArchive& ar, const CKivCircle& value);
KIV_OBJ_API CKivArchive& operator>>(CKivArchive& ar, CKivCircle& value);
KIV_OBJ_API CKivArchive& operator<<(CKivArchive& ar, const CKivArc& value);
KIV_OBJ_API CKivArchive& operator>>(CKivArchive& ar, CKivArc& value);
KIV_OBJ_API CKivArchive& operator<<(CKivArchive& ar, const CKivOval& value);
KIV_OBJ_API CKivArchive& operator>>(CKivArchive& ar, CKivOval& value);
KIV_OBJ_API CKivArchive& operator<<(CKivArchive& ar, const CKivEllipse& value);
KIV_OBJ_API CKivArchive& operator>>(CKivArchive& ar, CKivEllipse& value);
KIV_OBJ_API CKivArchive& operator<<(CKivArchive& ar, const CKivFont& value);
KIV_OBJ_API CKivArchive& operator>>(CKivArchive& ar, CKivFont& value);
KIV_OBJ_API CKivArchive& operator<<(CKivArchive& ar, const CKivSize& value);
KIV_OBJ_API CKivArchive& operator>>(CKivArchive& ar, CKivSize& value);
KIV_OBJ_API CKivArchive& operator<<(CKivArchive& ar, const CKivColor& value);
KIV_OBJ_API CKivArchive& operator>>(CKivArchive& ar, CKivColor& value);
KIV_OBJ_API CKivArchive& operator<<(CKivArchive& ar, const CKivArrow& value);
KIV_OBJ_API CKivArchive& operator>>(CKivArchive& ar, CKivArrow& value);
