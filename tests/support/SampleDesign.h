#pragma once
// The sample design and larger generated designs, built from the program's own
// nodes through the node factory and saved with the design-file manager.
//
// resources/designs/Sample.tessary is WriteSampleDesign's output; a test checks
// that the shipped file still equals what it makes (apart from time stamps).
// After a change of the sample or of the writer, run from the source folder:
//   system_tests --gtest_also_run_disabled_tests --gtest_filter='*WriteSampleDesign'
//
// Every name, address and serial number in the sample is invented sample data,
// on the documentation network 192.0.2.0/24.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "foundation/IPv4.h"

class CProductId;
class CSysXRoot;
class CXDomain;
class CXNode;
class CXParent;

namespace sampledesign {

constexpr const char* kWorkgroupName = "Sample";
// 192.0.2.1: the computer the design belongs to (its local domain).
constexpr uint32_t kDesignAddress = 0xC0000201;
// The routers are 192.0.2.10, 192.0.2.11, ...
constexpr uint32_t kFirstRouterAddress = 0xC000020A;
constexpr uint32_t kNetmask = 0xFFFFFF00;
// The ids of the sample's logic nodes in their containers.
constexpr uint32_t kSampleGroups[] = {1, 2};
// Routing entries stand above the two built-in entries at 0 and 1.
constexpr uint32_t kSampleEntryId = 2;
constexpr uint32_t kSampleRedirectId = 4;
constexpr uint32_t kSampleFixedLightId = 6;
// A Light-over-Time entry: the corridor's day curve of levels and colours.
constexpr uint32_t kSampleLoTId = 12;
constexpr const char* kSampleLoTName = "Sample corridor day curve";
constexpr uint32_t kSampleScheduleId = 2; // after the two built-in schedules
constexpr uint32_t kSampleConditionId = 1;

// The shape of a generated design. The local domain has the four logic
// containers, every router its groups container; the first routersWithLines
// routers have their DALI lines (child ids from 0), each line devicesPerLine
// devices (ids from 0).
struct Shape {
    uint32_t routers;
    uint32_t routersWithLines;
    uint32_t daliLinesPerRouter;
    uint32_t devicesPerLine;
    // The two groups, a routing entry, a schedule and a condition with one term
    // in the local domain, and the groups' records in the first router.
    bool withLogic;
    // Channels of a DMX line after the first router's DALI lines (none without).
    uint32_t dmxChannels = 0;
    // The first line of the first router also has one control device of each
    // built-in panel and sensor kind, with its keys (short addresses from 40).
    bool withControls = false;
    // An RVox bus after the DMX line, with a universal dimmer, a relay and a
    // sine-wave dimmer on its channels 0 to 2.
    bool withRVox = false;
};

// Two routers, the first with one DALI line of seven devices (two LED
// drivers, a colour load with three primaries, the built-in model load, an
// emergency unit, a dimmer and a fluorescent ballast) and ten control devices
// (a multisensor, a rotary, a dual slider, a button panel, a control panel,
// two input units, a Ravik panel, a Travl keypad and an EnOcean gateway), a
// DMX line of three channels, an RVox bus of three channels, and the logic.
constexpr Shape kSampleShape{2, 1, 1, 7, true, 3, true, true};
// The channels of the sample's RVox bus, in channel order.
constexpr uint32_t kSampleRVoxChannels = 3;
// The control devices of the first line of the first router, with withControls.
constexpr uint32_t kSampleControlCount = 10;
// The devices of the first router's first line.
constexpr uint32_t FirstLineDeviceCount(const Shape& shape)
{
    return shape.devicesPerLine + (shape.withControls ? kSampleControlCount : 0);
}
// The benchmarks' large design: 64 routers, each with 4 DALI lines of 64 devices.
constexpr Shape kLargeShape{64, 64, 4, 64, true};

// The process-wide factory from the built-in product table alone: the common
// data folder (the products folder's parent) is pointed at the empty folder
// given, so that no catalogue or device-description file is read.
// The process-wide local node is given its record from the new table.
void LoadBuiltInProducts(const std::string& emptyDataFolder);
// Empties the factory again; the local node forgets its record with it.
void UnloadProducts();

// A node of the product made by the factory with its defaults, placed at the
// id (named unless the name is empty); null when it could not be made or placed.
CXNode* Place(CXParent& parent, const CProductId& product, uint32_t id, const std::string& name);
// Router index of the sample's workgroup, at kFirstRouterAddress + index; null on failure.
CXDomain* AddRouter(CSysXRoot& root, uint32_t index);

// The shell's application root for the sample's workgroup on kDesignAddress,
// made by the root factory, into which a design file is then loaded; null on failure.
CSysXRoot* CreateSampleAppRoot();

// An empty design: a root of the design form with its local domain at kDesignAddress.
std::unique_ptr<CSysXRoot> NewDesignRoot();
// The same for a root made by the caller (of a class of its own, built as a
// root of sub-family 1 with the factory's record).
void PrepareDesignRoot(CSysXRoot& root);

// Fills an empty design (NewDesignRoot) with routers, DALI lines, devices and,
// with withLogic, the logic. False when a node could not be made or placed.
bool BuildDesign(CSysXRoot& root, const Shape& shape);

// The devices of a design: the children of its DALI lines, in tree order.
std::vector<CXNode*> LineDevices(CXNode* node);

// The sample (kSampleShape) saved to path; false on failure.
bool WriteSampleDesign(const std::string& path);

// The shipped sample, found beside the test and benchmark programs.
std::string ShippedSamplePath();

} // namespace sampledesign
