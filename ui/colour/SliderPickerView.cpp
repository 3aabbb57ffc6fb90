/*
 * Wires and places the controls shared by panes built around a vertical slider. A derived pane
 * creates its slider and hands it to AdoptSlider, makes its edits with MakeEdit, and then gets the
 * changes of both through OnValueChanged. Step keys and wheel turns go to OnStepKey and
 * OnSliderWheel. The layout and visibility methods use the stored pointers directly, so
 * MakeSliderFrame, AdoptSlider and AdoptDescription must come first.
 */
#include "ui/colour/SliderPickerView.h"

#include <QEvent>
#include <QGroupBox>
#include <QKeyEvent>
#include <QPushButton>
#include <QTreeWidget>
#include <QWheelEvent>

#include <algorithm>

#include "foundation/Lang.h"
#include "ui/colour/PickerFrame.h"
#include "ui/kit/ColorStaticST.h"
#include "ui/kit/CtrlEditDouble.h"

namespace {

constexpr int kSliderWidth = 24;
constexpr int kSliderHeight = 350;
constexpr int kSliderLeft = 18;
constexpr int kSliderTop = 16;
constexpr int kFrameMargin = 8;
constexpr int kDescriptionHeight = 90;
constexpr int kEditHeight = 22;
constexpr int kFavouritesLeft = 150;

} // namespace

CSliderPickerView::CSliderPickerView(CPickerViewModel::PaneKind kind, QWidget* parent) : CPickerView(kind, parent) {}

QString CSliderPickerView::Text(uint32_t id) { return QString::fromStdString(GetLang().GetText(id)); }

void CSliderPickerView::SetId(QWidget* widget, int id)
{
    widget->setProperty(CCtrlEditDouble::kControlIdProperty, id);
}

CColorStaticST* CSliderPickerView::MakeLabel(QWidget* parent, const char* name, uint32_t textId, int id, bool wrap)
{
    auto* label = new CColorStaticST(parent);
    label->setObjectName(QString::fromLatin1(name));
    label->setAlignment(Qt::AlignCenter);
    label->setWordWrap(wrap);
    label->setText(Text(textId));
    SetId(label, id);
    return label;
}

CCtrlEditDouble* CSliderPickerView::MakeEdit(const char* name, int id, int decimals, double minimum, double maximum)
{
    auto* edit = new CCtrlEditDouble(Content());
    edit->setObjectName(QString::fromLatin1(name));
    edit->SetControlId(id);
    edit->Init(decimals, "", -1, true, minimum, maximum, "", kValueChangedMessage);
    edit->setAlignment(Qt::AlignCenter);
    // Naming this as the receiver is what lets Detach find and cut the connection.
    connect(edit, &CCtrlEditDouble::NotifyParent, this,
            [this](unsigned, int controlId, int param) { OnValueChanged(controlId, param); });
    return edit;
}

void CSliderPickerView::ShowEditValue(CCtrlEditDouble* edit, double value)
{
    // The empty-text test covers a blank edit whose stored value already equals the new one, such
    // as 0 and 0; without it the edit would stay blank.
    if (edit->GetValue() != value || edit->text().isEmpty())
        edit->SetValue(value);
}

void CSliderPickerView::MakeSliderFrame(const char* name, int id)
{
    m_pSliderFrame = new QGroupBox(Content());
    m_pSliderFrame->setObjectName(QString::fromLatin1(name));
    SetId(m_pSliderFrame, id);
}

void CSliderPickerView::AdoptSlider(CGradientSlider* slider, const char* name, uint32_t titleText, int sliderId)
{
    m_pSliderControl = slider;
    slider->setObjectName(QString::fromLatin1(name));
    slider->setWindowTitle(Text(titleText));
    slider->SetControlId(sliderId);
    slider->SetNotifyHandler([this](int id, int param) { OnValueChanged(id, param); });
    slider->installEventFilter(this);
}

// Call it from the derived pane's destructor: OnValueChanged is pure here, so a change that
// arrived after that part is gone would find no body to run. The slider reports through a handler,
// not a signal, so its handler is replaced with an empty one.
void CSliderPickerView::Detach(std::initializer_list<CCtrlEditDouble*> edits)
{
    for (CCtrlEditDouble* edit : edits)
        disconnect(edit, nullptr, this, nullptr);
    m_pSliderControl->SetNotifyHandler({});
}

bool CSliderPickerView::SetLoTAttachment(bool sceneEditMode, int lotSource)
{
    const bool changed = CPickerView::SetLoTAttachment(sceneEditMode, lotSource);
    if (changed)
        UpdatePaneTitle();
    return changed;
}

bool CSliderPickerView::UpdateEnabledState()
{
    IPickerFrame* frame = GetPickerFrame();
    const bool enabled = UpdatePaneEnabled(frame != nullptr ? frame->GetLiveApplicationMode() : 0,
                                           frame != nullptr ? frame->GetLiveOperationFlag() : 0);
    // Stored before SyncControls, so the controls are updated from the new state.
    Model().SetEnabled(enabled);
    SyncControls();
    update();
    return enabled;
}

void CSliderPickerView::ShowControls(bool shown, std::initializer_list<QWidget*> controls)
{
    // The cast gives the braced list one element type; mixed pointer types would not compile.
    for (QWidget* control : {static_cast<QWidget*>(m_pSliderControl), m_pSliderFrame, m_pDescription})
        control->setVisible(shown);
    for (QWidget* control : controls)
        control->setVisible(shown);
    FavouritesList()->setVisible(shown);
    FavouritesFrame()->setVisible(shown);
    // Relies on the button ids being consecutive from kAddButtonId to kDownButtonId.
    for (int id = kAddButtonId; id <= kDownButtonId; ++id)
        FavouriteButton(id)->setVisible(shown);
}

// The frame spans x 10 to 50 (18 - 8, then 24 + 16 wide), clear of the column at 60. The result is
// 16 + 90 + 32 = 138, where the next row can start.
int CSliderPickerView::LayoutSliderColumn()
{
    m_pSliderControl->setGeometry(kSliderLeft, kSliderTop, kSliderWidth, kSliderHeight);
    m_pSliderFrame->setGeometry(kSliderLeft - kFrameMargin, kSliderTop - kFrameMargin,
                                kSliderWidth + 2 * kFrameMargin, kSliderHeight + 2 * kFrameMargin);
    m_pSliderControl->raise();
    m_pDescription->setGeometry(kColumnLeft, kSliderTop, kControlColumnWidth, kDescriptionHeight);
    return kSliderTop + kDescriptionHeight + 32;
}

// From y 138 the label takes 18, the edit starts at 156, and the result is 178.
int CSliderPickerView::LayoutLabelledEdit(QWidget* label, QWidget* edit, int y)
{
    label->setGeometry(kColumnLeft, y, kControlColumnWidth, kControlRowHeight);
    y += kControlRowHeight;
    edit->setGeometry(kColumnLeft, y, kControlColumnWidth, kEditHeight);
    return y + kEditHeight;
}

void CSliderPickerView::LayoutFavouritesColumn(int right)
{
    // The maximum keeps the width from going negative: a right of 120 gives a column from 150 to
    // 150.
    PickerRect column{kFavouritesLeft, kSliderTop, std::max(right, kFavouritesLeft), kSliderTop + kSliderHeight};
    LayoutFavourites(column);
}

void CSliderPickerView::keyPressEvent(QKeyEvent* event)
{
    const PickerStepKey key = StepKeyOf(event->key());
    if (key == PickerStepKey::Other || !PaneEnabled()) {
        CPickerView::keyPressEvent(event);
        return;
    }
    // The step keys move the slider, never the scroll area.
    OnStepKey(key);
    event->accept();
}

bool CSliderPickerView::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_pSliderControl && event->type() == QEvent::Wheel) {
        const auto* wheel = static_cast<QWheelEvent*>(event);
        OnSliderWheel(wheel->angleDelta().y(), (wheel->modifiers() & Qt::ShiftModifier) != 0);
        // Returning true ends the event here, so the slider's own wheel handling does not run as
        // well.
        return true;
    }
    return CPickerView::eventFilter(watched, event);
}

void CSliderPickerView::resizeEvent(QResizeEvent* event)
{
    CPickerView::resizeEvent(event);
    Layout();
}
