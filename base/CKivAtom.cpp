#include "base/CKivAtom.h"

// Defined here so that the vtable and type information of every shape's base live in tavBase.
CKivAtom::~CKivAtom() = default;
