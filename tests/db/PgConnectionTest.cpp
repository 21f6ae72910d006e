// The PostgreSQL connection keeps the contract SQLite's keeps (run under the
// postgres label, on a database of the test cluster).
#include "TestDatabase.h"
#include "db/ConnectionUrl.h"
#include "db/PgConnection.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

using namespace db;

namespace {

// "postgresql:///NAME?host=DIR&user=U" as libpq's key=value form.
std::string keyValueForm(const std::string& url) {
    size_t slash = url.find('/', url.find("://") + 3), query = url.find('?');
    std::string rest = url.substr(query + 1);
    std::replace(rest.begin(), rest.end(), '&', ' ');
    return "dbname=" + url.substr(slash + 1, query - slash - 1) + " " + rest;
}

std::string stateOf(const std::function<void()>& fn) {
    try {
        fn();
    } catch (const SqlError& e) {
        return e.SqlState();
    }
    return "no error";
}

}  // namespace

TEST(PgConnection, TypedValuesBoundParametersAndTheOracleFunctions) {
    auto c = testdb::Empty();
    ASSERT_EQ(c->GetDialect(), Dialect::PostgreSQL);
    c->ExecuteScript(
        "CREATE TABLE T (ID BIGINT PRIMARY KEY, QT DOUBLE PRECISION, VR NUMERIC(12,2), DT TIMESTAMP, DIA DATE,"
        " NM VARCHAR(20), OK BOOLEAN)");
    const TDateTime when = EncodeDateTime(2026, 12, 7, 13, 45, 10);
    Transaction t(*c);
    // :DT fills a TIMESTAMP and a DATE: one parameter per place, without spoiling the transaction.
    EXPECT_EQ(c->Execute("INSERT INTO T VALUES (:ID, :QT, :VR, :DT, :DT, :NM, :OK)",
                         {{"id", 1}, {"QT", 0.1 + 0.2}, {"VR", 12.5}, {"DT", when}, {"NM", "O'Brien; --"}, {"OK", true}}),
              1);
    c->Execute("INSERT INTO T (ID, NM) VALUES (:ID, :NM)", {{"ID", 2}, {"NM", Variant()}});
    t.Commit();
    auto r = c->Query("SELECT id, QT, VR, DT, DIA, NM FROM T WHERE ID = :ID OR DT < :DT", {{"ID", 1}, {"DT", when}});
    ASSERT_EQ(r.rows.size(), 1u);
    EXPECT_EQ(r.columns[0].name, "ID");  // unquoted names come back as Oracle writes them
    EXPECT_DOUBLE_EQ(r.Value(0, "QT").AsFloat(), 0.1 + 0.2);  // doubles travel without loss
    EXPECT_EQ(r.Value(0, "VR").Type(), VarType::Double);
    EXPECT_EQ(r.Value(0, "DT").AsDateTime(), when);
    EXPECT_EQ(r.Value(0, "DIA").AsDateTime(), EncodeDate(2026, 12, 7));
    EXPECT_EQ(r.Value(0, "NM").AsString(), "O'Brien; --");
    EXPECT_THROW(c->Query("SELECT * FROM T WHERE ID = :ID"), SqlError);  // a parameter not given
    // The functions the migration made, with SQLite's meaning.
    auto f = c->Query("SELECT NVL(NM, 'x'), NVLSTR(NM, 'z'), INSTR('ação', 'ç'), INSTR('', 'a') FROM T ORDER BY ID");
    EXPECT_EQ(f.rows[1][0].AsString(), "x");
    EXPECT_EQ(f.rows[1][1].AsString(), "z");
    EXPECT_EQ(f.rows[0][2].AsInteger(), 2);
    EXPECT_TRUE(f.rows[0][3].IsNull());
}

TEST(PgConnection, ErrorsSavepointsReadOnlyTransactionsAndALostSession) {
    auto c = testdb::Empty();
    c->ExecuteScript("CREATE TABLE V (ID BIGINT PRIMARY KEY)");
    c->Execute("INSERT INTO V VALUES (1)");
    try {
        c->Execute("INSERT INTO V VALUES (:ID)", {{"ID", 1}});
        FAIL() << "duplicate key accepted";
    } catch (const SqlError& e) {
        EXPECT_EQ(e.SqlState(), "23505");
        EXPECT_NE(std::string(e.what()).find("duplicate key"), std::string::npos) << e.what();
        EXPECT_EQ(e.Failure(), SqlFailure::Other);
    }
    EXPECT_EQ(stateOf([&] { c->Query("SELEC 1"); }), "42601");
    {
        Transaction read(*c, TxMode::Read);
        EXPECT_EQ(stateOf([&] { c->Execute("INSERT INTO V VALUES (2)"); }), "25006");
    }
    EXPECT_FALSE(c->InTransaction());
    auto n = [&] { return c->Query("SELECT COUNT(*) FROM V").rows[0][0].AsInteger(); };
    {
        Transaction outer(*c);
        c->Execute("INSERT INTO V VALUES (2)");
        {
            // A failed statement inside a savepoint leaves the outer transaction usable.
            Transaction inner(*c);
            c->Execute("INSERT INTO V VALUES (3)");
            EXPECT_THROW(c->Execute("INSERT INTO V VALUES (1)"), SqlError);
        }
        c->Execute("INSERT INTO V VALUES (4)");
        outer.Commit();
    }
    EXPECT_EQ(n(), 3);
    // The server ends the session: inside a transaction the rest fails, the
    // next transaction runs on a fresh session.
    auto kill = [&] {
        auto other = OpenConnection(testdb::DemoUrl());
        int pid = static_cast<int>(c->Query("SELECT pg_backend_pid()").rows[0][0].AsInteger());
        other->Query("SELECT pg_terminate_backend(:P)", {{"P", pid}});
    };
    c->Begin();
    c->Execute("INSERT INTO V VALUES (5)");
    kill();
    EXPECT_THROW(c->Execute("INSERT INTO V VALUES (6)"), SqlError);
    EXPECT_THROW(c->Execute("INSERT INTO V VALUES (7)"), SqlError);  // never on its own
    c->Rollback();
    EXPECT_EQ(n(), 3);
    kill();
    Transaction t(*c, TxMode::Read);  // between transactions: the next one reconnects
    EXPECT_EQ(n(), 3);
}

TEST(PgConnection, EveryUrlKindOpensAndABadOneSaysWhyWithoutThePassword) {
    const std::string url = testdb::DemoUrl();
    for (const std::string& u : {url, "postgres" + url.substr(url.find(':')), keyValueForm(url)}) {
        auto c = OpenConnection(u);
        EXPECT_EQ(c->Query("SELECT COUNT(*) FROM FILIAL").rows[0][0].AsInteger(), 8) << u;
    }
    for (const char* bad : {"postgresql://ana:s3cret@127.0.0.1:1/none?connect_timeout=2",
                            "host=127.0.0.1 port=1 password=s3cret dbname=none connect_timeout=2"}) {
        try {
            OpenConnection(bad);
            FAIL() << bad;
        } catch (const SqlError& e) {
            const std::string what = e.what();
            EXPECT_NE(what.find("Cannot connect to the database"), std::string::npos) << what;
            EXPECT_EQ(what.find("s3cret"), std::string::npos) << what;
        }
    }
}

TEST(PgConnection, ABatchIsOneExchangeThatStopsAtItsFirstFailure) {
    auto c = testdb::Empty();
    c->ExecuteScript("CREATE TABLE B (ID BIGINT PRIMARY KEY, NM VARCHAR(10))");
    const std::string add = "INSERT INTO B VALUES (:ID, :NM) RETURNING ID * 10", count = "SELECT COUNT(*) FROM B";
    const SqlParams one = {{"ID", 1}, {"NM", "a"}}, two = {{"ID", 2}, {"NM", Variant()}}, none;
    {
        Transaction t(*c);
        auto r = c->QueryBatch({{add, one}, {count, none}, {add, two}});
        ASSERT_EQ(r.size(), 3u);
        EXPECT_EQ(r[0].rows.at(0).at(0).AsInteger(), 10);
        EXPECT_EQ(r[1].rows.at(0).at(0).AsInteger(), 1);  // each statement sees the ones before it
        EXPECT_EQ(r[2].rows.at(0).at(0).AsInteger(), 20);
        t.Commit();
    }
    const SqlParams three = {{"ID", 3}, {"NM", "c"}};
    {
        Transaction t(*c);
        try {
            c->QueryBatch({{add, three}, {add, one}, {add, {{"ID", 4}, {"NM", "d"}}}});
            ADD_FAILURE() << "a duplicate key went through";
        } catch (const SqlError& e) {
            EXPECT_EQ(e.SqlState(), "23505");
            EXPECT_NE(std::string(e.what()).find("INSERT INTO B"), std::string::npos) << e.what();
        }
    }  // rolled back: the connection left the pipeline and takes plain statements again
    EXPECT_EQ(c->Query(count).rows[0][0].AsInteger(), 2);
    EXPECT_THROW(c->QueryBatch({{count, none}, {add, none}}), SqlError);  // a parameter not given
    EXPECT_EQ(c->QueryBatch({{count, none}, {count, none}}).at(1).rows[0][0].AsInteger(), 2);
}
