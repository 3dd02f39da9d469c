#pragma once

#include "app/engine/KivCoreApi.h"
#include "base/CKivStream.h"

// The texts of the drawing file type: one string resource whose fields are divided by line
// breaks, written as every text of the program writes one (backslash and "n").
constexpr unsigned kDocumentTypeString = 129;

enum class KivDocStringIndex {
    WindowTitle = 0,
    DocName = 1,       // the stem of new drawings' names ("tavKiv-" gives tavKiv-1)
    FileNewName = 2,
    FilterName = 3,    // the file dialogs' filter, as the user reads it: "... (*.kiv)"
    FilterExt = 4,     // ".kiv"
    RegFileTypeId = 5,
    RegFileTypeName = 6,
};

// The field of a document type text (CP932); empty when the text has fewer fields. A backslash
// that is the trail byte of a double-byte character does not divide.
KIV_CORE_API CKivStream KivDocString(const CKivStream& text, KivDocStringIndex index);
