#include "model/records/NodeSubFamily.h"

#include <cstdio>

#include "foundation/Diagnostics.h"

namespace {
constexpr const char* kModule = "NodeSubFamily";

const std::string& EmptyText()
{
    static const std::string empty;
    return empty;
}
} // namespace

SubFamilyNames::SubFamilyNames()
{
    m_entries.reserve(kSubFamilyNameCount);
    for (const SubFamilyNameRow& row : kSubFamilyNames)
        m_entries.push_back({row.name, row.id});
    // Indexed once the list stands still; emplace keeps the first of a doubled key.
    m_byName.reserve(m_entries.size());
    m_byId.reserve(m_entries.size());
    for (const Entry& entry : m_entries) {
        m_byName.emplace(std::string_view(entry.name), &entry);
        m_byId.emplace(entry.id, &entry);
    }
}

const SubFamilyNames::Entry* SubFamilyNames::FindById(int32_t id) const
{
    const auto found = m_byId.find(id);
    return found != m_byId.end() ? found->second : nullptr;
}

const SubFamilyNames::Entry* SubFamilyNames::FindByName(std::string_view name) const
{
    const auto found = m_byName.find(name);
    return found != m_byName.end() ? found->second : nullptr;
}

const std::string& SubFamilyNames::GetName(int32_t id) const
{
    if (const Entry* entry = FindById(id))
        return entry->name;
    ReportAssert(kModule, __LINE__);
    return EmptyText();
}

const std::string& SubFamilyNames::GetWideName(int32_t id) const
{
    if (const Entry* entry = FindById(id))
        return entry->name;
    ReportAssert(kModule, __LINE__);
    return EmptyText();
}

int32_t SubFamilyNames::GetId(std::string_view name) const
{
    if (const Entry* entry = FindByName(name))
        return entry->id;
    ReportAssert(kModule, __LINE__);
    return SF_None;
}

bool SubFamilyNames::FindId(std::string_view name, int32_t& id) const
{
    if (const Entry* entry = FindByName(name)) {
        id = entry->id;
        return true;
    }
    ReportAssert(kModule, __LINE__);
    return false;
}

void SubFamilyNames::DumpNames() const
{
    std::FILE* file = std::fopen("c://logs//dump_names.tsv", "w");
    if (file == nullptr) {
        DIAG_LOG(DF_INFO, DL_ERROR, 0, "Failed to create dump file");
        return;
    }
    for (const Entry& entry : m_entries)
        std::fprintf(file, "%s\n", entry.name.c_str());
    std::fclose(file);
}

const SubFamilyNames& GetSubFamilyNames()
{
    static const SubFamilyNames names;
    return names;
}
