// The texture registry: every loaded texture asset gets the next texture index,
// in the order of the texture batch file (as the library read it), so indices
// are the same on every run.
// Each registered texture also gets a plain 2D view of its layer 0 for the
// editor's browser.
#include <GL/glew.h>
#include <GLFW/glfw3.h>

#include <algorithm>
#include <iostream>

#include "assets/asset_library.h"
#include "assets/asset_texture.h"
#include "assets/json_file.h"
#include "render/opengl_renderer.h"
#include "render/texture_registry.h"

// Keeps each ID at its first place in the file, so the vector holds no duplicates; elements that
// are not objects are skipped.
std::vector<std::string> batchOrder(const std::string& path) {
    std::vector<std::string> ids;
    const JSONFile file(path);
    const rapidjson::Value& root = file.Get();
    if (!root.IsArray()) return ids;
    for (const auto& element : root.GetArray()) {
        if (!element.IsObject()) continue;
        auto it = element.FindMember("ID");
        // An element with no "ID" or a non-string "ID" counts as the empty ID, so several such
        // elements add a single "" entry.
        std::string id = it != element.MemberEnd() && it->value.IsString() ? it->value.GetString() : "";
        if (std::find(ids.begin(), ids.end(), id) == ids.end()) ids.push_back(id);
    }
    return ids;
}

std::vector<std::pair<std::string, Asset*>> orderedTextures(
    const AssetLibrary& library, const std::vector<std::string>& order) {
    auto textures = library.getAll(ASSET_TEXTURE);
    auto rank = [&](const std::string& name) {
        // A name not found gets order.size(), which ranks it after every listed name; e.g. order
        // {"b","a"} sorts textures a, b, c as b, a, c.
        return size_t(std::find(order.begin(), order.end(), name) - order.begin());
    };
    std::sort(textures.begin(), textures.end(), [&](const auto& a, const auto& b) {
        size_t ra = rank(a.first), rb = rank(b.first);
        // Equal ranks, which only happens for unlisted names, fall back to name order, so the
        // result does not depend on the library's listing order.
        return ra != rb ? ra < rb : a.first < b.first;
    });
    return textures;
}

void OpenGLRenderer::loadTextureBatch(AssetLibrary& library) {
    // The default maker is set first so it is in place while loadBatch runs.
    library.setDefaultMaker(ASSET_TEXTURE, makeDefaultTexture);
    library.loadBatch(ASSET_TEXTURE, textureBatchFile);
}

static GLuint makeLayerView(GLuint texture) {
    GLenum error = glGetError();
    if (error != GL_NO_ERROR)
        std::cout << "OpenGL error before glGenTextures: " << error << std::endl;
    GLuint view = 0;
    glGenTextures(1, &view);
    error = glGetError();
    if (error != GL_NO_ERROR)
        std::cout << "OpenGL error after glGenTextures: " << error << std::endl;
    // Views one mip level and one layer, starting at level 0 and layer 0 of `texture`, as a plain
    // 2D RGBA8 texture.
    glTextureView(view, GL_TEXTURE_2D, texture, GL_RGBA8, 0, 1, 0, 1);
    return view;
}

void OpenGLRenderer::registerTextures(AssetLibrary& library) {
    createInstanceBuffer(textureIndexBuffer, 3, 1, true, 4);
    createInstanceBuffer(frameIndexBuffer, 2, 1, true, 4);
    createInstanceBuffer(slotBuffer, 9, 1, true, 4);
    createInstanceBuffer(uvScaleBuffer, 13, 2, false, 8);
    createInstanceBuffer(flagsBuffer, 14, 1, true, 4);
    createInstanceBuffer(tintBuffer, 15, 4, false, 16);
    for (const auto& [name, asset] : orderedTextures(library, library.loadOrder(ASSET_TEXTURE))) {
        auto* source = static_cast<TextureSource*>(asset);
        // A texture that failed to load takes no index, so later textures shift down and indices
        // stay consecutive.
        if (source->texture == 0) {
            std::cout << "!!!!!!!!!! Texture '" << name << "' not loaded !!!!!!!!!!!" << std::endl;
            continue;
        }
        // The index is the next slot of textureArrays, and textureOpaque and texturePartlyClear
        // are pushed alongside, so all three vectors stay aligned by index.
        const auto index = uint32_t(textureArrays.size());
        textureIDs.emplace(name, index);
        textureArrays.push_back(source->texture);
        textureOpaque.push_back(source->opaque ? 1 : 0);
        texturePartlyClear.push_back(source->partlyClear ? 1 : 0);
        // The index is already registered here, so a missing context only costs the layer view.
        if (!glfwGetCurrentContext()) {
            std::cout << "No valid OpenGL context" << std::endl;
            continue;
        }
        // Views are stored under index + 1, so texture 0 has its view at key 1.
        textureViews[index + 1] = makeLayerView(source->texture);
    }
    // Installed after the loop, so lookups see every registered name.
    library.setTextureLookup([this](const std::string& name) { return getTextureID(name); });
}
