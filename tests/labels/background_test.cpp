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

}  // namespace
