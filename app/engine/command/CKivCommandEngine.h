#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "app/engine/KivCoreApi.h"
#include "app/engine/command/KivPluginProtocol.h"
#include "base/CKivAngle.h"
#include "base/CKivPoint.h"
#include "base/CKivRect.h"
#include "base/CKivStream.h"

class CKivDialogItem;
class CKivDoc;
class CKivInputHandler;
class CKivInst;
class CKivLine;
class CKivRenderer;
class KivEngineHost;
class KivEngineView;
class KivWork;

// The engine's own modes besides running a command.
enum EngineMode : std::int32_t {
    EM_COMMAND = 0,      // input goes to the running command
    EM_ZOOM_WINDOW = 1,  // the drag rectangle of a zoom; the command waits
    EM_PARTS_PLACE = 2,  // the part's frame follows the cursor
    EM_PARTS_PICK = 3,   // input is ignored; the view picks the group
};

// The part-placement tool's state, filled by the parts dialogs and the view.
struct PartsPlacement {
    CKivAngle rotation;
    CKivPoint factors{1.0, 1.0};
    CKivPoint basePoint;  // in the part's own coordinates
    CKivRect frame;       // in the part's own coordinates
    CKivStream filePath;  // CP932
};

// The one plug-in host: loads the chosen command's library, drives it through its five exports,
// turns the views' input events into completed inputs, draws the exclusive-or overlay and keeps
// the recent-command list.
class KIV_CORE_API CKivCommandEngine {
public:
    static constexpr int kRecentCount = 20;

    // pluginFolder: where plug-ins are found, CP932 with its trailing '/'. host may be null
    // (no beeps, no dialogs: every dialog is cancelled). inst and host must outlive the engine.
    CKivCommandEngine(CKivInst& inst, KivEngineHost* host, CKivStream pluginFolder);
    CKivCommandEngine(const CKivCommandEngine&) = delete;
    CKivCommandEngine& operator=(const CKivCommandEngine&) = delete;
    virtual ~CKivCommandEngine();

    void Reset();

    std::int32_t GetInputKind() const { return request_.kind; }
    std::int32_t GetPromptId() const { return request_.prompt; }
    const CKivStream& GetPromptText() const { return rubber_.statusText; }
    const CKivPoint& GetCursorPoint() const { return rubber_.cursor; }
    const CKivPoint& GetPressPoint() const;
    int IsEnterAllowed() const { return (request_.flags & RQ_ENTER) != 0; }

    void PushRecent(std::int32_t id);
    const std::array<std::int32_t, kRecentCount>& GetRecent() const { return recent_; }

    // Ends a running command, then loads the bare file name from the plug-in folder and starts
    // the command; false, with the engine idle, when the name is not bare or the library
    // cannot be loaded: then the host beeps and its status bar names the plug-in.
    bool LoadCommand(std::int32_t id, const CKivStream& fileName);
    void UnloadCommand();
    // One event from a view; pixel: view pixels.
    void OnInput(CKivDoc* document, KivEngineView& view, const CKivPoint& pixel, int event);
    void CallInit();
    void CallReset();
    void StartCommand();
    void SendEvent();
    // The overlay of one view of document, exclusive-or: a second call takes it away.
    void DrawRubber(CKivRenderer& renderer, CKivDoc* document);
    void DrawCursor(CKivRenderer& renderer);
    // A document being destroyed: no record may keep pointing at it.
    void ForgetDocument(CKivDoc* document);

    std::int32_t GetCurrentCommand() const { return currentId_; }
    bool IsLoaded() const { return library_ != nullptr; }
    const CKivStream& GetLibraryFileName() const { return fileName_; }
    std::int32_t GetMode() const { return mode_; }
    void SetMode(std::int32_t mode) { mode_ = mode; }
    PartsPlacement& GetPartsPlacement() { return placement_; }
    CKivDoc* GetRubberDocument() const { return rubber_.document; }

    CommandRequest& GetRequest() { return request_; }
    EventData& GetEvent() { return event_; }
    RubberData& GetRubber() { return rubber_; }
    CKivInputHandler& GetInputHandler() { return *handler_; }

    // The bindings of the open request's dialog, in creation order, deleted last first whenever
    // a request or the command ends: they point into the plug-in library. AddBinding gives the
    // binding back (null for null).
    CKivDialogItem* AddBinding(std::unique_ptr<CKivDialogItem> binding);
    std::size_t GetBindingCount() const { return bindings_.size(); }
    const std::vector<std::unique_ptr<CKivDialogItem>>& GetBindings() const { return bindings_; }
    // The running command's library (a dlopen handle), null when none runs.
    void* GetLibraryHandle() const { return library_; }
    // The windows the engine talks to; a silent stand-in when it was made without.
    KivEngineHost& GetHost() const { return host_; }
    // How far the running command has come reading its file (path CP932): done of total bytes
    // or records. The busy pointer shows from the first report, the status bar after half a
    // second; both go when the call into the plug-in returns or EndWork is called.
    void ReadProgress(const char* path, std::uint64_t done, std::uint64_t total);
    // Ends what ReadProgress shows: a message box comes next, and must show whole.
    void EndWork();

private:
    // String resource: the plug-in of a command cannot be loaded (%1 its file name).
    static constexpr unsigned kCommandNotLoaded = 193;
    static constexpr unsigned kCommandOutOfMemory = 260;
    static constexpr unsigned kReadingFile = 264;  // %1 the file, %2 the share done
    bool RefuseCommand(const CKivStream& fileName);
    // Runs one call into the plug-in. When memory ran out in it, the call's work is withdrawn
    // from every drawing, the user is told, and the command ends; false then.
    template <class Call>
    bool Guarded(Call&& call);
    void OutOfMemory(const std::vector<std::pair<CKivDoc*, std::pair<int, int>>>& before);
    void DeleteBindings();
    void Feedback(CKivDoc* document);
    void DrawFigure(CKivRenderer& renderer, const CKivLine& line);
    void DrawFrame(CKivRenderer& renderer, const CKivPoint& a, const CKivPoint& b);

    PartsPlacement placement_;
    std::array<std::int32_t, kRecentCount> recent_{};
    std::int32_t currentId_ = 0;
    void* library_ = nullptr;
    CKivStream fileName_;
    EventData event_;
    RubberData rubber_;
    CommandRequest request_;
    std::unique_ptr<CKivInputHandler> handler_;
    std::int32_t mode_ = EM_COMMAND;
    KivExInit exInit_ = nullptr;
    KivExCommand exCommand_ = nullptr;
    KivExRubber exRubber_ = nullptr;
    KivExEvent exEvent_ = nullptr;
    KivExReset exReset_ = nullptr;

    CKivInst& inst_;
    KivEngineHost& host_;
    CKivStream pluginFolder_;
    std::vector<std::unique_ptr<CKivDialogItem>> bindings_;
    std::unique_ptr<KivWork> work_;  // from the first ReadProgress of a call into the plug-in
};
