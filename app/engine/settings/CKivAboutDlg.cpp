/*
 * Looks up version texts by path and fills the About box with them. The form's own texts serve as
 * the lookup keys: OnInitDialog reads each one, queries the block under the fixed prefix and
 * writes the answer over it. Program() supplies the block for the program itself.
 */
#include "app/engine/settings/CKivAboutDlg.h"

#include <cerrno>

#include "app/engine/KivResourceText.h"

namespace {

// String resources of the About box.
constexpr unsigned kCaption = 194;
constexpr unsigned kDescription = 195;
constexpr unsigned kCopyright = 196;
constexpr unsigned kTrademarks = 197;

}  // namespace

const unsigned long KivVersionBlock::kMissingValue = ENOENT;

bool KivVersionBlock::Query(const std::string& path, CKivStream& value,
                            unsigned long& error) const {
    const auto it = values.find(path);
    // An empty text counts as missing, and value is left untouched on failure.
    if (it == values.end() || it->second.IsEmpty()) {
        error = kMissingValue;
        return false;
    }
    value = it->second;
    return true;
}

const KivVersionBlock& KivVersionBlock::Program() {
    // Built once, at the first call; the resource texts stay as they were loaded then.
    static const KivVersionBlock block = [] {
        KivVersionBlock b;
        const std::string key = kStringFileInfo;
        b.values[key + "ProductName"] = "tavKiv";
        b.values[key + "FileDescription"] = KivLoadText(kDescription);
        b.values[key + "FileVersion"] = "1.0.0";
        b.values[key + "LegalCopyright"] = KivLoadText(kCopyright);
        b.values[key + "LegalTrademarks"] = KivLoadText(kTrademarks);
        return b;
    }();
    return block;
}

void CKivAboutDlg::OnInitDialog(KivPageControls& c) const {
    if (block_ == nullptr) return;
    const std::string key = KivVersionBlock::kStringFileInfo;
    CKivStream value;
    unsigned long error = 0;
    // A block without a product name still names the box, with empty brackets.
    block_->Query(key + "ProductName", value, error);
    c.SetCaption(KivLoadText(kCaption, value));
    for (std::int32_t id = kFirstText; id <= kLastText; ++id) {
        if (!c.HasControl(id)) continue;
        CKivStream text;
        // The key is replaced by its value below, so a second run on the same form would look up
        // the value instead.
        if (!block_->Query(key + c.GetText(id).Str(), text, error))
            text.Format("Error %lu", error);
        c.SetText(id, text);
    }
}
