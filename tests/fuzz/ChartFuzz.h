#pragma once
// What the chart-file targets share: the input written as the file a reader
// opens, a user that only counts the messages, and a container whose charts
// a failed read must leave as they were.
#include <fstream>
#include <string>

#include "foundation/UserDialogs.h"
#include "tests/fuzz/FuzzTarget.h"
#include "ui/charts/ChartContainerModel.h"

namespace chartfuzz {

class CountingDialogs final : public IUserDialogs {
public:
    DialogAnswer Ask(const std::string&, const std::string&, DialogIcon, DialogButtons,
                     DialogAnswer defaultAnswer) override
    {
        ++messages;
        return defaultAnswer;
    }
    int messages = 0;
};

// The input as a chart file in the target's home; its path.
inline std::string WriteInput(const uint8_t* data, size_t size)
{
    const std::string path = fuzz::HomeFolder() + "/fuzz-chart.xml";
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    return path;
}

// Counts the messages while it lives; every reader says a failure once.
struct Messages {
    Messages() { SetUserDialogs(&dialogs); }
    ~Messages()
    {
        SetUserDialogs(nullptr);
        fuzz::Check(dialogs.messages <= 1, "a failure is said once");
    }
    int Count() const { return dialogs.messages; }
    CountingDialogs dialogs;
};

inline void FillKept(CChartContainerModel& container)
{
    container.SetContainerName("Kept");
    container.SetAxisXName("Time", false);
    container.AddChart(true, true, "Kept", "Y", 3, 0, 2, 0, 0xFF000000, {ChartPoint(1, 2)}, false);
}

inline bool IsKept(const CChartContainerModel& container)
{
    return container.GetCharts().size() == 1 && container.GetChart(0) != nullptr &&
           container.GetChart(0)->GetName() == "Kept" && container.GetContainerName() == "Kept" &&
           container.GetAxisXName() == "Time";
}

// What a chart file keeps of two containers' charts is the same (colour
// temperatures only by their kind: kelvin texts are rounded).
inline bool SameCharts(const CChartContainerModel& a, const CChartContainerModel& b)
{
    if (a.GetCharts().size() != b.GetCharts().size() || a.GetContainerName() != b.GetContainerName() ||
        a.GetAxisXName() != b.GetAxisXName() || a.GetPrecisionX() != b.GetPrecisionX())
        return false;
    for (auto i = a.GetCharts().begin(), j = b.GetCharts().begin(); i != a.GetCharts().end(); ++i, ++j) {
        const CChart& x = *i->second;
        const CChart& y = *j->second;
        if (i->first != j->first || x.GetName() != y.GetName() || x.GetAxisYName() != y.GetAxisYName() ||
            x.GetPrecisionY() != y.GetPrecisionY() || x.IsVisible() != y.IsVisible() ||
            x.GetColour() != y.GetColour() || x.GetDashStyle() != y.GetDashStyle() ||
            x.GetPenWidth() != y.GetPenWidth() || x.GetTension() != y.GetTension() ||
            x.GetPoints().size() != y.GetPoints().size())
            return false;
        for (size_t k = 0; k < x.GetPoints().size(); ++k) {
            const ChartPoint& p = x.GetPoints()[k];
            const ChartPoint& q = y.GetPoints()[k];
            if (p.x != q.x || p.y != q.y || p.signFlag != q.signFlag || p.pointType != q.pointType ||
                p.colour.GetKind() != q.colour.GetKind() ||
                (p.colour.GetKind() == kColourXY && p.colour.GetWord() != q.colour.GetWord()))
                return false;
        }
    }
    return true;
}

} // namespace chartfuzz
