// The fuzz targets; see fuzz_harness.h.
#include "fuzz_harness.h"

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>

#include <imgui.h>

#include "game/options.h"
#include "assets/asset_library.h"
#include "assets/asset_sound.h"
#include "assets/asset_texture.h"
#include "assets/tilemap_data.h"
#include "audio/audio_manager.h"
#include "ecs/base_info.h"
#include "ecs/ecs.h"
#include "ecs/ecs_state.h"
#include "app/init_ecs.h"
#include "editor/editor.h"
#include "editor/editor_font.h"
#include "game/level_start.h"
#include "game/register_scripts.h"
#include "game/scene_manager.h"
#include "game/scene_parts.h"
#include "platform/content_path.h"
#include "platform/sound_decoder.h"
#include "reflection/prefabs.h"
#include "reflection/scene_loader.h"
#include "reflection/scene_writer.h"
#include "render/glyph_bound.h"
#include "render/opengl_renderer.h"
#include "render/font_tables.h"
#include "render/text_renderer.h"
#include "render/texture_registry.h"
#include "support/picture_files.h"
#include "support/test_files.h"

namespace fs = std::filesystem;

namespace {

// A broken invariant: reported like a crash, so the fuzzer keeps the input.
[[noreturn]] void fail(const char* what) {
    std::fprintf(stderr, "fuzz invariant broken: %s\n", what);
    std::abort();
}

void writeBytes(const std::string& path, const uint8_t* data, size_t size) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
}

// A WAV file of 100 frames of a quiet mono ramp.
void writeSmallWav(const std::string& path) {
    std::string bytes = "RIFF....WAVEfmt ";
    auto u32 = [&bytes](uint32_t v) { for (int i = 0; i < 4; ++i) bytes += char((v >> (8 * i)) & 0xFF); };
    auto u16 = [&bytes](uint16_t v) { bytes += char(v & 0xFF); bytes += char(v >> 8); };
    u32(16); u16(1); u16(1); u32(22050); u32(44100); u16(2); u16(16);
    bytes += "data";
    u32(200);
    for (int i = 0; i < 100; ++i) u16(uint16_t(i * 100));
    const uint32_t riff = uint32_t(bytes.size() - 8);
    for (int i = 0; i < 4; ++i) bytes[4 + i] = char((riff >> (8 * i)) & 0xFF);
    std::ofstream(path, std::ios::binary) << bytes;
}

// The private working folder: the content folder as the loaders expect it, the
// default texture and sound, and a few real files batch entries may name
// ("img/*.png", "snd/*", "maps/basic.json"), the damaged Ogg files among
// them. Removed when the process ends.
std::string& workspaceRoot() {
    static std::string root;
    return root;
}

void removeWorkspace() {
    std::error_code error;
    if (!workspaceRoot().empty()) fs::remove_all(workspaceRoot(), error);
}

const std::string& workspace() {
    std::string& root = workspaceRoot();
    if (!root.empty()) return root;
    // Memory-backed when the system has it: the writers sync every file they
    // replace, which on a busy disk takes longer than a fuzz input may.
    const fs::path parent = fs::is_directory("/dev/shm") ? fs::path("/dev/shm") : fs::temp_directory_path();
    std::string pattern = (parent / "tb_fuzz_XXXXXX").string();
    if (!::mkdtemp(pattern.data())) fail("cannot make the working folder");
    root = pattern;
    std::atexit(removeWorkspace);
    const fs::path base(root), source(TB_SOURCE_DIR);
    const std::string folders[] = {contentPath("textures"), contentPath("audio"), "img", "snd", "maps", "out"};
    for (const std::string& dir : folders) fs::create_directories(base / dir);
    const std::pair<std::string, std::string> copies[] = {
        {contentPath("textures/default.png"), contentPath("textures/default.png")},
        {contentPath("textures/default.png"), "img/default.png"},
        {contentPath("textures/OrvantSplash2024.png"), "img/splash.png"},
        {contentPath("audio/default.ogg"), contentPath("audio/default.ogg")},
        {contentPath("audio/default.ogg"), "snd/default.ogg"},
        {"tests/audio/data/sine440.ogg", "snd/sine.ogg"},
        {"tests/assets/data/map_basic.json", "maps/basic.json"},
        {"tests/audio/data/corrupt-ogg/crash_ogg_1.ogg", "snd/crash_ogg_1.ogg"},
        {"tests/audio/data/corrupt-ogg/crash_ogg_2.ogg", "snd/crash_ogg_2.ogg"},
        {"tests/audio/data/corrupt-ogg/crash_ogg_3.ogg", "snd/crash_ogg_3.ogg"},
        {"tests/audio/data/corrupt-ogg/crash_ogg_4.ogg", "snd/crash_ogg_4.ogg"},
    };
    std::error_code error;
    for (const auto& [from, to] : copies) fs::copy_file(source / from, base / to, error);
    writeSmallWav((base / "snd/beep.wav").string());
    return root;
}

// Runs the body with the working folder as the current directory.
class InWorkspace {
public:
    InWorkspace() : previous(fs::current_path()) { fs::current_path(workspace()); }
    ~InWorkspace() { fs::current_path(previous); }

private:
    fs::path previous;
};

void prepareStore() {
    static bool done = false;
    if (done) return;
    done = true;
    registerEcsComponents(ecs);
    registerGameScripts();
    auto& names = getRenderer().textureIDs;
    names["default"] = 0;
    names["splash"] = 1;
}

// Scene file: loaded into the store, written back, and loaded and written
// twice more. A first save may normalise what the file held (a texture index
// without a name is written as "", which reads back as texture 0); after that
// a save must read back to the same text, or every untouched save would
// change the file.
void sceneFile(const uint8_t* data, size_t size) {
    InWorkspace here;
    prepareStore();
    writeBytes(contentPath("fuzz_scene.json"), data, size);
    Editor editor(nullptr, nullptr);
    loadScene("fuzz_scene.json", &editor);
    std::string saved[3];
    saved[0] = saveEntities(contentPath("fuzz_saved.json"), -1, false, true);
    resetEcsState();
    for (int round = 1; round < 3 && !saved[0].empty(); ++round) {
        loadScene("fuzz_saved.json", &editor);
        saved[round] = saveEntities(contentPath("fuzz_saved.json"), -1, false, true);
        resetEcsState();
    }
    if (saved[2] != saved[1]) fail("a saved scene does not read back to the same text");
}

// Scene file looked into as a switch looks before it loads it, then loaded
// as the switch loads it: for the parts of every screen and of a level, what
// the file is told to lack must be what the store the loader made of it
// lacks. Otherwise a switch could take a file whose screen its script then
// finds wanting, or refuse one that would serve, and the editor's
// Ctrl+Shift+J, which asks the store, would tell another thing than the
// switch.
void sceneCheck(const uint8_t* data, size_t size) {
    InWorkspace here;
    prepareStore();
    const std::string path = contentPath("fuzz_check.json");
    writeBytes(path, data, size);
    rapidjson::Document document;
    if (readSceneFile(path, document)) return;
    std::vector<const std::vector<ScenePart>*> checked = {&kLevelParts};
    for (const std::string& file : screenFiles()) checked.push_back(&screenPartsOf(file));
    std::vector<std::string> told;
    for (const std::vector<ScenePart>* parts : checked) told.push_back(sceneLacks(document, *parts));
    addSceneEntities(document, path);
    for (size_t k = 0; k < checked.size(); ++k) {
        const std::string stored = storeLacks(*checked[k]);
        if (stored == told[k]) continue;
        std::fprintf(stderr, "the file %s, the store %s\n", told[k].empty() ? "serves" : told[k].c_str(),
                     stored.empty() ? "serves" : stored.c_str());
        fail("the look into a scene file and the look into its store disagree");
    }
    resetEcsState();
}

// Prefab file: loaded, each template (up to four) saved in merge mode, looked
// up and deleted, then loaded again. A save or delete leaves the file either
// as it was or as a JSON object, never anything in between.
void prefabFile(const uint8_t* data, size_t size) {
    InWorkspace here;
    prepareStore();
    writeBytes(kPrefabFile, data, size);
    Editor editor(nullptr, nullptr);
    loadPrefabs(&editor);
    const std::vector<unsigned> templates = editor.prefabEntities;
    size_t tried = 0;
    for (unsigned id : templates) {
        const BaseInfo* info = ecs.isLive(id) ? ecs.GetComponent<BaseInfo>(id) : nullptr;
        if (!info || ++tried > 4) continue;
        std::string name = info->name;
        if (name.size() >= 6) name.resize(name.size() - 6);
        const std::string before = support::readFile(kPrefabFile);
        if (saveEntities(kPrefabFile, static_cast<int>(id), true, false).empty() &&
            support::readFile(kPrefabFile) != before)
            fail("a failed prefab save changed the file");
        prefabExists(name);
        const std::string beforeDelete = support::readFile(kPrefabFile);
        deletePrefab(id);
        const std::string afterDelete = support::readFile(kPrefabFile);
        rapidjson::Document check;
        if (afterDelete != beforeDelete && (check.Parse(afterDelete.c_str()).HasParseError() || !check.IsObject()))
            fail("deletePrefab left a file that is not a JSON object");
    }
    loadPrefabs(&editor);
    resetEcsState();
}

// Texture batch without GL: images are decoded (entries may name the real
// images of the working folder) but not uploaded; then the registry order.
void textureBatch(const uint8_t* data, size_t size) {
    InWorkspace here;
    writeBytes("batch.json", data, size);
    AssetLibrary library;
    library.setDefaultMaker(ASSET_TEXTURE, makeDefaultTexture);
    library.loadBatch(ASSET_TEXTURE, "batch.json");
    orderedTextures(library, library.loadOrder(ASSET_TEXTURE));
}

AudioManager& fuzzAudio(AssetLibrary* library) {
    // Made once and kept: the sound system outlives every clip of every input.
    static AudioManager* manager = new AudioManager(library, SoundOutput::Loopback);
    manager->assets = library;
    if (library) library->setSoundSystem(manager->system.get());
    return *manager;
}

}  // namespace

void prepareFuzzTargets() {
    InWorkspace here;
    prepareStore();
    fuzzAudio(nullptr);
}

namespace {

// Sound batch through the real sound system (loopback output): samples are
// decoded whole, streams opened; entries may name the real sounds of the
// working folder.
void soundBatch(const uint8_t* data, size_t size) {
    InWorkspace here;
    writeBytes("batch.json", data, size);
    AssetLibrary library;
    AudioManager* saved = audioManager;
    audioManager = &fuzzAudio(&library);
    library.setDefaultMaker(ASSET_SOUND, makeDefaultSound);
    library.loadBatch(ASSET_SOUND, "batch.json");
    for (auto& kind : library.assets) kind.clear();  // clips go before the library's defaults
    library.defaults = {};
    audioManager = saved;
}

void particleBatch(const uint8_t* data, size_t size) {
    InWorkspace here;
    writeBytes("batch.json", data, size);
    AssetLibrary library;
    library.setTextureLookup([](const std::string& name) { return name == "splash" ? 1u : 0u; });
    library.loadBatch(ASSET_PARTICLEPROPS, "batch.json");
}

// The same bytes as a batch of debug assets, of tiles and of tile maps (whose
// entries may name "maps/basic.json" or the batch itself).
void assetBatch(const uint8_t* data, size_t size) {
    InWorkspace here;
    writeBytes("batch.json", data, size);
    AssetLibrary library;
    library.loadBatch(ASSET_DEBUG, "batch.json");
    library.loadBatch(ASSET_TILE, "batch.json");
    library.loadBatch(ASSET_TILEMAP, "batch.json");
    for (const auto& [id, asset] : library.getAll(ASSET_TILEMAP)) {
        std::unique_ptr<Asset> copy = asset->clone();
        static_cast<TilemapData*>(copy.get())->rebuildRects();
    }
}

// A tile map file read and merged into rectangles, with three tiles loaded.
void tileMap(const uint8_t* data, size_t size) {
    InWorkspace here;
    writeBytes("map.json", data, size);
    std::ofstream("tiles.json") << R"([{"ID": "a", "Type": 1, "Collider": 1},
        {"ID": "b", "Type": 2, "Collider": 2}, {"ID": "c", "Type": 3, "Collider": 0}])";
    AssetLibrary library;
    library.loadBatch(ASSET_TILE, "tiles.json");
    rapidjson::Document entry;
    entry.Parse(R"({"Path": "map.json"})");
    std::unique_ptr<Asset> map = library.getDefault(ASSET_TILEMAP)->create(entry, &library);
    if (map->load(entry)) static_cast<TilemapData*>(map.get())->rebuildRects();
}

// The options file read and applied, written, and read back to the same
// settings.
void optionsFile(const uint8_t* data, size_t size) {
    InWorkspace here;
    writeBytes("options.txt", data, size);
    const OptionValues values = applyOptionFields(readOptionFields("options.txt"), OptionValues{});
    if (!writeOptionsFile("out/options.txt", values)) fail("the options file could not be written");
    const OptionValues back = applyOptionFields(readOptionFields("out/options.txt"), OptionValues{});
    if (formatOptions(back) != formatOptions(values)) fail("written options do not read back the same");
}

// An image through the texture loader's decoding (no GL) and its sheet
// splitting: the first two bytes are the columns and rows, the rest the file.
// Its PNG checksums are made to match unless the second byte's top bit is set:
// a change the fuzzer makes would otherwise hardly ever get past them to the
// decoder. Every layer's region must lie inside the decoded pixels.
void image(const uint8_t* data, size_t size) {
    if (size < 2) return;
    InWorkspace here;
    const int columns = data[0] % 10, rows = data[1] % 10;
    std::string file(reinterpret_cast<const char*>(data + 2), size - 2);
    if ((data[1] & 0x80) == 0) support::mendPngChecksums(file);
    support::writeFile("image.bin", file);
    TextureSource texture(nullptr, columns, rows);
    texture.loadImage("image.bin");
    const int w = texture.width, h = texture.height;  // the decoded size (1 by 1 when nothing decoded)
    const SheetLayout layout = sheetLayout(w, h, columns, rows, 2048);
    for (int layer = 0; layer < layout.layers; ++layer) {
        int skipPixels = 0, skipRows = 0;
        cellOrigin(layout, h, layer, skipPixels, skipRows);
        if (skipPixels < 0 || skipRows < 0 || skipPixels + layout.cellWidth > w || skipRows + layout.cellHeight > h)
            fail("a sheet cell reaches outside the image");
    }
}

// A sound file decoded whole, then streamed twice (with a rewind between):
// every way of reading gives the same number of frames.
void sound(const uint8_t* data, size_t size) {
    InWorkspace here;
    writeBytes("sound.bin", data, size);
    SoundPcm pcm;
    const SoundResult whole = decodeSoundFile("sound.bin", &pcm);
    std::unique_ptr<SoundDecoder> decoder;
    if (openSoundDecoder("sound.bin", &decoder) != SOUND_OK) return;
    std::vector<int16_t> buffer(4096 * size_t(decoder->channels()));
    size_t counts[2] = {0, 0};
    for (size_t& count : counts) {
        for (size_t got; (got = decoder->read(buffer.data(), 4096)) > 0;) count += got;
        if (!decoder->rewind()) return;
    }
    if (counts[0] != counts[1]) fail("a rewound stream reads a different length");
    if (whole == SOUND_OK && pcm.frames() != counts[0]) fail("a stream and a whole decode differ in length");
}

// The editor's font: the bytes as the editor's font file, checked and, when
// sound, made into the GUI's font atlas with the built-in font at the
// editor's 18 pixels, as the editor's start-up does; then the atlas's pixels
// as the GL back end takes them. A font the check lets in gives the atlas no
// glyph far larger than its size.
void editorFont(const uint8_t* data, size_t size) {
    InWorkspace here;
    writeBytes("font.ttf", data, size);
    ImFontAtlas atlas;
    const bool added = addEditorFonts(atlas, "font.ttf", 18.0f);
    unsigned char* pixels = nullptr;
    int width = 0, height = 0;
    atlas.GetTexDataAsRGBA32(&pixels, &width, &height);
    if (!pixels || atlas.Fonts.Size != (added ? 2 : 1)) fail("the editor's font atlas is not the fonts added");
    if (!added) return;
    for (const ImFontGlyph& glyph : atlas.Fonts[0]->Glyphs)
        if (glyph.X1 - glyph.X0 > 4 * 18 || glyph.Y1 - glyph.Y0 > 4 * 18) fail("a glyph in the atlas is far too large");
}

// The game's text fonts: the bytes as a font file rasterised, without GL, as
// the renderer's start-up does, at the size and outline of its largest ones
// (90 pixels, outline 8). No glyph kept is far larger than its size and every
// bitmap holds its pixels; a font kept passes the table checks every font
// passes; a refused font keeps no glyph and says why in one line.
void textFont(const uint8_t* data, size_t size) {
    InWorkspace here;
    writeBytes("font.ttf", data, size);
    const int pixels = 90, stroke = 8;
    const RasterisedFont font = rasteriseFont("font.ttf", pixels, stroke);
    if (font.refused && (!font.characters.empty() || std::count(font.log.begin(), font.log.end(), '\n') != 1))
        fail("a refused font keeps glyphs or says more than one line");
    if (!font.characters.empty() && !fontTablesProblem(std::vector<unsigned char>(data, data + size)).empty())
        fail("a font whose tables do not hold together was kept");
    const int fill = int(largestGlyphSide(pixels)), outline = fill + 2 * stroke;
    for (const RasterisedFont::Character& c : font.characters) {
        if (std::max(c.fill.size.x, c.fill.size.y) > fill || std::max(c.outline.size.x, c.outline.size.y) > outline)
            fail("a glyph far larger than its size was kept");
        for (const RasterGlyph* glyph : {&c.fill, &c.outline})
            if (glyph->pixels.size() != size_t(glyph->size.x) * size_t(glyph->size.y))
                fail("a glyph's bitmap does not hold its pixels");
    }
}

}  // namespace

const std::vector<FuzzTarget>& fuzzTargets() {
    static const std::vector<FuzzTarget> targets = {
        {"scene_file", sceneFile},       {"prefab_file", prefabFile},       {"texture_batch", textureBatch},
        {"sound_batch", soundBatch},     {"particle_batch", particleBatch}, {"asset_batch", assetBatch},
        {"tile_map", tileMap},           {"options_file", optionsFile},     {"image", image},
        {"sound", sound},                {"editor_font", editorFont, contentPath("fonts")},
        {"text_font", textFont, contentPath("fonts")},
        {"scene_check", sceneCheck, kContentFolder},
    };
    return targets;
}

FuzzFunction findFuzzTarget(const std::string& name) {
    for (const FuzzTarget& target : fuzzTargets())
        if (name == target.name) return target.run;
    return nullptr;
}
