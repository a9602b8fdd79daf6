// Stack traces: capture from the call-stack records, the names they keep,
// the source-path form and the formatted text.
#include "vm/exec/StackTrace.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/memory/GCTestSupport.h"
#include "tests/vm/support/TaggedValueTestSupport.h"
#include "vm/core/AvmCore.h"
#include "vm/exec/CallStackRecord.h"
#include "vm/strings/VmStringBuilder.h"

namespace Nerith::testing {
namespace {

using TXgc::GC;

class StackTraceTest : public CoreTest {};

MethodInfo* traceMethod(uintptr_t id) {
    return reinterpret_cast<MethodInfo*>(id * 64);
}

TEST_F(StackTraceTest, NoRecordsCaptureNothing) {
    run([](AvmCore& core) {
        EXPECT_EQ(StackTrace::capture(&core), nullptr);
        // An unnamed pseudo frame is not on the stack.
        CallStackRecord unnamed;
        unnamed.enter(&core, 0);
        EXPECT_EQ(StackTrace::capture(&core), nullptr);
    });
}

// One entry per record, innermost first: method frames with their method,
// line and file; pseudo frames with their name; the player's records with
// the method word 1 and its first word.
TEST_F(StackTraceTest, CaptureTakesOneEntryPerRecordInnermostFirst) {
    run([](AvmCore& core) {
        String* outerFile = latin1(core, "outer.as");
        String* innerFile = latin1(core, "inner.as");
        CallStackRecord outer;
        outer.enter(&core, nullptr, traceMethod(1), nullptr, nullptr, outerFile);
        outer.setLine(12);
        CallStackRecord pseudo;
        pseudo.enter(&core, PseudoName(0x5000))->line = 3;
        CallStackRecord host;
        host.enter(&core, PseudoName(0x6000));
        host.setHostWords(0x77, 0x99);
        host.setLine(4);
        CallStackRecord inner;
        inner.enter(&core, nullptr, traceMethod(2), nullptr, nullptr, innerFile);
        inner.setLine(30);

        StackTrace* trace = StackTrace::capture(&core);
        ASSERT_NE(trace, nullptr);
        ASSERT_EQ(trace->count(), 4u);
        const struct {
            uintptr_t method;
            int32_t line;
            uintptr_t extra;
            String* file;
        } expected[] = {
            {reinterpret_cast<uintptr_t>(traceMethod(2)), 30, 0, innerFile},
            {StackTrace::kHostEntry, 4, 0x77, nullptr},
            {0, 3, 0x5000, nullptr},
            {reinterpret_cast<uintptr_t>(traceMethod(1)), 12, 0, outerFile},
        };
        for (uint32_t i = 0; i < 4; i++) {
            const StackTrace::Entry& entry = trace->entry(i);
            EXPECT_EQ(entry.method, expected[i].method) << i;
            EXPECT_EQ(entry.line, expected[i].line) << i;
            EXPECT_EQ(entry.extra, expected[i].extra) << i;
            EXPECT_EQ(entry.file, expected[i].file) << i;
        }
        EXPECT_EQ(trace->entry(1).methodInfo(), nullptr);
        EXPECT_EQ(trace->entry(2).methodInfo(), nullptr);
        EXPECT_EQ(trace->formatted(), nullptr);
    });
}

// A file name held only by the trace survives the reap of unreferenced
// strings and the collection: the trace counts its references.
TEST_F(StackTraceTest, TheTraceKeepsItsFileNamesAlive) {
    run([](AvmCore& core) {
        auto* root = new TXgc::testing::TestRoot<1>(core.gc());
        [&]() __attribute__((noinline)) {
            String* file = latin1(core, "kept/by/the/trace.as");
            CallStackRecord record;
            record.enter(&core, nullptr, traceMethod(1), nullptr, nullptr, file);
            root->slots[0] = StackTrace::capture(&core);
        }
        ();
        TXgc::testing::scrubStack();
        fullCollection(core, false);
        auto* trace = static_cast<StackTrace*>(root->slots[0]);
        EXPECT_EQ(textOf(trace->entry(0).file), u"kept/by/the/trace.as");
        delete root;
    });
}

TEST_F(StackTraceTest, SourcePathSemicolonsBecomeThePathsSeparator) {
    const struct {
        std::u16string path;
        std::u16string written;
    } cases[] = {
        {u"plain.as", u"plain.as"},
        {u"src;com/example;Main.as", u"src/com/example/Main.as"},
        {u"C:\\work\\src;com\\example;Main.as", u"C:\\work\\src\\com\\example\\Main.as"},
        // A backslash anywhere decides, even after the first semicolon.
        {u"src;pkg;dir\\File.as", u"src\\pkg\\dir\\File.as"},
        // No separator twice: after a slash, or after an earlier semicolon.
        {u"src/;pkg;File.as", u"src/pkg/File.as"},
        {u"src\\;pkg", u"src\\pkg"},
        {u"a;;b", u"a/b"},
        {u";lead", u"/lead"},
        {u"trail;", u"trail/"},
        {u"caf\u00E9;\u4E2D.as", u"caf\u00E9/\u4E2D.as"},
    };
    run([&](AvmCore& core) {
        for (const auto& c : cases) {
            String* path = core.newStringUTF16(c.path.c_str());
            VmStringBuilder out(&core);
            StackTrace::writeSourcePath(out, path);
            String* written = out.toString();
            EXPECT_EQ(textOf(written), c.written);
        }
    });
}

// Entries without a method write nothing: such a trace is the empty text,
// built once.
TEST_F(StackTraceTest, ATraceWithoutMethodsFormatsEmptyAndCachesIt) {
    run([](AvmCore& core) {
        StackTrace* trace = StackTrace::create(core.gc(), 3);
        trace->setEntry(1, StackTrace::kHostEntry, 5, 0x77, nullptr);
        String* text = trace->format(&core);
        EXPECT_EQ(textOf(text), u"");
        EXPECT_EQ(trace->formatted(), text);
        EXPECT_EQ(trace->format(&core), text);
    });
}

}  // namespace
}  // namespace Nerith::testing
