// Queries (order, activity and prefab filters, script queries) and systems
// (signatures, layers and order, the archetype guard).
#include "ecs_fixture.h"

#include <stdexcept>

#include "game/player_controller.h"
#include "physics/rigid_body.h"

namespace {

class QueryTest : public StoreTest {
protected:
    // make sets the activity and tag on the BaseInfo that createEntity gives every entity.
    unsigned make(const std::string& name, bool active, ENTITYTYPE tag = MAP) {
        unsigned e = store.createEntity(name);
        store.GetComponent<BaseInfo>(e)->active = active;
        store.GetComponent<BaseInfo>(e)->tag = tag;
        return e;
    }
};

// Odd-numbered entities also get a RigidBody and so sit in a second archetype. The results must
// still come back in ascending id order, not grouped by archetype.
TEST_F(QueryTest, ResultsComeInAscendingIdOrderAcrossArchetypes) {
    std::vector<unsigned> ids;
    for (int i = 0; i < 6; ++i) {
        ids.push_back(store.createEntity("p" + std::to_string(i)));
        store.AddComponent<PlayerController>(ids.back());
        if (i % 2) store.AddComponent<RigidBody>(ids.back());  // odd ones in another archetype
    }
    EXPECT_EQ(store.GetEntitiesWith<PlayerController>(), ids);
    EXPECT_EQ(store.getAllEntities(), ids);
    // Only entities holding both types are listed: the odd ones, still in id order.
    EXPECT_EQ((store.GetEntitiesWith<PlayerController, RigidBody>()), (std::vector<unsigned>{ids[1], ids[3], ids[5]}));
}

// name, active, kind -> listed by GetEntitiesWith, by the inactive form, by the script query
TEST_F(QueryTest, ActivityPrefabAndPersistentFilters) {
    struct Case { const char* name; bool active; ENTITYTYPE tag; bool with; bool inactive; bool script; };
    // The cases show the rules. Any name containing "PREFAB", case-sensitive and anywhere in the
    // name, is left out of both component queries. GetEntitiesWith also skips inactive and
    // persistent entities. The script query skips inactive or PREFAB-named entities unless they
    // are tagged PERSISTONSCENECHANGE.
    const Case cases[] = {
        {"plain", true, MAP, true, false, true},
        {"hidden", false, MAP, false, true, false},
        {"playerPREFAB", false, MAP, false, false, false},
        {"activePREFAB", true, MAP, false, false, false},
        {"WallPREFAB2", true, MAP, false, false, false},
        {"keeper", false, PERSISTONSCENECHANGE, false, true, true},
        {"keeperPREFAB", true, PERSISTONSCENECHANGE, false, false, true},
        {"Prefab", true, MAP, true, false, true},
    };
    // Each case uses its own store, so entities from earlier cases cannot change the counts.
    for (const Case& c : cases) {
        ECS fresh;
        registerTestComponents(fresh);
        fresh.RegisterScript<LoggingScript>("LoggingScript");
        unsigned e = fresh.createEntity(c.name);
        fresh.GetComponent<BaseInfo>(e)->active = c.active;
        fresh.GetComponent<BaseInfo>(e)->tag = c.tag;
        fresh.addScript(e, "LoggingScript");
        SCOPED_TRACE(c.name);
        EXPECT_EQ(fresh.GetEntitiesWith<NativeScriptComponent>().size(), c.with ? 1u : 0u);
        EXPECT_EQ(fresh.GetInactiveEntitiesWith<NativeScriptComponent>().size(), c.inactive ? 1u : 0u);
        EXPECT_EQ(fresh.GetEntitiesWithScript<LoggingScript>().size(), c.script ? 1u : 0u);
    }
}

// The script query matches on the class of each entry's object. An entity with two matching
// entries is listed once.
TEST_F(QueryTest, ScriptQueryMatchesObjectsByClass) {
    unsigned twice = make("twice", true);
    store.addScript(twice, "OtherScript");
    store.addScript(twice, "OtherScript");
    unsigned base = make("base", true);
    store.addScript(base, "LoggingScript");
    unsigned unbound = make("unbound", true);
    // This entry has the right name but no object, so it is not matched.
    store.AddComponent<NativeScriptComponent>(unbound)->Scripts.push_back({"OtherScript", nullptr, nullptr, true});
    EXPECT_EQ(store.GetEntitiesWithScript<OtherScript>(), std::vector<unsigned>{twice});
    // a derived class counts for its base
    EXPECT_EQ(store.GetEntitiesWithScript<LoggingScript>(), (std::vector<unsigned>{twice, base}));
}

// The search returns the first created match and is case-sensitive. It skips inactive entities and
// PREFAB names, and returns -1 when nothing matches, including for an empty name.
TEST_F(QueryTest, FindEntityByName) {
    make("hidden", false);
    make("doorPREFAB", true);
    unsigned first = make("twin", true);
    make("twin", true);
    EXPECT_EQ(store.findEntityByName("twin"), static_cast<int>(first));
    EXPECT_EQ(store.findEntityByName("hidden"), -1);
    EXPECT_EQ(store.findEntityByName("doorPREFAB"), -1);
    EXPECT_EQ(store.findEntityByName("Twin"), -1);
    EXPECT_EQ(store.findEntityByName(""), -1);
}

TEST_F(QueryTest, QueuedEntitiesAreListedUntilTheFlush) {
    unsigned e = make("e", true);
    // Queuing only marks the entity. It keeps appearing in queries until flushDestroyQueue runs.
    store.destroyQueue.push_back(e);
    EXPECT_EQ(store.GetEntitiesWith<BaseInfo>(), std::vector<unsigned>{e});
    store.flushDestroyQueue();
    EXPECT_TRUE(store.GetEntitiesWith<BaseInfo>().empty());
}

// ---- systems ----------------------------------------------------------------

TEST_F(StoreTest, SignatureIsSortedTypeIds) {
    // The signature holds the type ids sorted ascending, whatever order the template lists them
    // in, as the reversed system shows.
    System<BaseInfo, Transform, PlayerController> players(&store);
    EXPECT_EQ(players.GetSignature(), (std::vector<unsigned>{0, 1, 9}));
    System<PlayerController, Transform> reversed(&store);
    EXPECT_EQ(reversed.GetSignature(), (std::vector<unsigned>{0, 9}));
}

// A layer runs its systems in vector order. Each system executes once per archetype holding its
// types, in archetype creation order and even when that archetype is empty. A system without an
// action does nothing, and an unknown layer runs nothing.
TEST_F(StoreTest, LayersRunInRegistrationOrderOverEveryMatchingArchetype) {
    std::vector<std::string> runs;
    System<Transform> first(&store), second(&store), other(&store);
    System<RigidBody> never(&store);  // created, never given an action
    first.setAction([&](float, const std::vector<unsigned>& e, Transform* t) {
        for (size_t i = 0; i < e.size(); ++i) runs.push_back("first " + std::to_string(e[i]) + " " + std::to_string(t[i].rotation));
        if (e.empty()) runs.push_back("first empty");
    });
    second.setAction([&](float dt, const std::vector<unsigned>& e, Transform*) { runs.push_back("second " + std::to_string(e.size()) + " " + std::to_string(dt)); });
    other.setAction([&](float, const std::vector<unsigned>&, Transform*) { runs.push_back("layer 1"); });
    store.systems[0] = {&first, &never, &second};
    store.systems[1] = {&other};
    unsigned a = store.createEntity("a");
    store.AddComponent<Transform>(a)->rotation = 1.0f;
    unsigned b = store.createEntity("b");
    store.AddComponent<Transform>(b)->rotation = 2.0f;
    store.AddComponent<RigidBody>(b);  // b's archetype was made after a's
    // An archetype signature is indexed by type id, holding 1 where the type is present. Its
    // length is copied from an existing archetype.
    std::vector<unsigned> onlyTransform(store.entities.at(a).archetype->signature.size(), 0u);
    onlyTransform[ECS::GetTypeId<Transform>()] = 1;
    // This signature has Transform without BaseInfo, so it creates a third, empty archetype that
    // first must still visit.
    store.FindOrCreateArchetype(onlyTransform);  // an empty archetype is executed too
    store.RunSystems(0, 0.5f);
    store.RunSystems(7, 0.5f);  // no such layer
    // first sees a's archetype, then b's, then the empty one. second reports sizes 1, 1 and 0.
    // Layer 1 was never run, so other logs nothing.
    const std::vector<std::string> expected = {
        "first " + std::to_string(a) + " 1.000000",
        "first " + std::to_string(b) + " 2.000000",
        "first empty",
        "second 1 0.500000", "second 1 0.500000", "second 0 0.500000",
    };
    EXPECT_EQ(runs, expected);
}

// Execute returns at once when no action is set, without checking the archetype. With an action,
// an archetype lacking RigidBody throws.
TEST_F(StoreTest, ExecuteGuardsAgainstAWrongArchetype) {
    System<Transform, RigidBody> system(&store);
    unsigned e = store.createEntity("e");
    store.AddComponent<Transform>(e);
    Archetype* wrong = store.entities.at(e).archetype;
    system.Execute(0.0f, wrong);  // no action: nothing, not even the guard
    system.setAction([](float, const std::vector<unsigned>&, Transform*, RigidBody*) {});
    try {
        system.Execute(0.0f, wrong);
        FAIL() << "no exception";
    } catch (const std::runtime_error& error) {
        EXPECT_STREQ(error.what(), "System was executed against an incorrect Archetype");
    }
}

// RunFixedUpdate calls the scripts' onFixedUpdate first, then the fixedSystems, passing both the
// same step.
TEST_F(StoreTest, FixedUpdateRunsScriptsThenFixedSystems) {
    std::vector<std::string> order;
    struct Fixed : ScriptableEntity {
        std::vector<std::string>* order = nullptr;
        void onFixedUpdate(float step) override { order->push_back("script " + std::to_string(step)); }
    };
    store.RegisterScript<Fixed>("Fixed");
    unsigned e = store.createEntity("e");
    store.addScript(e, "Fixed");
    // The registered factory builds the object, so the log pointer can only be set once it is
    // attached.
    static_cast<Fixed*>(store.GetComponent<NativeScriptComponent>(e)->Scripts[0].instance)->order = &order;
    System<BaseInfo> fixed(&store);
    fixed.setAction([&](float step, const std::vector<unsigned>& rows, BaseInfo*) {
        for (size_t i = 0; i < rows.size(); ++i) order.push_back("system " + std::to_string(step));
    });
    store.fixedSystems[0].push_back(&fixed);
    store.RunFixedUpdate(0.25f);
    EXPECT_EQ(order, (std::vector<std::string>{"script 0.250000", "system 0.250000"}));
}

}  // namespace
