// Writing, reading and checking the workers' logs of store calls.
#include "call_log.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <sstream>

#include "dirstore.h"

// Raw counter ticks, which mean nothing until Seconds divides them by the frequency. The counter
// is shared by the whole machine, so times logged by different processes can be compared.
int64_t Ticks()
{
    LARGE_INTEGER now;
    QueryPerformanceCounter(&now);
    return now.QuadPart;
}

std::ostream& operator<<(std::ostream& out, const Call& call)
{
    return out << call.process << ": " << call.text;
}

// Both sides become doubles before the division, so parts of a second are kept: 5,000,000 ticks at
// 10,000,000 a second give 0.5.
double Seconds(const Call& call)
{
    LARGE_INTEGER frequency;
    QueryPerformanceFrequency(&frequency);
    return static_cast<double>(call.end - call.start) / static_cast<double>(frequency.QuadPart);
}

// The text after "fault" is free, so ReadCalls keeps the line whole and does not split it into
// fields.
void CallLog::Fault(const std::string& what)
{
    log_.Append("fault " + what + "\n");
}

// Writes six fields separated by spaces, in the order ReadCalls takes them. An empty ID or one
// with a space would shift every field after it.
void CallLog::Append(const char* name, const std::string& id, long number, WORD status, int64_t start, int64_t end)
{
    log_.Append(std::string(name) + " " + id + " " + std::to_string(number) + " " + std::to_string(status) + " " +
                std::to_string(start) + " " + std::to_string(end) + "\n");
}

std::vector<Call> ReadCalls(const std::string& process, const std::string& path)
{
    std::vector<Call> calls;
    for (const std::string& line : LogLines(path)) {
        Call call;
        call.process = process;
        call.text = line;
        std::istringstream in(line);
        in >> call.name;
        if (call.name != "fault")
            in >> call.id >> call.number >> call.status >> call.start >> call.end;
        calls.push_back(call);
    }
    return calls;
}

// Sorts faults by kind, so one that happens a thousand times gives one failure with a count. A
// call can fall under several kinds.
void CheckCalls(const std::vector<Call>& calls, bool busyAllowed)
{
    // Only set, get and delete may find that another process changed the entry. "Busy" is not
    // listed because it is judged separately below.
    const std::map<std::string, std::set<WORD>> allowed = {
        {"add", {DIRSTORE_OK}},
        {"save", {DIRSTORE_OK}},
        {"find", {DIRSTORE_OK}},
        {"pack", {DIRSTORE_OK}},
        {"list", {DIRSTORE_OK}},
        {"set", {DIRSTORE_OK, DIRSTORE_CHANGED_ELSEWHERE}},
        {"get", {DIRSTORE_OK, DIRSTORE_CHANGED_ELSEWHERE}},
        {"delete", {DIRSTORE_OK, DIRSTORE_CHANGED_ELSEWHERE}},
    };
    // Points into the caller's vector, which outlives this map and is not changed here.
    std::map<std::string, std::vector<const Call*>> faults;
    for (const Call& call : calls) {
        if (call.name == "fault") {
            faults["a wrong result the worker saw"].push_back(&call);
            continue;
        }
        if (Seconds(call) > kHangSeconds)
            faults["a call that hung"].push_back(&call);
        auto kind = allowed.find(call.name);
        if (call.status == DIRSTORE_BUSY) {
            // Giving up too early is a fault even where "busy" is allowed.
            if (Seconds(call) < kEarliestBusySeconds)
                faults["\"busy\" before the store waited its bound"].push_back(&call);
            if (!busyAllowed)
                faults["\"busy\" while only writers of this machine, each with a short call, held the book: others "
                       "cut in ahead of it"]
                    .push_back(&call);
        } else if (kind == allowed.end() || kind->second.count(call.status) == 0) {
            faults["an unexpected status (the fourth number)"].push_back(&call);
        }
    }
    for (const auto& fault : faults) {
        std::ostringstream examples;
        // At most five examples are printed; the count still covers them all.
        for (size_t i = 0; i < fault.second.size() && i < 5; ++i) {
            const Call& call = *fault.second[i];
            examples << "\n  " << call;
            if (call.name != "fault")
                examples << " (" << Seconds(call) << " s)";
        }
        ADD_FAILURE() << fault.first << ": " << fault.second.size() << " calls, such as" << examples.str();
    }
}
