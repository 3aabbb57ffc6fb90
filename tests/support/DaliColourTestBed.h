#pragma once
// The fixture of the colour-load tests: a colour load (with a catalogue record
// of its own) on a DALI subnet of the small device tree, the recording stand-in
// of the subnet's line engine, and the lighting messages the tests send it.
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "devices/DaliColourDE.h"
#include "foundation/DiagnosticsTypes.h"
#include "model/records/DaliDeviceProductInfo.h"
#include "tests/support/DeviceTestBed.h"
#include "tests/support/StandInNodes.h"

namespace colourtest {

constexpr uint32_t kColourSubFamily = 91;
constexpr uint32_t kColourLoadId = 3;

// A colour load's catalogue record: three primaries and 153.5..370.5 mirek
// unless told otherwise.
std::unique_ptr<CDaliDeviceProductInfo> ColourProduct();
std::unique_ptr<CDaliDeviceProductInfo> ColourProduct(const std::vector<ColourPoint>& primaries, double coolestMirek,
                                                      double warmestMirek);

// A DALI subnet node of the tree: the device's parent, which its DALI devices
// ask for the line engine, recording what they ask of it.
class DaliSubnetNode : public standin::Branch, public devicetest::FakeDaliSubnet {
public:
    explicit DaliSubnetNode(uint32_t id) : standin::Branch(id, standin::kDaliSubnetKind) {}
};

// Lets the lighting and query features through at the detail level, where
// the colour load logs, for as long as it lives.
class DetailLog {
public:
    DetailLog();
    ~DetailLog();
    DetailLog(const DetailLog&) = delete;
    DetailLog& operator=(const DetailLog&) = delete;

private:
    std::vector<std::pair<uint32_t, DiagnosticsFeatureEntry>> m_saved;
};

class ColourTestBed {
public:
    explicit ColourTestBed(std::unique_ptr<CDaliDeviceProductInfo> product = ColourProduct());
    ~ColourTestBed();
    ColourTestBed(const ColourTestBed&) = delete;
    ColourTestBed& operator=(const ColourTestBed&) = delete;

    // The 184 bytes of the colour field.
    std::vector<uint8_t> ColourField() const;
    std::vector<standin::CapturedMessage>& Sent() { return tree.Sent(); }

    // Lighting messages to the load through its router.
    void DirectLevel(uint16_t level, const ColourValue* colour);
    void CallScene(uint16_t scene);
    void StoreScene(uint16_t scene, uint16_t level, const ColourValue* colour);
    void StoreFromPending(uint16_t scene);
    void StoreCurrent(uint16_t scene);

    std::unique_ptr<CDaliDeviceProductInfo> product;
    bool registered; // the stand-in kinds, before the tree is built
    DetailLog detail;
    ManualClock clock;
    standin::StandInTree tree;
    DaliSubnetNode* subnet = nullptr;
    CDaliColourDE* colour = nullptr;

private:
    void Deliver(uint16_t command, uint16_t parameter, uint32_t data, const ColourValue* colour);
};

// A colour load as the node factory builds it after the node classes are
// registered; the factory's products are the built-in table's.
std::unique_ptr<CXNode> CreateRegisteredColourLoad(uint32_t id);

} // namespace colourtest
