// Diagnostics for bad content: one line per bad entry.
//
// Code that reads a content file opens a ContentReport for each entry it reads
// (a batch element, a map file); every problem noted while the report is open
// is collected, and when the report closes it prints one line, "subject:
// problem; problem", to standard error, or nothing when no problem was noted.
// A report opened inside another folds its problems into the outer one, so an
// entry still gives one line. A problem noted with no report open prints a
// line of its own. A standalone report prints its own line even inside
// another (for a problem that is not the outer entry's, such as a default
// asset made while an entry is read). Main thread only.
#pragma once

#include <string>
#include <vector>

class ContentReport {
public:
    explicit ContentReport(std::string subject);
    struct Standalone {};
    ContentReport(std::string subject, Standalone);
    ~ContentReport();
    ContentReport(const ContentReport&) = delete;
    ContentReport& operator=(const ContentReport&) = delete;

    // Adds a problem to the innermost open report.
    static void note(const std::string& problem);

private:
    std::string joined(const char* separator) const;

    std::string subject;
    std::vector<std::string> problems;
    ContentReport* outer;
    bool standalone = false;
};
