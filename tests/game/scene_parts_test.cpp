// Looking for a screen's or a level's part in a parsed scene file agrees with
// looking for it in the store the loader makes of the file: each case is
// loaded into the store too, and the part is held exactly when an entity
// made from it runs the script (active, or persistent for the round's
// script), both looks telling the same.
#include <gtest/gtest.h>

#include <rapidjson/document.h>

#include <string>

#include "ecs/ecs.h"
#include "game/level_start.h"
#include "game/named_entities.h"
#include "game/scene_parts.h"
#include "game/test_world.h"
#include "input/player_slots.h"
#include "reflection/scene_loader.h"

namespace {

// The script that runs the credits screen, held only by an active entity that runs it.
const ScenePart kCredits{"CreditsScript"};
// The round's script; the "persistent, off" case below shows it is held by an entity tagged
// PERSISTONSCENECHANGE even when that entity is switched off.
const ScenePart kRound{"RoundManager", true};

// The BaseInfo member of an entity, e.g. info(R"("active": false)") gives "Component: BaseInfo":
// {"active": false}; callers join members with ", " themselves.
std::string info(const std::string& members) { return R"("Component: BaseInfo": {)" + members + "}"; }
// The script component member with `list` as its "Scripts" value, written as given, so a case can
// pass a list that is no array.
std::string scripts(const std::string& list) { return R"("Component: NativeScriptComponent": {"Scripts": )" + list + "}"; }
// A file of one entity under the key `name`; the key is not the BaseInfo name, which only
// `entity`'s own BaseInfo gives (a key ending in PREFAB is what the "prefab's name" case tests).
std::string scene(const std::string& entity, const std::string& name = "E") {
    return "{\"" + name + "\": {" + entity + "}}";
}
// An entity named "E" and switched on, the start of most cases.
const std::string kShown = info(R"("name": "E", "active": true)");
const std::string kCreditsList = scripts(R"([{"CreditsScript": {}}])");
// `part` is a reference, so it must name one of the namespace-scope parts (or a local that
// outlives the array); `held` is what both the file look and the store look must say.
struct Case {
    const char* name;
    const ScenePart& part;
    std::string text;
    bool held;
};

// Each case goes through load() first, so the document and the store always describe the same
// text.
class SceneParts : public TestWorld {
protected:
    // The case's text parsed into `document`, and the store emptied and made
    // of it by the loader, as a program of its own loads the file.
    void load(const std::string& text) {
        // Emptied first: entities left from the previous case would otherwise be counted by
        // storeRunners and storeLacks.
        clearStore();
        document.Parse(text.c_str());
        // A fatal assertion in a void helper only returns from it, so callers wrap load() in
        // ASSERT_NO_FATAL_FAILURE to stop the test instead of reading a stale document.
        ASSERT_FALSE(document.HasParseError()) << text;
        addSceneEntities(document, "case.json");
    }

    // Kept as a member so sceneRunners and sceneLacks read the very parse the loader made the
    // store from.
    rapidjson::Document document;
};

TEST_F(SceneParts, APartIsHeldExactlyWhenTheLoaderMakesAnEntityRunningIt) {
    // The rules these cases fix: "active" false or 0 switches off, 1 or a string leaves the entity
    // on; only the first of duplicate keys is read; a bare component name is read, a misspelt one
    // is not; a script list element that is no object is skipped, values that are no object still
    // run; a tag of a number counts as persistent, an unknown string does not.
    const Case cases[] = {
        {"as written", kCredits, scene(kShown + ", " + kCreditsList), true},
        {"emptied", kCredits, "{}", false},
        {"misspelt", kCredits, scene(kShown + ", " + scripts(R"([{"CreditsScirpt": {}}])")), false},
        {"switched off", kCredits, scene(info(R"("active": false)") + ", " + kCreditsList), false},
        {"switched off by 0", kCredits, scene(info(R"("active": 0)") + ", " + kCreditsList), false},
        {"on by 1", kCredits, scene(info(R"("active": 1)") + ", " + kCreditsList), true},
        {"activity not read", kCredits, scene(info(R"("active": "no")") + ", " + kCreditsList), true},
        {"no BaseInfo", kCredits, scene(kCreditsList), false},
        {"BaseInfo no object, then off", kCredits,
         scene(R"("BaseInfo": 5, )" + info(R"("active": false)") + ", " + kCreditsList), false},
        {"second BaseInfo not read", kCredits,
         scene(kShown + ", " + info(R"("active": false)") + ", " + kCreditsList), true},
        {"component named bare", kCredits, scene(kShown + R"(, "NativeScriptComponent": {"Scripts": [{"CreditsScript": {}}]})"),
         true},
        {"component misspelt", kCredits,
         scene(kShown + R"(, "Component: NativeScriptComponnet": {"Scripts": [{"CreditsScript": {}}]})"), false},
        {"component no object", kCredits, scene(kShown + R"(, "Component: NativeScriptComponent": [])"), false},
        {"second script list not read", kCredits,
         scene(kShown + ", " + scripts(R"([{"ControlsScript": {}}])") + ", " + kCreditsList), false},
        {"list no array", kCredits, scene(kShown + ", " + scripts(R"({"CreditsScript": {}})")), false},
        {"element no object, then the script", kCredits,
         scene(kShown + ", " + scripts(R"(["CreditsScript", {"CreditsScript": {}}])")), true},
        {"values no object", kCredits, scene(kShown + ", " + scripts(R"([{"CreditsScript": 3}])")), true},
        {"entity no object", kCredits, R"({"E": [1]})", false},
        {"prefab's name", kCredits, scene(kShown + ", " + kCreditsList, "CreditsPREFAB"), false},
        {"persistent, off", kRound,
         scene(info(R"("tag": "PERSISTONSCENECHANGE", "active": false)") + ", " + scripts(R"([{"RoundManager": {}}])")),
         true},
        {"persistent by number", kRound, scene(info(R"("tag": 4)") + ", " + scripts(R"([{"RoundManager": {}}])")), true},
        {"not persistent", kRound, scene(info(R"("tag": "UI")") + ", " + scripts(R"([{"RoundManager": {}}])")), false},
        {"kind not read", kRound, scene(info(R"("tag": "KEPT")") + ", " + scripts(R"([{"RoundManager": {}}])")),
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Stops the test at the first text that does not parse, so later cases are never checked
        // against an old document.
        ASSERT_NO_FATAL_FAILURE(load(c.text));
        // Only whether any entity runs the part is compared here; exact counts are the next test's
        // concern.
        EXPECT_EQ(sceneRunners(document, c.part) > 0, c.held) << c.text;
        // The same answer must come from the entities addSceneEntities made, so the file check and
        // the loader agree on each rule above.
        EXPECT_EQ(storeRunners(c.part) > 0, c.held) << "the loader makes another thing of " << c.text;
    }
}

// The script that runs a screen runs once: a file whose entity is written
// twice (a clone saved beside it under the same name, or under another), or
// whose entity lists the script twice, is told how many run it and on which
// entities, by the names the entity list shows; the loader makes that many.
// A file where none runs it is told why for each entity that has it.
TEST_F(SceneParts, AScreensScriptRunsOnExactlyOneEntity) {
    const std::string runner = kShown + ", " + kCreditsList;
    // `off` and `offF` are switched-off runners named "E" and "F", for the notice that lists every
    // inactive entity holding the script.
    const std::string off = info(R"("name": "E", "active": false)") + ", " + kCreditsList;
    const std::string offF = info(R"("name": "F", "active": false)") + ", " + kCreditsList;
    // One entity whose list names CreditsScript twice, told as "on \"E\" twice" rather than by two
    // names.
    const std::string twice = kShown + ", " + scripts(R"([{"CreditsScript": {}}, {"CreditsScript": {}}])");
    // A RoundManager entity with BaseInfo name `name` and tag `tag`; the "not persistent" case
    // shows the tag is told as the entity's Type.
    auto round = [](const char* name, const char* tag) {
        return info(std::string(R"("name": ")") + name + R"(", "tag": ")" + tag + "\"") + ", " +
               scripts(R"([{"RoundManager": {}}])");
    };
    // The `told` text names entities by their BaseInfo name, not their key: "doubled under two
    // keys" keys the second runner "F" yet is told "on \"E\" and \"E\"". A switched-off double or
    // one keyed EPREFAB is not counted, so those files serve with one runner.
    const struct {
        const char* name;
        const ScenePart& part;
        std::string text;
        int runners;
        std::string told;
    } cases[] = {
        {"once", kCredits, scene(runner), 1, ""},
        {"doubled under one key", kCredits, "{\"E\": {" + runner + "}, \"E\": {" + runner + "}}", 2,
         "holds 2 CreditsScript scripts, on \"E\" and \"E\""},
        {"doubled under two keys", kCredits, "{\"E\": {" + runner + "}, \"F\": {" + runner + "}}", 2,
         "holds 2 CreditsScript scripts, on \"E\" and \"E\""},
        {"three times", kCredits,
         "{\"E\": {" + runner + "}, \"E\": {" + runner + "}, \"E\": {" + runner + "}}", 3,
         "holds 3 CreditsScript scripts, on \"E\", \"E\" and \"E\""},
        {"twice in one list", kCredits, "{\"E\": {" + twice + "}}", 2, "holds 2 CreditsScript scripts, on \"E\" twice"},
        {"twice in one list, and once more", kCredits, "{\"E\": {" + twice + "}, \"G\": {" + runner + "}}", 3,
         "holds 3 CreditsScript scripts, on \"E\" twice and \"E\""},
        {"switched off", kCredits, "{\"E\": {" + off + "}}", 0,
         "holds no active entity with the script CreditsScript: \"E\" is not active"},
        {"both switched off", kCredits, "{\"E\": {" + off + "}, \"F\": {" + offF + "}}", 0,
         "holds no active entity with the script CreditsScript: \"E\" and \"F\" are not active"},
        {"none", kCredits, "{\"E\": {" + kShown + "}}", 0, "holds no entity with the script CreditsScript"},
        {"the double switched off", kCredits, "{\"E\": {" + runner + "}, \"F\": {" + off + "}}", 1, ""},
        {"the double a template", kCredits, "{\"E\": {" + runner + "}, \"EPREFAB\": {" + runner + "}}", 1, ""},
        {"persistent doubled", kRound,
         "{\"R\": {" + round("R", "PERSISTONSCENECHANGE") + "}, \"S\": {" + round("S", "PERSISTONSCENECHANGE") +
             "}}",
         2, "holds 2 RoundManager scripts, on \"R\" and \"S\""},
        {"not persistent", kRound, "{\"R\": {" + round("R", "MAP") + "}, \"S\": {" + round("S", "UI") + "}}", 0,
         "holds no persistent entity with the script RoundManager: \"R\" has Type MAP and \"S\" has Type UI"},
        {"one of two persistent", kRound,
         "{\"R\": {" + round("R", "PERSISTONSCENECHANGE") + "}, \"S\": {" + round("S", "FOLDER") + "}}", 1, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_NO_FATAL_FAILURE(load(c.text));
        // The exact count of entities running the part in the parsed file, e.g. 3 for "twice in
        // one list, and once more" (two on E, one keyed G).
        EXPECT_EQ(sceneRunners(document, c.part), c.runners) << c.text;
        // Empty exactly when the part is held once; otherwise the text after the file's name in a
        // notice.
        EXPECT_EQ(sceneLacks(document, c.part), c.told) << c.text;
        EXPECT_EQ(storeRunners(c.part), c.runners) << "the loader makes another thing of " << c.text;
        // The store's account must match word for word, so a notice reads the same whichever look
        // produced it.
        EXPECT_EQ(storeLacks(c.part), c.told) << "the store is told another thing of " << c.text;
    }
}

// The entities a script finds by name: the file holds one exactly when the
// loader makes an active entity of that name with every component the
// script reads there, the one the script's own lookup then finds; what the
// file is told to lack is what the store is told to lack.
TEST_F(SceneParts, ANamedEntityIsHeldExactlyWhenTheScriptsLookupFindsIt) {
    // One row: the entity named "Outline" must carry a Transform and a Texture.
    const NamedEntities outline = {{"Outline", {"Transform", "Texture"}}};
    // A part that needs both the CreditsScript runner and the Outline row, so sceneLacks reports
    // either lack.
    const ScenePart part = screenScript("CreditsScript", outline);
    auto entity = [](const std::string& key, const std::string& members) {
        return "\"" + key + "\": {" + members + "}";
    };
    // Every case but "no runner" holds this runner, so what is told is about Outline alone.
    const std::string runner = entity("Runner", info(R"("name": "Runner", "active": true)") + ", " + kCreditsList);
    auto with = [&runner](const std::string& entities) { return "{" + runner + ", " + entities + "}"; };
    const std::string named = info(R"("name": "Outline", "active": true)");
    const std::string transform = R"("Component: Transform": {})";
    const std::string texture = R"("Component: Texture": {})";
    const std::string whole = named + ", " + transform + ", " + texture;
    // Told when no active entity bears the name; "switched off" gets this, not noParts, so an
    // inactive namesake does not count at all.
    const std::string noEntity = "holds no Outline";
    // Told when a namesake exists but none has every component; a bare "Texture" key is accepted,
    // one that is no object is not.
    const std::string noParts = "holds no Outline with a Transform and a Texture";
    const struct {
        const char* name;
        std::string text;
        std::string told;  // empty: held
    } cases[] = {
        {"as written", with(entity("Outline", whole)), ""},
        {"removed", with(entity("Other", info(R"("name": "Other")") + ", " + transform + ", " + texture)), noEntity},
        {"name misspelt", with(entity("Otuline", info(R"("name": "Otuline")") + ", " + transform + ", " + texture)),
         noEntity},
        {"named by its BaseInfo, not its key", with(entity("Frame", whole)), ""},
        {"switched off", with(entity("Outline", info(R"("name": "Outline", "active": false)") + ", " + transform +
                                                    ", " + texture)),
         noEntity},
        {"without a Texture", with(entity("Outline", named + ", " + transform)), noParts},
        {"Texture no object", with(entity("Outline", named + ", " + transform + R"(, "Component: Texture": 1)")),
         noParts},
        {"Texture named bare", with(entity("Outline", named + ", " + transform + R"(, "Texture": {})")), ""},
        {"Texture misspelt", with(entity("Outline", named + ", " + transform + R"(, "Component: Textrue": {})")),
         noParts},
        {"a second of the name whole", with(entity("Outline", named + ", " + transform) + ", " + entity("O2", whole)),
         ""},
        {"prefab's key", with(entity("OutlinePREFAB", whole)), noEntity},
        {"name in a second BaseInfo not read",
         with(entity("Outline", info(R"("name": "Other")") + ", " + named + ", " + transform + ", " + texture)),
         noEntity},
        {"no runner", "{" + entity("Outline", whole) + "}", "holds no entity with the script CreditsScript"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_NO_FATAL_FAILURE(load(c.text));
        EXPECT_EQ(sceneLacks(document, part), c.told) << c.text;
        // One id per row of `outline`, NO_ENTITY where the lookup finds none.
        const std::vector<unsigned> found = findNamedEntities(outline);
        const bool runs = storeRunners(part) > 0;
        // The store serves only when the runner is made and Outline is found, e.g. "a second of
        // the name whole" is served by the entity keyed O2 even though the first lacks its
        // Texture.
        EXPECT_EQ(runs && found[0] != NO_ENTITY, c.told.empty()) << "the loader makes another thing of " << c.text;
        // Without a runner the told text is about the script, which lackedEntities does not
        // produce, so it is only compared when the script would run.
        if (runs) {
            EXPECT_EQ(lackedEntities(outline, found), c.told);
        }
        EXPECT_EQ(storeLacks(part), c.told) << "the store is told another thing of " << c.text;
    }
}

// Of several entities bearing a row's name, those that serve it (active,
// every component) are the candidates, and the last of them in store order
// (the file's order) is found: a namesake that does not serve is passed
// over wherever it stands.
TEST_F(SceneParts, OfTheNamesakesThatServeARowTheLastIsFound) {
    const NamedEntities outline = {{"Outline", {"Transform", "Texture"}}};
    // A namesake that serves; `bare` lacks its Texture, `off` is switched off.
    const std::string whole = info(R"("name": "Outline", "active": true)") +
                              R"(, "Component: Transform": {}, "Component: Texture": {})";
    const std::string bare = info(R"("name": "Outline", "active": true)") + R"(, "Component: Transform": {})";
    const std::string off = info(R"("name": "Outline", "active": false)") +
                            R"(, "Component: Transform": {}, "Component: Texture": {})";
    const struct {
        const char* name;
        std::vector<std::string> namesakes;  // in file order
        // An index into `namesakes`, so into the entities made, counted in file order.
        int found;                           // the index of the one found; -1 none
    } cases[] = {
        {"two that serve", {whole, whole}, 1},
        {"three that serve", {whole, whole, whole}, 2},
        {"one that serves, then one without its Texture", {whole, bare}, 0},
        {"one without its Texture, then one that serves", {bare, whole}, 1},
        {"one that serves, then one switched off", {whole, off}, 0},
        {"two that serve around one switched off", {whole, off, whole}, 2},
        {"none that serves", {bare, off}, -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::string text;
        for (const std::string& body : c.namesakes)
            text += std::string(text.empty() ? "" : ", ") + "\"Outline\": {" + body + "}";
        ASSERT_NO_FATAL_FAILURE(load("{" + text + "}"));
        std::vector<unsigned> made;
        for (unsigned id : ecs.getAllEntities())
            if (ecs.GetComponent<BaseInfo>(id) && ecs.GetComponent<BaseInfo>(id)->name == "Outline") made.push_back(id);
        // Checked before indexing: `made[c.found]` only names the right entity if each duplicate
        // key became an entity, in file order.
        ASSERT_EQ(made.size(), c.namesakes.size());
        // E.g. {whole, off, whole} finds made[2]: the switched-off one between is passed over and
        // the last that serves wins.
        EXPECT_EQ(findNamedEntities(outline)[0], c.found < 0 ? NO_ENTITY : made[c.found]);
    }
}

// A level's parts are told alike of its file and of the store the loader
// makes of it: a player spawner for each slot, the game camera on one
// entity.
TEST_F(SceneParts, ALevelsPartsAreToldAlikeOfItsFileAndOfItsStore) {
    // A spawner keyed and named "S<slot>"; `values` is passed as written, so a case can give
    // values that are no object.
    auto spawner = [](int slot, const std::string& values, const std::string& active = "true") {
        const std::string key = "S" + std::to_string(slot);
        return "\"" + key + "\": {" + info(R"("name": ")" + key + R"(", "active": )" + active) + ", " +
               scripts(R"([{"SpawnerScript": )" + values + "}]") + "}";
    };
    // One spawner per slot, with playerIndex equal to the slot, each followed by ", " so a camera
    // member can come after.
    auto players = [&spawner](const std::string& flag, const std::string& active = "true") {
        std::string text;
        for (int slot = 0; slot < kPlayerSlots; ++slot)
            text += spawner(slot, R"({"spawnPlayer": )" + flag + R"(, "playerIndex": )" + std::to_string(slot) + "}",
                            active) + ", ";
        return text;
    };
    // The BaseInfo name is "Cam" whatever the key, so a double keyed "Cam2" is still told as on
    // "Cam" and "Cam".
    auto camera = [](const std::string& key, const std::string& active = "true") {
        return "\"" + key + "\": {" + info(R"("name": "Cam", "active": )" + active) + ", " +
               scripts(R"([{"CameraController": {}}])") + "}";
    };
    const std::string served = players("true");
    // "one slot alone" holds only playerIndex 2 and is told players 1, 2 and 4 are missing, so the
    // notice counts players from one. A spawnPlayer of 1 counts, false or the string "true" does
    // not.
    const struct {
        const char* name;
        std::string members;
        std::string told;
    } cases[] = {
        {"as written", served + camera("Cam"), ""},
        {"spawn flags by 1", players("1") + camera("Cam"), ""},
        {"one slot alone", spawner(2, R"({"spawnPlayer": true, "playerIndex": 2})") + ", " + camera("Cam"),
         "has no player spawner for players 1, 2 and 4"},
        {"crate spawners", players("false") + camera("Cam"), "holds no player spawner"},
        {"spawn flags not read", players(R"("true")") + camera("Cam"), "holds no player spawner"},
        {"spawners switched off", players("true", "false") + camera("Cam"), "holds no player spawner"},
        {"spawner values no object", spawner(0, "true") + ", " + camera("Cam"), "holds no player spawner"},
        {"no camera", served + R"("Other": {)" + info(R"("name": "Other")") + "}",
         "holds no entity with the script CameraController"},
        {"camera switched off", served + camera("Cam", "false"),
         "holds no active entity with the script CameraController: \"Cam\" is not active"},
        {"camera doubled", served + camera("Cam") + ", " + camera("Cam"),
         "holds 2 CameraController scripts, on \"Cam\" and \"Cam\""},
        {"camera doubled under two keys", served + camera("Cam") + ", " + camera("Cam2"),
         "holds 2 CameraController scripts, on \"Cam\" and \"Cam\""},
        {"camera doubled, the double off", served + camera("Cam") + ", " + camera("Cam", "false"), ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gives bare members; the braces make them one file.
        const std::string text = "{" + c.members + "}";
        ASSERT_NO_FATAL_FAILURE(load(text));
        // Only what is told is compared; a level part has no single runner count to check.
        EXPECT_EQ(sceneLacks(document, kLevelParts), c.told) << text;
        EXPECT_EQ(storeLacks(kLevelParts), c.told) << "the store is told another thing of " << text;
    }
}

}  // namespace
