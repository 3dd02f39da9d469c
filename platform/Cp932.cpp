/*
 * Converts text between CP932 and UTF-8 through iconv, and finds where text can be cut without
 * splitting a character. Each conversion function keeps one Converter per thread and hands it a
 * skip function for its source encoding, so an unconvertible character becomes '?' and the rest
 * still converts.
 */
#include "platform/Cp932.h"

#include <iconv.h>

#include <algorithm>
#include <cerrno>

namespace kiv::platform {
namespace {

// iconv descriptors are costly to open; one pair serves the (single) user-interface thread.
class Converter {
public:
    Converter(const char* to, const char* from) : cd_(iconv_open(to, from)) {}
    ~Converter() {
        if (cd_ != reinterpret_cast<iconv_t>(-1)) iconv_close(cd_);
    }
    Converter(const Converter&) = delete;
    Converter& operator=(const Converter&) = delete;

    // skip(in, left) tells how many input bytes an unconvertible character spans.
    template <typename Skip>
    std::string Convert(std::string_view input, Skip skip) {
        std::string out;
        if (cd_ == reinterpret_cast<iconv_t>(-1)) return std::string(input);
        // Resets the descriptor's state, since the same one is reused from call to call.
        iconv(cd_, nullptr, nullptr, nullptr, nullptr);
        char* in = const_cast<char*>(input.data());
        std::size_t inLeft = input.size();
        char buffer[1024];
        while (inLeft > 0) {
            char* dst = buffer;
            std::size_t dstLeft = sizeof buffer;
            std::size_t rc = iconv(cd_, &in, &inLeft, &dst, &dstLeft);
            out.append(buffer, dst);
            if (rc != static_cast<std::size_t>(-1)) continue;
            // A full buffer is no error: its bytes are already appended and in has advanced, so
            // the loop resumes there.
            if (errno == E2BIG) continue;
            // EILSEQ or EINVAL (a character cut at the end): replace it and go on.
            std::size_t n = std::min(skip(in, inLeft), inLeft);
            out.push_back('?');
            in += n;
            inLeft -= n;
            iconv(cd_, nullptr, nullptr, nullptr, nullptr);
        }
        return out;
    }

private:
    iconv_t cd_;
};

std::size_t SkipCp932(const char* in, std::size_t left) {
    return IsLeadByte(static_cast<unsigned char>(*in)) && left > 1 ? 2 : 1;
}

std::size_t SkipUtf8(const char* in, std::size_t left) {
    // Starting at 1 guarantees progress; continuation bytes then join, so a cut-off E2 82 gives
    // one '?'.
    std::size_t n = 1;
    while (n < left && (static_cast<unsigned char>(in[n]) & 0xC0) == 0x80) ++n;
    return n;
}

}  // namespace

std::size_t CharBoundaryBefore(std::string_view text, std::size_t maxBytes) {
    std::size_t i = 0;
    while (i < text.size()) {
        std::size_t next = i + CharLength(text, i);
        // With two 2-byte characters and maxBytes 3, next reaches 4 and the result stays 2.
        if (next > maxBytes) break;
        i = next;
    }
    return i;
}

std::string Cp932ToUtf8(std::string_view cp932) {
    thread_local Converter converter("UTF-8", "CP932");
    return converter.Convert(cp932, SkipCp932);
}

std::string Utf8ToCp932(std::string_view utf8) {
    thread_local Converter converter("CP932", "UTF-8");
    return converter.Convert(utf8, SkipUtf8);
}

}  // namespace kiv::platform
