/*
 * Gives each test a document with three fresh layers and one attached view, and helpers that build
 * elements in it. A helper creates an element, sets its geometry, layer and tag, and hands it to
 * the document's history and, unless told otherwise, to the display. Tests then read the view's
 * records by tag. Steps are not closed by the helpers, so a test calls EndStep where one should
 * end.
 */
#pragma once

// A small drawing in a document, with a view that records what it is asked to draw.

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "app/engine/document/CKivDoc.h"
#include "app/engine/document/KivDocView.h"
#include "app/engine/tests/KivTestHosts.h"
#include "app/engine/view/CKivViewState.h"
#include "base/CKivArc.h"
#include "base/CKivArrow.h"
#include "base/CKivCircle.h"
#include "base/CKivFont.h"
#include "base/CKivLine.h"
#include "model/elements/CKivObArc.h"
#include "model/elements/CKivObCircle.h"
#include "model/elements/CKivObCompose.h"
#include "model/elements/CKivObLine.h"
#include "model/elements/CKivObText.h"
#include "model/settings/CKivInst.h"
#include "model/settings/CKivLayer.h"
#include "model/tests/KivSettingsProfile.h"

// Records (element tag, mode) of each redraw, and the other calls by name.
class KivRecordingView final : public KivDocView {
public:
    KivRecordingView(const CKivInst& inst, const CKivDoc& doc) : state(inst) {
        // The document is set before the displayers are updated, so that the update already has a
        // document to work with.
        state.SetDocument(&doc);
        state.UpdateDisplayers();
    }
    CKivViewState& GetViewState() override { return state; }
    int IsWindowVisible() const override { return visible; }
    // Keeps the tag as a string instead of the pointer, so a record stays readable after its
    // element is gone.
    void RedrawObject(const CKivObject* object, int mode) override {
        draws.emplace_back(object->GetTag().Str(), mode);
    }
    void DrawFeedback() override { calls.push_back("feedback"); }
    void DrawReferenceMark() override { calls.push_back("mark"); }
    void DrawGuides() override { calls.push_back("guides"); }
    // Only notes the call; the displayers in state stay as they are until a test updates them
    // itself.
    void UpdateDisplayers() override { calls.push_back("displayers"); }
    void SetExtent(const CKivPoint& size) override { extent = size; }
    void Invalidate() override { calls.push_back("invalidate"); }

    CKivViewState state;
    // A test sets this to 0 to have the view report itself hidden.
    int visible = 1;
    // Redraws and other calls go to separate lists, so their order relative to each other is not
    // kept.
    std::vector<std::pair<std::string, int>> draws;
    std::vector<std::string> calls;
    CKivPoint extent;
};

class KivDocFixture : public KivSettingsProfile {
protected:
    void SetUp() override {
        KivSettingsProfile::SetUp();
        CKivInst loaded;
        inst_ = std::make_unique<CKivInst>(loaded);
        inst_->Tool.TargetPixel = 2.0;  // the pick radius of a fresh view: 2 mm
        doc_ = std::make_unique<CKivDoc>(*inst_);
        // Leaves exactly the layers 0 to 2, whatever the document started with. This precedes the
        // view, whose constructor updates its displayers.
        doc_->Layer.RemoveAll();
        for (int i = 0; i < 3; ++i) doc_->Layer.Append();
        view_ = std::make_unique<KivRecordingView>(*inst_, *doc_);
        // The document gets a plain pointer; the fixture keeps ownership and must take the view
        // out again before deleting it.
        doc_->AddView(view_.get());
    }
    void TearDown() override {
        // The view is detached while both objects are alive, and the document goes before the base
        // class cleans up.
        doc_->RemoveView(view_.get());
        view_.reset();
        doc_.reset();
        KivSettingsProfile::TearDown();
    }

    // Each new element is added to the history and put on display; EndStep closes a step.
    CKivObLine* Line(const CKivPoint& a, const CKivPoint& b, const char* tag, int layer = 0,
                     bool shown = true) {
        auto* e = new CKivObLine(inst_.get(), doc_.get());
        e->Set(CKivLine(a, b), 0, CKivArrow(), layer, tag);
        if (shown) Show(e); else doc_->HistoryAdd(e);  // a member: the group shows it
        return e;
    }
    CKivObCircle* Circle(const CKivPoint& c, double r, const char* tag, int layer = 0,
                         bool shown = true) {
        auto* e = new CKivObCircle(inst_.get(), doc_.get());
        e->Set(CKivCircle(c, r), 0, layer, tag);
        if (shown) Show(e); else doc_->HistoryAdd(e);  // a member: the group shows it
        return e;
    }
    // Has no shown parameter, unlike Line and Circle, so a text is put on display at once.
    CKivObText* Text(const CKivPoint& pos, const char* tag, int layer = 0) {
        auto* e = new CKivObText(inst_.get(), doc_.get());
        e->Set(pos, "A", CKivFont(), layer, tag);
        Show(e);
        return e;
    }
    // A group of members made with shown false (the history owns them, the group shows them).
    CKivObCompose* Group(const CKivList<CKivObject*>& members, const char* tag) {
        // The members must already be in the history; only the group itself is added here.
        auto* g = new CKivObCompose(inst_.get(), doc_.get());
        g->Set(members, tag);
        Show(g);
        return g;
    }
    void Show(CKivObject* e) {
        // Adds to the history itself, so callers must not add the same element again. The list
        // filled below is dropped.
        doc_->HistoryAdd(e);
        CKivList<CKivObject*> shown;
        doc_->DisplayAppend(e, shown);
    }
    // A step ends with a marker element of its own in the history; whatever was added since the
    // previous marker belongs to it.
    void EndStep() { doc_->HistoryAdd(new CKivObject(inst_.get(), doc_.get(), OB_STEP)); }
    void SetSearch(int layer, int search) {
        // The layer serves directly as an index, so it must be 0 to 2 in a fresh fixture.
        view_->state.GetDisplayers()[static_cast<std::size_t>(layer)].SetSearch(search);
    }

    static std::vector<std::string> TagsOf(const CKivList<CKivObject*>& list) {
        std::vector<std::string> tags;
        // GetNext returns the current element and moves p on, which is why the loop has no step of
        // its own. Tags come out in list order, from the head.
        for (CKivNode* p = list.GetHeadPosition(); p != nullptr;)
            tags.push_back(list.GetNext(p)->GetTag().Str());
        return tags;
    }

    // Members are destroyed in reverse order, so the settings outlive the document and view that
    // were built on them.
    std::unique_ptr<CKivInst> inst_;
    std::unique_ptr<CKivDoc> doc_;
    std::unique_ptr<KivRecordingView> view_;
};
