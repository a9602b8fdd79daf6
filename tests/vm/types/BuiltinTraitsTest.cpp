// The core's record of builtin types: found by name alone among the library
// pool's own types (whatever their namespace and API version), given their
// builtin codes, and the null and void types made.
#include "tests/vm/support/TraitsTestSupport.h"
#include "vm/names/ApiVersions.h"
#include "vm/types/BuiltinTraits.h"
#include "vm/abc/MethodSignature.h"

namespace Nerith::testing {
namespace {

class BuiltinTraitsTest : public CoreTest {};

struct LibraryPool {
    PoolObject* pool;
    Traits* array;
    Traits* string;
    Traits* xml;
    Traits* vectorInt;
    Traits* stringClass;
    Traits* objectClass;

    explicit LibraryPool(AvmCore& core) {
        TestBlock block;
        const uint32_t pub = block.ns("");
        const uint32_t vec = block.ns("__AS3__.vec", Namespace::kPackageInternal);
        const TestDeclaration arrayDecl = block.instance(block.qname(pub, "Array"), 0, 0, {});
        const TestDeclaration stringDecl = block.instance(block.qname(pub, "String"), 0, kInstanceFinal, {});
        const TestDeclaration xmlDecl = block.instance(block.qname(pub, "XML"), 0, kInstanceFinal, {});
        const TestDeclaration vectorDecl = block.instance(block.qname(vec, "Vector$int"), 0, 0, {});
        pool = block.makePool(core);
        array = publicType(core, arrayDecl);
        string = publicType(core, stringDecl);
        xml = makeTraits(pool, xmlDecl, nullptr);
        vectorInt = makeTraits(pool, vectorDecl, nullptr);
        stringClass = classOf(core, string);
        objectClass = classOf(core, nullptr);
        Traits* classes[] = {classOf(core, array), stringClass, classOf(core, xml), classOf(core, vectorInt),
                             objectClass};
        pool->initClasses(uint32_t(std::size(classes)));
        for (uint32_t i = 0; i < std::size(classes); i++)
            pool->setClassTraits(i, classes[i]);
    }

    // Entered under the core's public namespace, as the library's block
    // reader enters its public names.
    Traits* publicType(AvmCore& core, const TestDeclaration& decl) {
        Traits* type = makeTraits(pool, decl, nullptr);
        pool->ownTypes()->put(type->name(), core.publicNamespace(), type);
        return type;
    }

    // The class type of `instance` ("Object$" without one).
    Traits* classOf(AvmCore& core, Traits* instance) {
        Traits* type = Traits::newTraits(pool, nullptr, 0, 0, Traits::kNoPosition, TraitsPosKind::Class);
        String* name = instance != nullptr ? instance->name() : core.internCString("Object");
        type->setName(core.publicNamespace(),
                      core.internString(core.concatStrings(name, core.newStringUTF8("$"))));
        type->setInstanceTraits(instance);
        return type;
    }
};

TEST_F(BuiltinTraitsTest, InstanceTypesAreFoundAndNumbered) {
    run([](AvmCore& core) {
        LibraryPool lib(core);
        BuiltinTraits& builtins = core.builtinTraits();
        builtins.initInstanceTypes(lib.pool);

        const struct {
            Traits* found;
            Traits* expected;
            BuiltinType code;
        } cases[] = {
            {builtins.arrayType, lib.array, kBuiltinArray},
            {builtins.stringType, lib.string, kBuiltinString},
            {builtins.xmlType, lib.xml, kBuiltinXML},
            {builtins.vectorIntType, lib.vectorInt, kBuiltinVectorInt},
        };
        for (const auto& c : cases) {
            EXPECT_EQ(c.found, c.expected) << int(c.code);
            EXPECT_EQ(c.expected->builtinType(), c.code);
        }
        EXPECT_TRUE(lib.array->isDynamic());
        EXPECT_FALSE(lib.xml->isDynamic());
        // Absent from this pool.
        EXPECT_EQ(builtins.dateType, nullptr);
        EXPECT_EQ(builtins.xmlListType, nullptr);
        EXPECT_EQ(builtins.vectorDoubleType, nullptr);

        const struct {
            Traits* type;
            const char* name;
            BuiltinType code;
        } singletons[] = {{builtins.nullType, "null", kBuiltinNull},
                          {builtins.voidType, "void", kBuiltinVoid}};
        for (const auto& s : singletons) {
            ASSERT_NE(s.type, nullptr) << s.name;
            EXPECT_EQ(narrowTextOf(s.type->name()), s.name);
            EXPECT_EQ(s.type->ns(), core.publicNamespace());
            EXPECT_EQ(s.type->builtinType(), s.code);
            EXPECT_EQ(s.type->posKind(), TraitsPosKind::Singleton);
            EXPECT_EQ(s.type->base(), nullptr);
            EXPECT_TRUE(s.type->isFinal());
            EXPECT_TRUE(s.type->isResolved());
        }

        // A synthesized initializer now returns void.
        MethodInfo* init = MethodInfo::createTypeInitializer(lib.array);
        EXPECT_EQ(init->signature()->returnType(), builtins.voidType);
    });
}

// The library names its types in more than the unversioned public
// namespace: public names visible from some API version on (its unversioned
// names get the newest), the Vector package, its builtin script's private
// namespace. Each is found by its name alone.
TEST_F(BuiltinTraitsTest, InstanceTypesAreFoundWhateverTheirNamespace) {
    run([](AvmCore& core) {
        TestBlock block;
        const uint32_t vec = block.ns("__AS3__.vec");
        const uint32_t priv = block.ns("builtin.as$0", Namespace::kPrivate);
        PoolObject* pool = block.makePool(core);
        BuiltinTraits& builtins = core.builtinTraits();

        const struct {
            const char* name;
            Namespace* ns;
            Traits* const* found;
            BuiltinType code;
        } cases[] = {
            {"Array", core.publicNamespaceFor(kApiVersionNewest), &builtins.arrayType, kBuiltinArray},
            {"Error", core.publicNamespaceFor(10), &builtins.errorType, kBuiltinError},
            {"Vector", pool->namespaceAt(vec), &builtins.vectorType, kBuiltinVector},
            {"MethodClosure", pool->namespaceAt(priv), &builtins.methodClosureType, kBuiltinMethodClosure},
        };
        Traits* declared[std::size(cases)];
        for (size_t i = 0; i < std::size(cases); i++) {
            Traits* type = Traits::newTraits(pool, nullptr, kTestInstanceSize, 0, Traits::kNoPosition,
                                             TraitsPosKind::Instance);
            String* name = core.internCString(cases[i].name);
            type->setName(cases[i].ns, name);
            pool->ownTypes()->put(name, cases[i].ns, type);
            declared[i] = type;
        }
        builtins.initInstanceTypes(pool);
        for (size_t i = 0; i < std::size(cases); i++) {
            EXPECT_EQ(*cases[i].found, declared[i]) << cases[i].name;
            EXPECT_EQ(declared[i]->builtinType(), cases[i].code) << cases[i].name;
        }
    });
}

TEST_F(BuiltinTraitsTest, ClassTypesAreFoundByName) {
    run([](AvmCore& core) {
        LibraryPool lib(core);
        EXPECT_EQ(BuiltinTraits::findClassTraits(lib.pool, "String$"), lib.stringClass);
        EXPECT_EQ(BuiltinTraits::findClassTraits(lib.pool, "String"), nullptr);
        BuiltinTraits& builtins = core.builtinTraits();
        builtins.initClassTypes(lib.pool);
        EXPECT_EQ(builtins.stringClassType, lib.stringClass);
        EXPECT_EQ(builtins.objectClassType, lib.objectClass);
        EXPECT_EQ(builtins.mathClassType, nullptr);
        EXPECT_EQ(builtins.vectorClassType, nullptr);
    });
}

}  // namespace
}  // namespace Nerith::testing
