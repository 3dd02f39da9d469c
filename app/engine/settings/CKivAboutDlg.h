#pragma once

#include <cstdint>
#include <map>
#include <string>

#include "app/engine/KivCoreApi.h"
#include "app/engine/settings/KivPageControls.h"
#include "base/CKivStream.h"

// A module's version information: its texts by query path, such as
// "\StringFileInfo\041104e4\ProductName" (the Japanese language with the CP932 code page).
class KIV_CORE_API KivVersionBlock {
public:
    static constexpr char kStringFileInfo[] = "\\StringFileInfo\\041104e4\\";
    // What a query for a missing or empty value reports: the system's "no such entry".
    static const unsigned long kMissingValue;

    std::map<std::string, CKivStream> values;  // CP932 texts

    // true with the value; false with the error number for a missing or empty value.
    bool Query(const std::string& path, CKivStream& value, unsigned long& error) const;

    // The program's own block.
    static const KivVersionBlock& Program();
};

// The About box: its caption names the product, and each of its four texts, which hold the names
// of version values in the form ("FileDescription", "LegalCopyright", "FileVersion",
// "LegalTrademarks"), shows that value of the module's block, or "Error" and the error number
// when the block lacks it.
class KIV_CORE_API CKivAboutDlg {
public:
    static constexpr std::int32_t kDialog = 400;
    static constexpr std::int32_t kFirstText = 1000;
    static constexpr std::int32_t kLastText = 1003;

    // block: the module's version information (not owned); null for a module without one,
    // which leaves the form's texts as they are.
    explicit CKivAboutDlg(const KivVersionBlock* block) : block_(block) {}

    void OnInitDialog(KivPageControls& c) const;

private:
    const KivVersionBlock* block_;
};
