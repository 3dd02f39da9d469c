#pragma once

// What the fuzz targets share: a folder of the process's own for the files they read and write,
// and the check of a property, which aborts so that the fuzzer keeps the input that broke it.

#include <stdlib.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <string_view>
#include <system_error>

#include "base/CKivStream.h"
#include "model/settings/CKivInst.h"
#include "platform/Profile.h"

// A fresh folder (in memory where /dev/shm exists), removed with everything in it at exit. The
// application profile is pointed at an empty file in it, so no target reads or writes the
// user's profile.
class KivFuzzFolder {
public:
    explicit KivFuzzFolder(const char* prefix) {
        namespace fs = std::filesystem;
        const fs::path base = fs::exists("/dev/shm") ? fs::path("/dev/shm") : fs::temp_directory_path();
        std::string pattern = (base / (std::string(prefix) + "XXXXXX")).string();
        if (::mkdtemp(pattern.data()) == nullptr) std::abort();
        path_ = pattern;
        kiv::platform::SetApplicationProfilePath((path_ / "tavKiv.ini").string());
    }
    KivFuzzFolder(const KivFuzzFolder&) = delete;
    KivFuzzFolder& operator=(const KivFuzzFolder&) = delete;
    ~KivFuzzFolder() {
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }

    const std::filesystem::path& Path() const { return path_; }
    // The file of that name in the folder, as the program's texts hold paths (the folder's
    // name is ASCII, so its CP932 is its UTF-8).
    CKivStream Name(const char* file) const { return CKivStream((path_ / file).string().c_str()); }
    // Puts exactly these bytes into the named file, replacing what it held.
    void Write(const char* file, const void* data, std::size_t size) const {
        std::ofstream out(path_ / file, std::ios::binary | std::ios::trunc);
        out.write(static_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    void Write(const char* file, std::string_view bytes) const {
        Write(file, bytes.data(), bytes.size());
    }

private:
    std::filesystem::path path_;
};

// A folder as above with installation settings loaded from its empty profile, as a working
// copy that never writes the profile back.
struct KivFuzzDrawingFolder {
    explicit KivFuzzDrawingFolder(const char* prefix) : folder(prefix) {
        CKivInst loaded;
        inst = std::make_unique<CKivInst>(loaded);
    }
    KivFuzzFolder folder;
    std::unique_ptr<CKivInst> inst;
};

inline void KivFuzzCheck(bool condition, const char* what) {
    if (condition) return;
    std::fprintf(stderr, "property broken: %s\n", what);
    std::abort();
}
