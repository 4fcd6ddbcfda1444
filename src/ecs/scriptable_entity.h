// Base of every game script: the owning entity id and nine hooks with empty
// defaults, in this slot order. The store creates scripts through the
// factories CreateScript<T> registered by name and owns them through
// NativeScriptComponent.
#pragma once

class ScriptableEntity {
public:
    virtual ~ScriptableEntity() = default;

    virtual void onCreate() {}
    virtual void onDestroy() {}
    virtual void onUpdate(float dt) { (void)dt; }
    virtual void onFixedUpdate(float dt) { (void)dt; }
    virtual void onCollision(unsigned other) { (void)other; }
    virtual void onFistHit(unsigned fist) { (void)fist; }
    virtual void onDamage(unsigned source) { (void)source; }
    virtual void onExplosion(unsigned exploder) { (void)exploder; }
    virtual void onSave() {}

    unsigned entity = 0;  // written once, by the adder that attaches the script
};

using ScriptFactory = ScriptableEntity* (*)();

// The factory of one script class: a new object with every field at its
// default (zero where the class sets none). The caller owns it.
template <typename T>
ScriptableEntity* CreateScript() {
    return new T();
}
