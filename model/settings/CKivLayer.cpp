#include "model/settings/CKivLayer.h"

#include <cstdint>
#include <string>
#include <unordered_set>

#include "base/KivNumberText.h"
#include "model/elements/CKivObject.h"
#include "model/elements/KivLetGo.h"
#include "model/settings/CKivArchive.h"

namespace {

struct LayerValues {
    CKivColor color;
    int width = 0;
    int print = 0;
    int show = 1;
    int search = 1;
};

// Takes one integer off the front of text; false when the token is missing or not a number.
bool TakeInt(CKivStream& text, int& value) { return kiv::ParseInt(text.NextToken(), value); }

// Reads the values at the front of text and leaves the name behind in it. A show or search flag
// that is missing or other than 0 and 1 marks the older form, whose third part is already the
// name: the text is then read again for the colour and the width alone.
LayerValues ReadValues(CKivStream& text) {
    const CKivStream whole(text);
    LayerValues v;
    text >> v.color >> v.width >> v.print;
    int show = -1;
    int search = -1;
    const bool flags = TakeInt(text, show) && TakeInt(text, search) && (show == 0 || show == 1) &&
                       (search == 0 || search == 1);
    if (flags) {
        v.show = show;
        v.search = search;
        return v;
    }
    text = whole;
    v = LayerValues();
    text >> v.color >> v.width;
    v.print = v.width;
    return v;
}

// The keys of the layers alive now, for telling whether an element's node is still in use, and
// the last key and stamp handed out. The drawing model runs on one thread. Never destroyed:
// layers may outlive this file's statics at exit.
std::unordered_set<std::uint64_t>& LiveKeys() {
    static auto* const keys = new std::unordered_set<std::uint64_t>();
    return *keys;
}
std::uint64_t lastKey = 0;
std::uint64_t lastStamp = 0;

// A journal longer than this starts again: a reader that far behind reads the list anew, at a
// cost no greater than that of the changes it missed.
constexpr std::size_t kJournalLength = 4096;

std::uint64_t TakeKey() {
    LiveKeys().insert(++lastKey);
    return lastKey;
}

}  // namespace

CKivLayer::CKivLayer() : key_(TakeKey()), stamp_(++lastStamp), journalGeneration_(stamp_) {}

CKivLayer::CKivLayer(const CKivLayer& other)
    : name_(other.name_),
      color_(other.color_),
      width_(other.width_),
      print_(other.print_),
      show_(other.show_),
      search_(other.search_),
      key_(TakeKey()),
      stamp_(++lastStamp),
      journalGeneration_(stamp_) {
    CopyDisplay(other);
}

CKivLayer::CKivLayer(const CKivStream& text)
    : key_(TakeKey()), stamp_(++lastStamp), journalGeneration_(stamp_) {
    CKivStream rest(text);
    const LayerValues v = ReadValues(rest);
    color_ = v.color;
    width_ = v.width;
    print_ = v.print;
    show_ = v.show;
    search_ = v.search;
    name_ = rest.Get();
}

// The elements may be gone already: their nodes are left as they are, under a key that dies
// here.
CKivLayer::~CKivLayer() {
    LiveKeys().erase(key_);
    // A closed drawing's display list goes with its elements, while the program is idle.
    KivLetGo::TakeNodes(objects_.ReleaseChain());
}

CKivLayer& CKivLayer::operator=(const CKivLayer& other) {
    if (this == &other) return *this;
    name_ = other.name_;
    color_ = other.color_;
    width_ = other.width_;
    print_ = other.print_;
    show_ = other.show_;
    search_ = other.search_;
    DisplayClear();
    CopyDisplay(other);
    return *this;
}

void CKivLayer::CopyDisplay(const CKivLayer& other) {
    for (CKivNode* p = other.objects_.GetHeadPosition(); p != nullptr;)
        Append(other.objects_.GetNext(p));
    Changed();
    RestartJournal();
}

void CKivLayer::Append(CKivObject* object) {
    CKivNode* node = objects_.AddTail(object);
    // A node under a key no live layer holds was dropped with its list: the slot is free.
    if (object->displayKey_ == 0 || LiveKeys().count(object->displayKey_) == 0) {
        object->displayKey_ = key_;
        object->displayNode_ = node;
    } else {
        others_.emplace(object, node);
    }
}

void CKivLayer::Changed() { stamp_ = ++lastStamp; }

void CKivLayer::Record(const CKivObject* object, bool added) {
    if (journal_.size() >= kJournalLength) {
        RestartJournal();
        return;
    }
    journal_.push_back({object, added});
}

void CKivLayer::RestartJournal() {
    journal_.clear();
    journalGeneration_ = ++lastStamp;
}

int CKivLayer::IsDisplayed(const CKivObject* object) const {
    if (object == nullptr) return 0;
    if (object->displayKey_ == key_) return 1;
    return !others_.empty() && others_.count(object) != 0;
}

int CKivLayer::DisplayAdd(CKivObject* object) {
    if (object == nullptr || IsDisplayed(object)) return 0;
    Append(object);
    Changed();
    Record(object, true);
    return 1;
}

int CKivLayer::DisplayRemove(const CKivObject* object) {
    if (object == nullptr) return 0;
    if (object->displayKey_ == key_) {
        objects_.RemoveAt(object->displayNode_);
        object->displayKey_ = 0;
        object->displayNode_ = nullptr;
    } else {
        auto found = others_.find(object);
        if (found == others_.end()) return 0;
        objects_.RemoveAt(found->second);
        others_.erase(found);
    }
    Changed();
    Record(object, false);
    return 1;
}

void CKivLayer::DisplayClear() {
    if (objects_.GetCount() > 0) {
        // The elements' nodes go without the elements being read (some may be gone): a fresh key
        // tells that their nodes are no longer this layer's.
        objects_.RemoveAll();
        others_.clear();
        LiveKeys().erase(key_);
        key_ = TakeKey();
    }
    Changed();
    RestartJournal();
}

CKivStream CKivLayer::ToText() const {
    return KivJoin({CKivStream(color_), CKivStream(width_), CKivStream(print_), CKivStream(show_),
                    CKivStream(search_), name_});
}

CKivArchive& operator<<(CKivArchive& ar, const CKivLayer& layer) {
    ar << layer.GetColor() << std::int32_t{layer.GetWidth()} << std::int32_t{layer.GetPrint()}
       << std::int32_t{layer.IsShow()} << std::int32_t{layer.IsSearch()} << layer.GetName();
    return ar;
}

CKivArchive& operator>>(CKivArchive& ar, CKivLayer& layer) {
    CKivColor color;
    std::int32_t width = 0;
    std::int32_t print = 0;
    std::int32_t show = 0;
    std::int32_t search = 0;
    CKivStream name;
    ar >> color >> width >> print >> show >> search >> name;
    layer.SetColor(color);
    layer.SetWidth(width);
    layer.SetPrint(print);
    layer.SetShow(show);
    layer.SetSearch(search);
    layer.SetName(name);
    return ar;
}
