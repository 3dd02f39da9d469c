#pragma once

#include <algorithm>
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

// Compound files damaged on purpose, for the tests of reading what can be read.

inline std::uint32_t KivU32At(const std::string& bytes, std::size_t at) {
    std::uint32_t value = 0;
    std::memcpy(&value, bytes.data() + at, 4);
    return value;
}
inline void KivPutU32(std::string& bytes, std::size_t at, std::uint32_t value) {
    std::memcpy(bytes.data() + at, &value, 4);
}

// Where the directory entry of the stream "Data" of dataSize bytes lies in a version-3 file (of
// 512-byte sectors, as the writer makes them); 0 when there is none.
inline std::size_t KivDataEntry(const std::string& bytes, std::uint32_t dataSize) {
    static const char kName[] = "D\0a\0t\0a\0\0";
    for (std::size_t at = 512; at + 128 <= bytes.size(); at += 128)
        if (std::memcmp(bytes.data() + at, kName, 10) == 0 && bytes[at + 0x40] == 10 &&
            bytes[at + 0x42] == 2 && KivU32At(bytes, at + 0x78) == dataSize)
            return at;
    return 0;
}

// The file with the chain of that stream turned back on itself: its second sector's entry in
// the allocation table names its first. Empty when the stream is not found.
inline std::string KivLoopedChain(std::string bytes, std::uint32_t dataSize) {
    const std::size_t entry = KivDataEntry(bytes, dataSize);
    if (entry == 0) return std::string();
    const std::uint32_t first = KivU32At(bytes, entry + 0x74);
    const std::uint32_t second = first + 1;  // the writer lays a stream's sectors in a run
    const std::uint32_t tableSector = KivU32At(bytes, 0x4C + 4 * (second / 128));
    KivPutU32(bytes, 512 * (std::size_t{tableSector} + 1) + 4 * (second % 128), first);
    return bytes;
}

// One stream of a version-4 file made by KivCraftV4: its storage ("" for the root), name, bytes
// and the size its directory entry declares (the size of the bytes when not given).
struct KivV4Stream {
    std::string storage, name, bytes;
    std::optional<std::uint64_t> declared;
};

// A version-4 compound file (4096-byte sectors, sizes of 64 bits) of the streams, laid out as
// the format has it: header, allocation table, directory, mini table, mini stream (streams below
// 4096 bytes, in 64-byte sectors), then the large streams. Storages are made as the streams name
// them; siblings are chained through their right links. Up to 30 entries and 4 MB of data.
inline std::string KivCraftV4(const std::vector<KivV4Stream>& streams) {
    constexpr std::size_t kSector = 4096;
    constexpr std::uint32_t kEnd = 0xFFFFFFFE, kFree = 0xFFFFFFFF, kNone = 0xFFFFFFFF;
    struct DirEntry {
        std::string name;
        std::uint8_t type;
        std::uint32_t right = kNone, child = kNone, start = kEnd;
        std::uint64_t size = 0;
    };
    std::vector<DirEntry> dir{{"Root Entry", 5}};
    std::string mini, large;
    std::vector<std::uint32_t> miniFat, fat{0xFFFFFFFD, kEnd, kEnd};  // table, directory, mini
    // Appends entry under parent, as the last of its children.
    const auto attach = [&](std::uint32_t parent, DirEntry entry) {
        const std::uint32_t index = static_cast<std::uint32_t>(dir.size());
        dir.push_back(std::move(entry));
        std::uint32_t* link = &dir[parent].child;
        while (*link != kNone) link = &dir[*link].right;
        *link = index;
        return index;
    };
    std::vector<std::pair<std::string, std::uint32_t>> storages;
    std::vector<std::pair<std::uint32_t, const KivV4Stream*>> largeOf;  // entry, its stream
    for (const KivV4Stream& s : streams) {
        std::uint32_t parent = 0;
        if (!s.storage.empty()) {
            auto found = std::find_if(storages.begin(), storages.end(),
                                      [&](const auto& p) { return p.first == s.storage; });
            if (found == storages.end()) {
                storages.emplace_back(s.storage, attach(0, DirEntry{s.storage, 1}));
                found = storages.end() - 1;
            }
            parent = found->second;
        }
        DirEntry entry{s.name, 2};
        entry.size = s.declared.value_or(s.bytes.size());
        if (s.bytes.size() < 4096) {
            entry.start = s.bytes.empty() ? kEnd : static_cast<std::uint32_t>(mini.size() / 64);
            for (std::size_t at = 0; at < s.bytes.size(); at += 64)
                miniFat.push_back(at + 64 < s.bytes.size()
                                      ? static_cast<std::uint32_t>(miniFat.size() + 1)
                                      : kEnd);
            mini += s.bytes;
            mini.resize((mini.size() + 63) / 64 * 64, '\0');
        } else {
            entry.start = static_cast<std::uint32_t>(large.size() / kSector);  // fixed below
            large += s.bytes;
            large.resize((large.size() + kSector - 1) / kSector * kSector, '\0');
        }
        largeOf.emplace_back(attach(parent, std::move(entry)), &s);
    }
    mini.resize((mini.size() + kSector - 1) / kSector * kSector, '\0');
    const std::uint32_t miniStart = 3, miniSectors = static_cast<std::uint32_t>(mini.size() / kSector);
    const std::uint32_t largeStart = miniStart + miniSectors;
    for (std::uint32_t i = 0; i < miniSectors; ++i)
        fat.push_back(i + 1 < miniSectors ? miniStart + i + 1 : kEnd);
    // Each large stream's run of sectors, chained in the table.
    for (const auto& [index, s] : largeOf) {
        DirEntry& e = dir[index];
        if (s->bytes.size() < 4096) continue;
        e.start += largeStart;
        const std::uint32_t count = static_cast<std::uint32_t>((s->bytes.size() + kSector - 1) / kSector);
        fat.resize(std::max<std::size_t>(fat.size(), e.start + count), kFree);
        for (std::uint32_t k = 0; k < count; ++k)
            fat[e.start + k] = k + 1 < count ? e.start + k + 1 : kEnd;
    }
    dir[0].start = miniSectors != 0 ? miniStart : kEnd;
    dir[0].size = mini.size();

    std::string file(kSector * 4, '\0');  // header, table, directory, mini table
    static const unsigned char kSignature[8] = {0xD0, 0xCF, 0x11, 0xE0, 0xA1, 0xB1, 0x1A, 0xE1};
    std::memcpy(file.data(), kSignature, 8);
    const auto u16 = [&](std::size_t at, std::uint16_t v) { std::memcpy(file.data() + at, &v, 2); };
    const auto u32 = [&](std::size_t at, std::uint32_t v) { KivPutU32(file, at, v); };
    u16(0x18, 0x3E);
    u16(0x1A, 4);
    u16(0x1C, 0xFFFE);
    u16(0x1E, 12);
    u16(0x20, 6);
    u32(0x28, 1);  // directory sectors
    u32(0x2C, 1);  // table sectors
    u32(0x30, 1);  // the directory
    u32(0x38, 4096);
    u32(0x3C, 2);  // the mini table
    u32(0x40, 1);
    u32(0x44, kEnd);
    for (std::size_t i = 0; i < 109; ++i) u32(0x4C + 4 * i, i == 0 ? 0 : kFree);
    fat.resize(kSector / 4, kFree);
    for (std::size_t i = 0; i < fat.size(); ++i) u32(kSector + 4 * i, fat[i]);
    for (std::size_t i = 0; i < dir.size(); ++i) {
        const std::size_t at = 2 * kSector + 128 * i;
        const DirEntry& e = dir[i];
        for (std::size_t c = 0; c < e.name.size(); ++c) file[at + 2 * c] = e.name[c];
        u16(at + 0x40, static_cast<std::uint16_t>(2 * e.name.size() + 2));
        file[at + 0x42] = static_cast<char>(e.type);
        file[at + 0x43] = 1;
        u32(at + 0x44, kNone);
        u32(at + 0x48, e.right);
        u32(at + 0x4C, e.child);
        u32(at + 0x74, e.start);
        std::memcpy(file.data() + at + 0x78, &e.size, 8);
    }
    for (std::size_t i = dir.size(); i < kSector / 128; ++i) {
        const std::size_t at = 2 * kSector + 128 * i;
        u32(at + 0x44, kNone);
        u32(at + 0x48, kNone);
        u32(at + 0x4C, kNone);
    }
    miniFat.resize(kSector / 4, kFree);
    for (std::size_t i = 0; i < miniFat.size(); ++i) u32(3 * kSector + 4 * i, miniFat[i]);
    return file + mini + large;
}
