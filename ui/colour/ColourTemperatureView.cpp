/*
 * Builds the colour-temperature pane and carries values between its controls, the pane's own model
 * m_pane and the picker model behind Model(). An event from the slider, an edit, a box, a key, the
 * wheel or a favourite goes to m_pane, which may answer with a colour. SyncControls() then shows
 * the new state in the controls, and Write() passes the colour on if there is one. m_bSyncing is
 * raised while the controls are being set, so that their change messages are not taken for user
 * input.
 */
#include "ui/colour/ColourTemperatureView.h"

#include <QFontMetrics>
#include <QScrollBar>
#include <QStringList>
#include <QStyle>
#include <QTreeWidget>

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

// Taller than an ordinary control row because the outside-gamut text is broken over several lines.
constexpr int kOutsideBoxHeight = 72;

// A check box does not wrap its text: the lines are broken between words so
// that each fits beside the box's indicator.
QString WrapForBox(const QString& text, const QFontMetrics& metrics, int width)
{
    // Fills each line with as many words as fit. If ten equal-width characters fit, "outside gamut
    // box" becomes "outside" and "gamut box", since "outside gamut" needs thirteen and "gamut box"
    // nine.
    const QStringList words = text.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    QStringList lines;
    QString line;
    for (const QString& word : words) {
        const QString longer = line.isEmpty() ? word : line + QLatin1Char(' ') + word;
        // The test for an empty line lets a word wider than the box stand on a line of its own,
        // and keeps a blank first line from being added.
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

} // namespace

// The stored outside-gamut setting goes into m_pane first, so the later syncs show the box and the
// slider ranges as they were saved.
CColourTemperatureView::CColourTemperatureView(QWidget* parent)
    : CSliderPickerView(CPickerViewModel::kColourTemperaturePane, parent),
      m_pane(GetUserProfile().GetUInt(Model::kAllowNonGamutSetting, 0) != 0)
{
    setObjectName(QStringLiteral("Colour Temperature Picker View"));
    setFocusPolicy(Qt::StrongFocus);
    Caption()->setText(Text(Model::kCreatedCaptionText));
    QWidget* content = Content();

    MakeSliderFrame("TemperatureSliderFrame", Model::kSliderFrameId);
    m_pSlider = new CCCTSlider(Model::kMinimum, Model::kMaximum, kValueChangedMessage, Qt::white, content);
    AdoptSlider(m_pSlider, "TemperatureSlider", Model::kSliderText, Model::kSliderId);

    AdoptDescription(
        MakeLabel(content, "TemperatureDescription", Model::kDescriptionText, Model::kDescriptionId, true));
    m_pMirekLabel = MakeLabel(content, "TemperatureMirekLabel", Model::kMirekText, Model::kLabelId, false);
    m_pKelvinLabel = MakeLabel(content, "TemperatureKelvinLabel", Model::kKelvinText, Model::kLabelId, false);

    m_pMirekEdit = MakeEdit("TemperatureMirekEdit", Model::kMirekEditId, 0, Model::kMinimum, Model::kMaximum);
    m_pKelvinEdit =
        MakeEdit("TemperatureKelvinEdit", Model::kKelvinEditId, 0, Model::KelvinMinimum(), Model::KelvinMaximum());

    m_pIgnoreBox = new QCheckBox(Text(Model::kIgnoreText), content);
    m_pIgnoreBox->setObjectName(QStringLiteral("TemperatureIgnoreBox"));
    SetId(m_pIgnoreBox, Model::kIgnoreBoxId);
    // Created without text: the line breaks depend on the font, which is set further down.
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
    // The indicator and its gap take part of the column, so the text gets only what is left, less
    // 2 pixels. The widths come from the style because they differ between styles.
    const int indicator = style->pixelMetric(QStyle::PM_IndicatorWidth, nullptr, m_pOutsideBox) +
                          style->pixelMetric(QStyle::PM_CheckBoxLabelSpacing, nullptr, m_pOutsideBox);
    m_pOutsideBox->setText(
        WrapForBox(Text(Model::kOutsideGamutText), m_pOutsideBox->fontMetrics(), kControlColumnWidth - indicator - 2));
    // The clicked signal is used because Qt does not emit it for setChecked(), so SyncControls()
    // can set the boxes without starting a command.
    connect(m_pIgnoreBox, &QCheckBox::clicked, this, [this] { OnBoxCommand(Model::kIgnoreBoxId); });
    connect(m_pOutsideBox, &QCheckBox::clicked, this, [this] { OnBoxCommand(Model::kOutsideGamutBoxId); });

    // The built-in presets keep their kelvin value in value1, from which the function given here
    // makes each one's colour.
    LoadFavourites(Model::BuiltInPresets(), false,
                   [](const ColourPreset& preset) { return Model::KelvinColour(preset.value1); });
    // These calls come after all the controls exist, because syncing touches the slider, both
    // edits, both boxes and the favourites list.
    SyncRanges();
    UpdateEnabledState();
    UpdateControlsVisibility();
    UpdatePaneTitle();
    Layout();
}

CColourTemperatureView::~CColourTemperatureView()
{
    Detach({m_pMirekEdit, m_pKelvinEdit});
    CUserProfile& profile = GetUserProfile();
    // The box is stored when the pane is destroyed, not at each click; the constructor reads the
    // same setting back.
    profile.SetUInt(Model::kAllowNonGamutSetting, m_pane.OutsideGamutChecked() ? 1 : 0, false);
    profile.Save();
}

std::string CColourTemperatureView::PaneTitleText()
{
    // Model:: names the view model class through the alias above, while Model() calls the member
    // function that gives the picker model. The two are different objects.
    return Model::PaneTitleText(Model().IsSceneEditMode(), Model().GetLoTSource());
}

int CColourTemperatureView::SetPickerSelection(const std::vector<uint32_t>& refs, uint32_t sceneWord,
                                               int colourType)
{
    // The base must run first: the mirek limits and the colour handed to m_pane below are read
    // from the picker model after it has taken the new selection.
    const int result = CPickerView::SetPickerSelection(refs, sceneWord, colourType);
    m_pane.SetMirekLimits(Model().GetMirekMin(), Model().GetMirekMax(), Model().GetColourValue());
    // New limits can change the slider's ranges, so these are brought up to date before the
    // controls are synced by the visibility update.
    SyncRanges();
    UpdateControlsVisibility();
    return result;
}

bool CColourTemperatureView::UpdatePaneEnabled(int32_t liveApplicationMode, int32_t liveOperationFlag)
{
    m_pane.UpdateEnabledState(liveApplicationMode, liveOperationFlag);
    return m_pane.Enabled();
}

// Takes the colour type and the emptiness of the selection afresh from the picker model, lets
// m_pane decide, and ends with a full sync, so callers need no SyncControls() after it.
void CColourTemperatureView::UpdateControlsVisibility()
{
    m_pane.UpdateControlsVisibility(Model().GetColourType(), Model().IsSelectionEmpty());
    ShowControls(m_pane.ControlsShown(), {m_pMirekLabel, m_pMirekEdit, m_pKelvinLabel, m_pKelvinEdit, m_pIgnoreBox,
                                          m_pOutsideBox});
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
    // Scene editing reads the colour held for the scene being edited; otherwise the device's own
    // colour point is read.
    if (Model().IsSceneEditMode())
        device.GetEditSceneLevel(Model().GetSceneWord(), colour, false);
    else
        device.GetColourPoint(colour);
    Model().SetColourValue(colour);
}

void CColourTemperatureView::OnValueChanged(int controlId, int param)
{
    // Setting the slider and edits in SyncControls() can bring their messages back here; without
    // this test a mere refresh could be written as a new colour.
    if (m_bSyncing)
        return;
    double value = 0.0;
    if (controlId == Model::kSliderId) {
        // Using the slider moves the keyboard focus to the pane, so an edit that had it no longer
        // does.
        if (m_pane.Enabled())
            setFocus(Qt::OtherFocusReason);
        value = m_pSlider->GetValue();
    } else if (controlId == Model::kMirekEditId) {
        value = m_pMirekEdit->GetValue();
    } else if (controlId == Model::kKelvinEditId) {
        value = m_pKelvinEdit->GetValue();
    }
    const std::optional<ColourValue> colour = m_pane.OnValueChanged(controlId, value);
    // The sync runs even when no colour comes back, so a refused value is replaced in the control
    // by what m_pane holds, and a change in one edit shows in the other.
    SyncControls();
    Write(colour, param);
}

void CColourTemperatureView::OnBoxCommand(int id)
{
    if (id == Model::kOutsideGamutBoxId) {
        m_pane.OnOutsideGamutBoxClicked();
        // The ranges go to the slider before its value does, so that the value is set on a slider
        // that already has the new constraint. This box writes no colour.
        SyncRanges();
        SyncControls();
        return;
    }
    const std::optional<ColourValue> colour = m_pane.OnIgnoreBoxClicked();
    SyncControls();
    Write(colour, 1);
}

// An empty colour means there is nothing to send, and the visibility is then left alone too.
void CColourTemperatureView::Write(const std::optional<ColourValue>& colour, int param)
{
    if (!colour)
        return;
    Model().NotifyObserved(0, false, *colour, true, param, CPickerViewModel::kKeepPoint);
    // The write may have changed the selection's colour type, on which the shown controls and the
    // caption depend.
    UpdateControlsVisibility();
}

void CColourTemperatureView::ApplyFavourite(const ColourPreset& preset)
{
    // The favourite is judged by m_pane; if it gives no colour, the controls are still synced but
    // nothing is written.
    const std::optional<ColourValue> colour = m_pane.OnFavourite(preset);
    SyncControls();
    Write(colour, 1);
}

void CColourTemperatureView::AddFavourite()
{
    std::optional<ColourPreset> preset = m_pane.MakeFavourite(CPickerFavourites::NewGuid());
    // No preset means m_pane declined to make one, and the list stays as it is.
    if (!preset)
        return;
    Favourites().Add(std::move(*preset));
    RefreshFavourites();
}

void CColourTemperatureView::SyncRanges()
{
    const CCCTSliderModel& wanted = m_pane.Slider();
    const CCCTSliderModel& shown = m_pSlider->CCTModel();
    // The ranges are rebuilt only when they differ. The wanted list belongs to m_pane and not to
    // the slider, so clearing the slider's ranges does not empty the list being copied.
    if (shown.Ranges() != wanted.Ranges()) {
        m_pSlider->ClearRanges();
        const std::vector<double>& ranges = wanted.Ranges();
        // The list is flat, two numbers to a range: {160, 250, 300, 450} gives the ranges 160 to
        // 250 and 300 to 450. Testing i + 1 copes with an empty list and skips an unpaired last
        // number.
        for (size_t i = 0; i + 1 < ranges.size(); i += 2)
            m_pSlider->AddRange(ranges[i], ranges[i + 1]);
    }
    if (shown.ConstrainToRanges() != wanted.ConstrainToRanges())
        m_pSlider->SetConstrainToRanges(wanted.ConstrainToRanges());
}

void CColourTemperatureView::SyncControls()
{
    // Must be raised before the first control is set and lowered after the last, since
    // OnValueChanged() relies on it to ignore the messages in between.
    m_bSyncing = true;
    m_pSlider->SetValue(m_pane.SliderValue());
    m_pSlider->ShowThumb(m_pane.ThumbShown());
    for (auto [edit, value] : {std::pair{m_pMirekEdit, m_pane.MirekEditValue()},
                               std::pair{m_pKelvinEdit, m_pane.KelvinEditValue()}}) {
        ShowEditValue(edit, value);
        // The edits follow their own condition, separate from the one that enables the boxes and
        // the favourites list.
        edit->setEnabled(m_pane.EditsEnabled());
    }
    m_pIgnoreBox->setChecked(m_pane.IgnoreChecked());
    m_pOutsideBox->setChecked(m_pane.OutsideGamutChecked());
    m_pIgnoreBox->setEnabled(m_pane.Enabled());
    m_pOutsideBox->setEnabled(m_pane.Enabled());
    FavouritesList()->setEnabled(m_pane.Enabled());
    m_bSyncing = false;
}

void CColourTemperatureView::OnStepKey(PickerStepKey key)
{
    // As with the wheel below, m_pane works out the step and its result is shown before it is
    // written.
    const std::optional<ColourValue> colour = m_pane.OnKey(key);
    SyncControls();
    Write(colour, 1);
}

void CColourTemperatureView::OnSliderWheel(int delta, bool shift)
{
    const std::optional<ColourValue> colour = m_pane.OnWheel(delta, shift);
    SyncControls();
    Write(colour, 1);
}

void CColourTemperatureView::Layout()
{
    // The size hint gives the bar's width even while it is hidden, so the layout can leave room
    // for it beforehand.
    const int scrollBar = verticalScrollBar()->sizeHint().width();
    const QSize client = viewport()->size();
    // The content fills the viewport but does not shrink below the minimum size; in a smaller
    // window it is larger than the viewport.
    Content()->resize(std::max(client.width(), kMinimumWidth + scrollBar), std::max(client.height(), kMinimumHeight));

    // From here y runs down the column: each call returns where the next control may start, and
    // the added 8 and 16 are the gaps.
    int y = LayoutSliderColumn();
    y = LayoutLabelledEdit(m_pMirekLabel, m_pMirekEdit, y) + 8;
    y = LayoutLabelledEdit(m_pKelvinLabel, m_pKelvinEdit, y) + 16;
    m_pIgnoreBox->setGeometry(kColumnLeft, y, kControlColumnWidth, kControlRowHeight);
    y += kControlRowHeight;
    m_pOutsideBox->setGeometry(kColumnLeft, y, kControlColumnWidth, kOutsideBoxHeight);

    // The right margin is widened by the scroll bar, matching the width added to the content's
    // minimum above.
    LayoutFavouritesColumn(kFavouritesRight + scrollBar);
}
