#pragma once

#include <cstdint>
#include <random>

// The program's pseudo-random draws (position picks, random lines, bonus numbers). Each
// thread draws from its own generator, which starts from the same fixed seed in every
// run, so a run repeats its draws unless something reseeds it. Tests derive their own
// source and hand it to a routine, or install it for the calling thread.
class RandomSource
{
public:
    explicit RandomSource(std::uint32_t seed = kFixedSeed) : m_engine(seed) {}
    virtual ~RandomSource() = default;

    // The next value, 0 to 2^31 - 1.
    virtual int Next() { return static_cast<int>(m_engine() >> 1); }
    virtual void Seed(std::uint32_t seed) { m_engine.seed(seed); }
    // The next value modulo range (range > 0).
    int Below(int range) { return Next() % range; }

    // The calling thread's generator: the installed one, else the thread's own.
    static RandomSource& ForThread();

    static constexpr std::uint32_t kFixedSeed = 1;

private:
    std::mt19937 m_engine;
};

// The calling thread's generator (the same as RandomSource::ForThread()).
RandomSource& randomSource();
// Installs a generator for the calling thread; nullptr goes back to the thread's own.
void SetRandomSource(RandomSource* source);
