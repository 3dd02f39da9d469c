#include "model/settings/CKivXdf4Document.h"

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "base/CKivFile.h"
#include "base/CKivList.h"
#include "base/CKivStream.h"
#include "model/elements/CKivObject.h"
#include "model/elements/KivElementKinds.h"
#include "model/settings/CKivConfig.h"
#include "platform/MemoryRoom.h"

namespace {

constexpr const char* kHeader = "#XDF$4.00!";
constexpr const char* kElementList = "[ELEMENT]";
constexpr const char* kElementEnd = "END";
constexpr const char* kFileEnd = "[END]";
// The pair mark follows the first line, on a value line of its own. Readers that do not know it
// skip both lines, as they skip every line that means nothing to them.
constexpr const char* kPairHeader = "[PAIR]";
constexpr std::size_t kPairStampDigits = 32;

bool IsPairStamp(std::string_view text) {
    return text.size() == kPairStampDigits &&
           std::all_of(text.begin(), text.end(), [](char c) {
               return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f');
           });
}

// A settings section as the file frames it: its header line and its record.
struct Section {
    const char* header;
    int (*load)(CKivConfig& config, CKivFile& file);
    int (*save)(const CKivConfig& config, CKivFile& file);
};

template <auto Member>
int LoadSection(CKivConfig& config, CKivFile& file) {
    return (config.*Member).Xdf4Load(file);
}

template <auto Member>
int SaveSection(const CKivConfig& config, CKivFile& file) {
    return (config.*Member).Xdf4Save(file);
}

template <auto Member>
constexpr Section MakeSection(const char* header) {
    return {header, &LoadSection<Member>, &SaveSection<Member>};
}

// In the order they are written.
const Section kSections[] = {
    MakeSection<&CKivConfig::Info>("[INFO]"),     MakeSection<&CKivConfig::Paper>("[PAPER]"),
    MakeSection<&CKivConfig::Print>("[PRINT]"),   MakeSection<&CKivConfig::Style>("[STYLE]"),
    MakeSection<&CKivConfig::Grid>("[GRID]"),     MakeSection<&CKivConfig::Text>("[TEXT]"),
    MakeSection<&CKivConfig::Number>("[NUMBER]"), MakeSection<&CKivConfig::Size>("[SIZE]"),
    MakeSection<&CKivConfig::Layer>("[LAYER]"),
};

const Section* SectionOfHeader(std::string_view line) {
    for (const Section& section : kSections) {
        if (line == section.header) return &section;
    }
    return nullptr;
}

// Thrown only to leave the scope of a file being written: a file cut short by an exception is
// abandoned, and the file of that name keeps its previous content. A failed line makes the file
// abandon itself; this covers a record that reports failure without a failed line.
struct AbandonWrite {};

}  // namespace

CKivXdf4Document::CKivXdf4Document(CKivInst* inst, CKivConfig* config)
    : inst_(inst), config_(config) {}

int CKivXdf4Document::Run(const CKivStream& path, int mode) {
    if (config_ == nullptr || (mode != kRead && mode != kWrite)) return 0;
    groupDepths_.Clear();
    stoppedShort_ = 0;
    unread_ = 0;
    if (mode == kRead) {
        CKivFile file(path, CKivFile::kReadText);
        size_ = progress_ ? file.Size() : 0;
        return Header(file, kRead) && Sections(file, kRead);
    }
    try {
        CKivFile file(path, CKivFile::kCreateText);
        if (!Header(file, kWrite) || !Sections(file, kWrite)) throw AbandonWrite{};
        // Only now does the file take the place of the named one, which can still fail.
        return file.Close();
    } catch (const AbandonWrite&) {
        return 0;
    }
}

int CKivXdf4Document::Header(CKivFile& file, int mode) {
    if (mode == kWrite) return file.PutString(kHeader);
    CKivStream line;
    return file.GetString(line) && line == kHeader;
}

int CKivXdf4Document::Sections(CKivFile& file, int mode) {
    return mode == kWrite ? WriteSections(file) : ReadSections(file);
}

int CKivXdf4Document::Elements(CKivFile& file, int mode) {
    return mode == kWrite ? WriteElements(file) : ReadElements(file);
}

int CKivXdf4Document::WriteSections(CKivFile& file) {
    if (const std::string& stamp = config_->GetPairStamp(); IsPairStamp(stamp)) {
        if (!file.PutString(kPairHeader) || !file.PutString(CKivStream("\t") + stamp.c_str()))
            return 0;
    }
    for (const Section& section : kSections) {
        if (!file.PutString(section.header) || !section.save(*config_, file)) return 0;
    }
    if (!file.PutString(kElementList)) return 0;
    if (!WriteElements(file)) return 0;
    return file.PutString(kFileEnd);
}

int CKivXdf4Document::ReadSections(CKivFile& file) {
    CKivStream line;
    bool haveLine = file.GetString(line) != 0;
    while (haveLine) {
        if (line == kFileEnd) return 1;
        if (line == kPairHeader) {
            // Anything but a mark after the header is looked at as any line is.
            haveLine = file.GetString(line) != 0;
            if (haveLine && IsPairStamp(line.Str())) {
                config_->SetPairStamp(std::string(line.Str()));
                haveLine = file.GetString(line) != 0;
            }
            continue;
        }
        if (const Section* section = SectionOfHeader(line.Str())) {
            // A record cut short keeps what it read; the next line is looked at afresh.
            section->load(*config_, file);
        } else if (line == kElementList) {
            // The rest of a list not read for want of memory is no section to look at.
            if (!ReadElements(file) && stoppedShort_ > 0) return 0;
        }
        haveLine = file.GetString(line) != 0;
    }
    return 0;
}

int CKivXdf4Document::WriteElements(CKivFile& file) {
    // Groups name their members by these numbers.
    config_->MakeNumber();
    const auto records = static_cast<std::uint64_t>(config_->HistoryCount());
    std::uint64_t done = 0;
    for (CKivNode* pos = config_->HistoryHead(); pos != nullptr;) {
        const CKivObject* object = config_->HistoryNext(pos);
        if (progress_) progress_(++done, records);
        if (object->GetDelete() != nullptr) continue;
        const KivElementKind* kind = KivElementKindOfId(object->GetId());
        if (kind == nullptr) continue;  // edit records and boundaries are not drawn
        // A record that is not written completely loses the element: the save has failed.
        if (!file.PutString(kind->keyword) || !object->Xdf4Save(file)) return 0;
    }
    return file.PutString(kElementEnd);
}

int CKivXdf4Document::ReadElements(CKivFile& file) {
    CKivStream line;
    CKivList<CKivObject*> shown;  // the views redraw the whole drawing afterwards
    // The union of what is on display is taken now, over what little there is, so that each
    // element read grows it: the view fits it at once instead of reading every element again.
    config_->DisplayObjectRect();
    // A file may hold more elements than the process can keep and still show and save: what
    // fits is read, as for a file cut short, and the caller says why.
    kiv::platform::MemoryWatch memory;
    std::size_t made = 0;
    // A list holds records only, each begun by its keyword: a line that begins none is a
    // damaged keyword or the rest of a record that failed, and a run of such lines is one
    // record lost. A blank line holds nothing to lose.
    bool inLostRecord = false;
    while (file.GetString(line)) {
        if (!memory.Affords(made)) {
            config_->CloseStep(inst_);
            stoppedShort_ = std::max<std::size_t>(made, 1);
            return 0;
        }
        if (line == kElementEnd) {
            config_->CloseStep(inst_);
            return 1;
        }
        const KivElementKind* kind = KivElementKindOfKeyword(line.Str());
        if (kind == nullptr) {
            if (!inLostRecord && !line.IsEmpty()) ++unread_;
            inLostRecord = inLostRecord || !line.IsEmpty();
            continue;
        }
        std::unique_ptr<CKivObject> element(kind->make(inst_, config_));
        inLostRecord = !element->Xdf4Load(file);
        if (inLostRecord) {
            ++unread_;
            continue;
        }
        if (progress_) progress_(file.BytesRead(), size_);
        if (kind->id == OB_COMPOSE) {
            // Refused after it took its members: they go back to being free elements.
            if (!groupDepths_.AcceptOrFree(*element)) {
                ++unread_;
                continue;
            }
            // Its members went on display when their own records were read.
            config_->HistoryAdd(element.release());
            continue;
        }
        CKivObject* added = element.release();
        config_->HistoryAdd(added);
        ++made;
        // A layer beyond the table (a short [LAYER] record, a cut file) is made, as writing there
        // makes it: otherwise the element would be kept and saved but never shown or picked.
        config_->Layer.Get(added->GetLayer());
        config_->DisplayAppend(added, shown);
        shown.RemoveAll();
    }
    return 0;
}
