// Standard output and error of pbook: UTF-8 text, written as UTF-16 to a console so that
// names read right whatever its code page; progress shown only on a console.
#pragma once

#include <string>

namespace pbook {

// A line of UTF-8 text to standard output.
void Out(const std::string& line);
// A line to standard error, after whatever standard output holds.
void Err(const std::string& line);
// Writes out what standard output holds; at the end and before anything else is shown.
void FlushOut();

// A progress line on standard error while something long runs, redrawn in place; shown
// only when standard error is a console, so that pipes and files get none of it.
class Progress {
public:
    Progress();
    ~Progress();
    Progress(const Progress&) = delete;
    Progress& operator=(const Progress&) = delete;

    // "what: done of total"; drawn every so many steps, never for a short job.
    void Step(const std::string& what, size_t done, size_t total);
    // A stage of total things that runs as one step, such as a save.
    void Show(const std::string& what, size_t total);
    void Clear();

private:
    bool shown_ = false;
    bool console_;
};

}  // namespace pbook
