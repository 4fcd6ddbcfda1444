// A set of 64-bit keys (pair keys, entity ids) for the physics step's
// per-substep bookkeeping: open addressing with linear probing in one flat
// table, so an insert or a look-up is a hash and a short scan with no
// allocation, and `clear` is O(1) (a slot counts as used only while its stamp
// equals the set's current one). The table doubles when half full. Keys the
// caller knows to be new (`addNew`) wait in a list and are hashed only when
// the set is next read or changed otherwise, so a set that is mostly written
// and seldom read costs an append per key.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

class FlatIdSet {
public:
    // True when the key was not in the set yet.
    bool insert(uint64_t key) {
        flush();
        return put(key);
    }
    // Adds a key that is not in the set (the caller's promise).
    void addNew(uint64_t key) { pending_.push_back(key); }
    size_t count(uint64_t key) const {
        flush();
        if (keys_.empty()) return 0;
        for (size_t i = slotOf(key); stamps_[i] == stamp_; i = (i + 1) & mask_)
            if (keys_[i] == key) return 1;
        return 0;
    }
    void clear() {
        pending_.clear();
        count_ = 0;
        if (++stamp_ != 0) return;
        // The stamp wrapped: old slots could look used again.
        std::fill(stamps_.begin(), stamps_.end(), 0u);
        stamp_ = 1;
    }
    // Room for n keys without growing.
    void reserve(size_t n) {
        pending_.reserve(n);
        while (keys_.size() < n * 2) grow();
    }
    size_t size() const { return count_ + pending_.size(); }
    bool empty() const { return size() == 0; }

private:
    void flush() const {
        for (uint64_t key : pending_) put(key);
        pending_.clear();
    }
    bool put(uint64_t key) const {
        if ((count_ + 1) * 2 > keys_.size()) grow();
        size_t i = slotOf(key);
        while (stamps_[i] == stamp_) {
            if (keys_[i] == key) return false;
            i = (i + 1) & mask_;
        }
        keys_[i] = key;
        stamps_[i] = stamp_;
        ++count_;
        return true;
    }

    size_t slotOf(uint64_t key) const {
        key ^= key >> 33;
        key *= 0xff51afd7ed558ccdull;
        key ^= key >> 33;
        return static_cast<size_t>(key) & mask_;
    }
    void grow() const {
        std::vector<uint64_t> oldKeys;
        std::vector<uint32_t> oldStamps;
        oldKeys.swap(keys_);
        oldStamps.swap(stamps_);
        const size_t capacity = oldKeys.empty() ? 64 : oldKeys.size() * 2;
        keys_.assign(capacity, 0);
        stamps_.assign(capacity, 0);
        mask_ = capacity - 1;
        const uint32_t oldStamp = stamp_;
        stamp_ = 1;
        count_ = 0;
        for (size_t i = 0; i < oldKeys.size(); ++i)
            if (oldStamps[i] == oldStamp) put(oldKeys[i]);
    }

    // The table is filled from `pending_` on reads too, hence mutable.
    mutable std::vector<uint64_t> keys_;
    mutable std::vector<uint32_t> stamps_;
    mutable size_t mask_ = 0;
    mutable size_t count_ = 0;
    mutable uint32_t stamp_ = 1;
    mutable std::vector<uint64_t> pending_;
};
