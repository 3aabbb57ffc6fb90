#pragma once
// What a DALI control device asks of its key children: the part of the key
// node (CKeyBase, CLumivexKey) that the device calls. The key class
// implements it; the device reaches it by a cast, so tests can stand a
// recording key in for the real one.
#include <cstdint>
#include <vector>

class IDaliKey {
public:
    virtual ~IDaliKey() = default;

    // A key event (a stand-alone command minus 64, a hold or rotary event);
    // chooses and sends a function. Always 0.
    virtual uint8_t KeyUp(uint32_t event, uint32_t a, uint32_t b) = 0;
    // Sends one function: its action word (a copy the key may change), the
    // absolute function index 0..5 and the event value.
    virtual uint8_t SendKeyHelper(uint32_t actionWord, uint32_t function, uint32_t value) = 0;
    // A slider, sensor or presence value for a key of the expected mode.
    virtual void SendSpecialValue(uint32_t expectedMode, uint32_t value) = 0;
    // Appends the groups the key's functions name; the vector ends sorted and distinct.
    virtual void AddInputGroups(std::vector<uint32_t>& groups) const = 0;
    // Writes the group into function i's action word; whether the word changed.
    virtual bool SetInputGroup(uint32_t group, uint32_t function, bool notify) = 0;
    // The polled result of an edge, analogue or input-unit key.
    virtual void SendLevelToGroup(uint32_t function, uint32_t value) = 0;
    // The key's share of the device's indicator word; changed is set when the
    // key's indicator state changed.
    virtual uint32_t UpdateIndicator(bool& changed) = 0;
    // Whether the key reports to a group.
    virtual bool HasGroupInput() const = 0;
    // The key's label: a language text number (the function code) and the
    // number shown instead of it (-1 none).
    virtual void SetLabel(uint32_t functionCode, int32_t parameter) = 0;
};
