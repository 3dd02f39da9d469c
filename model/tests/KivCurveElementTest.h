#pragma once

// What the tests of the curve elements (oval, elliptic arc, loop, spline) share: installation
// settings read from an empty profile of the test's own (five line patterns, 72 chords a turn), a
// drawing, the drawing-file and archive round trips, and comparisons of segments.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "base/CKivAtom.h"
#include "base/CKivFile.h"
#include "base/CKivLine.h"
#include "base/CKivList.h"
#include "base/CKivSpline.h"
#include "base/CKivStream.h"
#include "model/elements/CKivDrawAtom.h"
#include "model/elements/CKivObject.h"
#include "model/settings/CKivConfig.h"
#include "model/settings/CKivInst.h"
#include "model/tests/KivSettingsProfile.h"
#include "model/tests/SettingsTestFiles.h"

class KivCurveElementTest : public KivSettingsProfile {
protected:
    void SetUp() override {
        KivSettingsProfile::SetUp();
        // A working copy never writes the profile back.
        CKivInst loaded;
        inst_ = std::make_unique<CKivInst>(loaded);
    }

    // The drawing-file record the object writes.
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

    std::unique_ptr<CKivInst> inst_;
    CKivConfig config_;
};

namespace kivcurve {

inline void ExpectPoint(const CKivPoint& got, const CKivPoint& want, double tolerance = 1e-9) {
    EXPECT_NEAR(got.x, want.x, tolerance);
    EXPECT_NEAR(got.y, want.y, tolerance);
}

inline void ExpectLine(const CKivLine& got, const CKivLine& want, double tolerance = 1e-9) {
    ExpectPoint(got.p1, want.p1, tolerance);
    ExpectPoint(got.p2, want.p2, tolerance);
}

inline const CKivLine& AtomLine(const CKivAtom* atom) {
    return *static_cast<const CKivLine*>(atom);
}

// A spline of copies of the points.
inline CKivSpline SplineOf(std::vector<CKivPoint> points) {
    CKivList<CKivPoint*> refs;
    for (CKivPoint& p : points) refs.AddTail(&p);
    return CKivSpline(refs);
}

// The draw atoms of the object; deleted with the holder.
struct KivDrawnAtoms {
    explicit KivDrawnAtoms(const CKivObject& object) { object.DrawAtomList(list); }
    ~KivDrawnAtoms() {
        while (list.GetCount() > 0) delete list.RemoveTail();
    }
    // The DRAW_ARROW atoms, in order.
    std::vector<const CKivDrawAtom*> Arrows() const {
        std::vector<const CKivDrawAtom*> arrows;
        for (CKivNode* pos = list.GetHeadPosition(); pos != nullptr;) {
            const CKivDrawAtom* atom = list.GetNext(pos);
            if (atom->GetKind() == DRAW_ARROW) arrows.push_back(atom);
        }
        return arrows;
    }
    int Count(DrawAtomKind kind) const {
        int n = 0;
        for (CKivNode* pos = list.GetHeadPosition(); pos != nullptr;)
            n += list.GetNext(pos)->GetKind() == kind;
        return n;
    }
    CKivList<CKivDrawAtom*> list;
};

// The copies CloneObject appended; deleted with the holder.
struct KivClones {
    ~KivClones() {
        while (list.GetCount() > 0) delete list.RemoveTail();
    }
    CKivList<CKivObject*> list;
};

}  // namespace kivcurve
