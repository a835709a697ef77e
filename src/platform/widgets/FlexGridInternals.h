#pragma once
#include "FlexGrid.h"
#include "AmountInput.h"
#include <QAbstractTableModel>
#include <QStyledItemDelegate>
#include <functional>
#include <memory>
#include <vector>

// The grid's own pieces, shared by its files only: the storage of rows and
// columns, the texts of cells, the model the view reads and the delegate
// that edits and draws check boxes. Screens include FlexGrid.h.

namespace kelo {

struct FlexGrid::CellStyle {
    QRgb back = 0;
    QRgb fore = 0;
    bool hasBack = false;
    bool hasFore = false;
    bool bold = false;
    unsigned char check = 0;
};

struct FlexGrid::RowData {
    int src = -1;          // row of the bound answer, -1 when the row holds its own texts
    bool hidden = false;
    qint16 mergeFrom = -1;   // merged columns, -1 when none
    qint16 mergeTo = -1;
    QStringList cells;     // own texts by column (shorter lists read as empty)
    std::unique_ptr<std::vector<CellStyle>> style;
};

struct FlexGrid::ColInfo {
    QString header;
    ColType type = ColType::Empty;
    QString format;
    Align align = Align::General;
    bool editable = true;
    bool hidden = false;
    int widthPx = -1;
    int bound = -1;        // column of the bound answer
    enum class Input { Text, Amount, Date } input = Input::Text;   // what its cell editor takes
    AmountSpec amount;
};

namespace flexgrid {

// The number at the start of a text, as the screens read amounts back.
double leadingNumber(const QString& text);
// A cell text read as a check: "true", "verdadero" or a number not zero.
bool truthy(const QString& t);
bool numericType(FlexGrid::ColType t);
// A cell text inside a tab-separated block: tabs and line ends become blanks.
QString sanitizeClip(const QString& s);

} // namespace flexgrid

class FlexGridModel : public QAbstractTableModel {
public:
    explicit FlexGridModel(FlexGrid* g) : QAbstractTableModel(g), g(g) {}

    int rowCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : g->m_pubCount; }
    int columnCount(const QModelIndex& parent = {}) const override;

    // Grid coordinates of a model index; false when the index went stale.
    bool cell(const QModelIndex& i, int& r, int& c) const;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation o, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

    // The protected notifications, for the grid.
    void resetAll(const std::function<void()>& change);
    void insertRowsAt(int first, int last, const std::function<void()>& change);
    void removeRowsAt(int first, int last, const std::function<void()>& change);

private:
    FlexGrid* g;
};

class FlexGridDelegate : public QStyledItemDelegate {
public:
    explicit FlexGridDelegate(FlexGrid* g) : QStyledItemDelegate(g), g(g) {}

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem&, const QModelIndex& index) const override;
    void setEditorData(QWidget* editor, const QModelIndex& index) const override;
    void setModelData(QWidget* editor, QAbstractItemModel*, const QModelIndex&) const override;
    bool editorEvent(QEvent* e, QAbstractItemModel*, const QStyleOptionViewItem& option,
                     const QModelIndex& index) override;
    void paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const override;

private:
    QRect centredBox(const QStyleOptionViewItem& option) const;
    QRect checkRect(const QStyleOptionViewItem& option, const QModelIndex& index) const;
    bool eventFilter(QObject* obj, QEvent* e) override;
    FlexGrid* g;
};

} // namespace kelo
