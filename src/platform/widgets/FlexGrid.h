#pragma once
#include "platform/data/RowSet.h"
#include <QColor>
#include <QList>
#include <QTableView>
#include <functional>
#include <memory>
#include <vector>

namespace kelo {

class FlexGridModel;
class FlexGridDelegate;
struct AmountSpec;

// The list grid of every screen. Grid rows and columns count as the screens
// count them: row 0 is the header row (shown as the frozen top header), data
// rows start at 1; with one fixed column, column 0 is the narrow frozen
// column at the left (shown as the row header) and the data columns start at
// 1. Every text can be read and written through textMatrix(), header row and
// fixed column included.
//
// Rows are kept compactly by the grid's own model; a bound answer is not
// copied but read where it is, so that 100 000 rows fill and scroll without a
// wait. Hidden rows leave the model altogether (the filter of a list hides
// many rows at once).
//
// Widths are in twips (15 twips = 1 pixel). Mouse buttons are numbered as
// the screens number them: 1 left, 2 right, 4 middle.
class FlexGrid : public QTableView {
    Q_OBJECT
public:
    // Column data types, numbered as the screens and the filter dialog know them.
    enum class ColType { Empty = 0, Long = 3, Number = 5, Currency = 6, Date = 7, Text = 8, Boolean = 11 };
    enum CheckState { NoCheckbox = 0, Checked = 1, Unchecked = 2 };
    enum class Align { General, Left, Center, Right };
    // Free: a block of cells; ByRow: whole rows; ListBox: one whole row at a time.
    enum class SelectionMode { Free, ByRow, ListBox };

    explicit FlexGrid(QWidget* parent = nullptr);
    ~FlexGrid() override;

    // Shape. rows() counts the header row; setRows(1) empties the grid to its
    // header row. Columns keep their settings when rows come and go.
    int rows() const;
    void setRows(int n);
    int cols() const;
    void setCols(int n);
    int fixedRows() const { return 1; }
    int fixedCols() const { return m_fixedCols; }
    void setFixedCols(int n);   // 0 or 1
    int dataRows() const { return rows() - 1; }

    // Cells. Out-of-range cells read as empty and ignore writes.
    QString textMatrix(int row, int col) const;
    void setTextMatrix(int row, int col, const QString& text);
    // The number in a cell: -1 / 0 for a check, the value of a bound number,
    // otherwise the text read without thousands separators (0 when not a number).
    double valueMatrix(int row, int col) const;
    // The value in a cell: a bound answer's own value (number, date, text),
    // otherwise the cell's text; empty cells are null.
    Value cellValue(int row, int col) const;
    // The text as shown: the column's format applied.
    QString displayText(int row, int col) const;
    // Check boxes: any cell may carry one beside its text; a Boolean column
    // shows a centred box alone and keeps the state as its text ("-1" / "0").
    CheckState cellChecked(int row, int col) const;
    void setCellChecked(int row, int col, CheckState state);

    // Current cell and selection (grid coordinates). The current row is 0 when
    // the header row is current or the grid has no data rows.
    int row() const { return m_row; }
    void setRow(int r);
    int col() const { return m_col; }
    void setCol(int c);
    int rowSel() const { return m_rowSel; }
    void setRowSel(int r);
    int colSel() const { return m_colSel; }
    void setColSel(int c);
    // Makes (row, col) current and extends the selection to (rowSel, colSel).
    void select(int row, int col, int rowSel, int colSel);
    void setSelectionMode(SelectionMode m);
    SelectionMode selectionMode() const { return m_selMode; }
    // Scrolls so that the cell is in sight.
    void showCell(int row, int col);
    // The columns that together name each row's record (none unless a list
    // declares them). A list that is filled again keeps the record that was
    // current: when its rows are emptied or its current key is overwritten,
    // the row that receives the same key in the same fill becomes current.
    // A key that more than one row of the fill carries names no record: no
    // row is current then, never a wrong one (see KeptRecord.h).
    QList<int> keyCols() const { return m_keyCols; }
    void setKeyCols(const QList<int>& cols) { m_keyCols = cols; }
    void setKeyCol(int col) { m_keyCols = col < 0 ? QList<int>{} : QList<int>{col}; }
    // The key of a data row: its key columns' texts ("" when they are all empty).
    QString rowKey(int row) const;

    // Look of cells, one cell or a block (r1..r2, c1..c2, any order).
    void setCellBackColor(int row, int col, const QColor& c) { setBackColor(row, col, row, col, c); }
    void setCellForeColor(int row, int col, const QColor& c) { setForeColor(row, col, row, col, c); }
    void setCellBold(int row, int col, bool bold) { setBold(row, col, row, col, bold); }
    void setBackColor(int r1, int c1, int r2, int c2, const QColor& c);   // invalid colour: the grid's own
    void setForeColor(int r1, int c1, int r2, int c2, const QColor& c);
    void setBold(int r1, int c1, int r2, int c2, bool bold);
    QColor cellBackColor(int row, int col) const;   // invalid when not set
    QColor cellForeColor(int row, int col) const;
    bool cellBold(int row, int col) const;
    // Colours written as the screens write them: &HBBGGRR.
    static QColor vbColor(quint32 bgr);

    // Hidden rows and columns.
    bool rowHidden(int row) const;
    void setRowHidden(int row, bool hidden);
    bool colHidden(int col) const;
    void setColHidden(int col, bool hidden);

    // Column settings.
    int colWidth(int col) const;                 // twips
    void setColWidth(int col, int twips);
    // Fits columns c1..c2 (c2 < 0: only c1) to their header and cells.
    void autoSize(int c1, int c2 = -1);
    ColType colDataType(int col) const;
    void setColDataType(int col, ColType t);
    QString colFormat(int col) const;
    void setColFormat(int col, const QString& format);   // "##,##0.00", "dd-MMM-yyyy" ...
    Align colAlignment(int col) const;
    void setColAlignment(int col, Align a);

    // Contents.
    // The header row takes the column names; with a fixed column the answer
    // fills the columns from 1 on. Column types follow the values.
    void bindRowSet(const RowSet& rs);
    // A grid column filled from a field of an answer: its cells take the
    // field's value as text, or the text that text() makes of it. Without a
    // name, every cell takes text() of a null value.
    struct Field {
        int col;
        QString name;
        std::function<QString(const Value&)> text = {};
        // The date "dd-MMM-yyyy" (a value that is no date as it is).
        static Field date(int col, const QString& name);
        // The amount "##,##0.00" with its decimals (null as zero).
        static Field amount(int col, const QString& name, int decimals = 2);
        // The same text in every row (an unticked box, a zero).
        static Field constant(int col, const QString& text);
    };
    // Fills the grid from an answer by a map of columns: one data row per
    // record (per record that keep() takes, when given), each mapped column
    // from its field, as cell texts. Headers, column settings and the cells
    // of other columns (empty) stay as the screen set them; the current
    // record is kept by its key. A field the answer lacks raises DbError
    // before the grid changes (an answer without rows only empties the grid).
    void bindRowSet(const RowSet& rs, const QList<Field>& fields, const std::function<bool(int record)>& keep = {});
    // Appends a row (row < 0) or inserts it at row; the cells come from a
    // tab-separated text starting at column 0. Returns the new row's number.
    int addItem(const QString& tabText, int row = -1);
    // Appends many rows at once, each a list of cell texts from column 0: one
    // insertion for the view however many rows. Returns the first new row.
    int addRows(std::vector<QStringList> texts);
    void removeItem(int row);
    // Empties every data cell (texts, checks, colours); rows, columns and headers stay.
    void clear();
    // Tab-separated text of the selection (row..rowSel, col..colSel) or of a
    // block: cells separated by tabs, rows by line ends; hidden rows and
    // columns are part of it. Tabs and line ends inside a cell become blanks.
    QString clip() const;
    QString clip(int r1, int c1, int r2, int c2) const;

    // Editing: only cells of editable columns of an editable grid; beforeEdit
    // may still cancel. Boolean columns and check boxes toggle with the mouse
    // or the space bar.
    bool editable() const { return m_editable; }
    void setEditable(bool on);
    bool colEditable(int col) const;
    void setColEditable(int col, bool on);
    // The grid becomes editable in these columns only.
    void setEditableColumns(const QList<int>& cols);
    bool isEditing() const;
    // Leaves the editor, keeping what was typed.
    void finishEditing();
    // The cells of a column are typed as amounts (AmountInput) or dates
    // (DatePicker, shown "dd-MMM-yyyy", empty allowed): a typed text that is
    // none is refused with a message and the cell keeps its value.
    void setColAmountInput(int col, const AmountSpec& spec);
    void setColDateInput(int col);

    void sort(int col, bool ascending = true);

    // Merged cells: columns c1..c2 of a data row show as one cell with the
    // text and look of c1, aligned left, so that a heading reads across the
    // grid from its start. c2 <= c1 undoes it. rowMerge gives {c1, c2}, or
    // {-1, -1} when the row has none.
    void setRowMerge(int row, int c1, int c2);
    QPair<int, int> rowMerge(int row) const;
    // Frozen columns: the first n columns after the fixed one stay in sight
    // when the grid scrolls right; the others then scroll by whole columns.
    int frozenCols() const { return m_frozenCols; }
    void setFrozenCols(int n);
    // With frozen columns: the first scrolling column in sight.
    int leftCol() const { return m_frozenCols > 0 ? m_leftCol : m_fixedCols; }
    void setLeftCol(int c);

    // Mouse: the cell under the last mouse event (-1 outside the cells).
    int mouseRow() const { return m_mouseRow; }
    int mouseCol() const { return m_mouseCol; }
    // Cell rectangle in viewport coordinates (header row and fixed column in
    // their header's coordinates); empty when not in sight.
    QRect cellRect(int row, int col) const;
    // Grid cell at a viewport point.
    void cellAt(const QPoint& viewportPos, int& row, int& col) const;

    // With redraw off, changes are not shown until it is switched on again.
    void setRedraw(bool on);
    bool redraw() const { return m_redraw; }

    // Formats as the grid shows them ("##,##0.00", "#,##0.0000", "0", "Standard",
    // "dd-MMM-yyyy", "dd-MMM-yyyy HH:MM:SS AMPM", "DD/MM/YYYY" ...). Texts that
    // are not a number (or a date, for date formats) come back unchanged.
    static QString formatValue(const Value& v, const QString& format);
    static QString formatText(const QString& text, const QString& format);

signals:
    void click();
    void dblClick();
    // key: Qt key code; set it to 0 to swallow the key.
    void keyDown(int& key, Qt::KeyboardModifiers modifiers);
    void keyUp(int& key, Qt::KeyboardModifiers modifiers);
    // keyAscii: the character (13 Enter, 27 Esc, 8 Backspace); 0 swallows it.
    void keyPress(int& keyAscii);
    // A character typed into the cell editor; 0 swallows it, another code replaces it.
    void keyPressEdit(int row, int col, int& keyAscii);
    void mouseDown(int button, int row, int col);
    void mouseUp(int button, int row, int col);
    void beforeEdit(int row, int col, bool& cancel);
    void afterEdit(int row, int col);
    void rowColChange();
    void selChange();
    void cellChanged(int row, int col);

protected:
    void changeEvent(QEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void focusInEvent(QFocusEvent* e) override;
    void keyReleaseEvent(QKeyEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseDoubleClickEvent(QMouseEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;
    void scrollContentsBy(int dx, int dy) override;
    void updateGeometries() override;
    void scrollTo(const QModelIndex& index, ScrollHint hint = EnsureVisible) override;
    QModelIndex moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers) override;

private:
    friend class FlexGridModel;
    friend class FlexGridDelegate;

    struct CellStyle;
    struct RowData;
    struct ColInfo;

    bool validCell(int row, int col) const;
    QString cellText(const RowData& r, int col) const;
    QString shownText(const RowData& r, int col) const;
    void materialize(RowData& r);
    CellStyle* cellStyle(int row, int col, bool create);
    // Changes the style of every data cell of a block (corners in any order,
    // clipped to the grid); a cell gets a style of its own only when create is set.
    void styleRange(int r1, int c1, int r2, int c2, bool create, const std::function<void(CellStyle&)>& change);
    const CellStyle* cellStyle(int row, int col) const;
    int widthPx(int col) const;
    // The width the header's text needs in its section.
    int headerFitPx(int col) const;

    // Merged cells and frozen columns.
    int paneWidthPx(int col) const;
    void applySpans();
    int firstScrollCol() const { return m_fixedCols + m_frozenCols; }
    bool scrolledOff(int col) const { return m_frozenCols > 0 && col >= firstScrollCol() && col < m_leftCol; }
    void applyScrolledOff();
    void syncScrollBar();
    void bringColIntoSight(int col);

    // Model bookkeeping: the model shows the visible data rows as they were
    // at the last publication; changes the model cannot follow row by row
    // publish everything again at the next turn of the event loop.
    int modelRowOf(int gridRow) const;   // -1 when not shown
    int gridRowOf(int modelRow) const;
    void invalidateLayout();
    void flush() const;
    void resetModel();
    void applyColumns();
    void cellUpdated(int row, int col);
    void rowsUpdated(int r1, int r2);
    void afterRowCountChange(int oldRows);

    void syncView();
    // The column the view's current cell stands in: col, or the nearest
    // shown one when col is hidden (the view moves from a hidden cell to none).
    int viewCol(int col) const;
    void onViewCurrentChanged();
    void onViewSelectionChanged();
    void setCurrent(int r, int c, int rs, int cs, bool fromUser);
    bool askBeforeEdit(int row, int col);
    void commitEdit(int row, int col, const QString& text);
    void toggleCheck(int row, int col);
    void headerMouse(QObject* header, QEvent* e);
    static int buttonNumber(Qt::MouseButton b);
    bool atSectionEdge(int x) const;
    // Keeping the current record across a fill.
    void rememberCurrentKey();
    void restoreKeyAt(int row, const QString& key);
    void restoreKeyInRows();
    void endKeep();

    std::vector<RowData> m_rows;        // data rows, grid row r at m_rows[r - 1]
    mutable std::vector<ColInfo> m_cols;
    RowSet m_bound;
    int m_fixedCols = 1;
    int m_hiddenRows = 0;

    // Published state the model answers from.
    mutable bool m_pending = false;      // a full publication is due
    mutable bool m_pubIdentity = true;   // model row i is data row i
    mutable int m_pubCount = 0;
    mutable std::vector<int> m_pub;      // data rows shown, when not identity
    mutable bool m_flushQueued = false;

    int m_row = 0, m_col = 1, m_rowSel = 0, m_colSel = 1;
    int m_mouseRow = -1, m_mouseCol = -1;
    int m_pressRow = -1, m_pressCol = -1;
    SelectionMode m_selMode = SelectionMode::Free;
    bool m_editable = false;
    bool m_redraw = true;
    bool m_syncing = false;
    bool m_applyingWidths = false;
    int m_defaultWidthPx = 64;
    QList<int> m_keyCols;
    QString m_keptKey;       // the key of the record current before a fill
    bool m_keepPending = false;
    // After the kept key was found, the rest of the same fill is watched for
    // a second row with it.
    bool m_keepWatch = false;
    unsigned m_keepRound = 0;
    int m_frozenCols = 0;
    int m_leftCol = 1;
    bool m_anyMerge = false;
    bool m_spansShown = false;
    bool m_settingBar = false;

    FlexGridModel* m_model;
    FlexGridDelegate* m_delegate;
};

} // namespace kelo
