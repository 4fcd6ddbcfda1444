// Looking at bin/content before anything is loaded: the folder is there, can
// be listed, holds a start scene that opens for reading, a start scene and a
// main menu that load and hold their screens' scripts, a prefab file that
// loads and holds the player prefabs, and a texture batch that lists a
// texture.
#include "app/content_folder.h"

#include <unistd.h>

#include <filesystem>
#include <limits>
#include <system_error>

#include <rapidjson/document.h>

#include "assets/json_read.h"
#include "game/cloned_prefabs.h"
#include "game/scene_manager.h"
#include "platform/content_file.h"
#include "platform/content_path.h"
#include "reflection/prefabs.h"
#include "reflection/scene_loader.h"
#include "render/opengl_renderer.h"

namespace fs = std::filesystem;

namespace {

// Whether `path` is not there as a file of the `wanted` type. An error other
// than its absence (a folder above it that cannot be searched) is left in
// `error` and answers false: what is there cannot be told.
bool absent(const fs::path& path, fs::file_type wanted, std::error_code& error) {
    const fs::file_status found = fs::status(path, error);
    return found.type() == fs::file_type::not_found || (!error && found.type() != wanted);
}

// Whether `folder` opens for listing; `error` says why not.
bool lists(const fs::path& folder, std::error_code& error) {
    const fs::directory_iterator listing(folder, error);
    return !error;
}

// Whether `file` opens for reading; `problem` says why not. Its size is the
// scene loader's to judge, not this check's.
bool opens(const fs::path& file, FileProblem& problem) {
    const int fd = openContentFile(file.string(), std::numeric_limits<long long>::max(), problem);
    if (fd >= 0) ::close(fd);
    return fd >= 0;
}

// What keeps a scene-format file of the folder (`name`, told as `what`)
// from loading, as the rest of the line after the folder's quoted path;
// empty when it loads into `document`.
std::string loadProblem(const fs::path& content, const std::string& name, const std::string& what,
                        rapidjson::Document& document) {
    std::error_code error;
    if (fs::status(content / name, error).type() == fs::file_type::not_found)
        return " lacks the " + what + " \"" + name + "\"";
    const SceneFileProblem problem = readSceneFile(scenePath(name), document);
    if (problem) return " holds a " + what + " \"" + name + "\" that " + describeSceneFileProblem(problem);
    return "";
}

// What keeps the prefab file from serving a match; empty when nothing does.
// Without the player prefabs, or with one lacking what the game reads on
// it, no player ever moves or can be hit and no round can end.
std::string prefabProblem(const fs::path& content) {
    const std::string name = fs::path(kPrefabFile).filename().string();
    rapidjson::Document prefabs;
    const std::string problem = loadProblem(content, name, "prefab file", prefabs);
    if (!problem.empty()) return problem;
    const std::vector<ClonedPrefab> players = playerPrefabRows();
    const std::string missing = missingPlayerPrefabs(prefabs, players);
    if (!missing.empty()) return " holds a prefab file \"" + name + "\" without " + missing;
    const std::string lacking = lackingPlayerPrefab(prefabs, players);
    if (!lacking.empty()) return " holds a prefab file \"" + name + "\" with " + lacking;
    return "";
}

// What keeps the file of a screen the start shows from serving it (it does
// not load, or lacks the script that runs the screen or an entity that script
// looks up); empty when nothing does. Every screen leads back to the main
// menu, and every switch that cannot be made out of a finished round goes
// there: without it the splash would be the game's last screen; without the
// splash's script nothing would leave it.
std::string screenProblem(const fs::path& content, const std::string& name, const std::string& what) {
    rapidjson::Document scene;
    const std::string problem = loadProblem(content, name, what, scene);
    if (!problem.empty()) return problem;
    const std::string lacking = sceneLacks(scene, screenPartsOf(name));
    return lacking.empty() ? "" : " holds a " + what + " \"" + name + "\" that " + lacking;
}

// What keeps the texture batch from giving the game a texture, as far as its
// text tells (whether its pictures load is told once they are loaded); empty
// when nothing does. Without a texture every sprite would be drawn blank. It
// is read as the asset library reads it, without printing anything.
std::string textureBatchProblem(const fs::path& content) {
    const std::string name = fs::path(defaultTextureBatchFile).lexically_relative(kContentFolder).string();
    std::error_code error;
    if (fs::status(content / name, error).type() == fs::file_type::not_found)
        return " lacks the texture batch \"" + name + "\"";
    const std::string file = " holds a texture batch \"" + name + "\" that ";
    std::string text;
    if (const FileProblem unread = readContentFile((content / name).string(), kJsonFileLimit, text))
        return file + "cannot be read (" + unread.text() + ")";
    rapidjson::Document batch;
    batch.Parse<rapidjson::kParseIterativeFlag>(text.data(), text.size());
    if (batch.HasParseError()) return file + "is not valid JSON (" + jsonParseFailure(batch) + ")";
    if (!batch.IsArray()) return file + "holds no JSON array";
    for (const rapidjson::Value& element : batch.GetArray())
        if (element.IsObject()) return "";
    return file + "lists no texture";
}

// The folder the game is started from holds this one: "bin/".
std::string topFolder() { return fs::path(kContentFolder).begin()->string() + "/"; }

// What keeps the folder from serving, as the rest of the line after its
// quoted path; empty when nothing does.
std::string contentProblem(const fs::path& content) {
    std::error_code error;
    const fs::file_type type = fs::status(content, error).type();
    if (type == fs::file_type::not_found)
        return " is missing; start the game from the folder that holds " + topFolder();
    if (!error && type != fs::file_type::directory) return " is not a folder";
    if (error || !lists(content, error)) return " cannot be listed (" + error.message() + ")";
    const std::string scene = SceneManager::startSceneFile;
    // In a folder that lists but cannot be searched the scene's status cannot
    // be told: opening it then names why it cannot be read.
    if (absent(content / scene, fs::file_type::regular, error))
        return " lacks the start scene \"" + scene + "\"";
    FileProblem problem;
    if (!opens(content / scene, problem))
        return " holds the start scene \"" + scene + "\" but cannot read it (" + problem.text() + ")";
    std::string screen = screenProblem(content, scene, "start scene");
    if (screen.empty()) screen = screenProblem(content, SceneManager::menuSceneFile, "main menu");
    if (!screen.empty()) return screen;
    const std::string prefabs = prefabProblem(content);
    return prefabs.empty() ? textureBatchProblem(content) : prefabs;
}

}  // namespace

std::string contentFolderProblemLine() {
    const fs::path content = fs::path(kContentFolder).parent_path();  // without the closing slash
    const std::string problem = contentProblem(content);
    if (problem.empty()) return "";
    // A working folder removed meanwhile has no full path: the relative one
    // is named instead.
    std::error_code error;
    fs::path looked = fs::absolute(content, error);
    if (error) looked = content;
    return "The game's content folder \"" + looked.string() + "\"" + problem;
}
