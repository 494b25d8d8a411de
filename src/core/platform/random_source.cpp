#include "platform/random_source.h"

#include <random>

namespace {

// A Mersenne twister started from a fixed seed.
class ThreadRandom final : public RandomSource
{
public:
    int Next() override { return static_cast<int>(m_engine() >> 1); }
    void Seed(std::uint32_t seed) override { m_engine.seed(seed); }

private:
    std::mt19937 m_engine{1u};
};

thread_local ThreadRandom t_own;
thread_local RandomSource* t_installed = nullptr;

} // namespace

RandomSource& randomSource()
{
    return t_installed ? *t_installed : static_cast<RandomSource&>(t_own);
}

void SetRandomSource(RandomSource* source)
{
    t_installed = source;
}
