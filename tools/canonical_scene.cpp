// canonical_scene: rewrites scene files (and the prefab file) in the form the
// editor's save writes them, so that saving an untouched scene from the editor
// changes no byte. Run it over every scene file before committing it.
//
// How to run (from the repository root, after building the target
// `canonical_scene`, for example `cmake --build build/asan --target canonical_scene`):
//
//     build/asan/canonical_scene                      # every *.json in bin/content/
//     build/asan/canonical_scene men2.json prefab.json
//     build/asan/canonical_scene --root DIR --out OUTDIR men2.json
//
// or simply `tools/canonical_scenes.sh [names...]`, which builds the program when needed.
//
// Scene names are file names inside <root>/bin/content/ (root defaults to the
// current directory). Each file is loaded into an empty store, with the
// game's component and script registrations and the texture names of
// <root>/bin/content/textures/texturebatch.json (index = place in the batch),
// and no frame is run. It is then written back as the editor's whole-scene
// save writes it, except that persistent entities (tag PERSISTONSCENECHANGE)
// and spawned entities are written too, in their place: the editor's save
// leaves them out, but the shipped file must keep them. Every registered
// property is written and floats are widened to double (0.26 becomes
// 0.25999999046325684): that is the form that stays.
//
// Each file is handled in a child process of its own, so every load starts
// from an empty store and no script of one file ever sees another's entities.
// The exit code is the number of files that could not be read or written.
#include "ecs/base_info.h"
#include "ecs/ecs.h"
#include "app/init_ecs.h"
#include "editor/editor.h"
#include "game/register_scripts.h"
#include "platform/content_path.h"
#include "reflection/scene_loader.h"
#include "reflection/scene_writer.h"
#include "render/opengl_renderer.h"
#include "render/texture_registry.h"

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

struct Options {
    fs::path root = fs::current_path();
    fs::path out; // empty: replace the files in place
    std::vector<std::string> names;
};

void usage() {
    std::cerr << "usage: canonical_scene [--root DIR] [--out DIR] [SCENE.json ...]\n"
                 "  SCENE names a file in DIR/bin/content/; none: every *.json there\n";
}

bool parseArguments(int argc, char** argv, Options& options) {
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if ((arg == "--root" || arg == "--out") && i + 1 < argc) {
            (arg == "--root" ? options.root : options.out) = fs::absolute(argv[++i]);
        } else if (!arg.empty() && arg[0] == '-') {
            return false;
        } else {
            options.names.push_back(arg);
        }
    }
    return true;
}

std::vector<std::string> sceneFilesIn(const fs::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) {
        if (entry.is_regular_file() && entry.path().extension() == ".json")
            names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
}

// Every entity of the store in store order, persistent and spawned ones
// included, in the writer's text form.
std::string renderStore() {
    rapidjson::StringBuffer buffer;
    JsonWriter writer(buffer);
    writer.StartObject();
    for (unsigned id : ecs.getAllEntities()) {
        const BaseInfo* info = ecs.GetComponent<BaseInfo>(id);
        if (!info || isPrefabName(info->name)) continue;
        writer.Key(info->name.c_str(), static_cast<rapidjson::SizeType>(info->name.size()));
        writeEntity(id, writer);
    }
    writer.EndObject();
    return std::string(buffer.GetString(), buffer.GetSize());
}

// Loads one file into the (empty) store and writes it back. Runs in a child.
bool canonicalise(const std::string& name, const fs::path& outFolder) {
    registerEcsComponents(ecs);
    registerGameScripts();
    auto& names = getRenderer().textureIDs;
    const auto order = batchOrder(contentPath("textures/texturebatch.json"));
    for (size_t i = 0; i < order.size(); ++i) names.emplace(order[i], static_cast<uint32_t>(i));

    Editor editor(nullptr, nullptr);
    if (!loadScene(name, &editor)) {
        std::cerr << "canonical_scene: " << name << " could not be read" << std::endl;
        return false;
    }
    const std::string text = renderStore();
    const fs::path target = outFolder.empty() ? fs::path(contentPath(name)) : outFolder / name;
    std::ofstream file(target, std::ios::binary | std::ios::trunc);
    file << text;
    file.close();
    if (!file) {
        std::cerr << "canonical_scene: " << target << " could not be written" << std::endl;
        return false;
    }
    return true;
}

int runInChild(const std::string& name, const fs::path& outFolder) {
    std::fflush(stdout);
    std::cout.flush();
    const pid_t child = fork();
    if (child < 0) return 1;
    if (child == 0) {
        const bool ok = canonicalise(name, outFolder);
        std::fflush(stdout);
        std::cout.flush();
        _exit(ok ? 0 : 1);
    }
    int status = 0;
    if (waitpid(child, &status, 0) != child) return 1;
    return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? 0 : 1;
}

} // namespace

int main(int argc, char** argv) {
    Options options;
    if (!parseArguments(argc, argv, options)) {
        usage();
        return 2;
    }
    std::error_code error;
    fs::current_path(options.root, error);
    if (error || !fs::is_directory(kContentFolder)) {
        std::cerr << "canonical_scene: no " << kContentFolder << " under " << options.root << std::endl;
        return 2;
    }
    if (!options.out.empty()) fs::create_directories(options.out);
    if (options.names.empty()) options.names = sceneFilesIn(kContentFolder);
    int failures = 0;
    for (const std::string& name : options.names) failures += runInChild(name, options.out);
    return failures;
}
