#pragma once
// The window of the two-room and three-room pages: for each room its caption,
// filter edit and list, and between each two rooms the partition's
// condition drop-down, beside a picture of the layout.
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <memory>
#include <vector>

#include "ui/kit/ComboBoxAutocomplete.h"
#include "ui/kit/GdipStatic.h"
#include "ui/wizards/WizardPage.h"
#include "ui/wizards/WizardRoomPartitionRoomsState.h"

class CWizardRoomPartitionRoomsPage : public CWizardPage {
    Q_OBJECT
public:
    QLineEdit& Filter(size_t room) { return m_Rooms[room]->filter; }
    QListWidget& List(size_t room) { return m_Rooms[room]->list; }
    CComboBoxAutocomplete& Partition(size_t partition) { return m_Partitions[partition]->combo; }

protected:
    CWizardRoomPartitionRoomsPage(CWizardRoomPartitionRoomsState& state, CWizardSheet& sheet,
                                  const std::vector<uint32_t>& captionTexts,
                                  const std::vector<uint32_t>& partitionTexts, uint32_t layoutPicture);
    void OnActivated() override;

private:
    struct Room {
        QLabel caption;
        QLineEdit filter;
        CGdipStatic search;
        QListWidget list;
    };
    struct PartitionBox {
        QLabel label;
        CComboBoxAutocomplete combo;
    };

    void FillList(size_t room);
    void FillConditions();
    void Show();

    CWizardRoomPartitionRoomsState& m_RoomsState;
    QLabel m_Instruction;
    CGdipStatic m_LayoutPicture;
    std::vector<std::unique_ptr<Room>> m_Rooms;
    std::vector<std::unique_ptr<PartitionBox>> m_Partitions;
};
