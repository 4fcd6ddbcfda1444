// PhysicsWorld: moves every simulated rigid body of the scene and finds every
// touching pair of colliders. It owns no component data. Its body table holds
// every entity with BaseInfo, Transform and a collider, in ascending entity
// id (an entity with both colliders collides as its polygon), less the prefab
// templates, which the store keeps apart; each update marks the ones taking
// part (active, not named as a template), then runs four substeps of
// integration, quadtree broad phase, narrow phase, collision calls to the
// scripts of both entities, impulse resolution and positional correction.
//
// Bodies at rest (static and unsimulated bodies, colliders without a body)
// cost next to nothing while they stay as they were: the table is walked
// again only when the store's structure changed, each update compares a
// resting body with its RestRecord, and one that matched is not prepared,
// moved or boxed again. Once enough of them rest,
// their boxes go into a StaticIndex, and a substep's tree lists only the
// other items and those resting ones that overlap an item: the index answers
// for the rest where the tree's shape depends on them, so the leaves, the
// pairs and their order are those of a tree holding every item.
//
// Invariants: `contacts` holds the touching pairs of the latest substep and
// names them by entity id only, so it stays meaningful after scripts created
// or moved entities. The body table's component pointers are refetched before
// use whenever a script hook changed the store's structure. Colliders without
// a RigidBody are reported but never pushed. A resting body moved from inside
// a collision call is seen where it went at the next update.
//
// Bad numbers: every body is checked as it enters the table (body_check.h).
// A dynamic body that its integration or a substep leaves with a non-finite
// rotation or spin, or a position or velocity beyond 1e8 (non-finite ones
// included), is put back where the update found it, reported once, and held
// there for as long as its steps keep failing, so one bad body never spreads
// NaN, or a world box too large for floats, to the rest of the scene.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "ecs/vector2d.h"
#include "physics/flat_id_set.h"
#include "physics/leaf_index.h"
#include "physics/narrow_phase.h"
#include "physics/quadtree.h"
#include "physics/rest_record.h"
#include "physics/static_index.h"

class Collider;
class ECS;
struct BaseInfo;
struct NativeScriptComponent;
struct RigidBody;
struct Transform;

struct Contact {
    uint32_t entityA = 0;  // the entity whose neighbour query found the pair
    uint32_t entityB = 0;
    Manifold manifold;     // normal from A toward B, before this substep's impulses
};

// One row of the body table. What a substep reads comes first (128 bytes);
// what the update's check of a resting body reads follows, side by side.
struct BodyEntry {
    Transform* transform = nullptr;
    RigidBody* body = nullptr;      // null for a collider without RigidBody
    Collider* collider = nullptr;
    BaseInfo* info = nullptr;
    NativeScriptComponent* scripts = nullptr;  // null when the entity has no scripts
    uint32_t entity = 0;
    int colliderType = 0;           // which collider component the entry uses
    uint32_t stamp = 0;             // pointers valid while equal to the world's generation
    uint32_t slot = StaticIndex::kNone;  // its item in the static index while it rests there
    BoundingBox box;                // the collider's box as integration left it
    uint64_t boxKey = 0;            // box valid while equal to the world's box key
    BoundingBox treeBox;            // the box its item has in the current tree
    uint64_t listedAt = 0;          // the substep whose tree listed it
    uint64_t shapeAt = 0;           // the substep its polygon's world vertices were refreshed in
    // What the update's check of a resting body reads, side by side.
    bool takesPart = false;         // active and not a template at this update
    bool restKnown = false;         // at rest: `rest` was taken
    bool restMatched = false;       // at rest: matched `rest` at this update
    RestRecord rest;
    BoundingBox restBox;            // at rest: the box that goes with `rest`
    // The body's motion as the update found it, put back when a substep
    // leaves it non-finite.
    Vector2D startPosition;
    Vector2D startVelocity;
    float startRotation = 0.0f;
    float startSpin = 0.0f;
};

// The result of a fist's hit query: hit entities and their manifolds, in order.
struct FistHits {
    std::vector<uint32_t> entities;
    std::vector<Manifold> manifolds;
};

class PhysicsWorld {
public:
    PhysicsWorld();

    // One fixed step of `step` seconds (1/60 at normal speed). Nothing while
    // `enabled` is false.
    void update(float step);
    void gatherBodies();
    // One substep of collision over the world box.
    void detectCollisions(float minX, float minY, float maxX, float maxY);
    // One impulse pass over `contacts`.
    void resolveContacts();

    // Every candidate other than `fist` and `owner` whose collider (circle
    // first, else polygon, tested at its current transform) touches the circle
    // at `centre`; manifold normals point from the circle toward the hit.
    FistHits queryFistHits(uint32_t fist, uint32_t owner, const std::vector<uint32_t>& candidateList,
                           Vector2D centre, float radius) const;

    ECS* store;  // the entity store the world reads and moves; the global `ecs` by default
    bool enabled = true;
    // How the tree is built, for tests: with `listEveryItem` set every substep
    // lists every item itself; otherwise resting ones are left out whenever
    // that is cheaper. Both give the same leaves, pairs and order.
    void setListEveryItem(bool on) { forceTree = on; }
    // The quadtree debug view: while set, every substep replaces `nodeBoxes`
    // with its tree's node boxes (root first); while clear, `nodeBoxes` is
    // empty after an update.
    bool keepNodeBoxes = false;
    std::vector<BoundingBox> nodeBoxes;
    std::vector<Contact> contacts;
    Vector2D gravity{0.0f, -0.25f};  // units per step per step
    // Scratch of the latest substep: the pair keys tested, the entities
    // searched, the leaves in order (count = its items, first = its first
    // packed entry or -1 when empty) and the last tree query's result.
    FlatIdSet pairKeys;
    FlatIdSet processedEntities;
    std::vector<QuadNode> leafNodes;
    std::vector<uint32_t> candidates;
    std::vector<BodyEntry> bodies;   // ascending entity id, taking part or not

private:
    struct Slots {
        uint32_t a;
        uint32_t b;
    };

    // Index of the entity's row, or -1.
    int findEntry(uint32_t entity) const {
        return entity < rowOfEntity.size() ? rowOfEntity[entity] : -1;
    }
    // The row with pointers valid for the store as it is now.
    BodyEntry& entry(size_t index);
    void refresh(BodyEntry& e);
    // The entry's collider box: the one integration computed in this substep
    // when no script hook has run since, else computed now.
    BoundingBox boundsOf(BodyEntry& e);
    uint64_t boxKey() const { return substepCount << 32 | generation; }
    // Walks the store's archetypes for the rows, keeping what is known of the
    // entities already in the table.
    void rebuildRows();
    // Whether the row takes part in this update; bodies at rest are checked
    // against their records, the others prepared.
    void checkRow(uint32_t row);
    void leaveRest(BodyEntry& e);
    // Puts the bodies that rested since the last update into the index when
    // enough of them wait, with the ones already there.
    void settleRestingBodies();
    // The world box of the resting colliders without a body.
    const BoundingBox& restingReach();
    // Whether the row is an item of every tree: it takes part, has a
    // transform and a collider, and no unsimulated body.
    bool treeItem(const BodyEntry& e) const;
    bool resting(const BodyEntry& e) const { return e.slot != StaticIndex::kNone; }
    void listItem(uint32_t row, const BoundingBox& box);
    // Lists the resting items that overlap a listed one (and those that
    // overlap each other); true when the index's items may be left out.
    bool listNearbyRestingItems();
    // Lists every item of the tree, in insertion order.
    void listEveryItem();
    // Refreshes a resting polygon's world vertices before the narrow phase.
    void freshenShape(BodyEntry& e);
    void integrate(BodyEntry& e, bool firstSubstep, float s, float linearDamping, float angularDamping,
                   BoundingBox& world);
    void buildTree(const BoundingBox& root);
    void searchPairs();
    // Tests A against every entity the tree lists for boxA, each once.
    void searchFrom(size_t indexA, const BoundingBox& boxA);
    // Tests the pair unless B is A, was already offered for this A, or the
    // pair was tested from B's side.
    void offer(size_t indexA, size_t indexB) {
        if (offered[indexB] == offerStamp) return;
        offered[indexB] = offerStamp;
        if (pairsByRow && processed[indexB] == searchStamp) return;
        testPair(indexA, indexB);
    }
    void testPair(size_t indexA, size_t indexB);
    void correctPositions();
    // Puts the body back where the update found it when its motion is out of
    // range (reported once per body); true when it did.
    bool holdIfOutOfRange(BodyEntry& e);
    // The same for every dynamic, simulated body after a substep.
    void holdOutOfRange();
    // Builds `tree` from the items of this substep, once: only the tree query
    // (a body moved since the build) and the debug view need it.
    Quadtree& builtTree();

    Quadtree tree;
    bool treeBuilt = false;
    LeafIndex leafIndex;
    BoundingBox rootBox;              // this substep's world box
    std::vector<BoundingBox> itemBoxes;  // the items listed in this substep's tree, in insertion order
    std::vector<uint32_t> itemRows;   // their table rows
    std::vector<uint32_t> itemKeys;   // their entity ids
    bool allListed = true;            // the listed items are every item of the tree

    StaticIndex statics;              // boxes of the resting tree items
    std::vector<uint32_t> restingTriggers;  // the index's slots of colliders without a body
    BoundingBox triggerReach;         // their world box
    bool triggerReachKnown = false;
    std::vector<uint32_t> movingRows;   // rows taking part that are not in the index
    std::vector<uint32_t> dynamicRows;  // rows whose dynamic, simulated body moves
    size_t waiting = 0;               // resting tree items unchanged since the last update, not yet indexed
    uint64_t rowsVersion = ~0ull;     // the store's structure the rows were walked for
    uint64_t pointersVersion = ~0ull; // the store's structure the pointers of `generation` are for
    bool forceTree = false;           // tests: list every item, never leave the index's out
    // While every search of this substep has scanned its own leaves, the
    // found pairs are symmetric: B's search tested (A, B) exactly when B was
    // searched before A, so pairKeys is only written. The first search that
    // asks the tree clears it; from then on each key is checked in pairKeys.
    bool pairsByRow = true;
    std::vector<uint32_t> processed;  // per row: the stamp of the substep whose search of it is done
    uint32_t searchStamp = 0;
    std::vector<uint32_t> offered;    // per row: the stamp of the last search that offered it
    uint32_t offerStamp = 0;
    std::vector<Slots> contactSlots;  // table rows of each contact
    Manifold scratch;                 // the narrow phase's result before it becomes a contact
    std::vector<std::vector<Vector2D>> sparePoints;  // point lists of the previous substep's contacts
    std::vector<int> rowOfEntity;     // entity id -> table row, -1 when not in the table
    std::vector<uint32_t> heldEntities;  // bodies already reported as held
    uint32_t generation = 1;
    uint64_t substepCount = 0;
};

// The physics world game code uses (fist sweeps, explosions, contacts). The
// start-up points it at the engine's world and the test world at its own;
// null until then.
void setGamePhysicsWorld(PhysicsWorld* world);
PhysicsWorld* gamePhysicsWorld();
