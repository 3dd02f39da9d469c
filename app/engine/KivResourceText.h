#pragma once

#include <cerrno>
#include <string>
#include <string_view>

#include "base/CKivStream.h"

// The program's string resource (CP932), "" when there is none.
inline CKivStream KivLoadText(unsigned id) {
    CKivStream text;
    text.LoadStringA(id);
    return text;
}

// The resource text with "%1" replaced by the argument; a resource is no printf format, so a
// '%' in the argument or elsewhere in the text stays as it is.
inline CKivStream KivLoadText(unsigned id, const CKivStream& argument) {
    std::string text = KivLoadText(id).Str();
    if (const std::size_t at = text.find("%1"); at != std::string::npos)
        text.replace(at, 2, argument.Str());
    return CKivStream(std::string_view(text));
}

// Why a file could not be written, as every writer says it: a full disk, or else the system's
// error number; "" for no error. The errors a writer can tell more of are its own to name.
inline CKivStream KivFileErrorText(int error) {
    constexpr unsigned kDiskFull = 208;
    constexpr unsigned kOtherError = 217;  // %1: the error number
    if (error == 0) return CKivStream();
    if (error == ENOSPC || error == EDQUOT) return KivLoadText(kDiskFull);
    CKivStream number;
    number.Format("%d", error);
    return KivLoadText(kOtherError, number);
}
