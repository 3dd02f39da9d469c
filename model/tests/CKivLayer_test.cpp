#include "model/settings/CKivLayer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "model/elements/CKivObject.h"
#include "model/settings/CKivArchive.h"
#include "model/settings/CKivDisplayer.h"
#include "SettingsTestFiles.h"

namespace {

// Elements on no drawing: a layer keeps their display nodes in them.
CKivObject* Element(int i) {
    static std::vector<std::unique_ptr<CKivObject>> elements;
    while (static_cast<int>(elements.size()) <= i)
        elements.push_back(std::make_unique<CKivObject>(nullptr, nullptr, OB_LINE));
    return elements[static_cast<std::size_t>(i)].get();
}

std::vector<CKivObject*> Walk(const CKivLayer& layer) {
    std::vector<CKivObject*> out;
    const CKivList<CKivObject*>* list = layer.GetObjectList();
    for (CKivNode* p = list->GetHeadPosition(); p != nullptr;) out.push_back(list->GetNext(p));
    return out;
}

const struct {
    const char* text;
    std::uint32_t color;
    int width, print, show, search;
    const char* name;
} kTexts[] = {
    {"ff,2,3,1,0,Walls", 0xff, 2, 3, 1, 0, "Walls"},
    {"808080,1,5,0,1,Aux", 0x808080, 1, 5, 0, 1, "Aux"},
    // The older form: colour, width, name; print follows the width.
    {"ff,2,Walls", 0xff, 2, 2, 1, 1, "Walls"},
    {"ff,1,Wall", 0xff, 1, 1, 1, 1, "Wall"},
    // Flags other than 0 and 1, or not numbers, also mark the older form.
    {"ff,1,4,2,1,Wall", 0xff, 1, 1, 1, 1, "4,2,1,Wall"},
    {"ff,1,4,1,x,Wall", 0xff, 1, 1, 1, 1, "4,1,x,Wall"},
    {"", 0, 0, 0, 1, 1, ""},
    // The name is the trimmed rest, commas and inner blanks kept; a trail byte 0x5C stays.
    {"ff00,0,0,1,1, a, b ,", 0xff00, 0, 0, 1, 1, "a, b"},
    {"0,0,0,1,1,\x95\x5c", 0, 0, 0, 1, 1, "\x95\x5c"},
};

}  // namespace

TEST(CKivLayer, ReadsCurrentAndOlderLayerTexts) {
    for (auto c : kTexts) {
        SCOPED_TRACE(c.text);
        CKivLayer layer{CKivStream(c.text)};
        EXPECT_EQ(layer.GetColor().GetRGB(), c.color);
        EXPECT_EQ(layer.GetWidth(), c.width);
        EXPECT_EQ(layer.GetPrint(), c.print);
        EXPECT_EQ(layer.IsShow(), c.show);
        EXPECT_EQ(layer.IsSearch(), c.search);
        EXPECT_EQ(layer.GetName(), c.name);
    }
}

TEST(CKivLayer, ToTextGivesTheCurrentFormBack) {
    EXPECT_EQ(CKivLayer(CKivStream("808080,1,5,0,1,Aux")).ToText(), "808080,1,5,0,1,Aux");
    EXPECT_EQ(CKivLayer(CKivStream("ff,2,Walls")).ToText(), "ff,2,2,1,1,Walls");
    EXPECT_EQ(CKivLayer().ToText(), "0,0,0,1,1,");
}

TEST(CKivLayer, DisplayListKeepsEachElementOnceInOrder) {
    CKivLayer layer;
    EXPECT_EQ(layer.DisplayAdd(Element(0)), 1);
    EXPECT_EQ(layer.DisplayAdd(Element(1)), 1);
    EXPECT_EQ(layer.DisplayAdd(Element(2)), 1);
    EXPECT_EQ(layer.DisplayAdd(Element(1)), 0);
    EXPECT_EQ(layer.DisplayAdd(nullptr), 0);
    EXPECT_EQ(Walk(layer), (std::vector<CKivObject*>{Element(0), Element(1), Element(2)}));

    EXPECT_EQ(layer.DisplayRemove(Element(1)), 1);
    EXPECT_EQ(layer.DisplayRemove(Element(1)), 0);
    EXPECT_EQ(layer.DisplayRemove(Element(5)), 0);
    EXPECT_EQ(layer.IsDisplayed(Element(1)), 0);
    EXPECT_EQ(layer.IsDisplayed(Element(2)), 1);
    EXPECT_EQ(Walk(layer), (std::vector<CKivObject*>{Element(0), Element(2)}));

    // Taken off, an element can come back, at the end.
    EXPECT_EQ(layer.DisplayAdd(Element(1)), 1);
    EXPECT_EQ(Walk(layer), (std::vector<CKivObject*>{Element(0), Element(2), Element(1)}));
    layer.DisplayClear();
    EXPECT_EQ(layer.GetObjectList()->GetCount(), 0);
    EXPECT_EQ(layer.IsDisplayed(Element(0)), 0);
}

TEST(CKivLayer, CopiesOwnTheirDisplayList) {
    auto original = std::make_unique<CKivLayer>(CKivStream("ff,2,3,1,0,Walls"));
    original->DisplayAdd(Element(0));
    original->DisplayAdd(Element(1));
    CKivLayer copy(*original);
    CKivLayer assigned;
    assigned.DisplayAdd(Element(4));
    assigned = *original;
    original.reset();

    for (CKivLayer* layer : {&copy, &assigned}) {
        EXPECT_EQ(layer->ToText(), "ff,2,3,1,0,Walls");
        EXPECT_EQ(Walk(*layer), (std::vector<CKivObject*>{Element(0), Element(1)}));
        EXPECT_EQ(layer->IsDisplayed(Element(4)), 0);
        // The copy's own index finds the copy's own nodes.
        EXPECT_EQ(layer->DisplayRemove(Element(0)), 1);
        EXPECT_EQ(Walk(*layer), (std::vector<CKivObject*>{Element(1)}));
    }
    // Assigned to itself through a reference, which clang does not take for a slip.
    const CKivLayer& self = assigned;
    assigned = self;
    EXPECT_EQ(Walk(assigned), (std::vector<CKivObject*>{Element(1)}));
}

// An element keeps one display node; a copy of its layer lists it too. Each layer must see its
// own list whichever of the two holds the node, also once the other is cleared or gone.
TEST(CKivLayer, OriginalAndCopyEachKnowTheirOwnDisplay) {
    auto original = std::make_unique<CKivLayer>();
    for (int i = 0; i < 3; ++i) original->DisplayAdd(Element(i));
    CKivLayer copy(*original);
    const auto shows = [](const CKivLayer& layer, std::vector<int> want) {
        std::vector<CKivObject*> elements;
        for (int i : want) elements.push_back(Element(i));
        EXPECT_EQ(Walk(layer), elements);
        for (int i = 0; i < 4; ++i) {
            const bool listed = std::find(want.begin(), want.end(), i) != want.end();
            EXPECT_EQ(layer.IsDisplayed(Element(i)), listed ? 1 : 0) << i;
        }
    };

    EXPECT_EQ(original->DisplayRemove(Element(1)), 1);
    EXPECT_EQ(copy.DisplayRemove(Element(2)), 1);
    shows(*original, {0, 2});
    shows(copy, {0, 1});
    // Back on the original while the copy still lists it; then off the copy alone.
    EXPECT_EQ(original->DisplayAdd(Element(1)), 1);
    EXPECT_EQ(copy.DisplayAdd(Element(1)), 0);
    shows(*original, {0, 2, 1});
    EXPECT_EQ(copy.DisplayRemove(Element(1)), 1);
    shows(*original, {0, 2, 1});
    shows(copy, {0});

    const std::uint64_t stamp = copy.GetDisplayStamp();
    original->DisplayClear();
    shows(*original, {});
    shows(copy, {0});
    EXPECT_EQ(copy.GetDisplayStamp(), stamp);
    EXPECT_EQ(original->DisplayAdd(Element(3)), 1);
    original.reset();
    EXPECT_EQ(copy.DisplayAdd(Element(2)), 1);
    EXPECT_EQ(copy.DisplayAdd(Element(3)), 1);
    EXPECT_NE(copy.GetDisplayStamp(), stamp);
    shows(copy, {0, 2, 3});
    EXPECT_EQ(copy.DisplayRemove(Element(0)), 1);
    EXPECT_EQ(copy.DisplayRemove(Element(3)), 1);
    shows(copy, {2});
}

TEST(CKivLayer, ArchiveRecordHoldsTheValuesButNotTheDisplayList) {
    CKivLayer layer(CKivStream("ff,2,3,1,0,Walls"));
    layer.DisplayAdd(Element(0));
    const std::string bytes = kivtest::Store([&](CKivArchive& ar) { ar << layer; });
    EXPECT_EQ(bytes, std::string("\xff\0\0\0"
                                 "\x02\0\0\0"
                                 "\x03\0\0\0"
                                 "\x01\0\0\0"
                                 "\0\0\0\0"
                                 "\x05Walls",
                                 26));

    CKivLayer read;
    read.DisplayAdd(Element(3));
    kivtest::Load(bytes, [&](CKivArchive& ar) { ar >> read; });
    EXPECT_EQ(read.ToText(), "ff,2,3,1,0,Walls");
    EXPECT_EQ(Walk(read), std::vector<CKivObject*>{Element(3)});

    // A record cut short changes nothing.
    CKivLayer untouched;
    EXPECT_THROW(kivtest::Load(bytes.substr(0, 20), [&](CKivArchive& ar) { ar >> untouched; }),
                 CKivArchiveException);
    EXPECT_EQ(untouched.ToText(), "0,0,0,1,1,");
}

TEST(CKivDisplayer, StartsFromTheLayersFlagsAndSharesTheLayer) {
    CKivDisplayer none;
    EXPECT_EQ(none.GetLayer(), nullptr);
    EXPECT_EQ(none.IsDisplay(), 0);
    EXPECT_EQ(none.IsSearch(), 0);

    CKivLayer hidden(CKivStream("0,0,0,0,1,Hidden"));
    CKivDisplayer view(&hidden);
    EXPECT_EQ(view.IsDisplay(), 0);
    EXPECT_EQ(view.IsSearch(), 1);

    CKivDisplayer copy(view);
    copy.SetDisplay(1);
    copy.SetSearch(0);
    EXPECT_EQ(copy.GetLayer(), &hidden);
    EXPECT_EQ(view.IsDisplay(), 0);  // the flags are the view's own, not the layer's
    EXPECT_EQ(hidden.IsShow(), 0);
}

namespace {

// What a reader of the journal sees: (element, added) in order.
std::vector<std::pair<int, bool>> Changes(const CKivLayer& layer) {
    std::vector<std::pair<int, bool>> out;
    for (const CKivLayer::DisplayChange& c : layer.GetJournal()) {
        int i = 0;
        while (Element(i) != c.object) ++i;
        out.emplace_back(i, c.added);
    }
    return out;
}

}  // namespace

// Readers of the journal follow the list change by change; whatever they cannot follow that
// way (a clear, a copy, a journal grown long) comes with another generation.
TEST(CKivLayer, JournalsEveryChangeOfTheDisplayList) {
    CKivLayer layer;
    const std::uint64_t start = layer.GetJournalGeneration();
    layer.DisplayAdd(Element(0));
    layer.DisplayAdd(Element(1));
    layer.DisplayAdd(Element(0));     // already there: no change
    layer.DisplayRemove(Element(0));
    layer.DisplayRemove(Element(2));  // not there: no change
    layer.DisplayAdd(Element(0));
    EXPECT_EQ(Changes(layer),
              (std::vector<std::pair<int, bool>>{{0, true}, {1, true}, {0, false}, {0, true}}));
    EXPECT_EQ(layer.GetJournalGeneration(), start);

    const CKivLayer copy(layer);
    EXPECT_TRUE(copy.GetJournal().empty());
    EXPECT_NE(copy.GetJournalGeneration(), start);

    layer.DisplayClear();
    EXPECT_TRUE(layer.GetJournal().empty());
    const std::uint64_t cleared = layer.GetJournalGeneration();
    EXPECT_NE(cleared, start);
    EXPECT_NE(cleared, copy.GetJournalGeneration());

    // A long run of changes starts the journal again rather than growing it without end.
    for (int round = 0; round < 3000; ++round) {
        layer.DisplayAdd(Element(0));
        layer.DisplayRemove(Element(0));
    }
    EXPECT_NE(layer.GetJournalGeneration(), cleared);
    EXPECT_LT(layer.GetJournal().size(), 6000u);
}
