// The instantiated Vector classes a domain remembers: found under their key
// class while something else keeps them alive, and gone once nothing does.
#include "tests/memory/GCTestSupport.h"
#include "tests/vm/support/ClassClosureTestSupport.h"
#include "vm/objects/ClassClosure.h"
#include "vm/core/Domain.h"

namespace Nerith::testing {
namespace {

class DomainTest : public CoreTest {};

ClassClosure* newDomainClass(ClassFixture& f) {
    return new (f.core.gc(), f.object.classType->totalSize())
        ClassClosure(f.object.classTable, ClassClosure::createPlainInstance);
}

// An instantiation that nothing but the domain refers to.
__attribute__((noinline)) void instantiateGarbage(ClassFixture& f, Domain* domain, ClassClosure* key) {
    domain->setParameterizedType(key, newDomainClass(f));
    EXPECT_NE(domain->getParameterizedType(key), nullptr);
}

TEST_F(DomainTest, InstantiatedTypesAreHeldWeaklyUnderTheirKey) {
    run([](AvmCore& core) {
        ClassFixture f(core);
        Domain* domain = Domain::create(&core, nullptr);
        ClassClosure* key = newDomainClass(f);
        ClassClosure* kept = newDomainClass(f);
        ClassClosure* otherKey = newDomainClass(f);

        domain->setParameterizedType(key, kept);
        EXPECT_EQ(domain->getParameterizedType(key), kept);
        EXPECT_EQ(domain->getParameterizedType(otherKey), nullptr);
        // Null keys and values are not stored.
        domain->setParameterizedType(otherKey, nullptr);
        domain->setParameterizedType(nullptr, kept);
        EXPECT_EQ(domain->getParameterizedType(otherKey), nullptr);
        EXPECT_EQ(domain->getParameterizedType(nullptr), nullptr);

        instantiateGarbage(f, domain, otherKey);
        TXgc::testing::scrubStack();
        fullCollection(core);
        fullCollection(core);
        EXPECT_EQ(domain->getParameterizedType(otherKey), nullptr);
        EXPECT_EQ(domain->getParameterizedType(key), kept);
    });
}

}  // namespace
}  // namespace Nerith::testing
