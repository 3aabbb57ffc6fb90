#include "ui/colour/IntensityPickerModel.h"

#include <algorithm>
#include <cmath>

#include "foundation/StringUtils.h"
#include "ui/kit/StringPlus.h"

const std::array<CIntensityPickerModel::Preset, 13>& CIntensityPickerModel::Presets()
{
    static const std::array<Preset, 13> presets = {{
        {100, "{63B73BFE-C6E2-47F7-AB58-3D64B31EB654}"},
        {90, "{3C37D4F5-E34A-481E-8C11-2EB6BC691CFD}"},
        {80, "{946742AF-FE70-4516-9341-6A313DED9ADD}"},
        {75, "{1E7E161B-133E-4AFB-8099-6AC8FF673113}"},
        {70, "{B45D3B1B-D1AC-43AD-9BEB-8F600E52B092}"},
        {60, "{19B13474-B665-4A55-8CAB-ECF5FEDDEE83}"},
        {50, "{F0AF5704-1829-44D8-BBCB-97212F1B76A7}"},
        {40, "{D7FD2CA3-5AA3-4EF3-AC92-125AC748E053}"},
        {30, "{7D0275E0-76D6-4C97-ACCE-F6E1DE55535A}"},
        {25, "{DD2BA5E2-0596-4F82-A3A4-E5EEC1CF087A}"},
        {20, "{67591979-005B-4585-992B-086DBD0038F2}"},
        {10, "{ACA46234-A5EF-4215-BFB2-D4E4FC75477A}"},
        {0, "{A36F72D7-6206-47B5-96E1-1A52E3F78A0C}"},
    }};
    return presets;
}

uint16_t CIntensityPickerModel::PercentToLevel(double percent)
{
    // The slider keeps the value within 0..100; a stray value still stays a level.
    const double level = std::clamp(percent * kLevelsPerPercent, 0.0, static_cast<double>(kFullLevel));
    return static_cast<uint16_t>(level);
}

double CIntensityPickerModel::LevelToShown(uint16_t level)
{
    return level <= kFullLevel ? level / kLevelsPerPercent : static_cast<double>(level);
}

std::string CIntensityPickerModel::PresetName(double percent) { return StringPlus::DoubleToString(percent, 1) + "%"; }

namespace {
uint32_t Grey(int g)
{
    const auto byte = static_cast<uint32_t>(std::clamp(g, 0, 255));
    return byte | (byte << 8) | (byte << 16);
}
} // namespace

uint32_t CIntensityPickerModel::PresetGrey(double percent) { return Grey(static_cast<int>(percent * 255 / 100)); }

uint32_t CIntensityPickerModel::AddedGrey(double percent) { return Grey(RoundToInt(percent * 255 / 100)); }

double CIntensityPickerModel::ClampValue(double value) { return std::clamp(value, kMinimum, kMaximum); }

uint16_t CIntensityPickerModel::LevelToWrite() const
{
    if (m_ignore)
        return kIgnoreLevel;
    if (m_lastLevel)
        return kLastLevel;
    return PercentToLevel(m_slider);
}

void CIntensityPickerModel::ClearBoxes()
{
    m_ignore = false;
    m_lastLevel = false;
}

std::optional<uint16_t> CIntensityPickerModel::OnSliderMoved(double value)
{
    m_slider = ClampValue(value);
    if (!m_enabled) {
        m_thumb = false;
        return std::nullopt;
    }
    m_thumb = true;
    m_edit = m_slider;
    ClearBoxes();
    return LevelToWrite();
}

std::optional<uint16_t> CIntensityPickerModel::OnEditCommitted(double value)
{
    if (!m_enabled)
        return std::nullopt;
    m_edit = ClampValue(value);
    m_slider = ClampValue(m_edit);
    m_thumb = true;
    ClearBoxes();
    return LevelToWrite();
}

std::optional<uint16_t> CIntensityPickerModel::OnOtherChange()
{
    if (!m_enabled)
        return std::nullopt;
    return LevelToWrite();
}

std::optional<uint16_t> CIntensityPickerModel::OnBoxClicked(bool ignoreBox)
{
    if (ignoreBox) {
        m_ignore = !m_ignore;
        m_lastLevel = false;
    } else {
        m_lastLevel = !m_lastLevel;
        m_ignore = false;
    }
    if (!m_enabled)
        return std::nullopt;
    return LevelToWrite();
}

std::optional<uint16_t> CIntensityPickerModel::OnKey(Key key)
{
    if (!m_enabled)
        return std::nullopt;
    double step = 0;
    switch (key) {
    case Key::PageUp: step = kPageStep; break;
    case Key::PageDown: step = -kPageStep; break;
    case Key::Up: step = kLineStep; break;
    case Key::Down: step = -kLineStep; break;
    case Key::Other: return std::nullopt;
    }
    // 98 + 5 is 103, whose multiple of 5 is 105, which the slider holds at 100.
    return OnSliderMoved(RoundToMultiple(m_slider + step, std::fabs(step)));
}

std::optional<uint16_t> CIntensityPickerModel::OnWheel(int delta, bool shift)
{
    if (!m_enabled || delta == 0)
        return std::nullopt;
    const double step = shift ? kLineStep : kPageStep;
    const double moved = m_slider + (delta > 0 ? step : -step);
    return OnSliderMoved(RoundToMultiple(moved, step));
}

std::optional<uint16_t> CIntensityPickerModel::OnFavourite(double value) { return OnSliderMoved(value); }

void CIntensityPickerModel::ShowSelectionValue(uint16_t level, int lotSource)
{
    if (level == kLastLevel) {
        m_lastLevel = true;
        m_ignore = false;
    } else if (level == kIgnoreLevel || level == kMixedLevel) {
        m_ignore = true;
        m_lastLevel = false;
    } else {
        m_edit = LevelToShown(level);
        m_slider = ClampValue(m_edit);
        m_thumb = true;
        ClearBoxes();
    }
    m_lastLevelEnabled = lotSource != 1;
}

void CIntensityPickerModel::UpdateEnabledState(int32_t liveApplicationMode, int32_t liveOperationFlag)
{
    m_enabled = !(liveApplicationMode == 1 && liveOperationFlag == 1);
    m_thumb = m_enabled && !m_ignore;
    m_editEnabled = m_enabled;
}

void CIntensityPickerModel::UpdateControlsVisibility(bool selectionUsable)
{
    m_controlsShown = selectionUsable;
    const bool free = !m_ignore && !m_lastLevel && m_enabled;
    m_thumb = free;
    m_editEnabled = free;
}
