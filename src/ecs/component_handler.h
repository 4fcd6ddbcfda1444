// Type-erased handlers that do the typed work on the store's raw byte columns:
// build a default value, move a value to a raw slot, destroy a value in place,
// and report the registered name and the element size (the row stride).
// MoveData leaves the source a live value (owned memory taken over, the rest
// copied; types without a move of their own are copied); the caller still
// destroys it. Null addresses are ignored by MoveData and DestroyData.
#pragma once

#include <cstddef>
#include <new>
#include <string>
#include <type_traits>
#include <utility>

struct ParticleEmitter;
struct EmoteEmitter;

// Types whose handler moves a value by copying it, so the source keeps its
// own storage: the particle components copy their whole pool.
template <typename T>
struct MovedByCopy : std::false_type {};
template <>
struct MovedByCopy<ParticleEmitter> : std::true_type {};
template <>
struct MovedByCopy<EmoteEmitter> : std::true_type {};

class ComponentBase {
public:
    virtual ~ComponentBase() {}
    virtual void ConstructData(void* destination) = 0;
    virtual void MoveData(void* source, void* destination) = 0;
    virtual void DestroyData(void* data) = 0;
    virtual std::string GetName() = 0;
    virtual void SetName(std::string name) = 0;
    virtual std::size_t GetSize() = 0;
};

template <typename T>
class Component : public ComponentBase {
public:
    ~Component() override {}

    // Value-initialisation: zero-filled storage plus the declared member
    // defaults, or the type's own default constructor where it has one.
    void ConstructData(void* destination) override { new (destination) T(); }

    void MoveData(void* source, void* destination) override {
        if (!source || !destination) return;
        T& value = *static_cast<T*>(source);
        if constexpr (MovedByCopy<T>::value)
            new (destination) T(static_cast<const T&>(value));
        else
            new (destination) T(std::move(value));
    }

    void DestroyData(void* data) override {
        if (!data) return;
        static_cast<T*>(data)->~T();
    }

    std::string GetName() override { return name; }
    void SetName(std::string newName) override { name = std::move(newName); }
    std::size_t GetSize() override { return sizeof(T); }

    std::string name;
};
