#pragma once
// An observer that follows the window rule: with a payload (any thread) it only
// records the codes as pending; with a null payload (the pump) it takes what it
// was given and notes the delivery, with the thread it ran on.
#include <cstdint>
#include <functional>
#include <mutex>
#include <vector>

#include "foundation/Observer.h"
#include "foundation/ObserverNotification.h"
#include "platform/Thread.h"

struct NotifyCall {
    uint32_t low = 0;
    uint32_t high = 0;
    void* payload = nullptr;
    uint32_t thread = 0;
};

class RecordingObserver : public CObserver {
public:
    // Registers itself unless told not to; unregisters when it goes.
    explicit RecordingObserver(bool registerNow = true)
    {
        if (registerNow)
            GetObserverNotification().Register(this);
    }
    ~RecordingObserver() override
    {
        if (GetObserverNotification().IsRegistered(this))
            GetObserverNotification().Unregister(this);
    }

    bool Notify(uint32_t low, uint32_t high, void* payload) override
    {
        {
            std::lock_guard<std::mutex> guard(m_lock);
            m_notifies.push_back({low, high, payload, platform::CurrentThreadId()});
        }
        if (onNotify)
            onNotify(low, high, payload);
        CObserver::Notify(low, high, payload);
        return answerWait;
    }

    void ObserverNotify(uint32_t low, uint32_t high, void* payload) override
    {
        if (payload != nullptr) {
            AddPendingCodes(low, high);
            return;
        }
        {
            std::lock_guard<std::mutex> guard(m_lock);
            m_deliveries.push_back({low, high, nullptr, platform::CurrentThreadId()});
        }
        if (clearsDelivered)
            TakePendingCodes(low, high);
        if (onDelivery)
            onDelivery(low, high);
    }

    void OnLanguageChange() override {}

    std::vector<NotifyCall> Notifies() const
    {
        std::lock_guard<std::mutex> guard(m_lock);
        return m_notifies;
    }
    std::vector<NotifyCall> Deliveries() const
    {
        std::lock_guard<std::mutex> guard(m_lock);
        return m_deliveries;
    }
    std::pair<uint32_t, uint32_t> Pending() const
    {
        uint32_t low = 0;
        uint32_t high = 0;
        GetPendingCodes(low, high);
        return {low, high};
    }

    bool clearsDelivered = true;
    bool answerWait = false;
    // Run on the notifying thread inside Notify, and inside a pump delivery.
    std::function<void(uint32_t, uint32_t, void*)> onNotify;
    std::function<void(uint32_t, uint32_t)> onDelivery;

private:
    mutable std::mutex m_lock;
    std::vector<NotifyCall> m_notifies;
    std::vector<NotifyCall> m_deliveries;
};
