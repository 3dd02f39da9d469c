#include "app/engine/settings/CKivSettingsPage.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <string>
#include <string_view>

#include "app/engine/CKivAppCore.h"
#include "base/CKivAngle.h"
#include "base/CKivColor.h"
#include "base/CKivFont.h"
#include "model/settings/CKivInst.h"
#include "model/settings/CKivVec.h"

namespace {

// String resources of the program: the messages for an edit whose text is not a number.
constexpr unsigned kEnterInteger = 61712;
constexpr unsigned kEnterNumber = 61713;

// A colour's text is at most eight hexadecimal digits; one more character is read so that a
// longer text does not pass as a shorter colour.
constexpr std::size_t kColorTextLength = 9;

std::string_view Trimmed(std::string_view text) {
    const std::size_t first = text.find_first_not_of(" \t");
    if (first == std::string_view::npos) return {};
    return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

// The number is the whole text, blanks around it aside; a leading '+' is taken.
std::string_view NumberText(std::string_view text) {
    text = Trimmed(text);
    if (!text.empty() && text[0] == '+') {
        text.remove_prefix(1);
        if (!text.empty() && text[0] == '-') return {};
    }
    return text;
}

}  // namespace

bool KivDdx::ReadInt(const CKivStream& text, int& value) {
    const std::string_view t = NumberText(text.Str());
    if (t.empty()) return false;
    int v = 0;
    const auto [end, error] = std::from_chars(t.data(), t.data() + t.size(), v, 10);
    if (error != std::errc() || end != t.data() + t.size()) return false;
    value = v;
    return true;
}

// Decimal numbers only: no infinities, no "nan", nothing out of range.
bool KivDdx::ReadDouble(const CKivStream& text, double& value) {
    const std::string_view t = NumberText(text.Str());
    if (t.empty()) return false;
    double v = 0.0;
    const auto [end, error] =
        std::from_chars(t.data(), t.data() + t.size(), v, std::chars_format::general);
    if (error != std::errc() || end != t.data() + t.size() || !std::isfinite(v)) return false;
    value = v;
    return true;
}

namespace {

void RefuseNumber(KivPageControls& c, std::int32_t id, bool integer) {
    CKivStream text;
    text.LoadStringA(integer ? kEnterInteger : kEnterNumber);
    c.ShowMessage(text);
    c.SetFocus(id);
}

}  // namespace

CKivStream KivDdx::DoubleText(double value) {
    char buffer[64];
    const auto [end, error] =
        std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general, 15);
    if (error != std::errc()) return CKivStream("0");
    return CKivStream(std::string_view(buffer, static_cast<std::size_t>(end - buffer)));
}

namespace {

char AsciiLower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// Whether text begins with prefix, ASCII letters without regard to case. Both are CP932: the
// trail byte of a double-byte character is compared as it is, never folded.
bool BeginsWith(std::string_view text, std::string_view prefix) {
    if (prefix.size() > text.size()) return false;
    bool trail = false;
    for (std::size_t i = 0; i < prefix.size(); ++i) {
        const auto b = static_cast<unsigned char>(text[i]);
        const bool same = trail ? text[i] == prefix[i]
                                : AsciiLower(text[i]) == AsciiLower(prefix[i]);
        if (!same) return false;
        trail = !trail && ((b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC));
    }
    return true;
}

}  // namespace

KivPageControls::~KivPageControls() = default;

CKivSettingsPage::CKivSettingsPage(std::int32_t dialogId) : dialogId_(dialogId) {}

CKivSettingsPage::~CKivSettingsPage() = default;

void CKivSettingsPage::OnInitDialog(KivPageControls& c) { UpdateData(c, false); }

void CKivSettingsPage::OnNotify(KivPageControls&, std::int32_t, KivPageNotify) {}

bool KivDdx::Int(KivPageControls& c, bool save, std::int32_t id, int& value) {
    if (!c.HasControl(id)) return true;
    if (!save) {
        c.SetText(id, CKivStream(value));
        return true;
    }
    if (ReadInt(c.GetText(id), value)) return true;
    RefuseNumber(c, id, true);
    return false;
}

bool KivDdx::Double(KivPageControls& c, bool save, std::int32_t id, double& value) {
    if (!c.HasControl(id)) return true;
    if (!save) {
        c.SetText(id, DoubleText(value));
        return true;
    }
    if (ReadDouble(c.GetText(id), value)) return true;
    RefuseNumber(c, id, false);
    return false;
}

bool KivDdx::Angle(KivPageControls& c, bool save, std::int32_t id,
                                CKivAngle& value) {
    double degrees = value.GetDeg(0);
    if (!Double(c, save, id, degrees)) return false;
    if (save) value = CKivAngle(degrees, 0);
    return true;
}

void KivDdx::Text(KivPageControls& c, bool save, std::int32_t id,
                               CKivStream& value) {
    if (!c.HasControl(id)) return;
    if (save)
        value = c.GetText(id);
    else
        c.SetText(id, value);
}

void KivDdx::Color(KivPageControls& c, bool save, std::int32_t id,
                                CKivColor& value) {
    if (!c.HasControl(id)) return;
    if (!save) {
        c.SetText(id, CKivStream(value));
        return;
    }
    const CKivStream text = c.GetText(id);
    value = CKivColor(CKivStream(text.Str().substr(0, kColorTextLength)));
}

void KivDdx::Check(KivPageControls& c, bool save, std::int32_t id, int& value) {
    if (!c.HasControl(id)) return;
    if (save)
        value = c.GetCheck(id);
    else
        c.SetCheck(id, value);
}

void KivDdx::Radio(KivPageControls& c, bool save, std::int32_t firstId,
                                int& value) {
    if (!c.HasControl(firstId)) return;
    if (!save) {
        c.SetRadio(firstId, value);
        return;
    }
    // No button checked keeps the value, as the framework's exchange does.
    const int position = c.GetRadio(firstId);
    if (position >= 0) value = position;
}

void KivDdx::Index(KivPageControls& c, bool save, std::int32_t id, int& value) {
    if (!c.HasControl(id)) return;
    if (!save) {
        c.SetSelection(id, value);
        return;
    }
    const int selected = c.GetSelection(id);
    if (selected >= 0) value = selected;
}

std::vector<CKivStream> KivDdx::Names(const CKivList<CKivStream*>& list) {
    std::vector<CKivStream> names;
    for (CKivNode* position = list.GetHeadPosition(); position;) {
        const CKivStream* name = list.GetNext(position);
        names.push_back(name ? *name : CKivStream());
    }
    return names;
}

std::vector<CKivStream> CKivFaceCombo::Items(const CKivInst& inst) {
    CKivList<CKivStream*> faces;
    inst.Font.GetFontDesc(faces);
    std::vector<CKivStream> items = KivDdx::Names(faces);
    for (CKivNode* position = faces.GetHeadPosition(); position;) delete faces.GetNext(position);
    faces.RemoveAll();
    if (const CKivAppCore* app = KivGetApp(); app && app->GetVec())
        items.push_back(app->GetVec()->GetVecName());
    std::sort(items.begin(), items.end(),
              [](const CKivStream& a, const CKivStream& b) { return a.Str() < b.Str(); });
    return items;
}

int CKivFaceCombo::FindPrefix(const KivPageControls& c, std::int32_t id, const CKivStream& text) {
    const int count = c.GetCount(id);
    for (int i = 0; i < count; ++i)
        if (BeginsWith(c.GetItemText(id, i).Str(), text.Str())) return i;
    return -1;
}

void CKivFaceCombo::Exchange(KivPageControls& c, bool save, std::int32_t id, CKivStream& face) {
    if (!c.HasControl(id)) return;
    if (!save) {
        c.SetSelection(id, FindPrefix(c, id, face));
        return;
    }
    if (c.GetSelection(id) >= 0) face = c.GetText(id);
}

bool KivExchangeFont(KivPageControls& c, bool save, const KivFontIds& ids, CKivFont& font) {
    CKivFaceCombo::Exchange(c, save, ids.face, font.face);
    if (!KivDdx::Double(c, save, ids.width, font.width) ||
        !KivDdx::Double(c, save, ids.height, font.height) ||
        !KivDdx::Double(c, save, ids.spacing, font.spacing) ||
        !KivDdx::Double(c, save, ids.lineSpacing, font.lineSpacing))
        return false;
    if (ids.angle != 0 && !KivDdx::Angle(c, save, ids.angle, font.angle)) return false;
    if (ids.basePos != 0) {
        int position = font.basePos;
        KivDdx::Radio(c, save, ids.basePos, position);
        font.basePos = position;
    }
    return true;
}
