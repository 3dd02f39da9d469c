#include "model/settings/CKivInst.h"

#include "platform/Profile.h"

CKivInst::CKivInst() : saveOnDestroy_(true) { Load_INI(); }

CKivInst::CKivInst(const CKivInst& other)
    : Color(other.Color),
      Tool(other.Tool),
      Mode(other.Mode),
      File(other.File),
      Font(other.Font),
      Select(other.Select),
      Scale(other.Scale),
      Paper(other.Paper),
      Terminal(other.Terminal),
      Pattern(other.Pattern),
      Mark(other.Mark) {}

CKivInst& CKivInst::operator=(const CKivInst& other) {
    Color = other.Color;
    Tool = other.Tool;
    Mode = other.Mode;
    File = other.File;
    Font = other.Font;
    Select = other.Select;
    Scale = other.Scale;
    Paper = other.Paper;
    Terminal = other.Terminal;
    Pattern = other.Pattern;
    Mark = other.Mark;
    return *this;
}

CKivInst::~CKivInst() {
    if (saveOnDestroy_) Save_INI();
}

void CKivInst::Load_INI() {
    Mode.Load_INI();
    Tool.Load_INI();
    Color.Load_INI();
    Scale.Load_INI();
    Paper.Load_INI();
    Terminal.Load_INI();
    Mark.Load_INI();
    Pattern.Load_INI();
    File.Load_INI();
    Font.Load_INI();
    Select.Load_INI();
}

// The order fixes where sections new to the profile land; the paper list goes before the
// scales here, unlike the load. The hundred-odd keys go to the file in one write.
void CKivInst::Save_INI() const {
    kiv::platform::ProfileBatch batch(kiv::platform::ApplicationProfile());
    Mode.Save_INI();
    Tool.Save_INI();
    Color.Save_INI();
    Paper.Save_INI();
    Scale.Save_INI();
    Terminal.Save_INI();
    Mark.Save_INI();
    Pattern.Save_INI();
    File.Save_INI();
    Font.Save_INI();
    Select.Save_INI();
}
