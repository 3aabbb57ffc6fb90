// The program: the floors are connected first, then the application object
// starts, runs its message loop and ends in order.
#include "comms/FirewallChecker.h"
#include "model/MaxSequenceDepth.h"
#include "settings/UserNotification.h"
#include "startup/ProcessServices.h"
#include "system/RootFactory.h"
#include "ui/kit/ProgramPictureResources.h"
#include "ui/shell/PantrelApp.h"

int main(int argc, char** argv)
{
    InstallProcessServices();
    SetRootsStartDiscovery(true);
    // The notification store asks the firewall check through these before it raises a firewall warning.
    InstallFirewallCheckHooks(GetUserNotifications());
    // Glyphs, toolbar icons and identify pictures are loaded by resource number from here on.
    ProgramPictureResources pictures(ProgramPictureResources::ProgramFolder());
    SetPictureResources(&pictures);
    CPantrelApp app(argc, argv);
    // Read once, before the application initialises: a changed entry counts from the next start.
    LoadMaxSequenceDepth();
    int result = 0;
    if (app.InitInstance())
        result = CPantrelApp::exec();
    app.ExitInstance();
    SetPictureResources(nullptr);
    return result;
}
