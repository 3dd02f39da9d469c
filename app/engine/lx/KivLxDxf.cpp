// The DXF export of the plug-in interface.

#include "app/engine/lx/KivLx.h"

#include <optional>
#include <string>

#include "app/engine/dxf/CKivDxfWriter.h"
#include "app/engine/lx/KivLxCheck.h"
#include "platform/FilePath.h"

extern "C" {

// A null path, or one that converts to nothing or to an empty name, gives -1 before any writer
// exists; otherwise the writer's own Save result is returned.
int LX_save_DXF(const char* path, CKivDoc* doc) {
    return KivLxRun(doc, -1, [&](CKivDoc& d) {
        if (path == nullptr) return -1;
        const std::optional<std::string> file = kiv::platform::FileSystemPath(path);
        if (!file || file->empty()) return -1;
        return CKivDxfWriter(d).Save(*file);
    });
}

}  // extern "C"
