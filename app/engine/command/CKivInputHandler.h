#pragma once

#include <cstdint>

#include "app/engine/KivCoreApi.h"
#include "base/CKivNarrow.h"
#include "base/CKivPoint.h"

class CKivDoc;
class CKivInst;
class CKivObject;
class KivEngineHost;
class KivEngineView;
struct CommandRequest;
struct EventData;
struct RubberData;

// The code a view passes with an input event.
enum InputEvent : int {
    IE_MOVE = 0,
    IE_PRESS = 1,
    IE_RELEASE = 2,
    IE_ESCAPE = 3,
    IE_KEY_INPUT = 4,
    IE_ENTER = 5,
};

// Turns a view's input events into the completed inputs the open request asks for: snaps,
// picks, toggles the selection, asks the kind's dialog, and fills the event or rubber record.
// The records belong to the command engine. Refused input only beeps; the request stays open.
class KIV_CORE_API CKivInputHandler {
public:
    CKivInputHandler(RubberData* rubber, EventData* event, CommandRequest* request,
                     CKivInst& inst, KivEngineHost& host);
    CKivInputHandler(const CKivInputHandler&) = delete;
    CKivInputHandler& operator=(const CKivInputHandler&) = delete;
    virtual ~CKivInputHandler();

    // point: paper mm. 1 when the input completed.
    int Dispatch(CKivDoc& document, KivEngineView& view, const CKivPoint& point, int event);

    // A click's point by the view's guide mode; 1 when a point was found.
    int SnapPoint(CKivDoc& document, KivEngineView& view, CKivPoint& point);
    // The cursor for the feedback: constrained by the guides, never snapped.
    CKivPoint ConstrainCursor(KivEngineView& view, const CKivPoint& point) const;

    int OnPoint(CKivDoc& document, KivEngineView& view, const CKivPoint& point, int event);
    int OnMouse(CKivDoc& document, KivEngineView& view, const CKivPoint& point, int event);
    int OnLength(CKivDoc& document, KivEngineView& view, const CKivPoint& point, int event);
    int OnAngle(CKivDoc& document, KivEngineView& view, const CKivPoint& point, int event);
    int OnElement(CKivDoc& document, KivEngineView& view, const CKivPoint& point, int event);
    int OnSelect(CKivDoc& document, KivEngineView& view, const CKivPoint& point, int event);
    int OnText(CKivDoc& document, KivEngineView& view, const CKivPoint& point, int event);
    int OnDocument(CKivDoc& document, int event);
    int OnYesNo(CKivDoc& document, int event);
    int OnDialog(CKivDoc& document, int event);

    // The Select kind's toggle by the installation's selection switch; a group toggles its
    // members. 1 when the selection changed.
    int ToggleSelection(CKivDoc& document, CKivObject* element);

    int GetDragFlag() const { return dragFlag_; }
    void SetDragFlag(int flag) { dragFlag_ = flag; }
    const CKivPoint& GetPressPoint() const { return pressPoint_; }
    void SetPressPoint(const CKivPoint& point) { pressPoint_ = point; }

private:
    int OnPointLike(CKivDoc& document, KivEngineView& view, const CKivPoint& point, int event,
                    bool movesReference);
    CKivNarrow Filter() const;
    static CKivObject* Outermost(CKivObject* element);

    RubberData* rubber_;
    EventData* event_;
    CommandRequest* request_;
    std::int32_t dragFlag_ = 0;
    CKivPoint pressPoint_;
    CKivInst& inst_;
    KivEngineHost& host_;
};
