/*
 * Passes a record's members one by one, from head to tail, to the drawing's config, which takes
 * them off its display lists or appends them again.
 */
#include "model/elements/KivRecordDisplay.h"

#include "model/elements/CKivObject.h"
#include "model/settings/CKivConfig.h"

void KivMembersOffDisplay(CKivConfig* config, const CKivList<CKivObject*>& members,
                          CKivList<CKivObject*>& changed) {
    if (config == nullptr) return;
    for (CKivNode* pos = members.GetHeadPosition(); pos != nullptr;) {
        // GetNext has already moved pos on when DisplayRemove runs.
        config->DisplayRemove(members.GetNext(pos), changed);
    }
}

void KivMembersOnDisplay(CKivConfig* config, const CKivList<CKivObject*>& members,
                         CKivList<CKivObject*>& changed) {
    if (config == nullptr) return;
    for (CKivNode* pos = members.GetHeadPosition(); pos != nullptr;) {
        config->DisplayAppend(members.GetNext(pos), changed);
    }
}
