// The debug shortcuts. The player list is the store's list of active
// players, in ascending id, so "player 1" is the first of them.
#include "app/debug_keys.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdlib>
#include <vector>

#include "game/scene_manager.h"
#include "ecs/ecs.h"
#include "editor/editor.h"
#include "reflection/editor_record.h"
#include "game/cloned_prefabs.h"
#include "game/pickup_scripts.h"
#include "game/player_controller.h"
#include "game/player_health_text_script.h"
#include "input/key_presses.h"
#include "input/player_slots.h"
#include "platform/random.h"

namespace {
constexpr int kKeyJ = 74, kKeyF = 70, kKeyC = 67, kKey5 = 53, kKeyT = 84;
constexpr int kEliminateKeys[kPlayerSlots] = {49, 50, 51, 52};   // 1 2 3 4
constexpr int kInvincibleKeys[kPlayerSlots] = {81, 87, 69, 82};  // Q W E R
constexpr float kGridStep = 150.0f;

// A shortcut key pressed with Ctrl and Shift: held now, or held when the
// key went down, so a chord tapped within one event poll still counts.
bool pressed(int key) { return pressedWithCtrlShift(key); }

void toggleInvincible(unsigned player) {
    auto* scripts = ecs.GetComponent<NativeScriptComponent>(player);
    if (!scripts) return;
    auto* health =
        dynamic_cast<PlayerHealthTextScript*>(scripts->getScript("PlayerHealthTextScript"));
    if (health) health->invincible = !health->invincible;
}

void armBox(unsigned box, float x, float y) {
    if (Transform* t = ecs.GetComponent<Transform>(box)) t->position = Vector2D{x, y};
    auto* scripts = ecs.GetComponent<NativeScriptComponent>(box);
    auto* fuse = scripts ? dynamic_cast<DestroyOnTimerScript*>(scripts->getScript("DestroyOnTimerScript"))
                         : nullptr;
    if (!fuse) return;
    fuse->onDamage(0xFFFFFFFFu);
    const float r = randomFraction() * 2.0f;
    fuse->fuseTime = r;
    fuse->fuseDuration = r;
}

void matchShortcuts() {
    SceneManager* scenes = getSceneManager();
    const std::vector<unsigned> players = ecs.GetEntitiesWith<PlayerController>();
    for (size_t i = 0; i < kPlayerSlots; ++i)
        if (pressed(kEliminateKeys[i]) && players.size() > i) scenes->eliminatePlayer((int)players[i]);
    if (pressed(kKey5))
        for (unsigned p : players) scenes->eliminatePlayer((int)p);
    for (size_t i = 0; i < kPlayerSlots; ++i)
        if (pressed(kInvincibleKeys[i]) && players.size() > i) toggleInvincible(players[i]);
    if (pressed(kKeyT))
        for (unsigned p : players) toggleInvincible(p);
    if (pressed(kKeyF)) scenes->requestScene("Endgame");
    if (pressed(kKeyC) && scenes->editor) spawnExplodyBoxes(*scenes->editor);
}

// Ctrl+Shift+J: shows the editor, or hides it unless the editor holds the
// hide back.
void switchEditor(Editor* editor) {
    if (editorVisible && editor && !editor->readyToHide()) return;
    editorVisible = !editorVisible;
}
}  // namespace

void handleDebugKeys(DebugKeys keys, Editor* editor) {
    if (pressed(kKeyJ)) switchEditor(editor);
    if (keys == DebugKeys::EditorSwitchOnly || getSceneManager()->currentScene != "Game") return;
    matchShortcuts();
}

void spawnExplodyBoxes(EditorRecord& editor) {
    float minX = FLT_MAX, minY = FLT_MAX, maxX = -FLT_MAX, maxY = -FLT_MAX;
    for (unsigned p : ecs.GetEntitiesWith<PlayerController>()) {
        const Transform* t = ecs.GetComponent<Transform>(p);
        if (!t) continue;
        minX = std::min(minX, t->position.x);
        minY = std::min(minY, t->position.y);
        maxX = std::max(maxX, t->position.x);
        maxY = std::max(maxY, t->position.y);
    }
    const unsigned prefab = editor.prefabToClone(kExplodyBoxPrefab);
    if (prefab == 0 || !ecs.isLive(prefab)) return;
    int spawned = 0;
    // Whole-number grid counts: the strict comparisons stop short of the maxima.
    double columns = maxX > minX ? std::ceil(((double)maxX - minX) / kGridStep) : 0.0;
    double rows = maxY > minY ? std::ceil(((double)maxY - minY) / kGridStep) : 0.0;
    // An empty or unbounded grid makes no box; a huge one is cut to the cap
    // before the loops, so the counters stay in range.
    if (!std::isfinite(columns) || !std::isfinite(rows) || columns <= 0.0 || rows <= 0.0) return;
    columns = std::min(columns, (double)maxExplodyBoxes);
    rows = std::min(rows, (double)maxExplodyBoxes);
    for (int i = 0; i < columns && spawned < maxExplodyBoxes; ++i) {
        for (int j = 0; j < rows && spawned < maxExplodyBoxes; ++j) {
            const unsigned box = ecs.cloneEntity(prefab);
            if (box == NO_ENTITY) return;
            armBox(box, minX + i * kGridStep, minY + j * kGridStep);
            ++spawned;
        }
    }
}
