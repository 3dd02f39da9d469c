#include "app/engine/document/KivCompoundFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <deque>
#include <new>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "model/settings/KivByteStream.h"
#include "platform/RegularFile.h"

namespace {

// Sector numbers above this one are marks of the allocation table, not sectors.
constexpr std::uint32_t kMaxSector = 0xFFFFFFFA;
// An entry of the allocation table whose own sector could not be read.
constexpr std::uint32_t kUnknownSector = 0xFFFFFFFB;
constexpr std::uint32_t kEndOfChain = 0xFFFFFFFE;
constexpr std::uint32_t kFreeSector = 0xFFFFFFFF;
constexpr std::uint32_t kNoEntry = 0xFFFFFFFF;
constexpr std::size_t kHeaderBytes = 512;
constexpr std::size_t kHeaderTableEntries = 109;
constexpr std::size_t kEntryBytes = 128;
constexpr std::uint32_t kMiniBytes = 64;
// Streams smaller than this live in the mini stream, in sectors of kMiniBytes.
constexpr std::uint64_t kMiniStreamCutoff = 4096;
// Chains up to this long are checked for loops by looking back along them.
constexpr std::size_t kShortChain = 64;
constexpr unsigned char kSignature[8] = {0xD0, 0xCF, 0x11, 0xE0, 0xA1, 0xB1, 0x1A, 0xE1};

enum EntryType : std::uint8_t { kStorageEntry = 1, kStreamEntry = 2, kRootEntry = 5 };

std::uint16_t U16(std::string_view bytes, std::size_t at) {
    return static_cast<std::uint16_t>(static_cast<unsigned char>(bytes[at]) |
                                      static_cast<unsigned char>(bytes[at + 1]) << 8);
}
std::uint32_t U32(std::string_view bytes, std::size_t at) {
    return static_cast<std::uint32_t>(U16(bytes, at)) |
           static_cast<std::uint32_t>(U16(bytes, at + 2)) << 16;
}
std::uint64_t U64(std::string_view bytes, std::size_t at) {
    return static_cast<std::uint64_t>(U32(bytes, at)) |
           static_cast<std::uint64_t>(U32(bytes, at + 4)) << 32;
}

void Note(KivCompoundDamage& first, KivCompoundDamage found) {
    if (first == KivCompoundDamage::None) first = found;
}

// Directory names match without regard to the case of ASCII letters, compared as UTF-16 code
// units; a key starts with the number of the storage the name is in.
using NameKey = std::u16string;

char16_t UpperUnit(std::uint32_t unit) {
    return static_cast<char16_t>(unit >= 'a' && unit <= 'z' ? unit - ('a' - 'A') : unit);
}

NameKey KeyPrefix(std::uint32_t parent) {
    return NameKey{static_cast<char16_t>(parent & 0xFFFF), static_cast<char16_t>(parent >> 16)};
}

NameKey Key(std::uint32_t parent, std::u16string_view units) {
    NameKey key = KeyPrefix(parent);
    for (const char16_t unit : units) key += UpperUnit(unit);
    return key;
}

// The key of a name as the directory holds it (UTF-16LE, without its terminating zero).
NameKey EntryKey(std::uint32_t parent, std::string_view utf16) {
    NameKey key = KeyPrefix(parent);
    for (std::size_t i = 0; i + 1 < utf16.size(); i += 2) key += UpperUnit(U16(utf16, i));
    return key;
}

// The UTF-16 code units of a UTF-8 name; nullopt when it is no UTF-8 (a byte out of place, a
// character written long, a surrogate, past U+10FFFF).
std::optional<std::u16string> Utf16Of(std::string_view utf8) {
    std::u16string units;
    for (std::size_t i = 0; i < utf8.size();) {
        const unsigned char lead = static_cast<unsigned char>(utf8[i]);
        const std::size_t length = lead < 0x80   ? 1
                                   : lead < 0xC2 ? 0
                                   : lead < 0xE0 ? 2
                                   : lead < 0xF0 ? 3
                                   : lead < 0xF5 ? 4
                                                 : 0;
        if (length == 0 || i + length > utf8.size()) return std::nullopt;
        std::uint32_t code = length == 1 ? lead : lead & (0x7F >> length);
        for (std::size_t k = 1; k < length; ++k) {
            const unsigned char trail = static_cast<unsigned char>(utf8[i + k]);
            if ((trail & 0xC0) != 0x80) return std::nullopt;
            code = code << 6 | (trail & 0x3F);
        }
        constexpr std::uint32_t kLeast[] = {0, 0, 0x80, 0x800, 0x10000};
        if (code < kLeast[length] || code > 0x10FFFF || (code >= 0xD800 && code < 0xE000))
            return std::nullopt;
        i += length;
        if (code >= 0x10000) {
            units += static_cast<char16_t>(0xD800 + ((code - 0x10000) >> 10));
            units += static_cast<char16_t>(0xDC00 + ((code - 0x10000) & 0x3FF));
        } else {
            units += static_cast<char16_t>(code);
        }
    }
    return units;
}

// The key of a name asked for (UTF-8); nullopt for bytes that are no UTF-8, which no directory
// can hold.
std::optional<NameKey> QueryKey(std::uint32_t parent, std::string_view utf8) {
    const std::optional<std::u16string> units = Utf16Of(utf8);
    if (!units) return std::nullopt;
    return Key(parent, *units);
}

// Sectors a chain passed, to tell a chain that comes back to itself. A short chain is looked
// back along; a long one marks what it passed: by a bit each below marked (the sectors a table
// already read describes, whose entries take 32 times that), by number above. What it keeps
// grows with the table read and the chain walked, never with the file's length: a file that is
// mostly a hole names billions of sectors it holds no table for.
class Passed {
public:
    explicit Passed(std::size_t marked) : marked_(marked) {}
    // False when the sector was passed before.
    bool Add(std::uint32_t sector) {
        if (few_.size() > kShortChain) return Mark(sector);
        if (std::find(few_.begin(), few_.end(), sector) != few_.end()) return false;
        few_.push_back(sector);
        if (few_.size() > kShortChain)
            for (const std::uint32_t s : few_) Mark(s);
        return true;
    }

private:
    bool Mark(std::uint32_t sector) {
        if (sector >= marked_) return others_.insert(sector).second;
        if (bits_.empty()) bits_.assign(marked_, false);
        if (bits_[sector]) return false;
        bits_[sector] = true;
        return true;
    }

    std::size_t marked_;
    std::vector<std::uint32_t> few_;
    std::vector<bool> bits_;
    std::unordered_set<std::uint32_t> others_;
};

// A directory entry, as far as reading needs it.
struct Entry {
    std::string name;  // UTF-16LE, without its terminating zero
    std::uint8_t type = 0;
    std::uint32_t left = kNoEntry, right = kNoEntry, child = kNoEntry;
    std::uint32_t start = kEndOfChain;
    std::uint64_t size = 0;
};

// Reads up to count bytes at offset: fewer at the end of the file or where reading fails.
std::size_t ReadAt(int fd, std::uint64_t offset, void* buffer, std::size_t count) {
    std::size_t done = 0;
    while (done < count) {
        const ssize_t n = ::pread(fd, static_cast<char*>(buffer) + done, count - done,
                                  static_cast<off_t>(offset + done));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        done += static_cast<std::size_t>(n);
    }
    return done;
}

// The bytes of one stream of the file being read, found through its run of sectors.
class CompoundInputStream final : public KivByteStream {
public:
    CompoundInputStream(int fd, std::vector<std::uint64_t> offsets, std::uint32_t unit,
                        std::uint64_t size)
        : fd_(fd), offsets_(std::move(offsets)), unit_(unit), size_(size) {}

    std::size_t Read(void* buffer, std::size_t count) override {
        std::size_t done = 0;
        while (done < count && position_ < size_) {
            const std::uint64_t within = position_ % unit_;
            const std::size_t n = static_cast<std::size_t>(
                std::min<std::uint64_t>({unit_ - within, size_ - position_, count - done}));
            const std::size_t got = ReadAt(fd_, offsets_[position_ / unit_] + within,
                                           static_cast<char*>(buffer) + done, n);
            done += got;
            position_ += got;
            // The file changed under the reader: what is left stays unread.
            if (got < n) break;
        }
        return done;
    }
    bool Write(const void*, std::size_t) override { return false; }
    std::optional<std::uint64_t> Left() const override { return size_ - position_; }

private:
    int fd_;
    std::vector<std::uint64_t> offsets_;
    std::uint64_t unit_;
    std::uint64_t size_;
    std::uint64_t position_ = 0;
};

}  // namespace

namespace {

constexpr std::uint32_t kDifatSector = 0xFFFFFFFC;
constexpr std::uint32_t kTableSector = 0xFFFFFFFD;
// Version 3: sectors of 512 bytes, as every reader takes them.
constexpr std::uint32_t kWriteSectorBytes = 512;
constexpr std::uint32_t kPerSector = kWriteSectorBytes / 4;
constexpr std::size_t kDifatPerSector = kPerSector - 1;  // the last entry chains the next
constexpr std::size_t kEntriesPerSector = kWriteSectorBytes / kEntryBytes;
// A version-3 stream's size is 32 bits, and readers take it as signed.
constexpr std::uint64_t kMaxStreamBytes = 0x80000000;
constexpr std::size_t kMaxNameUnits = 31;
constexpr std::uint8_t kRed = 0, kBlack = 1;

void PutU16(std::string& bytes, std::size_t at, std::uint16_t value) {
    bytes[at] = static_cast<char>(value & 0xFF);
    bytes[at + 1] = static_cast<char>(value >> 8);
}
void PutU32(std::string& bytes, std::size_t at, std::uint32_t value) {
    PutU16(bytes, at, static_cast<std::uint16_t>(value & 0xFFFF));
    PutU16(bytes, at + 2, static_cast<std::uint16_t>(value >> 16));
}

std::uint64_t SectorsFor(std::uint64_t bytes, std::uint64_t unit) { return (bytes + unit - 1) / unit; }

// The order of the directory's trees: shorter names first, names of one length by their
// upper-case code units. Upper case is taken for ASCII letters only, as the reader matches
// names; the document's own names are ASCII.
bool NameBefore(std::u16string_view a, std::u16string_view b) {
    if (a.size() != b.size()) return a.size() < b.size();
    for (std::size_t i = 0; i < a.size(); ++i) {
        const char16_t x = UpperUnit(a[i]), y = UpperUnit(b[i]);
        if (x != y) return x < y;
    }
    return false;
}

// A directory entry of the file being built, with a stream's bytes.
struct WriteEntry {
    std::u16string name;
    std::uint8_t type = kStreamEntry;
    std::uint32_t parent = 0;
    std::string bytes;
    std::uint64_t size = 0;  // of the bytes, which the file takes over
    std::uint32_t left = kNoEntry, right = kNoEntry, child = kNoEntry;
    std::uint8_t color = kBlack;
    std::uint32_t start = kEndOfChain;
};

// The bytes of one stream of the file being built, held until the file is laid out.
class MemoryOutStream final : public KivByteStream {
public:
    MemoryOutStream(std::string& bytes, std::string& error) : bytes_(bytes), error_(error) {}

    std::size_t Read(void*, std::size_t) override { return 0; }
    bool Write(const void* data, std::size_t count) override {
        if (count > kMaxStreamBytes - bytes_.size()) return Refuse("a stream past 2 GB");
        try {
            bytes_.append(static_cast<const char*>(data), count);
        } catch (const std::bad_alloc&) {
            return Refuse("memory ran out for a stream");
        }
        return true;
    }
    std::optional<std::uint64_t> Left() const override { return std::nullopt; }

    bool Failed() const { return failed_; }

private:
    bool Refuse(const char* why) {
        failed_ = true;
        if (error_.empty()) error_ = why;
        return false;
    }
    std::string& bytes_;
    std::string& error_;
    bool failed_ = false;
};

// Links the entries of one storage, in their order, into a tree of least height, and gives its
// root. The levels above the last are full, so that colouring the nodes of a last level that is
// not full red, and the others black, makes it a red-black tree.
std::uint32_t LinkTree(std::deque<WriteEntry>& entries, const std::vector<std::uint32_t>& sorted,
                       std::size_t from, std::size_t to, std::size_t depth, std::size_t redDepth) {
    if (from >= to) return kNoEntry;
    const std::size_t middle = from + (to - from) / 2;
    WriteEntry& node = entries[sorted[middle]];
    node.left = LinkTree(entries, sorted, from, middle, depth + 1, redDepth);
    node.right = LinkTree(entries, sorted, middle + 1, to, depth + 1, redDepth);
    node.color = depth == redDepth ? kRed : kBlack;
    return sorted[middle];
}

}  // namespace

struct KivCompoundWriter::Impl {
    // Root first, then storages and streams as they were made. A deque keeps the bytes of the
    // streams in place while entries are added.
    std::deque<WriteEntry> entries;
    std::unordered_map<NameKey, std::uint32_t> byName;
    std::unique_ptr<MemoryOutStream> stream;  // the stream being written
    bool finished = false;
    bool failed = false;
    std::string error;

    void Fail(std::string why) {
        failed = true;
        if (error.empty()) error = std::move(why);
    }
    bool StreamFailed() const { return stream && stream->Failed(); }
    // The name as the directory holds it; nullopt, with Error set, for one no compound file may
    // hold.
    std::optional<std::u16string> EntryName(std::string_view utf8) {
        std::optional<std::u16string> units = Utf16Of(utf8);
        if (!units || units->empty() || units->size() > kMaxNameUnits ||
            units->find_first_of(u"/\\:!") != std::u16string::npos) {
            Fail("the name " + std::string(utf8) + " cannot be held in a compound file");
            return std::nullopt;
        }
        return units;
    }
    std::uint32_t Add(std::uint32_t parent, std::u16string name, std::uint8_t type) {
        const std::uint32_t index = static_cast<std::uint32_t>(entries.size());
        byName.emplace(Key(parent, name), index);
        WriteEntry& entry = entries.emplace_back();
        entry.name = std::move(name);
        entry.type = type;
        entry.parent = parent;
        return index;
    }
    std::string Build();
};

// The file is laid out so that what finds the data comes first: header, the table's own index
// (past 109 table sectors), the allocation table, the directory, the small streams' table and
// the small streams, then the large streams in the order they were made. A file cut short then
// keeps every stream that lies whole before the cut.
std::string KivCompoundWriter::Impl::Build() {
    // Each storage's entries as a tree, under its child link.
    std::vector<std::vector<std::uint32_t>> children(entries.size());
    for (std::uint32_t i = 1; i < entries.size(); ++i) children[entries[i].parent].push_back(i);
    for (std::uint32_t parent = 0; parent < entries.size(); ++parent) {
        std::vector<std::uint32_t>& list = children[parent];
        if (list.empty()) continue;
        std::sort(list.begin(), list.end(), [&](std::uint32_t a, std::uint32_t b) {
            return NameBefore(entries[a].name, entries[b].name);
        });
        std::size_t full = 0;  // the levels n nodes fill: floor(log2(n + 1))
        while ((std::size_t{2} << full) <= list.size() + 1) ++full;
        const bool perfect = (std::size_t{1} << full) == list.size() + 1;
        entries[parent].child =
            LinkTree(entries, list, 0, list.size(), 0, perfect ? SIZE_MAX : full);
    }

    // Sectors of the small streams, then of the large ones, counted from where each run begins.
    std::uint64_t miniUnits = 0, largeSectors = 0;
    for (WriteEntry& e : entries) {
        e.size = e.bytes.size();
        if (e.type != kStreamEntry || e.bytes.empty()) continue;
        if (e.bytes.size() < kMiniStreamCutoff) {
            e.start = static_cast<std::uint32_t>(miniUnits);
            miniUnits += SectorsFor(e.bytes.size(), kMiniBytes);
        } else {
            e.start = static_cast<std::uint32_t>(largeSectors);
            largeSectors += SectorsFor(e.bytes.size(), kWriteSectorBytes);
        }
    }
    const std::uint64_t miniBytes = miniUnits * kMiniBytes;
    const std::uint64_t dirSectors = SectorsFor(entries.size(), kEntriesPerSector);
    const std::uint64_t miniTableSectors = SectorsFor(miniUnits, kPerSector);
    const std::uint64_t miniSectors = SectorsFor(miniBytes, kWriteSectorBytes);
    const std::uint64_t dataSectors = dirSectors + miniTableSectors + miniSectors + largeSectors;
    // The table must also cover its own sectors and those of its index.
    const auto difatFor = [](std::uint64_t tables) {
        return tables > kHeaderTableEntries ? SectorsFor(tables - kHeaderTableEntries,
                                                         kDifatPerSector)
                                            : 0;
    };
    std::uint64_t tables = SectorsFor(dataSectors, kPerSector);
    while (tables * kPerSector < dataSectors + tables + difatFor(tables)) ++tables;
    const std::uint64_t difats = difatFor(tables);
    const std::uint64_t total = difats + tables + dataSectors;
    if (total >= kMaxSector) {
        Fail("the compound file would be too large");
        return std::string();
    }
    const std::uint32_t tableStart = static_cast<std::uint32_t>(difats);
    const std::uint32_t dirStart = static_cast<std::uint32_t>(tableStart + tables);
    const std::uint32_t miniTableStart = static_cast<std::uint32_t>(dirStart + dirSectors);
    const std::uint32_t miniStart = static_cast<std::uint32_t>(miniTableStart + miniTableSectors);
    const std::uint32_t largeStart = static_cast<std::uint32_t>(miniStart + miniSectors);
    const auto offset = [](std::uint64_t sector) { return (sector + 1) * kWriteSectorBytes; };

    std::string file(static_cast<std::size_t>(offset(total)), '\0');
    static_assert(sizeof kSignature == 8);
    std::memcpy(file.data(), kSignature, sizeof kSignature);
    PutU16(file, 0x18, 0x3E);
    PutU16(file, 0x1A, 3);
    PutU16(file, 0x1C, 0xFFFE);
    PutU16(file, 0x1E, 9);
    PutU16(file, 0x20, 6);
    PutU32(file, 0x2C, static_cast<std::uint32_t>(tables));
    PutU32(file, 0x30, dirStart);
    PutU32(file, 0x38, static_cast<std::uint32_t>(kMiniStreamCutoff));
    PutU32(file, 0x3C, miniTableSectors != 0 ? miniTableStart : kEndOfChain);
    PutU32(file, 0x40, static_cast<std::uint32_t>(miniTableSectors));
    PutU32(file, 0x44, difats != 0 ? 0 : kEndOfChain);
    PutU32(file, 0x48, static_cast<std::uint32_t>(difats));
    // Where the table's sectors are: the first 109 in the header, the rest in its index.
    for (std::uint64_t k = 0; k < kHeaderTableEntries + difats * kDifatPerSector; ++k) {
        const std::uint32_t value = k < tables ? static_cast<std::uint32_t>(tableStart + k)
                                               : kFreeSector;
        if (k < kHeaderTableEntries) {
            PutU32(file, 0x4C + 4 * k, value);
            continue;
        }
        const std::uint64_t d = (k - kHeaderTableEntries) / kDifatPerSector;
        PutU32(file, offset(d) + 4 * ((k - kHeaderTableEntries) % kDifatPerSector), value);
    }
    for (std::uint64_t d = 0; d < difats; ++d)
        PutU32(file, offset(d) + kWriteSectorBytes - 4,
               d + 1 < difats ? static_cast<std::uint32_t>(d + 1) : kEndOfChain);

    // The allocation table, written in place: entry s lies in table sector s / 128.
    const auto table = [&](std::uint64_t sector, std::uint32_t value) {
        PutU32(file, offset(tableStart + sector / kPerSector) + 4 * (sector % kPerSector), value);
    };
    for (std::uint64_t s = total; s < tables * kPerSector; ++s) table(s, kFreeSector);
    for (std::uint64_t s = 0; s < difats; ++s) table(s, kDifatSector);
    for (std::uint64_t s = 0; s < tables; ++s) table(tableStart + s, kTableSector);
    const auto chain = [&](std::uint64_t start, std::uint64_t count) {
        for (std::uint64_t k = 0; k < count; ++k)
            table(start + k, k + 1 < count ? static_cast<std::uint32_t>(start + k + 1)
                                           : kEndOfChain);
    };
    chain(dirStart, dirSectors);
    chain(miniTableStart, miniTableSectors);
    chain(miniStart, miniSectors);
    chain(largeStart, largeSectors);  // one run; each stream's end is marked below

    for (std::uint64_t m = 0; m < miniTableSectors * kPerSector; ++m)
        PutU32(file, offset(miniTableStart) + 4 * m, kFreeSector);
    for (WriteEntry& e : entries) {
        if (e.type != kStreamEntry || e.bytes.empty()) continue;
        if (e.bytes.size() < kMiniStreamCutoff) {
            const std::uint64_t units = SectorsFor(e.bytes.size(), kMiniBytes);
            for (std::uint64_t k = 0; k < units; ++k)
                PutU32(file, offset(miniTableStart) + 4 * (e.start + k),
                       k + 1 < units ? static_cast<std::uint32_t>(e.start + k + 1)
                                     : kEndOfChain);
            std::memcpy(file.data() + offset(miniStart) + std::uint64_t{e.start} * kMiniBytes,
                        e.bytes.data(), e.bytes.size());
        } else {
            e.start += largeStart;
            table(e.start + SectorsFor(e.bytes.size(), kWriteSectorBytes) - 1, kEndOfChain);
            std::memcpy(file.data() + offset(e.start), e.bytes.data(), e.bytes.size());
        }
        std::string().swap(e.bytes);  // the file holds them now
    }

    // The directory; entries left over in its last sector are unused, linked to nothing.
    entries[0].start = miniSectors != 0 ? miniStart : kEndOfChain;
    for (std::uint64_t i = 0; i < dirSectors * kEntriesPerSector; ++i) {
        const std::size_t at = offset(dirStart) + i * kEntryBytes;
        PutU32(file, at + 0x44, kNoEntry);
        PutU32(file, at + 0x48, kNoEntry);
        PutU32(file, at + 0x4C, kNoEntry);
        if (i >= entries.size()) continue;
        const WriteEntry& e = entries[i];
        for (std::size_t c = 0; c < e.name.size(); ++c) PutU16(file, at + 2 * c, e.name[c]);
        PutU16(file, at + 0x40, static_cast<std::uint16_t>(2 * e.name.size() + 2));
        file[at + 0x42] = static_cast<char>(e.type);
        file[at + 0x43] = static_cast<char>(e.color);
        PutU32(file, at + 0x44, e.left);
        PutU32(file, at + 0x48, e.right);
        PutU32(file, at + 0x4C, e.child);
        PutU32(file, at + 0x74, e.start);
        PutU32(file, at + 0x78, static_cast<std::uint32_t>(i == 0 ? miniBytes : e.size));
    }
    return file;
}

KivCompoundWriter::KivCompoundWriter() : impl_(std::make_unique<Impl>()) {
    WriteEntry& root = impl_->entries.emplace_back();
    root.name = u"Root Entry";
    root.type = kRootEntry;
}

KivCompoundWriter::~KivCompoundWriter() = default;

KivByteStream* KivCompoundWriter::CreateStream(std::string_view storage, std::string_view name) {
    Impl& w = *impl_;
    if (w.finished) {
        w.Fail("the compound file is finished");
        return nullptr;
    }
    if (w.StreamFailed()) w.failed = true;
    w.stream.reset();
    std::uint32_t parent = 0;
    if (!storage.empty()) {
        const std::optional<std::u16string> units = w.EntryName(storage);
        if (!units) return nullptr;
        const auto found = w.byName.find(Key(0, *units));
        if (found == w.byName.end()) {
            parent = w.Add(0, *units, kStorageEntry);
        } else if (w.entries[found->second].type == kStorageEntry) {
            parent = found->second;
        } else {
            w.Fail("a stream is named " + std::string(storage) + " already");
            return nullptr;
        }
    }
    std::optional<std::u16string> units = w.EntryName(name);
    if (!units) return nullptr;
    if (w.byName.count(Key(parent, *units)) != 0) {
        w.Fail("the name " + std::string(name) + " is taken");
        return nullptr;
    }
    const std::uint32_t index = w.Add(parent, std::move(*units), kStreamEntry);
    w.stream = std::make_unique<MemoryOutStream>(w.entries[index].bytes, w.error);
    return w.stream.get();
}

std::optional<std::string> KivCompoundWriter::Finish() {
    Impl& w = *impl_;
    if (w.finished) {
        w.Fail("the compound file is finished");
        return std::nullopt;
    }
    w.finished = true;
    if (w.StreamFailed()) w.failed = true;
    w.stream.reset();
    if (w.failed) return std::nullopt;
    try {
        std::string file = w.Build();
        if (w.failed) return std::nullopt;
        w.entries.clear();
        return file;
    } catch (const std::bad_alloc&) {
        w.Fail("memory ran out for the compound file");
        return std::nullopt;
    }
}

const std::string& KivCompoundWriter::Error() const { return impl_->error; }

struct KivCompoundReader::Impl {
    int fd = -1;
    std::uint64_t fileSize = 0;
    std::uint32_t sectorBytes = 512;
    bool wideSizes = false;      // version 4: sizes of 64 bits
    std::uint64_t sectors = 0;   // sectors the file begins, the last one perhaps short
    // One entry per sector of the file that the table's sectors cover; past them, unknown.
    std::vector<std::uint32_t> fat;
    KivCompoundDamage fatDamage = KivCompoundDamage::None;  // why entries are unknown
    std::vector<std::uint32_t> miniFat;
    std::vector<std::uint64_t> miniSectors;  // where the mini stream's sectors lie, in order
    KivCompoundDamage miniDamage = KivCompoundDamage::None;  // why the mini stream ends short
    std::vector<Entry> entries;
    std::unordered_map<NameKey, std::uint32_t> byName;
    std::unordered_set<NameKey> namedTwice;  // names a storage holds more than once
    std::uint64_t heldBytes = 0;
    KivCompoundDamage damage = KivCompoundDamage::None;
    KivCompoundDamage streamDamage = KivCompoundDamage::None;  // of the last stream asked for
    int openErrno = 0;
    std::string error;

    void Close() {
        if (fd >= 0) ::close(fd);
        fd = -1;
        fileSize = 0;
        sectors = 0;
        fat.clear();
        miniFat.clear();
        miniSectors.clear();
        entries.clear();
        byName.clear();
        namedTwice.clear();
        heldBytes = 0;
        fatDamage = miniDamage = damage = streamDamage = KivCompoundDamage::None;
        openErrno = 0;
        error.clear();
    }
    std::uint64_t Offset(std::uint32_t sector) const {
        return (static_cast<std::uint64_t>(sector) + 1) * sectorBytes;
    }
    // The whole sector, or nullopt when the file does not hold all of it.
    std::optional<std::string> Sector(std::uint32_t sector) const {
        std::string bytes(sectorBytes, '\0');
        if (sector >= sectors || ReadAt(fd, Offset(sector), bytes.data(), bytes.size()) !=
                                     bytes.size())
            return std::nullopt;
        return bytes;
    }
    // The sectors of the chain from start, up to wanted of them, or to its end when wanted is
    // not given. None when the chain gave what was wanted; otherwise why it broke off, with the
    // sectors found so far in out.
    KivCompoundDamage Chain(std::uint32_t start, std::optional<std::uint64_t> wanted,
                            std::vector<std::uint32_t>& out) const {
        out.clear();
        // Only the sectors the table describes lead on: any other ends the chain.
        Passed passed(fat.size());
        for (std::uint32_t s = start; !wanted || out.size() < *wanted;
             s = s < fat.size() ? fat[s] : kUnknownSector) {
            if (s == kEndOfChain)
                return wanted ? KivCompoundDamage::SizePastEnd : KivCompoundDamage::None;
            if (s == kUnknownSector)
                return fatDamage != KivCompoundDamage::None ? fatDamage
                                                            : KivCompoundDamage::Broken;
            if (s > kMaxSector) return KivCompoundDamage::Broken;
            if (s >= sectors) return KivCompoundDamage::CutShort;
            if (!passed.Add(s)) return KivCompoundDamage::Loop;
            out.push_back(s);
        }
        return KivCompoundDamage::None;
    }
    // Does the chain through sector go on to another sector of the file? A link to a sector the
    // file does not have leads nowhere: it adds no bytes to the chain.
    bool GoesOn(std::uint32_t sector) const {
        return sector < fat.size() && fat[sector] < sectors;
    }
    void ReadTable(std::string_view header);
    void ReadDirectory(std::string_view header);
    void ReadMiniStream(std::string_view header);
    void CountHeldBytes();
    // The entry of the name in the storage parent; nullopt, with why set, when there is none
    // (why None) or the storage holds the name twice.
    std::optional<std::uint32_t> Find(std::uint32_t parent, std::string_view name,
                                      KivCompoundDamage& why) const {
        why = KivCompoundDamage::None;
        const std::optional<NameKey> key = QueryKey(parent, name);
        if (!key) return std::nullopt;
        if (namedTwice.count(*key) != 0) {
            why = KivCompoundDamage::NameTwice;
            return std::nullopt;
        }
        const auto found = byName.find(*key);
        if (found == byName.end()) return std::nullopt;
        return found->second;
    }
};

void KivCompoundReader::Impl::ReadTable(std::string_view header) {
    // Only entries for the sectors of the file are kept; one table sector more is looked at to
    // tell a file whose sectors in use run past its end.
    const std::uint32_t perSector = sectorBytes / 4;
    const std::uint64_t wanted =
        std::min<std::uint64_t>(U32(header, 0x2C), (sectors + perSector - 1) / perSector + 1);
    std::vector<std::uint32_t> tableSectors;
    for (std::size_t i = 0; i < kHeaderTableEntries && tableSectors.size() < wanted; ++i)
        tableSectors.push_back(U32(header, 0x4C + 4 * i));
    // No table is known yet: the sectors of this chain are remembered by number.
    Passed passed(0);
    for (std::uint32_t s = U32(header, 0x44); tableSectors.size() < wanted && s != kEndOfChain &&
                                              s != kFreeSector;) {
        if (s >= sectors || s > kMaxSector) {
            Note(fatDamage, s > kMaxSector ? KivCompoundDamage::Broken
                                           : KivCompoundDamage::CutShort);
            break;
        }
        const std::optional<std::string> bytes = Sector(s);
        if (!passed.Add(s) || !bytes) {
            Note(fatDamage, bytes ? KivCompoundDamage::Loop : KivCompoundDamage::CutShort);
            break;
        }
        for (std::uint32_t i = 0; i + 1 < perSector && tableSectors.size() < wanted; ++i)
            tableSectors.push_back(U32(*bytes, 4 * i));
        s = U32(*bytes, sectorBytes - 4);
    }
    // Sized by the table, not by the file: a large sparse file holds no table to fill it.
    fat.assign(static_cast<std::size_t>(std::min<std::uint64_t>(
                   sectors, std::uint64_t{tableSectors.size()} * perSector)),
               kUnknownSector);
    for (std::size_t k = 0; k < tableSectors.size(); ++k) {
        const std::uint32_t s = tableSectors[k];
        const std::optional<std::string> bytes = s <= kMaxSector ? Sector(s) : std::nullopt;
        if (!bytes) {
            Note(fatDamage, s > kMaxSector ? KivCompoundDamage::Broken
                                           : KivCompoundDamage::CutShort);
            continue;
        }
        for (std::uint32_t i = 0; i < perSector; ++i) {
            const std::uint64_t sector = k * perSector + i;
            const std::uint32_t next = U32(*bytes, 4 * i);
            if (sector < fat.size())
                fat[static_cast<std::size_t>(sector)] = next;
            else if (next != kFreeSector)
                Note(fatDamage, KivCompoundDamage::CutShort);  // in use, but not in the file
        }
    }
    // A table that lost sectors is a file that lost them: the damage shows whatever is read.
    Note(damage, fatDamage);
}

void KivCompoundReader::Impl::ReadDirectory(std::string_view header) {
    std::vector<std::uint32_t> chain;
    Note(damage, Chain(U32(header, 0x30), std::nullopt, chain));
    for (const std::uint32_t s : chain) {
        const std::optional<std::string> bytes = Sector(s);
        if (!bytes) {
            Note(damage, KivCompoundDamage::CutShort);
            break;
        }
        for (std::size_t at = 0; at + kEntryBytes <= bytes->size(); at += kEntryBytes) {
            const std::string_view raw = std::string_view(*bytes).substr(at, kEntryBytes);
            Entry entry;
            const std::size_t nameBytes = std::min<std::size_t>(U16(raw, 0x40), 64);
            entry.name = raw.substr(0, nameBytes >= 2 ? nameBytes - 2 : 0);
            entry.type = static_cast<std::uint8_t>(raw[0x42]);
            entry.left = U32(raw, 0x44);
            entry.right = U32(raw, 0x48);
            entry.child = U32(raw, 0x4C);
            entry.start = U32(raw, 0x74);
            // In files of 512-byte sectors the readers of the format take the low half of a size
            // only, since some writers leave the high half unset: a file they read whole is read
            // whole here too. A low half that does not account for the stream's chain (a size
            // whose high half alone is set reads as 0) is damage, found when the stream opens.
            entry.size = wideSizes ? U64(raw, 0x78) : U32(raw, 0x78);
            entries.push_back(std::move(entry));
        }
    }
    if (entries.empty() || entries[0].type != kRootEntry) {
        Note(damage, KivCompoundDamage::Broken);
        entries.clear();
        return;
    }
    // Each entry is taken where it is first found: a damaged tree may name it again, or name
    // its own ancestors.
    std::vector<bool> seen(entries.size(), false);
    seen[0] = true;
    std::vector<std::pair<std::uint32_t, std::uint32_t>> todo{{0, entries[0].child}};
    while (!todo.empty()) {
        const auto [parent, node] = todo.back();
        todo.pop_back();
        if (node >= entries.size() || seen[node]) continue;
        seen[node] = true;
        const Entry& entry = entries[node];
        // A name met twice is neither entry's: taking the first found would give one stream's
        // bytes for another's.
        NameKey key = EntryKey(parent, entry.name);
        if (!byName.emplace(key, node).second) {
            Note(damage, KivCompoundDamage::NameTwice);
            namedTwice.insert(std::move(key));
        }
        todo.emplace_back(parent, entry.left);
        todo.emplace_back(parent, entry.right);
        if (entry.type == kStorageEntry) todo.emplace_back(node, entry.child);
    }
}

void KivCompoundReader::Impl::ReadMiniStream(std::string_view header) {
    if (entries.empty()) return;
    const Entry& root = entries[0];
    std::vector<std::uint32_t> chain;
    // As much of the mini stream as its chain gives, up to what the file can hold.
    const std::uint64_t wanted =
        (std::min(root.size, fileSize) + sectorBytes - 1) / sectorBytes;
    if (root.size > fileSize) Note(miniDamage, KivCompoundDamage::SizePastEnd);
    Note(miniDamage, Chain(root.start, wanted, chain));
    // Small streams that lie past the declared end of the mini stream cannot be read whole.
    if (!chain.empty() && GoesOn(chain.back()))
        Note(miniDamage, KivCompoundDamage::SizeShortOfChain);
    for (const std::uint32_t s : chain) miniSectors.push_back(Offset(s));

    const std::uint32_t perSector = sectorBytes / 4;
    Note(miniDamage,
         Chain(U32(header, 0x3C), std::min<std::uint64_t>(U32(header, 0x40), sectors), chain));
    for (const std::uint32_t s : chain) {
        const std::optional<std::string> bytes = Sector(s);
        if (!bytes) {
            Note(miniDamage, KivCompoundDamage::CutShort);
            break;
        }
        for (std::uint32_t i = 0; i < perSector; ++i) miniFat.push_back(U32(*bytes, 4 * i));
    }
}

void KivCompoundReader::Impl::CountHeldBytes() {
    // The chains of the mini stream and of the streams in large sectors, each sector once: a
    // chain stops where it meets a sector already counted, so chains that share sectors, loop,
    // or run through a hole of zeros (each entry naming sector 0) add no sector twice.
    std::vector<bool> counted(fat.size(), false);
    std::uint64_t inUse = 0;
    const auto walk = [&](std::uint32_t s) {
        for (; s < fat.size() && !counted[s]; s = fat[s]) {
            counted[s] = true;
            ++inUse;
        }
    };
    if (!entries.empty()) walk(entries[0].start);
    for (const auto& [key, node] : byName)
        if (entries[node].type == kStreamEntry && entries[node].size >= kMiniStreamCutoff)
            walk(entries[node].start);
    heldBytes = std::min(fileSize, inUse * sectorBytes);
}

KivCompoundReader::KivCompoundReader() : impl_(std::make_unique<Impl>()) {}

KivCompoundReader::~KivCompoundReader() { impl_->Close(); }

bool KivCompoundReader::Open(const std::string& path) {
    Impl& r = *impl_;
    r.Close();
    // A pipe or device named like a drawing must not hold the program: only a file opens.
    r.fd = kiv::platform::OpenRegularFile(path);
    struct stat info {};
    if (r.fd < 0 || ::fstat(r.fd, &info) != 0) {
        const int why = errno;
        r.Close();
        r.openErrno = why != 0 ? why : EIO;
        r.error = "the file cannot be read";
        return false;
    }
    r.fileSize = static_cast<std::uint64_t>(info.st_size);
    std::string header(kHeaderBytes, '\0');
    const std::size_t got = ReadAt(r.fd, 0, header.data(), header.size());
    if (got < sizeof kSignature || std::memcmp(header.data(), kSignature, sizeof kSignature) != 0) {
        const KivCompoundDamage why =
            r.fileSize == 0 ? KivCompoundDamage::Empty : KivCompoundDamage::NotCompound;
        r.Close();
        r.damage = why;
        r.error = why == KivCompoundDamage::Empty ? "the file is empty" : "not a compound file";
        return false;
    }
    if (got < kHeaderBytes) {
        r.damage = KivCompoundDamage::CutShort;
        return true;
    }
    const std::uint16_t shift = U16(header, 0x1E);
    if (U16(header, 0x1C) != 0xFFFE || (shift != 9 && shift != 12) || U16(header, 0x20) != 6) {
        r.damage = KivCompoundDamage::Broken;
        return true;
    }
    r.sectorBytes = 1u << shift;
    r.wideSizes = shift == 12;
    r.sectors = r.fileSize > r.sectorBytes
                    ? std::min<std::uint64_t>((r.fileSize - 1) / r.sectorBytes, kMaxSector)
                    : 0;
    r.ReadTable(header);
    r.ReadDirectory(header);
    r.ReadMiniStream(header);
    r.CountHeldBytes();
    return true;
}

std::unique_ptr<KivByteStream> KivCompoundReader::OpenStream(std::string_view storage,
                                                             std::string_view name) {
    Impl& r = *impl_;
    r.streamDamage = KivCompoundDamage::None;
    if (r.fd < 0 || r.entries.empty()) return nullptr;
    const auto fail = [&](KivCompoundDamage why) -> std::unique_ptr<KivByteStream> {
        Note(r.damage, why);
        r.streamDamage = why;
        return nullptr;
    };
    KivCompoundDamage why = KivCompoundDamage::None;
    std::uint32_t parent = 0;
    if (!storage.empty()) {
        const std::optional<std::uint32_t> found = r.Find(0, storage, why);
        if (why != KivCompoundDamage::None) return fail(why);
        if (!found || r.entries[*found].type != kStorageEntry) return nullptr;
        parent = *found;
    }
    const std::optional<std::uint32_t> found = r.Find(parent, name, why);
    if (why != KivCompoundDamage::None) return fail(why);
    if (!found || r.entries[*found].type != kStreamEntry) return nullptr;
    const Entry& entry = r.entries[*found];
    // No stream holds more than the file: nothing is made for a size beyond it.
    if (entry.size > r.fileSize) return fail(KivCompoundDamage::SizePastEnd);
    std::vector<std::uint64_t> offsets;
    std::uint32_t unit = r.sectorBytes;
    if (entry.size < kMiniStreamCutoff) {
        unit = kMiniBytes;
        const std::uint64_t wanted = (entry.size + kMiniBytes - 1) / kMiniBytes;
        const std::uint64_t available =
            std::min<std::uint64_t>(r.miniSectors.size() * (r.sectorBytes / kMiniBytes),
                                    r.miniFat.size());
        Passed passed(static_cast<std::size_t>(available));
        std::uint32_t m = entry.start;
        for (; offsets.size() < wanted; m = r.miniFat[m]) {
            if (m == kEndOfChain) return fail(KivCompoundDamage::SizePastEnd);
            if (m > kMaxSector) return fail(KivCompoundDamage::Broken);
            if (m >= available)
                return fail(r.miniDamage != KivCompoundDamage::None ? r.miniDamage
                                                                    : KivCompoundDamage::Broken);
            if (!passed.Add(m)) return fail(KivCompoundDamage::Loop);
            const std::uint64_t at = std::uint64_t{m} * kMiniBytes;
            offsets.push_back(r.miniSectors[at / r.sectorBytes] + at % r.sectorBytes);
        }
        // The chain goes on past the size to a sector of the mini stream. An empty stream has
        // no chain at all: a first sector named is that of a stream whose size was lost (a
        // version-3 size whose high half alone is set reads as 0), wherever it lies.
        if (wanted == 0 ? m <= kMaxSector : m < available)
            return fail(KivCompoundDamage::SizeShortOfChain);
    } else {
        // Nor more than the sectors the table describes and the one past them a chain may end
        // on: a file whose tail is a hole is no room for it.
        if (entry.size > (std::uint64_t{r.fat.size()} + 1) * r.sectorBytes)
            return fail(KivCompoundDamage::SizePastEnd);
        std::vector<std::uint32_t> chain;
        why = r.Chain(entry.start, (entry.size + r.sectorBytes - 1) / r.sectorBytes, chain);
        if (why != KivCompoundDamage::None) return fail(why);
        if (r.GoesOn(chain.back())) return fail(KivCompoundDamage::SizeShortOfChain);
        for (const std::uint32_t s : chain) offsets.push_back(r.Offset(s));
    }
    // The last bytes of the stream must be in the file; those before them are, as sectors of
    // the file lie whole before its last one.
    if (!offsets.empty() && offsets.back() + (entry.size - 1) % unit + 1 > r.fileSize)
        return fail(KivCompoundDamage::CutShort);
    for (const std::uint64_t at : offsets)
        if (at + unit > r.fileSize && at != offsets.back())
            return fail(KivCompoundDamage::CutShort);
    return std::make_unique<CompoundInputStream>(r.fd, std::move(offsets), unit, entry.size);
}

std::uint64_t KivCompoundReader::FileSize() const { return impl_->fd >= 0 ? impl_->fileSize : 0; }

std::uint64_t KivCompoundReader::HeldBytes() const {
    return impl_->fd >= 0 ? impl_->heldBytes : 0;
}

KivCompoundDamage KivCompoundReader::Damage() const { return impl_->damage; }

KivCompoundDamage KivCompoundReader::StreamDamage() const { return impl_->streamDamage; }

int KivCompoundReader::OpenErrno() const { return impl_->openErrno; }

const std::string& KivCompoundReader::Error() const { return impl_->error; }
