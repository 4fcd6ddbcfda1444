// Scene files are kept in the scene writer's form: loading a shipped scene
// (or the prefab file) into an empty store with no frame run and writing it
// back gives the committed bytes, so an editor save of an untouched scene
// changes nothing. The canonical_scene program does that load and write; it
// also keeps persistent entities, which the editor's own save leaves out.
#include "content_support.h"

#include <gtest/gtest.h>

#include <fstream>

using namespace content;

namespace {

fs::path program() { return buildDir() / "canonical_scene"; }

std::vector<std::string> shippedScenes() {
    std::vector<std::string> scenes;
    for (const auto& file : filesBelow(contentDir())) {
        if (file.find('/') == std::string::npos && fs::path(file).extension() == ".json") scenes.push_back(file);
    }
    return scenes;
}

} // namespace

TEST(ContentSceneForm, EveryShippedSceneIsInTheWritersForm) {
    ASSERT_TRUE(fs::exists(program())) << "build the canonical_scene target";
    TempDir out;
    const auto scenes = shippedScenes();
    ASSERT_FALSE(scenes.empty());
    std::string command = "'" + program().string() + "' --root '" + sourceDir().string() + "' --out '" +
                          out.path.string() + "'";
    for (const auto& scene : scenes) command += " '" + scene + "'";
    std::string output;
    ASSERT_EQ(run(command, &output), 0) << output;
    for (const auto& scene : scenes) {
        EXPECT_TRUE(readFile(out.path / scene) == readFile(contentDir() / scene))
            << scene << " is not in the writer's form: run tools/canonical_scenes.sh " << scene;
    }
}

// A short hand-written scene becomes the writer's form: every registered
// property, widened floats, the persistent entity kept in its place, and a
// second pass changes nothing.
TEST(ContentSceneForm, ProgramKeepsPersistentEntitiesAndIsStable) {
    ASSERT_TRUE(fs::exists(program())) << "build the canonical_scene target";
    TempDir root;
    fs::create_directories(root.path / "bin" / "content" / "textures");
    std::ofstream(root.path / "bin/content/textures/texturebatch.json")
        << R"([{"ID": "missing", "Path": "x.png"}, {"ID": "crown", "Path": "y.png"}])";
    std::ofstream(root.path / "bin/content/s.json") << R"({
        "First": {"Component: BaseInfo": {"name": "First", "tag": "MAP"},
                  "Component: Texture": {"textureID": "crown"}},
        "Keeper": {"Component: Transform": {"size": {"x": 1.0, "y": 1.0}},
                   "Component: BaseInfo": {"name": "Keeper", "tag": "PERSISTONSCENECHANGE", "active": false}},
        "Last": {"Component: Transform": {"rotation": 0.26},
                 "Component: BaseInfo": {"name": "Last"}}})";
    std::string output;
    const std::string command = "'" + program().string() + "' --root '" + root.path.string() + "' s.json";
    ASSERT_EQ(run(command, &output), 0) << output;
    const std::string once = readFile(root.path / "bin/content/s.json");
    const size_t first = once.find("\"First\""), keeper = once.find("\"Keeper\""), last = once.find("\"Last\"");
    ASSERT_NE(keeper, std::string::npos) << once;
    EXPECT_LT(first, keeper);
    EXPECT_LT(keeper, last);
    EXPECT_NE(once.find("\"PERSISTONSCENECHANGE\""), std::string::npos);
    EXPECT_NE(once.find("\"textureID\": \"crown\""), std::string::npos) << once;
    EXPECT_NE(once.find("\"rotation\": 0.259999990463256"), std::string::npos) << once;  // widened float
    EXPECT_NE(once.find("\"spawned\": false"), std::string::npos) << "every registered property is written";
    ASSERT_EQ(run(command, &output), 0) << output;
    EXPECT_EQ(readFile(root.path / "bin/content/s.json"), once);
}

TEST(ContentSceneForm, UnreadableSceneFailsWithoutWriting) {
    ASSERT_TRUE(fs::exists(program())) << "build the canonical_scene target";
    TempDir root;
    fs::create_directories(root.path / "bin" / "content");
    std::ofstream(root.path / "bin/content/broken.json") << "[1, 2";
    std::string output;
    EXPECT_NE(run("'" + program().string() + "' --root '" + root.path.string() + "' broken.json missing.json", &output), 0);
    EXPECT_EQ(readFile(root.path / "bin/content/broken.json"), "[1, 2");
    EXPECT_FALSE(fs::exists(root.path / "bin/content/missing.json"));
}
