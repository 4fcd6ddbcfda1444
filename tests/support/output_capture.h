// Output capture of the tests. `CoutCapture` takes what is written to
// std::cout for the length of a scope; `StdoutCapture` takes everything the
// process writes to its standard output file (printf and std::cout alike)
// from start() to take(), and stops (dropping the text) if it ends while still
// capturing. linesOver counts the lines of a captured log.
#pragma once

#include <map>
#include <sstream>
#include <streambuf>
#include <string>

namespace support {

class CoutCapture {
public:
    CoutCapture();
    ~CoutCapture();
    CoutCapture(const CoutCapture&) = delete;
    CoutCapture& operator=(const CoutCapture&) = delete;
    std::string text() const;

private:
    std::ostringstream buffer;  // built before `previous` takes cout's buffer
    std::streambuf* previous;
};

class StdoutCapture {
public:
    StdoutCapture() = default;
    ~StdoutCapture();
    StdoutCapture(const StdoutCapture&) = delete;
    StdoutCapture& operator=(const StdoutCapture&) = delete;
    // Starts capturing; does nothing while already capturing.
    void start();
    // Ends capturing and returns what was written; empty when not capturing.
    std::string take();
    bool active() const { return capturing; }

private:
    bool capturing = false;
};

// The lines of `log` printed more than `times` times, with their counts.
std::map<std::string, int> linesOver(const std::string& log, int times);

}  // namespace support
