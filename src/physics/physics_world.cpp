// The physics step: gathering, four substeps of integration and collision,
// resolution and positional correction. Constants: gravity (0, -0.25), damping
// 0.98 (linear) and 0.96 (angular) per step spread over four substeps, slop
// 0.01 and a correction share of 0.9 per substep.
#include "physics/physics_world.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdio>

#include "ecs/base_info.h"
#include "ecs/ecs.h"
#include "ecs/native_script_component.h"
#include "ecs/transform.h"
#include "physics/body_check.h"
#include "physics/collider.h"
#include "physics/contact_solver.h"
#include "physics/physics_state.h"
#include "physics/rigid_body.h"

namespace {

constexpr int kSubsteps = 4;
constexpr float kSlop = 0.01f;
constexpr float kCorrectionShare = 0.9f;

uint64_t pairKey(uint32_t a, uint32_t b) {
    const uint64_t lo = std::min(a, b);
    const uint64_t hi = std::max(a, b);
    return lo << 32 | hi;
}

Collider* colliderOf(ECS& store, uint32_t entity, int type) {
    if (type == COLLIDER_POLYGON) return store.GetComponent<PolygonCollider>(entity);
    return store.GetComponent<CircleCollider>(entity);
}

void grow(BoundingBox& world, const BoundingBox& box) {
    if (box.width == -1.0f) return;
    if (box.minX < world.minX) world.minX = box.minX;
    if (box.maxX > world.maxX) world.maxX = box.maxX;
    if (box.minY < world.minY) world.minY = box.minY;
    if (box.maxY > world.maxY) world.maxY = box.maxY;
}

}  // namespace

PhysicsWorld::PhysicsWorld() : store(&ecs), tree(BoundingBox{}) {}

void PhysicsWorld::refresh(BodyEntry& e) {
    e.transform = store->GetComponent<Transform>(e.entity);
    e.body = store->GetComponent<RigidBody>(e.entity);
    e.collider = colliderOf(*store, e.entity, e.colliderType);
    e.info = store->GetComponent<BaseInfo>(e.entity);
    e.scripts = store->GetComponent<NativeScriptComponent>(e.entity);
    e.stamp = generation;
}

BodyEntry& PhysicsWorld::entry(size_t index) {
    BodyEntry& e = bodies[index];
    if (e.stamp != generation) refresh(e);
    return e;
}

void PhysicsWorld::gatherBodies() {
    bodies.clear();
    ++generation;
    const auto activeOnes = [this](std::vector<unsigned> ids) {
        ids.erase(std::remove_if(ids.begin(), ids.end(),
                                 [this](unsigned id) {
                                     const BaseInfo* info = store->GetComponent<BaseInfo>(id);
                                     return !info || !info->active;
                                 }),
                  ids.end());
        return ids;
    };
    // Both lists ascend; of an entity in both the polygon row is kept.
    const std::vector<unsigned> circles = activeOnes(store->GetEntitiesWith<BaseInfo, Transform, CircleCollider>());
    const std::vector<unsigned> polygons = activeOnes(store->GetEntitiesWith<BaseInfo, Transform, PolygonCollider>());
    const auto add = [this](unsigned id, int type) {
        BodyEntry e;
        e.entity = id;
        e.colliderType = type;
        bodies.push_back(e);
    };
    size_t c = 0, p = 0;
    while (c < circles.size() || p < polygons.size()) {
        if (p == polygons.size() || (c < circles.size() && circles[c] < polygons[p])) {
            add(circles[c++], COLLIDER_CIRCLE);
            continue;
        }
        if (c < circles.size() && circles[c] == polygons[p]) ++c;
        add(polygons[p++], COLLIDER_POLYGON);
    }
    for (int& row : rowOfEntity) row = -1;
    if (!bodies.empty() && bodies.back().entity >= rowOfEntity.size()) rowOfEntity.resize(bodies.back().entity + 1, -1);
    for (size_t i = 0; i < bodies.size(); ++i) rowOfEntity[bodies[i].entity] = static_cast<int>(i);
    for (BodyEntry& e : bodies) {
        refresh(e);
        if (!e.transform || !e.collider || !e.info) continue;
        prepareBody(e.info->name, *e.transform, *e.collider, e.body);
        if (!e.body) continue;
        e.startPosition = e.transform->position;
        e.startRotation = e.transform->rotation;
        e.startVelocity = e.body->velocity;
        e.startSpin = e.body->angularVelocity;
    }
}

bool PhysicsWorld::holdIfOutOfRange(BodyEntry& e) {
    RigidBody& b = *e.body;
    Transform& t = *e.transform;
    if (withinPhysicsRange(t.position) && withinPhysicsRange(b.velocity) && std::isfinite(t.rotation) && std::isfinite(b.angularVelocity))
        return false;
    t.position = e.startPosition;
    t.rotation = e.startRotation;
    b.velocity = e.startVelocity;
    b.angularVelocity = e.startSpin;
    if (std::find(heldEntities.begin(), heldEntities.end(), e.entity) == heldEntities.end()) {
        heldEntities.push_back(e.entity);
        std::fprintf(stderr, "Physics: entity \"%s\": its step gives a position or velocity out of range; held where it was\n",
                     e.info ? e.info->name.c_str() : "");
    }
    return true;
}

void PhysicsWorld::holdOutOfRange() {
    for (size_t i = 0; i < bodies.size(); ++i) {
        BodyEntry& e = entry(i);
        if (e.body && e.transform && e.body->isDynamic && e.body->isSimulated) holdIfOutOfRange(e);
    }
}

void PhysicsWorld::update(float step) {
    if (!enabled) return;
    if (!keepNodeBoxes) nodeBoxes.clear();
    gatherBodies();
    const float frames = step * 60.0f;
    const float s = frames * 0.25f;
    const float linearDamping = powf(powf(0.98f, frames), 0.25f);
    const float angularDamping = powf(powf(0.96f, frames), 0.25f);
    for (int sub = 0; sub < kSubsteps; ++sub) {
        ++substepCount;
        BoundingBox world;
        world.minX = world.minY = FLT_MAX;
        world.maxX = world.maxY = -FLT_MAX;
        for (size_t i = 0; i < bodies.size(); ++i)
            integrate(entry(i), sub == 0, s, linearDamping, angularDamping, world);
        detectCollisions(world.minX, world.minY, world.maxX, world.maxY);
        holdOutOfRange();
    }
}

void PhysicsWorld::integrate(BodyEntry& e, bool firstSubstep, float s, float linearDamping,
                             float angularDamping, BoundingBox& world) {
    if (!e.transform || !e.collider) return;
    if (RigidBody* b = e.body) {
        if (firstSubstep) b->inverseMass = (b->isDynamic && b->mass != 0.0f) ? 1.0f / b->mass : 0.0f;
        if (!b->isDynamic || !b->isSimulated) return;
        Vector2D& position = e.transform->position;
        if (!b->fixedPosition) {
            b->velocity.y = (b->velocity.y + b->gravityScale * gravity.y * s) * linearDamping;
            b->velocity.x = (b->velocity.x + gravity.x * b->gravityScale * s) * linearDamping;
            position.y += b->velocity.y * s;
            position.x += b->velocity.x * s;
        } else {
            b->velocity = Vector2D(0.0f, 0.0f);
        }
        if (b->fixedRotation) {
            b->angularVelocity = 0.0f;
        } else {
            b->angularVelocity = b->angularVelocity * angularDamping;
            e.transform->rotation += b->angularVelocity * s;
        }
        holdIfOutOfRange(e);
    }
    e.box = e.collider->computeBounds(*e.transform);
    e.boxKey = boxKey();
    grow(world, e.box);
}

BoundingBox PhysicsWorld::boundsOf(BodyEntry& e) {
    // Same transform, same box: computing it again (which also refreshes a
    // polygon's world vertices) would give the same numbers.
    if (e.boxKey == boxKey()) return e.box;
    return e.collider->computeBounds(*e.transform);
}

void PhysicsWorld::buildTree(const BoundingBox& root) {
    rootBox = root;
    treeBuilt = false;
    itemBoxes.clear();
    itemRows.clear();
    for (size_t i = 0; i < bodies.size(); ++i) {
        BodyEntry& e = entry(i);
        e.inTree = false;
        if (!e.transform || !e.collider) continue;
        if (e.body && !e.body->isSimulated) continue;
        e.treeBox = boundsOf(e);
        e.inTree = true;
        itemBoxes.push_back(e.treeBox);
        itemRows.push_back(static_cast<uint32_t>(i));
    }
    leafIndex.build(root, itemBoxes.data(), itemRows.data(), itemBoxes.size(), bodies.size());
}

Quadtree& PhysicsWorld::builtTree() {
    if (treeBuilt) return tree;
    tree.reset(rootBox);
    for (size_t i = 0; i < itemBoxes.size(); ++i)
        tree.insert(QuadItem{bodies[itemRows[i]].entity, itemBoxes[i]}, 0, tree.rootBox, Quadtree::kMaxDepth);
    treeBuilt = true;
    return tree;
}

void PhysicsWorld::detectCollisions(float minX, float minY, float maxX, float maxY) {
    // Bodies more than the float range apart would make the root box infinite
    // and its children meaningless; the root then reaches as far as a float
    // goes from its low corner, and what lies beyond is too far to touch.
    const float w = std::min(maxX - minX, FLT_MAX);
    const float h = std::min(maxY - minY, FLT_MAX);
    buildTree(BoundingBox{minX, minX + w, minY, minY + h, w, h});
    if (keepNodeBoxes) nodeBoxes = builtTree().allNodeBoxes();
    for (Contact& c : contacts) sparePoints.push_back(std::move(c.manifold.points));
    contacts.clear();
    contactSlots.clear();
    pairKeys.clear();
    processedEntities.clear();
    leafNodes.clear();
    candidates.clear();
    for (const LeafIndex::Span& s : leafIndex.leaves())
        leafNodes.push_back(QuadNode{s.end != s.begin ? static_cast<int>(s.begin) : -1, static_cast<int>(s.end - s.begin)});
    searchPairs();
    resolveContacts();
    correctPositions();
}

void PhysicsWorld::searchPairs() {
    if (offered.size() < bodies.size()) offered.resize(bodies.size(), 0);
    processed.assign(bodies.size(), 0);
    pairsByRow = true;
    for (const LeafIndex::Span& leaf : leafIndex.leaves()) {
        for (uint32_t i = leaf.begin; i != leaf.end; ++i) {
            const size_t indexA = leafIndex.row(i);
            if (processed[indexA]) continue;
            BodyEntry& ea = entry(indexA);
            if (!ea.transform || !ea.collider) continue;
            const BoundingBox boxA = boundsOf(ea);
            if (boxA.width == -1.0f) continue;
            searchFrom(indexA, boxA);
            processed[indexA] = 1;
            processedEntities.addNew(ea.entity);
        }
    }
}

void PhysicsWorld::searchFrom(size_t indexA, const BoundingBox& boxA) {
    if (++offerStamp == 0) {  // wrapped: old stamps could match again
        std::fill(offered.begin(), offered.end(), 0u);
        offerStamp = 1;
    }
    offered[indexA] = offerStamp;  // A is never its own candidate
    const BodyEntry& ea = bodies[indexA];
    const BoundingBox& t = ea.treeBox;
    const bool ownBox = ea.inTree && boxA.minX == t.minX && boxA.maxX == t.maxX && boxA.minY == t.minY &&
                        boxA.maxY == t.maxY && strictlyOverlap(boxA, rootBox);
    if (!ownBox) {
        // A script moved A since the tree was built (or the root never saw
        // it): ask the tree. What A finds need not find A, so from here on
        // every pair is checked against the keys tested so far, and searched
        // rows are found again.
        if (pairsByRow) leafIndex.showAll();
        pairsByRow = false;
        candidates = builtTree().query(boxA);
        for (uint32_t b : candidates) offer(indexA, static_cast<size_t>(findEntry(b)));
        return;
    }
    if (pairsByRow) {
        // Every later search would skip A (processed), and A skips itself:
        // its entries need not be tested any more, nor leaves left without
        // any other.
        leafIndex.hide(indexA);
        leafIndex.forRowLeaves(indexA, [&](const LeafIndex::Span& span) {
            if (span.shown != 0)
                leafIndex.forOverlapping(span, boxA, [&](uint32_t indexB) { offer(indexA, indexB); });
        });
        return;
    }
    leafIndex.forRowLeaves(indexA, [&](const LeafIndex::Span& span) {
        leafIndex.forOverlapping(span, boxA, [&](uint32_t indexB) { offer(indexA, indexB); });
    });
}

void PhysicsWorld::testPair(size_t indexA, size_t indexB) {
    const uint32_t a = bodies[indexA].entity;
    const uint32_t b = bodies[indexB].entity;
    if (pairsByRow) pairKeys.addNew(pairKey(a, b));
    else if (!pairKeys.insert(pairKey(a, b))) return;
    BodyEntry& eb = entry(indexB);
    BodyEntry& ea = entry(indexA);
    if (!eb.transform || !eb.collider || !ea.transform || !ea.collider) return;
    Manifold& m = scratch;
    collideInto(*ea.collider, *ea.transform, *eb.collider, *eb.transform, m);
    if (!m.hit) return;
    const BaseInfo* infoA = ea.info;
    const BaseInfo* infoB = eb.info;
    if (infoA && infoB && infoA->active && infoB->active && (ea.scripts || eb.scripts)) {
        bool called = false;
        store->callScripts(a, [&](ScriptableEntity& script) { called = true; script.onCollision(b); });
        store->callScripts(b, [&](ScriptableEntity& script) { called = true; script.onCollision(a); });
        if (called) ++generation;  // a hook may have moved components: refetch before use
    }
    contacts.push_back(Contact{a, b, std::move(m)});
    contactSlots.push_back(Slots{static_cast<uint32_t>(indexA), static_cast<uint32_t>(indexB)});
    if (!sparePoints.empty()) {  // the next test fills a list that earlier contacts allocated
        scratch.points = std::move(sparePoints.back());
        sparePoints.pop_back();
    }
}

void PhysicsWorld::resolveContacts() {
    for (size_t c = 0; c < contacts.size(); ++c) {
        BodyEntry& ea = entry(contactSlots[c].a);
        BodyEntry& eb = entry(contactSlots[c].b);
        if (!ea.body || !eb.body || !ea.transform || !eb.transform) continue;
        if (!ea.body->isSimulated || !eb.body->isSimulated) continue;
        resolveContact(*ea.body, ea.transform->position, *eb.body, eb.transform->position,
                       contacts[c].manifold, *store);
    }
}

void PhysicsWorld::correctPositions() {
    for (size_t c = 0; c < contacts.size(); ++c) {
        BodyEntry& ea = entry(contactSlots[c].a);
        BodyEntry& eb = entry(contactSlots[c].b);
        if (!ea.body || !eb.body || !ea.transform || !eb.transform) continue;
        if (!ea.body->isSimulated || !eb.body->isSimulated) continue;
        const Manifold& m = contacts[c].manifold;
        const float d = std::max(m.depth - kSlop, 0.0f);
        const float massSum = ea.body->inverseMass + eb.body->inverseMass;
        Vector2D k(0.0f, 0.0f);
        if (massSum != 0.0f) {
            k = Vector2D(m.normal.x * kCorrectionShare * d / massSum, m.normal.y * kCorrectionShare * d / massSum);
        }
        if (ea.body->isDynamic && !ea.body->fixedPosition) ea.transform->position -= k * ea.body->inverseMass;
        if (eb.body->isDynamic && !eb.body->fixedPosition) eb.transform->position += k * eb.body->inverseMass;
    }
}

FistHits PhysicsWorld::queryFistHits(uint32_t fist, uint32_t owner, const std::vector<uint32_t>& candidateList,
                                     Vector2D centre, float radius) const {
    FistHits hits;
    Transform circleTransform;
    circleTransform.position = centre;
    circleTransform.size = Vector2D(1.0f, 1.0f);
    circleTransform.rotation = 0.0f;
    CircleCollider circle(radius);
    for (uint32_t id : candidateList) {
        if (id == fist || id == owner) continue;
        Transform* transform = store->GetComponent<Transform>(id);
        if (!transform) continue;
        Collider* collider = store->GetComponent<CircleCollider>(id);
        if (!collider) {
            PolygonCollider* polygon = store->GetComponent<PolygonCollider>(id);
            if (!polygon) continue;
            polygon->computeBounds(*transform);  // its vertices at the current transform
            collider = polygon;
        }
        Manifold m = collisionTable[COLLIDER_CIRCLE * 2 + collider->type](circle, circleTransform, *collider,
                                                                          *transform);
        if (!m.hit) continue;
        hits.entities.push_back(id);
        hits.manifolds.push_back(std::move(m));
    }
    return hits;
}

using physics_state::gameWorld;

void setGamePhysicsWorld(PhysicsWorld* world) { gameWorld = world; }

PhysicsWorld* gamePhysicsWorld() { return gameWorld; }
