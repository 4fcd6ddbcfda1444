// Every entity of every shipped level file, taken out or renamed with two
// letters swapped (one click and a save in the editor, or a hand edit), the
// level then chosen from the level select with real keys for a match of
// gamepads. The rows are read from the shipped files, so a new entity in one
// is a new row.
//
// Whatever the file lacks, the player is never left with a level that does
// not play: either it is refused (the notice and one log line name the file
// and what it lacks: a player spawner's slot, the game camera's script; the
// level select goes on and answers a key), or the level serves: "FIGHT!"
// comes, the picture is on the players, who are exactly the match's, a round
// is won by the last one standing when the developer keys knock the others
// out, and the next round comes with every player again, without a line told
// again and again. Back on the level select through the pause menu, the next
// row.
#include <GLFW/glfw3.h>

#include <algorithm>
#include <array>
#include <cfloat>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "game/match_world.h"
#include "game/screen_notice.h"
#include "input/player_slots.h"
#include "render/opengl_renderer.h"
#include "render/texture_component.h"
#include "support/output_capture.h"
#include "support/scene_damage.h"

// A namespace of its own: the test programs are built in unity batches.
namespace level_entities {
namespace {

using support::EntityDamage;

// One shard of the rows: a level, a damage and the pads of the match.
struct Shard {
    ShippedLevel level;
    EntityDamage damage;
    int pads;
};

void PrintTo(const Shard& shard, std::ostream* out) {
    *out << shard.level.file << ", " << support::describe(shard.damage) << ", " << shard.pads << " pads";
}

std::string shardName(const testing::TestParamInfo<Shard>& info) {
    std::string file = info.param.level.file;
    file = file.substr(0, file.find('.'));
    const char* damage = info.param.damage == EntityDamage::Removed ? "Removed" : "NameMisspelt";
    return file + "_" + damage + "_" + std::to_string(info.param.pads) + "Pads";
}

// How often a row may print one line: each round start tells its own few
// lines, while a line told every frame comes hundreds of times in a row.
constexpr int kToldAtMost = 10;

class LevelEntities : public MatchWorld, public testing::WithParamInterface<Shard> {
protected:
    void SetUp() override {
        MatchWorld::SetUp();
        shipped = useCopyOfShippedContent();
        const int count = GetParam().pads;
        setRequiredInputDevices(4);
        pads.plugInAtRest(count);
        for (int j = 0; j < count; ++j) joystickCallback(j, GLFW_CONNECTED);
    }
    void TearDown() override {
        for (int j = 0; j < GetParam().pads; ++j) {
            pads.pullOut(j);
            joystickCallback(j, GLFW_DISCONNECTED);
        }
        MatchWorld::TearDown();
    }

    const std::string& file() { return shipped.at(GetParam().level.file); }
    void writeLevel(const std::string& text) { writeContentFile(GetParam().level.file, text); }

    // The players of the match, each once.
    void expectTheMatchsPlayers(const char* when) {
        EXPECT_EQ(players().size(), size_t(GetParam().pads)) << when;
        EXPECT_EQ(playerNames(), firstPlayers(GetParam().pads)) << when;
    }
    // The one player still standing; empty when not one is.
    std::string survivorName() {
        std::vector<std::string> standing;
        for (unsigned id : players())
            if (ecs.GetComponent<PlayerController>(id)->playerState != PlayerController::Dead)
                standing.push_back(ecs.GetComponent<BaseInfo>(id)->name);
        EXPECT_EQ(standing.size(), 1u) << "knocked out by the developer keys";
        return standing.size() == 1 ? standing.front() : "";
    }
    // The centre of the box around the players.
    Vector2D playersCentre() {
        Vector2D lo{FLT_MAX, FLT_MAX}, hi{-FLT_MAX, -FLT_MAX};
        for (unsigned id : players()) {
            const Vector2D at = ecs.GetComponent<Transform>(id)->position;
            lo = {std::min(lo.x, at.x), std::min(lo.y, at.y)};
            hi = {std::max(hi.x, at.x), std::max(hi.y, at.y)};
        }
        return {(lo.x + hi.x) / 2.0f, (lo.y + hi.y) / 2.0f};
    }
    // Whether the world point is in the picture the frame was drawn with.
    static bool inThePicture(const Vector2D& at) {
        const std::array<float, 16>& view = getRenderer().viewRows;
        const float x = view[0] * at.x + view[1] * at.y + view[3];
        const float y = view[4] * at.x + view[5] * at.y + view[7];
        return x >= -640.0f && x <= 640.0f && y >= -360.0f && y <= 360.0f;
    }
    std::string centreText() {
        const TextComponent* text = rounds() ? ecs.GetComponent<TextComponent>(rounds()->entity) : nullptr;
        return text ? text->text : "";
    }

    // The level select, this shard's level highlighted.
    void reachTheLevelsCard() {
        ASSERT_TRUE(reachScene("LevelSelect")) << scene();
        runFrames(30, kMatchFrame);
        if (GetParam().level.key != 0) press(GetParam().level.key);
    }

    // Whether the notice tells of the file lacking what the row took: the
    // entity's slot for a player spawner, else the entity or a script it ran.
    bool namesWhatWasTaken(const std::string& told, const std::string& entity) {
        const std::string lead = std::string(GetParam().level.file) + " ";
        const int slot = support::playerSpawnerSlot(file(), entity);
        if (slot >= 0) return told == lead + "has no player spawner for player " + std::to_string(slot + 1);
        std::vector<std::string> taken = support::scriptsOfEntity(file(), entity);
        taken.push_back(entity);
        for (const std::string& name : taken)
            if (told == lead + "holds no " + name) return true;
        return false;
    }

    // Refused: the notice names the file and what the row took, the log
    // tells it once, and the level select answers.
    void expectRefused(const std::string& entity) {
        const std::string why = shownNotice();
        EXPECT_TRUE(namesWhatWasTaken(why, entity)) << why;
        expectRefusedOnTheLevelSelect(why);
    }

    // Serving: "FIGHT!", the match's players, a round won by the last player
    // after the others are knocked out, and the next round with them all.
    void expectServing() {
        ASSERT_TRUE(runUntil([&] { return fighting(); }, 8.0)) << "no fight: " << scene();
        EXPECT_EQ(centreText(), "FIGHT!");
        expectTheMatchsPlayers("at the fight");
        runFrame(kMatchFrame);
        EXPECT_TRUE(inThePicture(playersCentre())) << "the picture is not on the players";
        for (int k = 0; k + 1 < GetParam().pads; ++k) debugPress(GLFW_KEY_1 + k);
        const std::string survivor = survivorName();
        ASSERT_NO_FATAL_FAILURE(waitForRoundEnd(0));
        ASSERT_EQ(scene(), "Game");
        EXPECT_EQ(rounds()->leaderName, survivor) << "the last player standing did not win the round";
        runFrames(2, kMatchFrame);
        expectTheMatchsPlayers("in the next round");
        EXPECT_EQ(support::linesOver(takeStdout(), kToldAtMost), (std::map<std::string, int>{})) << "told again and again";
        captureStdout();
    }

    // From a match back to the level select: the pause menu's "main menu",
    // confirmed, and "Game" on the main menu.
    void backToTheLevelSelect() {
        press(GLFW_KEY_ESCAPE);
        ASSERT_TRUE(reachScene("Pause")) << scene();
        press(GLFW_KEY_DOWN);
        press(GLFW_KEY_DOWN);
        press(GLFW_KEY_SPACE);
        ASSERT_TRUE(reachScene("MenuConfirm")) << scene();
        press(GLFW_KEY_DOWN);
        press(GLFW_KEY_SPACE);
        ASSERT_TRUE(reachScene("Menu")) << scene();
        press(GLFW_KEY_SPACE);
        reachTheLevelsCard();
    }

    std::map<std::string, std::string> shipped;
};

TEST_P(LevelEntities, TheLevelIsRefusedOrServes) {
    reachLevelSelect();
    if (GetParam().level.key != 0) press(GetParam().level.key);
    for (const std::string& entity : support::entityNames(file())) {
        SCOPED_TRACE(entity + " " + support::describe(GetParam().damage));
        showNotice("");
        takeStdout();
        captureStdout();
        writeLevel(support::damageEntity(file(), entity, GetParam().damage));
        press(GLFW_KEY_SPACE);
        runUntil([&] { return !shownNotice().empty() || scene() == "Game"; }, 3.0);
        runFrame(kMatchFrame);
        if (scene() != "Game") {
            expectRefused(entity);
        } else {
            expectServing();
            if (!HasFatalFailure()) backToTheLevelSelect();
        }
        writeLevel(file());
        if (HasFatalFailure()) return;
    }
}

// Each level with each damage in a match of two pads, and taken out in one
// of four. A name misspelt differs from the file as shipped only where code
// looks the name up, and then as a name taken out does: four pads add
// nothing to those rows but time.
std::vector<Shard> shards() {
    std::vector<Shard> all;
    for (const ShippedLevel& level : kShippedLevels)
        for (EntityDamage damage : {EntityDamage::Removed, EntityDamage::NameMisspelt})
            all.push_back({level, damage, 2});
    for (const ShippedLevel& level : kShippedLevels) all.push_back({level, EntityDamage::Removed, 4});
    return all;
}

INSTANTIATE_TEST_SUITE_P(EachLevel, LevelEntities, testing::ValuesIn(shards()), shardName);

}  // namespace
}  // namespace level_entities
