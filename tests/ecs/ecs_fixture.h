// Shared fixtures of the entity-store tests: a fresh store with the engine's
// component types registered, a lifecycle-counting component, and scripts
// that log their hooks.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "app/app_state.h"
#include "ecs/ecs.h"
#include "ecs/system.h"

// Counts constructions and destructions; `live` must return to 0.
struct LifeCounter {
    static int live;
    static int constructed;
    int value = 7;
    std::string label = "counted label long enough to live on the heap";

    LifeCounter() { ++live; ++constructed; }
    LifeCounter(LifeCounter&& other) noexcept : value(other.value), label(std::move(other.label)) {
        ++live;
        ++constructed;
    }
    LifeCounter(const LifeCounter&) = delete;
    ~LifeCounter() { --live; }
};

// One line per hook call: "<tag>:<hook>:<entity>".
extern std::vector<std::string> hookLog;

struct LoggingScript : ScriptableEntity {
    std::string tag = "log";
    std::function<void(LoggingScript&)> onCreateDo;
    std::function<void(LoggingScript&)> onUpdateDo;
    void log(const char* hook) { hookLog.push_back(tag + ":" + hook + ":" + std::to_string(entity)); }
    void onCreate() override { log("create"); if (onCreateDo) onCreateDo(*this); }
    void onDestroy() override { log("destroy"); }
    void onUpdate(float) override { log("update"); if (onUpdateDo) onUpdateDo(*this); }
    void onFixedUpdate(float) override { log("fixed"); }
};

struct OtherScript : LoggingScript {
    OtherScript() { tag = "other"; }
};

// Registers every engine component type this test binary links against on
// `store`, in the engine's order.
void registerTestComponents(ECS& store);

class StoreTest : public ::testing::Test {
protected:
    void SetUp() override {
        resetProcessState();
        hookLog.clear();
        registerTestComponents(store);
        store.RegisterScript<LoggingScript>("LoggingScript");
        store.RegisterScript<OtherScript>("OtherScript");
    }
    void TearDown() override { resetProcessState(); }
    size_t count(const std::string& line) const {
        return static_cast<size_t>(std::count(hookLog.begin(), hookLog.end(), line));
    }
    ECS store;
};
