#pragma once
// Which nodes the scene views take as their subject from a tree, apart from
// the window.
#include <cstdint>

class CXNode;

class CXTreeSceneViews {
public:
    enum class Subject {
        Refused,
        TheNode,
        // The local node stands for the node.
        TheLocalNode,
    };

    struct Facts {
        uint32_t subFamily = 0;
        // The DMX mode, read for a DMX subnet (DmxModeOf).
        uint32_t dmxMode = 0;
        bool loadDevice = false;
        bool levelParameters = false;
    };

    // The system root, routers, RVox and DALI subnets and RVox units; DMX
    // subnets in DMX modes 1 and 2 (sending, and with RDM); the local
    // router kind stands for the local node; the design router kind is
    // refused; any other node only as a load device with level parameters.
    static Subject SubjectFor(const Facts& facts);

    // The node's facts; the caller holds the global system lock.
    static Facts FactsOf(const CXNode& node);
    // The DMX subnet's mode, 0 to 5: byte 6 of its port settings (field 3);
    // a stored value above 5, or a node without the field, reads as 0.
    static uint32_t DmxModeOf(const CXNode& node);
};
