// PhysicsWorld: moves every simulated rigid body of the scene and finds every
// touching pair of colliders. It owns no component data: each update rebuilds
// its body table from the entity store (active entities with BaseInfo,
// Transform and a collider, in ascending entity id; an entity with both
// colliders collides as its polygon), then runs four substeps of integration,
// quadtree broad phase, narrow phase, collision calls to the scripts of both
// entities, impulse resolution and positional correction.
//
// Invariants: `contacts` holds the touching pairs of the latest substep and
// names them by entity id only, so it stays meaningful after scripts created
// or moved entities. The body table's component pointers are refetched before
// use whenever a script hook may have changed the store. Colliders without a
// RigidBody are reported but never pushed.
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

// One row of the body table.
struct BodyEntry {
    Transform* transform = nullptr;
    RigidBody* body = nullptr;      // null for a collider without RigidBody
    Collider* collider = nullptr;
    BaseInfo* info = nullptr;
    NativeScriptComponent* scripts = nullptr;  // null when the entity has no scripts
    uint32_t entity = 0;
    int colliderType = 0;           // which collider component the entry uses
    uint32_t stamp = 0;             // pointers valid while equal to the world's generation
    BoundingBox box;                // the collider's box as integration left it
    uint64_t boxKey = 0;            // box valid while equal to the world's box key
    BoundingBox treeBox;            // the box its item has in the current tree
    bool inTree = false;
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
    std::vector<BodyEntry> bodies;   // ascending entity id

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
        if (pairsByRow && processed[indexB]) return;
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
    std::vector<BoundingBox> itemBoxes;  // the tree's items in insertion order
    std::vector<uint32_t> itemRows;   // their table rows
    // While every search of this substep has scanned its own leaves, the
    // found pairs are symmetric: B's search tested (A, B) exactly when B was
    // searched before A, so pairKeys is only written. The first search that
    // asks the tree clears it; from then on each key is checked in pairKeys.
    bool pairsByRow = true;
    std::vector<uint8_t> processed;   // per row: its search is done in this substep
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
