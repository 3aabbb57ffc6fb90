#include "ui/colour/PickerFavourites.h"

#include <algorithm>
#include <cmath>
#include <random>

#include "foundation/Diagnostics.h"
#include "foundation/Lang.h"
#include "settings/ColourProfile.h"
#include "ui/colour/PickerFrame.h"

namespace {

constexpr DiagnosticsFeatureWord kFavouritesFeature = 0;
constexpr uint16_t kRefusedLogLevel = 2;

// The first "%s" of a language text replaced by the argument; the argument is
// user text and never read as a format.
std::string WithArgument(const std::string& format, const std::string& argument)
{
    std::string text = format;
    const size_t at = text.find("%s");
    if (at != std::string::npos)
        text.replace(at, 2, argument);
    return text;
}

bool IsBlank(const std::string& text)
{
    return std::all_of(text.begin(), text.end(), [](char c) {
        return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f';
    });
}

} // namespace

CPickerFavourites::CPickerFavourites(CColourProfile& profile, uint8_t kind) : m_Profile(profile), m_Kind(kind) {}

CPickerFavourites::~CPickerFavourites()
{
    WriteBack();
}

Guid CPickerFavourites::NewGuid()
{
    static std::mt19937_64 engine{std::random_device{}()};
    Guid guid;
    const uint64_t high = engine();
    const uint64_t low = engine();
    guid.data1 = static_cast<uint32_t>(high >> 32);
    guid.data2 = static_cast<uint16_t>(high >> 16);
    // Version 4, variant 1: a random identifier as UuidCreate makes it.
    guid.data3 = static_cast<uint16_t>((high & 0x0FFF) | 0x4000);
    for (int i = 0; i < 8; ++i)
        guid.data4[i] = static_cast<uint8_t>(low >> (8 * i));
    guid.data4[0] = static_cast<uint8_t>((guid.data4[0] & 0x3F) | 0x80);
    return guid;
}

void CPickerFavourites::Load(const std::vector<ColourPreset>& builtIn, bool namesFromTable,
                             const std::function<uint32_t(const ColourPreset&)>& swatch, bool appendMissing)
{
    m_Items.clear();
    m_Mark = kNoMark;
    // Every stored position in order, across any gap, so that no preset after
    // a gap drops out of the list; the close then writes the indexes back.
    for (const int32_t position : m_Profile.GetEntryPositions(m_Kind)) {
        ColourPreset preset;
        bool predefined = false;
        if (!m_Profile.GetEntry(m_Kind, position, preset.guid, preset.name, predefined, preset.value1,
                                preset.value2))
            continue;
        preset.predefined = predefined ? 1 : 0;
        preset.pickerFlag = 1;
        preset.position = static_cast<int32_t>(m_Items.size());
        if (position != preset.position)
            m_bChanged = true;
        preset.kind = m_Kind;
        if (namesFromTable && predefined) {
            const auto row = std::find_if(builtIn.begin(), builtIn.end(),
                                          [&](const ColourPreset& r) { return r.guid == preset.guid; });
            if (row != builtIn.end())
                preset.name = row->name;
        }
        m_Items.push_back(std::move(preset));
    }
    bool added = false;
    for (size_t row = 0; row < builtIn.size(); ++row) {
        if (m_Profile.HasEntry(builtIn[row].guid))
            continue;
        ColourPreset preset = builtIn[row];
        preset.predefined = 1;
        preset.pickerFlag = 1;
        preset.kind = m_Kind;
        const size_t at = appendMissing ? m_Items.size() : std::min(row, m_Items.size());
        preset.position = static_cast<int32_t>(at);
        // The items after it move down one: their stored positions are written back on close.
        if (at < m_Items.size())
            m_bChanged = true;
        m_Profile.AddEntry(preset.guid, preset.name, preset.position, true, m_Kind, preset.value1, preset.value2,
                           false);
        m_Items.insert(m_Items.begin() + static_cast<std::ptrdiff_t>(at), std::move(preset));
        added = true;
    }
    if (added)
        m_Profile.Save();
    if (swatch)
        for (ColourPreset& item : m_Items)
            item.pickerValue = swatch(item);
}

void CPickerFavourites::Add(ColourPreset preset)
{
    preset.predefined = 0;
    preset.pickerFlag = 1;
    preset.kind = m_Kind;
    preset.position = static_cast<int32_t>(m_Items.size());
    m_Profile.AddEntry(preset.guid, preset.name, preset.position, false, m_Kind, preset.value1, preset.value2, true);
    m_Items.push_back(std::move(preset));
    m_Mark = static_cast<int>(m_Items.size()) - 1;
}

void CPickerFavourites::SetMark(int index)
{
    m_Mark = index >= 0 && static_cast<size_t>(index) < m_Items.size() ? index : kNoMark;
}

bool CPickerFavourites::CanEditLabel(int index) const
{
    return index >= 0 && static_cast<size_t>(index) < m_Items.size() &&
           m_Items[static_cast<size_t>(index)].predefined == 0;
}

bool CPickerFavourites::CommitLabel(int index, const std::string& text)
{
    if (!CanEditLabel(index))
        return false;
    ColourPreset& item = m_Items[static_cast<size_t>(index)];
    item.name = IsBlank(text) ? "Colour " + std::to_string(index + 1) : text;
    m_Profile.RenameEntry(item.guid, item.name);
    m_bChanged = true;
    return true;
}

bool CPickerFavourites::DeleteMarked()
{
    // No item at the mark: nothing to delete.
    if (m_Mark < 0 || static_cast<size_t>(m_Mark) >= m_Items.size())
        return false;
    const ColourPreset& item = m_Items[static_cast<size_t>(m_Mark)];
    if (item.predefined != 0) {
        DIAG_LOG(kFavouritesFeature, kRefusedLogLevel, 0, "%s", GetLang().GetText(kRefusedLogText).c_str());
        return false;
    }
    IPickerFrame* frame = GetPickerFrame();
    if (frame == nullptr)
        return false;
    const std::string content = WithArgument(GetLang().GetText(kDeleteQuestionText), item.name);
    if (frame->AskTaskQuestion(GetLang().GetText(kDeleteTitleText), content, kQuestionFlags) != kAnswerYes)
        return false;
    m_Profile.RemoveEntry(item.guid);
    m_Items.erase(m_Items.begin() + m_Mark);
    if (m_Items.empty())
        m_Mark = kNoMark;
    else if (static_cast<size_t>(m_Mark) >= m_Items.size())
        m_Mark = static_cast<int>(m_Items.size()) - 1;
    m_bChanged = true;
    return true;
}

bool CPickerFavourites::MoveMarkedUp()
{
    if (m_Mark <= 0 || static_cast<size_t>(m_Mark) >= m_Items.size())
        return false;
    std::swap(m_Items[static_cast<size_t>(m_Mark)], m_Items[static_cast<size_t>(m_Mark) - 1]);
    --m_Mark;
    m_bChanged = true;
    return true;
}

bool CPickerFavourites::MoveMarkedDown()
{
    if (m_Mark < 0 || static_cast<size_t>(m_Mark) + 1 >= m_Items.size())
        return false;
    std::swap(m_Items[static_cast<size_t>(m_Mark)], m_Items[static_cast<size_t>(m_Mark) + 1]);
    ++m_Mark;
    m_bChanged = true;
    return true;
}

void CPickerFavourites::WriteBack()
{
    if (!m_bChanged)
        return;
    std::vector<ColourPreset> entries = m_Items;
    for (size_t i = 0; i < entries.size(); ++i) {
        entries[i].position = static_cast<int32_t>(i);
        entries[i].kind = m_Kind;
    }
    m_Profile.AddEntries(entries, true);
    m_bChanged = false;
}

double CPickerFavourites::ClampValue(double value, double low, double high)
{
    if (std::isnan(value))
        return low;
    return std::clamp(value, low, high);
}
