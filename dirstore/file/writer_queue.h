// Writers of one phone book on this machine take turns in the order they asked: SQLite's
// own lock lets whoever retries at the right moment win, so a writer could lose again
// and again while the others keep cutting in.
#pragma once

#include <windows.h>

#include <string>

namespace dirstore {

class WriterQueue {
public:
    WriterQueue() = default;
    ~WriterQueue();
    WriterQueue(const WriterQueue&) = delete;
    WriterQueue& operator=(const WriterQueue&) = delete;

    // Turns for the file at path, named after the file's identity so that every name of
    // the file shares them; without an identity there are no turns to take.
    void Attach(const std::string& path);
    // Waits at most timeout for this thread's turn; false when it did not come.
    bool Take(DWORD timeout);
    void Give();

private:
    HANDLE mutex_ = nullptr;
    bool held_ = false;
};

}  // namespace dirstore
