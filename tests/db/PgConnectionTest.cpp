// The PostgreSQL connection keeps the contract SQLite's keeps (run under the
// postgres label, on a database of the test cluster).
#include "TestDatabase.h"
#include "db/ConnectionUrl.h"
#include "db/PgConnection.h"

#include <gtest/gtest.h>

using namespace db;

namespace {

// "postgresql:///NAME?host=DIR&user=U" as libpq's key=value form.
std::string keyValueForm(const std::string& url) {
    size_t slash = url.find('/', url.find("://") + 3), query = url.find('?');
    std::string out = "dbname=" + url.substr(slash + 1, query - slash - 1);
    std::string rest = url.substr(query + 1);
    for (char& c : rest)
        if (c == '&') c = ' ';
    return out + " " + rest;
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
    EXPECT_EQ(c->Execute("INSERT INTO T (ID, NM) VALUES (:ID, :NM)", {{"ID", 2}, {"NM", Variant()}}), 1);
    t.Commit();
    auto r = c->Query("SELECT id, QT, VR, DT, DIA, NM, OK, COUNT(*) OVER () AS n FROM T WHERE ID = :ID OR DT < :DT",
                      {{"ID", 1}, {"DT", when}});
    ASSERT_EQ(r.rows.size(), 1u);
    EXPECT_EQ(r.columns[0].name, "ID");  // unquoted names come back as Oracle writes them
    EXPECT_EQ(r.Value(0, "id").AsInteger(), 1);
    EXPECT_DOUBLE_EQ(r.Value(0, "QT").AsFloat(), 0.1 + 0.2);  // doubles travel without loss
    EXPECT_EQ(r.Value(0, "VR").Type(), VarType::Double);
    EXPECT_EQ(r.Value(0, "DT").AsDateTime(), when);
    EXPECT_EQ(r.Value(0, "DIA").AsDateTime(), EncodeDate(2026, 12, 7));
    EXPECT_EQ(r.Value(0, "NM").AsString(), "O'Brien; --");
    EXPECT_EQ(r.Value(0, "OK").AsInteger(), 1);
    EXPECT_EQ(r.Value(0, "N").AsInteger(), 1);
    EXPECT_TRUE(c->Query("SELECT NM FROM T WHERE ID = 2").rows[0][0].IsNull());
    EXPECT_THROW(c->Query("SELECT * FROM T WHERE ID = :ID"), SqlError);  // a parameter not given
    // The functions the migration made, with SQLite's meaning.
    auto f = c->Query("SELECT NVL(NM, 'x'), NVL('', 'y'), NVLSTR(NM, 'z'), INSTR('ação', 'ç'), INSTR('', 'a'),"
                      " NVL(QT, 7) FROM T ORDER BY ID");
    EXPECT_EQ(f.rows[0][0].AsString(), "O'Brien; --");
    EXPECT_EQ(f.rows[1][0].AsString(), "x");
    EXPECT_EQ(f.rows[0][1].AsString(), "y");
    EXPECT_EQ(f.rows[1][2].AsString(), "z");
    EXPECT_EQ(f.rows[0][3].AsInteger(), 2);
    EXPECT_TRUE(f.rows[0][4].IsNull());
    EXPECT_DOUBLE_EQ(f.rows[1][5].AsFloat(), 7);
}

TEST(PgConnection, ErrorsCarryTheServersTextAndState) {
    auto c = testdb::Empty();
    c->ExecuteScript("CREATE TABLE U (ID BIGINT PRIMARY KEY)");
    c->Execute("INSERT INTO U VALUES (1)");
    try {
        c->Execute("INSERT INTO U VALUES (:ID)", {{"ID", 1}});
        FAIL() << "duplicate key accepted";
    } catch (const SqlError& e) {
        EXPECT_EQ(e.SqlState(), "23505");
        EXPECT_NE(std::string(e.what()).find("duplicate key"), std::string::npos) << e.what();
        EXPECT_EQ(e.Failure(), SqlFailure::Other);
    }
    try {
        c->Query("SELEC 1");
        FAIL();
    } catch (const SqlError& e) {
        EXPECT_EQ(e.SqlState(), "42601");
    }
    // A read transaction may not write.
    {
        Transaction t(*c, TxMode::Read);
        try {
            c->Execute("INSERT INTO U VALUES (2)");
            FAIL();
        } catch (const SqlError& e) {
            EXPECT_EQ(e.SqlState(), "25006");
        }
    }
    EXPECT_FALSE(c->InTransaction());
}

TEST(PgConnection, TransactionsSavepointsAndALostSession) {
    auto c = testdb::Empty();
    c->ExecuteScript("CREATE TABLE V (ID BIGINT PRIMARY KEY)");
    auto n = [&] { return c->Query("SELECT COUNT(*) FROM V").rows[0][0].AsInteger(); };
    {
        Transaction outer(*c);
        c->Execute("INSERT INTO V VALUES (1)");
        {
            // A failed statement inside a savepoint leaves the outer transaction usable.
            Transaction inner(*c);
            c->Execute("INSERT INTO V VALUES (2)");
            EXPECT_THROW(c->Execute("INSERT INTO V VALUES (1)"), SqlError);
        }
        c->Execute("INSERT INTO V VALUES (3)");
        outer.Commit();
    }
    EXPECT_EQ(n(), 2);
    {
        Transaction t(*c);
        c->Execute("INSERT INTO V VALUES (4)");
    }
    EXPECT_EQ(n(), 2);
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
    EXPECT_EQ(n(), 2);
    kill();
    Transaction t(*c, TxMode::Read);  // between transactions: the next one reconnects
    EXPECT_EQ(n(), 2);
}

TEST(PgConnection, EveryUrlKindOpensAndABadOneSaysWhy) {
    const std::string url = testdb::DemoUrl();
    for (const std::string& u : {url, "postgres" + url.substr(url.find(':')), keyValueForm(url)}) {
        SCOPED_TRACE(u);
        auto c = OpenConnection(u);
        EXPECT_EQ(c->GetDialect(), Dialect::PostgreSQL);
        EXPECT_EQ(c->Query("SELECT COUNT(*) FROM FILIAL").rows[0][0].AsInteger(), 8);
    }
    // The reason, never the password.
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
