#pragma once
// The field layouts of the node classes. Classes not named here use their
// base class's layout.
#include "model/NodeLayout.h"

extern const NodeLayout kContainerLayout;        // CDiagnostics, CHistoryBaseDE, CWorkgroup, CXGroups, CXEvents, CConditions, CDisco
extern const NodeLayout kEventLayout;            // routing and schedule entries (CXEventBase)
extern const NodeLayout kSysXRootLayout;
extern const NodeLayout kXDomainLayout;
extern const NodeLayout kConditionLayout;
extern const NodeLayout kConditionTermLayout;
extern const NodeLayout kSchedulerLayout;
extern const NodeLayout kXGroupLayout;
extern const NodeLayout kDaliSubnetLayout;
extern const NodeLayout kRVoxSubnetLayout;
extern const NodeLayout kDMXSubnetLayout;
extern const NodeLayout kLumivexKeyLayout;
extern const NodeLayout kLoadIntDELayout;        // DALI loads except CDaliColourDE
extern const NodeLayout kDaliColourDELayout;
extern const NodeLayout kDMXDELayout;
extern const NodeLayout kRVoxDELayout;
extern const NodeLayout kControlDeviceLayout;    // CMSensorDE, C617DE, CLumivexControlDE(_DDP), CorvantisDE, CInputUnit358DE, CRavikDE, CTravlDE
extern const NodeLayout kControlDevice128Layout; // CRotaryDE, CSliderDE, CButtonDE, CMiniInputUnitDE
extern const NodeLayout kEnOceanControlLayout;
extern const NodeLayout kEnOceanGatewayLayout;
extern const NodeLayout kUnrecDELayout;
