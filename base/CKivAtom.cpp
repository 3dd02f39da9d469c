#include "base/CKivAtom.h"

#include "base/KivSmallPool.h"

// Defined here so that the vtable and type information of every shape's base live in tavBase.
CKivAtom::~CKivAtom() = default;

void* CKivAtom::operator new(std::size_t size) { return kiv::PoolNew(size); }

void CKivAtom::operator delete(void* p, std::size_t size) noexcept { kiv::PoolDelete(p, size); }
