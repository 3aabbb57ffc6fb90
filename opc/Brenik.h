#pragma once
// The automation object: recalls scenes, sends direct levels, sets and reads a
// device's output level and reads its status in the loaded system. It keeps
// no state; every call reads the application root afresh. Its calls arrive on
// the main thread, like the user interface's.
//
// Groups: CallScene and DirectLevel address group Group - 1, LastSceneInBlock
// group Group. Blocks and scenes are counted from 1. Devices are addressed by
// Cluster and Router (the router at (Cluster & 0xFF) * 256 + (Router & 0xFF)),
// Subnet (the router's child at Subnet - 1) and Device (the subnet's child at
// Device - 1); only load devices count.
#include <cstdint>
#include <string>

class CDevice;

class CBrenik {
public:
    static constexpr const char* kLastSceneWarning =
        "WARNING: Confusion with the meaning of the return value of GetLastSceneInBlockAsBigScene\n";
    static constexpr uint32_t kSceneFade = 100;
    static constexpr uint32_t kMissingFlag = 0x80000000u;

    // The program's version followed by " built HH:MM:SS Mmm dd yyyy".
    std::string GetVersionString() const;
    // Recalls scene Scene of block Block in group Group - 1 through the main
    // window, fade 100, routable. A block outside 1-8 or a scene outside 1-16
    // sends nothing; without a main window a failed internal check.
    void CallScene(int32_t group, int32_t block, int32_t scene);
    // The last scene (1 to 16) recalled in block Block of group Group; 16 for
    // group 0 or a group that does not exist; 0 for a block outside 1-8 or
    // when no system is loaded.
    int32_t LastSceneInBlock(int32_t group, int32_t block);
    int32_t GoOnline(const std::string& workgroup);
    // 1 when a system is loaded, else 0.
    int32_t GoOffline();
    int32_t GoLive();
    // Sends Level per cent to the addressed load device; a level below 0 or
    // above 100 sends nothing.
    void SetOutputLevel(int32_t cluster, int32_t router, int32_t subnet, int32_t device, int32_t level);
    // The addressed load device's level in per cent (a special level above
    // 51200 unchanged); 0 when the address names no load device.
    int32_t GetOutputLevel(int32_t cluster, int32_t router, int32_t subnet, int32_t device);
    // The addressed load device's status flags, bit 31 set when it is missing;
    // 0 when the address names no load device.
    int32_t GetStatus(int32_t cluster, int32_t router, int32_t subnet, int32_t device);
    // Sends Level per cent as the direct level of group Group - 1 through the
    // main window; a level below 0 or above 100 sends nothing; without a main
    // window a failed internal check.
    void DirectLevel(int32_t group, int32_t level);

private:
    // The load device at the address in the current application root, or null.
    // The caller holds the global system lock while it uses the device.
    static CDevice* FindLoadDevice(int32_t cluster, int32_t router, int32_t subnet, int32_t device);
};
