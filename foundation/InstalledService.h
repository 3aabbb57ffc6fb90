#pragma once
// A service, or a record of hooks, that a later floor or the start-up installs,
// with the answer given until it does.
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

// A record of hooks copied in once at start-up and kept for the life of the
// process; until then a default record (its hooks null) answers.
template <class Record>
class InstalledRecord {
public:
    void Set(const Record& record)
    {
        m_record = record;
        m_pRecord.store(&m_record, std::memory_order_release);
    }
    // Null before the record is installed.
    const Record* Find() const { return m_pRecord.load(std::memory_order_acquire); }
    const Record& Get() const
    {
        static const Record none{};
        const Record* record = Find();
        return record != nullptr ? *record : none;
    }

private:
    Record m_record{};
    std::atomic<const Record*> m_pRecord{nullptr};
};
