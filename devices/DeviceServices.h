#pragma once
// The device floor's share of the start-up: what the node core asks of the
// DALI devices and their keys (the random address that tells the channels of
// one device apart when design and live trees are matched), and the group
// table through which the devices of a 4.2x design name their groups.
// Called by InstallProcessServices; calling it again changes nothing.
void InstallDeviceServices();
