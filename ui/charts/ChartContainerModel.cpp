#include "ui/charts/ChartContainerModel.h"

#include <algorithm>
#include <limits>

#include "foundation/ColourMaths.h"
#include "foundation/Diagnostics.h"
#include "ui/charts/ChartFileReaders.h"
#include "ui/charts/LoTChart.h"

namespace {

constexpr double kMinMirek = 20.0;
constexpr double kMaxMirek = 600.0;

// A point's colour in another kind; kinds other than xy and colour
// temperature, and conversions without an answer, leave it as it is.
void ConvertColour(ChartPoint& point, uint8_t kind)
{
    const ColourValue& colour = point.colour;
    if (colour.GetKind() == kind)
        return;
    ColourValue converted;
    if (kind == kColourTemperature && colour.GetKind() == kColourXY) {
        double mirek = 0;
        if (!XYToMirek(colour.GetX(), colour.GetY(), mirek))
            return;
        converted.SetMirek(static_cast<uint16_t>(std::clamp(mirek + 0.5, kMinMirek, kMaxMirek)));
    } else if (kind == kColourXY && colour.GetKind() == kColourTemperature) {
        const uint32_t kelvin = colour.GetKelvin();
        double x = 0;
        double y = 0;
        if (kelvin == 0 || !MirekToXY(1000000.0 / kelvin, x, y))
            return;
        converted.SetXY(x, y);
    } else {
        return;
    }
    point.SetColour(converted);
}

} // namespace

CChartContainerModel::CChartContainerModel() : m_FormatterX(FormatChartValue) {}

CChartContainerModel::~CChartContainerModel() = default;

CChart* CChartContainerModel::GetChart(int32_t index) const
{
    const ChartMap::const_iterator found = m_Charts.find(index);
    return found != m_Charts.end() ? found->second.get() : nullptr;
}

const std::vector<ChartPoint>* CChartContainerModel::GetChartPoints(int32_t index) const
{
    const CChart* chart = GetChart(index);
    return chart != nullptr ? &chart->GetPoints() : nullptr;
}

int32_t CChartContainerModel::AddChart(bool visible, bool addFlag, const std::string& name,
                                       const std::string& axisYName, int32_t precisionY, int32_t dashStyle,
                                       float penWidth, float tension, uint32_t colour,
                                       const std::vector<ChartPoint>& points, bool redraw)
{
    if (!m_Charts.empty() && m_Charts.rbegin()->first == std::numeric_limits<int32_t>::max())
        return -1; // no index above the highest
    const int32_t index = m_Charts.empty() ? 0 : m_Charts.rbegin()->first + 1;
    auto chart = std::make_unique<CLoTChart>();
    chart->SetIndex(index);
    const std::string suffix = "_" + std::to_string(index);
    if (name.empty())
        chart->SetName("Cnart" + suffix);
    else
        chart->SetName(GetChartIndexByName(name) >= 0 ? name + suffix : name);
    chart->SetVisible(visible);
    chart->SetAddFlag(addFlag);
    chart->SetAxisYName(axisYName);
    chart->SetPrecisionY(precisionY);
    chart->SetDashStyle(dashStyle);
    chart->SetPenWidth(penWidth);
    chart->SetTension(tension);
    chart->SetColour(colour);
    std::vector<ChartPoint>& own = chart->GetPoints();
    own = points;
    std::stable_sort(own.begin(), own.end(), [](const ChartPoint& a, const ChartPoint& b) { return a.x < b.x; });
    if (!own.empty())
        chart->SetRangeX(own.front().x, own.back().x);
    chart->SetRangeY(0.0, 100.0);
    if (!m_Charts.emplace(index, std::move(chart)).second)
        return -1;
    NotifyChartsChanged(index);
    if (redraw)
        Redraw();
    return index;
}

void CChartContainerModel::RemoveChart(int32_t index, bool redraw)
{
    if (m_Charts.erase(index) == 0)
        return;
    if (m_CurrentChart == index) {
        m_CurrentChart = -1;
        m_CurrentPoint = -1;
        m_Picks.clear();
    }
    NotifyChartsChanged(index);
    if (redraw)
        Redraw();
}

void CChartContainerModel::RemoveAllCharts(bool redraw)
{
    const bool had = !m_Charts.empty();
    m_Charts.clear();
    m_CurrentChart = -1;
    m_CurrentPoint = -1;
    m_Picks.clear();
    if (had)
        NotifyChartsChanged(-1);
    if (redraw)
        Redraw();
}

void CChartContainerModel::ResetContainer(bool keepCharts, bool viewSettings)
{
    if (!keepCharts)
        RemoveAllCharts(false);
    m_Name.clear();
    m_AxisXName.clear();
    m_PrecisionX = 3;
    m_ColourKind = 0;
    m_CurrentChart = -1;
    m_CurrentPoint = -1;
    m_Picks.clear();
    rangePickMode = 0;
    if (viewSettings) {
        moveMode1 = 0;
        moveMode2 = 0;
        optionFlag = 0;
        startTimeOfDay = -1.0;
    }
}

int32_t CChartContainerModel::GetChartIndexByName(const std::string& name) const
{
    for (const auto& [index, chart] : m_Charts)
        if (chart->GetName() == name)
            return index;
    return -1;
}

CChart* CChartContainerModel::FindVisibleChartWithPoints(int32_t index) const
{
    const auto fits = [](const CChart& chart) { return chart.IsVisible() && chart.HasPoints(); };
    if (index != -1) {
        CChart* chart = GetChart(index);
        return chart != nullptr && fits(*chart) ? chart : nullptr;
    }
    for (const auto& entry : m_Charts)
        if (fits(*entry.second))
            return entry.second.get();
    return nullptr;
}

void CChartContainerModel::SetAxisXName(const std::string& name, bool redraw)
{
    m_AxisXName = name;
    if (redraw)
        Redraw();
}

void CChartContainerModel::SetAxisNames(int32_t chartIndex, const std::string& axisXName,
                                        const std::string& axisYName)
{
    m_AxisXName = axisXName;
    if (CChart* chart = GetChart(chartIndex))
        chart->SetAxisYName(axisYName);
}

void CChartContainerModel::SetPrecisionX(int32_t precision, bool redraw)
{
    m_PrecisionX = precision;
    if (redraw)
        Redraw();
}

std::string CChartContainerModel::FormatX(double x) const
{
    return m_FormatterX ? m_FormatterX(x, m_PrecisionX, 0) : FormatChartValue(x, m_PrecisionX, 0);
}

void CChartContainerModel::SetColourKind(uint8_t kind, bool convert)
{
    if (kind == m_ColourKind)
        return;
    m_ColourKind = kind;
    if (!convert)
        return;
    if (CChart* chart = GetCurrentChart())
        for (ChartPoint& point : chart->GetPoints())
            ConvertColour(point, kind);
}

void CChartContainerModel::SetCurrentChart(int32_t index)
{
    if (index == m_CurrentChart)
        return;
    m_CurrentChart = GetChart(index) != nullptr ? index : -1;
    m_CurrentPoint = -1;
    m_Picks.clear();
}

bool CChartContainerModel::HasCurrentPoint() const
{
    const CChart* chart = GetCurrentChart();
    return chart != nullptr && m_CurrentPoint >= 0 && static_cast<size_t>(m_CurrentPoint) < chart->GetPoints().size();
}

void CChartContainerModel::SelectPoint(int32_t index)
{
    const CChart* chart = GetCurrentChart();
    if (chart == nullptr || index < 0 || static_cast<size_t>(index) >= chart->GetPoints().size())
        return;
    m_CurrentPoint = index;
}

int32_t CChartContainerModel::ReplaceContainerCharts(const std::string& path)
{
    DIAG_LOG(DF_UI, DL_WARNING, 0, "ReplaceContainerCharts from file %s", path.c_str());
    CChartContainerModel temporary;
    const int32_t status = ReadChartFile(path, temporary);
    if (status != 0) {
        DIAG_LOG(DF_UI, DL_ERROR, 0, "ReplaceContainerCharts (%s) failed with reason %u!", path.c_str(),
                 static_cast<uint32_t>(status));
        return status;
    }
    TakeChartsOf(temporary);
    Redraw();
    return 0;
}

void CChartContainerModel::TakeChartsOf(CChartContainerModel& other)
{
    ResetContainer(false, false);
    m_Charts = std::move(other.m_Charts);
    other.m_Charts.clear();
    m_Name = other.m_Name;
    m_AxisXName = other.m_AxisXName;
    m_PrecisionX = other.m_PrecisionX;
    NotifyChartsChanged(-1);
}

CLoTChart* CChartContainerModel::GetLoTChart(int32_t index) const { return dynamic_cast<CLoTChart*>(GetChart(index)); }

CLoTChart* CChartContainerModel::GetCurrentLoTChart() const { return GetLoTChart(m_CurrentChart); }

void CChartContainerModel::SetPickedPoints(int32_t /*chartIndex*/, const PickedPoints& /*picks*/) {}

void CChartContainerModel::TogglePickedPoint(int32_t /*chartIndex*/, int32_t /*pointIndex*/, const ChartPoint& /*point*/,
                                             bool /*picked*/)
{
}

bool CChartContainerModel::GetPickedRange(int32_t& /*first*/, int32_t& /*last*/) const { return false; }

bool CChartContainerModel::PickRangePoint(int32_t /*index*/) { return false; }

bool CChartContainerModel::GetVisibleRangeX(double& /*low*/, double& /*high*/) const { return false; }

bool CChartContainerModel::GetFullRangeX(double& /*low*/, double& /*high*/) const { return false; }

void CChartContainerModel::OnKey(uint32_t /*key*/) {}

void CChartContainerModel::ZoomIn() {}

void CChartContainerModel::ZoomBack() {}

void CChartContainerModel::ZoomReset() {}

void CChartContainerModel::SetDataChanged(bool /*changed*/) {}

bool CChartContainerModel::DeleteCurrentPoint(bool /*refresh*/) { return false; }

bool CChartContainerModel::AddPointAfterCurrent(bool /*refresh*/) { return false; }

void CChartContainerModel::Refresh() { Redraw(); }

bool CChartContainerModel::GetLinkFlag() const { return false; }

void CChartContainerModel::SetLinkFlag(bool /*link*/, bool /*notify*/) {}

bool CChartContainerModel::GetLockFlag() const { return false; }

void CChartContainerModel::SetLockFlag(bool /*lock*/, bool /*notify*/) {}

bool CChartContainerModel::SpaceEvenlyByColour() { return false; }

bool CChartContainerModel::SpaceEvenlyInTime() { return false; }

void CChartContainerModel::SetStartMarker(double minutes, bool /*notify*/) { m_StartMarker = minutes; }

bool CChartContainerModel::BeginStartMarkerDrag() { return false; }

void CChartContainerModel::DragStartMarkerTo(double /*minutes*/) {}

void CChartContainerModel::EndStartMarkerDrag() {}

CXNode* CChartContainerModel::GetCurrentChartNode() const { return nullptr; }

void CChartContainerModel::SetCurrentChartNode(CXNode* /*node*/) {}

int32_t CChartContainerModel::GetCurrentPointData(std::vector<uint32_t>& /*objectRefs*/, ColourValue& /*colour*/,
                                                  int32_t /*chartIndex*/) const
{
    return -1;
}

bool CChartContainerModel::SetPointColourValue(uint32_t /*low*/, uint32_t /*high*/, int32_t /*chartIndex*/)
{
    return false;
}

bool CChartContainerModel::SetPointLevel(uint16_t /*level*/, int32_t /*chartIndex*/) { return false; }

void CChartContainerModel::SetCurrentPointColour(const ColourValue& /*colour*/, bool /*reRead*/) {}

double CChartContainerModel::GetCurrentPointTime() const { return -1.0; }

double CChartContainerModel::GetCurrentPointValue() const { return -1.0; }

void CChartContainerModel::SetCurrentPointTime(double /*minutes*/) {}

void CChartContainerModel::SetCurrentPointValue(double /*value*/) {}

bool CChartContainerModel::MovePoint(int32_t /*index*/, double /*newX*/, double /*newY*/) { return false; }

uint32_t CChartContainerModel::LoadCharts(const std::string& /*path*/) { return 1; }

uint32_t CChartContainerModel::SaveCharts(const std::string& /*path*/, bool /*all*/) { return kSaveNothingToSave; }
