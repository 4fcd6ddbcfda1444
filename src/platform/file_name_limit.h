// The longest file name a folder takes. File systems count a name in bytes,
// so a letter beyond ASCII counts as the two to four bytes UTF-8 gives it.
#pragma once

#include <cstddef>
#include <string>

// The longest name, in bytes, of a file in `folder` ("" is the working
// folder), as its file system tells it; the system's usual limit (NAME_MAX,
// 255) when the folder cannot be asked (it does not exist) or sets none.
size_t longestFileName(const std::string& folder);
