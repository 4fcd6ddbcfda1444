// A level's player spawners counted by slot in a parsed file agree with what
// the level start finds once the loader has made the file's entities, for
// every way a spawner can be written; and what the player is told of slots
// that do not have exactly one.
#include <gtest/gtest.h>

#include <rapidjson/document.h>

#include <algorithm>
#include <string>
#include <vector>

#include "game/level_spawners.h"
#include "game/test_world.h"
#include "reflection/scene_loader.h"

namespace {

// Builds the BaseInfo component member around the given member text; for example,
// info(R"("active": false)") gives "Component: BaseInfo": {"active": false}.
std::string info(const std::string& members) { return R"("Component: BaseInfo": {)" + members + "}"; }
// Wraps the given JSON array text as the Scripts member of a NativeScriptComponent member.
std::string scripts(const std::string& list) {
    return R"("Component: NativeScriptComponent": {"Scripts": )" + list + "}";
}
// An active BaseInfo named "S". Most cases share it, so their entity is switched on unless a case
// adds or replaces BaseInfo members.
const std::string kShown = info(R"("name": "S", "active": true)");
// One entity member of the file object, keyed by name; the default "S" matches the name in kShown.
std::string entity(const std::string& members, const std::string& name = "S") {
    return "\"" + name + "\": {" + members + "}";
}
// The values of a player spawner of the slot.
std::string slot(int k) { return R"({"spawnPlayer": true, "playerIndex": )" + std::to_string(k) + "}"; }
// A script list of one element: a SpawnerScript with the values.
std::string spawnerList(const std::string& values) { return scripts(R"([{"SpawnerScript": )" + values + "}]"); }
// A shown entity running a SpawnerScript with the values.
std::string spawner(const std::string& values, const std::string& name = "S") {
    return entity(kShown + ", " + spawnerList(values), name);
}

// One file shape and the player slots it should yield. Both readings expect the same slots: the
// count from the parsed document and the sorted slots the level start finds after loading.
struct Case {
    const char* name;
    std::string members;  // the file's entity members
    std::vector<int> slots;
};

class LevelSpawners : public TestWorld {};

TEST_F(LevelSpawners, TheSlotsCountedInAFileAreThoseTheLevelStartFindsOnceItIsLoaded) {
    // The cases cover written spawners with their expected counts. The flag 1 counts as true, but
    // the string "true" does not. A string playerIndex expects slot 0. An out-of-range slot such
    // as 7 is counted as written. "PREFAB" names are not counted.
    const Case cases[] = {
        {"four in slot order",
         spawner(slot(0), "A") + ", " + spawner(slot(1), "B") + ", " + spawner(slot(2), "C") + ", " +
             spawner(slot(3), "D"),
         {0, 1, 2, 3}},
        {"one slot twice", spawner(slot(1), "A") + ", " + spawner(slot(1), "B"), {1, 1}},
        {"as written", spawner(slot(2)), {2}},
        {"slot out of range", spawner(slot(7)), {7}},
        {"crate spawner", spawner(R"({"spawnPlayer": false, "playerIndex": 2})"), {}},
        {"spawn flag by 1", spawner(R"({"spawnPlayer": 1, "playerIndex": 3})"), {3}},
        {"spawn flag not read", spawner(R"({"spawnPlayer": "true", "playerIndex": 3})"), {}},
        {"slot not read", spawner(R"({"spawnPlayer": true, "playerIndex": "2"})"), {0}},
        {"values no object", spawner("true"), {}},
        {"switched off", entity(info(R"("active": false)") + ", " + spawnerList(slot(2))), {}},
        {"activity not read", entity(info(R"("active": "no")") + ", " + spawnerList(slot(2))), {2}},
        {"no BaseInfo", entity(spawnerList(slot(2))), {}},
        {"BaseInfo no object, then off",
         entity(R"("BaseInfo": 5, )" + info(R"("active": false)") + ", " + spawnerList(slot(2))), {}},
        {"second BaseInfo not read", entity(kShown + ", " + info(R"("active": false)") + ", " + spawnerList(slot(2))),
         {2}},
        {"BaseInfo named as a template",
         entity(info(R"("name": "SPREFAB", "active": true)") + ", " + spawnerList(slot(2))), {}},
        {"member named as a template", spawner(slot(2), "SpawnPREFAB"), {}},
        {"entity no object", R"("S": [1])", {}},
        {"script list named bare",
         entity(kShown + R"(, "NativeScriptComponent": {"Scripts": [{"SpawnerScript": )" + slot(2) + "}]}"), {2}},
        {"script list misspelt",
         entity(kShown + R"(, "Component: NativeScriptComponnet": {"Scripts": [{"SpawnerScript": )" + slot(2) + "}]}"),
         {}},
        {"script list no object", entity(kShown + R"(, "Component: NativeScriptComponent": [])"), {}},
        {"second script list not read",
         entity(kShown + ", " + scripts(R"([{"BoxScript": {}}])") + ", " + spawnerList(slot(2))), {}},
        {"list no array", entity(kShown + ", " + scripts(R"({"SpawnerScript": )" + slot(2) + "}")), {}},
        {"element no object, then the spawner",
         entity(kShown + ", " + scripts(R"(["SpawnerScript", {"SpawnerScript": )" + slot(2) + "}]")), {2}},
        {"name misspelt", entity(kShown + ", " + scripts(R"([{"SpawnerSrcipt": )" + slot(2) + "}]")), {}},
        // The loader reads every SpawnerScript of a list into the first.
        {"second spawner's slot read into the first",
         entity(kShown + ", " +
                scripts(R"([{"SpawnerScript": )" + slot(0) + R"(}, {"SpawnerScript": {"playerIndex": 3}}])")),
         {3}},
        {"crate spawner made a player spawner by a second",
         entity(kShown + ", " +
                scripts(R"([{"SpawnerScript": {"spawnPlayer": false}}, {"SpawnerScript": )" + slot(1) + "}]")),
         {1}},
        {"two in one element",
         entity(kShown + ", " +
                scripts(R"([{"SpawnerScript": )" + slot(0) + R"(, "SpawnerScript": )" + slot(2) + "}]")),
         {2}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Emptied before each case, so the store holds only the entities of this case's file.
        clearStore();
        // The members inside braces form the whole file object, holding one entity or several.
        const std::string text = "{" + c.members + "}";
        rapidjson::Document document;
        document.Parse(text.c_str());
        // An unparsed document would make both comparisons below meaningless, so the case stops
        // here.
        ASSERT_FALSE(document.HasParseError()) << text;
        // Compared unsorted, so the file count must give the slots in the order each case lists
        // them.
        EXPECT_EQ(fileSpawnerSlots(document), c.slots) << text;
        // The loader's messages about malformed members are captured and dropped so the test
        // output stays readable.
        testing::internal::CaptureStderr();
        addSceneEntities(document, "case.json");
        testing::internal::GetCapturedStderr();
        // Sorted before comparing, so only which slots the store holds matters, not the order it
        // yields them in.
        std::vector<int> found = storeSpawnerSlots();
        std::sort(found.begin(), found.end());
        EXPECT_EQ(found, c.slots) << "the loader makes another thing of " << text;
    }
}

// The message is empty when slots 0 to 3 each have exactly one spawner; other values such as 7 or
// -1 are ignored. Slots are told as players 1-4, surpluses first and missing slots last; for
// example {0, 0, 2, 3} names two for player 1 and none for player 2.
TEST(LevelSpawnerSlots, EachSlotWithoutExactlyOneIsToldOneToFour) {
    const struct {
        std::vector<int> slots;
        const char* told;
    } cases[] = {
        {{0, 1, 2, 3}, ""},
        {{3, 1, 0, 2}, ""},
        {{0, 1, 2, 3, 7, -1}, ""},
        {{}, "holds no player spawner"},
        {{0, 2, 3}, "has no player spawner for player 2"},
        {{2, 3}, "has no player spawner for players 1 and 2"},
        {{3}, "has no player spawner for players 1, 2 and 3"},
        {{7}, "has no player spawner for players 1, 2, 3 and 4"},
        {{0, 1, 2, 3, 0}, "has 2 player spawners for player 1"},
        {{0, 0, 2, 3}, "has 2 player spawners for player 1 and no player spawner for player 2"},
        {{0, 1, 1, 1, 3, 3}, "has 3 player spawners for player 2, 2 player spawners for player 4 and no player "
                             "spawner for player 3"},
    };
    // The slot vector is printed on failure to show which case failed.
    for (const auto& c : cases) EXPECT_EQ(spawnerSlotsLack(c.slots), c.told) << testing::PrintToString(c.slots);
}

}  // namespace
