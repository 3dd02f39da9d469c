#include "model/elements/KivSharedTag.h"

#include <memory>
#include <string>
#include <unordered_map>

// The text is kept apart from the key: a reader may trim the text through its const face (see
// CKivStream::Get), which must not change where the entry is found.
struct KivSharedTag::Entry {
    CKivStream text;
    std::size_t holders = 0;
    const std::string* key = nullptr;
};

namespace {

// Looks a text up without making a string of it first.
struct TextHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view text) const { return std::hash<std::string_view>{}(text); }
};
using TagTable =
    std::unordered_map<std::string, std::unique_ptr<KivSharedTag::Entry>, TextHash, std::equal_to<>>;

// The drawing model is used from one thread (the program's), like the elements that hold tags.
TagTable& Table() {
    static auto* table = new TagTable;
    return *table;  // never destroyed: elements of a drawing left to the system may outlive it
}

// A reader may have trimmed the shared text through its const face; whoever sets the text next
// gets it as it was set, not as that reader left it.
void Restore(KivSharedTag::Entry& entry) {
    if (entry.text.Str() != *entry.key) entry.text.Assign(*entry.key);
}

}  // namespace

KivSharedTag::KivSharedTag(const KivSharedTag& other) : entry_(other.entry_) {
    if (entry_ != nullptr) ++entry_->holders;
}

KivSharedTag& KivSharedTag::operator=(const KivSharedTag& other) {
    if (other.entry_ != nullptr) ++other.entry_->holders;
    KivSharedTag old;
    old.entry_ = entry_;
    entry_ = other.entry_;
    return *this;
}

KivSharedTag::~KivSharedTag() {
    if (entry_ == nullptr || --entry_->holders > 0) return;
    Table().erase(Table().find(*entry_->key));
}

const CKivStream& KivSharedTag::Get() const {
    static const CKivStream* const empty = new CKivStream;
    return entry_ != nullptr ? entry_->text : *empty;
}

void KivSharedTag::Set(std::string_view text) {
    if (entry_ != nullptr && *entry_->key == text) {
        Restore(*entry_);
        return;
    }
    KivSharedTag next;
    if (!text.empty()) {
        auto at = Table().find(text);
        if (at == Table().end()) {
            at = Table().emplace(std::string(text), std::make_unique<Entry>()).first;
            at->second->key = &at->first;
        }
        Restore(*at->second);
        next.entry_ = at->second.get();
        ++next.entry_->holders;
    }
    *this = next;
}

std::size_t KivSharedTag::SharedCount() { return Table().size(); }
