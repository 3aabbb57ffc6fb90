#include "ui/wizards/WizardAuxConfigState.h"

#include <algorithm>
#include <cctype>

#include "foundation/Lang.h"
#include "ui/wizards/Wizard.h"

CWizardAuxConfigState::CWizardAuxConfigState(WizardPageKind kind, CWizard& wizard, Look look)
    : CWizardPageState(kind, wizard), m_Prefix(GetLang().GetText(look.prefixTextId)), m_Look(look)
{
}

void CWizardAuxConfigState::OnSetActive()
{
    SetButtons(kBack | kNext);
    SetTitleTextId(GetWizard().GetTitleTextId());
    m_bDrawing = m_Look.pictureId != 0;
}

std::optional<int32_t> CWizardAuxConfigState::ParseStartNumber(const std::string& text)
{
    if (text.empty() || !std::all_of(text.begin(), text.end(), [](unsigned char c) { return c >= '0' && c <= '9'; }))
        return std::nullopt;
    // Saturates past the range, so that no length of digits overflows.
    int32_t value = 0;
    for (const char digit : text)
        value = std::min(value * 10 + (digit - '0'), 65535);
    if (value < 1 || value > 65534)
        return std::nullopt;
    return value;
}

int CWizardAuxConfigState::OnWizardNext()
{
    AreaGraph& model = GetWizard().m_AreaModel;
    model.m_Prefix = m_Prefix;
    model.m_Suffix = m_Suffix;
    const std::optional<int32_t> start = ParseStartNumber(m_StartNumber);
    if (!start) {
        m_ErrorTextId = kInvalidNumberText;
        return kStay;
    }
    model.m_StartingGroup = *start;
    if (model.ExceedsGroupRange()) {
        m_ErrorTextId = kOutOfRangeText;
        return kStay;
    }
    m_ErrorTextId = 0;
    m_bDrawing = false;
    return kGoOn;
}
