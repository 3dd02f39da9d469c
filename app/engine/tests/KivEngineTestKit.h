#pragma once

// The command engine without windows: a view that routes its overlay to the engine and records
// what the canvas is asked to draw, and a host that counts beeps and answers dialogs as told.

#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "app/engine/command/CKivCommandEngine.h"
#include "app/engine/document/CKivDoc.h"
#include "app/engine/document/KivDocView.h"
#include "app/engine/command/KivEngineHost.h"
#include "app/engine/view/CKivRenderer.h"
#include "app/engine/view/CKivViewState.h"
#include "app/engine/view/KivGuides.h"
#include "app/engine/view/tests/KivViewTestKit.h"

// A view of a document without a window, over a recording canvas: one of the document's views
// for its lifetime, so the engine's overlay reaches it. Window is the second face the view shows
// (KivEngineView, or a window interface built on it); what a test watches is added by overriding.
template <class Window>
class KivTestDocView : public KivDocView, public Window {
public:
    KivTestDocView(const CKivInst& inst, CKivDoc& doc, int width, int height)
        : state(inst), guides(state), renderer(state, inst), doc_(doc) {
        state.SetDocument(&doc);
        state.SetClientSize(width, height);
        renderer.AttachCanvas(&canvas);
        doc_.AddView(this);
    }
    ~KivTestDocView() override { doc_.RemoveView(this); }
    KivTestDocView(const KivTestDocView&) = delete;
    KivTestDocView& operator=(const KivTestDocView&) = delete;

    CKivViewState& GetViewState() override { return state; }
    const KivGuides& GetGuides() const override { return guides; }
    CKivRenderer& GetRenderer() override { return renderer; }
    int IsWindowVisible() const override { return 1; }
    void RedrawObject(const CKivObject*, int) override {}
    void DrawFeedback() override {
        if (engine) engine->DrawRubber(renderer, &doc_);
    }
    void DrawReferenceMark() override {}
    void DrawGuides() override {}
    void UpdateDisplayers() override {}
    void SetExtent(const CKivPoint&) override {}
    void Invalidate() override {}

    CKivViewState state;
    KivGuides guides;
    CKivRenderer renderer;
    KivRecordingCanvas canvas;
    CKivCommandEngine* engine = nullptr;

private:
    CKivDoc& doc_;
};

class KivEngineTestView final : public KivTestDocView<KivEngineView> {
public:
    KivEngineTestView(const CKivInst& inst, CKivDoc& doc) : KivTestDocView(inst, doc, 1000, 1000) {
        state.UpdateDisplayers();
    }

    void DrawFeedback() override {
        ++feedbacks;
        KivTestDocView::DrawFeedback();
    }

    // The pixel that stands for a point of paper mm.
    CKivPoint PixelOf(const CKivPoint& paper) {
        KivDrawingUnits units(state);
        const KivPixel p = renderer.ToPixel(paper);
        return CKivPoint(p.x, p.y);
    }

    int feedbacks = 0;
};

class KivRecordingEngineHost final : public KivEngineHost {
public:
    void Beep() override { ++beeps; }
    void RefreshStatus() override { ++statusRefreshes; }
    void PostKeyInput() override { ++keyInputs; }
    void RecentChanged() override {}
    void SnapModeChanged() override {}
    bool AskPoint(CKivDoc&, CKivPoint& point) override {
        if (!ok) return false;
        point = typedPoint;
        return true;
    }
    bool AskLength(CKivDoc&, double& value) override {
        offeredValue = value;
        if (!ok) return false;
        value = typedValue;
        return true;
    }
    bool AskAngle(CKivDoc&, CKivAngle& angle) override {
        if (!ok) return false;
        angle = typedAngle;
        return true;
    }
    bool AskText(CKivDoc& document, CKivStream& text) override {
        offeredText = text.Str();
        offeredFont = document.Text.TextFont;
        if (!ok) return false;
        text = typedText;
        return true;
    }
    int AskYesNo(CKivDoc&) override { return dialogEnd; }
    int RunPluginDialog(CKivDoc&, std::int32_t) override { return dialogEnd; }
    void EditSelectionFilter() override { ++filterSheets; }
    // File dialogs are recorded and answered with chosenFile (UTF-8); nullopt: cancelled.
    std::optional<std::string> AskFileName(const KivFileDialog& dialog) override {
        fileDialogs.push_back(dialog);
        return chosenFile;
    }
    // Messages (CP932) are recorded and answered with OK.
    int ShowMessage(const CKivStream& text) override {
        messages.push_back(text.Str());
        return 1;
    }
    void ShowStatusNote(const CKivStream& text) override { statusNotes.push_back(text.Str()); }

    int beeps = 0, statusRefreshes = 0, keyInputs = 0, filterSheets = 0;
    bool ok = true;
    CKivPoint typedPoint{3.0, 4.0};
    double typedValue = 12.5, offeredValue = -1.0;
    CKivAngle typedAngle{30.0, 0};
    CKivStream typedText{"typed"};
    std::string offeredText;
    CKivFont offeredFont;
    int dialogEnd = 1;
    std::optional<std::string> chosenFile;
    std::vector<KivFileDialog> fileDialogs;
    std::vector<std::string> messages;
    std::vector<std::string> statusNotes;
};
