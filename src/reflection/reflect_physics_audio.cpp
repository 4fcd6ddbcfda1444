// Registration of the physics and sound components: "RigidBody" (note the
// property order: "angular velocity" before "mass"), the two colliders,
// "Audio" with its "Sounds" list and "Sound" with its default constructor.
#include "reflection/registration.h"

#include "audio/audio_component.h"
#include "physics/collider.h"
#include "physics/rigid_body.h"

#include <rttr/registration>

// Each type is registered under the name scene files use for it, and each property under its JSON
// key. Keys such as "angular velocity", which contains a space, are matched as written, not by
// member name. A property left unregistered is invisible to reflection and so to the readers and
// writers built on it.
void registerPhysicsAudioTypes() {
    using rttr::registration;

    // isSimulated is the flag makeTemplate clears on a template's rigid body, keeping templates
    // out of the simulation.
    registration::class_<RigidBody>("RigidBody")
        .property("velocity", &RigidBody::velocity)
        .property("force", &RigidBody::force)
        .property("gravityScale", &RigidBody::gravityScale)
        .property("angular velocity", &RigidBody::angularVelocity)
        .property("mass", &RigidBody::mass)
        .property("restitution", &RigidBody::restitution)
        .property("isDynamic", &RigidBody::isDynamic)
        .property("fixedRotation", &RigidBody::fixedRotation)
        .property("fixedPosition", &RigidBody::fixedPosition)
        .property("isSimulated", &RigidBody::isSimulated);

    registration::class_<Audio>("Audio")
        .property("Sounds", &Audio::Sounds);

    // The registered default constructor lets rttr create a Sound from its type alone, with no
    // instance given.
    registration::class_<Sound>("Sound")
        .constructor<>()
        .property("source", &Sound::source)
        .property("isStream", &Sound::isStream)
        .property("isLooping", &Sound::isLooping)
        .property("volumeMultiplier", &Sound::volumeMultiplier)
        .property("isSpatial", &Sound::isSpatial)
        .property("soundPos", &Sound::soundPos)
        .property("soundRange", &Sound::soundRange);

    // Only radius is reflected for CircleCollider and only scale for PolygonCollider, so these are
    // the only collider values that reflection reads or writes.
    registration::class_<CircleCollider>("CircleCollider")
        .property("radius", &CircleCollider::radius);

    registration::class_<PolygonCollider>("PolygonCollider")
        .property("scale", &PolygonCollider::scale);
}
