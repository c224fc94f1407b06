#include "platform/PixelKernels.h"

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

} // namespace
