// Worker threads decoding a texture batch's pictures; see texture_batch_decode.h.
#include "assets/texture_batch_decode.h"

#include <algorithm>
#include <cassert>
#include <exception>
#include <mutex>
#include <system_error>

#include "assets/assets_state.h"
#include "assets/json_read.h"
#include "platform/content_file.h"

namespace {
using assets_state::liveDecode;
using assets_state::earlyDecode;
using assets_state::earlyDecodeMutex;
using assets_state::earlyDecodePath;

// The element's path as the asset will read it, without noting anything: the
// asset notes a "Path" of the wrong type itself.
std::string pathOf(const rapidjson::Value& element) {
    const auto path = element.FindMember("Path");
    if (path == element.MemberEnd() || !path->value.IsString()) return "";
    return std::string(path->value.GetString(), path->value.GetStringLength());
}

// Two workers at most: the GL thread's uploads take longer than decoding, so
// two already keep ahead of it (it hardly ever waits), and more only took CPU
// from it (with a worker per core the batch loaded slower than on one thread).
unsigned workerCount(size_t entries) {
    const unsigned cores = std::max(1u, std::thread::hardware_concurrency());
    return static_cast<unsigned>(std::min<size_t>({entries, cores, 2}));
}
}  // namespace

TextureBatchDecode::TextureBatchDecode(const rapidjson::Value& batch) : previous(liveDecode) {
    liveDecode = this;
    start(batch);
}

void TextureBatchDecode::start(const rapidjson::Value& batch) {
    if (!batch.IsArray()) return;
    for (rapidjson::SizeType i = 0; i < batch.Size(); ++i) {
        const rapidjson::Value& element = batch[i];
        // Elements the library skips unread get no picture.
        if (!element.IsObject() || jsonDeeperThan(element, jsonMaxDepth)) continue;
        entriesOf[pathOf(element)].push_back(paths.size());
        paths.push_back(pathOf(element));
    }
    results.resize(paths.size());
    const unsigned count = workerCount(paths.size());
    try {
        for (unsigned i = 0; i < count; ++i) workers.emplace_back(&TextureBatchDecode::work, this);
    } catch (const std::system_error&) {
        // No thread to be had: whatever no worker takes is decoded here.
    }
    if (workers.empty()) work();
}

TextureBatchDecode::~TextureBatchDecode() {
    // Pictures nobody took are decoded still; the workers end after them.
    for (std::thread& worker : workers) worker.join();
    if (adopted) liveDecode = previous;
}

void TextureBatchDecode::work() {
    for (size_t entry = next++; entry < paths.size(); entry = next++) {
        try {
            results[entry].set_value(decodeImage(paths[entry]));
        } catch (...) {
            results[entry].set_exception(std::current_exception());
        }
    }
}

std::optional<DecodedImage> TextureBatchDecode::take(const rapidjson::Value& element) {
    if (!liveDecode || !element.IsObject()) return std::nullopt;
    const auto found = liveDecode->entriesOf.find(pathOf(element));
    if (found == liveDecode->entriesOf.end() || found->second.empty()) return std::nullopt;
    const size_t entry = found->second.front();
    found->second.pop_front();
    return liveDecode->results[entry].get_future().get();
}

void TextureBatchDecode::startEarly(const std::string& path) {
    auto decode = std::unique_ptr<TextureBatchDecode>(new TextureBatchDecode());
    decode->adopted = false;
    // Read quietly: the library reads the file again and reports on it.
    std::string text;
    rapidjson::Document batch;
    if (!readContentFile(path, kJsonFileLimit, text))
        batch.Parse<rapidjson::kParseIterativeFlag>(text.data(), text.size());
    if (!batch.HasParseError()) decode->start(batch);
    std::lock_guard<std::mutex> lock(earlyDecodeMutex);
    earlyDecodePath = path;
    earlyDecode = std::move(decode);
}

std::unique_ptr<TextureBatchDecode> TextureBatchDecode::adoptEarly(const std::string& path) {
    std::unique_ptr<TextureBatchDecode> decode;
    {
        std::lock_guard<std::mutex> lock(earlyDecodeMutex);
        if (!earlyDecode || earlyDecodePath != path) return nullptr;
        decode = std::move(earlyDecode);
    }
    decode->previous = liveDecode;
    decode->adopted = true;
    liveDecode = decode.get();
    return decode;
}
