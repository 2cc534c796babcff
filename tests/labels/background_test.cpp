// The queue the companion rows are written through: in order, whole, and
// with the consumer's first error brought back to the pushing side.
#include "background.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

namespace {

TEST(BackgroundQueue, ConsumesEveryItemInOrderAcrossBatches)
{
    for (const std::size_t batch : {std::size_t(1), std::size_t(3), std::size_t(256)}) {
        std::vector<int> seen;
        {
            labels::TBackgroundQueue<int> queue([&](int& n) { seen.push_back(n); }, batch);
            for (int n = 0; n < 5000; ++n)
                queue.Push(n);
            queue.Drain();
            EXPECT_EQ(seen.size(), 5000u) << "batch " << batch;
            queue.Push(5000);
        }
        // The queue's end waits for the items given after the drain too.
        ASSERT_EQ(seen.size(), 5001u) << "batch " << batch;
        for (int n = 0; n <= 5000; ++n)
            ASSERT_EQ(seen[std::size_t(n)], n) << "batch " << batch;
    }
}

TEST(BackgroundQueue, TheFirstErrorStopsTheConsumingAndComesBack)
{
    std::vector<int> seen;
    labels::TBackgroundQueue<int> queue(
        [&](int& n) {
            if (n == 700)
                throw std::runtime_error("disk full at 700");
            seen.push_back(n);
        },
        64);
    bool thrownByPush = false;
    for (int n = 0; n < 5000 && !thrownByPush; ++n) {
        try {
            queue.Push(n);
        } catch (const std::runtime_error& e) {
            EXPECT_EQ(std::string(e.what()), "disk full at 700");
            thrownByPush = true;
        }
    }
    try {
        queue.Drain();
        ADD_FAILURE() << "the drain did not throw";
    } catch (const std::runtime_error& e) {
        EXPECT_EQ(std::string(e.what()), "disk full at 700");
    }
    ASSERT_EQ(seen.size(), 700u);
    EXPECT_EQ(seen.back(), 699);
    EXPECT_THROW(queue.Push(1), std::runtime_error);
}

// A queue that keeps spares gives consumed items back with their storage,
// never more than it was told to keep; one that keeps none gives none.
TEST(BackgroundQueue, GivesConsumedItemsBackWithTheirStorage)
{
    for (const std::size_t spares : {std::size_t(0), std::size_t(3)}) {
        std::size_t consumed = 0;
        labels::TBackgroundQueue<std::vector<int>> queue(
            [&](std::vector<int>& items) {
                consumed += items.size();
                items.clear();
            },
            1, spares);
        for (int n = 0; n < 20; ++n) {
            std::vector<int> items(1000, n);
            queue.Push(std::move(items));
        }
        queue.Drain();
        EXPECT_EQ(consumed, 20'000u);
        std::vector<int> back;
        std::size_t given = 0;
        while (queue.TakeSpare(back)) {
            EXPECT_TRUE(back.empty());
            EXPECT_GE(back.capacity(), 1000u);
            ++given;
        }
        EXPECT_EQ(given, spares);
    }
}

}  // namespace
