#pragma once

#include <exception>
#include <string>

#include "base/CKivStream.h"
#include "base/KivBaseApi.h"

// A file that cannot be opened. The one error type of the file layer: it is thrown where an open
// must succeed and caught only by the command dispatcher, which tells the user and abandons the
// command.
class KIV_BASE_API CKivFileException : public std::exception {
public:
    enum class Cause {
        Generic,
        FileNotFound,
        BadPath,  // a folder that is missing or not a folder, a name too long or not convertible
        TooManyOpenFiles,
        AccessDenied,  // also a read-only file system and a folder where a file was expected
        DiskFull,
        HardIO,
    };

    // name: CP932, as the caller gave it; osError: the errno of the failure (0 when none).
    CKivFileException(const CKivStream& name, Cause cause, int osError);
    ~CKivFileException() override;

    static Cause CauseOf(int osError);

    const CKivStream& GetFileName() const { return name_; }
    Cause GetCause() const { return cause_; }
    int GetOsError() const { return osError_; }
    // UTF-8, for logs; the user sees a CP932 message built from the name and the cause.
    const char* what() const noexcept override;

private:
    CKivStream name_;
    Cause cause_;
    int osError_;
    std::string what_;
};
