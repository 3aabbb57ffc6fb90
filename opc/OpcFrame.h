#pragma once
// What the automation side needs of the main window: the scene and
// direct-level operations the user interface uses, the access level a
// client's connection runs at, and the two questions the main thread must
// answer within a time (a heartbeat, and a connection to the system last
// used). The shell implements it; none installed means there is
// no main window.
#include <chrono>
#include <cstdint>
#include <optional>

class IOpcFrame {
public:
    // The answer the main thread gives to both questions.
    static constexpr uint32_t kAcknowledge = 4321;

    virtual ~IOpcFrame() = default;
    // The main window's scene recall; false when nothing was sent. Any thread.
    virtual bool RecallScene(uint32_t sceneWord, uint32_t fadeTime, bool routable, bool constantLight) = 0;
    // The main window's direct-level message; false when nothing was sent. Any thread.
    virtual bool SendDirectLevel(uint32_t sceneWord, uint32_t fadeTime, bool routable, uint16_t value) = 0;
    // The password store's current access level: later checks up to it ask
    // no password. The user mode stays as it is. Any thread: the level is set
    // on the main thread, before anything asked of the window afterwards.
    virtual void SetCurrentAccessLevel(int32_t level) = 0;
    // Asks the main thread (heartbeat; connect to the system last used) and
    // waits at most timeout for its answer; nullopt when it did not answer in
    // time. Called from other threads only.
    virtual std::optional<uint32_t> Ping(std::chrono::milliseconds timeout) = 0;
    virtual std::optional<uint32_t> ConnectToLastSystem(std::chrono::milliseconds timeout) = 0;
};

// The installed frame (null: none). Install and remove on the main thread;
// read from any thread.
void SetOpcFrame(IOpcFrame* frame);
IOpcFrame* GetOpcFrame();
