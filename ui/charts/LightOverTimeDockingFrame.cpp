/*
 * Builds the pane's toolbar from one table and passes what the user does there to the model, which
 * calls back through the host methods to change the boxes or repaint the chart. A triggered action
 * carries its command id; the frame asks the model whether the command is enabled, runs it and
 * then sets the buttons from the model's answers again. A timer and the observer notices refresh
 * the same states. Create must follow the constructor, since it makes the toolbar and does the
 * registering that the destructor undoes.
 */
#include "ui/charts/LightOverTimeDockingFrame.h"

#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QFontMetrics>
#include <QLabel>
#include <QStyle>
#include <QTimer>
#include <QToolBar>

#include "foundation/CSLockGuard.h"
#include "foundation/Diagnostics.h"
#include "foundation/Lang.h"
#include "foundation/ObserverNotification.h"
#include "model/ApplicationState.h"
#include "model/XNode.h"
#include "ui/charts/LightOverTimeView.h"
#include "ui/charts/LightOverTimeViewModel.h"
#include "ui/charts/LoTChart.h"
#include "ui/charts/LoTChartContainer.h"
#include "ui/charts/LoTFrame.h"
#include "ui/kit/AppMainWindow.h"
#include "ui/kit/ObjectRefs.h"
#include "ui/kit/QtPictureSource.h"

namespace {

constexpr const char* kModule = "LightOverTimeDockingFrame.cpp";
using Model = CLightOverTimeDockingFrameModel;

enum class Control { Button, Label, Combo };

// One toolbar entry. AddRows builds the controls from these, OnLanguageChange takes the button
// texts from them and UpdateToolbarStates walks them, so a new button needs a row here and a case
// in the model's RunCommand.
struct Row {
    int32_t id;
    Control control;
    bool beginGroup;
    uint32_t icon;      // normal
    uint32_t touchIcon; // with "/touch"
    uint32_t text;      // tooltip or label text
    // The letters of the drawn sample icon when the picture resource is missing.
    const char* sample;
};

// The toolbar in its order. The sample letters are sample data: drawn
// stand-ins for the program's pictures, used only where a picture is missing.
constexpr Row kRows[] = {
    {Model::kApply, Control::Button, true, 8000, 9142, 1498, "Ap"},
    {Model::kRevert, Control::Button, false, 8001, 9143, 1247, "Rv"},
    {Model::kColourKindLabel, Control::Label, true, 0, 0, Model::kColourKindLabelText, nullptr},
    {Model::kColourKind, Control::Combo, false, 0, 0, 0, nullptr},
    {Model::kPresetLabel, Control::Label, true, 0, 0, Model::kPresetLabelText, nullptr},
    {Model::kPresets, Control::Combo, false, 0, 0, 0, nullptr},
    {Model::kLock, Control::Button, true, 9107, 9126, 2651, "Lk"},
    {Model::kLink, Control::Button, false, 9108, 9127, 2650, "Ln"},
    {Model::kSpaceByColour, Control::Button, true, 9117, 9136, 2662, "SC"},
    {Model::kSpaceInTime, Control::Button, false, 9119, 9137, 2664, "ST"},
    {Model::kPickRange, Control::Button, false, 9120, 9141, 2811, "Rg"},
    {Model::kMoveMode2, Control::Button, true, 9144, 9145, 2812, "M2"},
    {Model::kMoveMode1, Control::Button, false, 9146, 9147, 2813, "M1"},
    {Model::kAddPoint, Control::Button, true, 9115, 9134, 2659, "+"},
    {Model::kDeletePoint, Control::Button, false, 9116, 9135, 2660, "-"},
    {Model::kResetStart, Control::Button, true, 9121, 9138, 2665, "S0"},
    {Model::kZoomIn, Control::Button, true, 9110, 9129, 2655, "Z+"},
    {Model::kZoomBack, Control::Button, false, 9111, 9130, 2656, "Z<"},
    {Model::kZoomReset, Control::Button, false, 9112, 9131, 2661, "Z0"},
    {Model::kPanLeft, Control::Button, false, 9113, 9132, 2657, "<"},
    {Model::kPanRight, Control::Button, false, 9114, 9133, 2658, ">"},
};

// These are the commands for which GetCommandState works out a checked state; for the other
// buttons that field is not used.
bool IsCheckable(int32_t id)
{
    return id == Model::kLock || id == Model::kLink || id == Model::kMoveMode1 || id == Model::kMoveMode2;
}

QString Text(uint32_t id) { return QString::fromStdString(GetLang().GetText(id)); }

} // namespace

// The view has to exist before the model, which is built on the view's own model and its
// container.
CLightOverTimeDockingFrame::CLightOverTimeDockingFrame(QWidget* parent)
    : CBrenikFrameWnd(0, parent), m_pView(new CLightOverTimeView(this))
{
    m_pModel = std::make_unique<CLightOverTimeDockingFrameModel>(m_pView->Model(), m_pView->Container(), this);
}

// The view is a child widget and is destroyed by the base class, after m_pModel is gone. Clearing
// its frame pointer here keeps it from calling into a half-destroyed frame.
CLightOverTimeDockingFrame::~CLightOverTimeDockingFrame()
{
    if (m_bRegistered) {
        GetApplicationState().GetUserModeSubject().DetachObserver(this);
        GetObserverNotification().Unregister(this);
    }
    m_pView->SetFrame(nullptr);
}

// On a failed toolbar it returns before anything is registered, so m_bRegistered stays false and
// the destructor detaches nothing. The observers are attached only after the controls are made and
// filled, because a notice may ask for them at once.
int32_t CLightOverTimeDockingFrame::Create()
{
    setCentralWidget(m_pView);
    m_pView->setProperty("childId", kViewChildId);
    m_pView->SetFrame(this);
    if (!CreateToolbar(kToolbarName))
        return -1;
    // AddRows uses the same pair of sizes for the button pictures; change both together.
    const int size = GetApplicationState().IsTouch() ? 32 : 20;
    Toolbar()->setIconSize(QSize(size, size));
    AddRows();
    // The state is asked again at the click because the shown one may be a timer interval old. Qt
    // flips a checkable action before it sends this signal, so the refresh at the end also puts
    // the check mark back when the command was refused.
    QObject::connect(Toolbar(), &QToolBar::actionTriggered, this, [this](QAction* action) {
        bool ok = false;
        const int32_t id = action->data().toInt(&ok);
        if (ok && m_pModel->GetCommandState(id).enabled)
            m_pModel->RunCommand(id);
        UpdateToolbarStates();
    });
    if (QComboBox* box = ColourKindBox())
        QObject::connect(box, qOverload<int>(&QComboBox::activated), this, [this](int index) {
            if (!m_bFilling)
                m_pModel->OnColourKindChosen(index);
        });
    if (QComboBox* box = PresetBox())
        QObject::connect(box, qOverload<int>(&QComboBox::activated), this, [this](int index) {
            if (!m_bFilling)
                m_pModel->OnPresetChosen(index);
        });
    m_pModel->FillPresetList();
    OnLanguageChange();
    GetObserverNotification().Register(this);
    GetApplicationState().GetUserModeSubject().AttachObserver(this);
    m_bRegistered = true;
    // The update handler runs while the program is idle.
    m_pIdleTimer = new QTimer(this);
    // Changes in the chart or the view that send no notice to this frame show on the buttons after
    // about a quarter of a second.
    m_pIdleTimer->setInterval(250);
    QObject::connect(m_pIdleTimer, &QTimer::timeout, this, [this] { UpdateToolbarStates(); });
    m_pIdleTimer->start();
    UpdateToolbarStates();
    return 0;
}

// A control that cannot be made is reported and skipped, and the remaining rows are still added.
// That is why the later lookups test for null.
void CLightOverTimeDockingFrame::AddRows()
{
    const bool touch = GetApplicationState().IsTouch();
    const int size = touch ? 32 : 20;
    for (const Row& row : kRows) {
        QAction* action = nullptr;
        switch (row.control) {
        case Control::Label: action = AddToolbarLabel(row.id, row.beginGroup); break;
        case Control::Combo: action = AddToolbarComboBox(row.id, row.beginGroup); break;
        case Control::Button: {
            const uint32_t icon = touch ? row.touchIcon : row.icon;
            action = AddToolbarButton({row.id, icon, size, row.beginGroup});
            if (action != nullptr && action->icon().isNull())
                action->setIcon(QIcon(QPixmap::fromImage(
                    QtPictureSource::DrawStandIn(size, size, icon, QString::fromLatin1(row.sample)))));
            if (action != nullptr)
                action->setCheckable(IsCheckable(row.id));
            break;
        }
        }
        if (action == nullptr)
            ReportAssert(kModule, __LINE__);
    }
    if (QComboBox* box = ColourKindBox()) {
        box->setObjectName(QStringLiteral("LoT colour kind"));
        box->setMinimumWidth(box->sizeHint().width() + 20);
    }
    if (QComboBox* box = PresetBox())
        box->setObjectName(QStringLiteral("LoT presets"));
}

// Gives null when there is no such action, no toolbar, or when the action's widget is not a combo
// box.
QComboBox* CLightOverTimeDockingFrame::Box(int32_t commandId) const
{
    QAction* action = FindToolbarControl(commandId);
    return action != nullptr && Toolbar() != nullptr ? qobject_cast<QComboBox*>(Toolbar()->widgetForAction(action))
                                                     : nullptr;
}

QComboBox* CLightOverTimeDockingFrame::ColourKindBox() const { return Box(Model::kColourKind); }

QComboBox* CLightOverTimeDockingFrame::PresetBox() const { return Box(Model::kPresets); }

void CLightOverTimeDockingFrame::UpdatePaneCaption()
{
    ILoTFrame* frame = GetLoTFrame();
    if (frame == nullptr) {
        ReportAssert(kModule, __LINE__);
        return;
    }
    frame->SetPaneTitle(kPaneId, m_pView->Model().GetDescription());
}

// Sets the caption, both labels, the colour kinds and the button texts again. Create also calls it
// for the first filling, so the controls must exist by then.
void CLightOverTimeDockingFrame::OnLanguageChange()
{
    UpdatePaneCaption();
    for (int32_t id : {Model::kColourKindLabel, Model::kPresetLabel}) {
        QAction* action = FindToolbarControl(id);
        if (auto* label = action != nullptr ? qobject_cast<QLabel*>(Toolbar()->widgetForAction(action)) : nullptr)
            label->setText(Text(id == Model::kColourKindLabel ? Model::kColourKindLabelText : Model::kPresetLabelText));
    }
    if (QComboBox* box = ColourKindBox()) {
        m_bFilling = true;
        // Clearing the box loses its selection, so the index is kept and set again. On the first
        // filling it is -1 and the box stays without a selection. The texts must stand in the
        // order that ComboIndexOfKind assumes.
        const int selected = box->currentIndex();
        box->clear();
        for (uint32_t text : Model::kColourKindTexts)
            box->addItem(Text(text));
        box->setCurrentIndex(selected);
        m_bFilling = false;
    } else {
        ReportAssert(kModule, __LINE__);
    }
    for (const Row& row : kRows)
        if (row.control == Control::Button)
            SetToolbarControlText(row.id, row.text);
}

// Listing the presets again picks up files that were added or removed while another pane had the
// focus.
void CLightOverTimeDockingFrame::OnViewFocus()
{
    m_pModel->FillPresetList();
    if (ILoTFrame* frame = GetLoTFrame())
        frame->SetSelectionSourceWnd(this);
}

// Safe to call repeatedly from the timer: setChecked does not send triggered, so no command runs
// from here. The model's answer for the lock button can however set the chart's lock flag.
void CLightOverTimeDockingFrame::UpdateToolbarStates()
{
    for (const Row& row : kRows) {
        if (row.control != Control::Button)
            continue;
        QAction* action = FindToolbarControl(row.id);
        if (action == nullptr)
            continue;
        const Model::CommandState state = m_pModel->GetCommandState(row.id);
        action->setEnabled(state.enabled);
        if (action->isCheckable())
            action->setChecked(state.checked);
    }
    // Both boxes follow the state of the colour-kind command, which needs a shown entry and an
    // application mode other than 1.
    const bool shown = m_pModel->GetCommandState(Model::kColourKind).enabled;
    for (QComboBox* box : {ColourKindBox(), PresetBox()})
        if (box != nullptr)
            box->setEnabled(shown);
}

void CLightOverTimeDockingFrame::CollectObjectRefs(std::vector<uint32_t>& refs) const
{
    // The lock covers both the test that the node is alive and the use of it; the answer of the
    // test counts only while the lock is held.
    CCSLockGuard global(&CXNode::GetGlobalLock(), "CLightOverTimeDockingFrame::CollectObjectRefs");
    if (CXNode* node = IsNodeAlive(m_pView->Model().GetLoTNode()))
        refs.push_back(ObjectRefs::RefFor(node));
}

// Gives one reference, or an empty list when no living entry is shown.
std::vector<uint32_t> CLightOverTimeDockingFrame::GetPaneSelection()
{
    std::vector<uint32_t> refs;
    CollectObjectRefs(refs);
    return refs;
}

// The node is set to null on every call; the entry shown is reported through GetPaneSelection
// alone.
uint32_t CLightOverTimeDockingFrame::GetViewType(const void*& node)
{
    node = nullptr;
    return static_cast<uint32_t>(CLightOverTimeViewModel::kViewType);
}

void CLightOverTimeDockingFrame::ShowColourKindIndex(int index)
{
    if (QComboBox* box = ColourKindBox()) {
        m_bFilling = true;
        box->setCurrentIndex(index);
        m_bFilling = false;
    }
}

// Replaces the list and widens the popup so that the longest entry fits beside a scroll bar. With
// a widest text of 180, a frame of 1 and a scroll bar of 16 it needs 180 + 2 + 16 + 10 = 208, and
// it is not made narrower than the box.
void CLightOverTimeDockingFrame::ShowPresetEntries(const std::vector<std::string>& entries)
{
    QComboBox* box = PresetBox();
    if (box == nullptr) {
        ReportAssert(kModule, __LINE__);
        return;
    }
    m_bFilling = true;
    box->clear();
    int widest = 0;
    const QFontMetrics metrics(box->font());
    for (const std::string& entry : entries) {
        const QString text = QString::fromStdString(entry);
        box->addItem(text);
        widest = std::max(widest, metrics.horizontalAdvance(text));
    }
    const int frameWidth = box->style()->pixelMetric(QStyle::PM_DefaultFrameWidth);
    const int scrollWidth = box->style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    box->view()->setMinimumWidth(std::max(box->width(), widest + 2 * frameWidth + scrollWidth + 10));
    // Qt selects the first item added to an empty box. Taking the selection away leaves the box
    // blank, as its entries are actions to run and not a state.
    box->setCurrentIndex(-1);
    m_bFilling = false;
}

// The path goes in as the folder to start from and comes back as the chosen file. Only the answer
// 0 counts as a choice; after false the caller does not use the path.
bool CLightOverTimeDockingFrame::ChoosePresetFile(const std::string& folder, std::string& path)
{
    path = folder;
    const std::string filter = "LoT JSON file (*.json)|*.json|";
    return GetAppMainWindow().ShowOpenFileDialog(GetLang().GetText(Model::kPresetDialogTitle), "json", filter,
                                                 path) == 0;
}

// The label is brought up to date before the repaints are requested; update only schedules them,
// so they draw the new label.
void CLightOverTimeDockingFrame::RefreshChart()
{
    m_pView->Container().RefreshDataLabel();
    m_pView->Container().update();
    m_pView->update();
}

// With a payload the codes are only added to the pending ones and the payload itself is not read.
// Without one they are handled now and then cleared from the pending ones.
void CLightOverTimeDockingFrame::ObserverNotify(uint32_t low, uint32_t high, void* payload)
{
    if (payload != nullptr) {
        AddPendingCodes(low, high);
        return;
    }
    if ((low & ONT_LanguageChanged) != 0)
        OnLanguageChange();
    UpdateToolbarStates();
    ClearPendingCodes(low, high);
}
