#pragma once

#include <optional>
#include <string>

#include "platform/PlatformApi.h"

// String resources: each library compiles a UTF-8 table of "id<TAB>text" lines into itself and
// registers it under its module name when it is loaded. Texts are handed out as CP932.
namespace kiv::platform {

// table must stay valid until it is unregistered (it is a literal compiled into the module).
// Returns true.
KIV_PLATFORM_API bool RegisterStringTable(const char* module, const char* table);
// Forgets the table registered with exactly these arguments. A module that can be unloaded (a
// command plug-in) calls it when it goes, so that no look-up reads its unmapped literal.
KIV_PLATFORM_API void UnregisterStringTable(const char* module, const char* table);

// Searches the most recently loaded module first, so the program's texts win over the libraries'.
KIV_PLATFORM_API std::optional<std::string> FindString(unsigned id);

// Only the table of the named module.
KIV_PLATFORM_API std::optional<std::string> FindModuleString(const char* module, unsigned id);

}  // namespace kiv::platform
