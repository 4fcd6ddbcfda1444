// Archetypes, component lookup, adding and removing components, and the
// recorded column capacities.
#include "ecs_fixture.h"

#include "physics/collider.h"
#include "physics/rigid_body.h"
#include "render/texture_component.h"

namespace {

// Looks up the entity's record with at(), so it throws std::out_of_range when the id has no
// record. It then reads the capacity recorded for typeId in that record's archetype. The
// capacities vector is indexed by type id, and the values the tests expect are byte counts.
uint64_t capacityOf(ECS& store, unsigned entity, unsigned typeId) {
    return store.entities.at(entity).archetype->capacities[typeId];
}

// Looking up an id with no record (42) or NO_ENTITY must return null without creating a record, so
// entities stays empty. A default record, which has no archetype, also yields null. createEntity
// gives an entity BaseInfo but not Transform.
TEST_F(StoreTest, LookupOfMissingThingsIsNullAndInsertsNothing) {
    EXPECT_EQ(store.GetComponent<Transform>(42u), nullptr);
    EXPECT_EQ(store.GetComponent<Transform>(NO_ENTITY), nullptr);
    EXPECT_TRUE(store.entities.empty());
    store.entities[5] = EntityRecord{};  // created, no component yet
    EXPECT_EQ(store.GetComponent<BaseInfo>(5u), nullptr);
    unsigned e = store.createEntity("a");
    EXPECT_EQ(store.GetComponent<Transform>(e), nullptr);
    EXPECT_NE(store.GetComponent<BaseInfo>(e), nullptr);
}

// A signature is a vector of flags indexed by type id. Equal vectors find the same archetype. A
// different flag, or a different length with the same flags, gives a distinct one, so a, b,
// shorter and the unflagged 19-long vector make four archetypes.
TEST_F(StoreTest, ArchetypesAreFoundBySignature) {
    std::vector<unsigned> a(19, 0u), b(19, 0u), shorter(18, 0u);
    a[0] = 1;
    b[1] = 1;
    Archetype* first = store.FindOrCreateArchetype(a);
    EXPECT_EQ(store.FindOrCreateArchetype(a), first);
    EXPECT_NE(store.FindOrCreateArchetype(b), first);
    EXPECT_NE(store.FindOrCreateArchetype(shorter), store.FindOrCreateArchetype(std::vector<unsigned>(19, 0u)));
    EXPECT_EQ(store.archetypes.size(), 4u);
    // A flagged type starts with a column of capacity 1 before any row exists. An unflagged type
    // gets no column and capacity 0.
    EXPECT_EQ(first->capacities[0], 1u);
    EXPECT_NE(first->columns[0], nullptr);
    EXPECT_EQ(first->capacities[1], 0u);
    EXPECT_EQ(first->columns[1], nullptr);
}

// Two entities may share a name. Destroying id 2 through the queue does not return it for reuse,
// so the next id is 3.
TEST_F(StoreTest, IdsStartAtOneAndAreNeverReused) {
    unsigned a = store.createEntity("same");
    unsigned b = store.createEntity("same");
    EXPECT_EQ(a, 1u);
    EXPECT_EQ(b, 2u);
    store.destroyQueue.push_back(b);
    store.flushDestroyQueue();
    EXPECT_EQ(store.createEntity("next"), 3u);
}

// Capacities in bytes after each new row, and after rows leave.
TEST_F(StoreTest, ColumnCapacitiesGrowAndShrinkByTheRecordedSequence) {
    // The sequences below hold only for these sizes. They fit the rule: when a new row would not
    // fit, capacity becomes 2 × old + size. For Transform: 2·1+20=22, 2·22+20=64 for row 2, 60
    // fits in 64, row 4 needs 80 so 2·64+20=148, row 8 needs 160 so 316. For BaseInfo: 50, 148,
    // 144 fits, then 344.
    ASSERT_EQ(sizeof(Transform), 20u);
    ASSERT_EQ(sizeof(BaseInfo), 48u);
    struct Case { bool transform; std::vector<uint64_t> growth; };
    const std::vector<Case> cases = {
        {true, {22, 64, 64, 148, 148, 148, 148, 316}},
        {false, {50, 148, 148, 344}},
    };
    for (const Case& c : cases) {
        ECS fresh;
        registerTestComponents(fresh);
        const unsigned typeId = c.transform ? ECS::GetTypeId<Transform>() : ECS::GetTypeId<BaseInfo>();
        std::vector<unsigned> ids;
        for (uint64_t expected : c.growth) {
            // Ids are taken straight from nextEntityId, so no BaseInfo is added and the archetype
            // holds only the type under test.
            unsigned e = fresh.nextEntityId++;
            if (c.transform) fresh.AddComponent<Transform>(e); else fresh.AddComponent<BaseInfo>(e);
            ids.push_back(e);
            EXPECT_EQ(capacityOf(fresh, e, typeId), expected) << "row " << ids.size();
        }
    }
    ECS fresh;
    registerTestComponents(fresh);
    const unsigned t = ECS::GetTypeId<Transform>();
    unsigned e[3];
    for (unsigned& id : e) { id = fresh.nextEntityId++; fresh.AddComponent<Transform>(id); }
    Archetype* arch = fresh.entities.at(e[0]).archetype;
    ASSERT_EQ(arch->capacities[t], 64u);
    // Each row that leaves takes its size off the capacity: 64−20=44, 24, 4.
    const uint64_t leaving[] = {44, 24, 4};
    for (int i = 0; i < 3; ++i) {
        fresh.RemoveComponent<Transform>(e[i]);
        EXPECT_EQ(arch->capacities[t], leaving[i]);
    }
    // With capacity 4 left, one 20-byte row does not fit, so the same archetype grows to
    // 2·4+20=28.
    unsigned again = fresh.nextEntityId++;
    fresh.AddComponent<Transform>(again);
    EXPECT_EQ(fresh.entities.at(again).archetype, arch);
    EXPECT_EQ(arch->capacities[t], 28u);
}

// Adding a type the entity already has returns null. The record's archetype and row, and the
// stored value, stay as they were.
TEST_F(StoreTest, AddingAnExistingTypeChangesNothing) {
    unsigned e = store.createEntity("e");
    store.AddComponent<Transform>(e)->position = Vector2D(3, 4);
    EntityRecord before = store.entities.at(e);
    EXPECT_EQ(store.AddComponent<Transform>(e), nullptr);
    EXPECT_EQ(store.entities.at(e).archetype, before.archetype);
    EXPECT_EQ(store.entities.at(e).row, before.row);
    EXPECT_EQ(store.GetComponent<Transform>(e)->position, Vector2D(3, 4));
}

// NO_ENTITY and id 0 are refused without creating any record; ids handed out start at 1.
TEST_F(StoreTest, AddingToNoEntityOrZeroAddsNothing) {
    EXPECT_EQ(store.AddComponent<Transform>(NO_ENTITY), nullptr);
    EXPECT_EQ(store.AddComponent<Transform>(0u), nullptr);
    EXPECT_TRUE(store.entities.empty());
}

// AddComponent on an id with no record creates the record itself. The entity lands at row 0 of an
// archetype holding only BaseInfo.
TEST_F(StoreTest, FirstComponentOfAFreshIdMakesTheRecord) {
    unsigned e = store.nextEntityId++;
    ASSERT_NE(store.AddComponent<BaseInfo>(e), nullptr);
    EXPECT_EQ(store.entities.at(e).row, 0u);
    EXPECT_EQ(store.getComponentNames(e), std::vector<std::string>{"BaseInfo"});
}

// Removing a type the entity lacks leaves its archetype as it was. For a record with no archetype,
// none is created.
TEST_F(StoreTest, RemovingAnAbsentTypeChangesNothing) {
    unsigned e = store.createEntity("e");
    EntityRecord before = store.entities.at(e);
    store.RemoveComponent<Transform>(e);
    EXPECT_EQ(store.entities.at(e).archetype, before.archetype);
    store.entities[99] = EntityRecord{};
    store.RemoveComponent<Transform>(99u);
    EXPECT_EQ(store.entities.at(99).archetype, nullptr);
}

// Three entities with rotations 0, 1 and 2 share the {BaseInfo, Transform} archetype. Adding
// RigidBody moves e[0] out with its values copied, and the new RigidBody has mass 1. The rows
// behind it shift down one each, keeping their order (e[1] to row 0, e[2] to row 1), rather than
// having the last row fill the gap.
TEST_F(StoreTest, MovesKeepValuesAndShiftLaterRowsDown) {
    unsigned e[3];
    for (int i = 0; i < 3; ++i) {
        e[i] = store.createEntity("entity" + std::to_string(i));
        store.AddComponent<Transform>(e[i])->rotation = static_cast<float>(i);
    }
    Archetype* start = store.entities.at(e[0]).archetype;
    RigidBody* body = store.AddComponent<RigidBody>(e[0]);
    ASSERT_NE(body, nullptr);
    EXPECT_EQ(body->mass, 1.0f);
    EXPECT_EQ(store.GetComponent<BaseInfo>(e[0])->name, "entity0");
    EXPECT_EQ(store.GetComponent<Transform>(e[0])->rotation, 0.0f);
    for (int i = 1; i < 3; ++i) {
        EXPECT_EQ(store.entities.at(e[i]).row, static_cast<uint64_t>(i - 1));
        EXPECT_EQ(store.GetComponent<BaseInfo>(e[i])->name, "entity" + std::to_string(i));
        EXPECT_EQ(store.GetComponent<Transform>(e[i])->rotation, static_cast<float>(i));
    }
    // add then remove: back to the archetype it started in, at its last row
    store.RemoveComponent<RigidBody>(e[0]);
    EXPECT_EQ(store.entities.at(e[0]).archetype, start);
    EXPECT_EQ(store.entities.at(e[0]).row, 2u);
    // The archetype's entity list is in row order, so the returning entity is appended after the
    // ones that stayed.
    EXPECT_EQ(start->entities, (std::vector<unsigned>{e[1], e[2], e[0]}));
    EXPECT_EQ(store.GetComponent<BaseInfo>(e[0])->name, "entity0");
}

// Removing the only component leaves the entity in the archetype with no flags set, rather than
// erasing it. getAllEntities still lists it.
TEST_F(StoreTest, RemovingTheLastComponentLeavesAnEmptyArchetype) {
    unsigned e = store.createEntity("e");
    store.RemoveComponent<BaseInfo>(e);
    ASSERT_NE(store.entities.at(e).archetype, nullptr);
    for (unsigned flag : store.entities.at(e).archetype->signature) EXPECT_EQ(flag, 0u);
    EXPECT_EQ(store.GetComponent<BaseInfo>(e), nullptr);
    EXPECT_EQ(store.getAllEntities(), std::vector<unsigned>{e});
    EXPECT_TRUE(store.getComponentNames(e).empty());
}

// The same move (adding BaseInfo to an entity without an archetype, adding or
// removing Transform) asked again after a type was registered must use the
// signature of the new length, as a fresh search would.
TEST_F(StoreTest, MovesAfterANewRegistrationUseTheLongerSignature) {
    // Registered after the fixture's types, Late gets the next type id, so signatures built
    // afterwards are GetTypeId<Late>() + 1 long.
    struct Late {
        int value = 3;
    };
    unsigned before = store.createEntity("before");
    store.AddComponent<Transform>(before);
    const size_t length = store.entities.at(before).archetype->signature.size();
    store.RegisterComponent<Late>("Late");
    const size_t longer = ECS::GetTypeId<Late>() + 1;
    ASSERT_GT(longer, length);
    unsigned after = store.createEntity("after");
    // The BaseInfo archetype for an entity created after registration already uses the longer
    // signature.
    EXPECT_EQ(store.entities.at(after).archetype->signature.size(), longer);
    store.AddComponent<Transform>(after);
    // Both entities hold BaseInfo and Transform, but their signatures differ in length, so they
    // sit in different archetypes.
    EXPECT_NE(store.entities.at(after).archetype, store.entities.at(before).archetype);
    store.RemoveComponent<Transform>(before);
    store.AddComponent<Transform>(before);  // found again from its own archetype
    // Removing and re-adding Transform keeps the old length. Adding Late, whose id lies past that
    // length, moves the entity to a longer signature.
    EXPECT_EQ(store.entities.at(before).archetype->signature.size(), length);
    EXPECT_EQ(store.AddComponent<Late>(before)->value, 3);
    EXPECT_EQ(store.entities.at(before).archetype->signature.size(), longer);
    EXPECT_EQ(store.getComponentNames(before), (std::vector<std::string>{"Transform", "BaseInfo", "Late"}));
}

// Records for ids below, between and above the existing ones: each lands in
// place, and queries stay in ascending id order.
TEST_F(StoreTest, ComponentsAddedOutOfIdOrderKeepQueriesAscending) {
    unsigned a = store.createEntity("a");  // 1
    store.nextEntityId = 10;
    unsigned b = store.createEntity("b");  // 10
    for (unsigned id : {20u, 5u, 12u, 20u}) store.AddComponent<Transform>(id);
    store.createEntity("c");  // 11
    // Both query results are in ascending id order. The archetype's own list at the end keeps
    // insertion order: 20, 5, 12.
    EXPECT_EQ(store.getAllEntities(), (std::vector<unsigned>{a, 5, b, 11, 12, 20}));
    EXPECT_EQ(store.GetEntitiesWith<Transform>(), (std::vector<unsigned>{5, 12, 20}));
    EXPECT_EQ(store.entities.at(20).archetype->entities, (std::vector<unsigned>{20, 5, 12}));
}

// The BaseInfo(name) overload sets tag DEFAULT, unlike createEntity("") whose BaseInfo keeps the
// default tag MAP. The Texture overload leaves alpha 1 and tint all ones. The PolygonCollider
// overload builds a box centred on the origin: half of 10×6 gives corners (−5,−3) to (5,3).
TEST_F(StoreTest, OverloadsBuildTheirValues) {
    unsigned e = store.nextEntityId++;
    BaseInfo* named = store.AddComponent<BaseInfo>(e, std::string("emitter"));
    EXPECT_EQ(named->name, "emitter");
    EXPECT_EQ(named->tag, DEFAULT);
    EXPECT_TRUE(named->active);
    EXPECT_EQ(named->group, -1);
    EXPECT_EQ(store.GetComponent<BaseInfo>(store.createEntity(""))->tag, MAP);
    Transform* t = store.AddComponent<Transform>(e, Vector2D(1, 2), Vector2D(3, 4), 0);
    EXPECT_EQ(t->position, Vector2D(1, 2));
    EXPECT_EQ(t->size, Vector2D(3, 4));
    EXPECT_EQ(t->rotation, 0.0f);
    Texture* texture = store.AddComponent<Texture>(e, 7);
    EXPECT_EQ(texture->textureID, 7u);
    EXPECT_EQ(texture->alpha, 1.0f);
    EXPECT_EQ(texture->tint, glm::vec4(1.0f));
    PolygonCollider* box = store.AddComponent<PolygonCollider>(e, Vector2D(10, 6));
    EXPECT_EQ(box->type, 1);
    EXPECT_EQ(box->scale, Vector2D(10, 6));
    ASSERT_EQ(box->localVertices.size(), 4u);
    EXPECT_EQ(box->localVertices[0], Vector2D(-5, -3));
    EXPECT_EQ(box->localVertices[2], Vector2D(5, 3));
}

// LifeCounter::live counts instances in existence, so every copy made by a move must be matched by
// a destruction. LifeCounter is removed from indices 0, 4, …, 36 (10 entities). Entities 2, 9, 16,
// 23, 30 and 37 are destroyed, and 16 is the only one still holding a LifeCounter. That leaves
// 40−10−5=25 live values, above 20.
TEST_F(StoreTest, EveryValueIsDestroyedExactlyOnce) {
    LifeCounter::live = 0;
    {
        ECS fresh;
        registerTestComponents(fresh);
        std::vector<unsigned> ids;
        for (int i = 0; i < 40; ++i) {
            unsigned e = fresh.createEntity("e");
            fresh.AddComponent<LifeCounter>(e)->value = static_cast<int>(e);
            if (i % 3 == 0) fresh.AddComponent<Transform>(e);
            ids.push_back(e);
        }
        for (size_t i = 0; i < ids.size(); i += 4) fresh.RemoveComponent<LifeCounter>(ids[i]);
        for (size_t i = 1; i < ids.size(); i += 5) fresh.RemoveComponent<Transform>(ids[i]);
        for (size_t i = 2; i < ids.size(); i += 7) fresh.destroyQueue.push_back(ids[i]);
        fresh.flushDestroyQueue();
        int expectedLive = 0;
        for (unsigned e : fresh.getAllEntities())
            if (LifeCounter* c = fresh.GetComponent<LifeCounter>(e)) {
                ++expectedLive;
                EXPECT_EQ(c->value, static_cast<int>(e));
                // Each value and label must survive every archetype move intact.
                EXPECT_EQ(c->label.size(), 45u);
            }
        EXPECT_EQ(LifeCounter::live, expectedLive);
        EXPECT_GT(expectedLive, 20);
    }
    // Destroying the store at the end of the scope must destroy the values that remain.
    EXPECT_EQ(LifeCounter::live, 0);
}

}  // namespace
