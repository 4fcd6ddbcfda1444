// Shared fixture of the scene file tests: the global store with every engine
// component type registered in the engine's order, two test scripts (one with
// reflected fields, one without) and the game's scripts, a known texture-name table, and a fresh
// working directory with an empty "bin/content/" for each test, so the fixed
// prefab path never touches the repository.
#pragma once

#include "ecs/ecs.h"
#include "ecs/scriptable_entity.h"
#include "editor/editor.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "support/test_files.h"

// The tests read and write the files of the working directory whole.
using support::readFile;
using support::writeFile;

// A script whose fields scene files carry ("count", "speed", "values").
struct SceneTestScript : ScriptableEntity {
    int count = 0;
    float speed = 1.5f;
    std::vector<float> values;
};

// A registered script without reflected fields.
struct PlainTestScript : ScriptableEntity {};

// A new entity of the global store with a BaseInfo of that name (kind MAP).
unsigned makeEntity(const std::string& name);

class SceneFileTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;


    std::unique_ptr<Editor> editor;

private:
    std::string previousDirectory;
    std::string workDirectory;
};
