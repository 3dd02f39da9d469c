#pragma once

#include <cstdint>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/engine/document/CKivOleItem.h"
#include "app/engine/document/KivCompoundFile.h"
#include "base/CKivStream.h"
#include "model/settings/CKivArchive.h"
#include "model/settings/KivByteStream.h"

// .kiv files no save writes, made by a test from the items of a saved one: many item records
// that all lead to the same bytes.

// The mark of the saved .kiv at path (UTF-8) and the id of its first item record; id 0 when it
// cannot be read.
struct KivSavedItem {
    std::string mark;
    std::uint32_t id = 0;
};
inline KivSavedItem ReadSavedItem(const std::string& path) {
    KivSavedItem saved;
    KivCompoundReader reader;
    if (!reader.Open(path)) return saved;
    const auto mark = reader.OpenStream("", "PairMark");
    const auto contents = reader.OpenStream("", "Contents");
    if (!mark || !contents) return saved;
    saved.mark.resize(mark->Left().value_or(0));
    mark->Read(saved.mark.data(), saved.mark.size());
    try {
        CKivArchive ar(*contents, CKivArchive::load);
        std::int32_t count = 0;
        ar >> count;
        CKivOleItem item(nullptr);
        CKivStream storage;
        if (count > 0) item.Serialize(ar, storage);
        saved.id = item.GetItemId();
    } catch (const CKivArchiveException&) {
    }
    return saved;
}

// How the records of a crafted .kiv reach their bytes.
enum class KivSharing {
    OneStorage,   // every record names the storage Item1
    OneSectors,   // each names a storage of its own, whose data lies on the sectors of Item1's
};

// A .kiv of the saved item's mark with records item records, ids saved.id, saved.id + 1, ...,
// whose data is dataSize bytes (at least the 4096 a stream needs to have sectors of its own).
inline std::string CraftKiv(const KivSavedItem& saved, int records, std::size_t dataSize,
                            KivSharing sharing) {
    const auto storage = [&](int record) {
        return sharing == KivSharing::OneStorage ? std::string("Item1")
                                                 : "Item" + std::to_string(record + 1);
    };
    KivCompoundWriter writer;
    KivByteStream* contents = writer.CreateStream("", "Contents");
    {
        CKivArchive ar(*contents, CKivArchive::store);
        ar << static_cast<std::int32_t>(records);
        for (int i = 0; i < records; ++i)
            ar << std::int32_t{CKivOleItem::kSchema} << storage(i).c_str() << "photo.png"
               << "image/png" << static_cast<std::uint32_t>(saved.id + i);
        ar.Flush();
    }
    writer.CreateStream("", "PairMark")->Write(saved.mark.data(), saved.mark.size());
    const std::string data(dataSize, 'd');
    writer.CreateStream("Item1", "Data")->Write(data.data(), data.size());
    if (sharing == KivSharing::OneSectors)
        for (int i = 1; i < records; ++i) writer.CreateStream(storage(i), "Data")->Write("x", 1);
    std::string bytes = writer.Finish().value_or(std::string());
    if (sharing != KivSharing::OneSectors) return bytes;

    // Every directory entry of a stream "Data" (128 bytes each, after the 512-byte header: the
    // name in UTF-16 with its length in bytes at 0x40, the kind at 0x42, the first sector at
    // 0x74, the size at 0x78) is pointed at the sectors of the large one.
    static const char kName[] = "D\0a\0t\0a\0\0";
    std::vector<std::size_t> entries;
    std::optional<std::size_t> large;
    const auto u32 = [&](std::size_t at) {
        std::uint32_t value;
        std::memcpy(&value, bytes.data() + at, 4);
        return value;
    };
    for (std::size_t at = 512; at + 128 <= bytes.size(); at += 128) {
        if (std::memcmp(bytes.data() + at, kName, 10) != 0 || bytes[at + 0x40] != 10 ||
            bytes[at + 0x42] != 2)
            continue;
        entries.push_back(at);
        if (u32(at + 0x78) == dataSize) large = at;
    }
    if (!large) return std::string();
    for (std::size_t at : entries)
        std::memcpy(bytes.data() + at + 0x74, bytes.data() + *large + 0x74, 8);
    return bytes;
}
