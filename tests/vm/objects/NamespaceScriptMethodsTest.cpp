// The getters of the script class Namespace: the stored prefix value, with
// its three forms, and the URI.
#include "tests/vm/support/TaggedValueTestSupport.h"
#include "vm/core/AvmCore.h"
#include "vm/names/Namespace.h"

namespace Nerith::testing {
namespace {

class NamespaceScriptMethodsTest : public CoreTest {};

TEST_F(NamespaceScriptMethodsTest, PrefixAndUriAreTheStoredValues) {
    run([](AvmCore& core) {
        String* uri = core.internCString("http://example.com/ns");
        Namespace* unprefixed = core.makeNamespaceUnversioned(uri, Namespace::kPublic);
        EXPECT_EQ(unprefixed->get_prefix(), kUndefinedValue);
        EXPECT_EQ(unprefixed->get_uri(), uri);

        Namespace* empty = core.makeNamespaceUnversioned(core.emptyString(), Namespace::kPublic);
        EXPECT_EQ(empty->get_prefix(), stringValue(core.emptyString()));
        EXPECT_EQ(textOf(empty->get_uri()), u"");

        String* prefix = core.internCString("ex");
        Namespace* prefixed = Namespace::create(core.gc(), stringValue(prefix), uri, Namespace::kPublic, 0);
        EXPECT_EQ(prefixed->get_prefix(), stringValue(prefix));
        EXPECT_EQ(prefixed->get_uri(), uri);
    });
}

}  // namespace
}  // namespace Nerith::testing
