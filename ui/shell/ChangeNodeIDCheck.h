#pragma once
// The change-node-id dialog's decisions without the window: whether a target
// address may be taken, whether another node holds it and so whether the
// user chooses between swapping and moving, and the request the parent sends.
#include <cstdint>
#include <optional>

class CXNode;

class CChangeNodeIDCheck {
public:
    static constexpr uint32_t kSwap = 0;
    static constexpr uint32_t kMove = 1;
    static constexpr uint32_t kSwapDestinations = 7;

    // What the parent knows of the target address.
    struct Facts {
        uint32_t rangeEnd = 0;
        uint32_t ownAddress = 0;
        uint32_t target = 0;
        bool occupied = false;
        // The parent's first free address for the occupant's family.
        std::optional<uint32_t> freeAddress;
    };
    struct Verdict {
        bool okEnabled = false;
        // The swap and move choice is shown (another node holds the target).
        bool conflict = false;
        bool moveEnabled = false;
        uint32_t choice = kSwap;
    };
    // The target must lie below the range end and differ from the node's own
    // address; 0 is the range's start, which a shown address of 0 never is.
    static Verdict CheckAddress(const Facts& facts, bool targetEntered);

    // The parent's request: (old, new, address for the node already at new, 7).
    struct Request {
        uint32_t oldAddress;
        uint32_t newAddress;
        uint32_t occupantAddress;
        uint32_t destinations;
    };
    static Request SwapRequest(uint32_t oldAddress, const Facts& facts, const Verdict& verdict, uint32_t choice);

    // The facts of a target address under the node's parent, taken under the
    // global lock; none when the node has no parent.
    static std::optional<Facts> FactsOf(CXNode& node, uint32_t target);
    // The node's present address as the dialog shows it: a router's IPv4
    // address (host order), else its address within the parent.
    static uint32_t PresentAddress(CXNode& node);
    static bool IsRouter(const CXNode& node);
};
