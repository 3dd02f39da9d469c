#pragma once

#include <cstdint>
#include <vector>

#include "app/engine/KivCoreApi.h"
#include "app/engine/settings/KivPageControls.h"
#include "base/CKivAngle.h"
#include "base/CKivPoint.h"
#include "base/CKivStream.h"

class CKivDoc;

// The typed-number dialogs of the key input: a coordinate, a length or an angle, typed as a
// value or as XY or polar coordinates. The three share one layout; each keeps its base point,
// angle unit and unit choices for the program run, so the next call of the same dialog starts
// with them (they are kept on OK).
//
// The three read the coordinates each its own way, and each result is defined by its own
// formulas below: callers rely on them as they stand.
class KIV_CORE_API CKivNumberDialog {
public:
    static constexpr int kOk = 1;
    static constexpr int kCancel = 2;
    enum Tab : int { kValueTab, kXyTab, kPolarTab };
    // The choices: base point 0 the drawing's reference point, 1 its origin, 2 none; angle unit
    // 0 degrees, 1 radians; unit 0 scaled drawing units, 1 paper millimetres.
    struct Choices {
        int basePoint = 0;
        int angleUnit = 0;
        int unit = 0;
    };

    static constexpr std::int32_t kTabs = 2208;
    static constexpr std::int32_t kFirst = 2215;
    static constexpr std::int32_t kSeparator = 2199;
    static constexpr std::int32_t kSecond = 2116;
    static constexpr std::int32_t kBaseGroup = 2209;
    static constexpr std::int32_t kBasePoint = 2121;
    static constexpr std::int32_t kAngleGroup = 2226;
    static constexpr std::int32_t kAngleUnit = 2124;
    static constexpr std::int32_t kUnit = 2119;
    static constexpr std::int32_t kScaleText = 2200;

    CKivNumberDialog(const CKivNumberDialog&) = delete;
    CKivNumberDialog& operator=(const CKivNumberDialog&) = delete;
    virtual ~CKivNumberDialog();

    std::int32_t GetDialogId() const { return dialogId_; }
    // Fills the scale text, the tabs (the first selected), the edits and the choices.
    void OnInitDialog(KivPageControls& c);
    // A tab chosen lays the dialog out for it.
    void OnNotify(KivPageControls& c, std::int32_t id, KivPageNotify code);
    // OK: false (with a message, the dialog staying open) when an edit shown holds no number;
    // else the result is computed and the choices kept.
    bool OnOK(KivPageControls& c);

    Tab GetTab() const { return tab_; }
    const Choices& GetChoices() const { return choices_; }

protected:
    CKivNumberDialog(CKivDoc& document, std::int32_t dialogId, Choices& remembered,
                     std::vector<Tab> tabs, bool unitInFactor);

    // The factor of the unit choice: 1 for paper millimetres, else the drawing's scale ratio,
    // times 1000 for a drawing in metres when the dialog counts the unit.
    double ScaleFactor() const;
    // The base point chosen, paper millimetres: the reference point, the origin or none.
    CKivPoint BaseOffset() const;
    // The second edit read as an angle in the unit chosen.
    CKivAngle TypedAngle(double second) const;
    CKivPoint ReferencePoint() const;
    const CKivDoc& Document() const { return document_; }

    // The result from the two edits on the tab shown.
    virtual void Compute(double first, double second) = 0;
    // The scale's name, its unit in brackets unless the dialog leaves units aside.
    virtual CKivStream ScaleText() const;

    CKivPoint edits_;  // what the two edits show

private:
    void Layout(KivPageControls& c);

    CKivDoc& document_;
    std::int32_t dialogId_;
    Choices& remembered_;
    Choices choices_;
    std::vector<Tab> tabs_;
    bool unitInFactor_;
    Tab tab_;
};

// A point in paper millimetres: P = (X F, Y F) + B, or (X F, 0) turned by A, + B.
class KIV_CORE_API CKivCoordinateDialog final : public CKivNumberDialog {
public:
    static constexpr std::int32_t kDialog = 520;
    // The edits start with start (paper mm), which is also where the result goes on OK.
    CKivCoordinateDialog(CKivDoc& document, CKivPoint& start);
    static Choices& Remembered();

private:
    void Compute(double first, double second) override;
    CKivPoint& point_;
};

// A length in drawing units: the value as typed; or from the reference point to
// P = (X / F, Y / F) + B, or to (X, 0) turned by A, + B.
class KIV_CORE_API CKivValueDialog final : public CKivNumberDialog {
public:
    static constexpr std::int32_t kDialog = 523;
    // The first edit starts with value.
    CKivValueDialog(CKivDoc& document, double value);
    double GetValue() const { return value_; }
    static Choices& Remembered();

private:
    void Compute(double first, double second) override;
    double value_ = 0.0;
};

// An angle: the value in the angle unit; or the direction from the reference point to
// P = (X / F, Y / F) + B, or to (X, 0) turned by A, + B. F is the scale ratio alone.
class KIV_CORE_API CKivAngleDialog final : public CKivNumberDialog {
public:
    static constexpr std::int32_t kDialog = 525;
    explicit CKivAngleDialog(CKivDoc& document);
    const CKivAngle& GetAngle() const { return angle_; }
    static Choices& Remembered();

private:
    void Compute(double first, double second) override;
    CKivStream ScaleText() const override;
    CKivAngle angle_;
};
