#pragma once
// What one paste or drop action carries through every copy it makes: the
// caller builds it for the action and hands the same record to each copy.
#include <cstdint>

struct PasteContext {
    explicit PasteContext(bool& confirmedAnswer) : confirmed(confirmedAnswer) {}

    // Copy onto an existing node of the same kind, or at the same address,
    // instead of adding one; the copy engine sets it after every node it makes.
    bool replaceExisting = false;
    // Always add a new node; a new routing, schedule or condition entry keeps
    // the source's address only when that address is free.
    bool asNewCopy = false;
    // Ask no confirmation question.
    bool skipConfirmation = false;
    // The confirmation answer that all copies of the action share.
    bool& confirmed;
    // The number of objects in the action.
    uint32_t count = 0;
};
