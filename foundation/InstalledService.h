#pragma once
// One service that a later floor or the start-up installs, with the answer
// given until it does (and after it is taken back with null).
#include <atomic>

template <class Interface>
class InstalledService {
public:
    explicit InstalledService(Interface& fallback) : m_fallback(fallback) {}

    void Set(Interface* service) { m_pService.store(service, std::memory_order_release); }
    Interface& Get() const
    {
        Interface* service = m_pService.load(std::memory_order_acquire);
        return service != nullptr ? *service : m_fallback;
    }

private:
    std::atomic<Interface*> m_pService{nullptr};
    Interface& m_fallback;
};
