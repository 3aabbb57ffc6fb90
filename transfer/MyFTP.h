#pragma once
// The router FTP client: one logged-in connection to a router's FTP service
// through which files are sent, fetched and listed. Every step is bounded in
// time (connect, server-reply and low-speed limits) and can be cancelled;
// the password goes to the service only: it is never logged, never part of a
// URL and never on a command line. One object belongs to one thread at a time.
//
// Remote paths are relative to the folder the login lands in; a remote name
// may hold blanks and commas (the router's region names, such as
// "memory.bin 50000000,00010000", reach the service unchanged).
#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

#include "transfer/CurlEasy.h"

class CXNode;

class CMyFTP {
public:
    enum class Result {
        Done,
        LoginRefused,      // the router refused the user name or the password
        ConnectionRefused, // the router refused the connection or closed it at once
        NoAnswer,          // nothing answered at the address in time
        TransferFailed,    // logged in, but the file could not be sent, fetched or listed
        LocalFileFailed,   // the local file could not be read or written
        Cancelled,         // the cancel flag was raised
        NotConnected,      // Connect did not succeed before
    };

    struct Endpoint {
        uint32_t address = 0; // IPv4, host order
        uint16_t port = 21;
        std::string user = "Brenik";
        // Empty: chosen by the router's firmware (ConnectBand).
        std::string password;
        // The router's node, whose discovery record gives its firmware; null
        // or gone: the password of the current routers.
        const CXNode* router = nullptr;
    };

    struct Limits {
        long connectMs = 15000;      // to open the connection and log in
        long responseSeconds = 60;   // for each reply of the service
        long lowSpeedSeconds = 30;   // a transfer that moves nothing this long ends
    };

    CMyFTP();
    ~CMyFTP();
    CMyFTP(const CMyFTP&) = delete;
    CMyFTP& operator=(const CMyFTP&) = delete;

    void SetLimits(const Limits& limits) { m_limits = limits; }
    // While the flag is true, every step ends within about a second with Cancelled.
    void SetCancelFlag(const std::atomic<bool>* cancel) { m_cancel = cancel; }

    // Opens the connection and logs in; the password is the endpoint's own or,
    // without one, the one of the band ConnectBand gives.
    Result Connect(const Endpoint& endpoint);
    // Sends the local file to the remote path, making the remote folders it names.
    Result Upload(const std::string& localPath, const std::string& remotePath);
    // Fetches the remote name into the local file. The data goes to a
    // temporary file beside it that takes the local name only when the whole
    // file came: a failed fetch leaves the local file as it was.
    Result Download(const std::string& remoteName, const std::string& localPath);
    // The names in the remote folder ("" for the login folder), in the
    // service's order; at most kMaxListingBytes of listing.
    Result List(const std::string& remoteFolder, std::vector<std::string>& names);
    // Closes the connection (also done by the destructor).
    void Disconnect();

    bool IsConnected() const { return m_connected; }
    // What the last failed step reported, for log lines and messages; holds no password.
    const std::string& LastError() const { return m_lastError; }

    // The password band (9, 10 or 11) a connection without a password of its
    // own uses: 11, or, while the router's node is registered, the band of its
    // firmware when that is 4.2.x or 4.3.x to 4.x. Takes the global system lock.
    static unsigned ConnectBand(const CXNode* router);
    // A short English name of the result, for log lines.
    static const char* ResultName(Result result);
    // The result of a libcurl code: during the login (connecting true) any
    // other failure is the service refusing, afterwards a failed transfer.
    // osErrno: the system's error of a failed connect; reply: the service's
    // last reply code (421: the service closes the connection).
    static Result Classify(int code, long osErrno, long reply, bool connecting);

    static constexpr size_t kMaxListingBytes = 1024 * 1024;

private:
    // Resets the handle to the connection's own options, keeping the connection.
    bool Prepare(const std::string& url);
    Result Perform(const char* step, const std::string& what, bool connecting);
    std::string Url(const std::string& remotePath) const;

    curleasy::CurlHandle m_curl;
    char m_errorBuffer[256] = {};
    std::string m_base; // "ftp://a.b.c.d:port/"
    std::string m_host; // for log lines
    std::string m_user;
    std::string m_password;
    Limits m_limits;
    const std::atomic<bool>* m_cancel = nullptr;
    bool m_connected = false;
    std::string m_lastError;
};
