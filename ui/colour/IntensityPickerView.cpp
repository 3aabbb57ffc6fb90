#include "ui/colour/IntensityPickerView.h"

#include <QEvent>
#include <QGroupBox>
#include <QKeyEvent>
#include <QPushButton>
#include <QTreeWidget>
#include <QScrollBar>
#include <QWheelEvent>

#include <algorithm>

#include "devices/Device.h"
#include "foundation/Lang.h"
#include "ui/colour/LuminositySlider.h"
#include "ui/colour/PickerFrame.h"
#include "ui/kit/ColorStaticST.h"
#include "ui/kit/CtrlEditDouble.h"

namespace {

constexpr unsigned kValueChangedMessage = CGradientSlider::kPickerValueChangedMessage;
constexpr int kSliderWidth = 24;
constexpr int kSliderHeight = 350;
constexpr int kSliderLeft = 18;
constexpr int kSliderTop = 16;
constexpr int kFrameMargin = 8;
constexpr int kColumnLeft = 60;
constexpr int kControlColumnWidth = 80;
constexpr int kDescriptionHeight = 90;
constexpr int kControlRowHeight = 18;
constexpr int kEditHeight = 22;
constexpr int kFavouritesLeft = 150;
constexpr int kFavouritesRight = 258;
constexpr double kControlPointSize = 8.0;
// A box may reach into the gap before the favourites when its text needs it.
constexpr int kBoxMaximumWidth = 88;

QString Text(uint32_t id) { return QString::fromStdString(GetLang().GetText(id)); }

void SetId(QWidget* widget, int id) { widget->setProperty(CCtrlEditDouble::kControlIdProperty, id); }

} // namespace

CIntensityPickerView::CIntensityPickerView(QWidget* parent) : CPickerView(CPickerViewModel::kIntensityPane, parent)
{
    setObjectName(QStringLiteral("Intensity Picker View"));
    setFocusPolicy(Qt::StrongFocus);
    QWidget* content = Content();

    m_pSliderFrame = new QGroupBox(content);
    m_pSliderFrame->setObjectName(QStringLiteral("IntensitySliderFrame"));
    SetId(m_pSliderFrame, kSliderFrameId);
    m_pSlider = new CLuminositySlider(CIntensityPickerModel::kMinimum, CIntensityPickerModel::kMaximum,
                                      CIntensityPickerModel::kInitialValue, kValueChangedMessage, Qt::white, content);
    m_pSlider->setObjectName(QStringLiteral("IntensitySlider"));
    m_pSlider->setWindowTitle(Text(kSliderText));
    m_pSlider->SetControlId(kSliderId);
    m_pSlider->SetNotifyHandler([this](int id, int param) { OnValueChanged(id, param); });
    m_pSlider->installEventFilter(this);

    auto* description = new CColorStaticST(content);
    description->setObjectName(QStringLiteral("IntensityDescription"));
    description->setAlignment(Qt::AlignCenter);
    description->setWordWrap(true);
    description->setText(Text(kDescriptionText));
    SetId(description, kDescriptionId);
    m_pDescription = description;

    auto* label = new CColorStaticST(content);
    label->setObjectName(QStringLiteral("IntensityPercentLabel"));
    label->setAlignment(Qt::AlignCenter);
    label->setText(Text(kPercentLabelText));
    SetId(label, kPercentLabelId);
    m_pPercentLabel = label;

    m_pEdit = new CCtrlEditDouble(content);
    m_pEdit->setObjectName(QStringLiteral("IntensityPercentEdit"));
    m_pEdit->SetControlId(kPercentEditId);
    m_pEdit->Init(1, "", -1, true, CIntensityPickerModel::kMinimum, CIntensityPickerModel::kMaximum, "",
                  kValueChangedMessage);
    m_pEdit->setAlignment(Qt::AlignCenter);
    m_pEdit->SetValue(CIntensityPickerModel::kInitialValue);
    connect(m_pEdit, &CCtrlEditDouble::NotifyParent, this,
            [this](unsigned, int id, int param) { OnValueChanged(id, param); });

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
    // An edit that holds the focus commits its value when it loses it, which
    // happens while the base part takes the children down: nothing may reach
    // this pane any more.
    disconnect(m_pEdit, nullptr, this, nullptr);
    m_pSlider->SetNotifyHandler({});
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

bool CIntensityPickerView::SetLoTAttachment(bool sceneEditMode, int lotSource)
{
    const bool changed = CPickerView::SetLoTAttachment(sceneEditMode, lotSource);
    if (changed)
        UpdatePaneTitle();
    return changed;
}

bool CIntensityPickerView::UpdateEnabledState()
{
    IPickerFrame* frame = GetPickerFrame();
    m_pane.UpdateEnabledState(frame != nullptr ? frame->GetLiveApplicationMode() : 0,
                              frame != nullptr ? frame->GetLiveOperationFlag() : 0);
    Model().SetEnabled(m_pane.Enabled());
    SyncControls();
    update();
    return m_pane.Enabled();
}

void CIntensityPickerView::UpdateControlsVisibility()
{
    m_pane.UpdateControlsVisibility(Model().IsSelectionUsable());
    const bool shown = m_pane.ControlsShown();
    for (QWidget* control : {static_cast<QWidget*>(m_pSlider), m_pSliderFrame, m_pDescription,
                             static_cast<QWidget*>(m_pEdit), m_pPercentLabel, static_cast<QWidget*>(m_pIgnoreBox),
                             static_cast<QWidget*>(m_pLastLevelBox), static_cast<QWidget*>(FavouritesList()),
                             static_cast<QWidget*>(FavouritesFrame())})
        control->setVisible(shown);
    for (int id = kAddButtonId; id <= kDownButtonId; ++id)
        FavouriteButton(id)->setVisible(shown);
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
    if (m_pEdit->GetValue() != m_pane.EditValue() || m_pEdit->text().isEmpty())
        m_pEdit->SetValue(m_pane.EditValue());
    m_pEdit->setEnabled(m_pane.EditEnabled());
    m_pIgnoreBox->setChecked(m_pane.IgnoreChecked());
    m_pLastLevelBox->setChecked(m_pane.LastLevelChecked());
    m_pIgnoreBox->setEnabled(m_pane.Enabled());
    m_pLastLevelBox->setEnabled(m_pane.Enabled() && m_pane.LastLevelEnabled());
    FavouritesList()->setEnabled(m_pane.Enabled());
    m_bSyncing = false;
}

void CIntensityPickerView::keyPressEvent(QKeyEvent* event)
{
    const PickerStepKey key = StepKeyOf(event->key());
    if (key == PickerStepKey::Other || !m_pane.Enabled()) {
        CPickerView::keyPressEvent(event);
        return;
    }
    // The step keys move the slider, never the scroll area.
    const std::optional<uint16_t> level = m_pane.OnKey(key);
    SyncControls();
    Write(level, 1);
    event->accept();
}

bool CIntensityPickerView::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_pSlider && event->type() == QEvent::Wheel) {
        const auto* wheel = static_cast<QWheelEvent*>(event);
        if (m_pane.Enabled()) {
            const bool shift = (wheel->modifiers() & Qt::ShiftModifier) != 0;
            const std::optional<uint16_t> level = m_pane.OnWheel(wheel->angleDelta().y(), shift);
            SyncControls();
            Write(level, 1);
        }
        return true;
    }
    return CPickerView::eventFilter(watched, event);
}

void CIntensityPickerView::resizeEvent(QResizeEvent* event)
{
    CPickerView::resizeEvent(event);
    Layout();
}

void CIntensityPickerView::Layout()
{
    const int scrollBar = verticalScrollBar()->sizeHint().width();
    const QSize client = viewport()->size();
    const int width = std::max(client.width(), kMinimumWidth);
    const int height = std::max(client.height(), kMinimumHeight);
    Content()->resize(width, height);

    m_pSlider->setGeometry(kSliderLeft, kSliderTop, kSliderWidth, kSliderHeight);
    m_pSliderFrame->setGeometry(kSliderLeft - kFrameMargin, kSliderTop - kFrameMargin, kSliderWidth + 2 * kFrameMargin,
                                kSliderHeight + 2 * kFrameMargin);
    m_pSlider->raise();

    int y = kSliderTop;
    m_pDescription->setGeometry(kColumnLeft, y, kControlColumnWidth, kDescriptionHeight);
    y += kDescriptionHeight + 32;
    m_pPercentLabel->setGeometry(kColumnLeft, y, kControlColumnWidth, kControlRowHeight);
    y += kControlRowHeight;
    m_pEdit->setGeometry(kColumnLeft, y, kControlColumnWidth, kEditHeight);
    y += kEditHeight + 16;
    for (QCheckBox* box : {m_pIgnoreBox, m_pLastLevelBox}) {
        const int boxWidth = std::clamp(box->sizeHint().width(), kControlColumnWidth, kBoxMaximumWidth);
        box->setGeometry(kColumnLeft, y, boxWidth, kControlRowHeight);
        y += kControlRowHeight;
    }

    // The favourites stand beside the slider, from its top to its bottom.
    const int right = client.width() < kMinimumWidth + scrollBar ? client.width() - 10 : kFavouritesRight + scrollBar;
    PickerRect column{kFavouritesLeft, kSliderTop, std::max(right, kFavouritesLeft), kSliderTop + kSliderHeight};
    LayoutFavourites(column);
}
