#pragma once

#include <array>
#include <cstdio>
#include <string>

// The streams of a compound file as an OLE2 reader that shares no code with ours lists them: one
// line "storage/stream size" per stream, in the reader's order; "error: ..." when it refuses the
// file. The path must not contain a single quote.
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
    std::string out;
    if (std::FILE* pipe = ::popen(command.c_str(), "r")) {
        std::array<char, 256> buffer;
        while (std::fgets(buffer.data(), buffer.size(), pipe)) out += buffer.data();
        ::pclose(pipe);
    }
    return out;
}
