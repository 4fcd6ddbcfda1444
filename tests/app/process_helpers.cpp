// Process and display helpers for the window tests.
#include "app/process_helpers.h"

#include <sys/stat.h>
#include <sys/wait.h>

#include <array>
#include <cstdio>

// The binary is looked for only at TB_BUILD_DIR/TarrowBrimble. When the variable is unset, or stat
// finds no such path, "" is returned, which callers take as not built.
std::string gameBinaryPath() {
    const char* dir = std::getenv("TB_BUILD_DIR");
    if (!dir) return "";
    std::string path = std::string(dir) + "/TarrowBrimble";
    struct stat st {};
    return stat(path.c_str(), &st) == 0 ? path : "";
}

bool haveDisplay() {
    const char* display = std::getenv("DISPLAY");
    // DISPLAY must be set and not empty.
    return display && *display;
}

std::map<std::string, std::string> runAndCollect(const std::string& command) {
    std::map<std::string, std::string> out;
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return out;
    std::array<char, 512> line{};
    // fgets reads at most 511 characters at a time. A longer line comes in pieces, and each piece
    // is parsed as a line of its own.
    while (fgets(line.data(), line.size(), pipe)) {
        std::string s(line.data());
        while (!s.empty() && (s.back() == '\n' || s.back() == '\r')) s.pop_back();
        auto eq = s.find('=');
        // The key ends at the first '=', so a value may itself hold '='. A line without '=' is
        // dropped, and a key that comes again overwrites the earlier value.
        if (eq != std::string::npos) out[s.substr(0, eq)] = s.substr(eq + 1);
    }
    int status = pclose(pipe);
    // Any "status" line the command printed is overwritten here. A command that did not exit
    // normally, such as one killed by a signal, gives -1.
    out["status"] = std::to_string(WIFEXITED(status) ? WEXITSTATUS(status) : -1);
    return out;
}
