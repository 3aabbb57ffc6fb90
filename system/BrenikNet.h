#pragma once
// CBrenikNet: the application root when the program serves the BrenikNet
// text protocol to outside control systems ("/breniknet"): the router data
// link of CEthDR with a protocol server added.
//
// Here: the processing of one parsed request (AVProcessMessage), which turns
// group commands into actions, device commands into system messages, applies
// the settings of the local router and answers queries from the node tree;
// and the reply building over AVBuildReplies. The server's sockets, client
// connections, reply buffer, transmit queue and thread come with the server
// itself; until then AVBufferMsg only stamps the record, AVForwardMsg has no
// sockets to send on and the finished replies go to AVTransmitReply.
//
// Safe forms (user profile, 0 = the protocol's own behaviour):
//   "BrenikNet Refuse Settings"      1: clients may not change the router's
//                                    settings nor start or stop emergency tests
//   "BrenikNet Refuse DALI Messages" 1: clients may not send raw DALI frames
// Both also hold for requests that other servers relay (answered with silence).
// A client's request never runs with the local operator's access level: an
// offline design takes no group commands from clients, whoever is logged on.
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "foundation/ExLock.h"
#include "model/records/BrenikNetMsg.h"
#include "system/EthDR.h"

class CMulticastSocket;
class CUDPSocket;
class CWorkgroup;

// The reply modes of a buffered request: how and when its client is answered.
enum AVReplyMode : uint32_t {
    AVR_None = 0,
    AVR_Immediate = 1,
    AVR_Timeout = 2,
    AVR_TimeoutAppend = 3,
    AVR_Collect = 4, // as AVR_TimeoutAppend, with the longer time-out of the workgroup lists
};

// How a request is relayed to the other routers.
enum AVForwardMode : uint32_t {
    AVMF_Broadcast = 0,
    AVMF_Target = 1,
    AVMF_ClusterMaster = 2,
};

// What a groups container answers of a group's last scenes, as it records
// them (0xFFFF: no such group or nothing recalled). The control logic
// installs them; until then every group answers 0xFFFF.
struct BrenikNetGroupQueries {
    uint16_t (*lastSceneInBlock)(CXNode* groups, uint32_t group, uint32_t block) = nullptr;
    uint16_t (*lastSceneInGroup)(CXNode* groups, uint32_t group) = nullptr;
};
void SetBrenikNetGroupQueries(const BrenikNetGroupQueries& queries);

class CBrenikNet : public CEthDR {
public:
    // The user profile entries of the safe forms.
    static constexpr const char* kRefuseSettingsKey = "BrenikNet Refuse Settings";
    static constexpr const char* kRefuseDaliKey = "BrenikNet Refuse DALI Messages";
    // Fade times above this are taken as this.
    static constexpr uint32_t kMaxFadeTime = 16559999;
    // The system message code of a command that carries none.
    static constexpr uint32_t kNoSysXCode = 129;

    CBrenikNet(const CProductId& productId, uint32_t id, const CEntity* productInfo, const CWorkgroup& workgroup,
               uint32_t mode);
    ~CBrenikNet() override;

    // One parsed request (types 0, 3, 4, 5, 38, 42, 60); text and textLength
    // are the request's text (none for a raw request). Returns the protocol
    // error number; bit 23 of the record set on return asks the caller for a
    // reply carrying it.
    uint32_t AVProcessMessage(BrenikNetMsg& msg, const char* text, size_t textLength);
    // The system message command that carries a device command or a group
    // store command; kNoSysXCode (reported) for any other.
    static uint32_t AVCommandToSysXCode(uint32_t command);

    // The group direct level (command 13) into the tree as an action message.
    void ConvertToSysXMsgAndSendInternal(BrenikNetMsg& msg);
    // A setting goes on to every other router as an internal command.
    void PrepareBufferAndForwardMsg(BrenikNetMsg& msg);

    // ---- Server services the processing calls ----------------------------------------------
    // Stores the request for the replies of the other routers and makes the
    // record an internal request stamped with the current sequence number;
    // the record to relay, or null when it could not be stored.
    virtual BrenikNetMsg* AVBufferMsg(BrenikNetMsg& msg, AVReplyMode mode, const char* text, size_t textLength,
                                      uint32_t defaultReply);
    // Relays the record (or the text) to the other routers: 0 sent, 9 no
    // such cluster, 10 no such router, 21 no other router.
    virtual uint32_t AVForwardMsg(CUDPSocket* socket, CMulticastSocket* multicast, BrenikNetMsg& msg,
                                  AVForwardMode mode, const char* text, size_t textLength);
    // Answers the request (queue: through the transmit queue); an internal
    // reply of another router is collected instead (AVCollectReply).
    virtual void AVSendReply(bool queue, bool error, BrenikNetMsg& msg, const uint8_t* data, uint32_t dataLength,
                             const char* text, size_t textLength);

    // ---- State the processing keeps ------------------------------------------------------------
    uint32_t GetAVLastForwardResult() const { return m_AVLastForwardResult; }
    // The process-wide sequence number of internal messages.
    static uint16_t GetAVSequence();
    CExLock& GetAVLock() { return m_csAVObjects; }

protected:
    // One finished reply message (a text, or a raw record with its data) to
    // the requester; the server's sockets send it.
    virtual void AVTransmitReply(bool queue, const std::string& message);
    // The reply of another router to a relayed request, for the buffer entry
    // of its sequence number.
    virtual void AVCollectReply(bool error, BrenikNetMsg& msg, const uint8_t* data, uint32_t dataLength,
                                const char* text, size_t textLength);
    // Whether a router at the address (network order) belongs to this workgroup.
    virtual bool IsWorkgroupRouter(uint32_t address);

private:
    uint32_t ProcessGroupCommand(BrenikNetMsg& msg);
    uint32_t SendGroupStoreMessage(BrenikNetMsg& msg, uint32_t block, uint32_t scene);
    uint32_t ProcessDeviceCommand(BrenikNetMsg& msg, const char* text, size_t textLength);
    uint32_t ProcessAddressedQuery(BrenikNetMsg& msg, const char* text, size_t textLength);
    uint32_t ProcessGroupQuery(BrenikNetMsg& msg, const char* text, size_t textLength);
    uint32_t ProcessGroupDescription(BrenikNetMsg& msg, const char* text, size_t textLength);
    uint32_t ProcessWorkgroupQuery(BrenikNetMsg& msg, const char* text, size_t textLength);
    uint32_t ProcessGroupList(BrenikNetMsg& msg, const char* text, size_t textLength);
    uint32_t ProcessLocalTotal(BrenikNetMsg& msg, const char* text, size_t textLength);
    uint32_t ProcessGroupTotal(BrenikNetMsg& msg, const char* text, size_t textLength);
    uint32_t ProcessLocalValue(BrenikNetMsg& msg, const char* text, size_t textLength);
    uint32_t ProcessSetting(BrenikNetMsg& msg);
    uint32_t ProcessFactoryParameters(BrenikNetMsg& msg);
    // The safe forms: true when a client's request is refused.
    bool IsRefusedForClients(const BrenikNetMsg& msg) const;
    // Buffers and relays an external request to every other router: the
    // forwarding result, also kept as the last one.
    uint32_t BufferAndForward(BrenikNetMsg& msg, AVReplyMode mode, AVForwardMode forward, const char* text,
                              size_t textLength, uint32_t defaultReply);
    void ReplyValue(BrenikNetMsg& msg, uint32_t value, const char* text, size_t textLength);

    // Guards the server's state; recursive.
    CExLock m_csAVObjects{"m_csAVObjects"};
    std::unique_ptr<CUDPSocket> BrenikNetUDPInternalMessageSocket;
    std::unique_ptr<CUDPSocket> BrenikNetUDPInternalQuerySocket;
    std::unique_ptr<CMulticastSocket> BrenikNetUDPInternalMulticastMessageSocket;
    std::unique_ptr<CMulticastSocket> BrenikNetUDPInternalMulticastQuerySocket;
    bool m_bAVMulticast = false;
    // The sender of the message being processed (network order), its socket and transport.
    uint32_t m_AVRequesterAddress = 0;
    int m_AVRequesterSocket = 0;
    bool m_bAVReplyViaTCP = true;
    uint32_t m_AVLastForwardResult = 0;
};
