#include "ConvolverPairExchange.h"

#include "convolution/PartitionedConvolver.h"

#include <algorithm>

namespace engine
{
ConvolverPairExchange::~ConvolverPairExchange()
{
    // The owner guarantees that no block is running any more.
    current.store (nullptr);
}

void ConvolverPairExchange::publish (std::unique_ptr<ConvolverPair> pair)
{
    // Reserve first so that retiring cannot fail after the exchange.
    retired.reserve (retired.size() + 1);

    current.exchange (pair.get(), std::memory_order_seq_cst);
    const auto counter = blockCounter.load (std::memory_order_seq_cst);

    if (owned != nullptr)
        retired.push_back ({ std::move (owned), counter });

    owned = std::move (pair);
    publishedCount.fetch_add (1);
    reclaim();
}

void ConvolverPairExchange::reclaim()
{
    if (retired.empty())
        return;

    const auto now = blockCounter.load (std::memory_order_seq_cst);
    const auto letGo = [now] (const RetiredPair& entry)
    {
        const bool blockWasRunning = (entry.counterAtRetirement & 1u) != 0;
        return ! (blockWasRunning && now == entry.counterAtRetirement);
    };

    // The pairs let go are destroyed here, on this thread.
    retired.erase (std::remove_if (retired.begin(), retired.end(), letGo), retired.end());
}
} // namespace engine
