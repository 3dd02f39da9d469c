#include "app/engine/document/KivCompoundFile.h"

#include <fcntl.h>
#include <gsf/gsf.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <unordered_map>
#include <utility>
#include <vector>

#include "model/settings/KivByteStream.h"

namespace {

void InitGsf() {
    static const bool done = [] {
        gsf_init();
        return true;
    }();
    (void)done;
}

// Drops a GObject reference when it goes out of scope.
struct Unref {
    void operator()(gpointer object) const {
        if (object != nullptr) g_object_unref(object);
    }
};
template <class T>
using GsfPtr = std::unique_ptr<T, Unref>;

// The bytes of one stream of the file being built.
class GsfOutputStream final : public KivByteStream {
public:
    explicit GsfOutputStream(GsfOutput* output) : output_(output) {}

    std::size_t Read(void*, std::size_t) override { return 0; }
    bool Write(const void* data, std::size_t count) override {
        return count == 0 ||
               gsf_output_write(output_.get(), count, static_cast<const guint8*>(data)) != FALSE;
    }
    std::optional<std::uint64_t> Left() const override { return std::nullopt; }

    // False when the last bytes could not be written.
    bool Close() { return gsf_output_is_closed(output_.get()) || gsf_output_close(output_.get()); }

private:
    GsfPtr<GsfOutput> output_;
};

bool CloseOutput(GsfOutput* output) {
    return output == nullptr || gsf_output_is_closed(output) || gsf_output_close(output);
}

}  // namespace

struct KivCompoundWriter::Impl {
    GsfPtr<GsfOutput> sink;
    GsfPtr<GsfOutfile> root;
    std::string storageName;
    GsfPtr<GsfOutfile> storage;  // the storage streams go to now; null for the root
    std::unique_ptr<GsfOutputStream> stream;
    bool failed = false;
    std::string error;

    // Closes the stream being written; false when its last bytes were lost.
    bool CloseStream() {
        if (!stream) return true;
        const bool closed = stream->Close();
        stream.reset();
        if (!closed) Fail("a stream of the compound file could not be completed");
        return closed;
    }
    bool CloseStorage() {
        const bool closed = CloseOutput(GSF_OUTPUT(storage.get()));
        storage.reset();
        storageName.clear();
        if (!closed) Fail("a storage of the compound file could not be completed");
        return closed;
    }
    void Fail(std::string why) {
        failed = true;
        if (error.empty()) error = std::move(why);
    }
};

KivCompoundWriter::KivCompoundWriter() : impl_(std::make_unique<Impl>()) {
    InitGsf();
    impl_->sink.reset(gsf_output_memory_new());
    impl_->root.reset(gsf_outfile_msole_new(impl_->sink.get()));
}

KivCompoundWriter::~KivCompoundWriter() {
    // Children hold their parents: release them from the leaves up.
    impl_->stream.reset();
    impl_->storage.reset();
    impl_->root.reset();
}

KivByteStream* KivCompoundWriter::CreateStream(std::string_view storage, std::string_view name) {
    Impl& w = *impl_;
    if (!w.root) {
        w.Fail("the compound file is finished");
        return nullptr;
    }
    if (!w.CloseStream()) return nullptr;
    if (w.storage && storage != w.storageName && !w.CloseStorage()) return nullptr;
    if (!storage.empty() && !w.storage) {
        const std::string storageName(storage);
        w.storage.reset(
            GSF_OUTFILE(gsf_outfile_new_child(w.root.get(), storageName.c_str(), TRUE)));
        if (!w.storage) {
            w.Fail("no storage " + storageName);
            return nullptr;
        }
        w.storageName = storageName;
    }
    const std::string streamName(name);
    GsfOutput* output = gsf_outfile_new_child(w.storage ? w.storage.get() : w.root.get(),
                                              streamName.c_str(), FALSE);
    if (output == nullptr) {
        w.Fail("no stream " + streamName);
        return nullptr;
    }
    w.stream = std::make_unique<GsfOutputStream>(output);
    return w.stream.get();
}

std::optional<std::string> KivCompoundWriter::Finish() {
    Impl& w = *impl_;
    if (!w.root) {
        w.Fail("the compound file is finished");
        return std::nullopt;
    }
    w.CloseStream();
    w.CloseStorage();
    if (!CloseOutput(GSF_OUTPUT(w.root.get())))
        w.Fail("the compound file could not be completed");
    w.root.reset();
    if (w.failed) return std::nullopt;
    GsfOutput* sink = w.sink.get();
    const gsf_off_t size = gsf_output_size(sink);
    const guint8* bytes = gsf_output_memory_get_bytes(GSF_OUTPUT_MEMORY(sink));
    if (size <= 0 || bytes == nullptr) {
        w.Fail("the compound file is empty");
        return std::nullopt;
    }
    return std::string(reinterpret_cast<const char*>(bytes), static_cast<std::size_t>(size));
}

const std::string& KivCompoundWriter::Error() const { return impl_->error; }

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

// The key of a name as the directory holds it (UTF-16LE, without its terminating zero).
NameKey EntryKey(std::uint32_t parent, std::string_view utf16) {
    NameKey key = KeyPrefix(parent);
    for (std::size_t i = 0; i + 1 < utf16.size(); i += 2) key += UpperUnit(U16(utf16, i));
    return key;
}

// The key of a name asked for (UTF-8); bytes that are no UTF-8 match nothing a directory holds.
NameKey QueryKey(std::uint32_t parent, std::string_view utf8) {
    NameKey key = KeyPrefix(parent);
    for (std::size_t i = 0; i < utf8.size();) {
        const unsigned char lead = static_cast<unsigned char>(utf8[i]);
        const std::size_t length = lead < 0x80 ? 1 : lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : 2;
        std::uint32_t code = length == 1 ? lead : lead & (0x3F >> (length - 1));
        for (std::size_t k = 1; k < length; ++k)
            code = code << 6 | (i + k < utf8.size() ? utf8[i + k] & 0x3F : 0);
        i += length;
        if (code >= 0x10000) {
            key += static_cast<char16_t>(0xD800 + ((code - 0x10000) >> 10));
            key += static_cast<char16_t>(0xDC00 + ((code - 0x10000) & 0x3FF));
        } else {
            key += UpperUnit(code);
        }
    }
    return key;
}

// Sectors a chain passed, to tell a chain that comes back to itself: a short chain is looked
// back along, a long one marks the sectors of the file.
class Passed {
public:
    explicit Passed(std::uint64_t sectors) : sectors_(sectors) {}
    // False when the sector was passed before.
    bool Add(std::uint32_t sector) {
        if (marks_.empty()) {
            if (std::find(few_.begin(), few_.end(), sector) != few_.end()) return false;
            few_.push_back(sector);
            if (few_.size() <= kShortChain) return true;
            marks_.assign(static_cast<std::size_t>(sectors_), false);
            for (const std::uint32_t s : few_) marks_[s] = true;
            return true;
        }
        if (marks_[sector]) return false;
        marks_[sector] = true;
        return true;
    }

private:
    std::uint64_t sectors_;
    std::vector<std::uint32_t> few_;
    std::vector<bool> marks_;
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

struct KivCompoundReader::Impl {
    int fd = -1;
    std::uint64_t fileSize = 0;
    std::uint32_t sectorBytes = 512;
    bool wideSizes = false;      // version 4: sizes of 64 bits
    std::uint64_t sectors = 0;   // sectors the file begins, the last one perhaps short
    std::vector<std::uint32_t> fat;  // one entry per sector of the file
    KivCompoundDamage fatDamage = KivCompoundDamage::None;  // why entries are unknown
    std::vector<std::uint32_t> miniFat;
    std::vector<std::uint64_t> miniSectors;  // where the mini stream's sectors lie, in order
    KivCompoundDamage miniDamage = KivCompoundDamage::None;  // why the mini stream ends short
    std::vector<Entry> entries;
    std::unordered_map<NameKey, std::uint32_t> byName;
    KivCompoundDamage damage = KivCompoundDamage::None;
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
        fatDamage = miniDamage = damage = KivCompoundDamage::None;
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
        Passed passed(sectors);
        for (std::uint32_t s = start; !wanted || out.size() < *wanted; s = fat[s]) {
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
    void ReadTable(std::string_view header);
    void ReadDirectory(std::string_view header);
    void ReadMiniStream(std::string_view header);
};

void KivCompoundReader::Impl::ReadTable(std::string_view header) {
    // Only entries for the sectors of the file are kept; one table sector more is looked at to
    // tell a file whose sectors in use run past its end.
    const std::uint32_t perSector = sectorBytes / 4;
    fat.assign(static_cast<std::size_t>(sectors), kUnknownSector);
    const std::uint64_t wanted =
        std::min<std::uint64_t>(U32(header, 0x2C), (sectors + perSector - 1) / perSector + 1);
    std::vector<std::uint32_t> tableSectors;
    for (std::size_t i = 0; i < kHeaderTableEntries && tableSectors.size() < wanted; ++i)
        tableSectors.push_back(U32(header, 0x4C + 4 * i));
    Passed passed(sectors);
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
            if (sector < sectors)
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
            // Version 3 readers take the low half only: some writers leave the high half unset.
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
        byName.emplace(EntryKey(parent, entry.name), node);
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

KivCompoundReader::KivCompoundReader() : impl_(std::make_unique<Impl>()) {}

KivCompoundReader::~KivCompoundReader() { impl_->Close(); }

bool KivCompoundReader::Open(const std::string& path) {
    Impl& r = *impl_;
    r.Close();
    // Not blocking: a pipe or device named like a drawing must not hold the program.
    r.fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    struct stat info {};
    if (r.fd < 0 || ::fstat(r.fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        const int why = r.fd < 0 ? errno : S_ISDIR(info.st_mode) ? EISDIR : EINVAL;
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
    return true;
}

std::unique_ptr<KivByteStream> KivCompoundReader::OpenStream(std::string_view storage,
                                                             std::string_view name) {
    Impl& r = *impl_;
    if (r.fd < 0 || r.entries.empty()) return nullptr;
    std::uint32_t parent = 0;
    if (!storage.empty()) {
        const auto found = r.byName.find(QueryKey(0, storage));
        if (found == r.byName.end() || r.entries[found->second].type != kStorageEntry)
            return nullptr;
        parent = found->second;
    }
    const auto found = r.byName.find(QueryKey(parent, name));
    if (found == r.byName.end() || r.entries[found->second].type != kStreamEntry) return nullptr;
    const Entry& entry = r.entries[found->second];
    const auto fail = [&](KivCompoundDamage why) -> std::unique_ptr<KivByteStream> {
        Note(r.damage, why);
        return nullptr;
    };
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
        Passed passed(available);
        for (std::uint32_t m = entry.start; offsets.size() < wanted; m = r.miniFat[m]) {
            if (m == kEndOfChain) return fail(KivCompoundDamage::SizePastEnd);
            if (m > kMaxSector) return fail(KivCompoundDamage::Broken);
            if (m >= available)
                return fail(r.miniDamage != KivCompoundDamage::None ? r.miniDamage
                                                                    : KivCompoundDamage::Broken);
            if (!passed.Add(m)) return fail(KivCompoundDamage::Loop);
            const std::uint64_t at = std::uint64_t{m} * kMiniBytes;
            offsets.push_back(r.miniSectors[at / r.sectorBytes] + at % r.sectorBytes);
        }
    } else {
        std::vector<std::uint32_t> chain;
        const KivCompoundDamage why =
            r.Chain(entry.start, (entry.size + r.sectorBytes - 1) / r.sectorBytes, chain);
        if (why != KivCompoundDamage::None) return fail(why);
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

KivCompoundDamage KivCompoundReader::Damage() const { return impl_->damage; }

int KivCompoundReader::OpenErrno() const { return impl_->openErrno; }

const std::string& KivCompoundReader::Error() const { return impl_->error; }
