// Plain lines, circles, arcs and marks make their atoms and terminal points only when asked for
// them. Whenever they are asked, they must be what an element built afresh from the same
// definition has: after a load, a Set, and a transform made before or after the first read.

#include <functional>
#include <memory>

#include "base/CKivArc.h"
#include "base/CKivArrow.h"
#include "base/CKivCircle.h"
#include "model/elements/CKivObArc.h"
#include "model/elements/CKivObCircle.h"
#include "model/elements/CKivObLine.h"
#include "model/elements/CKivObMark.h"
#include "model/elements/KivSharedTag.h"
#include "model/tests/KivSimpleElementTest.h"

namespace {

using kivsimple::ExpectSameDerived;

class KivAtomsWhenAskedTest : public KivSimpleElementTest {
protected:
    // Each plain kind, set to a shape with both ends and a line end at each where it has them.
    std::vector<std::pair<const char*, std::function<std::unique_ptr<CKivObject>()>>> Kinds() {
        return {
            {"line",
             [this] {
                 auto e = std::make_unique<CKivObLine>(inst_.get(), &config_);
                 e->Set(CKivLine(CKivPoint(1, 2), CKivPoint(7, 5)), 0, CKivArrow(1, 2), 0, "");
                 return e;
             }},
            {"circle",
             [this] {
                 auto e = std::make_unique<CKivObCircle>(inst_.get(), &config_);
                 e->Set(CKivCircle(CKivPoint(3, -1), 4), 0, 0, "");
                 return e;
             }},
            {"arc",
             [this] {
                 auto e = std::make_unique<CKivObArc>(inst_.get(), &config_);
                 e->Set(CKivArc(CKivCircle(CKivPoint(0, 0), 10), CKivAngle(20, 0), CKivAngle(130, 0)),
                        0, CKivArrow(1, 2), 0, "");
                 return e;
             }},
            {"mark",
             [this] {
                 auto e = std::make_unique<CKivObMark>(inst_.get(), &config_);
                 e->Set(CKivPoint(2, 3), 1, 0, "");
                 return e;
             }},
        };
    }
};

TEST_F(KivAtomsWhenAskedTest, AtomsReadBeforeAndAfterTransformsAreThoseOfAFreshElement) {
    for (const auto& [name, make] : Kinds()) {
        for (const auto& t : kivsimple::kTransforms) {
            for (const bool readFirst : {false, true}) {
                SCOPED_TRACE(std::string(name) + " " + t.name + (readFirst ? " read first" : ""));
                auto element = make();
                if (readFirst) {
                    ASSERT_GE(element->GetAtoms().GetCount() + element->GetTerminals().GetCount(), 1);
                }
                t.element(*element);
                t.element(*element);  // twice: a second transform finds what the first left
                // A copy is built afresh from the definition.
                CKivList<CKivObject*> copies;
                element->CloneObject(&config_, CKivPoint(0, 0), copies);
                ASSERT_EQ(copies.GetCount(), 1);
                const std::unique_ptr<CKivObject> fresh(copies.GetHead());
                ExpectSameDerived(*element, *fresh);
                // Hit test, box test and snap answer from them.
                const CKivPoint near = element->GetBound().p1;
                CKivPoint got, want;
                EXPECT_DOUBLE_EQ(element->TerminalDistance(near, got), fresh->TerminalDistance(near, want));
                EXPECT_EQ(element->IsInside(CKivRect(near, near + CKivPoint(1, 1))),
                          fresh->IsInside(CKivRect(near, near + CKivPoint(1, 1))));
            }
        }
    }
}

TEST(KivSharedTag, OneTextIsKeptOnceAndGoesWithItsLastHolder) {
    const std::size_t before = KivSharedTag::SharedCount();
    {
        KivSharedTag a, b, c;
        a.Set(CKivStream("rebar D13"));
        b.Set(std::string_view("rebar D13"));
        c.Set(CKivStream(""));
        EXPECT_EQ(&a.Get(), &b.Get());
        EXPECT_EQ(c.Get(), "");
        EXPECT_EQ(KivSharedTag::SharedCount(), before + 1);

        // A reader that trims the shared text through its const face leaves it findable.
        KivSharedTag padded;
        padded.Set(std::string_view(" padded "));
        padded.Get().Get();
        KivSharedTag again;
        again.Set(std::string_view(" padded "));
        EXPECT_EQ(KivSharedTag::SharedCount(), before + 2);
        EXPECT_EQ(again.Get().Str(), " padded ");
        padded.Get().Get();
        padded.Set(std::string_view(" padded "));  // its own text again
        EXPECT_EQ(again.Get().Str(), " padded ");

        b.Set(a.Get());  // to its own text
        a = c;
        EXPECT_EQ(b.Get(), "rebar D13");
        KivSharedTag copy(b);
        b.Set(std::string_view("other"));
        EXPECT_EQ(copy.Get(), "rebar D13");
    }
    EXPECT_EQ(KivSharedTag::SharedCount(), before);
}

}  // namespace
