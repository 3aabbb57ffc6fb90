#pragma once
// What the chart-file tests share: a temporary folder for the files, the
// user's messages and the log lines of a failure, and a few charts to write.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "foundation/ColourValue.h"
#include "foundation/UserDialogs.h"
#include "tests/support/FileText.h"
#include "tests/support/LogCapture.h"
#include "tests/support/RecordingDialogs.h"
#include "tests/support/TempFolder.h"
#include "ui/charts/ChartContainerModel.h"
#include "ui/charts/ChartPoint.h"

namespace chartfiles {

inline ChartPoint XYPoint(double x, double y, double cx, double cy, int32_t type = 0, bool sign = false)
{
    ChartPoint point(x, y);
    point.colour.SetXY(cx, cy);
    point.pointType = type;
    point.signFlag = sign;
    return point;
}

inline ChartPoint MirekPoint(double x, double y, uint16_t mirek, int32_t type = 0, bool sign = false)
{
    ChartPoint point(x, y);
    point.colour.SetMirek(mirek);
    point.pointType = type;
    point.signFlag = sign;
    return point;
}

// A file of the given root holding the given elements.
inline std::string ChartsText(const std::string& inside, const std::string& root = "Charts")
{
    return "<?xml version='1.0'?>\n<" + root + ">" + inside + "</" + root + ">\n";
}

inline const std::string kContainer = R"(<Container Cont_Name="Cont" Name_X="Time" Precision_X="2"/>)";

// A chart element with the given point elements, colour and visuals.
inline std::string ChartText(const std::string& name, const std::string& points,
                             const std::string& colours = R"(Alpha="255" Red="1" Green="2" Blue="3")",
                             const std::string& visuals = R"(Visibility="true" DashStyle="0" PenWidth="2" Tension="0")")
{
    return "<Chart Name=\"" + name + "\" Precision_Y=\"3\" Sample_X_Val=\"1\" Name_Y=\"Level\" Sample_Y_Val=\"2\">" +
           "<Chart_Colors " + colours + "/><Chart_Visuals " + visuals + "/><Chart_Data>" + points +
           "</Chart_Data></Chart>";
}

struct ChartFileTest : ::testing::Test {
    ChartFileTest() { SetUserDialogs(&dialogs); }
    ~ChartFileTest() override { SetUserDialogs(nullptr); }

    std::string Write(const std::string& name, const std::string& text)
    {
        const std::string path = folder / name;
        WriteText(path, text);
        return path;
    }

    std::vector<std::string> Messages() const
    {
        std::vector<std::string> texts;
        for (const RecordingDialogs::Question& question : dialogs.asked) {
            EXPECT_EQ(question.icon, DialogIcon::Error) << question.text;
            texts.push_back(question.text);
        }
        return texts;
    }

    // The failure was said once to the user and logged once.
    void ExpectReportedOnce(const std::string& text)
    {
        EXPECT_EQ(Messages(), std::vector<std::string>{text});
        size_t logged = 0;
        for (const std::string& line : TestReader().Lines())
            logged += line.size() >= text.size() && line.compare(line.size() - text.size(), text.size(), text) == 0;
        EXPECT_EQ(logged, 1u) << text;
    }

    void ClearReports()
    {
        dialogs.asked.clear();
        CaptureLog();
    }

    CaptureLogFirst capture;
    RecordingDialogs dialogs;
    TempFolder folder{"charts"};
};

} // namespace chartfiles
