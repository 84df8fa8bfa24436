// The tests' PostgreSQL server reached under Wine through odbc32 and the host's ODBC
// driver: the connection scripts/test hands over, password login through the password
// file, and a record-sized bytea through bound parameters.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "odbc_session.h"

namespace {

// The size of a phone book record.
const SQLLEN kRecordSize = 1099;

// Every byte value at least four times, in an order that a swap or a shift would break:
// 37 is odd, so each run of 256 bytes holds each value once.
std::vector<unsigned char> EveryByteValue()
{
    std::vector<unsigned char> bytes(kRecordSize);
    for (SQLLEN i = 0; i < kRecordSize; ++i) {
        bytes[i] = static_cast<unsigned char>(i * 37 + 11);
    }
    return bytes;
}

class TestServer : public testing::Test {
protected:
    void SetUp() override
    {
        connection_ = TestServerConnection();
        ASSERT_FALSE(connection_.empty())
            << "MARLDEX_TEST_SERVER is not set: scripts/test starts the test server and sets it";
        ASSERT_TRUE(session_.Connect(connection_))
            << "cannot reach the test server through " << connection_ << ": " << session_.Failure();
    }

    void TearDown() override
    {
        if (madeTable_) {
            session_.Execute("DROP TABLE IF EXISTS " + table_);
        }
    }

    bool MakeTable()
    {
        madeTable_ = session_.Execute("CREATE TABLE " + table_ + " (id integer PRIMARY KEY, data bytea NOT NULL)");
        return madeTable_;
    }

    // The first column of a one-row query, as text.
    std::string QueryText(const std::string& sql)
    {
        OdbcStatement statement(session_);
        char value[256] = "";
        SQLLEN length = 0;
        if (!SQL_SUCCEEDED(SQLExecDirect(statement.Handle(), reinterpret_cast<SQLCHAR*>(const_cast<char*>(sql.c_str())),
                                          SQL_NTS)) ||
            !SQL_SUCCEEDED(SQLFetch(statement.Handle())) ||
            !SQL_SUCCEEDED(SQLGetData(statement.Handle(), 1, SQL_C_CHAR, value, sizeof value, &length))) {
            ADD_FAILURE() << sql << ": " << Diagnostics(SQL_HANDLE_STMT, statement.Handle());
            return "";
        }
        return length == SQL_NULL_DATA ? "NULL" : value;
    }

    std::string connection_;
    OdbcSession session_;
    const std::string table_ = "server_test_" + std::to_string(GetCurrentProcessId());
    bool madeTable_ = false;
};

TEST_F(TestServer, aRecordSizedByteaOfEveryByteValueComesBackExactThroughBoundParameters)
{
    ASSERT_TRUE(MakeTable()) << session_.Failure();
    std::vector<unsigned char> sent = EveryByteValue();

    {
        OdbcStatement insert(session_);
        std::string sql = "INSERT INTO " + table_ + " (id, data) VALUES (?, ?)";
        SQLINTEGER id = 7;
        SQLLEN idLength = 0;
        SQLLEN dataLength = kRecordSize;
        ASSERT_TRUE(SQL_SUCCEEDED(SQLPrepare(insert.Handle(), reinterpret_cast<SQLCHAR*>(&sql[0]), SQL_NTS)));
        SQLBindParameter(insert.Handle(), 1, SQL_PARAM_INPUT, SQL_C_SLONG, SQL_INTEGER, 0, 0, &id, 0, &idLength);
        SQLBindParameter(insert.Handle(), 2, SQL_PARAM_INPUT, SQL_C_BINARY, SQL_VARBINARY, kRecordSize, 0, sent.data(),
                         kRecordSize, &dataLength);
        ASSERT_TRUE(SQL_SUCCEEDED(SQLExecute(insert.Handle()))) << Diagnostics(SQL_HANDLE_STMT, insert.Handle());
    }

    // The server holds the bytes themselves, not some text form of them.
    EXPECT_EQ(QueryText("SELECT length(data) FROM " + table_ + " WHERE id = 7"), "1099");
    EXPECT_EQ(QueryText("SELECT count(*) FROM " + table_ + ", generate_series(0, 1098) AS i"
                        " WHERE id = 7 AND get_byte(data, i) <> (i * 37 + 11) % 256"),
              "0");

    {
        OdbcStatement select(session_);
        std::string sql = "SELECT data FROM " + table_ + " WHERE id = ?";
        SQLINTEGER id = 7;
        SQLLEN idLength = 0;
        std::vector<unsigned char> received(2 * kRecordSize, 0xEE);
        SQLLEN receivedLength = 0;
        ASSERT_TRUE(SQL_SUCCEEDED(SQLPrepare(select.Handle(), reinterpret_cast<SQLCHAR*>(&sql[0]), SQL_NTS)));
        SQLBindParameter(select.Handle(), 1, SQL_PARAM_INPUT, SQL_C_SLONG, SQL_INTEGER, 0, 0, &id, 0, &idLength);
        SQLBindCol(select.Handle(), 1, SQL_C_BINARY, received.data(), received.size(), &receivedLength);
        ASSERT_TRUE(SQL_SUCCEEDED(SQLExecute(select.Handle()))) << Diagnostics(SQL_HANDLE_STMT, select.Handle());
        ASSERT_TRUE(SQL_SUCCEEDED(SQLFetch(select.Handle()))) << Diagnostics(SQL_HANDLE_STMT, select.Handle());
        ASSERT_EQ(receivedLength, kRecordSize);
        received.resize(kRecordSize);
        EXPECT_EQ(received, sent);
        EXPECT_EQ(SQLFetch(select.Handle()), SQL_NO_DATA);
    }

    ASSERT_TRUE(session_.Execute("DROP TABLE " + table_)) << session_.Failure();
    madeTable_ = false;
    EXPECT_EQ(QueryText("SELECT to_regclass('" + table_ + "') IS NULL"), "1");
}

// The connection string names no password and the server wants one: so the connection
// in SetUp had it from the password file.
TEST_F(TestServer, asksForThePasswordThatTheConnectionStringLeavesToThePasswordFile)
{
    std::string upper = connection_;
    for (char& c : upper) {
        c = static_cast<char>(toupper(static_cast<unsigned char>(c)));
    }
    EXPECT_EQ(upper.find("PWD="), std::string::npos) << connection_;
    EXPECT_EQ(upper.find("PASSWORD="), std::string::npos) << connection_;

    OdbcSession wrong;
    EXPECT_FALSE(wrong.Connect(connection_ + ";Pwd=not-the-password"));
    EXPECT_NE(wrong.Failure().find("password authentication failed"), std::string::npos) << wrong.Failure();
}

}  // namespace
