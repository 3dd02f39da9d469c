// Profile values of plug-ins, the installation tables, point lists of curves and the number text
// of dimension values.

#include "app/engine/lx/KivLx.h"

#include <algorithm>
#include <charconv>
#include <memory>
#include <string>
#include <string_view>

#include "app/engine/CKivAppCore.h"
#include "app/engine/command/CKivCommandEngine.h"
#include "app/engine/lx/KivLxCheck.h"
#include "base/CKivAngle.h"
#include "base/CKivAtom.h"
#include "base/CKivEllipse.h"
#include "base/CKivLine.h"
#include "base/CKivOval.h"
#include "base/CKivSpline.h"
#include "model/settings/CKivInst.h"
#include "model/settings/CKivMark.h"
#include "model/settings/CKivPaper.h"
#include "model/settings/CKivPattern.h"
#include "model/settings/CKivTerminal.h"

namespace {

// --- Profile ------------------------------------------------------------------------------------

// The profile section a plug-in means: its own text, or for an empty one the file name of the
// command library that is loaded. false with no library loaded: the values would land in a
// section of no plug-in (or, empty, be refused by the store), so reads give the default and
// writes are dropped.
bool Section(const CKivStream* section, CKivStream& out) {
    if (section != nullptr && !section->IsEmpty()) {
        out = *section;
        return true;
    }
    const CKivAppCore* app = KivGetApp();
    const CKivCommandEngine* engine = app != nullptr ? app->GetCommandEngine() : nullptr;
    if (engine == nullptr || !engine->IsLoaded() || engine->GetLibraryFileName().IsEmpty())
        return false;
    out = engine->GetLibraryFileName();
    return true;
}

// Runs body(section, key) when both are usable; nothing thrown reaches the plug-in.
template <class R, class Body>
R Profile(const CKivStream* key, const CKivStream* section, R fallback, Body&& body) noexcept {
    try {
        CKivStream name;
        if (key != nullptr && Section(section, name)) return body(name.Str().c_str(), key->Str().c_str());
    } catch (...) {
        KivLxCaught();
    }
    return fallback;
}

// --- Installation tables ------------------------------------------------------------------------

const CKivInst* Inst() {
    const CKivAppCore* app = KivGetApp();
    return app != nullptr ? app->GetInst() : nullptr;
}

// The name of entry index of a table; an index outside it (or no installation) gives an empty
// text made new on every call, so nothing a plug-in wrote into it survives.
template <class Entry, class List>
CKivStream* EntryName(List CKivInst::*table, int index) noexcept {
    if (const CKivInst* inst = Inst()) {
        if (const Entry* entry = (inst->*table).GetEntry(index))
            return const_cast<CKivStream*>(&entry->GetName());
    }
    return KivLxDefault<CKivStream, 1>();
}

template <class List>
int Count(List CKivInst::*table) noexcept {
    const CKivInst* inst = Inst();
    return inst != nullptr ? (inst->*table).GetCount() : 0;
}

// --- Point lists --------------------------------------------------------------------------------

// The installation's chords per full turn, kept within what the settings accept.
int CircleDivide() {
    const CKivInst* inst = Inst();
    const int n = inst != nullptr ? inst->Tool.CircleDivide : CKivInstTool().CircleDivide;
    return std::clamp(n, 1, CKivInstTool::kMaxCircleDivide);
}

// The segments a curve was made of, as the row of points they join: the first start, then every
// end (a start only where a piece does not begin at the previous end). The segments are deleted;
// the points go to out, the caller's.
void AppendPoints(CKivList<CKivAtom*>& segments, CKivVoidList& out) {
    const CKivPoint* last = nullptr;
    while (segments.GetCount() > 0) {
        std::unique_ptr<CKivAtom> atom(segments.RemoveHead());
        if (atom->GetID() != ATOM_LINE) continue;
        const auto& line = static_cast<const CKivLine&>(*atom);
        if (last == nullptr || last->x != line.p1.x || last->y != line.p1.y) {
            auto* start = new CKivPoint(line.p1);
            out.AddTail(start);
        }
        auto* end = new CKivPoint(line.p2);
        out.AddTail(end);
        last = end;
    }
}

// Deletes the segments a failure left behind.
struct Segments {
    CKivList<CKivAtom*> list;
    ~Segments() {
        while (list.GetCount() > 0) delete list.RemoveHead();
    }
};

template <class Make>
void MakePoints(CKivVoidList* out, Make&& make) noexcept {
    try {
        if (out == nullptr) return;
        Segments segments;
        make(segments.list);
        AppendPoints(segments.list, *out);
    } catch (...) {
        KivLxCaught();
    }
}

void MakeSpline(CKivVoidList* points, CKivVoidList* out, bool closed) {
    MakePoints(out, [&](CKivList<CKivAtom*>& segments) {
        if (points == nullptr) return;
        // The spline works on its own copies; the caller's points stay the caller's.
        CKivList<CKivPoint*> given;
        for (CKivNode* p = points->GetHeadPosition(); p != nullptr;)
            if (auto* point = static_cast<CKivPoint*>(points->GetNext(p))) given.AddTail(point);
        const CKivSpline spline(given);
        if (closed)
            spline.MakeLoop(segments);
        else
            spline.MakeSpline(segments);
    });
}

// --- Number text --------------------------------------------------------------------------------

// More decimals than a double holds would only print noise; fewer than none mean none.
constexpr int kMaxFigures = 15;

// The value with figures decimals, rounded as printf rounds, in any locale.
std::string FixedText(double value, int figures) {
    char buffer[400];  // the longest fixed form: sign, 309 digits, point, kMaxFigures decimals
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value,
                                      std::chars_format::fixed, figures);
    if (result.ec != std::errc()) return std::string();
    return std::string(buffer, result.ptr);
}

// Drops trailing zeros of the decimals and then a bare decimal point.
void PressZeros(std::string& text) {
    if (text.find('.') == std::string::npos) return;
    while (!text.empty() && text.back() == '0') text.pop_back();
    if (!text.empty() && text.back() == '.') text.pop_back();
}

// A comma between every three digits of the integer part, counted from the decimal point.
void GroupThousands(std::string& text) {
    const std::size_t first = !text.empty() && text[0] == '-' ? 1 : 0;
    std::size_t end = first;
    while (end < text.size() && text[end] >= '0' && text[end] <= '9') ++end;
    if (end - first <= 3) return;
    std::string grouped = text.substr(0, first);
    for (std::size_t i = first; i < end; ++i) {
        grouped += text[i];
        const std::size_t right = end - i - 1;
        if (right > 0 && right % 3 == 0) grouped += ',';
    }
    grouped.append(text, end, std::string::npos);
    text = std::move(grouped);
}

}  // namespace

extern "C" {

// --- Profile values -----------------------------------------------------------------------------

double LX_ini_get_double(CKivStream* key, double fallback, CKivStream* section) {
    return Profile(key, section, fallback, [&](const char* s, const char* k) {
        return CKivAppCore::GetIniDouble(s, k, fallback);
    });
}

void LX_ini_set_double(CKivStream* key, double value, CKivStream* section) {
    Profile(key, section, 0, [&](const char* s, const char* k) {
        CKivAppCore::SetIniDouble(s, k, value);
        return 0;
    });
}

int LX_ini_get_int(CKivStream* key, int fallback, CKivStream* section) {
    return Profile(key, section, fallback, [&](const char* s, const char* k) {
        return CKivAppCore::GetIniInt(s, k, fallback);
    });
}

void LX_ini_set_int(CKivStream* key, int value, CKivStream* section) {
    Profile(key, section, 0, [&](const char* s, const char* k) {
        return CKivAppCore::SetIniInt(s, k, value);
    });
}

void LX_ini_get_text(CKivStream* key, CKivStream* out, CKivStream* fallback, CKivStream* section) {
    if (out == nullptr) return;
    const CKivStream given = fallback != nullptr ? *fallback : CKivStream();
    *out = Profile(key, section, given, [&](const char* s, const char* k) {
        return CKivAppCore::GetIniText(s, k, given.Str().c_str());
    });
}

void LX_ini_set_text(CKivStream* key, CKivStream* value, CKivStream* section) {
    if (value == nullptr) return;
    Profile(key, section, 0, [&](const char* s, const char* k) {
        return CKivAppCore::SetIniText(s, k, *value);
    });
}

// --- Installation tables ------------------------------------------------------------------------

int LX_inst_get_mark_count() { return Count(&CKivInst::Mark); }
CKivStream* LX_inst_get_mark_name(int index) {
    return EntryName<CKivMark>(&CKivInst::Mark, index);
}
int LX_inst_get_terminal_count() { return Count(&CKivInst::Terminal); }
CKivStream* LX_inst_get_terminal_name(int index) {
    return EntryName<CKivTerminal>(&CKivInst::Terminal, index);
}
int LX_inst_get_pattern_count() { return Count(&CKivInst::Pattern); }
CKivStream* LX_inst_get_pattern_name(int index) {
    return EntryName<CKivPattern>(&CKivInst::Pattern, index);
}
int LX_inst_get_paper_count() { return Count(&CKivInst::Paper); }

void LX_inst_get_paper_name(int index, CKivStream* out) {
    const CKivInst* inst = Inst();
    if (inst == nullptr || out == nullptr) return;
    if (const CKivPaper* paper = inst->Paper.GetEntry(index)) *out = paper->GetName();
}

void LX_inst_get_paper_size(int index, CKivPoint* out) {
    const CKivInst* inst = Inst();
    if (inst == nullptr || out == nullptr) return;
    if (const CKivPaper* paper = inst->Paper.GetEntry(index)) *out = paper->GetSize();
}

int LX_inst_get_paper_type(CKivPoint* size) {
    const CKivInst* inst = Inst();
    if (inst == nullptr || size == nullptr) return -1;
    return inst->Paper.GetType(*size);
}

void LX_inst_get_folder(int kind, CKivStream* out) {
    const CKivInst* inst = Inst();
    if (inst == nullptr || out == nullptr) return;
    if (kind == 2) *out = inst->File.PlanFolder;
    if (kind == 3) *out = inst->File.PartsFolder;
}

CKivAngle* LX_inst_get_limit_start() {
    if (const CKivInst* inst = Inst()) return const_cast<CKivAngle*>(&inst->Tool.LimitStart);
    return KivLxDefault<CKivAngle, 0>();
}

double LX_inst_get_limit_step() {
    if (const CKivInst* inst = Inst()) return inst->Tool.LimitStep;
    return CKivInstTool().LimitStep;
}

// --- Point lists and number text ----------------------------------------------------------------

void LX_make_spline(CKivVoidList* points, CKivVoidList* out) { MakeSpline(points, out, false); }
void LX_make_loop(CKivVoidList* points, CKivVoidList* out) { MakeSpline(points, out, true); }

void LX_make_oval(CKivOval* oval, CKivVoidList* out) {
    MakePoints(out, [&](CKivList<CKivAtom*>& segments) {
        if (oval != nullptr) oval->Make(CircleDivide(), segments);
    });
}

void LX_make_ellipse(CKivEllipse* ellipse, CKivVoidList* out) {
    MakePoints(out, [&](CKivList<CKivAtom*>& segments) {
        if (ellipse != nullptr) ellipse->Make(CircleDivide(), segments);
    });
}

void LX_make_zero(CKivDoc* doc, double value, CKivStream* out, int grouping) {
    KivLxDo(doc, [&](CKivDoc& d) {
        if (out == nullptr) return;
        const int figures = std::clamp(d.Number.NumberFigure, 0, kMaxFigures);
        std::string text = FixedText(value, figures);
        if (d.Number.NumberPress != 0 && figures != 0) PressZeros(text);
        if (grouping != 0 && d.Number.NumberDivide != 0) GroupThousands(text);
        *out = CKivStream(std::string_view(text));
    });
}

}  // extern "C"
