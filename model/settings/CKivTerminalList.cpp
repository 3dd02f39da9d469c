/*
 * Loads line-end names from the profile, completes them from a built-in table and saves them under
 * keys numbered by position. The list owns its entries, so copies get their own and the destructor
 * deletes them.
 */
#include "model/settings/CKivTerminalList.h"

#include <iterator>

#include "base/CKivArrow.h"
#include "model/settings/CKivTerminal.h"
#include "model/settings/KivListKeys.h"
#include "model/settings/KivOwnedEntries.h"
#include "model/settings/KivProfile.h"

using namespace kiv::settings;

namespace {

const char kSection[] = "Terminal";

// The string resources of the built-in names, by line-end kind (not in the order of the ids).
constexpr unsigned kBuiltIn[] = {40290, 40291, 40295, 40293, 40292, 40294, 40296, 40298, 40297};
// The table is indexed by kind, so its length must follow the last kind.
static_assert(std::size(kBuiltIn) == ARROW_FILLED_HALF + 1);

}  // namespace

CKivTerminalList::CKivTerminalList(const CKivTerminalList& other) : CKivVoidList() {
    AppendCopies<CKivTerminal>(*this, other);
}

CKivTerminalList& CKivTerminalList::operator=(const CKivTerminalList& other) {
    AssignCopies<CKivTerminal>(*this, other);
    return *this;
}

CKivTerminalList::~CKivTerminalList() { DeleteEntries<CKivTerminal>(*this); }

const CKivTerminal* CKivTerminalList::GetEntry(int i) const {
    return EntryAt<CKivTerminal>(*this, i);
}

void CKivTerminalList::Load_INI() {
    DeleteEntries<CKivTerminal>(*this);
    int count = ListCount(kSection, "Count");
    for (int i = 0; i < count; ++i) {
        auto* terminal = new CKivTerminal;
        // If key 1 of keys 0 to 2 is empty, key 2 becomes entry 1, and the next save writes it as
        // number 1.
        if (terminal->Load_INI(ListKey("Type", i)))
            AddTail(terminal);
        else
            delete terminal;
    }
    // Starts behind the loaded names: after 4 of them, kinds 4 to 8 are added; with 9 or more,
    // nothing is.
    for (int kind = GetCount(); kind < static_cast<int>(std::size(kBuiltIn)); ++kind)
        AddTail(new CKivTerminal(ObjString(kBuiltIn[kind])));
}

void CKivTerminalList::Save_INI() const {
    ProfileSetInt(kSection, "Count", GetCount());
    for (int i = 0; i < GetCount(); ++i) GetEntry(i)->Save_INI(ListKey("Type", i));
}
