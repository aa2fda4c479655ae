// Hand-over of convolver pairs to the audio thread.

#include "ConvolverPairExchange.h"
#include "convolution/PartitionedConvolver.h"

#include <gtest/gtest.h>

#include <memory>

using engine::ConvolverPair;
using engine::ConvolverPairExchange;

namespace
{
// Checks when ConvolverPairExchange drops a replaced pair. makePair returns a pair of fresh
// convolvers and puts a weak_ptr to the left one in watch, so an expired watch shows that the pair
// was freed. A pair replaced during a block, between beginBlock and endBlock, is only retired and
// is freed by a reclaim after endBlock; a pair replaced between blocks goes at once.
std::unique_ptr<ConvolverPair> makePair (std::weak_ptr<convolution::PartitionedConvolver>& watch)
{
    auto pair = std::make_unique<ConvolverPair>();
    pair->leftConvolver = std::make_shared<convolution::PartitionedConvolver>();
    pair->rightConvolver = std::make_shared<convolution::PartitionedConvolver>();
    watch = pair->leftConvolver;
    return pair;
}

TEST (ConvolverPairExchange, AReplacedPairLivesUntilTheBlockUsingItEnds)
{
    ConvolverPairExchange exchange;
    std::weak_ptr<convolution::PartitionedConvolver> first, second, third;

    exchange.publish (makePair (first));
    ConvolverPair* inUse = exchange.beginBlock();
    ASSERT_EQ (inUse->leftConvolver, first.lock());

    exchange.publish (makePair (second)); // while the block runs
    EXPECT_FALSE (first.expired());
    EXPECT_EQ (exchange.retiredCount(), 1u);
    // The block is still open, so reclaim must keep the retired pair.
    exchange.reclaim();
    EXPECT_FALSE (first.expired());

    exchange.endBlock();
    exchange.reclaim();
    EXPECT_TRUE (first.expired());
    EXPECT_EQ (exchange.retiredCount(), 0u);

    // Between blocks a replaced pair goes at once; the next block sees the new one.
    exchange.publish (makePair (third));
    EXPECT_TRUE (second.expired());
    EXPECT_EQ (exchange.beginBlock()->leftConvolver, third.lock());
    exchange.endBlock();
    EXPECT_EQ (exchange.getPublishedCount(), 3);
}

TEST (ConvolverPairExchange, ABlockStartedBeforeAReplacementKeepsItsPairAcrossLaterOnes)
{
    ConvolverPairExchange exchange;
    std::weak_ptr<convolution::PartitionedConvolver> a, b, c;
    exchange.publish (makePair (a));
    exchange.beginBlock();
    exchange.publish (makePair (b));
    exchange.publish (makePair (c));
    EXPECT_FALSE (a.expired());
    // Both replaced pairs wait in the retired list; after the block ends, reclaim frees a and b,
    // and c stays as the published pair.
    EXPECT_EQ (exchange.retiredCount(), 2u);
    exchange.endBlock();
    exchange.reclaim();
    EXPECT_TRUE (a.expired());
    EXPECT_TRUE (b.expired());
    EXPECT_FALSE (c.expired());
}
} // namespace
