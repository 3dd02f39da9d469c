#pragma once

#include <type_traits>
#include <utility>
#include <vector>

#include "app/engine/settings/CKivSettingsPage.h"
#include "base/CKivFont.h"
#include "model/settings/CKivInstFont.h"
#include "model/settings/CKivInstScale.h"

class CKivInst;

// A page of one of the installation's named lists (entries {name, value}). It edits one entry in
// fields of its own: a name chosen from the list fills them, Add stores them under the typed
// name (a new entry, or the value of every entry of that name), Delete removes the first entry
// of that name. Names match exactly, and an empty name does nothing. The whole list is backed up
// when the page opens and put back on Cancel.
template <class Entry, auto Field>
class KIV_CORE_API CKivNamedListPage : public CKivSettingsPage {
public:
    using Value = std::remove_cvref_t<decltype(std::declval<Entry&>().*Field)>;

    void OnInitDialog(KivPageControls& c) override;
    bool DoDataExchange(KivPageControls& c, bool save) override;
    void OnNotify(KivPageControls& c, std::int32_t id, KivPageNotify code) override;
    void OnCancel() override;

protected:
    struct Ids {
        std::int32_t name, add, remove;
    };
    // newFirst: a new entry goes to the head of the list (and of the names), else to its end.
    CKivNamedListPage(std::int32_t dialogId, CKivList<Entry*>& list, Ids ids, bool newFirst);
    ~CKivNamedListPage() override;

    // The value's own fields.
    virtual bool ExchangeValue(KivPageControls& c, bool save, Value& value) = 0;

private:
    void OnNameChosen(KivPageControls& c);
    void OnAdd(KivPageControls& c);
    void OnDelete(KivPageControls& c);

    CKivList<Entry*>& list_;
    Ids ids_;
    bool newFirst_;
    CKivStream name_;
    Value value_{};
    std::vector<Entry> backup_;
};

// Made for the two lists below in the core library only.
extern template class CKivNamedListPage<CKivStyleEntry, &CKivStyleEntry::font>;
extern template class CKivNamedListPage<CKivScaleEntry, &CKivScaleEntry::scale>;

// The named text styles.
class KIV_CORE_API CKivInstFontPage final
    : public CKivNamedListPage<CKivStyleEntry, &CKivStyleEntry::font> {
public:
    static constexpr std::int32_t kDialog = 593;
    // inst: for the faces offered; font: its styles are edited.
    CKivInstFontPage(CKivInstFont& font, const CKivInst& inst);
    ~CKivInstFontPage() override;
    void OnInitDialog(KivPageControls& c) override;

private:
    bool ExchangeValue(KivPageControls& c, bool save, CKivFont& font) override;
    const CKivInst& inst_;
};

// The named drawing scales. A new scale goes to the head of the list.
class KIV_CORE_API CKivInstScalePage final
    : public CKivNamedListPage<CKivScaleEntry, &CKivScaleEntry::scale> {
public:
    static constexpr std::int32_t kDialog = 601;
    explicit CKivInstScalePage(CKivInstScale& scale);
    ~CKivInstScalePage() override;

private:
    // A numerator or denominator that is not a whole number above 0 is refused: a scale with a
    // zero term has no meaning.
    bool ExchangeValue(KivPageControls& c, bool save, CKivScale& scale) override;
};
