#pragma once
// The sub-family name service: node kind to name and back, over a copy of the
// node-kind table made on first use. Lookups take the first entry that fits,
// so the table's order decides the aliases and the doubled names.
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "foundation/tables/SubFamilyNames.h"

class SubFamilyNames {
public:
    struct Entry {
        std::string name;
        int32_t id;
    };

    SubFamilyNames();
    SubFamilyNames(const SubFamilyNames&) = delete;
    SubFamilyNames& operator=(const SubFamilyNames&) = delete;

    // The name of the first entry with the number; the empty text after an
    // assertion report when there is none.
    const std::string& GetName(int32_t id) const;
    // The same as GetName: text is held as UTF-8 throughout.
    const std::string& GetWideName(int32_t id) const;
    // The number of the first entry whose name equals the text exactly (case
    // counts); SF_None after an assertion report when there is none.
    int32_t GetId(std::string_view name) const;
    // As GetId, but a miss answers false (after an assertion report) and
    // leaves id as it was.
    bool FindId(std::string_view name, int32_t& id) const;
    // Every name, one a line in table order, into "c://logs//dump_names.tsv";
    // a file that cannot be created is logged and nothing is written.
    void DumpNames() const;

private:
    const Entry* FindById(int32_t id) const;
    const Entry* FindByName(std::string_view name) const;

    // Never changed after construction, so any thread reads it without a lock.
    std::vector<Entry> m_entries;
    // The first entry of each name and of each number, built with the list:
    // nodes are made by name for every record of a design file.
    std::unordered_map<std::string_view, const Entry*> m_byName;
    std::unordered_map<int32_t, const Entry*> m_byId;
};

// The process-wide list, built on first use (thread-safe).
const SubFamilyNames& GetSubFamilyNames();
