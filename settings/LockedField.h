#pragma once
// A field of a record that threads share, read or written under the mutex
// that guards it: what each plain accessor of such a record does.
#include <mutex>
#include <type_traits>

template <typename T>
T ReadLocked(std::mutex& mutex, const T& field)
{
    std::lock_guard<std::mutex> guard(mutex);
    return field;
}

template <typename T>
void WriteLocked(std::mutex& mutex, T& field, std::type_identity_t<T> value)
{
    std::lock_guard<std::mutex> guard(mutex);
    field = value;
}
