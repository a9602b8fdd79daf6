// The database events and SQLError as content code makes, reads, clones and
// prints them.
#include <string>

#include "PlayerLibraryConstants.h"
#include "tests/player/script/events/EventTestSupport.h"
#include "vm/objects/ClassClosure.h"

namespace player_script_testing {
namespace {

namespace SQLAbc = PlayerScript::PlayerLibraryAbc;
using Nerith::ScriptInstance;
using Nerith::TaggedValue;

class SQLEventClassesTest : public EventTest {
protected:
    static std::string textOf(EventScene& scene, TaggedValue value) {
        return text(scene.core.valueToString(value));
    }
    static std::string printed(EventScene& scene, ScriptInstance* object) {
        return textOf(scene, scene.callMethod(object, "toString"));
    }
    static ScriptInstance* copyOf(EventScene& scene, ScriptInstance* event) {
        return Nerith::scriptObjectOf(scene.callMethod(event, "clone"));
    }
};

TEST_F(SQLEventClassesTest, AnErrorPrintsItsMessageDetailsOperationAndAnyDetailID) {
    withEvents(Debugger::kNone, [](EventScene& scene) {
        const struct {
            int32_t detailID;
            const char* printed;
        } cases[] = {
            {-1, "SQLError: 'm', details:'d', operation:'execute'"},
            {0, "SQLError: 'm', details:'d', operation:'execute', detailID:'0'"},
            {-2, "SQLError: 'm', details:'d', operation:'execute', detailID:'-2'"},
            {2037, "SQLError: 'm', details:'d', operation:'execute', detailID:'2037'"},
        };
        for (const auto& c : cases) {
            ScriptInstance* error = scene.construct(
                SQLAbc::SQLError::kClassId, {scene.string("execute"), scene.string("d"), scene.string("m"),
                                             scene.core.intToValue(3115), scene.core.intToValue(c.detailID)});
            EXPECT_EQ(printed(scene, error), c.printed);
        }

        // The operation alone: empty details and message, no detail id, a
        // new empty Array of arguments.
        ScriptInstance* plain = scene.construct(SQLAbc::SQLError::kClassId, {scene.string("open")});
        EXPECT_EQ(printed(scene, plain), "SQLError: '', details:'', operation:'open'");
        EXPECT_EQ(textOf(scene, scene.property(plain, "detailID")), "-1");
        EXPECT_EQ(textOf(scene, scene.property(plain, "errorID")), "0");
        const TaggedValue arguments = scene.property(plain, "detailArguments");
        EXPECT_EQ(textOf(scene, scene.property(Nerith::scriptObjectOf(arguments), "length")), "0");
        ScriptInstance* other =
            scene.construct(SQLAbc::SQLError::kClassId, {Nerith::kNullObjectValue, Nerith::kNullObjectValue});
        EXPECT_NE(scene.property(other, "detailArguments"), arguments)
            << "each error gets an Array of its own";
        EXPECT_EQ(textOf(scene, scene.property(other, "details")), "");
        EXPECT_EQ(printed(scene, other), "SQLError: '', details:'', operation:'null'");
    });
}

TEST_F(SQLEventClassesTest, AnErrorEventTakesTheTextAndIdOfItsError) {
    withEvents(Debugger::kNone, [](EventScene& scene) {
        ScriptInstance* plain = scene.construct(SQLAbc::SQLErrorEvent::kClassId, {scene.string("error")});
        EXPECT_TRUE(Nerith::isNull(scene.property(plain, "error")));
        EXPECT_EQ(textOf(scene, scene.property(plain, "text")), "");
        EXPECT_EQ(textOf(scene, scene.property(plain, "errorID")), "0");

        ScriptInstance* error = scene.construct(
            SQLAbc::SQLError::kClassId, {scene.string("open"), scene.string(""), scene.string("cannot open"),
                                         scene.core.intToValue(3115)});
        ScriptInstance* event = scene.construct(
            SQLAbc::SQLErrorEvent::kClassId,
            {scene.string("error"), Nerith::kFalseValue, Nerith::kFalseValue, error->toValue()});
        EXPECT_EQ(textOf(scene, scene.property(event, "errorID")), "3115");
        EXPECT_EQ(textOf(scene, scene.property(event, "text")), "cannot open");
        ScriptInstance* copy = copyOf(scene, event);
        EXPECT_EQ(scene.property(copy, "error"), error->toValue());
        EXPECT_EQ(
            scene.describe(copy),
            "[SQLErrorEvent type=\"error\" bubbles=false cancelable=false error=SQLError: 'cannot open', "
            "details:'', operation:'open']");
    });
}

TEST_F(SQLEventClassesTest, ResultAndUpdateEventsKeepEventsTextAndCloneTheirValues) {
    withEvents(Debugger::kNone, [](EventScene& scene) {
        ScriptInstance* update =
            scene.construct(SQLAbc::SQLUpdateEvent::kClassId,
                            {scene.string("insert"), Nerith::kFalseValue, Nerith::kFalseValue,
                             scene.string("scores"), scene.core.doubleToValue(4294967296.0)});
        ScriptInstance* updateCopy = copyOf(scene, update);
        EXPECT_EQ(textOf(scene, scene.property(updateCopy, "table")), "scores");
        EXPECT_EQ(scene.core.valueToNumber(scene.property(updateCopy, "rowID")), 4294967296.0);
        EXPECT_EQ(scene.describe(updateCopy),
                  "[Event type=\"insert\" bubbles=false cancelable=false eventPhase=2]");

        ScriptInstance* plainUpdate =
            scene.construct(SQLAbc::SQLUpdateEvent::kClassId, {scene.string("update")});
        EXPECT_TRUE(Nerith::isNull(scene.property(plainUpdate, "table")));
        EXPECT_EQ(scene.core.valueToNumber(scene.property(plainUpdate, "rowID")), 0);

        ScriptInstance* result = scene.construct(SQLAbc::SQLEvent::kClassId, {scene.string("result")});
        ScriptInstance* resultCopy = copyOf(scene, result);
        EXPECT_EQ(resultCopy->traits(), result->traits());
        EXPECT_EQ(scene.describe(resultCopy),
                  "[Event type=\"result\" bubbles=false cancelable=false eventPhase=2]");
    });
}

// The two constant sets differ: only the operations have EXECUTE, only the
// events CANCEL and RESULT.
TEST_F(SQLEventClassesTest, OperationsAndEventTypesAreTwoSets) {
    withEvents(Debugger::kNone, [](EventScene& scene) {
        const struct {
            uint32_t classId;
            const char* name;
            const char* text;  // null: not a member
        } cases[] = {
            {SQLAbc::SQLErrorOperation::kClassId, "EXECUTE", "execute"},
            {SQLAbc::SQLErrorOperation::kClassId, "ROLLBACK_TO_SAVEPOINT", "rollbackToSavepoint"},
            {SQLAbc::SQLErrorOperation::kClassId, "CANCEL", nullptr},
            {SQLAbc::SQLEvent::kClassId, "CANCEL", "cancel"},
            {SQLAbc::SQLEvent::kClassId, "RESULT", "result"},
            {SQLAbc::SQLEvent::kClassId, "EXECUTE", nullptr},
            {SQLAbc::SQLUpdateEvent::kClassId, "DELETE", "delete"},
            {SQLAbc::SQLErrorEvent::kClassId, "ERROR", "error"},
        };
        for (const auto& c : cases) {
            Nerith::ClassClosure* cls = scene.toplevel->playerClass(c.classId);
            const TaggedValue value = scene.property(cls, c.name);
            if (c.text == nullptr)
                EXPECT_EQ(value, Nerith::kUndefinedValue) << c.name;
            else
                EXPECT_EQ(textOf(scene, value), c.text) << c.name;
        }
    });
}

}  // namespace
}  // namespace player_script_testing
