// The editor and persistent entities. An entity is persistent when its Type
// (BaseInfo "tag") is PERSISTONSCENECHANGE: no scene switch removes it (the
// splash scene's round manager, which every match uses), no scene or prefab
// file keeps it, and Load makes no namesake of it. The Type is what makes an
// entity persistent, so the editor never makes or unmakes one: the Type combo
// offers PERSISTONSCENECHANGE to no other entity and shows a persistent
// entity's Type without letting it change; Ctrl+D and the "Prefabs" window's
// "Create Copy" make no copy of a persistent entity (the copy would be a
// second one, running its scripts in every scene from then on); Delete, a
// row's "Delete Entity" and a group's "Delete Group" delete none (no scene
// change makes it again: without the round manager no round would end until
// a restart). No undo command holds a Type (a pick in the combo records
// none), and BaseInfo is never removed nor added twice, so no other edit
// reaches the Type.
#pragma once

#include <string>

#include "ecs/base_info.h"

// The entity outlives every scene change: its Type is PERSISTONSCENECHANGE.
bool isPersistentEntity(const BaseInfo& info);

// Whether the Type combo offers `type` to the entity: none to a persistent
// one, every Type but PERSISTONSCENECHANGE to any other.
bool typeOffered(const BaseInfo& info, ENTITYTYPE type);

// What the inspector shows under a persistent entity's Type, which it does
// not let change.
extern const char* const kPersistentTypeNote;

// Why no copy is made of the entity (Ctrl+D, or "Create Copy" of a prefab
// template), as the status line says it; "" when it may be copied. `shown`
// is the name the designer knows it by (a template's less its mark).
std::string copyRefusal(const BaseInfo& info, const std::string& shown);

// Why the entity is not deleted, as the status line says it; "" when it may be.
std::string deleteRefusal(const BaseInfo& info);
