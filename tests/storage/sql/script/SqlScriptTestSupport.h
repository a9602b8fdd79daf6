// Scaffolding for the tests of SQLConnection and SQLStatement: code of an
// application-sandbox content of SWF 10 (the listeners' block loaded) makes
// connections and statements, calls their members by name and reads what
// they raised, logged or printed; asynchronous work is waited for by
// draining the player's messages.
#pragma once

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "CoreLibraryConstants.h"
#include "player/script/events/PlayerClassCheck.h"
#include "tests/RealTimeWait.h"
#include "tests/player/script/ConsoleText.h"
#include "tests/storage/files/FileEventTestSupport.h"
#include "vm/errors/Exception.h"
#include "vm/exec/TryFrame.h"
#include "vm/names/Multiname.h"
#include "vm/names/Namespace.h"
#include "vm/objects/BuiltinClassTable.h"

namespace sql_script_testing {

using namespace file_script_testing;
using Nerith::ScriptInstance;
using Nerith::TaggedValue;

// What a call threw: the error's class name, id and, for an SQLError, its
// operation, detail id and details.
struct SqlThrown {
    std::string name;
    int32_t id = 0;
    std::string operation;
    int32_t detailID = 0;
    std::string details;
};

class SqlScriptTest : public FileEventTest {
protected:
    struct Scene {
        CTPlayer& player;
        PlayerAvmCore& core;
        PlayerToplevel* toplevel;
        ContentBlock& loaded;
        player_script_testing::ConsoleText& console;

        TaggedValue text(const char* value) const { return textValue(core, value); }
        TaggedValue number(double value) const { return core.doubleToValue(value); }
        ScriptInstance* connection() const { return make(toplevel, Abc::SQLConnection::kClassId); }
        // An in-memory database opened at once.
        ScriptInstance* openConnection() const {
            ScriptInstance* connection = this->connection();
            call(toplevel, connection->toValue(), "open", {Nerith::kNullObjectValue});
            return connection;
        }
        ScriptInstance* statement(ScriptInstance* connection, const char* sql) const {
            ScriptInstance* statement = make(toplevel, Abc::SQLStatement::kClassId);
            set(toplevel, statement->toValue(), "sqlConnection", connection->toValue());
            set(toplevel, statement->toValue(), "text", text(sql));
            return statement;
        }
        // Runs `sql` at once and answers its result.
        ScriptInstance* run(ScriptInstance* connection, const char* sql) const {
            ScriptInstance* statement = this->statement(connection, sql);
            call(toplevel, statement->toValue(), "execute");
            return Nerith::scriptObjectOf(call(toplevel, statement->toValue(), "getResult"));
        }
        TaggedValue get(TaggedValue object, const char* name) const {
            return SqlScriptTest::get(toplevel, object, name);
        }
        TaggedValue get(ScriptInstance* object, const char* name) const { return get(object->toValue(), name); }
        std::string read(TaggedValue value) const {
            return Nerith::isNull(value) ? "null" : textOf(core, value);
        }
        std::string read(ScriptInstance* object, const char* name) const { return read(get(object, name)); }
        std::string read(TaggedValue object, const char* name) const { return read(get(object, name)); }
        // The rows of a result as "a=1,b=x;a=2,b=y" over the given columns.
        std::string rows(ScriptInstance* result, std::initializer_list<const char*> columns) const {
            if (result == nullptr)
                return "no result";
            const TaggedValue data = get(result, "data");
            if (Nerith::isNull(data))
                return "null";
            std::string text;
            const uint32_t count = uint32_t(core.valueToNumber(get(data, "length")));
            for (uint32_t i = 0; i < count; i++) {
                const TaggedValue row =
                    toplevel->getPublicProperty(data, core.internStringUTF8(std::to_string(i).c_str()));
                if (i > 0)
                    text += ";";
                bool first = true;
                for (const char* column : columns) {
                    text += std::string(first ? "" : ",") + column + "=" + read(get(row, column));
                    first = false;
                }
            }
            return text;
        }
        // What `body` threw; an empty name when it returned.
        template <class Body>
        SqlThrown thrown(Body&& body) const {
            return Nerith::tryCatch(
                &core, 0,
                [&]() -> SqlThrown {
                    body();
                    return {};
                },
                [&](Nerith::Exception* exception) -> SqlThrown {
                    const TaggedValue error = exception->value();
                    SqlThrown result;
                    result.name = read(get(error, "name"));
                    result.id = int32_t(core.valueToNumber(get(error, "errorID")));
                    if (PlayerScript::isPlayerClassInstance(&core, error, Abc::SQLError::kClassId)) {
                        result.name = "SQLError";
                        result.operation = read(get(error, "operation"));
                        result.detailID = int32_t(core.valueToNumber(get(error, "detailID")));
                        result.details = read(get(error, "details"));
                    }
                    return result;
                });
        }
        // A log of `types` on `target` (the listeners' block).
        ScriptInstance* log(ScriptInstance* target, std::initializer_list<const char*> types) const {
            ScriptInstance* log = Nerith::scriptObjectOf(loaded.call(LogGlobals::newLog));
            for (const char* type : types)
                call(toplevel, log->toValue(), "listenFor", {target->toValue(), text(type)});
            return log;
        }
        // A new empty Array, for a responder's answers.
        ScriptInstance* answers() const {
            Nerith::ClassClosure* arrays = toplevel->builtinClass(Nerith::kBuiltinClassArray);
            TaggedValue argv[] = {arrays->toValue()};
            return Nerith::scriptObjectOf(arrays->construct(0, argv));
        }
        // A Responder whose result and status functions push their value
        // onto `answers`.
        ScriptInstance* responder(ScriptInstance* answers) const {
            // The builtin AS3 push, bound to the array (the prototype's push
            // would push onto whatever `this` the call gets).
            Nerith::Namespace* builtin = core.makeNamespaceUnversioned(
                core.internCString("http://zarvo.net/nerith/builtin"), Nerith::Namespace::kPublic);
            const Nerith::Multiname name(builtin, core.internCString("push"));
            const TaggedValue push =
                toplevel->getProperty(answers->toValue(), &name, toplevel->dispatchTableOfValue(answers->toValue()));
            return make(toplevel, Abc::Responder::kClassId, {push, push});
        }
        TaggedValue element(ScriptInstance* array, uint32_t index) const {
            return toplevel->getPublicProperty(array->toValue(), core.internStringUTF8(std::to_string(index).c_str()));
        }
        uint32_t length(ScriptInstance* array) const { return uint32_t(core.valueToNumber(get(array, "length"))); }
        std::string types(ScriptInstance* log) const { return read(get(log, "types")); }
        // The log's event (or value) number `index`.
        TaggedValue logged(ScriptInstance* log, uint32_t index) const {
            return toplevel->getPublicProperty(get(log, "events"),
                                               core.internStringUTF8(std::to_string(index).c_str()));
        }
        // Drains the player's messages until the array holds `count` entries (bounded: the
        // workers run on their own threads); a log's events are its
        // "events".
        uint32_t await(ScriptInstance* array, uint32_t count) const {
            uint32_t have = 0;
            for (RealTimeWait wait(std::chrono::microseconds(100)); wait.next();) {
                have = length(array);
                if (have >= count)
                    break;
                player.processASyncMessages(100);
            }
            return have;
        }
    };

    // body(scene) as application content of SWF 10, the console captured.
    template <class Body>
    void withSql(Body&& body) {
        withEvents(kApplication,
                   [&](CTPlayer& player, PlayerAvmCore& core, PlayerToplevel* toplevel, ContentBlock& loaded) {
                       player_script_testing::ConsoleText console;
                       core.setConsoleStream(&console);
                       Scene scene{player, core, toplevel, loaded, console};
                       const SqlThrown escaped = scene.thrown([&] { body(scene); });
                       EXPECT_EQ(escaped.name, "") << "the test raised " << escaped.id << " " << escaped.details;
                       core.setConsoleStream(nullptr);
                   });
    }
};

}  // namespace sql_script_testing
