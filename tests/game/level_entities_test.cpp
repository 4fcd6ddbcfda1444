// Every entity of every shipped level file taken out, renamed with two
// letters swapped, or written twice (a click, a rename or Ctrl+D on its row
// and a save in the editor, or a hand edit), in a match of gamepads. The rows
// are read from the shipped files, so a new entity in one is a new row.
//
// Whatever the file lacks, the player is never left with a level that does
// not play: either the level select's switch refuses it, or it serves. Each
// row's file is put through the switch's own reading and look for a level's
// parts in-process, which decides:
// - Refused: what the row took is named (a player spawner's slot, missing or
//   held twice; the game camera's script, missing or run twice), and the
//   level, chosen from the level select with real keys, is refused with that
//   notice and one log line; the level select goes on and answers a key.
// - Served, where a script runs the entity or looks it up: played, as the
//   next round of the match already running (after a match's last round, a
//   new match from the level select). "FIGHT!" comes, the picture is on the
//   players, who are exactly the match's, a round is won by the last one
//   standing when the developer keys knock the others out, and the round
//   after it comes with every player again, without a line told again and
//   again. The level as shipped opens the match with a round of its own.
// - Served static scenery (a wall, a picture: no script runs it or finds
//   it): the look into the file alone.
#include <GLFW/glfw3.h>
#include <rapidjson/document.h>

#include <algorithm>
#include <array>
#include <cfloat>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "game/level_start.h"
#include "game/match_world.h"
#include "game/scene_manager.h"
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
    const EntityDamage damage = info.param.damage;
    const char* named = damage == EntityDamage::Removed       ? "Removed"
                        : damage == EntityDamage::NameMisspelt ? "NameMisspelt"
                                                               : "Doubled";
    return file + "_" + named + "_" + std::to_string(info.param.pads) + "Pads";
}

// How often a row may print one line: each round start tells its own few
// lines, while a line told every frame comes hundreds of times in a row.
constexpr int kToldAtMost = 10;

// Whether an entity of a level is static scenery: it runs no script and
// carries nothing a script looks for, only a place, a picture and a body
// that never moves. Whatever else it carries is looked up: a text (the round
// writes the scores on the cards, found by name), an animation, a movement
// zone, a spawner's values, a body that moves (a pinwheel finds its turning
// body by name).
bool isScenery(const rapidjson::Value& entity) {
    static const std::set<std::string> kScenery = {"Component: BaseInfo", "Component: Transform",
                                                   "Component: Texture", "Component: RigidBody",
                                                   "Component: PolygonCollider"};
    if (!entity.IsObject()) return false;
    for (const auto& member : entity.GetObject())
        if (!kScenery.count(member.name.GetString())) return false;
    const auto body = entity.FindMember("Component: RigidBody");
    if (body == entity.MemberEnd()) return true;
    const auto moves = body->value.FindMember("isDynamic");
    return moves != body->value.MemberEnd() && moves->value.IsBool() && !moves->value.GetBool();
}

// The entities of the level file a script runs or looks up: the rows that
// are played when they serve.
std::set<std::string> lookedUp(const std::string& level) {
    rapidjson::Document document;
    document.Parse(level.c_str());
    EXPECT_TRUE(document.IsObject());
    std::set<std::string> names;
    if (!document.IsObject()) return names;
    for (const auto& member : document.GetObject())
        if (!isScenery(member.value)) names.insert(member.name.GetString());
    return names;
}

class LevelEntities : public MatchWorld, public testing::WithParamInterface<Shard> {
protected:
    void SetUp() override {
        MatchWorld::SetUp();
        shipped = useCopyOfShippedContent();
        const int count = GetParam().pads;
        setRequiredInputDevices(kPlayerSlots);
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
    std::string damaged(const std::string& entity) {
        return support::damageEntity(file(), entity, GetParam().damage);
    }
    std::string rowName(const std::string& entity) { return entity + " " + support::describe(GetParam().damage); }

    // What the level select's switch tells of the level file as it is now
    // ("ZeroHourTower.json holds no entity with the script
    // CameraController"); empty when it serves.
    // The switch's own reading of the file, and its look for each part of a
    // level, as the scene manager asks them.
    std::string switchRefusal() {
        const std::string name = GetParam().level.file;
        const SceneRead read = getSceneManager()->hooks.readScene(name, nullptr);
        if (!read.problem.empty()) return name + " " + read.problem;
        for (const ScenePart& part : kLevelParts) {
            const std::string lacking = read.lacks ? read.lacks(part) : "";
            if (!lacking.empty()) return name + " " + lacking;
        }
        return "";
    }

    // Whether the notice tells of the file lacking what the row took: the
    // entity's slot for a player spawner, else the entity or a script it
    // runs; for a doubled entity, the slot or a script held twice.
    bool namesWhatWasTaken(const std::string& told, const std::string& entity) {
        const std::string lead = std::string(GetParam().level.file) + " ";
        const bool twice = GetParam().damage == EntityDamage::Doubled;
        const int slot = support::playerSpawnerSlot(file(), entity);
        if (slot >= 0)
            return told == lead + (twice ? "has 2 player spawners" : "has no player spawner") + " for player " +
                               std::to_string(slot + 1);
        const std::string named = "\"" + entity + "\"";
        for (const std::string& script : support::scriptsOfEntity(file(), entity)) {
            const std::string lacks = twice ? "holds 2 " + script + " scripts, on " + named + " and " + named
                                            : "holds no entity with the script " + script;
            if (told == lead + lacks) return true;
        }
        return !twice && told == lead + "holds no " + entity;
    }

    // The players of the match, each once.
    void expectTheMatchsPlayers(const char* when) {
        EXPECT_EQ(players().size(), size_t(GetParam().pads)) << when;
        EXPECT_EQ(playerNames(), firstPlayers(GetParam().pads)) << when;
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

    // The row's file chosen from the level select, which the switch refuses
    // with `told`.
    void expectRefused(const std::string& entity, const std::string& told) {
        EXPECT_TRUE(namesWhatWasTaken(told, entity)) << told;
        showNotice("");
        takeStdout();
        captureStdout();
        press(GLFW_KEY_SPACE);
        runUntil([&] { return !shownNotice().empty() || scene() == "Game"; }, 3.0);
        runFrame(kMatchFrame);
        ASSERT_NO_FATAL_FAILURE(expectRefusedOnTheLevelSelect(told));
    }

    // The round that has just begun serves: "FIGHT!", the match's players,
    // the picture on them.
    void expectFight() {
        ASSERT_TRUE(runUntil([&] { return fighting(); }, 8.0)) << "no fight: " << scene();
        EXPECT_EQ(centreText(), "FIGHT!");
        expectTheMatchsPlayers("at the fight");
        runFrame(kMatchFrame);
        EXPECT_TRUE(inThePicture(playersCentre())) << "the picture is not on the players";
    }

    // The player slot with the fewest round wins, so that the match lasts.
    int fewestWins() {
        int slot = 0;
        for (int k = 1; k < GetParam().pads; ++k)
            if (rounds()->records[k].wins < rounds()->records[slot].wins) slot = k;
        return slot;
    }
    // The round running won: every player but the one with the fewest wins
    // knocked out by the developer keys (which count the players in store
    // order), the survivor scored, and the next round (with whatever the
    // level's file then holds) with every player. After the match's last
    // round, a new match from the level select.
    void winTheRound() {
        ASSERT_NE(rounds(), nullptr);
        const int keep = fewestWins();
        const std::string survivor = "Player" + std::to_string(keep + 1);
        const int winsBefore = rounds()->records[keep].wins;
        const std::vector<unsigned> order = players();
        for (size_t k = 0; k < order.size(); ++k)
            if (ecs.GetComponent<BaseInfo>(order[k])->name != survivor) debugPress(GLFW_KEY_1 + int(k));
        EXPECT_EQ(standing(), std::vector<std::string>{survivor}) << "knocked out by the developer keys";
        ASSERT_NO_FATAL_FAILURE(waitForRoundEnd(rounds()->currentRound));
        EXPECT_EQ(rounds()->records[keep].wins, winsBefore + 1) << "the last player standing did not win";
        EXPECT_EQ(support::linesOver(takeStdout(), kToldAtMost), (std::map<std::string, int>{}))
            << "told again and again";
        captureStdout();
        if (scene() == "Endgame") {
            ASSERT_NO_FATAL_FAILURE(newMatch());
        }
        ASSERT_EQ(scene(), "Game");
        runFrames(2, kMatchFrame);
        expectTheMatchsPlayers("in the next round");
        expectEachSlotsCardsAlike();
    }
    // Every score card of a slot in play (a card written twice is two) shows
    // the same score at the same place: none is left behind at the file's
    // place or score.
    void expectEachSlotsCardsAlike() {
        const char* names[] = {"asdfPlayerCard", "asdfPlayerCard2", "asdfPlayerCard3", "asdfPlayerCard4"};
        for (int slot = 0; slot < GetParam().pads; ++slot) {
            std::set<std::pair<std::string, float>> shown;
            for (unsigned id : ecs.GetEntitiesWith<TextComponent>()) {
                const BaseInfo* info = ecs.GetComponent<BaseInfo>(id);
                const Transform* at = ecs.GetComponent<Transform>(id);
                if (info && at && info->name == names[slot])
                    shown.insert({ecs.GetComponent<TextComponent>(id)->text, at->position.x});
            }
            EXPECT_LE(shown.size(), 1u) << "the cards of player " << slot + 1 << " differ";
        }
    }
    // The names of the players still standing.
    std::vector<std::string> standing() {
        std::vector<std::string> names;
        for (unsigned id : players())
            if (ecs.GetComponent<PlayerController>(id)->playerState != PlayerController::Dead)
                names.push_back(ecs.GetComponent<BaseInfo>(id)->name);
        return names;
    }
    // From the end screen, by the main menu, to a match of the level.
    void newMatch() {
        press(GLFW_KEY_ESCAPE);
        ASSERT_TRUE(reachScene("Menu")) << scene();
        press(GLFW_KEY_SPACE);
        ASSERT_NO_FATAL_FAILURE(reachTheLevelsCard());
        press(GLFW_KEY_SPACE);
        ASSERT_TRUE(reachScene("Game")) << scene();
    }

    std::map<std::string, std::string> shipped;
};

TEST_P(LevelEntities, EachRowIsRefusedOrServes) {
    reachLevelSelect();
    ASSERT_NO_FATAL_FAILURE(reachTheLevelsCard());
    const std::set<std::string> watched = lookedUp(file());
    std::vector<std::string> played;
    for (const std::string& entity : support::entityNames(file())) {
        SCOPED_TRACE(rowName(entity));
        writeLevel(damaged(entity));
        const std::string told = switchRefusal();
        if (!told.empty()) {
            ASSERT_NO_FATAL_FAILURE(expectRefused(entity, told));
        } else if (watched.count(entity)) {
            played.push_back(entity);
        }
    }
    writeLevel(file());
    press(GLFW_KEY_SPACE);
    ASSERT_TRUE(reachScene("Game")) << "the level as shipped: " << scene();
    ASSERT_NO_FATAL_FAILURE(expectFight()) << "the level as shipped";
    std::string before = "the level as shipped";
    for (const std::string& entity : played) {
        SCOPED_TRACE(rowName(entity) + ", after " + before);
        writeLevel(damaged(entity));
        ASSERT_NO_FATAL_FAILURE(winTheRound());
        ASSERT_NO_FATAL_FAILURE(expectFight());
        before = entity;
    }
    SCOPED_TRACE("the level as shipped, after " + before);
    writeLevel(file());
    winTheRound();
}

// Each level with each damage in a match of two pads, and taken out in one
// of four: the slots a match of two leaves empty (their spawners, their
// score cards) count in a match of four. A name misspelt differs from the
// file as shipped only where code looks the name up, and then as a name
// taken out does: four pads add nothing to those rows but time.
std::vector<Shard> shards() {
    std::vector<Shard> all;
    for (const ShippedLevel& level : kShippedLevels)
        for (EntityDamage damage : {EntityDamage::Removed, EntityDamage::NameMisspelt, EntityDamage::Doubled})
            all.push_back({level, damage, 2});
    for (const ShippedLevel& level : kShippedLevels) all.push_back({level, EntityDamage::Removed, 4});
    return all;
}

INSTANTIATE_TEST_SUITE_P(EachLevel, LevelEntities, testing::ValuesIn(shards()), shardName);

}  // namespace
}  // namespace level_entities
