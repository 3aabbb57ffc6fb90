#pragma once
// The 40 product categories that group products in the product palette. The
// catalogue's menu filters name a category by its English name; the user sees
// its language text. Built on first use, never changed afterwards, so any
// thread reads it without a lock.
#include <cstdint>
#include <string>
#include <vector>

class ProductCategories {
public:
    // No category; also the parent of a top-level category.
    static constexpr int32_t kNone = 41;

    struct Row {
        int32_t id;
        int32_t parent;
        std::string englishName;
        uint32_t langId;
    };

    ProductCategories();
    ProductCategories(const ProductCategories&) = delete;
    ProductCategories& operator=(const ProductCategories&) = delete;

    // The first row with exactly that English name; a miss is reported and
    // leaves id as it was.
    bool FindIdByName(const std::string& name, int32_t& id) const;
    // As FindIdByName, but a miss gives kNone quietly.
    int32_t GetIdByName(const std::string& name) const;
    // True, with the id in out, when a row has it; a miss is reported.
    bool Contains(int32_t id, int32_t& out) const;
    // The title of the category's language text (up to the first backslash);
    // the empty text, reported, for an unknown id.
    std::string GetName(int32_t id) const;
    // The parent; kNone, reported, for an unknown id.
    int32_t GetParent(int32_t id) const;
    // The children of parent in table order: current kNone gives the first,
    // else the one after current; kNone when there is none, also when current
    // is no child of parent.
    int32_t GetNextChild(int32_t current, int32_t parent) const;

    const std::vector<Row>& GetRows() const { return m_rows; }

private:
    const Row* Find(int32_t id) const;
    const Row* FindByName(const std::string& name) const;

    std::vector<Row> m_rows;
};

// The process-wide table, built on first use (thread-safe).
const ProductCategories& GetProductCategories();
