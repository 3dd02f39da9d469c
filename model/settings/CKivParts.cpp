#include "model/settings/CKivParts.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "base/CKivAngle.h"
#include "base/CKivArc.h"
#include "base/CKivCircle.h"
#include "base/CKivFile.h"
#include "base/CKivFont.h"
#include "base/CKivLine.h"
#include "base/CKivPoint.h"
#include "model/elements/CKivObArc.h"
#include "model/elements/CKivObCircle.h"
#include "model/elements/CKivObCompose.h"
#include "model/elements/CKivObEllipse.h"
#include "model/elements/CKivObHatchL.h"
#include "model/elements/CKivObLine.h"
#include "model/elements/CKivObLoop.h"
#include "model/elements/CKivObMark.h"
#include "model/elements/CKivObOval.h"
#include "model/elements/CKivObSpline.h"
#include "model/elements/CKivObText.h"
#include "model/elements/CKivObject.h"
#include "model/elements/KivElementKinds.h"
#include "model/settings/CKivConfig.h"
#include "model/settings/CKivInst.h"
#include "platform/MemoryRoom.h"

namespace {

constexpr const char* kHeader = "#XDF$4.00!";
constexpr const char* kElementList = "[ELEMENT]";
constexpr const char* kElementEnd = "END";
constexpr const char* kFileEnd = "[END]";
constexpr const char* kPartTag = "tagParts";

// A mark has no extent; a segment this short shows it as a dot in the preview.
constexpr double kDotLength = 1e-8;

// What each operation keeps, as masks of type ids; every other record is read and dropped.
constexpr std::uint32_t kPreviewKinds = OB_MARK | OB_LINE | OB_CIRCLE | OB_ARC | OB_OVAL |
                                        OB_ELLIPSE | OB_LOOP | OB_SPLINE | OB_HATCH_L | OB_TEXT;
constexpr std::uint32_t kPlaceKinds = kPreviewKinds | OB_SIZE_N | OB_SIZE_C | OB_SIZE_A | OB_LEADER;

// Reads a group record through without building the group: its members' numbers would name
// elements of the drawing the part is placed into, not of the part. 1, or 0 when it is cut short.
int SkipGroup(CKivFile& file) {
    int count = 0;
    if (!CKivObCompose::Xdf4ReadCount(file, count)) return 0;
    CKivStream line;
    for (int i = 0; i < count; ++i) {
        if (!file.GetString(line)) return 0;
    }
    return file.GetString(line);  // the common line: number, layer, tag
}

using Element = std::unique_ptr<CKivObject>;

// Reads the part file to its end line, handing each element of the given kinds to take as soon
// as it is read. 1 at the end line; 0 for a missing or wrong header, a file that ends first, a
// record of any kind that does not read (the element is dropped), and a part whose elements
// would leave the process short of memory. Every operation thus reads the same file the same
// way and agrees on whether it is whole.
// shortAt, when the memory ran short, is set to the number of elements taken by then.
int ReadPart(const CKivStream& path, CKivInst* inst, CKivConfig* config, std::uint32_t kinds,
             const std::function<void(Element)>& take, std::optional<std::size_t>& shortAt) {
    shortAt.reset();
    CKivFile file(path, CKivFile::kReadText);
    CKivStream line;
    if (!file.GetString(line) || !(line == kHeader)) return 0;
    // A part is placed whole or not at all: one larger than the process can hold and still go
    // on is not read to its end.
    kiv::platform::MemoryWatch memory;
    std::size_t taken = 0;
    while (file.GetString(line)) {
        if (line == kFileEnd) return 1;
        if (!(line == kElementList)) continue;
        while (file.GetString(line) && !(line == kElementEnd)) {
            const KivElementKind* kind = KivElementKindOfKeyword(line.Str());
            if (kind == nullptr) continue;
            // A part is written flattened, so groups are not placed, but their records are
            // still read through: passed over line by line, a value line reading "END" or a
            // keyword would end the element list or start a record of its own.
            if (kind->id == OB_COMPOSE) {
                if (!SkipGroup(file)) return 0;
                continue;
            }
            // A record that is dropped is read for no drawing.
            const bool wanted = (kind->id & kinds) != 0;
            Element element(kind->make(inst, wanted ? config : nullptr));
            if (!element->Xdf4Load(file)) return 0;
            if (!wanted) continue;
            if (!memory.Affords(taken)) {
                shortAt = taken;
                return 0;
            }
            ++taken;
            take(std::move(element));
        }
    }
    return 0;
}

void AppendPreview(const CKivObject& element, int divide, CKivList<CKivAtom*>& out) {
    switch (element.GetId()) {
        case OB_MARK: {
            const CKivPoint p = static_cast<const CKivObMark&>(element).GetPosition();
            out.AddTail(new CKivLine(p, p + CKivPoint(kDotLength, kDotLength)));
            break;
        }
        case OB_LINE:
            out.AddTail(new CKivLine(static_cast<const CKivObLine&>(element).GetLine()));
            break;
        case OB_CIRCLE:
            out.AddTail(new CKivCircle(static_cast<const CKivObCircle&>(element).GetCircle()));
            break;
        case OB_ARC:
            out.AddTail(new CKivArc(static_cast<const CKivObArc&>(element).GetArc()));
            break;
        case OB_ELLIPSE:
            static_cast<const CKivObEllipse&>(element).GetEllipse().Make(divide, out);
            break;
        case OB_OVAL:
            static_cast<const CKivObOval&>(element).GetOval().Make(divide, out);
            break;
        case OB_SPLINE:
            static_cast<const CKivObSpline&>(element).GetSpline().MakeSpline(out);
            break;
        case OB_LOOP:
            static_cast<const CKivObLoop&>(element).GetSpline().MakeLoop(out);
            break;
        case OB_TEXT: {
            const auto& text = static_cast<const CKivObText&>(element);
            CKivPoint corner[4];
            text.GetFont().GetCorner(text.GetPos(), text.GetStr(), corner);
            for (int i = 0; i < 4; ++i) out.AddTail(new CKivLine(corner[i], corner[(i + 1) % 4]));
            break;
        }
        case OB_HATCH_L: {
            const CKivList<CKivLine*>& lines =
                static_cast<const CKivObHatchL&>(element).GetLineList();
            for (CKivNode* pos = lines.GetHeadPosition(); pos != nullptr;) {
                out.AddTail(new CKivLine(*lines.GetNext(pos)));
            }
            break;
        }
        default:
            break;
    }
}

// Whether the object or any member of a group below it has the id. Walked without recursion:
// groups built by commands are not bounded in depth.
int Contains(const CKivObject* object, std::uint32_t id) {
    if (object == nullptr) return 0;
    std::vector<const CKivObject*> pending{object};
    while (!pending.empty()) {
        const CKivObject* current = pending.back();
        pending.pop_back();
        if (current->GetId() == id) return 1;
        if (current->GetId() != OB_COMPOSE) continue;
        const CKivList<CKivObject*>& members = current->GetMember();
        for (CKivNode* pos = members.GetHeadPosition(); pos != nullptr;) {
            if (const CKivObject* member = members.GetNext(pos)) pending.push_back(member);
        }
    }
    return 0;
}

// Thrown only to leave the scope of a file being written, which then abandons the write and
// leaves the file of that name as it was: for a record that fails without a failed line.
struct AbandonWrite {};

}  // namespace

CKivParts::CKivParts(CKivInst* inst, const CKivStream& path) : inst_(inst), path_(path) {}

CKivParts::CKivParts(const CKivParts& other) = default;

CKivParts& CKivParts::operator=(const CKivParts& other) = default;

CKivParts::~CKivParts() = default;

int CKivParts::CheckVersion() const {
    CKivFile file(path_, CKivFile::kReadText);
    CKivStream line;
    return file.GetString(line) && line == kHeader;
}

int CKivParts::GetAtomList(CKivList<CKivAtom*>& out) const {
    const int divide = inst_ != nullptr ? inst_->Tool.CircleDivide : CKivInstTool().CircleDivide;
    // Previews are built for no drawing at all.
    return ReadPart(path_, inst_, nullptr, kPreviewKinds,
                    [&](Element element) { AppendPreview(*element, divide, out); }, shortAt_);
}

int CKivParts::GetMarkList(CKivList<CKivPoint*>& out) const {
    return ReadPart(
        path_, inst_, nullptr, OB_MARK,
        [&](Element element) {
            out.AddTail(new CKivPoint(static_cast<const CKivObMark&>(*element).GetPosition()));
        },
        shortAt_);
}

int CKivParts::CheckOle(const CKivObject* object) { return Contains(object, OB_OLE); }

int CKivParts::CheckMark(const CKivObject* object) { return Contains(object, OB_MARK); }

CKivObject* CKivParts::Load(CKivConfig* drawing, const CKivPoint& at, const CKivPoint& base,
                            const CKivPoint& factor, const CKivAngle& angle) const {
    if (drawing == nullptr) return nullptr;
    // Everything is read before the drawing is touched, so that a part that breaks off leaves
    // nothing behind in it.
    std::vector<Element> read;
    if (!ReadPart(path_, inst_, drawing, kPlaceKinds,
                  [&](Element element) { read.push_back(std::move(element)); }, shortAt_)) {
        return nullptr;
    }
    const CKivPoint to(at), shift = at - base, scale(factor);
    const CKivAngle turn(angle);
    const CKivCfLayer& layers = drawing->Layer;
    CKivList<CKivObject*> members;
    for (Element& element : read) {
        // A part keeps the layer numbers of the drawing it came from; one this drawing lacks
        // would leave the element in the part but never on display.
        if (layers.GetAt(element->GetLayer()) == nullptr &&
            layers.GetAt(layers.WriteActive) != nullptr) {
            element->SetLayer(layers.WriteActive);
        }
        CKivObject* member = element.release();
        drawing->HistoryAdd(member);
        members.AddTail(member);
    }
    auto* group = new CKivObCompose(inst_, drawing);
    group->Set(members, CKivStream(kPartTag));
    drawing->HistoryAdd(group);

    CKivList<CKivObject*> shown;  // the caller redraws the group as a whole
    for (CKivNode* pos = members.GetHeadPosition(); pos != nullptr;) {
        CKivObject* member = members.GetNext(pos);
        member->Move(shift);
        member->Magnify(to, scale);
        member->Roll(to, turn);
        drawing->DisplayAppend(member, shown);
        shown.RemoveAll();
    }
    // The members moved after the group took its box from them.
    group->SetObject();
    drawing->HistoryAdd(new CKivObject(inst_, drawing, OB_STEP));
    return group;
}

int CKivParts::Save(CKivConfig* drawing, const CKivList<CKivObject*>& objects) const {
    // Each record's trailing line carries the object's number in its drawing.
    if (drawing != nullptr) drawing->MakeNumber();
    try {
        CKivFile file(path_, CKivFile::kCreateText);
        if (!file.PutString(CKivStream(kHeader)) || !file.PutString(CKivStream(kElementList))) {
            return 0;
        }
        for (CKivNode* pos = objects.GetHeadPosition(); pos != nullptr;) {
            const CKivObject* object = objects.GetNext(pos);
            if (!file.PutString(CKivStream(object->GetName())) || !object->Xdf4Save(file)) {
                throw AbandonWrite{};
            }
        }
        if (!file.PutString(CKivStream(kElementEnd)) || !file.PutString(CKivStream(kFileEnd))) {
            return 0;
        }
        // Only now does the file take the place of the named one, which can still fail.
        return file.Close();
    } catch (const AbandonWrite&) {
        return 0;
    }
}
