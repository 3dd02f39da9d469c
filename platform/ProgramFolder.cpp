/*
 * Locates the program's own folder through /proc and the user's data folder through the
 * environment, and checks or creates folders; a lookup that fails gives an empty string, which
 * IsFolder and MakeFolder answer with false.
 */
#include "platform/ProgramFolder.h"

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <system_error>

namespace kiv::platform {

std::string ProgramPath() {
    std::error_code error;
    // The kernel keeps this link to the running executable, so the result depends on neither
    // argv[0] nor the working directory.
    auto path = std::filesystem::read_symlink("/proc/self/exe", error);
    return error ? std::string() : path.string();
}

std::string ProgramFolder() {
    return std::filesystem::path(ProgramPath()).parent_path().string();
}

std::string UserDataFolder() {
    // Only an absolute XDG_DATA_HOME counts; a relative one is to be ignored.
    const char* data = std::getenv("XDG_DATA_HOME");
    // An empty variable fails the '/' test too and falls through to HOME.
    if (data != nullptr && data[0] == '/') return std::string(data) + "/tavKiv";
    const char* home = std::getenv("HOME");
    if (home != nullptr && home[0] == '/') return std::string(home) + "/.local/share/tavKiv";
    return std::string();
}

bool IsFolder(const std::string& folder, bool writable) {
    std::error_code error;
    if (folder.empty() || !std::filesystem::is_directory(folder, error)) return false;
    // Creating an entry in a folder takes search permission (X_OK) as well as write permission.
    return !writable || ::access(folder.c_str(), W_OK | X_OK) == 0;
}

bool MakeFolder(const std::string& folder, bool writable) {
    if (folder.empty()) return false;
    std::error_code error;
    // The error is not looked at: IsFolder judges the outcome, so a folder that was already there
    // counts as success.
    std::filesystem::create_directories(folder, error);
    return IsFolder(folder, writable);
}

}  // namespace kiv::platform
