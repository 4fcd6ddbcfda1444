// GroupLists: the member lists of the store's entity groups by group id, with
// the interface of the hash map they are (find, [], at, count, begin, end,
// clear). A list's order is its members' order; an entry stays when its list
// empties, so its id stays taken.
//
// A destroy batch takes its members out later (leaveLater): the first
// occurrence of each departed id leaves its group's list before anything
// reads or edits that list through this table (find, [] and at settle their
// own group, begin every group), so no reader can tell a later departure from
// one made at once, and each list is rewritten once per settling however many
// members left it. A departure from a group without a list is dropped.
// A reference to a list kept from an earlier access shows later departures
// only once the table settles them: at its next access, or at the end of the
// batch.
#pragma once

#include <cstddef>
#include <unordered_map>
#include <vector>

class GroupLists {
public:
    using Lists = std::unordered_map<int, std::vector<unsigned>>;
    using iterator = Lists::iterator;

    iterator begin();
    iterator end() { return lists.end(); }
    iterator find(int group);
    std::vector<unsigned>& operator[](int group);
    std::vector<unsigned>& at(int group);
    std::size_t count(int group) const { return lists.count(group); }
    std::size_t size() const { return lists.size(); }
    bool empty() const { return lists.empty(); }
    void clear();

    // `member` leaves `group`'s list before the list is next read or edited.
    void leaveLater(int group, unsigned member);
    // Every later departure, now.
    void settle();

private:
    void settle(int group);

    Lists lists;
    Lists leaving;  // by group, the departed ids in departure order
};
