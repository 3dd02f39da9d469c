#include "app/engine/parts/KivPartsTools.h"

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "app/engine/CKivAppCore.h"
#include "app/engine/command/CKivCommandEngine.h"
#include "app/engine/document/CKivDoc.h"
#include "app/engine/command/CKivInputHandler.h"
#include "app/engine/document/KivDocumentHost.h"
#include "app/engine/document/KivSaveFailure.h"
#include "app/engine/command/KivEngineHost.h"
#include "app/engine/KivFolders.h"
#include "app/engine/KivResourceText.h"
#include "app/engine/parts/CKivPartsDialog.h"
#include "app/engine/view/CKivViewState.h"
#include "base/CKivFile.h"
#include "base/CKivFileException.h"
#include "base/CKivList.h"
#include "base/CKivNarrow.h"
#include "model/elements/CKivObject.h"
#include "model/settings/CKivInst.h"
#include "model/settings/CKivParts.h"
#include "platform/FilePath.h"
#include "platform/ReplaceFile.h"

namespace {

// String resources of the program.
constexpr unsigned kNoMark = 40437;
constexpr unsigned kHoldsObject = 40438;
constexpr unsigned kNotSaved = 40439;  // %1: the part file
constexpr unsigned kPickPrompt = 40441;
constexpr unsigned kNothingThere = 40442;
constexpr unsigned kNoGroup = 40443;
constexpr unsigned kFileNotOpened = 192;
constexpr unsigned kPartTooLarge = 263;  // %1: the part file

constexpr int kOk = 1;

void Message(const CKivDoc& document, const CKivStream& text) {
    if (KivDocumentHost* host = document.GetHost()) host->ShowMessage(text);
}

// The part file that could not be written and, on the line below, why (error: the errno).
void NotSaved(const CKivDoc& document, const CKivStream& path, int error) {
    CKivStream text = KivLoadText(kNotSaved, path);
    std::vector<std::string> files;
    if (std::optional<std::string> file = kiv::platform::FileSystemPath(path.Str()))
        files.push_back(std::move(*file));
    if (const CKivStream cause = KivSaveFailureCause(error, files); !cause.IsEmpty())
        text = text + "\n" + cause;
    Message(document, text);
}

// Ends the running command and enters the mode with nothing of the old one left on the screen;
// the part's frame is first drawn by the next move, which is where the engine's overlay starts.
void Enter(CKivCommandEngine& engine, std::int32_t mode) {
    engine.UnloadCommand();
    if (CKivDoc* shown = engine.GetRubberDocument()) shown->DrawFeedback();
    engine.SetMode(mode);
    engine.GetHost().RefreshStatus();
    engine.GetInputHandler().SetDragFlag(0);
    // A press before any move then finds no frame to take away, and draws none.
    engine.GetRubber().document = nullptr;
}

// The group's elements, groups stood for by their members, in the order selecting the group
// lists them.
void Members(CKivObject* group, CKivList<CKivObject*>& out) {
    std::vector<std::pair<const CKivList<CKivObject*>*, CKivNode*>> stack;
    stack.emplace_back(&group->GetMember(), group->GetMember().GetHeadPosition());
    while (!stack.empty()) {
        CKivNode*& pos = stack.back().second;
        if (pos == nullptr) {
            stack.pop_back();
            continue;
        }
        CKivObject* object = stack.back().first->GetNext(pos);
        if (object == nullptr) continue;
        if (object->GetId() == OB_COMPOSE)
            stack.emplace_back(&object->GetMember(), object->GetMember().GetHeadPosition());
        else
            out.AddTail(object);
    }
}

void Place(CKivDoc& document, CKivCommandEngine& engine, const CKivPoint& point) {
    const PartsPlacement& p = engine.GetPartsPlacement();
    CKivObject* group = nullptr;
    const CKivParts part(&document.GetInst(), p.filePath);
    try {
        group = part.Load(&document, point, p.basePoint, p.factors, p.rotation);
    } catch (const CKivFileException& error) {
        // Gone since it was chosen: nothing is placed, and the user hears why.
        CKivStream text = KivLoadText(kFileNotOpened);
        Message(document, text + CKivStream("\n") + error.GetFileName());
    }
    // A part too large to place and still go on working is not placed at all; the user learns
    // that it is the memory, not the file, that stopped it.
    if (group == nullptr && part.StoppedShortOfMemory())
        Message(document, KivLoadText(kPartTooLarge, p.filePath));
    if (group == nullptr) return;
    CKivList<CKivObject*> placed;
    placed.AddTail(group);
    document.DrawList(placed);
    document.SetModifiedFlag();
}

// The dialog in register mode, the question before an existing file is replaced, and the write.
void SaveGroup(CKivDoc& document, CKivCommandEngine& engine, CKivObject* group) {
    KivDocumentHost* host = document.GetHost();
    if (host == nullptr) return;
    CKivPartsDialog dialog(CKivPartsDialog::kRegister, engine.GetPartsPlacement(),
                           &document.GetInst(), KivPartsRoot(document.GetInst()));
    if (host->RunPartsDialog(dialog) != kOk || dialog.GetFileName().IsEmpty()) return;
    const CKivStream path = dialog.GetPath();
    CKivFile probe;
    if (probe.Open(path, CKivFile::kReadText) != 0) {
        probe.Close();
        CKivPartsSaveDialog ask(path);
        if (host->RunPartsSaveDialog(ask) != kOk) return;
    }
    // Only the group is written, whatever else the drawing has selected.
    CKivList<CKivObject*> members;
    Members(group, members);
    int saved = 0;
    int error = 0;
    {
        // The file is put in place by a batch of its own, which learns why any step of the
        // write failed (the file tells only that it did).
        kiv::platform::FileReplacementBatch batch;
        try {
            saved = CKivParts(&document.GetInst(), path).Save(&document, members);
        } catch (const CKivFileException& e) {
            saved = 0;
            error = e.GetOsError();
        }
        if (saved != 0 && !batch.Commit()) saved = 0;
        if (error == 0) error = batch.Error();
    }
    if (saved == 0) NotSaved(document, path, error);
}

// A refused pick: the tool has ended with nothing on the screen changed, so the user hears it
// and reads why.
void Refuse(CKivCommandEngine& engine, unsigned reason) {
    engine.GetHost().Beep();
    engine.GetHost().ShowStatusNote(KivLoadText(reason));
}

void Register(CKivDoc& document, CKivCommandEngine& engine, const CKivViewState& view,
              const CKivPoint& point) {
    CKivObject* picked = document.PickObject(view, point, CKivNarrow(NARROW_TYPE, OB_COMPOSE));
    if (picked == nullptr) {
        const bool anything = document.PickObject(view, point, CKivNarrow()) != nullptr;
        Refuse(engine, anything ? kNoGroup : kNothingThere);
        return;
    }
    while (picked->GetOwner() != nullptr) picked = picked->GetOwner();
    if (picked->GetId() != OB_COMPOSE) {
        Refuse(engine, kNoGroup);
        return;
    }
    if (CKivParts::CheckMark(picked) == 0) {
        // A part is placed by one of its marks.
        Message(document, KivLoadText(kNoMark));
        return;
    }
    if (CKivParts::CheckOle(picked) != 0) {
        Message(document, KivLoadText(kHoldsObject));
        return;
    }
    document.Select(picked);
    SaveGroup(document, engine, picked);
    document.Deselect(picked);
}

}  // namespace

std::string KivPartsRoot(const CKivInst& inst) {
    const CKivAppCore* app = KivGetApp();
    const CKivStream base = app != nullptr ? app->GetAppFolder() : CKivStream();
    return KivFolderPath(inst, base, KivFolder::Parts);
}

void KivStartPartsPlacing(CKivDoc& document, CKivCommandEngine& engine) {
    Enter(engine, EM_PARTS_PLACE);
    PartsPlacement& placement = engine.GetPartsPlacement();
    CKivPartsDialog dialog(CKivPartsDialog::kLoad, placement, &document.GetInst(),
                           KivPartsRoot(document.GetInst()));
    KivDocumentHost* host = document.GetHost();
    if (host != nullptr && host->RunPartsDialog(dialog) == kOk)
        placement.filePath = dialog.GetPath();
    else
        engine.SetMode(EM_COMMAND);
}

CKivStream KivPartsToolPrompt(const CKivCommandEngine& engine) {
    return engine.GetMode() == EM_PARTS_PICK ? KivLoadText(kPickPrompt) : CKivStream();
}

void KivStartPartsRegistering(CKivDoc&, CKivCommandEngine& engine) {
    Enter(engine, EM_PARTS_PICK);
}

bool KivServePartsTool(CKivDoc& document, CKivCommandEngine& engine, CKivViewState& view,
                       const CKivPoint& pixel) {
    const std::int32_t mode = engine.GetMode();
    if (mode != EM_PARTS_PLACE && mode != EM_PARTS_PICK) return false;
    CKivPoint point;
    {
        // Paper millimetres also in preview display, where the view's units are the sheet's.
        KivDrawingUnits units(view);
        point = view.ScreenToDrawing(pixel);
    }
    // Back first: a message box or dialog of the tool must not leave the mode behind if the
    // tool is left by an exception.
    engine.SetMode(EM_COMMAND);
    engine.GetHost().RefreshStatus();
    if (mode == EM_PARTS_PLACE)
        Place(document, engine, point);
    else
        Register(document, engine, view, point);
    return true;
}
