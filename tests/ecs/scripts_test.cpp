// Scripts: attaching by name, lookup, rebinding, the getter's class check, and
// the start, update and fixed-step passes.
#include "ecs_fixture.h"

#include <algorithm>
#include <memory>

#include "ecs/script_passes.h"
#include "game/player_fist.h"
#include "render/particle_emitter.h"

namespace {

// A store with the two script passes filed as the engine files them.
class ScriptTest : public StoreTest {
protected:
    // The start pass goes on layer 255 and the update pass on layer 0. frame runs them around the
    // fixed step.
    void SetUp() override {
        StoreTest::SetUp();
        start.setAction([this](float dt, const std::vector<unsigned>& e, BaseInfo* b, NativeScriptComponent* n) {
            startScripts(store, dt, e, b, n);
        });
        update.setAction([this](float dt, const std::vector<unsigned>& e, BaseInfo* b, NativeScriptComponent* n) {
            updateScripts(store, dt, e, b, n);
        });
        store.systems[255].push_back(&start);
        store.systems[0].push_back(&update);
    }
    unsigned scripted(const std::string& name, const char* script = "LoggingScript") {
        unsigned e = store.createEntity(name);
        store.addScript(e, script);
        return e;
    }
    // The cast assumes the entry holds a LoggingScript or a class derived from it.
    LoggingScript* script(unsigned e, size_t k = 0) {
        return static_cast<LoggingScript*>(store.GetComponent<NativeScriptComponent>(e)->Scripts.at(k).instance);
    }
    // One frame runs the start pass, then a fixed step of 1/60, then the update pass at 0.016. The
    // expected hook logs follow this order.
    void frame() {
        store.RunSystems(255, 0.0f);
        store.RunFixedUpdate(1.0f / 60.0f);
        store.RunSystems(0, 0.016f);
    }
    // Both systems are built without a store. They are only run through the store's layers, and
    // their actions reach the store through the fixture.
    System<BaseInfo, NativeScriptComponent> start{nullptr};
    System<BaseInfo, NativeScriptComponent> update{nullptr};
};

// addScript appends an entry holding the name, a new object bound to e, the factory and a pending
// start. An object made by the factory alone has entity 0.
TEST_F(ScriptTest, AddScriptAppendsAPendingBoundEntry) {
    unsigned e = scripted("e");
    const auto& list = store.GetComponent<NativeScriptComponent>(e)->Scripts;
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0].name, "LoggingScript");
    ASSERT_NE(dynamic_cast<LoggingScript*>(list[0].instance), nullptr);
    EXPECT_EQ(list[0].instance->entity, e);
    EXPECT_EQ(list[0].factory, &CreateScript<LoggingScript>);
    EXPECT_TRUE(list[0].pendingStart);
    std::unique_ptr<ScriptableEntity> made(CreateScript<LoggingScript>());
    EXPECT_EQ(made->entity, 0u);
}

// A name that is not registered, including one differing only in case or an empty one, does not
// create a NativeScriptComponent at all.
TEST_F(ScriptTest, UnknownNamesAddNothing) {
    for (const char* name : {"Unassigned Script", "loggingscript", ""}) {
        unsigned e = store.createEntity("e");
        store.addScript(e, name);
        EXPECT_EQ(store.GetComponent<NativeScriptComponent>(e), nullptr) << name;
    }
}

// Both getScript and the named getter use the first entry with a matching name.
TEST_F(ScriptTest, LookupFindsTheFirstEntryOfAName) {
    unsigned e = scripted("e");
    store.addScript(e, "LoggingScript");
    NativeScriptComponent* n = store.GetComponent<NativeScriptComponent>(e);
    ASSERT_EQ(n->Scripts.size(), 2u);
    EXPECT_NE(n->Scripts[0].instance, n->Scripts[1].instance);
    EXPECT_EQ(n->getScript("LoggingScript"), n->Scripts[0].instance);
    rttr::instance got = store.scriptGetters.at("LoggingScript")(e);
    EXPECT_EQ(got.try_convert<LoggingScript>(), n->Scripts[0].instance);
    // the first entry of the name lost its object: null, the later one is not looked at
    delete n->Scripts[0].instance;
    n->Scripts[0].instance = nullptr;
    EXPECT_EQ(n->getScript("LoggingScript"), nullptr);
    EXPECT_FALSE(store.scriptGetters.at("LoggingScript")(e).is_valid());
    EXPECT_EQ(n->getScript("OtherScript"), nullptr);
}

// The getter checks the class of the entry's object, not only its name. It is invalid for an
// entity without scripts, an unknown id, or an object of another class.
TEST_F(ScriptTest, GetterIsInvalidWithoutAMatchingObject) {
    unsigned plain = store.createEntity("plain");
    unsigned e = scripted("e", "OtherScript");
    auto& getter = store.scriptGetters.at("OtherScript");
    EXPECT_FALSE(getter(plain).is_valid());
    EXPECT_FALSE(getter(12345u).is_valid());
    EXPECT_FALSE(store.scriptGetters.at("LoggingScript")(e).is_valid());
    EXPECT_EQ(store.GetComponent<NativeScriptComponent>(plain), nullptr);
    EXPECT_EQ(store.entities.count(12345u), 0u);
    // an entry renamed to a class its object is not: never misread
    unsigned renamed = scripted("r", "LoggingScript");
    store.GetComponent<NativeScriptComponent>(renamed)->Scripts[0].name = "OtherScript";
    EXPECT_FALSE(getter(renamed).is_valid());
}

// rebindScripts keeps entries that have objects, in place. It drops entries with unknown names,
// such as the empty default entry, and recreates entries without an object at the end, marked
// pending.
TEST_F(ScriptTest, RebindDropsUnknownAndRecreatesByName) {
    unsigned e = scripted("e");
    NativeScriptComponent* n = store.GetComponent<NativeScriptComponent>(e);
    ScriptableEntity* first = n->Scripts[0].instance;
    n->Scripts.push_back({"OtherScript", nullptr, nullptr, false});
    store.addScript(e, "LoggingScript");
    n = store.GetComponent<NativeScriptComponent>(e);
    ScriptableEntity* third = n->Scripts[2].instance;
    n->Scripts.push_back(ScriptInstance{});
    store.rebindScripts(e);
    n = store.GetComponent<NativeScriptComponent>(e);
    ASSERT_EQ(n->Scripts.size(), 3u);
    EXPECT_EQ(n->Scripts[0].instance, first);
    EXPECT_EQ(n->Scripts[1].instance, third);
    EXPECT_EQ(n->Scripts[2].name, "OtherScript");
    EXPECT_NE(dynamic_cast<OtherScript*>(n->Scripts[2].instance), nullptr);
    EXPECT_TRUE(n->Scripts[2].pendingStart);
    // Running it again with nothing to recreate leaves the list as it is. An entity without
    // scripts is accepted too.
    store.rebindScripts(e);  // nothing missing: unchanged
    EXPECT_EQ(store.GetComponent<NativeScriptComponent>(e)->Scripts.size(), 3u);
    store.rebindScripts(store.createEntity("none"));
}

// Registering a name again changes only what later addScript calls create. Objects made before
// keep their class.
TEST_F(ScriptTest, RegisteringANameAgainFollowsTheNewClass) {
    unsigned before = scripted("b");
    store.RegisterScript<OtherScript>("LoggingScript");
    unsigned after = scripted("a");
    EXPECT_EQ(dynamic_cast<OtherScript*>(script(before)), nullptr);
    EXPECT_NE(dynamic_cast<OtherScript*>(script(after)), nullptr);
}

// Over two frames onCreate runs once, then fixed and update run each frame. pendingStart is
// already clear when onCreate runs.
TEST_F(ScriptTest, StartPassCallsOnCreateOncePerAttachment) {
    unsigned e = scripted("e");
    bool pendingSeen = true;
    script(e)->onCreateDo = [&](LoggingScript& s) {
        pendingSeen = store.GetComponent<NativeScriptComponent>(s.entity)->Scripts[0].pendingStart;
    };
    frame();
    frame();
    const std::string id = std::to_string(e);
    EXPECT_EQ(hookLog, (std::vector<std::string>{"log:create:" + id, "log:fixed:" + id, "log:update:" + id,
                                                 "log:fixed:" + id, "log:update:" + id}));
    EXPECT_FALSE(pendingSeen);
}

// An inactive entity gets no hooks at all, not even onCreate. It starts on the first frame after
// it is activated.
TEST_F(ScriptTest, InactiveEntitiesStartAfterActivation) {
    unsigned e = scripted("e");
    store.GetComponent<BaseInfo>(e)->active = false;
    frame();
    EXPECT_TRUE(hookLog.empty());
    store.GetComponent<BaseInfo>(e)->active = true;
    frame();
    frame();
    EXPECT_EQ(count("log:create:" + std::to_string(e)), 1u);
    EXPECT_EQ(count("log:update:" + std::to_string(e)), 2u);
}

// An active entity whose name holds "PREFAB" is started and updated but gets no fixed step.
TEST_F(ScriptTest, ActivePrefabGetsNoFixedUpdate) {
    unsigned e = scripted("boxPREFAB");
    frame();
    const std::string id = std::to_string(e);
    EXPECT_EQ(hookLog, (std::vector<std::string>{"log:create:" + id, "log:update:" + id}));
}

// A system over BaseInfo and Transform, as the drawing systems are, and one
// over Transform alone, as the particle systems are: each records every
// entity it is handed, whether it then skips it or not.
class TemplateTest : public ScriptTest {
protected:
    // The skipping system follows the update pass on layer 0. The everyRow system sits on layer 1,
    // which this frame runs last.
    void SetUp() override {
        ScriptTest::SetUp();
        skipping.setAction([this](float, const std::vector<unsigned>& rows, BaseInfo*, Transform*) {
            handedToSkipping.insert(handedToSkipping.end(), rows.begin(), rows.end());
        });
        everyRow.setAction([this](float, const std::vector<unsigned>& rows, Transform*) {
            handedToEveryRow.insert(handedToEveryRow.end(), rows.begin(), rows.end());
        });
        store.systems[0].push_back(&skipping);
        store.systems[1].push_back(&everyRow);
    }
    // The script is added before the Transform, so the entity changes archetype when the Transform
    // arrives.
    unsigned placed(const std::string& name, bool active, ENTITYTYPE tag = MAP) {
        const unsigned e = scripted(name);
        store.AddComponent<Transform>(e)->position.x = 5.0f;
        store.GetComponent<BaseInfo>(e)->active = active;
        store.GetComponent<BaseInfo>(e)->tag = tag;
        return e;
    }
    bool handed(const std::vector<unsigned>& rows, unsigned e) {
        return std::find(rows.begin(), rows.end(), e) != rows.end();
    }
    void frame() {
        ScriptTest::frame();
        store.RunSystems(1, 0.016f);
    }
    System<BaseInfo, Transform> skipping{nullptr};
    System<Transform> everyRow{nullptr};
    std::vector<unsigned> handedToSkipping;
    std::vector<unsigned> handedToEveryRow;
};

// Only an inactive entity named with "PREFAB" that is not persistent is kept
// apart: the systems that skip inactive entities are never handed it. The
// queries and the hooks give what they give for any entity.
// name, active, kind -> kept apart, listed by the inactive query and the script query, hooks
TEST_F(TemplateTest, OnlyInactiveTemplatesAreKeptApart) {
    struct Case {
        const char* name;
        bool active;
        ENTITYTYPE tag;
        bool apart, inactive, script;
        std::vector<std::string> hooks;
    };
    // Only the inactive, non-persistent "boxPREFAB" is kept apart. Every entity still reaches
    // everyRow. None is listed by GetEntitiesWith<Transform>, and all are listed by
    // getAllEntities.
    const Case cases[] = {
        {"boxPREFAB", false, MAP, true, false, false, {}},
        {"boxPREFAB", true, MAP, false, false, false, {"create", "update"}},
        {"box", false, MAP, false, true, false, {}},
        {"keeperPREFAB", false, PERSISTONSCENECHANGE, false, false, true, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + (c.active ? " active" : " inactive"));
        const unsigned e = placed(c.name, c.active, c.tag);
        store.keepAsTemplate(e);
        hookLog.clear();
        handedToSkipping.clear();
        handedToEveryRow.clear();
        frame();
        std::vector<std::string> hooks;
        // The hook name is taken from between the prefix and the id. For "log:create:7", rfind
        // gives 10, so substr(4, 6) is "create".
        for (const std::string& line : hookLog) hooks.push_back(line.substr(4, line.rfind(':') - 4));
        EXPECT_EQ(hooks, c.hooks);
        EXPECT_EQ(handed(handedToSkipping, e), !c.apart);
        EXPECT_TRUE(handed(handedToEveryRow, e));
        EXPECT_EQ(handed(store.GetInactiveEntitiesWith<Transform>(), e), c.inactive);
        EXPECT_EQ(handed(store.GetEntitiesWithScript<LoggingScript>(), e), c.script);
        EXPECT_FALSE(handed(store.GetEntitiesWith<Transform>(), e));
        EXPECT_TRUE(handed(store.getAllEntities(), e));
        EXPECT_EQ(store.GetComponent<Transform>(e)->position.x, 5.0f);
        // Each case's entity is destroyed before the next case, so the shared store holds only one
        // placed entity at a time.
        store.destroyQueue.push_back(e);
        store.flushDestroyQueue();
    }
}

// A template runs no script, keeps apart when a component is added, and is
// destroyed without onDestroy; a clone of it runs its scripts, in order.
TEST_F(TemplateTest, TemplatesRunNoScriptAndTheirClonesDo) {
    const unsigned live = placed("live", true);
    const unsigned templ = placed("boxPREFAB", false);
    store.addScript(templ, "OtherScript");
    store.prefabEntities.push_back(templ);  // as the prefab loader lists its templates
    // The template is listed in prefabEntities both before and after keepAsTemplate, so the same
    // id appears twice.
    store.keepAsTemplate(templ);
    store.prefabEntities.push_back(templ);  // as the prefab loader lists it
    frame();
    // Adding a component moves the template to another archetype, and it is still kept apart
    // there.
    store.AddComponent<PlayerFist>(templ);
    frame();
    const std::string l = std::to_string(live);
    const std::vector<std::string> liveFrames = {"log:create:" + l, "log:fixed:" + l, "log:update:" + l,
                                                 "log:fixed:" + l, "log:update:" + l};
    EXPECT_EQ(hookLog, liveFrames);
    EXPECT_FALSE(handed(handedToSkipping, templ));
    EXPECT_EQ(store.getComponentNames(templ),
              (std::vector<std::string>{"Transform", "BaseInfo", "PlayerFist", "NativeScriptComponent"}));

    // The clone drops "PREFAB" from its name and copies every component. It is handed to the
    // skipping system, so it is not kept apart.
    const unsigned clone = store.cloneEntity(templ);
    ASSERT_NE(clone, NO_ENTITY);
    EXPECT_EQ(store.GetComponent<BaseInfo>(clone)->name, "box");
    EXPECT_EQ(store.getComponentNames(clone), store.getComponentNames(templ));
    hookLog.clear();
    handedToSkipping.clear();
    frame();
    const std::string c = std::to_string(clone);
    // The start pass creates the clone's scripts in entry order. The fixed and update passes then
    // visit live before the clone, by ascending id.
    EXPECT_EQ(hookLog, (std::vector<std::string>{"log:create:" + c, "other:create:" + c, "log:fixed:" + l,
                                                 "log:fixed:" + c, "other:fixed:" + c, "log:update:" + l,
                                                 "log:update:" + c, "other:update:" + c}));
    EXPECT_TRUE(handed(handedToSkipping, clone));
    EXPECT_FALSE(handed(handedToSkipping, templ));
    EXPECT_EQ((store.GetEntitiesWith<BaseInfo, PlayerFist>()), std::vector<unsigned>{clone});

    hookLog.clear();
    // Only the clone's scripts get onDestroy. The template is destroyed silently.
    store.destroyQueue = {templ, clone};
    store.flushDestroyQueue();
    EXPECT_EQ(hookLog, (std::vector<std::string>{"log:destroy:" + c, "other:destroy:" + c}));
    EXPECT_FALSE(store.isLive(templ));
}

// A script attached during the fixed step is updated in the same frame before onCreate runs. It is
// created, and gets its first fixed step, only on the next frame.
TEST_F(ScriptTest, ScriptAddedDuringAFixedStepUpdatesBeforeItStarts) {
    unsigned host = scripted("host");
    unsigned late = store.createEntity("late");
    struct Adder : LoggingScript {
        ECS* store = nullptr;
        unsigned target = 0;
        void onFixedUpdate(float) override { if (target) store->addScript(target, "OtherScript"); target = 0; }
    };
    store.RegisterScript<Adder>("Adder");
    store.addScript(host, "Adder");
    auto* adder = static_cast<Adder*>(store.GetComponent<NativeScriptComponent>(host)->Scripts[1].instance);
    adder->store = &store;
    adder->target = late;
    frame();
    const std::string id = std::to_string(late);
    EXPECT_EQ(count("other:update:" + id), 1u);
    EXPECT_EQ(count("other:create:" + id), 0u);
    hookLog.clear();
    frame();
    EXPECT_EQ(count("other:create:" + id), 1u);
    EXPECT_EQ(count("other:fixed:" + id), 1u);
}

// The entry without an object is recreated at the end of the list and started last, after the
// third entry.
TEST_F(ScriptTest, EntryWithoutObjectIsRecreatedAtTheEndAndStartedLast) {
    unsigned e = scripted("e");
    NativeScriptComponent* n = store.GetComponent<NativeScriptComponent>(e);
    n->Scripts.push_back({"OtherScript", nullptr, nullptr, false});
    store.addScript(e, "LoggingScript");
    // The tag gives the third entry its own prefix in the hook log, so its hooks can be told apart
    // from the first entry's.
    script(e, 2)->tag = "third";
    store.RunSystems(255, 0.0f);
    const std::string id = std::to_string(e);
    EXPECT_EQ(hookLog, (std::vector<std::string>{"log:create:" + id, "third:create:" + id, "other:create:" + id}));
}

// Hooks that reshape the archetype being walked: an onCreate moves its own
// entity out, an onUpdate clones 20 entities in. Every other script still
// gets exactly one onCreate and one onUpdate.
TEST_F(ScriptTest, PassesSurviveHooksThatReshapeTheArchetype) {
    std::vector<unsigned> ids;
    for (int i = 0; i < 12; ++i) ids.push_back(scripted("e" + std::to_string(i)));
    unsigned mover = ids[3];
    unsigned cloner = ids[5];
    // The mover's onCreate adds a ParticleEmitter, which moves the mover to another archetype
    // while the start pass is walking it.
    script(mover)->onCreateDo = [this](LoggingScript& s) { store.AddComponent<ParticleEmitter>(s.entity); };
    int clones = 0;
    script(cloner)->onUpdateDo = [&](LoggingScript& s) {
        for (int i = 0; i < 20; ++i) clones += store.cloneEntity(s.entity) != NO_ENTITY;
    };
    store.addScript(mover, "OtherScript");  // the mover's later script is still started
    store.RunSystems(255, 0.0f);
    store.RunSystems(0, 0.016f);
    EXPECT_EQ(clones, 20);
    EXPECT_NE(store.GetComponent<ParticleEmitter>(mover), nullptr);
    for (unsigned e : ids) {
        const std::string id = std::to_string(e);
        EXPECT_EQ(count("log:create:" + id), 1u) << id;
        EXPECT_EQ(count("log:update:" + id), 1u) << id;
    }
    EXPECT_EQ(count("other:create:" + std::to_string(mover)), 1u);
    EXPECT_EQ(count("other:update:" + std::to_string(mover)), 1u);
    // The 12 originals and the 20 clones all still hold both components, giving 32.
    EXPECT_EQ((store.GetEntitiesWith<BaseInfo, NativeScriptComponent>().size()), 32u);
}

}  // namespace
