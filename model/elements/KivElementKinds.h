#pragma once

#include <cstdint>
#include <string_view>

class CKivConfig;
class CKivInst;
class CKivObject;

// The element kinds a drawing holds, as every drawing-file reader and writer knows them: the
// keyword that opens a text record, the type id that opens a binary one, and the class that
// reads either. Edit records and boundaries have no kind: they are never written. Internal to
// tavObj.
struct KivElementKind {
    const char* keyword;
    std::uint32_t id;
    // A new, empty element of the kind for the drawing (which may be null: read for none).
    CKivObject* (*make)(CKivInst* inst, CKivConfig* config);
};

// The kind of a record keyword (CP932, the whole line), or null.
const KivElementKind* KivElementKindOfKeyword(std::string_view keyword);
// The kind of a type id, or null.
const KivElementKind* KivElementKindOfId(std::uint32_t id);
