#include "model/settings/CKivViewArchive.h"

#include <algorithm>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "base/CKivList.h"
#include "model/elements/CKivObject.h"
#include "model/elements/KivElementKinds.h"
#include "model/settings/CKivArchive.h"
#include "model/settings/CKivConfig.h"
#include "model/settings/CKivXdf4Document.h"

namespace {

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
        // Edit records and boundaries have no kind.
        if (KivElementKindOfId(object->GetId()) == nullptr) continue;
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
        const KivElementKind* kind = KivElementKindOfId(static_cast<std::uint32_t>(value));
        if (kind == nullptr) continue;  // not an id: skipped
        // An element whose record breaks off is dropped with the exception.
        std::unique_ptr<CKivObject> element(kind->make(inst_, config_));
        element->Serialize(ar);
        if (kind->id == OB_COMPOSE) {
            // Refused after it took its members: they go back to being free elements.
            if (!groupDepths_.AcceptOrFree(*element)) continue;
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
