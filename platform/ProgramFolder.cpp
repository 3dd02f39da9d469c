#include "platform/ProgramFolder.h"

#include <filesystem>
#include <system_error>

namespace kiv::platform {

std::string ProgramPath() {
    std::error_code error;
    auto path = std::filesystem::read_symlink("/proc/self/exe", error);
    return error ? std::string() : path.string();
}

std::string ProgramFolder() {
    return std::filesystem::path(ProgramPath()).parent_path().string();
}

}  // namespace kiv::platform
