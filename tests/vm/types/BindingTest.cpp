// The binding word: every kind survives encoding with ids up to the largest,
// and the accessor helpers agree on which entries a word names.
#include <gtest/gtest.h>

#include "vm/types/Binding.h"
#include "vm/names/MultinameHashtable.h"

namespace Nerith::testing {
namespace {

TEST(BindingTest, EncodeDecodeTable) {
    const struct {
        BindingKind kind;
        uint32_t id;
        Binding word;
        bool slot, method, accessor, getter, setter;
    } cases[] = {
        {BindingKind::Method, 0, 1, false, true, false, false, false},
        {BindingKind::Method, 7, 57, false, true, false, false, false},
        {BindingKind::Variable, 0, 2, true, false, false, false, false},
        {BindingKind::Variable, 3, 26, true, false, false, false, false},
        {BindingKind::Constant, 12, 99, true, false, false, false, false},
        {BindingKind::Getter, 4, 37, false, false, true, true, false},
        {BindingKind::Setter, 4, 38, false, false, true, false, true},
        {BindingKind::GetterSetter, 4, 39, false, false, true, true, true},
        {BindingKind::Variable, kBindingMaxId, 0xFFFFFFFAu, true, false, false, false, false},
    };
    for (const auto& c : cases) {
        const Binding word = makeBinding(c.kind, c.id);
        EXPECT_EQ(word, c.word) << c.id;
        EXPECT_EQ(bindingKind(word), c.kind) << word;
        EXPECT_EQ(bindingId(word), c.id) << word;
        EXPECT_EQ(isSlotBinding(word), c.slot) << word;
        EXPECT_EQ(isMethodBinding(word), c.method) << word;
        EXPECT_EQ(isAccessorBinding(word), c.accessor) << word;
        EXPECT_EQ(hasGetter(word), c.getter) << word;
        EXPECT_EQ(hasSetter(word), c.setter) << word;
    }
    EXPECT_TRUE(isConstantBinding(makeBinding(BindingKind::Constant, 1)));
    EXPECT_FALSE(isConstantBinding(makeBinding(BindingKind::Variable, 1)));
}

// An accessor owns two entries: the setter sits right after the getter,
// whichever half was declared first.
TEST(BindingTest, AccessorEntriesAndRebinding) {
    const Binding setter = makeBinding(BindingKind::Setter, 10);
    EXPECT_EQ(getterIdOf(setter), 10u);
    EXPECT_EQ(setterIdOf(setter), 11u);
    const Binding both = rebindKind(setter, BindingKind::GetterSetter);
    EXPECT_EQ(both, makeBinding(BindingKind::GetterSetter, 10));
    EXPECT_TRUE(hasGetter(both) && hasSetter(both));
    EXPECT_EQ(setterIdOf(both), 11u);
}

// The words that are not bindings: 0 is kind none, and the ambiguity marker
// is the all-ones word the name tables answer for an ambiguous lookup.
TEST(BindingTest, NoneAndAmbiguous) {
    EXPECT_EQ(bindingKind(kBindingNone), BindingKind::None);
    EXPECT_EQ(kBindingAmbiguous, Binding(MultinameBindingTable::ambiguous()));
    EXPECT_EQ(kBindingNone, Binding(MultinameBindingTable::notFound()));
}

}  // namespace
}  // namespace Nerith::testing
