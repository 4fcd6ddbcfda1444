// Registration of the base components and the small records: the
// enumeration "Entity Type", "BaseInfo" ("spawned" is read-only), "Transform"
// with its one method "setTransformFromMatrix", the script list
// "NativeScriptComponent" / "ScriptInstance" (only the list and the script
// name are reflected), and the vector records "Vector2D", "glmVec2",
// "glmVec3", "glmVec4" and "ImVec2".
#include "reflection/registration.h"

// Must precede every registration that names glm::mat4.
#include "reflection/glm_rttr.h"

#include "ecs/base_info.h"
#include "ecs/native_script_component.h"
#include "ecs/transform.h"
#include "ecs/vector2d.h"
#include "reflection/metadata.h"

#include <imgui.h>
#include <rttr/registration>

namespace {

void registerBaseComponents() {
    using rttr::registration;
    using rttr::value;
    using rttr::metadata;

    registration::enumeration<ENTITYTYPE>("Entity Type")(
        value("MAP", MAP),
        value("FIST", FIST),
        value("UI", UI),
        value("BACKGROUND", BACKGROUND),
        value("PERSISTONSCENECHANGE", PERSISTONSCENECHANGE),
        value("FOLDER", FOLDER),
        value("DEFAULT", DEFAULT));

    registration::class_<BaseInfo>("BaseInfo")
        .property("name", &BaseInfo::name)
        .property("tag", &BaseInfo::tag)
        .property("group", &BaseInfo::group)
        .property("active", &BaseInfo::active)
        .property("spawned", &BaseInfo::spawned)(metadata(READONLY, true));

    registration::class_<Transform>("Transform")
        .method("setTransformFromMatrix", &Transform::setTransformFromMatrix)
        .property("position", &Transform::position)
        .property("size", &Transform::size)
        .property("rotation", &Transform::rotation);

    registration::class_<NativeScriptComponent>(kScriptListComponent)
        .property("Scripts", &NativeScriptComponent::Scripts);
    registration::class_<ScriptInstance>("ScriptInstance")
        .property("name", &ScriptInstance::name);
}

void registerVectorTypes() {
    using rttr::registration;

    registration::class_<Vector2D>("Vector2D")
        .property("x", &Vector2D::x)
        .property("y", &Vector2D::y);
    registration::class_<glm::vec2>("glmVec2")
        .property("x", &glm::vec2::x)
        .property("y", &glm::vec2::y);
    registration::class_<glm::vec3>("glmVec3")
        .property("x", &glm::vec3::x)
        .property("y", &glm::vec3::y)
        .property("z", &glm::vec3::z);
    registration::class_<glm::vec4>("glmVec4")
        .property("x", &glm::vec4::x)
        .property("y", &glm::vec4::y)
        .property("z", &glm::vec4::z)
        .property("w", &glm::vec4::w);
    registration::class_<ImVec2>("ImVec2")
        .property("x", &ImVec2::x)
        .property("y", &ImVec2::y);
}

} // namespace

void registerCoreTypes() {
    registerBaseComponents();
    registerVectorTypes();
}
