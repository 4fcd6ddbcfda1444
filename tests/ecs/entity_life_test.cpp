// Entity life: creation, the destroy queue, groups and cloning.
#include "ecs_fixture.h"

#include <map>

#include <rttr/registration>

#include "physics/rigid_body.h"

namespace {

// A component and a script with registered and unregistered fields.
struct Crate {
    // hp and label are registered with reflection in registerReflection, so a clone copies them.
    // hidden is left out, which the clone test checks.
    int hp = 3;
    std::string label = "crate";
    int hidden = 1;  // not registered: a clone keeps the default
};

// power and speed are registered with reflection. The inherited tag is not, so a cloned PropScript
// is expected to keep tag "log".
struct PropScript : LoggingScript {
    int power = 1;
    float speed = 2.0f;
};

// Registers what the clone tests read through reflection, unless the
// engine's own registration already did.
void registerReflection() {
    // Every LifeTest SetUp calls this, so the static flag limits the registrations to one per
    // process.
    static bool done = false;
    if (done) return;
    done = true;
    using rttr::registration;
    registration::class_<Crate>("Crate").property("hp", &Crate::hp).property("label", &Crate::label);
    registration::class_<PropScript>("PropScript").property("power", &PropScript::power).property("speed", &PropScript::speed);
    // Engine types are registered here only when a lookup of one of their properties finds
    // nothing, so the engine's own registration is never duplicated.
    if (!rttr::type::get<BaseInfo>().get_property("name").is_valid())
        registration::class_<BaseInfo>("BaseInfo")
            .property("name", &BaseInfo::name)
            .property("tag", &BaseInfo::tag)
            .property("group", &BaseInfo::group)
            .property("active", &BaseInfo::active)
            .property("spawned", &BaseInfo::spawned);
    if (!rttr::type::get<Transform>().get_property("position").is_valid())
        registration::class_<Transform>("Transform")
            .property("position", &Transform::position)
            .property("size", &Transform::size)
            .property("rotation", &Transform::rotation);
    if (!rttr::type::get<RigidBody>().get_property("velocity").is_valid())
        registration::class_<RigidBody>("RigidBody")
            .property("velocity", &RigidBody::velocity)
            .property("mass", &RigidBody::mass)
            .property("isSimulated", &RigidBody::isSimulated);
}

// Adds the Crate component and the PropScript script to the StoreTest store, after the reflection
// they need is in place.
class LifeTest : public StoreTest {
protected:
    void SetUp() override {
        StoreTest::SetUp();
        registerReflection();
        store.RegisterComponent<Crate>("Crate");
        store.RegisterScript<PropScript>("PropScript");
    }
    // dynamic_cast gives null if the k-th script is not a PropScript. Scripts.at throws if k is
    // past the end.
    PropScript* prop(unsigned e, size_t k) {
        return dynamic_cast<PropScript*>(store.GetComponent<NativeScriptComponent>(e)->Scripts.at(k).instance);
    }
};

// The queue mixes a duplicate, an id of no entity (999), an inactive scripted entity, a record
// without components (50) and an unscripted entity. The test expects a single hook: a's onDestroy,
// once. The inactive entity is destroyed without its hook, and only 50 remains.
TEST_F(LifeTest, DestroyQueueRunsHooksOnceAndSkipsWhatIsGone) {
    unsigned a = store.createEntity("a");
    store.addScript(a, "LoggingScript");
    unsigned b = store.createEntity("b");
    unsigned hidden = store.createEntity("hidden");
    store.addScript(hidden, "LoggingScript");
    store.GetComponent<BaseInfo>(hidden)->active = false;
    store.entities[50] = EntityRecord{};  // a record without components is not a live entity
    store.destroyQueue = {a, 999u, a, hidden, 50u, b};
    store.flushDestroyQueue();
    EXPECT_EQ(hookLog, std::vector<std::string>{"log:destroy:" + std::to_string(a)});
    EXPECT_TRUE(store.destroyQueue.empty());
    EXPECT_EQ(store.getAllEntities(), std::vector<unsigned>{50u});
    store.flushDestroyQueue();  // empty queue: nothing
    EXPECT_EQ(store.getAllEntities(), std::vector<unsigned>{50u});
}

// Counts live script objects through its constructor and destructor, so the test can see exactly
// when the store frees them.
struct Tracked : LoggingScript {
    static int alive;
    Tracked() { ++alive; }
    ~Tracked() override { --alive; }
};
int Tracked::alive = 0;

// Scripts are freed, without hooks, wherever their component goes: an
// inactive entity's destruction, the remover, the store's own destruction.
TEST_F(LifeTest, ScriptObjectsAreFreedWithTheirComponent) {
    Tracked::alive = 0;
    {
        // A store of its own: leaving the block destroys it, which must free the scripts still
        // held by kept.
        ECS local;
        registerTestComponents(local);
        local.RegisterScript<Tracked>("Tracked");
        unsigned hidden = local.createEntity("hiddenPREFAB");
        local.GetComponent<BaseInfo>(hidden)->active = false;
        unsigned removed = local.createEntity("removed");
        unsigned kept = local.createEntity("kept");
        for (unsigned e : {hidden, removed, kept}) {
            local.addScript(e, "Tracked");
            local.addScript(e, "Tracked");
        }
        // Two scripts on each of three entities gives 6.
        EXPECT_EQ(Tracked::alive, 6);
        local.destroyQueue.push_back(hidden);
        local.flushDestroyQueue();
        // Destroying the inactive entity freed its two scripts without logging a hook.
        EXPECT_EQ(Tracked::alive, 4);
        // Calling the remover for NativeScriptComponent directly frees removed's two scripts, 4
        // down to 2.
        local.componentRemovers.at("NativeScriptComponent")(removed);
        EXPECT_EQ(Tracked::alive, 2);
        EXPECT_TRUE(hookLog.empty());
    }
    EXPECT_EQ(Tracked::alive, 0);
    EXPECT_TRUE(hookLog.empty());
}

TEST_F(LifeTest, IdsQueuedDuringTheFlushWaitForTheNextOne) {
    unsigned a = store.createEntity("a");
    unsigned b = store.createEntity("b");
    // Its onDestroy queues another entity in the middle of a flush.
    struct Queuer : LoggingScript {
        ECS* store = nullptr;
        unsigned next = 0;
        void onDestroy() override { store->destroyQueue.push_back(next); }
    };
    store.RegisterScript<Queuer>("Queuer");
    store.addScript(a, "Queuer");
    auto* q = static_cast<Queuer*>(store.GetComponent<NativeScriptComponent>(a)->Scripts[0].instance);
    q->store = &store;
    q->next = b;
    store.destroyQueue = {a};
    store.flushDestroyQueue();
    // The flush does not take ids queued during it. b stays queued and live until the next flush.
    EXPECT_EQ(store.destroyQueue, std::vector<unsigned>{b});
    EXPECT_TRUE(store.isLive(b));
    store.flushDestroyQueue();
    EXPECT_FALSE(store.isLive(b));
}

TEST_F(LifeTest, DestroyingTheMiddleRowKeepsTheOthers) {
    unsigned e[3];
    for (int i = 0; i < 3; ++i) {
        e[i] = store.createEntity("n" + std::to_string(i));
        store.AddComponent<Crate>(e[i])->hp = 10 + i;
    }
    // Destroying the middle of three rows must keep rows packed. The test expects e[2] at row 1,
    // with its Crate hp 12 and name n2 moved along with it.
    store.destroyQueue.push_back(e[1]);
    store.flushDestroyQueue();
    EXPECT_EQ(store.entities.at(e[0]).row, 0u);
    EXPECT_EQ(store.entities.at(e[2]).row, 1u);
    EXPECT_EQ(store.GetComponent<Crate>(e[2])->hp, 12);
    EXPECT_EQ(store.GetComponent<BaseInfo>(e[2])->name, "n2");
    EXPECT_EQ(store.GetComponent<Crate>(e[0])->hp, 10);
    EXPECT_EQ(store.entities.count(e[1]), 0u);
}

TEST_F(LifeTest, GroupsFollowTheirRules) {
    unsigned a = store.createEntity("a"), b = store.createEntity("b"), c = store.createEntity("c"),
             d = store.createEntity("d"), bare = store.nextEntityId++;
    store.AddComponent<Crate>(bare);
    auto group = [&](unsigned e) { return store.GetComponent<BaseInfo>(e)->group; };
    // Empty lists for 1 and 2 count as taken, so the first new group is 3 and nextGroupId ends at
    // 4.
    store.groups[1] = {};
    store.groups[2] = {};
    store.groupEntities(a, b);  // both ungrouped: first free id from nextGroupId, list b, a
    EXPECT_EQ(group(a), 3);
    EXPECT_EQ(store.groups[3], (std::vector<unsigned>{b, a}));
    EXPECT_EQ(store.nextGroupId, 4);
    store.groupEntities(c, b);  // c joins b's group
    EXPECT_EQ(store.groups[3], (std::vector<unsigned>{b, a, c}));
    // Grouping an entity with itself, or with one lacking BaseInfo, must leave the list unchanged.
    store.groupEntities(a, a);
    store.groupEntities(a, bare);
    EXPECT_EQ(store.groups[3], (std::vector<unsigned>{b, a, c}));
    store.groupEntities(a, c);  // a not first of its list: moves to the end of c's (same) group
    EXPECT_EQ(store.groups[3], (std::vector<unsigned>{b, c, a}));
    unsigned e = store.createEntity("e");
    store.groupEntities(d, e);  // group 4: e, d
    EXPECT_EQ(group(d), 4);
    // Here b is the first of its list, so every member of d's group (e, d) is appended in order.
    // Group 4 stays in the map as an empty list.
    store.groupEntities(b, d);  // b heads its group: d's whole group merges in
    EXPECT_EQ(store.groups[3], (std::vector<unsigned>{b, c, a, e, d}));
    EXPECT_TRUE(store.groups.at(4).empty());
    EXPECT_EQ(group(e), 3);
    EXPECT_EQ(group(d), 3);
    // The destroyed member drops out of its group's list, and the others keep their order.
    store.destroyQueue = {c};
    store.flushDestroyQueue();
    EXPECT_EQ(store.groups[3], (std::vector<unsigned>{b, a, e, d}));
    unsigned f = store.createEntity("f"), g = store.createEntity("g");
    store.groupEntities(f, g);
    EXPECT_EQ(group(f), 5);  // 4 stays taken by its empty list
}

// Logs, from its onDestroy, the lists of the groups it watches as it finds
// them: "<name> sees [<member names>] [<member names>]" ("gone" for a member
// that no longer lives).
struct GroupWatcher : LoggingScript {
    ECS* store = nullptr;
    std::vector<int> watched;
    // A member whose BaseInfo is gone (already destroyed) is printed as "gone".
    std::string nameOf(unsigned e) {
        const BaseInfo* info = store->GetComponent<BaseInfo>(e);
        return info ? info->name : "gone";
    }
    void onDestroy() override {
        std::string line = nameOf(entity) + " sees";
        for (int group : watched) {
            line += " [";
            // A group id missing from the map prints as [].
            auto found = store->groups.find(group);
            for (std::size_t k = 0; found != store->groups.end() && k < found->second.size(); ++k)
                line += (k ? " " : "") + nameOf(found->second[k]);
            line += "]";
        }
        hookLog.push_back(line);
    }
};

// A group of scripted members leaving: each onDestroy runs once, in queue
// order, and finds its group without the members destroyed before it and
// with itself and those after it. Group one is a, b, c, d, e (b has no
// script, e is inactive); group two is x, y (y has no script).
TEST_F(LifeTest, ScriptedGroupMembersLeaveInQueueOrder) {
    // queue spells the destruction order in entity letters. seen is the expected hook log, and
    // left holds the names still in each group afterwards.
    struct Case {
        const char* queue;
        std::vector<std::string> seen;
        std::vector<std::string> left[2];
    };
    // In "abcdexy", a sees everything. b has no script, c and d see themselves and later members,
    // e is inactive and logs nothing, and x finds group one already empty. In "cxacedc", the
    // second and third c are skipped as gone, leaving b and y.
    const Case cases[] = {
        {"abcdexy",  // a scene unload: ascending ids
         {"a sees [a b c d e] [x y]", "c sees [c d e] [x y]", "d sees [d e] [x y]", "x sees [] [x y]"},
         {{}, {}}},
        {"yxedcba",
         {"x sees [a b c d e] [x]", "d sees [a b c d] []", "c sees [a b c] []", "a sees [a] []"},
         {{}, {}}},
        {"cxacedc",  // c three times; b and y stay
         {"c sees [a b c d e] [x y]", "x sees [a b d e] [x y]", "a sees [a b d e] [y]", "d sees [b d] [y]"},
         {{"b"}, {"y"}}},
    };
    store.RegisterScript<GroupWatcher>("GroupWatcher");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.queue);
        std::map<char, unsigned> ids;
        std::vector<GroupWatcher*> watchers;
        for (char name : std::string("abcdexy")) {
            const unsigned e = store.createEntity(std::string(1, name));
            ids[name] = e;
            // b and y get no script, so their destruction adds nothing to the log.
            if (name == 'b' || name == 'y') continue;
            store.addScript(e, "GroupWatcher");
            ScriptableEntity* script = store.GetComponent<NativeScriptComponent>(e)->Scripts[0].instance;
            watchers.push_back(static_cast<GroupWatcher*>(script));
        }
        store.GetComponent<BaseInfo>(ids['e'])->active = false;
        // Grouping b with a when both are ungrouped lists a first. c, d and e then join a's group,
        // giving the list a b c d e.
        for (char member : std::string("bcde")) store.groupEntities(ids[member], ids['a']);
        store.groupEntities(ids['y'], ids['x']);
        // Group ids are read after grouping, since they depend on which ids are already taken.
        const int groups[2] = {store.GetComponent<BaseInfo>(ids['a'])->group,
                               store.GetComponent<BaseInfo>(ids['x'])->group};
        for (GroupWatcher* watcher : watchers) {
            watcher->store = &store;
            watcher->watched = {groups[0], groups[1]};
        }
        hookLog.clear();
        for (char name : std::string(c.queue)) store.destroyQueue.push_back(ids[name]);
        store.flushDestroyQueue();
        EXPECT_EQ(hookLog, c.seen);
        for (int k = 0; k < 2; ++k) {
            std::vector<std::string> left;
            for (unsigned member : store.groups.at(groups[k]))
                left.push_back(store.GetComponent<BaseInfo>(member)->name);
            EXPECT_EQ(left, c.left[k]) << "group " << k;
        }
        // Queues everything left so the next case starts from an empty store. New ids keep rising
        // from nextEntityId.
        for (unsigned e : store.getAllEntities()) store.destroyQueue.push_back(e);
        store.flushDestroyQueue();
    }
}

// A prefab template's copy is named as the prefab was asked for: its name
// less the "PREFAB" the loader appended at its end. Any other entity's copy
// keeps its name, "PREFAB" in it or not (a copy named "" or "PREF" would be
// another entity than the one copied).
TEST_F(LifeTest, CloneNamesAndFlags) {
    const struct {
        const char* source;
        bool isTemplate;
        const char* clone;
    } names[] = {
        {"crateBoxPREFAB", true, "crateBox"}, {"PREFABwall", true, "PREFABwall"},
        {"crateBoxPREFAB", false, "crateBoxPREFAB"}, {"PREFABwall", false, "PREFABwall"},
        {"PREFAB", false, "PREFAB"}, {"wall", false, "wall"}, {"", false, ""},
    };
    for (const auto& c : names) {
        SCOPED_TRACE(std::string(c.source) + (c.isTemplate ? " (template)" : ""));
        unsigned e = store.createEntity(c.source);
        // Only an entity in prefabEntities counts as a template. "PREFABwall" keeps its name even
        // as a template, because "PREFAB" is not at its end.
        if (c.isTemplate) store.prefabEntities.push_back(e);
        EXPECT_EQ(store.cloneName(e), c.clone);
        unsigned copy = store.cloneEntity(e);
        ASSERT_NE(copy, NO_ENTITY);
        EXPECT_EQ(store.GetComponent<BaseInfo>(copy)->name, c.clone);
        EXPECT_EQ(store.GetComponent<BaseInfo>(e)->name, c.source);
        // A copy is never itself a template, not even a copy of one.
        EXPECT_FALSE(store.isTemplate(copy));
    }
    unsigned prefab = store.createEntity("boxPREFAB");
    store.prefabEntities.push_back(prefab);
    BaseInfo* info = store.GetComponent<BaseInfo>(prefab);
    info->active = false;
    // These flags are set on the template to show which of them the copy keeps and which it
    // resets.
    info->tag = UI;
    info->spawned = true;
    unsigned other = store.createEntity("other");
    store.groupEntities(prefab, other);
    Transform* t = store.AddComponent<Transform>(prefab);
    t->position = Vector2D(4, 5);
    t->rotation = 0.5f;
    RigidBody* body = store.AddComponent<RigidBody>(prefab);
    body->isSimulated = false;
    body->velocity = Vector2D(3, 3);
    body->mass = 7.0f;
    Crate* crate = store.AddComponent<Crate>(prefab);
    crate->hp = 9;
    crate->label = "copied";
    crate->hidden = 42;
    unsigned copy = store.cloneEntity(prefab);
    EXPECT_EQ(store.getComponentNames(copy), store.getComponentNames(prefab));
    const BaseInfo& ci = *store.GetComponent<BaseInfo>(copy);
    EXPECT_EQ(ci.name, "box");
    // The copy is active although the template is inactive, and it belongs to no group (-1), while
    // tag and spawned are carried over.
    EXPECT_TRUE(ci.active);
    EXPECT_EQ(ci.group, -1);
    EXPECT_EQ(ci.tag, UI);
    EXPECT_TRUE(ci.spawned);
    EXPECT_EQ(store.GetComponent<Transform>(copy)->position, Vector2D(4, 5));
    EXPECT_EQ(store.GetComponent<Transform>(copy)->rotation, 0.5f);
    // mass is copied. velocity and isSimulated come back as (0,0) and true, not the template's
    // values.
    EXPECT_TRUE(store.GetComponent<RigidBody>(copy)->isSimulated);
    EXPECT_EQ(store.GetComponent<RigidBody>(copy)->velocity, Vector2D(0, 0));
    EXPECT_EQ(store.GetComponent<RigidBody>(copy)->mass, 7.0f);
    EXPECT_EQ(store.GetComponent<Crate>(copy)->hp, 9);
    EXPECT_EQ(store.GetComponent<Crate>(copy)->label, "copied");
    // The unregistered field keeps its default of 1 rather than the template's 42.
    EXPECT_EQ(store.GetComponent<Crate>(copy)->hidden, 1);
    // other's group still holds only the prefab and other, so the copy did not join it.
    EXPECT_EQ(store.groups[store.GetComponent<BaseInfo>(other)->group].size(), 2u);
}

TEST_F(LifeTest, CloneOfSomethingThatIsNoEntityMakesNothing) {
    const unsigned nextBefore = store.nextEntityId;
    unsigned bare = store.nextEntityId++;
    store.AddComponent<Crate>(bare);
    // Ids 0, 999 and NO_ENTITY name no entity, and bare lacks BaseInfo. Each must return NO_ENTITY
    // without spending an id.
    for (unsigned source : {0u, 999u, NO_ENTITY, bare}) EXPECT_EQ(store.cloneEntity(source), NO_ENTITY);
    // The only rise in nextEntityId is the manual bump that made bare.
    EXPECT_EQ(store.nextEntityId, nextBefore + 1);
    EXPECT_EQ(store.getAllEntities(), std::vector<unsigned>{bare});
}

TEST_F(LifeTest, CloneRecreatesScriptsByNameWithTheirProperties) {
    unsigned e = store.createEntity("e");
    store.addScript(e, "PropScript");
    store.addScript(e, "LoggingScript");
    store.addScript(e, "PropScript");
    prop(e, 0)->power = 5;
    prop(e, 0)->speed = 9.5f;
    prop(e, 0)->tag = "not registered";
    prop(e, 2)->power = 8;
    NativeScriptComponent* n = store.GetComponent<NativeScriptComponent>(e);
    // The entry has a name but no instance.
    n->Scripts.push_back({"OtherScript", nullptr, nullptr, false});  // rebound on the source first
    unsigned copy = store.cloneEntity(e);
    const auto& list = store.GetComponent<NativeScriptComponent>(copy)->Scripts;
    ASSERT_EQ(list.size(), 4u);
    const char* order[] = {"PropScript", "LoggingScript", "PropScript", "OtherScript"};
    for (size_t k = 0; k < 4; ++k) {
        EXPECT_EQ(list[k].name, order[k]);
        // Every copied script is marked pendingStart and bound to the copy's id.
        EXPECT_TRUE(list[k].pendingStart);
        EXPECT_EQ(list[k].instance->entity, copy);
    }
    // Cloning gave the source's unbound OtherScript entry an instance.
    EXPECT_NE(store.GetComponent<NativeScriptComponent>(e)->Scripts[3].instance, nullptr);
    EXPECT_EQ(prop(copy, 0)->power, 5);
    EXPECT_EQ(prop(copy, 0)->speed, 9.5f);
    // power and speed are registered and copied. tag is not registered, so it keeps the default
    // "log".
    EXPECT_EQ(prop(copy, 0)->tag, "log");
    EXPECT_EQ(prop(copy, 2)->power, 1);  // the first of a name is copied into the first
}

TEST_F(LifeTest, ComponentNamesInTypeIdOrder) {
    // A bare id with components added in scrambled order. The names must still come back in
    // type-id order.
    unsigned e = store.nextEntityId++;
    store.AddComponent<Crate>(e);
    store.AddComponent<NativeScriptComponent>(e);
    store.AddComponent<BaseInfo>(e);
    store.AddComponent<Transform>(e);
    EXPECT_EQ(store.getComponentNames(e),
              (std::vector<std::string>{"Transform", "BaseInfo", "NativeScriptComponent", "Crate"}));
    // An unknown id yields an empty list, and the lookup adds no record for it.
    EXPECT_TRUE(store.getComponentNames(4242u).empty());
    EXPECT_EQ(store.entities.count(4242u), 0u);
}

}  // namespace
