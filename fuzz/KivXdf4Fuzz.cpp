// Reads any bytes as a drawing file. Beyond surviving the read (no crash, no undefined
// behaviour, no leak, no unbounded time or memory), the drawing read must write a file that
// reads back whole, holding every live element it wrote, and must undo and redo completely.

#include <stdlib.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "base/CKivStream.h"
#include "model/elements/CKivObject.h"
#include "model/settings/CKivConfig.h"
#include "model/settings/CKivInst.h"
#include "platform/Profile.h"

namespace {

namespace fs = std::filesystem;

// A folder of the process's own holding an empty profile and the files read and written.
struct FuzzFolder {
    FuzzFolder() {
        const fs::path base = fs::exists("/dev/shm") ? fs::path("/dev/shm") : fs::temp_directory_path();
        std::string pattern = (base / "kivXdf4FuzzXXXXXX").string();
        if (::mkdtemp(pattern.data()) == nullptr) std::abort();
        path = pattern;
        kiv::platform::SetApplicationProfilePath((path / "tavKiv.ini").string());
        // A working copy: it never writes the profile back.
        CKivInst loaded;
        inst = std::make_unique<CKivInst>(loaded);
    }
    ~FuzzFolder() {
        std::error_code ignored;
        fs::remove_all(path, ignored);
    }

    CKivStream Name(const char* file) const { return CKivStream((path / file).string().c_str()); }

    fs::path path;
    std::unique_ptr<CKivInst> inst;
};

FuzzFolder& Folder() {
    static FuzzFolder folder;
    return folder;
}

void Check(bool condition, const char* what) {
    if (condition) return;
    std::fprintf(stderr, "property broken: %s\n", what);
    std::abort();
}

int LiveElements(const CKivConfig& config) {
    int count = 0;
    for (CKivNode* pos = config.HistoryHead(); pos != nullptr;) {
        const CKivObject* object = config.HistoryNext(pos);
        if (object->GetDelete() == nullptr && object->GetId() < OB_MIRROR) ++count;
    }
    return count;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzFolder& folder = Folder();
    {
        std::ofstream out(folder.path / "in.xdf", std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    CKivConfig drawing;
    drawing.Load();
    drawing.LoadXdf4(folder.inst.get(), folder.Name("in.xdf"));
    const int elements = LiveElements(drawing);

    Check(drawing.SaveXdf4(folder.inst.get(), folder.Name("out.xdf")) == 1, "a drawing read can be written");
    CKivConfig back;
    back.Load();
    Check(back.LoadXdf4(folder.inst.get(), folder.Name("out.xdf")) == 1, "a file written reads back whole");
    Check(LiveElements(back) == elements, "every element written reads back");
    Check(back.HistoryCount() == elements + 1, "one boundary closes the list written");

    CKivList<CKivObject*> done;
    while (drawing.UndoStep(nullptr, done)) done.RemoveAll();
    Check(drawing.DisplayCount() == 0, "undoing everything leaves nothing displayed");
    while (drawing.RedoStep(nullptr, done)) done.RemoveAll();
    drawing.DisplayObjectRect();
    return 0;
}
