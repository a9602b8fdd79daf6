// XML names made from plain values.
#include "tests/vm/support/ObjectTestSupport.h"
#include "vm/errors/ErrorIds.h"
#include "vm/names/Multiname.h"

namespace Nerith::testing {
namespace {

class ToplevelXmlNamesTest : public ObjectTest {};

TEST_F(ToplevelXmlNamesTest, PlainValuesBecomeNamesInThePublicNamespace) {
    runWithObjects([](ObjectWorld& w) {
        AvmCore& core = *w.core;
        Toplevel* top = w.toplevel;
        struct Case {
            const char* text;
            const char* name;  // null: any name
            bool attribute;
        };
        const Case cases[] = {
            {"item", "item", false}, {"@id", "id", true}, {"*", nullptr, false}, {"@*", nullptr, true}};
        for (const Case& c : cases) {
            Multiname out;
            top->toXmlName(w.str(c.text), out);
            EXPECT_EQ(out.isAttr(), c.attribute) << c.text;
            EXPECT_EQ(out.ns(), core.currentPublicNamespace()) << c.text;
            EXPECT_FALSE(out.isRuntime()) << c.text;
            if (c.name == nullptr)
                EXPECT_EQ(out.name(), nullptr) << c.text;
            else
                EXPECT_EQ(out.name(), core.internCString(c.name)) << c.text;
        }
        Multiname out;
        top->toXmlName(core.intToValue(12), out);
        EXPECT_EQ(out.name(), core.internCString("12"));
        EXPECT_EQ(raisedErrorId(core, [&] { top->toXmlName(kUndefinedValue, out); }),
                  kErrorUndefinedTermHasNoProperties);
        EXPECT_EQ(raisedErrorId(core, [&] { top->toAttributeName(core.intToValue(1)); }),
                  kErrorUndefinedTermHasNoProperties);
    });
}

}  // namespace
}  // namespace Nerith::testing
