#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/engine/KivCoreApi.h"
#include "app/engine/document/KivCompoundFile.h"
#include "app/engine/document/KivDocView.h"
#include "app/engine/document/KivKeptFile.h"
#include "app/engine/view/KivViewDocument.h"
#include "app/engine/view/KivDisplayIndex.h"
#include "base/CKivNarrow.h"
#include "base/CKivRect.h"
#include "base/CKivList.h"
#include "base/CKivStream.h"
#include "model/settings/CKivConfig.h"

class CKivInst;
class CKivObOle;
class CKivObject;
class CKivOleItem;
class CKivViewState;
class KivDocumentHost;

// A settings page bound to one section of a document. The settings sheet makes the pages; the
// document keeps them as long as it lives.
class KIV_CORE_API CKivDocPage {
public:
    virtual ~CKivDocPage();
};

// The document's page slots, one per settings section, in the order the sheet shows them.
enum class KivDocPageSlot { Grid, Info, Number, Style, Paper, Text, Size, Print, Layer };
inline constexpr std::size_t kKivDocPageSlots = 9;

// One open drawing: the drawing itself (its CKivConfig base: sections, layers, history), its
// embedded items, its selection and its settings pages, and the pair of files it lives in.
//
// On disk a drawing is two files of one stem in one folder: the .kiv the user opens and saves, a
// compound file holding the embedded items, and beside it the .xdf, the drawing proper in the
// XDF 4.00 text format. Paths are CP932 (folders may be divided by '\' or '/'), as the program's
// texts hold them.
//
// A document joins the application's list of open drawings when it is made and leaves it when it
// is destroyed, so a handle from a plug-in is never taken for a document that is gone.
class KIV_CORE_API CKivDoc : public CKivConfig,
                            public KivViewDocument,
                            private CKivOleResolver {
public:
    // Loads the new-drawing defaults from the profile. inst must outlive the document; host
    // (may be null: no messages, no dialogs) too.
    explicit CKivDoc(CKivInst& inst, KivDocumentHost* host = nullptr);
    ~CKivDoc() override;

    CKivInst& GetInst() const { return inst_; }
    KivDocumentHost* GetHost() const { return host_; }

    // The .kiv the document was opened from or last saved to; empty for a new drawing.
    const CKivStream& GetPathName() const { return pathName_; }
    // Also makes the file name (without its folder) the title.
    void SetPathName(const CKivStream& path);
    const CKivStream& GetTitle() const { return title_; }
    void SetTitle(const CKivStream& title) { title_ = title; }

    // Only the flag: a changed embedded item does not count. Every change a user makes to the
    // drawing sets it: elements written, edited or deleted (the plug-in interface, parts),
    // undo and redo, and the drawing's settings (settings sheet, bars, layer display, print
    // settings). Reading or saving the pair clears it.
    int IsModified() const { return modified_; }
    // Setting the flag also counts a change: a save marks the drawing saved only when no change
    // came while it ran, as it wrote the state of its start.
    void SetModifiedFlag(int modified = 1) {
        if (modified != 0) ++changes_;
        modified_ = modified != 0 ? 1 : 0;
    }
    // Before the drawing is closed: a modified drawing asks the user whether to save it (Yes
    // saves as File > Save does, No drops the changes). 1 when the drawing may close, 0 when
    // the user cancelled or the save did not happen.
    int SaveModified();

    // A new drawing: path and modified flag cleared (the defaults came with the constructor).
    int OnNewDocument();
    // Reads the pair of the .kiv path: the embedded items, then the .xdf. 0, with a message,
    // when the .kiv or the .xdf cannot be read at all. A .xdf that breaks off, or holds
    // elements that cannot be read, opens with what was read, after one message that says so
    // (counting the elements) and names the file the next save keeps the damaged .xdf as, as it
    // keeps a damaged .kiv. Either way the drawing is not modified: it is what the files hold.
    // Every OLE element is relinked to its item; one whose item is missing keeps no item.
    //
    // Both files carry the mark of the save that wrote them. A pair whose marks differ was not
    // saved together: when a save was stopped between putting the .xdf and the .kiv in place,
    // the .kiv it had made ready still lies beside the old one, and the open completes that save
    // with it. Otherwise, and whenever frames and items do not match, the user is told which;
    // items no frame shows are kept and saved again. An empty path does nothing and succeeds.
    int OnOpenDocument(const CKivStream& path);
    // Writes the pair as one: both files are made ready beside the old ones and put on the disk,
    // then the .xdf and after it the .kiv take their names. Until the .xdf is in place a failure
    // or a crash leaves the old pair; after that, the new pair or a .kiv ready to complete it.
    // Leftovers of earlier saves that were stopped are removed once the pair is in place. A name
    // ending in ".xdf" (its own pair) is refused. 1 clears the modified flag. An empty path does
    // nothing and succeeds.
    int OnSaveDocument(const CKivStream& path);
    // Save, Save As (path null, replace 1) and Save Copy As (path null, replace 0). Without a
    // path the user chooses a name in the save dialog, offered ProposedSaveName; Cancel gives 0.
    // A chosen name without an extension takes ".kiv"; when either file of its pair exists the
    // user is asked, naming it, before it is replaced (No offers the dialog again). A failed
    // save says why and removes only what it made of a pair that did not exist before. With
    // replace the document takes the saved name and the name goes first in the recent-file
    // list; a copy leaves name and modified flag.
    int DoSave(const CKivStream* path, int replace);
    // File > Save: to the document's own file, or as Save As when it has none.
    int DoFileSave();

    // The name the save dialog offers: the document's path; for the first save of a new
    // drawing (replace set) its title up to the first of " #%;/\", with ".kiv", in the
    // installation's drawing folder.
    CKivStream ProposedSaveName(int replace) const;
    // The .xdf beside a .kiv: the file name's extension (from its last '.') replaced by ".xdf",
    // or ".xdf" appended when the file name has none; a '.' in a folder name is not an
    // extension.
    static CKivStream GetXdfPath(const CKivStream& kivPath);

    // Writes the drawing (not its embedded items) as Backup.xdf in the program folder; path,
    // title and modified flag stay. A failure is ignored: the backup is a convenience.
    void SaveBackup();
    // The backup rule at the start of a command (other than the running one): with the
    // installation's BackupFlag set, the backup counter steps, and when it reaches BackupCount
    // the drawing is backed up. 1 when it was.
    int BackupIfDue();
    // program folder + "Backup.xdf"; appFolder ends with its '/'.
    static CKivStream GetBackupPath(const CKivStream& appFolder);

    // The embedded items, in the document's order (the order they are saved in).
    const std::vector<std::unique_ptr<CKivOleItem>>& GetOleItems() const { return items_; }
    // Takes the item over, gives it a fresh id and returns it.
    CKivOleItem* AddOleItem(std::unique_ptr<CKivOleItem> item);
    // Deletes the item; elements naming its id find nothing from then on.
    void RemoveOleItem(CKivOleItem* item);
    // The first item, in the document's order, whose id is id; null for 0 or when none is.
    CKivOleItem* FindOleItem(std::uint32_t id) const override;
    // The first live OLE element of the drawing (groups searched) showing the item id; null for
    // 0 or when none does.
    CKivObOle* FindOleElement(std::uint32_t id) const;
    // The next of the document's item ids; 0 is never given.
    std::uint32_t NewItemId();
    // A copy of an OLE element made for this document from an element of source (this one or
    // another) still names the source's item: it gets an item of its own, a clone of that one,
    // so that editing either leaves the other alone. Without a source item it shows none.
    void GiveOwnOleItem(CKivObOle& copy, const CKivDoc& source);

    // The selected elements in selection order; the document does not own them.
    CKivList<CKivObject*>& GetSelectionList() { return selection_; }
    const CKivList<CKivObject*>& GetSelectionList() const override { return selection_; }

    // --- What its views show (KivViewDocument) --------------------------------------------------
    const CKivConfig& GetDrawing() const override { return *this; }
    // Printer-sheet millimetres per paper millimetre, by the print settings' PrintMagFlag: 2
    // PrintRatio percent, 1 the installation's paper PrintPaper over the paper (the tighter
    // axis), 0 the printer's sheet over the paper likewise; 1 for any other flag, for a size
    // that is not known yet and for a paper of no size.
    double GetPrintScale() const override;
    // The application printer's sheet, as the host knows it: (0, 0) without a host or before
    // a printer answered.
    CKivPoint GetPrinterSheetSize() const override;
    CKivPoint GetReferencePoint() const override { return Grid.Reference; }
    KivDisplayIndex& GetDisplayIndex() const override { return index_; }

    // The settings page of one section; null until the settings sheet made it. The document
    // owns the page it is given.
    CKivDocPage* GetPage(KivDocPageSlot slot) const;
    void SetPage(KivDocPageSlot slot, std::unique_ptr<CKivDocPage> page);
    // The settings sheet of the drawing, through the host (none: Cancel); then the views take the
    // layers again, whatever the result. The sheet's result: 1 OK, 2 Cancel.
    int EditSettings();

    // --- Views, undo and redo, selection, snapping ----------------------------------------------
    // The views showing the document (not owned), in the order they joined. Adding one twice
    // or removing one that is not there does nothing.
    void AddView(KivDocView* view);
    void RemoveView(KivDocView* view);
    const std::vector<KivDocView*>& GetViews() const { return views_; }
    // The command engine's seam around undo and redo: called with 0 before (to end the running
    // command) and 1 after (to start it again). Empty: nothing is called.
    void SetUndoHook(std::function<void(int after)> hook) { undoHook_ = std::move(hook); }
    // Called by UpdateLayers before the views rebuild their layer flags, so the frame's layer
    // and style bars take the document again.
    void SetLayerBarHook(std::function<void()> hook) { layerBarHook_ = std::move(hook); }

    // One step back or forward through the history, redrawn in every view; the selection is
    // cleared first. Either changes the drawing: it is modified.
    void Undo();
    void Redo();
    // Takes back what was added since the history held count records, as undos would, and
    // deletes it instead of keeping it for a redo: the work of a command that failed half way.
    // The modified flag becomes modified. Nothing happens when the history is no longer.
    void Withdraw(int count, int modified);
    // The cores: out gets the records undone, or the records redone without the boundary.
    void UndoRecords(CKivList<CKivObject*>& out);
    void RedoRecords(CKivList<CKivObject*>& out);

    // A group stands for its members, recursively. Select appends even an element already
    // selected; Deselect removes the first occurrence.
    void Select(CKivObject* object);
    void Deselect(CKivObject* object);
    // Every element of every display list, layer by layer, whatever the views' flags.
    void SelectAll();
    void ClearSelection();
    void GetSelection(CKivList<CKivObject*>& out) const;
    // Appends the elements that pass the filter, lie on a layer searchable in the view, and
    // whose area test against the rectangle meets the installation's area mask.
    void SelectInArea(const CKivViewState& view, const CKivRect& area,
                      CKivList<CKivObject*>& out, const CKivNarrow& filter);
    // The element strictly nearer than the view's pick radius, on a searchable layer and
    // passing the filter; of equals the first in layer and display order. Null for none.
    CKivObject* PickObject(const CKivViewState& view, const CKivPoint& point,
                           const CKivNarrow& filter);

    // The element's area is brought up to date in every visible view: each view draws it again
    // from the drawing as it stands when it next shows it. The draw mode (0 normal, 1 selected,
    // 2 erased) says what changed.
    void DrawObject(const CKivObject* object, int mode);
    // Mode 0 (DrawList) or 2 (EraseList); groups stand for their members, recursively. The road
    // of every change of the display: elements put on or taken off it, and elements an edit
    // changes where they stand, erased before the edit and drawn after it. The index learns of
    // each element as well.
    void DrawList(const CKivList<CKivObject*>& objects);
    void EraseList(const CKivList<CKivObject*>& objects);
    void DrawFeedback();
    // Takes the marks and guides away in every view, moves the point, draws them again.
    void SetReferencePoint(const CKivPoint& point);
    void UpdateLayers();
    // After a change of the whole drawing (settings, paper): every view takes layers, extent
    // and scroll ranges again and is redrawn.
    void UpdateAllViews();
    // Each view's extent: the paper in normal display, the printer's sheet in preview.
    void UpdateViewExtents();

    // The installation's snap mode applied to point (in and out), then the Unfind rule:
    // 1 accepted, 0 refused (the point unchanged).
    int Snap(CKivPoint& point, const CKivViewState& view);
    // Each writes the point only when it finds something; 1 found, 0 not (SnapAuto: always 1).
    int SnapAuto(CKivPoint& point, const CKivViewState& view);
    int SnapEnd(CKivPoint& point, const CKivViewState& view);
    int SnapCross(CKivPoint& point, const CKivViewState& view);
    int SnapNearest(CKivPoint& point, const CKivViewState& view);
    int SnapCenter(CKivPoint& point, const CKivViewState& view);
    int SnapMiddle(CKivPoint& point, const CKivViewState& view);
    int SnapReference(CKivPoint& point, const CKivViewState& view);

private:
    void DrawTree(const CKivObject* object, int mode);
    // The display-list elements of each searchable layer whose bound meets the box, in layer
    // and display order.
    void Candidates(const CKivViewState& view, const CKivRect& box,
                    std::vector<const CKivObject*>& out);
    int SnapPicked(CKivPoint& point, const CKivViewState& view, std::uint32_t mask, int mode);

    std::vector<KivDocView*> views_;
    std::function<void(int)> undoHook_;
    std::function<void()> layerBarHook_;
    // The views', picks' and snaps' one index; told of every element the redraw road passes.
    mutable KivDisplayIndex index_;

private:
    using Items = std::vector<std::unique_ptr<CKivOleItem>>;
    // What an open found that does not belong together.
    struct PairMismatch {
        bool marks = false;                        // the files were not saved together
        std::vector<const CKivObOle*> frames;      // frames whose saved item is not there
        std::vector<const CKivOleItem*> items;     // items no frame names (kept)
        std::vector<CKivStream> unread;            // names of item records not read
        // Why the .kiv could not be read, or only in part, and the name (CP932, no folder) its
        // bytes are kept under before a save replaces it; empty when they are not kept.
        KivCompoundDamage damage = KivCompoundDamage::None;
        CKivStream kept;
        bool Any() const {
            return marks || !frames.empty() || !items.empty() || !unread.empty() ||
                   damage != KivCompoundDamage::None;
        }
    };

    // A file of the pair an open could not read whole: the file (UTF-8, links followed), which
    // file it was when opened, and the name it is to be kept under.
    struct DamagedFile {
        std::string file;
        KivFileIdentity identity;
        std::string kept;  // UTF-8, beside the file
    };

    // What a .kiv holds: its items, the mark of the save that wrote it (empty when it has none)
    // and the names of the item records that were not read.
    struct ItemsRead {
        Items items;
        std::string mark;
        std::vector<CKivStream> unread;
        // Why the file could not be read, or only in part; the items that could are there.
        KivCompoundDamage damage = KivCompoundDamage::None;
        // A sound compound file without the archive: some other program's file.
        bool noArchive = false;
        int openErrno = 0;  // the file could not be opened at all
    };
    // Reads the .kiv at path (UTF-8): true when it was read, whole or in part (damage then says
    // why not whole; an item whose bytes cannot all be read is left out, never kept empty).
    // False when it is no compound file or cannot be opened. With a mark wanted only a whole
    // file of that mark is read: a stopped save's file is used whole or not at all. Each storage
    // is read once, by the first record naming it, and all the bytes read are at most what
    // the file's sectors in use hold: a record naming a storage read already, or data the file
    // cannot hold, is not read and is listed.
    bool ReadItems(const std::string& path, ItemsRead& read, std::string_view wantedMark = {});
    // Before a save replaces file (UTF-8), the damaged file of the pair this drawing was opened
    // from, its bytes are kept under their own name beside it, so that no save destroys what
    // could not be read. True when there is nothing to keep or it is kept; false, with error
    // set, when it could not be.
    static bool KeepDamaged(std::optional<DamagedFile>& damaged, const std::string& file,
                            int& error);
    // Notes file (UTF-8) of the pair being opened as damaged, to be kept by the next save that
    // replaces it: the name it will be kept under (CP932, without its folder), chosen now so
    // that the open can say it; empty when an empty file holds nothing to keep.
    static CKivStream NoteDamaged(const std::string& file, std::optional<DamagedFile>& damaged);
    // The bytes of the .kiv holding the items that are not blank, and the save's mark.
    bool WriteItems(std::string& bytes, const std::string& mark);
    // OnSaveDocument for a path already converted: kivFile is path (CP932) as the file system
    // takes it (UTF-8), nullopt when it cannot be a file name. error receives the errno of a
    // failure when one is known.
    int SavePair(const CKivStream& path, const std::optional<std::string>& kivFile, int& error);
    // Reads or writes the .xdf (CKivXdf4Document's mode) as LoadXdf4 and SaveXdf4 do, with the
    // busy pointer and, when it takes long, the share done in the status bar.
    int RunXdf(const CKivStream& xdf, int mode, std::size_t* stoppedShort = nullptr,
               std::size_t* unread = nullptr);
    // The .kiv an interrupted save made ready beside kivFile for the .xdf with mark, whatever
    // process wrote it: what it holds, and it takes its place when no save still holds it.
    // False when there is none.
    bool CompleteInterruptedSave(const std::string& kivFile, const std::string& mark,
                                 ItemsRead& read);
    // Pairs every OLE element with the loaded item of its saved id; each item serves the first
    // element that names it and takes a fresh id, every other element keeps none. Items that
    // serve none are kept. Adds to mismatch what does not match.
    void RelinkOleItems(PairMismatch& mismatch);
    void ReportMismatch(const CKivStream& path, const PairMismatch& mismatch) const;
    void ShowMessage(const CKivStream& text) const;

    CKivInst& inst_;
    KivDocumentHost* host_;
    std::array<std::unique_ptr<CKivDocPage>, kKivDocPageSlots> pages_;
    CKivList<CKivObject*> selection_;
    // Destroyed before the drawing's history, which the items' elements live in.
    std::vector<std::unique_ptr<CKivOleItem>> items_;
    std::uint32_t lastItemId_ = 0;
    std::optional<DamagedFile> damaged_;     // the .kiv
    std::optional<DamagedFile> damagedXdf_;
    CKivStream pathName_;
    CKivStream title_;
    int modified_ = 0;
    std::uint64_t changes_ = 0;  // every SetModifiedFlag that set the flag
};
