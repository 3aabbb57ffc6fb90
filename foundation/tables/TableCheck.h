#pragma once
// Row-count check for the constant tables whose header declares them with their
// count as the bound. The definition takes that bound from the declaration, even
// when written with [], so a short initialiser still compiles (the missing
// slots are zero-filled) and std::size of the table can only ever give the bound.
// TABLE_ROWS counts the initialiser itself:
//
//     constexpr const char* kNames[kNameCount] = TABLE_ROWS(kNames,
//         "first",
//         "second",
//     );
//
// It expands to the braced rows, then a static_assert that their number is the
// table's bound; the definition's own semicolon ends that static_assert. A row
// too many is already an error of the definition. No preprocessing directive may
// stand among the rows (they are macro arguments): define row macros before.
#include <cstddef>
#include <type_traits>

namespace table_check {

// Named only inside decltype, never called: it gives the number of braced rows
// as a constant without building them.
template <typename Row, std::size_t N>
std::integral_constant<std::size_t, N> CountRows(const Row (&rows)[N]);

template <typename Table>
using RowOf = std::remove_cv_t<std::remove_extent_t<Table>>;

} // namespace table_check

#define TABLE_ROWS(table, ...)                                                                     \
    {__VA_ARGS__};                                                                                 \
    static_assert(decltype(::table_check::CountRows<::table_check::RowOf<decltype(table)>>(        \
                      {__VA_ARGS__}))::value == std::extent_v<decltype(table)>,                    \
                  "one row per slot of " #table)
