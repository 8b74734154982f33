/*
 * Supplies the probes that run on the real machine. One callable times the dependent chain and the
 * other counts its cycles, and both turn a link count into whole blocks through Blocks(), so equal
 * link counts mean equal work.
 */
#include "core/thermal/EffectiveClockProbes.h"

#include "platform/CycleCounter.h"
#include "platform/DependentChain.h"

namespace stovix {
namespace {

std::uint64_t Blocks(std::uint64_t links)
{
    // Rounds down to whole blocks, but never to none: 0 links still run one block.
    const std::uint64_t blocks = links / chain::kLinksPerBlock;
    return blocks == 0 ? 1 : blocks;
}

std::optional<CycleCount> CountChainCycles(std::uint64_t links)
{
    CycleCounter counter;
    if (!counter.Open())
        return std::nullopt;
    const std::optional<CycleCounter::Reading> before = counter.Read();
    chain::Run(Blocks(links));
    const std::optional<CycleCounter::Reading> after = counter.Read();
    // The difference needs both ends, so one failed reading discards the whole count.
    if (!before || !after)
        return std::nullopt;
    return CycleCount{after->cycles - before->cycles, after->runningNs - before->runningNs};
}

}  // namespace

EffectiveClockProbes SystemEffectiveClockProbes(std::filesystem::path sysRoot)
{
    EffectiveClockProbes probes;
    probes.sysRoot = std::move(sysRoot);
    probes.timeChain = [](std::uint64_t links) { return chain::TimeBlocks(Blocks(links)); };
    probes.countChainCycles = CountChainCycles;
    return probes;
}

}  // namespace stovix
