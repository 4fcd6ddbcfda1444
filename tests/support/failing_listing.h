// A folder listing that fails part-way, as one on a failing disk or on a
// network share that went away does. While a FailingEntry lives, reading a
// folder's entries fails (errno EIO, "Input/output error") at the entry of
// its name, in any folder: the entries met before it are read, and the
// listing ends there with the error. The test programs that link it read
// every folder through it; with none alive it changes nothing.
#pragma once

#include <string>

namespace support {

class FailingEntry {
public:
    explicit FailingEntry(std::string name);
    ~FailingEntry();
    FailingEntry(const FailingEntry&) = delete;
    FailingEntry& operator=(const FailingEntry&) = delete;
};

}  // namespace support
