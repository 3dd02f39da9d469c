/*
 * Sorts the errno of a failed open into a coarse cause and builds the message once, at
 * construction, so that what() only hands out a pointer that lives as long as the exception.
 */
#include "base/CKivFileException.h"

#include <cerrno>
#include <cstring>

#include "platform/Cp932.h"

CKivFileException::CKivFileException(const CKivStream& name, Cause cause, int osError)
    : name_(name), cause_(cause), osError_(osError) {
    what_ = "cannot open \"" + kiv::platform::Cp932ToUtf8(name.Str()) + "\"";
    if (osError != 0) what_ += std::string(": ") + std::strerror(osError);
}

CKivFileException::~CKivFileException() = default;

CKivFileException::Cause CKivFileException::CauseOf(int osError) {
    switch (osError) {
    case ENOENT:
        return Cause::FileNotFound;
    case ENOTDIR:
    case ENAMETOOLONG:
    case ELOOP:
    // CKivFile sets this itself when the name yields no file system path.
    case EILSEQ:
        return Cause::BadPath;
    case EMFILE:
    case ENFILE:
        return Cause::TooManyOpenFiles;
    case EACCES:
    case EPERM:
    case EROFS:
    case EISDIR:
    case ETXTBSY:
        return Cause::AccessDenied;
    case ENOSPC:
    case EDQUOT:
        return Cause::DiskFull;
    case EIO:
        return Cause::HardIO;
    // Mode bits 0x3 in CKivFile's flags end here as EINVAL, and so does 0.
    default:
        return Cause::Generic;
    }
}

const char* CKivFileException::what() const noexcept {
    return what_.c_str();
}
