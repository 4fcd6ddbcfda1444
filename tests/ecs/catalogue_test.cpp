// The start-up registration: the 34 game scripts by name and the ten
// systems of the global store in their layers.
#include "ecs_fixture.h"

#include <set>

#include "app/init_ecs.h"
#include "game/register_scripts.h"
#include "render/opengl_renderer.h"

namespace {

struct Registrar {
    ECS& store;
    std::vector<std::string> names;
    template <class T>
    void add(const char* name) {
        store.RegisterScript<T>(name);
        names.push_back(name);
    }
};

TEST(CatalogueTest, ThirtyFourScriptsRegisteredByName) {
    ECS store;
    registerEcsComponents(store);
    Registrar registrar{store, {}};
    forEachGameScript(registrar);
    ASSERT_EQ(registrar.names.size(), 34u);
    EXPECT_EQ(registrar.names.front(), "StubScript");
    EXPECT_EQ(registrar.names.back(), "ParallaxScript");
    EXPECT_EQ(std::set<std::string>(registrar.names.begin(), registrar.names.end()).size(), 34u);
    EXPECT_EQ(store.scriptAdders.size(), 34u);
    EXPECT_EQ(store.scriptGetters.size(), 34u);
    unsigned e = store.createEntity("e");
    for (const std::string& name : registrar.names) {
        EXPECT_TRUE(store.scriptGetters.count(name)) << name;
        store.addScript(e, name);
        // every adder makes an object of the class its name denotes
        EXPECT_TRUE(store.scriptGetters.at(name)(e).is_valid()) << name;
    }
    EXPECT_EQ(store.GetComponent<NativeScriptComponent>(e)->Scripts.size(), 34u);
    store.addScript(e, "Unassigned Script");
    EXPECT_EQ(store.GetComponent<NativeScriptComponent>(e)->Scripts.size(), 34u);
}

TEST(CatalogueTest, SystemsAreFiledByLayerInCreationOrder) {
    registerEcsSystems(getRenderer());
    registerEcsSystems(getRenderer());  // a second run files nothing twice
    auto signatures = [](const std::vector<SystemBase*>& list) {
        std::vector<std::vector<unsigned>> out;
        for (SystemBase* system : list) out.push_back(system->GetSignature());
        return out;
    };
    using Sigs = std::vector<std::vector<unsigned>>;
    EXPECT_EQ(signatures(ecs.systems.at(255)), (Sigs{{1, 14}}));
    EXPECT_EQ(signatures(ecs.systems.at(0)), (Sigs{{0, 1, 8}, {1, 8, 11}, {1, 14}}));
    EXPECT_EQ(signatures(ecs.systems.at(1)), (Sigs{{0, 2}, {0, 3}, {0, 1, 13}}));
    EXPECT_EQ(signatures(ecs.fixedSystems.at(0)), (Sigs{{0, 1, 9}}));
    // The drawing layer: sprites, particles, emotes, texts, in the game layers' order.
    EXPECT_EQ(signatures(ecs.systems.at(drawingLayer)), (Sigs{{0, 1, 8}, {0, 2}, {0, 3}, {0, 1, 13}}));
    EXPECT_EQ(ecs.systems.at(drawingLayer).front(), ecs.systems.at(0).front());
    EXPECT_EQ(ecs.systems.at(drawingLayer).back(), ecs.systems.at(1).back());
    EXPECT_EQ(ecs.systems.size(), 4u);
}

}  // namespace
