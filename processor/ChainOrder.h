#pragma once

#include <array>
#include <atomic>
#include <cstdint>

// The effect id of each of the six chain slots, slot 0 first, handed between threads whole: the
// six ids live in one atomic word, so the audio thread's once-per-block copy never mixes an old
// and a new order (which could run one effect twice and skip another). Ids outside -128..127
// (which name no effect anyway) are kept as -1.
class ChainOrder
{
public:
    using Ids = std::array<int, 6>;

    ChainOrder() noexcept { store ({ { 0, 1, 2, 3, 4, 5 } }); }
    ChainOrder (const ChainOrder&) = delete;

    Ids load() const noexcept
    {
        const auto word = packed.load();
        Ids ids {};
        for (size_t s = 0; s < ids.size(); ++s)
            ids[s] = (int) (std::int8_t) (std::uint8_t) (word >> (8 * s));
        return ids;
    }

    void store (const Ids& ids) noexcept
    {
        std::uint64_t word = 0;
        for (size_t s = 0; s < ids.size(); ++s)
        {
            const int id = ids[s] >= -128 && ids[s] <= 127 ? ids[s] : -1;
            word |= (std::uint64_t) (std::uint8_t) (std::int8_t) id << (8 * s);
        }
        packed.store (word);
    }

    ChainOrder& operator= (const Ids& ids) noexcept
    {
        store (ids);
        return *this;
    }
    ChainOrder& operator= (const ChainOrder& other) noexcept
    {
        store (other.load());
        return *this;
    }
    operator Ids() const noexcept { return load(); }
    int operator[] (size_t slot) const noexcept { return load()[slot]; }

    friend bool operator== (const ChainOrder& a, const ChainOrder& b) noexcept { return a.load() == b.load(); }
    friend bool operator== (const ChainOrder& a, const Ids& b) noexcept { return a.load() == b; }

private:
    std::atomic<std::uint64_t> packed { 0 };
};
