#include "plugins/civil/balloon/RebarShapeDialog.h"

#include "app/engine/lx/KivLx.h"
#include "base/CKivAtom.h"
#include "base/CKivCircle.h"
#include "base/CKivStream.h"
#include "base/CKivVoidList.h"
#include "platform/Cp932.h"
#include "plugins/civil/balloon/CRebarBarList.h"
#include "plugins/frame/KivOwnedList.h"

namespace {

constexpr int kCirclePreview = 1070;
constexpr int kSymbol = 1049;
constexpr int kSubscript = 1050;
constexpr int kCount = 1051;
constexpr int kBarName = 1052;
constexpr int kTotalLength = 1038;
constexpr int kShapePreview = 1130;
constexpr int kBack = 1127;
constexpr int kNext = 1128;

constexpr char kBarNameKey[] = "KIGOU";

constexpr int kNoBackground = -1;
// The face colour of buttons (red in the low byte): the shape sits on it as on a button.
constexpr int kButtonFace = 0xF0F0F0;

}  // namespace

void CRebarShapeDialog::Bind(CRebarBalloon& balloon, CRebarBarList& bars) {
    LX_dialog_set_draw(kCirclePreview, kNoBackground);
    LX_dialog_set_text(kSymbol, balloon.symbol, CRebarBalloon::kTextSize);
    LX_dialog_set_text(kSubscript, balloon.subscript, CRebarBalloon::kTextSize);
    LX_dialog_set_int(kCount, &balloon.count);
    LX_dialog_set_combo(kBarName, barName, CRebarBalloon::kTextSize, &bars.names);
    LX_dialog_set_long(kTotalLength, &balloon.totalLength);
    LX_dialog_set_draw(kShapePreview, kButtonFace);
    LX_dialog_set_button(kBack, &back_);
    LX_dialog_set_button(kNext, &next_);
    Refresh();
}

void CRebarShapeDialog::ShowShapeOf(int number) {
    shapes.Select(number);
    own_ = number;
    browsed_ = false;
}

int CRebarShapeDialog::ChosenShape() const { return browsed_ ? shapes.Current() : own_; }

void CRebarShapeDialog::LoadBarName(std::string_view fallback) {
    CKivStream key(kBarNameKey), section(kRebarSection), name, offered(fallback);
    LX_ini_get_text(&key, &name, &offered, &section);
    SetBarName(name.Str());
}

void CRebarShapeDialog::SaveBarName() const {
    CKivStream key(kBarNameKey), name(barName), section(kRebarSection);
    LX_ini_set_text(&key, &name, &section);
}

void CRebarShapeDialog::SetBarName(std::string_view name) {
    const std::size_t n = kiv::platform::CharBoundaryBefore(name, CRebarBalloon::kTextSize - 1);
    name.copy(barName, n);
    barName[n] = '\0';
}

void CRebarShapeDialog::Refresh() {
    // A press picks the shape shown, also at either end of the list where it cannot move.
    if (next_ || back_) browsed_ = true;
    if (next_) shapes.Next();
    if (back_) shapes.Back();

    // The preview fits what it is given, so a unit circle fills it.
    CKivCircle circle(CKivPoint(10, 10), 1);
    CKivVoidList mark;
    mark.AddTail(static_cast<CKivAtom*>(&circle));
    LX_dialog_draw_atom(kCirclePreview, &mark);

    // Without shape files there is nothing to show; an empty list clears the preview.
    kiv::plugin::OwnedList<CKivAtom> atoms;
    if (!shapes.IsEmpty()) remark_shape::ReadNumber(shapes.Current(), atoms);
    LX_dialog_draw_atom(kShapePreview, &atoms);
}
