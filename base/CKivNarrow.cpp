#include "base/CKivNarrow.h"

// Out of line so that the virtual table lives in the library.
CKivNarrow::~CKivNarrow() = default;
