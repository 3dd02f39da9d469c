/*
 * Lets drawing code be tested by comparing lists of text instead of images. The fixture builds the
 * installation, then a view state on it, and joins the view to a document it holds by value.
 * Elements are created into that document's drawing, filled with shapes by chained calls and put
 * on display in a separate step. They hand out pointers to shapes they own, so draw atoms must not
 * outlive their element.
 */
#pragma once

// What the view tests share: a canvas that writes down every call, a document over a bare
// drawing, small elements that hand out draw atoms, and a fixture with installation settings
// read from a profile of the test's own.

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "app/engine/view/CKivRenderer.h"
#include "app/engine/view/CKivViewState.h"
#include "app/engine/view/KivCanvas.h"
#include "app/engine/view/KivDisplayIndex.h"
#include "app/engine/view/KivViewDocument.h"
#include "base/CKivArc.h"
#include "base/CKivArrow.h"
#include "base/CKivCircle.h"
#include "base/CKivColor.h"
#include "base/CKivLine.h"
#include "model/elements/CKivDrawAtom.h"
#include "model/elements/CKivObject.h"
#include "model/settings/CKivConfig.h"
#include "model/settings/CKivInst.h"
#include "model/settings/CKivLayer.h"
#include "model/settings/CKivPattern.h"
#include "model/tests/KivSettingsProfile.h"
#include "platform/Beep.h"

// Every call as a line of text: "line 1,2 3,4", "pixel 3,4", "arc 0,0,11,11 10,5 10,5", ...
class KivRecordingCanvas : public KivCanvas {
public:
    std::vector<std::string> calls;
    // What ClipBox returns. It covers the fixture's whole client area, and a test may narrow it.
    KivPixelBox clip{0, 0, 1100, 1100};

    // The colour is written in hexadecimal. Only Dot is told apart; any other style reads "solid".
    void SetPen(KivPenStyle style, int width, const CKivColor& color) override {
        Add("pen %s %d %x", style == KivPenStyle::Dot ? "dot" : "solid", width, color.GetRGB());
    }
    void SetBrush(const CKivColor& color) override { Add("brush %x", color.GetRGB()); }
    // Leaves no line, so a change of text colour cannot be seen in the calls.
    void SetTextColor(const CKivColor&) override {}
    // Returns the operation in force before, as a caller needs it to restore the old one. The
    // first call gets KIV_ROP_COPY.
    int SetRasterOp(int rop) override {
        const int previous = rop_;
        rop_ = rop;
        Add("rop %d", rop);
        return previous;
    }
    void Line(KivPixel a, KivPixel b) override { Add("line %d,%d %d,%d", a.x, a.y, b.x, b.y); }
    // The colour is dropped; only the place is recorded.
    void Pixel(KivPixel p, const CKivColor&) override { Add("pixel %d,%d", p.x, p.y); }
    void Polyline(const KivPixel* p, int n) override { AddPoints("polyline", p, n); }
    void Polygon(const KivPixel* p, int n) override { AddPoints("polygon", p, n); }
    void Rectangle(const KivPixelBox& b) override { AddBox("rect", b); }
    void Ellipse(const KivPixelBox& b) override { AddBox("ellipse", b); }
    // The line is written even when arcSucceeds is false, so whatever a caller draws in place of
    // the failed arc follows it in the list.
    bool Arc(const KivPixelBox& b, KivPixel s, KivPixel e) override {
        Add("arc %d,%d,%d,%d %d,%d %d,%d", b.left, b.top, b.right, b.bottom, s.x, s.y, e.x, e.y);
        return arcSucceeds;
    }
    void TextLine(KivPixel at, const KivCanvasFont&, const char* text, int count,
                  const int*) override {
        // Exactly count bytes are taken, so the text need not end in a null. Font and character
        // spacing are not recorded.
        const std::string bytes(text, static_cast<std::size_t>(count));
        Add("text %d,%d %s", at.x, at.y, bytes.c_str());
    }
    void Image(const KivPixelBox& b, const KivImage&) override { AddBox("image", b); }
    KivPixelBox ClipBox() const override { return clip; }

    // The calls that begin with the word, in order.
    std::vector<std::string> Only(const std::string& word) const {
        std::vector<std::string> out;
        // The space after the word makes it match whole: "poly" finds neither "polyline" nor
        // "polygon".
        for (const std::string& c : calls)
            if (c.compare(0, word.size() + 1, word + " ") == 0) out.push_back(c);
        return out;
    }
    // Leaves out the calls that only set pen, brush or raster operation, for tests that care about
    // what is drawn and not how.
    std::vector<std::string> Figures() const {
        std::vector<std::string> out;
        for (const std::string& c : calls)
            if (c.rfind("pen", 0) != 0 && c.rfind("brush", 0) != 0 && c.rfind("rop", 0) != 0)
                out.push_back(c);
        return out;
    }

    bool arcSucceeds = true;

private:
    template <typename... A>
    void Add(const char* format, A... args) {
        char text[160];
        // The format must fit the arguments as for printf. A longer result is cut to 159
        // characters, which is why point lists, whose length is open, are built in AddPoints
        // instead.
        std::snprintf(text, sizeof text, format, args...);
        calls.emplace_back(text);
    }
    // With n of 0 the line is the bare word, which Only does not find because it looks for a space
    // after it.
    void AddPoints(const char* word, const KivPixel* p, int n) {
        std::string text = word;
        // Appended piece by piece: g++ 12's optimiser warns falsely of overlapping copies in
        // the insert that " " + ... becomes.
        for (int i = 0; i < n; ++i)
            text.append(" ").append(std::to_string(p[i].x)).append(",").append(
                std::to_string(p[i].y));
        calls.push_back(text);
    }
    void AddBox(const char* word, const KivPixelBox& b) {
        Add("%s %d,%d,%d,%d", word, b.left, b.top, b.right, b.bottom);
    }
    int rop_ = KIV_ROP_COPY;
};

// A document over a bare drawing with an A3 landscape paper.
class KivTestDocument : public KivViewDocument {
public:
    CKivConfig drawing;
    double printScale = 1.0;
    CKivPoint sheet;
    CKivList<CKivObject*> selection;
    CKivPoint reference;

    // The fixture below replaces this size, so it holds only for documents used on their own.
    KivTestDocument() { drawing.Paper.PaperSize = CKivPoint(420.0, 297.0); }
    const CKivConfig& GetDrawing() const override { return drawing; }
    double GetPrintScale() const override { return printScale; }
    CKivPoint GetPrinterSheetSize() const override { return sheet; }
    const CKivList<CKivObject*>& GetSelectionList() const override { return selection; }
    CKivPoint GetReferencePoint() const override { return reference; }
    KivDisplayIndex& GetDisplayIndex() const override { return index; }

    // Mutable because GetDisplayIndex is const and still hands out a reference that can be
    // changed.
    mutable KivDisplayIndex index;
};

// An element drawn as a set of atoms over shapes it holds: lines, circles, arcs and marks.
class KivAtomElement : public CKivObject {
public:
    // The type is OB_LINE whatever shapes are added, so code that looks at the type sees a line
    // even for circles and marks.
    KivAtomElement(CKivConfig* config, int layer, int pattern = 0)
        : CKivObject(nullptr, config, OB_LINE), pattern_(pattern) {
        SetLayer(layer);
    }
    KivAtomElement& Line(const CKivLine& line) {
        // The copy lives on the heap, so pointers to it stay good when the vector grows. Both the
        // atoms and the arrows depend on that.
        lines_.push_back(std::make_unique<CKivLine>(line));
        return Done();
    }
    KivAtomElement& Circle(const CKivCircle& circle) {
        circles_.push_back(std::make_unique<CKivCircle>(circle));
        return Done();
    }
    // Line ends on the last line.
    KivAtomElement& Arrow(const CKivArrow& ends, const CKivPoint& size) {
        arrows_.push_back(std::make_unique<Ends>(Ends{lines_.back().get(), ends, size}));
        return *this;
    }
    KivAtomElement& Mark(const CKivPoint& at, int type) {
        marks_.push_back(std::make_unique<Marked>(Marked{at, type}));
        return Done();
    }
    int GetPattern() const override { return pattern_; }
    CKivRect MakeBound() const override {
        bool first = true;
        CKivRect bound;
        const auto add = [&](const CKivRect& r) {
            // The first shape replaces the empty rectangle instead of joining it, or the bound
            // could take in a place where nothing is drawn. With no shapes the default rectangle
            // is returned.
            if (first) bound = r; else bound |= r;
            first = false;
        };
        for (const auto& l : lines_) add(l->GetBound());
        for (const auto& c : circles_) add(c->GetBound());
        for (const auto& m : marks_) add(CKivRect(m->at, m->at));
        return bound;
    }
    // The order is by kind, not by when a shape was added: a mark added before a line still comes
    // after it. Arrows come last.
    void DrawAtoms(KivDrawAtoms& out) const override {
        for (const auto& l : lines_) out.emplace_back(l.get());
        for (const auto& c : circles_) out.emplace_back(c.get());
        for (const auto& m : marks_) out.emplace_back(&m->at, &m->type);
        for (const auto& a : arrows_) out.emplace_back(a->shaft, &a->ends, &a->size);
    }

private:
    struct Marked {
        CKivPoint at;
        std::int32_t type;
    };
    struct Ends {
        // Borrowed from lines_, which owns the line.
        const CKivLine* shaft;
        CKivArrow ends;
        CKivPoint size;
    };
    // Called once the new shape is in its list, so that SetObject finds it there.
    KivAtomElement& Done() {
        SetObject();
        return *this;
    }
    int pattern_;
    std::vector<std::unique_ptr<CKivLine>> lines_;
    std::vector<std::unique_ptr<CKivCircle>> circles_;
    std::vector<std::unique_ptr<Marked>> marks_;
    std::vector<std::unique_ptr<Ends>> arrows_;
};

// Installation settings from an empty profile (the built-in defaults), a document, and a view of
// 1100 x 1100 pixels over a sheet of 1000 x 1000: one pixel per unit at home, the unit point
// (x, y) at pixel (550 + x, 550 - y). Beeps are counted.
class KivViewTest : public KivSettingsProfile {
protected:
    void SetUp() override {
        KivSettingsProfile::SetUp();
        inst = std::make_unique<CKivInst>();
        view = std::make_unique<CKivViewState>(*inst);
        view->SetDocument(&document);
        // Must come before OnDocumentUpdate, so that the view is updated with this paper and not
        // the 420 x 297 one. With the client size set next, unit point (10, 20) lies at pixel
        // (560, 530).
        document.drawing.Paper.PaperSize = CKivPoint(1000.0, 1000.0);
        view->OnDocumentUpdate();
        view->SetClientSize(1100, 1100);
        // The hook is global and captures this fixture, so TearDown must put the previous one back
        // before the fixture goes.
        previousBeep_ = kiv::platform::SetBeepHook([this](unsigned) { ++beeps; });
    }
    void TearDown() override {
        kiv::platform::SetBeepHook(previousBeep_);
        // The view was built on the installation and so goes before it.
        view.reset();
        inst.reset();
        KivSettingsProfile::TearDown();
    }

    // Replaces the installed line patterns.
    void SetPatterns(const std::vector<std::vector<double>>& patterns) {
        // The list holds plain pointers, so each pattern is deleted as it is taken out.
        while (inst->Pattern.GetCount() > 0)
            delete static_cast<CKivPattern*>(inst->Pattern.RemoveTail());
        for (const auto& lengths : patterns)
            inst->Pattern.AddTail(
                new CKivPattern("p", static_cast<int>(lengths.size()), lengths.data()));
    }
    // An element on display (owned by the drawing's history).
    KivAtomElement& AddElement(int layer, int pattern = 0) {
        auto* e = new KivAtomElement(&document.drawing, layer, pattern);
        document.drawing.Layer.Get(layer);
        document.drawing.HistoryAdd(e);
        return *e;
    }
    void Display(CKivObject& e) {
        // DisplayAppend needs a list to report into; the tests have no use for it.
        CKivList<CKivObject*> changed;
        document.drawing.DisplayAppend(&e, changed);
    }

    KivTestDocument document;
    std::unique_ptr<CKivInst> inst;
    std::unique_ptr<CKivViewState> view;
    int beeps = 0;

private:
    kiv::platform::BeepHook previousBeep_;
};
