/*
 * Connects the widgets of the colour picker pane to two models: the pane model, which decides what
 * the controls show, and the picker's own model, reached through Model(), which holds the
 * selection and its colour. User input from the sample, the diagram, the boxes, the wheel and the
 * keys goes to the pane model, and ShowModel then copies its state back into the widgets. The pane
 * model moves the diagram through DiagramAdapter and reports colour changes through a callback to
 * the picker's model. The diagram must exist before the adapter, and the adapter before the pane
 * model.
 */
#include "ui/colour/ColourPickerView.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QPushButton>
#include <QTreeWidget>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QResizeEvent>
#include <QScrollBar>
#include <QStyle>
#include <QWheelEvent>

#include <algorithm>

#include "devices/Device.h"
#include "foundation/Lang.h"
#include "settings/UserProfile.h"
#include "ui/colour/CCTSample.h"
#include "ui/colour/ColorSpaceCtrl.h"
#include "ui/colour/CieDiagram.h"
#include "ui/colour/PickerFrame.h"
#include "ui/kit/ColorStaticST.h"

namespace {

using Model = CColourPickerViewModel;

// Sizes in pixels. The box width and the tall box height are minimums, which LayoutControls raises
// when a translated text needs more room.
constexpr int kLabelHeight = 18;
constexpr int kBoxWidth = 80;
constexpr int kSampleWidth = 60;
constexpr int kSampleHeight = 120;
constexpr int kCaptionHeight = 36;
constexpr int kTallBoxHeight = 72;

const std::string& Text(int id) { return GetLang().GetText(static_cast<uint32_t>(id)); }

QString TextOf(int id) { return QString::fromStdString(Text(id)); }

// Backslashes of a language text are its line breaks.
QString MultiLineTextOf(int id) { return TextOf(id).replace(QLatin1Char('\\'), QLatin1Char('\n')); }

void PlaceCentred(QWidget* widget, int left, int right, int top, int width, int height)
{
    // Between 10 and 110 a widget 80 wide starts at 20. One wider than the span gets a negative
    // offset and sticks out on both sides.
    widget->setGeometry(left + (right - left - width) / 2, top, width, height);
}

} // namespace

// The colour-space control behind the pane model's diagram interface.
class CColourPickerView::DiagramAdapter : public CColourPickerViewModel::Diagram {
public:
    // Keeps a plain reference and owns nothing, so the control has to live as long as calls come
    // through the adapter.
    explicit DiagramAdapter(CColorSpaceCtrl& control) : m_control(control) {}

    void SetColour(ChromaPoint point) override { m_control.SetColour(point); }
    void SetX(double x) override { m_control.SetX(x); }
    void SetY(double y) override { m_control.SetY(y); }
    void SetMirek(double mirek) override { m_control.SetMirek(mirek); }
    void SetColours(const std::vector<ChromaPoint>& points, int selected) override
    {
        m_control.SetColours(points, selected);
    }
    void SetDeviceGamut(const DevicePrimaries& primaries) override { m_control.SetDeviceGamut(primaries); }
    void ResetGamuts() override { m_control.ResetGamuts(); }
    void SetConstrainToGamut(bool constrain) override { m_control.SetConstrainToGamut(constrain); }
    void SetShowGrid(bool show) override { m_control.SetShowGrid(show); }
    void SetMode(int mode) override { m_control.SetMode(mode); }
    ChromaPoint GetSelectedPoint() const override { return m_control.GetSelectedPoint(); }
    int GetSelectedIndex() const override { return m_control.GetSelectedIndex(); }

private:
    CColorSpaceCtrl& m_control;
};

CColourPickerView::CColourPickerView(QWidget* parent) : CPickerView(CPickerViewModel::kChromaticityPane, parent)
{
    setObjectName(QStringLiteral("Colour Picker View"));
    // The handlers installed here use m_pPaneModel, which is created a few lines further down, so
    // creating the controls must not trigger a pick.
    CreateControls();
    m_pDiagramAdapter = std::make_unique<DiagramAdapter>(*m_pDiagram);
    m_pPaneModel = std::make_unique<CColourPickerViewModel>(
        *m_pDiagramAdapter, [this](const ColourValue& colour, int source, int pointIndex) {
            // Model() is a member function that returns the picker's model, while Model:: in this
            // code is the alias for CColourPickerViewModel. A change made in the pane model
            // reaches the picker's model here.
            Model().NotifyObserved(0, false, colour, true, source, pointIndex);
        });

    CUserProfile& profile = GetUserProfile();
    const bool allowNonGamut = profile.GetUInt(Model::kAllowNonGamutSetting, Model::kAllowNonGamutDefault) != 0;
    const bool showGrid = profile.GetUInt(Model::kShowGridSetting, Model::kShowGridDefault) != 0;
    // Applied before the first ShowModel, so that the boxes open with the stored choices.
    // SaveSettings writes the same two keys.
    m_pPaneModel->ApplySettings(allowNonGamut, showGrid);

    // For these presets value1 and value2 are the x and y chromaticity, which the callback turns
    // into a display colour through the diagram.
    LoadFavourites(BuiltInPresets(), true, [](const ColourPreset& preset) {
        return GetCieDiagram().GetColourAtXY(preset.value1, preset.value2);
    });
    UpdateEnabledState();
    UpdateControlsVisibility();
    ShowModel();
    LayoutControls();
}

CColourPickerView::~CColourPickerView()
{
    // Reads the boxes' state from the pane model, so it has to run while that member still exists.
    SaveSettings();
    // The diagram goes with the content; its adapter must not outlive it in use.
    m_pDiagram->SetPickHandler(nullptr);
    // The members, pane model included, are destroyed before the base class deletes the child
    // widgets. A sample still holding its handler could call into a model that is gone.
    m_pSample->SetNotifyHandler(nullptr);
}

void CColourPickerView::CreateControls()
{
    // Each control is a child of the content widget, which deletes it; the member pointers do not
    // own. Sizes set here are starting values that LayoutControls replaces.
    QWidget* content = Content();
    const auto makeLabel = [content](int id, int textId, int width, int height) {
        auto* label = new CColorStaticST(content);
        label->SetControlId(id);
        label->setText(TextOf(textId));
        label->setAlignment(Qt::AlignCenter);
        label->resize(width, height);
        return label;
    };
    m_pDiagramCaption = makeLabel(Model::kDiagramCaptionId, Model::kDiagramCaptionText, 300, kCaptionHeight);
    m_pDiagramCaption->setWordWrap(true);

    m_pSample = new CCCTSample(CColorSpaceCtrl::kColourPickedMessage, content);
    m_pSample->SetControlId(Model::kSampleId);
    m_pSample->resize(kSampleWidth, kSampleHeight);
    // The sample and the diagram share one handler and one message, and OnPicked tells them apart
    // by control id.
    m_pSample->SetNotifyHandler([this](int id, int param) { OnPicked(id, param); });

    m_pBeforeLabel = makeLabel(Model::kBeforeLabelId, 121, kBoxWidth, kLabelHeight);
    m_pAfterLabel = makeLabel(Model::kAfterLabelId, 1260, kBoxWidth, kLabelHeight);

    m_pDiagram = new CColorSpaceCtrl(CColorSpaceCtrl::kColourPickedMessage, content);
    m_pDiagram->SetControlId(Model::kDiagramId);
    m_pDiagram->setWindowTitle(TextOf(Model::kLiveTitleText));
    m_pDiagram->resize(300, 250);
    m_pDiagram->SetPickHandler([this](int id, int param) { OnPicked(id, param); });
    // Lets eventFilter note the Ctrl key before the diagram handles the mouse event, since the
    // pick handler passes just an id and a parameter.
    m_pDiagram->installEventFilter(this);

    const auto makeBox = [this, content](int id, const QString& text, int height) {
        auto* box = new QCheckBox(text, content);
        box->resize(kBoxWidth, height);
        // The clicked signal comes from the user's action and not from setChecked, so ShowModel
        // can set the boxes without calling OnBox again.
        connect(box, &QCheckBox::clicked, this, [this, id] { OnBox(id); });
        return box;
    };
    m_pIgnoreBox = makeBox(Model::kIgnoreBoxId, TextOf(1256), kLabelHeight);
    m_pOutsideGamutBox = makeBox(Model::kOutsideGamutBoxId, MultiLineTextOf(112), kTallBoxHeight);
    m_pGridBox = makeBox(Model::kGridBoxId, TextOf(123), kLabelHeight);
}

std::vector<ColourPreset> CColourPickerView::BuiltInPresets()
{
    std::vector<ColourPreset> presets;
    for (const Model::Preset& row : Model::Presets()) {
        ColourPreset preset;
        preset.value1 = row.x;
        preset.value2 = row.y;
        preset.pickerValue = GetCieDiagram().GetColourAtXY(row.x, row.y);
        preset.predefined = 1;
        preset.pickerFlag = 1;
        preset.guid = ParseGuidText(row.guid);
        preset.name = Text(row.textId);
        // The list size before the insertion, so positions run 0, 1, 2 in the order of the table.
        preset.position = static_cast<int32_t>(presets.size());
        preset.kind = Model::kPresetKind;
        presets.push_back(preset);
    }
    return presets;
}

// ---- Events --------------------------------------------------------------------------

void CColourPickerView::OnPicked(int controlId, int param)
{
    // Takes the keyboard focus after a pick in the diagram, so that the arrow keys reach
    // keyPressEvent. A disabled pane leaves the focus where it is.
    if (controlId == Model::kDiagramId && m_pPaneModel->Enabled())
        setFocus();
    // The Ctrl state counts for the diagram alone; a pick in the sample passes false even if the
    // flag is still set from earlier.
    m_pPaneModel->OnChange(controlId, param, controlId == Model::kDiagramId && m_bCtrlOnDiagram);
    ShowModel();
}

void CColourPickerView::OnBox(int id)
{
    // The model toggles; the box shows what it holds, not what the click made.
    switch (id) {
    case Model::kIgnoreBoxId:
        m_pPaneModel->OnIgnoreBox();
        break;
    case Model::kOutsideGamutBoxId:
        m_pPaneModel->OnOutsideGamutBox();
        break;
    case Model::kGridBoxId:
        m_pPaneModel->OnGridBox();
        break;
    default:
        break;
    }
    ShowModel();
}

bool CColourPickerView::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_pDiagram) {
        switch (event->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseMove:
            // Runs before the diagram sees the event, so the flag is current when the resulting
            // pick arrives in OnPicked. The event itself is not consumed and goes on to the
            // diagram.
            m_bCtrlOnDiagram = (static_cast<QMouseEvent*>(event)->modifiers() & Qt::ControlModifier) != 0;
            break;
        case QEvent::Wheel: {
            auto* wheel = static_cast<QWheelEvent*>(event);
            const bool shift = (wheel->modifiers() & Qt::ShiftModifier) != 0;
            // Shift may turn a vertical wheel into a horizontal one.
            const QPoint delta = wheel->angleDelta();
            const int notch = delta.y() != 0 ? delta.y() : delta.x();
            m_bCtrlOnDiagram = false;
            // A wheel turn is swallowed only when the pane model made use of it. Otherwise it
            // continues to the base class and the diagram as usual.
            if (notch != 0 && m_pPaneModel->OnWheel(notch, shift, true)) {
                ShowModel();
                return true;
            }
            break;
        }
        default:
            break;
        }
    }
    return CPickerView::eventFilter(watched, event);
}

void CColourPickerView::keyPressEvent(QKeyEvent* event)
{
    // Zero stands for a key that is not an arrow; such a key goes to the base class below, as does
    // an arrow that the pane model refuses.
    int key = 0;
    switch (event->key()) {
    case Qt::Key_Left:
        key = Model::kKeyLeft;
        break;
    case Qt::Key_Right:
        key = Model::kKeyRight;
        break;
    case Qt::Key_Up:
        key = Model::kKeyUp;
        break;
    case Qt::Key_Down:
        key = Model::kKeyDown;
        break;
    default:
        break;
    }
    m_bCtrlOnDiagram = (event->modifiers() & Qt::ControlModifier) != 0;
    if (key != 0 && m_pPaneModel->OnKey(key, m_bCtrlOnDiagram)) {
        ShowModel();
        event->accept();
        return;
    }
    CPickerView::keyPressEvent(event);
}

void CColourPickerView::resizeEvent(QResizeEvent* event)
{
    // The base class handles the event first. LayoutControls then asks the viewport for its size
    // and takes nothing from the event.
    CPickerView::resizeEvent(event);
    LayoutControls();
}

// ---- The selection --------------------------------------------------------------------

int CColourPickerView::SetPickerSelection(const std::vector<uint32_t>& refs, uint32_t sceneWord, int colourType)
{
    // The selection change is bracketed: BeginSelection comes before the references change, and
    // EndSelection gets the colour and info read after it, which belong to the new references.
    // Visibility follows because it depends on the new colour type.
    m_pPaneModel->BeginSelection();
    Model().SetPickerObjRefs(refs, sceneWord, colourType);
    m_pPaneModel->EndSelection(Model().GetColourValue(), Model().GetColourInfo());
    UpdateControlsVisibility();
    ShowModel();
    return 0;
}

bool CColourPickerView::SetLoTAttachment(bool sceneEditMode, int lotSource)
{
    const bool changed = CPickerView::SetLoTAttachment(sceneEditMode, lotSource);
    // The title is built from the LoT source and the scene edit mode, so it is refreshed when the
    // base class reports that they changed.
    if (changed)
        UpdatePaneTitle();
    return changed;
}

std::string CColourPickerView::PaneTitleText()
{
    std::string text;
    // PaneTitle fills in either a ready text or a text id. A non-zero id wins and is looked up in
    // the current language.
    int textId = 0;
    Model::PaneTitle(Model().GetLoTSource(), Model().IsSceneEditMode(), text, textId);
    return textId != 0 ? Text(textId) : text;
}

void CColourPickerView::ShowSelectionValue()
{
    // The pane model may return a different value from the one passed in, so its result is written
    // back to keep both models in step.
    Model().SetColourValue(m_pPaneModel->ShowSelectionValue(
        Model().GetColourValue(), Model().GetChartPointColours(), Model().GetCurrentChartPoint()));
    ShowModel();
}

void CColourPickerView::ReReadDeviceValue(CDevice& device)
{
    // Starts from the current value, which the device call then updates, from the scene in scene
    // edit mode and from the live state otherwise. No control is refreshed here;
    // ShowSelectionValue carries the stored value to the pane model and the widgets.
    ColourValue colour = Model().GetColourValue();
    if (Model().IsSceneEditMode())
        device.GetEditSceneLevel(Model().GetSceneWord(), colour, false);
    else
        device.GetColourPoint(colour);
    Model().SetColourValue(colour);
}

bool CColourPickerView::UpdateEnabledState()
{
    IPickerFrame* frame = GetPickerFrame();
    // Without a frame both values count as 0 and the pane model still decides.
    const int appMode = frame != nullptr ? frame->GetLiveApplicationMode() : 0;
    const int liveOperation = frame != nullptr ? frame->GetLiveOperationFlag() : 0;
    const bool enabled = m_pPaneModel->UpdateEnabledState(appMode, liveOperation);
    Model().SetEnabled(enabled);
    m_pSample->setEnabled(enabled);
    m_pIgnoreBox->setEnabled(enabled);
    m_pOutsideGamutBox->setEnabled(enabled);
    FavouritesList()->setEnabled(enabled);
    // The diagram and the grid box stay usable for looking.
    m_pDiagram->update();
    update();
    return enabled;
}

void CColourPickerView::UpdateControlsVisibility()
{
    // The widgets are touched only when the pane model answers true; the caption below is
    // refreshed on each call, since its text depends on whether the selection is empty and can
    // change while visibility does not.
    if (m_pPaneModel->UpdateControlsVisibility(Model().GetColourType())) {
        const bool shown = m_pPaneModel->ControlsShown();
        QWidget* controls[] = {m_pSample,   m_pBeforeLabel,     m_pAfterLabel, m_pDiagram,        m_pDiagramCaption,
                               m_pIgnoreBox, m_pOutsideGamutBox, m_pGridBox,    FavouritesList(), FavouritesFrame()};
        for (QWidget* control : controls)
            control->setVisible(shown);
        // Relies on the button ids being consecutive from add to down; an id without a button is
        // skipped.
        for (int id = kAddButtonId; id <= kDownButtonId; ++id)
            if (QWidget* button = FavouriteButton(id))
                button->setVisible(shown);
    }
    Caption()->setText(TextOf(Model::CaptionText(Model().IsSelectionEmpty())));
    Caption()->setVisible(!m_pPaneModel->ControlsShown());
}

// ---- Favourites ------------------------------------------------------------------------

void CColourPickerView::ApplyFavourite(const ColourPreset& preset)
{
    m_pPaneModel->ApplyFavourite(preset);
    ShowModel();
}

void CColourPickerView::AddFavourite()
{
    ColourPreset preset;
    // When the pane model cannot make a favourite, the list stays untouched and nothing is
    // refreshed.
    if (!m_pPaneModel->MakeFavourite(CPickerFavourites::NewGuid(), preset))
        return;
    Favourites().Add(preset);
    RefreshFavourites();
}

// ---- Showing ----------------------------------------------------------------------------

void CColourPickerView::ShowModel()
{
    // Copies in one direction, from the pane model to the widgets, so it can be called after any
    // change. The diagram's points are missing here because the pane model sets them through the
    // adapter.
    const CColourPickerViewModel& model = *m_pPaneModel;
    m_pSample->SetBeforeColour(model.BeforeColour());
    m_pSample->SetAfterColour(model.AfterColour());
    m_pIgnoreBox->setChecked(model.IgnoreChecked());
    m_pOutsideGamutBox->setChecked(model.OutsideGamutChecked());
    m_pGridBox->setChecked(model.GridChecked());
    m_pDiagramCaption->setText(TextOf(model.DiagramCaptionText()));
    m_pSample->setEnabled(model.Enabled());
    m_pIgnoreBox->setEnabled(model.Enabled());
}

void CColourPickerView::SaveSettings()
{
    CUserProfile& profile = GetUserProfile();
    // Stored as 1 or 0, which the constructor reads back as "not zero". Both values are set before
    // the single Save.
    profile.SetUInt(Model::kAllowNonGamutSetting, m_pPaneModel->OutsideGamutChecked() ? 1 : 0, false);
    profile.SetUInt(Model::kShowGridSetting, m_pPaneModel->GridChecked() ? 1 : 0, false);
    profile.Save();
}

void CColourPickerView::LayoutControls()
{
    const int sb = style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    const QSize client = viewport()->size();
    // A square client area counts as landscape.
    const bool portrait = client.width() < client.height();
    // The boxes are 80 pixels wide unless their texts need more: a caption
    // is never cut.
    int boxWidth = kBoxWidth;
    for (const QCheckBox* box : {m_pIgnoreBox, m_pOutsideGamutBox, m_pGridBox})
        boxWidth = std::max(boxWidth, box->sizeHint().width());
    // What the boxes need beyond 80 pixels is added to the minimum width, so the diagram does not
    // pay for a long text. In landscape, a scroll bar extent of 16 and boxes 95 wide give 528 + 16
    // + 15 = 559.
    const int extra = boxWidth - kBoxWidth;
    const int width = std::max(client.width(), (portrait ? 530 : 528) + sb + extra);
    const int height = std::max(client.height(), portrait ? 454 : 368);
    // The content does not shrink below the minimum size; in a smaller viewport it is larger than
    // the visible area and has to be scrolled.
    Content()->resize(width, height);

    PickerRect favourites{width - sb - 118, 16, width - 10, height};
    const int lh = kLabelHeight;
    const int tallBox = std::max(kTallBoxHeight, m_pOutsideGamutBox->sizeHint().height());
    if (portrait) {
        const int left = 10;
        const int right = width - sb - 128;
        PlaceCentred(m_pDiagramCaption, left, right, 13, std::min(300, right - left), kCaptionHeight);
        const int diagramTop = 13 + kCaptionHeight;
        int diagramBottom = 0;
        int blockTop = 0;
        if (height < 2 * lh + 385) {
            diagramBottom = 255;
            blockTop = 260;
        } else {
            // The block is a label, the sample and a label, 18 + 120 + 18 = 156 pixels, placed 5
            // above the bottom. At height 454 it starts at 293 and the diagram ends at 288.
            blockTop = height - 5 - (2 * lh + 120);
            diagramBottom = blockTop - 5;
        }
        m_pDiagram->setGeometry(left, diagramTop, right - left, std::max(0, diagramBottom - diagramTop));
        const int middle = left + (right - left) / 2;
        int y = blockTop;
        PlaceCentred(m_pBeforeLabel, left, middle, y, kBoxWidth, lh);
        y += lh;
        PlaceCentred(m_pSample, left, middle, y, kSampleWidth, kSampleHeight);
        y += kSampleHeight;
        PlaceCentred(m_pAfterLabel, left, middle, y, kBoxWidth, lh);
        const int boxesHeight = lh + tallBox + lh;
        // Centres the three boxes beside the sample block: 18 + 72 + 18 = 108 of 156 pixels leaves
        // 48, so they start 24 lower. Boxes taller than the block start level with it.
        y = blockTop + std::max(0, 2 * lh + 120 - boxesHeight) / 2;
        PlaceCentred(m_pIgnoreBox, middle, right, y, boxWidth, lh);
        y += lh;
        PlaceCentred(m_pOutsideGamutBox, middle, right, y, boxWidth, tallBox);
        y += tallBox;
        PlaceCentred(m_pGridBox, middle, right, y, boxWidth, lh);
    } else {
        // Wider boxes push the column's left edge outwards and its right edge stays 10 pixels
        // before the favourites. At the minimum width the diagram keeps 300 pixels.
        const int columnLeft = width - sb - 208 - extra;
        const int columnRight = columnLeft + boxWidth;
        const int left = 10;
        const int right = columnLeft - 10;
        int y = 16;
        PlaceCentred(m_pBeforeLabel, columnLeft, columnRight, y, kBoxWidth, lh);
        y += lh;
        PlaceCentred(m_pSample, columnLeft, columnRight, y, kSampleWidth, kSampleHeight);
        y += kSampleHeight;
        PlaceCentred(m_pAfterLabel, columnLeft, columnRight, y, kBoxWidth, lh);
        y += lh + 8;
        PlaceCentred(m_pIgnoreBox, columnLeft, columnRight, y, boxWidth, lh);
        y += lh;
        PlaceCentred(m_pOutsideGamutBox, columnLeft, columnRight, y, boxWidth, tallBox);
        y += tallBox;
        PlaceCentred(m_pGridBox, columnLeft, columnRight, y, boxWidth, lh);
        PlaceCentred(m_pDiagramCaption, left, right, 8, std::min(300, right - left), kCaptionHeight);
        const int diagramTop = 8 + kCaptionHeight;
        // The diagram takes the height left under its caption, less a margin of 10; the limit at 0
        // prevents a negative height.
        m_pDiagram->setGeometry(left, diagramTop, right - left, std::max(0, height - 10 - diagramTop));
    }
    LayoutFavourites(favourites);
}
