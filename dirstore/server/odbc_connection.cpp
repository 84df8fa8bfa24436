// ODBC handles, prepared statements and failures. The ANSI functions are called by their
// plain names: Wine's odbc32 hands those to the host's unixODBC.
#include "server/odbc_connection.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <vector>

#include "server/link_file.h"

namespace dirstore {
namespace {

bool IsLostState(const std::string& state)
{
    // Connection exceptions, and the server shutting down or restarting.
    return state.compare(0, 2, "08") == 0 || state == "57P01" || state == "57P02" || state == "57P03";
}

bool ConnectionDead(SQLHDBC connection)
{
    SQLUINTEGER dead = SQL_CD_FALSE;
    return connection != SQL_NULL_HDBC &&
           SQL_SUCCEEDED(SQLGetConnectAttr(connection, SQL_ATTR_CONNECTION_DEAD, &dead, 0, nullptr)) &&
           dead == SQL_CD_TRUE;
}

[[noreturn]] void Throw(SQLSMALLINT type, SQLHANDLE handle, SQLHDBC connection)
{
    OdbcError error{"", "", false};
    SQLCHAR state[6] = "";
    SQLCHAR message[1024] = "";
    SQLINTEGER native = 0;
    SQLSMALLINT length = 0;
    for (SQLSMALLINT record = 1; handle && record <= 3; ++record) {
        if (!SQL_SUCCEEDED(SQLGetDiagRec(type, handle, record, state, &native, message, sizeof message, &length)))
            break;
        if (record == 1)
            error.state = reinterpret_cast<char*>(state);
        if (!error.words.empty())
            error.words += "\n";
        error.words += reinterpret_cast<char*>(message);
        error.lost = error.lost || IsLostState(reinterpret_cast<char*>(state));
    }
    error.lost = error.lost || ConnectionDead(connection);
    throw error;
}

void CheckOn(SQLRETURN rc, SQLSMALLINT type, SQLHANDLE handle, SQLHDBC connection)
{
    if (!SQL_SUCCEEDED(rc) && rc != SQL_NO_DATA)
        Throw(type, handle, connection);
}

}  // namespace

OdbcStatement::OdbcStatement(OdbcConnection& connection, const std::string& sql)
    : owner_(connection), connection_(connection.handle_.handle)
{
    CheckOn(SQLAllocHandle(SQL_HANDLE_STMT, connection_, &handle_), SQL_HANDLE_DBC, connection_, connection_);
    // A constructor that throws runs no destructor: the handle goes here, unless a call
    // given up has left it to the connection's thread.
    try {
        SQLHSTMT handle = handle_;
        Check(owner_.Answered(
            [=] { return SQLPrepare(handle, reinterpret_cast<SQLCHAR*>(const_cast<char*>(sql.c_str())), SQL_NTS); },
            handle));
    } catch (...) {
        owner_.FreeStatement(handle_);
        throw;
    }
}

SQLHSTMT OdbcStatement::Disown() noexcept
{
    disowned_ = handle_;
    handle_ = SQL_NULL_HSTMT;
    return disowned_;
}

void OdbcStatement::Adopt() noexcept
{
    handle_ = disowned_;
}

OdbcStatement::~OdbcStatement()
{
    if (handle_ != SQL_NULL_HSTMT)
        SQLFreeHandle(SQL_HANDLE_STMT, handle_);
}

void OdbcStatement::Check(SQLRETURN rc)
{
    CheckOn(rc, SQL_HANDLE_STMT, handle_, connection_);
}

OdbcStatement& OdbcStatement::Bind(int64_t value)
{
    Parameter& parameter = parameters_.at(bound_);
    parameter.value = value;
    parameter.length = sizeof value;
    ++bound_;
    Check(SQLBindParameter(handle_, bound_, SQL_PARAM_INPUT, SQL_C_SBIGINT, SQL_BIGINT, 0, 0, &parameter.value, 0,
                           &parameter.length));
    return *this;
}

OdbcStatement& OdbcStatement::Bind(const void* bytes, size_t size)
{
    Parameter& parameter = parameters_.at(bound_);
    parameter.length = static_cast<SQLLEN>(size);
    ++bound_;
    // An empty value still needs somewhere to point.
    void* data = size ? const_cast<void*>(bytes) : &parameter.value;
    Check(SQLBindParameter(handle_, bound_, SQL_PARAM_INPUT, SQL_C_BINARY, SQL_VARBINARY, size ? size : 1, 0, data,
                           static_cast<SQLLEN>(size), &parameter.length));
    return *this;
}

OdbcStatement& OdbcStatement::Execute()
{
    bound_ = 0;
    SQLHSTMT handle = handle_;
    Check(owner_.Answered([=] { return SQLExecute(handle); }));
    return *this;
}

bool OdbcStatement::Fetch()
{
    SQLRETURN rc = SQLFetch(handle_);
    if (rc == SQL_NO_DATA)
        return false;
    Check(rc);
    return true;
}

int64_t OdbcStatement::Int(SQLUSMALLINT column)
{
    int64_t value = 0;
    SQLLEN length = 0;
    Check(SQLGetData(handle_, column, SQL_C_SBIGINT, &value, sizeof value, &length));
    return length == SQL_NULL_DATA ? 0 : value;
}

SQLLEN OdbcStatement::Bytes(SQLUSMALLINT column, void* buffer, size_t size)
{
    char none;
    SQLLEN length = 0;
    SQLRETURN rc = SQLGetData(handle_, column, SQL_C_BINARY, size ? buffer : &none, static_cast<SQLLEN>(size), &length);
    if (rc == SQL_NO_DATA)
        return 0;
    // Truncation (01004) is a success with information: the caller compares the length.
    Check(rc);
    return length == SQL_NULL_DATA ? -1 : length;
}

void OdbcStatement::Close() noexcept
{
    SQLFreeStmt(handle_, SQL_CLOSE);
    SQLFreeStmt(handle_, SQL_RESET_PARAMS);
    bound_ = 0;
}

// The connection's own thread for the driver's calls that wait for the server. The truth
// is in atomics; the two events only wake a side that stopped looking: each side says it
// sleeps before it looks a last time, and the other signals after its change when it sees
// that, so that no wake-up is missed, and one left over costs nothing. The caller's waits
// are short and look again; the thread waits for the next call unbounded, so that a
// connection used once a second (a Phone Book following its book) never wakes it between.
// Nothing here waits on a lock that a thread killed at process exit could hold. After a
// call given up, the handles are the thread's alone: it frees them once the driver lets go.
struct OdbcConnection::Answerer {
    enum Claim : LONG { Pending, Answered, GivenUp };
    // A call's round trip and the store's next call come within microseconds: each side
    // looks this many times, yielding the processor, before it sleeps on its event.
    static constexpr int kLooks = 200;
    static constexpr DWORD kNap = 100;

    HANDLE thread = nullptr;
    HANDLE ready = CreateEventA(nullptr, FALSE, FALSE, nullptr);
    HANDLE done = CreateEventA(nullptr, FALSE, FALSE, nullptr);
    std::function<SQLRETURN()> call;
    SQLRETURN result = SQL_ERROR;
    std::atomic<LONG> claim{Pending};
    std::atomic<unsigned> posted{0};
    std::atomic<bool> quit{false};
    std::atomic<bool> serverSleeps{false};
    std::atomic<bool> callerSleeps{false};
    // Written before a call is given up, read by the thread only after.
    std::vector<SQLHSTMT> statements;
    SQLHDBC connection = SQL_NULL_HDBC;
    SQLHENV environment = SQL_NULL_HENV;
    bool connected = false;

    ~Answerer()
    {
        for (HANDLE handle : {thread, ready, done}) {
            if (handle)
                CloseHandle(handle);
        }
    }

    void FreeHandles() noexcept
    {
        for (SQLHSTMT statement : statements)
            SQLFreeHandle(SQL_HANDLE_STMT, statement);
        if (connected)
            SQLDisconnect(connection);
        if (connection != SQL_NULL_HDBC)
            SQLFreeHandle(SQL_HANDLE_DBC, connection);
        if (environment != SQL_NULL_HENV)
            SQLFreeHandle(SQL_HANDLE_ENV, environment);
    }

    void Serve()
    {
        unsigned seen = 0;
        for (;;) {
            for (int look = 0; look < kLooks && posted == seen && !quit; ++look)
                SwitchToThread();
            while (posted == seen && !quit) {
                serverSleeps = true;
                if (posted == seen && !quit)
                    WaitForSingleObject(ready, INFINITE);
                serverSleeps = false;
            }
            if (quit)
                return;
            seen = posted;
            result = call();
            if (claim.exchange(Answered) == GivenUp) {
                FreeHandles();
                return;
            }
            if (callerSleeps)
                SetEvent(done);
        }
    }

    void Post(std::function<SQLRETURN()> next)
    {
        call = std::move(next);
        claim = Pending;
        ++posted;
        if (serverSleeps)
            SetEvent(ready);
    }

    // Whether the call was answered within milliseconds.
    bool WaitAnswer(DWORD milliseconds)
    {
        for (int look = 0; look < kLooks && claim != Answered; ++look)
            SwitchToThread();
        ULONGLONG deadline = GetTickCount64() + milliseconds;
        while (claim != Answered) {
            ULONGLONG now = GetTickCount64();
            if (now >= deadline)
                return false;
            callerSleeps = true;
            if (claim != Answered)
                WaitForSingleObject(done, static_cast<DWORD>(std::min<ULONGLONG>(deadline - now, kNap)));
            callerSleeps = false;
        }
        return true;
    }

    // The thread owns a reference to the state, so that it outlives a connection that gave
    // up, and one to this DLL, which it lets go of as it ends: the DLL is never unloaded
    // under a call that the driver still holds.
    static DWORD WINAPI Run(void* parameter)
    {
        HMODULE module = nullptr;
        GetModuleHandleExA(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS, reinterpret_cast<LPCSTR>(&Run), &module);
        {
            std::unique_ptr<std::shared_ptr<Answerer>> owner(static_cast<std::shared_ptr<Answerer>*>(parameter));
            (*owner)->Serve();
        }
        FreeLibraryAndExitThread(module, 0);
    }
};

bool OdbcConnection::GivenUp() const
{
    return answerer_->claim == Answerer::GivenUp;
}

void OdbcConnection::RequireAnswering()
{
    if (GivenUp())
        throw OdbcError{"08S01", "The server stopped answering on this connection.", true};
}

SQLRETURN OdbcConnection::Answered(std::function<SQLRETURN()> call, SQLHSTMT inFlight)
{
    RequireAnswering();
    Answerer& answerer = *answerer_;
    // At process exit the thread is gone with every other: the call runs here.
    if (!answerer.thread || WaitForSingleObject(answerer.thread, 0) == WAIT_OBJECT_0)
        return call();
    answerer.Post(std::move(call));
    if (answerer.WaitAnswer(kAnswerSeconds * 1000))
        return answerer.result;
    // The driver still waits in the call: every handle is the thread's from now on.
    for (auto& statement : statements_)
        answerer.statements.push_back(statement.second->Disown());
    if (inFlight != SQL_NULL_HSTMT)
        answerer.statements.push_back(inFlight);
    answerer.connection = handle_.handle;
    answerer.environment = environment_.handle;
    answerer.connected = connected_;
    if (answerer.claim.exchange(Answerer::GivenUp) == Answerer::Answered) {
        // Answered just then: the handles stay this connection's.
        answerer.claim = Answerer::Answered;
        answerer.statements.clear();
        for (auto& statement : statements_)
            statement.second->Adopt();
        return answerer.result;
    }
    handle_.handle = SQL_NULL_HDBC;
    environment_.handle = SQL_NULL_HENV;
    connected_ = false;
    throw OdbcError{"HYT00", "The server did not answer within " + std::to_string(kAnswerSeconds) + " seconds.",
                    false, true};
}

void OdbcConnection::FreeStatement(SQLHSTMT handle) noexcept
{
    // After a call given up the thread frees it.
    if (handle != SQL_NULL_HSTMT && !GivenUp())
        SQLFreeHandle(SQL_HANDLE_STMT, handle);
}

OdbcHandle::~OdbcHandle()
{
    if (handle != SQL_NULL_HANDLE)
        SQLFreeHandle(type, handle);
}

OdbcConnection::OdbcConnection(const std::string& connection, SQLULEN loginSeconds)
    : answerer_(std::make_shared<Answerer>())
{
    // The 32-bit build makes its calls in place, unbounded: under 32-bit Wine a process
    // whose answering thread had made driver calls now and then crashes as it exits.
#ifdef _WIN64
    auto owner = std::make_unique<std::shared_ptr<Answerer>>(answerer_);
    answerer_->thread = CreateThread(nullptr, 0, Answerer::Run, owner.get(), 0, nullptr);
    if (answerer_->thread)
        owner.release();
#endif
    // A constructor that throws runs no destructor: what it started ends here.
    try {
        Connect(connection, loginSeconds);
    } catch (...) {
        Disconnect();
        StopAnswerer();
        throw;
    }
}

void OdbcConnection::Connect(const std::string& connection, SQLULEN loginSeconds)
{
    SQLRETURN rc = SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &environment_.handle);
    if (!SQL_SUCCEEDED(rc)) {
        // Under Wine this is what a host without unixODBC gives, with no diagnostics.
        environment_.handle = SQL_NULL_HENV;
        throw OdbcError{"", "no ODBC driver manager could be loaded", false};
    }
    SQLSetEnvAttr(environment_.handle, SQL_ATTR_ODBC_VERSION, reinterpret_cast<SQLPOINTER>(SQL_OV_ODBC3), 0);
    CheckOn(SQLAllocHandle(SQL_HANDLE_DBC, environment_.handle, &handle_.handle), SQL_HANDLE_ENV, environment_.handle,
            SQL_NULL_HDBC);
    SQLHDBC db = handle_.handle;
    SQLSetConnectAttr(db, SQL_ATTR_LOGIN_TIMEOUT, reinterpret_cast<SQLPOINTER>(loginSeconds), 0);
    SQLSetConnectAttr(db, SQL_ATTR_CONNECTION_TIMEOUT, reinterpret_cast<SQLPOINTER>(loginSeconds), 0);
    // Schema is the store's own key, never the driver's.
    std::string schema = KeyValue(connection, "Schema");
    // On the heap: a call given up goes on with them after this constructor has thrown.
    auto text = std::make_shared<std::string>(WithoutKey(connection, "Schema"));
    rc = Answered([db, text] {
        SQLCHAR out[1024];
        SQLSMALLINT outLength = 0;
        SQLRETURN connected = SQLDriverConnect(db, nullptr, reinterpret_cast<SQLCHAR*>(&(*text)[0]), SQL_NTS, out,
                                               sizeof out, &outLength, SQL_DRIVER_NOPROMPT);
        // The completed connection string may hold a password: it is never kept.
        SecureZeroMemory(out, sizeof out);
        return connected;
    });
    if (!SQL_SUCCEEDED(rc))
        Throw(SQL_HANDLE_DBC, db, SQL_NULL_HDBC);
    connected_ = true;
    if (!schema.empty()) {
        // The name is a parameter, quoted by the server: one schema, whatever it holds.
        Sql("SELECT set_config('search_path', quote_ident(convert_from(?, 'UTF8')), false)")
            .Bind(schema.data(), schema.size())
            .Execute();
    }
}

void OdbcConnection::StopAnswerer() noexcept
{
    // After a call given up the thread ends once the driver lets go.
    if (!GivenUp()) {
        answerer_->quit = true;
        SetEvent(answerer_->ready);
    }
}

void OdbcConnection::Disconnect() noexcept
{
    statements_.clear();
    if (!connected_)
        return;
    SQLHDBC db = handle_.handle;
    try {
        Answered([db] {
            SQLEndTran(SQL_HANDLE_DBC, db, SQL_ROLLBACK);
            return SQLDisconnect(db);
        });
        connected_ = false;
    } catch (...) {
        // Given up: the connection's thread disconnects once the driver lets go.
    }
}

OdbcConnection::~OdbcConnection()
{
    Disconnect();
    StopAnswerer();
}

OdbcStatement& OdbcConnection::Sql(const std::string& sql)
{
    RequireAnswering();
    auto found = statements_.find(sql);
    if (found == statements_.end())
        found = statements_.emplace(sql, std::make_unique<OdbcStatement>(*this, sql)).first;
    found->second->Close();
    return *found->second;
}

void OdbcConnection::Execute(const std::string& sql)
{
    RequireAnswering();
    SQLHSTMT statement = SQL_NULL_HSTMT;
    CheckOn(SQLAllocHandle(SQL_HANDLE_STMT, handle_.handle, &statement), SQL_HANDLE_DBC, handle_.handle, handle_.handle);
    try {
        SQLRETURN rc = Answered(
            [statement, sql] {
                return SQLExecDirect(statement, reinterpret_cast<SQLCHAR*>(const_cast<char*>(sql.c_str())), SQL_NTS);
            },
            statement);
        CheckOn(rc, SQL_HANDLE_STMT, statement, handle_.handle);
    } catch (...) {
        FreeStatement(statement);
        throw;
    }
    SQLFreeHandle(SQL_HANDLE_STMT, statement);
}

void OdbcConnection::SetAutocommit(bool on)
{
    SQLHDBC db = handle_.handle;
    CheckOn(Answered([db, on] {
                return SQLSetConnectAttr(db, SQL_ATTR_AUTOCOMMIT,
                                         reinterpret_cast<SQLPOINTER>(on ? SQL_AUTOCOMMIT_ON : SQL_AUTOCOMMIT_OFF), 0);
            }),
            SQL_HANDLE_DBC, handle_.handle, handle_.handle);
}

void OdbcConnection::SetRepeatableRead()
{
    SQLHDBC db = handle_.handle;
    CheckOn(Answered([db] {
                return SQLSetConnectAttr(db, SQL_ATTR_TXN_ISOLATION,
                                         reinterpret_cast<SQLPOINTER>(SQL_TXN_REPEATABLE_READ), 0);
            }),
            SQL_HANDLE_DBC, handle_.handle, handle_.handle);
}

void OdbcConnection::Commit()
{
    SQLHDBC db = handle_.handle;
    CheckOn(Answered([db] { return SQLEndTran(SQL_HANDLE_DBC, db, SQL_COMMIT); }), SQL_HANDLE_DBC, handle_.handle,
            handle_.handle);
}

void OdbcConnection::Rollback() noexcept
{
    SQLHDBC db = handle_.handle;
    try {
        Answered([db] { return SQLEndTran(SQL_HANDLE_DBC, db, SQL_ROLLBACK); });
    } catch (...) {
        // Given up: the next call finds the connection lost.
    }
}

}  // namespace dirstore
