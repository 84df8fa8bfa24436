// Schemas and link files for server phone books, over plain ODBC.
#include "server_book.h"

#include <windows.h>

#include <sql.h>
#include <sqlext.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <vector>

#include "test_paths.h"

namespace {

// Gives tests phone books on a PostgreSQL server, each in its own schema, and lets them run SQL
// there. MakeServerBook takes the connection string from TestServer, creates a schema through Run
// and writes a link file with the schema name appended to the connection. RunOnServer goes the
// other way: LinkConnection reads the string back, and Run cuts the schema off and makes it the
// search path. Errors travel as text, with "" meaning success.
std::string Diagnostics(SQLSMALLINT type, SQLHANDLE handle)
{
    std::string all;
    SQLCHAR state[6], message[1024];
    SQLINTEGER native;
    SQLSMALLINT length;
    // Diagnostic records count from 1, and the loop ends at the first number that has none. A
    // message too long for the buffer is cut but still counts as succeeded.
    for (SQLSMALLINT record = 1;
         SQL_SUCCEEDED(SQLGetDiagRec(type, handle, record, state, &native, message, sizeof message, &length)); ++record)
        all += std::string(reinterpret_cast<char*>(state)) + ": " + reinterpret_cast<char*>(message) + "\n";
    return all;
}

const char kSchemaKey[] = ";Schema=";

// Runs sql on a connection of its own; the first failure's SQLSTATE and words, or "". The
// store's own key Schema, last in the connection string, is the search path here too.
std::string Run(std::string connection, const std::string& sql)
{
    std::vector<std::string> statements;
    size_t schema = connection.find(kSchemaKey);
    if (schema != std::string::npos) {
        // A string ending in ";Schema=book_1a_2b_1" yields "SET search_path TO book_1a_2b_1".
        // Everything from the key onward is then erased, so the driver is not handed it.
        statements.push_back("SET search_path TO " + connection.substr(schema + strlen(kSchemaKey)));
        connection.erase(schema);
    }
    statements.push_back(sql);
    SQLHENV environment = SQL_NULL_HENV;
    SQLHDBC db = SQL_NULL_HDBC;
    SQLHSTMT statement = SQL_NULL_HSTMT;
    std::string failure;
    if (!SQL_SUCCEEDED(SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &environment)))
        return "no ODBC environment (is the host's libodbc.so.2 installed?)";
    // ODBC wants the version set before a connection handle is allocated from the environment.
    SQLSetEnvAttr(environment, SQL_ATTR_ODBC_VERSION, reinterpret_cast<SQLPOINTER>(SQL_OV_ODBC3), 0);
    SQLAllocHandle(SQL_HANDLE_DBC, environment, &db);
    // Works only before connecting: gives up on a silent server after 10 seconds.
    SQLSetConnectAttr(db, SQL_ATTR_LOGIN_TIMEOUT, reinterpret_cast<SQLPOINTER>(10), 0);
    SQLCHAR out[1024];
    SQLSMALLINT outLength;
    if (!SQL_SUCCEEDED(SQLDriverConnect(db, nullptr, reinterpret_cast<SQLCHAR*>(const_cast<char*>(connection.c_str())),
                                        SQL_NTS, out, sizeof out, &outLength, SQL_DRIVER_NOPROMPT))) {
        failure = "connecting: " + Diagnostics(SQL_HANDLE_DBC, db);
    } else {
        SQLAllocHandle(SQL_HANDLE_STMT, db, &statement);
        for (const std::string& text : statements) {
            SQLRETURN rc =
                SQLExecDirect(statement, reinterpret_cast<SQLCHAR*>(const_cast<char*>(text.c_str())), SQL_NTS);
            // SQL_NO_DATA is what an UPDATE or DELETE that touches no rows returns, so it is no
            // failure.
            if (!SQL_SUCCEEDED(rc) && rc != SQL_NO_DATA) {
                failure = Diagnostics(SQL_HANDLE_STMT, statement);
                break;
            }
            // Closes the cursor a query may have left open, so that the handle can execute the
            // next statement.
            SQLFreeStmt(statement, SQL_CLOSE);
        }
        SQLFreeHandle(SQL_HANDLE_STMT, statement);
        SQLDisconnect(db);
    }
    // Handles are freed from the inside out: statement, connection after its disconnect, then
    // environment.
    SQLFreeHandle(SQL_HANDLE_DBC, db);
    SQLFreeHandle(SQL_HANDLE_ENV, environment);
    return failure;
}

}  // namespace

std::string TestServer()
{
    char value[2048];
    DWORD length = GetEnvironmentVariableA("MARLDEX_TEST_SERVER", value, sizeof value);
    // Length 0 means unset or empty; a value too long for the buffer returns the size needed,
    // which is at least sizeof value.
    if (length == 0 || length >= sizeof value) {
        ADD_FAILURE() << "MARLDEX_TEST_SERVER is not set: scripts/test starts the test server and sets it";
        return "";
    }
    return std::string(value, length);
}

std::string MakeServerBook(const std::string& linkPath)
{
    std::string server = TestServer();
    if (server.empty())
        return "";
    static unsigned made = 0;
    for (int attempt = 0; attempt < 5; ++attempt) {
        char schema[64];
        // The counter separates names made by one process within the same tick, the process ID
        // those of processes running together. Lower-case hex, digits and underscores need no
        // quoting in SQL.
        std::snprintf(schema, sizeof schema, "book_%lx_%lx_%u", GetCurrentProcessId(), GetTickCount(), ++made);
        std::string failure = Run(server, std::string("CREATE SCHEMA ") + schema);
        // Diagnostics puts the SQLSTATE first, so a prefix test is enough; a failed connection
        // starts with "connecting: " and cannot match.
        if (failure.rfind("42P06", 0) == 0)
            continue;  // a schema of that name is there already
        if (!failure.empty()) {
            ADD_FAILURE() << "making schema " << schema << " on the test server: " << failure;
            return "";
        }
        // The schema is the connection's search path: the store's tables go there.
        std::string connection = server + kSchemaKey + schema;
        WriteWholeFile(linkPath, "[Server phone book]\r\nConnection=" + connection + "\r\n");
        return linkPath;
    }
    ADD_FAILURE() << "no free schema name on the test server";
    return "";
}

std::string LinkConnection(const std::string& linkPath)
{
    std::string text = ReadWholeFile(linkPath);
    size_t start = text.find("Connection=");
    if (start == std::string::npos)
        return "";
    start += strlen("Connection=");
    // If no line end follows, the count becomes huge and substr stops at the end of the text.
    return text.substr(start, text.find_first_of("\r\n", start) - start);
}

std::string RunOnServer(const std::string& linkPath, const std::string& sql)
{
    return Run(LinkConnection(linkPath), sql);
}
