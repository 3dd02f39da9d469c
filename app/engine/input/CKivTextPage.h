#pragma once

#include <cstdint>

#include "app/engine/settings/CKivSettingsPage.h"
#include "base/CKivStream.h"

// The text page of the text input sheet: the text typed on one line, or on several. A text keeps
// its line breaks as the two characters backslash and "n"; the multi-line edit shows them as
// real line breaks. The page writes the text straight into the caller's text and puts it back
// on Cancel.
class KIV_CORE_API CKivTextPage final : public CKivSettingsPage {
public:
    static constexpr std::int32_t kDialog = 524;
    static constexpr std::int32_t kTabs = 2208;
    static constexpr std::int32_t kOneLine = 2205;
    static constexpr std::int32_t kLines = 2217;
    enum : int { kOneLineTab, kLinesTab };

    // text: CP932, read when the page opens, written when it is read back.
    explicit CKivTextPage(CKivStream& text);
    ~CKivTextPage() override;

    // A text holding a line break opens on the multi-line tab; the other edit starts empty.
    void OnInitDialog(KivPageControls& c) override;
    bool DoDataExchange(KivPageControls& c, bool save) override;
    void OnNotify(KivPageControls& c, std::int32_t id, KivPageNotify code) override;
    void OnCancel() override { text_ = backup_; }

    // The stored breaks as line feeds, and back. Only a backslash that is a character of its
    // own counts: the second byte of a double-byte character may be a backslash too.
    static CKivStream ToLines(const CKivStream& text);
    static CKivStream FromLines(const CKivStream& lines);

private:
    void ShowTab(KivPageControls& c, int tab);

    CKivStream& text_;
    CKivStream backup_;
    int tab_ = kOneLineTab;
};
