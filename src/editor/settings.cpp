// The "Settings" menu and window: a category list on the left and its page on
// the right. "Renderer" switches post-processing and edits the post-processor's
// effects through the property drawer, "Editor" the two debug drawings, "Game"
// the exploding-box chance.
#include "editor/editor.h"

#include <imgui.h>

#include "render/opengl_renderer.h"
#include "render/post_processor.h"

namespace {

// Indexed by settingsCategory. drawSettingsPage uses the same order: 0 is Renderer, 1 is Editor,
// and any other value is Game.
const char* const kCategories[] = {"Renderer", "Editor", "Game"};

}  // namespace

void Editor::drawSettings() {
    if (ImGui::BeginMenu("Settings")) {
        // The button toggles, so pressing it while the window is open hides it.
        if (ImGui::Button("Open Settings")) showSettings = !showSettings;
        ImGui::EndMenu();
    }
    if (!showSettings) return;
    // Takes effect only while no saved layout gives this window a size.
    ImGui::SetNextWindowSize(ImVec2(500.0f, 440.0f), ImGuiCond_FirstUseEver);
    if (ImGui::Begin("Settings", &showSettings, ImGuiWindowFlags_MenuBar)) {
        // Opened and closed empty; the flag only reserves the bar's strip.
        if (ImGui::BeginMenuBar()) ImGui::EndMenuBar();
        ImGui::BeginChild("Pick Category", ImVec2(150.0f, 0.0f), true);
        for (int i = 0; i < 3; ++i)
            if (ImGui::Selectable(kCategories[i], settingsCategory == i)) settingsCategory = i;
        ImGui::EndChild();
        ImGui::SameLine();
        ImGui::BeginGroup();
        // A negative height leaves one framed line's height free below the page.
        ImGui::BeginChild("Settings", ImVec2(0.0f, -ImGui::GetFrameHeightWithSpacing()));
        ImGui::Text("%s", kCategories[settingsCategory]);
        ImGui::Separator();
        drawSettingsPage();
        ImGui::EndChild();
        ImGui::EndGroup();
    }
    // Called whether Begin returned true or false, as the GUI library requires.
    ImGui::End();
}

void Editor::drawSettingsPage() {
    switch (settingsCategory) {
        case 0: {
            // With no renderer or no post-processor, the page shows only its heading.
            PostProcessor* post = renderer ? renderer->postProcessor : nullptr;
            if (!post) return;
            ImGui::Checkbox("Enable Post Processing", &renderer->postProcessingEnabled);
            rttr::instance instance(post);
            // Edits drawn until endEditOwner are recorded with the PostProcessor owner, which undo
            // resolves through the renderer's post-processor rather than by entity id.
            beginEditOwner(0xFFFFFFFFu, "Effects", UndoOwner::PostProcessor);
            // Draws every property reflected on PostProcessor, in the order the reflection returns
            // them.
            for (const rttr::property& property : rttr::type::get<PostProcessor>().get_properties())
                drawProperty(property, instance, "Effects");
            endEditOwner();
            return;
        }
        case 1:
            ImGui::Checkbox("Enable Debug Collisions Drawing", &debugDrawCollisions);
            ImGui::Checkbox("Enable Debug Quadtree Drawing", &debugDrawQuadtree);
            return;
        default:
            ImGui::SliderInt("Chance for Exploding Boxes", &explodingBoxChance, 0, 100);
            return;
    }
}
