// A flush destroys its batch with the result of destroying one entity after
// another: two stores built alike, one flushed, one destroyed entity by entity
// (destroyNow in queue order), must show every onDestroy the same store and
// end alike, for each queue order crossed with each thing an onDestroy may do
// to the store.
#include "ecs_fixture.h"

#include <algorithm>
#include <memory>
#include <random>
#include <sstream>
#include <unordered_set>

namespace {

// What a script's onDestroy does to the store before it looks at it.
enum class Deed { Look, DestroyOther, QueueOther, MoveOther, StripOther, CloneOther, CreateOne, Walk, Regroup, Requeue };
const Deed kDeeds[] = {Deed::Look,       Deed::DestroyOther, Deed::QueueOther, Deed::MoveOther,
                       Deed::StripOther, Deed::CloneOther,   Deed::CreateOne,  Deed::Walk,
                       Deed::Regroup,    Deed::Requeue};
constexpr std::uint8_t kWalkLayer = 7;

std::string describe(ECS& store, unsigned id) {
    std::ostringstream out;
    out << id;
    if (const BaseInfo* info = store.GetComponent<BaseInfo>(id))
        out << " " << info->name << (info->active ? "" : " off") << " g" << info->group;
    if (const Transform* t = store.GetComponent<Transform>(id)) out << " x" << t->position.x;
    if (const LifeCounter* c = store.GetComponent<LifeCounter>(id)) out << " c" << c->value << c->label.size();
    if (const NativeScriptComponent* s = store.GetComponent<NativeScriptComponent>(id))
        out << " s" << s->Scripts.size();
    return out.str();
}

// Everything a script can read of the store through its interface.
std::string view(ECS& store) {
    std::ostringstream out;
    for (unsigned id : store.getAllEntities()) out << describe(store, id) << "; ";
    out << "| with Transform:";
    for (unsigned id : store.GetEntitiesWith<Transform>()) out << " " << id;
    out << " | inactive:";
    for (unsigned id : store.GetInactiveEntitiesWith<BaseInfo>()) out << " " << id;
    const std::map<int, std::vector<unsigned>> groups(store.groups.begin(), store.groups.end());
    for (const auto& [group, members] : groups) {
        out << " | group " << group << ":";
        for (unsigned id : members) out << " " << id;
    }
    out << " | queue:";
    for (unsigned id : store.destroyQueue) out << " " << id;
    return out.str();
}

// The store's own layout as well: archetype rows, records and capacities.
std::string snapshot(ECS& store) {
    std::ostringstream out;
    out << view(store) << " | next " << store.nextEntityId << " " << store.nextGroupId;
    for (const Archetype* archetype : store.archetypes) {
        out << "\narchetype";
        for (unsigned flag : archetype->signature) out << flag;
        out << " rows:";
        for (unsigned id : archetype->entities) out << " " << id << "@" << store.entities.at(id).row;
        out << " capacities:";
        for (std::uint64_t capacity : archetype->capacities) out << " " << capacity;
    }
    return out.str();
}

struct Witness : LoggingScript {
    ECS* store = nullptr;  // null on a clone: it only logs
    Deed deed = Deed::Look;
    unsigned other = 0;

    void onDestroy() override {
        log("destroy");
        if (!store) return;
        act();
        hookLog.push_back(view(*store));
    }

    void act() {
        const bool live = store->isLive(other);
        switch (deed) {
        case Deed::Look: break;
        case Deed::DestroyOther: store->destroyNow(other); break;
        case Deed::QueueOther: store->destroyQueue.push_back(other); break;
        case Deed::MoveOther:
            if (live) store->AddComponent<LifeCounter>(other);
            break;
        case Deed::StripOther:
            if (live) store->RemoveComponent<Transform>(other);
            break;
        case Deed::CloneOther: store->cloneEntity(other); break;
        case Deed::CreateOne: store->AddComponent<Transform>(store->createEntity("made"))->position.x = -1.0f; break;
        case Deed::Walk: store->RunSystems(kWalkLayer, 0.0f); break;
        case Deed::Regroup: store->groupEntities(other, entity); break;
        case Deed::Requeue:  // the queue no longer starts with the batch
            store->destroyQueue.erase(store->destroyQueue.begin());
            store->destroyQueue.push_back(other);
            break;
        }
    }
};

// A store of every kind of entity: bare names, placed ones, counted ones,
// active and inactive scripted ones, some without BaseInfo, groups across
// kinds, a prefab template and a record without components. Each scripted
// entity does kDeeds[(its number + shift) % 10] to an entity after or before it.
struct World {
    static constexpr unsigned kCount = 42;
    ECS store;
    System<BaseInfo, Transform> walker{&store};
    std::vector<unsigned> ids;

    explicit World(std::size_t shift) {
        registerTestComponents(store);
        store.RegisterScript<Witness>("Witness");
        walker.setAction([](float, const std::vector<unsigned>& rows, BaseInfo*, Transform* t) {
            std::string line = "walk";
            for (std::size_t r = 0; r < rows.size(); ++r) line += " " + std::to_string(rows[r]) + "x" + std::to_string(t[r].position.x);
            hookLog.push_back(line);
        });
        store.systems[kWalkLayer].push_back(&walker);
        for (unsigned i = 0; i < kCount; ++i) ids.push_back(make(i));
        const unsigned firstMember = ids[1];
        for (unsigned i = 5; i < kCount; i += 4)
            if (store.GetComponent<BaseInfo>(ids[i])) store.groupEntities(ids[i], firstMember);
        for (unsigned i = 8; i + 1 < kCount; i += 6) store.groupEntities(ids[i + 1], ids[i]);
        const unsigned templ = store.createEntity("cratePREFAB");
        store.GetComponent<BaseInfo>(templ)->active = false;
        store.AddComponent<Transform>(templ)->position.x = static_cast<float>(templ);
        store.entities[900] = EntityRecord{};
        for (unsigned i = 3, n = 0; i < kCount; i += 6, ++n) arm(i, kDeeds[(n + shift) % std::size(kDeeds)]);
    }

    unsigned make(unsigned i) {
        const unsigned kind = i % 6;
        unsigned id = 0;
        if (kind == 5) {
            id = store.nextEntityId++;
        } else {
            id = store.createEntity(kind == 4 ? "hidden" : "e");
            if (kind == 0) return id;
        }
        store.AddComponent<Transform>(id)->position.x = static_cast<float>(id);
        if (kind == 2 || kind == 5) store.AddComponent<LifeCounter>(id)->value = static_cast<int>(id);
        if (kind == 3 || kind == 4) store.addScript(id, "Witness");
        if (kind == 4) store.GetComponent<BaseInfo>(id)->active = false;
        return id;
    }

    void arm(unsigned i, Deed deed) {
        auto* w = static_cast<Witness*>(store.GetComponent<NativeScriptComponent>(ids[i])->Scripts[0].instance);
        w->store = &store;
        w->deed = deed;
        w->other = (i / 6) % 2 ? ids[(i + kCount - 5) % kCount] : ids[(i + 7) % kCount];
    }
};

// What the flush promises to equal: destroyNow on each queued id in turn,
// then every treated id taken off the queue.
void destroyOneByOne(ECS& store) {
    const std::vector<unsigned> batch = store.destroyQueue;
    for (unsigned id : batch) store.destroyNow(id);
    const std::unordered_set<unsigned> treated(batch.begin(), batch.end());
    auto& queue = store.destroyQueue;
    queue.erase(std::remove_if(queue.begin(), queue.end(), [&](unsigned id) { return treated.count(id) != 0; }),
                queue.end());
}

// The layout invariants, checked on their own: no gap left, every row's
// entity recorded at that row, capacities holding the rows, and the
// entities made with the world keeping the place they were given.
void expectSound(ECS& store, const World& world) {
    for (const Archetype* archetype : store.archetypes) {
        EXPECT_TRUE(archetype->vacated.empty());
        for (std::size_t r = 0; r < archetype->entities.size(); ++r) {
            const EntityRecord& record = store.entities.at(archetype->entities[r]);
            EXPECT_EQ(record.archetype, archetype);
            EXPECT_EQ(record.row, r);
        }
        for (unsigned id = 0; id < archetype->signature.size(); ++id) {
            if (!archetype->signature[id]) continue;
            const std::size_t size = store.componentHandlers.at(id)->GetSize();
            EXPECT_GE(archetype->capacities[id], archetype->entities.size() * size);
        }
    }
    for (unsigned id : world.ids) {
        const Transform* t = store.GetComponent<Transform>(id);
        if (t) {
            EXPECT_EQ(t->position.x, static_cast<float>(id)) << id;
        }
    }
}

struct QueueOrder {
    const char* name;
    std::vector<unsigned> (*make)(const std::vector<unsigned>& ids);
};

std::vector<unsigned> shuffled(std::vector<unsigned> ids) {
    std::shuffle(ids.begin(), ids.end(), std::mt19937(20240611u));
    return ids;
}

const QueueOrder kOrders[] = {
    {"every entity ascending, as an unload queues them", [](const std::vector<unsigned>& ids) { return ids; }},
    {"every entity descending",
     [](const std::vector<unsigned>& ids) { return std::vector<unsigned>(ids.rbegin(), ids.rend()); }},
    {"every entity shuffled", [](const std::vector<unsigned>& ids) { return shuffled(ids); }},
    {"every third shuffled, each twice, with ids of no entity",
     [](const std::vector<unsigned>& ids) {
         std::vector<unsigned> some;
         for (std::size_t i = 0; i < ids.size(); i += 3) some.push_back(ids[i]);
         std::vector<unsigned> queue = shuffled(some);
         queue.insert(queue.begin() + 3, {999u, 900u});
         queue.insert(queue.end(), some.begin(), some.end());
         return queue;
     }},
    {"the first half, then all of it again", [](const std::vector<unsigned>& ids) {
         std::vector<unsigned> queue(ids.begin(), ids.begin() + static_cast<std::ptrdiff_t>(ids.size() / 2));
         queue.insert(queue.end(), ids.begin(), ids.end());
         return queue;
     }},
};

class DestroyBatchTest : public StoreTest {};

TEST_F(DestroyBatchTest, FlushEndsAsDestroyingOneByOneAndEveryHookSeesTheSame) {
    for (const QueueOrder& order : kOrders) {
        for (std::size_t shift = 0; shift < std::size(kDeeds); ++shift) {
            SCOPED_TRACE(std::string(order.name) + ", deeds shifted by " + std::to_string(shift));
            LifeCounter::live = 0;
            {
                auto batched = std::make_unique<World>(shift);
                auto single = std::make_unique<World>(shift);
                batched->store.destroyQueue = order.make(batched->ids);
                single->store.destroyQueue = order.make(single->ids);
                for (int flush = 0; flush < 2; ++flush) {  // the second takes what hooks queued
                    hookLog.clear();
                    batched->store.flushDestroyQueue();
                    const std::vector<std::string> batchedLog = hookLog;
                    hookLog.clear();
                    destroyOneByOne(single->store);
                    EXPECT_EQ(batchedLog, hookLog);
                    EXPECT_EQ(snapshot(batched->store), snapshot(single->store));
                    expectSound(batched->store, *batched);
                    if (flush == 0) {  // every order queues the first scripted entity
                        const std::string hook = "log:destroy:" + std::to_string(batched->ids[3]);
                        EXPECT_EQ(std::count(batchedLog.begin(), batchedLog.end(), hook), 1);
                    }
                }
            }
            EXPECT_EQ(LifeCounter::live, 0);
        }
    }
}

// An unload empties the store in two flushes (the second takes what the
// hooks made): every archetype is left without rows or gaps, each active
// scripted entity saw onDestroy once and an inactive one never, and the next
// entity takes an id above every one issued before.
TEST_F(DestroyBatchTest, UnloadingEverythingRunsEachHookOnceAndReusesNoId) {
    LifeCounter::live = 0;
    {
        World world(0);
        ECS& store = world.store;
        hookLog.clear();
        unsigned highest = 0;
        for (int flush = 0; flush < 2; ++flush) {
            for (unsigned id : store.getAllEntities()) {
                store.destroyQueue.push_back(id);
                if (id != 900u) highest = std::max(highest, id);
            }
            store.flushDestroyQueue();
        }
        EXPECT_EQ(store.getAllEntities(), std::vector<unsigned>{900u});  // the record without components
        EXPECT_TRUE(store.destroyQueue.empty());
        for (const Archetype* archetype : store.archetypes) {
            EXPECT_TRUE(archetype->entities.empty());
            EXPECT_TRUE(archetype->vacated.empty());
        }
        for (unsigned i = 3; i < World::kCount; i += 6)
            EXPECT_EQ(std::count(hookLog.begin(), hookLog.end(), "log:destroy:" + std::to_string(world.ids[i])), 1);
        for (unsigned i = 4; i < World::kCount; i += 6)
            EXPECT_EQ(std::count(hookLog.begin(), hookLog.end(), "log:destroy:" + std::to_string(world.ids[i])), 0);
        EXPECT_GT(store.createEntity("after"), highest);
    }
    EXPECT_EQ(LifeCounter::live, 0);
}

}  // namespace
