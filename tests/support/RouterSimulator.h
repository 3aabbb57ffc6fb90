#pragma once
// A router on the test's loopback network: a peer for the program's router
// transport, written from the wire formats alone, so that the transport is
// tested against something other than itself.
//
// It announces itself with discovery records over UDP, answers the PC's
// records, accepts the program's TCP link on its transport port, opens it with
// its own record, reads the frames that follow (assembling chunks, expanding
// run-length coded ones), answers pings and browse requests, and acknowledges
// the data-link datagrams that arrive on its data-link port. Everything that
// arrives is kept for the test to look at; misbehaviour (silence, late
// answers, malformed frames, closed links, dropped datagrams) is switched on
// by the test.
//
// Only loopback addresses from 127.0.0.2 up are used, for binding and as
// destinations, unless the configuration says the simulator runs inside a
// test network namespace (tests/support/NetNamespace.h); there, Start() must
// be called from NetNamespace::Run so its sockets are made in the namespace.
// Ports given as 0 are chosen by the system; the Get...Port() calls give the
// ports in use, so tests can run side by side.
//
// All calls are thread-safe. One thread of the simulator's own does all the
// socket work; Stop() (and the destructor) ends and joins it.
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "comms/DiscoMsg.h"

namespace routersim {

// The identity a router announces in its discovery record.
struct RouterIdentity {
    uint32_t serialNumber = 0x00012345;
    // 0: the low 24 bits of the address, as a router id is read from it.
    uint32_t routerId = 0;
    std::string workgroupName = "Sim workgroup";
    // 0: the CRC-32 of the name, as the workgroup identity is made.
    uint32_t workgroupId = 0;
    uint32_t version = 0x05010000; // 5.1.0.0, a version the program accepts
    std::string clusterMask = "255.255.255.0";
    std::string subnetMask = "255.0.0.0";
    std::string routerName = "Sim router";
    uint32_t bspFlags = 0;
    uint32_t discoFlags = 0;
};

struct Config {
    // The router's own address: every socket is bound to it and it is the
    // address its record declares.
    std::string address = "127.0.0.2";
    // Allow any address (the test runs the simulator in a network namespace).
    bool inNamespace = false;

    uint16_t tcpPort = 60002;      // the transport's listener
    uint16_t discoPort = 60000;    // discovery records, sent and received
    uint16_t dataLinkPort = 60004; // targeted data-link datagrams

    // Periodic discovery: every discoIntervalMs (0: only on demand) to
    // discoTarget:discoTargetPort.
    uint32_t discoIntervalMs = 0;
    std::string discoTarget;
    uint16_t discoTargetPort = 60000;
    // Answer a PC's record with the router's own, to the PC's address and this
    // port (0: the port the PC's record came from).
    bool answerPcRecords = true;
    uint16_t pcAnswerPort = 0;

    // The text protocol's internal queries that other servers relay (0: none).
    uint16_t textQueryPort = 0;

    // Acknowledgements go to the sender's address at this port (0: the port
    // the datagram came from; the program reads them on 60007 and 60004).
    uint16_t ackPort = 60007;

    RouterIdentity identity;
};

// One frame read from a TCP link.
struct ReceivedFrame {
    unsigned connection = 0;     // which accepted link, counted from 1
    std::vector<uint8_t> wire;   // as it arrived (network order, maybe coded)
    std::vector<uint8_t> bytes;  // expanded (network order); empty when expansion failed
    bool compressed = false;
    bool expandFailed = false;
    bool beforeHandshake = false; // arrived before the PC's record
    uint16_t command = 0xFFFF;    // 0xFFFF: no operation word
    uint16_t parameter = 0;

    bool IsDiscoRecord() const { return bytes.size() == CDiscoMsg::kSize && command == CDiscoMsg::kDiscoveryCommand; }
    // The expanded frame as host-order words.
    std::vector<uint32_t> Words() const;
};

struct ReceivedDatagram {
    std::string from;
    uint16_t fromPort = 0;
    std::vector<uint8_t> bytes;
    bool dropped = false;    // by the drop share: not acknowledged
    bool acknowledged = false;
    uint16_t seqNum = 0;
    uint32_t flags = 0;      // host order
    // The system message after the prefix, expanded (network order); empty
    // for an acknowledgement or a body that does not expand.
    std::vector<uint8_t> message;
    uint16_t command = 0xFFFF; // 0xFFFF: no operation word
    bool hasTimeStamp = false;
    uint32_t timeStamp = 0;
    unsigned Kind() const { return (flags >> 1) & 0x7; }
};

struct ReceivedRecord {
    std::string from;
    uint16_t fromPort = 0;
    std::vector<uint8_t> bytes;
    bool answered = false;
};

// What a browse reply carries. The reply is the request's payload, the prefix
// the requester prepared (addressed to the router id it names, with the reply
// operation it asks for), followed by the answering node's message: the
// request's address words (or these), a set-fields operation of the asked
// fields (or this; 116 with the field index for a variable-length field
// request), a data word, a time stamp and the data.
struct BrowseAnswer {
    bool answer = true;
    std::optional<std::vector<uint32_t>> addressWords; // host order, chain bits included
    std::optional<uint32_t> operation;
    std::vector<uint8_t> data;
    bool compress = false;
};

// One internal request relayed to the router over the text protocol.
struct ReceivedTextRequest {
    std::string from;
    uint16_t fromPort = 0;
    std::vector<uint8_t> bytes; // as it arrived
    uint16_t command = 0;
    uint16_t sequence = 0;
    uint8_t type = 0;
};

// How the router answers a raw internal request of one command: an internal
// reply (type 4, or 5 for an error) with the request's words, asking for the
// server's collection (bit 23), followed by the data; after the delay.
struct TextAnswer {
    bool error = false;
    std::vector<uint8_t> data;
    uint32_t delayMs = 0;
};

// A frame cut into chunks for sending: each chunk is sent after its pause.
struct Chunk {
    size_t bytes = 0;          // 0: the rest
    uint32_t pauseBeforeMs = 0;
};

// A router of the workgroup at the address that announces itself every 100 ms
// to target:targetPort with the program's own version, every port of its own
// chosen by the system.
Config AnnouncingRouter(const std::string& address, const std::string& target, uint16_t targetPort,
                        uint32_t serial, const std::string& workgroup);

class RouterSimulator {
public:
    explicit RouterSimulator(Config config);
    ~RouterSimulator();
    RouterSimulator(const RouterSimulator&) = delete;
    RouterSimulator& operator=(const RouterSimulator&) = delete;

    // Makes the sockets (on the calling thread) and starts the thread; false,
    // with Why(), when an address is refused or a socket cannot be made.
    bool Start();
    void Stop();
    std::string Why() const;

    uint16_t GetTcpPort() const { return m_TcpPort; }
    uint16_t GetDiscoPort() const { return m_DiscoPort; }
    uint16_t GetDataLinkPort() const { return m_DataLinkPort; }

    // ---- The router's record -----------------------------------------------
    CDiscoMsg GetRecord() const;
    void SetRecord(const CDiscoMsg& record);
    void ChangeRecord(const std::function<void(CDiscoMsg&)>& change);
    static CDiscoMsg MakeRecord(const RouterIdentity& identity, const std::string& address);

    // ---- Discovery ----------------------------------------------------------
    // Sends the record once now; false for a refused destination.
    bool SendRecordNow(const std::string& address, uint16_t port);
    // The same in the older generation's 344-byte form.
    bool SendOlderRecordNow(const std::string& address, uint16_t port);
    void SetDiscoInterval(uint32_t milliseconds);
    // Where the announcements go from now on (a PC that moved to another
    // address); false for an address the simulator may not send to.
    bool SetDiscoTarget(const std::string& address);
    std::vector<ReceivedRecord> ReceivedRecords() const;
    uint32_t RecordsSent() const;
    // The periodic records' rounds so far, those kept back while silent too.
    uint32_t DiscoRounds() const;

    // ---- TCP transport -------------------------------------------------------
    unsigned ConnectionsAccepted() const;
    unsigned OpenConnections() const;
    // Whether a PC record has arrived on a link; the latest such record.
    bool HandshakeDone() const;
    std::optional<CDiscoMsg> PcRecord() const;
    std::vector<ReceivedFrame> Frames() const;
    // Frames with the command (0xFFFF: all).
    std::vector<ReceivedFrame> FramesWithCommand(uint16_t command) const;
    unsigned BadHeaders() const;
    // The bytes read off the links so far.
    size_t LinkBytesRead() const;
    void SetBrowseAnswer(BrowseAnswer answer);
    // Sends to every open link, after the chunks' pauses, without waiting.
    void SendFrame(const std::vector<uint8_t>& wire, const std::vector<Chunk>& chunks = {});
    // A message given as host-order words: converted to network order (and
    // coded when compress is true and that makes it shorter), then sent.
    void SendMessage(const std::vector<uint32_t>& hostWords, bool compress = false,
                     const std::vector<Chunk>& chunks = {});
    // A header word claiming the length, followed by filler up to at most 16 bytes.
    void SendBadHeader(uint32_t claimedLength);
    void SendGarbage(const std::vector<uint8_t>& bytes) { SendFrame(bytes); }
    void CloseConnections();

    // ---- Data link ---------------------------------------------------------
    std::vector<ReceivedDatagram> Datagrams() const;
    // A share (0 to 1) of data datagrams is dropped, drawn from a generator
    // started from the seed, so a run is reproducible.
    void SetDropShare(double share, uint32_t seed);
    void SetAckDelay(uint32_t milliseconds);
    // The kind acknowledgements carry (1, or the not-for-me kinds 2 and 3).
    void SetAckKind(unsigned kind);

    // ---- Text protocol -------------------------------------------------------
    uint16_t GetTextQueryPort() const { return m_TextQueryPort; }
    // Requests of the command get the answer from now on; others get none.
    void SetTextAnswer(uint16_t command, TextAnswer answer);
    std::vector<ReceivedTextRequest> TextRequests() const;

    // ---- Misbehaviour --------------------------------------------------------
    // Silent: no records (periodic, answers, handshake) and no replies or acks.
    void SetSilent(bool silent);
    // Replies to pings, browse requests and PC records wait this long.
    void SetReplyDelay(uint32_t milliseconds);
    // While held, the replies on the links (pings, browse requests, the
    // record that opens a link) are kept; let go, they follow in order.
    void HoldReplies(bool held);

    // ---- Waiting -------------------------------------------------------------
    // Waits until the test's condition holds (checked after every change the
    // simulator's thread makes) or the time runs out; the last check's result.
    bool WaitFor(const std::function<bool()>& condition, std::chrono::milliseconds timeout);
    // Waits until every queued send has been made.
    bool WaitForSends(std::chrono::milliseconds timeout);

    // Builds the 16-byte prefix on the wire (for tests that send datagrams).
    static std::vector<uint8_t> MakePrefix(uint16_t seqNum, uint32_t flags, uint32_t sourceStored,
                                           uint32_t destinationStored);

private:
    struct Connection;
    using Clock = std::chrono::steady_clock;

    void Main();
    void Wake();
    bool AllowedAddress(const std::string& address) const;
    void Schedule(Clock::time_point when, std::function<void()> action);
    void RunDueActions();
    void AcceptLocked();
    void ReadConnectionLocked(Connection& connection);
    void FlushLocked(Connection& connection);
    void CloseLocked(Connection& connection);
    void HandleFrameLocked(Connection& connection, const std::vector<uint8_t>& wire);
    void AnswerLocked(unsigned connection, const std::vector<uint8_t>& frame, const std::vector<uint32_t>& words);
    void QueueOnLinkLocked(unsigned connection, const std::vector<uint8_t>& bytes, const std::vector<Chunk>& chunks);
    // A reply on the link: queued after the reply delay, or kept while held.
    void ReplyOnLinkLocked(unsigned connection, const std::vector<uint8_t>& bytes);
    void ReadDiscoLocked();
    void ReadDataLinkLocked();
    void ReadTextQueryLocked();
    bool SendRecordLocked(const std::string& address, uint16_t port);

    const Config m_Config;
    int m_Listener = -1;
    int m_Disco = -1;
    int m_DataLink = -1;
    int m_TextQuery = -1;
    int m_WakeRead = -1;
    int m_WakeWrite = -1;
    uint16_t m_TcpPort = 0;
    uint16_t m_DiscoPort = 0;
    uint16_t m_DataLinkPort = 0;
    uint16_t m_TextQueryPort = 0;

    mutable std::mutex m_Mutex;
    std::condition_variable m_Changed;
    std::thread m_Thread;
    bool m_Stop = false;
    bool m_Running = false;
    std::string m_Why;

    CDiscoMsg m_Record;
    uint32_t m_DiscoIntervalMs = 0;
    std::string m_DiscoTarget; // the announcements' address: the configured one until moved
    Clock::time_point m_NextDisco;
    uint32_t m_RecordsSent = 0;
    uint32_t m_DiscoRounds = 0;
    size_t m_LinkBytesRead = 0;
    std::vector<ReceivedRecord> m_Records;

    std::vector<std::unique_ptr<Connection>> m_Connections;
    unsigned m_Accepted = 0;
    std::optional<CDiscoMsg> m_PcRecord;
    std::vector<ReceivedFrame> m_Frames;
    unsigned m_BadHeaders = 0;
    BrowseAnswer m_BrowseAnswer;

    std::vector<ReceivedDatagram> m_Datagrams;
    double m_DropShare = 0.0;
    std::mt19937 m_Random{1};
    uint32_t m_AckDelayMs = 0;
    unsigned m_AckKind = 1;

    std::map<uint16_t, TextAnswer> m_TextAnswers;
    std::vector<ReceivedTextRequest> m_TextRequests;

    bool m_Silent = false;
    uint32_t m_ReplyDelayMs = 0;
    bool m_HoldReplies = false;
    std::vector<std::pair<unsigned, std::vector<uint8_t>>> m_HeldReplies;

    std::multimap<Clock::time_point, std::function<void()>> m_Actions;
};

} // namespace routersim
