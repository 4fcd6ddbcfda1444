// The group lists and their later departures.
#include "ecs/group_lists.h"

#include <algorithm>

namespace {

// Takes the first occurrence of each of `ids` out of `members` (an id named
// twice, its first two), keeping the order of the rest, in one pass.
void removeFirstOccurrences(std::vector<unsigned>& members, const std::vector<unsigned>& ids) {
    // A single departure, the usual case for destroyNow, needs no count map: one search and one
    // erase.
    if (ids.size() == 1) {
        auto it = std::find(members.begin(), members.end(), ids.front());
        if (it != members.end()) members.erase(it);
        return;
    }
    // How many more occurrences of each id are still to go; ids {7, 7, 9} over members {7, 3, 7,
    // 7, 9} remove the first two 7s and the 9, leaving {3, 7}.
    std::unordered_map<unsigned, std::size_t> pending;
    for (unsigned id : ids) ++pending[id];
    // Kept members are written forward over the removed ones, so each member moves at most once.
    std::size_t kept = 0;
    for (unsigned member : members) {
        auto it = pending.find(member);
        if (it != pending.end() && it->second > 0) --it->second;
        else members[kept++] = member;
    }
    members.resize(kept);
}

}  // namespace

GroupLists::iterator GroupLists::begin() {
    settle();
    return lists.begin();
}

GroupLists::iterator GroupLists::find(int group) {
    settle(group);
    return lists.find(group);
}

std::vector<unsigned>& GroupLists::operator[](int group) {
    settle(group);
    return lists[group];
}

std::vector<unsigned>& GroupLists::at(int group) {
    settle(group);
    return lists.at(group);
}

// Pending departures go too, so none falls on a list made later under the same id.
void GroupLists::clear() {
    lists.clear();
    leaving.clear();
}

void GroupLists::leaveLater(int group, unsigned member) { leaving[group].push_back(member); }

void GroupLists::settle() {
    for (auto& [group, ids] : leaving) {
        auto found = lists.find(group);
        if (found != lists.end()) removeFirstOccurrences(found->second, ids);
    }
    leaving.clear();
}

void GroupLists::settle(int group) {
    // With no batch pending, every access returns here at once.
    if (leaving.empty()) return;
    auto departed = leaving.find(group);
    if (departed == leaving.end()) return;
    // The group's departures leave the table before they are applied, so a later access finds none
    // and does not remove them twice.
    const std::vector<unsigned> ids = std::move(departed->second);
    leaving.erase(departed);
    auto found = lists.find(group);
    if (found != lists.end()) removeFirstOccurrences(found->second, ids);
}
