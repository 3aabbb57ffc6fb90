/*
 * Splits a time-of-day word into child items and puts it together again from what they hold.
 * OnAddChildItem decodes the word into a kind, a clock time and an offset in minutes, and hides
 * whichever of the last two does not fit the kind. From then on the parts carry the value:
 * GetTimeOfDayWord reads them, and m_Word is not updated. CGridPropertyTimeType reaches the other
 * parts through its owner pointer and switches them when the kind changes.
 */
#include "ui/properties/GridPropertyTimeRangePart.h"

#include <algorithm>
#include <cstdlib>
#include <memory>

#include "foundation/Diagnostics.h"
#include "foundation/MyTime.h"
#include "foundation/TimeOfDayWord.h"
#include "foundation/TimeState.h"
#include "ui/properties/GridCompositeItem.h"
#include "ui/properties/GridItemText.h"
#include "ui/properties/GridPropertyOffset.h"
#include "ui/properties/GridPropertyTime.h"
#include "ui/properties/GridPropertyTimeType.h"

namespace {
constexpr const char* kModule = "GridPropertyTimeRangePart";
constexpr uint32_t kOffsetCaptionTextId = 1800;
constexpr uint32_t kDawnTextId = 1813;
constexpr uint32_t kDuskTextId = 1814;
constexpr uint32_t kInfoCaptionTextId = 1818;
constexpr uint32_t kNoKey = 0xFFFFFFFF;
constexpr size_t kInfoPartLength = 24;

// Before and after share one kind, as the offset's sign tells them apart; a value that is none of
// the four counts as a clock time.
int32_t KindOf(uint32_t high)
{
    if (high == TOD_BeforeDawn || high == TOD_AfterDawn)
        return CGridPropertyTimeType::kDawn;
    if (high == TOD_BeforeDusk || high == TOD_AfterDusk)
        return CGridPropertyTimeType::kDusk;
    return CGridPropertyTimeType::kClock;
}

// "At sunrise 06:12:00 ": the language's words, then the time of day, cut to
// the length of one half of the line.
std::string InfoPart(uint32_t textId, int32_t seconds)
{
    std::string words = GridItemText::Lang(textId);
    // The words are no format of their own.
    for (size_t at = words.find('%'); at != std::string::npos; at = words.find('%', at + 2))
        words.insert(at, 1, '%');
    const std::string format = words + " %H:%M:%S ";
    std::string text = MyTime(static_cast<uint32_t>(std::max(seconds, 0))).FormatGMT(format.c_str());
    if (text.size() > kInfoPartLength)
        text.resize(kInfoPartLength);
    return text;
}

// The caption's "\" separates the name from its description.
std::string CaptionOf(uint32_t textId)
{
    std::string caption = GridItemText::Lang(textId);
    std::replace(caption.begin(), caption.end(), '\\', '\n');
    return caption;
}
} // namespace

// A null word counts as 0. It is decoded later, in OnAddChildItem.
CGridPropertyTimeRangePart::CGridPropertyTimeRangePart(const std::string& caption, const std::string& text,
                                                       const uint32_t* word)
    : CXTPPropertyGridItem(caption, text), m_Word(word != nullptr ? *word : 0)
{
    SetFlags(0);
}

bool CGridPropertyTimeRangePart::IsValueChanged() const
{
    return GridCompositeItem::IsChanged(*this);
}

void CGridPropertyTimeRangePart::OnAddChildItem()
{
    const TimeOfDayWord word(m_Word);
    const uint32_t high = word.Kind();
    const int32_t kind = KindOf(high);
    const bool before = high == TOD_BeforeDawn || high == TOD_BeforeDusk;

    m_pKind = static_cast<CGridPropertyTimeType*>(AddChildItem(std::make_unique<CGridPropertyTimeType>(kind)));
    if (m_pKind == nullptr) {
        ReportAssert(kModule, __LINE__);
    } else {
        m_pKind->SetID(kNoKey);
        m_pKind->SetOwner(this);
        m_pKind->SetDefaultValue(m_pKind->GetValue());
    }

    // The clock time is in seconds: hours, minutes and seconds.
    m_pClock = static_cast<CGridPropertyTime*>(AddChildItem(std::make_unique<CGridPropertyTime>(
        "Time", std::string(), word.Seconds(), uint8_t{7},
        std::vector<TimeFieldRange>{{0, 23, 1}, {0, 59, 1}, {0, 59, 1}}, 0u)));
    if (m_pClock == nullptr) {
        ReportAssert(kModule, __LINE__);
    } else {
        m_pClock->SetID(kNoKey);
        m_pClock->SetDefaultValue(m_pClock->GetValue());
    }

    int32_t minutes = 0;
    if (high != TOD_Clock) {
        // The word holds a distance without a sign, so the direction comes from its kind: 5400
        // seconds before dusk become -90 minutes.
        minutes = static_cast<int32_t>(word.Seconds() / 60);
        if (before)
            minutes = -minutes;
    }
    m_pOffset = static_cast<CGridPropertyOffset*>(
        AddChildItem(std::make_unique<CGridPropertyOffset>(CaptionOf(kOffsetCaptionTextId), minutes)));
    if (m_pOffset == nullptr) {
        ReportAssert(kModule, __LINE__);
    } else {
        m_pOffset->SetID(kNoKey);
        m_pOffset->SetDefaultValue(m_pOffset->GetValue());
    }

    // Dawn and dusk are read once, when the parts are made; the line does not follow later
    // changes.
    const std::string info = InfoPart(kDawnTextId, TimeState::DawnDuskSeconds[0].load()) +
                             InfoPart(kDuskTextId, TimeState::DawnDuskSeconds[1].load());
    m_pInfo = AddChildItem(
        std::make_unique<CXTPPropertyGridItem>(GridItemText::Lang(kInfoCaptionTextId), info));
    if (m_pInfo == nullptr) {
        ReportAssert(kModule, __LINE__);
    } else {
        m_pInfo->SetReadOnly();
        m_pInfo->SetID(kNoKey);
        m_pInfo->SetDefaultValue(m_pInfo->GetValue());
    }

    // Visibility is set directly here, because going through the kind's OnValueChanged would reset
    // the decoded time or offset to 0.
    const bool isClock = kind == CGridPropertyTimeType::kClock;
    if (m_pOffset != nullptr)
        m_pOffset->SetHidden(isClock);
    if (m_pClock != nullptr)
        m_pClock->SetHidden(!isClock);

    OnValueChanged(std::string());
    SetDefaultValue(GetValue());
    Expand();
    // Comes last, since ShowMultipleValues needs the children and replaces both their values and
    // their defaults.
    if (!m_PendingMultipleValues.empty())
        ShowMultipleValues(m_PendingMultipleValues);
}

// For a clock time the word is simply the seconds, so 06:30:00 gives 23400, including what is
// typed in fields still open. If the part the kind needs is absent, the word is left as it was.
void CGridPropertyTimeRangePart::GetTimeOfDayWord(uint32_t& word) const
{
    if (m_pKind == nullptr) {
        ReportAssert(kModule, __LINE__);
        return;
    }
    const int32_t kind = m_pKind->GetEnum();
    if (kind == CGridPropertyTimeType::kClock) {
        if (m_pClock != nullptr)
            word = m_pClock->GetTimeValue();
        return;
    }
    if (m_pOffset == nullptr)
        return;
    // The unit is removed before the number is read, and the result is held to one day: 2000
    // minutes become 1440.
    const int32_t minutes = std::clamp(GridItemText::ReadNumber(CGridPropertyOffset::StripUnit(m_pOffset->GetValue())),
                                       -kMaxOffsetMinutes, kMaxOffsetMinutes);
    // "-0" is no offset before: zero counts as after.
    const bool negative = minutes < 0;
    // The sign moves into the kind, leaving a plain distance: -30 at dawn gives TOD_BeforeDawn
    // with 1800 seconds.
    const uint32_t seconds = static_cast<uint32_t>(std::abs(minutes)) * 60u;
    uint32_t high = 0;
    if (kind == CGridPropertyTimeType::kDawn)
        high = negative ? TOD_BeforeDawn : TOD_AfterDawn;
    else
        high = negative ? TOD_BeforeDusk : TOD_AfterDusk;
    word = TimeOfDayWord(high, seconds).Get();
}

void CGridPropertyTimeRangePart::ShowMultipleValues(const std::string& text)
{
    const std::string& multiple = GridItemText::Lang(GridItemText::kMultipleValuesTextId);
    // An empty text would match as a leading part of anything, so it is turned away first.
    if (text.empty() || multiple.compare(0, text.size(), text) != 0)
        return;
    if (GetChildren().empty()) {
        m_PendingMultipleValues = text;
        return;
    }
    for (const auto& child : GetChildren()) {
        child->SetValue(text);
        // The default follows the value, so the shown text does not itself differ from the
        // default.
        child->SetDefaultValue(child->GetValue());
    }
}
