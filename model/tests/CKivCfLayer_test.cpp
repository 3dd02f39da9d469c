/*
 * Checks the layer table against its three outside forms: the profile section, the text record of
 * a drawing file and the binary archive. The round-trip tests fill a table, write it, compare the
 * exact bytes, read them back and compare both tables through Texts and WriteSettings. The readers
 * treat layers already present differently: Load appends to them, while Xdf4Load and Serialize
 * replace them. A count read from outside is bounded by kMaxLayers in all three; the archive
 * reader still consumes surplus records, whereas the text reader leaves them in the file.
 */
#include "model/settings/CKivCfLayer.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstddef>
#include <string>
#include <vector>

#include "model/elements/CKivObject.h"
#include "model/settings/CKivArchive.h"
#include "model/settings/CKivLayer.h"
#include "model/settings/KivProfile.h"
#include "SettingsTestFiles.h"

namespace {

using kivtest::Int32;

// Elements on no drawing: a layer keeps their display nodes in them.
CKivObject* Element(int i) {
    // Static storage lets the elements outlive the tables of every test that displays something in
    // them. The index must stay within 0 to 3, as nothing checks it.
    static CKivObject elements[] = {{nullptr, nullptr, OB_LINE}, {nullptr, nullptr, OB_LINE},
                                    {nullptr, nullptr, OB_LINE}, {nullptr, nullptr, OB_LINE}};
    return &elements[i];
}

// Every layer's text, in table order; the list and the look-up by number must agree.
std::vector<std::string> Texts(const CKivCfLayer& table) {
    // EXPECT is used here because gtest's ASSERT macros return without a value and would not
    // compile in a function that returns a vector.
    std::vector<std::string> out;
    const CKivList<CKivLayer*>* list = table.GetLayerList();
    EXPECT_EQ(list->GetCount(), table.GetCount());
    int k = 0;
    // GetNext hands back the layer at p and moves p on, so the loop header advances only the table
    // index k.
    for (CKivNode* p = list->GetHeadPosition(); p != nullptr; ++k) {
        CKivLayer* layer = list->GetNext(p);
        EXPECT_EQ(layer, table.GetAt(k));
        out.push_back(layer->ToText().Str());
    }
    return out;
}

// The order is that of the first line of the drawing-file record, so the sample gives 2 0 3 0 1 4
// in both.
std::vector<int> WriteSettings(const CKivCfLayer& t) {
    return {t.WriteActive, t.WriteSizeFlag, t.WriteSize, t.WriteAuxFlag, t.WriteAux, t.WritePattern};
}

// Two layers and write settings that differ from every default.
void FillSample(CKivCfLayer& table) {
    // The defaults are 0 1 7 1 6 0, so a setting that a reader skipped or swapped shows up in the
    // comparison.
    table.WriteActive = 2;
    table.WriteSizeFlag = 0;
    table.WriteSize = 3;
    table.WriteAuxFlag = 0;
    table.WriteAux = 1;
    table.WritePattern = 4;
    table.Append(CKivLayer(CKivStream("ff,1,2,1,0,Wall")));
    // The empty name is deliberate: a profile Load replaces it with the key, while the drawing
    // file and the archive bring it back empty.
    table.Append(CKivLayer(CKivStream("808080,0,0,0,1,")));
}

const std::vector<std::string> kSampleTexts = {"ff,1,2,1,0,Wall", "808080,0,0,0,1,"};

// One line of write settings, one with the layer count, then one line per layer, each led by a tab
// and ended by CR LF.
const std::string kSampleRecord =
    "\t2 0 3 0 1 4\r\n"
    "\t2\r\n"
    "\tff,1,2,1,0,Wall\r\n"
    "\t808080,0,0,0,1,\r\n";

class CKivCfLayerFiles : public kivtest::SettingsFiles {};

}  // namespace

TEST_F(CKivCfLayerFiles, EmptyProfileGivesTheSixteenDefaultLayers) {
    CKivCfLayer table;
    table.Load("Layer");
    EXPECT_EQ(WriteSettings(table), (std::vector<int>{0, 1, 7, 1, 6, 0}));
    const char* colors[] = {"0", "ff", "ff00", "ffff", "ff0000", "ff00ff", "ffff00", "808080"};
    std::vector<std::string> want;
    for (int k = 0; k < 16; ++k) {
        // The eight colours repeat after Type07: k = 9 gives "ff,0,0,1,1,Type09" and k = 10 gives
        // "ff00,0,0,1,1,Type10".
        want.push_back(std::string(colors[k % 8]) + ",0,0,1,1,Type" + (k < 10 ? "0" : "") +
                       std::to_string(k));
    }
    EXPECT_EQ(Texts(table), want);
}

TEST_F(CKivCfLayerFiles, LoadAppendsTheCountedLayersNamingEmptyOnesByTheirKey) {
    WriteProfile("[Layer]\nCount=3\nType00=ff,1,2,1,0,Wall\nType02=ff00,3,Old\n");
    CKivCfLayer table;
    // This layer is there to show that Load keeps what the table holds. Keys are numbered from
    // Type00 whatever the table position, so Type00 lands at index 1.
    table.Append();
    table.Load("Layer");
    // Type01 has no key and becomes a colour 0 layer named after it. The short form "ff00,3,Old"
    // uses its one number for both the second and third fields and takes 1 for the two flags.
    EXPECT_EQ(Texts(table), (std::vector<std::string>{"ffffffff,0,0,1,1,Layer 0",
                                                      "ff,1,2,1,0,Wall", "0,0,0,1,1,Type01",
                                                      "ff00,3,3,1,1,Old"}));
}

// A count from the profile is outside input: it never makes more layers than a table holds.
const struct {
    // Zero, negative and non-numeric counts all give the sixteen default layers; a count that is
    // too large is cut to the limit.
    const char* count;
    int want;
} kCounts[] = {
    {"-3", 16}, {"0", 16}, {"many", 16},  // present without a number reads as 0
    {"2147483647", CKivCfLayer::kMaxLayers}, {"1001", CKivCfLayer::kMaxLayers},
};

TEST_F(CKivCfLayerFiles, ProfileCountsOutsideTheTableAreBounded) {
    for (auto c : kCounts) {
        SCOPED_TRACE(c.count);
        // Each round starts without the keys of the round before, and with a new table, because
        // Load would append to an old one.
        ProfileDeleteSection("Layer");
        ProfileSetText("Layer", "Count", c.count);
        CKivCfLayer table;
        table.Load("Layer");
        EXPECT_EQ(table.GetCount(), c.want);
    }
}

TEST_F(CKivCfLayerFiles, SaveReplacesTheSectionAndLoadReadsItBack) {
    // Stale and Type05 have no place in the saved table, so they must vanish; [Other] must
    // survive. The expected text shows the section rewritten at the end of the profile.
    WriteProfile("[Layer]\r\nStale=1\r\nType05=ff,0,0,1,1,Gone\r\n[Other]\r\nA=1\r\n");
    CKivCfLayer saved;
    FillSample(saved);
    saved.Save("Layer");
    EXPECT_EQ(ProfileText(),
              "[Other]\r\nA=1\r\n"
              "[Layer]\r\nWriteActive=2\r\nWriteSizeFlag=0\r\nWriteSize=3\r\nWriteAuxFlag=0\r\n"
              "WriteAux=1\r\nWritePattern=4\r\nCount=2\r\nType00=ff,1,2,1,0,Wall\r\n"
              "Type01=808080,0,0,0,1,\r\n");

    CKivCfLayer loaded;
    loaded.Load("Layer");
    EXPECT_EQ(WriteSettings(loaded), WriteSettings(saved));
    // The second layer was saved with an empty name, so it returns as Type01 and this round trip
    // is not exact.
    EXPECT_EQ(Texts(loaded), (std::vector<std::string>{"ff,1,2,1,0,Wall", "808080,0,0,0,1,Type01"}));
}

TEST(CKivCfLayer, GetGrowsTheTableToTheAskedNumberWithinItsLimit) {
    CKivCfLayer table;
    for (int k = 0; k < 16; ++k) table.Append();
    // With 16 layers present, asking for number 20 appends five, at 16 to 20, each named after its
    // own index.
    CKivLayer* last = table.Get(20);
    // A fatal check, since last is dereferenced below and Get returns null for a number it
    // refuses.
    ASSERT_EQ(table.GetCount(), 21);
    EXPECT_EQ(last, table.GetAt(20));
    EXPECT_EQ(table.GetAt(16)->ToText(), "ffffffff,0,0,1,1,Layer 16");
    EXPECT_EQ(last->ToText(), "ffffffff,0,0,1,1,Layer 20");
    EXPECT_EQ(table.Get(3), table.GetAt(3));

    // kMaxLayers is the first number past the end, and the extreme integers catch arithmetic on
    // the number that would overflow. A refused Get must not have grown the table first.
    for (int number : {-1, -5, INT_MIN, CKivCfLayer::kMaxLayers, INT_MAX}) {
        SCOPED_TRACE(number);
        EXPECT_EQ(table.Get(number), nullptr);
        EXPECT_EQ(table.GetAt(number), nullptr);
        EXPECT_EQ(table.GetCount(), 21);
    }
    // The highest valid number fills the table in one call, after which both forms of Append
    // return 0 and add nothing.
    EXPECT_NE(table.Get(CKivCfLayer::kMaxLayers - 1), nullptr);
    EXPECT_EQ(table.GetCount(), CKivCfLayer::kMaxLayers);
    EXPECT_EQ(table.Append(), 0);
    EXPECT_EQ(table.Append(CKivLayer()), 0);
    EXPECT_EQ(table.GetCount(), CKivCfLayer::kMaxLayers);
}

TEST(CKivCfLayer, SetRemoveAndCopiesKeepTheTableInStep) {
    CKivCfLayer table;
    FillSample(table);
    CKivLayer given(CKivStream("ff0000,4,5,1,1,Given"));
    // The displayed element makes it visible that Set and the copies carry a layer's display list
    // along with its text.
    given.DisplayAdd(Element(0));
    table.Set(1, given);
    // The table has two layers, so index 2 is one past the end. Unlike Get, Set does not grow the
    // table: this call and the one with -1 change nothing.
    table.Set(2, given);
    table.Set(-1, given);
    EXPECT_EQ(Texts(table), (std::vector<std::string>{"ff,1,2,1,0,Wall", "ff0000,4,5,1,1,Given"}));
    EXPECT_EQ(table.GetAt(1)->IsDisplayed(Element(0)), 1);
    EXPECT_NE(table.GetAt(1), &given);

    // Copies hold layers of their own.
    CKivCfLayer copy(table);
    CKivCfLayer assigned;
    // Assignment must drop this layer, not append the two copied ones after it.
    assigned.Append();
    assigned = table;
    for (CKivCfLayer* c : {&copy, &assigned}) {
        EXPECT_EQ(WriteSettings(*c), WriteSettings(table));
        EXPECT_EQ(Texts(*c), Texts(table));
        EXPECT_NE(c->GetAt(1), table.GetAt(1));
        EXPECT_EQ(c->GetAt(1)->IsDisplayed(Element(0)), 1);
    }

    // Removing index 0 moves the later layer down to 0; index 5 does not exist and is ignored.
    table.Remove(0);
    table.Remove(5);
    EXPECT_EQ(Texts(table), std::vector<std::string>{"ff0000,4,5,1,1,Given"});
    table.RemoveAll();
    EXPECT_EQ(table.GetCount(), 0);
    // The copy still has both layers after the source was emptied, so neither table depends on the
    // other's layers.
    EXPECT_EQ(Texts(copy).size(), 2u);
}

TEST_F(CKivCfLayerFiles, Xdf4RecordRoundTrips) {
    CKivCfLayer saved;
    FillSample(saved);
    EXPECT_EQ(SaveXdf([&](CKivFile& f) { EXPECT_EQ(saved.Xdf4Save(f), 1); }), kSampleRecord);

    CKivCfLayer loaded;
    loaded.Load("Layer");
    // Gives the old layer 0 an element, so the empty object list checked below proves that reading
    // put a new layer there instead of refilling the old one.
    loaded.GetAt(0)->DisplayAdd(Element(0));
    CKivFile file;
    OpenXdf(file, kSampleRecord);
    EXPECT_EQ(loaded.Xdf4Load(file), 1);
    EXPECT_EQ(WriteSettings(loaded), WriteSettings(saved));
    EXPECT_EQ(Texts(loaded), kSampleTexts);
    EXPECT_EQ(loaded.GetAt(0)->GetObjectList()->GetCount(), 0);

    // Never opened, so writing fails and Xdf4Save reports 0.
    CKivFile closed;
    EXPECT_EQ(saved.Xdf4Save(closed), 0);
}

// The old layers go only once the count line has been read: with settings alone 16 remain, while a
// count of 3 followed by one layer leaves 1 and result 0. A negative count acts as 0 and succeeds
// without reading layers.
const struct {
    const char* text;
    int result;
    int writeActive;  // 9 before reading
    int count;        // 16 before reading
} kRecords[] = {
    {"", 0, 9, 16},
    {"\t5 1 7 1 6 0\n", 0, 5, 16},
    {"\t5 1 7 1 6 0\n\t3\n\tff,0,0,1,1,A\n", 0, 5, 1},
    {"\t5 1 7 1 6 0\n\t0\n", 1, 5, 0},
    {"\t5 1 7 1 6 0\n\t-4\n\tff,0,0,1,1,A\n", 1, 5, 0},
    {"\tx\n\t1\n\tff,0,0,1,1,A\n", 1, 9, 1},  // what does not convert stays
};

TEST_F(CKivCfLayerFiles, Xdf4LoadKeepsWhatItReadBeforeAMissingLine) {
    for (auto c : kRecords) {
        SCOPED_TRACE(c.text);
        CKivCfLayer table;
        for (int k = 0; k < 16; ++k) table.Append();
        table.WriteActive = 9;
        CKivFile file;
        OpenXdf(file, c.text);
        EXPECT_EQ(table.Xdf4Load(file), c.result);
        EXPECT_EQ(table.WriteActive, c.writeActive);
        EXPECT_EQ(table.GetCount(), c.count);
    }
}

// A damaged count reads no more layers than a table holds and leaves the rest to the reader.
TEST_F(CKivCfLayerFiles, Xdf4LoadOfAHugeCountIsBounded) {
    std::string text = "\t0 1 7 1 6 0\n\t2000000000\n";
    for (int k = 0; k < CKivCfLayer::kMaxLayers + 2; ++k) {
        text += "\tff,0,0,1,1,L" + std::to_string(k) + "\n";
    }
    CKivCfLayer table;
    CKivFile file;
    OpenXdf(file, text);
    // The result is 0 although the table was filled, because fewer layers were read than the count
    // announced.
    EXPECT_EQ(table.Xdf4Load(file), 0);
    EXPECT_EQ(table.GetCount(), CKivCfLayer::kMaxLayers);
    CKivStream next;
    file.GetString(next);
    // Layers L0 to L(kMaxLayers - 1) were taken, so the next line in the file is the first one
    // that did not fit.
    EXPECT_EQ(next, ("ff,0,0,1,1,L" + std::to_string(CKivCfLayer::kMaxLayers)).c_str());
}

// Six write settings and the count, then for each layer five integers and its name after a length
// byte. The empty name is a single zero byte, built with std::string because a "\0" literal would
// add nothing.
const std::string kSampleArchive = Int32(2) + Int32(0) + Int32(3) + Int32(0) + Int32(1) + Int32(4) +
                                   Int32(2) + Int32(0xff) + Int32(1) + Int32(2) + Int32(1) +
                                   Int32(0) + "\x04Wall" + Int32(0x808080) + Int32(0) + Int32(0) +
                                   Int32(0) + Int32(1) + std::string(1, '\0');

TEST(CKivCfLayer, ArchiveRecordRoundTrips) {
    CKivCfLayer saved;
    FillSample(saved);
    EXPECT_EQ(kivtest::Store([&](CKivArchive& ar) { saved.Serialize(ar); }), kSampleArchive);

    CKivCfLayer loaded;
    // Serialize must replace these sixteen layers with the two from the archive.
    for (int k = 0; k < 16; ++k) loaded.Append();
    kivtest::Load(kSampleArchive, [&](CKivArchive& ar) { loaded.Serialize(ar); });
    EXPECT_EQ(WriteSettings(loaded), WriteSettings(saved));
    EXPECT_EQ(Texts(loaded), kSampleTexts);
}

// Counts beyond the table still read every record, so what follows is read from its own bytes.
TEST(CKivCfLayer, ArchiveCountsOutsideTheTableAreBounded) {
    const std::string settings = Int32(0) + Int32(1) + Int32(7) + Int32(1) + Int32(6) + Int32(0);
    const std::string layer = Int32(0xff) + Int32(0) + Int32(0) + Int32(1) + Int32(1) + "\x01L";
    const std::string marker = Int32(0x40000000);

    CKivCfLayer table;
    table.Append();
    std::int32_t after = 0;
    // A count of -7 empties the table and reads no records, so the marker comes directly after the
    // count.
    kivtest::Load(settings + Int32(-7) + marker, [&](CKivArchive& ar) {
        table.Serialize(ar);
        ar >> after;
    });
    EXPECT_EQ(table.GetCount(), 0);
    EXPECT_EQ(after, 0x40000000);

    // Two records more than fit: they are read and dropped, and the marker is then found in its
    // place.
    std::string many = settings + Int32(CKivCfLayer::kMaxLayers + 2);
    for (int k = 0; k < CKivCfLayer::kMaxLayers + 2; ++k) many += layer;
    after = 0;
    kivtest::Load(many + marker, [&](CKivArchive& ar) {
        table.Serialize(ar);
        ar >> after;
    });
    EXPECT_EQ(table.GetCount(), CKivCfLayer::kMaxLayers);
    EXPECT_EQ(after, 0x40000000);

    try {
        kivtest::Load(settings + Int32(2000000000) + layer,
                      [&](CKivArchive& ar) { table.Serialize(ar); });
        ADD_FAILURE() << "a count beyond the archive must end at its end";
    } catch (const CKivArchiveException& e) {
        EXPECT_EQ(e.GetCause(), CKivArchiveException::Cause::EndOfFile);
    }
    // The table was full before this read. It was emptied, and the one complete record stays even
    // though the exception ended the read.
    EXPECT_EQ(table.GetCount(), 1);
}
