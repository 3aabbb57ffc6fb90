#include "ui/shell/AutomationServer.h"

#include "foundation/Diagnostics.h"
#include "opc/AutomationBus.h"

CAutomationServer::CAutomationServer(IServerSteps& server, IAutomationBus* bus) : m_Server(server), m_pBus(bus) {}

int CAutomationServer::Start(const std::vector<std::string>& arguments)
{
    if (!m_Server.InitTrace()) {
        DIAG_LOG(DF_UI, DL_ERROR, 0, "OPC Server initialization failure!");
        return kTraceFailed;
    }
    m_bTrace = true;
    if (!m_Server.InitToolkitEntry()) {
        m_Server.ReleaseTrace();
        m_bTrace = false;
        DIAG_LOG(DF_UI, DL_ERROR, 0, "OPC Toolkit preparation failure!");
        return kToolkitFailed;
    }
    m_bToolkit = true;
    const std::string first = arguments.size() > 1 ? arguments[1] : std::string();
    if (m_Server.ProcessCommandLine(first) != 0) {
        // A registration run: registered or unregistered, the program ends.
        return kRegistrationDone;
    }
    if (m_Server.CreateRequestList())
        (void)m_Server.Start();
    // Without the session bus the program still runs; the bus side has
    // logged why it could not start.
    if (m_pBus != nullptr)
        m_bBusStarted = m_pBus->Start();
    return kGoOn;
}

void CAutomationServer::Stop()
{
    // The server stops while the bus side is still up, so its clients hear
    // of it and can let go; a request entered after that is answered at once.
    if (m_bTrace)
        m_Server.Stop();
    if (m_bBusStarted && m_pBus != nullptr)
        m_pBus->Stop();
    m_bBusStarted = false;
    if (!m_bTrace)
        return;
    m_Server.RemovePublicGroups();
    if (m_bToolkit)
        m_Server.ReleaseToolkitEntry();
    m_Server.ReleaseTrace();
    m_bToolkit = false;
    m_bTrace = false;
}
