// The rules every shipped level file keeps, read straight from the JSON: the
// camera, the HUD, the player spawners in slot order, the names the game looks
// up, existing textures and prefabs, quiet emitters, solid static geometry,
// the play box, spawners that stand on something, ground and wall art filling
// every view the camera can take and parallax layers cut to what they show.
#include <gtest/gtest.h>

#include <rapidjson/document.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <set>
#include <string>
#include <vector>
#include "app/app_state.h"

#include "content_support.h"
#include "support/test_files.h"

namespace {

const char* const kLevels[] = {"ZeroHourTower.json", "PinwheelPyramid.json", "MistyMountains.json"};

// The play box: the camera's home view at the no-player zoom.
constexpr float kMinX = -702.0f, kMaxX = 4222.0f, kMinY = 1100.0f, kMaxY = 4000.0f;
constexpr float kMaxSpawnHeight = 100.0f;

// How far the follow camera can see: players stand between the inner wall
// faces, at least on the floor, and the camera centres on them at a zoom of at
// least 0.275 (the virtual screen is 1280 x 720).
constexpr float kFloorBottom = 1100.0f, kFloorTop = 1400.0f;
constexpr float kPlayerHalfWidth = 60.0f, kPlayerHalfHeight = 70.0f;
constexpr float kWallWestFace = -400.0f, kWallEastFace = 3920.0f;
constexpr float kFollowZoom = 0.275f;
constexpr float kReachWest = kWallWestFace + kPlayerHalfWidth - 640.0f / kFollowZoom;
constexpr float kReachEast = kWallEastFace - kPlayerHalfWidth + 640.0f / kFollowZoom;
constexpr float kReachDown = kFloorTop + kPlayerHalfHeight - 360.0f / kFollowZoom;

bool parse(const std::string& path, rapidjson::Document& document) {
    document.Parse(support::readFile(path).c_str());
    return !document.HasParseError() && document.IsObject();
}

const rapidjson::Value* component(const rapidjson::Value& entity, const char* name) {
    const std::string key = std::string("Component: ") + name;
    auto it = entity.FindMember(key.c_str());
    return it == entity.MemberEnd() ? nullptr : &it->value;
}

// The first script entry of that name in the entity's script list.
const rapidjson::Value* script(const rapidjson::Value& entity, const char* name) {
    const rapidjson::Value* scripts = component(entity, "NativeScriptComponent");
    if (!scripts || !scripts->HasMember("Scripts")) return nullptr;
    for (const auto& entry : (*scripts)["Scripts"].GetArray())
        if (entry.HasMember(name)) return &entry[name];
    return nullptr;
}

bool hasAnyScript(const rapidjson::Value& entity, std::initializer_list<const char*> names) {
    for (const char* name : names)
        if (script(entity, name)) return true;
    return false;
}

float number(const rapidjson::Value& object, const char* key) { return object[key].GetFloat(); }

// A placed rectangle of the level (centre, full size, rotation).
struct Box {
    std::string name;
    float x, y, w, h, rotation;

    std::vector<std::pair<float, float>> corners() const {
        const float c = std::cos(rotation), s = std::sin(rotation);
        std::vector<std::pair<float, float>> out;
        for (auto [u, v] : {std::pair{-0.5f, -0.5f}, {0.5f, -0.5f}, {0.5f, 0.5f}, {-0.5f, 0.5f}}) {
            const float lx = u * std::fabs(w), ly = v * std::fabs(h);
            out.push_back({x + c * lx - s * ly, y + s * lx + c * ly});
        }
        return out;
    }
    bool contains(float px, float py) const {
        const float c = std::cos(rotation), s = std::sin(rotation);
        const float dx = px - x, dy = py - y;
        return std::fabs(c * dx + s * dy) <= std::fabs(w) / 2 && std::fabs(-s * dx + c * dy) <= std::fabs(h) / 2;
    }
    // Height of the top surface over `px`, or NAN when the box does not span it.
    float topAt(float px) const {
        const auto k = corners();
        float top = NAN;
        for (size_t i = 0; i < 4; ++i) {
            auto [ax, ay] = k[i];
            auto [bx, by] = k[(i + 1) % 4];
            if (px < std::min(ax, bx) || px > std::max(ax, bx)) continue;
            const float y = ax == bx ? std::max(ay, by) : ay + (by - ay) * (px - ax) / (bx - ax);
            if (std::isnan(top) || y > top) top = y;
        }
        return top;
    }
};

Box boxOf(const std::string& name, const rapidjson::Value& entity) {
    const rapidjson::Value& t = *component(entity, "Transform");
    return Box{name, number(t["position"], "x"), number(t["position"], "y"), number(t["size"], "x"),
               number(t["size"], "y"), t.HasMember("rotation") ? number(t, "rotation") : 0.0f};
}

std::set<std::string> textureNames() {
    rapidjson::Document batch;
    batch.Parse(support::readFile("bin/content/textures/texturebatch.json").c_str());
    std::set<std::string> names;
    if (batch.HasParseError() || !batch.IsArray()) return names;
    for (const auto& entry : batch.GetArray()) names.insert(entry["ID"].GetString());
    return names;
}

std::set<std::string> prefabNames() {
    rapidjson::Document prefabs;
    std::set<std::string> names;
    if (!parse("bin/content/prefab.json", prefabs)) return names;
    for (const auto& member : prefabs.GetObject()) names.insert(member.name.GetString());
    return names;
}

bool isStaticSolid(const rapidjson::Value& entity) {
    const rapidjson::Value* body = component(entity, "RigidBody");
    return body && body->HasMember("isDynamic") && !(*body)["isDynamic"].GetBool();
}

class LevelContent : public ::testing::TestWithParam<const char*> {
protected:
    void SetUp() override {
        resetProcessState();
        path = std::string("bin/content/") + GetParam();
        ASSERT_TRUE(parse(path, level)) << path << " is missing or not a JSON object";
    }
    std::string path;
    rapidjson::Document level;
};

TEST_P(LevelContent, HasOneCameraTheHudAndFourPlayerSpawnersInSlotOrder) {
    int cameras = 0, crowns = 0;
    std::vector<int> playerSlots;
    bool prefabSpawnerSeen = false, playerAfterPrefabSpawner = false;
    std::set<std::string> names;
    for (const auto& member : level.GetObject()) {
        const rapidjson::Value& e = member.value;
        names.insert(member.name.GetString());
        if (script(e, "CameraController")) {
            ++cameras;
            EXPECT_TRUE(component(e, "Texture")) << "the camera entity carries the fade overlay";
        }
        if (script(e, "CrownScript")) ++crowns;
        if (const rapidjson::Value* spawner = script(e, "SpawnerScript")) {
            if ((*spawner)["spawnPlayer"].GetBool()) {
                playerSlots.push_back((*spawner)["playerIndex"].GetInt());
                playerAfterPrefabSpawner |= prefabSpawnerSeen;
            } else {
                prefabSpawnerSeen = true;
            }
        }
    }
    EXPECT_EQ(cameras, 1);
    EXPECT_EQ(crowns, 1);
    EXPECT_EQ(playerSlots, (std::vector<int>{0, 1, 2, 3}));
    EXPECT_FALSE(playerAfterPrefabSpawner);
    for (const char* card : {"asdfPlayerCard", "asdfPlayerCard2", "asdfPlayerCard3", "asdfPlayerCard4"}) {
        ASSERT_TRUE(names.count(card)) << card;
        const rapidjson::Value* text = component(level[card], "TextComponent");
        ASSERT_TRUE(text) << card;
        EXPECT_FALSE((*text)["diagetic"].GetBool()) << card;
    }
}

TEST_P(LevelContent, NamesOnlyWhatExistsAndNothingTheGameReservesOrHides) {
    const std::set<std::string> textures = textureNames();
    const std::set<std::string> prefabs = prefabNames();
    ASSERT_FALSE(textures.empty());
    ASSERT_FALSE(prefabs.empty());
    for (const auto& member : level.GetObject()) {
        const std::string name = member.name.GetString();
        const rapidjson::Value& e = member.value;
        EXPECT_EQ(name.find("PREFAB"), std::string::npos) << name;
        EXPECT_NE(name, "RoundManager");
        EXPECT_FALSE(script(e, "RoundManager")) << name;
        const rapidjson::Value* info = component(e, "BaseInfo");
        ASSERT_TRUE(info) << name;
        EXPECT_EQ(std::string((*info)["name"].GetString()), name);
        EXPECT_STRNE((*info)["tag"].GetString(), "PERSISTONSCENECHANGE") << name;
        if (const rapidjson::Value* t = component(e, "Texture")) {
            const char* id = (*t)["textureID"].GetString();
            EXPECT_TRUE(textures.count(id)) << name << ": " << id;
        }
        if (const rapidjson::Value* pool = component(e, "RandomSpawner")) {
            for (const auto& entry : (*pool)["prefabPool"].GetArray())
                EXPECT_TRUE(prefabs.count(entry.GetString())) << name << ": " << entry.GetString();
        }
        if (const rapidjson::Value* emitter = component(e, "ParticleEmitter")) {
            EXPECT_FALSE((*emitter)["emitByDefault"].GetBool()) << name;
        }
    }
}

TEST_P(LevelContent, SolidsAreStaticBodiesWithABoxAndBlockTheWayOut) {
    for (const char* frame : {"Floor", "WallWest", "WallEast", "SkyLimit"}) {
        ASSERT_TRUE(level.HasMember(frame)) << frame;
        EXPECT_TRUE(isStaticSolid(level[frame])) << frame;
    }
    for (const auto& member : level.GetObject()) {
        const rapidjson::Value& e = member.value;
        const std::string name = member.name.GetString();
        if (isStaticSolid(e)) {
            EXPECT_TRUE(component(e, "PolygonCollider")) << name;
        }
        // A collider without a body is a trigger: only movement zones may be
        // one, and their script adds it.
        if (component(e, "PolygonCollider") || component(e, "CircleCollider")) {
            EXPECT_TRUE(component(e, "RigidBody")) << name;
        }
    }
}

TEST_P(LevelContent, GameplayStaysInsideThePlayBox) {
    for (const auto& member : level.GetObject()) {
        const rapidjson::Value& e = member.value;
        const bool gameplay = component(e, "RigidBody") || component(e, "MovementZoneComponent") ||
                              hasAnyScript(e, {"SpawnerScript", "SpringScript", "SeeSawScript", "PinwheelScript",
                                               "LooseBoxScript", "RotatingBoxScript", "MovementZoneScript"});
        if (!gameplay) continue;
        for (auto [x, y] : boxOf(member.name.GetString(), e).corners()) {
            EXPECT_GE(x, kMinX - 0.5f) << member.name.GetString();
            EXPECT_LE(x, kMaxX + 0.5f) << member.name.GetString();
            EXPECT_GE(y, kMinY - 0.5f) << member.name.GetString();
            EXPECT_LE(y, kMaxY + 0.5f) << member.name.GetString();
        }
    }
}

TEST_P(LevelContent, EverySpawnerStandsAtMostAHundredUnitsAboveASolid) {
    std::vector<Box> solids;
    for (const auto& member : level.GetObject())
        if (isStaticSolid(member.value)) solids.push_back(boxOf(member.name.GetString(), member.value));
    int spawners = 0;
    for (const auto& member : level.GetObject()) {
        if (!script(member.value, "SpawnerScript")) continue;
        ++spawners;
        const Box spawner = boxOf(member.name.GetString(), member.value);
        float gap = INFINITY;
        for (const Box& solid : solids) {
            const float top = solid.topAt(spawner.x);
            if (!std::isnan(top) && top <= spawner.y) gap = std::min(gap, spawner.y - top);
        }
        EXPECT_LE(gap, kMaxSpawnHeight) << spawner.name;
    }
    EXPECT_GE(spawners, 6);
}

// Below the floor the backgrounds end (they move with the camera), so ground
// that stays put must fill every view the camera can take down there: points
// every 50 units across that region each lie in an unturned, textured sprite
// without a script.
TEST_P(LevelContent, GroundUnderTheFloorFillsEveryViewTheCameraCanReach) {
    std::vector<Box> ground;
    for (const auto& member : level.GetObject()) {
        const rapidjson::Value& e = member.value;
        const Box box = boxOf(member.name.GetString(), e);
        if (component(e, "Texture") && !component(e, "NativeScriptComponent") && box.rotation == 0.0f)
            ground.push_back(box);
    }
    int uncovered = 0;
    std::string first;
    for (float y = kReachDown; y <= kFloorBottom; y += 50.0f)
        for (float x = kReachWest; x <= kReachEast; x += 50.0f) {
            const bool covered = std::any_of(ground.begin(), ground.end(), [&](const Box& b) {
                return std::fabs(x - b.x) <= std::fabs(b.w) / 2 && std::fabs(y - b.y) <= std::fabs(b.h) / 2;
            });
            if (!covered && uncovered++ == 0) first = std::to_string(x) + ", " + std::to_string(y);
        }
    EXPECT_EQ(uncovered, 0) << "first uncovered point " << first;
}

// Beside the side walls too the backgrounds may end, so fixed art beyond each
// wall's outer face fills every view the camera can reach there, up to the
// walls' top: the level reads as walled in, not cut off.
TEST_P(LevelContent, ArtBeyondTheSideWallsFillsEveryViewTheCameraCanReach) {
    ASSERT_TRUE(level.HasMember("WallWest") && level.HasMember("WallEast"));
    const Box west = boxOf("WallWest", level["WallWest"]), east = boxOf("WallEast", level["WallEast"]);
    const float outerWest = west.x - west.w / 2, outerEast = east.x + east.w / 2, top = west.y + west.h / 2;
    std::vector<Box> art;
    for (const auto& member : level.GetObject()) {
        const rapidjson::Value& e = member.value;
        const Box box = boxOf(member.name.GetString(), e);
        if (component(e, "Texture") && !component(e, "NativeScriptComponent") && box.rotation == 0.0f)
            art.push_back(box);
    }
    int uncovered = 0;
    std::string first;
    auto probe = [&](float x, float y) {
        const bool covered = std::any_of(art.begin(), art.end(), [&](const Box& b) {
            return std::fabs(x - b.x) <= std::fabs(b.w) / 2 && std::fabs(y - b.y) <= std::fabs(b.h) / 2;
        });
        if (!covered && uncovered++ == 0) first = std::to_string(x) + ", " + std::to_string(y);
    };
    for (float y = kFloorBottom; y <= top; y += 50.0f) {
        for (float x = kReachWest; x <= outerWest; x += 50.0f) probe(x, y);
        for (float x = outerEast; x <= kReachEast; x += 50.0f) probe(x, y);
    }
    EXPECT_EQ(uncovered, 0) << "first uncovered point " << first;
}

// Fixed art that hides what lies behind it: an opaque, unscripted tile sprite
// (any rotation), with its texture and layer (smaller layers are nearer).
struct Art {
    Box box;
    std::string texture;
    int layer;
};

std::vector<Art> opaqueTileArt(const rapidjson::Value& level) {
    std::vector<Art> art;
    for (const auto& member : level.GetObject()) {
        const rapidjson::Value& e = member.value;
        const rapidjson::Value* texture = component(e, "Texture");
        const rapidjson::Value* info = component(e, "BaseInfo");
        if (!texture || !info || component(e, "NativeScriptComponent")) continue;
        if (std::string((*info)["tag"].GetString()) != "MAP" || number(*texture, "alpha") < 1.0f) continue;
        art.push_back({boxOf(member.name.GetString(), e), (*texture)["textureID"].GetString(),
                       (*texture)["layer"].GetInt()});
    }
    return art;
}

// A slope that comes down to the floor leaves a wedge between its underside
// and the floor; ground art fills it, so no sky or backdrop shows through the
// hill. Points every 25 units between the floor's grass and the slope's top
// (those inside the slope itself included) each lie in opaque tile art.
TEST_P(LevelContent, GroundFillsUnderEverySlopeDownToTheFloor) {
    const std::vector<Art> art = opaqueTileArt(level);
    int uncovered = 0;
    std::string first;
    for (const auto& member : level.GetObject()) {
        const Box slope = boxOf(member.name.GetString(), member.value);
        if (!isStaticSolid(member.value) || slope.rotation == 0.0f) continue;
        float left = INFINITY, right = -INFINITY, lowest = INFINITY;
        for (auto [x, y] : slope.corners()) {
            left = std::min(left, x);
            right = std::max(right, x);
            lowest = std::min(lowest, y);
        }
        if (lowest > kFloorTop) continue;  // a slope in the air has nothing under it to fill
        for (float x = left; x <= right; x += 25.0f) {
            const float top = slope.topAt(x);
            for (float y = kFloorTop + 75.0f; !std::isnan(top) && y < top - 10.0f; y += 25.0f) {
                const bool covered =
                    std::any_of(art.begin(), art.end(), [&](const Art& a) { return a.box.contains(x, y); });
                if (!covered && uncovered++ == 0)
                    first = slope.name + " at " + std::to_string(x) + ", " + std::to_string(y);
            }
        }
    }
    EXPECT_EQ(uncovered, 0) << "first uncovered point under " << first;
}

// A parallax layer spans the whole width of the level and more, so every
// clear row of its picture is drawn, at full cost, over a good part of the
// screen. Its picture keeps at most one clear row or column at each edge (the
// frame that keeps a sample wrapped round from the quad's opposite edge
// clear), and its quad has square pixels: a picture cut to its visible part
// has its quad cut with it.
TEST_P(LevelContent, ParallaxLayersAreCutToWhatTheyShowAndKeepSquarePixels) {
    int layers = 0;
    for (const auto& member : level.GetObject()) {
        const rapidjson::Value& e = member.value;
        const rapidjson::Value* texture = component(e, "Texture");
        if (!texture || !script(e, "ParallaxScript")) continue;
        ++layers;
        const std::string name = member.name.GetString(), id = (*texture)["textureID"].GetString();
        SCOPED_TRACE(name + " (" + id + ")");
        const content::Picture p = content::decodePicture("bin/content/textures/" + id + ".png");
        ASSERT_TRUE(p.ok());
        auto clear = [&p](int x0, int y0, int dx, int dy) {  // one whole row (dx) or column (dy)
            for (int x = x0, y = y0; x < p.width && y < p.height; x += dx, y += dy)
                if ((p.rgba(x, y) & 0xFFu) != 0) return false;
            return true;
        };
        int top = 0, bottom = 0, left = 0, right = 0;
        while (top < p.height && clear(0, top, 1, 0)) ++top;
        while (bottom < p.height && clear(0, p.height - 1 - bottom, 1, 0)) ++bottom;
        while (left < p.width && clear(left, 0, 0, 1)) ++left;
        while (right < p.width && clear(p.width - 1 - right, 0, 0, 1)) ++right;
        EXPECT_LE(top, 1) << "clear rows at the top";
        EXPECT_LE(bottom, 1) << "clear rows at the bottom";
        EXPECT_LE(left, 1) << "clear columns at the left";
        EXPECT_LE(right, 1) << "clear columns at the right";
        const Box box = boxOf(name, e);
        EXPECT_FLOAT_EQ(std::fabs(box.w) / float(p.width), std::fabs(box.h) / float(p.height))
            << "world units per pixel across and down, quad " << box.w << " x " << box.h << ", picture " << p.width
            << " x " << p.height;
    }
    EXPECT_GE(layers, 2) << "a level has a far and a near layer at least";
}

// Past the inner faces of the side walls the nearest fixed art is the walls'
// own art, from the lowest row the follow camera can show up to the walls'
// top: no floor, grass or mist band shows over it, and it has no bottom edge
// for the ground to show under. Otherwise the floor runs on under the wall to
// the screen's edge and the wall ends part-way down the screen.
TEST_P(LevelContent, WallArtIsInFrontPastTheWallsDownToTheLowestRowInView) {
    const std::vector<Art> art = opaqueTileArt(level);
    ASSERT_TRUE(level.HasMember("WallWest") && level.HasMember("WallEast"));
    constexpr int kNone = std::numeric_limits<int>::max();
    // Each wall and the columns past its inner face that the camera can show
    // (neither end lies on the 50-unit grid of the probes).
    const struct {
        const char* name;
        float xFrom, xTo;
    } walls[] = {{"WallWest", kReachWest, kWallWestFace}, {"WallEast", kWallEastFace + 25.0f, kReachEast}};
    for (const auto& wall : walls) {
        SCOPED_TRACE(wall.name);
        const rapidjson::Value& entity = level[wall.name];
        const std::string face = (*component(entity, "Texture"))["textureID"].GetString();
        const Box box = boxOf(wall.name, entity);
        const float top = box.y + box.h / 2;
        int wrong = 0;
        std::string first;
        auto probe = [&](float x, float y) {
            int nearest = kNone;
            for (const Art& a : art)
                if (a.box.contains(x, y)) nearest = std::min(nearest, a.layer);
            // Sprites at the nearest layer hide each other, so every one of them must be the wall's art.
            bool wallInFront = nearest != kNone;
            for (const Art& a : art)
                if (a.layer == nearest && a.box.contains(x, y)) wallInFront = wallInFront && a.texture == face;
            if (!wallInFront && wrong++ == 0) first = std::to_string(x) + ", " + std::to_string(y);
        };
        for (float y = kReachDown; y <= top; y += 50.0f)
            for (float x = wall.xFrom; x < wall.xTo; x += 50.0f) probe(x, y);
        EXPECT_EQ(wrong, 0) << "first point where something else is in front: " << first;
    }
}

INSTANTIATE_TEST_SUITE_P(ShippedLevels, LevelContent, ::testing::ValuesIn(kLevels),
                         [](const auto& info) {
                             std::string name = info.param;
                             return name.substr(0, name.find('.'));
                         });

TEST(LevelGeometry, TopOfARotatedSolidFollowsItsSlope) {
    // A 1000-wide ramp turned by 0.1 rad: its top edge rises with x.
    const Box ramp{"ramp", 0.0f, 0.0f, 1000.0f, 200.0f, 0.1f};
    const float expectedAtZero = 100.0f / std::cos(0.1f);
    EXPECT_NEAR(ramp.topAt(0.0f), expectedAtZero, 0.5f);
    EXPECT_NEAR(ramp.topAt(300.0f) - ramp.topAt(-300.0f), 600.0f * std::tan(0.1f), 0.5f);
    EXPECT_TRUE(std::isnan(ramp.topAt(700.0f)));
    // Inside: just under its top in the middle; outside: just over it, and past its end.
    EXPECT_TRUE(ramp.contains(0.0f, 90.0f));
    EXPECT_FALSE(ramp.contains(0.0f, 110.0f));
    EXPECT_TRUE(ramp.contains(468.0f, 137.0f));
    EXPECT_FALSE(ramp.contains(508.0f, 51.0f));
}

}  // namespace
