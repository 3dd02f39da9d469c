/*
 * Assembles the program-wide settings sheet from seven pages that are its own members, each built
 * on its section of the given CKivInst.
 */
#include "app/engine/settings/CKivInstSheet.h"

#include "model/settings/CKivInst.h"

namespace {

constexpr unsigned kCaptionString = 136;

int gRememberedPage = 0;

}  // namespace

CKivInstSheet::CKivInstSheet(CKivInst& inst)
    : CKivPropertySheet(kCaptionString, &gRememberedPage),
      mode_(inst.Mode),
      tool_(inst.Tool),
      color_(inst.Color),
      font_(inst.Font, inst),
      scale_(inst.Scale),
      file_(inst.File),
      select_(inst.Select) {
    // These calls fix the page positions and must keep the order of the page enum in the header.
    AddPage(mode_);
    AddPage(tool_);
    AddPage(color_);
    AddPage(font_);
    AddPage(scale_);
    AddPage(file_);
    AddPage(select_);
}

CKivInstSheet::~CKivInstSheet() = default;

int CKivInstSheet::GetRememberedPage() { return gRememberedPage; }

void CKivInstSheet::SetRememberedPage(int index) {
    gRememberedPage = index >= 0 && index < kPageCount ? index : 0;
}
