#include "app/engine/command/CKivCommandEngine.h"

#include <dlfcn.h>

#include <cmath>
#include <new>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "app/engine/CKivAppCore.h"
#include "app/engine/document/CKivDoc.h"
#include "app/engine/command/CKivInputHandler.h"
#include "app/engine/command/CKivMenuDefinition.h"
#include "app/engine/command/KivEngineHost.h"
#include "app/engine/KivResourceText.h"
#include "app/engine/KivWork.h"
#include "app/engine/dialog/CKivDialogItem.h"
#include "app/engine/view/CKivRenderer.h"
#include "app/engine/view/CKivViewState.h"
#include "base/CKivArrow.h"
#include "base/CKivCircle.h"
#include "base/CKivLine.h"
#include "model/elements/CKivObCircle.h"
#include "model/elements/CKivObLine.h"
#include "model/settings/CKivInst.h"
#include "platform/Cp932.h"
#include "platform/MemoryRoom.h"

namespace {

// The exclusive-or pen of the overlay.
constexpr int kXorPen = 7;
constexpr double kFar = 1.0e8;

KivEngineHost& Silent() {
    static KivSilentEngineHost host;
    return host;
}

template <typename F>
F Bind(void* library, const char* name) {
    return reinterpret_cast<F>(dlsym(library, name));
}

}  // namespace

CKivCommandEngine::CKivCommandEngine(CKivInst& inst, KivEngineHost* host,
                                     CKivStream pluginFolder)
    : inst_(inst), host_(host ? *host : Silent()), pluginFolder_(std::move(pluginFolder)) {
    request_.dialogId = 0;
    Reset();
    handler_ = std::make_unique<CKivInputHandler>(&rubber_, &event_, &request_, inst_, host_);
}

CKivCommandEngine::~CKivCommandEngine() {
    DeleteBindings();
    UnloadCommand();
}

void CKivCommandEngine::Reset() {
    request_.prompt = 0;
    request_.kind = 0;
    request_.restriction = nullptr;
    request_.defaultText = "";
    // Bindings point into the library about to be freed, whatever the dialog id says.
    DeleteBindings();
    request_.dialogId = 0;
    currentId_ = 0;
    library_ = nullptr;
    exInit_ = nullptr;
    exCommand_ = nullptr;
    exRubber_ = nullptr;
    exEvent_ = nullptr;
    exReset_ = nullptr;
    rubber_.view = nullptr;
    rubber_.document = nullptr;
    rubber_.statusText = "";
    event_.document = nullptr;
}

const CKivPoint& CKivCommandEngine::GetPressPoint() const { return handler_->GetPressPoint(); }

void CKivCommandEngine::PushRecent(std::int32_t id) {
    int last = kRecentCount - 1;  // the slot that falls off when the id is new
    for (int i = 0; i < kRecentCount - 1; ++i) {
        if (recent_[i] == id) {
            last = i;
            break;
        }
    }
    for (int i = last; i > 0; --i) recent_[i] = recent_[i - 1];
    recent_[0] = id;
    host_.RecentChanged();
}

bool CKivCommandEngine::LoadCommand(std::int32_t id, const CKivStream& fileName) {
    // Only a plug-in of the program's own folder may run: a path from the definition file
    // would load any library on the machine.
    if (!KivIsBareFileName(fileName.Str())) return RefuseCommand(fileName);
    // Callers end the running command first; a second library would leak and keep the first
    // one's bindings alive.
    UnloadCommand();
    const std::string path = kiv::platform::Cp932ToUtf8((pluginFolder_ + fileName).Str());
    void* library = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (library == nullptr) return RefuseCommand(fileName);

    PushRecent(id);
    fileName_ = fileName;
    library_ = library;
    currentId_ = id;
    exInit_ = Bind<KivExInit>(library, "Ex_Init");
    exCommand_ = Bind<KivExCommand>(library, "Ex_Command");
    exRubber_ = Bind<KivExRubber>(library, "Ex_Rubber");
    exEvent_ = Bind<KivExEvent>(library, "Ex_Event");
    exReset_ = Bind<KivExReset>(library, "Ex_Reset");
    CallInit();
    StartCommand();
    Feedback(rubber_.document);
    return true;
}

bool CKivCommandEngine::RefuseCommand(const CKivStream& fileName) {
    // Nothing on the screen changes, so the user hears it and reads which plug-in is missing.
    host_.Beep();
    host_.ShowStatusNote(KivLoadText(kCommandNotLoaded, fileName));
    return false;
}

void CKivCommandEngine::UnloadCommand() {
    if (library_ == nullptr) return;
    Feedback(rubber_.document);
    CallReset();
    // Memory that ran out in Ex_Reset has ended the command already.
    if (library_ == nullptr) return;
    void* library = library_;
    // Bindings and records go before the library: they may point into it.
    Reset();
    dlclose(library);
    host_.RefreshStatus();
}

// A plug-in is C++ built by the same compiler, so an exception it lets go of arrives here; the
// plug-in functions it calls catch theirs and note a failed allocation instead. Either way what
// the call added is taken back, in every open drawing, and the command ends: its own state may be
// half made. The program and every drawing go on. Other exceptions are the plug-in's fault and
// are not hidden.
template <class Call>
bool CKivCommandEngine::Guarded(Call&& call) {
    std::vector<std::pair<CKivDoc*, std::pair<int, int>>> before;
    bool ranOut = false;
    try {
        if (const CKivAppCore* app = KivGetApp()) {
            before.reserve(app->GetDocuments().size());
            for (CKivDoc* doc : app->GetDocuments())
                before.emplace_back(doc, std::make_pair(doc->HistoryCount(), doc->IsModified()));
        }
        kiv::platform::TakeMemoryRanOut();
        call();
        ranOut = kiv::platform::TakeMemoryRanOut();
    } catch (const std::bad_alloc&) {
        ranOut = true;
    } catch (const std::length_error&) {
        ranOut = true;  // a size beyond what any allocation can be
    }
    EndWork();
    if (ranOut) OutOfMemory(before);
    return !ranOut;
}

void CKivCommandEngine::ReadProgress(const char* path, std::uint64_t done, std::uint64_t total) {
    if (!work_)
        work_ = std::make_unique<KivWork>(host_.GetWorkHost(), kReadingFile,
                                          CKivStream(path != nullptr ? path : ""));
    work_->Advance(done, total);
}

void CKivCommandEngine::EndWork() { work_.reset(); }

void CKivCommandEngine::OutOfMemory(
    const std::vector<std::pair<CKivDoc*, std::pair<int, int>>>& before) {
    // Only what is still open: the plug-in may have closed a drawing on the way.
    const CKivAppCore* app = KivGetApp();
    for (const auto& [doc, state] : before)
        if (app != nullptr && app->IsDocument(doc)) doc->Withdraw(state.first, state.second);
    CKivStream name = fileName_;
    if (app != nullptr && app->GetMenuDefinition() != nullptr) {
        const CKivStream shown = app->GetMenuDefinition()->GetDisplayName(currentId_);
        if (!shown.IsEmpty()) name = shown;
    }
    // Ex_Reset would run in the plug-in whose state is in doubt: the library goes without it.
    exReset_ = nullptr;
    UnloadCommand();
    host_.Beep();
    host_.ShowMessage(KivLoadText(kCommandOutOfMemory, name));
}

void CKivCommandEngine::CallInit() {
    if (exInit_) Guarded([&] { exInit_(); });
}

void CKivCommandEngine::CallReset() {
    if (exReset_) Guarded([&] { exReset_(); });
}

void CKivCommandEngine::StartCommand() {
    if (exCommand_ == nullptr) return;
    DeleteBindings();
    request_.dialogId = 0;
    request_.restriction = nullptr;
    request_.flags = 0;
    request_.filterMask = -1;
    request_.callback = nullptr;
    if (!Guarded([&] { exCommand_(&request_); })) return;
    host_.RefreshStatus();
    if (request_.flags & RQ_KEY_INPUT) host_.PostKeyInput();
}

void CKivCommandEngine::SendEvent() {
    if (exEvent_ == nullptr) return;
    if (request_.restriction != nullptr && request_.restriction != event_.document) return;
    if (event_.document != nullptr)
        event_.point = event_.document->ChangePoint('R', event_.rawPoint);
    Guarded([&] { exEvent_(&event_); });
}

void CKivCommandEngine::OnInput(CKivDoc* document, KivEngineView& view, const CKivPoint& pixel,
                                int event) {
    CKivPoint point;
    {
        KivDrawingUnits units(view.GetViewState());
        point = view.GetViewState().ScreenToDrawing(pixel);
    }
    CKivInputHandler& h = *handler_;
    switch (mode_) {
    case EM_ZOOM_WINDOW:
        rubber_.document = document;
        if (event == IE_PRESS) {
            h.SetPressPoint(point);
            h.SetDragFlag(1);
            Feedback(rubber_.document);
        } else if (event == IE_RELEASE) {
            Feedback(rubber_.document);
            h.SetDragFlag(0);
        } else if (event == IE_MOVE) {
            Feedback(rubber_.document);
            rubber_.rawCursor = point;
            Feedback(rubber_.document);
        }
        return;
    case EM_PARTS_PLACE:
        if (event == IE_PRESS) {
            Feedback(rubber_.document);
            h.SetDragFlag(0);
        } else if (event == IE_MOVE) {
            // The first move has drawn nothing yet to take away.
            if (h.GetDragFlag() == 0) h.SetDragFlag(1);
            else Feedback(rubber_.document);
            rubber_.rawCursor = point;
            rubber_.document = document;
            Feedback(rubber_.document);
        }
        return;
    case EM_COMMAND:
        break;
    default:
        return;
    }
    if (library_ == nullptr || document == nullptr) return;
    Feedback(rubber_.document);
    rubber_.document = document;
    rubber_.rawCursor = point;
    rubber_.rawDistance = 0.0;
    if (h.Dispatch(*document, view, point, event)) {
        if (inst_.Mode.Resume == 1) {
            inst_.Mode.Point = 0;
            host_.SnapModeChanged();
        }
        inst_.Mode.Select = 0;
        SendEvent();
        StartCommand();
        // The new request's feedback (an angle, a distance) follows the pointer at once, not
        // only after its next move; a closed drawing is no longer the rubber document.
        if (rubber_.document == document) h.Dispatch(*document, view, point, IE_MOVE);
    }
    Feedback(rubber_.document);
}

void CKivCommandEngine::Feedback(CKivDoc* document) {
    if (document != nullptr) document->DrawFeedback();
}

void CKivCommandEngine::DrawRubber(CKivRenderer& renderer, CKivDoc* document) {
    const bool draws =
        mode_ == EM_ZOOM_WINDOW || mode_ == EM_PARTS_PLACE ||
        (mode_ == EM_COMMAND && exRubber_ != nullptr && document != nullptr &&
         document == rubber_.document &&
         (request_.restriction == nullptr || request_.restriction == document));
    if (!draws) return;
    if (mode_ == EM_ZOOM_WINDOW &&
        (document != rubber_.document || handler_->GetDragFlag() == 0))
        return;

    const int oldRop = renderer.SetDrawMode(kXorPen);
    renderer.SetDrawColor(inst_.Color.GetRubber());
    renderer.SetDrawPen(0, 0);
    if (mode_ == EM_ZOOM_WINDOW) {
        DrawFrame(renderer, handler_->GetPressPoint(), rubber_.rawCursor);
    } else if (mode_ == EM_PARTS_PLACE) {
        const CKivPoint c = rubber_.rawCursor;
        CKivRect frame = placement_.frame + (c - placement_.basePoint);
        frame.Magnify(c, placement_.factors);
        CKivLine sides[4];
        frame.Roll(c, placement_.rotation, sides);
        for (const CKivLine& side : sides) DrawFigure(renderer, side);
    } else {
        rubber_.view = &renderer;
        if ((request_.flags & RQ_NO_CURSOR) == 0) DrawCursor(renderer);
        rubber_.statusText = "";
        rubber_.cursor = document->ChangePoint('R', rubber_.rawCursor);
        rubber_.distance = document->ChangeDouble('R', rubber_.rawDistance);
        Guarded([&] { exRubber_(&rubber_); });
        rubber_.view = nullptr;
        host_.RefreshStatus();
    }
    renderer.RestorePen();
    renderer.RestoreBrush();
    renderer.SetDrawMode(oldRop);
}

void CKivCommandEngine::DrawCursor(CKivRenderer& renderer) {
    CKivDoc* doc = rubber_.document;
    if (doc == nullptr) return;
    const CKivPoint c = rubber_.rawCursor;
    const double r = renderer.GetView().GetPickRadius();
    const auto crosshair = [&] {
        DrawFigure(renderer, CKivLine(CKivPoint(-kFar, c.y), CKivPoint(kFar, c.y)));
        DrawFigure(renderer, CKivLine(CKivPoint(c.x, kFar), CKivPoint(c.x, -kFar)));
    };
    const auto circle = [&] {
        CKivObCircle figure(&inst_, doc);
        figure.Set(CKivCircle(c, r), 0, -1, CKivStream(""));
        renderer.DrawObject(&figure);
    };
    switch (static_cast<InputKind>(request_.kind)) {
    case InputKind::Point:
        crosshair();
        circle();
        break;
    case InputKind::Length:
        DrawFigure(renderer, CKivLine(doc->GetReferencePoint(), c));
        crosshair();
        circle();
        break;
    case InputKind::Angle: {
        CKivPoint far = c + CKivPoint(kFar, 0.0);
        far.Roll(c, rubber_.angle);
        DrawFigure(renderer, CKivLine(doc->GetReferencePoint(), far));
        circle();
        break;
    }
    case InputKind::Element:
    case InputKind::Text:
        circle();
        break;
    case InputKind::Select:
        circle();
        if (handler_->GetDragFlag()) DrawFrame(renderer, handler_->GetPressPoint(), c);
        break;
    default:
        break;
    }
}

void CKivCommandEngine::DrawFigure(CKivRenderer& renderer, const CKivLine& line) {
    // Feedback goes through element drawing like any line, but never into a document.
    CKivObLine figure(&inst_, rubber_.document);
    figure.Set(line, 0, CKivArrow(), -1, CKivStream(""));
    renderer.DrawObject(&figure);
}

void CKivCommandEngine::DrawFrame(CKivRenderer& renderer, const CKivPoint& a,
                                  const CKivPoint& b) {
    const CKivPoint ab(b.x, a.y);
    const CKivPoint ba(a.x, b.y);
    DrawFigure(renderer, CKivLine(a, ab));
    DrawFigure(renderer, CKivLine(ab, b));
    DrawFigure(renderer, CKivLine(b, ba));
    DrawFigure(renderer, CKivLine(ba, a));
}

void CKivCommandEngine::ForgetDocument(CKivDoc* document) {
    if (document == nullptr) return;
    if (rubber_.document == document) rubber_.document = nullptr;
    if (event_.document == document) event_.document = nullptr;
    // A restriction to a closed document would refuse every later input for good.
    if (request_.restriction == document) request_.restriction = nullptr;
}

CKivDialogItem* CKivCommandEngine::AddBinding(std::unique_ptr<CKivDialogItem> binding) {
    if (!binding) return nullptr;
    bindings_.push_back(std::move(binding));
    return bindings_.back().get();
}

void CKivCommandEngine::DeleteBindings() {
    while (!bindings_.empty()) bindings_.pop_back();
}
