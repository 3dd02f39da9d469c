#pragma once

#include <array>
#include <cstdint>
#include <cstdio>
#include <string>

// The streams of a compound file as an OLE2 reader that shares no code with ours lists them: one
// line "storage/stream size" per stream, in the reader's order; "error: ..." when it refuses the
// file. The path must not contain a single quote.
inline std::string RunForListing(const std::string& command) {
    std::string out;
    if (std::FILE* pipe = ::popen(command.c_str(), "r")) {
        std::array<char, 256> buffer;
        while (std::fgets(buffer.data(), buffer.size(), pipe)) out += buffer.data();
        ::pclose(pipe);
    }
    return out;
}

inline std::string OleListing(const std::string& path) {
    const std::string command = std::string(KIV_OLE_PYTHON) +
                                " -c 'import sys, olefile\n"
                                "try:\n"
                                "    f = olefile.OleFileIO(sys.argv[1])\n"
                                "except Exception as e:\n"
                                "    print(\"error:\", e); sys.exit(0)\n"
                                "for e in f.listdir(streams=True, storages=False):\n"
                                "    print(\"/\".join(e), f.get_size(\"/\".join(e)))\n"
                                "' '" +
                                path + "' 2>&1";
    return RunForListing(command);
}

#ifdef KIV_OLE_CONTENTS
// The streams of a compound file as that reader reads them when it refuses whatever it finds
// incorrect: "storage/stream size crc32" per stream (OleCrc's hexadecimal), then "tree NAME: ok"
// per storage whose entries form a red-black tree in the directory's order.
inline std::string OleContents(const std::string& path) {
    return RunForListing(std::string(KIV_OLE_PYTHON) + " " KIV_OLE_CONTENTS " '" + path +
                         "' 2>&1");
}
#endif

// The CRC-32 of zlib and of most archivers, as eight lower-case hexadecimal digits.
inline std::string OleCrc(const std::string& bytes) {
    static const std::array<std::uint32_t, 256> table = [] {
        std::array<std::uint32_t, 256> t{};
        for (std::uint32_t i = 0; i < 256; ++i) {
            std::uint32_t c = i;
            for (int k = 0; k < 8; ++k) c = c & 1 ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            t[i] = c;
        }
        return t;
    }();
    std::uint32_t crc = 0xFFFFFFFFu;
    for (const char byte : bytes) crc = table[(crc ^ static_cast<unsigned char>(byte)) & 0xFF] ^ (crc >> 8);
    char hex[9];
    std::snprintf(hex, sizeof hex, "%08x", crc ^ 0xFFFFFFFFu);
    return hex;
}
