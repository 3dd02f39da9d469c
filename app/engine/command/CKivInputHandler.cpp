/*
 * Turns a view's input events into the answer the open request waits for. Dispatch picks a handler
 * by the request's kind; the handler returns 0 while the input is still going on and 1 once event_
 * holds a result. Moves only feed rubber_ for the feedback, clicks go through snapping or picking,
 * and key input asks the host for a value. The document's reference point links inputs: a Point
 * input sets it, and later Length and Angle inputs measure from it. Select alone spans several
 * events, keeping its state in dragFlag_, pressPoint_ and event_->document.
 */
#include "app/engine/command/CKivInputHandler.h"

#include "app/engine/document/CKivDoc.h"
#include "app/engine/command/KivEngineHost.h"
#include "app/engine/command/KivPluginProtocol.h"
#include "app/engine/view/CKivViewState.h"
#include "app/engine/view/KivGuides.h"
#include "base/CKivList.h"
#include "base/CKivRect.h"
#include "model/elements/CKivObSize.h"
#include "model/elements/CKivObText.h"
#include "model/elements/CKivObject.h"
#include "model/settings/CKivInst.h"

namespace {

// Texts and the three dimension kinds: what the Text kind offers to re-use by a click.
constexpr std::uint32_t kTextPickMask = 0x1d000;
// The pick mask above is these three bits, 0x1c000, plus 0x1000. Ids are tested against them bit
// by bit, so one test covers all three kinds.
constexpr std::uint32_t kDimensionTypes = 0x4000 | 0x8000 | 0x10000;

// The y difference goes first, as with atan2: from (1, 1) to (1, 6) passes 5, 0.
CKivAngle AngleFrom(const CKivPoint& from, const CKivPoint& to) {
    return CKivAngle(to.y - from.y, to.x - from.x);
}

}  // namespace

// Nothing is copied: request_ is read afresh at each event and event_ is written in place, so all
// five arguments must outlive the handler.
CKivInputHandler::CKivInputHandler(RubberData* rubber, EventData* event, CommandRequest* request,
                                   CKivInst& inst, KivEngineHost& host)
    : rubber_(rubber), event_(event), request_(request), inst_(inst), host_(host) {}

CKivInputHandler::~CKivInputHandler() = default;

// The point stays const here; handlers that snap work on a copy, so the caller's point is never
// moved.
int CKivInputHandler::Dispatch(CKivDoc& document, KivEngineView& view, const CKivPoint& point,
                               int event) {
    switch (static_cast<InputKind>(request_->kind)) {
    case InputKind::Point: return OnPoint(document, view, point, event);
    case InputKind::Length: return OnLength(document, view, point, event);
    case InputKind::Angle: return OnAngle(document, view, point, event);
    case InputKind::Element: return OnElement(document, view, point, event);
    case InputKind::Select: return OnSelect(document, view, point, event);
    case InputKind::Text: return OnText(document, view, point, event);
    case InputKind::Document: return OnDocument(document, event);
    case InputKind::YesNo: return OnYesNo(document, event);
    case InputKind::Dialog: return OnDialog(document, event);
    case InputKind::Mouse: return OnMouse(document, view, point, event);
    default: return 0;  // Non, Figure and unknown kinds never complete
    }
}

// Only the document's own snap can fail. It is used without a guide, and also in the orthogonal
// and angle modes when the request sets RQ_FREE_POINT. The grid ignores that flag, and a mode not
// named here leaves the point as clicked and returns 1.
int CKivInputHandler::SnapPoint(CKivDoc& document, KivEngineView& view, CKivPoint& point) {
    const int mode = view.GetGuides().GetGuideMode();
    const bool free = (request_->flags & RQ_FREE_POINT) != 0;
    if (mode == KIV_GUIDE_NONE ||
        ((mode == KIV_GUIDE_ORTHOGONAL || mode == KIV_GUIDE_ANGLE) && free))
        return document.Snap(point, view.GetViewState());
    if (mode == KIV_GUIDE_GRID || mode == KIV_GUIDE_ORTHOGONAL || mode == KIV_GUIDE_ANGLE)
        point = view.GetGuides().ConstrainCursor(point);
    return 1;
}

// Uses the guides in the same cases as SnapPoint, but returns the raw point where SnapPoint would
// ask the document. The feedback may therefore differ from the point a click then yields.
CKivPoint CKivInputHandler::ConstrainCursor(KivEngineView& view, const CKivPoint& point) const {
    const int mode = view.GetGuides().GetGuideMode();
    const bool free = (request_->flags & RQ_FREE_POINT) != 0;
    if (mode == KIV_GUIDE_GRID ||
        ((mode == KIV_GUIDE_ORTHOGONAL || mode == KIV_GUIDE_ANGLE) && !free))
        return view.GetGuides().ConstrainCursor(point);
    return point;
}

int CKivInputHandler::OnPoint(CKivDoc& document, KivEngineView& view, const CKivPoint& point,
                              int event) {
    return OnPointLike(document, view, point, event, true);
}

int CKivInputHandler::OnMouse(CKivDoc& document, KivEngineView& view, const CKivPoint& point,
                              int event) {
    return OnPointLike(document, view, point, event, false);
}

// movesReference is the whole difference between Point and Mouse: a Mouse input leaves the
// reference point alone, so a following length or angle is still measured from the earlier one.
int CKivInputHandler::OnPointLike(CKivDoc& document, KivEngineView& view,
                                  const CKivPoint& point, int event, bool movesReference) {
    switch (event) {
    case IE_MOVE:
        rubber_->rawCursor = ConstrainCursor(view, point);
        return 0;
    case IE_PRESS: {
        CKivPoint p = point;
        // A failed snap leaves before the reference point or event_ is touched, so the next click
        // starts from the same state.
        if (!SnapPoint(document, view, p)) {
            host_.Beep();
            return 0;
        }
        if (movesReference) document.SetReferencePoint(p);
        event_->result = ER_ACCEPT;
        event_->document = &document;
        event_->rawPoint = p;
        return 1;
    }
    case IE_ESCAPE:
        event_->result = ER_CANCEL;
        return 1;
    case IE_ENTER:
        // Only the result is written; document and rawPoint keep what they held before.
        event_->result = ER_ALTERNATE;
        return 1;
    case IE_KEY_INPUT: {
        CKivPoint typed(0.0, 0.0);
        // A typed point is taken exactly as entered, past both guides and snap.
        if (!host_.AskPoint(document, typed)) return 0;
        if (movesReference) document.SetReferencePoint(typed);
        event_->result = ER_ACCEPT;
        event_->document = &document;
        event_->rawPoint = typed;
        return 1;
    }
    default:
        return 0;
    }
}

int CKivInputHandler::OnLength(CKivDoc& document, KivEngineView& view, const CKivPoint& point,
                               int event) {
    // Read but never moved here, so successive lengths are measured from the same point.
    const CKivPoint reference = document.GetReferencePoint();
    switch (event) {
    case IE_MOVE: {
        const CKivPoint c = ConstrainCursor(view, point);
        rubber_->rawCursor = c;
        rubber_->rawDistance = reference.Distance(c);
        return 0;
    }
    case IE_PRESS: {
        CKivPoint p = point;
        if (!SnapPoint(document, view, p)) {
            host_.Beep();
            return 0;
        }
        // A clicked length reports ER_ALTERNATE and a typed one ER_ACCEPT, which lets the command
        // tell them apart; only the click fills rawPoint.
        event_->result = ER_ALTERNATE;
        event_->rawPoint = p;
        event_->document = &document;
        event_->rawValue = reference.Distance(p);
        // The two ways convert in opposite directions: a click measures rawValue and derives value
        // with 'R', while typing gives value and derives rawValue with 'P'.
        event_->value = document.ChangeDouble('R', event_->rawValue);
        return 1;
    }
    case IE_ESCAPE:
        event_->result = ER_CANCEL;
        return 1;
    case IE_KEY_INPUT: {
        double value = (request_->flags & RQ_DEFAULT_VALUE) ? request_->defaultValue : 0.0;
        if (!host_.AskLength(document, value)) return 0;
        event_->result = ER_ACCEPT;
        event_->document = &document;
        event_->value = value;
        event_->rawValue = document.ChangeDouble('P', value);
        return 1;
    }
    default:
        return 0;
    }
}

int CKivInputHandler::OnAngle(CKivDoc& document, KivEngineView& view, const CKivPoint& point,
                              int event) {
    const CKivPoint reference = document.GetReferencePoint();
    switch (event) {
    case IE_MOVE:
        rubber_->angle = AngleFrom(reference, ConstrainCursor(view, point));
        return 0;
    case IE_PRESS: {
        CKivPoint p = point;
        if (!SnapPoint(document, view, p)) {
            host_.Beep();
            return 0;
        }
        // Unlike a length, a clicked angle reports the same result as a typed one.
        event_->result = ER_ACCEPT;
        event_->document = &document;
        event_->angle = AngleFrom(reference, p);
        return 1;
    }
    case IE_ESCAPE:
        event_->result = ER_CANCEL;
        return 1;
    case IE_KEY_INPUT: {
        CKivAngle angle;
        if (!host_.AskAngle(document, angle)) return 0;
        event_->result = ER_ACCEPT;
        event_->document = &document;
        event_->angle = angle;
        return 1;
    }
    default:
        return 0;
    }
}

int CKivInputHandler::OnElement(CKivDoc& document, KivEngineView& view, const CKivPoint& point,
                                int event) {
    switch (event) {
    case IE_PRESS: {
        // Picks take the point as clicked: snapping would move it off the element.
        CKivObject* e = document.PickObject(view.GetViewState(), point, Filter());
        if (e == nullptr) {
            host_.Beep();
            return 0;
        }
        event_->rawPoint = point;
        event_->result = ER_ACCEPT;
        event_->document = &document;
        // The filter is applied to the pick, before the climb to the outermost owner, so the
        // element handed over can be a group of a type the filter does not name.
        event_->element = Outermost(e);
        return 1;
    }
    case IE_ESCAPE:
        event_->result = ER_CANCEL;
        return 1;
    case IE_KEY_INPUT:
        host_.EditSelectionFilter();
        return 0;
    default:
        return 0;
    }
}

int CKivInputHandler::OnSelect(CKivDoc& document, KivEngineView& view, const CKivPoint& point,
                               int event) {
    switch (event) {
    case IE_PRESS:
        dragFlag_ = 1;
        pressPoint_ = point;
        return 0;
    case IE_RELEASE: {
        if (dragFlag_ != 1) return 0;
        // Cleared before the checks below, so a refused release ends the drag too.
        dragFlag_ = 0;
        // A plug-in's selection lives in one document at a time.
        if (event_->document != nullptr && event_->document != &document &&
            event_->document->GetSelectionList().GetCount() > 0) {
            host_.Beep();
            return 0;
        }
        bool changed = false;
        // Equal points mean a click on one element; any other release selects by the area between
        // the two points.
        if (pressPoint_ == point) {
            CKivObject* e = document.PickObject(view.GetViewState(), point, Filter());
            if (e != nullptr) changed = ToggleSelection(document, Outermost(e)) != 0;
        } else {
            CKivList<CKivObject*> caught;
            document.SelectInArea(view.GetViewState(), CKivRect(pressPoint_, point), caught,
                                  Filter());
            for (CKivNode* pos = caught.GetHeadPosition(); pos != nullptr;) {
                CKivObject* e = caught.GetNext(pos);
                // When several caught elements share one outermost group, the later calls change
                // nothing, because a toggle works in one direction per mode. The flag is only ever
                // raised, so the earlier change still counts.
                if (ToggleSelection(document, Outermost(e))) changed = true;
            }
        }
        if (!changed) host_.Beep();
        return 0;
    }
    case IE_ENTER:
    case IE_ESCAPE:
        event_->result = event == IE_ENTER ? ER_ACCEPT : ER_CANCEL;
        event_->document = &document;
        // The count is filled on cancel as well, and neither way out clears the selection here.
        event_->selectionCount = document.GetSelectionList().GetCount();
        return 1;
    case IE_KEY_INPUT:
        host_.EditSelectionFilter();
        return 0;
    default:
        return 0;
    }
}

int CKivInputHandler::OnText(CKivDoc& document, KivEngineView& view, const CKivPoint& point,
                             int event) {
    CKivStream text;
    CKivFont style;
    bool setStyle = false;
    switch (event) {
    case IE_PRESS: {
        CKivObject* e = document.PickObject(view.GetViewState(), point,
                                            CKivNarrow(NARROW_TYPE, kTextPickMask));
        if (e == nullptr) {
            host_.Beep();
            return 0;
        }
        if (e->GetId() == OB_TEXT) {
            const auto* t = static_cast<const CKivObText*>(e);
            style = t->GetFont();
            text = t->GetStr();
        } else if (e->GetId() & kDimensionTypes) {
            // The cast is unchecked: it relies on every id in kDimensionTypes belonging to a
            // CKivObSize.
            const auto* d = static_cast<const CKivObSize*>(e);
            style = d->GetFont();
            text = d->GetStr();
        }
        setStyle = true;
        break;
    }
    case IE_KEY_INPUT:
        text = request_->defaultText;
        // Without the flag setStyle stays false, and the sheet opens with the document's current
        // font.
        if (request_->flags & RQ_TEXT_FONT) {
            style = request_->textStyle;
            setStyle = true;
        }
        break;
    case IE_ESCAPE:
        event_->result = ER_CANCEL;
        return 1;
    default:
        return 0;
    }
    // The sheet edits the document's text style; Cancel must leave it as it was.
    const CKivFont kept = document.Text.TextFont;
    if (setStyle) document.Text.TextFont = style;
    if (!host_.AskText(document, text)) {
        document.Text.TextFont = kept;
        return 0;
    }
    // The accepted font stays in document.Text.TextFont; event_ receives only the text.
    event_->result = ER_ACCEPT;
    event_->text = text;
    event_->document = &document;
    return 1;
}

int CKivInputHandler::OnDocument(CKivDoc& document, int event) {
    if (event != IE_PRESS && event != IE_ESCAPE) return 0;
    event_->result = event == IE_PRESS ? ER_ACCEPT : ER_CANCEL;
    event_->document = &document;
    return 1;
}

int CKivInputHandler::OnYesNo(CKivDoc& document, int event) {
    switch (event) {
    case IE_PRESS: event_->result = ER_ACCEPT; break;
    case IE_ENTER: event_->result = ER_REJECT; break;
    case IE_ESCAPE: event_->result = ER_CANCEL; break;
    // The answer is passed on as the result, so it must be an ER_ code, and whatever it is
    // completes the input.
    case IE_KEY_INPUT: event_->result = host_.AskYesNo(document); break;
    default: return 0;
    }
    event_->document = &document;
    return 1;
}

int CKivInputHandler::OnDialog(CKivDoc& document, int event) {
    if (event == IE_ESCAPE) {
        event_->result = ER_CANCEL;
    } else if (event == IE_KEY_INPUT) {
        const int end = host_.RunPluginDialog(document, request_->dialogId);
        if (end == 2) return 0;  // Cancel keeps the request open
        // Any end code other than 2 reaches the command unchanged.
        event_->result = end;
    } else {
        return 0;
    }
    event_->document = &document;
    return 1;
}

// Mode.Select 0 only adds and any other value only removes. A group is never entered itself, just
// its members, however deeply nested. With one of three members already selected, mode 0 adds the
// other two and returns 1; a repeat returns 0.
int CKivInputHandler::ToggleSelection(CKivDoc& document, CKivObject* element) {
    if (element->GetId() == OB_COMPOSE) {
        int changed = 0;
        const CKivList<CKivObject*>& members = element->GetMember();
        for (CKivNode* pos = members.GetHeadPosition(); pos != nullptr;)
            if (ToggleSelection(document, members.GetNext(pos))) changed = 1;
        return changed;
    }
    CKivList<CKivObject*>& selection = document.GetSelectionList();
    const bool selected = selection.FindData(element) != nullptr;
    if (inst_.Mode.Select == 0) {
        if (selected) return 0;
        document.Select(element);
        // Ties the selection to this document, which OnSelect checks at the next release.
        event_->document = &document;
        return 1;
    }
    if (!selected) return 0;
    document.Deselect(element);
    // An emptied selection gives up that tie, so another document can be used next.
    if (selection.GetCount() == 0) event_->document = nullptr;
    return 1;
}

CKivNarrow CKivInputHandler::Filter() const {
    // A mask of -1 stands for the installation's own filter; any other value, 0 included, is used
    // as a type mask.
    if (request_->filterMask == -1) return inst_.Select.Filter;
    return CKivNarrow(NARROW_TYPE, static_cast<std::uint32_t>(request_->filterMask));
}

// The element must not be null. Owners are followed to the top, so clicking one member of a nested
// group makes ToggleSelection work on the entire outer group.
CKivObject* CKivInputHandler::Outermost(CKivObject* element) {
    while (element->GetOwner() != nullptr) element = element->GetOwner();
    return element;
}
