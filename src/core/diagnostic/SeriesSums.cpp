#include "core/diagnostic/SeriesSums.h"

namespace stovix {
namespace {

constexpr int kLeibnizTerms = 10000000;
constexpr int kLastInteger = 1000000;

// Makes the compiler treat `value` as read and rewritten by an opaque instruction: each addition
// must be done, in order, in a register of its own precision.
inline void Barrier(double& value)
{
    asm volatile("" : "+x"(value));
}

}  // namespace

[[gnu::noinline]] double AddLeibnizSeries(double sum)
{
    sum += 1.0;
    Barrier(sum);
    for (int n = 2; n <= kLeibnizTerms; ++n) {
        const double term = 1.0 / static_cast<double>(2 * n - 1);
        if (n % 2 == 0)
            sum -= term;
        else
            sum += term;
        Barrier(sum);
    }
    return sum;
}

[[gnu::noinline]] double AddIntegerSeries(double sum)
{
    for (int i = 2; i <= kLastInteger; ++i) {
        sum += static_cast<double>(i);
        Barrier(sum);
    }
    return sum;
}

}  // namespace stovix
