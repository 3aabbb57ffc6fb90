#include "ui/colour/IntensityPickerView.h"

#include <QTreeWidget>
#include <QScrollBar>

#include <algorithm>

#include "devices/Device.h"
#include "foundation/Lang.h"
#include "ui/colour/LuminositySlider.h"
#include "ui/colour/PickerFrame.h"
#include "ui/kit/ColorStaticST.h"
#include "ui/kit/CtrlEditDouble.h"

namespace {

// A box may reach into the gap before the favourites when its text needs it.
constexpr int kBoxMaximumWidth = 88;

} // namespace

CIntensityPickerView::CIntensityPickerView(QWidget* parent)
    : CSliderPickerView(CPickerViewModel::kIntensityPane, parent)
{
    setObjectName(QStringLiteral("Intensity Picker View"));
    setFocusPolicy(Qt::StrongFocus);
    QWidget* content = Content();

    MakeSliderFrame("IntensitySliderFrame", kSliderFrameId);
    m_pSlider = new CLuminositySlider(CIntensityPickerModel::kMinimum, CIntensityPickerModel::kMaximum,
                                      CIntensityPickerModel::kInitialValue, kValueChangedMessage, Qt::white, content);
    AdoptSlider(m_pSlider, "IntensitySlider", kSliderText, kSliderId);

    AdoptDescription(MakeLabel(content, "IntensityDescription", kDescriptionText, kDescriptionId, true));
    m_pPercentLabel = MakeLabel(content, "IntensityPercentLabel", kPercentLabelText, kPercentLabelId, false);

    m_pEdit = MakeEdit("IntensityPercentEdit", kPercentEditId, 1, CIntensityPickerModel::kMinimum,
                       CIntensityPickerModel::kMaximum);
    m_pEdit->SetValue(CIntensityPickerModel::kInitialValue);

    m_pIgnoreBox = new QCheckBox(Text(kIgnoreBoxText), content);
    m_pIgnoreBox->setObjectName(QStringLiteral("IntensityIgnoreBox"));
    SetId(m_pIgnoreBox, kIgnoreBoxId);
    m_pLastLevelBox = new QCheckBox(Text(kLastLevelBoxText), content);
    m_pLastLevelBox->setObjectName(QStringLiteral("IntensityLastLevelBox"));
    SetId(m_pLastLevelBox, kLastLevelBoxId);
    connect(m_pIgnoreBox, &QCheckBox::clicked, this, [this] { OnBoxCommand(kIgnoreBoxId); });
    connect(m_pLastLevelBox, &QCheckBox::clicked, this, [this] { OnBoxCommand(kLastLevelBoxId); });

    // The panes' small GUI font, so that the column's texts fit its 80 pixels.
    QFont small = font();
    if (small.pointSizeF() > kControlPointSize)
        small.setPointSizeF(kControlPointSize);
    for (QWidget* control : {m_pDescription, m_pPercentLabel, static_cast<QWidget*>(m_pEdit),
                             static_cast<QWidget*>(m_pIgnoreBox), static_cast<QWidget*>(m_pLastLevelBox)})
        control->setFont(small);

    LoadFavourites(BuiltInPresets(), false,
                   [](const ColourPreset& preset) { return CIntensityPickerModel::PresetGrey(preset.value1); }, true);
    UpdateEnabledState();
    UpdateControlsVisibility();
    UpdatePaneTitle();
    Layout();
}

CIntensityPickerView::~CIntensityPickerView()
{
    Detach({m_pEdit});
}

std::vector<ColourPreset> CIntensityPickerView::BuiltInPresets()
{
    std::vector<ColourPreset> presets;
    for (const CIntensityPickerModel::Preset& row : CIntensityPickerModel::Presets()) {
        ColourPreset preset;
        preset.value1 = row.percent;
        preset.value2 = row.percent;
        preset.guid = ParseGuidText(row.identifier);
        preset.name = CIntensityPickerModel::PresetName(row.percent);
        preset.predefined = 1;
        preset.pickerFlag = 1;
        preset.kind = kColourPresetIntensity;
        presets.push_back(std::move(preset));
    }
    return presets;
}

std::string CIntensityPickerView::PaneTitleText()
{
    if (Model().GetLoTSource() == 1)
        return kLoTTitle;
    return GetLang().GetText(Model().IsSceneEditMode() ? kSceneEditTitleText : kLiveTitleText);
}

bool CIntensityPickerView::UpdatePaneEnabled(int32_t liveApplicationMode, int32_t liveOperationFlag)
{
    m_pane.UpdateEnabledState(liveApplicationMode, liveOperationFlag);
    return m_pane.Enabled();
}

void CIntensityPickerView::UpdateControlsVisibility()
{
    m_pane.UpdateControlsVisibility(Model().IsSelectionUsable());
    const bool shown = m_pane.ControlsShown();
    ShowControls(shown, {m_pEdit, m_pPercentLabel, m_pIgnoreBox, m_pLastLevelBox});
    Caption()->setVisible(!shown);
    SyncControls();
}

void CIntensityPickerView::ShowSelectionValue()
{
    m_pane.ShowSelectionValue(Model().GetLevel(), Model().GetLoTSource());
    SyncControls();
}

void CIntensityPickerView::ReReadDeviceValue(CDevice& device)
{
    // In scene-edit mode only the level is taken: the pane's colour stays.
    ColourValue colour;
    if (Model().IsSceneEditMode()) {
        Model().SetLevel(device.GetEditSceneLevel(Model().GetSceneWord(), colour, false));
    } else {
        Model().SetLevel(device.GetCurrentLevelAndColour(colour));
        Model().SetColourValue(colour);
    }
}

void CIntensityPickerView::OnValueChanged(int controlId, int param)
{
    if (m_bSyncing)
        return;
    std::optional<uint16_t> level;
    if (controlId == kSliderId) {
        if (m_pane.Enabled())
            setFocus(Qt::OtherFocusReason);
        level = m_pane.OnSliderMoved(m_pSlider->GetValue());
    } else if (controlId == kPercentEditId) {
        level = m_pane.OnEditCommitted(m_pEdit->GetValue());
    } else {
        level = m_pane.OnOtherChange();
    }
    SyncControls();
    Write(level, param);
}

void CIntensityPickerView::OnBoxCommand(int id)
{
    const std::optional<uint16_t> level = m_pane.OnBoxClicked(id == kIgnoreBoxId);
    SyncControls();
    Write(level, 1);
}

void CIntensityPickerView::Write(const std::optional<uint16_t>& level, int param)
{
    if (!level)
        return;
    // The level shown is the one written: a notification before the device
    // reports back must not put the slider back where the selection began.
    Model().SetLevel(*level);
    Model().NotifyObserved(*level, true, ColourValue{}, false, param, CPickerViewModel::kKeepPoint);
    UpdateControlsVisibility();
}

void CIntensityPickerView::ApplyFavourite(const ColourPreset& preset)
{
    const std::optional<uint16_t> level = m_pane.OnFavourite(preset.value2);
    SyncControls();
    Write(level, 1);
}

void CIntensityPickerView::AddFavourite()
{
    if (!m_pane.Enabled())
        return;
    const double percent = m_pane.SliderValue();
    ColourPreset preset;
    preset.value1 = percent;
    preset.value2 = percent;
    preset.pickerValue = CIntensityPickerModel::AddedGrey(percent);
    preset.guid = CPickerFavourites::NewGuid();
    preset.name = CIntensityPickerModel::PresetName(percent);
    Favourites().Add(std::move(preset));
    RefreshFavourites();
}

void CIntensityPickerView::SyncControls()
{
    m_bSyncing = true;
    m_pSlider->SetValue(m_pane.SliderValue());
    m_pSlider->ShowThumb(m_pane.ThumbShown());
    ShowEditValue(m_pEdit, m_pane.EditValue());
    m_pEdit->setEnabled(m_pane.EditEnabled());
    m_pIgnoreBox->setChecked(m_pane.IgnoreChecked());
    m_pLastLevelBox->setChecked(m_pane.LastLevelChecked());
    m_pIgnoreBox->setEnabled(m_pane.Enabled());
    m_pLastLevelBox->setEnabled(m_pane.Enabled() && m_pane.LastLevelEnabled());
    FavouritesList()->setEnabled(m_pane.Enabled());
    m_bSyncing = false;
}

void CIntensityPickerView::OnStepKey(PickerStepKey key)
{
    const std::optional<uint16_t> level = m_pane.OnKey(key);
    SyncControls();
    Write(level, 1);
}

void CIntensityPickerView::OnSliderWheel(int delta, bool shift)
{
    if (!m_pane.Enabled())
        return;
    const std::optional<uint16_t> level = m_pane.OnWheel(delta, shift);
    SyncControls();
    Write(level, 1);
}

void CIntensityPickerView::Layout()
{
    const int scrollBar = verticalScrollBar()->sizeHint().width();
    const QSize client = viewport()->size();
    const int width = std::max(client.width(), kMinimumWidth);
    const int height = std::max(client.height(), kMinimumHeight);
    Content()->resize(width, height);

    int y = LayoutLabelledEdit(m_pPercentLabel, m_pEdit, LayoutSliderColumn()) + 16;
    for (QCheckBox* box : {m_pIgnoreBox, m_pLastLevelBox}) {
        const int boxWidth = std::clamp(box->sizeHint().width(), kControlColumnWidth, kBoxMaximumWidth);
        box->setGeometry(kColumnLeft, y, boxWidth, kControlRowHeight);
        y += kControlRowHeight;
    }

    // A narrow client narrows the favourites.
    LayoutFavouritesColumn(client.width() < kMinimumWidth + scrollBar ? client.width() - 10
                                                                      : kFavouritesRight + scrollBar);
}
