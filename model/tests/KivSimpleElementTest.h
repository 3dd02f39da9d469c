#pragma once

// What the tests of the line, circle, arc, mark, embedded-object and group elements and of the
// edit records share: installation settings read from an empty profile of the test's own (five
// line patterns, four marks), a drawing with sixteen layers, the drawing-file and archive
// round trips, and holders that delete what an element hands out.

#include <gtest/gtest.h>

#include <cstddef>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "base/CKivAngle.h"
#include "base/CKivAtom.h"
#include "base/CKivFile.h"
#include "base/CKivLine.h"
#include "base/CKivList.h"
#include "base/CKivPoint.h"
#include "base/CKivRect.h"
#include "base/CKivStream.h"
#include "model/elements/CKivDrawAtom.h"
#include "model/elements/CKivObject.h"
#include "model/settings/CKivConfig.h"
#include "model/settings/CKivInst.h"
#include "model/tests/KivSettingsProfile.h"
#include "model/tests/SettingsTestFiles.h"

class KivSimpleElementTest : public KivSettingsProfile {
protected:
    void SetUp() override {
        KivSettingsProfile::SetUp();
        // A working copy never writes the profile back.
        CKivInst loaded;
        inst_ = std::make_unique<CKivInst>(loaded);
        ASSERT_NE(config_.Layer.Get(15), nullptr);
    }

    // The drawing-file lines the object writes.
    std::string SaveXdf(const CKivObject& object) {
        const auto path = folder_ / "out.xdf";
        CKivFile file;
        EXPECT_EQ(file.Open(CKivStream(path.string().c_str()), CKivFile::kCreateText), 1);
        EXPECT_EQ(object.Xdf4Save(file), 1);
        EXPECT_EQ(file.Close(), 1);
        return ReadBytes(path);
    }
    // The result of the object's Xdf4Load over a file holding text.
    int LoadXdf(CKivObject& object, const std::string& text) {
        const auto path = folder_ / "in.xdf";
        kivtest::WriteBytes(path, text);
        CKivFile file;
        EXPECT_EQ(file.Open(CKivStream(path.string().c_str()), CKivFile::kReadText), 1);
        return object.Xdf4Load(file);
    }
    static std::string StoreArchive(CKivObject& object) {
        return kivtest::Store([&](CKivArchive& ar) { object.Serialize(ar); });
    }
    static void LoadArchive(CKivObject& object, const std::string& bytes) {
        kivtest::Load(bytes, [&](CKivArchive& ar) { object.Serialize(ar); });
    }

    // A new element of the source's class read back from the source's drawing-file record, and
    // from its archive record.
    template <class T>
    std::unique_ptr<T> ThroughXdf(const T& source) {
        auto back = std::make_unique<T>(inst_.get(), &config_);
        EXPECT_EQ(LoadXdf(*back, SaveXdf(source)), 1);
        return back;
    }
    template <class T>
    std::unique_ptr<T> ThroughArchive(T& source) {
        auto back = std::make_unique<T>(inst_.get(), &config_);
        LoadArchive(*back, StoreArchive(source));
        return back;
    }

    std::unique_ptr<CKivInst> inst_;
    CKivConfig config_;
};

namespace kivsimple {

inline void ExpectPoint(const CKivPoint& got, double x, double y, double tolerance = 1e-9) {
    EXPECT_NEAR(got.x, x, tolerance);
    EXPECT_NEAR(got.y, y, tolerance);
}

inline void ExpectRect(const CKivRect& got, double x1, double y1, double x2, double y2) {
    ExpectPoint(got.p1, x1, y1);
    ExpectPoint(got.p2, x2, y2);
}

// A list of objects written in place; the list does not own them.
struct ListOf : CKivList<CKivObject*> {
    ListOf(std::initializer_list<CKivObject*> objects) {
        for (CKivObject* o : objects) AddTail(o);
    }
};

// What an element derived from its definition, as one row of numbers: the bound, each atom's
// bound, each terminal point.
inline std::vector<double> Derived(const CKivObject& object) {
    std::vector<double> row;
    auto box = [&](const CKivRect& r) {
        for (double v : {r.p1.x, r.p1.y, r.p2.x, r.p2.y}) row.push_back(v);
    };
    box(object.GetBound());
    for (CKivNode* pos = object.GetAtoms().GetHeadPosition(); pos != nullptr;)
        box(object.GetAtoms().GetNext(pos)->GetBound());
    for (CKivNode* pos = object.GetTerminals().GetHeadPosition(); pos != nullptr;) {
        const CKivPoint* t = object.GetTerminals().GetNext(pos);
        row.insert(row.end(), {t->x, t->y});
    }
    return row;
}

// A transformed element carries the same atoms, terminal points and bound as one built afresh
// from the transformed definition.
inline void ExpectSameDerived(const CKivObject& got, const CKivObject& want) {
    const std::vector<double> a = Derived(got), b = Derived(want);
    ASSERT_EQ(a.size(), b.size());
    for (std::size_t i = 0; i < a.size(); ++i) EXPECT_NEAR(a[i], b[i], 1e-9) << "value " << i;
}

// The four transforms, each as applied to an element, to a shape and to a point, with arguments
// that move every coordinate.
struct Transform {
    const char* name;
    void (*element)(CKivObject&);
    void (*shape)(CKivAtom&);
    void (*point)(CKivPoint&);
};
inline const Transform kTransforms[] = {
    {"move", [](CKivObject& o) { o.Move(CKivPoint(3, -2)); },
     [](CKivAtom& s) { s += CKivPoint(3, -2); }, [](CKivPoint& p) { p += CKivPoint(3, -2); }},
    {"magnify", [](CKivObject& o) { o.Magnify(CKivPoint(1, 1), CKivPoint(2, 0.5)); },
     [](CKivAtom& s) { s.Magnify(CKivPoint(1, 1), CKivPoint(2, 0.5)); },
     [](CKivPoint& p) { p.Magnify(CKivPoint(1, 1), CKivPoint(2, 0.5)); }},
    {"roll", [](CKivObject& o) { o.Roll(CKivPoint(1, 2), CKivAngle(30, 0)); },
     [](CKivAtom& s) { s.Roll(CKivPoint(1, 2), CKivAngle(30, 0)); },
     [](CKivPoint& p) { p.Roll(CKivPoint(1, 2), CKivAngle(30, 0)); }},
    {"mirror", [](CKivObject& o) { o.Mirror(CKivLine(CKivPoint(0, 1), CKivPoint(1, 3))); },
     [](CKivAtom& s) { s.Mirror(CKivLine(CKivPoint(0, 1), CKivPoint(1, 3))); },
     [](CKivPoint& p) { p.Mirror(CKivLine(CKivPoint(0, 1), CKivPoint(1, 3))); }},
};

// The draw atoms of an object; deleted with the holder.
struct DrawnAtoms {
    explicit DrawnAtoms(const CKivObject& object) { object.DrawAtomList(list); }
    ~DrawnAtoms() {
        while (list.GetCount() > 0) delete list.RemoveTail();
    }
    const CKivDrawAtom* operator[](int i) const { return list.GetAt(list[i]); }
    CKivList<CKivDrawAtom*> list;
};

// The objects CloneObject appended; deleted with the holder.
struct Clones {
    ~Clones() {
        while (list.GetCount() > 0) delete list.RemoveTail();
    }
    CKivList<CKivObject*> list;
};

}  // namespace kivsimple
