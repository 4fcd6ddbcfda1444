// Fitting the status line into the menu bar.
#include "editor/status_line.h"

#include <imgui.h>

#include <algorithm>

namespace {

const char* const kCut = "...";

// Whether the byte at `at` starts a UTF-8 character (not a continuation).
bool startsCharacter(const std::string& text, size_t at) {
    return at >= text.size() || (static_cast<unsigned char>(text[at]) & 0xC0) != 0x80;
}

}  // namespace

std::string fittedStatus(const std::string& text, float room, const std::function<float(const std::string&)>& width) {
    if (width(text) <= room) return text;
    // The widths of a text's starts grow with their length: the longest
    // start that fits is found by halving.
    size_t fits = 0, over = text.size();
    while (over - fits > 1) {
        const size_t middle = fits + (over - fits) / 2;
        if (width(text.substr(0, middle) + kCut) <= room) fits = middle;
        else over = middle;
    }
    while (fits > 0 && !startsCharacter(text, fits)) --fits;
    return text.substr(0, fits) + kCut;
}

void drawStatusLine(const std::string& text) {
    if (text.empty()) return;
    const ImGuiStyle& style = ImGui::GetStyle();
    const float left = ImGui::GetCursorPosX();
    const float room = ImGui::GetWindowContentRegionMax().x - style.ItemSpacing.x - left;
    const auto width = [](const std::string& part) { return ImGui::CalcTextSize(part.c_str()).x; };
    const std::string shown = fittedStatus(text, room, width);
    ImGui::SetCursorPosX(left + std::max(0.0f, room - width(shown)));
    ImGui::TextUnformatted(shown.c_str());
    if (shown == text || !ImGui::IsItemHovered()) return;
    ImGui::BeginTooltip();
    ImGui::PushTextWrapPos(ImGui::GetIO().DisplaySize.x * 0.5f);
    ImGui::TextUnformatted(text.c_str());
    ImGui::PopTextWrapPos();
    ImGui::EndTooltip();
}
