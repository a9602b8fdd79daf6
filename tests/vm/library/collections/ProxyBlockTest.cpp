// The Proxy block (tests/vm/blocks/proxy), loaded over the core library as
// content is: a compiled subclass of Proxy sees every property operation on
// its instances through its hooks.
#if __has_include("ProxyBlockGlue.h")

#include <string>

#include "ProxyBlockConstants.h"
#include "ProxyBlockGlue.h"
#include "tests/vm/library/BlockTestSupport.h"
#include "tests/vm/library/CoreLibraryTestSupport.h"
#include "vm/exec/CompiledBodySlots.h"
#include "vm/library/collections/ProxyClass.h"
#include "vm/names/Multiname.h"
#include "vm/names/Namespace.h"

namespace Nerith::testing {
namespace {

namespace Block = CompiledBlocks::Proxies;
namespace Globals = Block::Script_Proxies::Global;

const AotAbcDescriptor* const kProxyDescriptors[] = {&Block::aotAbcDescriptor};
const AotAbcDescriptorTable kProxyBlocks{kProxyDescriptors, 1};

class ProxyBlockTest : public CoreLibraryTest {};

TEST_F(ProxyBlockTest, ASubclassSeesEveryOperationThroughItsHooks) {
    runWithEnvironment([](TestCore& core, Toplevel* toplevel) {
        withLoadedBlock(core, toplevel, kProxyBlocks, Block::aotAbcDescriptor, 9, [&](const LoadedBlock& loaded) {
            PoolObject* pool = Block::aotAbcDescriptor.pool;
            const Multiname* newRecorder = &pool->buildNameTable()->at(Globals::Name::newRecorder);
            TaggedValue self[1] = {loaded.global->toValue()};
            const TaggedValue made = toplevel->callPropertyWithBinding(
                loaded.global->toValue(), newRecorder, 0, self, toplevel->dispatchTableOfValue(loaded.global->toValue()));
            ScriptInstance* recorder = scriptObjectOf(made);
            auto str = [&](const char* text) { return stringValue(core.internCString(text)); };
            // The log is read from its slot: a read by name would go to the
            // proxy's hooks unless the name bound the field at this API
            // version.
            constexpr auto kLog = slotField<String*, ProxyObject>(Block::Recorder::Instance::kAnchor,
                                                                   Block::Recorder::Instance::Offset::log);
            auto log = [&] { return text(kLog.get(recorder)); };

            Multiname x(core.publicNamespace(), core.internCString("x"));
            Multiname attribute(core.publicNamespace(), core.internCString("a"));
            attribute.setAttr(true);
            Namespace* urn = Namespace::create(core.gc(), kUndefinedValue, core.internCString("urn:n"),
                                               Namespace::kPublic, 0);
            Multiname qualified(urn, core.internCString("b"));
            Multiname missing(core.publicNamespace(), core.internCString("missing"));

            EXPECT_EQ(text(core.valueToString(recorder->getPropertyByMultiname(&x))), "q:x");
            recorder->getNamedProperty(str("y"));
            recorder->getIndexedProperty(3);
            recorder->getPropertyByMultiname(&attribute);
            recorder->getPropertyByMultiname(&qualified);
            EXPECT_EQ(log(), "get:q:x;get:s:y;get:s:3;get:q:@a;get:q:urn:n::b;");

            recorder->setPropertyByMultiname(&x, str("v"));
            recorder->setIndexedProperty(0, integerValue(5));
            TaggedValue args[3] = {made, integerValue(1), integerValue(2)};
            EXPECT_EQ(recorder->callProperty(&x, 2, args), integerValue(2));
            EXPECT_TRUE(recorder->hasPropertyByMultiname(&x));
            EXPECT_FALSE(recorder->hasPropertyByMultiname(&missing));
            EXPECT_FALSE(recorder->deletePropertyByMultiname(&x));
            EXPECT_EQ(recorder->getDescendants(&x), made);
            EXPECT_EQ(log(), "get:q:x;get:s:y;get:s:3;get:q:@a;get:q:urn:n::b;set:q:x=v;set:s:0=5;call:q:x(2);"
                             "has:q:x;has:q:missing;delete:q:x;descendants:q:x;");

            std::string names;
            std::string values;
            for (uint32_t i = recorder->nextNameIndex(0); i != 0; i = recorder->nextNameIndex(i)) {
                names += text(core.valueToString(recorder->nextName(i))) + ",";
                values += text(core.valueToString(recorder->nextValue(i))) + ",";
            }
            EXPECT_EQ(names, "n1,n2,");
            EXPECT_EQ(values, "10,20,");
        });
    });
}

}  // namespace
}  // namespace Nerith::testing

#endif
