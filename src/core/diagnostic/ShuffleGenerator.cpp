/*
 * Keeps one generator for all callers, built on first use.
 */
#include "core/diagnostic/ShuffleGenerator.h"

namespace stovix {

ShuffleGenerator& TheShuffleGenerator()
{
    static ShuffleGenerator generator(1);
    return generator;
}

}  // namespace stovix
