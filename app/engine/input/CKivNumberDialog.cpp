/*
 * Turns numbers typed into two edits into a point, a length or an angle: a base class drives the
 * controls and each derived class supplies the formula. OnInitDialog fills the controls, OnNotify
 * switches the tab, and OnOK reads the controls back before it calls the virtual Compute. Compute
 * relies on the tab and choices stored by then. The coordinate dialog writes its result to the
 * caller's point, while the other two hold theirs for a getter.
 */
#include "app/engine/input/CKivNumberDialog.h"

#include <utility>

#include "app/engine/document/CKivDoc.h"
#include "app/engine/settings/CKivSettingsPage.h"
#include "model/settings/CKivInst.h"

namespace {

// Tab names: value, XY coordinates, polar coordinates.
constexpr unsigned kTabNames[] = {5201, 5202, 5203};

// The text between the two edits, CP932: none for a value, a full-width comma between X and Y,
// an angle sign between radius and angle.
constexpr const char* kSeparators[] = {"", "\x81\x43", "\x81\xda"};

}  // namespace

// tabs must not be empty, as its first entry becomes the current tab; tab_ can read tabs_ here
// because the class declares tabs_ first. choices_ is a working copy, so a cancelled dialog leaves
// remembered as it was.
CKivNumberDialog::CKivNumberDialog(CKivDoc& document, std::int32_t dialogId,
                                   Choices& remembered, std::vector<Tab> tabs, bool unitInFactor)
    : document_(document),
      dialogId_(dialogId),
      remembered_(remembered),
      choices_(remembered),
      tabs_(std::move(tabs)),
      unitInFactor_(unitInFactor),
      tab_(tabs_.front()) {}

CKivNumberDialog::~CKivNumberDialog() = default;

void CKivNumberDialog::OnInitDialog(KivPageControls& c) {
    c.SetText(kScaleText, ScaleText());
    std::vector<unsigned> names;
    // kTabNames and kSeparators are indexed by the Tab value, so their order must follow the enum.
    for (Tab tab : tabs_) names.push_back(kTabNames[tab]);
    c.SetItems(kTabs, KivDdx::Strings(names));
    c.SetSelection(kTabs, 0);
    tab_ = tabs_.front();
    KivDdx::Double(c, false, kFirst, edits_.x);
    KivDdx::Double(c, false, kSecond, edits_.y);
    KivDdx::Radio(c, false, kBasePoint, choices_.basePoint);
    KivDdx::Radio(c, false, kAngleUnit, choices_.angleUnit);
    KivDdx::Radio(c, false, kUnit, choices_.unit);
    Layout(c);
}

void CKivNumberDialog::OnNotify(KivPageControls& c, std::int32_t id, KivPageNotify code) {
    if (id != kTabs || code != KivPageNotify::SelChange) return;
    const int chosen = c.GetSelection(kTabs);
    if (chosen < 0 || chosen >= static_cast<int>(tabs_.size())) return;
    // A position in the strip is not a Tab value: in the coordinate dialog position 0 is kXyTab,
    // hence the way through tabs_.
    tab_ = tabs_[chosen];
    Layout(c);
}

void CKivNumberDialog::Layout(KivPageControls& c) {
    // The coordinate dialog always takes two numbers from a base point.
    const bool pair = tab_ != kValueTab || tabs_.front() != kValueTab;
    c.Show(kSecond, pair);
    c.Show(kBaseGroup, pair);
    c.Show(kAngleGroup, tab_ != kXyTab);
    c.SetText(kSeparator, CKivStream(kSeparators[tab_]));
}

bool CKivNumberDialog::OnOK(KivPageControls& c) {
    // Read into a copy, so that a bad second number leaves the first unstored too. On the value
    // tab the second edit is not read and y keeps its former value.
    CKivPoint edits = edits_;
    if (!KivDdx::Double(c, true, kFirst, edits.x)) return false;
    if (tab_ != kValueTab && !KivDdx::Double(c, true, kSecond, edits.y)) return false;
    edits_ = edits;
    // The choices must be read before Compute, whose helpers look at choices_.
    KivDdx::Radio(c, true, kBasePoint, choices_.basePoint);
    KivDdx::Radio(c, true, kAngleUnit, choices_.angleUnit);
    KivDdx::Radio(c, true, kUnit, choices_.unit);
    remembered_ = choices_;
    Compute(edits_.x, edits_.y);
    return true;
}

// A ratio of 0.01 in a drawing in metres gives 10 with unitInFactor_ and 0.01 without it.
double CKivNumberDialog::ScaleFactor() const {
    if (choices_.unit == 1) return 1.0;
    const double ratio = document_.Paper.Scale.GetDouble();
    return unitInFactor_ ? ratio * document_.Paper.GetUnitScale() : ratio;
}

CKivPoint CKivNumberDialog::BaseOffset() const {
    switch (choices_.basePoint) {
    case 0: return document_.GetReferencePoint();
    case 1: return document_.Grid.Origin;
    default: return CKivPoint(0.0, 0.0);
    }
}

CKivAngle CKivNumberDialog::TypedAngle(double second) const {
    return CKivAngle(second, choices_.angleUnit == 1 ? 1 : 0);
}

CKivPoint CKivNumberDialog::ReferencePoint() const { return document_.GetReferencePoint(); }

CKivStream CKivNumberDialog::ScaleText() const {
    return document_.GetInst().Scale.GetName(document_.Paper.Scale) + CKivStream(" (") +
           document_.Paper.GetUnitText() + CKivStream(")");
}

// Keeps a reference to start, which must therefore outlive the dialog.
CKivCoordinateDialog::CKivCoordinateDialog(CKivDoc& document, CKivPoint& start)
    : CKivNumberDialog(document, kDialog, Remembered(), {kXyTab, kPolarTab}, true),
      point_(start) {
    edits_ = start;
}

// A function static outlives each dialog object and is ready when the base constructor takes its
// reference.
CKivNumberDialog::Choices& CKivCoordinateDialog::Remembered() {
    static Choices choices;
    return choices;
}

// In paper millimetres, XY 3 and 4 from an origin at (12.5, -7.25) give (15.5, -3.25).
void CKivCoordinateDialog::Compute(double first, double second) {
    const double f = ScaleFactor();
    const CKivPoint typed = GetTab() == kPolarTab
                                ? TypedAngle(second)._1ji(CKivPoint(first * f, 0.0))
                                : CKivPoint(first * f, second * f);
    point_ = typed + BaseOffset();
}

CKivValueDialog::CKivValueDialog(CKivDoc& document, double value)
    : CKivNumberDialog(document, kDialog, Remembered(), {kValueTab, kXyTab, kPolarTab}, true) {
    edits_.x = value;
}

CKivNumberDialog::Choices& CKivValueDialog::Remembered() {
    static Choices choices;
    return choices;
}

void CKivValueDialog::Compute(double first, double second) {
    switch (GetTab()) {
    case kValueTab:
        value_ = first;
        return;
    case kXyTab: {
        const double f = ScaleFactor();
        // With the reference point as base it cancels out: 3 and 4 in paper millimetres give 5
        // wherever it lies. Another base point makes the length depend on it.
        value_ = ReferencePoint().Distance(CKivPoint(first / f, second / f) + BaseOffset());
        return;
    }
    case kPolarTab:
        value_ = ReferencePoint().Distance(TypedAngle(second)._1ji(CKivPoint(first, 0.0)) +
                                           BaseOffset());
        return;
    }
}

CKivAngleDialog::CKivAngleDialog(CKivDoc& document)
    : CKivNumberDialog(document, kDialog, Remembered(), {kValueTab, kXyTab, kPolarTab}, false) {}

CKivNumberDialog::Choices& CKivAngleDialog::Remembered() {
    static Choices choices;
    return choices;
}

void CKivAngleDialog::Compute(double first, double second) {
    switch (GetTab()) {
    case kValueTab:
        angle_ = TypedAngle(first);
        return;
    case kXyTab: {
        const double f = ScaleFactor();
        angle_ = CKivAngle(ReferencePoint(), CKivPoint(first / f, second / f) + BaseOffset());
        return;
    }
    case kPolarTab:
        angle_ = CKivAngle(ReferencePoint(),
                           TypedAngle(second)._1ji(CKivPoint(first, 0.0)) + BaseOffset());
        return;
    }
}

// Names no unit, matching the false given to the base constructor, which keeps the unit out of the
// factor.
CKivStream CKivAngleDialog::ScaleText() const {
    return Document().GetInst().Scale.GetName(Document().Paper.Scale);
}
