#pragma once
#include <QPoint>
#include <QStringList>
#include <QTreeWidget>

namespace kelo {

// List view in report view: column headers with widths in twips (15 twips =
// 1 pixel; a width of 0 keeps the column out of sight), rows of texts, one
// selected row, optional check boxes. Rows and columns count from 0.
// Mouse presses and clicks are reported with the button as the screens
// number it (1 left, 2 right, 4 middle) and the position in the list.
class ListView : public QTreeWidget {
    Q_OBJECT
public:
    explicit ListView(QWidget* parent = nullptr);
    ~ListView() override;

    // Columns.
    int addColumn(const QString& header, int widthTwips, const QString& key = QString());
    int columnCount() const { return QTreeWidget::columnCount(); }
    // The column whose key, or failing that whose header, is name (any case); -1 when none.
    int columnIndex(const QString& name) const;
    QString columnHeader(int col) const;
    void setColumnWidthTwips(int col, int twips);
    int columnWidthTwips(int col) const;
    void setHeaderVisible(bool on);

    // Rows.
    int addRow(const QStringList& texts);
    int rowCount() const { return topLevelItemCount(); }
    QString text(int row, int col) const;
    void setText(int row, int col, const QString& text);
    QStringList rowTexts(int row) const;
    QString rowTag(int row) const;
    void setRowTag(int row, const QString& tag);
    void removeRow(int row);
    // Removes every row; the columns stay. The selected record is kept: the
    // row of the same fill with its key becomes selected again. A row's key
    // is its tag where it has one, else the texts of the key columns the
    // list declares (none by default). A key that more than one row of the
    // fill carries names no record: no row is selected then (KeptRecord.h).
    void clearRows();
    QList<int> keyCols() const { return m_keyCols; }
    void setKeyCols(const QList<int>& cols) { m_keyCols = cols; }
    void setKeyCol(int col) { m_keyCols = col < 0 ? QList<int>{} : QList<int>{col}; }
    QString rowKey(int row) const;

    // Selection: -1 when no row is selected.
    int selectedRow() const;
    void selectRow(int row);

    // Check boxes in the first column.
    void setCheckBoxes(bool on);
    bool checkBoxes() const { return m_checkBoxes; }
    bool isChecked(int row) const;
    void setChecked(int row, bool on);

    // The row under a point of the list's viewport; -1 over empty space.
    int rowAt(const QPoint& viewportPos) const;
    // Where a row shows in the viewport (its shown columns); empty when out of range.
    QRect rowRect(int row) const;

    // Fits one column (col >= 0) or every shown column (col < 0) to its widest
    // item. A list without rows keeps its widths.
    void autoSizeColumns(int col = -1);

    // Screen button numbers.
    static int buttonNumber(Qt::MouseButton b);

signals:
    // At each press: button number, position in the list's viewport (pixels).
    void mouseDown(int button, const QPoint& pos);
    // A press and release of the same button over the list; row is the row
    // under the release, -1 over empty space; pressPos where the press was.
    void mouseClick(int button, int row, const QPoint& pressPos);
    void rowDoubleClicked(int row);
    // Keys pressed while the list has the focus (before the list moves).
    void keyDown(int key, Qt::KeyboardModifiers modifiers);
    void checkChanged(int row, bool checked);
    void selectedRowChanged(int row);

protected:
    void mousePressEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void mouseDoubleClickEvent(QMouseEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;

private:
    QTreeWidgetItem* item(int row) const { return topLevelItem(row); }
    void applyCheck(QTreeWidgetItem* it, bool on);
    void restoreKept(int row);

    QStringList m_keys;
    QList<int> m_widths;   // twips as set
    bool m_checkBoxes = false;
    bool m_filling = false;
    QList<int> m_keyCols;
    bool m_keepPending = false;
    bool m_keepWatch = false;   // the kept row found; a second one is watched for
    unsigned m_keepRound = 0;
    QString m_keptKey;
    Qt::MouseButton m_pressButton = Qt::NoButton;
    QPoint m_pressPos;
};

// The list view's automatic column width: one column, or every column when col is -1.
void AutoSizeColumns(ListView* list, int col = -1);

} // namespace kelo
