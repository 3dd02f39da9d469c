/*
 * Starts the application over a test profile and plays the user against a command plug-in. Input
 * helpers turn a drawing point into a screen pixel, or put an answer into the scripted host, and
 * then send one event to the engine through Input. The engine passes it to the loaded plug-in, and
 * what that wrote is read back from the drawing's history in drawing units. Input goes to the
 * drawing chosen with Use, while the reading functions take a drawing number of their own, 0 by
 * default.
 */
#include "plugins/frame/tests/KivPluginHarness.h"

#include <gtest/gtest.h>

#include <fstream>

#include "app/engine/command/CKivInputHandler.h"
#include "app/engine/lx/KivLx.h"
#include "base/CKivArrow.h"
#include "model/elements/CKivObCircle.h"
#include "model/elements/CKivObEllipse.h"
#include "model/elements/CKivObLine.h"
#include "model/elements/CKivObject.h"
#include "model/settings/CKivConfig.h"
#include "model/settings/CKivInst.h"

void KivPluginHarness::SetUp() {
    KivSettingsProfile::SetUp();
    previousBeep_ = kiv::platform::SetBeepHook([this](unsigned) { ++platformBeeps_; });
    // The application is built on appHost_, so the recording host is put in before that.
    appHost_.engineHost = &host_;
    // The program folder of the build: the plug-ins and the definition file lie there.
    app_ = std::make_unique<CKivAppCore>(appHost_, CKivStream(KIV_PLUGIN_FOLDER));
    ASSERT_TRUE(app_->InitInstance());
    engine_ = app_->GetCommandEngine();
    ASSERT_NE(engine_, nullptr);
    AddDrawing();
}

// Takes things down in the reverse order of their making: the command while its drawings still
// exist, then the drawings, then the application whose settings they were built on. The null tests
// cover a SetUp that stopped at a failed assertion.
void KivPluginHarness::TearDown() {
    if (engine_ != nullptr) engine_->UnloadCommand();
    drawings_.clear();
    if (app_) app_->ExitInstance(0);
    app_.reset();
    // The hook holds a pointer to this fixture, so it must not outlive it.
    kiv::platform::SetBeepHook(previousBeep_);
    KivSettingsProfile::TearDown();
}

// The view is built on the document by reference. Both sit behind pointers, so they keep their
// addresses when the vector grows, and the view, declared second, is destroyed first.
void KivPluginHarness::AddDrawing() {
    Drawing d;
    d.doc = std::make_unique<CKivDoc>(*app_->GetInst());
    d.doc->OnNewDocument();
    // Drawing units and paper millimetres differ, so that a value in the wrong one shows.
    d.doc->Paper.Scale = CKivScale(1, 2);
    d.view = std::make_unique<KivEngineTestView>(*app_->GetInst(), *d.doc);
    // Comes after the scale is set, so that the view is updated from the final paper settings.
    d.view->state.OnDocumentUpdate();
    d.view->engine = engine_;
    drawings_.push_back(std::move(d));
}

void KivPluginHarness::OpenSecondDrawing() { AddDrawing(); }

void KivPluginHarness::ClickExactly() {
    Inst().Mode.Point = 3;
    Inst().Mode.Resume = 0;
}

bool KivPluginHarness::Start(const char* fileName, std::int32_t id) {
    return engine_->LoadCommand(id, CKivStream(fileName));
}

void KivPluginHarness::End() { engine_->UnloadCommand(); }

// Two conversions: the drawing's scale turns drawing units into paper millimetres, then the view
// turns those into screen pixels.
CKivPoint KivPluginHarness::PixelOf(const CKivPoint& point) {
    Drawing& d = drawings_[static_cast<std::size_t>(current_)];
    KivDrawingUnits units(d.view->state);
    return d.view->state.DrawingToScreen(d.doc->ChangePoint(KIV_REAL_TO_PAPER, point));
}

// Every event carries the last pixel, so Escape, Enter and typed values arrive where the pointer
// was last moved.
void KivPluginHarness::Input(int event) {
    Drawing& d = drawings_[static_cast<std::size_t>(current_)];
    engine_->OnInput(d.doc.get(), *d.view, pixel_, event);
}

void KivPluginHarness::MoveTo(const CKivPoint& point) {
    pixel_ = PixelOf(point);
    Input(IE_MOVE);
}

// The move sets the pixel that press and release then share.
void KivPluginHarness::ClickAt(const CKivPoint& point) {
    MoveTo(point);
    Input(IE_PRESS);
    Input(IE_RELEASE);
}

// The host's answer is laid ready first, because the dialog opens and is answered while the event
// is handled.
void KivPluginHarness::TypeLength(double value) {
    host_.ok = true;
    host_.typedValue = value;
    Input(IE_KEY_INPUT);
}

void KivPluginHarness::TypeAngle(double degrees) {
    host_.ok = true;
    host_.typedAngle = CKivAngle(degrees, 0);
    Input(IE_KEY_INPUT);
}

void KivPluginHarness::Cancel() { Input(IE_ESCAPE); }

void KivPluginHarness::Enter() { Input(IE_ENTER); }

void KivPluginHarness::AnswerDialog(int end) {
    host_.dialogEnd = end;
    Input(IE_KEY_INPUT);
}

// For a control bound twice this gives the binding that comes first in the engine's list; name the
// kind to reach the other.
CKivDialogItem* KivPluginHarness::Binding(std::int32_t controlId) {
    for (const auto& b : engine_->GetBindings())
        if (b->controlId == controlId) return b.get();
    return nullptr;
}

CKivDialogItem* KivPluginHarness::Binding(std::int32_t controlId, std::int32_t kind) {
    for (const auto& b : engine_->GetBindings())
        if (b->controlId == controlId && b->kind == kind) return b.get();
    return nullptr;
}

// Only a button binding is touched, so a text bound to the same control keeps its value. The
// callback runs for other controls too, with no variable changed here.
void KivPluginHarness::NotifyDialog(std::int32_t controlId) {
    CKivDialogItem* button = Binding(controlId, BK_BUTTON);
    if (button != nullptr && button->intVariable != nullptr) *button->intVariable = 1;
    if (DialogCallback callback = Request().callback) callback(controlId);
    if (button != nullptr && button->intVariable != nullptr) *button->intVariable = 0;
}

// kinds is a bit mask, so OB_LINE | OB_ARC collects both. The history can hold elements that are
// no longer alive, hence the second test.
std::vector<const CKivObject*> KivPluginHarness::Elements(std::uint32_t kinds,
                                                          int drawing) const {
    std::vector<const CKivObject*> out;
    const CKivDoc& doc = *drawings_[static_cast<std::size_t>(drawing)].doc;
    // HistoryNext moves p on as it returns the element, so the loop has no step of its own.
    for (CKivNode* p = doc.HistoryHead(); p != nullptr;) {
        const CKivObject* e = doc.HistoryNext(p);
        if ((e->GetId() & kinds) != 0 && e->IsAlive()) out.push_back(e);
    }
    return out;
}

std::vector<CKivLine> KivPluginHarness::Lines(int drawing) const {
    const CKivDoc& doc = *drawings_[static_cast<std::size_t>(drawing)].doc;
    std::vector<CKivLine> out;
    for (const CKivObject* e : Elements(OB_LINE, drawing)) {
        const CKivLine& paper = static_cast<const CKivObLine*>(e)->GetLine();
        out.emplace_back(doc.ChangePoint(KIV_PAPER_TO_REAL, paper.p1),
                         doc.ChangePoint(KIV_PAPER_TO_REAL, paper.p2));
    }
    return out;
}

std::vector<CKivEllipse> KivPluginHarness::Ellipses(int drawing) const {
    const CKivDoc& doc = *drawings_[static_cast<std::size_t>(drawing)].doc;
    std::vector<CKivEllipse> out;
    for (const CKivObject* e : Elements(OB_ELLIPSE, drawing)) {
        // Works on a copy, so the element keeps its paper values. Centre and radii are converted;
        // the rest of the arc is taken over as it is.
        CKivEllipse arc = static_cast<const CKivObEllipse*>(e)->GetEllipse();
        arc.oval.centre = doc.ChangePoint(KIV_PAPER_TO_REAL, arc.oval.centre);
        arc.oval.radii = CKivPoint(doc.ChangeDouble(KIV_PAPER_TO_REAL, arc.oval.radii.x),
                                   doc.ChangeDouble(KIV_PAPER_TO_REAL, arc.oval.radii.y));
        out.push_back(arc);
    }
    return out;
}

std::vector<CKivCircle> KivPluginHarness::Circles(int drawing) const {
    const CKivDoc& doc = *drawings_[static_cast<std::size_t>(drawing)].doc;
    std::vector<CKivCircle> out;
    for (const CKivObject* e : Elements(OB_CIRCLE, drawing)) {
        const CKivCircle& paper = static_cast<const CKivObCircle*>(e)->GetCircle();
        out.emplace_back(doc.ChangePoint(KIV_PAPER_TO_REAL, paper.centre),
                         doc.ChangeDouble(KIV_PAPER_TO_REAL, paper.radius));
    }
    return out;
}

CKivObject* KivPluginHarness::Put(CKivObject* element) {
    EXPECT_NE(element, nullptr);
    // Closes the step in the first drawing, whichever one Use has chosen. Without it, the
    // plug-in's next close would take this element into its own undo step.
    LX_dbset_count(&Doc());
    return element;
}

// Unlike Lines and Circles, nothing is converted here: the arc is passed on as LX_dbget_arc gives
// it. That call takes a non-const element, hence the cast; pattern and arrow ends are dropped.
std::vector<CKivArc> KivPluginHarness::Arcs(int drawing) {
    std::vector<CKivArc> out;
    for (const CKivObject* e : Elements(OB_ARC, drawing)) {
        CKivArc arc;
        int pattern = 0;
        CKivArrow ends;
        LX_dbget_arc(const_cast<CKivObject*>(e), &arc, &pattern, &ends);
        out.push_back(arc);
    }
    return out;
}

// Counts the step marks that stand in the history between the elements.
int KivPluginHarness::UndoSteps(int drawing) const {
    const CKivDoc& doc = *drawings_[static_cast<std::size_t>(drawing)].doc;
    int steps = 0;
    for (CKivNode* p = doc.HistoryHead(); p != nullptr;)
        if (doc.HistoryNext(p)->GetId() == OB_STEP) ++steps;
    return steps;
}

void KivPluginHarness::ReadFileOf(const std::string& name, const std::string& bytes) {
    const std::string path = (folder_ / name).string();
    // The stream is a temporary, closed at the end of this statement, so the whole file is on disk
    // before the click makes the plug-in read it.
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
    ChooseFile(path);
    ClickAt({0, 0});
}
