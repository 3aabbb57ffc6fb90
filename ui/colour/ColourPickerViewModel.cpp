/*
 * Turns picks, key presses, wheel turns, box clicks and favourites into moves of the diagram's
 * point and into colours handed to the writer callback. An event first settles m_ignore and the
 * diagram's point, and Write() then sends either the ignore colour or that point and brings the
 * drawing mode in line. Showing a selection goes the other way: it moves the diagram and the
 * sample without calling the writer. The sample's before half is set in EndSelection() and the
 * after half follows the picks, so a press on the sample can bring back the colour first read.
 */
#include "ui/colour/ColourPickerViewModel.h"

#include <cstdio>

#include "ui/colour/CieDiagram.h"

namespace {

// A colour's xy as the diagram takes it.
ChromaPoint PointOf(const ColourValue& colour) { return ChromaPoint{colour.GetY(), colour.GetX()}; }

// The mirek of a colour-temperature value (bytes 2-3).
double MirekOf(const ColourValue& colour) { return colour.GetX() * 65536.0; }

// A chart point's place in the diagram: a colour temperature lies on the
// Planckian locus; its mirek word read as x would put it on the axis.
ChromaPoint ChartPointOf(const ColourValue& colour)
{
    // Every kind but a colour temperature is read as xy here, with no separate case for an ignore
    // value in a chart.
    if (colour.GetKind() != kColourTemperature)
        return PointOf(colour);
    CGamutBoundary planckian;
    planckian.SetMirek(MirekOf(colour), false);
    return planckian.GetPoint();
}

ColourValue IgnoreColour()
{
    ColourValue colour;
    colour.SetWord(kColourIgnore);
    return colour;
}

} // namespace

// The row order matters to callers, since PresetRowOf() hands out positions in this table.
const std::array<CColourPickerViewModel::Preset, 14>& CColourPickerViewModel::Presets()
{
    static const std::array<Preset, 14> presets{{
        {0.64, 0.33, 137, "{2F7FB84C-EDC1-4347-AA83-505F73679642}"},
        {0.55, 0.41, 133, "{9CFCF4F8-863E-4383-8DFC-C313FEEB79D2}"},
        {0.42, 0.51, 140, "{7995E33D-5128-43EB-AA3D-3789EB6238A7}"},
        {0.33, 0.56, 131, "{B8A823F7-DF73-42D2-A5FD-40A7D42F7EF9}"},
        {0.07, 0.81, 130, "{6E18C11A-7E7D-4BA8-A94E-062CE4712FD2}"},
        {0.22, 0.33, 128, "{367E004A-D133-4E29-90CC-FCB57652F091}"},
        {0.25, 0.25, 134, "{7B132A32-2493-44BC-BFBC-D540076B1D60}"},
        {0.15, 0.06, 127, "{913FA96F-1564-424A-A2B5-5DA01086C0A4}"},
        {0.20, 0.06, 129, "{03250DF4-2774-4EEB-A265-E6059951571E}"},
        {0.30, 0.20, 136, "{5DF27BDE-97F2-4924-9360-94E2F57C2D3D}"},
        {0.32, 0.15, 132, "{37BBC75C-5BA8-4F2A-AF7E-7CD113A93CF5}"},
        {0.50, 0.17, 135, "{1E4DB2D0-A4BD-4C76-AAEB-E64E6302675D}"},
        {0.35, 0.35, 139, "{6ADC203D-E70E-43B7-8635-C086D6830A55}"},
        {0.25, 0.33, 138, "{8FA75D67-81B0-4064-9D28-3C867BE9D030}"},
    }};
    return presets;
}

// Scans the table and parses each row's text until one equals guid; the third row's identifier
// gives 2, an unknown one -1.
int CColourPickerViewModel::PresetRowOf(const Guid& guid)
{
    const auto& presets = Presets();
    for (size_t row = 0; row < presets.size(); ++row)
        if (ParseGuidText(presets[row].guid) == guid)
            return static_cast<int>(row);
    return -1;
}

// The diagram is kept by reference and so must outlive this object. Nothing is sent to it here;
// the box states reach it through ApplySettings().
CColourPickerViewModel::CColourPickerViewModel(Diagram& diagram, Writer writer)
    : m_diagram(diagram), m_writer(std::move(writer))
{
    m_before = IgnoreColour();
    m_after = IgnoreColour();
}

void CColourPickerViewModel::ApplySettings(bool allowNonGamut, bool showGrid)
{
    m_outsideGamut = allowNonGamut;
    m_grid = showGrid;
    // The box and the diagram have opposite senses: allowing colours outside the gamut means not
    // constraining the point.
    m_diagram.SetConstrainToGamut(!allowNonGamut);
    m_diagram.SetShowGrid(showGrid);
}

// Callers move the diagram and then read the point back here, so what is shown and written is the
// point the diagram really holds, not the one it was asked for.
ColourValue CColourPickerViewModel::DiagramColour() const
{
    const ChromaPoint point = m_diagram.GetSelectedPoint();
    ColourValue colour;
    colour.SetXY(point.x, point.y);
    return colour;
}

void CColourPickerViewModel::OnChange(int controlId, int param, bool ctrlHeld)
{
    if (!m_enabled)
        return;
    // Ctrl counts for the diagram alone; a press on the sample or a box writes with the selected
    // index even when ctrlHeld is true.
    bool ctrl = false;
    if (controlId == kDiagramId) {
        ctrl = ctrlHeld;
        m_after = DiagramColour();
        m_ignore = false;
    } else if (controlId == kSampleId) {
        switch (m_before.GetKind()) {
        case kColourXY:
            m_diagram.SetColour(PointOf(m_before));
            break;
        case kColourTemperature:
            m_diagram.SetMirek(MirekOf(m_before));
            break;
        case kColourIgnore:
            // Write() looks at m_ignore rather than m_after, so the flag has to be set for the
            // ignore colour to go out.
            m_after = m_before;
            m_ignore = true;
            break;
        default:
            // A before colour of another kind restores nothing: the pane's present state is
            // written with index -1, and the after half stays as it was.
            Write(param, -1);
            return;
        }
        // The restored colour is the one being set: shown below and written,
        // whatever the ignore box held before.
        if (m_before.GetKind() != kColourIgnore) {
            // Read back from the diagram, so a restored colour temperature appears in the after
            // half as the xy of its place on the diagram.
            m_after = DiagramColour();
            m_ignore = false;
        }
    }
    // Index -2 stands for the chart's current point. The ignore box comes straight here, having
    // set its state beforehand.
    Write(param, ctrl ? -2 : m_diagram.GetSelectedIndex());
}

// Callers settle m_ignore and the diagram's point first, because the colour is worked out from
// those two. An empty writer is allowed; the drawing mode is still refreshed.
void CColourPickerViewModel::Write(int param, int pointIndex)
{
    const ColourValue colour = m_ignore ? IgnoreColour() : DiagramColour();
    if (m_writer)
        m_writer(colour, param, pointIndex);
    RefreshIgnoreState();
}

void CColourPickerViewModel::RefreshIgnoreState()
{
    // Disabled wins over ignore: a disabled pane with the ignore box ticked gets mode 2, yet
    // m_colourSet still becomes false.
    m_mode = !m_enabled ? kModeDisabled : m_ignore ? kModeIgnore : kModeColour;
    m_diagram.SetMode(m_mode);
    m_colourSet = !m_ignore;
}

void CColourPickerViewModel::OnIgnoreBox()
{
    if (!m_enabled)
        return;
    // The flag is flipped before OnChange(), which only writes for this control. Unticking brings
    // back the point the diagram kept while ignore was on.
    m_ignore = !m_ignore;
    m_after = m_ignore ? IgnoreColour() : DiagramColour();
    OnChange(kIgnoreBoxId, 1, false);
}

void CColourPickerViewModel::OnOutsideGamutBox()
{
    if (!m_enabled)
        return;
    m_outsideGamut = !m_outsideGamut;
    // Changes the constraint for the diagram without calling the writer.
    m_diagram.SetConstrainToGamut(!m_outsideGamut);
}

// The grid only changes the look: it stays usable while the pane is disabled.
void CColourPickerViewModel::OnGridBox()
{
    m_grid = !m_grid;
    m_diagram.SetShowGrid(m_grid);
}

bool CColourPickerViewModel::OnKey(int key, bool ctrlHeld)
{
    if (!m_enabled)
        return false;
    // Each step starts from the diagram's current point: at x 0.30 the right arrow asks for 0.31.
    // The move then counts as a pick, so it also clears the ignore box.
    const ChromaPoint point = m_diagram.GetSelectedPoint();
    switch (key) {
    case kKeyLeft:
        m_diagram.SetX(point.x - 0.01);
        break;
    case kKeyRight:
        m_diagram.SetX(point.x + 0.01);
        break;
    case kKeyUp:
        m_diagram.SetY(point.y + 0.01);
        break;
    case kKeyDown:
        m_diagram.SetY(point.y - 0.01);
        break;
    default:
        return false;
    }
    OnChange(kDiagramId, 1, ctrlHeld);
    return true;
}

bool CColourPickerViewModel::OnWheel(int delta, bool shiftHeld, bool overDiagram)
{
    if (!m_enabled || !overDiagram)
        return false;
    // Only the sign of delta counts, not its size: 120 and 240 both move the point by 0.01.
    const double step = delta > 0 ? 0.01 : -0.01;
    const ChromaPoint point = m_diagram.GetSelectedPoint();
    if (shiftHeld)
        m_diagram.SetX(point.x + step);
    else
        m_diagram.SetY(point.y + step);
    OnChange(kDiagramId, 1, false);
    return true;
}

void CColourPickerViewModel::ApplyFavourite(const ColourPreset& preset)
{
    if (!m_enabled || preset.pickerFlag == 0)
        return;
    // The pair lists y before x, as in PointOf(): value1 holds x and value2 holds y, which is how
    // MakeFavourite() stores them.
    m_diagram.SetColour(ChromaPoint{preset.value2, preset.value1});
    // Sent directly and not through Write(), because m_ignore may still be set here and Write()
    // would then send the ignore colour. OnChange() below clears the flag.
    if (m_writer)
        m_writer(DiagramColour(), 1, m_diagram.GetSelectedIndex());
    // As the diagram's own pick: the sample follows, and the write is folded
    // into the one above.
    OnChange(kDiagramId, 1, false);
}

std::string CColourPickerViewModel::FavouriteName(double x, double y)
{
    char text[48];
    // Two decimals each: 0.64 and 0.33 give "X0.64 Y0.33". snprintf cuts longer text to the buffer
    // instead of overrunning it.
    std::snprintf(text, sizeof text, "X%3.2f Y%3.2f", x, y);
    return text;
}

bool CColourPickerViewModel::MakeFavourite(const Guid& guid, ColourPreset& preset) const
{
    if (!m_enabled)
        return false;
    const ChromaPoint point = m_diagram.GetSelectedPoint();
    // Clears whatever the caller's record held; while the pane is disabled the record is left
    // untouched.
    preset = ColourPreset{};
    preset.value1 = point.x;
    preset.value2 = point.y;
    preset.pickerValue = GetCieDiagram().GetColourAtXY(point.x, point.y);
    preset.predefined = 0;
    // A non-zero flag is what lets ApplyFavourite() accept the record later.
    preset.pickerFlag = 1;
    preset.guid = guid;
    preset.name = FavouriteName(point.x, point.y);
    preset.kind = kPresetKind;
    return true;
}

void CColourPickerViewModel::BeginSelection()
{
    // Returns the caption to the single-colour text as well, since a chart shown earlier may have
    // left the path caption.
    m_diagram.ResetGamuts();
    m_diagramCaption = kDiagramCaptionText;
}

void CColourPickerViewModel::EndSelection(const ColourValue& read, const DevicePrimaries& primaries)
{
    // Stays until the next selection is read, so later picks do not alter what a press on the
    // sample restores.
    m_before = read;
    m_diagram.SetDeviceGamut(primaries);
}

ColourValue CColourPickerViewModel::ShowSelectionValue(const ColourValue& colour,
                                                       const std::vector<ColourValue>& chartColours,
                                                       int currentPoint)
{
    // The returned value differs from the input only for an xy colour, where the diagram's own
    // point is returned. A colour temperature comes back unchanged although the after half holds
    // its xy.
    ColourValue shown = colour;
    switch (colour.GetKind()) {
    case kColourXY:
        m_after = colour;
        if (chartColours.empty()) {
            m_diagram.SetColour(PointOf(colour));
        } else {
            std::vector<ChromaPoint> points;
            points.reserve(chartColours.size());
            for (const ColourValue& point : chartColours)
                points.push_back(ChartPointOf(point));
            m_diagram.SetColours(points, currentPoint);
            // One chart colour is a single marker and keeps the plain caption; two or more form a
            // path.
            m_diagramCaption = chartColours.size() >= 2 ? kChartPathCaptionText : kDiagramCaptionText;
        }
        shown = DiagramColour();
        m_ignore = false;
        break;
    case kColourTemperature:
        m_diagram.SetMirek(MirekOf(colour));
        m_ignore = false;
        m_after = DiagramColour();
        break;
    case kColourIgnore:
        m_ignore = true;
        m_after = colour;
        break;
    default:
        break;
    }
    RefreshIgnoreState();
    return shown;
}

bool CColourPickerViewModel::UpdateEnabledState(int appMode, int liveOperation)
{
    m_enabled = !(appMode == 1 && liveOperation == 1);
    // The drawing mode depends on m_enabled, so it must be worked out again after the flag
    // changes.
    RefreshIgnoreState();
    return m_enabled;
}

bool CColourPickerViewModel::UpdateControlsVisibility(int colourType)
{
    // Types 1 and 2 both map to 1, so going from one to the other reports no change. m_shown
    // starts at -1, which makes the first call report one.
    const int shown = colourType != 0 ? 1 : 0;
    if (shown == m_shown)
        return false;
    m_shown = shown;
    return true;
}

int CColourPickerViewModel::CaptionText(bool selectionEmpty)
{
    return selectionEmpty ? kNothingSelectedText : kNoColourText;
}

void CColourPickerViewModel::PaneTitle(int loTSource, bool sceneEdit, std::string& text, int& textId)
{
    // Both results are reset first, so the caller finds either a text or a text id, not both.
    // Light over Time takes precedence over scene edit.
    text.clear();
    textId = 0;
    if (loTSource == 1)
        text = kLoTTitle;
    else
        textId = sceneEdit ? kSceneEditTitleText : kLiveTitleText;
}
