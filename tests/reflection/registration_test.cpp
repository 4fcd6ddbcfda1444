// The reflection registration: names, property order, enumerations, metadata,
// the Transform method and the Sound constructor, as scene files and the
// inspector rely on them.
#include "reflection/glm_rttr.h"

#include "audio/audio_component.h"
#include "ecs/base_info.h"
#include "ecs/transform.h"
#include "game/player_controller.h"
#include "logic/logic_graph.h"
#include "logic/logic_node.h"
#include "reflection/metadata.h"
#include "assets/particle_props.h"

#include <glm/gtc/matrix_transform.hpp>
#include <gtest/gtest.h>
#include <rttr/type>

#include <string>
#include <vector>

namespace {

// Looks the type up by its registered name and returns its property names in the order
// get_properties gives them. Callers check that the type is valid first.
std::vector<std::string> propertyNames(const char* typeName) {
    std::vector<std::string> names;
    for (const rttr::property& p : rttr::type::get_by_name(typeName).get_properties())
        names.push_back(p.get_name().to_string());
    return names;
}

// Returns the enumeration's names in the order it hands them out, which the tests below compare
// with registration order.
std::vector<std::string> enumNames(const rttr::type& type) {
    std::vector<std::string> names;
    for (rttr::string_view n : type.get_enumeration().get_names()) names.push_back(n.to_string());
    return names;
}

// Returns the named property of the type registered under typeName; the tests read its type and
// its metadata.
rttr::property propertyOf(const char* typeName, const char* name) {
    return rttr::type::get_by_name(typeName).get_property(name);
}

} // namespace

// Scene files and the inspector follow this order, so reordering a registration changes both.
// Names are the registered strings, spaces and all. A registered type can have no properties at
// all, as LogicNode and Decorator show.
TEST(Registration, PropertyListsFollowRegistrationOrder) {
    struct Case {
        const char* type;
        std::vector<std::string> names;
    };
    const std::vector<Case> cases = {
        {"RigidBody", {"velocity", "force", "gravityScale", "angular velocity", "mass", "restitution",
                       "isDynamic", "fixedRotation", "fixedPosition", "isSimulated"}},
        {"BaseInfo", {"name", "tag", "group", "active", "spawned"}},
        {"Transform", {"position", "size", "rotation"}},
        {"TextComponent", {"text", "font", "scale", "color", "strokeColor", "strokeThickness", "centered",
                           "diagetic", "position offset"}},
        {"Texture", {"textureID", "index", "flags", "alpha", "layer", "tint"}},
        {"Sound", {"source", "isStream", "isLooping", "volumeMultiplier", "isSpatial", "soundPos", "soundRange"}},
        {"NativeScriptComponent", {"Scripts"}},
        {"ScriptInstance", {"name"}},
        {"ParticleEmitter", {"position", "layer", "particleProps", "emitByDefault"}},
        {"glmVec4", {"x", "y", "z", "w"}},
        {"SpawnerScript", {"spawnPlayer", "playerIndex", "folder"}},
        {"RoundManager", {"currentRound", "currentLeader", "maxWins"}},
        {"CameraController", {"currentRound"}},
        {"MenuButtonManager", {"selected", "posSel1", "posSel2", "posSel3", "posSel4", "posSel5"}},
        {"LevelSelectScript", {"selected"}},
        {"LooseBoxScript", {"selected", "startX", "startY"}},
        {"SeeSawScript", {"selected", "startX", "startY"}},
        {"PinwheelScript", {"selected"}},
        {"ParallaxScript", {"x", "y", "parallax"}},
        {"PauseButtonManager", {"selected"}},
        {"QuitButtonManager", {"selected"}},
        {"MenuConfirmManager", {"selected"}},
        {"ForfeitConfirmManager", {"selected"}},
        {"ExtraTestScript", {"testInt"}},
        {"CrownScript", {"winner"}},
        {"MenuButton", {"selected", "originalScale", "unselectedScale", "selectedScale"}},
        {"PlayerFist", {"Fist hitbox size", "Fist range", "Fist speed out", "Fist speed in", "Constant force",
                        "Burst force", "Fist drag on the ground", "Enemy Knockback", "Player knockback",
                        "DEBUG: fistInputDirection", "DEBUG: fistInputDeadzone", "DEBUG: fistDirection",
                        "DEBUG: progress", "DEBUG: fistState", "DEBUG: fistAdjustment", "FistStickOutAmount"}},
        {"PowerupComponent", {"powerup", "time", "rarity", "hits", "onupdateParticle", "ongrabParticle",
                              "onendParticle"}},
        {"MovementZoneComponent", {"xSize", "ySize", "rotation", "magnitude", "linearity"}},
        {"RandomSpawner", {"prefabPool", "respawnTime"}},
        {"Logic", {"parentID"}},
        {"LogicNode", {}},
        {"DebugPrint", {"Text"}},
        {"Decorator", {}},
        {"ListenForInputNode", {"Key"}},
        {"SetVariable", {"Component", "Variable", "Value"}},
        {"EditorNode", {"ID", "Name", "Inputs", "Outputs", "Color", "Type", "logicNode", "State", "SavedState",
                        "Size", "Position"}},
        {"Pin", {"ID", "Name", "Type", "Kind"}},
        {"Link", {"ID", "StartPinID", "EndPinID", "Color"}},
        {"NodeId", {"ID"}},
        {"LinkId", {"ID"}},
        {"PinId", {"ID"}},
        {"PostProcessor", {"Confuse", "Chaos", "Shake", "Invert", "Blur", "Greyscale", "Shake Time", "Invert Time",
                           "Blur Time", "Greyscale Time", "Shake Strength", "Blur Strength", "DISCO"}},
    };
    for (const Case& c : cases) {
        // Asserted first, so an unregistered name stops the case instead of comparing an empty
        // list.
        ASSERT_TRUE(rttr::type::get_by_name(c.type).is_valid()) << c.type;
        EXPECT_EQ(propertyNames(c.type), c.names) << c.type;
    }
}

TEST(Registration, PlayerControllerTuningComesFirst) {
    // There are fifteen properties: the eleven tuning ones, from Accelleration at index 0 to Jump
    // velocity cancel at index 10, then the four state ones in this order.
    const std::vector<std::string> names = propertyNames("PlayerController");
    // Stops the test before the indexed reads below if the count differs.
    ASSERT_EQ(names.size(), 15u);
    EXPECT_EQ(names.front(), "Accelleration");
    EXPECT_EQ(names[10], "Jump velocity cancel");
    EXPECT_EQ(std::vector<std::string>(names.begin() + 11, names.end()),
              (std::vector<std::string>{"maxHealth", "health", "playerState", "isDead"}));
}

TEST(Registration, EnumerationNamesAndValues) {
    // The enumeration is registered under the name Entity Type, not its C++ name. Lookups work in
    // both directions, from value to name and from name to value.
    const rttr::type entityType = rttr::type::get<ENTITYTYPE>();
    EXPECT_EQ(entityType.get_name(), "Entity Type");
    EXPECT_EQ(enumNames(entityType), (std::vector<std::string>{"MAP", "FIST", "UI", "BACKGROUND",
                                                               "PERSISTONSCENECHANGE", "FOLDER", "DEFAULT"}));
    EXPECT_EQ(entityType.get_enumeration().value_to_name(FIST), "FIST");
    EXPECT_EQ(entityType.get_enumeration().name_to_value("UI").get_value<ENTITYTYPE>(), UI);

    const rttr::enumeration rotate = rttr::type::get<PARTICLE_ROTATE_STYLE>().get_enumeration();
    EXPECT_EQ(rotate.value_to_name(PARTICLE_ROTATE_STYLE::INITIAL_VELOCITY_AND_SPIN), "INITIAL_VELOCITY_AND_SPIN");
    EXPECT_EQ(rotate.name_to_value("ZERO").get_value<PARTICLE_ROTATE_STYLE>(),
              PARTICLE_ROTATE_STYLE::INITIAL_VELOCITY_AND_SPIN);

    // A nested enumeration such as PlayerController::State is registered and names its values as
    // well.
    EXPECT_EQ(rttr::type::get<PlayerController::State>().get_enumeration().value_to_name(PlayerController::Falling),
              "Falling");
    EXPECT_EQ(rttr::type::get<Effect>().get_enumeration().value_to_name(Effect::SpeedUp), "SpeedUp");

    // The game's and the logic graph's enumerations list their values in registration order.
    EXPECT_EQ(enumNames(rttr::type::get<Effect>()),
              (std::vector<std::string>{"JumpBoost", "RangeBoost", "SpeedUp", "HPHeal"}));
    EXPECT_EQ(enumNames(rttr::type::get<PlayerController::State>()),
              (std::vector<std::string>{"Grounded", "Jumping", "Falling", "Fastfall", "Boosting", "Hitstun", "Dead"}));
    EXPECT_EQ(enumNames(rttr::type::get_by_name("PinKind")), (std::vector<std::string>{"Input", "Output"}));
    EXPECT_EQ(enumNames(rttr::type::get_by_name("NodeType")),
              (std::vector<std::string>{"node", "debugPrint", "decorator", "listenFor", "selector", "sequencer"}));
    // Entity Spawn is reached only by its registered name here; its two values are Box and Player.
    EXPECT_EQ(enumNames(rttr::type::get_by_name("Entity Spawn")), (std::vector<std::string>{"Box", "Player"}));
    // A value with no registered name gives an empty string.
    EXPECT_EQ(rttr::type::get_by_name("Entity Spawn").get_enumeration().value_to_name(0), "");

    // There are 36 key names, from A to 9. The checked values equal the ASCII codes of their
    // names: A is 65 and 9 is 57.
    const std::vector<std::string> keys = enumNames(rttr::type::get<Key>());
    ASSERT_EQ(keys.size(), 36u);
    EXPECT_EQ(keys.front(), "A");
    EXPECT_EQ(keys.back(), "9");
    const rttr::enumeration keyEnum = rttr::type::get<Key>().get_enumeration();
    EXPECT_EQ(static_cast<int>(keyEnum.name_to_value("A").get_value<Key>()), 65);
    EXPECT_EQ(static_cast<int>(keyEnum.name_to_value("9").get_value<Key>()), 57);
}

// Registered names can differ from class names and can be shared. Both the particle fade style and
// PlayerController::State report ParticleFadeStyle, and SetComponentVariable is found only as
// SetVariable.
TEST(Registration, SharedAndUnregisteredNames) {
    EXPECT_EQ(rttr::type::get<PARTICLE_FADE_STYLE>().get_name(), "ParticleFadeStyle");
    EXPECT_EQ(rttr::type::get<PlayerController::State>().get_name(), "ParticleFadeStyle");
    // The particle fade style is registered first, so the name finds it.
    EXPECT_EQ(rttr::type::get_by_name("ParticleFadeStyle"), rttr::type::get<PARTICLE_FADE_STYLE>());
    EXPECT_EQ(rttr::type::get_by_name("SetVariable"), rttr::type::get<SetComponentVariable>());
    EXPECT_FALSE(rttr::type::get_by_name("SetComponentVariable").is_valid());
    // These two properties have types with no registered enumeration, so no value names can be
    // read through their type.
    EXPECT_FALSE(propertyOf("PlayerFist", "DEBUG: fistState").get_type().get_enumeration().is_valid());
    EXPECT_FALSE(propertyOf("Pin", "Type").get_type().get_enumeration().is_valid());
}

TEST(Registration, PropertyTypes) {
    // One property name can carry different types in different scripts. currentRound is int in
    // RoundManager but float in CameraController, and selected is float, int or bool depending on
    // the script.
    EXPECT_EQ(propertyOf("RoundManager", "currentRound").get_type(), rttr::type::get<int>());
    EXPECT_EQ(propertyOf("CameraController", "currentRound").get_type(), rttr::type::get<float>());
    for (const char* type : {"LooseBoxScript", "SeeSawScript", "PinwheelScript"})
        EXPECT_EQ(propertyOf(type, "selected").get_type(), rttr::type::get<float>()) << type;
    for (const char* type : {"MenuButtonManager", "LevelSelectScript", "PauseButtonManager", "QuitButtonManager",
                             "MenuConfirmManager", "ForfeitConfirmManager"})
        EXPECT_EQ(propertyOf(type, "selected").get_type(), rttr::type::get<int>()) << type;
    EXPECT_EQ(propertyOf("MenuButton", "selected").get_type(), rttr::type::get<bool>());
}

TEST(Registration, Metadata) {
    // A flag that is present reads true. A flag never attached gives an invalid variant, which is
    // what is_valid checks.
    EXPECT_TRUE(propertyOf("BaseInfo", "spawned").get_metadata(READONLY).to_bool());
    EXPECT_FALSE(propertyOf("BaseInfo", "active").get_metadata(READONLY).is_valid());
    EXPECT_TRUE(propertyOf("Texture", "textureID").get_metadata(std::string("TextureID")).to_bool());
    EXPECT_FALSE(propertyOf("ParticleProps", "textureID").get_metadata(kTextureIdKey).is_valid());
    EXPECT_TRUE(propertyOf("Texture", "flags").get_metadata(SHADERFLAGS).to_bool());
    for (const char* name : {"r", "g", "b", "a"})
        EXPECT_TRUE(propertyOf("ParticleProps", name).get_metadata(NORMALIZED).to_bool()) << name;
    // Metadata can sit on a type as well as on a property; here PinId itself carries ID.
    EXPECT_TRUE(rttr::type::get_by_name("PinId").get_metadata("ID").to_bool());
}

TEST(Registration, TransformMethodSetsFromMatrix) {
    // The matrix is built as a translate, then a rotate about z by 0.5, then a scale. Taking it
    // apart must give back position (5, -3), size (2, 4) and rotation 0.5; the z translation of 1
    // is not checked.
    Transform transform;
    glm::mat4 model = glm::translate(glm::mat4(1.0f), glm::vec3(5.0f, -3.0f, 1.0f));
    model = glm::rotate(model, 0.5f, glm::vec3(0.0f, 0.0f, 1.0f));
    model = glm::scale(model, glm::vec3(2.0f, 4.0f, 1.0f));
    // The method is found by its registered name and called through RTTR, the way code that uses
    // reflection reaches it.
    rttr::method method = rttr::type::get<Transform>().get_method("setTransformFromMatrix");
    ASSERT_TRUE(method.is_valid());
    // A valid returned variant means the invocation matched the argument types and ran.
    EXPECT_TRUE(method.invoke(transform, model).is_valid());
    EXPECT_NEAR(transform.position.x, 5.0f, 1e-4f);
    EXPECT_NEAR(transform.position.y, -3.0f, 1e-4f);
    EXPECT_NEAR(transform.size.x, 2.0f, 1e-4f);
    EXPECT_NEAR(transform.size.y, 4.0f, 1e-4f);
    // The rotation comes back in radians, the unit glm::rotate took it in.
    EXPECT_NEAR(transform.rotation, 0.5f, 1e-4f);
}

TEST(Registration, SoundDefaultConstructorMakesSharedObject) {
    // Calling create() with no arguments uses the registered default constructor.
    rttr::variant sound = rttr::type::get_by_name("Sound").create();
    ASSERT_TRUE(sound.is_valid());
    // The registered constructor yields a shared_ptr<Sound>, so callers must take the value out as
    // a shared pointer, not as a Sound.
    EXPECT_EQ(sound.get_type(), rttr::type::get<std::shared_ptr<Sound>>());
    EXPECT_FLOAT_EQ(sound.get_value<std::shared_ptr<Sound>>()->soundRange, 500.0f);
}
