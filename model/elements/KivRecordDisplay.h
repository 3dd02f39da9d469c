#pragma once

// How edit records take the objects they changed off their drawing's display lists and put them
// back, for the undo and redo hooks. Internal to tavObj.

#include "base/CKivList.h"

class CKivConfig;
class CKivObject;

// Each member in member order (a group: its elements); changed receives what left or came onto
// a display list. Without a drawing nothing is displayed, so nothing changes.
void KivMembersOffDisplay(CKivConfig* config, const CKivList<CKivObject*>& members,
                          CKivList<CKivObject*>& changed);
void KivMembersOnDisplay(CKivConfig* config, const CKivList<CKivObject*>& members,
                         CKivList<CKivObject*>& changed);
