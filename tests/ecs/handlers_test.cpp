// Component handlers and registration by name: defaults, moves, destruction,
// names, type ids and the per-name tables.
#include "ecs_fixture.h"

#include <memory>

#include "audio/audio_component.h"
#include "app/init_ecs.h"
#include "game/menu_button.h"
#include "game/movement_zone_component.h"
#include "game/player_controller.h"
#include "game/player_fist.h"
#include "game/powerup_component.h"
#include "game/random_spawner.h"
#include "logic/logic.h"
#include "logic/logic_node.h"
#include "physics/collider.h"
#include "physics/rigid_body.h"
#include "render/particle_emitter.h"
#include "render/texture_component.h"

namespace {

// Raw storage for one value, handled only through a handler.
struct Slot {
    // Each component type is constructed in place in these bytes, so the array must hold the
    // largest of them. The std::max_align_t alignment lets any of the component types start at the
    // first byte.
    alignas(std::max_align_t) unsigned char bytes[sizeof(ParticleEmitter) + sizeof(PlayerController) + 256];
    // The cast constructs nothing. The pointer it returns is usable only between a handler's
    // ConstructData for T and the matching DestroyData.
    template <typename T> T* as() { return reinterpret_cast<T*>(bytes); }
};

// The handler is chosen by the id that ECS::GetTypeId gives T. It is whichever handler is filed
// under that id, even after T is registered again under another name.
template <typename T>
ComponentBase& handlerOf(ECS& store) {
    return *store.componentHandlers.at(ECS::GetTypeId<T>());
}

// Index i holds the name expected for type id i. The registration test checks that the ids and
// names line up this way.
const char* const kNames[19] = {
    "Transform", "BaseInfo", "ParticleEmitter", "EmoteEmitter", "RigidBody", "Audio", "CircleCollider",
    "PolygonCollider", "Texture", "PlayerController", "PlayerFist", "Animation", "Logic", "TextComponent",
    "NativeScriptComponent", "MenuButton", "MovementZoneComponent", "RandomSpawner", "PowerupComponent"};

// registerEcsComponents must file exactly 19 handlers, with ids running 0 to 18 in the order of
// kNames. Each name must appear in all three name tables.
TEST(RegistrationTest, NineteenTypesWithFixedIdsAndNames) {
    ECS store;
    registerEcsComponents(store);
    EXPECT_EQ(store.componentCount, 19);
    // Each type's id must equal its position in kNames. The streamed name labels whichever type
    // fails.
    const unsigned ids[19] = {
        ECS::GetTypeId<Transform>(), ECS::GetTypeId<BaseInfo>(), ECS::GetTypeId<ParticleEmitter>(),
        ECS::GetTypeId<EmoteEmitter>(), ECS::GetTypeId<RigidBody>(), ECS::GetTypeId<Audio>(),
        ECS::GetTypeId<CircleCollider>(), ECS::GetTypeId<PolygonCollider>(), ECS::GetTypeId<Texture>(),
        ECS::GetTypeId<PlayerController>(), ECS::GetTypeId<PlayerFist>(), ECS::GetTypeId<Animation>(),
        ECS::GetTypeId<Logic>(), ECS::GetTypeId<TextComponent>(), ECS::GetTypeId<NativeScriptComponent>(),
        ECS::GetTypeId<MenuButton>(), ECS::GetTypeId<MovementZoneComponent>(), ECS::GetTypeId<RandomSpawner>(),
        ECS::GetTypeId<PowerupComponent>()};
    // getRegisteredComponentNames makes no promise about order. Both lists are therefore sorted
    // before they are compared.
    std::vector<std::string> expected;
    for (unsigned i = 0; i < 19; ++i) {
        EXPECT_EQ(ids[i], i) << kNames[i];
        EXPECT_EQ(store.componentHandlers.at(i)->GetName(), kNames[i]);
        EXPECT_TRUE(store.componentGetters.count(kNames[i]));
        EXPECT_TRUE(store.componentAdders.count(kNames[i]));
        EXPECT_TRUE(store.componentRemovers.count(kNames[i]));
        expected.push_back(kNames[i]);
    }
    // The per-name count checks only prove that the 19 names are present. These size checks also
    // rule out any extra keys.
    EXPECT_EQ(store.componentGetters.size(), 19u);
    EXPECT_EQ(store.componentAdders.size(), 19u);
    EXPECT_EQ(store.componentRemovers.size(), 19u);
    std::vector<std::string> names = store.getRegisteredComponentNames();
    std::sort(names.begin(), names.end());
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(names, expected);
    // GetSize reports sizeof of the handled type, checked here on two of the types.
    EXPECT_EQ(handlerOf<MenuButton>(store).GetSize(), sizeof(MenuButton));
    EXPECT_EQ(handlerOf<ParticleEmitter>(store).GetSize(), sizeof(ParticleEmitter));
}

// Registering again changes only the name tables. The handler count and the handler names stay as
// they were.
TEST(RegistrationTest, SecondRegistrationsFollowTheTablesButKeepHandlers) {
    ECS store;
    registerEcsComponents(store);
    // Transform is already registered, so this only files a "Placement" adder. That adder builds a
    // Transform, while the handler still answers "Transform".
    store.RegisterComponent<Transform>("Placement");
    // The "Transform" table entries are overwritten for RigidBody. From here on, adding by that
    // name adds a RigidBody, as the last two checks show.
    store.RegisterComponent<RigidBody>("Transform");
    EXPECT_EQ(store.componentCount, 19);
    EXPECT_EQ(handlerOf<Transform>(store).GetName(), "Transform");
    unsigned e = store.createEntity("e");
    EXPECT_TRUE(store.componentAdders.at("Placement")(e).is_valid());
    EXPECT_NE(store.GetComponent<Transform>(e), nullptr);
    EXPECT_TRUE(store.componentAdders.at("Transform")(e).is_valid());
    EXPECT_NE(store.GetComponent<RigidBody>(e), nullptr);
}

// The name tables return an rttr::instance. The instance is invalid when the entity lacks the
// component or the component already exists, and otherwise wraps the stored component.
TEST(RegistrationTest, NameTablesGetAddAndRemove) {
    ECS store;
    registerEcsComponents(store);
    unsigned e = store.createEntity("e");
    EXPECT_FALSE(store.componentGetters.at("RigidBody")(e).is_valid());
    // Entity 777 was never created. The next check shows that asking for it does not create it
    // either.
    EXPECT_FALSE(store.componentGetters.at("RigidBody")(777u).is_valid());
    EXPECT_EQ(store.entities.count(777u), 0u);
    rttr::instance added = store.componentAdders.at("Transform")(e);
    ASSERT_TRUE(added.is_valid());
    EXPECT_EQ(added.get_type(), rttr::type::get<Transform>());
    // try_convert gives the address held by the store, so the instance wraps the stored component
    // rather than a copy.
    EXPECT_EQ(added.try_convert<Transform>(), store.GetComponent<Transform>(e));
    store.GetComponent<Transform>(e)->rotation = 2.0f;
    // A second add of a component the entity already has returns invalid. It leaves the existing
    // value untouched: the rotation stays 2.0.
    EXPECT_FALSE(store.componentAdders.at("Transform")(e).is_valid());
    EXPECT_EQ(store.GetComponent<Transform>(e)->rotation, 2.0f);
    // e never had a RigidBody, so removing one changes nothing. The names come out in type-id
    // order, Transform (0) before BaseInfo (1).
    store.componentRemovers.at("RigidBody")(e);
    EXPECT_EQ(store.getComponentNames(e), (std::vector<std::string>{"Transform", "BaseInfo"}));
    // This id is taken straight from nextEntityId without createEntity, so the entity has no
    // BaseInfo. The adder still gives it a Texture, and that is the only component listed.
    unsigned fresh = store.nextEntityId++;
    ASSERT_TRUE(store.componentAdders.at("Texture")(fresh).is_valid());
    EXPECT_EQ(store.getComponentNames(fresh), std::vector<std::string>{"Texture"});
    store.componentRemovers.at("Transform")(e);
    EXPECT_EQ(store.GetComponent<Transform>(e), nullptr);
    // Unregistered names have no entry at all. Probe with count, because at would not find one.
    EXPECT_EQ(store.componentGetters.count("Nope"), 0u);
}

TEST(HandlerTest, DefaultValuesOfTheNineteenTypes) {
    ECS store;
    registerEcsComponents(store);
    Slot slot;
    auto build = [&](unsigned id) {
        // Every byte is set to a non-zero pattern before construction. A field that the
        // constructor left unset would then fail its check instead of passing by reading zero.
        std::fill(std::begin(slot.bytes), std::end(slot.bytes), static_cast<unsigned char>(0xAB));
        store.componentHandlers.at(id)->ConstructData(slot.bytes);
    };
    // Each value is destroyed before the slot is reused, so owning members such as strings and
    // vectors release what they hold.
    auto destroy = [&](unsigned id) { store.componentHandlers.at(id)->DestroyData(slot.bytes); };
    build(0); { Transform& v = *slot.as<Transform>(); EXPECT_EQ(v.position, Vector2D(0, 0)); EXPECT_EQ(v.size, Vector2D(1, 1)); EXPECT_EQ(v.rotation, 0.0f); } destroy(0);
    build(1); { BaseInfo& v = *slot.as<BaseInfo>(); EXPECT_EQ(v.name, ""); EXPECT_EQ(v.tag, MAP); EXPECT_TRUE(v.active); EXPECT_EQ(v.group, -1); EXPECT_FALSE(v.spawned); } destroy(1);
    build(2); { ParticleEmitter& v = *slot.as<ParticleEmitter>(); EXPECT_EQ(v.particles.size(), 2000u); EXPECT_FALSE(v.particles[0].active); } destroy(2);
    build(3); { EmoteEmitter& v = *slot.as<EmoteEmitter>(); EXPECT_EQ(v.particles.size(), 2000u); } destroy(3);
    build(4); { RigidBody& v = *slot.as<RigidBody>(); EXPECT_TRUE(v.isDynamic); EXPECT_TRUE(v.isSimulated); EXPECT_EQ(v.gravityScale, 1.0f); EXPECT_EQ(v.mass, 1.0f); EXPECT_EQ(v.inverseMass, 1.0f); EXPECT_EQ(v.staticFriction, 0.45f); EXPECT_EQ(v.dynamicFriction, 0.18f); EXPECT_EQ(v.restitution, 0.3f); EXPECT_TRUE(v.autoInertia); EXPECT_EQ(v.linkedEntity, -1); EXPECT_EQ(v.velocity, Vector2D(0, 0)); EXPECT_EQ(v.angularVelocity, 0.0f); EXPECT_FALSE(v.fixedRotation); } destroy(4);
    build(5); EXPECT_TRUE(slot.as<Audio>()->Sounds.empty()); destroy(5);
    build(6); EXPECT_EQ(slot.as<CircleCollider>()->type, 0); EXPECT_EQ(slot.as<CircleCollider>()->radius, 0.0f); destroy(6);
    build(7); { PolygonCollider& v = *slot.as<PolygonCollider>(); EXPECT_EQ(v.type, 1); EXPECT_EQ(v.scale, Vector2D(0, 0)); EXPECT_TRUE(v.worldVertices.empty()); EXPECT_TRUE(v.localVertices.empty()); EXPECT_TRUE(v.autoInertia); } destroy(7);
    build(8); { Texture& v = *slot.as<Texture>(); EXPECT_EQ(v.textureID, 0u); EXPECT_EQ(v.index, 0u); EXPECT_EQ(v.alpha, 1.0f); EXPECT_EQ(v.layer, 0); EXPECT_EQ(v.flags, 0u); EXPECT_EQ(v.tint, glm::vec4(1.0f)); } destroy(8);
    build(9); { PlayerController& v = *slot.as<PlayerController>(); EXPECT_EQ(v.health, 5); EXPECT_EQ(v.airTime, 0.0f); EXPECT_EQ(v.squash, 0.0f); EXPECT_FALSE(v.pausePressed); } destroy(9);
    build(10); { PlayerFist& v = *slot.as<PlayerFist>(); EXPECT_EQ(v.fistRange, 225.0f); EXPECT_EQ(v.progress, 0.0f); EXPECT_FALSE(v.punchLatch); EXPECT_EQ(v.fistState, PlayerFist::Ready); } destroy(10);
    build(11); { Animation& v = *slot.as<Animation>(); EXPECT_EQ(v.maxStep, 0u); EXPECT_EQ(v.stepInterval, 0.3f); EXPECT_EQ(v.currentTime, 0.0f); EXPECT_FALSE(v.isPlaying); } destroy(11);
    build(12); { Logic& v = *slot.as<Logic>(); EXPECT_EQ(v.name, "NONE"); EXPECT_EQ(v.root, nullptr); EXPECT_EQ(v.reserved, 0); EXPECT_EQ(v.parentID, 0u); } destroy(12);
    build(13); { TextComponent& v = *slot.as<TextComponent>(); EXPECT_EQ(v.text, ""); EXPECT_EQ(v.scale, 1.0f); EXPECT_TRUE(v.centered); EXPECT_TRUE(v.diagetic); EXPECT_EQ(v.color, glm::vec4(1.0f)); EXPECT_EQ(v.strokeColor, glm::vec4(0, 0, 0, 1)); EXPECT_EQ(v.strokeThickness, 2.0f); EXPECT_EQ(v.positionOffset, glm::vec2(0.0f)); EXPECT_EQ(v.font, ThaleahFat); } destroy(13);
    build(14); EXPECT_TRUE(slot.as<NativeScriptComponent>()->Scripts.empty()); destroy(14);
    build(15); { MenuButton& v = *slot.as<MenuButton>(); EXPECT_FALSE(v.selected); EXPECT_EQ(v.originalScale, 0.0f); EXPECT_EQ(v.unselectedScale, 0.6f); EXPECT_EQ(v.selectedScale, 1.0f); EXPECT_EQ(v.savedColor, glm::vec4(-9.0f)); } destroy(15);
    build(16); { MovementZoneComponent& v = *slot.as<MovementZoneComponent>(); EXPECT_EQ(v.xSize, 0.0f); EXPECT_EQ(v.ySize, 0.0f); EXPECT_EQ(v.rotation, 0.0f); EXPECT_EQ(v.magnitude, 0.0f); EXPECT_EQ(v.linearity, 0.0f); } destroy(16);
    build(17); EXPECT_TRUE(slot.as<RandomSpawner>()->prefabPool.empty()); EXPECT_EQ(slot.as<RandomSpawner>()->respawnTime, 5.0f); destroy(17);
    build(18); { PowerupComponent& v = *slot.as<PowerupComponent>(); EXPECT_EQ(v.powerup, Effect::SpeedUp); EXPECT_EQ(v.time, 8.0f); EXPECT_EQ(v.rarity, 1); EXPECT_EQ(v.hits, 2); EXPECT_EQ(v.onupdateParticle, ""); EXPECT_EQ(v.unusedText, ""); } destroy(18);
}

// Every handler must treat a null address as a no-op, whether it is the target of DestroyData or
// either side of MoveData.
TEST(HandlerTest, NullAddressesAreIgnored) {
    ECS store;
    registerEcsComponents(store);
    Slot slot;
    for (unsigned id = 0; id < 19; ++id) {
        ComponentBase& h = *store.componentHandlers.at(id);
        h.DestroyData(nullptr);
        // Exactly one value is built per type. If either MoveData with a null side had moved out
        // of or into the slot, the single DestroyData at the end of the loop would no longer match
        // it.
        h.ConstructData(slot.bytes);
        h.MoveData(slot.bytes, nullptr);
        h.MoveData(nullptr, slot.bytes);
        h.DestroyData(slot.bytes);  // the value built above is still the only one
    }
    // A Component<BaseInfo> made directly, without a name, reports an empty name.
    Component<BaseInfo> unnamed;
    EXPECT_EQ(unnamed.GetName(), "");
}

// The move behaviour differs by type. BaseInfo's string is taken over and ParticleEmitter's pool
// is copied. The script pointers change owner, and Logic's shared_ptr moves without changing its
// use count.
TEST(HandlerTest, MovesTakeOwnedMemoryOverOrCopyPools) {
    ECS store;
    registerEcsComponents(store);
    Slot from, to;
    {
        ComponentBase& h = handlerOf<BaseInfo>(store);
        h.ConstructData(from.bytes);
        // The check that the source name is empty after the move shows the string was moved, not
        // copied.
        from.as<BaseInfo>()->name = "a name long enough to own heap memory";
        from.as<BaseInfo>()->group = 4;
        h.MoveData(from.bytes, to.bytes);
        EXPECT_EQ(to.as<BaseInfo>()->name, "a name long enough to own heap memory");
        EXPECT_EQ(to.as<BaseInfo>()->group, 4);
        EXPECT_EQ(from.as<BaseInfo>()->name, "");
        // A moved-from value is still a live object. Both slots must therefore be destroyed.
        h.DestroyData(from.bytes);
        h.DestroyData(to.bytes);
    }
    {
        ComponentBase& h = handlerOf<ParticleEmitter>(store);
        h.ConstructData(from.bytes);
        from.as<ParticleEmitter>()->particles[5].lifetime = 3.0f;
        h.MoveData(from.bytes, to.bytes);
        // The source keeps its full 2000-entry pool after the move, which shows the pool was
        // copied. ASSERT stops the test before any indexing if it was not.
        ASSERT_EQ(from.as<ParticleEmitter>()->particles.size(), 2000u);
        EXPECT_EQ(to.as<ParticleEmitter>()->particles[5].lifetime, 3.0f);
        // The two pools have different buffers. That is why destroying the source does not disturb
        // the destination's copy.
        EXPECT_NE(to.as<ParticleEmitter>()->particles.data(), from.as<ParticleEmitter>()->particles.data());
        h.DestroyData(from.bytes);
        EXPECT_EQ(to.as<ParticleEmitter>()->particles[5].lifetime, 3.0f);
        h.DestroyData(to.bytes);
    }
    {
        ComponentBase& h = handlerOf<NativeScriptComponent>(store);
        h.ConstructData(from.bytes);
        auto* a = new LoggingScript();
        auto* b = new OtherScript();
        // The first entry is still waiting to start and the second is not, so the move can be seen
        // to carry each entry's pendingStart along.
        from.as<NativeScriptComponent>()->Scripts = {{"A", a, nullptr, true}, {"B", b, nullptr, false}};
        h.MoveData(from.bytes, to.bytes);
        const auto& moved = to.as<NativeScriptComponent>()->Scripts;
        ASSERT_EQ(moved.size(), 2u);
        EXPECT_EQ(moved[0].instance, a);
        EXPECT_TRUE(moved[0].pendingStart);
        EXPECT_EQ(moved[1].instance, b);
        EXPECT_FALSE(moved[1].pendingStart);
        // The source list is emptied, so destroying the source cannot free a or b a second time.
        EXPECT_TRUE(from.as<NativeScriptComponent>()->Scripts.empty());
        h.DestroyData(from.bytes);
        // The log is cleared here so that only hooks fired by destroying the destination could
        // show up.
        hookLog.clear();
        h.DestroyData(to.bytes);  // frees both scripts, calls no hook
        EXPECT_TRUE(hookLog.empty());
    }
    {
        ComponentBase& h = handlerOf<Logic>(store);
        h.ConstructData(from.bytes);
        auto root = std::make_shared<DebugPrint>();
        from.as<Logic>()->root = root;
        // The count is read after the component took its share. Root is held by both the local and
        // the component at this point.
        const long count = root.use_count();
        h.MoveData(from.bytes, to.bytes);
        EXPECT_EQ(to.as<Logic>()->root, root);
        EXPECT_EQ(from.as<Logic>()->root, nullptr);
        // An unchanged count means the pointer moved from one slot to the other without an extra
        // copy.
        EXPECT_EQ(root.use_count(), count);
        h.DestroyData(from.bytes);
        h.DestroyData(to.bytes);
        // With both slots destroyed, only the local shared_ptr still holds root.
        EXPECT_EQ(root.use_count(), 1);
    }
}

}  // namespace
