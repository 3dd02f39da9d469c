#pragma once

// Runs a command plug-in as the program does, without windows: the application started over a
// profile of the test's own, the real command engine loading the plug-in from the program
// folder through dlopen, and drawings with a view each that take clicks at drawing points,
// typed values from the key-input dialogs (answered by a scripted host) and Escape. What the
// plug-in wrote is read back from the drawing's history.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "app/engine/CKivAppCore.h"
#include "app/engine/command/CKivCommandEngine.h"
#include "app/engine/document/CKivDoc.h"
#include "app/engine/dialog/CKivDialogItem.h"
#include "app/engine/tests/KivEngineTestKit.h"
#include "app/engine/tests/KivTestHosts.h"
#include "base/CKivArc.h"
#include "base/CKivCircle.h"
#include "base/CKivEllipse.h"
#include "base/CKivLine.h"
#include "base/CKivPoint.h"
#include "model/tests/KivSettingsProfile.h"
#include "platform/Beep.h"

// Both coordinates within tolerance.
#define EXPECT_POINT_NEAR(got, want, tolerance)   \
    do {                                          \
        const CKivPoint g_ = (got), w_ = (want);  \
        EXPECT_NEAR(g_.x, w_.x, tolerance);       \
        EXPECT_NEAR(g_.y, w_.y, tolerance);       \
    } while (0)

class KivPluginHarness : public KivSettingsProfile {
protected:
    void SetUp() override;
    void TearDown() override;

    // Clicks land exactly where they are given, and the snap mode stays so for every input.
    void ClickExactly();
    // Starts the command of the program folder's plug-in file (e.g. "E_MidBox.so").
    bool Start(const char* fileName, std::int32_t id = 49000);
    // Ends the running command, as choosing another one does: the plug-in's Ex_Reset runs.
    void End();

    // A second drawing with a view of its own; input goes to it after Use(1).
    void OpenSecondDrawing();
    void Use(int drawing) { current_ = drawing; }
    CKivDoc& Doc(int drawing = 0) { return *drawings_[static_cast<std::size_t>(drawing)].doc; }

    // Input in the current drawing's view. Points are drawing units of that drawing.
    void MoveTo(const CKivPoint& point);
    void ClickAt(const CKivPoint& point);  // move there, press, release
    void TypeLength(double value);         // the Length dialog answered with value
    void TypeAngle(double degrees);
    void Cancel();                         // Escape
    void Enter();                          // finishes a Point or Select input with RQ_ENTER
    // The open Dialog request answered: end 1 OK, 0 the third button, 2 Cancel. A test plays
    // the user's entries by writing the bound variables first (see Binding).
    void AnswerDialog(int end);
    // The binding of the open request's dialog for that control id, null when there is none.
    CKivDialogItem* Binding(std::int32_t controlId);
    // The binding of that kind (BK_) for the control id: a control may be bound twice, e.g. as
    // a text and as a plain control whose text the plug-in sets.
    CKivDialogItem* Binding(std::int32_t controlId, std::int32_t kind);
    // A change of a control of the open dialog, reported to its callback as the dialog does: a
    // bound button reads 1 only while the callback runs.
    void NotifyDialog(std::int32_t controlId);

    // The path (UTF-8) that the plug-in's file dialogs answer with; nullopt: they are cancelled.
    void ChooseFile(std::optional<std::string> path) { host_.chosenFile = std::move(path); }
    // As the user reads a file into the drawing: the bytes written as the file name of the
    // test's folder, chosen in the file dialog, and a click at the origin.
    void ReadFileOf(const std::string& name, const std::string& bytes);
    const std::vector<KivFileDialog>& FileDialogs() const { return host_.fileDialogs; }
    // The texts (CP932) of the message boxes the plug-in showed, each answered with OK.
    const std::vector<std::string>& Messages() const { return host_.messages; }

    CommandRequest& Request() { return engine_->GetRequest(); }
    // The value the last Length dialog opened with.
    double OfferedLength() const { return host_.offeredValue; }
    // Beeps of the engine and of the plug-in together.
    int Beeps() const { return host_.beeps + platformBeeps_; }
    // What the last Ex_Rubber left for the status bar (CP932).
    const CKivStream& StatusText() { return engine_->GetPromptText(); }

    // An element the test wrote into the first drawing: it must exist, and it is closed as an
    // undo step of its own, as the program's writes are.
    CKivObject* Put(CKivObject* element);

    // The live elements of a drawing of the given kinds (OB_ bits), in history order.
    std::vector<const CKivObject*> Elements(std::uint32_t kinds, int drawing = 0) const;
    // Line and elliptic-arc elements in drawing units.
    std::vector<CKivLine> Lines(int drawing = 0) const;
    std::vector<CKivEllipse> Ellipses(int drawing = 0) const;
    std::vector<CKivCircle> Circles(int drawing = 0) const;
    std::vector<CKivArc> Arcs(int drawing = 0);
    // The undo steps the history holds.
    int UndoSteps(int drawing = 0) const;
    void Undo(int drawing = 0) { Doc(drawing).Undo(); }

    CKivAppCore& App() { return *app_; }
    CKivInst& Inst() { return *app_->GetInst(); }

private:
    struct Drawing {
        std::unique_ptr<CKivDoc> doc;
        std::unique_ptr<KivEngineTestView> view;
    };
    void AddDrawing();
    void Input(int event);
    CKivPoint PixelOf(const CKivPoint& point);

    KivRecordingEngineHost host_;
    QuietAppHost appHost_;
    std::unique_ptr<CKivAppCore> app_;
    CKivCommandEngine* engine_ = nullptr;
    std::vector<Drawing> drawings_;
    int current_ = 0;
    CKivPoint pixel_;  // of the last input event
    int platformBeeps_ = 0;
    kiv::platform::BeepHook previousBeep_;
};
