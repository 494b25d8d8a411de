#pragma once

#include <algorithm>
#include <bitset>
#include <vector>

// The allowed values of a filter, compiled once per run so that a ticket test asks
// "is this measure allowed?" with one table look-up instead of scanning a list. Order
// and repetition of the source list carry no meaning.
class ValueSet
{
public:
    ValueSet() = default;
    explicit ValueSet(const std::vector<int>& values)
    {
        for (int v : values) {
            if (v >= 0 && v < kTableSize)
                m_table.set(static_cast<std::size_t>(v));
            else
                m_others.push_back(v);
        }
        std::sort(m_others.begin(), m_others.end());
        m_others.erase(std::unique(m_others.begin(), m_others.end()), m_others.end());
        m_empty = values.empty();
    }

    bool Contains(int value) const
    {
        if (value >= 0 && value < kTableSize)
            return m_table.test(static_cast<std::size_t>(value));
        return std::binary_search(m_others.begin(), m_others.end(), value);
    }
    bool Empty() const { return m_empty; }

private:
    static constexpr int kTableSize = 1024;
    std::bitset<kTableSize> m_table;
    std::vector<int> m_others;
    bool m_empty = true;
};
