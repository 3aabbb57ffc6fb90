#include "ui/kit/DlgFirmwareUpgradeModel.h"

#include <array>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <system_error>

#include "comms/Disco.h"
#include "comms/DiscoMsg.h"
#include "foundation/CSLockGuard.h"
#include "foundation/Diagnostics.h"
#include "foundation/IPv4.h"
#include "model/XNode.h"
#include "system/XDomain.h"
#include "transfer/MyFTP.h"
#include "transfer/RouterFtpPasswords.h"

namespace fs = std::filesystem;

namespace {

constexpr uint32_t kWaitingText = 3383;
constexpr uint32_t kSendingText = 3384;
constexpr uint32_t kDoneText = 3385;
constexpr uint32_t kCancelledText = 3386;
constexpr uint32_t kGoneText = 3387;
constexpr uint32_t kNotToldText = 3388;

void PutLittle(std::string& bytes, uint32_t value)
{
    for (int shift = 0; shift < 32; shift += 8)
        bytes += static_cast<char>((value >> shift) & 0xFF);
}

uint32_t FailureText(CMyFTP::Result result)
{
    switch (result) {
    case CMyFTP::Result::LoginRefused: return 3368;
    case CMyFTP::Result::ConnectionRefused: return 3369;
    case CMyFTP::Result::NoAnswer: return 3370;
    case CMyFTP::Result::LocalFileFailed: return 3379;
    case CMyFTP::Result::Cancelled: return kCancelledText;
    default: return 3371;
    }
}

bool SendThroughDiscovery(CDiscoMsg& record)
{
    errno = 0;
    if (GetDisco().SendOnTo(record.Bytes(), CDiscoMsg::kSize, IPv4(NetU32::FromOctets(255, 255, 255, 255))))
        return true;
    DIAG_LOG(DF_DISCO, DL_ERROR, 0, "Failed to send disco configuration message: E=%d", errno);
    return false;
}

} // namespace

CDlgFirmwareUpgradeModel::CDlgFirmwareUpgradeModel(const std::vector<CXNode*>& routers, SendRecord send)
    : m_send(send ? std::move(send) : SendRecord(SendThroughDiscovery))
{
    CCSLockGuard guard(&CXNode::GetGlobalLock(), "CDlgFirmwareUpgrade::CDlgFirmwareUpgrade");
    for (CXNode* node : routers) {
        auto* router = IsNodeAlive(node) != nullptr ? dynamic_cast<CXDomain*>(node) : nullptr;
        if (router == nullptr)
            continue;
        const CDiscoMsg record = router->CopyDiscoMsg();
        Row row;
        row.node = node;
        row.address = record.GetIPv4Address().Get();
        row.name = record.GetWorkgroupName();
        row.version = record.GetAppVersion().ToString();
        row.textId = kWaitingText;
        m_rows.push_back(row);
    }
}

std::string CDlgFirmwareUpgradeModel::BootHeader(uint32_t imageLength)
{
    std::string header;
    PutLittle(header, 36);
    PutLittle(header, 36);
    header.append("bootHdr\0\0", 9);
    PutLittle(header, 0);
    PutLittle(header, 1);
    PutLittle(header, 0x4000);
    PutLittle(header, imageLength);
    return header;
}

CDlgFirmwareUpgradeModel::FileCheck CDlgFirmwareUpgradeModel::CheckFile(const std::string& path)
{
    std::error_code error;
    if (path.empty() || !fs::exists(path, error))
        return FileCheck::Missing;
    if (!fs::is_regular_file(path, error))
        return FileCheck::Unreadable;
    const uint64_t size = fs::file_size(path, error);
    if (error)
        return FileCheck::Unreadable;
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return FileCheck::Unreadable;
    if (size == 0)
        return FileCheck::Empty;
    if (size > kMaxFileBytes)
        return FileCheck::TooLarge;
    std::array<char, kBootHeaderSize> header{};
    if (size <= kBootHeaderSize || !in.read(header.data(), header.size()))
        return FileCheck::NotFlashable;
    const std::string expected = BootHeader(static_cast<uint32_t>(size - kBootHeaderSize));
    return std::memcmp(header.data(), expected.data(), kBootHeaderSize) == 0 ? FileCheck::Ok
                                                                            : FileCheck::NotFlashable;
}

uint32_t CDlgFirmwareUpgradeModel::FileCheckTextId(FileCheck check)
{
    switch (check) {
    case FileCheck::Ok: return 0;
    case FileCheck::Missing: return 3378;
    case FileCheck::Unreadable: return 3379;
    case FileCheck::Empty: return 3380;
    case FileCheck::TooLarge: return 3381;
    case FileCheck::NotFlashable: return 3382;
    }
    return 3382;
}

CDlgFirmwareUpgradeModel::FileCheck CDlgFirmwareUpgradeModel::SetFile(const std::string& path)
{
    const FileCheck check = CheckFile(path);
    if (!m_started)
        m_file = check == FileCheck::Ok ? path : std::string();
    return check;
}

void CDlgFirmwareUpgradeModel::SetState(size_t index, State state, uint32_t textId)
{
    std::lock_guard guard(m_mutex);
    m_rows[index].state = state;
    m_rows[index].textId = textId;
}

void CDlgFirmwareUpgradeModel::CancelWaiting()
{
    std::lock_guard guard(m_mutex);
    for (Row& row : m_rows) {
        if (row.state == State::Waiting) {
            row.state = State::Cancelled;
            row.textId = kCancelledText;
        }
    }
}

bool CDlgFirmwareUpgradeModel::UpgradeNextRouter()
{
    if (m_file.empty())
        return false;
    m_started = true;
    if (m_cancel) {
        CancelWaiting();
        return false;
    }
    size_t index = 0;
    CXNode* node = nullptr;
    {
        std::lock_guard guard(m_mutex);
        while (index < m_rows.size() && m_rows[index].state != State::Waiting)
            ++index;
        if (index == m_rows.size())
            return false;
        node = m_rows[index].node;
        m_rows[index].state = State::Sending;
        m_rows[index].textId = kSendingText;
    }
    // The record as discovery has it now: the router may have changed its
    // address or firmware since the list was made.
    CDiscoMsg record;
    {
        CCSLockGuard guard(&CXNode::GetGlobalLock(), "CDlgFirmwareUpgrade::UpgradeNextRouter");
        const auto* router = IsNodeAlive(node) != nullptr ? dynamic_cast<const CXDomain*>(node) : nullptr;
        if (router == nullptr) {
            SetState(index, State::Failed, kGoneText);
            return true;
        }
        record = router->CopyDiscoMsg();
    }
    const std::string host = IPv4Text(record.GetIPv4Address());
    CMyFTP ftp;
    ftp.SetCancelFlag(&m_cancel);
    CMyFTP::Endpoint endpoint;
    endpoint.address = record.GetIPv4Address().Get();
    endpoint.port = m_port;
    endpoint.password = CRouterFtpPasswords::ForVersion(record.GetAppVersion().Stored());
    endpoint.router = node;
    CMyFTP::Result result = ftp.Connect(endpoint);
    if (result == CMyFTP::Result::Done)
        result = ftp.Upload(m_file, std::string(kRemoteFolder) + "/" + fs::path(m_file).filename().string());
    ftp.Disconnect();
    if (result != CMyFTP::Result::Done) {
        DIAG_LOG(DF_FTP, DL_WARNING, 0, "CDlgFirmwareUpgrade::UpgradeNextRouter %s: %s", host.c_str(),
                 CMyFTP::ResultName(result));
        SetState(index, result == CMyFTP::Result::Cancelled ? State::Cancelled : State::Failed, FailureText(result));
        return true;
    }
    record.SetCommand(kRestartWithBootLoader);
    if (!m_send(record)) {
        SetState(index, State::Failed, kNotToldText);
        return true;
    }
    {
        // Shown offline until discovery hears from it again.
        CCSLockGuard guard(&CXNode::GetGlobalLock(), "CDlgFirmwareUpgrade::UpgradeNextRouter");
        if (IsNodeAlive(node) != nullptr) {
            if (auto* router = dynamic_cast<CXDomain*>(node))
                router->SetIntegrity(0);
        }
    }
    DIAG_LOG(DF_FTP, DL_INFO, 0, "CDlgFirmwareUpgrade::UpgradeNextRouter %s: firmware sent, restart requested",
             host.c_str());
    SetState(index, State::Done, kDoneText);
    return true;
}

std::vector<CDlgFirmwareUpgradeModel::Row> CDlgFirmwareUpgradeModel::Rows() const
{
    std::lock_guard guard(m_mutex);
    return m_rows;
}

size_t CDlgFirmwareUpgradeModel::CountIn(State state) const
{
    std::lock_guard guard(m_mutex);
    size_t count = 0;
    for (const Row& row : m_rows)
        count += row.state == state ? 1 : 0;
    return count;
}
