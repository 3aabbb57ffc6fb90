/*
 * Checks that a ProfileInstance can be asked for its profile again while that profile is still
 * being built or loaded. A test installs a callback in the process-wide reader and calls Get() on
 * a fresh holder; the log lines written on the way reach the reader, whose callback calls Get() on
 * the same holder. The callback therefore has to be set before the first Get() and removed before
 * the locals it captures go away. Another test has threads race for the first use.
 */
#include "settings/ProfileInstance.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <future>
#include <memory>
#include <mutex>
#include <thread>

#include "diagnostics/DiagnosticWriter.h"
#include "settings/MachineProfile.h"
#include "settings/SecurityProfile.h"
#include "settings/UserProfile.h"
#include "tests/settings/ProfileTestHome.h"
#include "tests/support/Concurrency.h"
#include "tests/support/FakeDiagnosticReader.h"

namespace {

// A reader that reads a setting whenever a line reaches it, as the diagnostics
// writer reads its filters from the user profile when it is built.
class SettingReadingReader : public FakeDiagnosticReader {
public:
    // The callback is copied under the lock but run after the lock is released, because it may log
    // and so come back into this method; the mutex is not recursive, and holding it here would
    // hang the thread.
    bool AddEntry(uint32_t sequence, DiagnosticsFeatureWord featureWord, uint16_t level, uint16_t origin,
                  uint32_t time, uint32_t reserved, uint32_t notificationType, char* text,
                  uint32_t routerAddress) override
    {
        std::function<void()> read;
        {
            std::lock_guard<std::mutex> guard(m_onEntryLock);
            read = onEntry;
        }
        if (read && !t_bReading) {
            t_bReading = true;
            read();
            t_bReading = false;
        }
        return FakeDiagnosticReader::AddEntry(sequence, featureWord, level, origin, time, reserved,
                                              notificationType, text, routerAddress);
    }

    void SetOnEntry(std::function<void()> read)
    {
        std::lock_guard<std::mutex> guard(m_onEntryLock);
        onEntry = std::move(read);
    }

private:
    // One flag for each thread: a line logged from inside the callback is recorded without
    // starting another read, while lines from other threads still trigger theirs.
    inline static thread_local bool t_bReading = false;
    std::mutex m_onEntryLock;
    std::function<void()> onEntry;
};

SettingReadingReader& Reader()
{
    static SettingReadingReader reader;
    return reader;
}

// True when this process's writer hands its lines to Reader() (only the first
// reader attached in a process is kept).
bool AttachReader()
{
    SetDiagnosticReaderProvider([]() -> CDiagnosticReader* { return &Reader(); });
    GetDiagnosticWriter().AttachReader();
    // Lines still waiting are pushed out before the reader is cleared, so they do not count as
    // lines of the test about to run.
    GetDiagnosticWriter().SendUnsent();
    Reader().Clear();
    return GetDiagnosticWriter().GetReader() == &Reader();
}

// Runs the call on a thread of its own; a call that has not returned within a
// minute is taken for a deadlock and ends the program, rather than hanging it.
void RunWithDeadline(const std::function<void()>& call)
{
    // The detached thread shares ownership of the promise and has its own copy of the call, so
    // neither is destroyed while it still runs.
    auto finished = std::make_shared<std::promise<void>>();
    std::future<void> done = finished->get_future();
    std::thread([call, finished] {
        call();
        finished->set_value();
    }).detach();
    if (done.wait_for(std::chrono::minutes(1)) != std::future_status::ready) {
        std::fprintf(stderr, "The profile's first use did not return: deadlock\n");
        // Ends at once without running destructors, which could wait on locks the stuck thread
        // holds.
        std::_Exit(1);
    }
}

class ProfileInstanceTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!AttachReader())
            GTEST_SKIP() << "another diagnostics reader is attached in this process";
    }
    void TearDown() override { Reader().SetOnEntry(nullptr); }

    bool ReaderSaw(const std::string& text) const
    {
        for (const std::string& line : Reader().Lines()) {
            if (line.find(text) != std::string::npos)
                return true;
        }
        return false;
    }

    ProfileTestHome home;
};

TEST_F(ProfileInstanceTest, ALogLineWhileTheProfileLocatesItsFileGetsTheProfileWithoutWaiting)
{
    WriteText(home.folder / "blocker", "a file where a folder should be");
    setenv("XDG_DATA_HOME", (home.folder / "blocker/data").c_str(), 1);
    ProfileInstance<CUserProfile> holder;
    std::vector<CUserProfile*> seen;
    std::vector<std::string> answers;
    Reader().SetOnEntry([&] {
        seen.push_back(&holder.Get());
        answers.push_back(holder.Get().GetString("Diagnostics Capture Filter", "reader's default"));
    });
    CUserProfile* built = nullptr;
    RunWithDeadline([&] { built = &holder.Get(); });
    Reader().SetOnEntry(nullptr);

    EXPECT_TRUE(ReaderSaw("Failed when creating the product dir"));
    // Without at least one line logged during the build, the loops below would pass without
    // checking anything.
    ASSERT_FALSE(seen.empty());
    for (CUserProfile* profile : seen)
        EXPECT_EQ(profile, built);
    for (const std::string& answer : answers)
        EXPECT_EQ(answer, "reader's default");
    EXPECT_EQ(&holder.Get(), built);
}

TEST_F(ProfileInstanceTest, ALogLineWhileTheProfileLoadsReadsThroughItsWorker)
{
    WriteText(home.MachineFile(CSecurityProfile::kFileName),
              ProfileDocument({{"Level1", "\"aa\""}, {"Level2", "\"bb\""}, {"Level3", "\"cc\""}}));
    ProfileInstance<CSecurityProfile> holder;
    std::vector<std::string> answers;
    Reader().SetOnEntry([&] { answers.push_back(holder.Get().GetString("Level1", "none")); });
    RunWithDeadline([&] { holder.Get(); });
    Reader().SetOnEntry(nullptr);

    EXPECT_TRUE(ReaderSaw("Passwords are corrupted or can't be found"));
    ASSERT_FALSE(answers.empty());
    // The line comes once the defaults are back, and the read was served from them.
    EXPECT_EQ(answers.back(), CSecurityProfile::GetDefaultStoredPassword(1));
}

TEST(ProfileInstance, ThreadsMeetingTheFirstUseShareOneProfile)
{
    ProfileTestHome home;
    ProfileInstance<CMachineProfile> holder;
    // The pointers are compared with the first one, so a second instance built by a losing thread
    // would show.
    const std::vector<CMachineProfile*> profiles = RunOnThreadsTogether(8, [&] { return &holder.Get(); });
    for (CMachineProfile* profile : profiles)
        EXPECT_EQ(profile, profiles.front());
    EXPECT_TRUE(profiles.front()->IsLoaded());
    EXPECT_EQ(profiles.front()->GetProductName(), "Tessary");
}

} // namespace
