#pragma once

#include <cstddef>
#include <optional>

#include "base/CKivList.h"
#include "base/CKivStream.h"
#include "model/KivObjApi.h"

class CKivAngle;
class CKivAtom;
class CKivConfig;
class CKivInst;
class CKivObject;
class CKivPoint;

// One file of the parts library: a piece of drawing kept as an XDF 4.00 file that holds only an
// element list, with at least one mark as its reference point. It previews the part without any
// drawing, lists its marks, writes elements as a new part and places a part into a drawing as
// one group, in one undo step.
//
// Every reading operation opens the file anew; a file that cannot be opened or created throws
// CKivFileException, which none of them catches. Element coordinates are paper millimetres.
class KIV_OBJ_API CKivParts {
public:
    // inst is not owned; elements built here receive it. path: CP932.
    CKivParts(CKivInst* inst, const CKivStream& path);
    CKivParts(const CKivParts& other);
    CKivParts& operator=(const CKivParts& other);
    ~CKivParts();

    // 1 when the file's first line is the XDF 4.00 header, else 0.
    int CheckVersion() const;
    // Appends the outline of every drawable element (marks as dots, curves as polylines, texts
    // as the four edges of their block; dimensions, leaders, groups and OLE frames give nothing).
    // 1 when the file was read to its end line; 0 keeps what was appended. The atoms belong to
    // the caller.
    int GetAtomList(CKivList<CKivAtom*>& out) const;
    // Appends a copy of each mark's position, in the part's own coordinates; 1 or 0 as above.
    int GetMarkList(CKivList<CKivPoint*>& out) const;

    // 1 when the object, or a member of a group at any depth, is an OLE frame or a mark.
    static int CheckOle(const CKivObject* object);
    static int CheckMark(const CKivObject* object);

    // Places the part into the drawing: its elements are moved by at - base, scaled about at by
    // factor and turned about at by angle, gathered into a new group tagged "tagParts", put on
    // display and closed as one undo step. An element on a layer the drawing does not have goes
    // to the drawing's active layer. The new group, or null with the drawing untouched when the
    // file is not a part or breaks off.
    CKivObject* Load(CKivConfig* drawing, const CKivPoint& at, const CKivPoint& base,
                     const CKivPoint& factor, const CKivAngle& angle) const;
    // Writes the objects, in list order, as a part (numbering the drawing's history first, so
    // that each record carries its object's number). 1, or 0 when a record could not be written;
    // a failed write leaves a previous file of that name as it was.
    int Save(CKivConfig* drawing, const CKivList<CKivObject*>& objects) const;

    // When the last reading (a preview, the marks or a placing) stopped because going on would
    // have left the process short of memory: the number of elements read by then, none of which
    // reached the drawing. Empty when it read to its end or failed for another reason.
    const std::optional<std::size_t>& StoppedShortOfMemory() const { return shortAt_; }

private:
    CKivInst* inst_;
    CKivStream path_;
    mutable std::optional<std::size_t> shortAt_;
};
