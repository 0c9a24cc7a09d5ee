/*
 * Tests TerminationSignals, which handles SIGTERM and SIGHUP by turning a received signal into a
 * call of its callback on the message thread. Calls records how often the callback ran and whether
 * every run was on the message thread; each test signals its own process and then runs the message
 * loop. The tests also check that only one instance holds the handlers at a time, and that the
 * handler it replaced is restored when it goes.
 */
#include "standalone/TerminationSignals.h"
#include "support/EditorTestSupport.h"

#include <gtest/gtest.h>

#include <atomic>

#include <signal.h>
#include <unistd.h>

namespace halvo
{
namespace
{
    // Atomic because the signal handler itself increments it.
    std::atomic<int> plainHandlerCalls { 0 };
    void plainHandler (int) { plainHandlerCalls.fetch_add (1); }

    struct Calls
    {
        int count = 0;
        bool allOnTheMessageThread = true;

        std::function<void()> recorder()
        {
            return [this]
            {
                ++count;
                allOnTheMessageThread = allOnTheMessageThread && juce::MessageManager::existsAndIsCurrentThread();
            };
        }
    };

    TEST (TerminationSignals, EachSignalThatEndsASessionBecomesACallOnTheMessageThread)
    {
        // One instance per signal, destroyed before the next one is installed.
        for (const int signalNumber : { SIGTERM, SIGHUP })
        {
            Calls calls;
            TerminationSignals signals (calls.recorder());
            ASSERT_TRUE (signals.isInstalled());

            ASSERT_EQ (::kill (::getpid(), signalNumber), 0);
            EXPECT_TRUE (test::runMessageLoopUntil ([&] { return calls.count > 0; }, 5000)) << strsignal (signalNumber);
            EXPECT_EQ (calls.count, 1) << strsignal (signalNumber);
            EXPECT_TRUE (calls.allOnTheMessageThread);
        }
    }

    TEST (TerminationSignals, ABurstOfSignalsIsAnsweredOnceAndNothingRunsInTheHandler)
    {
        Calls calls;
        TerminationSignals signals (calls.recorder());
        for (int i = 0; i < 5; ++i)
            ASSERT_EQ (::raise (SIGTERM), 0);

        // Right after raise the count is still 0: the callback waits for the message loop.
        EXPECT_EQ (calls.count, 0) << "the handler itself calls nothing";
        EXPECT_TRUE (test::runMessageLoopUntil ([&] { return calls.count > 0; }, 5000));
        // The extra 50 ms lets any further queued calls run, so a count of 1 shows the five
        // signals collapsed into one.
        test::runMessageLoop (50);
        EXPECT_EQ (calls.count, 1);
    }

    TEST (TerminationSignals, TheHandlersItReplacedComeBackAndOnlyOneInstanceHoldsThem)
    {
        struct sigaction plain {}, before {};
        plain.sa_handler = &plainHandler;
        sigemptyset (&plain.sa_mask);
        // The previous handler is saved in before and restored at the end, so other tests are not
        // affected.
        ASSERT_EQ (::sigaction (SIGTERM, &plain, &before), 0);

        {
            Calls first, second;
            TerminationSignals signals (first.recorder());
            TerminationSignals another (second.recorder());
            EXPECT_TRUE (signals.isInstalled());
            EXPECT_FALSE (another.isInstalled());
        }

        plainHandlerCalls = 0;
        // With both instances gone, SIGTERM reaches plainHandler again exactly once.
        ASSERT_EQ (::raise (SIGTERM), 0);
        EXPECT_EQ (plainHandlerCalls.load(), 1);

        ::sigaction (SIGTERM, &before, nullptr);
    }
} // namespace
} // namespace halvo
