/*
 * Forwards the server steps defined here to the object GetOpcServerApp() returns and hands back
 * its results unchanged. The class keeps no state of its own and checks no order, so whoever
 * drives the steps must call them in the right sequence.
 */
#include "ui/shell/OpcServerSteps.h"

#include "opc/OpcServerApp.h"

bool COpcServerSteps::InitTrace()
{
    return GetOpcServerApp().InitTrace();
}

int COpcServerSteps::ProcessCommandLine(const std::string& firstArgument)
{
    return GetOpcServerApp().ProcessCommandLine(firstArgument);
}

bool COpcServerSteps::CreateRequestList()
{
    return GetOpcServerApp().CreateRequestList();
}

bool COpcServerSteps::Start()
{
    return GetOpcServerApp().Start();
}

void COpcServerSteps::Stop()
{
    GetOpcServerApp().Stop();
}

void COpcServerSteps::RemovePublicGroups()
{
    GetOpcServerApp().RemovePublicGroups();
}

void COpcServerSteps::ReleaseTrace()
{
    GetOpcServerApp().ReleaseTrace();
}

void COpcServerSteps::SetAddressSpaceChanged()
{
    GetOpcServerApp().SetAddressSpaceChanged();
}

void COpcServerSteps::ClearAddressSpaceChanged()
{
    GetOpcServerApp().ClearAddressSpaceChanged();
}
