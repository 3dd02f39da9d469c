/*
 * Moves values between form controls and settings, in a direction chosen by one save flag, and
 * gives settings pages their default behaviour. Showing a page runs its exchange with save false;
 * reading it back runs the same bindings with save true and writes straight into the settings.
 * Number bindings can refuse a text: they show a message, focus the edit and return false, which
 * the page's exchange passes on to stop there. The other bindings cannot fail. Face lists are
 * built here too, and a stored face is matched to them by prefix.
 */
#include "app/engine/settings/CKivSettingsPage.h"

#include <algorithm>
#include <string>
#include <string_view>

#include "app/engine/CKivAppCore.h"
#include "app/engine/dialog/KivEditNumbers.h"
#include "app/engine/view/KivFaceResolver.h"
#include "base/CKivAngle.h"
#include "base/CKivColor.h"
#include "base/CKivFont.h"
#include "model/settings/CKivInst.h"
#include "model/settings/CKivVec.h"

namespace {

// A colour's text is at most eight hexadecimal digits; one more character is read so that a
// longer text does not pass as a shorter colour.
constexpr std::size_t kColorTextLength = 9;

// The focus is moved after the message has been shown, so that the user comes back to the edit
// that was refused.
void Refuse(KivPageControls& c, std::int32_t id, unsigned message) {
    CKivStream text;
    text.LoadStringA(message);
    c.ShowMessage(text);
    c.SetFocus(id);
}

}  // namespace

bool KivDdx::ReadInt(const CKivStream& text, int& value) { return kiv::ReadEditInt(text, value); }

bool KivDdx::ReadDouble(const CKivStream& text, double& value) {
    return kiv::ReadEditDouble(text, value);
}

CKivStream KivDdx::DoubleText(double value) { return kiv::EditDoubleText(value); }

namespace {

// Only the bytes of A to Z are changed, whatever the locale: 'G' becomes 'g', while digits and
// bytes from 0x80 up come back as they are.
char AsciiLower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// Whether text begins with prefix, ASCII letters without regard to case. Both are CP932: the
// trail byte of a double-byte character is compared as it is, never folded.
bool BeginsWith(std::string_view text, std::string_view prefix) {
    // This keeps text[i] in range for the whole loop. An empty prefix passes and matches every
    // text.
    if (prefix.size() > text.size()) return false;
    bool trail = false;
    for (std::size_t i = 0; i < prefix.size(); ++i) {
        const auto b = static_cast<unsigned char>(text[i]);
        const bool same = trail ? text[i] == prefix[i]
                                : AsciiLower(text[i]) == AsciiLower(prefix[i]);
        if (!same) return false;
        // A lead byte makes the next byte a trail, and a trail is never itself taken for a lead.
        // In 0x83 0x41 the second byte has the code of 'A' but is compared exactly, so it does not
        // match 0x83 0x61. Testing text alone is enough, since the prefix has just been found
        // equal at this position.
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
    // A missing control counts as success, so that a chain of bindings goes on to the next field
    // with this value untouched.
    if (!c.HasControl(id)) return true;
    if (!save) {
        c.SetText(id, CKivStream(value));
        return true;
    }
    if (ReadInt(c.GetText(id), value)) return true;
    Refuse(c, id, kiv::kEnterIntegerMessage);
    return false;
}

bool KivDdx::Positive(KivPageControls& c, bool save, std::int32_t id, unsigned& value) {
    if (!c.HasControl(id)) return true;
    if (!save) {
        c.SetText(id, CKivStream(std::string_view(std::to_string(value))));
        return true;
    }
    int read = 0;
    // The sign is tested on the int before the cast: -1 cast to a 32-bit unsigned would become
    // 4294967295 and pass for a large number. A zero, a negative number and a text that is no
    // number all get the same message.
    if (ReadInt(c.GetText(id), read) && read > 0) {
        value = static_cast<unsigned>(read);
        return true;
    }
    Refuse(c, id, kiv::kEnterPositiveMessage);
    return false;
}

bool KivDdx::Double(KivPageControls& c, bool save, std::int32_t id, double& value) {
    if (!c.HasControl(id)) return true;
    if (!save) {
        c.SetText(id, DoubleText(value));
        return true;
    }
    if (ReadDouble(c.GetText(id), value)) return true;
    Refuse(c, id, kiv::kEnterNumberMessage);
    return false;
}

bool KivDdx::Angle(KivPageControls& c, bool save, std::int32_t id,
                                CKivAngle& value) {
    // The degrees start from the current angle because Double leaves them alone when the form
    // lacks the control. The angle is assigned only when saving, so showing a page never rewrites
    // the setting.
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
    // The colour text is not checked or refused here. Cutting at nine characters leaves a shorter
    // or empty text whole, while one of twelve characters still arrives longer than the eight a
    // colour can have.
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
        // GetNext also moves position on. A null entry becomes an empty text instead of being
        // skipped, so index i in the result stays index i in the list.
        const CKivStream* name = list.GetNext(position);
        names.push_back(name ? *name : CKivStream());
    }
    return names;
}

std::vector<CKivStream> KivDdx::Strings(std::span<const unsigned> ids) {
    std::vector<CKivStream> texts;
    for (unsigned id : ids) {
        CKivStream text;
        text.LoadStringA(id);
        // One text is added for each id whatever the load gave, so an item's index stays the index
        // of its id.
        texts.push_back(text);
    }
    return texts;
}

std::vector<CKivStream> CKivFaceCombo::Items(const CKivInst& inst) {
    // GetFontDesc fills the list with strings that this function must delete. Names copies them
    // first; after the deletes the nodes hold dangling pointers until RemoveAll drops them.
    CKivList<CKivStream*> faces;
    inst.Font.GetFontDesc(faces);
    std::vector<CKivStream> items = KivDdx::Names(faces);
    for (CKivNode* position = faces.GetHeadPosition(); position;) delete faces.GetNext(position);
    faces.RemoveAll();
    // The faces drawings are often written in are drawn whether installed or not.
    for (const KivKnownFace& known : KivKnownFaces()) items.emplace_back(known.name);
    // Without an application object or a loaded vector font the list simply lacks that name.
    if (const CKivAppCore* app = KivGetApp(); app && app->GetVec())
        items.push_back(app->GetVec()->GetVecName());
    // The sort must come before unique, which only drops equal neighbours: B, A, A becomes A, A, B
    // and then A, B. The order is by bytes, so capitals come before small letters.
    std::sort(items.begin(), items.end(),
              [](const CKivStream& a, const CKivStream& b) { return a.Str() < b.Str(); });
    // An installed face may be a known one too.
    items.erase(std::unique(items.begin(), items.end()), items.end());
    return items;
}

int CKivFaceCombo::FindPrefix(const KivPageControls& c, std::int32_t id, const CKivStream& text) {
    const int count = c.GetCount(id);
    // The first match wins, and the sorted order makes that the shorter name: "arial" finds
    // "Arial" before "Arial Black".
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
    // The item's full text replaces the stored face, so a face that was matched by its beginning
    // only is stored under the longer name after a read back.
    if (c.GetSelection(id) >= 0) face = c.GetText(id);
}

bool KivExchangeFont(KivPageControls& c, bool save, const KivFontIds& ids, CKivFont& font) {
    CKivFaceCombo::Exchange(c, save, ids.face, font.face);
    // The fields are exchanged in this order and the first refusal ends the chain. When saving,
    // the face and the numbers before the refused one are already in font by then.
    if (!KivDdx::Double(c, save, ids.width, font.width) ||
        !KivDdx::Double(c, save, ids.height, font.height) ||
        !KivDdx::Double(c, save, ids.spacing, font.spacing) ||
        !KivDdx::Double(c, save, ids.lineSpacing, font.lineSpacing))
        return false;
    if (ids.angle != 0 && !KivDdx::Angle(c, save, ids.angle, font.angle)) return false;
    if (ids.basePos != 0) {
        // Radio works on an int, so the position passes through a local. With no button checked it
        // comes back unchanged, and the assignment then changes nothing.
        int position = font.basePos;
        KivDdx::Radio(c, save, ids.basePos, position);
        font.basePos = position;
    }
    return true;
}
