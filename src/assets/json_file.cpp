// Reading a JSON file; see json_file.h.
#include "assets/json_file.h"

#include <utility>

#include <rapidjson/error/en.h>

#include "assets/content_report.h"
#include "platform/content_file.h"

JSONFile::JSONFile(std::string path_) : path(std::move(path_)) {
    document.SetNull();
    Load();
}

// Load may run again to reread. It clears `exists` and the document first, so a failed reread
// keeps nothing from before.
void JSONFile::Load() {
    exists = false;
    document.SetNull();
    std::string text;
    const FileProblem problem = readContentFile(path, kJsonFileLimit, text);
    if (problem) {
        // An unread file is not noted here; the caller decides what to do with `whyNotRead`.
        whyNotRead = problem.text();
        return;
    }
    whyNotRead.clear();
    exists = true;
    document.Parse<rapidjson::kParseIterativeFlag>(text.data(), text.size());
    if (document.HasParseError()) {
        ContentReport::note(path + ": not valid JSON (" +
                            rapidjson::GetParseError_En(document.GetParseError()) + " at byte " +
                            std::to_string(document.GetErrorOffset()) + ")");
        // After a parse error, Get gives null while Has still gives true: the file was read, but
        // its text was not accepted.
        document.SetNull();
    }
}
