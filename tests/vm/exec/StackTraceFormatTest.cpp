// The text of a stack trace: one "\tat" line per entry that names a method,
// its source position when known, at most 64 entries, built once.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "memory/GCRoot.h"
#include "tests/vm/support/PoolTestSupport.h"
#include "vm/abc/MethodInfo.h"
#include "vm/abc/PoolObject.h"
#include "vm/exec/StackTrace.h"

namespace Nerith::testing {
namespace {

// Methods 0 .. count-1 of one pool, held by a root (the collector sees no
// C++ container). Method i is named "m<i>", or prints as "MethodInfo-<i>"
// when the pool keeps no names.
class Methods : public TXgc::GCRoot {
public:
    static constexpr uint32_t kMax = 70;

    Methods(AvmCore& core, uint32_t count, bool named = true) : TXgc::GCRoot(core.gc(), nullptr, 0) {
        setRange(m_methods, sizeof m_methods);
        BlockBuilder block;
        std::vector<uint32_t> names;
        for (uint32_t i = 0; i < count; i++)
            names.push_back(block.addString("m" + std::to_string(i)));
        const uint32_t info = block.addMethodInfo({});
        PoolObject* pool = block.build(core);
        if (named) {
            pool->initMethodNames(count);
            for (uint32_t i = 0; i < count; i++)
                pool->setMethodNameEntry(i, int32_t(names[i]));
        }
        for (uint32_t i = 0; i < count; i++)
            m_methods[i] = MethodInfo::create(int32_t(i), pool, info, 0, nullptr);
    }
    MethodInfo* operator[](uint32_t i) const { return m_methods[i]; }

private:
    MethodInfo* m_methods[kMax] = {};
};

class StackTraceFormatTest : public CoreTest {
protected:
    static std::u16string formatted(AvmCore& core, StackTrace* trace) { return textOf(trace->format(&core)); }
};

TEST_F(StackTraceFormatTest, EachEntryWithAMethodIsOneLine) {
    run([](AvmCore& core) {
        const Methods methods(core, 3);
        const Methods unnamed(core, 1, false);
        String* slashes = latin1(core, "src;com/example;Main.as");
        String* backslashes = latin1(core, "C:\\src;com\\example;Main.as");
        const struct {
            uintptr_t method;
            int32_t line;
            String* file;
            const char16_t* text;
        } cases[] = {
            {reinterpret_cast<uintptr_t>(methods[0]), 7, nullptr, u"\tat m0()"},
            {reinterpret_cast<uintptr_t>(methods[1]), 12, slashes, u"\tat m1()[src/com/example/Main.as:12]"},
            {reinterpret_cast<uintptr_t>(methods[2]), 0, backslashes,
             u"\tat m2()[C:\\src\\com\\example\\Main.as:0]"},
            {reinterpret_cast<uintptr_t>(unnamed[0]), -1, slashes,
             u"\tat MethodInfo-0()[src/com/example/Main.as:-1]"},
            {0, 5, slashes, u""},
            {StackTrace::kHostEntry, 5, nullptr, u""},
        };
        for (const auto& c : cases) {
            StackTrace* trace = StackTrace::create(core.gc(), 1);
            trace->setEntry(0, c.method, c.line, 0, c.file);
            EXPECT_EQ(formatted(core, trace), c.text);
        }
    });
}

// Lines are joined by one "\n", none at the end; entries without a method
// leave no empty line.
TEST_F(StackTraceFormatTest, LinesJoinWithoutGapsOrATrailingNewline) {
    run([](AvmCore& core) {
        const Methods methods(core, 2);
        String* file = latin1(core, "a.as");
        StackTrace* trace = StackTrace::create(core.gc(), 5);
        trace->setEntry(0, StackTrace::kHostEntry, 1, 0x77, nullptr);
        trace->setEntry(1, methods[0], 3, file);
        trace->setEntry(3, methods[1]);
        trace->setEntry(4, StackTrace::kHostEntry, 1, 0x77, nullptr);
        String* text = trace->format(&core);
        EXPECT_EQ(textOf(text), u"\tat m0()[a.as:3]\n\tat m1()");
        // Built once: the same string again, even after the entries change.
        trace->setEntry(3, methods[0]);
        EXPECT_EQ(trace->format(&core), text);
    });
}

// The limit counts entries, not lines: of 70 entries the first 64 are read.
TEST_F(StackTraceFormatTest, OnlyTheFirst64EntriesAreWritten) {
    run([](AvmCore& core) {
        const Methods methods(core, 70);
        const struct {
            uint32_t hostEntriesFirst;
            size_t lines;
        } cases[] = {{0, 64}, {10, 54}};
        for (const auto& c : cases) {
            StackTrace* trace = StackTrace::create(core.gc(), 70);
            for (uint32_t i = 0; i < 70; i++) {
                if (i < c.hostEntriesFirst)
                    trace->setEntry(i, StackTrace::kHostEntry, 0, 0, nullptr);
                else
                    trace->setEntry(i, methods[i]);
            }
            const std::u16string text = formatted(core, trace);
            EXPECT_EQ(size_t(std::count(text.begin(), text.end(), u'\n')) + 1, c.lines);
            EXPECT_TRUE(text.ends_with(u"\tat m63()")) << c.hostEntriesFirst;
        }
    });
}

}  // namespace
}  // namespace Nerith::testing
