// Reads any bytes as an XDF 3 file into a drawing through the plug-in interface, as the reader
// command does. Beyond surviving the read (no crash, no undefined behaviour, no leak, no
// unbounded time or memory), a read that stopped must say where, within the file, and a read
// must leave a drawing that undoes and redoes completely.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <sstream>
#include <string>

#include "app/engine/CKivAppCore.h"
#include "app/engine/document/CKivDoc.h"
#include "app/engine/lx/KivLx.h"
#include "app/engine/tests/KivTestHosts.h"
#include "base/CKivStream.h"
#include "fuzz/KivFuzzSupport.h"
#include "model/elements/CKivObject.h"
#include "plugins/standard/E_Xdf3Read/CXdf3Reader.h"

namespace {

// An application over an empty profile in a folder of the process's own; no windows.
struct FuzzApp {
    FuzzApp() : folder("kivXdf3Fuzz") {
        app = std::make_unique<CKivAppCore>(
            host, CKivStream((folder.Path().string() + "/").c_str()));
        if (!app->InitInstance()) std::abort();
    }
    ~FuzzApp() {
        app->ExitInstance(0);
        app.reset();
    }

    KivFuzzFolder folder;
    QuietAppHost host;
    std::unique_ptr<CKivAppCore> app;
};

FuzzApp& App() {
    static FuzzApp app;
    return app;
}

int Lines(const std::string& bytes) {
    int lines = 1;
    for (char c : bytes) lines += c == '\n' ? 1 : 0;
    return lines;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzApp& fuzz = App();
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    CKivDoc doc(*fuzz.app->GetInst());
    doc.OnNewDocument();

    CXdf3Reader reader;
    std::istringstream in(bytes);
    const CXdf3Reader::Result result = reader.Import(&doc, in);
    KivFuzzCheck((result == CXdf3Reader::Result::Stopped) ==
              (reader.StoppedAt() >= 1 && reader.StoppedAt() <= Lines(bytes) + 1),
          "a stopped read names a line of the file");
    LX_dbset_count(&doc);

    CKivList<CKivObject*> done;
    while (doc.UndoStep(nullptr, done)) done.RemoveAll();
    KivFuzzCheck(doc.DisplayCount() == 0, "undoing everything leaves nothing displayed");
    while (doc.RedoStep(nullptr, done)) done.RemoveAll();
    return 0;
}
