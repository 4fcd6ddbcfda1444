// The script catalogue: 34 names in registration order, the hooks each class
// overrides, and the defaults its factory gives.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "ecs/ecs.h"
#include "game/register_scripts.h"

namespace {

// Bit i is set when T declares hook i itself (hooks in the base's order).
template <class T>
unsigned overriddenHooks() {
    using S = ScriptableEntity;
    unsigned bits = 0;
    // &T::onCreate names the base's member when no class from T down to S declares its own, so the
    // type is S's and is_same holds. A declaration in T, or in a class between T and S, changes
    // the class in the type and sets the bit. The ! applies before <<, so each line shifts a 0 or
    // a 1, e.g. Update | FistHit = 4 | 32 = 36.
    bits |= !std::is_same_v<decltype(&T::onCreate), void (S::*)()> << 0;
    bits |= !std::is_same_v<decltype(&T::onDestroy), void (S::*)()> << 1;
    bits |= !std::is_same_v<decltype(&T::onUpdate), void (S::*)(float)> << 2;
    bits |= !std::is_same_v<decltype(&T::onFixedUpdate), void (S::*)(float)> << 3;
    bits |= !std::is_same_v<decltype(&T::onCollision), void (S::*)(unsigned)> << 4;
    bits |= !std::is_same_v<decltype(&T::onFistHit), void (S::*)(unsigned)> << 5;
    bits |= !std::is_same_v<decltype(&T::onDamage), void (S::*)(unsigned)> << 6;
    bits |= !std::is_same_v<decltype(&T::onExplosion), void (S::*)(unsigned)> << 7;
    bits |= !std::is_same_v<decltype(&T::onSave), void (S::*)()> << 8;
    return bits;
}

// One catalogue record: the registered name, the hook bits, a factory, and a test for whether an
// object is of this class.
struct Entry {
    std::string name;
    unsigned hooks;
    std::function<std::unique_ptr<ScriptableEntity>()> make;
    // dynamic_cast also succeeds for subclasses, so the one-class-only test below also shows that
    // no catalogued class derives from another.
    std::function<bool(ScriptableEntity*)> isClass;
};

// forEachGameScript calls add<T>(name) once per script, and entries keep the order of those calls.
struct Collector {
    std::vector<Entry> entries;
    template <class T>
    void add(const char* name) {
        entries.push_back({name, overriddenHooks<T>(),
                           [] { return std::unique_ptr<ScriptableEntity>(CreateScript<T>()); },
                           [](ScriptableEntity* s) { return dynamic_cast<T*>(s) != nullptr; }});
    }
};

std::vector<Entry> catalogue() {
    Collector c;
    forEachGameScript(c);
    return c.entries;
}

// The bit values match the shifts in overriddenHooks: Create is bit 0 (1) and Save is bit 8 (256).
enum : unsigned {
    Create = 1, Destroy = 2, Update = 4, Fixed = 8, Collision = 16,
    FistHit = 32, Damage = 64, Explosion = 128, Save = 256,
};

TEST(ScriptCatalogue, NamesAndOverriddenHooksInRegistrationOrder) {
    const std::vector<std::pair<std::string, unsigned>> expected = {
        {"StubScript", 0},
        {"ExtraTestScript", 0},
        {"PlayerHealthTextScript", Update | FistHit | Damage | Explosion},
        {"CameraController", Create | Destroy | Update},
        {"LooseBoxScript", Create | Update},
        {"SeeSawScript", Create | Update},
        {"PinwheelScript", Create},
        {"RotatingBoxScript", Update},
        {"ExplodeScript", Destroy},
        {"DestroyOnTimerScript", Create | Update | FistHit | Damage | Explosion},
        {"ButtonScript", Update},
        {"MenuCameraController", Create | Destroy},
        {"MenuButtonManager", Create | Fixed},
        {"ControlsScript", Update},
        {"OptionsScript", Create | Fixed},
        {"RoundManager", Destroy | Update},
        {"CreditsScript", Create | Update},
        {"CrownScript", Fixed},
        {"MovementZoneScript", Create | Update},
        {"SpawnerScript", Create | Update},
        {"SpawnedEntityScript", Destroy},
        {"TitleSlamScript", Create | Fixed},
        {"BoxScript", FistHit},
        {"PowerupScript", FistHit},
        {"DeathEffectScript", Create | Fixed},
        {"SpringScript", Create | Update | Collision},
        {"PauseButtonManager", Create | Update},
        {"QuitButtonManager", Create | Update},
        {"MenuConfirmManager", Create | Update},
        {"ForfeitConfirmManager", Create | Update},
        {"LevelSelectScript", Create | Fixed},
        {"EndgameManager", Create | Fixed | Save},
        {"SplashScreenScript", Update},
        {"ParallaxScript", Update},
    };
    std::vector<Entry> entries = catalogue();
    // Asserted before indexing, so a short catalogue fails without reading past its end.
    ASSERT_EQ(entries.size(), 34u);
    for (size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(entries[i].name, expected[i].first) << "position " << i;
        EXPECT_EQ(entries[i].hooks, expected[i].second) << expected[i].first;
    }
}

TEST(ScriptCatalogue, EachFactoryMakesItsOwnClassOnly) {
    std::vector<Entry> entries = catalogue();
    for (size_t i = 0; i < entries.size(); ++i) {
        std::unique_ptr<ScriptableEntity> made = entries[i].make();
        ASSERT_NE(made, nullptr) << entries[i].name;
        // A fresh script is not attached to any entity yet, so its entity is 0.
        EXPECT_EQ(made->entity, 0u) << entries[i].name;
        for (size_t j = 0; j < entries.size(); ++j) {
            // Only the diagonal is true, across 34 × 34 = 1156 checks.
            EXPECT_EQ(entries[j].isClass(made.get()), i == j)
                << entries[i].name << " tested as " << entries[j].name;
        }
    }
}

template <class T>
std::unique_ptr<T> make() {
    // The cast relies on CreateScript<T> returning a T through a base pointer, which the previous
    // test checks.
    return std::unique_ptr<T>(static_cast<T*>(CreateScript<T>()));
}

TEST(ScriptCatalogue, SavedFieldsStartAtTheirDefaults) {
    EXPECT_EQ(make<ExtraTestScript>()->testInt, 0);
    EXPECT_FLOAT_EQ(make<CameraController>()->defaultZoom, 0.26f);
    EXPECT_EQ(make<CameraController>()->camera, nullptr);
    auto looseBox = make<LooseBoxScript>();
    EXPECT_FLOAT_EQ(looseBox->selected, 0.001f);
    EXPECT_FLOAT_EQ(looseBox->startX, -999.0f);
    EXPECT_FLOAT_EQ(looseBox->startY, -999.0f);
    auto seeSaw = make<SeeSawScript>();
    EXPECT_FLOAT_EQ(seeSaw->selected, 0.001f);
    EXPECT_FLOAT_EQ(seeSaw->startX, -999.0f);
    EXPECT_FLOAT_EQ(seeSaw->startY, -999.0f);
    EXPECT_FLOAT_EQ(make<PinwheelScript>()->selected, 0.001f);
    EXPECT_EQ(make<PinwheelScript>()->partner, -1);

    auto menu = make<MenuButtonManager>();
    EXPECT_EQ(menu->selected, 0);
    // All five position lists start as five zeros.
    for (const auto* list : {&menu->posSel1, &menu->posSel2, &menu->posSel3, &menu->posSel4,
                             &menu->posSel5}) {
        EXPECT_EQ(*list, std::vector<float>(5, 0.0f));
    }
    auto round = make<RoundManager>();
    EXPECT_EQ(round->currentRound, 0);
    EXPECT_EQ(round->currentLeader, 0u);
    EXPECT_EQ(round->maxWins, 3);
    EXPECT_EQ(round->lastAlive, 0xFFFFFFFFu);
    EXPECT_EQ(make<CrownScript>()->winner, 0u);
    EXPECT_FLOAT_EQ(make<CrownScript>()->followFactor, 0.2f);

    auto spawner = make<SpawnerScript>();
    EXPECT_FALSE(spawner->spawnPlayer);
    EXPECT_EQ(spawner->playerIndex, 0);
    EXPECT_EQ(spawner->folder, -1);
    EXPECT_TRUE(spawner->pending);

    EXPECT_EQ(make<PauseButtonManager>()->selected, 0);
    EXPECT_EQ(make<QuitButtonManager>()->selected, 0);
    EXPECT_EQ(make<MenuConfirmManager>()->selected, 0);
    EXPECT_EQ(make<ForfeitConfirmManager>()->selected, 0);
    EXPECT_EQ(make<LevelSelectScript>()->selected, 0);
    auto parallax = make<ParallaxScript>();
    EXPECT_EQ(parallax->x, 0.0f);
    EXPECT_EQ(parallax->y, 0.0f);
    EXPECT_EQ(parallax->parallax, 0.0f);
}

TEST(ScriptCatalogue, OverlayScreensStartWithoutAnOwnerGamepad) {
    EXPECT_EQ(make<PauseButtonManager>()->ownerJoystick, -1);
    EXPECT_EQ(make<PauseButtonManager>()->ownerEntity, -1);
    EXPECT_EQ(make<ControlsScript>()->ownerJoystick, -1);
    EXPECT_EQ(make<OptionsScript>()->ownerJoystick, -1);
    EXPECT_EQ(make<QuitButtonManager>()->ownerJoystick, -1);
    EXPECT_EQ(make<MenuConfirmManager>()->ownerJoystick, -1);
    EXPECT_EQ(make<ForfeitConfirmManager>()->ownerJoystick, -1);
    auto pause = make<PauseButtonManager>();
    // Every entry of stickArmY starts true.
    for (bool armed : pause->stickArmY) EXPECT_TRUE(armed);
}

TEST(ScriptCatalogue, FistHitsAndExplosionsReachTheFuseAsDamage) {
    // A fuse subclass that records what reaches onDamage.
    struct RecordingFuse : DestroyOnTimerScript {
        std::vector<unsigned> sources;
        void onDamage(unsigned source) override { sources.push_back(source); }
    };
    RecordingFuse fuse;
    // The hooks are called through a ScriptableEntity reference and reach the fuse's overrides
    // virtually.
    ScriptableEntity& asScript = fuse;
    asScript.onFistHit(7);
    asScript.onExplosion(9);
    // Sources arrive in call order and unaltered: 7 from the fist hit, then 9 from the explosion.
    EXPECT_EQ(fuse.sources, (std::vector<unsigned>{7, 9}));

    struct RecordingHealth : PlayerHealthTextScript {
        std::vector<unsigned> sources;
        void onDamage(unsigned source) override { sources.push_back(source); }
    };
    RecordingHealth health;
    ScriptableEntity& player = health;
    player.onExplosion(3);
    player.onFistHit(4);
    // The health text forwards the same way, here with the explosion called first.
    EXPECT_EQ(health.sources, (std::vector<unsigned>{3, 4}));
}

TEST(ScriptCatalogue, CameraScriptsOwnTheirCameraFromCreateToDestroy) {
    auto game = make<CameraController>();
    // onCreate makes the camera, and onDestroy gives it up, leaving the pointer null.
    game->onCreate();
    ASSERT_NE(game->camera, nullptr);
    game->onDestroy();
    EXPECT_EQ(game->camera, nullptr);
    auto menu = make<MenuCameraController>();
    menu->onCreate();
    EXPECT_NE(menu->camera, nullptr);  // freed with the script
}

}  // namespace

namespace {

// Registration reaches the global store: every catalogue name can be added to
// an entity by name and comes back as an object of its own class.
TEST(ScriptCatalogue, RegisteredWithTheStoreUnderEveryName) {
    // The store is global: the test registers the two components it uses, then every game script.
    ecs.RegisterComponent<BaseInfo>("BaseInfo");
    ecs.RegisterComponent<NativeScriptComponent>("NativeScriptComponent");
    registerGameScripts();
    std::vector<Entry> entries = catalogue();
    size_t registered = 0;
    // count gives 0 or 1 per name, so a sum of 34 means every catalogue name has an adder.
    for (const Entry& e : entries) registered += ecs.scriptAdders.count(e.name);
    EXPECT_EQ(registered, 34u);

    unsigned entity = ecs.createEntity("holder");
    // All 34 scripts go onto one entity, so they must share a single script list.
    for (const Entry& e : entries) ecs.addScript(entity, e.name);
    NativeScriptComponent* scripts = ecs.GetComponent<NativeScriptComponent>(entity);
    ASSERT_NE(scripts, nullptr);
    ASSERT_EQ(scripts->Scripts.size(), 34u);
    for (size_t i = 0; i < entries.size(); ++i) {
        // Script slots follow the order of the addScript calls, so slot i holds the catalogue's
        // i-th script.
        const ScriptInstance& s = scripts->Scripts[i];
        EXPECT_EQ(s.name, entries[i].name);
        EXPECT_TRUE(entries[i].isClass(s.instance)) << entries[i].name;
        EXPECT_EQ(s.instance->entity, entity);
        EXPECT_TRUE(ecs.scriptGetters.at(entries[i].name)(entity).is_valid()) << entries[i].name;
    }
    // The holder is queued and flushed so the global store does not keep it for later tests.
    ecs.destroyQueue.push_back(entity);
    ecs.flushDestroyQueue();
}

}  // namespace
