// Each test starts in a fresh process, before any reader is attached, so the
// writer is still holding messages back.
#include "foundation/DiagnosticWriter.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <set>
#include <thread>

#include "tests/support/LogCapture.h"

namespace {

// Reads the entry, changes two fields and writes it back, so the sub-feature mask and the id list
// keep their values.
void SetMaxLevel(uint32_t feature, uint16_t level, uint16_t enabled = 1)
{
    DiagnosticsFeatureEntry entry = GetDiagnostics().GetFeatureEntry(feature);
    entry.maxLevel = level;
    entry.enabled = enabled;
    GetDiagnostics().SetFeatureEntry(feature, entry);
}

// The provider must be registered before AttachReader, which returns -1 without one. Held messages
// are then delivered by SendUnsent. A failed ASSERT leaves this helper but not the test that
// called it.
void AttachTestReader()
{
    SetDiagnosticReaderProvider([]() -> CDiagnostics* { return &TestReader(); });
    ASSERT_EQ(GetDiagnosticWriter().AttachReader(), 0);
    GetDiagnosticWriter().SendUnsent();
}

TEST(DiagnosticWriter, HoldsMessagesBackAndHandsThemOverInOrder)
{
    ASSERT_EQ(GetDiagnosticsMode(), DM_STORE_UNSENT);
    SetMaxLevel(DF_INFO, DL_DETAIL); // to see the hand-over's own lines
    EXPECT_EQ(GetDiagnostics().Log(DF_NODES, DL_INFO, 0, "first"), 1);
    GetDiagnostics().Log(DF_TRANSPORT, DL_WARNING, 7, "second ends the line\n");
    GetDiagnostics().Log(DF_SYSTEM, DL_ERROR, 0, "third");
    EXPECT_EQ(GetDiagnosticWriter().GetUnsentCount(), 3u);

    AttachTestReader();
    EXPECT_EQ(GetDiagnosticsMode(), DM_ON);
    EXPECT_EQ(GetDiagnosticWriter().GetUnsentCount(), 0u);
    const auto entries = TestReader().Entries();
    // The three held messages stand between two lines that the hand-over writes itself.
    ASSERT_EQ(entries.size(), 5u);
    // The literal is split because a hex escape takes in all hex digits that follow; unsplit, the
    // 3 and the 4 would become part of it.
    EXPECT_EQ(entries[0].text, "\x1b" "34m>> 3 messages stored before Diagnostics initialization <<");
    EXPECT_EQ(entries[1].text, "first");
    // The newline at the end of the message has become a space.
    EXPECT_EQ(entries[2].text, "second ends the line ");
    EXPECT_EQ(entries[2].notificationType, 0u) << "held messages lose their notification type";
    EXPECT_EQ(entries[2].featureWord, DF_TRANSPORT);
    EXPECT_EQ(entries[2].level, DL_WARNING);
    EXPECT_EQ(entries[3].text, "third");
    EXPECT_EQ(entries[4].text, "\x1b" "34m>> Finished sending all unsent messages <<");
    for (size_t i = 1; i < entries.size(); ++i)
        EXPECT_GT(entries[i].sequence, entries[i - 1].sequence);

    // Later messages go straight to the reader.
    EXPECT_EQ(GetDiagnostics().Log(DF_NODES, DL_INFO, 5, "live"), 1);
    // A message sent directly keeps its notification type, here 5, while the held one above lost
    // its 7.
    EXPECT_EQ(TestReader().Entries().back().text, "live");
    EXPECT_EQ(TestReader().Entries().back().notificationType, 5u);
    EXPECT_EQ(GetDiagnosticWriter().AttachReader(), 1) << "already attached";
}

TEST(DiagnosticWriter, KeepsAtMost500AndDropsFeaturesDisabledAtHandOver)
{
    GetDiagnostics().Log(DF_NODES, DL_INFO, 0, "nodes, disabled before the hand-over");
    // With the nodes message already held, 499 of these fit and the later ones are dropped, so the
    // oldest messages survive. The entry is disabled after that, and as the filter is applied
    // again at the hand-over, held 0 to held 498 remain.
    for (int i = 0; i < 600; ++i)
        GetDiagnostics().Log(DF_INFO, DL_INFO, 0, "held %d", i);
    EXPECT_EQ(GetDiagnosticWriter().GetUnsentCount(), 500u);
    SetMaxLevel(DF_NODES, DL_INFO, 0);

    AttachTestReader();
    const auto lines = TestReader().Lines();
    // The hand-over's own two lines are missing here because this test does not raise the level of
    // DF_INFO.
    ASSERT_EQ(lines.size(), 499u);
    EXPECT_EQ(lines.front(), "held 0");
    EXPECT_EQ(lines.back(), "held 498");
}

TEST(DiagnosticWriter, ReaderReceivesCopiesOfTheCaptureFilters)
{
    // The filter has to be changed before attaching, since the test expects attaching to pass it
    // to the reader.
    SetMaxLevel(DF_DISCO, DL_DETAIL);
    AttachTestReader();
    EXPECT_TRUE(TestReader().captured);
    EXPECT_EQ(TestReader().captureFeatures[DF_DISCO].maxLevel, DL_DETAIL);
    EXPECT_EQ(TestReader().captureFeatures[DF_NODES].maxLevel, DL_INFO);
}

TEST(DiagnosticWriter, WithoutAReaderMessagesAreDropped)
{
    GetDiagnostics().SetMode(DM_ON);
    // The message passes the filter but finds no reader, which Log tells apart by returning 2
    // instead of 1.
    EXPECT_EQ(GetDiagnostics().Log(DF_NODES, DL_INFO, 0, "nobody listens"), 2);
    EXPECT_EQ(GetDiagnosticWriter().AttachReader(), -1) << "no reader registered";
}

TEST(DiagnosticWriter, AfterShutdownNothingIsLoggedOrReportedAgain)
{
    AttachTestReader();
    TestReader().Clear();
    TestReader().Shutdown();
    // Mode and pass-through are switched back on after the shutdown to show that neither of them
    // revives logging.
    GetDiagnostics().SetMode(DM_ON);
    GetDiagnostics().SetErrorPassThrough(true);
    EXPECT_FALSE(DiagShouldLog(DF_SYSTEM, DL_ERROR));
    EXPECT_FALSE(GetDiagnostics().IsFeatureOn(DF_SYSTEM, false));
    DIAG_LOG(DF_SYSTEM, DL_ERROR, 0, "after close");
    ReportAssert("XNode", 1);
    EXPECT_TRUE(TestReader().Lines().empty());
}

TEST(DiagnosticWriter, MessagesLoggedDuringTheHandOverAreNeitherLostNorRepeated)
{
    constexpr int kThreads = 8;
    // 8 * 50 = 400 messages stay below the 500 that can be held, so a missing one cannot be blamed
    // on a full store.
    constexpr int kEach = 50; // below the limit of held messages
    std::vector<std::thread> loggers;
    for (int t = 0; t < kThreads; ++t) {
        // The thread number is captured by value, as the loop variable changes while the threads
        // run.
        loggers.emplace_back([t] {
            for (int i = 0; i < kEach; ++i)
                DIAG_LOG(DF_INFO, DL_INFO, 0, "t%d m%d", t, i);
        });
    }
    // Attaching while the threads are logging lets messages arrive on both sides of the switch
    // from holding to sending.
    AttachTestReader();
    for (auto& logger : loggers)
        logger.join();

    // A multiset keeps duplicates, so a message sent both from the store and directly would count
    // 2.
    std::multiset<std::string> seen;
    for (const std::string& line : TestReader().Lines())
        seen.insert(line);
    for (int t = 0; t < kThreads; ++t) {
        for (int i = 0; i < kEach; ++i) {
            char line[32];
            std::snprintf(line, sizeof line, "t%d m%d", t, i);
            EXPECT_EQ(seen.count(line), 1u) << line;
        }
    }
    EXPECT_EQ(GetDiagnosticWriter().GetUnsentCount(), 0u);
}

} // namespace
