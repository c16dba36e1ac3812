// The keys `random N [SEED]` inserts: a small, fixed generator (splitmix64),
// so that a seed gives the same keys on every platform; and a seed for a
// `random` that names none.

#ifndef RED_BLACK_SHELL_RANDOM_KEYS_H
#define RED_BLACK_SHELL_RANDOM_KEYS_H

#include <algorithm>
#include <cstdint>

namespace rbshell {

class KeyStream {
public:
    // NOLINTNEXTLINE(bugprone-easily-swappable-parameters): as `random N SEED` reads, seed aside.
    KeyStream(std::uint64_t seed, std::uint32_t count) : state(seed), span(span_for(count)) {}

    // Keys are drawn from 0 to span_for(count) - 1.
    static std::uint64_t span_for(std::uint32_t count)
    {
        return std::max<std::uint64_t>(100, std::uint64_t{10} * count);
    }

    std::int32_t next()
    {
        state += 0x9e3779b97f4a7c15ULL;
        std::uint64_t z = state;
        z = (z ^ (z >> 30U)) * 0xbf58476d1ce4e5b9ULL;
        z = (z ^ (z >> 27U)) * 0x94d049bb133111ebULL;
        z ^= z >> 31U;
        return static_cast<std::int32_t>(z % span);
    }

private:
    std::uint64_t state;
    std::uint64_t span;
};

// A seed from the clock, different at each call, from 0 to 999,999,999.
std::uint64_t fresh_seed();

} // namespace rbshell

#endif
