// The longest file name of a folder; see file_name_limit.h.
#include "platform/file_name_limit.h"

#include <climits>
#include <unistd.h>

size_t longestFileName(const std::string& folder) {
    const long longest = ::pathconf(folder.empty() ? "." : folder.c_str(), _PC_NAME_MAX);
    return longest > 0 ? static_cast<size_t>(longest) : static_cast<size_t>(NAME_MAX);
}
