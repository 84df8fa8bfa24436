// Entries, server books and checks for the server tests.
#include "server_books.h"

#include <gtest/gtest.h>

#include <cstring>

#include "child_process.h"
#include "server_book.h"
#include "test_paths.h"

PhoneBookRecord Entry(const std::string& recordId, const std::string& lastName)
{
    PhoneBookRecord record;
    memset(&record, 0, sizeof record);
    // The cast keeps the low eight bits: the bytes run 1, 8, 15 and so on, and 253 would be
    // followed by 4.
    for (size_t i = 0; i < sizeof record.hostArea1; ++i)
        record.hostArea1[i] = static_cast<uint8_t>(i * 7 + 1);
    // lstrcpynA cuts text that is too long and still ends it with a null within the field.
    lstrcpynA(record.recordId, recordId.c_str(), sizeof record.recordId);
    lstrcpynA(record.lastName, lastName.c_str(), sizeof record.lastName);
    return record;
}

PhoneBookRecord Entry(const std::string& recordId)
{
    return Entry(recordId, "of " + recordId);
}

std::string NewServerBook(const char* name)
{
    return MakeServerBook(TestFolder() + name);
}

HANDLE StartThisProgram(const std::string& arguments)
{
    char self[MAX_PATH];
    GetModuleFileNameA(nullptr, self, MAX_PATH);
    // The quotes keep a program path with spaces in one piece.
    std::string command = std::string("\"") + self + "\" " + arguments;
    PROCESS_INFORMATION process = {};
    DWORD error = 0;
    if (!StartProcess(command, &process, &error)) {
        ADD_FAILURE() << "cannot start " << command << " (error " << error << ")";
        return nullptr;
    }
    // Only the process handle goes on to the caller, who has to close it.
    CloseHandle(process.hThread);
    return process.hProcess;
}

void WriteLink(const std::string& path, const std::string& connection)
{
    WriteWholeFile(path, "[Server phone book]\r\nConnection=" + connection + "\r\n");
}

namespace {

// Collect is given no context, so Ids passes it the list through this pointer, set only while the
// listing runs; two listings at once would mix.
std::vector<std::string>* collected = nullptr;

WORD WINAPI Collect(char* first, char*, WORD flag)
{
    collected->push_back((flag ? "*" : "") + std::string(first));
    return 0;
}

}  // namespace

std::vector<std::string> Ids(const std::string& path, const char* tag, WORD* status)
{
    std::vector<std::string> ids;
    collected = &ids;
    WORD result = TELVANEENUMENTRIES(path.c_str(), Collect, GETPHONEBOOKFIELD(0), nullptr, tag);
    collected = nullptr;
    // A caller that takes the status judges it itself; otherwise a failed listing fails the test,
    // and the IDs gathered so far are still returned.
    if (status)
        *status = result;
    else
        EXPECT_EQ(result, DIRSTORE_OK) << "listing " << path;
    return ids;
}

bool HoldsOnServer(const std::string& path, const std::string& condition)
{
    std::string failure = RunOnServer(path, "DO $$BEGIN IF NOT (" + condition +
                                                ") THEN RAISE EXCEPTION 'it does not hold'; END IF; END$$");
    // A false condition raises the known text and just returns false; any other error, such as a
    // mistake in the SQL, also fails the test.
    EXPECT_TRUE(failure.empty() || failure.find("it does not hold") != std::string::npos) << condition << ": " << failure;
    return failure.empty();
}
