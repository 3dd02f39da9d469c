#pragma once

#include <QString>

#include "base/CKivStream.h"
#include "platform/Cp932.h"

// The program's texts are CP932; the toolkit's are Unicode. They meet only here.
inline QString ToQt(const CKivStream& cp932) {
    return QString::fromStdString(kiv::platform::Cp932ToUtf8(cp932.Str()));
}

inline CKivStream FromQt(const QString& text) {
    return CKivStream(std::string_view(kiv::platform::Utf8ToCp932(text.toStdString())));
}

// The program's string resource, "" when there is none.
inline CKivStream LoadCp932String(unsigned id) {
    CKivStream text;
    text.LoadStringA(id);
    return text;
}

inline QString LoadQtString(unsigned id) { return ToQt(LoadCp932String(id)); }

// The program's title, which its main window and its message boxes carry.
inline QString ProgramTitle() { return LoadQtString(128); }
