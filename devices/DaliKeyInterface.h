#pragma once
// What a DALI control device asks of its key children: the least interface of
// the key node class (CKeyBase, CLumivexKey) that the device calls. The key
// class implements it; until it exists a key child is a plain node of the key
// kind, whose key data (field 3) the device reads and writes itself, and the
// calls below are skipped for it.
#include <cstdint>
#include <vector>

class IDaliKey {
public:
    virtual ~IDaliKey() = default;

    // The release of a key event (a stand-alone command); the key's answer.
    virtual bool KeyUp(uint32_t event, uint32_t a, uint32_t b) = 0;
    // Sends the key's action with a value in system units.
    virtual void SendKeyHelper(uint32_t action, uint16_t value) = 0;
    // Sends a special value when the key has the expected mode.
    virtual void SendSpecialValue(uint32_t expectedMode, uint16_t value) = 0;
    // Adds the distinct groups the key's inputs name.
    virtual void AddInputGroups(std::vector<uint32_t>& groups) const = 0;
    // Writes the group into input word n (0..5).
    virtual void SetInputGroup(uint32_t input, uint32_t group, bool send) = 0;
    // Passes an input level (255 pressed, 0 released) to the key's group.
    virtual void SendLevelToGroup(uint8_t level) = 0;
    // The key's share of the device's indicator (LED) word.
    virtual uint32_t UpdateIndicator() = 0;
    // Whether the key has an input that targets a group.
    virtual bool HasGroupInput() const = 0;
    // The key's label: a language text id and the number shown with it (-1 none).
    virtual void SetLabel(uint32_t textId, int32_t number) = 0;
};
