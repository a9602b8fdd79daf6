// How types appear in diagnostics: the cached display name and the short and
// long trace forms.
#include <string>

#include "tests/vm/support/TraitsTestSupport.h"
#include "vm/strings/StringBuffer.h"
#include "vm/strings/TextWriter.h"

namespace Nerith::testing {
namespace {

TEST_F(TraitsTest, DisplayNamesAndTraceForms) {
    run([](AvmCore& core) {
        TestBlock block;
        const uint32_t pub = block.ns("");
        const uint32_t pkg = block.ns("a.b");
        const TestDeclaration fooDecl = block.instance(block.qname(pkg, "Foo$"), 0, 0, {});
        const TestDeclaration barDecl = block.instance(block.qname(pub, "Bar"), 0, 0, {});
        const TestDeclaration anonymous = block.activation({});
        PoolObject* pool = block.makePool(core);
        Traits* foo = makeTraits(pool, fooDecl, nullptr);
        Traits* bar = makeTraits(pool, barDecl, nullptr);
        Traits* activation = makeTraits(pool, anonymous, nullptr);

        String* fooName = foo->formatName();
        EXPECT_EQ(textOf(fooName), u"a.b::Foo");
        EXPECT_EQ(foo->formatName(), fooName);
        EXPECT_EQ(fooName, core.internCString("a.b::Foo"));
        EXPECT_EQ(textOf(bar->formatName()), u"Bar");

        auto printed = [&](Traits* traits, bool longForm) {
            StringBuffer buffer(core.gc());
            TextWriter writer(&buffer);
            traits->print(writer, longForm);
            return std::string(buffer.data(), buffer.length());
        };
        EXPECT_EQ(printed(foo, false), "Foo$");
        EXPECT_EQ(printed(activation, false).rfind("Traits@", 0), 0u);
        const std::string longForm = printed(foo, true);
        EXPECT_EQ(longForm.rfind("a.b::Foo$, type:instance,domain:@", 0), 0u) << longForm;
    });
}

}  // namespace
}  // namespace Nerith::testing
