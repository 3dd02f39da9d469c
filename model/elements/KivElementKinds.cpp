/*
 * Ties each element kind's record keyword and type id to a function that creates an empty element.
 * A reader looks up the row by keyword or id, then calls its make function; the caller receives
 * the new object. Both lookups scan one constant table, so the returned pointers stay valid and
 * must not be deleted.
 */
#include "model/elements/KivElementKinds.h"

#include "model/elements/CKivObArc.h"
#include "model/elements/CKivObCircle.h"
#include "model/elements/CKivObCompose.h"
#include "model/elements/CKivObEllipse.h"
#include "model/elements/CKivObHatchL.h"
#include "model/elements/CKivObLeader.h"
#include "model/elements/CKivObLine.h"
#include "model/elements/CKivObLoop.h"
#include "model/elements/CKivObMark.h"
#include "model/elements/CKivObOle.h"
#include "model/elements/CKivObOval.h"
#include "model/elements/CKivObSizeA.h"
#include "model/elements/CKivObSizeC.h"
#include "model/elements/CKivObSizeN.h"
#include "model/elements/CKivObSpline.h"
#include "model/elements/CKivObText.h"
#include "model/elements/CKivObject.h"

namespace {

// Gives each class a plain function of the same signature, which the table can hold as a pointer.
template <class T>
CKivObject* Make(CKivInst* inst, CKivConfig* config) {
    return new T(inst, config);
}

// The first match wins, so keywords and ids must be unique. A new kind needs a row here, or
// neither lookup finds it.
const KivElementKind kElementKinds[] = {
    {"MARK", OB_MARK, &Make<CKivObMark>},         {"LINE", OB_LINE, &Make<CKivObLine>},
    {"CIRCLE", OB_CIRCLE, &Make<CKivObCircle>},   {"ARC", OB_ARC, &Make<CKivObArc>},
    {"OVAL", OB_OVAL, &Make<CKivObOval>},         {"ELLIPSE", OB_ELLIPSE, &Make<CKivObEllipse>},
    {"LOOP", OB_LOOP, &Make<CKivObLoop>},         {"SPLINE", OB_SPLINE, &Make<CKivObSpline>},
    {"HATCH_L", OB_HATCH_L, &Make<CKivObHatchL>}, {"TEXT", OB_TEXT, &Make<CKivObText>},
    {"OLE", OB_OLE, &Make<CKivObOle>},            {"SIZE_N", OB_SIZE_N, &Make<CKivObSizeN>},
    {"SIZE_C", OB_SIZE_C, &Make<CKivObSizeC>},    {"SIZE_A", OB_SIZE_A, &Make<CKivObSizeA>},
    {"LEADER", OB_LEADER, &Make<CKivObLeader>},   {"COMPOSE", OB_COMPOSE, &Make<CKivObCompose>},
};

}  // namespace

const KivElementKind* KivElementKindOfKeyword(std::string_view keyword) {
    for (const KivElementKind& kind : kElementKinds) {
        // Compares the whole text, case included: "SIZE" does not find "SIZE_N".
        if (keyword == kind.keyword) return &kind;
    }
    return nullptr;
}

const KivElementKind* KivElementKindOfId(std::uint32_t id) {
    for (const KivElementKind& kind : kElementKinds) {
        // Equality, not a mask test: 0x6, lines and circles together, finds nothing.
        if (id == kind.id) return &kind;
    }
    return nullptr;
}
