#pragma once
// The clipboard formats of copy, paste and drag. They are known by name: drop
// and paste targets test which of the two a data object offers and take the
// object-reference road or the new-product road.

// A list of node object references (trees, lists, grid views, the scene table).
constexpr const char ObjectRefsFormat[] = "ObjectRefs";

// One product entry dragged from the device palette.
constexpr const char ProductIdFormat[] = "PRODUCTID_TYPE";
