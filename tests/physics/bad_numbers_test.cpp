// Bodies built from bad numbers: each bad field is reported once with the
// entity's name and the step never makes a non-finite position or velocity,
// for the bad body or for anything else in the scene.
#include "world_fixture.h"

#include <cmath>
#include <functional>
#include <limits>
#include <sstream>
#include <string>

#include "ecs/base_info.h"
#include "ecs/transform.h"

namespace {

// Position and velocity vectors count as finite only if both components are.
bool finite(const Vector2D& v) { return std::isfinite(v.x) && std::isfinite(v.y); }

// Counts lines that hold the name wrapped in double quotes. A bare name that is part of a longer
// one, such as "box", is not counted.
int linesNaming(const std::string& text, const std::string& name) {
    std::istringstream lines(text);
    int count = 0;
    for (std::string line; std::getline(lines, line);) count += line.find("\"" + name + "\"") != std::string::npos;
    return count;
}

TEST_F(WorldTest, BadPhysicsNumbersAreReportedOnceAndNothingBecomesNonFinite) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    struct Value { const char* text; float value; };
    // The values are the smallest float denormal, zero, a negative, NaN, infinity and the huge
    // 1e38, each with the text that ends up in the body's name.
    const Value values[] = {{"1e-45", 1e-45f}, {"0", 0.0f}, {"-5", -5.0f}, {"nan", nan}, {"inf", inf}, {"1e38", 1e38f}};
    struct Field {
        const char* name;
        bool circle;
        std::function<void(ECS&, unsigned, float)> set;
        std::function<bool(float)> bad;  // whether the value must be reported
    };
    const auto always = [](float) { return true; };
    // Restitution, radius and scale report non-finite, negative or 1e38 values, but accept 0 and
    // 1e-45. Gravity scale and velocity accept negatives too. Mass reports all six values.
    const auto notFiniteOrNegative = [](float v) { return !std::isfinite(v) || v < 0.0f || v == 1e38f; };
    const auto notFiniteOrHuge = [](float v) { return !std::isfinite(v) || v == 1e38f; };
    // Six fields times six values make 36 bodies. Only the radius field builds circles.
    const Field fields[] = {
        {"mass", false, [](ECS& s, unsigned e, float v) { s.GetComponent<RigidBody>(e)->mass = v; }, always},
        {"restitution", false, [](ECS& s, unsigned e, float v) { s.GetComponent<RigidBody>(e)->restitution = v; },
         notFiniteOrNegative},
        {"radius", true, [](ECS& s, unsigned e, float v) { s.GetComponent<CircleCollider>(e)->radius = v; },
         notFiniteOrNegative},
        {"scale", false,
         [](ECS& s, unsigned e, float v) {
             // As a scene file leaves it: the scale alone, no vertices yet.
             PolygonCollider* p = s.GetComponent<PolygonCollider>(e);
             // The scale is set uniformly and both vertex lists are emptied, so the collider has
             // to be rebuilt from the scale.
             p->scale = Vector2D(v, v);
             p->localVertices.clear();
             p->worldVertices.clear();
         },
         notFiniteOrNegative},
        {"gravityScale", false, [](ECS& s, unsigned e, float v) { s.GetComponent<RigidBody>(e)->gravityScale = v; },
         notFiniteOrHuge},
        {"velocity", false, [](ECS& s, unsigned e, float v) { s.GetComponent<RigidBody>(e)->velocity.x = v; }, notFiniteOrHuge},
    };

    // The floor is static. The sound box is placed at x -5800, clear of the bad bodies, which
    // start at -5600.
    const unsigned floor = addBox(0, -50, 6000, 10, false);
    const unsigned sound = addBox(-5800, 0, 10, 10);
    struct Made { std::string name; unsigned entity; bool bad; };
    std::vector<Made> made;
    // Bodies are spaced 150 apart, so the 36th stands at -5600 + 35 * 150 = -350, well inside the
    // floor.
    float x = -5600.0f;
    for (const Field& f : fields) {
        for (const Value& v : values) {
            const unsigned e = f.circle ? addCircle(x, 0, 10) : addBox(x, 0, 10, 10);
            x += 150.0f;
            const std::string name = std::string(f.name) + " " + v.text;
            store.GetComponent<BaseInfo>(e)->name = name;
            f.set(store, e, v.value);
            // Each body records whether its field's predicate calls its value bad, which is what
            // the report count is checked against.
            made.push_back({name, e, f.bad(v.value)});
        }
    }

    // Reports are expected on stderr, captured across all 600 steps.
    testing::internal::CaptureStderr();
    steps(600);
    const std::string printed = testing::internal::GetCapturedStderr();

    // Every entity is checked, including the floor and the sound box, so a bad body cannot spread
    // non-finite numbers to another.
    for (unsigned e : store.getAllEntities()) {
        const std::string& name = store.GetComponent<BaseInfo>(e)->name;
        EXPECT_TRUE(finite(transform(e).position)) << name;
        EXPECT_TRUE(std::isfinite(transform(e).rotation)) << name;
        EXPECT_TRUE(finite(body(e).velocity)) << name;
        EXPECT_TRUE(std::isfinite(body(e).angularVelocity)) << name;
        EXPECT_TRUE(std::isfinite(body(e).inverseMass)) << name;
        EXPECT_TRUE(std::isfinite(body(e).inverseInertia)) << name;
    }
    // A bad body must be reported exactly once over all steps, and a good one never.
    for (const Made& m : made) EXPECT_EQ(linesNaming(printed, m.name), m.bad ? 1 : 0) << m.name << "\n" << printed;
    // The sound body and the floor are left alone: it lands and rests.
    EXPECT_EQ(linesNaming(printed, "box"), 0) << printed;
    // The sound box must come to rest on the floor, and the static floor must keep its exact
    // position.
    EXPECT_NEAR(transform(sound).position.y, -30.0f, 0.5f);
    EXPECT_EQ(transform(floor).position, Vector2D(0, -50));
    // A mended field holds its default from then on.
    EXPECT_EQ(body(made[0].entity).mass, 1.0f);
    EXPECT_EQ(body(made[8].entity).restitution, 0.3f);
}

}  // namespace
