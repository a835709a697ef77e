#pragma once
#include "platform/ui/KeloWindow.h"
#include "shell/shared/ExecText.h"
#include <QPointer>
#include <functional>

class QAction;
class QCheckBox;
class QGridLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QToolBar;
class QVBoxLayout;

namespace kelo {

class CatalogEditWindow;
class ComboList;
class FlexGrid;
class ListView;
class MaskEdit;
class RowSet;
class Value;

// The list window that every catalog shares: the search box `Consulta`, the
// toolbar `Toolbar1` whose buttons are actions named by their key ("N", "M",
// "X", "U", "E", "S"), and the list, either a grid (`vsData`: header row 0,
// narrow fixed column 0, the record key in column 1) or a list view (`lvData`:
// the key as the item's text). New and Modify hand the record over to the
// catalog's edit window through its IsNewRecord and its code field,
// and the list stays disabled until that window closes.
class CatalogListWindow : public KeloWindow {
    Q_OBJECT
public:
    // The public reload operation: reads the search text, empties the list,
    // runs the catalog's list query and fills the list again.
    virtual void reload() = 0;

    QLineEdit* searchBox() const { return m_search; }
    QToolBar* toolbar() const { return m_toolbar; }
    // The toolbar button of a key; nullptr when the catalog has none.
    QAction* tool(const QString& key) const;
    FlexGrid* grid() const { return m_grid; }
    ListView* listView() const { return m_listView; }

    // True when the list holds a chosen record: in a grid a current data row,
    // in a list view an item (the selected one, or the first).
    bool hasChosenRecord() const;
    QString chosenKey() const;
    // The edit window of the last New or Modify, while it is open.
    CatalogEditWindow* editWindow() const { return m_edit; }

public slots:
    void newRecord();        // "N"
    void modifyRecord();     // "M" and a double-click on the list

protected:
    explicit CatalogListWindow(const QString& caption, QWidget* parent = nullptr);

    // Building, in the order the window shows them.
    // A toolbar button with the caption and tooltip every catalog gives that
    // key; "N", "M" and "S" act by themselves, other keys run action.
    QAction* addTool(const QString& key, std::function<void()> action = {});
    void addSearchBox(int maxLength = 100);
    FlexGrid* addGrid();
    ListView* addListView();
    // Fills the list view from a list answer: emptied, then one item per row
    // in the order received, its texts from the named columns (the key
    // first). A missing column raises DbError and leaves the list as it was.
    void fillListView(const RowSet& answer, const QStringList& columns);
    QVBoxLayout* body() const { return m_body; }
    // While createEditWindow runs: whether the window is made for a new record.
    bool editorForNewRecord() const { return m_editorForNew; }

    // Search-box behaviour that some catalogs have: the whole text selected on
    // focus, Down (released) into the list when it holds rows, Esc in the list
    // back to the search box.
    void setSearchSelectsAll(bool on);
    void setDownEntersList(bool on) { m_downEntersList = on; }
    void setEscReturnsToSearch(bool on) { m_escReturnsToSearch = on; }

    // A new edit window of the catalog (not yet loaded or shown).
    virtual CatalogEditWindow* createEditWindow() = 0;

    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    void openEditor(bool isNew, const QString& key);
    bool listHasRows() const;
    void enterList();

    QToolBar* m_toolbar = nullptr;
    QLineEdit* m_search = nullptr;
    FlexGrid* m_grid = nullptr;
    ListView* m_listView = nullptr;
    QVBoxLayout* m_body = nullptr;
    bool m_downEntersList = false;
    bool m_escReturnsToSearch = false;
    bool m_editorForNew = false;
    QPointer<CatalogEditWindow> m_edit;
};

// The edit window that every catalog shares: the locked code field (the key
// of the record, or the catalog's placeholder for a new one), the catalog's
// own fields, account fields with their name label, the audit block and the
// buttons "Grabar" (`btActualizar`) and "Salir" (`btRegresar`). The window
// sees the keys first: Enter moves to the next field, Esc to the previous.
class CatalogEditWindow : public KeloWindow {
    Q_OBJECT
public:
    QLineEdit* codeField() const { return m_code; }
    QString placeholder() const { return m_placeholder; }
    bool isNewRecord() const { return m_isNew; }
    // True once the record has been loaded (catalogs that load it once).
    bool recordLoaded() const { return m_recordLoaded; }

    // Set by the list window before the show.
    void setListWindow(CatalogListWindow* list) { m_list = list; }
    CatalogListWindow* listWindow() const { return m_list; }
    void setNewRecord(bool isNew) { m_isNew = isNew; }

    // Loads the record when the window is activated, as the catalog says
    // (once, or at every activation); the list window calls it after the show.
    void loadOnActivation();

    // The account check of one account field: the name into its label; false
    // when a code is typed and no account has it. An empty field passes.
    bool checkAccount(MaskEdit* field);

    static const QString& accountMissingMessage();

    // The save call as the fields now stand: insert or update by IsNewRecord.
    virtual ExecText saveCommand() const = 0;

public slots:
    // "Grabar"; a catalog whose save takes more than one call runs its own.
    virtual void save();

protected:
    CatalogEditWindow(const QString& caption, const QString& codeFieldName, const QString& placeholder,
                      QWidget* parent = nullptr);

    // Building: one row per field, top to bottom, in the tab order.
    void addField(const QString& caption, QWidget* field, const QString& captionName = QString());
    // A text box of the catalog: length, upper-casing and select-on-focus per field.
    QLineEdit* addTextField(const QString& name, const QString& caption, int maxLength, bool upperCase,
                            bool selectAll);
    ComboList* addComboField(const QString& name, const QString& caption);
    // An account field (masked with the company's account mask at load) with
    // its name label under it: F1 or a double-click opens the account picker,
    // and the focus cannot leave it (but towards "Salir") while it holds a
    // code of no account.
    MaskEdit* addAccountField(const QString& name, const QString& caption, const QString& labelName);
    QLabel* accountLabel(MaskEdit* field) const;
    // Catalogs whose fields sit on tabs: the fields added next go into grid
    // (caption in column 0, field in column 1).
    void setFormGrid(QGridLayout* grid);
    // Catalogs that load the record at the first activation only.
    void setLoadOnce(bool on) { m_loadOnce = on; }

    // Hooks of each catalog.
    virtual void loadLists() {}
    // The one-record query into the fields; false when the record is gone.
    virtual bool loadRecord() = 0;
    // The catalog's input checks with their messages; false stops the save.
    virtual bool checkInput() { return true; }
    // The check of a catalog whose description is required: the box is
    // trimmed, and an empty one is told.
    static bool descriptionGiven(QLineEdit* description);

    // The audit block from the first row of a one-record answer.
    void fillAudit(const RowSet& answer);
    // Shows a drop-down list's choice as a loaded record gives it.
    static void setComboChoice(ComboList* list, const QString& id);
    // The first field that takes the focus when the window opens.
    QWidget* firstField() const;

    QPushButton* saveButton() const { return m_btActualizar; }
    QPushButton* exitButton() const { return m_btRegresar; }

    void onLoad() override;
    void onActivate() override;

private:
    void runActivationLoad();
    void openAccountPicker(MaskEdit* field);
    void accountLeaving(MaskEdit* field, QWidget* next, bool& refuse);
    QLabel* addAuditLabel(QGridLayout* grid, const QString& name, int row, int col);

    QString m_placeholder;
    QLineEdit* m_code = nullptr;
    QGridLayout* m_form = nullptr;
    int m_formRows = 0;
    QList<QWidget*> m_tabOrder;
    QList<QPair<MaskEdit*, QLabel*>> m_accounts;
    QPushButton* m_btActualizar = nullptr;
    QPushButton* m_btRegresar = nullptr;
    QPointer<CatalogListWindow> m_list;
    bool m_isNew = false;
    bool m_loadOnce = false;
    bool m_recordLoaded = false;
    bool m_openedByList = false;
    bool m_skipActivation = false;
};

// The audit text of a date column: "dd-MMM-yyyy hh:mm:ss AM", or "N/A" for null.
QString auditDateText(const Value& v);

} // namespace kelo
