/*
 * Keeps a bounded list of file names in memory, newest first. Load and Save move it from and to
 * the profile; Add and Remove change memory only, so a Save must follow for a change to last.
 */
#include "app/engine/document/CKivRecentFiles.h"

#include <algorithm>
#include <string>

#include "model/settings/KivProfile.h"

namespace {

const char kSection[] = "Recent File List";

std::string KeyOf(std::size_t index) { return "File" + std::to_string(index + 1); }

}  // namespace

void CKivRecentFiles::Load() {
    files_.clear();
    for (std::size_t i = 0; i < size_; ++i) {
        CKivStream name = ProfileGetText(kSection, KeyOf(i).c_str(), "");
        if (!name.IsEmpty()) files_.push_back(name);
    }
}

void CKivRecentFiles::Save() const {
    // Cleared first, or a list that shrank from four to three would leave the old File4 behind.
    ProfileDeleteSection(kSection);
    for (std::size_t i = 0; i < files_.size(); ++i)
        ProfileSetText(kSection, KeyOf(i).c_str(), files_[i]);
}

void CKivRecentFiles::Add(const CKivStream& name) {
    if (name.IsEmpty() || size_ == 0) return;
    auto same = std::find(files_.begin(), files_.end(), name);
    // Erased before the insert, so re-adding C to A, B, C gives C, A, B.
    if (same != files_.end()) files_.erase(same);
    files_.insert(files_.begin(), name);
    if (files_.size() > size_) files_.resize(size_);
}

void CKivRecentFiles::Remove(const CKivStream& name) {
    files_.erase(std::remove(files_.begin(), files_.end(), name), files_.end());
}
