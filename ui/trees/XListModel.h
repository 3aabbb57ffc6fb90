#pragma once
// The rows of a node list, one model for its report, list and icon views. A
// row holds its node's object reference and the texts the list last gave it,
// never a node address. Main thread.
#include <QAbstractTableModel>
#include <QIcon>
#include <QString>

#include <array>
#include <cstdint>
#include <functional>
#include <vector>

class CXListModel : public QAbstractTableModel {
public:
    // The most columns a list shows; a list sets how many it shows now.
    static constexpr int kColumns = 7;
    static constexpr int kRefRole = Qt::UserRole + 1;

    struct Row {
        uint32_t ref = 0;
        std::array<QString, kColumns> texts;
        int32_t image = -1;
        bool missing = false;
    };

    explicit CXListModel(QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    Qt::DropActions supportedDragActions() const override;

    void SetCaptions(const std::array<QString, kColumns>& captions);
    // 1 to kColumns; the model is reset when the count changes.
    void SetColumnCount(int count);
    int ColumnCount() const { return m_ColumnCount; }
    // Pictures come from the image list of this size (16 to 128 pixels).
    void SetIconSize(int size);
    void Clear();
    // At the row (clamped; -1 appends); the row it took.
    int InsertRow(int row, const Row& content);
    void RemoveRowAt(int row);
    void SetRow(int row, const Row& content);
    const Row& RowAt(int row) const { return m_Rows[static_cast<size_t>(row)]; }
    uint32_t RefAt(int row) const;
    // A search over the rows; -1 when none holds the reference.
    int FindRef(uint32_t ref) const;
    // Rows in the comparer's order (before: true when a comes first); the
    // views keep their selection on the same rows.
    void Sort(const std::function<bool(const Row& a, const Row& b)>& before);
    // The row drawn as the drop target, -1 for none.
    void SetDropHighlight(int row);
    int DropHighlight() const { return m_DropHighlight; }

private:
    QIcon IconOf(int32_t image) const;

    std::vector<Row> m_Rows;
    std::array<QString, kColumns> m_Captions;
    int m_ColumnCount = 4;
    int m_IconSize = 16;
    int m_DropHighlight = -1;
};
