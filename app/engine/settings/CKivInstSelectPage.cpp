/*
 * Edits the installation's selection filter: its mode, tag name and mask of element kinds, plus
 * the list of tags on offer. Two tables matched by position turn the check boxes into mask bits
 * and back. Adding or deleting a tag changes the control and the settings at once, while mode,
 * name and mask wait for DoDataExchange with save. OnCancel restores both parts from the copies
 * made in OnInitDialog.
 */
#include "app/engine/settings/CKivInstSelectPage.h"

#include "model/settings/CKivInstSelect.h"

namespace {

constexpr std::int32_t kModeFirst = 4415;  // none, by element kind, by tag: 4415, 4414, 4416
// The position in this array is the mode number, so the ids are deliberately not in numeric order.
constexpr std::int32_t kModeRadios[] = {4415, 4414, 4416};
constexpr std::int32_t kTag = 4417;
constexpr std::int32_t kAddTag = 4425;
constexpr std::int32_t kDeleteTag = 4421;
constexpr std::int32_t kTagGroup[] = {4422, 4423, kTag, kAddTag, kDeleteTag};
constexpr std::int32_t kElementGroupBox = 4418;
constexpr std::int32_t kCheckAll = 2160;
constexpr std::int32_t kClearAll = 2161;

constexpr std::array<std::int32_t, CKivInstSelectPage::kBoxCount> kBoxIds = {
    2140, 2141, 2142, 2143, 2144, 2145, 2151, 2147, 2146, 2148, 2149, 2150, 2152, 2153};
// Entry i belongs to entry i of kBoxIds, so both tables must be changed together: box 2151 is
// seventh and stands for 0x1000.
constexpr std::array<std::uint32_t, CKivInstSelectPage::kBoxCount> kBoxMasks = {
    0x1, 0x2, 0x4, 0x8, 0x10, 0x20, 0x1000, 0x40, 0x80, 0x300, 0x1C000, 0xC00, 0x2000, 0x80000};

std::vector<CKivStream> TagTexts(const CKivList<CKivStream*>& tags) {
    std::vector<CKivStream> texts;
    for (CKivNode* position = tags.GetHeadPosition(); position;)
        if (const CKivStream* tag = tags.GetNext(position)) texts.push_back(*tag);
    return texts;
}

void DeleteTags(CKivList<CKivStream*>& tags) {
    while (tags.GetCount() > 0) delete tags.RemoveTail();
}

}  // namespace

CKivInstSelectPage::CKivInstSelectPage(CKivInstSelect& select)
    : CKivSettingsPage(kDialog), select_(select) {}

CKivInstSelectPage::~CKivInstSelectPage() = default;

const std::array<std::int32_t, CKivInstSelectPage::kBoxCount>& CKivInstSelectPage::BoxIds() {
    return kBoxIds;
}

const std::array<std::uint32_t, CKivInstSelectPage::kBoxCount>& CKivInstSelectPage::BoxMasks() {
    return kBoxMasks;
}

void CKivInstSelectPage::OnInitDialog(KivPageControls& c) {
    backupFilter_ = select_.Filter;
    // Copied by value, because OnDeleteTag may delete the list's own strings while the page is
    // open.
    backupTags_ = TagTexts(select_.Tags);
    c.SetItems(kTag, backupTags_);
    EnableGroups(c, select_.Filter.mode);
    UpdateData(c, false);
}

bool CKivInstSelectPage::DoDataExchange(KivPageControls& c, bool save) {
    CKivNarrow& filter = select_.Filter;
    KivDdx::Radio(c, save, kModeFirst, filter.mode);
    KivDdx::Text(c, save, kTag, filter.name);
    if (!save) {
        // One bit of a box's set is enough to tick it: a mask of 0x100 ticks the box for 0x300,
        // and saving then stores both bits.
        for (int i = 0; i < kBoxCount; ++i) boxes_[i] = (filter.mask & kBoxMasks[i]) != 0;
    }
    // On save this fills boxes_ from the controls, so the mask can only be built afterwards. Boxes
    // 0x1 and 0x300 ticked give 0x301.
    for (int i = 0; i < kBoxCount; ++i) KivDdx::Check(c, save, kBoxIds[i], boxes_[i]);
    if (save) {
        std::uint32_t mask = 0;
        for (int i = 0; i < kBoxCount; ++i)
            if (boxes_[i] != 0) mask |= kBoxMasks[i];
        filter.mask = mask;
    }
    return true;
}

void CKivInstSelectPage::OnNotify(KivPageControls& c, std::int32_t id, KivPageNotify code) {
    if (code != KivPageNotify::Clicked) return;
    for (int mode = 0; mode < 3; ++mode)
        if (id == kModeRadios[mode]) EnableGroups(c, mode);
    // Changes the controls only; boxes_ and the mask follow at the next save.
    if (id == kCheckAll || id == kClearAll)
        for (std::int32_t box : kBoxIds) c.SetCheck(box, id == kCheckAll ? 1 : 0);
    if (id == kAddTag) OnAddTag(c);
    if (id == kDeleteTag) OnDeleteTag(c);
}

void CKivInstSelectPage::EnableGroups(KivPageControls& c, int mode) {
    for (std::int32_t id : kTagGroup) c.Enable(id, mode == NARROW_TAG);
    const bool kinds = mode == NARROW_TYPE;
    c.Enable(kElementGroupBox, kinds);
    for (std::int32_t id : kBoxIds) c.Enable(id, kinds);
    c.Enable(kCheckAll, kinds);
    c.Enable(kClearAll, kinds);
}

// With "WALL1" in the list, "WALL" is refused, while "WALL12" is added if no item begins with it.
void CKivInstSelectPage::OnAddTag(KivPageControls& c) {
    const CKivStream text = c.GetText(kTag);
    // A tag that begins an existing one would only be found as that one again.
    if (text.IsEmpty() || CKivFaceCombo::FindPrefix(c, kTag, text) >= 0) return;
    c.AddItem(kTag, text);
    // The list owns this string until OnDeleteTag or DeleteTags deletes it.
    select_.Tags.AddTail(new CKivStream(text));
}

// Both the list item and the tag are found by the whole text: deleting by a beginning would take
// a different tag out of the list than out of the settings.
void CKivInstSelectPage::OnDeleteTag(KivPageControls& c) {
    const CKivStream text = c.GetText(kTag);
    const int count = c.GetCount(kTag);
    for (int i = 0; i < count; ++i) {
        if (c.GetItemText(kTag, i).Str() == text.Str()) {
            c.DeleteItem(kTag, i);
            // The count and later positions are out of date after the deletion, so the loop must
            // stop here.
            break;
        }
    }
    for (CKivNode* position = select_.Tags.GetHeadPosition(); position;) {
        // GetNext moves position on, so the node of the tag being compared is kept for RemoveAt.
        CKivNode* at = position;
        const CKivStream* tag = select_.Tags.GetNext(position);
        if (tag != nullptr && tag->Str() == text.Str()) {
            delete select_.Tags.RemoveAt(at);
            break;
        }
    }
}

void CKivInstSelectPage::OnCancel() {
    select_.Filter = backupFilter_;
    // The present strings are freed before the list is refilled with new copies, so pointers to
    // earlier tags do not survive a Cancel.
    DeleteTags(select_.Tags);
    for (const CKivStream& tag : backupTags_) select_.Tags.AddTail(new CKivStream(tag));
}
