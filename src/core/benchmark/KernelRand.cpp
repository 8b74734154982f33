/*
 * Forwards to the platform layer in the form RandomSource takes.
 */
#include "core/benchmark/KernelRand.h"

#include "platform/CRand.h"

namespace stovix {

int KernelRand()
{
    return Rand();
}

}  // namespace stovix
