#pragma once
// CGroupsList: the node list of the groups pane. At its root it lists the
// groups of the local node's groups container (Ungrouped and Broadcast among
// them) with their numbers, member counts, clusters, routers and last scenes;
// a group's members one level down. From it the user makes groups and types
// their number at once, renames and renumbers them in place, deletes groups
// or removes members, changes clusters, couples the scene views to the
// selected group, opens device panels and starts the group accelerators.
//
// Main thread only, as the base list.
#include <cstdint>
#include <string>
#include <vector>

#include "ui/trees/GroupsListColumns.h"
#include "ui/trees/XList.h"

class IGroupsListFrame;

class CGroupsList : public CXList {
public:
    static constexpr int kPaneId = 51451;
    static constexpr uint32_t kPaneCaptionText = 942;
    static constexpr uint32_t kViewType = 48;

    explicit CGroupsList(QWidget* parent = nullptr);
    // The column widths are saved as the window goes.
    ~CGroupsList() override;

    void SetGroupsFrame(IGroupsListFrame* frame) { m_pGroupsFrame = frame; }
    IGroupsListFrame* GetGroupsFrame() const { return m_pGroupsFrame; }

    // ---- Content ----------------------------------------------------------
    // A node the base refuses (a member) opens its device panel instead.
    bool Populate(CXNode* node) override;
    void InsertNodeItem(CXNode* node, int index) override;
    void UpdateNodeItem(CXNode* node) override;
    // Inside a group: the group's associated nodes that the list accepts.
    void InsertAssociations() override;
    bool AcceptsNode(CXNode* node) override;
    bool AcceptsSource(CXNode* node) override;
    uint32_t GetViewType() const override { return kViewType; }
    bool ShowsKeys() const { return m_bShowKeys; }

    // ---- Columns ----------------------------------------------------------
    int GetColumnCount() const override;
    std::string GetColumnCaption(int column) const override;
    std::string GetColumnText(int column, const CXNode* node) const override;
    // A group row: column 0 its name, column 1 its number, each checked first.
    bool SetColumnText(int column, CXNode* node, const std::string& text) override;
    bool IsColumnEditable(int column, const CXNode* node) const override;
    void LoadColumnWidths() override;
    void SaveColumnWidths() const override;
    std::vector<uint32_t> GetColumnWidths() const override;
    void CaptureColumnWidths() override;
    uint32_t GetColumnWidth(int column) const override;
    const CGroupsListColumns::Widths& GroupWidths() const { return m_GroupWidths; }
    int Sort(uint32_t refA, uint32_t refB, int column) const override;

    // ---- Commands ----------------------------------------------------------
    void OnCommandUI(uint32_t command) override;
    CXListRules::CommandState GetCommandState(uint32_t command) const override;
    void OnPaneCommand(int32_t commandId) override;
    void EditDelete() override;
    // The numbers of the selected group rows; member rows do not count.
    std::vector<uint32_t> SelectedGroupNumbers() const;

    // ---- Drag and drop ----------------------------------------------------
    // Inside a group every drag and drop aims at the group itself.
    uint32_t GetDragTarget(int row) const override;
    uint32_t GetDropTarget(int row) const override;

    // ---- Coupling ------------------------------------------------------------
    // The row's node couples the scene views and becomes the selection source.
    void ItemChanged(int row);

    void OnLanguageChange() override;

protected:
    void OnSelectionChanged() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void NewGroup();
    void Refresh();
    void ChangeCluster();
    // Starts the number editor on the new group's row.
    void EditGroupNumber(uint32_t ref);
    bool SetGroupName(CXNode* group, const std::string& text);
    bool SetGroupNumber(CXNode* group, const std::string& text);
    void OpenMemberPanel(CXNode* node);
    void ShowContextMenu(const QPoint& point);
    // The live shown node, else null; under the global system lock.
    CXNode* ShownNode() const;

    IGroupsListFrame* m_pGroupsFrame = nullptr;
    CGroupsListColumns::Widths m_GroupWidths{};
    bool m_bEditNumberOnInsert = false;
    bool m_bShowKeys = false;
    // The group renumbered last, until its row is next refreshed.
    uint32_t m_RenumberedRef = 0;
    std::vector<uint32_t> m_SelectedAtPress;
};
