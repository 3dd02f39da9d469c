#include "app/engine/document/KivSaveFailure.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string_view>

#include "app/engine/KivResourceText.h"
#include "platform/Cp932.h"
#include "platform/RegularFile.h"

namespace {

// String resources of the program.
constexpr unsigned kReadOnlyDrive = 206;
constexpr unsigned kNoPermission = 207;
constexpr unsigned kNoFolder = 209;
constexpr unsigned kReadOnlyFile = 215;
constexpr unsigned kFolderOfThatName = 216;
constexpr unsigned kNoRegularFile = 225;

}  // namespace

CKivStream KivSaveFailureCause(int error, const std::vector<std::string>& files) {
    switch (error) {
    case EROFS: return KivLoadText(kReadOnlyDrive);
    case EACCES:
    case EPERM:
        // A file that may not be written is read-only; otherwise it is the folder.
        for (const std::string& file : files) {
            struct stat info {};
            if (::stat(file.c_str(), &info) == 0 && S_ISREG(info.st_mode) &&
                ::access(file.c_str(), W_OK) != 0)
                return KivLoadText(kReadOnlyFile, CKivStream(std::string_view(
                                                      kiv::platform::Utf8ToCp932(file))));
        }
        return KivLoadText(kNoPermission);
    case ENOENT:
    case ENOTDIR: return KivLoadText(kNoFolder);
    case EISDIR: return KivLoadText(kFolderOfThatName);
    case kiv::platform::kNotRegularFile:
        // Named, as the user may not know which of the files is a device or a pipe.
        for (const std::string& file : files) {
            struct stat info {};
            if (::stat(file.c_str(), &info) != 0 ||
                kiv::platform::NotRegularFileError(info.st_mode) == 0)
                continue;
            return KivLoadText(kNoRegularFile,
                               CKivStream(std::string_view(kiv::platform::Utf8ToCp932(file))));
        }
        return KivFileErrorText(error);
    default: return KivFileErrorText(error);
    }
}
