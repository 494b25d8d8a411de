#pragma once

#include <cstdint>

// The pseudo-random numbers of the program. Each thread draws from its own generator,
// which starts from a fixed seed, so a run repeats its draws unless something reseeds it;
// tests install a generator of their own for the calling thread.
class RandomSource
{
public:
    virtual ~RandomSource() = default;
    // The next value, 0 to 2^31 - 1.
    virtual int Next() = 0;
    virtual void Seed(std::uint32_t seed) = 0;
};

// The calling thread's generator: the installed one, else the thread's own.
RandomSource& randomSource();
// Installs a generator for the calling thread; nullptr goes back to the thread's own.
void SetRandomSource(RandomSource* source);
