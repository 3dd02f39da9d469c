#pragma once

#include <cstddef>
#include <vector>

#include "app/engine/KivCoreApi.h"
#include "base/CKivStream.h"

// The drawings opened last, newest first, kept in the application profile's section
// "Recent File List" as "File1", "File2", ... Names are CP932, as the profile holds them.
class KIV_CORE_API CKivRecentFiles {
public:
    explicit CKivRecentFiles(std::size_t size) : size_(size) {}

    // Reads the keys File1 up to File<size>; empty and missing keys are skipped.
    void Load();
    // Rewrites the section with the entries in order.
    void Save() const;
    // The name goes first; an entry of the same name moves there instead of coming twice, and
    // the oldest entry drops out of a full list.
    void Add(const CKivStream& name);
    // Takes the entry of the name out; nothing when there is none.
    void Remove(const CKivStream& name);

    const std::vector<CKivStream>& GetFiles() const { return files_; }
    std::size_t GetSize() const { return size_; }

private:
    std::size_t size_;
    std::vector<CKivStream> files_;
};
