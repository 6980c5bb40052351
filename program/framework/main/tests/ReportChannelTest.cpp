// The hand-over of reports between the job's thread and the window's: once each, and never stuck.
#include <QtTest>
#include <atomic>
#include <stdexcept>
#include <thread>

#include "main/ReportChannel.h"
#include "main/tests/MainTests.h"

using namespace mendo;

class ReportChannelTest : public QObject {
    Q_OBJECT

    // Handles reports on this thread until `done`, as the window's wait does.
    template <typename Handler> static void HandleUntil(TReportChannel& channel, const std::atomic<bool>& done, Handler&& handle)
    {
        while (!done) {
            try {
                channel.HandlePending(handle);
            } catch (const std::runtime_error&) {
            }
            channel.WaitForReport(std::chrono::milliseconds(1));
        }
    }

private slots:
    void everyReportIsHandledOnceAndInOrder()
    {
        TReportChannel channel;
        std::atomic<bool> done{false};
        std::vector<std::uint32_t> seen;
        std::thread job([&] {
            for (std::uint32_t code = 1; code <= 1000; ++code)
                channel.Send(code, nullptr);
            done = true;
        });
        HandleUntil(channel, done, [&](std::uint32_t code, void*) { seen.push_back(code); });
        job.join();
        QCOMPARE(seen.size(), std::size_t(1000));
        for (std::uint32_t i = 0; i < seen.size(); ++i)
            QCOMPARE(seen[i], i + 1);
    }

    // A wait nested inside a handler (a box shown for a report) must not handle the same report again.
    // The job's end wakes the window's wait at once, also when it came just before the wait began;
    // a wait that slept on to its timeout cost 15 ms after every file of a batch.
    void aWakeEndsTheWait()
    {
        TReportChannel channel;
        constexpr auto kLong = std::chrono::seconds(60);
        QElapsedTimer clock;
        clock.start();
        channel.Wake();
        channel.WaitForReport(kLong);
        std::thread job([&] {
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
            channel.Wake();
        });
        channel.WaitForReport(kLong);
        job.join();
        QVERIFY(clock.elapsed() < 30000);
    }

    void aNestedWaitDoesNotHandleTheReportAgain()
    {
        TReportChannel channel;
        std::atomic<bool> done{false};
        int handled = 0;
        bool nestedHandledOne = true;
        std::thread job([&] {
            channel.Send(7, nullptr);
            done = true;
        });
        HandleUntil(channel, done, [&](std::uint32_t, void*) {
            ++handled;
            nestedHandledOne = channel.HandlePending([&](std::uint32_t, void*) { ++handled; });
        });
        job.join();
        QCOMPARE(handled, 1);
        QVERIFY(!nestedHandledOne);
    }

    // A handler that throws still releases the job's thread, which would otherwise wait for ever.
    void aThrowingHandlerReleasesTheSender()
    {
        TReportChannel channel;
        std::atomic<bool> done{false};
        std::thread job([&] {
            channel.Send(1, nullptr);
            channel.Send(2, nullptr);
            done = true;
        });
        int calls = 0;
        HandleUntil(channel, done, [&](std::uint32_t, void*) {
            ++calls;
            throw std::runtime_error("handler failed");
        });
        job.join();
        QCOMPARE(calls, 2);
    }
};

static RegisterMainTest<ReportChannelTest> registerReportChannel;

#include "ReportChannelTest.moc"
