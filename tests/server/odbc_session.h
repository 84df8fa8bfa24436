// A small ODBC session over odbc32 for tests against the test server: one connection,
// statements run with their diagnostics kept as text. It calls the ANSI functions by
// their plain names (SQLExecDirect): Wine 8's odbc32 exports most ...A names as stubs.
#pragma once

#include <windows.h>

#include <sql.h>
#include <sqlext.h>

#include <string>

// The ODBC connection string that scripts/test hands the tests in MARLDEX_TEST_SERVER;
// empty when it is not set.
std::string TestServerConnection();

// Every diagnostic record of a handle, one "SQLSTATE: message" a line.
std::string Diagnostics(SQLSMALLINT handleType, SQLHANDLE handle);

class OdbcSession {
public:
    OdbcSession();
    ~OdbcSession();
    OdbcSession(const OdbcSession&) = delete;
    OdbcSession& operator=(const OdbcSession&) = delete;

    // Connects with a DSN-less connection string; on failure, Failure() says why.
    bool Connect(const std::string& connection);
    // Runs one statement without parameters or results.
    bool Execute(const std::string& sql);
    // A fresh statement handle, or null; the caller frees it.
    SQLHSTMT NewStatement();

    const std::string& Failure() const { return failure_; }
    void Fail(SQLSMALLINT handleType, SQLHANDLE handle, const std::string& what);

private:
    SQLHENV environment_ = SQL_NULL_HENV;
    SQLHDBC connection_ = SQL_NULL_HDBC;
    bool connected_ = false;
    std::string failure_;
};

// A statement handle freed when it goes out of scope.
class OdbcStatement {
public:
    explicit OdbcStatement(OdbcSession& session) : handle_(session.NewStatement()) {}
    ~OdbcStatement()
    {
        if (handle_) {
            SQLFreeHandle(SQL_HANDLE_STMT, handle_);
        }
    }
    OdbcStatement(const OdbcStatement&) = delete;
    OdbcStatement& operator=(const OdbcStatement&) = delete;

    SQLHSTMT Handle() const { return handle_; }

private:
    SQLHSTMT handle_;
};
