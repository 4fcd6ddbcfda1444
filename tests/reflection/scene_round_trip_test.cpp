// What the writer writes, the loader reads as it was written: every
// registered component and every registered script with reflected fields, its
// values set to the ends and odd corners of each value's type (a round per
// set of values), is saved, read back with no part counted, and saved again
// byte for byte.
#include "scene_fixture.h"

#include "ecs/base_info.h"
#include "reflection/metadata.h"
#include "reflection/scene_loader.h"
#include "reflection/scene_writer.h"
#include "render/opengl_renderer.h"
#include "render/texture_component.h"

#include <rapidjson/document.h>
#include <rttr/type>

#include <cstdint>
#include <iterator>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

namespace {

// The values a round gives a scalar of each type; round r takes the r-th
// (counted around the list).
template <class T>
std::vector<rttr::variant> integers() {
    using limits = std::numeric_limits<T>;
    return {T(0), limits::max(), limits::min(), T(1), T(limits::max() - 1), T(limits::min() + 1), T(100)};
}

template <class T>
std::vector<rttr::variant> reals() {
    using limits = std::numeric_limits<T>;
    return {T(0), limits::max(), limits::lowest(), limits::denorm_min(), T(-0.0), T(0.1), T(-1e-30)};
}

std::vector<rttr::variant> valuesOf(const rttr::type& type) {
    if (type == rttr::type::get<bool>()) return {false, true};
    if (type == rttr::type::get<std::string>())
        return {std::string(), std::string("plain"), std::string("\"quoted\" \\ \t\n\x01"),
                std::string("\xc3\xa9\xe2\x82\xac\xf0\x9f\x99\x82"), std::string(" "), std::string("PREFAB")};
    if (type.is_enumeration()) {
        std::vector<rttr::variant> named;
        for (const rttr::string_view& name : type.get_enumeration().get_names())
            named.push_back(type.get_enumeration().name_to_value(name));
        return named;  // none for run-time state registered without names: left as it is
    }
    if (type == rttr::type::get<float>()) return reals<float>();
    if (type == rttr::type::get<double>()) return reals<double>();
    if (type == rttr::type::get<int8_t>()) return integers<int8_t>();
    if (type == rttr::type::get<int16_t>()) return integers<int16_t>();
    if (type == rttr::type::get<int32_t>()) return integers<int32_t>();
    if (type == rttr::type::get<int64_t>()) return integers<int64_t>();
    if (type == rttr::type::get<uint8_t>()) return integers<uint8_t>();
    if (type == rttr::type::get<uint16_t>()) return integers<uint16_t>();
    if (type == rttr::type::get<uint32_t>()) return integers<uint32_t>();
    if (type == rttr::type::get<uint64_t>()) return integers<uint64_t>();
    if (type == rttr::type::get<char>()) return {'a', '\0', '"'};
    return {};
}

// Texture indices: registered ones, and ones no texture has (999 is "no
// texture"), which the writer writes as "".
const uint32_t kTextureIndices[] = {0u, 2u, 57u, NO_TEXTURE_INDEX, 4294967295u};

bool isScalar(const rttr::type& type) {
    return type.is_arithmetic() || type.is_enumeration() || type == rttr::type::get<std::string>();
}

// A message for each value the object would not take.
using Problems = std::vector<std::string>;

void fill(rttr::instance object, int round, bool component, const std::string& where, Problems& problems);

// The value of round `round` for a value of `type`, or an invalid one when
// the type has none.
rttr::variant valueFor(const rttr::type& type, int round) {
    const std::vector<rttr::variant> values = valuesOf(type);
    return values.empty() ? rttr::variant() : values[static_cast<size_t>(round) % values.size()];
}

// A list of two elements, each of the round's values (the second one on).
void fillList(rttr::variant& list, int round, const std::string& where, Problems& problems) {
    rttr::variant_sequential_view view = list.create_sequential_view();
    if (!view.set_size(2)) return;
    for (size_t i = 0; i < view.get_size(); ++i) {
        rttr::variant element = view.get_value(i).extract_wrapped_value();
        const std::string at = where + "[" + std::to_string(i) + "]";
        if (isScalar(element.get_type())) {
            rttr::variant value = valueFor(element.get_type(), round + static_cast<int>(i));
            if (value.is_valid() && !view.set_value(i, value)) problems.push_back(at + " not set");
        } else if (element.get_type().is_class() && !element.is_sequential_container()) {
            fill(rttr::instance(element), round + static_cast<int>(i), false, at, problems);
            if (!view.set_value(i, element)) problems.push_back(at + " not set");
        }
    }
}

void fillProperty(const rttr::property& property, rttr::instance& object, int round, bool component,
                  const std::string& where, Problems& problems) {
    const rttr::type type = property.get_type();
    rttr::variant value;
    if (component && property.get_metadata(kTextureIdKey).is_valid()) {
        value = kTextureIndices[static_cast<size_t>(round) % std::size(kTextureIndices)];
    } else if (isScalar(type)) {
        value = valueFor(type, round);
    } else if (type.is_sequential_container()) {
        value = property.get_value(object);
        fillList(value, round, where, problems);
    } else if (type.is_class() && !type.is_wrapper() && !type.is_associative_container()) {
        value = property.get_value(object);
        fill(rttr::instance(value), round, false, where, problems);
    }
    if (value.is_valid() && !property.set_value(object, value)) problems.push_back(where + " not set");
}

void fill(rttr::instance object, int round, bool component, const std::string& where, Problems& problems) {
    for (const rttr::property& property : object.get_derived_type().get_properties()) {
        const std::string name = property.get_name().to_string();
        if (property.is_readonly()) continue;
        // The entity's name and kind decide whether it is written at all.
        if (where == "BaseInfo" && (name == "name" || name == "tag")) continue;
        fillProperty(property, object, round, component, where + "." + name, problems);
    }
}

// One entity per registered component (the script list left to the scripts)
// and one per registered script, every value filled for the round.
Problems buildRound(int round) {
    Problems problems;
    for (const std::string& type : ecs.getRegisteredComponentNames()) {
        if (type == "BaseInfo" || type == kScriptListComponent) continue;
        const unsigned id = makeEntity("Component " + type);
        fill(ecs.componentAdders.at(type)(id), round, true, type, problems);
        fill(ecs.componentGetters.at("BaseInfo")(id), round, true, "BaseInfo", problems);
    }
    for (const auto& [script, add] : ecs.scriptAdders) {
        const unsigned id = makeEntity("Script " + script);
        add(id);
        fill(ecs.scriptGetters.at(script)(id), round, false, script, problems);
    }
    return problems;
}

void clearStore() {
    for (unsigned id : ecs.getAllEntities()) ecs.destroyQueue.push_back(id);
    ecs.flushDestroyQueue();
    ecs.groups.clear();
}

// The first line where two texts differ, for a failure's message.
std::string firstDifference(const std::string& a, const std::string& b) {
    std::istringstream left(a), right(b);
    for (int line = 1; left || right; ++line) {
        std::string x, y;
        std::getline(left, x);
        std::getline(right, y);
        if (x != y) return "line " + std::to_string(line) + ":\n  " + x + "\n  " + y;
    }
    return "";
}

}  // namespace

TEST_F(SceneFileTest, EveryValueTheWriterWritesReadsBackUncountedAndSavesBackUnchanged) {
    ASSERT_GT(ecs.scriptAdders.size(), 20u);
    SaveOptions everything;
    everything.includeSpawned = true;
    for (int round = 0; round < 7; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        clearStore();
        const Problems problems = buildRound(round);
        EXPECT_TRUE(problems.empty()) << problems.front();
        const SaveOutcome first = saveEntitiesTo("bin/content/first.json", -1, everything);
        ASSERT_TRUE(first.written()) << first.problem;

        clearStore();
        rapidjson::Document document;
        ASSERT_TRUE(parseSceneFile("bin/content/first.json", document));
        testing::internal::CaptureStderr();
        testing::internal::CaptureStdout();
        const ReadSkips skips = addSceneEntities(document, "bin/content/first.json");
        testing::internal::GetCapturedStdout();
        const std::string log = testing::internal::GetCapturedStderr();
        EXPECT_EQ(skips.count(), 0u) << log;

        const SaveOutcome second = saveEntitiesTo("bin/content/second.json", -1, everything);
        ASSERT_TRUE(second.written()) << second.problem;
        EXPECT_TRUE(second.text == first.text) << firstDifference(first.text, second.text);
    }
}

// The writer writes an index no texture has as "": it reads as no texture,
// uncounted, however the index got there, while a texture registered under
// the empty name keeps it.
TEST_F(SceneFileTest, AnEmptyTextureNameReadsAsNoTexture) {
    for (uint32_t index : {57u, NO_TEXTURE_INDEX, 4294967295u})
        ecs.AddComponent<Texture>(makeEntity("Index " + std::to_string(index)))->textureID = index;
    ASSERT_TRUE(saveEntitiesTo("bin/content/s.json", -1, SaveOptions()).written());
    clearStore();
    rapidjson::Document document;
    ASSERT_TRUE(parseSceneFile("bin/content/s.json", document));
    EXPECT_EQ(addSceneEntities(document, "bin/content/s.json").count(), 0u);
    ASSERT_EQ(ecs.getAllEntities().size(), 3u);
    for (unsigned id : ecs.getAllEntities()) EXPECT_EQ(ecs.GetComponent<Texture>(id)->textureID, NO_TEXTURE_INDEX);

    clearStore();
    getRenderer().textureIDs[""] = 1;
    EXPECT_EQ(addSceneEntities(document, "bin/content/s.json").count(), 0u);
    for (unsigned id : ecs.getAllEntities()) EXPECT_EQ(ecs.GetComponent<Texture>(id)->textureID, 1u);
}
