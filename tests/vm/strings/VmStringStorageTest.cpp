// The string as a collected object: what it keeps alive, its representation
// changes (static and dependent strings becoming owning), its size and its
// tagged value.
#include <cstring>

#include "memory/GC.h"
#include "tests/vm/support/VmTestSupport.h"
#include "vm/strings/VmString.h"

namespace Nerith::testing {
namespace {

using TXgc::testing::TestRoot;

class VmStringStorageTest : public VmStringTest {};

// Holds strings in a root with a counted reference each, as a non-collected
// holder must, so that only the tracer keeps what they refer to alive.
template <size_t N>
class CountedRoot : public TestRoot<N> {
public:
    explicit CountedRoot(TXgc::GC* gc) : TestRoot<N>(gc) {}
    ~CountedRoot() override {
        for (void* slot : this->slots) {
            if (slot != nullptr)
                static_cast<String*>(slot)->decrementRef();
        }
    }
    void hold(size_t i, String* string) {
        string->incrementRef();
        this->slots[i] = string;
    }
    String* at(size_t i) const { return static_cast<String*>(this->slots[i]); }
};

// Makes strings in a frame of its own, so that the caller's stack holds no
// pointer to the masters and buffers.
__attribute__((noinline)) void makeHeldStrings(const StringMaker& make, CountedRoot<3>& root) {
    String* master = make.latin1("a master text long enough to share");
    root.hold(0, master->substring(make.shared, 2, 8));
    root.hold(1, String::createDynamic(make.gc, "owning text", 11, String::kWidth8, true, 40));
    String* grown = String::createDynamic(make.gc, "ab", 2, String::kWidth8, true, 40);
    root.hold(2, grown->appendChars(make.shared, nullptr, "cd", 2, String::kWidth8));
}

TEST_F(VmStringStorageTest, TracingKeepsMastersAndBuffersAlive) {
    run([](const StringMaker& make) {
        CountedRoot<3> root(make.gc);
        makeHeldStrings(make, root);
        // Without the stack only the tracer reaches the masters and buffers.
        for (int i = 0; i < 3; i++)
            make.gc->collect(false);
        EXPECT_EQ(textOf(root.at(0)), u"master");
        EXPECT_EQ(textOf(root.at(0)->getMaster()), u"a master text long enough to share");
        EXPECT_EQ(textOf(root.at(1)), u"owning text");
        EXPECT_EQ(textOf(root.at(2)), u"abcd");
        // New allocations do not reuse the memory the strings still use.
        for (int i = 0; i < 50; i++)
            make.latin1("filler text that takes a block")->append(make.shared, make.latin1("!"));
        EXPECT_EQ(textOf(root.at(0)->getMaster()), u"a master text long enough to share");
        EXPECT_EQ(textOf(root.at(1)), u"owning text");
        EXPECT_EQ(textOf(root.at(2)), u"abcd");
    });
}

TEST_F(VmStringStorageTest, DependentStringsHoldACountedReferenceToTheirMaster) {
    run([](const StringMaker& make) {
        String* master = make.latin1("counted master");
        EXPECT_EQ(master->refCount(), 0u);
        String* a = master->substring(make.shared, 0, 7);
        String* b = a->substring(make.shared, 1, 3);
        EXPECT_EQ(master->refCount(), 2u);
        a->makeOwning();
        EXPECT_EQ(master->refCount(), 1u);
        EXPECT_EQ(textOf(b), u"ou");
    });
}

TEST_F(VmStringStorageTest, MakeOwningCopiesTheText) {
    run([](const StringMaker& make) {
        char text[] = "borrowed bytes";
        String* borrowed = String::createLatin1(make.gc, make.shared, text, -1, String::kWidthAuto, true);
        uint32_t value = 0;
        String* number = String::createLatin1(make.gc, make.shared, "4096", -1, String::kWidthAuto, true);
        EXPECT_TRUE(number->parseIndex(value));

        borrowed->makeOwning();
        number->makeOwning();
        EXPECT_EQ(borrowed->kind(), String::kOwning);
        EXPECT_NE(borrowed->rawUnits(), static_cast<const void*>(text));
        std::memset(text, '#', sizeof text - 1);
        EXPECT_EQ(textOf(borrowed), u"borrowed bytes");
        // The cached index in the master word survives the change.
        value = 0;
        EXPECT_TRUE(number->parseIndex(value));
        EXPECT_EQ(value, 4096u);

        String* wide = make.utf16(u"\u0100\u0101\u0102\u0103");
        String* part = wide->substring(make.shared, 1, 3);
        part->makeOwning();
        EXPECT_EQ(part->getMaster(), nullptr);
        EXPECT_EQ(part->width(), String::kWidth16);
        EXPECT_EQ(textOf(part), u"\u0101\u0102");
        // An owning string made this way has no room to grow in place.
        EXPECT_EQ(part->charsLeft(), 0);
        String* longer = part->append(make.shared, make.latin1("x"));
        EXPECT_EQ(textOf(longer), u"\u0101\u0102x");
        EXPECT_EQ(textOf(part), u"\u0101\u0102");
    });
}

TEST_F(VmStringStorageTest, DetachFromBuffer) {
    run([](const StringMaker& make) {
        char pool[] = "name1name2other";
        char elsewhere[] = "elsewhere";
        String* inside = String::createLatin1(make.gc, make.shared, pool + 5, 5, String::kWidthAuto, true);
        String* outside = String::createLatin1(make.gc, make.shared, elsewhere, -1, String::kWidthAuto, true);
        String* atEnd = String::createLatin1(make.gc, make.shared, pool + 10, 5, String::kWidthAuto, true);
        String* dependent = make.latin1("some text")->substring(make.shared, 0, 4);
        for (String* s : {inside, outside, atEnd, dependent})
            s->detachFromBuffer(pool, 10);
        EXPECT_EQ(inside->kind(), String::kOwning);
        EXPECT_EQ(outside->kind(), String::kStatic);
        EXPECT_EQ(atEnd->kind(), String::kStatic);
        EXPECT_EQ(dependent->kind(), String::kOwning);
        std::memset(pool, 0, 10);
        EXPECT_EQ(textOf(inside), u"name2");
        EXPECT_EQ(textOf(dependent), u"some");
    });
}

TEST_F(VmStringStorageTest, PruneDependentFreesShortNamesFromLongTexts) {
    run([](const StringMaker& make) {
        String* narrow = make.latin1("0123456789012345678901234567890123456789");  // 40 units
        String* fifteen = narrow->substring(make.shared, 0, 15);
        String* sixteen = narrow->substring(make.shared, 0, 16);
        fifteen->pruneDependent();
        sixteen->pruneDependent();
        EXPECT_EQ(fifteen->kind(), String::kOwning);  // 15 < 40 - 24
        EXPECT_TRUE(sixteen->isDependent());          // 16 is not
        EXPECT_EQ(textOf(fifteen), u"012345678901234");

        String* wide = make.utf16(u"\u01000123456789012345678");  // 20 units, 16 bits wide
        String* seven = wide->substring(make.shared, 0, 7);
        String* eight = wide->substring(make.shared, 0, 8);
        seven->pruneDependent();
        eight->pruneDependent();
        EXPECT_EQ(seven->kind(), String::kOwning);  // 7 < 20 - 12
        EXPECT_TRUE(eight->isDependent());
        String* owning = make.latin1("owning");
        owning->pruneDependent();
        EXPECT_EQ(owning->kind(), String::kOwning);
    });
}

TEST_F(VmStringStorageTest, MemorySizeAndTaggedValue) {
    run([](const StringMaker& make) {
        String* owning = String::createDynamic(make.gc, "abc", 3, String::kWidth8, true, 100);
        EXPECT_EQ(owning->memorySize(), sizeof(String) + TXgc::GC::itemSize(owning->rawUnits()));
        String* dependent = owning->substring(make.shared, 0, 2);
        EXPECT_EQ(dependent->memorySize(), sizeof(String));
        EXPECT_EQ(owning->toValue(), reinterpret_cast<uintptr_t>(owning) | 2);
        EXPECT_EQ(owning->toValue() & 7, 2u);
    });
}

}  // namespace
}  // namespace Nerith::testing
