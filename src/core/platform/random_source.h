#pragma once

#include <random>

// The program's pseudo-random draws (position picks, random lines, bonus numbers). Each
// thread has its own generator that starts from the same fixed seed in every run, so a
// run's draws can be repeated; tests hand a routine their own source instead.
class RandomSource
{
public:
    explicit RandomSource(unsigned seed = kFixedSeed) : m_engine(seed) {}
    virtual ~RandomSource() = default;

    // The next non-negative value of the sequence.
    virtual unsigned Next() { return static_cast<unsigned>(m_engine()); }
    // The next value modulo range (range > 0).
    int Below(int range) { return static_cast<int>(Next() % static_cast<unsigned>(range)); }

    // The calling thread's generator.
    static RandomSource& ForThread();

    static constexpr unsigned kFixedSeed = 1;

private:
    std::minstd_rand m_engine;
};
