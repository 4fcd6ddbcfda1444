// The failing folder listing; see failing_listing.h. The program's own
// readdir stands in front of the C library's (and a sanitizer's, which it
// calls on), so the standard library's folder iteration meets the failure as
// it would meet the system's.
#include "support/failing_listing.h"

#include <dirent.h>
#include <dlfcn.h>

#include <cerrno>
#include <cstring>
#include <utility>

namespace {

// The name of the entry that fails; empty while no FailingEntry lives.
std::string& failingName() {
    static std::string name;
    return name;
}

using Readdir = dirent* (*)(DIR*);

Readdir nextReaddir() {
    static const Readdir next = reinterpret_cast<Readdir>(::dlsym(RTLD_NEXT, "readdir"));
    return next;
}

}  // namespace

extern "C" dirent* readdir(DIR* folder) {
    dirent* entry = nextReaddir()(folder);
    if (entry && !failingName().empty() && failingName() == entry->d_name) {
        errno = EIO;
        return nullptr;
    }
    return entry;
}

namespace support {

FailingEntry::FailingEntry(std::string name) { failingName() = std::move(name); }

FailingEntry::~FailingEntry() { failingName().clear(); }

}  // namespace support
