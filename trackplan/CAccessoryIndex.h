#pragma once

#include <cstdint>
#include <unordered_map>
#include <unordered_set>
#include <vector>

class CTrackElement;

// Where a report goes in a plan: from an accessory address to the turnouts,
// three-way turnouts and signals that answer to it (Number, Number1,
// Number2) and from a feedback contact to the accessories it advances
// (NumberFB), each list in the order a walk over the grid meets them: rows
// top to bottom, columns left to right. An element is listed once per list
// (a three-way turnout with both addresses equal once).
//
// The plan keeps the index current through its own changes of the grid:
// Add and Remove while elements keep their places, Remove(set) before rows
// or columns go, nothing when rows or columns come (the order stays). A
// change of an accessory's numbers through the element itself counts up
// CAccessoryKey::Generation(); from then on IsCurrent() is false and Add and
// Remove do nothing until Rebuild.
class CAccessoryIndex
{
public:
    using List = std::vector<CTrackElement *>;

    bool IsCurrent() const;
    // Files every accessory of the list, which must be in grid order.
    void Rebuild(const std::vector<CTrackElement *> &accessories);
    // Files an accessory that has just been put into the grid.
    void Add(CTrackElement *element);
    // Unfiles an accessory that is still at its place in the grid.
    void Remove(const CTrackElement *element);
    // Unfiles these elements (rows or columns about to be removed).
    void Remove(const std::unordered_set<const CTrackElement *> &elements);

    // The accessories answering to that address or advanced by that
    // contact, in grid order; empty when there are none. Valid until the
    // index changes.
    const List &ByAddress(int address) const { return Find(m_byAddress, address); }
    const List &ByContact(int contact) const { return Find(m_byContact, contact); }

private:
    using Map = std::unordered_map<int, List>;
    struct Keys
    {
        int Addresses[2];
        int AddressCount;
        int Contact; // -1: none
    };
    static Keys KeysOf(const CTrackElement &element);
    static const List &Find(const Map &map, int key);
    static void Insert(List &list, CTrackElement *element);
    static void Erase(Map &map, int key, const CTrackElement *element);

    Map m_byAddress;
    Map m_byContact;
    uint64_t m_generation = 0;
    bool m_built = false;
};
