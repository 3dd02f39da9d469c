#include "model/settings/CKivViewArchive.h"

#include <algorithm>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "base/CKivList.h"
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
#include "model/settings/CKivArchive.h"
#include "model/settings/CKivConfig.h"
#include "model/settings/CKivXdf4Document.h"

namespace {

struct ElementKind {
    std::uint32_t id;
    CKivObject* (*make)(CKivInst* inst, CKivConfig* config);
};

template <class T>
CKivObject* Make(CKivInst* inst, CKivConfig* config) {
    return new T(inst, config);
}

const ElementKind kElementKinds[] = {
    {OB_MARK, &Make<CKivObMark>},      {OB_LINE, &Make<CKivObLine>},
    {OB_CIRCLE, &Make<CKivObCircle>},  {OB_ARC, &Make<CKivObArc>},
    {OB_OVAL, &Make<CKivObOval>},      {OB_ELLIPSE, &Make<CKivObEllipse>},
    {OB_LOOP, &Make<CKivObLoop>},      {OB_SPLINE, &Make<CKivObSpline>},
    {OB_HATCH_L, &Make<CKivObHatchL>}, {OB_TEXT, &Make<CKivObText>},
    {OB_OLE, &Make<CKivObOle>},        {OB_SIZE_N, &Make<CKivObSizeN>},
    {OB_SIZE_C, &Make<CKivObSizeC>},   {OB_SIZE_A, &Make<CKivObSizeA>},
    {OB_LEADER, &Make<CKivObLeader>},  {OB_COMPOSE, &Make<CKivObCompose>},
};

const ElementKind* KindOfId(std::uint32_t id) {
    for (const ElementKind& kind : kElementKinds) {
        if (id == kind.id) return &kind;
    }
    return nullptr;
}

// The sections in the order of the archive, which is that of the drawing file.
void SerializeSections(CKivConfig& config, CKivArchive& ar) {
    config.Info.Serialize(ar);
    config.Paper.Serialize(ar);
    config.Print.Serialize(ar);
    config.Style.Serialize(ar);
    config.Grid.Serialize(ar);
    config.Text.Serialize(ar);
    config.Number.Serialize(ar);
    config.Size.Serialize(ar);
    config.Layer.Serialize(ar);
}

}  // namespace

CKivViewArchive::CKivViewArchive(CKivInst* inst, CKivConfig* config)
    : inst_(inst), config_(config) {}

CKivViewArchive::~CKivViewArchive() = default;

void CKivViewArchive::Serialize(CKivArchive& ar) {
    if (config_ == nullptr) return;
    if (ar.IsStoring()) {
        Store(ar);
    } else {
        Load(ar);
    }
}

void CKivViewArchive::Store(CKivArchive& ar) {
    ar.WriteText(kHeader);
    SerializeSections(*config_, ar);
    // Groups name their members by these numbers.
    config_->MakeNumber();
    for (CKivNode* pos = config_->HistoryHead(); pos != nullptr;) {
        CKivObject* object = config_->HistoryNext(pos);
        if (object->GetDelete() != nullptr) continue;
        if (KindOfId(object->GetId()) == nullptr) continue;  // edit records and boundaries
        ar << static_cast<std::int32_t>(object->GetId());
        object->Serialize(ar);
    }
    ar << kEndMark;
}

void CKivViewArchive::Load(CKivArchive& ar) {
    std::string header;
    ar.ReadText(header);
    // Anything else is no drawing of ours: reading on would take its bytes for sections.
    if (header != kHeader) throw CKivArchiveException(CKivArchiveException::Cause::BadFormat);
    SerializeSections(*config_, ar);
    groupDepths_.Clear();
    CKivList<CKivObject*> shown;  // the views redraw the whole drawing afterwards
    for (;;) {
        std::int32_t value = 0;
        ar >> value;
        if (value == kEndMark) {
            config_->HistoryAdd(new CKivObject(inst_, config_, OB_STEP));
            return;
        }
        const ElementKind* kind = KindOfId(static_cast<std::uint32_t>(value));
        if (kind == nullptr) continue;  // not an id: skipped
        // An element whose record breaks off is dropped with the exception.
        std::unique_ptr<CKivObject> element(kind->make(inst_, config_));
        element->Serialize(ar);
        if (kind->id == OB_COMPOSE) {
            if (!groupDepths_.Accept(*element)) {
                // Refused after it took its members: they go back to being free elements.
                const CKivList<CKivObject*>& members = element->GetMember();
                for (CKivNode* pos = members.GetHeadPosition(); pos != nullptr;) {
                    CKivObject* member = members.GetNext(pos);
                    if (member->GetOwner() == element.get()) member->SetOwner(nullptr);
                }
                continue;
            }
            // A group is not displayed itself; its members are, from their own records.
            config_->HistoryAdd(element.release());
            continue;
        }
        CKivObject* added = element.release();
        config_->HistoryAdd(added);
        config_->DisplayAppend(added, shown);
        shown.RemoveAll();
    }
}
