// SQLConnection as content code sees it: opening at once and
// asynchronously, the checks in front of every operation, transactions and
// savepoints, schema loading, update events, and how a failure reaches the
// caller (thrown, to a Responder, as an "error" event, or printed when
// nobody hears it).
#include <chrono>
#include <filesystem>
#include <future>
#include <string>
#include <utility>

#include "platform/ios/player/WorkerJob.h"
#include "storage/sql/connection/SqlConnection.h"
#include "storage/sql/connection/SqlWorker.h"
#include "storage/sql/script/SQLConnectionObject.h"
#include "tests/storage/sql/SqlTestSupport.h"
#include "tests/storage/sql/script/SqlScriptTestSupport.h"
#include "vm/library/data/ByteArrayClass.h"
#include "vm/objects/ClassClosure.h"

namespace sql_script_testing {
namespace {

class SQLConnectionTest : public SqlScriptTest {
protected:
    // A ByteArray of `length` bytes.
    static ScriptInstance* key(Scene& scene, uint32_t length) {
        Nerith::ClassClosure* byteArrays = scene.toplevel->builtinClass(Nerith::CoreLibraryAbc::ByteArray::kClassId);
        TaggedValue argv[] = {byteArrays->toValue()};
        auto* bytes = static_cast<Nerith::ByteArrayObject*>(Nerith::scriptObjectOf(byteArrays->construct(0, argv)));
        for (uint32_t i = 0; i < length; i++)
            bytes->store().write(&i, 1);
        return bytes;
    }
};

TEST_F(SQLConnectionTest, ChecksThrowBeforeAnythingRuns) {
    withSql([](Scene& scene) {
        ScriptInstance* db = scene.connection();
        const TaggedValue null = Nerith::kNullObjectValue;
        const TaggedValue file = newFile(scene.core, scene.toplevel, "/tmp/sqlscript-checks.db")->toValue();
        const struct {
            const char* what;
            const char* member;
            std::vector<TaggedValue> args;
            int32_t id;
        } cases[] = {
            {"a command before open", "analyze", {}, 3104},
            {"a 15-byte key", "open", {file, scene.text("create"), Nerith::kFalseValue, scene.number(1024),
                                       key(scene, 15)->toValue()}, 3140},
            {"a key for memory", "open", {null, scene.text("create"), Nerith::kFalseValue, scene.number(1024),
                                          key(scene, 16)->toValue()}, 3141},
            {"an unknown mode", "open", {null, scene.text("write")}, 3114},
            {"page size 2048 to read", "open", {file, scene.text("read"), Nerith::kFalseValue,
                                                scene.number(2048)}, 3139},
            {"a reference that is no File", "open", {scene.text("x.db")}, 3113},
            {"no name to attach", "attach", {scene.text("")}, 3102},
        };
        for (const auto& c : cases) {
            const SqlThrown error = scene.thrown([&] {
                const TaggedValue method = scene.get(db, c.member);
                TaggedValue argv[8] = {db->toValue()};
                for (size_t i = 0; i < c.args.size(); i++)
                    argv[i + 1] = c.args[i];
                scene.toplevel->callValue(method, uint32_t(c.args.size()), argv);
            });
            EXPECT_EQ(error.id, c.id) << c.what;
            EXPECT_EQ(scene.read(db, "connected"), "false") << c.what;
        }
        call(scene.toplevel, db->toValue(), "open");
        EXPECT_EQ(scene.thrown([&] { call(scene.toplevel, db->toValue(), "open"); }).id, 3101);
        EXPECT_EQ(scene.thrown([&] { call(scene.toplevel, db->toValue(), "commit"); }).id, 3105);
        EXPECT_EQ(scene.thrown([&] { call(scene.toplevel, db->toValue(), "begin", {scene.text("later")}); }).id,
                  3112);
    });
}

TEST_F(SQLConnectionTest, OnlyApplicationContentMakesConnectionsAndStatements) {
    withEvents(kRemote, [](CTPlayer&, PlayerAvmCore& core, PlayerToplevel* toplevel, ContentBlock&) {
        for (uint32_t classId : {Abc::SQLConnection::kClassId, Abc::SQLStatement::kClassId}) {
            const Raised error = raised(core, [&] { make(toplevel, classId); });
            EXPECT_EQ(error.id, 3205);
        }
    });
}

TEST_F(SQLConnectionTest, TransactionsAndSavepointsReportTheirEvents) {
    withSql([](Scene& scene) {
        ScriptInstance* db = scene.connection();
        ScriptInstance* log = scene.log(db, {"open", "begin", "commit", "rollback", "setSavepoint",
                                             "releaseSavepoint", "rollbackToSavepoint", "close"});
        call(scene.toplevel, db->toValue(), "open");
        scene.run(db, "CREATE TABLE t (v)");
        call(scene.toplevel, db->toValue(), "begin");
        // The transaction is open once a statement has run in it; inside it
        // begin sends nothing.
        scene.run(db, "INSERT INTO t VALUES (0)");
        call(scene.toplevel, db->toValue(), "begin");
        EXPECT_EQ(scene.read(db, "inTransaction"), "true");
        call(scene.toplevel, db->toValue(), "setSavepoint");
        call(scene.toplevel, db->toValue(), "setSavepoint");
        // The unnamed release releases the newest generated name, $qor_sp$1.
        call(scene.toplevel, db->toValue(), "releaseSavepoint");
        call(scene.toplevel, db->toValue(), "rollbackToSavepoint", {scene.text("$qor_sp$0")});
        EXPECT_EQ(scene.thrown([&] {
                      call(scene.toplevel, db->toValue(), "releaseSavepoint", {scene.text("$qor_sp$1")});
                  }).id,
                  3115);
        // A name with a double quote names just that savepoint.
        call(scene.toplevel, db->toValue(), "setSavepoint", {scene.text("a\"b")});
        scene.run(db, "INSERT INTO t VALUES (1)");
        call(scene.toplevel, db->toValue(), "rollbackToSavepoint", {scene.text("a\"b")});
        EXPECT_EQ(scene.thrown([&] {
                      call(scene.toplevel, db->toValue(), "releaseSavepoint", {scene.text("")});
                  }).id,
                  3141);
        call(scene.toplevel, db->toValue(), "commit");
        EXPECT_EQ(scene.rows(scene.run(db, "SELECT count(*) AS n FROM t"), {"n"}), "n=1");
        call(scene.toplevel, db->toValue(), "close");
        EXPECT_EQ(scene.types(log),
                  "open,begin,setSavepoint,setSavepoint,releaseSavepoint,rollbackToSavepoint,setSavepoint,"
                  "rollbackToSavepoint,commit,close");
        EXPECT_EQ(scene.read(db, "connected"), "false");
    });
}

TEST_F(SQLConnectionTest, ASynchronousCancelRollsBackTheOpenTransaction) {
    withSql([](Scene& scene) {
        ScriptInstance* db = scene.openConnection();
        ScriptInstance* log = scene.log(db, {"rollback", "cancel"});
        scene.run(db, "CREATE TABLE t (v)");
        call(scene.toplevel, db->toValue(), "begin");
        scene.run(db, "INSERT INTO t VALUES (1)");
        call(scene.toplevel, db->toValue(), "cancel");
        EXPECT_EQ(scene.types(log), "rollback");
        EXPECT_EQ(scene.read(db, "inTransaction"), "false");
        EXPECT_EQ(scene.rows(scene.run(db, "SELECT count(*) AS n FROM t"), {"n"}), "n=0");
    });
}

TEST_F(SQLConnectionTest, SchemaLoadsIntoSchemaObjectsAndAMissingNameFails) {
    withSql([](Scene& scene) {
        ScriptInstance* db = scene.openConnection();
        scene.run(db, "CREATE TABLE t (id INTEGER PRIMARY KEY AUTOINCREMENT, name TEXT NOT NULL COLLATE NOCASE)");
        scene.run(db, "CREATE INDEX ti ON t (name)");
        call(scene.toplevel, db->toValue(), "loadSchema");
        ScriptInstance* schema = Nerith::scriptObjectOf(call(scene.toplevel, db->toValue(), "getSchemaResult"));
        const TaggedValue tables = scene.get(schema, "tables");
        EXPECT_EQ(scene.read(tables, "length"), "1");
        const TaggedValue table = scene.toplevel->getPublicProperty(tables, scene.core.internCString("0"));
        EXPECT_EQ(scene.read(table, "name"), "t");
        const TaggedValue columns = scene.get(table, "columns");
        const TaggedValue name = scene.toplevel->getPublicProperty(columns, scene.core.internCString("1"));
        EXPECT_EQ(scene.read(name, "dataType") + " " + scene.read(name, "allowNull") + " " +
                      scene.read(name, "defaultCollationType"),
                  "TEXT false noCase");
        const TaggedValue indices = scene.get(schema, "indices");
        EXPECT_EQ(scene.read(scene.toplevel->getPublicProperty(indices, scene.core.internCString("0")), "table"), "t");
        EXPECT_TRUE(Nerith::isNull(call(scene.toplevel, db->toValue(), "getSchemaResult")));

        Nerith::ClassClosure* tablesClass = scene.toplevel->playerClass(Abc::SQLTableSchema::kClassId);
        const SqlThrown missing = scene.thrown([&] {
            call(scene.toplevel, db->toValue(), "loadSchema", {Nerith::kNullObjectValue, scene.text("nope")});
        });
        EXPECT_EQ(missing.id, 3115);
        EXPECT_EQ(missing.detailID, 1008);
        EXPECT_EQ(missing.operation, "schema");
        const SqlThrown wrongType = scene.thrown([&] {
            call(scene.toplevel, db->toValue(), "loadSchema", {scene.toplevel->objectClass()->toValue()});
        });
        EXPECT_EQ(wrongType.id, 3111);
        call(scene.toplevel, db->toValue(), "loadSchema", {tablesClass->toValue()});
        EXPECT_FALSE(Nerith::isNull(call(scene.toplevel, db->toValue(), "getSchemaResult")));
    });
}

TEST_F(SQLConnectionTest, UpdateListenersHearChangedRowsWithTheirTableAndRowId) {
    withSql([](Scene& scene) {
        ScriptInstance* db = scene.openConnection();
        scene.run(db, "CREATE TABLE t (v)");
        ScriptInstance* log = scene.log(db, {"insert", "update", "delete"});
        scene.run(db, "INSERT INTO t VALUES (1), (2)");
        scene.run(db, "UPDATE t SET v = 3 WHERE rowid = 2");
        scene.run(db, "DELETE FROM t WHERE rowid = 1");
        EXPECT_EQ(scene.types(log), "insert,insert,update,delete");
        const TaggedValue second = scene.logged(log, 1);
        EXPECT_EQ(scene.read(second, "table") + " " + scene.read(second, "rowID"), "t 2");
    });
}

// What a listener throws never leaves the dispatch, inline inside the
// statement's step or from a worker's notice: it is reported as uncaught,
// the next listener still hears the event and the statement runs on.
TEST_F(SQLConnectionTest, AThrowingUpdateListenerIsReportedAndTheStatementRunsOn) {
    withSql([](Scene& scene) {
        // A bound method that takes no argument: called with the event, it
        // throws ArgumentError 1063.
        Nerith::ClassClosure* byteArrays =
            scene.toplevel->builtinClass(Nerith::CoreLibraryAbc::ByteArray::kClassId);
        TaggedValue argv[] = {byteArrays->toValue()};
        const TaggedValue thrower = scene.get(byteArrays->construct(0, argv), "readByte");
        const auto reports = [&] {
            const std::string text = scene.console.text();
            size_t count = 0;
            for (size_t at = text.find("Error #1063"); at != std::string::npos; at = text.find("Error #1063", at + 1))
                count++;
            return count;
        };

        ScriptInstance* db = scene.openConnection();
        scene.run(db, "CREATE TABLE t (v)");
        call(scene.toplevel, db->toValue(), "addEventListener", {scene.text("insert"), thrower});
        ScriptInstance* log = scene.log(db, {"insert"});
        scene.run(db, "INSERT INTO t VALUES (1), (2)");
        EXPECT_EQ(scene.rows(scene.run(db, "SELECT count(*) AS n FROM t"), {"n"}), "n=2");
        EXPECT_EQ(scene.types(log), "insert,insert");
        EXPECT_EQ(reports(), 2u) << scene.console.text();

        ScriptInstance* later = scene.connection();
        ScriptInstance* answers = scene.answers();
        call(scene.toplevel, later->toValue(), "openAsync",
             {Nerith::kNullObjectValue, scene.text("create"), scene.responder(answers)->toValue()});
        EXPECT_EQ(scene.await(answers, 1), 1u);
        call(scene.toplevel, later->toValue(), "addEventListener", {scene.text("insert"), thrower});
        for (const char* sql : {"CREATE TABLE t (v)", "INSERT INTO t VALUES (1)"}) {
            ScriptInstance* statement = scene.statement(later, sql);
            call(scene.toplevel, statement->toValue(), "execute",
                 {scene.number(-1), scene.responder(answers)->toValue()});
        }
        EXPECT_EQ(scene.await(answers, 3), 3u);
        EXPECT_EQ(reports(), 3u) << scene.console.text();
    });
}

TEST_F(SQLConnectionTest, AKeyedFileOpensOnlyWithItsKey) {
    withSql([this](Scene& scene) {
        const std::string path = root + "/keyed.db";
        ScriptInstance* file = newFile(scene.core, scene.toplevel, path.c_str());
        ScriptInstance* db = scene.connection();
        call(scene.toplevel, db->toValue(), "open",
             {file->toValue(), scene.text("create"), Nerith::kFalseValue, scene.number(1024), key(scene, 16)->toValue()});
        scene.run(db, "CREATE TABLE t (v)");
        call(scene.toplevel, db->toValue(), "close");
        ScriptInstance* other = key(scene, 16);
        static_cast<Nerith::ByteArrayObject*>(other)->store().writableBytes()[0] = 99;
        ScriptInstance* again = scene.connection();
        const SqlThrown wrong = scene.thrown([&] {
            call(scene.toplevel, again->toValue(), "open",
                 {file->toValue(), scene.text("update"), Nerith::kFalseValue, scene.number(1024), other->toValue()});
        });
        EXPECT_EQ(wrong.id, 3138);
        EXPECT_EQ(wrong.operation, "open");
        EXPECT_EQ(scene.read(again, "connected"), "false");

        // A key for a file made without one.
        ScriptInstance* plainFile = newFile(scene.core, scene.toplevel, (root + "/plain.db").c_str());
        ScriptInstance* plain = scene.connection();
        call(scene.toplevel, plain->toValue(), "open", {plainFile->toValue()});
        scene.run(plain, "CREATE TABLE t (v)");
        call(scene.toplevel, plain->toValue(), "close");
        const SqlThrown keyed = scene.thrown([&] {
            call(scene.toplevel, plain->toValue(), "open",
                 {plainFile->toValue(), scene.text("update"), Nerith::kFalseValue, scene.number(1024),
                  key(scene, 16)->toValue()});
        });
        EXPECT_EQ(keyed.detailID, 1011);
    });
}

// A keyed file whose page fails its check (here the last overflow page of
// a long text) throws the damaged-database error, never a text that ends in
// zeros.
TEST_F(SQLConnectionTest, ADamagedPageOfAKeyedFileThrowsTheMalformedDatabaseError) {
    withSql([this](Scene& scene) {
        const std::string path = root + "/damaged.db";
        ScriptInstance* file = newFile(scene.core, scene.toplevel, path.c_str());
        ScriptInstance* db = scene.connection();
        ScriptInstance* fileKey = key(scene, 16);
        call(scene.toplevel, db->toValue(), "open",
             {file->toValue(), scene.text("create"), Nerith::kFalseValue, scene.number(1024),
              fileKey->toValue()});
        scene.run(db, "CREATE TABLE t (v TEXT)");
        scene.run(db, "INSERT INTO t VALUES (replace(hex(zeroblob(2500)), '0', 'x'))");
        call(scene.toplevel, db->toValue(), "close");
        const int64_t pages = int64_t(std::filesystem::file_size(path)) / 1024;
        ASSERT_GE(pages, 5);
        sqltest::flipFileByte(path, (pages - 1) * 1024 + 100);

        call(scene.toplevel, db->toValue(), "open",
             {file->toValue(), scene.text("update"), Nerith::kFalseValue, scene.number(1024),
              fileKey->toValue()});
        const SqlThrown damaged = scene.thrown([&] { scene.run(db, "SELECT v FROM t"); });
        EXPECT_EQ(damaged.name, "SQLError");
        EXPECT_EQ(damaged.id, 3123);
        EXPECT_EQ(damaged.operation, "execute");
        EXPECT_EQ(scene.rows(scene.run(db, "SELECT count(*) AS n FROM t"), {"n"}), "n=1");
    });
}

TEST_F(SQLConnectionTest, ReencryptKeepsEveryRowUnderTheNewKeyOnly) {
    withSql([this](Scene& scene) {
        const auto open = [&](ScriptInstance* db, const std::string& path, ScriptInstance* withKey) {
            call(scene.toplevel, db->toValue(), "open",
                 {newFile(scene.core, scene.toplevel, path.c_str())->toValue(), scene.text("create"),
                  Nerith::kFalseValue, scene.number(1024), withKey != nullptr ? withKey->toValue()
                                                                               : Nerith::kNullObjectValue});
        };
        ScriptInstance* oldKey = key(scene, 16);
        ScriptInstance* newKey = key(scene, 16);
        static_cast<Nerith::ByteArrayObject*>(newKey)->store().writableBytes()[0] = 99;

        // A file made without a key cannot take one.
        ScriptInstance* plain = scene.connection();
        open(plain, root + "/plain.db", nullptr);
        const SqlThrown refused = scene.thrown([&] { call(scene.toplevel, plain->toValue(), "reencrypt", {newKey->toValue()}); });
        EXPECT_EQ(refused.id, 3143);
        EXPECT_EQ(refused.operation, "reencrypt");
        EXPECT_EQ(scene.thrown([&] { call(scene.toplevel, plain->toValue(), "reencrypt", {key(scene, 5)->toValue()}); }).id,
                  3140);

        const std::string path = root + "/keyed.db";
        ScriptInstance* db = scene.connection();
        ScriptInstance* log = scene.log(db, {"reencrypt"});
        open(db, path, oldKey);
        scene.run(db, "CREATE TABLE t (a)");
        scene.run(db, "INSERT INTO t VALUES ('x'), ('y')");
        scene.run(db, "DELETE FROM t WHERE a = 'x'");
        call(scene.toplevel, db->toValue(), "reencrypt", {newKey->toValue()});
        EXPECT_EQ(scene.types(log), "reencrypt");
        call(scene.toplevel, db->toValue(), "close");

        ScriptInstance* again = scene.connection();
        EXPECT_EQ(scene.thrown([&] { open(again, path, oldKey); }).id, 3138);
        open(again, path, newKey);
        EXPECT_EQ(scene.rows(scene.run(again, "SELECT rowid AS id, a FROM t"), {"id", "a"}), "id=2,a=y");
    });
}

TEST_F(SQLConnectionTest, AnAttachedKeyedFileReadsBackOnlyThroughItsKey) {
    withSql([this](Scene& scene) {
        const std::string path = root + "/attached.db";
        ScriptInstance* file = newFile(scene.core, scene.toplevel, path.c_str());
        ScriptInstance* db = scene.connection();
        ScriptInstance* log = scene.log(db, {"attach", "detach"});
        call(scene.toplevel, db->toValue(), "open");
        const auto attach = [&](const char* name, ScriptInstance* withKey) {
            call(scene.toplevel, db->toValue(), "attach",
                 {scene.text(name), file->toValue(), Nerith::kNullObjectValue, withKey->toValue()});
        };
        attach("other", key(scene, 16));
        scene.run(db, "CREATE TABLE other.t (a)");
        scene.run(db, "INSERT INTO other.t VALUES (5)");
        call(scene.toplevel, db->toValue(), "detach", {scene.text("other")});
        attach("again", key(scene, 16));
        EXPECT_EQ(scene.rows(scene.run(db, "SELECT a FROM again.t"), {"a"}), "a=5");
        EXPECT_EQ(scene.types(log), "attach,detach,attach");
        call(scene.toplevel, db->toValue(), "detach", {scene.text("again")});

        ScriptInstance* other = key(scene, 16);
        static_cast<Nerith::ByteArrayObject*>(other)->store().writableBytes()[3] = 42;
        const SqlThrown wrong = scene.thrown([&] { attach("wrong", other); });
        EXPECT_EQ(wrong.operation, "attach");
        EXPECT_EQ(wrong.id, 3138);
        // Content's own ATTACH text is refused.
        const SqlThrown text = scene.thrown([&] { scene.run(db, "ATTACH 'x.db' AS y"); });
        EXPECT_EQ(text.id, 3115);
        EXPECT_EQ(text.detailID, 2053);
    });
}

TEST_F(SQLConnectionTest, CloseInATransactionCommitsForSwf9AndRollsBackForNewerContent) {
    withSql([this](Scene& scene) {
        for (const auto& [version, rows] : {std::pair{9, "n=1"}, std::pair{10, "n=0"}}) {
            SCOPED_TRACE(version);
            scene.toplevel->getCurrentSecurityContext()->setSwfVersion(version);
            ScriptInstance* file =
                newFile(scene.core, scene.toplevel, (root + "/close" + std::to_string(version) + ".db").c_str());
            ScriptInstance* db = scene.connection();
            call(scene.toplevel, db->toValue(), "open", {file->toValue()});
            scene.run(db, "CREATE TABLE t (a)");
            call(scene.toplevel, db->toValue(), "begin");
            scene.run(db, "INSERT INTO t VALUES (1)");
            call(scene.toplevel, db->toValue(), "close");
            EXPECT_EQ(scene.read(db, "connected"), "false");
            call(scene.toplevel, db->toValue(), "open", {file->toValue()});
            EXPECT_EQ(scene.rows(scene.run(db, "SELECT count(*) AS n FROM t"), {"n"}), rows);
            call(scene.toplevel, db->toValue(), "close");
        }
    });
}

// A job that holds the worker until the test opens it (or a minute has
// passed, so a broken test cannot hang the suite).
class WorkerGate final : public WorkerJob {
public:
    explicit WorkerGate(std::future<void> opened) : m_opened(std::move(opened)) {}
    void run(WorkerRunContext&) override { m_opened.wait_for(std::chrono::minutes(1)); }
    void cancel() override {}

private:
    std::future<void> m_opened;
};

TEST_F(SQLConnectionTest, AsynchronousOperationsReportInOrderByEventsAndResponders) {
    withSql([](Scene& scene) {
        ScriptInstance* db = scene.connection();
        ScriptInstance* log = scene.log(db, {"open", "begin", "commit", "error", "cancel"});
        call(scene.toplevel, db->toValue(), "openAsync");
        EXPECT_EQ(scene.await(Nerith::scriptObjectOf(scene.get(log, "events")), 1), 1u);
        ScriptInstance* create = scene.statement(db, "CREATE TABLE t (v)");
        ScriptInstance* insert = scene.statement(db, "INSERT INTO t VALUES (1)");
        ScriptInstance* statements = scene.log(create, {"result", "error"});
        for (ScriptInstance* statement : {insert})
            call(scene.toplevel, statements->toValue(), "listenFor", {statement->toValue(), scene.text("result")});
        // Both are queued behind the open; commit is accepted before the
        // "begin" event arrived.
        call(scene.toplevel, create->toValue(), "execute");
        call(scene.toplevel, db->toValue(), "begin");
        call(scene.toplevel, insert->toValue(), "execute");
        call(scene.toplevel, db->toValue(), "commit");
        EXPECT_EQ(scene.await(Nerith::scriptObjectOf(scene.get(log, "events")), 3), 3u);
        EXPECT_EQ(scene.types(log), "open,begin,commit");
        EXPECT_EQ(scene.types(statements), "result,result");

        // A responder hears the result instead of the listeners.
        ScriptInstance* answers = scene.answers();
        ScriptInstance* select = scene.statement(db, "SELECT v FROM t");
        call(scene.toplevel, select->toValue(), "execute", {scene.number(-1), scene.responder(answers)->toValue()});
        EXPECT_EQ(scene.await(answers, 1), 1u);
        EXPECT_EQ(scene.rows(Nerith::scriptObjectOf(scene.element(answers, 0)), {"v"}), "v=1");

        // A second execute before the first reported throws; a statement
        // cancelled while its job waits behind a long one reports 3118.
        ScriptInstance* slow = scene.statement(
            db, "WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM c LIMIT 300000) SELECT count(*) AS n FROM c");
        call(scene.toplevel, slow->toValue(), "execute", {scene.number(-1), scene.responder(answers)->toValue()});
        EXPECT_EQ(scene.thrown([&] { call(scene.toplevel, slow->toValue(), "execute"); }).id, 3110);
        // The worker waits at a gate behind the long statement until the
        // queued one is cancelled: however fast the worker runs, the job
        // is still waiting when the cancel comes.
        std::promise<void> open;
        auto* connection = static_cast<PlayerScript::SQLConnectionObject*>(db);
        connection->engine()->getSqlJobQueue()->add(new WorkerGate(open.get_future()));
        ScriptInstance* queued = scene.statement(db, "SELECT 1");
        call(scene.toplevel, queued->toValue(), "execute", {scene.number(-1), scene.responder(answers)->toValue()});
        call(scene.toplevel, queued->toValue(), "cancel");
        open.set_value();
        EXPECT_EQ(scene.await(answers, 3), 3u);
        EXPECT_EQ(scene.read(scene.element(answers, 2), "errorID"), "3118");

        // A failure never throws: the connection's "error" listener hears it.
        call(scene.toplevel, db->toValue(), "analyze", {scene.text("missing")});
        EXPECT_EQ(scene.await(Nerith::scriptObjectOf(scene.get(log, "events")), 4), 4u);
        const TaggedValue event = scene.logged(log, 3);
        EXPECT_EQ(scene.read(event, "errorID"), "3115");
        EXPECT_EQ(scene.read(scene.get(event, "error"), "operation"), "analyze");

        // Two cancels give one "cancel".
        call(scene.toplevel, db->toValue(), "cancel");
        call(scene.toplevel, db->toValue(), "cancel");
        EXPECT_EQ(scene.await(Nerith::scriptObjectOf(scene.get(log, "events")), 5), 5u);
        // Connected until "close" arrives; a command in between finds no
        // database (detail 1002).
        call(scene.toplevel, db->toValue(), "close", {scene.responder(answers)->toValue()});
        EXPECT_EQ(scene.read(db, "connected"), "true");
        call(scene.toplevel, db->toValue(), "analyze");
        EXPECT_EQ(scene.await(answers, 4), 4u);
        EXPECT_EQ(scene.read(scene.element(answers, 3), "type"), "close");
        EXPECT_EQ(scene.await(Nerith::scriptObjectOf(scene.get(log, "events")), 6), 6u);
        EXPECT_EQ(scene.read(scene.get(scene.logged(log, 5), "error"), "detailID"), "1002");
        EXPECT_EQ(scene.types(log), "open,begin,commit,error,cancel,error");
    });
}

TEST_F(SQLConnectionTest, AnErrorNobodyHearsIsPrintedWithItsDetails) {
    withSql([](Scene& scene) {
        ScriptInstance* db = scene.connection();
        ScriptInstance* answers = scene.answers();
        call(scene.toplevel, db->toValue(), "openAsync",
             {Nerith::kNullObjectValue, scene.text("create"), scene.responder(answers)->toValue()});
        EXPECT_EQ(scene.await(answers, 1), 1u);
        ScriptInstance* statement = scene.statement(db, "PRAGMA cache_size");
        call(scene.toplevel, statement->toValue(), "execute");
        ScriptInstance* last = scene.statement(db, "SELECT 1");
        call(scene.toplevel, last->toValue(), "execute", {scene.number(-1), scene.responder(answers)->toValue()});
        EXPECT_EQ(scene.await(answers, 2), 2u);
        EXPECT_TRUE(scene.console.text().starts_with("Error #2044: Unhandled SQLErrorEvent:. errorID=3115, "
                                                     "operation=execute , message=Error #3115: SQL Error. , details="))
            << scene.console.text();
    });
}

}  // namespace
}  // namespace sql_script_testing
