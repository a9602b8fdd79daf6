// The SQL workload (SqlWorkloadBenchSupport.h) as content code runs it:
// a synchronous SQLConnection on a File and its SQLStatements, driven
// through their public members (read once, as compiled code binds them)
// under the code context of application content; each execute's SQLResult
// is taken with getResult, and the selects read their rows' properties.
// The File is made and the connection opened by the engine (no code
// running: every file privilege held; the bench player has no runtime to
// grant content any).
// Beside it the same work through the sqlite3 C API; the script run is also
// measured on an encrypted database.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <initializer_list>
#include <string>

#include "CoreLibraryConstants.h"
#include "EventBenchConstants.h"
#include "EventBenchGlue.h"
#include "PlayerLibraryConstants.h"
#include "bench/PlayerContentBenchSupport.h"
#include "bench/SqlWorkloadBenchSupport.h"
#include "vm/errors/Exception.h"
#include "vm/exec/CallFrameRecord.h"
#include "vm/exec/TryFrame.h"
#include "vm/library/data/ByteArrayClass.h"
#include "vm/objects/ClassClosure.h"
#include "vm/strings/StringText.h"
#include "vm/strings/VmString.h"

namespace {

namespace Block = BenchBlocks::Events;
namespace Abc = PlayerScript::PlayerLibraryAbc;
using benchsupport::kSqlInserts;
using benchsupport::kSqlSelects;
using benchsupport::kSqlSelectStride;
using Nerith::ScriptInstance;
using Nerith::TaggedValue;

// Any block loads the content; the benchmark's code is this file.
const Nerith::AotAbcDescriptor* const kContentBlockDescriptors[] = {&Block::aotAbcDescriptor};
const Nerith::AotAbcDescriptorTable kContentBlocks{kContentBlockDescriptors, 1};

void BM_CApi(benchmark::State& state) {
    benchsupport::runSqlWorkloadThroughTheCApi(state);
}
BENCHMARK(BM_CApi)->Unit(benchmark::kMillisecond);

// The peer of the encrypted run: the same page cipher done by OpenSSL.
void BM_CApiEvpCipher(benchmark::State& state) {
    benchsupport::runSqlWorkloadThroughTheCApi(state, true);
}
BENCHMARK(BM_CApiEvpCipher)->Unit(benchmark::kMillisecond);

// What content code does with values: reads and writes public properties,
// calls bound methods, constructs classes.
struct ContentCode {
    PlayerScript::PlayerAvmCore* core;
    PlayerScript::PlayerToplevel* toplevel;

    Nerith::String* name(const char* text) const { return core->internStringUTF8(text); }
    TaggedValue text(const char* value) const { return Nerith::stringValue(name(value)); }
    TaggedValue get(TaggedValue object, Nerith::String* property) const {
        return toplevel->getPublicProperty(object, property);
    }
    void set(TaggedValue object, Nerith::String* property, TaggedValue value) const {
        toplevel->setPublicProperty(object, property, value);
    }
    TaggedValue call(TaggedValue method, std::initializer_list<TaggedValue> args = {}) const {
        TaggedValue argv[8] = {Nerith::kNullObjectValue};
        uint32_t argc = 0;
        for (TaggedValue arg : args)
            argv[++argc] = arg;
        return toplevel->callValue(method, argc, argv);
    }
    ScriptInstance* construct(Nerith::ClassClosure* cls, std::initializer_list<TaggedValue> args = {}) const {
        TaggedValue argv[8] = {cls->toValue()};
        uint32_t argc = 0;
        for (TaggedValue arg : args)
            argv[++argc] = arg;
        return Nerith::scriptObjectOf(cls->construct(argc, argv));
    }
};

// A statement of the connection with its text, its members bound once.
struct BoundStatement {
    BoundStatement(const ContentCode& code, ScriptInstance* connection, const char* sql)
        : code(code), self(code.construct(code.toplevel->playerClass(Abc::SQLStatement::kClassId))) {
        code.set(self->toValue(), code.name("sqlConnection"), connection->toValue());
        code.set(self->toValue(), code.name("text"), code.text(sql));
        parameters = code.get(self->toValue(), code.name("parameters"));
        execute = code.get(self->toValue(), code.name("execute"));
        getResult = code.get(self->toValue(), code.name("getResult"));
    }
    // execute(), then the result it left.
    TaggedValue run() const {
        code.call(execute);
        return code.call(getResult);
    }

    const ContentCode& code;
    ScriptInstance* self;
    TaggedValue parameters;
    TaggedValue execute;
    TaggedValue getResult;
};

void workloadThroughTheScriptClasses(benchmark::State& state, const ContentCode& code,
                                     PlayerScript::PlayerCodeContext* content, bool encrypted) {
    const std::string path = benchsupport::sqlScratchPath(encrypted ? "sqlscript-keyed" : "sqlscript-plain");
    std::filesystem::remove(path);
    ScriptInstance* file = code.construct(code.toplevel->playerClass(Abc::File::kClassId), {code.text(path.c_str())});
    ScriptInstance* db = nullptr;
    {
        // Only application content may make one.
        Nerith::CallFrameScope making(code.core, content);
        db = code.construct(code.toplevel->playerClass(Abc::SQLConnection::kClassId));
    }
    TaggedValue key = Nerith::kNullObjectValue;
    if (encrypted) {
        auto* bytes = static_cast<Nerith::ByteArrayObject*>(
            code.construct(code.toplevel->builtinClass(Nerith::CoreLibraryAbc::ByteArray::kClassId)));
        for (int i = 0; i < 16; i++)
            bytes->store().write("Z", 1);
        key = bytes->toValue();
    }
    code.call(code.get(db->toValue(), code.name("open")),
              {file->toValue(), code.text("create"), Nerith::kFalseValue, code.core->intToValue(1024), key});
    // The rest is the content's code: the statements are made on its
    // behalf (their rows' items too).
    Nerith::CallFrameScope running(code.core, content);
    BoundStatement(code, db, "create table t(a integer, b text)").run();
    BoundStatement(code, db, "create index ta on t(a)").run();

    const TaggedValue begin = code.get(db->toValue(), code.name("begin"));
    const TaggedValue commit = code.get(db->toValue(), code.name("commit"));
    const BoundStatement clear(code, db, "delete from t");
    const BoundStatement insert(code, db, "insert into t(a, b) values (:a, :b)");
    const BoundStatement select(code, db, "select a, b from t where a = :a");
    const BoundStatement update(code, db, "update t set b = b || 'x' where a < 5000");
    Nerith::String* const a = code.name(":a");
    Nerith::String* const b = code.name(":b");
    Nerith::String* const column = code.name("a");
    Nerith::String* const textColumn = code.name("b");
    Nerith::String* const data = code.name("data");
    Nerith::String* const length = code.name("length");
    const TaggedValue rowText = code.text("row text");
    int64_t checksum = 0;
    for (auto _ : state) {
        clear.run();
        code.call(begin);
        for (int i = 0; i < kSqlInserts; ++i) {
            code.set(insert.parameters, a, code.core->intToValue(i));
            code.set(insert.parameters, b, rowText);
            insert.run();
        }
        code.call(commit);
        for (int i = 0; i < kSqlSelects; ++i) {
            code.set(select.parameters, a, code.core->intToValue(i * kSqlSelectStride));
            const TaggedValue rows = code.get(select.run(), data);
            if (Nerith::isNull(rows))
                continue;
            const uint32_t count = uint32_t(code.core->valueToNumber(code.get(rows, length)));
            for (uint32_t row = 0; row < count; row++) {
                const TaggedValue item = Nerith::scriptObjectOf(rows)->getIndexedProperty(row);
                checksum += int64_t(code.core->valueToNumber(code.get(item, column)));
                checksum += int64_t(Nerith::stringOf(code.get(item, textColumn))->length()) * 2;
            }
        }
        update.run();
    }
    benchsupport::checkSqlChecksum(state, checksum);
    code.call(code.get(db->toValue(), code.name("close")));
    std::filesystem::remove(path);
}

void BM_ScriptStatements(benchmark::State& state, bool encrypted) {
    benchsupport::withBenchContent(kContentBlocks, Block::aotAbcDescriptor, [&](benchsupport::BenchContent& loaded) {
        const ContentCode code{loaded.core, loaded.toplevel};
        Nerith::tryCatch(
            loaded.core, Nerith::TryFrame::kCatchAll,
            [&] { workloadThroughTheScriptClasses(state, code, loaded.context, encrypted); },
            [&](Nerith::Exception* exception) {
                std::fprintf(stderr, "the workload raised: %s\n",
                             Nerith::UTF8Text(loaded.core->valueToString(exception->value())).c_str());
                std::abort();
            });
    });
}
BENCHMARK_CAPTURE(BM_ScriptStatements, plain, false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ScriptStatements, encrypted, true)->Unit(benchmark::kMillisecond);

}  // namespace
