// Store calls timed and logged by workers, one line each, and the checks every logged call
// must pass: the call, the entry, a number (the sequence its content carries, a position
// or a count), the status, and the QueryPerformanceCounter ticks at its start and end,
// which every process shares.
#pragma once

#include <windows.h>

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "worker_process.h"

// The store waits about this long for its turn and the lock before it says "busy".
constexpr double kBoundSeconds = 2.0;
// A call longer than this hangs, even on a slow machine.
constexpr double kHangSeconds = kBoundSeconds + 4.0;
// A "busy" sooner than this came before the store had waited its bound.
constexpr double kEarliestBusySeconds = 1.5;

int64_t Ticks();

struct Call {
    std::string process;
    std::string name;  // add, save, find, set, get, delete, pack, list; fault for a wrong result
    std::string id;
    long number = 0;
    WORD status = 0;
    int64_t start = 0;
    int64_t end = 0;
    std::string text;  // the whole line
};
std::ostream& operator<<(std::ostream& out, const Call& call);

double Seconds(const Call& call);

// A worker's calls, each logged when it returns.
class CallLog {
public:
    explicit CallLog(const std::string& path) : log_(path, false) {}
    bool IsOpen() const { return log_.IsOpen(); }

    // number is read once the call has returned, so the call may set it.
    template <typename Work>
    WORD Timed(const char* name, const std::string& id, const long& number, Work work)
    {
        int64_t start = Ticks();
        WORD status = work();
        int64_t end = Ticks();
        Append(name, id, number, status, start, end);
        return status;
    }
    // A wrong result the worker saw.
    void Fault(const std::string& what);

private:
    void Append(const char* name, const std::string& id, long number, WORD status, int64_t start, int64_t end);

    LogFile log_;
};

// The calls a worker logged, each marked with the worker's name.
std::vector<Call> ReadCalls(const std::string& process, const std::string& path);

// Fails the test for each kind of fault among the calls, showing the first few: a call that
// hung, "busy" before the bound (or at all, unless busyAllowed), a status its kind of call
// may not give, a wrong result a worker saw.
void CheckCalls(const std::vector<Call>& calls, bool busyAllowed);
