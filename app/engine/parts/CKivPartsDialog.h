#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "app/engine/KivCoreApi.h"
#include "app/engine/dialog/CKivAtomWnd.h"
#include "app/engine/settings/KivPageControls.h"
#include "app/engine/view/CKivViewState.h"
#include "base/CKivPoint.h"
#include "base/CKivStream.h"

class CKivInst;
class KivPartsWindow;
struct PartsPlacement;

// The parts library dialog: a tree of the library's folders, the part files of the chosen folder
// six to a page (two rows of three, paged by columns of two) with their previews and names, and
// either the file name a group is registered under or the base point, scale factors and angle a
// part is placed with. It decides everything; the window shows it and reports what the user does.
//
// The library is a folder tree whose part files are XDF 4.00 files ending in ".xdf"; folders and
// files are taken in name order. Paths handed out are CP932 with '/' between folders. Folders and
// files whose names the program's texts cannot hold (no CP932 form) are left out.
//
// Loading writes the placement record straight: the part's extent and base point when a part and
// a mark are chosen, the angle and factors when the dialog ends with OK. Its factors restart at
// (1, 1) with every dialog; the angle keeps its last value.
class KIV_CORE_API CKivPartsDialog {
public:
    static constexpr int kLoad = 0;
    static constexpr int kRegister = 1;
    static constexpr std::int32_t kRegisterDialog = 130;
    static constexpr std::int32_t kLoadDialog = 604;
    static constexpr int kSlots = 6;

    static constexpr std::int32_t kOk = 1;
    static constexpr std::int32_t kTree = 1000;
    static constexpr std::int32_t kPageBar = 4464;
    static constexpr std::int32_t kFirstLabel = 4470;    // 4470-4475; radio buttons when loading
    static constexpr std::int32_t kFirstPreview = 4480;  // 4480-4485
    static constexpr std::int32_t kFileCount = 4491;
    static constexpr std::int32_t kSpin = 4494;
    static constexpr std::int32_t kFactorX = 4496;
    static constexpr std::int32_t kAngle = 4497;
    static constexpr std::int32_t kFactorY = 4501;
    static constexpr std::int32_t kName = 4502;
    static constexpr std::int32_t kFolder = 4506;

    static constexpr char kNewName[] = "NewParts.xdf";

    // placement: the command engine's record (not owned). inst: the installation the part files
    // are read with (not owned, may be null). root: the library's top folder as the file system
    // takes it (UTF-8).
    CKivPartsDialog(int mode, PartsPlacement& placement, CKivInst* inst, std::string root);
    ~CKivPartsDialog();
    CKivPartsDialog(const CKivPartsDialog&) = delete;
    CKivPartsDialog& operator=(const CKivPartsDialog&) = delete;

    int GetMode() const { return mode_; }
    std::int32_t GetDialogId() const { return mode_ == kRegister ? kRegisterDialog : kLoadDialog; }

    // The window the dialog runs in, from its opening to its end; both null: none.
    void SetWindow(KivPageControls* controls, KivPartsWindow* window);

    // Fills the tree and opens the library's top folder.
    void OnInitDialog();
    // A notification of the plain controls: the radio buttons of the parts (loading) and the
    // file-name edit (registering).
    void OnNotify(std::int32_t id, KivPageNotify code);
    // The user selected the tree item of param.
    void OnFolderChanged(int param);
    // A request of the page scroll bar; thumb is the new position of a Thumb request.
    void OnPageScroll(KivScrollRequest request, int thumb);
    // The spin serves as two step buttons: it reports the position it moved to (0..1, held at
    // its ends) and is put back so that the next press moves again. 0: the next mark; 1: the
    // previous one.
    void OnSpin(int position);
    // The part of a slot was chosen (loading).
    void OnPartClicked(int slot);
    void OnNameChanged();
    // The values of the controls taken: true to end with OK; false (after the message, with the
    // edit focused) for a number that cannot be read. A name to register under gets ".xdf"
    // when it does not end in it (in any case), so that the library lists the part.
    bool OnOK();

    // folder + '/' + file name: the part to place, or the file to register under.
    CKivStream GetPath() const;
    const CKivStream& GetFolder() const { return folder_; }
    const CKivStream& GetFileName() const { return fileName_; }
    const std::vector<CKivStream>& GetFileNames() const { return fileNames_; }
    const std::vector<CKivPoint>& GetMarks() const { return marks_; }
    int GetMarkIndex() const { return markIndex_; }
    // The slot of the chosen part; -1 for none.
    int GetChosenSlot() const { return chosen_; }
    const CKivAtomWnd& GetPreview(int slot) const { return previews_[slot]; }

    // The order of folders among their siblings in the tree: by their texts, without regard to
    // ASCII case.
    static bool TreeOrder(const CKivStream& a, const CKivStream& b);

private:
    struct Folder {
        CKivStream path;     // CP932
        std::string fsPath;  // UTF-8
    };

    void AddSubfolders(int parent, const Folder& folder, std::vector<std::string>& visited);
    void ListFiles(const std::string& fsFolder);
    void ShowPage();
    void SetMark(int index);
    bool UpdateData(bool save);

    int mode_;
    PartsPlacement& placement_;
    CKivInst* inst_;
    std::string root_;
    CKivStream folder_;
    CKivStream fileName_;
    std::vector<Folder> folders_;  // by tree item param
    std::vector<CKivStream> fileNames_;
    std::vector<CKivStream> filePaths_;
    std::vector<CKivPoint> marks_;
    int markIndex_ = 0;
    std::array<CKivAtomWnd, kSlots> previews_{CKivAtomWnd(-1), CKivAtomWnd(-1), CKivAtomWnd(-1),
                                              CKivAtomWnd(-1), CKivAtomWnd(-1), CKivAtomWnd(-1)};
    int chosen_ = -1;
    KivPageControls* c_ = nullptr;
    KivPartsWindow* w_ = nullptr;
};

// The question before a part file is overwritten: the path is shown; OK means overwrite.
class KIV_CORE_API CKivPartsSaveDialog {
public:
    static constexpr std::int32_t kDialog = 605;
    static constexpr std::int32_t kPath = 4510;

    explicit CKivPartsSaveDialog(CKivStream path) : path_(std::move(path)) {}
    const CKivStream& GetPath() const { return path_; }
    void OnInitDialog(KivPageControls& c) const { c.SetText(kPath, path_); }

private:
    CKivStream path_;
};
