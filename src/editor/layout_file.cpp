// Reading and writing the editor's layout file through the project's reader
// and atomic writer.
#include "editor/layout_file.h"

#include <imgui.h>

#include <cerrno>
#include <cstddef>
#include <iostream>

#include "platform/content_file.h"
#include "reflection/atomic_file.h"

// Reads the file, at most kEditorLayoutFileLimit bytes, through readContentFile. The text goes to
// the GUI only when the read reports no problem.
void loadEditorLayout(const std::string& path) {
    std::string text;
    const FileProblem problem = readContentFile(path, kEditorLayoutFileLimit, text);
    // A file that could not be opened because it does not exist (ENOENT) passes silently. Every
    // other failure is reported below.
    if (problem.kind == FileProblem::CannotOpen && problem.error == ENOENT) return;  // the first use
    if (problem) {
        std::cerr << "The editor's layout file '" << path << "' was not read (" << problem.text()
                  << "); its windows start at their first-use places" << std::endl;
        return;
    }
    // Reached only after a clean read, so a failed or oversized read never gives the GUI part of a
    // layout.
    ImGui::LoadIniSettingsFromMemory(text.data(), text.size());
}

bool saveEditorLayout(const std::string& path) {
    // Cleared before writing, so a failed write is not retried each frame;
    // saveEditorLayoutWhenAsked waits until the GUI raises the flag again.
    ImGui::GetIO().WantSaveIniSettings = false;
    size_t size = 0;
    const char* layout = ImGui::SaveIniSettingsToMemory(&size);
    std::string problem;
    // Only Commit::Written counts as saved. Any other result is reported with the reason
    // commitTextFile filled in.
    if (commitTextFile(path, std::string(layout, size), kEditorLayoutFileLimit, &problem) == Commit::Written)
        return true;
    std::cerr << "The editor's layout was not saved to '" << path << "': " << problem << std::endl;
    return false;
}

void saveEditorLayoutWhenAsked(const std::string& path) {
    if (ImGui::GetIO().WantSaveIniSettings) saveEditorLayout(path);
}
