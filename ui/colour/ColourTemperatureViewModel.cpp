/*
 * Turns inputs to the colour-temperature pane into slider, edit and ignore states and, where one
 * is due, a colour to write. A drag, key, wheel notch, typed value or favourite first places
 * m_slider; AfterMove then reads the slider back, sets both edits from it and ends in Write, which
 * builds the colour and refreshes what is shown. The selection's own colour comes in through
 * ShowSelectionValue and SetMirekLimits, which return nothing, so showing a value causes no write.
 * m_enabled, set by UpdateEnabledState, gates the colours the input methods return.
 */
#include "ui/colour/ColourTemperatureViewModel.h"

#include <cmath>

#include "foundation/ColourMaths.h"
#include "foundation/Lang.h"
#include "ui/colour/CieDiagram.h"
#include "ui/kit/StringPlus.h"

const std::array<CColourTemperatureViewModel::Preset, 16>& CColourTemperatureViewModel::Presets()
{
    // All of these lie inside the Kelvin range, so KelvinToMirek converts them unheld: 50000 gives
    // 20 mirek, the slider's minimum, and 1700 gives 588.
    static const std::array<Preset, 16> presets = {{
        {50000, "{C8FEC1AE-824B-4C8D-AAF9-A88D56C68A61}"},
        {20000, "{E1A6F5BE-2494-4F3E-A610-A921D2E30FD7}"},
        {15000, "{8ADF5E30-9747-419D-98B9-15FA70B0676E}"},
        {10000, "{4E2FA8FA-8F10-4702-A752-101E650C3B3E}"},
        {8000, "{D98A249E-4340-4E6C-9EF3-4CECBB7E6A3E}"},
        {6500, "{56C95A40-B867-4367-801E-6C1D2EFE3794}"},
        {6000, "{B9BF4182-FEB2-4065-9BA4-6DD48C5A7BE6}"},
        {5000, "{1CC64006-FA22-4C5F-90A7-3EEF801A1C7A}"},
        {4000, "{B7837DE4-93E3-428D-8D6F-BA760F38A2BD}"},
        {3500, "{27E578F9-90F1-43CE-93AD-2E54999C17A6}"},
        {3000, "{9E284364-D510-499D-AD2B-ACD0D8719A24}"},
        {2700, "{85EBBE41-470A-4740-9547-9643B3210A15}"},
        {2500, "{CB90F6EE-2331-4A67-8F9B-CB41C493BA77}"},
        {2000, "{A12802F0-2368-4904-8FB3-44BF4FC48E24}"},
        {1800, "{556CA5FD-F2A2-447F-B7CE-AC2BF8230238}"},
        {1700, "{55E9D6E8-2F07-414A-9C01-D581566D6AD2}"},
    }};
    return presets;
}

std::vector<ColourPreset> CColourTemperatureViewModel::BuiltInPresets()
{
    std::vector<ColourPreset> records;
    int row = 0;
    for (const Preset& preset : Presets()) {
        ColourPreset record;
        record.value1 = preset.kelvin;
        // OnFavourite reads value2, so this field has to carry the Kelvin.
        record.value2 = preset.kelvin;
        record.pickerValue = KelvinColour(preset.kelvin);
        record.predefined = 1;
        // With this flag at 0, OnFavourite would turn the preset down.
        record.pickerFlag = 1;
        record.guid = ParseGuidText(preset.identifier);
        record.name = PresetName(preset.kelvin);
        record.position = row++;
        record.kind = kColourPresetTemperature;
        records.push_back(record);
    }
    return records;
}

// Mirek is the reciprocal of Kelvin, so the largest mirek, 600, gives the lowest Kelvin, about
// 1667.
double CColourTemperatureViewModel::KelvinMinimum() { return MirekToKelvin(static_cast<uint16_t>(kMaximum)); }

double CColourTemperatureViewModel::KelvinMaximum() { return MirekToKelvin(static_cast<uint16_t>(kMinimum)); }

namespace {
// Into [low, high]; a value that is no number (a damaged profile entry) gives low.
double Hold(double value, double low, double high)
{
    if (!(value >= low))
        return low;
    return value > high ? high : value;
}

// The cast truncates, so adding 0.5 rounds a non-negative value to the nearest: 370.6 gives 371
// and 370.4 gives 370.
uint16_t RoundedMirek(double mirek) { return static_cast<uint16_t>(mirek + 0.5); }
} // namespace

uint16_t CColourTemperatureViewModel::KelvinToMirek(double kelvin)
{
    // Held in the Kelvin range first, so a stray 0 never divides.
    return static_cast<uint16_t>(1000000.0 / Hold(kelvin, KelvinMinimum(), KelvinMaximum()) + 0.5);
}

std::string CColourTemperatureViewModel::PresetName(double kelvin)
{
    return StringPlus::DoubleToString(kelvin, 0) + " " + GetLang().GetText(kKelvinText);
}

uint32_t CColourTemperatureViewModel::KelvinColour(double kelvin)
{
    // For 6500 K this is 153.85 + 0.5, cut to 154, so the swatch is the colour at 154 mirek.
    return GetCieDiagram().GetColourAtTemperature(KelvinToMirek(kelvin));
}

std::string CColourTemperatureViewModel::PaneTitleText(bool sceneEditMode, int lotSource)
{
    // Light over Time wins over scene editing, and its title is a fixed text rather than a
    // language lookup.
    if (lotSource == 1)
        return kLoTTitle;
    return GetLang().GetText(sceneEditMode ? kSceneTitleText : kLiveTitleText);
}

// The Kelvin edit starts at the top of its range because the mirek edit starts at 20, and both
// have to name the same temperature.
CColourTemperatureViewModel::CColourTemperatureViewModel(bool allowOutsideGamut)
    : m_slider(kMinimum, kMaximum), m_kelvinEdit(KelvinMaximum()), m_outsideGamut(allowOutsideGamut)
{
    m_slider.SetConstrainToRanges(!allowOutsideGamut);
    // The slider starts without its thumb, as the window does.
    m_slider.ShowThumb(false);
}

ColourValue CColourTemperatureViewModel::ColourToWrite() const
{
    ColourValue colour;
    if (m_ignore) {
        colour.SetWord(kColourIgnore);
        return colour;
    }
    colour.SetMirek(static_cast<uint16_t>(m_slider.GetValue()));
    return colour;
}

std::optional<ColourValue> CColourTemperatureViewModel::Write()
{
    const ColourValue colour = ColourToWrite();
    // Needed after m_ignore has changed: it brings back the thumb and the edits once the box is
    // clear, and hides or disables them once it is checked.
    RefreshVisibility();
    return colour;
}

// Reads the slider back instead of taking the requested value, since the model may have limited
// it. m_ignore has to be cleared before Write, or the ignore colour would go out in place of the
// mirek. A typed 2700 K becomes 370 mirek, and the Kelvin edit then shows 2703, the Kelvin of 370.
std::optional<ColourValue> CColourTemperatureViewModel::AfterMove()
{
    m_mirekEdit = m_slider.GetValue();
    m_kelvinEdit = Hold(MirekToKelvin(RoundedMirek(m_slider.GetValue())), KelvinMinimum(), KelvinMaximum());
    m_ignore = false;
    return Write();
}

std::optional<ColourValue> CColourTemperatureViewModel::OnValueChanged(int senderId, double value)
{
    if (!m_enabled) {
        if (senderId == kSliderId) {
            // The window moved its slider already; the model follows it but writes nothing.
            m_slider.SetValue(value);
            m_slider.ShowThumb(false);
        }
        return std::nullopt;
    }
    switch (senderId) {
    case kSliderId:
        m_slider.SetValue(value);
        return AfterMove();
    case kMirekEditId:
        m_slider.SetValue(Hold(value, kMinimum, kMaximum));
        return AfterMove();
    case kKelvinEditId:
        m_slider.SetValue(KelvinToMirek(value));
        return AfterMove();
    case kIgnoreBoxId:
        m_slider.ShowThumb(false);
        return Write();
    default:
        return Write();
    }
}

std::optional<ColourValue> CColourTemperatureViewModel::OnIgnoreBoxClicked()
{
    // Flipped before the enabled test, so the box state changes even when nothing is written.
    // Checking the box writes the ignore colour; clearing it writes the slider's current mirek
    // again.
    m_ignore = !m_ignore;
    if (!m_enabled)
        return std::nullopt;
    m_slider.ShowThumb(false);
    return Write();
}

void CColourTemperatureViewModel::OnOutsideGamutBoxClicked()
{
    // Gives no colour back: changing the limit writes nothing by itself.
    m_outsideGamut = !m_outsideGamut;
    m_slider.SetConstrainToRanges(!m_outsideGamut);
}

std::optional<ColourValue> CColourTemperatureViewModel::OnKey(Key key)
{
    if (!m_enabled)
        return std::nullopt;
    double step = 0;
    switch (key) {
    // Up and Page Up subtract mirek, which raises the Kelvin.
    case Key::PageUp: step = -kPageStep; break;
    case Key::PageDown: step = kPageStep; break;
    case Key::Up: step = -kLineStep; break;
    case Key::Down: step = kLineStep; break;
    case Key::Other: return std::nullopt;
    }
    m_slider.Step(step);
    // Step has moved the slider already; passing its new value through the slider's own case makes
    // the edits, the ignore state and the write follow as they do for a drag.
    return OnValueChanged(kSliderId, m_slider.GetValue());
}

std::optional<ColourValue> CColourTemperatureViewModel::OnWheel(int delta, bool shift)
{
    if (!m_enabled)
        return std::nullopt;
    const double step = shift ? kLineStep : kPageStep;
    m_slider.Step(delta <= 0 ? step : -step);
    return OnValueChanged(kSliderId, m_slider.GetValue());
}

std::optional<ColourValue> CColourTemperatureViewModel::OnFavourite(const ColourPreset& preset)
{
    if (!preset.pickerFlag)
        return std::nullopt;
    // Set before the enabled test, so on a disabled pane the Kelvin edit shows the favourite while
    // the slider and the mirek edit stay. On an enabled pane AfterMove replaces it with the Kelvin
    // of the whole mirek.
    m_kelvinEdit = Hold(preset.value2, KelvinMinimum(), KelvinMaximum());
    if (!m_enabled)
        return std::nullopt;
    m_slider.SetValue(KelvinToMirek(m_kelvinEdit));
    return AfterMove();
}

std::optional<ColourPreset> CColourTemperatureViewModel::MakeFavourite(const Guid& identifier) const
{
    if (!m_enabled)
        return std::nullopt;
    // Value and name come from the rounded mirek: a slider at 370.4 is stored as the Kelvin of
    // 370, about 2702.7, and named with 2703.
    const double kelvin = MirekToKelvin(RoundedMirek(m_slider.GetValue()));
    const ChromaPoint point = m_slider.GetPlanckianPoint();
    ColourPreset record;
    record.value1 = kelvin;
    record.value2 = kelvin;
    record.pickerValue = GetCieDiagram().GetColourAtXY(point.x, point.y);
    record.predefined = 0;
    record.pickerFlag = 1;
    record.guid = identifier;
    record.name = PresetName(kelvin);
    record.kind = kColourPresetTemperature;
    return record;
}

void CColourTemperatureViewModel::ShowSelectionValue(const ColourValue& colour)
{
    switch (colour.GetKind()) {
    // A mirek of 370 is read as the fraction 370 / 65536; rounding after the multiplication keeps
    // a tiny floating-point error from turning it into 369.
    case kColourTemperature: {
        // Bytes 2-3 hold the mirek where a chromaticity keeps its x.
        const uint16_t mirek = static_cast<uint16_t>(std::lround(colour.GetX() * 65536.0));
        m_slider.SetValue(mirek);
        m_kelvinEdit = Hold(MirekToKelvin(mirek), KelvinMinimum(), KelvinMaximum());
        // The device's own value, not the slider's clamped one.
        m_mirekEdit = Hold(mirek, kMinimum, kMaximum);
        m_ignore = false;
        break;
    }
    // Slider and edits keep their last values, so clearing the box later writes that mirek.
    case kColourIgnore: m_ignore = true; break;
    default: break;
    }
}

void CColourTemperatureViewModel::SetMirekLimits(double mirekMin, double mirekMax,
                                                 const ColourValue& selectionColour)
{
    // The old range goes first, so limits that are not both numbers leave the slider with none.
    m_slider.ClearRanges();
    if (!std::isnan(mirekMin) && !std::isnan(mirekMax))
        m_slider.AddRange(mirekMin, mirekMax);
    if (selectionColour.GetKind() == kColourTemperature) {
        // The thumb follows m_enabled and m_ignore, so placing the slider again has to leave it as
        // it was.
        const bool thumb = m_slider.ThumbShown();
        m_slider.SetValue(std::lround(selectionColour.GetX() * 65536.0));
        m_slider.ShowThumb(thumb);
    }
}

bool CColourTemperatureViewModel::UpdateEnabledState(int32_t liveApplicationMode, int32_t liveOperationFlag)
{
    m_enabled = !(liveApplicationMode == 1 && liveOperationFlag == 1);
    m_slider.ShowThumb(m_enabled && !m_ignore);
    // The ignore box is not considered here; a later RefreshVisibility disables the edits again
    // while it is checked.
    m_editsEnabled = m_enabled;
    return m_enabled;
}

void CColourTemperatureViewModel::UpdateControlsVisibility(int colourType, bool selectionEmpty)
{
    m_colourType = colourType;
    m_selectionEmpty = selectionEmpty;
    RefreshVisibility();
}

void CColourTemperatureViewModel::RefreshVisibility()
{
    // Colour type 0 hides the controls in favour of the caption: text 120 for an empty selection,
    // 115 for one without a colour.
    m_controlsShown = m_colourType != 0;
    m_captionText = m_selectionEmpty ? kEmptyCaptionText : kNoColourCaptionText;
    const bool free = !m_ignore && m_enabled;
    m_slider.ShowThumb(free);
    m_editsEnabled = free;
}
