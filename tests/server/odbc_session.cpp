// The tests' ODBC session: connection, plain statements and diagnostics as text.
#include "odbc_session.h"

// GetEnvironmentVariableA returns 0 for an unset variable and the size it needs when the buffer is
// too small. A value of 3000 characters gives 3001, which is not below 2048, so the result is
// empty and never a cut-off string.
std::string TestServerConnection()
{
    char value[2048];
    DWORD length = GetEnvironmentVariableA("MARLDEX_TEST_SERVER", value, sizeof value);
    return length > 0 && length < sizeof value ? std::string(value, length) : std::string();
}

// Records count from 1, and the loop ends at the first number that has none. A message longer than
// the buffer is cut but still counts as success, so the records after it are read too.
std::string Diagnostics(SQLSMALLINT handleType, SQLHANDLE handle)
{
    std::string all;
    SQLCHAR state[6];
    SQLCHAR message[1024];
    SQLINTEGER native;
    SQLSMALLINT length;
    for (SQLSMALLINT record = 1;
         SQL_SUCCEEDED(SQLGetDiagRec(handleType, handle, record, state, &native, message, sizeof message, &length));
         ++record) {
        all += std::string(reinterpret_cast<char*>(state)) + ": " + reinterpret_cast<char*>(message) + "\n";
    }
    return all;
}

// A failure here is not reported; it leaves connection_ null, which Connect turns into a message.
// The ODBC version has to be set before a connection handle can be allocated.
OdbcSession::OdbcSession()
{
    if (SQL_SUCCEEDED(SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &environment_))) {
        SQLSetEnvAttr(environment_, SQL_ATTR_ODBC_VERSION, reinterpret_cast<SQLPOINTER>(SQL_OV_ODBC3), 0);
        SQLAllocHandle(SQL_HANDLE_DBC, environment_, &connection_);
    }
}

// ODBC wants this order: disconnect, free the connection, then free the environment it belongs to.
OdbcSession::~OdbcSession()
{
    if (connected_) {
        SQLDisconnect(connection_);
    }
    if (connection_ != SQL_NULL_HDBC) {
        SQLFreeHandle(SQL_HANDLE_DBC, connection_);
    }
    if (environment_ != SQL_NULL_HENV) {
        SQLFreeHandle(SQL_HANDLE_ENV, environment_);
    }
}

bool OdbcSession::Connect(const std::string& connection)
{
    if (connection_ == SQL_NULL_HDBC) {
        // Without the host's unixODBC, odbc32 under Wine fails here with no diagnostics.
        failure_ = "no ODBC connection handle (is the host's libodbc.so.2 installed?)";
        return false;
    }
    // A server that accepts the connection but never answers must not hold the test.
    SQLSetConnectAttr(connection_, SQL_ATTR_LOGIN_TIMEOUT, reinterpret_cast<SQLPOINTER>(10), 0);
    SQLCHAR out[1024];
    SQLSMALLINT outLength;
    SQLRETURN rc = SQLDriverConnect(connection_, nullptr,
                                     reinterpret_cast<SQLCHAR*>(const_cast<char*>(connection.c_str())), SQL_NTS,
                                     out, sizeof out, &outLength, SQL_DRIVER_NOPROMPT);
    if (!SQL_SUCCEEDED(rc)) {
        Fail(SQL_HANDLE_DBC, connection_, "connecting");
        return false;
    }
    connected_ = true;
    return true;
}

// SQL_NO_DATA counts as success, since an UPDATE or DELETE that matches no row returns it. The
// diagnostics are read while the statement still exists; it is freed on return.
bool OdbcSession::Execute(const std::string& sql)
{
    OdbcStatement statement(*this);
    if (!statement.Handle()) {
        return false;
    }
    SQLRETURN rc = SQLExecDirect(statement.Handle(), reinterpret_cast<SQLCHAR*>(const_cast<char*>(sql.c_str())), SQL_NTS);
    if (!SQL_SUCCEEDED(rc) && rc != SQL_NO_DATA) {
        Fail(SQL_HANDLE_STMT, statement.Handle(), sql);
        return false;
    }
    return true;
}

SQLHSTMT OdbcSession::NewStatement()
{
    SQLHSTMT statement = SQL_NULL_HSTMT;
    if (!SQL_SUCCEEDED(SQLAllocHandle(SQL_HANDLE_STMT, connection_, &statement))) {
        Fail(SQL_HANDLE_DBC, connection_, "allocating a statement");
        return SQL_NULL_HSTMT;
    }
    return statement;
}

// Call this straight after the failing call, because the next ODBC call on the same handle
// discards its diagnostics.
void OdbcSession::Fail(SQLSMALLINT handleType, SQLHANDLE handle, const std::string& what)
{
    failure_ = what + ": " + Diagnostics(handleType, handle);
}
