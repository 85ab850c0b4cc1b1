#include "framework-adaptations/ApplicationQuit.h"
#include "framework-adaptations/PendingWrites.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

TEST (PendingWrites, QuitWaitsForThem)
{
    // The quit's wait runs before the hooks added after it and returns once every write has ended.
    PendingWrites::installQuitWait();
    PendingWrites::installQuitWait();   // once per process
    PendingWrites::begin();
    std::atomic<bool> written { false };
    std::thread writer ([&] {
        std::this_thread::sleep_for (std::chrono::milliseconds (50));
        written = true;
        PendingWrites::end();
    });
    std::vector<int> order;
    const int id = ApplicationQuit::addBeforeExitHook ([&] { order.push_back (written ? 1 : 0); });
    ApplicationQuit::runBeforeExitHooks();
    writer.join();
    ApplicationQuit::removeBeforeExitHook (id);
    EXPECT_EQ (order, std::vector<int> ({ 1 }));
    EXPECT_EQ (PendingWrites::count(), 0);

    PendingWrites::end();   // an extra end keeps the count at 0
    EXPECT_EQ (PendingWrites::count(), 0);
    PendingWrites::begin();
    EXPECT_FALSE (PendingWrites::waitForAll (10));
    PendingWrites::end();
    EXPECT_TRUE (PendingWrites::waitForAll (10));

    {
        const PendingWrites::Scope write;
        EXPECT_EQ (PendingWrites::count(), 1);
    }
    EXPECT_EQ (PendingWrites::count(), 0);
}
