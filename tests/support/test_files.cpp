// Definitions of the tests' file helpers. TB_SOURCE_DIR is the source tree the
// support library was built from.
#include "support/test_files.h"

#include <fstream>
#include <sstream>

namespace support {

std::string testData(const std::string& folder, const std::string& name) {
    return std::string(TB_SOURCE_DIR) + "/tests/" + folder + "/data/" + name;
}

std::string readFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

void writeFile(const std::filesystem::path& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}

}  // namespace support
