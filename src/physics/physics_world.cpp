// The physics step: gathering, four substeps of integration and collision,
// resolution and positional correction. Constants: gravity (0, -0.25), damping
// 0.98 (linear) and 0.96 (angular) per step spread over four substeps, slop
// 0.01 and a correction share of 0.9 per substep. The index takes the resting
// bodies once 32 wait (and again when a quarter as many as it holds changed
// or wait); a substep leaves its items out of the tree once they outnumber
// the listed items four to one.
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

// update() runs integration and collision this many times per call. Each substep advances a
// quarter of the step's frames, and the damping factors are raised to the power 1/4 so that four
// substeps together give the per-frame damping.
constexpr int kSubsteps = 4;
constexpr float kSlop = 0.01f;
constexpr float kCorrectionShare = 0.9f;
// settleRestingBodies() waits for at least this many waiting items before it rebuilds the index.
// listNearbyRestingItems() also adds it to its threshold, so small indexes never take the sparse
// path.
constexpr size_t kSettleBatch = 32;
// The sparse listing is used only while the index's live items are at least this multiple of the
// listed items, plus kSettleBatch.
constexpr size_t kSparseRatio = 4;

// The key does not depend on order: the smaller id goes in the high half. Both (7, 3) and (3, 7)
// give 3 << 32 | 7, so a pair found from either side matches the same key.
uint64_t pairKey(uint32_t a, uint32_t b) {
    const uint64_t lo = std::min(a, b);
    const uint64_t hi = std::max(a, b);
    return lo << 32 | hi;
}

// Any type other than polygon fetches the circle component. This agrees with rebuildRows, which
// records the polygon whenever the archetype has a polygon column.
Collider* colliderOf(ECS& store, uint32_t entity, int type) {
    if (type == COLLIDER_POLYGON) return store.GetComponent<PolygonCollider>(entity);
    return store.GetComponent<CircleCollider>(entity);
}

// A box whose width is -1 is skipped, as searchPairs skips it. Otherwise only the world's min and
// max corners widen; its width and height fields are not touched.
void grow(BoundingBox& world, const BoundingBox& box) {
    if (box.width == -1.0f) return;
    if (box.minX < world.minX) world.minX = box.minX;
    if (box.maxX > world.maxX) world.maxX = box.maxX;
    if (box.minY < world.minY) world.minY = box.minY;
    if (box.maxY > world.maxY) world.maxY = box.maxY;
}

}  // namespace

// The tree starts with an empty root; builtTree() resets it to each substep's root box before
// inserting.
PhysicsWorld::PhysicsWorld() : store(&ecs), tree(BoundingBox{}) {}

// Looks up every pointer again by entity id, keeping the recorded colliderType, then stamps the
// row as valid for the current generation.
void PhysicsWorld::refresh(BodyEntry& e) {
    e.transform = store->GetComponent<Transform>(e.entity);
    e.body = store->GetComponent<RigidBody>(e.entity);
    e.collider = colliderOf(*store, e.entity, e.colliderType);
    e.info = store->GetComponent<BaseInfo>(e.entity);
    e.scripts = store->GetComponent<NativeScriptComponent>(e.entity);
    e.stamp = generation;
}

// Pointers are refetched lazily. After a script hook bumps generation, each row is refreshed the
// first time it is touched and then reused.
BodyEntry& PhysicsWorld::entry(size_t index) {
    BodyEntry& e = bodies[index];
    if (e.stamp != generation) refresh(e);
    return e;
}

// Collects one row per entity of every archetype that has BaseInfo, Transform and at least one
// collider column. Body and scripts stay null when their column is absent.
void PhysicsWorld::rebuildRows() {
    std::vector<BodyEntry> found;
    found.reserve(bodies.size());
    store->forEachArchetypeWith<BaseInfo, Transform>([&](Archetype& a) {
        PolygonCollider* polygons = ECS::column<PolygonCollider>(a);
        CircleCollider* circles = ECS::column<CircleCollider>(a);
        if (!polygons && !circles) return;
        BaseInfo* infos = ECS::column<BaseInfo>(a);
        Transform* transforms = ECS::column<Transform>(a);
        RigidBody* bodyColumn = ECS::column<RigidBody>(a);
        NativeScriptComponent* scriptColumn = ECS::column<NativeScriptComponent>(a);
        for (size_t r = 0; r < a.entities.size(); ++r) {
            BodyEntry e;
            e.entity = a.entities[r];
            e.info = &infos[r];
            e.transform = &transforms[r];
            e.body = bodyColumn ? &bodyColumn[r] : nullptr;
            e.scripts = scriptColumn ? &scriptColumn[r] : nullptr;
            e.colliderType = polygons ? COLLIDER_POLYGON : COLLIDER_CIRCLE;
            e.collider = polygons ? static_cast<Collider*>(&polygons[r]) : &circles[r];
            found.push_back(e);
        }
    });
    // Rows are large: sort their ids, then move each row once.
    std::vector<uint64_t> order;
    order.reserve(found.size());
    // The entity id goes in the high 32 bits and the row in found in the low 32, so sorting orders
    // by entity and the low half gives the row back. The sort and copy are skipped when the walk
    // already came out ascending.
    for (size_t i = 0; i < found.size(); ++i) order.push_back(uint64_t{found[i].entity} << 32 | i);
    if (!std::is_sorted(order.begin(), order.end())) {
        std::sort(order.begin(), order.end());
        std::vector<BodyEntry> sorted;
        sorted.reserve(order.size());
        for (uint64_t key : order) sorted.push_back(found[static_cast<uint32_t>(key)]);
        found.swap(sorted);
    }
    // What is known of an entity stays with it while its collider and the
    // presence of its body do; every other index item goes.
    size_t old = 0;
    // This is a merge of two lists that are both ascending by entity id. Old rows whose entity is
    // below the current one no longer exist, so they leave the index.
    for (BodyEntry& e : found) {
        while (old < bodies.size() && bodies[old].entity < e.entity) leaveRest(bodies[old++]);
        if (old == bodies.size() || bodies[old].entity != e.entity) continue;
        BodyEntry& before = bodies[old++];
        // The record was taken for another collider, or with or without a body, so it cannot match
        // any more and the old item is dropped.
        if (before.colliderType != e.colliderType || (before.body != nullptr) != (e.body != nullptr)) {
            leaveRest(before);
            continue;
        }
        // Only the rest state and index slot carry over; the pointers come fresh from this walk.
        e.takesPart = before.takesPart;
        e.restKnown = before.restKnown;
        e.rest = before.rest;
        e.restBox = before.restBox;
        e.slot = before.slot;
    }
    while (old < bodies.size()) leaveRest(bodies[old++]);
    bodies.swap(found);
    for (int& row : rowOfEntity) row = -1;
    // The table is sorted, so the last row holds the largest id, and one resize covers every row.
    // Stale entries were reset to -1 first, so findEntry gives -1 for removed entities.
    if (!bodies.empty() && bodies.back().entity >= rowOfEntity.size()) rowOfEntity.resize(bodies.back().entity + 1, -1);
    for (size_t i = 0; i < bodies.size(); ++i) rowOfEntity[bodies[i].entity] = static_cast<int>(i);
    // Every row's pointers were just taken from the store, so they are stamped valid. Both
    // versions record the structure they were taken for.
    ++generation;
    for (BodyEntry& e : bodies) e.stamp = generation;
    rowsVersion = pointersVersion = store->structureVersion();
}

// A simulated body, or a collider without a body, is an item. An unsimulated body is not.
bool PhysicsWorld::treeItem(const BodyEntry& e) const {
    return e.takesPart && e.transform && e.collider && !(e.body && !e.body->isSimulated);
}

// Clearing restKnown makes the next checkRow prepare the body and record it again. Dropping a
// bodyless item makes the cached trigger reach stale.
void PhysicsWorld::leaveRest(BodyEntry& e) {
    e.restKnown = false;
    if (e.slot == StaticIndex::kNone) return;
    if (e.body == nullptr) triggerReachKnown = false;
    statics.drop(e.slot);
    e.slot = StaticIndex::kNone;
}

void PhysicsWorld::checkRow(uint32_t row) {
    BodyEntry& e = bodies[row];
    // A template's name holds "PREFAB": no shorter name can.
    const bool part = e.info && e.info->active && !(e.info->name.size() >= 6 && isPrefabName(e.info->name));
    // A row that stops taking part leaves the index only if it took part before. A row that never
    // did has nothing there.
    if (!part || !e.transform || !e.collider) {
        if (e.takesPart) leaveRest(e);
        e.takesPart = false;
        return;
    }
    e.takesPart = true;
    RigidBody* b = e.body;
    // Dynamic bodies never rest. Each update they are prepared again, and their motion is saved
    // for holdIfOutOfRange. Simulated ones are also listed for the check after each substep.
    if (b && b->isDynamic) {
        leaveRest(e);
        e.restMatched = false;
        prepareBody(e.info->name, *e.transform, *e.collider, b);
        e.startPosition = e.transform->position;
        e.startRotation = e.transform->rotation;
        e.startVelocity = b->velocity;
        e.startSpin = b->angularVelocity;
        movingRows.push_back(row);
        if (b->isSimulated) dynamicRows.push_back(row);
        return;
    }
    // restMatched is false unless a record exists and the transform, collider and body still equal
    // it.
    e.restMatched = e.restKnown && e.rest.matches(*e.transform, *e.collider, b);
    if (e.restMatched) {
        // Nothing of the step changes it while it rests: an unsimulated
        // body is in no tree, and an indexed item answers from the index.
        if (e.slot != StaticIndex::kNone || !treeItem(e)) return;
        // A matched item not yet in the index counts toward the next settle and keeps moving with
        // the others until then.
        ++waiting;
        movingRows.push_back(row);
        return;
    }
    // This is the first rest or a changed body: prepare it, take a new record and box, and keep it
    // in movingRows for this update.
    leaveRest(e);
    prepareBody(e.info->name, *e.transform, *e.collider, b);
    if (b) b->inverseMass = 0.0f;  // as the first substep sets it for a body that is not dynamic
    e.rest = RestRecord::of(*e.transform, *e.collider, b);
    e.restKnown = true;
    e.restBox = e.collider->computeBounds(*e.transform);
    movingRows.push_back(row);
}

// The order matters. Rows are rebuilt only after a structural change, the per-update lists are
// cleared, every row is checked, and only then can the waiting count trigger a settle.
void PhysicsWorld::gatherBodies() {
    if (store->structureVersion() != rowsVersion) rebuildRows();
    movingRows.clear();
    dynamicRows.clear();
    waiting = 0;
    for (uint32_t row = 0; row < bodies.size(); ++row) {
        const BodyEntry& e = bodies[row];
        // A row that did not take part and is still inactive would only be marked not taking part
        // again. Rows without info still go to checkRow.
        if (!e.takesPart && e.info && !e.info->active) continue;  // still inactive: nothing to do
        checkRow(row);
    }
    settleRestingBodies();
}

void PhysicsWorld::settleRestingBodies() {
    const size_t dropped = statics.slots() - statics.live();
    // Example: with 200 live items and 10 dropped slots, the threshold is 200/4 + 32 = 82. Forty
    // waiting rows give 50, so there is no rebuild; 72 waiting rows give 82, so the index is
    // rebuilt.
    if (waiting < kSettleBatch || waiting + dropped < statics.live() / 4 + kSettleBatch) return;
    // A resting tree item that matched its record at this update waits, or is
    // in the index already: both go in.
    std::vector<StaticIndex::Item> items;
    std::vector<uint32_t> rows;
    for (uint32_t row = 0; row < bodies.size(); ++row) {
        BodyEntry& e = bodies[row];
        // A row goes in if it is already indexed, or if it is a matched resting tree item that is
        // not indexed yet.
        const bool waits = e.slot == StaticIndex::kNone && e.takesPart && e.restMatched && treeItem(e);
        if (e.slot == StaticIndex::kNone && !waits) continue;
        items.push_back(StaticIndex::Item{e.entity, e.restBox});
        rows.push_back(row);
    }
    statics.build(std::move(items));
    restingTriggers.clear();
    triggerReachKnown = false;
    // Each row's slot is its position in the list given to build(). Bodyless slots are remembered
    // for restingReach().
    for (uint32_t slot = 0; slot < rows.size(); ++slot) {
        BodyEntry& e = bodies[rows[slot]];
        e.slot = slot;
        if (!e.body) restingTriggers.push_back(slot);
    }
    // The rows now in the index no longer move with the others.
    movingRows.erase(std::remove_if(movingRows.begin(), movingRows.end(),
                                    [this](uint32_t row) { return resting(bodies[row]); }),
                     movingRows.end());
    waiting = 0;
}

// This is a cached box, recomputed only after leaveRest or a settle cleared the flag. With no live
// bodyless items the box stays inverted, so growing the world by it changes nothing.
const BoundingBox& PhysicsWorld::restingReach() {
    if (triggerReachKnown) return triggerReach;
    triggerReach.minX = triggerReach.minY = FLT_MAX;
    triggerReach.maxX = triggerReach.maxY = -FLT_MAX;
    for (uint32_t slot : restingTriggers)
        if (statics.alive(slot)) grow(triggerReach, statics.item(slot).box);
    triggerReachKnown = true;
    return triggerReach;
}

bool PhysicsWorld::holdIfOutOfRange(BodyEntry& e) {
    RigidBody& b = *e.body;
    Transform& t = *e.transform;
    // Non-finite values fail here too. The header gives the range as 1e8, and NaN or infinity
    // fails every range test.
    if (withinPhysicsRange(t.position) && withinPhysicsRange(b.velocity) && std::isfinite(t.rotation) && std::isfinite(b.angularVelocity))
        return false;
    // The values restored are those checkRow saved when the update found the body, so a held body
    // stays where every substep started.
    t.position = e.startPosition;
    t.rotation = e.startRotation;
    b.velocity = e.startVelocity;
    b.angularVelocity = e.startSpin;
    // heldEntities persists across updates, so each entity is reported once however many steps it
    // fails.
    if (std::find(heldEntities.begin(), heldEntities.end(), e.entity) == heldEntities.end()) {
        heldEntities.push_back(e.entity);
        std::fprintf(stderr, "Physics: entity \"%s\": its step gives a position or velocity out of range; held where it was\n",
                     e.info ? e.info->name.c_str() : "");
    }
    return true;
}

// This runs after resolution and correction, which can also push a body out of range. The flags
// are checked again because a script hook may have changed them.
void PhysicsWorld::holdOutOfRange() {
    for (uint32_t row : dynamicRows) {
        BodyEntry& e = entry(row);
        if (e.body && e.transform && e.body->isDynamic && e.body->isSimulated) holdIfOutOfRange(e);
    }
}

void PhysicsWorld::update(float step) {
    if (!enabled) return;
    if (!keepNodeBoxes) nodeBoxes.clear();
    gatherBodies();
    // Example: a step of 1/30 gives frames = 2 and s = 0.5. The per-substep linear damping is then
    // 0.98^0.5, about 0.99, so four substeps give 0.98^2 per update.
    const float frames = step * 60.0f;
    const float s = frames * 0.25f;
    const float linearDamping = powf(powf(0.98f, frames), 0.25f);
    const float angularDamping = powf(powf(0.96f, frames), 0.25f);
    for (int sub = 0; sub < kSubsteps; ++sub) {
        ++substepCount;
        // Each substep's world box starts inverted. It covers the boxes that integration computed
        // for moving items, plus the reach of resting bodyless items.
        BoundingBox world;
        world.minX = world.minY = FLT_MAX;
        world.maxX = world.maxY = -FLT_MAX;
        for (uint32_t row : movingRows) {
            BodyEntry& e = entry(row);
            if (e.takesPart) integrate(e, sub == 0, s, linearDamping, angularDamping, world);
        }
        grow(world, restingReach());
        detectCollisions(world.minX, world.minY, world.maxX, world.maxY);
        holdOutOfRange();
    }
}

void PhysicsWorld::integrate(BodyEntry& e, bool firstSubstep, float s, float linearDamping,
                             float angularDamping, BoundingBox& world) {
    if (!e.transform || !e.collider) return;
    if (RigidBody* b = e.body) {
        // inverseMass is set once per update, on the first substep. A non-dynamic body, or one
        // with zero mass, gets 0 and so is immovable in resolution and correction.
        if (firstSubstep) b->inverseMass = (b->isDynamic && b->mass != 0.0f) ? 1.0f / b->mass : 0.0f;
        if (!b->isDynamic || !b->isSimulated) return;
        Vector2D& position = e.transform->position;
        if (!b->fixedPosition) {
            // Velocity is updated before position, so the position moves by the new velocity.
            // Example: velocity.y 0, gravity -0.25, scale 1 and s 0.25 give vy = -0.0625 × 0.995 ≈
            // -0.0622, and y moves by about -0.0155.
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
        // Checking here keeps a bad position out of the box and the world box computed below.
        holdIfOutOfRange(e);
    }
    // The key ties the box to this substep and generation. boundsOf reuses it until a script hook
    // bumps generation.
    e.box = e.collider->computeBounds(*e.transform);
    e.boxKey = boxKey();
    grow(world, e.box);
}

// Without a fresh integration box, a resting row answers with its recorded restBox; any other row
// computes its box now.
BoundingBox PhysicsWorld::boundsOf(BodyEntry& e) {
    // Same transform, same box: computing it again (which also refreshes a
    // polygon's world vertices) would give the same numbers.
    if (e.boxKey == boxKey()) return e.box;
    if (resting(e)) return e.restBox;
    return e.collider->computeBounds(*e.transform);
}

void PhysicsWorld::freshenShape(BodyEntry& e) {
    // Moving items had computeBounds called in integration. A resting item's vertices are
    // refreshed at most once per substep, before its first narrow-phase test.
    if (!resting(e) || e.shapeAt == substepCount) return;
    e.collider->computeBounds(*e.transform);
    e.shapeAt = substepCount;
}

// treeBox and listedAt let searchFrom and builtTree tell which box this substep's tree holds for
// the row. The three arrays stay parallel.
void PhysicsWorld::listItem(uint32_t row, const BoundingBox& box) {
    BodyEntry& e = bodies[row];
    e.treeBox = box;
    e.listedAt = substepCount;
    itemBoxes.push_back(box);
    itemRows.push_back(row);
    itemKeys.push_back(e.entity);
}

bool PhysicsWorld::listNearbyRestingItems() {
    // Example: with 10 listed items, the sparse path needs at least 4 × 10 + 32 = 72 live index
    // items.
    if (forceTree || statics.live() < kSparseRatio * itemRows.size() + kSettleBatch) return false;
    // The moving items come first; every resting item they overlap joins
    // them, then those overlapping another resting item, in row order.
    const size_t moving = itemRows.size();
    // Hiding marks a slot as joined, so each resting item is listed once even when several items
    // overlap it.
    const auto join = [this](uint32_t slot) {
        if (statics.hidden(slot)) return;
        statics.hide(slot);
        const uint32_t row = static_cast<uint32_t>(findEntry(statics.item(slot).key));
        listItem(row, bodies[row].restBox);
    };
    for (size_t i = 0; i < moving; ++i) {
        // The box is copied because join appends to itemBoxes, which may reallocate.
        const BoundingBox box = itemBoxes[i];  // join appends to itemBoxes
        statics.forOverlapping(box, join);
    }
    for (uint32_t slot : statics.partnered())
        if (statics.alive(slot)) join(slot);
    if (itemRows.size() > moving) {
        // The listing is re-sorted by row, so its order is that of a full listing made in row
        // order. The three arrays are permuted together.
        std::vector<size_t> order(itemRows.size());
        for (size_t i = 0; i < order.size(); ++i) order[i] = i;
        std::sort(order.begin(), order.end(), [this](size_t a, size_t b) { return itemRows[a] < itemRows[b]; });
        std::vector<BoundingBox> boxes(order.size());
        std::vector<uint32_t> rows(order.size()), keys(order.size());
        for (size_t i = 0; i < order.size(); ++i) {
            boxes[i] = itemBoxes[order[i]];
            rows[i] = itemRows[order[i]];
            keys[i] = itemKeys[order[i]];
        }
        itemBoxes.swap(boxes);
        itemRows.swap(rows);
        itemKeys.swap(keys);
    }
    return true;
}

void PhysicsWorld::buildTree(const BoundingBox& root) {
    rootBox = root;
    treeBuilt = false;
    itemBoxes.clear();
    itemRows.clear();
    itemKeys.clear();
    // Slots hidden in the previous substep's listing are shown again before this one starts.
    statics.unhideAll();
    // The items that move (or may: they changed lately), in row order.
    for (uint32_t row : movingRows) {
        BodyEntry& e = entry(row);
        if (treeItem(e)) listItem(row, boundsOf(e));
    }
    // When the sparse path declines and the index holds items, the listing is rebuilt from every
    // row, in row order, so the leaves come out the same either way.
    allListed = !listNearbyRestingItems();
    if (allListed) {
        if (statics.live() != 0) listEveryItem();
        leafIndex.build(root, itemBoxes.data(), itemRows.data(), itemBoxes.size(), bodies.size());
        return;
    }
    // The index supplies the boxes of the resting items that were left out of the listing.
    leafIndex.buildWith(root, itemBoxes.data(), itemRows.data(), itemKeys.data(), itemBoxes.size(), bodies.size(),
                        statics);
}

void PhysicsWorld::listEveryItem() {
    itemBoxes.clear();
    itemRows.clear();
    itemKeys.clear();
    for (uint32_t row = 0; row < bodies.size(); ++row) {
        BodyEntry& e = entry(row);
        // A row listed in this substep uses its listed box; an unlisted resting row uses its
        // recorded box.
        if (treeItem(e)) listItem(row, e.listedAt == substepCount ? e.treeBox : e.restBox);
    }
}

Quadtree& PhysicsWorld::builtTree() {
    // buildTree clears treeBuilt, so the tree is built at most once per substep, and only when
    // asked for.
    if (treeBuilt) return tree;
    tree.reset(rootBox);
    if (!allListed) {
        // The tree holds the items left out of the listing too, each with
        // the box the index has for it.
        for (uint32_t row = 0; row < bodies.size(); ++row) {
            const BodyEntry& e = entry(row);
            if (!treeItem(e)) continue;
            const BoundingBox& box = e.listedAt == substepCount ? e.treeBox : e.restBox;
            tree.insert(QuadItem{e.entity, box}, 0, tree.rootBox, Quadtree::kMaxDepth);
        }
    } else {
        for (size_t i = 0; i < itemBoxes.size(); ++i)
            tree.insert(QuadItem{bodies[itemRows[i]].entity, itemBoxes[i]}, 0, tree.rootBox, Quadtree::kMaxDepth);
    }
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
    // Point lists are kept for reuse before the contacts are cleared, so testPair can reuse them
    // instead of allocating.
    for (Contact& c : contacts) sparePoints.push_back(std::move(c.manifold.points));
    contacts.clear();
    contactSlots.clear();
    pairKeys.clear();
    processedEntities.clear();
    leafNodes.clear();
    candidates.clear();
    for (const LeafIndex::Span& s : leafIndex.leaves())
        leafNodes.push_back(QuadNode{s.end != s.begin ? static_cast<int>(s.begin) : -1, static_cast<int>(s.end - s.begin)});
    // Resolution and correction both read the contacts that this search just built.
    searchPairs();
    resolveContacts();
    correctPositions();
}

void PhysicsWorld::searchPairs() {
    if (offered.size() < bodies.size()) offered.resize(bodies.size(), 0);
    if (processed.size() < bodies.size()) processed.resize(bodies.size(), 0);
    // Stamps replace clearing the per-row arrays for each search. processed marks rows whose
    // search finished in this substep.
    if (++searchStamp == 0) {  // wrapped: old stamps could match again
        std::fill(processed.begin(), processed.end(), 0u);
        searchStamp = 1;
    }
    pairsByRow = true;
    for (const LeafIndex::Span& leaf : leafIndex.leaves()) {
        for (uint32_t i = leaf.begin; i != leaf.end; ++i) {
            const size_t indexA = leafIndex.row(i);
            // A row can sit in several leaves, but it is searched only once per substep.
            if (processed[indexA] == searchStamp) continue;
            BodyEntry& ea = entry(indexA);
            if (!ea.transform || !ea.collider) continue;
            const BoundingBox boxA = boundsOf(ea);
            if (boxA.width == -1.0f) continue;
            searchFrom(indexA, boxA);
            processed[indexA] = searchStamp;
            processedEntities.addNew(ea.entity);
        }
    }
}

void PhysicsWorld::searchFrom(size_t indexA, const BoundingBox& boxA) {
    if (++offerStamp == 0) {  // wrapped: old stamps could match again
        std::fill(offered.begin(), offered.end(), 0u);
        offerStamp = 1;
    }
    // Stamping A first means the offer() call that reaches A from its own leaves returns at once.
    offered[indexA] = offerStamp;  // A is never its own candidate
    const BodyEntry& ea = bodies[indexA];
    const BoundingBox& t = ea.treeBox;
    // A's box must be the one the tree was built with and must lie strictly inside the root. Only
    // then do A's own leaves hold every overlapping item.
    const bool ownBox = ea.listedAt == substepCount && boxA.minX == t.minX && boxA.maxX == t.maxX && boxA.minY == t.minY &&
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
    // After a tree query, rows are neither hidden nor skipped as processed, so repeated pairs are
    // filtered by the pairKeys.insert check in testPair.
    leafIndex.forRowLeaves(indexA, [&](const LeafIndex::Span& span) {
        leafIndex.forOverlapping(span, boxA, [&](uint32_t indexB) { offer(indexA, indexB); });
    });
}

void PhysicsWorld::testPair(size_t indexA, size_t indexB) {
    const uint32_t a = bodies[indexA].entity;
    const uint32_t b = bodies[indexB].entity;
    // While pairs are found by row, each pair reaches this point once, so the key is only
    // recorded. Otherwise a failed insert means the pair was already tested.
    if (pairsByRow) pairKeys.addNew(pairKey(a, b));
    else if (!pairKeys.insert(pairKey(a, b))) return;
    BodyEntry& eb = entry(indexB);
    BodyEntry& ea = entry(indexA);
    if (!eb.transform || !eb.collider || !ea.transform || !ea.collider) return;
    freshenShape(ea);
    freshenShape(eb);
    // scratch is reused across tests; its point list is moved into a contact on a hit and replaced
    // from the spares.
    Manifold& m = scratch;
    collideInto(*ea.collider, *ea.transform, *eb.collider, *eb.transform, m);
    if (!m.hit) return;
    const BaseInfo* infoA = ea.info;
    const BaseInfo* infoB = eb.info;
    // Scripts run only when both entities are active and at least one of them has scripts.
    if (infoA && infoB && infoA->active && infoB->active && (ea.scripts || eb.scripts)) {
        // A hook that moved components makes every row fetch its pointers again.
        const auto refetchIfMoved = [this] {
            if (store->structureVersion() == pointersVersion) return;
            ++generation;
            pointersVersion = store->structureVersion();
        };
        store->callScripts(a, ea.scripts, [&](ScriptableEntity& script) { script.onCollision(b); });
        refetchIfMoved();
        // B's row is fetched again here because A's hook may have moved B's components.
        store->callScripts(b, entry(indexB).scripts, [&](ScriptableEntity& script) { script.onCollision(a); });
        refetchIfMoved();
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
        // Bodyless colliders and unsimulated bodies are reported as contacts but get no impulse.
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
        // Example: depth 0.05 gives d = 0.04. With inverse masses 1 and 0, k is the normal times
        // 0.036: A moves back by 0.036 and B, immovable, stays. If both inverse masses are zero, k
        // stays zero.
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
    // The query circle sits at centre with unit size and no rotation, so its radius is used as
    // given.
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
            // The circle collider is tried first. A polygon's vertices are refreshed at its
            // current transform before the test.
            polygon->computeBounds(*transform);  // its vertices at the current transform
            collider = polygon;
        }
        // Picks the narrow-phase entry for a circle against the candidate's collider type, with
        // the circle as the first shape.
        Manifold m = collisionTable[COLLIDER_CIRCLE * 2 + collider->type](circle, circleTransform, *collider,
                                                                          *transform);
        if (!m.hit) continue;
        hits.entities.push_back(id);
        hits.manifolds.push_back(std::move(m));
    }
    return hits;
}

using physics_state::gameWorld;

// Only the pointer is stored. resetPhysicsState() clears it back to null.
void setGamePhysicsWorld(PhysicsWorld* world) { gameWorld = world; }

PhysicsWorld* gamePhysicsWorld() { return gameWorld; }
