#include "model/settings/CKivLayer.h"

#include <cstdint>
#include <string>

#include "base/KivNumberText.h"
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

}  // namespace

CKivLayer::CKivLayer() = default;

CKivLayer::CKivLayer(const CKivLayer& other)
    : name_(other.name_),
      color_(other.color_),
      width_(other.width_),
      print_(other.print_),
      show_(other.show_),
      search_(other.search_) {
    CopyDisplay(other);
}

CKivLayer::CKivLayer(const CKivStream& text) {
    CKivStream rest(text);
    const LayerValues v = ReadValues(rest);
    color_ = v.color;
    width_ = v.width;
    print_ = v.print;
    show_ = v.show;
    search_ = v.search;
    name_ = rest.Get();
}

CKivLayer::~CKivLayer() = default;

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
    nodes_.reserve(other.nodes_.size());
    for (CKivNode* p = other.objects_.GetHeadPosition(); p != nullptr;) {
        CKivObject* object = other.objects_.GetNext(p);
        nodes_.emplace(object, objects_.AddTail(object));
    }
}

int CKivLayer::IsDisplayed(const CKivObject* object) const { return nodes_.count(object) != 0; }

int CKivLayer::DisplayAdd(CKivObject* object) {
    if (object == nullptr || nodes_.count(object) != 0) return 0;
    nodes_.emplace(object, objects_.AddTail(object));
    return 1;
}

int CKivLayer::DisplayRemove(const CKivObject* object) {
    auto found = nodes_.find(object);
    if (found == nodes_.end()) return 0;
    objects_.RemoveAt(found->second);
    nodes_.erase(found);
    return 1;
}

void CKivLayer::DisplayClear() {
    objects_.RemoveAll();
    nodes_.clear();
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
