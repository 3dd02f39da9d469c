// A plug-in in miniature, built the way every command plug-in is: it calls into both libraries a
// plug-in links (so an unresolved name would fail its link) and keeps static state where g++
// would make it STB_GNU_UNIQUE, which must still start afresh at every load.
#include "app/engine/command/CKivMenuDefinition.h"
#include "base/CKivStream.h"

// An exported class with an inline static, as headers of the libraries may declare: without
// -fno-gnu-unique its storage would be a unique symbol that dlclose never lets go of.
struct __attribute__((visibility("default"))) CallCount {
    static inline int calls = 0;
};

// The number of calls since the library was loaded, negative when the name, trimmed of
// separators, is no bare file name.
extern "C" __attribute__((visibility("default"))) int TestPluginCall(const char* cp932Name) {
    int calls = ++CallCount::calls;
    CKivStream name(cp932Name);
    return KivIsBareFileName(name.Get().Str()) ? calls : -calls;
}
