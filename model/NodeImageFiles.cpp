#include "model/NodeImageFiles.h"

#include <algorithm>
#include <filesystem>

#include "foundation/Diagnostics.h"
#include "foundation/tables/TableCheck.h"
#include "platform/ProgramFolder.h"

namespace {

#include "model/sample/NodeImageModelRows.inc"

constexpr const char* kNotSupplied = "Image Not Supplied\\Image Not Supplied {0}.png";

constexpr const char* kSizePlaceholder = "{0}";

} // namespace

// Rows that share a text all stay: dropping one would move every later index.
const char* const kNodeImageFiles[kNodeImageFileCount] = TABLE_ROWS(kNodeImageFiles,
    "System\\System {0}.png", // 0
    "Cluster\\Cluster {0}.png", // 1
    "Group\\Group {0}.png", // 2
    "Group\\Ungrouped {0}.png", // 3
    "Group\\Broadcast {0}.png", // 4
    "Routings\\Routings {0}.png", // 5
    "Routings\\Scene Condition {0}.png", // 6
    "Routings\\Redirect {0}.png", // 7
    "Routings\\Scene Link {0}.png", // 8
    "Routings\\PIR {0}.png", // 9
    "Routings\\Constant Light {0}.png", // 10
    "Routings\\Constant Light Open Loop {0}.png", // 11
    "Routings\\Light Over Time {0}.png", // 12
    "Routings\\Sun Tracking {0}.png", // 13
    "Routings\\Blinds Control {0}.png", // 14
    "Routings\\Scene Triggered Ethernet Output {0}.png", // 15
    "Schedules\\Scheduler {0}.png", // 16
    "Schedules\\Scheduled Scene Recall {0}.png", // 17
    "Schedules\\Scheduled Daylight Savings Enable {0}.png", // 18
    "Schedules\\Scheduled Daylight Savings Disable {0}.png", // 19
    "Schedules\\Scheduled Emergency Function Test {0}.png", // 20
    "Schedules\\Scheduled Emergency Duration Test {0}.png", // 21
    "Schedules\\Scheduled Ethernet Output {0}.png", // 22
    "Conditions\\Conditions {0}.png", // 23
    "Conditions\\AND {0}.png", // 24
    "Conditions\\OR {0}.png", // 25
    "Conditions\\NAND {0}.png", // 26
    "Conditions\\NOR {0}.png", // 27
    "Conditions\\Always {0}.png", // 28
    "Terms\\Time Range {0}.png", // 29
    "Terms\\Annual Date Range {0}.png", // 30
    "Terms\\Date Range {0}.png", // 31
    "Terms\\Day and Month {0}.png", // 32
    "Terms\\Days of the Week {0}.png", // 33
    "Terms\\Analogue Input {0}.png", // 34
    "Terms\\Digital Input {0}.png", // 35
    "Terms\\Last Scene in Block {0}.png", // 36
    "Terms\\Condition Reference {0}.png", // 37
    "Terms\\Light Level {0}.png", // 38
    kImageRouterModel1, // 39
    kImageRouterModel2, // 40
    kImageRouterModel3, // 41
    "Client\\Client {0}.png", // 42
    kImageLcdPanel, // 43
    "DALI Subnet\\DALI Subnet {0}.png", // 44
    "Vistrel Subnet\\Vistrel Subnet {0}.png", // 45
    "DMX Subnet\\DMX Subnet {0}.png", // 46
    "Sine Wave Dimmer\\Sine Wave Dimmer {0}.png", // 47
    "Amb\\Amb {0}.png", // 48
    "SCR Dimmer\\SCR Dimmer {0}.png", // 49
    "1-10 Output\\1-10 Output {0}.png", // 50
    "Transistor Dimmer\\Transistor Dimmer {0}.png", // 51
    "Trailing Edge Dimmer\\Trailing Edge Dimmer {0}.png", // 52
    "Relay\\Relay {0}.png", // 53
    kNotSupplied, // 54
    kNotSupplied, // 55
    kNotSupplied, // 56
    "Fluorescent Ballast\\Fluorescent Ballast {0}.png", // 57
    "DALI\\DALI {0}.png", // 58
    kNotSupplied, // 59
    kImageRelayUnit, // 60
    kNotSupplied, // 61
    "DALI\\DALI {0}.png", // 62
    kNotSupplied, // 63
    kNotSupplied, // 64
    kNotSupplied, // 65
    kImageBlindsControllerUnit, // 66
    kNotSupplied, // 67
    kNotSupplied, // 68
    "Emergency\\emergency {0}.png", // 69
    "LED\\LED {0}.png", // 70
    "Colour\\Colour {0}.png", // 71
    "CT\\CT {0}.png", // 72
    kImageKeypadRange1Model1, // 73
    kImageKeypadRange1Model2, // 74
    kImageKeypadRange1Model3, // 75
    kImageKeypadRange1Model4, // 76
    kImageKeypadRange1Model5, // 77
    kImageInfraredReceiver, // 78
    kImageSliderModel1, // 79
    kImageSliderModel2, // 80
    kImageRotary, // 81
    kImageSensorModel1, // 82
    kImageSensorModel2, // 83
    kImageSensorModel3, // 84
    kImageSensorModel4, // 85
    kImageSensorModel5, // 86
    kImageSensorModel6, // 87
    kImageSensorModel7, // 88
    kImageSensorModel8, // 89
    kImageSensorModel9, // 90
    kImageSensorModel10, // 91
    kImageExternalLightSensor, // 92
    kImageInputUnitModel1, // 93
    kImageInputUnitModel2, // 94
    kImageInputUnitModel3, // 95
    kImageInputUnitModel4, // 96
    kImageInputUnitModel5, // 97
    kImageEnOceanGateway, // 98
    kImageEnOceanGatewayTopOff, // 99
    kImageEnOceanGatewayTopOn, // 100
    kNotSupplied, // 101
    kImageTravolKeypadModel1, // 102
    kNotSupplied, // 103
    kNotSupplied, // 104
    kNotSupplied, // 105
    kImageTravolKeypadModel2, // 106
    kImageKeypadRange2Model1, // 107
    kImageKeypadRange2Model2, // 108
    kImageKeypadRange2Model3, // 109
    kImageKeypadRange2Model4, // 110
    kImageKeypadRange2Model5, // 111
    kImageKeypadRange2Model6, // 112
    "Unknown\\Unknown {0}.png", // 113
    "Key\\Key {0}.png", // 114
    "Key\\Key {0}.png", // 115
    "Slider\\Slider {0}.png", // 116
    kNotSupplied, // 117
    "PIR\\PIR {0}.png", // 118
    "Constant Light\\Constant Light {0}.png", // 119
    "Key\\Button Edge {0}.png", // 120
    "Key\\Rising Edge {0}.png", // 121
    "Key\\Falling Edge {0}.png", // 122
    "Key\\Rising Analogue {0}.png", // 123
    "Key\\Falling Analogue {0}.png", // 124
    "Key\\Infrared {0}.png", // 125
    kNotSupplied, // 126
    kNotSupplied, // 127
    "Slider\\Slider Horiz {0}.png", // 128
    kImageEnOceanTemperatureKey, // 129
    kImageEnOceanSetPointKey, // 130
    kImageRVoxOutputUnit1Control, // 131
    kImageRVoxOutputUnit1Options, // 132
    kImageRVoxOutputUnit1Switch, // 133
    kImageRVoxOutputUnit2, // 134
    kImageRVoxController, // 135
    kImageRVoxScrDimmer, // 136
    kImageRVoxOutputUnit1, // 137
    kImageRVoxDimmerUnit, // 138
    kImageRVoxRelayOrDimmerUnit, // 139
    "DMX Channel\\DMX Channel {0}.png", // 140
    "Generic\\Folder {0}.png", // 141
    "Generic\\FTP folder {0}.png", // 142
    "Generic\\FTP file {0}.png", // 143
    "Generic\\FTP Download {0}.png", // 144
    "Generic\\FTP Upload {0}.png", // 145
    "Generic\\FTP Refresh {0}.png", // 146
    "Generic\\FTP Error {0}.png", // 147
    kImageScenePanel1Finish1, // 148
    kImageScenePanel1Finish2, // 149
    kImageScenePanel1Finish1, // 150 (same as 148)
    kImageScenePanel1Finish2, // 151 (same as 149)
    kImageScenePanel2Finish1, // 152
    kImageScenePanel2Finish2, // 153
    kImageScenePanel2Finish1, // 154 (same as 152)
    kImageScenePanel2Finish2, // 155 (same as 153)
    kImageScenePanel3Finish1, // 156
    kImageScenePanel3Finish2, // 157
    kImageScenePanel3Finish1, // 158 (same as 156)
    kImageScenePanel3Finish2, // 159 (same as 157)
    kImageScenePanel4Finish1, // 160
    kImageScenePanel4Finish2, // 161
    kImageScenePanel4Finish1, // 162 (same as 160)
    kImageScenePanel4Finish2, // 163 (same as 161)
    kImageScenePanel5Finish1, // 164
    kImageScenePanel5Finish2, // 165
    kImageScenePanel5Finish1, // 166 (same as 164)
    kImageInfraredReceiverModel2, // 167
    kImageInfraredReceiverModel3, // 168
    kImageInfraredReceiverModel4, // 169
    kNotSupplied, // 170
);

std::string NodeImageFileName(size_t row, unsigned size)
{
    if (row >= kNodeImageFileCount) {
        ReportAssert("NodeImageFiles", __LINE__);
        return {};
    }
    std::string name = kNodeImageFiles[row];
    const size_t at = name.find(kSizePlaceholder);
    if (at != std::string::npos)
        name.replace(at, std::char_traits<char>::length(kSizePlaceholder), std::to_string(size));
    return name;
}

std::string NodeImageFolder()
{
    const std::string resources = platform::GetResourceFolder();
    if (resources.empty())
        return {};
    return (std::filesystem::path(resources) / "Images").string();
}

std::string NodeImageFilePath(const std::string& imageFolder, size_t row, unsigned size)
{
    std::string name = NodeImageFileName(row, size);
    if (name.empty())
        return {};
    std::replace(name.begin(), name.end(), '\\', static_cast<char>(std::filesystem::path::preferred_separator));
    return (std::filesystem::path(imageFolder) / name).string();
}

std::string ChooseNodeImageFile(const std::string& imageFolder, size_t row, unsigned size,
                                const std::function<bool(const std::string&)>& canRead)
{
    const std::string own = NodeImageFilePath(imageFolder, row, size);
    if (own.empty())
        return {};
    if (canRead(own))
        return own;
    DIAG_LOG(DF_UI, DL_WARNING, 0, "%s not found, replacing with default image\n", own.c_str());
    const std::string fallback = NodeImageFilePath(imageFolder, kDefaultNodeImageRow, size);
    if (row != kDefaultNodeImageRow && canRead(fallback))
        return fallback;
    ReportAssert("NodeImageFiles", __LINE__);
    return {};
}

std::string ChooseNodeImageFile(const std::string& imageFolder, size_t row, unsigned size)
{
    return ChooseNodeImageFile(imageFolder, row, size, [](const std::string& path) {
        std::error_code error;
        return std::filesystem::is_regular_file(path, error);
    });
}
