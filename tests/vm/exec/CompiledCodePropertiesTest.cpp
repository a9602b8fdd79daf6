// What compiled code finds through its frame record, and its property
// access by name, runtime name, runtime namespace and index, its
// initialising and super stores, delete, `in` and enumeration.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "tests/vm/support/MethodEnvTestSupport.h"
#include "vm/exec/CallFrameRecord.h"
#include "vm/core/CodeContext.h"
#include "vm/exec/CompiledCodeSupport.h"
#include "vm/exec/MethodEnv.h"
#include "vm/core/Domain.h"
#include "vm/core/DomainEnv.h"
#include "vm/errors/ErrorIds.h"
#include "vm/names/Namespace.h"

namespace Nerith::testing {
namespace {

CodeContext* const kSomeCodeContext = reinterpret_cast<CodeContext*>(uintptr_t(0x2000));

// An object that keeps object keys (a dictionary-kind type): it logs the
// key each by-name operation gets, so a test sees whether an object name
// reached it as itself. No fields of its own: it is sized by its type.
class KeyLog : public ScriptInstance {
public:
    explicit KeyLog(DispatchTable* vtable) : ScriptInstance(vtable, nullptr) {}

    static std::vector<TaggedValue>& keys() {
        static std::vector<TaggedValue> log;
        return log;
    }
    TaggedValue getNamedProperty(TaggedValue name) const override {
        keys().push_back(name);
        return integerValue(7);
    }
    void setNamedProperty(TaggedValue name, TaggedValue) override { keys().push_back(name); }
    bool deleteNamedProperty(TaggedValue name) override {
        keys().push_back(name);
        return true;
    }
};

class CompiledCodePropertiesTest : public EnvTest {
protected:
    // A dictionary-kind object (of Closure's type, which nothing else here
    // uses, made dictionary-kind).
    static KeyLog* newKeyLog(EnvWorld& w) {
        KeyLog::keys().clear();
        w.closureType->setDictionary(true);
        return new (w.core->gc(), w.closureType->totalSize()) KeyLog(w.closureTable);
    }
    // An object whose type is the builtin XMLList kind (Base made so).
    static ScriptInstance* newXmlList(EnvWorld& w) {
        w.baseType->setBuiltinType(kBuiltinXMLList);
        return ScriptInstance::createPlain(w.baseTable, nullptr);
    }
    static Multiname runtimeName(EnvWorld& w) {
        Multiname name(w.publicNs, nullptr);
        name.setRtname(true);
        return name;
    }
};

TEST_F(CompiledCodePropertiesTest, AMethodFrameAnswersItsEnvironmentCoreAndToplevel) {
    runWithEnvs([](EnvWorld& w) {
        CallFrameRecord rec(w.probeEnv());
        EXPECT_EQ(aotEnvOfRecord(&rec), w.probeEnv());
        EXPECT_EQ(aotCoreOfRecord(&rec), w.core);
        EXPECT_EQ(aotToplevelOfRecord(&rec), w.toplevel);

        CallFrameRecord context(kSomeCodeContext);
        EXPECT_EQ(aotEnvOfRecord(&context), nullptr);
        EXPECT_EQ(aotCoreOfRecord(&context), w.core);
    });
}

class CompiledCodePropertiesDeathTest : public CompiledCodePropertiesTest {};

TEST_F(CompiledCodePropertiesDeathTest, ACodeContextFrameHasNoRunningMethod) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    runWithEnvs([](EnvWorld& w) {
        DomainEnv* domainEnv = DomainEnv::create(w.core, Domain::create(w.core, nullptr), nullptr);
        domainEnv->setToplevel(w.toplevel);
        CallFrameRecord context(CodeContext::create(w.core->gc(), domainEnv, 0));
        // Its toplevel is its domain's.
        EXPECT_EQ(aotToplevelOfRecord(&context), w.toplevel);
        const Multiname v = w.name("v");
        EXPECT_DEATH(aotGetSuper(&context, &v, kNullObjectValue), "not built yet: a method's operation");
    });
}

// Reads and writes by a compile-time name, by the kind of the name's
// binding on the target. -1: no error.
struct NameCase {
    const char* name;
    int32_t get;  // 0: the read is not checked
    int32_t set;
};

// Each case's read through `get` and write of `stored` through `set` on
// `self`, from the frame `rec`.
template <size_t N, class Get, class Set>
void checkNameCases(EnvWorld& w, CallFrameRecord* rec, TaggedValue self, const NameCase (&cases)[N], Get get,
                    Set set, TaggedValue stored) {
    for (const NameCase& c : cases) {
        SCOPED_TRACE(c.name);
        const Multiname name = w.name(c.name);
        if (c.get != 0) {
            EXPECT_EQ(raisedErrorId(*w.core, [&] { get(rec, &name, self); }), c.get);
        }
        EXPECT_EQ(raisedErrorId(*w.core, [&] { set(rec, &name, self, stored); }), c.set);
    }
}

TEST_F(CompiledCodePropertiesTest, ByNameTheBindingKindDecides) {
    const NameCase cases[] = {
        {"v", -1, -1},
        {"g", -1, kErrorWriteToReadOnlyProperty},
        {"c", -1, kErrorWriteToReadOnlyProperty},
        {"s", kErrorReadOfWriteOnlyProperty, -1},
        {"m", 0, kErrorCannotAssignToMethod},  // a read makes a closure (needs the builtin classes)
        {"missing", kErrorPropertyNotFound, kErrorCannotCreateProperty},
    };
    runWithEnvs([&](EnvWorld& w) {
        CallFrameRecord rec(w.probeEnv());
        const TaggedValue self = w.newDerived()->toValue();
        checkNameCases(w, &rec, self, cases, aotGetProperty, aotSetProperty, integerValue(5));
        const Multiname v = w.name("v"), g = w.name("g");
        EXPECT_EQ(aotGetProperty(&rec, &v, self), integerValue(5));
        EXPECT_EQ(aotGetProperty(&rec, &g, self), integerValue(int32_t(w.getterId)));

        // Null and undefined have no properties; a primitive takes none.
        for (const TaggedValue nothing : {kNullObjectValue, kUndefinedValue}) {
            const int32_t id =
                nothing == kNullObjectValue ? kErrorNullObjectReference : kErrorUndefinedTermHasNoProperties;
            EXPECT_EQ(raisedErrorId(*w.core, [&] { aotGetProperty(&rec, &v, nothing); }), id);
            EXPECT_EQ(raisedErrorId(*w.core, [&] { aotSetProperty(&rec, &v, nothing, kZeroValue); }), id);
        }
        EXPECT_EQ(raisedErrorId(*w.core, [&] { aotSetProperty(&rec, &v, integerValue(3), kZeroValue); }),
                  kErrorCannotCreateProperty);
    });
}

TEST_F(CompiledCodePropertiesTest, RuntimeNamesAndNamespacesAreFilledInBeforeTheLookup) {
    runWithEnvs([](EnvWorld& w) {
        CallFrameRecord rec(w.probeEnv());
        ScriptInstance* bag = w.newBag();
        const TaggedValue target = bag->toValue();
        const Multiname late = runtimeName(w);
        aotSetPropertyRuntimeName(&rec, &late, integerValue(3), target, w.str("three"));
        aotSetPropertyRuntimeName(&rec, &late, w.str("x"), target, w.str("ex"));
        // The number names the same property as its decimal text.
        EXPECT_EQ(aotGetPropertyRuntimeName(&rec, &late, w.str("3"), target), w.str("three"));
        EXPECT_EQ(bag->getNamedProperty(w.str("x")), w.str("ex"));
        // The site's multiname is not changed by the call.
        EXPECT_TRUE(late.isRtname());
        EXPECT_EQ(late.name(), nullptr);

        Multiname lateNs(static_cast<Namespace*>(nullptr), w.core->internCString("x"));
        lateNs.setRtns(true);
        EXPECT_EQ(aotGetPropertyRuntimeNamespace(&rec, &lateNs, w.publicNs->toValue(), target), w.str("ex"));
        EXPECT_EQ(
            raisedErrorId(*w.core, [&] { aotGetPropertyRuntimeNamespace(&rec, &lateNs, w.str(""), target); }),
            kErrorIllegalNamespaceValue);
    });
}

TEST_F(CompiledCodePropertiesTest, AnObjectNameReachesADictionaryAsItself) {
    runWithEnvs([](EnvWorld& w) {
        CallFrameRecord rec(w.probeEnv());
        KeyLog* dictionary = newKeyLog(w);
        const TaggedValue key = w.newDerived()->toValue();
        const Multiname late = runtimeName(w);
        EXPECT_EQ(aotGetPropertyRuntimeName(&rec, &late, key, dictionary->toValue()), integerValue(7));
        aotSetPropertyRuntimeName(&rec, &late, key, dictionary->toValue(), kZeroValue);
        EXPECT_TRUE(aotDeleteProperty(&rec, &late, key, dictionary->toValue()));
        EXPECT_EQ(KeyLog::keys(), (std::vector<TaggedValue>{key, key, key}));
    });
}

TEST_F(CompiledCodePropertiesTest, DeleteByNameAndByRuntimeName) {
    runWithEnvs([](EnvWorld& w) {
        CallFrameRecord rec(w.probeEnv());
        ScriptInstance* bag = w.newBag();
        bag->setNamedProperty(w.str("x"), kZeroValue);
        bag->setNamedProperty(w.str("y"), kZeroValue);
        const Multiname x = w.name("x"), v = w.name("v"), late = runtimeName(w);
        EXPECT_TRUE(aotDeleteProperty(&rec, &x, kUndefinedValue, bag->toValue()));
        EXPECT_TRUE(aotDeleteProperty(&rec, &late, w.str("y"), bag->toValue()));
        EXPECT_FALSE(bag->hasNamedProperty(w.str("x")));
        EXPECT_FALSE(bag->hasNamedProperty(w.str("y")));
        // A name the type binds stays.
        EXPECT_FALSE(aotDeleteProperty(&rec, &v, kUndefinedValue, w.newDerived()->toValue()));
        EXPECT_EQ(
            raisedErrorId(*w.core, [&] { aotDeleteProperty(&rec, &x, kUndefinedValue, integerValue(1)); }),
            kErrorCannotDeleteProperty);

        // An XML list as the name is refused, except by an object that
        // keys by object.
        const TaggedValue list = newXmlList(w)->toValue();
        EXPECT_EQ(raisedErrorId(*w.core, [&] { aotDeleteProperty(&rec, &late, list, bag->toValue()); }),
                  kErrorDeleteNotSupportedOnType);
        KeyLog* dictionary = newKeyLog(w);
        EXPECT_TRUE(aotDeleteProperty(&rec, &late, list, dictionary->toValue()));
        EXPECT_EQ(KeyLog::keys(), std::vector<TaggedValue>{list});
    });
}

TEST_F(CompiledCodePropertiesTest, IndexedAccessNamesNegativeAndFractionalIndexesByText) {
    runWithEnvs([](EnvWorld& w) {
        CallFrameRecord rec(w.probeEnv());
        ScriptInstance* bag = w.newBag();
        const TaggedValue target = bag->toValue();
        aotSetIntIndex(&rec, -2, target, w.str("minus two"));
        aotSetUintIndex(&rec, 4, target, w.str("four"));
        aotSetDoubleIndexOfObject(2.5, bag, w.str("two and a half"));
        aotSetIntIndexOfObject(-7, bag, w.str("minus seven"));
        aotSetUintIndexOfObject(1u << 30, bag, w.str("big"));
        EXPECT_EQ(bag->getNamedProperty(w.str("-2")), w.str("minus two"));
        EXPECT_EQ(bag->getNamedProperty(w.str("2.5")), w.str("two and a half"));
        EXPECT_EQ(bag->getNamedProperty(w.str("1073741824")), w.str("big"));

        EXPECT_EQ(aotGetIntIndex(&rec, -2, target), w.str("minus two"));
        EXPECT_EQ(aotGetIntIndexOfObject(-2, bag), w.str("minus two"));
        EXPECT_EQ(aotGetDoubleIndexOfObject(-2.0, bag), w.str("minus two"));
        EXPECT_EQ(aotGetIntIndexOfObject(-7, bag), w.str("minus seven"));
        EXPECT_EQ(aotGetUintIndex(&rec, 4, target), w.str("four"));
        EXPECT_EQ(aotGetIntIndexOfObject(4, bag), w.str("four"));
        EXPECT_EQ(aotGetDoubleIndexOfObject(4.0, bag), w.str("four"));
        EXPECT_EQ(aotGetDoubleIndexOfObject(2.5, bag), w.str("two and a half"));
        EXPECT_EQ(aotGetUintIndexOfObject(1u << 30, bag), w.str("big"));
        EXPECT_EQ(aotGetDoubleIndexOfObject(1073741824.0, bag), w.str("big"));
        EXPECT_EQ(aotGetUintIndexOfObject(5, bag), kUndefinedValue);
    });
}

TEST_F(CompiledCodePropertiesTest, IndexedAccessErrors) {
    runWithEnvs([](EnvWorld& w) {
        CallFrameRecord rec(w.probeEnv());
        ScriptInstance* sealed = w.newDerived();
        const struct {
            const char* what;
            int32_t id;
            std::function<void()> access;
        } cases[] = {
            {"read of null", kErrorNullObjectReference, [&] { aotGetUintIndex(&rec, 0, kNullObjectValue); }},
            {"read of undefined", kErrorUndefinedTermHasNoProperties,
             [&] { aotGetIntIndex(&rec, -1, kUndefinedValue); }},
            {"write to null", kErrorNullObjectReference,
             [&] { aotSetIntIndex(&rec, 1, kNullObjectValue, kZeroValue); }},
            {"write to a primitive", kErrorCannotCreateProperty,
             [&] { aotSetUintIndex(&rec, 0, w.str("s"), kZeroValue); }},
            {"negative write to a primitive", kErrorCannotCreateProperty,
             [&] { aotSetIntIndex(&rec, -1, integerValue(3), kZeroValue); }},
            {"negative read of a sealed object", kErrorPropertyNotFound,
             [&] { aotGetIntIndexOfObject(-1, sealed); }},
            {"write to a sealed object", kErrorCannotCreateProperty,
             [&] { aotSetDoubleIndexOfObject(0.5, sealed, kZeroValue); }},
        };
        for (const auto& c : cases)
            EXPECT_EQ(raisedErrorId(*w.core, c.access), c.id) << c.what;
    });
}

TEST_F(CompiledCodePropertiesTest, InitializingStoresWriteConstantsOnlyFromTheDeclaringInitializer) {
    runWithEnvs([](EnvWorld& w) {
        const TaggedValue self = w.newDerived()->toValue();
        const Multiname c = w.name("c"), v = w.name("v");
        CallFrameRecord probe(w.probeEnv());
        EXPECT_EQ(raisedErrorId(*w.core, [&] { aotInitProperty(&probe, &c, self, integerValue(8)); }),
                  kErrorWriteToReadOnlyProperty);
        aotInitProperty(&probe, &v, self, integerValue(2));

        CallFrameRecord initializer(w.baseTable->initializer());
        aotInitProperty(&initializer, &c, self, integerValue(8));
        Multiname late = runtimeName(w);
        aotInitPropertyRuntimeName(&initializer, &late, w.str("v"), self, integerValue(9));
        EXPECT_EQ(aotGetProperty(&probe, &c, self), integerValue(8));
        EXPECT_EQ(aotGetProperty(&probe, &v, self), integerValue(9));
        EXPECT_EQ(raisedErrorId(*w.core, [&] { aotInitProperty(&probe, &v, kNullObjectValue, kZeroValue); }),
                  kErrorNullObjectReference);
    });
}

TEST_F(CompiledCodePropertiesTest, SuperAccessGoesThroughTheBaseBindings) {
    const NameCase cases[] = {
        {"v", -1, -1},
        {"s", kErrorReadOfWriteOnlyProperty, -1},
        {"c", -1, kErrorWriteToReadOnlyProperty},
        {"m", 0, kErrorCannotAssignToMethod},
        {"missing", kErrorPropertyNotFound, kErrorCannotCreateProperty},
    };
    runWithEnvs([&](EnvWorld& w) {
        CallFrameRecord rec(w.probeEnv());
        const TaggedValue self = w.newDerived()->toValue();
        checkNameCases(w, &rec, self, cases, aotGetSuper, aotSetSuper, integerValue(6));
        const Multiname v = w.name("v");
        EXPECT_EQ(aotGetSuper(&rec, &v, self), integerValue(6));
        EXPECT_EQ(raisedErrorId(*w.core, [&] { aotGetSuper(&rec, &v, kUndefinedValue); }),
                  kErrorUndefinedTermHasNoProperties);
    });
}

TEST_F(CompiledCodePropertiesTest, InAndEnumeration) {
    runWithEnvs([](EnvWorld& w) {
        CallFrameRecord rec(w.probeEnv());
        ScriptInstance* bag = w.newBag();
        bag->setNamedProperty(w.str("x"), integerValue(1));
        const TaggedValue target = bag->toValue();
        EXPECT_TRUE(aotIn(&rec, w.str("x"), target));
        EXPECT_FALSE(aotIn(&rec, w.str("y"), target));
        EXPECT_EQ(raisedErrorId(*w.core, [&] { aotIn(&rec, w.str("x"), kNullObjectValue); }),
                  kErrorNullObjectReference);

        // Before the first index: the null string and undefined, whatever
        // the object.
        EXPECT_EQ(aotNextName(&rec, target, 0), kNullStringValue);
        EXPECT_EQ(aotNextValue(&rec, target, 0), kUndefinedValue);
        EXPECT_EQ(aotNextName(&rec, kNullObjectValue, 0), kNullStringValue);

        const int32_t first = int32_t(bag->nextNameIndex(0));
        ASSERT_NE(first, 0);
        EXPECT_EQ(aotNextName(&rec, target, first), w.str("x"));
        EXPECT_EQ(aotNextValue(&rec, target, first), integerValue(1));
        EXPECT_EQ(raisedErrorId(*w.core, [&] { aotNextName(&rec, kNullObjectValue, 1); }),
                  kErrorNullObjectReference);
        EXPECT_EQ(raisedErrorId(*w.core, [&] { aotNextValue(&rec, kUndefinedValue, 1); }),
                  kErrorUndefinedTermHasNoProperties);
    });
}

// for (var k in o) delete o[k]; as compiled: each name is deleted when the
// walk reaches it, and the walk still reaches every name, whatever the mix
// of integer and string names and however far the table has grown.
TEST_F(CompiledCodePropertiesTest, DeletingEachNameAsTheWalkReachesItReachesEveryName) {
    runWithEnvs([](EnvWorld& w) {
        CallFrameRecord rec(w.probeEnv());
        const Multiname late = runtimeName(w);
        const struct {
            int32_t strings;
            int32_t integers;
        } cases[] = {{5, 0}, {0, 5}, {3, 2}, {100, 0}, {40, 60}};
        for (const auto& c : cases) {
            ScriptInstance* object = w.newBag();
            for (int32_t n = 0; n < c.strings; n++)
                object->setNamedProperty(w.str(("key" + std::to_string(n)).c_str()), integerValue(n));
            for (int32_t n = 0; n < c.integers; n++)
                object->setIndexedProperty(uint32_t(n), integerValue(n));

            int32_t reached = 0;
            TaggedValue cursor = object->toValue();
            int32_t index = 0;
            while (w.probeEnv()->hasnext2(cursor, index)) {
                const TaggedValue name = aotNextName(&rec, cursor, index);
                reached++;
                EXPECT_TRUE(aotDeleteProperty(&rec, &late, name, object->toValue()));
            }
            EXPECT_EQ(reached, c.strings + c.integers)
                << c.strings << " strings, " << c.integers << " integers";
            EXPECT_EQ(object->nextNameIndex(0), 0u);
        }
    });
}

}  // namespace
}  // namespace Nerith::testing
