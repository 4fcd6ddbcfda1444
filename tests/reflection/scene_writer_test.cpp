// The scene and prefab file writer: the checked-in golden scene, entity
// selection, script lists, texture names, non-finite values, merge mode and
// writes that must leave the old file alone.
#include "scene_fixture.h"

#include "audio/audio_component.h"
#include "ecs/base_info.h"
#include "ecs/transform.h"
#include "game/menu_button.h"
#include "game/movement_zone_component.h"
#include "game/player_controller.h"
#include "game/player_fist.h"
#include "game/powerup_component.h"
#include "game/random_spawner.h"
#include "logic/logic.h"
#include "physics/collider.h"
#include "physics/rigid_body.h"
#include "platform/content_file.h"
#include "reflection/atomic_file.h"
#include "reflection/scene_loader.h"
#include "reflection/scene_writer.h"
#include "render/particle_emitter.h"
#include "render/texture_component.h"

#include <rapidjson/document.h>

#include <cmath>
#include <filesystem>
#include <functional>
#include <limits>

namespace {

// Finds the entity's script registered as "SceneTestScript" through its NativeScriptComponent and
// casts it to that type. An entity with no NativeScriptComponent gives null, and the callers below
// dereference the result, so they only use it on entities that had this script added.
SceneTestScript* firstTestScript(unsigned id) {
    auto* scripts = ecs.GetComponent<NativeScriptComponent>(id);
    return scripts ? static_cast<SceneTestScript*>(scripts->getScript("SceneTestScript")) : nullptr;
}

// A player-like entity with a sprite, a body, sounds and scripts.
void buildPlayer() {
    // The quotes and the space in the name go into the golden text too, so its exact comparison
    // also covers how an entity name is written as a JSON key.
    const unsigned id = makeEntity("Player \"One\"");
    ecs.GetComponent<BaseInfo>(id)->tag = FIST;
    Transform* t = ecs.AddComponent<Transform>(id);
    t->position = {10.0f, -20.5f};
    t->size = {140.0f, 140.0f};
    t->rotation = 0.1f;
    RigidBody* body = ecs.AddComponent<RigidBody>(id);
    body->velocity = {1.0f, -3.0f};
    body->mass = 2.0f;
    body->angularVelocity = 0.25f;
    body->fixedRotation = true;
    ecs.AddComponent<PolygonCollider>(id)->setBox(70.0f, 35.0f);
    ecs.AddComponent<CircleCollider>(id)->radius = 35.5f;
    Texture* texture = ecs.AddComponent<Texture>(id);
    texture->textureID = 1;
    texture->index = 2;
    // Two flags are set at once, so the golden text holds a combined flag value rather than a
    // single one.
    texture->flags = NO_TEXTURE | NON_DIAGETIC;
    texture->alpha = 0.5f;
    texture->layer = -3;
    texture->tint = {0.25f, 0.5f, 0.75f, 1.0f};
    Animation* animation = ecs.AddComponent<Animation>(id);
    animation->maxStep = 4;
    animation->isPlaying = true;
    Audio* audio = ecs.AddComponent<Audio>(id);
    audio->Sounds.resize(2);
    audio->Sounds[0].source = "Jump";
    audio->Sounds[1].source = "Punch";
    // Only the second sound is spatial and has a position, so the two list entries differ in more
    // than their source.
    audio->Sounds[1].isSpatial = true;
    audio->Sounds[1].soundPos = {3.0f, 4.0f};
    // Only SceneTestScript's fields are changed through firstTestScript; PlainTestScript keeps its
    // defaults.
    ecs.addScript(id, "SceneTestScript");
    ecs.addScript(id, "PlainTestScript");
    SceneTestScript* script = firstTestScript(id);
    script->count = -3;
    script->values = {1.0f, 2.5f};
}

// Emitters, a circle, a text line and a logic root.
void buildEffects() {
    const unsigned id = makeEntity("Effects");
    ecs.AddComponent<Transform>(id);
    ParticleEmitter* particles = ecs.AddComponent<ParticleEmitter>(id);
    particles->layer = 2;
    particles->particleProps.fadeStyle = PARTICLE_FADE_STYLE::FADE_IN_OUT;
    // After the load, the emitter's rotateStyle is expected to read INITIAL_VELOCITY_AND_SPIN, not
    // the ZERO set here, while the re-saved text still equals the golden one.
    particles->particleProps.rotateStyle = PARTICLE_ROTATE_STYLE::ZERO;
    particles->particleProps.r = 0.1f;
    particles->emitByDefault = false;
    ecs.AddComponent<EmoteEmitter>(id)->position = {0.0f, 60.0f};
    TextComponent* text = ecs.AddComponent<TextComponent>(id);
    // The text holds quotes, a newline and a backslash, which the writer must escape and the
    // loader must turn back; the check after the load compares the exact string.
    text->text = "Hi \"there\"\n\\";
    text->font = Baloo;
    text->positionOffset = {5.0f, -5.0f};
    ecs.AddComponent<Logic>(id)->parentID = 5;
}

// The game's own components on one entity.
void buildGameComponents() {
    const unsigned id = makeEntity("Gameplay");
    // The group is set in two places and kept in step: BaseInfo.group names group 4, and
    // ecs.groups[4] lists the entity.
    ecs.GetComponent<BaseInfo>(id)->group = 4;
    ecs.groups[4].push_back(id);
    PlayerController* player = ecs.AddComponent<PlayerController>(id);
    player->playerState = PlayerController::Hitstun;
    player->health = 2;
    ecs.AddComponent<PlayerFist>(id)->fistAdjustment = 0.5f;
    ecs.AddComponent<MenuButton>(id)->selected = true;
    ecs.AddComponent<MovementZoneComponent>(id)->magnitude = 1.5f;
    RandomSpawner* spawner = ecs.AddComponent<RandomSpawner>(id);
    spawner->prefabPool = {"Box", "Crate"};
    ecs.AddComponent<PowerupComponent>(id)->powerup = Effect::HPHeal;
}

} // namespace

// Builds three entities with a spread of components and compares the writer's output with the
// checked-in golden file, both as returned text and on disk. It then empties the store, loads the
// file back, spot-checks values and saves once more to the same golden text.
TEST_F(SceneFileTest, GoldenSceneIsWrittenExactlyAndLoadsBack) {
    buildPlayer();
    buildEffects();
    buildGameComponents();
    // An empty read would make every comparison below meaningless, so a missing golden file fails
    // here.
    const std::string golden = readFile(support::testData("reflection", "golden_scene.json"));
    ASSERT_FALSE(golden.empty());

    // After the path, the arguments are the entity (-1 for the whole scene), merge, and whether
    // spawned entities are included, as the other tests here use them. The return is the text
    // written, or "" when the save is refused.
    const std::string text = saveEntities("bin/content/golden.json", -1, false, false);
    EXPECT_EQ(text, golden);
    EXPECT_EQ(readFile("bin/content/golden.json"), golden);

    // The store is emptied by queueing every entity and flushing, and then the group lists are
    // cleared, so the loaded scene is not mixed with the group list made by buildGameComponents.
    for (unsigned id : ecs.getAllEntities()) ecs.destroyQueue.push_back(id);
    ecs.flushDestroyQueue();
    ecs.groups.clear();
    // loadScene takes the bare file name and reads the file just saved under bin/content.
    ASSERT_TRUE(loadScene("golden.json", editor.get()));
    ASSERT_EQ(ecs.getAllEntities().size(), 3u);
    // Indices 0 and 1 rely on getAllEntities listing the loaded entities in file order, with the
    // player first and the effects second.
    const unsigned player = ecs.getAllEntities()[0];
    EXPECT_EQ(ecs.GetComponent<Texture>(player)->textureID, 1u);
    EXPECT_EQ(ecs.GetComponent<Audio>(player)->Sounds.size(), 2u);
    EXPECT_FLOAT_EQ(ecs.GetComponent<CircleCollider>(player)->radius, 35.5f);
    // The loaded collider's scale.x is expected to be 140, the Transform size set in buildPlayer,
    // not the 70 passed to setBox.
    EXPECT_FLOAT_EQ(ecs.GetComponent<PolygonCollider>(player)->scale.x, 140.0f);
    EXPECT_EQ(firstTestScript(player)->values, (std::vector<float>{1.0f, 2.5f}));
    const unsigned effects = ecs.getAllEntities()[1];
    EXPECT_EQ(ecs.GetComponent<ParticleEmitter>(effects)->particleProps.rotateStyle,
              PARTICLE_ROTATE_STYLE::INITIAL_VELOCITY_AND_SPIN);
    EXPECT_EQ(ecs.GetComponent<TextComponent>(effects)->text, "Hi \"there\"\n\\");
    // Every registered value survives: writing the loaded scene gives the same text.
    EXPECT_EQ(saveEntities("bin/content/again.json", -1, false, false), golden);
}

// PlayerFist::State has no registered names: written as its number, and not
// read back (the reflection library converts no number to such a type).
TEST_F(SceneFileTest, UnregisteredEnumerationIsWrittenAsNumber) {
    // Retracting is written as its number, 5, under a key with the "DEBUG: " prefix.
    ecs.AddComponent<PlayerFist>(makeEntity("Fist"))->fistState = PlayerFist::Retracting;
    const std::string text = saveEntities("bin/content/fist.json", -1, false, false);
    rapidjson::Document doc;
    doc.Parse(text.c_str());
    EXPECT_EQ(doc["Fist"]["Component: PlayerFist"]["DEBUG: fistState"].GetUint64(), 5u);
    // The store is not cleared, so the loaded copy is added after the original "Fist" entity, and
    // back() picks that copy.
    ASSERT_TRUE(loadScene("fist.json", editor.get()));
    // The number is not read back, so the loaded copy holds Ready instead of Retracting.
    EXPECT_EQ(ecs.GetComponent<PlayerFist>(ecs.getAllEntities().back())->fistState, PlayerFist::Ready);
}

// With no entity, both the returned text and the file are "{}", so an empty scene still gives a
// valid JSON file.
TEST_F(SceneFileTest, EmptyStoreWritesEmptyObject) {
    EXPECT_EQ(saveEntities("bin/content/empty.json", -1, false, false), "{}");
    EXPECT_EQ(readFile("bin/content/empty.json"), "{}");
}

// The templates the prefab file made ("PREFAB" anywhere in their names) and
// the entities a scene switch kept (a persistent one, one without a
// BaseInfo) are no scene's: the whole-scene save leaves them out and writes.
// A scene entity the writer would leave out all the same (a template's name,
// the Type PERSISTONSCENECHANGE) refuses the save, named, the file untouched.
TEST_F(SceneFileTest, WholeSceneLeavesOutTemplatesAndPersistentEntities) {
    // "PREFAB" at the end, the start and the middle of a name all count. These entities are also
    // recorded in ecs.prefabEntities as templates.
    for (const char* name : {"CratePREFAB", "PREFABCrate", "CrPREFABate"})
        ecs.prefabEntities.push_back(makeEntity(name));
    // "Prefab" differs in case, so it is an ordinary scene entity and is written.
    for (const char* name : {"Kept", "Prefab"}) makeEntity(name);
    const unsigned persistent = makeEntity("RoundManager");
    ecs.GetComponent<BaseInfo>(persistent)->tag = PERSISTONSCENECHANGE;
    ecs.AddComponent<Transform>(makeEntity("NoBaseInfoCheck"));
    // An id taken straight from nextEntityId gets no BaseInfo, only the Transform added below.
    const unsigned bare = ecs.nextEntityId++;
    ecs.AddComponent<Transform>(bare);
    // Marks both entities as kept across a scene switch, which is the second way an entity is left
    // out of the whole-scene save.
    noteUnloadKept({persistent, bare});

    rapidjson::Document doc;
    doc.Parse(saveEntities("bin/content/s.json", -1, false, false).c_str());
    ASSERT_TRUE(doc.IsObject());
    std::vector<std::string> names;
    for (const auto& m : doc.GetObject()) names.push_back(m.name.GetString());
    // Only the three ordinary entities remain, in creation order.
    EXPECT_EQ(names, (std::vector<std::string>{"Kept", "Prefab", "NoBaseInfoCheck"}));
    testing::internal::CaptureStderr();
    // Asked for by its id, the persistent entity still refuses the save: "" comes back, the
    // message names the path, and no file is created.
    EXPECT_EQ(saveEntities("bin/content/p.json", static_cast<int>(persistent), false, false), "");
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "Not saved: bin/content/p.json: no entity to write (persistent entities are never saved)\n");
    EXPECT_FALSE(std::filesystem::exists("bin/content/p.json"));
    // Saved alone, a template is written.
    const unsigned prefab = ecs.getAllEntities()[0];
    EXPECT_NE(saveEntities("bin/content/t.json", static_cast<int>(prefab), false, false), "{}");

    // This is the text of the successful whole-scene save, kept to show that both refusals below
    // leave the file byte for byte.
    const std::string saved = readFile("bin/content/s.json");
    // A scene entity with "PREFAB" in its name is one the file would lose, so the whole save is
    // refused instead of dropping it.
    const unsigned named = makeEntity("KeptPREFAB");
    testing::internal::CaptureStderr();
    EXPECT_EQ(saveEntities("bin/content/s.json", -1, false, false), "");
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "Not saved: bin/content/s.json: entity \"KeptPREFAB\" has \"PREFAB\" in its name, which marks a "
              "prefab template, so the file would lose it; rename it\n");
    // Once renamed, the entity passes the name check but fails the next one, because of its
    // persistent Type.
    ecs.GetComponent<BaseInfo>(named)->name = "Floor";
    ecs.GetComponent<BaseInfo>(named)->tag = PERSISTONSCENECHANGE;
    testing::internal::CaptureStderr();
    EXPECT_EQ(saveEntities("bin/content/s.json", -1, false, false), "");
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "Not saved: bin/content/s.json: entity \"Floor\" has the Type PERSISTONSCENECHANGE, which no file "
              "keeps, so the file would lose it; give it another Type\n");
    EXPECT_TRUE(readFile("bin/content/s.json") == saved);
}

// Saving one grouped entity writes its whole group in the order of ecs.groups, here B, C, A, and
// not in creation order or with the requested entity first.
TEST_F(SceneFileTest, SingleEntityWritesItsGroupInListOrder) {
    const unsigned a = makeEntity("A");
    const unsigned b = makeEntity("B");
    const unsigned c = makeEntity("C");
    const unsigned alone = makeEntity("Alone");
    for (unsigned id : {a, b, c}) ecs.GetComponent<BaseInfo>(id)->group = 9;
    ecs.groups[9] = {b, c, a};

    rapidjson::Document doc;
    doc.Parse(saveEntities("bin/content/g.json", static_cast<int>(a), false, false).c_str());
    std::vector<std::string> names;
    for (const auto& m : doc.GetObject()) names.push_back(m.name.GetString());
    EXPECT_EQ(names, (std::vector<std::string>{"B", "C", "A"}));

    // An entity outside group 9 is written alone, as the only member.
    doc.Parse(saveEntities("bin/content/a.json", static_cast<int>(alone), false, false).c_str());
    EXPECT_EQ(doc.MemberCount(), 1u);
    EXPECT_TRUE(doc.HasMember("Alone"));
}

TEST_F(SceneFileTest, SpawnedEntitiesOnlyWhenAskedFor) {
    makeEntity("Level");
    // A spawned entity is written only when the fourth argument is true, and its spawned flag is
    // then written as true.
    ecs.GetComponent<BaseInfo>(makeEntity("Clone"))->spawned = true;

    rapidjson::Document doc;
    doc.Parse(saveEntities("bin/content/s.json", -1, false, false).c_str());
    EXPECT_FALSE(doc.HasMember("Clone"));
    doc.Parse(saveEntities("bin/content/s.json", -1, false, true).c_str());
    ASSERT_TRUE(doc.HasMember("Clone"));
    EXPECT_TRUE(doc["Clone"]["Component: BaseInfo"]["spawned"].GetBool());
}

TEST_F(SceneFileTest, TextureIndexWithoutNameIsWrittenEmpty) {
    // Indices above 2^31 - 1 once came out as texture 0's name ("Box").
    const std::pair<const char*, uint32_t> cases[] = {
        {"Known", 2}, {"Unknown", 57}, {"FirstUnsigned", 2147483648u}, {"Largest", 4294967295u}};
    // Indices map to names through the fixture's renderer: 2 is written as "Crown", while 57, 2^31
    // and 2^32 - 1 have no name and are written as "".
    for (const auto& [name, index] : cases) ecs.AddComponent<Texture>(makeEntity(name))->textureID = index;
    rapidjson::Document doc;
    doc.Parse(saveEntities("bin/content/t.json", -1, false, false).c_str());
    EXPECT_STREQ(doc["Known"]["Component: Texture"]["textureID"].GetString(), "Crown");
    for (const char* name : {"Unknown", "FirstUnsigned", "Largest"})
        EXPECT_STREQ(doc[name]["Component: Texture"]["textureID"].GetString(), "") << name;
}

// With two instances of one script, the list keeps both entries, but each is written with the
// first instance's fields, so 22 never appears.
TEST_F(SceneFileTest, ScriptListsFollowTheFirstScriptOfEachName) {
    const unsigned id = makeEntity("Scripted");
    ecs.addScript(id, "SceneTestScript");
    ecs.addScript(id, "SceneTestScript");
    auto& list = ecs.GetComponent<NativeScriptComponent>(id)->Scripts;
    static_cast<SceneTestScript*>(list[0].instance)->count = 11;
    static_cast<SceneTestScript*>(list[1].instance)->count = 22;
    list.push_back(ScriptInstance{});  // "Unassigned Script": no such script

    rapidjson::Document doc;
    // renderedSave returns the text the writer builds, even though a save of this same store is
    // refused below.
    doc.Parse(renderedSave(-1, SaveOptions()).c_str());
    ASSERT_TRUE(doc.IsObject());
    const rapidjson::Value& scripts = doc["Scripted"]["Component: NativeScriptComponent"]["Scripts"];
    ASSERT_EQ(scripts.Size(), 3u);
    EXPECT_EQ(scripts[0]["SceneTestScript"]["count"].GetInt(), 11);
    EXPECT_EQ(scripts[1]["SceneTestScript"]["count"].GetInt(), 11);
    ASSERT_TRUE(scripts[2].HasMember("Unassigned Script"));
    // The default ScriptInstance is written under "Unassigned Script" with no fields.
    EXPECT_TRUE(scripts[2]["Unassigned Script"].ObjectEmpty());
    // Load would attach no script of that name: the save is refused, naming it.
    testing::internal::CaptureStderr();
    EXPECT_EQ(saveEntities("bin/content/s.json", -1, false, false), "");
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "Not saved: bin/content/s.json: Load would not read NativeScriptComponent.Scripts[2].Unassigned Script "
              "of entity \"Scripted\" (no script is registered under this name), so the file would lose it; change "
              "it\n");
    // The refused save never creates the file.
    EXPECT_FALSE(std::filesystem::exists("bin/content/s.json"));
}

// A value the writer writes that Load would not read back (a Type no name
// is registered for, written as its number): the save is refused naming the
// entity and the field, and the old file stays.
TEST_F(SceneFileTest, AValueLoadWouldNotReadBackRefusesTheSave) {
    // A prior file is written first, so the check at the end shows that the refused save kept it.
    writeFile("bin/content/s.json", "{}");
    // 42 has no registered name in ENTITYTYPE, so it would be written as a number that Load cannot
    // turn back.
    ecs.GetComponent<BaseInfo>(makeEntity("Odd"))->tag = static_cast<ENTITYTYPE>(42);
    testing::internal::CaptureStderr();
    EXPECT_EQ(saveEntities("bin/content/s.json", -1, false, false), "");
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "Not saved: bin/content/s.json: Load would not read BaseInfo.tag of entity \"Odd\" (42 is not a value "
              "of \"Entity Type\"), so the file would lose it; change it\n");
    EXPECT_EQ(readFile("bin/content/s.json"), "{}");
}

// JSON has no form for NaN or infinity: a save that would write one is
// refused whole, whole-scene and prefab (merge) saves alike. The old file
// stays byte for byte and the message names the file, the entity and the field.
TEST_F(SceneFileTest, NonFiniteNumbersRefuseTheSaveAndKeepTheOldFile) {
    // Each case spoils one field of one entity, next to an ordinary "Fine" entity, and then checks
    // that both kinds of save refuse.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    // field is the dotted path that the message must quote, and spoil makes that field non-finite
    // on the given entity.
    struct Case { const char* field; std::function<void(unsigned)> spoil; };
    const Case cases[] = {
        {"Transform.rotation", [&](unsigned id) { ecs.GetComponent<Transform>(id)->rotation = nan; }},
        {"Transform.position.x", [&](unsigned id) { ecs.GetComponent<Transform>(id)->position.x = inf; }},
        {"RigidBody.mass", [&](unsigned id) { ecs.GetComponent<RigidBody>(id)->mass = nan; }},
        {"RigidBody.velocity.y", [&](unsigned id) { ecs.GetComponent<RigidBody>(id)->velocity.y = -inf; }},
        {"NativeScriptComponent.SceneTestScript.values[1]",
         [&](unsigned id) { firstTestScript(id)->values = {1.0f, nan}; }},
    };
    // The scene file and the prefab file get different old contents, so each check compares
    // against its own file.
    const std::string oldScene = "{\n    \"Old\": {}\n}";
    const std::string oldPrefabs = "{\n    \"OldPREFAB\": {}\n}";
    for (const Case& c : cases) {
        // The store is emptied for each case, so one case's spoiled entity never carries into the
        // next.
        for (unsigned old : ecs.getAllEntities()) ecs.destroyQueue.push_back(old);
        ecs.flushDestroyQueue();
        makeEntity("Fine");
        const unsigned id = makeEntity("Odd \"one\"");
        ecs.AddComponent<Transform>(id);
        ecs.AddComponent<RigidBody>(id);
        ecs.addScript(id, "SceneTestScript");
        c.spoil(id);
        writeFile("bin/content/odd.json", oldScene);
        writeFile("bin/content/prefab.json", oldPrefabs);
        // old refers to one of the two strings above, which outlive the loop.
        struct Save { const char* path; int entity; bool merge; const std::string& old; };
        // The second save merges just the odd entity into the prefab file, the way prefab saves
        // are made.
        const Save saves[] = {{"bin/content/odd.json", -1, false, oldScene},
                              {"bin/content/prefab.json", static_cast<int>(id), true, oldPrefabs}};
        for (const Save& save : saves) {
            testing::internal::CaptureStderr();
            EXPECT_EQ(saveEntities(save.path, save.entity, save.merge, false), "") << c.field;
            const std::string message = testing::internal::GetCapturedStderr();
            EXPECT_EQ(readFile(save.path), save.old) << c.field;
            EXPECT_NE(message.find(save.path), std::string::npos) << message;
            // The entity name is expected inside quotes, with its own quotes left unescaped.
            EXPECT_NE(message.find("\"Odd \"one\"\""), std::string::npos) << message;
            EXPECT_NE(message.find(std::string("\"") + c.field + "\""), std::string::npos) << message;
        }
        // Made finite again, the same entity saves and reads back.
        Transform* t = ecs.GetComponent<Transform>(id);
        // All five fields are made finite whatever the case spoiled, so the same steps work for
        // every case.
        t->rotation = 0.5f;
        t->position.x = 3.0f;
        RigidBody* body = ecs.GetComponent<RigidBody>(id);
        body->mass = 2.0f;
        body->velocity.y = -1.0f;
        firstTestScript(id)->values = {1.0f, 2.0f};
        EXPECT_NE(saveEntities("bin/content/odd.json", -1, false, false), "") << c.field;
        // The file now differs from the old text, so this time the write went through.
        EXPECT_NE(readFile("bin/content/odd.json"), oldScene) << c.field;
    }
}

// Two merge saves of the same entity leave two members, the older one first. Both come from
// "Crate", so the test reads them by position rather than by name.
TEST_F(SceneFileTest, MergeAppendsAndKeepsOlderMembersFirst) {
    const unsigned id = makeEntity("Crate");
    ecs.AddComponent<Transform>(id)->position.x = 1.0f;
    const std::string first = saveEntities("bin/content/prefab.json", static_cast<int>(id), true, false);
    ecs.GetComponent<Transform>(id)->position.x = 2.0f;
    const std::string second = saveEntities("bin/content/prefab.json", static_cast<int>(id), true, false);
    EXPECT_NE(first, second);

    rapidjson::Document doc;
    doc.Parse(readFile("bin/content/prefab.json").c_str());
    ASSERT_EQ(doc.MemberCount(), 2u);
    auto member = doc.MemberBegin();
    EXPECT_EQ(member->value["Component: Transform"]["position"]["x"].GetDouble(), 1.0);
    ++member;
    EXPECT_EQ(member->value["Component: Transform"]["position"]["x"].GetDouble(), 2.0);
}

TEST_F(SceneFileTest, FailedWritesLeaveTheOldFileAlone) {
    makeEntity("Thing");
    const std::string old = "[1, 2,\n 3]";
    // The old file holds an array, not an object of entities, so merging into it must fail and
    // report the path.
    writeFile("bin/content/prefab.json", old);
    testing::internal::CaptureStderr();
    EXPECT_EQ(saveEntities("bin/content/prefab.json", -1, true, false), "");
    EXPECT_NE(testing::internal::GetCapturedStderr().find("bin/content/prefab.json"), std::string::npos);
    EXPECT_EQ(readFile("bin/content/prefab.json"), old);

    // A regular file where a folder is needed makes the target's parent path unusable.
    writeFile("bin/content/blocker", "not a folder");
    EXPECT_EQ(saveEntities("bin/content/blocker/scene.json", -1, false, false), "");
    EXPECT_EQ(readFile("bin/content/blocker"), "not a folder");

    // The target path is a directory, so no file can be written there.
    std::filesystem::create_directory("bin/content/folder.json");
    EXPECT_EQ(saveEntities("bin/content/folder.json", -1, false, false), "");
    EXPECT_TRUE(std::filesystem::is_directory("bin/content/folder.json"));

    const std::string scene = "{\"a\": 1}";
    writeFile("bin/content/scene.json", scene);
    // commitJsonText refuses the incomplete text, returning Commit::Failed and leaving the old
    // file as it was; valid text is then written.
    EXPECT_EQ(commitJsonText("bin/content/scene.json", "{\"a\": ", kJsonFileLimit), Commit::Failed);
    EXPECT_EQ(readFile("bin/content/scene.json"), scene);
    EXPECT_EQ(commitJsonText("bin/content/scene.json", "{}", kJsonFileLimit), Commit::Written);
    EXPECT_EQ(readFile("bin/content/scene.json"), "{}");
    // No temporary file is left beside the target.
    size_t files = 0;
    // There should be three regular files: prefab.json, blocker and scene.json, since folder.json
    // is a directory. A fourth file would be a leftover temporary one.
    for (const auto& entry : std::filesystem::directory_iterator("bin/content")) files += entry.is_regular_file();
    EXPECT_EQ(files, 3u);
}

// A file name of up to the system's longest (255 bytes) can be saved; the
// temporary name beside it is cut short rather than made too long.
TEST_F(SceneFileTest, LongestFileNamesCanBeSaved) {
    for (size_t length : {248u, 249u, 254u, 255u}) {
        // The name is length - 5 'n' characters plus ".json", so its full length is the value
        // given; for example, 255 gives 250 n's followed by ".json".
        const std::string name = std::string(length - 5, 'n') + ".json";
        const std::string path = "bin/content/" + name;
        // The first commit creates the file and the second replaces an existing one, at each
        // length.
        ASSERT_EQ(commitJsonText(path, "{\"a\": 1}", kJsonFileLimit), Commit::Written) << length;
        EXPECT_EQ(readFile(path), "{\"a\": 1}") << length;
        ASSERT_EQ(commitJsonText(path, "{}", kJsonFileLimit), Commit::Written) << length;
        EXPECT_EQ(readFile(path), "{}") << length;
    }
    size_t files = 0;
    for (const auto& entry : std::filesystem::directory_iterator("bin/content")) files += entry.is_regular_file();
    // There is one file per length, so no temporary file is left behind.
    EXPECT_EQ(files, 4u);
}
