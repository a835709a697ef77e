/*
 * Checks four master-data catalogs (expense groups, movement types, petty-cash funds and customs
 * regimes) first through their server procedures alone and then through their list and edit
 * windows. Every case builds its own TestCompany, fills it with seed() and logs in, so the server
 * calls and the windows read the same rows. Server cases build ExecText commands, then compare the
 * returned RowSet and before/after snapshots of the tables. Window cases open a list through
 * WindowRegistry or a menu code, open its edit window with openEdit or openRegime, drive it with
 * Qt Test input, and then check the scripted dialogs, the stored rows and which window is enabled.
 * The regime catalog is reached only through PagoImpuestosStandIn, which checks the right "AE02"
 * before it opens anything.
 */
#include "companydb/DemoCompany.h"
#include "masterdata/MasterDataWindows.h"
#include "masterdata/frmCat_CajasChicas.h"
#include "masterdata/frmCat_GruposGastos.h"
#include "masterdata/frmCat_Movimientos.h"
#include "masterdata/frmCat_PagoImpuestosRegimenes.h"
#include "platform/ui/KeloWindow.h"
#include "platform/ui/UserDialogs.h"
#include "platform/ui/WindowRegistry.h"
#include "platform/widgets/FlexGrid.h"
#include "platform/widgets/ListView.h"
#include "platform/widgets/MaskEdit.h"
#include "shell/MenuTable.h"
#include "shell/shared/Permissions.h"
#include "shell/ShellWindows.h"
#include "shell/frmCon_Usuarios.h"
#include "shell/frmPermisosCon.h"
#include "shell/shared/DataAccess.h"
#include "shell/shared/LoginState.h"
#include "support/SentCall.h"
#include "support/TestCompany.h"
#include "support/TestMain.h"
#include "support/Screen.h"
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QToolBar>

using namespace kelo;

namespace {

// Account format mask that seed() puts into the login state. Account edits show codes through it:
// the stored code 210101002 appears as 2-1-01-01-002, one digit per '#' with the dashes put in
// between.
const char* kMask = "#-#-##-##-###";

using kelo::test::CloseAll;

// Leaves the company ready for every case. It writes the rows, adds the users, sets the account
// mask and the user-list command, and logs in. The login must come last, because the user has to
// exist before loginAs can pick it.
void seed(test::TestCompany& co)
{
    // The rows are chosen to probe searches and checks: accented letters, embedded quotes, literal
    // '%' characters, a fund with an empty account, a movement type whose account 999999999 is not
    // in ContaCuentas, and a regime whose OC is NULL. Row 2 of each catalog is the only one with
    // modification audit data.
    co.sql(QStringLiteral(R"(
        INSERT INTO ContaCuentas (IdCuenta, Cuenta) VALUES
            ('110101002', 'CAJA CHICA OFICINAS'),
            ('110101003', 'CAJA CHICA BODEGA'),
            ('210101001', 'PROVEEDORES LOCALES'),
            ('210101002', 'PROVEEDORES DEL EXTERIOR');
        INSERT INTO GruposGastos (IdGrupoGastos, Descripcion, IdUsuarioCrea, FechaCrea, IdUsuarioModifica,
                                  FechaModifica) VALUES
            (1, 'SERVICIOS BÁSICOS', 'ana', '2023-03-05 14:05:09', NULL, NULL),
            (2, 'GASTOS DE O''BRIEN', 'ana', '2023-01-10 09:00:00', 'luis', '2023-06-02 20:30:00'),
            (3, 'DESCUENTOS 10%', 'ana', '2023-01-10 09:00:00', NULL, NULL);
        INSERT INTO DocumentosGastos (IdDocGasto, Descripcion, IdCuenta, Impuesto, NotaCredito, IdUsuarioCrea,
                                      FechaCrea, IdUsuarioModifica, FechaModifica) VALUES
            (1, 'FACTURA', '210101001', 'S', 0, 'ana', '2023-03-05 14:05:09', NULL, NULL),
            (2, 'NOTA DE DÉBITO', '210101002', 'S', 0, 'ana', '2023-01-10 09:00:00', 'luis', '2023-06-02 08:30:00'),
            (3, 'RECIBO O''NEIL', '999999999', 'N', 0, 'ana', '2023-01-10 09:00:00', NULL, NULL),
            (4, 'NOTA DE CREDITO', '210101001', 'S', 1, 'ana', '2023-01-10 09:00:00', NULL, NULL);
        INSERT INTO CajasChicas (IdCajaChica, Descripcion, IdCuenta, IdUsuarioCrea, FechaCrea, IdUsuarioModifica,
                                 FechaModifica) VALUES
            (1, 'CAJA CHICA OFICINAS', '110101002', 'ana', '2023-03-05 14:05:09', NULL, NULL),
            (2, 'CAJA BODEGA 50%', '', 'ana', '2023-01-10 09:00:00', 'luis', '2023-06-02 08:30:00'),
            (3, 'CAJA DE O''BRIEN', '110101003', 'ana', '2023-01-10 09:00:00', NULL, NULL);
        INSERT INTO PagosImpuestosRegimenes (IdRegimen, Descripcion, OC, IdUsuarioCrea, FechaCrea, IdUsuarioModifica,
                                             FechaModifica) VALUES
            (1, 'IMPORTACION DEFINITIVA', 'S', 'ana', '2023-03-05 14:05:09', NULL, NULL),
            (2, 'IMPORTACION TEMPORAL', 'N', 'ana', '2023-01-10 09:00:00', 'luis', '2023-06-02 08:30:00'),
            (3, 'DEPOSITO ADUANERO', NULL, 'ana', '2023-01-10 09:00:00', NULL, NULL);
    )"));
    // Only this first user holds the right "AE02". regimesNeedTheRightAE02 relies on the second
    // user lacking it.
    co.addUser(QStringLiteral("ana"), QStringLiteral("Ana Lopez"), QStringLiteral("x"), {QStringLiteral("AE02")});
    co.addUser(QStringLiteral("beto"), QStringLiteral("Alberto Paz"), QStringLiteral("x"));
    co.addUser(QStringLiteral("carla"), QStringLiteral("Carla Ruiz"), QStringLiteral("x"));
    // Fund 1 starts with exactly one user allowed to operate it. fundUsersAreGrantedAndRevoked
    // expects this single entry before it grants and revokes.
    co.sql(QStringLiteral("INSERT INTO CajasChicasUsuarios (IdCajaChica, IdUsuario) VALUES (1, 'beto');"));
    // Account edits and the account parameter of the save commands both depend on this mask.
    // typeChecksAtSave checks that the edit mask equals kMask.
    ls().ContaFormatoCuentas = QString::fromLatin1(kMask);
    // Command stored in the login state for listing users, built as procedure zebGetUsuarios with
    // OPCION set to "C".
    ls().UserListSql =
        ExecText::proc(QStringLiteral("zebGetUsuarios"), QStringLiteral("EXEC")).text(QStringLiteral("OPCION"), QStringLiteral("C"));
    // Every window case acts as this user, so the audit columns written by saves and the IdUsuario
    // parameter hold this user's id.
    co.loginAs(QStringLiteral("ana"));
}

using kelo::test::showActive;
using test::column;
using test::labelText;
using test::shownWindow;

// Reads one column of every row as text, in the order the server returned them. Comparing the
// result to an ordered list therefore also checks the row order, not only which rows came back.
QStringList keysOf(const RowSet& rs, const QString& name)
{
    QStringList out;
    // RowSet::at looks the column up by name. Passing a key column that the result lacks would
    // fail here, not in the comparison.
    for (int r = 0; r < rs.size(); ++r) out << rs.at(r, name).toString();
    return out;
}

// Returns the object names of the list's toolbar actions in toolbar order, so a comparison also
// checks their order. When the out-lists are given, it also collects each action's caption and
// tooltip at the same positions.
QStringList toolKeys(CatalogListWindow* list, QStringList* captions = nullptr, QStringList* tips = nullptr)
{
    QStringList keys;
    for (QAction* a : list->toolbar()->actions()) {
        keys << a->objectName();
        if (captions) *captions << a->text();
        if (tips) *tips << a->toolTip();
    }
    return keys;
}

// Stands in for the list of customs-duty payments: its key "Re" opens the
// regime catalog when the user holds the right "AE02".
class PagoImpuestosStandIn : public KeloWindow {
public:
    // Window with a fixed size and a fixed object name that can open the regime catalog. The tests
    // show it and then call Re() on it, the way the customs-duty payments list would.
    PagoImpuestosStandIn()
    {
        // The object name is fixed to frmMov_PagoImpuestosCon, the name this window is expected to
        // carry as the regimes' opener.
        setObjectName(QStringLiteral("frmMov_PagoImpuestosCon"));
        resize(300, 200);
    }

    // QPointer becomes null once the regime list is destroyed. The tests read it to learn whether
    // Re() opened a list and whether closing the list really deleted it.
    QPointer<frmCat_PagoImpuestosRegimenes> regimes;

    // Opens the regime catalog as a child of this window. When the current user lacks "AE02", it
    // returns at once and regimes stays null.
    void Re()
    {
        // A refused user still sees a message in regimesNeedTheRightAE02, and Re() returns right
        // after this check with no other call, so that message comes from inside this check.
        if (!HasPermission(QStringLiteral("AE02"), ls().CurrentUser)) return;
        // The catalog is built through WindowRegistry, so it only exists after init() has
        // registered the master-data windows. If the name is missing or the cast fails, nothing
        // opens.
        auto* w = qobject_cast<frmCat_PagoImpuestosRegimenes*>(
            WindowRegistry::create(QStringLiteral("frmCat_PagoImpuestosRegimenes")));
        if (!w) return;
        // The opener is set before openChild, so the catalog knows which window to enable and
        // activate again when it closes. regimesNeedTheRightAE02 checks that this happens.
        w->setOpener(this);
        regimes = w;
        // While the child is open, this window stays disabled. regimeModify shows it stays
        // disabled while an edit window sits on the list, until the list itself closes.
        openChild(this, w);
    }
};

} // namespace

// Qt Test class with one private slot per case. Cases that end in _data feed rows to the case of
// the same name. The private helpers open the edit windows and the regime catalog.
class TestCatalogs : public QObject {
    Q_OBJECT

private:
    // New (empty key) or Modify of the item of a key in a list view.
    template <class E> QPointer<E> openEdit(CatalogListWindow* list, const QString& key = QString())
    {
        // An empty key means a new record: "N" opens the edit window with no record loaded.
        if (key.isEmpty()) {
            list->tool(QStringLiteral("N"))->trigger();
        } else {
            // Selects every row whose first column equals the key, so with duplicate keys the last
            // one stays selected. With no match, "M" acts on whatever row was already selected, or
            // on none.
            ListView* lv = list->listView();
            for (int r = 0; r < lv->rowCount(); ++r)
                if (lv->text(r, 0) == key) lv->selectRow(r);
            list->tool(QStringLiteral("M"))->trigger();
        }
        // The edit window is read from the list after the action runs. A null here means the
        // action opened nothing, for example on an empty list.
        auto* edit = qobject_cast<E*>(list->editWindow());
        // Returns null when the window never becomes active. The callers then fail on QVERIFY
        // without touching a half-open window.
        if (!edit || !QTest::qWaitForWindowActive(edit)) return nullptr;
        return edit;
    }

    // Same as openEdit, but for the regime grid, whose key sits in a hidden column.
    QPointer<frmCat_PagoImpuestosRegimenesData> openRegime(frmCat_PagoImpuestosRegimenes* list,
                                                           const QString& id = QString())
    {
        if (id.isEmpty()) {
            list->tool(QStringLiteral("N"))->trigger();
        } else {
            // Row 0 of the FlexGrid holds the headers, so the search starts at row 1. Column 1 is
            // the hidden IdRegimen column checked in regimeGrid.
            for (int r = 1; r < list->vsData->rows(); ++r)
                if (list->vsData->textMatrix(r, 1) == id) list->vsData->setRow(r);
            list->tool(QStringLiteral("M"))->trigger();
        }
        auto* edit = qobject_cast<frmCat_PagoImpuestosRegimenesData*>(list->editWindow());
        if (!edit || !QTest::qWaitForWindowActive(edit)) return nullptr;
        return edit;
    }

    // The regime catalog as the customs-duty payments open it.
    QPointer<frmCat_PagoImpuestosRegimenes> openRegimes(PagoImpuestosStandIn& opener)
    {
        // The opener must be shown and active first, because Re() opens the catalog as its child.
        if (!showActive(&opener)) return nullptr;
        opener.Re();
        // A refused right or a failed activation both give null, so callers that expect a list
        // fail at once.
        if (!opener.regimes || !QTest::qWaitForWindowActive(opener.regimes)) return nullptr;
        return opener.regimes;
    }

private slots:
    // Runs before every case. Clearing and registering again gives each case the same set of
    // window factories, whatever an earlier case created.
    void init()
    {
        WindowRegistry::clear();
        registerMasterDataWindows();
        registerShellWindows();
    }

    // --- server calls ------------------------------------------------------------

    void listCallsFindByText_data()
    {
        QTest::addColumn<QString>("proc");
        QTest::addColumn<QString>("option");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("ids");
        const QString g = QStringLiteral("zebGetPagosGruposGastos"), t = QStringLiteral("zebGetPagosMovimientosTipos"),
                      c = QStringLiteral("zebGetPagosCajasChicas");
        // The search text "  " acts like an empty one, so text made only of blanks lists every
        // group.
        QTest::newRow("groups: empty lists all") << g << "02" << "IdGrupoGastos" << "" << QStringList{"1", "2", "3"};
        QTest::newRow("groups: blanks list all") << g << "02" << "IdGrupoGastos" << "  " << QStringList{"1", "2", "3"};
        // "basicos" finds "SERVICIOS BÁSICOS", so the search ignores case and accents.
        QTest::newRow("groups: no accents typed") << g << "02" << "IdGrupoGastos" << "basicos" << QStringList{"1"};
        QTest::newRow("groups: quote") << g << "02" << "IdGrupoGastos" << "o'brien" << QStringList{"2"};
        // '%' is searched as a character and not as a wildcard: only group 3 contains it. If it
        // were a wildcard, every group would match.
        QTest::newRow("groups: percent is literal") << g << "02" << "IdGrupoGastos" << "%" << QStringList{"3"};
        // Typing "2" finds group 2, whose description has no digit, so the key is searched as well
        // as the description.
        QTest::newRow("groups: key") << g << "02" << "IdGrupoGastos" << "2" << QStringList{"2"};
        // A quoted condition that would be true for every row finds nothing. The text is matched
        // as data, and no description contains it.
        QTest::newRow("groups: injection") << g << "02" << "IdGrupoGastos" << "' OR '1'='1" << QStringList{};
        QTest::newRow("types: empty lists all") << t << "01" << "IdDocGasto" << "" << QStringList{"1", "2", "3", "4"};
        QTest::newRow("types: accents typed") << t << "01" << "IdDocGasto" << "DÉBITO" << QStringList{"2"};
        // "nota" finds both NOTA rows (2 and 4) in the middle of the word, accented or not.
        QTest::newRow("types: part of a word") << t << "01" << "IdDocGasto" << "nota" << QStringList{"2", "4"};
        QTest::newRow("types: quote") << t << "01" << "IdDocGasto" << "'" << QStringList{"3"};
        QTest::newRow("types: nothing") << t << "01" << "IdDocGasto" << "zzz" << QStringList{};
        QTest::newRow("funds: empty lists all") << c << "01" << "IdCajaChica" << "" << QStringList{"1", "2", "3"};
        // "bodega" also finds fund 3. Its description has no such word, but its account 110101003
        // is named CAJA CHICA BODEGA, so the search covers the account name too.
        QTest::newRow("funds: account name") << c << "01" << "IdCajaChica" << "bodega" << QStringList{"2", "3"};
        QTest::newRow("funds: percent") << c << "01" << "IdCajaChica" << "50%" << QStringList{"2"};
        // '_' finds nothing because no fund contains the character. As a single-character wildcard
        // it would match every fund.
        QTest::newRow("funds: underscore is literal") << c << "01" << "IdCajaChica" << "_" << QStringList{};
    }

    void listCallsFindByText()
    {
        QFETCH(QString, proc);
        QFETCH(QString, option);
        QFETCH(QString, key);
        QFETCH(QString, text);
        QFETCH(QStringList, ids);
        test::TestCompany co;
        seed(co);
        // The Consulta parameter carries the search text and opt() picks the procedure option. The
        // option that lists differs by catalog: "02" for groups, "01" for types and funds.
        RowSet rs = RunCommand(ExecText::proc(proc).opt(option).text(QStringLiteral("Consulta"), text));
        // keysOf keeps the server's order, so this also checks that the rows come back sorted by
        // key.
        QCOMPARE(keysOf(rs, key), ids);
        // Search results carry only the key and the description, in that order, for every catalog.
        QCOMPARE(rs.columnNames(), (QStringList{key, QStringLiteral("Descripcion")}));
    }

    void oneRecordCalls_data()
    {
        QTest::addColumn<QString>("proc");
        QTest::addColumn<QString>("option");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QStringList>("columns");
        QTest::addColumn<QString>("first");
        // Audit columns that every one-record answer ends with, in the order checked against
        // columnNames().
        const QStringList audit{"IdUsuarioCrea", "FechaCrea", "IdUsuarioModifica", "FechaModifica"};
        // Each row gives the option that fetches one record, the key column's name, the columns
        // expected after the key column, and the expected first value of record 2.
        QTest::newRow("group") << "zebGetPagosGruposGastos" << "03" << "IdGrupoGastos"
                               << (QStringList{"Descripcion"} + audit) << "GASTOS DE O'BRIEN";
        QTest::newRow("type") << "zebGetPagosMovimientosTipos" << "02" << "IdDocGasto"
                              << (QStringList{"Descripcion", "IdCuenta", "Cuenta"} + audit) << "NOTA DE DÉBITO";
        QTest::newRow("fund") << "zebGetPagosCajasChicas" << "02" << "IdCajaChica"
                              << (QStringList{"Descripcion", "IdCuenta", "cCuenta"} + audit) << "CAJA BODEGA 50%";
        QTest::newRow("regime") << "zebGetPagosImpuestosRegimen" << "06" << "IdRegimen"
                                << (QStringList{"Descripcion", "OC"} + audit) << "IMPORTACION TEMPORAL";
    }

    void oneRecordCalls()
    {
        QFETCH(QString, proc);
        QFETCH(QString, option);
        QFETCH(QString, key);
        QFETCH(QStringList, columns);
        QFETCH(QString, first);
        test::TestCompany co;
        seed(co);
        // Asks for record 2 of each catalog, the only seeded row that has modification audit data.
        RowSet rs = RunCommand(ExecText::proc(proc).opt(option).num(key, 2));
        QCOMPARE(rs.size(), 1);
        QCOMPARE(rs.columnNames(), columns);
        // The first column is the description, so the key itself is not in the answer, even though
        // it was the parameter.
        QCOMPARE(rs.at(0, 0).toString(), first);
        QCOMPARE(rs.at(0, QStringLiteral("IdUsuarioModifica")).toString(), QStringLiteral("luis"));
        // A key that does not exist gives an empty result and not an error row.
        QCOMPARE(RunCommand(ExecText::proc(proc).opt(option).num(key, 99)).size(), 0);
    }

    void saveCallRefusals_data()
    {
        QTest::addColumn<QString>("proc");
        QTest::addColumn<QString>("option");
        // The key is sent only when this is not empty. Option "01" inserts and "02" updates.
        QTest::addColumn<QString>("key");       // empty: an insert
        QTest::addColumn<QString>("descripcion");
        QTest::addColumn<QString>("cuenta");    // "-": not sent
        QTest::addColumn<QString>("error");
        const QString g = QStringLiteral("zebSetPagosGruposGastos"), t = QStringLiteral("zebSetPagosDocumentosNC"),
                      c = QStringLiteral("zebSetPagosCajasChicas");
        // " ABC " has four characters, but only three once trimmed, so the server counts letters
        // after trimming.
        QTest::newRow("group: short") << g << "01" << "" << " ABC " << "-"
                                      << "LA DESCRIPCION DEBE TENER AL MENOS 4 CARACTERES";
        // "servicios basicos" clashes with "SERVICIOS BÁSICOS", so the duplicate check ignores
        // case and accents.
        QTest::newRow("group: duplicate") << g << "01" << "" << "servicios basicos" << "-"
                                          << "YA EXISTE UN GRUPO DE GASTOS CON ESA DESCRIPCION";
        // Renaming group 1 to the description of group 3 counts as a duplicate, while the row's
        // own description does not.
        QTest::newRow("group: another's description") << g << "02" << "1" << "Descuentos 10%" << "-"
                                                      << "YA EXISTE UN GRUPO DE GASTOS CON ESA DESCRIPCION";
        QTest::newRow("group: missing") << g << "02" << "99" << "NUEVO GRUPO" << "-" << "EL GRUPO DE GASTOS NO EXISTE";
        QTest::newRow("type: short") << t << "01" << "" << "AB " << "210101001" << "INGRESE UNA DESCRIPCION VALIDA";
        QTest::newRow("type: no account") << t << "01" << "" << "CHEQUE" << "" << "LA CUENTA CONTABLE ES OBLIGATORIA";
        QTest::newRow("type: unknown account") << t << "01" << "" << "CHEQUE" << "999" << "LA CUENTA CONTABLE NO EXISTE";
        QTest::newRow("type: duplicate") << t << "01" << "" << "factura" << "210101001"
                                         << "YA EXISTE UN TIPO DE MOVIMIENTO CON ESA DESCRIPCION";
        QTest::newRow("type: missing") << t << "02" << "99" << "CHEQUE" << "210101001" << "EL TIPO DE MOVIMIENTO NO EXISTE";
        // Fund descriptions made only of blanks are refused with the same message that the fund
        // edit window shows in capital letters.
        QTest::newRow("fund: blank") << c << "01" << "" << "   " << "" << "DEBE INGRESAR UNA DESCRIPCION VALIDA";
        QTest::newRow("fund: unknown account") << c << "01" << "" << "CAJA NUEVA" << "999" << "LA CUENTA CONTABLE NO EXISTE";
        // Fund 1 is renamed to the description of fund 2, with different case. The empty account
        // is accepted, so the duplicate message is the only refusal.
        QTest::newRow("fund: duplicate") << c << "02" << "1" << "caja bodega 50%" << "" 
                                         << "YA EXISTE UNA CAJA CHICA CON ESA DESCRIPCION";
        QTest::newRow("fund: missing") << c << "02" << "99" << "CAJA NUEVA" << "" << "LA CAJA CHICA NO EXISTE";
    }

    void saveCallRefusals()
    {
        QFETCH(QString, proc);
        QFETCH(QString, option);
        QFETCH(QString, key);
        QFETCH(QString, descripcion);
        QFETCH(QString, cuenta);
        QFETCH(QString, error);
        test::TestCompany co;
        seed(co);
        // One string made of every row of the three tables, each with its key, description,
        // account where the table has one, and modification date. Any insert or update changes it,
        // so comparing before and after proves that a refused call wrote nothing.
        const QString snapshot = QStringLiteral(
            "SELECT (SELECT group_concat(IdGrupoGastos || Descripcion || coalesce(FechaModifica, ''), '|') FROM GruposGastos)"
            " || (SELECT group_concat(IdDocGasto || Descripcion || IdCuenta || coalesce(FechaModifica, ''), '|') FROM DocumentosGastos)"
            " || (SELECT group_concat(IdCajaChica || Descripcion || IdCuenta || coalesce(FechaModifica, ''), '|') FROM CajasChicas)");
        const QString before = co.scalar(snapshot);
        // The key parameter is named after the procedure. Any procedure other than the group and
        // type savers is taken as the fund saver.
        const QString keyName = proc == QLatin1String("zebSetPagosGruposGastos") ? QStringLiteral("IdGrupoGastos")
                                : proc == QLatin1String("zebSetPagosDocumentosNC") ? QStringLiteral("IdDocGasto")
                                                                                    : QStringLiteral("IdCajaChica");
        ExecText e = ExecText::proc(proc).opt(option);
        // numText sends the key, given as text, as a number.
        if (!key.isEmpty()) e.numText(keyName, key);
        // Each parameter after the first gets a leading comma through lead(). The order here is
        // description, account, user, the order the savers take.
        e.text(QStringLiteral("Descripcion"), descripcion).lead(QStringLiteral(","));
        // "-" leaves IdCuenta out entirely. The group rows use this because groups have no
        // account, while an empty string still sends an empty account.
        if (cuenta != QLatin1String("-")) e.text(QStringLiteral("IdCuenta"), cuenta).lead(QStringLiteral(","));
        e.text(QStringLiteral("IdUsuario"), QStringLiteral("ana")).lead(QStringLiteral(","));
        // ErrorText takes the server's refusal message from the result. Each refusal row expects
        // exactly one message.
        QCOMPARE(ErrorText(RunCommand(e)), error);
        QCOMPARE(co.scalar(snapshot), before);
    }

    void saveCallsStoreWhatWasSent()
    {
        test::TestCompany co;
        seed(co);
        // Builds and runs one save, with the second seeded user as the author. A null account
        // sends no IdCuenta, while an empty one sends an empty value.
        auto save = [](const QString& proc, const QString& option, const QString& keyName, const QString& key,
                       const QString& desc, const QString& account) {
            ExecText e = ExecText::proc(proc).opt(option);
            if (!key.isEmpty()) e.numText(keyName, key);
            e.text(QStringLiteral("Descripcion"), desc).lead(QStringLiteral(","));
            if (!account.isNull()) e.text(QStringLiteral("IdCuenta"), account).lead(QStringLiteral(","));
            e.text(QStringLiteral("IdUsuario"), QStringLiteral("beto")).lead(QStringLiteral(","));
            return RunCommand(e);
        };
        RowSet a = save(QStringLiteral("zebSetPagosGruposGastos"), QStringLiteral("01"), QString(), QString(),
                        QStringLiteral(" FLETES "), QString());
        QCOMPARE(ErrorText(a), QString());
        // Three groups are seeded, so the first inserted group gets key 4. The new key comes back
        // in the answer.
        QCOMPARE(a.at(0, QStringLiteral("IdGrupoGastos")).toString(), QStringLiteral("4"));
        // The description is stored with its blanks exactly as sent, and the sender is written as
        // the creator.
        QCOMPARE(co.scalar(QStringLiteral("SELECT Descripcion || '|' || IdUsuarioCrea FROM GruposGastos WHERE IdGrupoGastos=4")),
                 QStringLiteral(" FLETES |beto"));

        // The account goes without the mask's separators.
        RowSet b = save(QStringLiteral("zebSetPagosDocumentosNC"), QStringLiteral("02"), QStringLiteral("IdDocGasto"),
                        QStringLiteral("3"), QStringLiteral("RECIBO"), QStringLiteral("2-1-01-01-002"));
        QCOMPARE(ErrorText(b), QString());
        // Only the description, account and modifier change. Impuesto and NotaCredito keep their
        // seeded 'N' and 0, because the save sends neither.
        QCOMPARE(co.scalar(QStringLiteral("SELECT Descripcion || '|' || IdCuenta || '|' || IdUsuarioModifica || '|' || "
                                          "Impuesto || NotaCredito FROM DocumentosGastos WHERE IdDocGasto=3")),
                 QStringLiteral("RECIBO|210101002|beto|N0"));

        // A fund with an empty account is accepted, gets key 4, and stores an empty IdCuenta.
        RowSet c = save(QStringLiteral("zebSetPagosCajasChicas"), QStringLiteral("01"), QString(), QString(),
                        QStringLiteral("CAJA SIN CUENTA"), QString(QLatin1String("")));
        QCOMPARE(ErrorText(c), QString());
        QCOMPARE(co.scalar(QStringLiteral("SELECT IdCajaChica || '|' || IdCuenta FROM CajasChicas WHERE Descripcion='CAJA SIN CUENTA'")),
                 QStringLiteral("4|"));
    }

    void regimeCalls()
    {
        test::TestCompany co;
        seed(co);
        const QString proc = QStringLiteral("zebGetPagosImpuestosRegimen");
        // Option "01" lists every regime with only three columns. Unlike the other catalogs, there
        // is no search parameter.
        RowSet list = RunCommand(ExecText::proc(proc).opt(QStringLiteral("01")));
        QCOMPARE(list.columnNames(), (QStringList{"IdRegimen", "Descripcion", "OC"}));
        QCOMPARE(keysOf(list, QStringLiteral("IdRegimen")), (QStringList{"1", "2", "3"}));
        // The third regime was seeded with a NULL OC, and the list passes the NULL through instead
        // of a letter.
        QVERIFY(list.at(2, QStringLiteral("OC")).isNull());

        // For the regime procedure, "02" inserts and "03" updates. IdRegimen is sent only for an
        // update, and OC comes last.
        auto write = [&](const QString& option, const QString& id, const QString& desc, const QString& oc) {
            ExecText e = ExecText::proc(proc).opt(option);
            if (!id.isEmpty()) e.numText(QStringLiteral("IdRegimen"), id);
            e.text(QStringLiteral("Descripcion"), desc).lead(QStringLiteral(","));
            e.text(QStringLiteral("IdUsuario"), QStringLiteral("ana")).lead(QStringLiteral(","));
            e.text(QStringLiteral("OC"), oc).lead(QStringLiteral(","));
            return ErrorText(RunCommand(e));
        };
        QCOMPARE(write(QStringLiteral("02"), QString(), QString(), QStringLiteral("S")),
                 QStringLiteral("LA DESCRIPCION ES OBLIGATORIA"));
        // OC accepts only 'S' or 'N'. Any other letter is refused even when the description is
        // valid.
        QCOMPARE(write(QStringLiteral("02"), QString(), QStringLiteral("NUEVO"), QStringLiteral("X")),
                 QStringLiteral("REQUIERE OC DEBE SER S O N"));
        // The accented lower-case text matches IMPORTACION TEMPORAL, so the duplicate check
        // ignores case and accents here too.
        QCOMPARE(write(QStringLiteral("02"), QString(), QStringLiteral("importación temporal"), QStringLiteral("S")),
                 QStringLiteral("YA EXISTE UN REGIMEN CON ESA DESCRIPCION"));
        QCOMPARE(write(QStringLiteral("03"), QStringLiteral("9"), QStringLiteral("NUEVO"), QStringLiteral("S")),
                 QStringLiteral("EL REGIMEN NO EXISTE"));
        // None of the four refusals above wrote anything: the table still has its three seeded
        // regimes.
        QCOMPARE(co.scalar(QStringLiteral("SELECT count(*) FROM PagosImpuestosRegimenes")), QStringLiteral("3"));

        // Unlike the other catalogs, a description made only of blanks is accepted and stored
        // untrimmed. Only a truly empty description is refused.
        QCOMPARE(write(QStringLiteral("02"), QString(), QStringLiteral("   "), QStringLiteral("N")), QString());
        QCOMPARE(co.scalar(QStringLiteral("SELECT '[' || Descripcion || ']' || OC || IdUsuarioCrea FROM PagosImpuestosRegimenes WHERE IdRegimen=4")),
                 QStringLiteral("[   ]Nana"));
        // Updating regime 3 stores the new OC and puts the sender in IdUsuarioModifica.
        QCOMPARE(write(QStringLiteral("03"), QStringLiteral("3"), QStringLiteral("DEPOSITO"), QStringLiteral("N")), QString());
        QCOMPARE(co.scalar(QStringLiteral("SELECT Descripcion || OC || IdUsuarioModifica FROM PagosImpuestosRegimenes WHERE IdRegimen=3")),
                 QStringLiteral("DEPOSITONana"));

        // Option "04" deletes by key, through the same procedure that lists regimes.
        auto del = [&](double id) {
            return ErrorText(RunCommand(ExecText::proc(proc).opt(QStringLiteral("04")).num(QStringLiteral("IdRegimen"), id)));
        };
        QCOMPARE(del(2), QString());
        // Deleting the same key twice gives the missing-regime error the second time, so a stale
        // delete is reported and not ignored.
        QCOMPARE(del(2), QStringLiteral("EL REGIMEN NO EXISTE"));
        // Key 2 is gone, and the regime inserted above as key 4 remains.
        QCOMPARE(co.scalar(QStringLiteral("SELECT group_concat(IdRegimen) FROM PagosImpuestosRegimenes")),
                 QStringLiteral("1,3,4"));
    }

    // The demo company answers every call of the four catalogs.
    void demoAnswers()
    {
        // The demo company is written into a temporary directory that is removed when the case
        // ends.
        QTemporaryDir dir;
        companydb::createDemoCompany(dir.path());
        // Login state is reset so nothing from an earlier case mixes with the demo connection.
        resetLoginState();
        // The connection string points at the demo.db file that createDemoCompany wrote into the
        // directory.
        ls().ConnectionString = QStringLiteral("Provider=SQLOLEDB.1;Data Source=file:%1")
                                    .arg(QDir(dir.path()).filePath(QStringLiteral("demo.db")));
        // Counts the rows a call returns. An error answer also counts as rows, so the checks below
        // rely on exact or minimum counts.
        auto rows = [](const ExecText& e) { return RunCommand(e).size(); };
        QVERIFY(rows(ExecText::proc(QStringLiteral("zebGetPagosGruposGastos")).opt(QStringLiteral("02")).text(QStringLiteral("Consulta"), QString())) >= 5);
        QCOMPARE(rows(ExecText::proc(QStringLiteral("zebGetPagosGruposGastos")).opt(QStringLiteral("03")).num(QStringLiteral("IdGrupoGastos"), 7)), 1);
        QVERIFY(rows(ExecText::proc(QStringLiteral("zebGetPagosMovimientosTipos")).opt(QStringLiteral("01")).text(QStringLiteral("Consulta"), QString())) >= 6);
        RowSet type = RunCommand(ExecText::proc(QStringLiteral("zebGetPagosMovimientosTipos")).opt(QStringLiteral("02")).num(QStringLiteral("IdDocGasto"), 11));
        QVERIFY(!type.at(0, QStringLiteral("Cuenta")).toString().isEmpty());
        QCOMPARE(rows(ExecText::proc(QStringLiteral("zebGetPagosCajasChicas")).opt(QStringLiteral("01")).text(QStringLiteral("Consulta"), QString())), 3);
        // With option "03", the fund procedure lists the users who may operate a fund. So demo
        // fund 2 has two such users, not two fund records.
        QCOMPARE(rows(ExecText::proc(QStringLiteral("zebGetPagosCajasChicas")).opt(QStringLiteral("03")).num(QStringLiteral("IdCajaChica"), 2)), 2);
        RowSet regimes = RunCommand(ExecText::proc(QStringLiteral("zebGetPagosImpuestosRegimen")).opt(QStringLiteral("01")));
        QVERIFY(regimes.size() >= 4);
        // The connection is closed and the state reset, so later cases do not keep using the demo
        // database.
        CloseConnection();
        resetLoginState();
    }

    // --- the menu ------------------------------------------------------------------

    void menuCodesOpenTheLists_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("className");
        QTest::addColumn<QString>("caption");
        // Each menu code must open a window of the exact class named, with the caption shown.
        QTest::newRow("AC00") << "AC00" << "kelo::frmCat_GruposGastosCon" << "Catalogo de Grupos de Gastos";
        QTest::newRow("AC03") << "AC03" << "kelo::frmCat_MovimientosCon" << "Tipos de Movimiento";
        QTest::newRow("AC04") << "AC04" << "kelo::frmCat_CajasChicasCon" << "Cajas Chicas";
    }

    void menuCodesOpenTheLists()
    {
        QFETCH(QString, code);
        QFETCH(QString, className);
        QFETCH(QString, caption);
        test::TestCompany co;
        seed(co);
        CloseAll guard;
        // Plain widget that plays the menu. It is shown and activated first so that it can be
        // hidden and then shown again.
        QWidget menu;
        QVERIFY(showActive(&menu));
        // The menu is hidden while a catalog is open. The case checks that leaving the catalog
        // shows it again.
        menu.hide();
        // Opens the screen for the code, with the menu as the window to go back to.
        QPointer<KeloWindow> w = OpenMenuScreen(code, &menu);
        QVERIFY(w);
        QCOMPARE(QString::fromLatin1(w->metaObject()->className()), className);
        QCOMPARE(w->windowTitle(), caption);
        auto* list = qobject_cast<CatalogListWindow*>(w.data());
        QVERIFY(list);
        QTRY_VERIFY(w->isActiveWindow());
        // "S" leaves the list: the menu is visible at once, and the list window is then deleted,
        // which nulls the QPointer.
        list->tool(QStringLiteral("S"))->trigger();
        QVERIFY(menu.isVisible());
        QTRY_VERIFY(!w);
    }

    // --- expense groups ------------------------------------------------------------

    void groupListOpensFilled()
    {
        test::TestCompany co;
        seed(co);
        CloseAll guard;
        // This list fills itself when it opens, with no search typed.
        auto list = test::openWindow<frmCat_GruposGastosCon>(QStringLiteral("frmCat_GruposGastosCon"));
        QVERIFY(list);
        QCOMPARE(list->lvData->objectName(), QStringLiteral("lvData"));
        QCOMPARE(list->lvData->columnHeader(0), QStringLiteral("CODIGO"));
        QCOMPARE(list->lvData->columnHeader(1), QStringLiteral("DESCRIPCION"));
        QCOMPARE(column(list->lvData, 0), (QStringList{"1", "2", "3"}));
        QCOMPARE(column(list->lvData, 1), (QStringList{"SERVICIOS BÁSICOS", "GASTOS DE O'BRIEN", "DESCUENTOS 10%"}));
        // The search box takes at most 100 characters.
        QCOMPARE(list->Consulta->maxLength(), 100);
        QStringList captions, tips;
        // The group list has only New, Modify and Exit, in that order. The fund list adds "U" and
        // the regime grid adds "E".
        QCOMPARE(toolKeys(list, &captions, &tips), (QStringList{"N", "M", "S"}));
        QCOMPARE(captions, (QStringList{"Nuevo", "Modificar", "Salir"}));
        QCOMPARE(tips, (QStringList{"Agregar Rango", "Modificar Rango", "Menu Principal"}));

        // Typing the text and pressing Return runs the search. The result is the list command that
        // listCommand() records.
        QTest::keyClicks(list->Consulta, QStringLiteral("o'brien"));
        QTest::keyClick(list->Consulta, Qt::Key_Return);
        QCOMPARE(column(list->lvData, 0), (QStringList{"2"}));
        // test::sent turns the recorded command into procedure, option and parameters. The quote
        // is sent as part of the text.
        QCOMPARE(test::sent(list->listCommand()),
                 test::SentCall("zebGetPagosGruposGastos", "02", {{"Consulta", "o'brien"}}));

        // Nothing found: Modify does nothing.
        list->Consulta->setText(QStringLiteral("zzz"));
        QTest::keyClick(list->Consulta, Qt::Key_Return);
        QCOMPARE(list->lvData->rowCount(), 0);
        // With no rows, Modify opens no edit window and leaves the list enabled.
        list->tool(QStringLiteral("M"))->trigger();
        QVERIFY(!list->editWindow());
        QVERIFY(list->isEnabled());
    }

    // Once the edit window closes, the list has the keys again on its row:
    // Down chooses the next record, and Modify opens that one.
    void keysGoBackToTheListOnItsRow()
    {
        test::TestCompany co;
        seed(co);
        test::Screens screens;
        auto list = test::openWindow<frmCat_GruposGastosCon>(QStringLiteral("frmCat_GruposGastosCon"));
        QVERIFY(list);
        // Focus is put in the list view before the edit opens, so that its return to the view can
        // be checked after the edit closes.
        list->lvData->setFocus();
        // Selects the row with key 1 and triggers Modify.
        auto edit = openEdit<frmCat_GruposGastosData>(list, QStringLiteral("1"));
        QVERIFY(edit);
        // btRegresar leaves the edit window without saving.
        QVERIFY(test::click(edit, QStringLiteral("btRegresar")));
        QTRY_VERIFY(!edit);
        QTRY_VERIFY(list->isActiveWindow());
        // Closing the edit gives the focus back to the list view, with the same row selected.
        QVERIFY(list->lvData->hasFocus());
        QCOMPARE(list->lvData->text(list->lvData->selectedRow(), 0), QStringLiteral("1"));
        // The key is sent to the window, not to the view. It still moves the selection, because
        // the view holds the focus.
        QTest::keyClick(list->windowHandle(), Qt::Key_Down);
        QCOMPARE(list->lvData->text(list->lvData->selectedRow(), 0), QStringLiteral("2"));
        // Modify now loads key 2, the row chosen with Down.
        list->tool(QStringLiteral("M"))->trigger();
        auto next = qobject_cast<frmCat_GruposGastosData*>(list->editWindow());
        QVERIFY(next);
        QCOMPARE(next->IdGrupoGastos->text(), QStringLiteral("2"));
    }

    void groupDescriptionNeedsFourLetters_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("saved");
        // The client checks the description before sending it. Blanks around the text do not count
        // as letters, so "  IVA  " is refused like "IVA".
        QTest::newRow("three letters") << QStringLiteral("IVA") << false;
        QTest::newRow("three letters among blanks") << QStringLiteral("  IVA  ") << false;
        QTest::newRow("empty") << QString() << false;
        QTest::newRow("four letters") << QStringLiteral("Agua") << true;
        // Trimmed, "  AGUA " has four letters, so it passes, and it is then stored with its
        // blanks.
        QTest::newRow("four letters with blanks, sent with them") << QStringLiteral("  AGUA ") << true;
    }

    void groupDescriptionNeedsFourLetters()
    {
        QFETCH(QString, typed);
        QFETCH(bool, saved);
        test::TestCompany co;
        seed(co);
        test::Screens screens;
        ScriptedDialogs& dlg = screens.dialogs;
        auto list = test::openWindow<frmCat_GruposGastosCon>(QStringLiteral("frmCat_GruposGastosCon"));
        QVERIFY(list);
        auto edit = openEdit<frmCat_GruposGastosData>(list);
        QVERIFY(edit);
        QCOMPARE(edit->windowTitle(), QStringLiteral("Grupo de Gastos"));
        // A new group shows "Auto." in the read-only key field until the server gives it a number.
        QCOMPARE(edit->IdGrupoGastos->text(), QStringLiteral("Auto."));
        QVERIFY(edit->IdGrupoGastos->isReadOnly());
        // The focus starts in the description of a new record.
        QCOMPARE(QApplication::focusWidget(), edit->Descripcion);
        QTest::keyClicks(edit->Descripcion, typed);
        // The group window keeps the case as typed, unlike the fund window, which upper-cases it.
        QCOMPARE(edit->Descripcion->text(), typed);   // typed case kept
        QVERIFY(test::click(edit, QStringLiteral("btActualizar")));
        if (!saved) {
            // The client refusal is shown with the title "Error" and the Information icon. The
            // edit window stays open, and no row is added.
            QCOMPARE(dlg.messages(), QStringList{"La descripcion es obligatoria"});
            QCOMPARE(dlg.lastTitle(), QStringLiteral("Error"));
            QCOMPARE(dlg.shown.first().icon, UserDialogs::Icon::Information);
            QVERIFY(edit && edit->isVisible());
            QCOMPARE(co.scalar(QStringLiteral("SELECT count(*) FROM GruposGastos")), QStringLiteral("3"));
            return;
        }
        QCOMPARE(dlg.shown.size(), 0);
        QTRY_VERIFY(!edit);
        // The group is stored as key 4 with the logged-in user as its creator. The list is read
        // again and enabled.
        QCOMPARE(co.scalar(QStringLiteral("SELECT Descripcion || '|' || IdUsuarioCrea FROM GruposGastos WHERE IdGrupoGastos=4")),
                 typed + QStringLiteral("|ana"));
        QCOMPARE(column(list->lvData, 0), (QStringList{"1", "2", "3", "4"}));
        QVERIFY(list->isEnabled());
    }

    void groupModifyLoadsAndSaves()
    {
        test::TestCompany co;
        seed(co);
        test::Screens screens;
        ScriptedDialogs& dlg = screens.dialogs;
        auto list = test::openWindow<frmCat_GruposGastosCon>(QStringLiteral("frmCat_GruposGastosCon"));
        QVERIFY(list);
        auto edit = openEdit<frmCat_GruposGastosData>(list, QStringLiteral("1"));
        QVERIFY(edit);
        // The record was loaded, so the window is not new. The list stays disabled as long as the
        // edit is open.
        QVERIFY(!edit->isNewRecord());
        QVERIFY(!list->isEnabled());
        QCOMPARE(edit->IdGrupoGastos->text(), QStringLiteral("1"));
        QCOMPARE(edit->Descripcion->text(), QStringLiteral("SERVICIOS BÁSICOS"));
        QCOMPARE(labelText(edit, "IdUsuarioCrea"), QStringLiteral("ana"));
        // Audit times are shown as day, abbreviated month name and year, with a 12-hour clock and
        // AM/PM. An empty modifier and date both show "N/A".
        QCOMPARE(labelText(edit, "FechaCrea"), QStringLiteral("05-Mar-2023 02:05:09 PM"));
        QCOMPARE(labelText(edit, "IdUsuarioModifica"), QStringLiteral("N/A"));
        QCOMPARE(labelText(edit, "FechaModifica"), QStringLiteral("N/A"));
        // The record is fetched with option "03" and its key as a number.
        QCOMPARE(test::sent(edit->recordCommand()),
                 test::SentCall("zebGetPagosGruposGastos", "03", {{"IdGrupoGastos", 1}}));

        // Enter moves on from the description (the window sees the keys first).
        edit->Descripcion->setFocus();
        // Return in the description moves the focus on. The edit window sees the key before the
        // line edit does.
        QTest::keyClick(edit->Descripcion, Qt::Key_Return);
        QVERIFY(QApplication::focusWidget() != edit->Descripcion);
        edit->Descripcion->setFocus();

        // What was typed survives a trip to another window.
        edit->Descripcion->setText(QStringLiteral("Servicios de agua y luz"));
        // Activating another window and then the edit again must not reload the record over what
        // was typed.
        QWidget other;
        QVERIFY(showActive(&other));
        QVERIFY(showActive(edit));
        QCOMPARE(edit->Descripcion->text(), QStringLiteral("Servicios de agua y luz"));

        // An update sends option "02", the key, the typed description and the current user, in
        // that order.
        QCOMPARE(test::sent(edit->saveCommand()),
                 test::SentCall("zebSetPagosGruposGastos", "02", {{"IdGrupoGastos", 1},
                                                                  {"Descripcion", "Servicios de agua y luz"},
                                                                  {"IdUsuario", "ana"}}));
        QVERIFY(test::click(edit, QStringLiteral("btActualizar")));
        QCOMPARE(dlg.shown.size(), 0);
        QTRY_VERIFY(!edit);
        QCOMPARE(co.scalar(QStringLiteral("SELECT Descripcion || '|' || IdUsuarioModifica || '|' || IdUsuarioCrea "
                                          "FROM GruposGastos WHERE IdGrupoGastos=1")),
                 QStringLiteral("Servicios de agua y luz|ana|ana"));
        // The list row of group 1 shows the new description once the edit closes.
        QCOMPARE(list->lvData->text(0, 1), QStringLiteral("Servicios de agua y luz"));
        QVERIFY(list->isEnabled());
    }

    void groupServerRefusalKeepsTheInput()
    {
        test::TestCompany co;
        seed(co);
        test::Screens screens;
        ScriptedDialogs& dlg = screens.dialogs;
        auto list = test::openWindow<frmCat_GruposGastosCon>(QStringLiteral("frmCat_GruposGastosCon"));
        QVERIFY(list);
        auto edit = openEdit<frmCat_GruposGastosData>(list, QStringLiteral("3"));
        QVERIFY(edit);
        // Group 3 is renamed to the description of group 1, in lower case and without the accent,
        // which the server counts as a duplicate.
        edit->Descripcion->setText(QStringLiteral("servicios basicos"));
        QVERIFY(test::click(edit, QStringLiteral("btActualizar")));
        // The server's own message is shown. The window stays open with the typed text, the list
        // stays disabled, and the row is unchanged.
        QCOMPARE(dlg.messages(), QStringList{"YA EXISTE UN GRUPO DE GASTOS CON ESA DESCRIPCION"});
        QCOMPARE(dlg.lastTitle(), QStringLiteral("Error"));
        QVERIFY(edit && edit->isVisible());
        QCOMPARE(edit->Descripcion->text(), QStringLiteral("servicios basicos"));
        QVERIFY(!list->isEnabled());
        QCOMPARE(co.scalar(QStringLiteral("SELECT Descripcion FROM GruposGastos WHERE IdGrupoGastos=3")),
                 QStringLiteral("DESCUENTOS 10%"));

        // A double-click on another item after "Salir" opens that one.
        QTest::mouseClick(edit->findChild<QPushButton*>(QStringLiteral("btRegresar")), Qt::LeftButton);
        QTRY_VERIFY(!edit);
        QVERIFY(list->isEnabled());
        const QRect row = list->lvData->rowRect(1);
        QVERIFY(!row.isEmpty());
        // Row 1 of the view holds group 2, and a double-click opens its edit just as Modify would.
        QTest::mouseDClick(list->lvData->viewport(), Qt::LeftButton, {}, row.center());
        auto* again = qobject_cast<frmCat_GruposGastosData*>(list->editWindow());
        QVERIFY(again);
        QCOMPARE(again->IdGrupoGastos->text(), QStringLiteral("2"));
    }

    // --- movement types -----------------------------------------------------------

    void typeListOpensFilled()
    {
        test::TestCompany co;
        seed(co);
        CloseAll guard;
        auto list = test::openWindow<frmCat_MovimientosCon>(QStringLiteral("frmCat_MovimientosCon"));
        QVERIFY(list);
        QCOMPARE(column(list->lvData, 0), (QStringList{"1", "2", "3", "4"}));
        QCOMPARE(column(list->lvData, 1), (QStringList{"FACTURA", "NOTA DE DÉBITO", "RECIBO O'NEIL", "NOTA DE CREDITO"}));
        QCOMPARE(toolKeys(list), (QStringList{"N", "M", "S"}));
        // The unaccented search "debito" finds NOTA DE DÉBITO.
        list->Consulta->setText(QStringLiteral("debito"));
        QTest::keyClick(list->Consulta, Qt::Key_Return);
        QCOMPARE(column(list->lvData, 0), (QStringList{"2"}));
        // Movement types search with option "01", not "02" as groups do.
        QCOMPARE(test::sent(list->listCommand()),
                 test::SentCall("zebGetPagosMovimientosTipos", "01", {{"Consulta", "debito"}}));
    }

    void typeChecksAtSave_data()
    {
        QTest::addColumn<QString>("descripcion");
        QTest::addColumn<QString>("account");
        QTest::addColumn<QString>("message");   // empty: saved
        // Two letters are refused, with or without blanks. Types need three letters after
        // trimming, where groups need four.
        QTest::newRow("two letters") << "NC" << "210101001" << "Ingrese una descripcion Válida";
        QTest::newRow("two letters among blanks") << "  NC  " << "210101001" << "Ingrese una descripcion Válida";
        // The client refuses an empty account and an unknown one with different messages. Both
        // come before any server call, so the table still has four rows.
        QTest::newRow("no account") << "CHEQUE" << "" << "La Cuenta contable es Obligatoria";
        QTest::newRow("unknown account") << "CHEQUE" << "999" << "Debe seleccionar una cuenta contable";
        // Three letters and a known account pass, and the type is stored as key 5.
        QTest::newRow("three letters") << "DUA" << "210101002" << "";
    }

    void typeChecksAtSave()
    {
        QFETCH(QString, descripcion);
        QFETCH(QString, account);
        QFETCH(QString, message);
        test::TestCompany co;
        seed(co);
        test::Screens screens;
        ScriptedDialogs& dlg = screens.dialogs;
        auto list = test::openWindow<frmCat_MovimientosCon>(QStringLiteral("frmCat_MovimientosCon"));
        QVERIFY(list);
        auto edit = openEdit<frmCat_MovimientosData>(list);
        QVERIFY(edit);
        QCOMPARE(edit->windowTitle(), QStringLiteral("Tipos de Movimiento CxP"));
        QCOMPARE(edit->IdDocGasto->text(), QStringLiteral("Auto."));
        // The account field uses the mask set by seed().
        QCOMPARE(edit->IdCuenta->mask(), QString::fromLatin1(kMask));
        QVERIFY(!list->isEnabled());
        edit->Descripcion->setText(descripcion);
        // setValue takes the code without separators, and value() returns it the same way.
        edit->IdCuenta->setValue(account);
        QVERIFY(test::click(edit, QStringLiteral("btActualizar")));
        if (!message.isEmpty()) {
            QCOMPARE(dlg.messages(), QStringList{message});
            QCOMPARE(dlg.lastTitle(), QStringLiteral("Error"));
            QVERIFY(edit && edit->isVisible());
            // After a refusal, the account field still holds what was entered, so the user can
            // correct it.
            QCOMPARE(edit->IdCuenta->value(), account);
            QCOMPARE(co.scalar(QStringLiteral("SELECT count(*) FROM DocumentosGastos")), QStringLiteral("4"));
            return;
        }
        QCOMPARE(dlg.shown.size(), 0);
        QTRY_VERIFY(!edit);
        QCOMPARE(co.scalar(QStringLiteral("SELECT Descripcion || '|' || IdCuenta || '|' || IdUsuarioCrea "
                                          "FROM DocumentosGastos WHERE IdDocGasto=5")),
                 QStringLiteral("DUA|210101002|ana"));
        QCOMPARE(column(list->lvData, 0), (QStringList{"1", "2", "3", "4", "5"}));
        QVERIFY(list->isEnabled());
    }

    void typeWithAGoneAccount()
    {
        test::TestCompany co;
        seed(co);
        test::Screens screens;
        ScriptedDialogs& dlg = screens.dialogs;
        auto list = test::openWindow<frmCat_MovimientosCon>(QStringLiteral("frmCat_MovimientosCon"));
        QVERIFY(list);
        auto edit = openEdit<frmCat_MovimientosData>(list, QStringLiteral("3"));
        QVERIFY(edit);
        // The description with its quote loads as stored.
        QCOMPARE(edit->Descripcion->text(), QStringLiteral("RECIBO O'NEIL"));
        QCOMPARE(edit->IdCuenta->value(), QStringLiteral("999999999"));
        // Account 999999999 is not in ContaCuentas, so no account name is shown, but the code
        // still loads.
        QCOMPARE(edit->lblCuenta->text(), QString());
        QCOMPARE(QApplication::focusWidget(), edit->Descripcion);
        // The whole description starts selected, so typing replaces it.
        QCOMPARE(edit->Descripcion->selectedText(), edit->Descripcion->text());

        // Saved while the focus is in the description: refused, the code kept for correction.
        QVERIFY(test::click(edit, QStringLiteral("btActualizar")));
        QCOMPARE(dlg.messages(), QStringList{"Debe seleccionar una cuenta contable"});
        QCOMPARE(edit->IdCuenta->value(), QStringLiteral("999999999"));
        // The refusal moves the focus to the account field, away from the description where it
        // was.
        QCOMPARE(QApplication::focusWidget(), edit->IdCuenta);
        QCOMPARE(co.scalar(QStringLiteral("SELECT IdCuenta || coalesce(IdUsuarioModifica, '-') FROM DocumentosGastos "
                                          "WHERE IdDocGasto=3")),
                 QStringLiteral("999999999-"));

        // Corrected, it saves.
        dlg.clear();
        edit->IdCuenta->setValue(QStringLiteral("210101001"));
        edit->Descripcion->setText(QStringLiteral("RECIBO"));
        // The type save sends key, description, account and user. Impuesto and NotaCredito are not
        // sent, as saveCallsStoreWhatWasSent shows on the server side.
        QCOMPARE(test::sent(edit->saveCommand()),
                 test::SentCall("zebSetPagosDocumentosNC", "02", {{"IdDocGasto", 3}, {"Descripcion", "RECIBO"},
                                                                  {"IdCuenta", "210101001"}, {"IdUsuario", "ana"}}));
        QVERIFY(test::click(edit, QStringLiteral("btActualizar")));
        QCOMPARE(dlg.shown.size(), 0);
        QTRY_VERIFY(!edit);
        QCOMPARE(co.scalar(QStringLiteral("SELECT Descripcion || IdCuenta || IdUsuarioModifica FROM DocumentosGastos "
                                          "WHERE IdDocGasto=3")),
                 QStringLiteral("RECIBO210101001ana"));
        // Row index 2 of the list is type 3, which now shows its new description.
        QCOMPARE(list->lvData->text(2, 1), QStringLiteral("RECIBO"));
    }

    void typeLoadsOnceWithItsAudit()
    {
        test::TestCompany co;
        seed(co);
        CloseAll guard;
        auto list = test::openWindow<frmCat_MovimientosCon>(QStringLiteral("frmCat_MovimientosCon"));
        QVERIFY(list);
        auto edit = openEdit<frmCat_MovimientosData>(list, QStringLiteral("2"));
        QVERIFY(edit);
        // The record loads with option "02" and the key as a number.
        QCOMPARE(test::sent(edit->recordCommand()),
                 test::SentCall("zebGetPagosMovimientosTipos", "02", {{"IdDocGasto", 2}}));
        // text() shows the masked form of 210101002, while value() returns the plain digits.
        QCOMPARE(edit->IdCuenta->text(), QStringLiteral("2-1-01-01-002"));
        QCOMPARE(edit->lblCuenta->text(), QStringLiteral("PROVEEDORES DEL EXTERIOR"));
        QCOMPARE(labelText(edit, "IdUsuarioModifica"), QStringLiteral("luis"));
        QCOMPARE(labelText(edit, "FechaModifica"), QStringLiteral("02-Jun-2023 08:30:00 AM"));
        edit->Descripcion->setText(QStringLiteral("TYPED"));
        QWidget other;
        QVERIFY(showActive(&other));
        QVERIFY(showActive(edit));
        QCOMPARE(edit->Descripcion->text(), QStringLiteral("TYPED"));
        // The list stays disabled while the edit is open, so keys typed into its search are
        // ignored.
        QVERIFY(!list->isEnabled());
        QTest::keyClicks(list->Consulta, QStringLiteral("x"));
        QCOMPARE(list->Consulta->text(), QString());
    }

    // --- petty-cash funds ----------------------------------------------------------

    void fundListOpensEmpty()
    {
        test::TestCompany co;
        seed(co);
        test::Screens screens;
        ScriptedDialogs& dlg = screens.dialogs;
        auto list = test::openWindow<frmCat_CajasChicasCon>(QStringLiteral("frmCat_CajasChicasCon"));
        QVERIFY(list);
        QCOMPARE(list->windowTitle(), QStringLiteral("Cajas Chicas"));
        // Unlike the other lists, the fund list opens with no rows until a search runs.
        QCOMPARE(list->lvData->rowCount(), 0);
        QStringList captions, tips;
        // "U" sits between Modify and Exit, and opens the users allowed to operate the chosen
        // fund.
        QCOMPARE(toolKeys(list, &captions, &tips), (QStringList{"N", "M", "U", "S"}));
        QCOMPARE(captions.at(2), QStringLiteral("Usuarios"));
        QCOMPARE(tips.at(2), QStringLiteral("Usuarios con acceso a operar la caja seleccionada"));

        // "M" and "U" on an empty list do nothing.
        list->tool(QStringLiteral("M"))->trigger();
        list->tool(QStringLiteral("U"))->trigger();
        QVERIFY(!list->editWindow());
        QVERIFY(!shownWindow<frmPermisosCon>());
        QVERIFY(list->isEnabled());

        // Down leaves the focus in an empty search; with items it enters the list, Esc comes back.
        list->Consulta->setFocus();
        // Down only enters the list when it has rows. From an empty search, the focus stays put.
        QTest::keyClick(list->Consulta, Qt::Key_Down);
        QCOMPARE(QApplication::focusWidget(), list->Consulta);
        QTest::keyClicks(list->Consulta, QStringLiteral("o'brien"));
        QTest::keyClick(list->Consulta, Qt::Key_Return);
        QCOMPARE(column(list->lvData, 0), (QStringList{"3"}));
        // The fund list command carries its option as a named OPCION parameter, not through opt().
        QCOMPARE(test::sent(list->listCommand()),
                 test::SentCall("zebGetPagosCajasChicas", {{"OPCION", "01"}, {"Consulta", "o'brien"}}));
        // Now that the list has a row, Down moves the focus into it, and Escape returns it to the
        // search.
        QTest::keyClick(list->Consulta, Qt::Key_Down);
        QCOMPARE(QApplication::focusWidget(), list->lvData);
        QTest::keyClick(list->lvData, Qt::Key_Escape);
        QCOMPARE(QApplication::focusWidget(), list->Consulta);

        // An empty search lists every fund.
        list->Consulta->setText(QString());
        QTest::keyClick(list->Consulta, Qt::Key_Return);
        QCOMPARE(column(list->lvData, 1), (QStringList{"CAJA CHICA OFICINAS", "CAJA BODEGA 50%", "CAJA DE O'BRIEN"}));
        QCOMPARE(dlg.shown.size(), 0);
    }

    void fundNewIsSavedTrimmed()
    {
        test::TestCompany co;
        seed(co);
        test::Screens screens;
        ScriptedDialogs& dlg = screens.dialogs;
        auto list = test::openWindow<frmCat_CajasChicasCon>(QStringLiteral("frmCat_CajasChicasCon"));
        QVERIFY(list);
        auto edit = openEdit<frmCat_CajasChicasData>(list);
        QVERIFY(edit);
        QCOMPARE(edit->windowTitle(), QStringLiteral("Cajas Chicas"));
        // A new fund's key field shows "Auto.." with two dots, where the group field shows one.
        QCOMPARE(edit->IdCajaChica->text(), QStringLiteral("Auto.."));
        for (const char* n : {"IdUsuarioCrea", "FechaCrea", "IdUsuarioModifica", "FechaModifica"})
            QCOMPARE(labelText(edit, n), QString());

        // Blanks only: refused.
        QTest::keyClicks(edit->Descripcion, QStringLiteral("   "));
        QVERIFY(test::click(edit, QStringLiteral("btActualizar")));
        QCOMPARE(dlg.messages(), QStringList{"DEBE INGRESAR UNA DESCRIPCION VALIDA"});
        QCOMPARE(dlg.lastTitle(), QStringLiteral("ERROR"));
        QVERIFY(edit);

        // Letters are upper-cased as typed; Enter and Esc move between the fields.
        dlg.clear();
        edit->Descripcion->setFocus();
        QTest::keyClicks(edit->Descripcion, QStringLiteral(" caja de ventas "));
        // The fund window upper-cases while typing and keeps the blanks in the field. The blanks
        // are only dropped when saved.
        QCOMPARE(edit->Descripcion->text(), QStringLiteral(" CAJA DE VENTAS "));
        QTest::keyClick(edit->Descripcion, Qt::Key_Return);
        // Return moves from the description to the account, and Escape in the account goes back.
        QCOMPARE(QApplication::focusWidget(), edit->IdCuenta);
        QTest::keyClick(edit->IdCuenta, Qt::Key_Escape);
        QCOMPARE(QApplication::focusWidget(), edit->Descripcion);

        // Without an account: sent with an empty account.
        QVERIFY(test::click(edit, QStringLiteral("btActualizar")));
        QCOMPARE(dlg.shown.size(), 0);
        QTRY_VERIFY(!edit);
        // Stored as key 4, trimmed, with an empty account and the current user as creator.
        QCOMPARE(co.scalar(QStringLiteral("SELECT Descripcion || '|' || IdCuenta || '|' || IdUsuarioCrea "
                                          "FROM CajasChicas WHERE IdCajaChica=4")),
                 QStringLiteral("CAJA DE VENTAS||ana"));
        // The list is read again with its own (empty) search text: every fund.
        QCOMPARE(column(list->lvData, 0), (QStringList{"1", "2", "3", "4"}));
        QVERIFY(list->isEnabled());
    }

    void fundModifyAndCommandTexts()
    {
        test::TestCompany co;
        seed(co);
        test::Screens screens;
        ScriptedDialogs& dlg = screens.dialogs;
        auto list = test::openWindow<frmCat_CajasChicasCon>(QStringLiteral("frmCat_CajasChicasCon"));
        QVERIFY(list);
        // Return on the empty search fills the list. Without it the list would be empty and
        // openEdit would find no row with key 1.
        QTest::keyClick(list->Consulta, Qt::Key_Return);
        auto edit = openEdit<frmCat_CajasChicasData>(list, QStringLiteral("1"));
        QVERIFY(edit);
        // recordLoaded tells that the fund answer filled the fields.
        QVERIFY(edit->recordLoaded());
        QCOMPARE(test::sent(edit->recordCommand()),
                 test::SentCall("zebGetPagosCajasChicas", "02", {{"IdCajaChica", 1}}));
        QCOMPARE(edit->Descripcion->text(), QStringLiteral("CAJA CHICA OFICINAS"));
        // The code loads as digits, and the label shows the account's name.
        QCOMPARE(edit->IdCuenta->value(), QStringLiteral("110101002"));
        QCOMPARE(edit->lblCuenta->text(), QStringLiteral("CAJA CHICA OFICINAS"));
        QCOMPARE(labelText(edit, "FechaCrea"), QStringLiteral("05-Mar-2023 02:05:09 PM"));
        QCOMPARE(labelText(edit, "IdUsuarioModifica"), QStringLiteral("N/A"));

        // An account that does not exist is refused, and nothing is saved.
        edit->IdCuenta->setValue(QStringLiteral("999"));
        QVERIFY(test::click(edit, QStringLiteral("btActualizar")));
        QCOMPARE(dlg.messages(), QStringList{"LA CUENTA CONTABLE NO EXISTE"});
        QVERIFY(edit && edit->isVisible());
        QCOMPARE(edit->IdCuenta->value(), QStringLiteral("999"));
        QCOMPARE(co.scalar(QStringLiteral("SELECT IdCuenta FROM CajasChicas WHERE IdCajaChica=1")), QStringLiteral("110101002"));

        dlg.clear();
        edit->IdCuenta->setValue(QStringLiteral("110101003"));
        // Surrounding blanks are dropped when saved: the row stores "CAJA OFICINAS O'BRIEN".
        edit->Descripcion->setText(QStringLiteral("  CAJA OFICINAS O'BRIEN "));
        QVERIFY(test::click(edit, QStringLiteral("btActualizar")));
        QCOMPARE(dlg.shown.size(), 0);
        QTRY_VERIFY(!edit);
        QCOMPARE(co.scalar(QStringLiteral("SELECT Descripcion || '|' || IdCuenta || '|' || IdUsuarioModifica "
                                          "FROM CajasChicas WHERE IdCajaChica=1")),
                 QStringLiteral("CAJA OFICINAS O'BRIEN|110101003|ana"));
        QCOMPARE(list->lvData->text(0, 1), QStringLiteral("CAJA OFICINAS O'BRIEN"));

        auto again = openEdit<frmCat_CajasChicasData>(list, QStringLiteral("2"));
        QVERIFY(again);
        // Fund 2 was seeded with an empty account, and its save sends IdCuenta as an empty string
        // instead of leaving it out.
        QCOMPARE(test::sent(again->saveCommand()),
                 test::SentCall("zebSetPagosCajasChicas", "02", {{"IdCajaChica", 2}, {"Descripcion", "CAJA BODEGA 50%"},
                                                                 {"IdCuenta", ""}, {"IdUsuario", "ana"}}));
        // Closing without saving removes the edit, so a new one can be opened from the list.
        again->close();
        QTRY_VERIFY(!again);
        auto fresh = openEdit<frmCat_CajasChicasData>(list);
        QVERIFY(fresh);
        fresh->Descripcion->setText(QStringLiteral("X"));
        // A new fund is saved with option "01" and no key. The description is sent as entered,
        // before any server check.
        QCOMPARE(test::sent(fresh->saveCommand()),
                 test::SentCall("zebSetPagosCajasChicas", "01", {{"Descripcion", "X"}, {"IdCuenta", ""},
                                                                 {"IdUsuario", "ana"}}));
    }

    void fundUsersAreGrantedAndRevoked()
    {
        test::TestCompany co;
        seed(co);
        test::Screens screens;
        ScriptedDialogs& dlg = screens.dialogs;
        auto list = test::openWindow<frmCat_CajasChicasCon>(QStringLiteral("frmCat_CajasChicasCon"));
        QVERIFY(list);
        QTest::keyClick(list->Consulta, Qt::Key_Return);
        // The list must have rows and one selected before "U" opens anything, as
        // fundListOpensEmpty shows.
        list->lvData->selectRow(0);
        list->tool(QStringLiteral("U"))->trigger();
        // The users window is found among the shown windows. It disables the fund list while it is
        // open.
        QPointer<frmPermisosCon> users = shownWindow<frmPermisosCon>();
        QVERIFY(users);
        QVERIFY(QTest::qWaitForWindowActive(users));
        QVERIFY(!list->isEnabled());
        QCOMPARE(users->windowTitle(), QStringLiteral("Usuarios con acceso a esta Caja Chica"));
        QCOMPARE(users->lTitulo->text(), QStringLiteral("CAJA CHICA:"));
        QCOMPARE(users->lId->text(), QStringLiteral("1"));
        QCOMPARE(users->lDesc->text(), QStringLiteral("CAJA CHICA OFICINAS"));
        // handOver carries the three commands for the chosen fund: list with "03" on the getter,
        // delete with "05" and add with "04" on the setter.
        QCOMPARE(test::sent(users->handOver().PermisosListSql),
                 test::SentCall("zebGetPagosCajasChicas", {{"OPCION", "03"}, {"IdCajaChica", 1}}));
        QCOMPARE(test::sent(users->handOver().PermisosDeleteSql),
                 test::SentCall("zebSetPagosCajasChicas", {{"OPCION", "05"}, {"IdCajaChica", 1}}));
        QCOMPARE(test::sent(users->handOver().PermisosAddSql),
                 test::SentCall("zebSetPagosCajasChicas", {{"OPCION", "04"}, {"IdCajaChica", 1}}));
        // The fund list is handed over as the caller that the users window goes back to.
        QCOMPARE(users->handOver().LookupCaller.data(), static_cast<QWidget*>(list.data()));
        // Only the user granted in seed() has access at first.
        QCOMPARE(column(users->lvData, 0), (QStringList{"beto"}));

        // Grant carla through the user picker.
        QTest::mouseClick(users->cNuevo, Qt::LeftButton);
        QPointer<frmCon_Usuarios> picker = shownWindow<frmCon_Usuarios>();
        QVERIFY(picker);
        QVERIFY(QTest::qWaitForWindowActive(picker));
        int row = -1;
        // Row 0 of the picker grid holds headers, and column 1 holds the user id.
        for (int r = 1; r < picker->vsData->rows(); ++r)
            if (picker->vsData->textMatrix(r, 1) == QLatin1String("carla")) row = r;
        QVERIFY(row > 0);
        picker->vsData->setRow(row);
        // Grant adds the chosen user through the add command and closes the picker. The users list
        // is then read again.
        picker->Grant();
        QTRY_VERIFY(!picker);
        QTRY_COMPARE(column(users->lvData, 0), (QStringList{"beto", "carla"}));
        QCOMPARE(co.scalar(QStringLiteral("SELECT group_concat(IdUsuario) FROM (SELECT IdUsuario FROM CajasChicasUsuarios "
                                          "WHERE IdCajaChica=1 ORDER BY 1)")),
                 QStringLiteral("beto,carla"));

        // Revoke beto.
        users->lvData->selectRow(0);
        // cEliminar removes the selected user from the fund at once, with no confirmation dialog.
        QTest::mouseClick(users->cEliminar, Qt::LeftButton);
        QCOMPARE(column(users->lvData, 0), (QStringList{"carla"}));
        QCOMPARE(co.scalar(QStringLiteral("SELECT group_concat(IdUsuario) FROM CajasChicasUsuarios WHERE IdCajaChica=1")),
                 QStringLiteral("carla"));

        // "Salida" gives the fund list back.
        QTest::mouseClick(users->cSalida, Qt::LeftButton);
        QTRY_VERIFY(!users);
        QVERIFY(list->isEnabled());
        QCOMPARE(dlg.shown.size(), 0);
    }

    // --- customs regimes ------------------------------------------------------------

    void regimesNeedTheRightAE02_data()
    {
        QTest::addColumn<QString>("user");
        QTest::addColumn<bool>("opens");
        QTest::newRow("granted") << "ana" << true;
        QTest::newRow("refused") << "beto" << false;
    }

    void regimesNeedTheRightAE02()
    {
        QFETCH(QString, user);
        QFETCH(bool, opens);
        test::TestCompany co;
        seed(co);
        // Logs in again as the user of this row. seed() had logged in as the user with "AE02".
        co.loginAs(user);
        test::Screens screens;
        ScriptedDialogs& dlg = screens.dialogs;
        PagoImpuestosStandIn opener;
        QVERIFY(showActive(&opener));
        // Re() is called directly. Without the right, it opens nothing and the refusal appears in
        // the scripted dialogs.
        opener.Re();
        if (!opens) {
            // The refusal has the title "ERROR". The opener stays enabled, and no regime window
            // exists.
            QCOMPARE(dlg.messages(),
                     QStringList{"NO POSEE ACCESO A ESTA OPCION, CONSULTE CON EL ADMINISTRADOR DEL SISTEMA"});
            QCOMPARE(dlg.lastTitle(), QStringLiteral("ERROR"));
            QVERIFY(!opener.regimes);
            QVERIFY(!shownWindow<frmCat_PagoImpuestosRegimenes>());
            QVERIFY(opener.isEnabled());
            return;
        }
        QCOMPARE(dlg.shown.size(), 0);
        QPointer<frmCat_PagoImpuestosRegimenes> list = opener.regimes;
        QVERIFY(list && list->isVisible());
        QVERIFY(QTest::qWaitForWindowActive(list));
        // With the right, the list opens as a child, and the opener is disabled until the list
        // closes.
        QVERIFY(!opener.isEnabled());
        QCOMPARE(list->windowTitle(), QStringLiteral("Regimenes"));

        // Closing gives the focus back to the customs-duty payments.
        list->tool(QStringLiteral("S"))->trigger();
        QTRY_VERIFY(!list);
        QVERIFY(opener.isEnabled());
        QTRY_VERIFY(opener.isActiveWindow());
    }

    void regimeGrid()
    {
        test::TestCompany co;
        seed(co);
        CloseAll guard;
        PagoImpuestosStandIn opener;
        auto list = openRegimes(opener);
        QVERIFY(list);
        // The regimes are shown in a FlexGrid with a header row, not in a ListView like the other
        // catalogs.
        FlexGrid* g = list->vsData;
        QCOMPARE(g->cols(), 4);
        // Column 0 has a fixed width of 135, column 1 holds the hidden key, column 2 the
        // description and column 3 the OC flag.
        QCOMPARE(g->colWidth(0), 135);
        QCOMPARE(g->textMatrix(0, 1), QStringLiteral("IdRegimen"));
        QCOMPARE(g->textMatrix(0, 2), QStringLiteral("Regimen"));
        QCOMPARE(g->textMatrix(0, 3), QStringLiteral("Requiere OC"));
        QVERIFY(g->colHidden(1));
        QCOMPARE(g->colAlignment(2), FlexGrid::Align::Left);
        QCOMPARE(g->colAlignment(3), FlexGrid::Align::Center);
        QCOMPARE(column(g, 1), (QStringList{"1", "2", "3"}));
        QCOMPARE(column(g, 2), (QStringList{"IMPORTACION DEFINITIVA", "IMPORTACION TEMPORAL", "DEPOSITO ADUANERO"}));
        // A regime without the flag shows "S".
        QCOMPARE(column(g, 3), (QStringList{"S", "N", "S"}));
        QStringList captions, tips;
        // "E" deletes, and no search box exists, because the grid always shows every regime.
        QCOMPARE(toolKeys(list, &captions, &tips), (QStringList{"N", "M", "E", "S"}));
        QCOMPARE(captions.at(2), QStringLiteral("Eliminar"));
        QCOMPARE(tips.at(2), QStringLiteral("Eliminar Rango"));
        QVERIFY(!list->findChild<QLineEdit*>(QStringLiteral("Consulta")));
        // listCommand is static and sends only option "01".
        QCOMPARE(test::sent(frmCat_PagoImpuestosRegimenes::listCommand()),
                 test::SentCall("zebGetPagosImpuestosRegimen", "01"));
    }

    void regimeActionsNeedADataRow()
    {
        test::TestCompany co;
        seed(co);
        // Removing every regime leaves only the header row, so the actions have no data row to act
        // on.
        co.sql(QStringLiteral("DELETE FROM PagosImpuestosRegimenes"));
        test::Screens screens;
        ScriptedDialogs& dlg = screens.dialogs;
        PagoImpuestosStandIn opener;
        auto list = openRegimes(opener);
        QVERIFY(list);
        QCOMPARE(list->vsData->rows(), 1);
        list->tool(QStringLiteral("M"))->trigger();
        list->tool(QStringLiteral("E"))->trigger();
        // A double-click in the header area opens nothing and shows no dialog.
        QTest::mouseDClick(list->vsData->viewport(), Qt::LeftButton, {}, QPoint(20, 10));
        QVERIFY(!list->editWindow());
        QCOMPARE(dlg.shown.size(), 0);
        QVERIFY(list->isEnabled());
    }

    void regimeDelete_data()
    {
        QTest::addColumn<bool>("yes");
        QTest::addColumn<bool>("goneMeanwhile");
        QTest::addColumn<QStringList>("ids");
        QTest::addColumn<QStringList>("messages");
        const QString ask = QStringLiteral("Desea eliminar el registro seleccionado?");
        // Answering No sends no delete, so every row stays.
        QTest::newRow("no sends nothing") << false << false << QStringList{"1", "2", "3"} << QStringList{ask};
        QTest::newRow("yes deletes") << true << false << QStringList{"1", "3"} << QStringList{ask};
        // The row is removed after the grid loads, so the delete reaches the server for a key that
        // no longer exists. The server error follows the question, and the grid keeps its three
        // rows.
        QTest::newRow("refused by the server") << true << true << QStringList{"1", "2", "3"}
                                               << QStringList{ask, "EL REGIMEN NO EXISTE"};
    }

    void regimeDelete()
    {
        QFETCH(bool, yes);
        QFETCH(bool, goneMeanwhile);
        QFETCH(QStringList, ids);
        QFETCH(QStringList, messages);
        test::TestCompany co;
        seed(co);
        // The dialogs are scripted here without Screens, and the answer to the confirmation is set
        // before anything opens.
        ScriptedDialogs dlg;
        dlg.answer(yes ? UserDialogs::Answer::Yes : UserDialogs::Answer::No);
        CloseAll guard;
        PagoImpuestosStandIn opener;
        auto list = openRegimes(opener);
        QVERIFY(list);
        if (goneMeanwhile) co.sql(QStringLiteral("DELETE FROM PagosImpuestosRegimenes WHERE IdRegimen=2"));
        // Grid row 2 holds regime 2, because row 0 holds the headers.
        list->vsData->setRow(2);
        list->tool(QStringLiteral("E"))->trigger();
        QCOMPARE(dlg.messages(), messages);
        QCOMPARE(dlg.shown.first().title, QStringLiteral("Eliminar?"));
        QCOMPARE(dlg.shown.first().icon, UserDialogs::Icon::Question);
        QCOMPARE(dlg.shown.first().buttons, UserDialogs::Buttons::YesNo);
        // A second message means the server refused, and that message carries the title "Error".
        if (messages.size() > 1) QCOMPARE(dlg.lastTitle(), QStringLiteral("Error"));
        QCOMPARE(column(list->vsData, 1), ids);
        // Two rows are left both after a delete and after the removal made before it, and three
        // after No.
        QCOMPARE(co.scalar(QStringLiteral("SELECT count(*) FROM PagosImpuestosRegimenes")),
                 QString::number(goneMeanwhile || yes ? 2 : 3));
        // deleteCommand is static and builds option "04" with the key given as text and sent as a
        // number.
        QCOMPARE(test::sent(frmCat_PagoImpuestosRegimenes::deleteCommand(QStringLiteral("2"))),
                 test::SentCall("zebGetPagosImpuestosRegimen", "04", {{"IdRegimen", 2}}));
    }

    void regimeNew_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("tick");
        QTest::addColumn<QString>("shown");   // the grid's last row: description|OC
        // An unticked box stores and shows "N", a ticked one "S".
        QTest::newRow("without the tick") << QStringLiteral("Zona Franca") << false << QStringLiteral("Zona Franca|N");
        QTest::newRow("ticked") << QStringLiteral("PERFECCIONAMIENTO ACTIVO") << true
                                << QStringLiteral("PERFECCIONAMIENTO ACTIVO|S");
        // A description made only of blanks passes both the client and the server, and is stored
        // untrimmed.
        QTest::newRow("blanks only") << QStringLiteral("   ") << true << QStringLiteral("   |S");
    }

    void regimeNew()
    {
        QFETCH(QString, typed);
        QFETCH(bool, tick);
        QFETCH(QString, shown);
        test::TestCompany co;
        seed(co);
        test::Screens screens;
        ScriptedDialogs& dlg = screens.dialogs;
        PagoImpuestosStandIn opener;
        auto list = openRegimes(opener);
        QVERIFY(list);
        auto edit = openRegime(list);
        QVERIFY(edit);
        // A new regime starts empty and unticked, with blank audit labels. The list stays disabled
        // while the edit is open.
        QVERIFY(edit->isNewRecord());
        QVERIFY(!list->isEnabled());
        QCOMPARE(edit->windowTitle(), QStringLiteral("Regimenes"));
        QCOMPARE(edit->Descripcion->text(), QString());
        QVERIFY(!edit->chkOC->isChecked());
        for (const char* n : {"IdUsuarioCrea", "FechaCrea", "IdUsuarioModifica", "FechaModifica"})
            QCOMPARE(labelText(edit, n), QString());

        // Empty: refused, the focus back in the description.
        edit->chkOC->setFocus();
        QVERIFY(test::click(edit, QStringLiteral("btActualizar")));
        QCOMPARE(dlg.messages(), QStringList{"La descripcion es obligatoria"});
        QCOMPARE(dlg.lastTitle(), QStringLiteral("Error"));
        QCOMPARE(QApplication::focusWidget(), edit->Descripcion);
        QCOMPARE(co.scalar(QStringLiteral("SELECT count(*) FROM PagosImpuestosRegimenes")), QStringLiteral("3"));

        // No Enter moves in this window.
        dlg.clear();
        QTest::keyClicks(edit->Descripcion, typed);
        // Return in the description does not move the focus in this window, unlike the group and
        // fund windows.
        QTest::keyClick(edit->Descripcion, Qt::Key_Return);
        QCOMPARE(QApplication::focusWidget(), edit->Descripcion);
        edit->chkOC->setChecked(tick);
        const QString oc = tick ? QStringLiteral("S") : QStringLiteral("N");
        // An insert sends option "02" with description, user and OC, and no key.
        QCOMPARE(test::sent(edit->saveCommand()),
                 test::SentCall("zebGetPagosImpuestosRegimen", "02", {{"Descripcion", typed}, {"IdUsuario", "ana"},
                                                                      {"OC", oc}}));
        QVERIFY(test::click(edit, QStringLiteral("btActualizar")));
        QCOMPARE(dlg.shown.size(), 0);
        QTRY_VERIFY(!edit);
        // Grid row 4 is the fourth regime, after the header row and the three seeded ones.
        QCOMPARE(list->vsData->textMatrix(4, 2) + QLatin1Char('|') + list->vsData->textMatrix(4, 3), shown);
        QCOMPARE(co.scalar(QStringLiteral("SELECT Descripcion || '|' || OC || '|' || IdUsuarioCrea FROM PagosImpuestosRegimenes "
                                          "WHERE IdRegimen=4")),
                 typed + QLatin1Char('|') + oc + QStringLiteral("|ana"));
        QVERIFY(list->isEnabled());
    }

    void regimeModify()
    {
        test::TestCompany co;
        seed(co);
        test::Screens screens;
        ScriptedDialogs& dlg = screens.dialogs;
        PagoImpuestosStandIn opener;
        auto list = openRegimes(opener);
        QVERIFY(list);

        // A regime without the flag loads ticked; never modified shows "N/A".
        auto edit = openRegime(list, QStringLiteral("3"));
        QVERIFY(edit);
        QVERIFY(!edit->isNewRecord());
        // The edit window's tag holds the regime key as text.
        QCOMPARE(edit->tag(), QStringLiteral("3"));
        QCOMPARE(test::sent(edit->recordCommand()),
                 test::SentCall("zebGetPagosImpuestosRegimen", "06", {{"IdRegimen", 3}}));
        QCOMPARE(edit->Descripcion->text(), QStringLiteral("DEPOSITO ADUANERO"));
        // A NULL OC loads ticked, the same way the grid shows "S".
        QVERIFY(edit->chkOC->isChecked());
        QCOMPARE(labelText(edit, "IdUsuarioCrea"), QStringLiteral("ana"));
        QCOMPARE(labelText(edit, "FechaCrea"), QStringLiteral("10-Jan-2023 09:00:00 AM"));
        QCOMPARE(labelText(edit, "IdUsuarioModifica"), QStringLiteral("N/A"));
        QCOMPARE(labelText(edit, "FechaModifica"), QStringLiteral("N/A"));

        // Unticking sends OC "N" in the update, which uses option "03" with the key first.
        edit->chkOC->setChecked(false);
        edit->Descripcion->setText(QStringLiteral("DEPOSITO ADUANERO O'BRIEN"));
        QCOMPARE(test::sent(edit->saveCommand()),
                 test::SentCall("zebGetPagosImpuestosRegimen", "03", {{"IdRegimen", 3},
                                                                      {"Descripcion", "DEPOSITO ADUANERO O'BRIEN"},
                                                                      {"IdUsuario", "ana"}, {"OC", "N"}}));
        QVERIFY(test::click(edit, QStringLiteral("btActualizar")));
        QCOMPARE(dlg.shown.size(), 0);
        QTRY_VERIFY(!edit);
        // After the save, the grid is read again, so regime 3 now shows "N".
        QCOMPARE(column(list->vsData, 3), (QStringList{"S", "N", "N"}));
        QCOMPARE(list->vsData->textMatrix(3, 2), QStringLiteral("DEPOSITO ADUANERO O'BRIEN"));
        QCOMPARE(co.scalar(QStringLiteral("SELECT IdUsuarioModifica FROM PagosImpuestosRegimenes WHERE IdRegimen=3")),
                 QStringLiteral("ana"));
        QVERIFY(list->isEnabled());

        // A server refusal keeps the window with what was typed; a double-click opens the row.
        const QRect cell = list->vsData->cellRect(2, 2);
        QVERIFY(!cell.isEmpty());
        QTest::mouseDClick(list->vsData->viewport(), Qt::LeftButton, {}, cell.center());
        QPointer<frmCat_PagoImpuestosRegimenesData> other =
            qobject_cast<frmCat_PagoImpuestosRegimenesData*>(list->editWindow());
        QVERIFY(other);
        // Regime 2 has a modifier and an 'N' flag, so it loads unticked.
        QCOMPARE(other->tag(), QStringLiteral("2"));
        QCOMPARE(labelText(other, "IdUsuarioModifica"), QStringLiteral("luis"));
        QVERIFY(!other->chkOC->isChecked());
        // The lower-case text matches IMPORTACION DEFINITIVA, so the server refuses it as a
        // duplicate and keeps the window open with the text.
        other->Descripcion->setText(QStringLiteral("importacion definitiva"));
        QVERIFY(test::click(other, QStringLiteral("btActualizar")));
        QCOMPARE(dlg.messages(), QStringList{"YA EXISTE UN REGIMEN CON ESA DESCRIPCION"});
        QCOMPARE(dlg.lastTitle(), QStringLiteral("Error"));
        QVERIFY(other && other->isVisible());
        QCOMPARE(other->Descripcion->text(), QStringLiteral("importacion definitiva"));
        QVERIFY(!list->isEnabled());

        // "Salir" gives the list back; the list closing gives the opener back.
        QTest::mouseClick(other->findChild<QPushButton*>(QStringLiteral("btRegresar")), Qt::LeftButton);
        QTRY_VERIFY(!other);
        QVERIFY(list->isEnabled());
        QVERIFY(!opener.isEnabled());
        list->close();
        QTRY_VERIFY(!list);
        QVERIFY(opener.isEnabled());
    }
};

// Entry point that runs every private slot of TestCatalogs, each _data case feeding the slot of
// the same name.
KELO_TEST_MAIN(TestCatalogs)
#include "test_catalogs.moc"
