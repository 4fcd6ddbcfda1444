// Decoding a texture batch's pictures ahead, on worker threads.
//
// While a TextureBatchDecode is alive, worker threads read and decode the
// picture of every element of its batch (each object's "Path"), in element
// order, touching neither GL nor the content reports. The thread that made it
// (the GL thread) still makes the assets one element at a time, in order:
// `take` hands it the picture decoded for the element's path, waiting for it
// if need be, and the asset notes the picture's problems and uploads it
// there. So texture indices, names and every diagnostic and its order stay
// those of loading one picture after the other. One batch at a time.
//
// A program may start on its batch file before it has a GL context
// (`startEarly`), so the decoding runs while the window is being made; the
// library's `loadBatch` of that file then takes the pictures decoded so far
// (`adoptEarly`). Each picture is handed over once: a path named twice is
// decoded twice.
#pragma once

#include <atomic>
#include <deque>
#include <future>
#include <memory>
#include <optional>
#include <rapidjson/document.h>
#include <string>
#include <thread>
#include <unordered_map>
#include <vector>

#include "assets/asset_texture.h"

class TextureBatchDecode {
public:
    // Starts decoding the pictures of `batch`'s elements (a JSON array).
    explicit TextureBatchDecode(const rapidjson::Value& batch);
    // Waits for the workers.
    ~TextureBatchDecode();
    TextureBatchDecode(const TextureBatchDecode&) = delete;
    TextureBatchDecode& operator=(const TextureBatchDecode&) = delete;

    // The picture decoded for `element`'s "Path" by the live batch, once per
    // element naming it; nothing when no batch is being decoded or none of
    // its elements (left) names that path.
    static std::optional<DecodedImage> take(const rapidjson::Value& element);

    // Reads the batch file at `path` and starts decoding its pictures, on
    // worker threads only, for `adoptEarly` of the same path to take over.
    // Anything wrong with the file is left to the library's own reading.
    static void startEarly(const std::string& path);
    // The decoding `startEarly` began for the batch file `path`, now the live
    // batch of the calling thread; null when none was started for that file.
    static std::unique_ptr<TextureBatchDecode> adoptEarly(const std::string& path);

private:
    TextureBatchDecode() = default;
    void start(const rapidjson::Value& batch);
    void work();

    std::vector<std::string> paths;
    std::vector<std::promise<DecodedImage>> results;
    std::unordered_map<std::string, std::deque<size_t>> entriesOf;
    std::atomic<size_t> next{0};
    std::vector<std::thread> workers;
    TextureBatchDecode* previous = nullptr;
    bool adopted = true;
};
