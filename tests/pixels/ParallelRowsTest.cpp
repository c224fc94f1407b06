#include "pixels/PixelKernels.h"

#include <QElapsedTimer>
#include <QSemaphore>
#include <QThread>
#include <QThreadPool>
#include <gtest/gtest.h>

#include <atomic>
#include <vector>

namespace {

// Every row is worked on exactly once. With every pool thread held by other work (a long
// task, or the caller itself running in the pool) the calling thread does all the bands at
// once instead of waiting for a thread to come free.
TEST(ParallelRows, EveryRowOnceEvenWithThePoolBusy)
{
    QThreadPool* pool = QThreadPool::globalInstance();
    const int threads = pool->maxThreadCount();
    for (const bool busy : {false, true}) {
        SCOPED_TRACE(busy ? "pool busy" : "pool free");
        QSemaphore hold;
        std::atomic<int> holding{0};
        if (busy) {
            for (int i = 0; i < threads; ++i)
                pool->start([&] {
                    ++holding;
                    hold.tryAcquire(1, 30000);
                });
            while (holding < threads)
                QThread::yieldCurrentThread();
        }
        for (const int rows : {1, 15, 16, 1000}) {
            std::vector<std::atomic<int>> seen(size_t(rows) + 1);
            QElapsedTimer clock;
            clock.start();
            ParallelRows(rows, [&](int first, int end) {
                for (int y = first; y < end; ++y)
                    ++seen[size_t(y)];
            });
            EXPECT_LT(clock.elapsed(), 10000) << rows;
            for (int y = 0; y <= rows; ++y)
                ASSERT_EQ(seen[size_t(y)], y < rows ? 1 : 0) << y << " of " << rows;
        }
        hold.release(threads);
        pool->waitForDone();
    }
}

// Tasks that other code queues on the same pool all run, however the bands' helpers come
// and go meanwhile: a helper is never confused with another task that took its place. Here
// each task of a chain queues the next one from a pool thread, the way a helper's memory
// is most likely to be handed out again at once.
struct Chain {
    QThreadPool* pool = QThreadPool::globalInstance();
    std::atomic<bool> stop{false};
    std::atomic<int> links{0};
    QSemaphore ended;

    void Next()
    {
        if (stop) {
            ended.release();
            return;
        }
        ++links;
        pool->start([this] { Next(); });
    }
};

TEST(ParallelRows, LeavesOtherTasksOfThePoolAlone)
{
    Chain chain;
    chain.pool->start([&chain] { chain.Next(); });
    QElapsedTimer clock;
    clock.start();
    int lastLinks = -1;
    QElapsedTimer stalled;
    stalled.start();
    bool broken = false;
    while (clock.elapsed() < 1500 && !broken) {
        ParallelRows(64, [](int, int) {});
        const int links = chain.links;
        if (links != lastLinks) {
            lastLinks = links;
            stalled.restart();
        }
        broken = stalled.elapsed() > 1000;
    }
    chain.stop = true;
    EXPECT_FALSE(broken) << "a task of the chain was lost after " << lastLinks << " links";
    // A lost link never ends the chain; the pool is left to it then.
    if (!broken) {
        EXPECT_TRUE(chain.ended.tryAcquire(1, 10000));
    }
}

} // namespace
