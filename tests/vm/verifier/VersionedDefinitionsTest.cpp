// A library block whose class is defined under a version-marked package name
// while the block's other definitions name it without the mark (as a base
// class, a parameter type, a return type): the block loads, each name finds
// the class, and the unmarked public name of the package is versioned for
// later blocks too.
#include <gtest/gtest.h>

#include "tests/vm/verifier/AssembledBlockSupport.h"
#include "tools/abcasm/BlockAssembler.h"
#include "vm/abc/MethodInfo.h"
#include "vm/abc/MethodSignature.h"
#include "vm/names/Namespace.h"
#include "vm/types/Traits.h"

namespace Nerith::testing {
namespace {

using AbcAsm::BlockAssembler;
using AbcAsm::BodyAssembler;
using AbcAsm::BodyLimits;
using AbcAsm::Opcode;

constexpr const char* kPackage = "test.versioned3d";

// The package's name with the version marker of index 14 (U+E2A2) after it.
std::string markedPackage() {
    return std::string(kPackage) + "\xEE\x8A\xA2";
}

enum class Use { BaseClass, Parameter, ReturnType };

// A block defining `Device` under the package's name marked for the first
// marked level, and one user of the unmarked name: a subclass `Scene`, or a
// package function `use` taking or returning a Device. The method index of
// `use`, when made, goes to `useMethod`.
std::vector<uint8_t> versionedBlock(Use use, uint32_t& useMethod) {
    BlockAssembler block;
    AbcGen::ConstantPool& pool = block.pool();
    const uint32_t marked = pool.qnameIndex(
        pool.namespaceIndex(AbcAsm::kPackageNamespace, markedPackage()),
        pool.stringIndex("Device"));
    const uint32_t unmarked =
        pool.qnameIndex(pool.namespaceIndex(AbcAsm::kPackageNamespace, kPackage), pool.stringIndex("Device"));

    BodyAssembler returns;
    returns.op(Opcode::getlocal0).op(Opcode::pushscope).op(Opcode::returnvoid);
    const BodyLimits limits{.maxStack = 1, .localCount = 1, .maxScopeDepth = 1};
    auto addClass = [&](uint32_t name, uint32_t base) {
        const uint32_t init = block.method({});
        block.body(init, returns, limits);
        const uint32_t classInit = block.method({});
        block.body(classInit, returns, limits);
        AbcGen::AbcInstance instance;
        instance.name = name;
        instance.superName = base;
        instance.flags = AbcGen::kInstanceSealed;
        instance.initializer = init;
        block.file().instances.push_back(instance);
        AbcGen::AbcClass type;
        type.initializer = classInit;
        block.file().classes.push_back(type);
        AbcGen::AbcTrait trait;
        trait.name = name;
        trait.kind = AbcGen::TraitKind::Class;
        trait.classIndex = uint32_t(block.file().classes.size() - 1);
        block.scriptTrait(trait);
    };
    addClass(marked, block.publicName("Object"));
    useMethod = 0;
    switch (use) {
        case Use::BaseClass:
            addClass(pool.qnameIndex(pool.namespaceIndex(AbcAsm::kPackageNamespace, kPackage),
                                     pool.stringIndex("Scene")),
                     unmarked);
            break;
        case Use::Parameter:
        case Use::ReturnType: {
            BodyAssembler code;
            code.op(Opcode::pushnull).op(Opcode::returnvalue);
            AbcGen::AbcMethod signature;
            if (use == Use::Parameter)
                signature.parameterTypes = {unmarked};
            else
                signature.returnType = unmarked;
            useMethod = block.function("use", signature, code, BodyLimits{.maxStack = 1, .localCount = 2});
            break;
        }
    }
    return block.bytes();
}

class VersionedDefinitionsTest : public AssembledBlockTest {};

TEST_F(VersionedDefinitionsTest, UnmarkedNamesOfTheBlockFindItsMarkedClass) {
    for (Use use : {Use::BaseClass, Use::Parameter, Use::ReturnType}) {
        SCOPED_TRACE(int(use));
        uint32_t useMethod = 0;
        const ExactBytes& bytes = keep(versionedBlock(use, useMethod));
        runWithEnvironment([&](TestCore& core, Toplevel* toplevel) {
            const Raised error = raised(core, [&] {
                DomainEnv* domainEnv = DomainEnv::create(&core, Domain::create(&core, core.builtinDomain()),
                                                         builtinDomainEnv(toplevel));
                // An installer that may bind natives makes the block a
                // library block, whose definitions carry their versions.
                NativeBindingInstaller installer(&core, nullptr, nullptr, 1, 1);
                PoolObject* pool = core.parseAbcBlockNotifying(
                    core.parseEnvironment(toplevel, domainEnv->domain(), kApiVersionNewest), bytes.wrap(core),
                    &installer);
                Traits* device = pool->classTraits(0)->instanceTraits();
                switch (use) {
                    case Use::BaseClass:
                        EXPECT_EQ(pool->classTraits(1)->instanceTraits()->base(), device);
                        break;
                    case Use::Parameter: {
                        MethodInfo* method = pool->getMethodInfo(useMethod);
                        method->resolveTypes(toplevel);
                        EXPECT_EQ(method->signature()->paramType(1), device);
                        break;
                    }
                    case Use::ReturnType: {
                        MethodInfo* method = pool->getMethodInfo(useMethod);
                        method->resolveTypes(toplevel);
                        EXPECT_EQ(method->signature()->returnType(), device);
                        break;
                    }
                }
            });
            EXPECT_EQ(error.name, "") << error.id << " " << error.message;
            EXPECT_TRUE(core.uriHasVersions(core.internCString(kPackage)));
        });
    }
}

}  // namespace
}  // namespace Nerith::testing
