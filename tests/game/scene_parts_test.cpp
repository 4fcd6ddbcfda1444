// Looking for a screen's part in a parsed scene file agrees with what the
// loader makes of the file: each case is loaded into the store too, and the
// part is held exactly when an entity made from it runs the script (active,
// or persistent for the round's script; a spawner spawning players).
#include <gtest/gtest.h>

#include <rapidjson/document.h>

#include <string>

#include "ecs/ecs.h"
#include "game/level_start.h"
#include "game/named_entities.h"
#include "game/scene_parts.h"
#include "game/spawner_scripts.h"
#include "game/test_world.h"
#include "reflection/scene_loader.h"

namespace {

const ScenePart kCredits{"CreditsScript"};
const ScenePart kRound{"RoundManager", "persistent RoundManager", true};

// How many entities of the store run the part's script as the part asks.
int storeRunners(const ScenePart& part) {
    int runners = 0;
    for (unsigned id : ecs.getAllEntities()) {
        const BaseInfo* info = ecs.GetComponent<BaseInfo>(id);
        NativeScriptComponent* scripts = ecs.GetComponent<NativeScriptComponent>(id);
        ScriptableEntity* script = scripts ? scripts->getScript(part.script) : nullptr;
        if (!info || !script) continue;
        if (part.persistent ? info->tag != PERSISTONSCENECHANGE : !info->active) continue;
        auto* spawner = dynamic_cast<SpawnerScript*>(script);
        if (part.accepts && !(spawner && spawner->spawnPlayer)) continue;
        ++runners;
    }
    return runners;
}

bool storeHolds(const ScenePart& part) { return storeRunners(part) > 0; }

std::string info(const std::string& members) { return R"("Component: BaseInfo": {)" + members + "}"; }
std::string scripts(const std::string& list) { return R"("Component: NativeScriptComponent": {"Scripts": )" + list + "}"; }
std::string scene(const std::string& entity, const std::string& name = "E") {
    return "{\"" + name + "\": {" + entity + "}}";
}
const std::string kShown = info(R"("name": "E", "active": true)");
const std::string kCreditsList = scripts(R"([{"CreditsScript": {}}])");
std::string spawner(const std::string& values) {
    return scene(kShown + ", " + scripts(R"([{"SpawnerScript": )" + values + "}]"));
}

struct Case {
    const char* name;
    const ScenePart& part;
    std::string text;
    bool held;
};

class SceneParts : public TestWorld {};

TEST_F(SceneParts, APartIsHeldExactlyWhenTheLoaderMakesAnEntityRunningIt) {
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
        {"player spawner", kLevelParts[0], spawner(R"({"spawnPlayer": true, "playerIndex": 2})"), true},
        {"player spawner by 1", kLevelParts[0], spawner(R"({"spawnPlayer": 1})"), true},
        {"crate spawner", kLevelParts[0], spawner(R"({"spawnPlayer": false})"), false},
        {"spawn flag not read", kLevelParts[0], spawner(R"({"spawnPlayer": "true"})"), false},
        {"spawner values no object", kLevelParts[0], spawner("true"), false},
        {"player spawner off", kLevelParts[0],
         scene(info(R"("active": false)") + ", " + scripts(R"([{"SpawnerScript": {"spawnPlayer": true}}])")), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        clearStore();
        rapidjson::Document document;
        document.Parse(c.text.c_str());
        ASSERT_FALSE(document.HasParseError()) << c.text;
        EXPECT_EQ(sceneHolds(document, c.part), c.held) << c.text;
        addSceneEntities(document, "case.json");
        EXPECT_EQ(storeHolds(c.part), c.held) << "the loader makes another thing of " << c.text;
    }
}

// The script that runs a screen runs on one entity: a file whose entity is
// written twice (a clone saved beside it under the same name, or under
// another) is told how many run it, and the loader makes that many.
TEST_F(SceneParts, AScreensScriptRunsOnExactlyOneEntity) {
    const std::string runner = kShown + ", " + kCreditsList;
    const std::string off = info(R"("name": "E", "active": false)") + ", " + kCreditsList;
    const struct {
        const char* name;
        const ScenePart& part;
        std::string text;
        int runners;
        std::string told;
    } cases[] = {
        {"once", kCredits, scene(runner), 1, ""},
        {"doubled under one key", kCredits, "{\"E\": {" + runner + "}, \"E\": {" + runner + "}}", 2,
         "holds 2 CreditsScript"},
        {"doubled under two keys", kCredits, "{\"E\": {" + runner + "}, \"F\": {" + runner + "}}", 2,
         "holds 2 CreditsScript"},
        {"three times", kCredits,
         "{\"E\": {" + runner + "}, \"E\": {" + runner + "}, \"E\": {" + runner + "}}", 3,
         "holds 3 CreditsScript"},
        {"the double switched off", kCredits, "{\"E\": {" + runner + "}, \"F\": {" + off + "}}", 1, ""},
        {"the double a template", kCredits, "{\"E\": {" + runner + "}, \"EPREFAB\": {" + runner + "}}", 1, ""},
        {"persistent doubled", kRound,
         "{\"R\": {" + info(R"("tag": "PERSISTONSCENECHANGE")") + ", " + scripts(R"([{"RoundManager": {}}])") +
             "}, \"R\": {" + info(R"("tag": "PERSISTONSCENECHANGE")") + ", " +
             scripts(R"([{"RoundManager": {}}])") + "}}",
         2, "holds 2 persistent RoundManager"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        clearStore();
        rapidjson::Document document;
        document.Parse(c.text.c_str());
        ASSERT_FALSE(document.HasParseError()) << c.text;
        EXPECT_EQ(sceneRunners(document, c.part), c.runners) << c.text;
        EXPECT_EQ(sceneLacks(document, c.part), c.told) << c.text;
        addSceneEntities(document, "case.json");
        EXPECT_EQ(storeRunners(c.part), c.runners) << "the loader makes another thing of " << c.text;
    }
}

// The entities a script finds by name: the file holds one exactly when the
// loader makes an active entity of that name with every component the
// script reads there, the one the script's own lookup then finds; what the
// file is told to lack is what the store is told to lack.
TEST_F(SceneParts, ANamedEntityIsHeldExactlyWhenTheScriptsLookupFindsIt) {
    const NamedEntities outline = {{"Outline", {"Transform", "Texture"}}};
    const ScenePart part = screenScript("CreditsScript", outline);
    auto entity = [](const std::string& key, const std::string& members) {
        return "\"" + key + "\": {" + members + "}";
    };
    const std::string runner = entity("Runner", info(R"("name": "Runner", "active": true)") + ", " + kCreditsList);
    auto with = [&runner](const std::string& entities) { return "{" + runner + ", " + entities + "}"; };
    const std::string named = info(R"("name": "Outline", "active": true)");
    const std::string transform = R"("Component: Transform": {})";
    const std::string texture = R"("Component: Texture": {})";
    const std::string whole = named + ", " + transform + ", " + texture;
    const std::string noEntity = "holds no Outline";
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
        {"no runner", "{" + entity("Outline", whole) + "}", "holds no CreditsScript"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        clearStore();
        rapidjson::Document document;
        document.Parse(c.text.c_str());
        ASSERT_FALSE(document.HasParseError()) << c.text;
        EXPECT_EQ(sceneLacks(document, part), c.told) << c.text;
        addSceneEntities(document, "case.json");
        const std::vector<unsigned> found = findNamedEntities(outline);
        const bool runs = storeHolds(part);
        EXPECT_EQ(runs && found[0] != NO_ENTITY, c.told.empty()) << "the loader makes another thing of " << c.text;
        if (runs) {
            EXPECT_EQ(lackedEntities(outline, found), c.told);
        }
    }
}

}  // namespace
