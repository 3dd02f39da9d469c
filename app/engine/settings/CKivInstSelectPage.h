#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "app/engine/settings/CKivSettingsPage.h"
#include "base/CKivNarrow.h"

class CKivInstSelect;

// The selection filter of the installation: no filter, by element kind or by tag name, and the
// tag names the page offers. The settings sheet shows it, and so does the filter sheet of the
// key input while a pick or selection is asked for.
//
// Each element box stands for a set of type bits; storing rebuilds the mask from the boxes alone,
// so bits no box stands for (leaders among them) are cleared.
class KIV_CORE_API CKivInstSelectPage final : public CKivSettingsPage {
public:
    static constexpr std::int32_t kDialog = 600;
    static constexpr int kBoxCount = 14;

    explicit CKivInstSelectPage(CKivInstSelect& select);
    ~CKivInstSelectPage() override;
    void OnInitDialog(KivPageControls& c) override;
    bool DoDataExchange(KivPageControls& c, bool save) override;
    void OnNotify(KivPageControls& c, std::int32_t id, KivPageNotify code) override;
    void OnCancel() override;

    // The ids of the element boxes and the type bits each stands for, in the same order.
    static const std::array<std::int32_t, kBoxCount>& BoxIds();
    static const std::array<std::uint32_t, kBoxCount>& BoxMasks();

private:
    // The tag group for the tag filter, the element group for the kind filter, neither for none.
    void EnableGroups(KivPageControls& c, int mode);
    void OnAddTag(KivPageControls& c);
    void OnDeleteTag(KivPageControls& c);

    CKivInstSelect& select_;
    std::array<int, kBoxCount> boxes_{};
    CKivNarrow backupFilter_;
    std::vector<CKivStream> backupTags_;
};
