/*
 * Hands out the calling thread's generator: the one SetRandomSource installed while set, else a
 * thread-local one built on first use with the fixed seed.
 */
#include "platform/random_source.h"

namespace {

thread_local RandomSource* t_installed = nullptr;

RandomSource& OwnSource()
{
    thread_local RandomSource own;
    return own;
}

} // namespace

RandomSource& RandomSource::ForThread()
{
    return t_installed ? *t_installed : OwnSource();
}

RandomSource& randomSource()
{
    return RandomSource::ForThread();
}

void SetRandomSource(RandomSource* source)
{
    t_installed = source;
}
