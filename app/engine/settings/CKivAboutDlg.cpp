#include "app/engine/settings/CKivAboutDlg.h"

#include <cerrno>

const unsigned long KivVersionBlock::kMissingValue = ENOENT;

bool KivVersionBlock::Query(const std::string& path, CKivStream& value,
                            unsigned long& error) const {
    const auto it = values.find(path);
    if (it == values.end() || it->second.IsEmpty()) {
        error = kMissingValue;
        return false;
    }
    value = it->second;
    return true;
}

const KivVersionBlock& KivVersionBlock::Program() {
    static const KivVersionBlock block = [] {
        KivVersionBlock b;
        const std::string key = kStringFileInfo;
        b.values[key + "ProductName"] = "tavKiv";
        b.values[key + "FileDescription"] = "tavKiv 2D drafting";
        b.values[key + "FileVersion"] = "1.0.0";
        b.values[key + "LegalCopyright"] = "Copyright (C) the tavKiv authors";
        b.values[key + "LegalTrademarks"] = "tavKiv";
        return b;
    }();
    return block;
}

void CKivAboutDlg::OnInitDialog(KivPageControls& c) const {
    if (block_ == nullptr) return;
    const std::string key = KivVersionBlock::kStringFileInfo;
    CKivStream value;
    unsigned long error = 0;
    // A block without a product name still names the box, as "About " alone.
    block_->Query(key + "ProductName", value, error);
    c.SetCaption(CKivStream("About ") + value);
    for (std::int32_t id = kFirstText; id <= kLastText; ++id) {
        if (!c.HasControl(id)) continue;
        CKivStream text;
        if (!block_->Query(key + c.GetText(id).Str(), text, error))
            text.Format("Error %lu", error);
        c.SetText(id, text);
    }
}
