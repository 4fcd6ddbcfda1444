// Two scripts that do nothing, kept for tests and for checking scene files:
// `StubScript` has no fields, `ExtraTestScript` one saved integer.
#pragma once

#include "ecs/scriptable_entity.h"

class StubScript : public ScriptableEntity {};

class ExtraTestScript : public ScriptableEntity {
public:
    int testInt = 0;  // "testInt"
};
