// A connection to a database server through ODBC (odbc32): handles that free themselves,
// statements prepared once and run with bound parameters only, and every failure as its
// SQLSTATE with the driver's own words.
#pragma once

#include <windows.h>

#include <sql.h>
#include <sqlext.h>

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>

namespace dirstore {

// Thrown by this layer only; the server store turns it into a status.
struct OdbcError {
    std::string state;  // the SQLSTATE, five characters; empty when the driver gave none
    std::string words;  // the driver's message
    bool lost;          // the connection is gone
    // The server did not answer in time: the connection is gone too, and a new one would
    // wait as long, so it is not tried again in the same call.
    bool unanswered = false;
};

class OdbcConnection;

class OdbcStatement {
public:
    OdbcStatement(OdbcConnection& connection, const std::string& sql);
    ~OdbcStatement();
    OdbcStatement(const OdbcStatement&) = delete;
    OdbcStatement& operator=(const OdbcStatement&) = delete;

    // Parameters in order, from the first; what they point at must live until Execute.
    OdbcStatement& Bind(int64_t value);
    OdbcStatement& Bind(const void* bytes, size_t size);  // bytea
    // Runs the statement with the parameters bound since the last run.
    OdbcStatement& Execute();
    bool Fetch();
    int64_t Int(SQLUSMALLINT column);
    // A binary column's bytes, at most size of them; its whole length, or -1 for NULL.
    SQLLEN Bytes(SQLUSMALLINT column, void* buffer, size_t size);
    // Ends reading the result, so that the statement can run again.
    void Close() noexcept;
    // The handle, no longer this statement's to free; Adopt takes it back.
    SQLHSTMT Disown() noexcept;
    void Adopt() noexcept;

private:
    struct Parameter {
        int64_t value;
        SQLLEN length;
    };
    void Check(SQLRETURN rc);

    OdbcConnection& owner_;
    SQLHDBC connection_;
    SQLHSTMT handle_ = SQL_NULL_HSTMT;
    SQLHSTMT disowned_ = SQL_NULL_HSTMT;
    std::array<Parameter, 32> parameters_{};
    SQLUSMALLINT bound_ = 0;
};

// An ODBC handle freed with its owner, also when the owner's constructor throws.
struct OdbcHandle {
    explicit OdbcHandle(SQLSMALLINT handleType) : type(handleType) {}
    ~OdbcHandle();
    OdbcHandle(const OdbcHandle&) = delete;
    OdbcHandle& operator=(const OdbcHandle&) = delete;
    SQLSMALLINT type;
    SQLHANDLE handle = SQL_NULL_HANDLE;
};

class OdbcConnection {
public:
    // Connects with an ODBC connection string (a DSN or a DSN-less one), waiting at most
    // loginSeconds for the server; throws OdbcError. The store's own key Schema=NAME, when
    // there, is not passed to the driver: it becomes the connection's search path.
    OdbcConnection(const std::string& connection, SQLULEN loginSeconds);
    ~OdbcConnection();
    OdbcConnection(const OdbcConnection&) = delete;
    OdbcConnection& operator=(const OdbcConnection&) = delete;

    // The statement for sql, prepared on first use and kept; closed, ready to run.
    OdbcStatement& Sql(const std::string& sql);
    // Runs a statement of our own without parameters or results.
    void Execute(const std::string& sql);
    void SetAutocommit(bool on);
    void SetRepeatableRead();
    void Commit();
    void Rollback() noexcept;

    // A driver call that waits for the server, run on the connection's own thread and
    // waited for at most kAnswerSeconds: a server that stops answering without closing the
    // connection (frozen, a network cut) is then a lost connection, whose handles that
    // thread frees once the driver lets go. The driver's own timeouts cannot see it: the
    // query timeout is the server's statement_timeout, and the peer's kernel acknowledges
    // the data and keepalive probes of a connection nobody answers.
    // inFlight: a statement handle the call uses that no OdbcStatement of this connection holds.
    SQLRETURN Answered(std::function<SQLRETURN()> call, SQLHSTMT inFlight = SQL_NULL_HSTMT);
    static constexpr DWORD kAnswerSeconds = 10;
    // The server's own limit on a statement, which comes first on a server that answers.
    static constexpr DWORD kStatementSeconds = kAnswerSeconds - 2;
    // How long the store waits for a server to take a login.
    static constexpr SQLULEN kLoginSeconds = 3;

private:
    friend class OdbcStatement;
    struct Answerer;
    void Connect(const std::string& connection, SQLULEN loginSeconds);
    void Disconnect() noexcept;
    // Tells the connection's thread to end.
    void StopAnswerer() noexcept;
    // Throws a lost connection once a call on it was given up.
    bool GivenUp() const;
    void RequireAnswering();
    // Frees a statement's handle, or leaves it to the connection's thread after a call
    // given up.
    void FreeStatement(SQLHSTMT handle) noexcept;

    // Freed in the reverse order: the connection before its environment.
    OdbcHandle environment_{SQL_HANDLE_ENV};
    OdbcHandle handle_{SQL_HANDLE_DBC};
    bool connected_ = false;
    std::shared_ptr<Answerer> answerer_;
    std::map<std::string, std::unique_ptr<OdbcStatement>> statements_;
};

}  // namespace dirstore
