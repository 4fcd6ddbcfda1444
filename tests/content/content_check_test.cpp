// The content check: the shipped batches and the prefab file, read with the
// game's own loaders (no GL: texture indices come from the batch order),
// provide every picture, sound, particle preset and prefab the code looks
// up; pictures decode and divide into their cells; prefabs carry what the
// player, fist, box and powerup code needs; batch numbers keep their types.
#include "content_support.h"

#include "app/app_state.h"
#include "assets/asset_library.h"
#include "assets/asset_sound.h"
#include "assets/particle_props_asset.h"
#include "audio/audio_component.h"
#include "audio/audio_manager.h"
#include "ecs/ecs.h"
#include "app/init_ecs.h"
#include "editor/editor.h"
#include "game/player_controller.h"
#include "game/player_fist.h"
#include "game/powerup_component.h"
#include "game/register_scripts.h"
#include "physics/collider.h"
#include "physics/rigid_body.h"
#include "reflection/prefabs.h"
#include "render/opengl_renderer.h"
#include "render/particle_emitter.h"
#include "render/texture_component.h"
#include "render/texture_registry.h"
#include "support/process_state_reset.h"

#include <gtest/gtest.h>
#include <rapidjson/document.h>

#include <algorithm>
#include <map>
#include <set>

using namespace content;

namespace {

// The batch paths are relative, so they resolve against the process's working directory, as do the
// picture paths read out of the texture batch.
const std::string kTextureBatch = "./bin/content/textures/texturebatch.json";
const std::string kSoundBatch = "bin/content/audio/audiobatch.json";
const std::string kParticleBatch = "bin/content/particles/particlebatch.json";

// Reads the whole file and parses it in one go; a parse error is not reported here, so callers see
// it only through the document's type, as the IsArray and IsObject asserts below do.
rapidjson::Document parse(const fs::path& path) {
    rapidjson::Document document;
    document.Parse(readFile(path).c_str());
    return document;
}

// Path of a texture of the batch, by ID ("" when the batch has none).
std::string texturePath(const std::string& id) {
    // The batch is parsed again on every call, and the first entry whose ID matches wins.
    rapidjson::Document batch = parse(kTextureBatch);
    for (const auto& entry : batch.GetArray()) {
        // GetString yields a C string, so this is a string comparison against id, not a pointer
        // comparison.
        if (entry["ID"].GetString() == id) return entry["Path"].GetString();
    }
    return "";
}

bool contains(const std::vector<std::string>& list, const std::string& name) {
    return std::find(list.begin(), list.end(), name) != list.end();
}

// The batches and prefabs loaded once for the whole suite: the sound batch
// through a silent loopback sound system, the particle batch with texture
// names resolved from the batch order, the prefabs into the global store.
class ContentCheck : public ::testing::Test {
protected:
    // The suite shares one set-up: the process-wide state is reset around
    // the suite, not around each test.
    static void SetUpTestSuite() {
        resetProcessState();
        support::keepProcessStateForThisSuite();
        // Each texture's ID is its position in the batch: "missing" gets 0 and "white" gets 1 when
        // the batch starts as BatchStartsWithTheFallbackAndAnOpaqueWhite requires, which is why a
        // texture ID of 0 is read as the fallback picture below.
        order = batchOrder(kTextureBatch);
        auto& names = getRenderer().textureIDs;
        // Cleared first so that only this batch's names resolve.
        names.clear();
        for (size_t i = 0; i < order.size(); ++i) names.emplace(order[i], static_cast<uint32_t>(i));

        library = new AssetLibrary();
        sound = new AudioManager(library, SoundOutput::Loopback);
        // The global audioManager points at the loopback manager only while the two batches load
        // and is restored afterwards, so the rest of the process keeps whatever manager it had.
        AudioManager* saved = audioManager;
        audioManager = sound;
        // Set before loading so unknown sound IDs have a default asset; soundPresent tells a real
        // sound from it by pointer.
        library->setDefaultMaker(ASSET_SOUND, makeDefaultSound);
        // Particle presets name their picture by texture ID; this turns each name into its batch
        // position through the table built above.
        library->setTextureLookup([](const std::string& name) { return getRenderer().getTextureID(name); });
        // The loaders' console output is captured and thrown away so it does not clutter the test
        // log.
        testing::internal::CaptureStdout();
        library->loadBatch(ASSET_SOUND, kSoundBatch);
        library->loadBatch(ASSET_PARTICLEPROPS, kParticleBatch);
        testing::internal::GetCapturedStdout();
        audioManager = saved;

        // Components and scripts are registered before the prefabs load; the script names a prefab
        // carries are later checked against ecs.scriptAdders.
        registerEcsComponents(ecs);
        registerGameScripts();
        // The editor is given no engine; it is only the object loadPrefabs loads through.
        editor = new Editor(static_cast<Engine*>(nullptr), nullptr);
        prefabsLoaded = loadPrefabs(editor);
        for (unsigned id : ecs.prefabEntities) {
            std::string name = ecs.GetComponent<BaseInfo>(id)->name;
            // Keys drop the last six characters of the entity name, the length of "PREFAB"; a name
            // shorter than six keys unchanged, since substr clamps the count, and a later entity
            // with the same key replaces an earlier one.
            prefabs[name.substr(0, name.size() - 6)] = id;
        }
    }

    static void TearDownTestSuite() {
        // Teardown runs in reverse: the editor first, then the loaded assets and defaults are
        // dropped while the AudioManager that loaded the sounds still exists, then the manager,
        // then the library it was built with.
        delete editor;
        editor = nullptr;
        for (auto& kind : library->assets) kind.clear();
        library->defaults = {};
        delete sound;
        delete library;
        resetProcessState();
    }

    static bool soundPresent(const std::string& id) {
        // A present sound is any asset other than the kind's default whose sound handle is set;
        // the && keeps the cast off the default.
        Asset* asset = library->get(ASSET_SOUND, id);
        return asset != library->getDefault(ASSET_SOUND) && static_cast<SoundSource*>(asset)->sound;
    }

    static bool presetPresent(const std::string& id) {
        // The same test for presets, by pointer identity with the default preset.
        return library->get(ASSET_PARTICLEPROPS, id) != library->getDefault(ASSET_PARTICLEPROPS);
    }

    static bool texturePresent(const std::string& id) {
        // Listed in the batch and decodable from its path; each call re-parses the batch and reads
        // the picture from disk.
        return contains(order, id) && decodePicture(texturePath(id)).ok();
    }

    template <class T>
    static T* prefabComponent(const std::string& prefab) {
        // An unknown prefab name gives null; otherwise the result is whatever GetComponent gives,
        // and tests read it as a truth value either way.
        auto it = prefabs.find(prefab);
        return it == prefabs.end() ? nullptr : ecs.GetComponent<T>(it->second);
    }

    static std::vector<std::string> scriptNames(const std::string& prefab) {
        std::vector<std::string> names;
        // Empty when the prefab is unknown or has no script component; names keep the order of the
        // component's scripts.
        if (auto* scripts = prefabComponent<NativeScriptComponent>(prefab))
            for (const auto& s : scripts->Scripts) names.push_back(s.name);
        return names;
    }

    // Static and shared by every test of the suite: the texture IDs in batch order (position is
    // the ID), the library and manager set up above, and prefab entity IDs keyed by trimmed name.
    static inline std::vector<std::string> order;
    static inline AssetLibrary* library = nullptr;
    static inline AudioManager* sound = nullptr;
    static inline Editor* editor = nullptr;
    static inline bool prefabsLoaded = false;
    static inline std::map<std::string, unsigned> prefabs;
};

} // namespace

TEST_F(ContentCheck, EveryLookedUpNameIsPresentAndNotItsKindsDefault) {
    for (const auto* table : {&kFightTextures, &kScreenTextures, &kLevelTextures})
        for (const auto& id : *table) EXPECT_TRUE(texturePresent(id)) << "texture " << id;
    for (const auto* table : {&kFightSounds, &kScreenSounds, &kMusic})
        for (const auto& id : *table) EXPECT_TRUE(soundPresent(id)) << "sound " << id;
    for (const auto& id : kPresets) EXPECT_TRUE(presetPresent(id)) << "preset " << id;
    // The texture, sound and preset checks above still report; this assert only stops the prefab
    // part when loading failed.
    ASSERT_TRUE(prefabsLoaded);
    for (const auto& id : kPrefabs) EXPECT_TRUE(prefabs.count(id)) << "prefab " << id;
}

TEST_F(ContentCheck, EveryPresetDrawsARegisteredPicture) {
    // Every loaded preset, not only those in kPresets, must draw a picture known to the texture
    // table: ID 0 is "missing", which the message calls an unknown picture.
    for (const auto& [id, asset] : library->getAll(ASSET_PARTICLEPROPS)) {
        const ParticleProps& props = static_cast<ParticlePropsAsset*>(asset)->props;
        EXPECT_TRUE(props.textured) << id;
        EXPECT_NE(props.textureID, 0) << id << " names an unknown picture";
        EXPECT_NE(props.textureID, PARTICLE_NO_TEXTURE) << id;
    }
    // Pins the batch at 24 presets, five more than kPresets names, so adding or dropping a preset
    // in the batch means changing this count.
    EXPECT_EQ(library->getAll(ASSET_PARTICLEPROPS).size(), 24u);
}

TEST_F(ContentCheck, EveryNameAPrefabUsesIsPresent) {
    ASSERT_TRUE(prefabsLoaded);
    for (const auto& [name, id] : prefabs) {
        // ID 0 is the "missing" picture at the head of the batch.
        if (auto* texture = ecs.GetComponent<Texture>(id)) {
            EXPECT_NE(texture->textureID, 0u) << name << " draws the fallback picture";
        }
        if (auto* audio = ecs.GetComponent<Audio>(id)) {
            for (const Sound& s : audio->Sounds) EXPECT_TRUE(soundPresent(s.source)) << name << ": " << s.source;
        }
        if (auto* powerup = ecs.GetComponent<PowerupComponent>(id)) {
            // Empty particle names are allowed and skipped; any other name must be a loaded
            // preset.
            for (const std::string* p : {&powerup->onupdateParticle, &powerup->ongrabParticle, &powerup->onendParticle}) {
                if (!p->empty()) {
                    EXPECT_TRUE(presetPresent(*p)) << name << ": " << *p;
                }
            }
        }
        for (const auto& script : scriptNames(name)) {
            // Each script name a prefab carries must have a registered adder.
            EXPECT_TRUE(ecs.scriptAdders.count(script)) << name << ": script " << script;
        }
    }
}

TEST_F(ContentCheck, BatchStartsWithTheFallbackAndAnOpaqueWhite) {
    // The first two positions are fixed because IDs are batch positions: 0 must be the fallback
    // and 1 the white picture.
    ASSERT_GE(order.size(), 2u);
    EXPECT_EQ(order[0], "missing");
    EXPECT_EQ(order[1], "white");
    const Picture white = decodePicture(texturePath("white"));
    ASSERT_TRUE(white.ok());
    for (int y = 0; y < white.height; ++y)
        for (int x = 0; x < white.width; ++x) EXPECT_EQ(white.rgba(x, y), 0xFFFFFFFFu) << x << "," << y;
    // The built-in default picture is the same picture as "missing".
    EXPECT_EQ(readFile(contentDir() / "textures" / "default.png"), readFile(texturePath("missing")));
}

TEST_F(ContentCheck, EveryPictureDecodesAndDividesIntoItsCells) {
    // Each pair is the least and greatest cell count allowed for a sheet, e.g. a player sheet
    // needs at least 10 cells and a spring sheet between 109 and 1000.
    const std::map<std::string, std::pair<int, int>> minimumCells = {
        {"player1", {10, 10}}, {"player2", {10, 10}}, {"player3", {10, 10}}, {"player4", {10, 10}},
        {"spring", {109, 1000}}, {"mushroomSpring", {109, 1000}}, {"checkbox", {3, 3}}, {"zhtNeon", {2, 2}}};
    rapidjson::Document batch = parse(kTextureBatch);
    ASSERT_TRUE(batch.IsArray());
    for (const auto& entry : batch.GetArray()) {
        const std::string id = entry["ID"].GetString();
        // X counts columns and Y rows, each 1 when absent, so a plain picture is a single cell.
        const int columns = entry.HasMember("X") ? entry["X"].GetInt() : 1;
        const int rows = entry.HasMember("Y") ? entry["Y"].GetInt() : 1;
        const Picture picture = decodePicture(entry["Path"].GetString());
        // An undecodable picture ends the test at once, leaving later entries unchecked.
        ASSERT_TRUE(picture.ok()) << id;
        EXPECT_NE(picture.channels, 2) << id;
        // The cells must tile the picture exactly: a 320-pixel-wide sheet with X of 10 has
        // 32-pixel columns, while 325 pixels would leave 5 over and fail.
        EXPECT_EQ(picture.width % columns, 0) << id;
        EXPECT_EQ(picture.height % rows, 0) << id;
        auto cells = minimumCells.find(id);
        if (cells != minimumCells.end()) {
            EXPECT_GE(columns * rows, cells->second.first) << id;
            EXPECT_LE(columns * rows, cells->second.second) << id;
            EXPECT_GE(columns, 2) << id << ": a sheet of one column is one picture";
        }
    }
}

// The options screen tints the highlighted row's check box green. The box's
// well is dark, so a highlighted empty box stays an empty box instead of a
// green square that reads as ticked; the tick of frame 1 stands out in it.
TEST_F(ContentCheck, AnEmptyCheckBoxStaysEmptyUnderTheRowHighlight) {
    const Picture sheet = decodePicture(texturePath("checkbox"));
    ASSERT_TRUE(sheet.ok());
    // The sheet holds three square frames side by side, so one cell is a third of the width and
    // must equal the height; frame 0 is the empty box and frame 1 the ticked one.
    const int cell = sheet.width / 3;
    ASSERT_EQ(cell, sheet.height);
    // Unpacks red (top byte), green and blue, scales each by its own factor and takes the largest,
    // so one strong channel is enough to count as bright.
    auto brightness = [&](int frame, int x, int y) {
        const unsigned c = sheet.rgba(frame * cell + x, y);
        return std::max({(c >> 24) * 0.682f, ((c >> 16) & 0xFF) * 1.0f, ((c >> 8) & 0xFF) * 0.498f});
    };
    int tickPixels = 0;
    // Only the middle half of the cell is sampled: with a 16-pixel cell, x and y run 4 to 11, 64
    // pixels that must all stay under 80 in frame 0, while at least 6 of them must pass 150 in
    // frame 1.
    for (int y = cell / 4; y < cell * 3 / 4; ++y) {
        for (int x = cell / 4; x < cell * 3 / 4; ++x) {
            EXPECT_LT(brightness(0, x, y), 80.0f) << "empty box well at " << x << "," << y;
            tickPixels += brightness(1, x, y) > 150.0f ? 1 : 0;
        }
    }
    EXPECT_GE(tickPixels, 6) << "the tick shows in the well";
}

TEST_F(ContentCheck, ThinTilesRepeatEveryEightRows) {
    for (const std::string id : {"zhtGirder", "zhtAwning", "mmLedge"}) {
        const Picture tile = decodePicture(texturePath(id));
        ASSERT_TRUE(tile.ok()) << id;
        // Each row is compared with the row eight below it; for a 16-pixel-high tile that pairs
        // rows 0-7 with 8-15, and a tile of eight rows or fewer compares nothing.
        for (int y = 0; y + 8 < tile.height; ++y)
            for (int x = 0; x < tile.width; ++x)
                ASSERT_EQ(tile.rgba(x, y), tile.rgba(x, y + 8)) << id << " at " << x << "," << y;
    }
}

TEST_F(ContentCheck, FullScreenPicturesAre320By180AndNotFlat) {
    for (const std::string id : {"OrvantSplash2024", "Fmod", "TamselLogo", "OrvantGameCreditsPart1",
                                 "OrvantGameCreditsPart2", "OrvantGameCreditsPart3", "OrvantGameCreditsPart4",
                                 "OrvantGameCreditsPart5", "controlsPicture", "menuBG", "pausePanel",
                                 "MountainBG", "zhtBG", "PyramidBG"}) {
        const Picture picture = decodePicture(texturePath(id));
        ASSERT_TRUE(picture.ok()) << id;
        EXPECT_EQ(picture.width, 320) << id;
        EXPECT_EQ(picture.height, 180) << id;
        std::set<unsigned> colours;
        // Sampling every third pixel in both directions gives 107 by 60 samples, 6420 pixels,
        // among which at least three distinct colours must turn up.
        for (int y = 0; y < picture.height; y += 3)
            for (int x = 0; x < picture.width; x += 3) colours.insert(picture.rgba(x, y));
        EXPECT_GE(colours.size(), 3u) << id << " is (nearly) one flat colour";
    }
}

// Backdrops are whole pictures: nothing shows through a hole in them, since
// nothing lies behind them but the cleared screen. These are the pictures of
// the level select's BACKGROUND entities and its level cards, and each
// level's farthest layer.
std::vector<std::string> backdropTextures() {
    std::vector<std::string> ids;
    // Null for an entity without a texture component.
    auto textureOf = [](const rapidjson::Value& entity) -> const rapidjson::Value* {
        auto it = entity.FindMember("Component: Texture");
        return it == entity.MemberEnd() ? nullptr : &it->value;
    };
    rapidjson::Document select = parse(contentDir() / "levelSelectScene.json");
    for (const auto& member : select.GetObject()) {
        const rapidjson::Value* texture = textureOf(member.value);
        const std::string name = member.name.GetString();
        // Every entity of the level select scene must carry a BaseInfo tag, since it is read
        // whether or not the entity has a texture.
        const std::string tag = member.value["Component: BaseInfo"]["tag"].GetString();
        // An entity counts as a card when its name ends in "Card" with at least one character
        // before it.
        const bool card = name.size() > 4 && name.compare(name.size() - 4, 4, "Card") == 0;
        if (texture && (tag == "BACKGROUND" || card)) ids.push_back((*texture)["textureID"].GetString());
    }
    for (const char* level : {"ZeroHourTower.json", "PinwheelPyramid.json", "MistyMountains.json"}) {
        rapidjson::Document scene = parse(contentDir() / level);
        std::string farthest;
        // The highest layer value counts as farthest; ties keep the earlier entity, and only
        // layers above -1000 can be chosen.
        int deepest = -1000;
        for (const auto& member : scene.GetObject()) {
            const rapidjson::Value* texture = textureOf(member.value);
            if (texture && (*texture)["layer"].GetInt() > deepest) {
                deepest = (*texture)["layer"].GetInt();
                farthest = (*texture)["textureID"].GetString();
            }
        }
        // One farthest texture per level is added, even when an earlier level or the level select
        // already added the same name.
        ids.push_back(farthest);
    }
    return ids;
}

TEST_F(ContentCheck, LevelSelectBackgroundsCardsAndFarthestLayersAreOpaque) {
    const std::vector<std::string> ids = backdropTextures();
    // The collected list must still hold these known backdrops, so the opacity check below cannot
    // pass by finding none.
    for (const char* id : {"MountainBG", "zhtBG", "PyramidBG", "MountainCard", "zhtCard", "PyramidCard", "zhtSky",
                           "ppSky", "mmSky"})
        EXPECT_TRUE(contains(ids, id)) << id << " is no longer a backdrop of the level select or a level";
    for (const std::string& id : ids) {
        const Picture picture = decodePicture(texturePath(id));
        ASSERT_TRUE(picture.ok()) << id;
        int seeThrough = 0;
        for (int y = 0; y < picture.height; ++y)
            for (int x = 0; x < picture.width; ++x) seeThrough += (picture.rgba(x, y) & 0xFFu) != 0xFFu;
        EXPECT_EQ(seeThrough, 0) << id << ": pixels that are not opaque";
    }
}

TEST_F(ContentCheck, OnlyThePlayerTemplateHasAPlayerController) {
    ASSERT_TRUE(prefabsLoaded);
    std::vector<std::string> withController;
    // The map iterates in name order, and the list must come out as exactly one name.
    for (const auto& [name, id] : prefabs)
        if (ecs.GetComponent<PlayerController>(id)) withController.push_back(name);
    EXPECT_EQ(withController, std::vector<std::string>{"Player1"});
}

TEST_F(ContentCheck, PlayerAndFistCarryWhatTheirCodeNeeds) {
    ASSERT_TRUE(prefabsLoaded);
    EXPECT_TRUE(prefabComponent<PolygonCollider>("Player1"));
    EXPECT_FALSE(prefabComponent<CircleCollider>("Player1"));
    EXPECT_TRUE(prefabComponent<RigidBody>("Player1"));
    EXPECT_TRUE(prefabComponent<ParticleEmitter>("Player1"));
    EXPECT_TRUE(contains(scriptNames("Player1"), "PlayerHealthTextScript"));
    const Audio* audio = prefabComponent<Audio>("Player1");
    ASSERT_TRUE(audio);
    ASSERT_EQ(audio->Sounds.size(), 16u);
    // The sound slots are positional: exactly 16, only slot 7 loops, and that slot plays
    // chargeLoop.
    for (size_t slot = 0; slot < audio->Sounds.size(); ++slot)
        EXPECT_EQ(audio->Sounds[slot].isLooping, slot == 7) << "slot " << slot;
    EXPECT_EQ(audio->Sounds[7].source, "chargeLoop");

    EXPECT_TRUE(prefabComponent<PlayerFist>("Player1 fist"));
    // The fist prefab carries the fist code but no physics body and no collider of either shape.
    EXPECT_FALSE(prefabComponent<RigidBody>("Player1 fist"));
    EXPECT_FALSE(prefabComponent<PolygonCollider>("Player1 fist"));
    EXPECT_FALSE(prefabComponent<CircleCollider>("Player1 fist"));
}

TEST_F(ContentCheck, BoxesAndPowerupsCarryTheirScriptsAndEffects) {
    ASSERT_TRUE(prefabsLoaded);
    const auto explody = scriptNames("Explody Box");
    EXPECT_TRUE(contains(explody, "DestroyOnTimerScript"));
    EXPECT_TRUE(contains(explody, "ExplodeScript"));
    const Audio* audio = prefabComponent<Audio>("Explody Box");
    ASSERT_TRUE(audio && !audio->Sounds.empty());
    EXPECT_EQ(audio->Sounds[0].source, "explosion");

    // Each powerup prefab is paired with the effect its component must name; each also needs a
    // body, a collider of either shape and PowerupScript.
    const std::map<std::string, Effect> effects = {{"Powerup", Effect::SpeedUp}, {"PowerupJump", Effect::JumpBoost},
                                                   {"PowerupFist", Effect::RangeBoost}, {"PowerupHealth", Effect::HPHeal}};
    for (const auto& [name, effect] : effects) {
        EXPECT_TRUE(prefabComponent<RigidBody>(name)) << name;
        EXPECT_TRUE(prefabComponent<CircleCollider>(name) || prefabComponent<PolygonCollider>(name)) << name;
        EXPECT_TRUE(contains(scriptNames(name), "PowerupScript")) << name;
        const PowerupComponent* powerup = prefabComponent<PowerupComponent>(name);
        ASSERT_TRUE(powerup) << name;
        EXPECT_EQ(powerup->powerup, effect) << name;
    }
}

TEST_F(ContentCheck, BatchNumbersKeepTheirTypes) {
    // Particle numbers are floats: written without a decimal point they
    // would count as absent.
    std::function<void(const rapidjson::Value&, const std::string&)> floatsOnly =
        [&](const rapidjson::Value& value, const std::string& where) {
            // Walks objects and arrays recursively, building a dotted path of member names, with
            // array elements keeping their parent's path; a number written as 2 parses as an
            // integer and fails, while 2.0 passes.
            if (value.IsObject()) {
                for (const auto& m : value.GetObject()) floatsOnly(m.value, where + "." + m.name.GetString());
            } else if (value.IsArray()) {
                for (const auto& e : value.GetArray()) floatsOnly(e, where);
            } else if (value.IsNumber()) {
                EXPECT_TRUE(value.IsDouble()) << where << " has no decimal point";
            }
        };
    floatsOnly(parse(kParticleBatch), "particlebatch");
    // X and Y are read with GetInt when pictures are divided into cells, so they must be integers;
    // a value written as 2.0 fails here.
    rapidjson::Document textures = parse(kTextureBatch);
    for (const auto& entry : textures.GetArray()) {
        for (const char* key : {"X", "Y"}) {
            if (entry.HasMember(key)) {
                EXPECT_TRUE(entry[key].IsInt()) << entry["ID"].GetString() << " " << key;
            }
        }
    }
}

TEST_F(ContentCheck, ShippedEntitiesNeverEmitByDefaultNorCarryThePrefabSuffix) {
    // filesBelow gives paths relative to the content folder, so a name with a slash lies in a
    // subfolder; only top-level .json files are read as scenes.
    for (const auto& name : filesBelow(contentDir())) {
        if (name.find('/') != std::string::npos || fs::path(name).extension() != ".json") continue;
        rapidjson::Document scene = parse(contentDir() / name);
        ASSERT_TRUE(scene.IsObject()) << name;
        for (const auto& member : scene.GetObject()) {
            const std::string entity = member.name.GetString();
            // The name check covers every member, including members that are not objects.
            EXPECT_EQ(entity.find("PREFAB"), std::string::npos) << name << ": " << entity;
            if (!member.value.IsObject()) continue;
            auto emitter = member.value.FindMember("Component: ParticleEmitter");
            if (emitter != member.value.MemberEnd()) {
                auto flag = emitter->value.FindMember("emitByDefault");
                // The flag must be written out explicitly and must be false; a missing flag fails
                // the assert and stops the test.
                ASSERT_NE(flag, emitter->value.MemberEnd()) << name << ": " << entity;
                EXPECT_TRUE(flag->value.IsFalse()) << name << ": " << entity << " emits by default";
            }
        }
    }
}
