#include "foundation/Subject.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <thread>

#include "foundation/ExLock.h"
#include "platform/Thread.h"
#include "tests/foundation/RecordingObserver.h"
#include "tests/support/LogCapture.h"

namespace {

using namespace std::chrono_literals;

class SubjectTest : public ::testing::Test {
protected:
    void SetUp() override { CaptureLog(); }
    size_t Asserts() const { return LinesContaining("Assert in file Subject.cpp").size(); }
};

TEST_F(SubjectTest, ObserversAreCalledInAttachOrderOnTheNotifyingThreadWithTheSameArguments)
{
    CSubject subject;
    subject.CreateLock("CTest::m_pcs");
    RecordingObserver first;
    RecordingObserver second;
    subject.AttachObserver(&first);
    subject.AttachObserver(&second);
    subject.AttachObserver(&first); // once only

    std::vector<uint32_t> order;
    first.onNotify = [&](uint32_t, uint32_t, void*) { order.push_back(1); };
    second.onNotify = [&](uint32_t, uint32_t, void*) { order.push_back(2); };
    int payload = 0;
    uint32_t worker = 0;
    std::thread([&] {
        worker = platform::CurrentThreadId();
        EXPECT_FALSE(subject.NotifyObservers(ONT_UpdateNode, 0x1, &payload));
    }).join();

    EXPECT_EQ(order, (std::vector<uint32_t>{1, 2}));
    for (const RecordingObserver* o : {&first, &second}) {
        ASSERT_EQ(o->Notifies().size(), 1u);
        EXPECT_EQ(o->Notifies()[0].low, ONT_UpdateNode);
        EXPECT_EQ(o->Notifies()[0].high, 0x1u);
        EXPECT_EQ(o->Notifies()[0].payload, &payload);
        EXPECT_EQ(o->Notifies()[0].thread, worker);
        EXPECT_EQ(o->Pending(), std::make_pair(ONT_UpdateNode, 0x1u));
    }
}

TEST_F(SubjectTest, CodesZeroReachNotifyButNotTheHandler)
{
    CSubject subject;
    subject.CreateLock("CTest::m_pcs");
    RecordingObserver observer;
    subject.AttachObserver(&observer);
    int payload = 0;
    subject.NotifyObservers(0, 0, &payload);
    subject.NotifyObservers(0, 0, nullptr);
    EXPECT_EQ(observer.Notifies().size(), 2u);
    EXPECT_TRUE(observer.Deliveries().empty());
    EXPECT_EQ(observer.Pending(), std::make_pair(0u, 0u));
}

TEST_F(SubjectTest, AttachAndDetachRefuseWrongUse)
{
    RecordingObserver registered;
    RecordingObserver unregistered(false);
    struct Case {
        const char* what;
        bool withLock;
        CObserver* observer;
        bool detach;
        size_t asserts;
        bool attachedAfter;
    };
    const Case cases[] = {
        {"attach", true, &registered, false, 0, true},
        {"attach unregistered", true, &unregistered, false, 0, false},
        {"attach null", true, nullptr, false, 1, false},
        {"attach without a lock", false, &registered, false, 1, false},
        {"detach", true, &registered, true, 0, false},
        {"detach null", true, nullptr, true, 1, true},
        {"detach without a lock", false, &registered, true, 1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CSubject subject;
        if (c.withLock) {
            subject.CreateLock("CTest::m_pcs");
            if (c.detach)
                subject.AttachObserver(&registered);
        }
        TestReader().Clear();
        if (c.detach)
            subject.DetachObserver(c.observer);
        else
            subject.AttachObserver(c.observer);
        EXPECT_EQ(Asserts(), c.asserts);
        EXPECT_EQ(subject.IsAttached(&registered) || subject.IsAttached(&unregistered), c.attachedAfter);
    }
}

TEST_F(SubjectTest, ASubjectWithoutALockIsSilentlyNotNotified)
{
    CSubject subject;
    EXPECT_FALSE(subject.NotifyObservers(ONT_UpdateNode, 0, nullptr));
    EXPECT_EQ(Asserts(), 0u);
}

TEST_F(SubjectTest, LockRules)
{
    // A lent lock is used as it stands.
    CExLock parents("m_csParent");
    {
        CSubject subject;
        subject.SetLock(&parents);
        EXPECT_EQ(subject.GetLock(), &parents);
        EXPECT_FALSE(subject.OwnsLock());
        subject.CreateLock("ignored"); // it has one already
        EXPECT_EQ(subject.GetLock(), &parents);
        EXPECT_EQ(Asserts(), 0u);
    }
    // Lending a lock to a subject that made its own is reported but done; the
    // subject still frees only its own lock, never the lent one.
    {
        CSubject subject;
        subject.CreateLock("CTest::m_pcs");
        EXPECT_TRUE(subject.OwnsLock());
        subject.SetLock(&parents);
        EXPECT_EQ(Asserts(), 1u);
        EXPECT_EQ(subject.GetLock(), &parents);
        EXPECT_FALSE(subject.OwnsLock());
    }
    EXPECT_TRUE(parents.Lock("SubjectTest", -1)); // still alive
    parents.Unlock();
    // Null is reported and set.
    {
        CSubject subject;
        subject.SetLock(&parents);
        TestReader().Clear();
        subject.SetLock(nullptr);
        EXPECT_EQ(Asserts(), 1u);
        EXPECT_EQ(subject.GetLock(), nullptr);
    }
}

TEST_F(SubjectTest, AChangeMadeDuringANotificationTakesEffectWithTheNextOne)
{
    CSubject subject;
    subject.CreateLock("CTest::m_pcs");
    RecordingObserver changer;
    RecordingObserver removed;
    RecordingObserver added;
    subject.AttachObserver(&changer);
    subject.AttachObserver(&removed);
    bool changed = false;
    changer.onNotify = [&](uint32_t, uint32_t, void*) {
        if (changed)
            return;
        changed = true;
        subject.DetachObserver(&removed);
        subject.AttachObserver(&added);
    };

    subject.NotifyObservers(ONT_UpdateNode, 0, nullptr);
    EXPECT_EQ(removed.Notifies().size(), 1u);
    EXPECT_TRUE(added.Notifies().empty());

    subject.NotifyObservers(ONT_UpdateNode, 0, nullptr);
    EXPECT_EQ(removed.Notifies().size(), 1u);
    EXPECT_EQ(added.Notifies().size(), 1u);
}

// A notifying thread's observer takes another lock while a second thread,
// holding that lock, wants the subject's lock (attaching a window). With the
// subject's lock held around the observers the two would wait for each other
// until the lock waits gave up.
TEST_F(SubjectTest, AnObserverTakingAnotherLockCannotDeadlockWithTheSubjectsLock)
{
    CExLock nodeLock("m_csNode");
    CExLock otherLock("m_csOther");
    // Steps long enough that only a thread held for good logs one (a loaded
    // machine may well keep a thread waiting a moment), short enough that a
    // deadlock ends in the test's time.
    nodeLock.SetWaitTimes(5000, 5000);
    otherLock.SetWaitTimes(5000, 5000);
    CSubject subject;
    subject.SetLock(&nodeLock);
    RecordingObserver observer;
    RecordingObserver late;
    subject.AttachObserver(&observer);

    std::promise<void> inObserver;
    std::promise<void> otherHeld;
    std::shared_future<void> otherHeldSignal = otherHeld.get_future().share();
    std::atomic<bool> observerGotLock{false};
    observer.onNotify = [&](uint32_t, uint32_t, void*) {
        inObserver.set_value();
        otherHeldSignal.wait();
        observerGotLock = otherLock.Lock("Observer::ObserverNotify", -1);
        if (observerGotLock)
            otherLock.Unlock();
    };

    auto notifier = std::async(std::launch::async, [&] { subject.NotifyObservers(ONT_UpdateNode, 0, nullptr); });
    auto attacher = std::async(std::launch::async, [&] {
        const bool held = otherLock.Lock("Window::Attach", -1);
        inObserver.get_future().wait();
        otherHeld.set_value();
        subject.AttachObserver(&late); // needs the subject's lock
        const bool attached = subject.IsAttached(&late);
        if (held)
            otherLock.Unlock();
        return attached;
    });

    ASSERT_EQ(notifier.wait_for(60s), std::future_status::ready);
    ASSERT_EQ(attacher.wait_for(60s), std::future_status::ready);
    EXPECT_TRUE(attacher.get());
    EXPECT_TRUE(observerGotLock.load());
    EXPECT_TRUE(LinesContaining("WAIT_TIMEOUT").empty());
}

} // namespace
