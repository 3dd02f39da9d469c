#pragma once

// Small stand-ins for the element classes, enough to drive the object base and the drawing: a
// segment element, a group and a move record that keep the hook contract of the real ones.

#include <string>
#include <vector>

#include "base/CKivAngle.h"
#include "base/CKivLine.h"
#include "model/elements/CKivObject.h"
#include "model/settings/CKivConfig.h"

// A line element: one line atom, both ends as terminal points, the segment's box as bound.
// When given a log it writes its tag there as it dies, so tests see the order of deletion.
class KivTestSegment : public CKivObject {
public:
    KivTestSegment(CKivConfig* config, const CKivLine& line, int layer,
                   std::vector<std::string>* log = nullptr)
        : CKivObject(nullptr, config, OB_LINE), line_(line), log_(log) {
        SetLayer(layer);
        SetObject();
    }
    ~KivTestSegment() override {
        if (log_ != nullptr) log_->push_back(GetTag().Str());
    }

    const CKivLine& GetLine() const { return line_; }
    void SetLine(const CKivLine& line) {
        line_ = line;
        SetObject();
    }

    double Distance(const CKivPoint& p) const override { return line_.Distance(p); }
    CKivRect MakeBound() const override { return line_.GetBound(); }
    void MakeAtom() override {
        Clear();
        AtomsToFill().AddTail(new CKivLine(line_));
        TerminalsToFill().AddTail(new CKivPoint(line_.p1));
        TerminalsToFill().AddTail(new CKivPoint(line_.p2));
    }
    void Move(const CKivPoint& d) override {
        line_ += d;
        CKivObject::Move(d);
    }
    void Magnify(const CKivPoint& base, const CKivPoint& factors) override {
        line_.Magnify(base, factors);
        CKivObject::Magnify(base, factors);
    }
    void Roll(const CKivPoint& centre, const CKivAngle& a) override {
        line_.Roll(centre, a);
        CKivObject::Roll(centre, a);
    }
    void Mirror(const CKivLine& axis) override {
        line_.Mirror(axis);
        CKivObject::Mirror(axis);
    }

private:
    CKivLine line_;
    std::vector<std::string>* log_;
};

// A group: never displayed itself; the drawing displays its members.
class KivTestGroup : public CKivObject {
public:
    explicit KivTestGroup(CKivConfig* config) : CKivObject(nullptr, config, OB_COMPOSE) {}
    void Add(CKivObject* member) {
        Members().AddTail(member);
        member->SetOwner(this);
    }
};

// A move record: its members were moved by d when the record was made.
class KivTestMove : public CKivObject {
public:
    KivTestMove(CKivConfig* config, const CKivPoint& d) : CKivObject(nullptr, config, OB_MOVE), d_(d) {}
    void Add(CKivObject* member) { Members().AddTail(member); }

    void UndoBeforeRemove(CKivList<CKivObject*>& changed) override { Hide(changed); }
    void UndoObject() override { Shift(-d_); }
    void UndoAfterAppend(CKivList<CKivObject*>& changed) override { Show(changed); }
    void RedoBeforeRemove(CKivList<CKivObject*>& changed) override { Hide(changed); }
    void RedoObject() override { Shift(d_); }
    void RedoAfterAppend(CKivList<CKivObject*>& changed) override { Show(changed); }

private:
    void Hide(CKivList<CKivObject*>& changed) {
        for (CKivNode* pos = Members().GetHeadPosition(); pos != nullptr;) {
            GetConfig()->DisplayRemove(Members().GetNext(pos), changed);
        }
    }
    void Show(CKivList<CKivObject*>& changed) {
        for (CKivNode* pos = Members().GetHeadPosition(); pos != nullptr;) {
            GetConfig()->DisplayAppend(Members().GetNext(pos), changed);
        }
    }
    void Shift(const CKivPoint& d) {
        for (CKivNode* pos = Members().GetHeadPosition(); pos != nullptr;) Members().GetNext(pos)->Move(d);
    }

    CKivPoint d_;
};
