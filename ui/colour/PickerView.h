#pragma once
// The window every colour picker pane derives from: a scroll area whose
// content holds the caption shown when there is nothing to edit, the pane's
// own controls and the favourites block (a two-column list of the presets
// with its add, delete, up and down buttons). The decisions live in the
// pane's CPickerViewModel and CPickerFavourites; this class adapts them: it
// runs the apply timer, registers the model as an observer and hands the
// model's news to the pane's overrides on the main thread.
#include <QScrollArea>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "ui/colour/PickerStepKey.h"
#include "ui/colour/PickerApplyTimer.h"
#include "ui/colour/PickerFavourites.h"
#include "ui/colour/PickerFavouritesLayout.h"
#include "ui/colour/PickerViewModel.h"
#include "ui/kit/PaneCommandTarget.h"

class CColorStaticST;
class CColourProfile;
class QGroupBox;
class QPushButton;
class QTimer;
class QTreeWidget;
class QTreeWidgetItem;

class CPickerView : public QScrollArea,
                    public IPaneCommandTarget,
                    public CPickerViewModel::IHooks,
                    public IPickerApplyTimer {
public:
    static constexpr int kFavouritesListId = 100;
    static constexpr int kFavouritesFrameId = 101;
    static constexpr int kAddButtonId = 102;
    static constexpr int kDeleteButtonId = 103;
    static constexpr int kUpButtonId = 104;
    static constexpr int kDownButtonId = 105;
    static constexpr int kFirstGlyph = 1900; // add, delete, up, down: 1900..1903
    static constexpr int kRowHeight = 24;
    static constexpr int kColumnWidth = 46;

    // kind picks the view type, the pane id and the favourites' preset kind.
    CPickerView(CPickerViewModel::PaneKind kind, QWidget* parent = nullptr);
    ~CPickerView() override;

    CPickerViewModel& Model() { return *m_pModel; }

    // The slider step a key stands for; Other for every other key.
    static PickerStepKey StepKeyOf(int qtKey);
    CPickerFavourites& Favourites() { return *m_pFavourites; }
    // The widget the pane's controls go on (the scroll area's content).
    QWidget* Content() const { return m_pContent; }
    CColorStaticST* Caption() const { return m_pCaption; }
    QTreeWidget* FavouritesList() const { return m_pList; }
    QGroupBox* FavouritesFrame() const { return m_pFrame; }
    // ids 102..105
    QPushButton* FavouriteButton(int id) const;

    // ---- What the panes override ---------------------------------------------------
    // Whether the pane takes input now; the input handlers return first when not.
    virtual bool UpdateEnabledState() = 0;
    virtual void UpdateControlsVisibility() = 0;
    void ShowSelectionValue() override = 0;
    void UpdatePaneTitle() override;
    void ReReadDeviceValue(CDevice& device) override;
    // The frame's selection for this pane; the base takes it as it stands.
    virtual int SetPickerSelection(const std::vector<uint32_t>& refs, uint32_t sceneWord, int colourType);
    // The panes' overrides also set their title.
    virtual bool SetLoTAttachment(bool sceneEditMode, int lotSource);
    // Lays the favourites block out at the top of column and moves its top down.
    virtual void LayoutFavourites(PickerRect& column);
    // The favourite the user selected; applied only when it is selectable.
    virtual void ApplyFavourite(const ColourPreset& /*preset*/) {}
    // The pane's add command (button 102).
    virtual void AddFavourite() {}

    // ---- IPaneCommandTarget ----------------------------------------------------------
    void OnForwardCommand(int32_t /*wParam*/, int32_t /*lParam*/) override {}
    void OnPaneCommand(int32_t commandId) override;
    uint32_t GetViewType(const void*& node) override;

    // ---- IPickerApplyTimer -----------------------------------------------------------
    void Start(uint32_t id, uint32_t milliseconds) override;
    void Kill(uint32_t id) override;

    // The favourites commands 103..105 (102 goes to AddFavourite).
    void OnFavouritesCommand(int id);
    // The list shows the favourites model's items and mark again.
    void RefreshFavourites();

protected:
    // The pane loads its presets (see CPickerFavourites::Load) into the list.
    void LoadFavourites(const std::vector<ColourPreset>& builtIn, bool namesFromTable,
                        const std::function<uint32_t(const ColourPreset&)>& swatch, bool appendMissing = false);
    // The pane's title text; empty: the title is left.
    virtual std::string PaneTitleText() { return {}; }
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void OnItemChanged(QTreeWidgetItem* item, int column);
    void OnCurrentItemChanged();

    std::unique_ptr<CPickerViewModel> m_pModel;
    std::unique_ptr<CPickerFavourites> m_pFavourites;
    QWidget* m_pContent = nullptr;
    CColorStaticST* m_pCaption = nullptr;
    QTreeWidget* m_pList = nullptr;
    QGroupBox* m_pFrame = nullptr;
    QPushButton* m_pButtons[4] = {};
    QTimer* m_pApplyTimer = nullptr;
    bool m_bFilling = false;
    bool m_bRegistered = false;
};
