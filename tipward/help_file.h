// The help file: one topic per context number, in a plain text format that a writer edits
// by hand (tipward-help.txt describes it at its top).
#pragma once

#include <string>

struct HelpTopic {
    std::string title;  // UTF-8
    std::string text;   // UTF-8; CRLF between lines, an empty line between paragraphs
};

// Finds the topic of this context number in the text of a help file. False when there is
// none, or when its title or its text is missing.
bool FindHelpTopic(const std::string& fileText, unsigned long context, HelpTopic& topic);

// The start of the file (a help file is small; a huge one is not read whole), or an empty
// text when it cannot be read.
std::string ReadHelpFile(const std::string& path);
