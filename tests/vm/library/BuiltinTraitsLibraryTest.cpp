// The core's record of builtin types as the real core library fills it while
// the block is read: the library declares its types under versioned public
// names, in the Vector package and in its builtin script's private
// namespace, and the record is filled before the classes are read; each type
// must still be found, carry its builtin code and be the type its class makes
// instances of.
#include <gtest/gtest.h>

#include <string>

#include "tests/vm/library/CoreLibraryTestSupport.h"
#include "vm/types/BuiltinTraits.h"
#include "vm/names/Namespace.h"
#include "vm/abc/PoolObject.h"
#include "vm/types/Traits.h"

namespace Nerith::testing {
namespace {

class BuiltinTraitsLibraryTest : public CoreTest {};

// The class of the library's pool whose instances are `type`, or null.
Traits* classOf(PoolObject* pool, Traits* type) {
    for (uint32_t i = 0; i < pool->classCount(); i++) {
        if (pool->classTraits(i)->instanceTraits() == type)
            return pool->classTraits(i);
    }
    return nullptr;
}

TEST_F(BuiltinTraitsLibraryTest, EveryInstanceTypeOfTheLibraryIsFound) {
    run([](TestCore& core) {
        core.initBuiltinPool(kCoreLibraryBinding);
        PoolObject* pool = core.builtinPool();
        const BuiltinTraits& b = core.builtinTraits();
        const struct {
            Traits* type;
            const char* name;
            BuiltinType code;
        } cases[] = {
            {b.arrayType, "Array", kBuiltinArray},
            {b.booleanType, "Boolean", kBuiltinBoolean},
            {b.classType, "Class", kBuiltinClass},
            {b.dateType, "Date", kBuiltinDate},
            {b.errorType, "Error", kBuiltinError},
            {b.functionType, "Function", kBuiltinFunction},
            {b.intType, "int", kBuiltinInt},
            {b.mathType, "Math", kBuiltinMath},
            {b.methodClosureType, "MethodClosure", kBuiltinMethodClosure},
            {b.namespaceType, "Namespace", kBuiltinNamespace},
            {b.numberType, "Number", kBuiltinNumber},
            {b.objectType, "Object", kBuiltinObject},
            {b.qnameType, "QName", kBuiltinQName},
            {b.regexpType, "RegExp", kBuiltinRegExp},
            {b.stringType, "String", kBuiltinString},
            {b.uintType, "uint", kBuiltinUint},
            {b.vectorType, "Vector", kBuiltinVector},
            {b.vectorDoubleType, "Vector$double", kBuiltinVectorDouble},
            {b.vectorIntType, "Vector$int", kBuiltinVectorInt},
            {b.vectorObjectType, "Vector$object", kBuiltinVectorObject},
            {b.vectorUintType, "Vector$uint", kBuiltinVectorUint},
            {b.xmlListType, "XMLList", kBuiltinXMLList},
            {b.xmlType, "XML", kBuiltinXML},
        };
        for (const auto& c : cases) {
            ASSERT_NE(c.type, nullptr) << c.name;
            EXPECT_EQ(text(c.type->name()), c.name);
            EXPECT_EQ(c.type->builtinType(), c.code) << c.name;
            EXPECT_EQ(c.type->pool(), pool) << c.name;
            EXPECT_EQ(c.type->posKind(), TraitsPosKind::Instance) << c.name;
            EXPECT_NE(classOf(pool, c.type), nullptr) << c.name;
        }
    });
}

// The class types are found by their names among the pool's classes, and
// each is the class of the matching instance type.
TEST_F(BuiltinTraitsLibraryTest, EveryClassTypeIsTheClassOfItsInstanceType) {
    run([](TestCore& core) {
        core.initBuiltinPool(kCoreLibraryBinding);
        PoolObject* pool = core.builtinPool();
        const BuiltinTraits& b = core.builtinTraits();
        const struct {
            Traits* classType;
            Traits* instanceType;
            const char* name;
        } cases[] = {
            {b.objectClassType, b.objectType, "Object$"}, {b.classClassType, b.classType, "Class$"},
            {b.mathClassType, b.mathType, "Math$"},       {b.intClassType, b.intType, "int$"},
            {b.uintClassType, b.uintType, "uint$"},       {b.numberClassType, b.numberType, "Number$"},
            {b.stringClassType, b.stringType, "String$"}, {b.booleanClassType, b.booleanType, "Boolean$"},
            {b.vectorClassType, b.vectorType, "Vector$"},
        };
        for (const auto& c : cases) {
            ASSERT_NE(c.classType, nullptr) << c.name;
            EXPECT_EQ(text(c.classType->name()), c.name);
            ASSERT_NE(c.instanceType, nullptr) << c.name;
            EXPECT_EQ(classOf(pool, c.instanceType), c.classType) << c.name;
        }
    });
}

}  // namespace
}  // namespace Nerith::testing
