// Decoding a texture batch's pictures ahead, on worker threads.
//
// While a TextureBatchDecode is alive, worker threads read and decode the
// picture of every element of its batch (each object's "Path"), in element
// order, touching neither GL nor the content reports. The thread that made it
// (the GL thread) still makes the assets one element at a time, in order:
// `take` hands it the element's decoded picture, waiting for it if need be,
// and the asset notes the picture's problems and uploads it there. So texture
// indices, names and every diagnostic and its order stay those of loading
// one picture after the other. One batch at a time; the thread that made it
// calls `take` and destroys it.
#pragma once

#include <atomic>
#include <future>
#include <optional>
#include <rapidjson/document.h>
#include <string>
#include <thread>
#include <unordered_map>
#include <vector>

#include "assets/asset_texture.h"

class TextureBatchDecode {
public:
    // Starts decoding the pictures of `batch`'s elements; `batch` (a JSON
    // array) must outlive this object.
    explicit TextureBatchDecode(const rapidjson::Value& batch);
    // Waits for the workers.
    ~TextureBatchDecode();
    TextureBatchDecode(const TextureBatchDecode&) = delete;
    TextureBatchDecode& operator=(const TextureBatchDecode&) = delete;

    // The decoded picture of `element` of the live batch, once; nothing when
    // no batch is being decoded or `element` is not one of its elements.
    static std::optional<DecodedImage> take(const rapidjson::Value& element);

private:
    void work();

    std::vector<std::string> paths;
    std::vector<std::promise<DecodedImage>> results;
    std::unordered_map<const rapidjson::Value*, size_t> entryOf;
    std::atomic<size_t> next{0};
    std::vector<std::thread> workers;
    TextureBatchDecode* previous;
};
