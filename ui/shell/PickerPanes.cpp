#include "ui/shell/PickerPanes.h"

#include "ui/colour/ColourPickerView.h"
#include "ui/colour/ColourTemperatureView.h"
#include "ui/colour/IntensityPickerView.h"

bool CPickerPanes::IsPickerPane(int paneId)
{
    return paneId == CPickerViewModel::kIntensityPaneId || paneId == CPickerViewModel::kChromaticityPaneId ||
           paneId == CPickerViewModel::kColourTemperaturePaneId;
}

CPickerView* CPickerPanes::Make(int paneId)
{
    // One line per pane: each returns that pane's window once it is built.
    switch (paneId) {
    case CPickerViewModel::kIntensityPaneId:
        return new CIntensityPickerView;
    case CPickerViewModel::kChromaticityPaneId:
        return new CColourPickerView;
    case CPickerViewModel::kColourTemperaturePaneId:
        return new CColourTemperatureView; // colour-temperature pane
    default:
        return nullptr;
    }
}

void CPickerPanes::Adopt(int paneId, CPickerView* pane, CXNode* root)
{
    switch (paneId) {
    case CPickerViewModel::kIntensityPaneId:
        m_pIntensity = pane;
        if (pane != nullptr) {
            pane->Model().SetObservedNode(root);
            CatchUp(*pane, false);
        }
        break;
    case CPickerViewModel::kChromaticityPaneId:
        m_pChromaticity = pane;
        if (pane != nullptr)
            CatchUp(*pane, true);
        break;
    case CPickerViewModel::kColourTemperaturePaneId:
        m_pTemperature = pane;
        if (pane != nullptr)
            CatchUp(*pane, true);
        break;
    default:
        break;
    }
}

void CPickerPanes::CatchUp(CPickerView& pane, bool colourPane) const
{
    if (m_LastAttachment)
        pane.SetLoTAttachment(m_LastAttachment->first, m_LastAttachment->second);
    const std::optional<Selection>& last = colourPane ? m_LastColourSelection : m_LastSelection;
    if (last)
        pane.SetPickerSelection(last->refs, last->sceneWord, last->colourType);
}

CPickerView* CPickerPanes::Pane(int paneId) const
{
    switch (paneId) {
    case CPickerViewModel::kIntensityPaneId:
        return m_pIntensity.data();
    case CPickerViewModel::kChromaticityPaneId:
        return m_pChromaticity.data();
    case CPickerViewModel::kColourTemperaturePaneId:
        return m_pTemperature.data();
    default:
        return nullptr;
    }
}

int CPickerPanes::SetPickersSelection(const std::vector<uint32_t>& refs, uint32_t sceneWord, int colourType,
                                      bool intensityOnly)
{
    m_LastSelection = Selection{refs, sceneWord, colourType};
    if (!intensityOnly)
        m_LastColourSelection = m_LastSelection;
    int result = 0;
    if (m_pIntensity != nullptr)
        result = m_pIntensity->SetPickerSelection(refs, sceneWord, colourType);
    if (intensityOnly)
        return result;
    if (m_pChromaticity != nullptr)
        result = m_pChromaticity->SetPickerSelection(refs, sceneWord, colourType);
    if (m_pTemperature != nullptr)
        result = m_pTemperature->SetPickerSelection(refs, sceneWord, colourType);
    return result;
}

void CPickerPanes::SetPickersLoTAttachment(bool sceneEditMode, int lotSource)
{
    m_LastAttachment = std::make_pair(sceneEditMode, lotSource);
    for (CPickerView* pane : {m_pIntensity.data(), m_pChromaticity.data(), m_pTemperature.data()})
        if (pane != nullptr)
            pane->SetLoTAttachment(sceneEditMode, lotSource);
}

void CPickerPanes::RefreshPickers()
{
    for (CPickerView* pane : {m_pIntensity.data(), m_pChromaticity.data(), m_pTemperature.data()}) {
        if (pane == nullptr)
            continue;
        pane->Model().SetEnabled(pane->UpdateEnabledState());
        pane->ShowSelectionValue();
    }
}

void CPickerPanes::SetRoot(CXNode* root)
{
    // What was chosen belongs to the old root.
    m_LastSelection.reset();
    m_LastColourSelection.reset();
    for (CPickerView* pane : {m_pIntensity.data(), m_pChromaticity.data(), m_pTemperature.data()})
        if (pane != nullptr)
            pane->Model().SetObservedNode(root);
}
