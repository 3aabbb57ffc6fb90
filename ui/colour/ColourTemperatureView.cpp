#include "ui/colour/ColourTemperatureView.h"

#include <QEvent>
#include <QFontMetrics>
#include <QGroupBox>
#include <QKeyEvent>
#include <QPushButton>
#include <QScrollBar>
#include <QStringList>
#include <QStyle>
#include <QTreeWidget>
#include <QWheelEvent>

#include <algorithm>

#include "devices/Device.h"
#include "foundation/Lang.h"
#include "settings/UserProfile.h"
#include "ui/colour/CCTSlider.h"
#include "ui/colour/CieDiagram.h"
#include "ui/colour/PickerFrame.h"
#include "ui/kit/ColorStaticST.h"
#include "ui/kit/CtrlEditDouble.h"

namespace {

using Model = CColourTemperatureViewModel;

constexpr unsigned kValueChangedMessage = CGradientSlider::kPickerValueChangedMessage;
constexpr int kSliderWidth = 24;
constexpr int kSliderHeight = 350;
constexpr int kSliderLeft = 18;
constexpr int kSliderTop = 16;
constexpr int kFrameMargin = 8;
constexpr int kColumnLeft = 60;
constexpr int kControlColumnWidth = 80;
constexpr int kDescriptionHeight = 90;
constexpr int kLabelHeight = 18;
constexpr int kEditHeight = 22;
constexpr int kOutsideBoxHeight = 72;
constexpr int kFavouritesLeft = 150;
constexpr int kFavouritesRight = 258;
constexpr double kControlPointSize = 8.0;

QString Text(uint32_t id) { return QString::fromStdString(GetLang().GetText(id)); }

void SetId(QWidget* widget, int id) { widget->setProperty(CCtrlEditDouble::kControlIdProperty, id); }

// A check box does not wrap its text: the lines are broken between words so
// that each fits beside the box's indicator.
QString WrapForBox(const QString& text, const QFontMetrics& metrics, int width)
{
    const QStringList words = text.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    QStringList lines;
    QString line;
    for (const QString& word : words) {
        const QString longer = line.isEmpty() ? word : line + QLatin1Char(' ') + word;
        if (!line.isEmpty() && metrics.horizontalAdvance(longer) > width) {
            lines << line;
            line = word;
        } else {
            line = longer;
        }
    }
    if (!line.isEmpty())
        lines << line;
    return lines.join(QLatin1Char('\n'));
}

CColorStaticST* MakeLabel(QWidget* parent, const char* name, uint32_t textId, int id, bool wrap)
{
    auto* label = new CColorStaticST(parent);
    label->setObjectName(QString::fromLatin1(name));
    label->setAlignment(Qt::AlignCenter);
    label->setWordWrap(wrap);
    label->setText(Text(textId));
    SetId(label, id);
    return label;
}

} // namespace

CColourTemperatureView::CColourTemperatureView(QWidget* parent)
    : CPickerView(CPickerViewModel::kColourTemperaturePane, parent),
      m_pane(GetUserProfile().GetUInt(Model::kAllowNonGamutSetting, 0) != 0)
{
    setObjectName(QStringLiteral("Colour Temperature Picker View"));
    setFocusPolicy(Qt::StrongFocus);
    Caption()->setText(Text(Model::kCreatedCaptionText));
    QWidget* content = Content();

    m_pSliderFrame = new QGroupBox(content);
    m_pSliderFrame->setObjectName(QStringLiteral("TemperatureSliderFrame"));
    SetId(m_pSliderFrame, Model::kSliderFrameId);
    m_pSlider = new CCCTSlider(Model::kMinimum, Model::kMaximum, kValueChangedMessage, Qt::white, content);
    m_pSlider->setObjectName(QStringLiteral("TemperatureSlider"));
    m_pSlider->setWindowTitle(Text(Model::kSliderText));
    m_pSlider->SetControlId(Model::kSliderId);
    m_pSlider->SetNotifyHandler([this](int id, int param) { OnValueChanged(id, param); });
    m_pSlider->installEventFilter(this);

    m_pDescription = MakeLabel(content, "TemperatureDescription", Model::kDescriptionText, Model::kDescriptionId, true);
    m_pMirekLabel = MakeLabel(content, "TemperatureMirekLabel", Model::kMirekText, Model::kLabelId, false);
    m_pKelvinLabel = MakeLabel(content, "TemperatureKelvinLabel", Model::kKelvinText, Model::kLabelId, false);

    const auto makeEdit = [this, content](const char* name, int id, double minimum, double maximum) {
        auto* edit = new CCtrlEditDouble(content);
        edit->setObjectName(QString::fromLatin1(name));
        edit->SetControlId(id);
        edit->Init(0, "", -1, true, minimum, maximum, "", kValueChangedMessage);
        edit->setAlignment(Qt::AlignCenter);
        connect(edit, &CCtrlEditDouble::NotifyParent, this,
                [this](unsigned, int controlId, int param) { OnValueChanged(controlId, param); });
        return edit;
    };
    m_pMirekEdit = makeEdit("TemperatureMirekEdit", Model::kMirekEditId, Model::kMinimum, Model::kMaximum);
    m_pKelvinEdit =
        makeEdit("TemperatureKelvinEdit", Model::kKelvinEditId, Model::KelvinMinimum(), Model::KelvinMaximum());

    m_pIgnoreBox = new QCheckBox(Text(Model::kIgnoreText), content);
    m_pIgnoreBox->setObjectName(QStringLiteral("TemperatureIgnoreBox"));
    SetId(m_pIgnoreBox, Model::kIgnoreBoxId);
    m_pOutsideBox = new QCheckBox(content);
    m_pOutsideBox->setObjectName(QStringLiteral("TemperatureOutsideGamutBox"));
    SetId(m_pOutsideBox, Model::kOutsideGamutBoxId);
    // The controls stand in 80-pixel columns sized for the small dialog font.
    QFont small = font();
    small.setPointSizeF(kControlPointSize);
    for (QWidget* control : {static_cast<QWidget*>(m_pDescription), m_pMirekLabel, m_pKelvinLabel,
                             static_cast<QWidget*>(m_pMirekEdit), static_cast<QWidget*>(m_pKelvinEdit),
                             static_cast<QWidget*>(m_pIgnoreBox), static_cast<QWidget*>(m_pOutsideBox)})
        control->setFont(small);
    QStyle* style = m_pOutsideBox->style();
    const int indicator = style->pixelMetric(QStyle::PM_IndicatorWidth, nullptr, m_pOutsideBox) +
                          style->pixelMetric(QStyle::PM_CheckBoxLabelSpacing, nullptr, m_pOutsideBox);
    m_pOutsideBox->setText(
        WrapForBox(Text(Model::kOutsideGamutText), m_pOutsideBox->fontMetrics(), kControlColumnWidth - indicator - 2));
    connect(m_pIgnoreBox, &QCheckBox::clicked, this, [this] { OnBoxCommand(Model::kIgnoreBoxId); });
    connect(m_pOutsideBox, &QCheckBox::clicked, this, [this] { OnBoxCommand(Model::kOutsideGamutBoxId); });

    LoadFavourites(Model::BuiltInPresets(), false,
                   [](const ColourPreset& preset) { return Model::KelvinColour(preset.value1); });
    SyncRanges();
    UpdateEnabledState();
    UpdateControlsVisibility();
    UpdatePaneTitle();
    Layout();
}

CColourTemperatureView::~CColourTemperatureView()
{
    // An edit that holds the focus commits its value when it loses it, which
    // happens while the base part is being taken down: nothing may reach this
    // pane any more.
    disconnect(m_pMirekEdit, nullptr, this, nullptr);
    disconnect(m_pKelvinEdit, nullptr, this, nullptr);
    m_pSlider->SetNotifyHandler({});
    CUserProfile& profile = GetUserProfile();
    profile.SetUInt(Model::kAllowNonGamutSetting, m_pane.OutsideGamutChecked() ? 1 : 0, false);
    profile.Save();
}

std::string CColourTemperatureView::PaneTitleText()
{
    return Model::PaneTitleText(Model().IsSceneEditMode(), Model().GetLoTSource());
}

bool CColourTemperatureView::SetLoTAttachment(bool sceneEditMode, int lotSource)
{
    const bool changed = CPickerView::SetLoTAttachment(sceneEditMode, lotSource);
    if (changed)
        UpdatePaneTitle();
    return changed;
}

int CColourTemperatureView::SetPickerSelection(const std::vector<uint32_t>& refs, uint32_t sceneWord,
                                               int colourType)
{
    const int result = CPickerView::SetPickerSelection(refs, sceneWord, colourType);
    m_pane.SetMirekLimits(Model().GetMirekMin(), Model().GetMirekMax(), Model().GetColourValue());
    SyncRanges();
    UpdateControlsVisibility();
    return result;
}

bool CColourTemperatureView::UpdateEnabledState()
{
    IPickerFrame* frame = GetPickerFrame();
    m_pane.UpdateEnabledState(frame != nullptr ? frame->GetLiveApplicationMode() : 0,
                              frame != nullptr ? frame->GetLiveOperationFlag() : 0);
    Model().SetEnabled(m_pane.Enabled());
    SyncControls();
    update();
    return m_pane.Enabled();
}

void CColourTemperatureView::UpdateControlsVisibility()
{
    m_pane.UpdateControlsVisibility(Model().GetColourType(), Model().IsSelectionEmpty());
    const bool shown = m_pane.ControlsShown();
    for (QWidget* control :
         {static_cast<QWidget*>(m_pSlider), m_pSliderFrame, m_pDescription, m_pMirekLabel,
          static_cast<QWidget*>(m_pMirekEdit), m_pKelvinLabel, static_cast<QWidget*>(m_pKelvinEdit),
          static_cast<QWidget*>(m_pIgnoreBox), static_cast<QWidget*>(m_pOutsideBox),
          static_cast<QWidget*>(FavouritesList()), static_cast<QWidget*>(FavouritesFrame())})
        control->setVisible(shown);
    for (int id = kAddButtonId; id <= kDownButtonId; ++id)
        FavouriteButton(id)->setVisible(shown);
    Caption()->setText(Text(m_pane.CaptionTextId()));
    Caption()->setVisible(m_pane.CaptionShown());
    SyncControls();
}

void CColourTemperatureView::ShowSelectionValue()
{
    m_pane.ShowSelectionValue(Model().GetColourValue());
    SyncControls();
}

void CColourTemperatureView::ReReadDeviceValue(CDevice& device)
{
    // Only the colour is this pane's: the level stays as it was read.
    ColourValue colour;
    if (Model().IsSceneEditMode())
        device.GetEditSceneLevel(Model().GetSceneWord(), colour, false);
    else
        device.GetColourPoint(colour);
    Model().SetColourValue(colour);
}

void CColourTemperatureView::OnValueChanged(int controlId, int param)
{
    if (m_bSyncing)
        return;
    double value = 0.0;
    if (controlId == Model::kSliderId) {
        if (m_pane.Enabled())
            setFocus(Qt::OtherFocusReason);
        value = m_pSlider->GetValue();
    } else if (controlId == Model::kMirekEditId) {
        value = m_pMirekEdit->GetValue();
    } else if (controlId == Model::kKelvinEditId) {
        value = m_pKelvinEdit->GetValue();
    }
    const std::optional<ColourValue> colour = m_pane.OnValueChanged(controlId, value);
    SyncControls();
    Write(colour, param);
}

void CColourTemperatureView::OnBoxCommand(int id)
{
    if (id == Model::kOutsideGamutBoxId) {
        m_pane.OnOutsideGamutBoxClicked();
        SyncRanges();
        SyncControls();
        return;
    }
    const std::optional<ColourValue> colour = m_pane.OnIgnoreBoxClicked();
    SyncControls();
    Write(colour, 1);
}

void CColourTemperatureView::Write(const std::optional<ColourValue>& colour, int param)
{
    if (!colour)
        return;
    Model().NotifyObserved(0, false, *colour, true, param, CPickerViewModel::kKeepPoint);
    UpdateControlsVisibility();
}

void CColourTemperatureView::ApplyFavourite(const ColourPreset& preset)
{
    const std::optional<ColourValue> colour = m_pane.OnFavourite(preset);
    SyncControls();
    Write(colour, 1);
}

void CColourTemperatureView::AddFavourite()
{
    std::optional<ColourPreset> preset = m_pane.MakeFavourite(CPickerFavourites::NewGuid());
    if (!preset)
        return;
    Favourites().Add(std::move(*preset));
    RefreshFavourites();
}

void CColourTemperatureView::SyncRanges()
{
    const CCCTSliderModel& wanted = m_pane.Slider();
    const CCCTSliderModel& shown = m_pSlider->CCTModel();
    if (shown.Ranges() != wanted.Ranges()) {
        m_pSlider->ClearRanges();
        const std::vector<double>& ranges = wanted.Ranges();
        for (size_t i = 0; i + 1 < ranges.size(); i += 2)
            m_pSlider->AddRange(ranges[i], ranges[i + 1]);
    }
    if (shown.ConstrainToRanges() != wanted.ConstrainToRanges())
        m_pSlider->SetConstrainToRanges(wanted.ConstrainToRanges());
}

void CColourTemperatureView::SyncControls()
{
    m_bSyncing = true;
    m_pSlider->SetValue(m_pane.SliderValue());
    m_pSlider->ShowThumb(m_pane.ThumbShown());
    for (auto [edit, value] : {std::pair{m_pMirekEdit, m_pane.MirekEditValue()},
                               std::pair{m_pKelvinEdit, m_pane.KelvinEditValue()}}) {
        if (edit->GetValue() != value || edit->text().isEmpty())
            edit->SetValue(value);
        edit->setEnabled(m_pane.EditsEnabled());
    }
    m_pIgnoreBox->setChecked(m_pane.IgnoreChecked());
    m_pOutsideBox->setChecked(m_pane.OutsideGamutChecked());
    m_pIgnoreBox->setEnabled(m_pane.Enabled());
    m_pOutsideBox->setEnabled(m_pane.Enabled());
    FavouritesList()->setEnabled(m_pane.Enabled());
    m_bSyncing = false;
}

void CColourTemperatureView::keyPressEvent(QKeyEvent* event)
{
    const PickerStepKey key = StepKeyOf(event->key());
    if (key == PickerStepKey::Other || !m_pane.Enabled()) {
        CPickerView::keyPressEvent(event);
        return;
    }
    // The step keys move the slider, never the scroll area.
    const std::optional<ColourValue> colour = m_pane.OnKey(key);
    SyncControls();
    Write(colour, 1);
    event->accept();
}

bool CColourTemperatureView::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_pSlider && event->type() == QEvent::Wheel) {
        const auto* wheel = static_cast<QWheelEvent*>(event);
        const bool shift = (wheel->modifiers() & Qt::ShiftModifier) != 0;
        const std::optional<ColourValue> colour = m_pane.OnWheel(wheel->angleDelta().y(), shift);
        SyncControls();
        Write(colour, 1);
        return true;
    }
    return CPickerView::eventFilter(watched, event);
}

void CColourTemperatureView::resizeEvent(QResizeEvent* event)
{
    CPickerView::resizeEvent(event);
    Layout();
}

void CColourTemperatureView::Layout()
{
    const int scrollBar = verticalScrollBar()->sizeHint().width();
    const QSize client = viewport()->size();
    Content()->resize(std::max(client.width(), kMinimumWidth + scrollBar), std::max(client.height(), kMinimumHeight));

    m_pSlider->setGeometry(kSliderLeft, kSliderTop, kSliderWidth, kSliderHeight);
    m_pSliderFrame->setGeometry(kSliderLeft - kFrameMargin, kSliderTop - kFrameMargin, kSliderWidth + 2 * kFrameMargin,
                                kSliderHeight + 2 * kFrameMargin);
    m_pSlider->raise();

    int y = kSliderTop;
    m_pDescription->setGeometry(kColumnLeft, y, kControlColumnWidth, kDescriptionHeight);
    y += kDescriptionHeight + 32;
    m_pMirekLabel->setGeometry(kColumnLeft, y, kControlColumnWidth, kLabelHeight);
    y += kLabelHeight;
    m_pMirekEdit->setGeometry(kColumnLeft, y, kControlColumnWidth, kEditHeight);
    y += kEditHeight + 8;
    m_pKelvinLabel->setGeometry(kColumnLeft, y, kControlColumnWidth, kLabelHeight);
    y += kLabelHeight;
    m_pKelvinEdit->setGeometry(kColumnLeft, y, kControlColumnWidth, kEditHeight);
    y += kEditHeight + 16;
    m_pIgnoreBox->setGeometry(kColumnLeft, y, kControlColumnWidth, kLabelHeight);
    y += kLabelHeight;
    m_pOutsideBox->setGeometry(kColumnLeft, y, kControlColumnWidth, kOutsideBoxHeight);

    // The favourites stand beside the slider, from its top to its bottom.
    PickerRect column{kFavouritesLeft, kSliderTop, kFavouritesRight + scrollBar, kSliderTop + kSliderHeight};
    LayoutFavourites(column);
}
