/*
 * Converts stored CP932 text into real lines for editing and back again. OnInitDialog keeps a copy
 * for Cancel, converts the text and picks the tab by whether the conversion changed anything.
 * ShowTab records the shown tab in tab_, and DoDataExchange reads only that tab's edit, so tab_
 * has to follow each switch that OnNotify receives.
 */
#include "app/engine/input/CKivTextPage.h"

#include <string>
#include <string_view>

namespace {

// In the order of kOneLineTab and kLinesTab, because a tab's position is compared with those
// values.
constexpr unsigned kTabNames[] = {5241, 5242};

// The cast matters where char is signed: 0x95 would be negative there and fail both ranges.
bool IsLead(char c) {
    const auto b = static_cast<unsigned char>(c);
    return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC);
}

}  // namespace

CKivTextPage::CKivTextPage(CKivStream& text)
    : CKivSettingsPage(kDialog), text_(text), backup_(text) {}

CKivTextPage::~CKivTextPage() = default;

CKivStream CKivTextPage::ToLines(const CKivStream& text) {
    const std::string_view in = text.Str();
    std::string out;
    for (std::size_t i = 0; i < in.size(); ++i) {
        // Copying both bytes at once keeps a trail byte 0x5C from being taken for a backslash: 95
        // 5C 6E stays as it is. A lead byte at the very end is copied alone.
        if (IsLead(in[i]) && i + 1 < in.size()) {
            out += in.substr(i, 2);
            ++i;
        } else if (in[i] == '\\' && i + 1 < in.size() && in[i + 1] == 'n') {
            out += '\n';
            ++i;
        } else {
            out += in[i];
        }
    }
    return CKivStream(std::string_view(out));
}

// A line feed is never part of a double-byte character, so the lines split on it as bytes.
CKivStream CKivTextPage::FromLines(const CKivStream& lines) {
    std::string out;
    for (char c : lines.Str()) {
        if (c == '\r') continue;
        if (c == '\n')
            out += "\\n";
        else
            out += c;
    }
    return CKivStream(std::string_view(out));
}

void CKivTextPage::OnInitDialog(KivPageControls& c) {
    backup_ = text_;
    c.SetItems(kTabs, KivDdx::Strings(kTabNames));
    const CKivStream lines = ToLines(text_);
    const bool multiLine = lines.Str() != text_.Str();
    c.SetText(kOneLine, multiLine ? CKivStream() : text_);
    c.SetText(kLines, multiLine ? lines : CKivStream());
    c.SetSelection(kTabs, multiLine ? kLinesTab : kOneLineTab);
    ShowTab(c, multiLine ? kLinesTab : kOneLineTab);
}

bool CKivTextPage::DoDataExchange(KivPageControls& c, bool save) {
    // Loading does nothing here, since OnInitDialog has already filled the edits.
    if (save) text_ = tab_ == kLinesTab ? FromLines(c.GetText(kLines)) : c.GetText(kOneLine);
    return true;
}

void CKivTextPage::OnNotify(KivPageControls& c, std::int32_t id, KivPageNotify code) {
    if (id != kTabs || code != KivPageNotify::SelChange) return;
    const int chosen = c.GetSelection(kTabs);
    if (chosen == kOneLineTab || chosen == kLinesTab) ShowTab(c, chosen);
}

void CKivTextPage::ShowTab(KivPageControls& c, int tab) {
    tab_ = tab;
    c.Show(kOneLine, tab == kOneLineTab);
    c.Show(kLines, tab == kLinesTab);
    c.SetFocus(tab == kOneLineTab ? kOneLine : kLines);
}
