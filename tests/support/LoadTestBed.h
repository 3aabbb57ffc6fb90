#pragma once
// The fixture of the DALI load tests: a DALI line node that records what its
// loads ask of the line engine (the recording subnet stand-in, reached as the
// loads' parent), under a router of a tree whose root keeps what the nodes
// send, with a clock that stands still, and catalogue records of DALI loads
// with a chosen physical minimum, power loading, lamp count and load rating.
#include <cstdint>
#include <memory>
#include <vector>

#include "foundation/DiagnosticsTypes.h"
#include "model/records/DaliDeviceProductInfo.h"
#include "tests/support/DeviceTestBed.h"
#include "tests/support/LogCapture.h"
#include "tests/support/ManualClock.h"
#include "tests/support/StandInNodes.h"

namespace loadtest {

// A DALI subnet node: a parent that holds any kind and records the line work.
class RecordingDaliLine : public standin::Branch, public devicetest::FakeDaliSubnet {
public:
    explicit RecordingDaliLine(uint32_t id) : standin::Branch(id, standin::kDaliSubnetKind) {}
};

// While it lives, the feature of the feature word logs up to the detail level
// with every sub-feature, so that a test sees the load's own log lines.
class DetailLog {
public:
    explicit DetailLog(uint32_t featureWord);
    ~DetailLog();
    DetailLog(const DetailLog&) = delete;
    DetailLog& operator=(const DetailLog&) = delete;

private:
    uint32_t m_Feature;
    DiagnosticsFeatureEntry m_Saved;
};

struct LoadProduct {
    double powerLoadingWatts = 0.0;
    int32_t physicalMinimum = 85;
    int32_t lampCount = 1;
    double loadRating = 0.0;
};

// A catalogue record of a DALI load of the sub-family (family 21).
std::unique_ptr<CDaliDeviceProductInfo> MakeLoadProduct(uint32_t subFamily, const LoadProduct& product = {});

class LoadTestBed {
public:
    LoadTestBed();
    ~LoadTestBed();

    // A load of the class on the line at the short address, with a record of
    // its sub-family that the bed keeps; its defaults are set.
    template <class Load>
    Load* Add(uint32_t subFamily, uint32_t shortAddress, const LoadProduct& product = {}, bool defaults = true)
    {
        products.push_back(MakeLoadProduct(subFamily, product));
        Load* load = tree.Add(line, std::make_unique<Load>(subFamily, shortAddress, products.back().get()));
        if (defaults) {
            load->SetDefaults(0);
            load->SetE2Defaults();
            load->ClearModified();
        }
        return load;
    }

    // The log is captured before any node is built, so that the writer the
    // nodes build starts with the test filters.
    bool logCaptured = (CaptureLog(), true);
    ManualClock clock;
    // The stand-in records before the tree, whose router is built from them.
    bool productsRegistered = (standin::RegisterStandInProducts(), true);
    // Before the tree: the loads point to their records until the tree has gone.
    std::vector<std::unique_ptr<CDaliDeviceProductInfo>> products;
    standin::StandInTree tree;
    RecordingDaliLine* line = nullptr;
};

} // namespace loadtest
