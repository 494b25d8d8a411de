#include "platform/random_source.h"

RandomSource& RandomSource::ForThread()
{
    thread_local RandomSource source;
    return source;
}
