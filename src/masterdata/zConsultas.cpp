/*
 * A single look-up window serves several lists. The kind handed over selects a row of kKinds,
 * which supplies the title, two column headers and widths, and the answer's two fields.
 * searchCommand builds the server call for that kind. Enter in the box runs the search and fills
 * the list. Down on release enters the list, and Esc there returns to the box. Enter or a
 * double-click returns the selected row according to the mode, then closes.
 */
#include "zConsultas.h"
#include "calls/ServerCalls.h"
#include "shell/shared/ReloadOperations.h"
#include "platform/ui/FormLook.h"
#include "platform/widgets/ListView.h"
#include "shell/shared/ControlText.h"
#include "shell/shared/DataAccess.h"
#include "shell/shared/KeyFilters.h"
#include "shell/shared/TextHelpers.h"
#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLineEdit>
#include <QRegularExpression>

namespace kelo {

namespace {

// The lists the look-up searches, by LookupKind.
struct LookupKindInfo {
    ListLookup kind;
    const char* title;
    const char* header1;
    int width1;   // twips; 0 keeps the column out of sight
    const char* header2;
    int width2;
    // Names of the answer's fields that fill the list's code column and name column.
    const char* codeColumn;
    const char* nameColumn;
};

constexpr LookupKindInfo kKinds[] = {
    {ListLookup::Countries, "Consulta de Paises", "Codigo", 1200, "Pais", 4500, "IdPais", "Nombre"},
    {ListLookup::Expenses, "Consulta de Gastos", "IdGasto", 0, "Gastos", 5500, "IdGasto", "Descripcion"},
    {ListLookup::Suppliers, "Consulta de Proveedores", "IdProveedor", 0, "Proveedor", 6500, "IdProveedor", "Nombre"},
};

const LookupKindInfo* kindInfo(ListLookup kind)
{
    // A kind missing from kKinds, None for example, gets nullptr. onLoad then adds no columns, and
    // RunLookup does nothing.
    for (const auto& k : kKinds)
        if (k.kind == kind) return &k;
    return nullptr;
}

ExecText searchCommand(ListLookup kind, const QString& text)
{
    switch (kind) {
    case ListLookup::Countries:
        return ExecText::call(calls::GetPaises::Lookup, QStringLiteral(" = "))
            .text(QStringLiteral("Consulta"), text);
    case ListLookup::Expenses:
        return ExecText::call(calls::GetGastosCompra::Lookup,
                              {.keyword = QStringLiteral("EXEC"), .name = QStringLiteral("OPCION")})
            .text(QStringLiteral("Consulta"), text, QStringLiteral(" = "));
    // Suppliers and any other kind land here, but RunLookup stops earlier for kinds with no kKinds
    // entry, so only Suppliers reaches this case.
    default:
        return ExecText::call(calls::GetProveedores::Lookup,
                              {.keyword = QStringLiteral("EXEC"), .name = QStringLiteral("OPCION")})
            .text(QStringLiteral("Consulta"), text, QStringLiteral(" = "));
    }
}

// Watches the search box for the keys that are not typed characters.
class SearchBoxKeys : public QObject {
public:
    // The filter is a child of the box, so Qt deletes it together with the box.
    SearchBoxKeys(QLineEdit* box, ListView* list) : QObject(box), m_box(box), m_list(list)
    {
        box->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject*, QEvent* e) override
    {
        if (e->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(e)->matches(QKeySequence::Paste)) {
            // Pasted text goes in as it is, lower case included; only typed
            // letters are turned to upper case.
            if (m_box->isReadOnly()) return false;
            QString t = QApplication::clipboard()->text();
            // Only the clipboard's first line is kept: "ACME\r\nSA" inserts "ACME".
            const int lineEnd = t.indexOf(QRegularExpression(QStringLiteral("[\\r\\n]")));
            if (lineEnd >= 0) t.truncate(lineEnd);
            m_box->insert(t);
            // Returning true stops the box's own paste, which would otherwise insert the text a
            // second time.
            return true;
        }
        if (e->type() == QEvent::KeyRelease && static_cast<QKeyEvent*>(e)->key() == Qt::Key_Down) {
            if (m_list->rowCount() > 0) {
                // With no row selected, the first row is selected, so Enter in the list has
                // something to return.
                if (m_list->selectedRow() < 0) m_list->selectRow(0);
                m_list->setFocus(Qt::OtherFocusReason);
            }
            // The release is passed on; the filter only moves the focus.
            return false;
        }
        return false;
    }

private:
    QLineEdit* m_box;
    ListView* m_list;
};

} // namespace

zConsultas::zConsultas(QWidget* parent) : KeloWindow(parent)
{
    setObjectName(QStringLiteral("zConsultas"));
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                   Qt::MSWindowsFixedSizeDialogHint);
    paintBackground(this, QColor(0xFF, 0xC0, 0x80));   // &H80C0FF

    // 9750 x 7110 twips; the box 9495 x 375 above the list 9495 x 6495.
    setFixedSize(650, 474);
    Consulta = new QLineEdit(this);
    Consulta->setObjectName(QStringLiteral("Consulta"));
    Consulta->setMaxLength(100);
    QFont f(QStringLiteral("Tahoma"));
    f.setPointSizeF(9.75);
    Consulta->setFont(f);
    Consulta->setGeometry(8, 6, 633, 25);

    lvData = new ListView(this);
    lvData->setObjectName(QStringLiteral("lvData"));
    lvData->setKeyCol(0);   // the code
    lvData->setGeometry(8, 36, 633, 433);

    setTabOrder(Consulta, lvData);

    // Codes 13 (Enter) and 27 (Esc) are cleared to 0 so the box ignores them; every other key goes
    // through UpperCaseKey.
    attachKeyFilter(Consulta, [this](QLineEdit*, int& key) {
        if (key == 13) {
            key = 0;
            RunLookup();
        } else if (key == 27) {
            key = 0;
            close();
        } else {
            UpperCaseKey(key);
        }
    });
    new SearchBoxKeys(Consulta, lvData);
    selectAllOnFocus(Consulta);

    connect(lvData, &ListView::keyDown, this, [this](int key, Qt::KeyboardModifiers) {
        // Esc in the list goes back to the box instead of closing the window; Esc in the box
        // closes it.
        if (key == Qt::Key_Escape) Consulta->setFocus(Qt::OtherFocusReason);
        else if (key == Qt::Key_Return || key == Qt::Key_Enter) ReturnLookup();
    });
    connect(lvData, &ListView::rowDoubleClicked, this, [this](int) { ReturnLookup(); });

}

zConsultas::~zConsultas() { release(); }

// The hand-over must come before onLoad, which reads m_kind to build the columns and the title.
void zConsultas::setHandOver(const LookupHandOver& h)
{
    m_caller = h.LookupCaller;
    m_mode = h.Mode;
    m_kind = h.LookupKind;
    m_target = h.LookupTarget;
    m_target2 = h.LookupTarget2;
}

void zConsultas::onLoad()
{
    if (const LookupKindInfo* k = kindInfo(m_kind)) {
        // A width of 0 hides the code column for expenses and suppliers, yet ReturnLookup still
        // reads the code from column 0.
        lvData->addColumn(QString::fromUtf8(k->header1), k->width1);
        lvData->addColumn(QString::fromUtf8(k->header2), k->width2);
        setWindowTitle(QString::fromUtf8(k->title));
    }
    Consulta->setFocus(Qt::OtherFocusReason);
}

void zConsultas::RunLookup()
{
    const LookupKindInfo* k = kindInfo(m_kind);
    if (!k) return;
    const ExecText command = searchCommand(m_kind, Consulta->text());
    // The list changes only when the answer has come: a refused search
    // leaves the rows that were there.
    Guarded([&] {
        RowSet rs = RunCommand(command);
        const int code = rs.fieldIndex(QString::fromLatin1(k->codeColumn));
        const int name = rs.fieldIndex(QString::fromLatin1(k->nameColumn));
        // Repainting is held off while all rows are added and resumes once, at the end.
        lvData->setUpdatesEnabled(false);
        lvData->clearRows();
        for (int r = 0; r < rs.size(); ++r) lvData->addRow({rs.at(r, code).toString(), rs.at(r, name).toString()});
        lvData->setUpdatesEnabled(true);
    });
}

void zConsultas::ReturnLookup()
{
    // With no rows or no selection, the window stays open and nothing is handed back.
    if (lvData->rowCount() == 0) return;
    const int row = lvData->selectedRow();
    if (row < 0) return;
    const QString code = lvData->text(row, 0);
    const QString name = lvData->text(row, 1);
    if (m_mode == LookupMode::SupplierExpense) {
        // A failed or refused add keeps the look-up open, so the user can pick again.
        if (!addDefaultExpense(code)) return;
    } else {
        writeBack(code, name);
    }
    close();
}

void zConsultas::writeBack(const QString& code, const QString& name)
{
    // A window closed while the look-up was open receives nothing.
    if (m_mode == LookupMode::Tag) {
        // Liveness is checked again before the text, so a target that goes away after its tag is
        // set is left alone.
        if (isLiveControl(m_target)) setControlTag(m_target, code);
        if (isLiveControl(m_target)) setControlText(m_target, name);
    } else if (m_mode == LookupMode::Text) {
        if (isLiveControl(m_target)) setControlText(m_target, code);
        if (isLiveControl(m_target2)) setControlText(m_target2, name);
    } else if (m_mode == LookupMode::Code) {
        if (isLiveControl(m_target)) setControlText(m_target, code);
    }
}

bool zConsultas::addDefaultExpense(const QString& code)
{
    // An opener that has gone counts as success: the window closes and nothing is added.
    if (!isLiveControl(m_caller)) return true;
    QWidget* window = m_caller->window();
    // The supplier code comes from the control named IdProveedor in the opener's window, which the
    // supplier form provides under that name.
    const QString supplier = controlText(findControl(window, QStringLiteral("IdProveedor")));
    const ExecText command = ExecText::call(calls::SetProveedores::AddDefaultExpense)
                                 .text(QStringLiteral("IdProveedor"), supplier)
                                 .numText(QStringLiteral("IdGasto"), code);
    bool refused = false;
    // Both a failed call (Guarded returns false) and an error row from the server keep the window
    // open.
    if (!Guarded([&] { refused = !CheckErrorRow(RunCommand(command)); })) return false;
    if (refused) return false;
    if (isLiveControl(m_caller)) {
        QPointer<QWidget> caller = m_caller;
        // A failed reload does not turn the result into false, because the expense is already
        // saved; on the supplier form the reload re-reads its default expenses.
        Guarded([&] { Reload<ReloadsSupplierExpenses>(caller.data()); });
    }
    return true;
}

void zConsultas::closeEvent(QCloseEvent* e)
{
    KeloWindow::closeEvent(e);
    if (e->isAccepted()) release();
}

void zConsultas::release()
{
    if (m_released || !isLoaded()) return;
    m_released = true;
    releaseOpener(m_caller);
}

} // namespace kelo
