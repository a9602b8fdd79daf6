// Proxy instances route every property operation to a hook; Proxy's own
// hooks say that a subclass has not overridden them.
#include <gtest/gtest.h>

#include <functional>

#include "tests/vm/library/e4x/XMLTestSupport.h"
#include "vm/library/collections/ProxyClass.h"
#include "vm/library/e4x/QNameClass.h"
#include "vm/names/Multiname.h"

namespace Nerith::testing {
namespace {

class ProxyClassTest : public CoreLibraryTest {};

TEST_F(ProxyClassTest, EveryOperationReachesItsHookOnAPlainProxy) {
    runWithEnvironment([](AvmCore& core, Toplevel* toplevel) {
        ClassClosure* cls = toplevel->builtinClass(CoreLibraryAbc::Proxy::kClassId);
        TaggedValue self[1] = {cls->toValue()};
        ScriptInstance* proxy = scriptObjectOf(cls->construct(0, self));
        Multiname x(core.publicNamespace(), core.internCString("x"));
        const TaggedValue name = stringValue(core.internCString("x"));
        TaggedValue args[2] = {proxy->toValue(), integerValue(1)};
        const struct {
            const char* operation;
            std::function<void()> run;
            int32_t id;
        } cases[] = {
            {"get by name", [&] { proxy->getPropertyByMultiname(&x); }, kErrorProxyGetProperty},
            {"get by value", [&] { proxy->getNamedProperty(name); }, kErrorProxyGetProperty},
            {"get by index", [&] { proxy->getIndexedProperty(3); }, kErrorProxyGetProperty},
            {"set", [&] { proxy->setPropertyByMultiname(&x, name); }, kErrorProxySetProperty},
            {"set by index", [&] { proxy->setIndexedProperty(3, name); }, kErrorProxySetProperty},
            {"call", [&] { proxy->callProperty(&x, 1, args); }, kErrorProxyCallProperty},
            {"has", [&] { proxy->hasPropertyByMultiname(&x); }, kErrorProxyHasProperty},
            {"has by value", [&] { proxy->hasNamedProperty(name); }, kErrorProxyHasProperty},
            {"delete", [&] { proxy->deletePropertyByMultiname(&x); }, kErrorProxyDeleteProperty},
            {"delete by index", [&] { proxy->deleteIndexedProperty(0); }, kErrorProxyDeleteProperty},
            {"descendants", [&] { proxy->getDescendants(&x); }, kErrorProxyGetDescendants},
            {"next index", [&] { proxy->nextNameIndex(0); }, kErrorProxyNextNameIndex},
            {"next name", [&] { proxy->nextName(1); }, kErrorProxyNextName},
            {"next value", [&] { proxy->nextValue(1); }, kErrorProxyNextValue},
        };
        // The package's error classes leave their prototypes empty, so the
        // class is told by the instance test rather than the name.
        ClassClosure* illegalOperation = toplevel->builtinClass(CoreLibraryAbc::IllegalOperationError::kClassId);
        for (const auto& c : cases) {
            const TaggedValue thrown = tryCatch(
                &core, 0,
                [&] {
                    c.run();
                    return kUndefinedValue;
                },
                [&](Exception* exception) { return exception->value(); });
            EXPECT_TRUE(illegalOperation->isInstance(thrown)) << c.operation;
            EXPECT_EQ(raisedOf(core, thrown).id, c.id) << c.operation;
        }
    });
}

TEST_F(ProxyClassTest, IsAttributeAnswersForAttributeQNamesOnly) {
    runWithEnvironment([](AvmCore& core, Toplevel* toplevel) {
        ClassClosure* cls = toplevel->builtinClass(CoreLibraryAbc::Proxy::kClassId);
        TaggedValue self[1] = {cls->toValue()};
        auto* proxy = static_cast<ProxyObject*>(scriptObjectOf(cls->construct(0, self)));
        auto* qnameClass = static_cast<QNameClass*>(toplevel->builtinClass(CoreLibraryAbc::QName::kClassId));
        Multiname name(core.publicNamespace(), core.internCString("a"));
        EXPECT_FALSE(proxy->zarvo_proxy_isAttribute(qnameClass->fromMultiname(name)->toValue()));
        name.setAttr(true);
        EXPECT_TRUE(proxy->zarvo_proxy_isAttribute(qnameClass->fromMultiname(name)->toValue()));
        EXPECT_FALSE(proxy->zarvo_proxy_isAttribute(stringValue(core.internCString("@a"))));
        EXPECT_FALSE(proxy->zarvo_proxy_isAttribute(kNullObjectValue));
    });
}

}  // namespace
}  // namespace Nerith::testing
