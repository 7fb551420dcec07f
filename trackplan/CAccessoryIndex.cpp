/*
 * Keeps two maps, from address and from contact, to lists of accessories sorted by grid place.
 * Rebuild fills them and notes the key generation; Add and Remove then patch single lists, but
 * only while that generation holds, since an element must be unfiled under the numbers it was
 * filed under. KeysOf alone decides which numbers count, so filing and unfiling agree.
 */
#include "trackplan/CAccessoryIndex.h"

#include "trackplan/CTrackElement.h"

#include <algorithm>

namespace {

// The column decides only within a row: row 2, column 9 comes before row 3, column 1.
bool Before(const CTrackElement *a, const CTrackElement *b)
{
    return a->GetRow() != b->GetRow() ? a->GetRow() < b->GetRow() : a->GetColumn() < b->GetColumn();
}

} // namespace

bool CAccessoryIndex::IsCurrent() const
{
    // m_built is needed because m_generation starts at 0, which says nothing before the first
    // Rebuild.
    return m_built && m_generation == CAccessoryKey::Generation();
}

CAccessoryIndex::Keys CAccessoryIndex::KeysOf(const CTrackElement &element)
{
    switch (element.GetKind()) {
    case KindTurnout:
    case KindSignal: {
        const auto &e = static_cast<const CTrackTwoWayAccessory &>(element);
        return {{e.Number, e.Number}, 1, e.NumberFB};
    }
    case Kind3WayTurnout: {
        const auto &e = static_cast<const CTrack3WayTurnout &>(element);
        // Numbers 7 and 8 file the turnout in two lists; 7 and 7 give a count of 1, which keeps
        // Rebuild from appending it twice to the same list.
        return {{e.Number1, e.Number2}, e.Number1 == e.Number2 ? 1 : 2, e.NumberFB};
    }
    default:
        // A kind without a case above gets no keys and is therefore never filed.
        return {{0, 0}, 0, -1};
    }
}

const CAccessoryIndex::List &CAccessoryIndex::Find(const Map &map, int key)
{
    // One shared empty list lets a lookup return a reference without creating an entry for an
    // unknown key.
    static const List none;
    const auto it = map.find(key);
    return it == map.end() ? none : it->second;
}

void CAccessoryIndex::Rebuild(const std::vector<CTrackElement *> &accessories)
{
    m_generation = CAccessoryKey::Generation();
    m_byAddress.clear();
    m_byContact.clear();
    for (CTrackElement *element : accessories) {
        const Keys keys = KeysOf(*element);
        // Appends without sorting, so the order of the input becomes the order that the binary
        // searches in Insert and Erase depend on.
        for (int i = 0; i < keys.AddressCount; ++i)
            m_byAddress[keys.Addresses[i]].push_back(element);
        if (keys.Contact != -1)
            m_byContact[keys.Contact].push_back(element);
    }
    m_built = true;
}

void CAccessoryIndex::Insert(List &list, CTrackElement *element)
{
    const auto at = std::lower_bound(list.begin(), list.end(), element, Before);
    // An element already standing at its place is not filed a second time.
    if (at == list.end() || *at != element)
        list.insert(at, element);
}

void CAccessoryIndex::Add(CTrackElement *element)
{
    if (!IsCurrent())
        return;
    const Keys keys = KeysOf(*element);
    for (int i = 0; i < keys.AddressCount; ++i)
        Insert(m_byAddress[keys.Addresses[i]], element);
    if (keys.Contact != -1)
        Insert(m_byContact[keys.Contact], element);
}

void CAccessoryIndex::Erase(Map &map, int key, const CTrackElement *element)
{
    const auto it = map.find(key);
    if (it == map.end())
        return;
    List &list = it->second;
    auto at = std::lower_bound(list.begin(), list.end(), element, Before);
    // The binary search finds only the first entry at a place; if another element stands there,
    // the whole list is searched by pointer.
    if (at == list.end() || *at != element)
        at = std::find(list.begin(), list.end(), element);
    if (at != list.end())
        list.erase(at);
    if (list.empty())
        map.erase(it);
}

void CAccessoryIndex::Remove(const CTrackElement *element)
{
    if (!IsCurrent())
        return;
    const Keys keys = KeysOf(*element);
    for (int i = 0; i < keys.AddressCount; ++i)
        Erase(m_byAddress, keys.Addresses[i], element);
    if (keys.Contact != -1)
        Erase(m_byContact, keys.Contact, element);
}

void CAccessoryIndex::Remove(const std::unordered_set<const CTrackElement *> &elements)
{
    if (!IsCurrent())
        return;
    // Collects the affected keys first, so a list shared by many of the elements is swept once and
    // not once per element.
    std::unordered_set<int> addresses;
    std::unordered_set<int> contacts;
    for (const CTrackElement *element : elements) {
        const Keys keys = KeysOf(*element);
        addresses.insert(keys.Addresses, keys.Addresses + keys.AddressCount);
        if (keys.Contact != -1)
            contacts.insert(keys.Contact);
    }
    const auto sweep = [&elements](Map &map, const std::unordered_set<int> &keys) {
        for (const int key : keys) {
            const auto it = map.find(key);
            if (it == map.end())
                continue;
            std::erase_if(it->second, [&](const CTrackElement *e) { return elements.contains(e); });
            if (it->second.empty())
                map.erase(it);
        }
    };
    sweep(m_byAddress, addresses);
    sweep(m_byContact, contacts);
}
