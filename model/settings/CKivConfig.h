#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "base/CKivList.h"
#include "base/CKivPoint.h"
#include "base/CKivRect.h"
#include "model/KivObjApi.h"
#include "model/settings/CKivCfGrid.h"
#include "model/settings/CKivCfInfo.h"
#include "model/settings/CKivCfLayer.h"
#include "model/settings/CKivCfNumber.h"
#include "model/settings/CKivCfPaper.h"
#include "model/settings/CKivCfPrint.h"
#include "model/settings/CKivCfSize.h"
#include "model/settings/CKivCfStyle.h"
#include "model/settings/CKivCfText.h"

class CKivArchive;
class CKivInst;
class CKivLayer;
class CKivNode;
class CKivObject;
class CKivOleItem;  // the program's embedded-object item; the model never looks inside
class CKivStream;

// Conversion codes of ChangePoint and ChangeDouble.
inline constexpr int KIV_REAL_TO_PAPER = 'P';  // 80
inline constexpr int KIV_PAPER_TO_REAL = 'R';  // 82

// What the program's views do while an undo or redo step runs. Each list holds exactly the
// objects that left or came onto a display list (pointers only) and is emptied after the call.
class KIV_OBJ_API CKivStepView {
public:
    virtual ~CKivStepView();
    virtual void Erase(const CKivList<CKivObject*>& objects) = 0;
    virtual void Draw(const CKivList<CKivObject*>& objects) = 0;
};

// Finds the program's embedded-object item saved under an id. The drawing keeps only the 32-bit
// ids (an item's address does not fit in them); the program, which owns the items, answers.
class KIV_OBJ_API CKivOleResolver {
public:
    virtual ~CKivOleResolver();
    // Null when no item has the id.
    virtual CKivOleItem* FindOleItem(std::uint32_t id) const = 0;
};

// One drawing apart from its embedded items: the nine settings sections, the history of
// everything drawn or edited (elements, edit records and undo-step boundaries, in the order they
// were added), the redo list, and the per-layer display lists the views draw from. It converts
// between the real coordinates of commands and the paper millimetres of elements.
//
// The drawing owns every object of its history and redo list. The lists change only through its
// operations (HistoryAdd, UndoStep, RedoStep), which keep the indexes beside them: an object is
// found by its number, and the bounds of the display are known, without walking the history.
class KIV_OBJ_API CKivConfig {
public:
    CKivCfGrid Grid;
    CKivCfInfo Info;
    CKivCfSize Size;
    CKivCfStyle Style;
    CKivCfPaper Paper;
    CKivCfText Text;
    CKivCfNumber Number;
    CKivCfPrint Print;
    CKivCfLayer Layer;

    // The sections' constructor values and empty lists; the profile defaults come with Load.
    CKivConfig();
    // The history and the redo list would be deleted twice: a drawing is never copied.
    CKivConfig(const CKivConfig&) = delete;
    CKivConfig& operator=(const CKivConfig&) = delete;
    // Deletes the history from its tail to its head, then the redo list likewise.
    virtual ~CKivConfig();
    // The binary archive of the drawing, in the archive's direction: stores the sections and the
    // live elements, or loads them (sections replace theirs, elements are appended to the
    // history as one undo step). inst goes to every element loaded. Throws CKivArchiveException:
    // BadFormat for an archive that is not a drawing (the drawing unchanged), EndOfFile for one
    // cut short (what was appended stays), WriteFailed when the stream refuses bytes.
    virtual void Serialize(CKivInst* inst, CKivArchive& ar);

    CKivCfGrid* GetGrid() { return &Grid; }
    CKivCfInfo* GetInfo() { return &Info; }
    CKivCfSize* GetSize() { return &Size; }
    CKivCfStyle* GetStyle() { return &Style; }
    CKivCfPaper* GetPaper() { return &Paper; }
    CKivCfText* GetText() { return &Text; }
    CKivCfNumber* GetNumber() { return &Number; }
    CKivCfPrint* GetPrint() { return &Print; }
    CKivCfLayer* GetLayer() { return &Layer; }

    // Appends the object, taking it over, and deletes every record of the redo list. Null, or an
    // object that a drawing holds already, is refused.
    void HistoryAdd(CKivObject* object);
    int HistoryCount() const { return history_.GetCount(); }
    // Null when the history is empty.
    CKivNode* HistoryHead() const { return history_.GetHeadPosition(); }
    // The object at position, which must not be null; position moves on (null after the last).
    CKivObject* HistoryNext(CKivNode*& position) const { return history_.GetNext(position); }
    // The number of records on the redo list.
    int UndoCount() const { return redo_.GetCount(); }
    // For walking; the next record to redo is the tail of the redo list.
    const CKivList<CKivObject*>& GetHistory() const { return history_; }
    const CKivList<CKivObject*>& GetRedo() const { return redo_; }
    // Closes the step of what was added since the last boundary with a new boundary (built with
    // inst) and returns it. A step that closes nothing adds no boundary and gives null: an empty
    // history, or one that ends in a boundary. Such a boundary would offer an undo that changes
    // nothing but marks the drawing changed, and it would drop what could still be redone.
    CKivObject* CloseStep(CKivInst* inst);

    // Undoes the last step: the boundary at the tail of the history moves to the redo list, then
    // each record before it, back to the previous boundary (which stays), runs its undo hooks
    // and moves to the redo list and to undone. view (may be null) erases and draws what the
    // hooks took off or put on display. 0 when the history is empty.
    int UndoStep(CKivStepView* view, CKivList<CKivObject*>& undone);
    // Redoes one step: records move back from the tail of the redo list, running their redo
    // hooks, until one boundary has moved; every other record goes to redone too. 0 when the
    // redo list is empty.
    int RedoStep(CKivStepView* view, CKivList<CKivObject*>& redone);
    // Deletes every record of the redo list: work that was withdrawn is not kept for a redo.
    void DeleteRedo();

    // Numbers the history 0, 1, 2, ... from its head, deleted elements and records included.
    void MakeNumber();
    // The first history object carrying the number; null when none does, and always for
    // KIV_NO_NUMBER.
    CKivObject* FindNumber(std::int32_t number) const;

    // The entries of all display lists together.
    int DisplayCount() const;
    // Puts the object on its layer's display list (a group: its members, recursively) and
    // appends to changed what was newly put there. An object on no layer, or on a layer number
    // outside the table, is never displayed.
    void DisplayAppend(CKivObject* object, CKivList<CKivObject*>& changed);
    // Takes the object (a group: its members) off its layer's display list and appends to
    // changed what was taken off.
    void DisplayRemove(CKivObject* object, CKivList<CKivObject*>& changed);
    // The union of the bounds of all displayed elements that are not the null box; the null box
    // when there is none.
    CKivRect DisplayObjectRect() const;

    // KIV_REAL_TO_PAPER: p * ratio * unit factor + origin; KIV_PAPER_TO_REAL: the inverse; any
    // other code: p as it is.
    CKivPoint ChangePoint(int code, const CKivPoint& p) const;
    // Lengths: as ChangePoint without the origin.
    double ChangeDouble(int code, double v) const;
    // The grid origin (paper mm) and the scale ratio of the paper section.
    CKivPoint GetOrigin() const { return Grid.Origin; }
    double GetRatio() const { return Paper.Scale.GetDouble(); }

    // The defaults of new drawings from the application profile ("Config" and "Layer").
    void Load();
    // Stores the current sections as the defaults of new drawings.
    void Save();

    // Reads an XDF 4.00 drawing file (path CP932) into this drawing: sections replace theirs,
    // elements are appended to the history, each element list closing its undo step. inst goes
    // to every element read. 1 when the whole file was read; 0 when it is not such a file (the
    // drawing unchanged) or breaks off (what was read stays). Throws CKivFileException when the
    // file cannot be opened.
    // stoppedShort, when given, gets the elements read when reading stopped because the process
    // was running short of memory (the result is 0 then), else 0.
    int LoadXdf4(CKivInst* inst, const CKivStream& path, std::size_t* stoppedShort = nullptr);
    // Writes this drawing as an XDF 4.00 file (numbering the history): 1 when every line was
    // written and the file took the place of the named one; 0 leaves a file of that name as it
    // was. Throws CKivFileException when the file cannot be created.
    int SaveXdf4(CKivInst* inst, const CKivStream& path);

    // The mark of the save that wrote the drawing's pair: SaveXdf4 writes it into the file when
    // it is not empty, LoadXdf4 takes it from a file that has one (32 hexadecimal digits). The
    // program writes the same mark into the other file of the pair, so that it can tell files
    // written together from files that were not.
    const std::string& GetPairStamp() const { return pairStamp_; }
    void SetPairStamp(std::string stamp) { pairStamp_ = std::move(stamp); }

    // The program, which owns the embedded items, answers for their ids; null detaches it.
    void SetOleResolver(const CKivOleResolver* resolver) { oleResolver_ = resolver; }
    // Null for id 0, without a resolver, or when no item has the id.
    CKivOleItem* FindOleItem(std::uint32_t id) const;

private:
    friend class CKivObject;

    // The layer the object is displayed on, or would be: null for no layer or a number outside
    // the table.
    CKivLayer* DisplayLayer(const CKivObject& object) const;

    void EnterHistory(CKivObject* object);
    void LeaveHistory(CKivObject* object);
    void IndexNumber(CKivObject* object) const;
    // The index's entry for the number; null when there is none.
    CKivObject* IndexedNumber(std::int32_t number) const;
    void RebuildNumberIndex() const;
    // Called by objects whose number or bound changed.
    void NumberChanged() { numberIndexValid_ = false; }
    void BoundChanged(const CKivObject& object, const CKivRect& before);

    // One (layer, display count) pair per layer of the table: the display as the cached bound
    // last saw it, so that a table replaced behind the drawing's back is noticed.
    std::vector<std::pair<const CKivLayer*, int>> DisplayShape() const;
    // Adds a bound to the cached union, skipping the null box as DisplayObjectRect does.
    void CacheExtend(const CKivRect& bound) const;

    CKivList<CKivObject*> history_;
    CKivList<CKivObject*> redo_;

    // The first history object carrying each number; valid while numberIndexValid_. Numbers
    // are mostly 0, 1, 2, ... (after MakeNumber and in the files this program writes): those
    // index a vector, null where no object carries the number; the others, and numbers far
    // beyond the vector's end, which a damaged file may give, go to the map.
    mutable std::vector<CKivObject*> byDenseNumber_;
    mutable std::unordered_map<std::int32_t, CKivObject*> bySparseNumber_;
    mutable bool numberIndexValid_ = true;

    // The bound of the display; valid while displayRectValid_ and the table has the shape saved.
    mutable CKivRect displayRect_;
    mutable bool displayRectValid_ = true;
    mutable std::vector<std::pair<const CKivLayer*, int>> displayShape_;

    const CKivOleResolver* oleResolver_ = nullptr;
    std::string pairStamp_;
};
