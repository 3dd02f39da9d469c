#include "app/engine/parts/CKivPartsDialog.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <system_error>

#include "app/engine/command/CKivCommandEngine.h"
#include "app/engine/parts/KivPartsWindow.h"
#include "app/engine/settings/CKivSettingsPage.h"
#include "base/CKivAtom.h"
#include "base/CKivFileException.h"
#include "base/CKivList.h"
#include "model/settings/CKivParts.h"
#include "platform/Cp932.h"

KivPartsWindow::~KivPartsWindow() = default;

namespace {

namespace fs = std::filesystem;

// The CP932 form of a file-system name; false for a name the program's texts cannot hold.
bool ToCp932(const std::string& utf8, CKivStream& out) {
    const std::string cp932 = kiv::platform::Utf8ToCp932(utf8);
    if (kiv::platform::Cp932ToUtf8(cp932) != utf8) return false;
    out = CKivStream(std::string_view(cp932));
    return true;
}

bool LessNoCase(std::string_view a, std::string_view b) {
    return std::lexicographical_compare(
        a.begin(), a.end(), b.begin(), b.end(), [](unsigned char x, unsigned char y) {
            // Only ASCII letters fold: a byte of a double-byte character stays as it is.
            return (x < 0x80 ? std::tolower(x) : x) < (y < 0x80 ? std::tolower(y) : y);
        });
}

// The entries of a folder in name order; none when it cannot be read.
std::vector<fs::directory_entry> Entries(const std::string& folder) {
    std::vector<fs::directory_entry> entries;
    std::error_code error;
    for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error))
        entries.push_back(*it);
    std::sort(entries.begin(), entries.end(), [](const auto& a, const auto& b) {
        return LessNoCase(a.path().filename().string(), b.path().filename().string());
    });
    return entries;
}

constexpr std::string_view kExtension = ".xdf";

// Whether a name (UTF-8 or CP932: no trail byte is a '.') ends in ".xdf", in any case.
bool IsPartName(std::string_view name) {
    if (name.size() <= kExtension.size()) return false;
    return std::equal(kExtension.begin(), kExtension.end(), name.end() - kExtension.size(),
                      [](char a, char b) {
                          return a == std::tolower(static_cast<unsigned char>(b));
                      });
}

template <class T>
void DeleteAll(CKivList<T*>& list) {
    for (CKivNode* p = list.GetHeadPosition(); p != nullptr;) delete list.GetNext(p);
    list.RemoveAll();
}

}  // namespace

CKivPartsDialog::CKivPartsDialog(int mode, PartsPlacement& placement, CKivInst* inst,
                                 std::string root)
    : mode_(mode == kRegister ? kRegister : kLoad),
      placement_(placement),
      inst_(inst),
      root_(std::move(root)) {
    placement_.factors = CKivPoint(1.0, 1.0);
    if (mode_ == kRegister) fileName_ = kNewName;
}

CKivPartsDialog::~CKivPartsDialog() = default;

void CKivPartsDialog::SetWindow(KivPageControls* controls, KivPartsWindow* window) {
    c_ = controls;
    w_ = window;
}

bool CKivPartsDialog::TreeOrder(const CKivStream& a, const CKivStream& b) {
    return LessNoCase(a.Str(), b.Str());
}

CKivStream CKivPartsDialog::GetPath() const { return folder_ + CKivStream("/") + fileName_; }

// --- Folders -------------------------------------------------------------------------------------

void CKivPartsDialog::OnInitDialog() {
    if (c_ == nullptr || w_ == nullptr) return;
    folders_.clear();
    Folder root;
    root.fsPath = root_;
    CKivStream text;
    const std::string name = fs::path(root_).filename().string();
    if (ToCp932(root_, root.path) && ToCp932(name, text)) {
        folders_.push_back(root);
        const int item = w_->AddFolderItem(-1, text, 0);
        // The root's own subfolders stand beside it at the top level.
        std::vector<std::string> visited;
        std::error_code error;
        visited.push_back(fs::canonical(root_, error).string());
        AddSubfolders(-1, root, visited);
        if (mode_ == kLoad) c_->SetSpinRange(kSpin, 0, 1);
        // The library's top folder is open from the start, so that a registration without a
        // folder chosen still writes into the library.
        w_->SelectFolderItem(item);
        OnFolderChanged(0);
        return;
    }
    if (mode_ == kLoad) c_->SetSpinRange(kSpin, 0, 1);
    ShowPage();
}

void CKivPartsDialog::AddSubfolders(int parent, const Folder& folder,
                                    std::vector<std::string>& visited) {
    for (const fs::directory_entry& entry : Entries(folder.fsPath)) {
        std::error_code error;
        if (!entry.is_directory(error) || error) continue;
        // A link back up the tree would lead round for ever: every folder is taken once.
        const std::string real = fs::canonical(entry.path(), error).string();
        if (error || std::find(visited.begin(), visited.end(), real) != visited.end()) continue;
        const std::string name = entry.path().filename().string();
        CKivStream text;
        Folder child;
        child.fsPath = entry.path().string();
        if (!ToCp932(name, text) || !ToCp932(child.fsPath, child.path)) continue;
        visited.push_back(real);
        folders_.push_back(child);
        const int item = w_->AddFolderItem(parent, text, static_cast<int>(folders_.size()) - 1);
        AddSubfolders(item, child, visited);
    }
}

void CKivPartsDialog::OnFolderChanged(int param) {
    if (c_ == nullptr || param < 0 || param >= static_cast<int>(folders_.size())) return;
    folder_ = folders_[static_cast<std::size_t>(param)].path;
    ListFiles(folders_[static_cast<std::size_t>(param)].fsPath);
    const int count = static_cast<int>(fileNames_.size());
    if (count <= kSlots) {
        c_->Enable(kPageBar, false);
        w_->SetPagePosition(0);
    } else {
        c_->Enable(kPageBar, true);
        // One position per column of two files: the last page ends with the last column.
        w_->SetPageRange(0, (count - 5) / 2);
        w_->SetPagePosition(0);
    }
    ShowPage();
}

void CKivPartsDialog::ListFiles(const std::string& fsFolder) {
    fileNames_.clear();
    filePaths_.clear();
    for (const fs::directory_entry& entry : Entries(fsFolder)) {
        std::error_code error;
        const std::string name = entry.path().filename().string();
        if (entry.is_directory(error) || !IsPartName(name)) continue;
        CKivStream text;
        if (!ToCp932(name, text)) continue;
        const CKivStream path = folder_ + CKivStream("/") + text;
        int part = 0;
        try {
            part = CKivParts(inst_, path).CheckVersion();
        } catch (const CKivFileException&) {
            part = 0;  // unreadable: not a part that can be shown
        }
        if (part == 0) continue;
        fileNames_.push_back(text);
        filePaths_.push_back(path);
    }
}

// --- Pages and parts -----------------------------------------------------------------------------

void CKivPartsDialog::ShowPage() {
    w_->SetWaitCursor(true);
    const int position = w_->GetPagePosition();
    const int count = static_cast<int>(fileNames_.size());
    if (mode_ == kLoad) c_->SetRadio(kFirstLabel, -1);
    for (int k = 0; k < kSlots; ++k) {
        const int i = 2 * position + k;
        bool shown = false;
        CKivList<CKivAtom*> atoms;
        if (i >= 0 && i < count) {
            c_->SetText(kFirstLabel + k, fileNames_[static_cast<std::size_t>(i)]);
            int read = 0;
            try {
                read = CKivParts(inst_, filePaths_[static_cast<std::size_t>(i)]).GetAtomList(atoms);
            } catch (const CKivFileException&) {
                read = 0;
            }
            shown = read != 0;
        }
        previews_[static_cast<std::size_t>(k)].SetAtoms(shown ? &atoms : nullptr);
        w_->SetPreview(k, shown ? &atoms : nullptr);
        DeleteAll(atoms);
        c_->Show(kFirstPreview + k, shown);
        c_->Show(kFirstLabel + k, shown);
    }
    chosen_ = -1;
    CKivStream files;
    files.Format("%d Files", count);
    c_->SetText(kFileCount, files);
    if (mode_ == kLoad) {
        for (std::int32_t id : {kOk, kSpin, kFactorX, kFactorY, kAngle}) c_->Enable(id, false);
    }
    UpdateData(false);
    w_->SetWaitCursor(false);
}

void CKivPartsDialog::OnPageScroll(KivScrollRequest request, int thumb) {
    if (w_ == nullptr) return;
    const int old = w_->GetPagePosition();
    int position = old;
    switch (request) {
    case KivScrollRequest::LineBack: position = old - 1; break;
    case KivScrollRequest::LineForward: position = old + 1; break;
    case KivScrollRequest::PageBack: position = old - 3; break;
    case KivScrollRequest::PageForward: position = old + 3; break;
    case KivScrollRequest::Thumb: position = thumb; break;
    default: return;
    }
    w_->SetPagePosition(position);
    if (w_->GetPagePosition() != old) ShowPage();
}

void CKivPartsDialog::OnPartClicked(int slot) {
    if (c_ == nullptr || mode_ != kLoad || slot < 0 || slot >= kSlots) return;
    const int i = slot + 2 * w_->GetPagePosition();
    if (i < 0 || i >= static_cast<int>(fileNames_.size())) return;
    if (chosen_ >= 0) w_->HideCross(chosen_);
    fileName_ = fileNames_[static_cast<std::size_t>(i)];
    for (std::int32_t id : {kOk, kSpin, kFactorX, kFactorY, kAngle}) c_->Enable(id, true);

    marks_.clear();
    CKivList<CKivPoint*> marks;
    try {
        CKivParts(inst_, filePaths_[static_cast<std::size_t>(i)]).GetMarkList(marks);
    } catch (const CKivFileException&) {
        // No marks: handled below like a part without any.
    }
    for (CKivNode* p = marks.GetHeadPosition(); p != nullptr;) marks_.push_back(*marks.GetNext(p));
    DeleteAll(marks);

    chosen_ = slot;
    placement_.frame = previews_[static_cast<std::size_t>(slot)].GetBound();
    markIndex_ = 0;
    if (marks_.empty()) {
        // A part made elsewhere may have no mark: it is placed by the middle of its extent, and
        // there is nothing to step through.
        placement_.basePoint = placement_.frame.Center();
        c_->Enable(kSpin, false);
    } else {
        SetMark(0);
    }
    UpdateData(false);
}

void CKivPartsDialog::SetMark(int index) {
    const int n = static_cast<int>(marks_.size());
    if (n == 0) return;
    const int choice = index < 0 ? n - 1 : index > n - 1 ? 0 : index;
    markIndex_ = choice;
    placement_.basePoint = marks_[static_cast<std::size_t>(choice)];
    if (chosen_ >= 0) w_->SetCross(chosen_, placement_.basePoint);
}

void CKivPartsDialog::OnSpin(int position) {
    if (c_ == nullptr || chosen_ < 0) return;
    if (position == 0) {
        SetMark(markIndex_ + 1);
        c_->SetSpinPosition(kSpin, 1);
    } else if (position == 1) {
        SetMark(markIndex_ - 1);
        c_->SetSpinPosition(kSpin, 0);
    }
}

// --- Values --------------------------------------------------------------------------------------

void CKivPartsDialog::OnNotify(std::int32_t id, KivPageNotify code) {
    if (mode_ == kLoad && code == KivPageNotify::Clicked && id >= kFirstLabel &&
        id < kFirstLabel + kSlots) {
        OnPartClicked(id - kFirstLabel);
    } else if (mode_ == kRegister && id == kName && code == KivPageNotify::EditChange) {
        OnNameChanged();
    }
}

void CKivPartsDialog::OnNameChanged() {
    if (c_ == nullptr) return;
    UpdateData(true);
    c_->Enable(kOk, !fileName_.IsEmpty());
}

bool CKivPartsDialog::UpdateData(bool save) {
    if (c_ == nullptr) return false;
    if (mode_ == kRegister) {
        // The folder is shown, never read back: it is the tree's choice.
        if (!save) KivDdx::Text(*c_, false, kFolder, folder_);
        KivDdx::Text(*c_, save, kName, fileName_);
        return true;
    }
    // Read together: a number that cannot be read leaves every value as it was.
    CKivAngle angle = placement_.rotation;
    CKivPoint factors = placement_.factors;
    if (!KivDdx::Angle(*c_, save, kAngle, angle) ||
        !KivDdx::Double(*c_, save, kFactorX, factors.x) ||
        !KivDdx::Double(*c_, save, kFactorY, factors.y))
        return false;
    placement_.rotation = angle;
    placement_.factors = factors;
    return true;
}

bool CKivPartsDialog::OnOK() {
    if (!UpdateData(true)) return false;
    // The button is off in these cases; a window that sends it anyway ends nothing.
    if (mode_ == kRegister) {
        if (fileName_.IsEmpty()) return false;
        // The library lists only names ending in ".xdf": without it the part would be written
        // where it is never found again.
        if (!IsPartName(fileName_.Str()))
            fileName_ = fileName_ + CKivStream(kExtension);
        return true;
    }
    return chosen_ >= 0;
}
