/*
 * Installs the hooks between floors, the system's before the devices'.
 */
#include "startup/ProcessServices.h"

#include "devices/DeviceServices.h"
#include "system/SystemServices.h"

void InstallProcessServices()
{
    InstallSystemServices();
    InstallDeviceServices();
}
