#pragma once

#include <initializer_list>
#include <string>
#include <string_view>

#include "base/CKivStream.h"

// A value line of an XDF 4.00 record: a tab, then the values' text forms separated by one blank.
inline CKivStream KivXdf4Line(std::initializer_list<CKivStream> values) {
    std::string line = "\t";
    for (const CKivStream& value : values) {
        if (&value != values.begin()) line += ' ';
        line += value.Str();
    }
    return CKivStream(std::string_view(line));
}
