/*
 * Tests the expense catalog end to end against a seeded test company: the stored procedures that
 * list, look up and save expenses, the list window that searches and exports them, and the edit
 * window that creates or modifies one. Each test builds its own TestCompany and fills it with
 * seed(). It then drives windows that the WindowRegistry creates; init() refills that registry
 * before every test. The helpers openList, search and openEdit follow the usual path: the list
 * opens empty, a search fills its grid, a toolbar action or a double-click opens the edit window,
 * and saving or exiting hands control back to the list. Tests that must read messages use
 * test::Screens, whose ScriptedDialogs records each dialog shown.
 */
#include "masterdata/MasterDataWindows.h"
#include "masterdata/frmCat_Gastos.h"
#include "platform/excel/Workbook.h"
#include "platform/ui/KeloWindow.h"
#include "platform/ui/UserDialogs.h"
#include "platform/ui/WindowRegistry.h"
#include "platform/widgets/ComboList.h"
#include "platform/widgets/FlexGrid.h"
#include "platform/widgets/MaskEdit.h"
#include "shell/MenuTable.h"
#include "shell/shared/DataAccess.h"
#include "shell/shared/HandOver.h"
#include "shell/shared/LoginState.h"
#include "support/SentCall.h"
#include "support/TestSpreadsheet.h"
#include "support/TestCompany.h"
#include "support/TestMain.h"
#include "support/Screen.h"
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QToolBar>

using namespace kelo;

namespace {

using test::column;

// Account mask that seed() puts in the login state. Each # takes one digit, so the nine-digit code
// 610101001 shows as 6-1-01-01-001 in both the grid and the edit field.
const char* kMask = "#-#-##-##-###";

using kelo::test::CloseAll;

// Fills the tables the expense screens read: four accounts, two expense groups, two purchase-book
// types and four expenses. The expenses carry the cases the tests rely on: accented text, an
// embedded quote, a percent sign, and one expense with group 0 and an empty account and book type.
// All but one have no modifier recorded.
void seed(test::TestCompany& co)
{
    // The quote in the second expense is written twice because it sits inside a SQL string
    // literal, so it is stored as a single quote. Account 510101001 belongs to no expense, so no
    // account search can reach it.
    co.sql(QStringLiteral(R"(
        INSERT INTO ContaCuentas (IdCuenta, Cuenta) VALUES
            ('610101001', 'ENERGIA ELECTRICA'),
            ('610101002', 'TELEFONIA E INTERNET'),
            ('610102002', 'COMBUSTIBLES Y LUBRICANTES'),
            ('510101001', 'COMPRAS LOCALES');
        INSERT INTO GruposGastos (IdGrupoGastos, Descripcion) VALUES (1, 'SERVICIOS BASICOS'), (2, 'VEHICULOS');
        INSERT INTO LibroComprasTipos (TipoLC, Descripcion, Orden) VALUES ('B', 'BIENES', 1), ('S', 'SERVICIOS', 2);
        INSERT INTO Gastos (IdGasto, Descripcion, Iniciales, Tipo, IdGrupoGastos, IdCuenta, TipoLC,
                            IdUsuarioCrea, FechaCrea, IdUsuarioModifica, FechaModifica) VALUES
            (1, 'ENERGÍA ELÉCTRICA', 'EE', 'P', 1, '610101001', 'S', 'ana', '2023-03-05 14:05:09', NULL, NULL),
            (2, 'TELEFONO O''BRIEN', 'TEL', 'O', 1, '610101002', 'S', 'ana', '2023-01-10 09:00:00',
             'luis', '2023-06-02 08:30:00'),
            (3, 'DESCUENTO 10% PRONTO PAGO', 'DESC', 'O', 0, '', '', 'ana', '2023-01-10 09:00:00', NULL, NULL),
            (4, 'COMBUSTIBLE', 'GAS', 'P', 2, '610102002', 'B', 'ana', '2023-01-10 09:00:00', NULL, NULL);
    )"));
    // The grid and the IdCuenta field format codes with this mask. Logging in as demo makes demo
    // the user that saves record in IdUsuarioCrea and IdUsuarioModifica.
    ls().ContaFormatoCuentas = QString::fromLatin1(kMask);
    co.loginAs(QStringLiteral("demo"));
}

using kelo::test::showActive;

} // namespace

// Qt Test suite in which each private slot is one test and each *_data slot feeds rows to the test
// of the same name. Every test makes its own company and windows, so no data carries over between
// tests.
class TestExpenses : public QObject {
    Q_OBJECT

private:
    // Returns null when the registry yields something other than the list or the window never
    // becomes active, so callers can QVERIFY the result. The QPointer turns null once the window
    // is deleted.
    QPointer<frmCat_GastosCon> openList()
    {
        KeloWindow* w = WindowRegistry::create(QStringLiteral("frmCat_GastosCon"));
        auto* list = qobject_cast<frmCat_GastosCon*>(w);
        if (!list || !showActive(list)) return nullptr;
        return list;
    }

    // Return is what runs the query, as searchFillsTheGrid shows by typing and then pressing it,
    // so setting the text is followed by that key.
    void search(frmCat_GastosCon* list, const QString& text)
    {
        list->Consulta->setText(text);
        QTest::keyClick(list->Consulta, Qt::Key_Return);
    }

    // Opens the edit window by New or by Modify of the row of an expense key.
    QPointer<frmCat_GastosData> openEdit(frmCat_GastosCon* list, const QString& key = QString())
    {
        // An empty key means a new record, opened through the N action.
        if (key.isEmpty()) {
            list->tool(QStringLiteral("N"))->trigger();
        } else {
            // A grid holding only its header row has nothing to select, so an unfiltered search
            // runs first to make the key findable.
            if (list->vsData->rows() < 2) search(list, QString());
            // Row 0 is the header and column 1 holds the hidden IdGasto. The loop does not stop at
            // a match, so with duplicate keys the last match becomes current. If nothing matches,
            // the current row stays as it was.
            for (int r = 1; r < list->vsData->rows(); ++r)
                if (list->vsData->textMatrix(r, 1) == key) list->vsData->setRow(r);
            list->tool(QStringLiteral("M"))->trigger();
        }
        // The list keeps track of the edit window it opened. Waiting for that window to become
        // active lets later focus checks see it.
        auto* edit = qobject_cast<frmCat_GastosData*>(list->editWindow());
        if (!edit || !QTest::qWaitForWindowActive(edit)) return nullptr;
        return edit;
    }

    // Reads one column of Gastos as a string. Both arguments are pasted into the SQL verbatim, so
    // where must be a complete condition such as IdGasto = 5. A NULL value reads back as an empty
    // string, as the IdUsuarioModifica check further down shows.
    QString dbValue(test::TestCompany& co, const QString& column, const QString& where)
    {
        return co.scalar(QStringLiteral("SELECT %1 FROM Gastos WHERE %2").arg(column, where));
    }

private slots:
    // Runs before every test. It empties the registry and registers the master-data windows again,
    // so entries that a test replaced or added, as the picker tests do, do not reach the next
    // test.
    void init()
    {
        WindowRegistry::clear();
        registerMasterDataWindows();
    }

    // --- server calls --------------------------------------------------------

    void listCallFindsByText_data()
    {
        // Each row gives a search text and the IdGasto values expected, in order. The order
        // follows the description alphabetically (COMBUSTIBLE, DESCUENTO, ENERGÍA, TELEFONO), so
        // an empty or all-blank search lists 4, 3, 1, 2.
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("ids");
        QTest::newRow("empty lists all") << QString() << QStringList{"4", "3", "1", "2"};
        QTest::newRow("blanks list all") << QStringLiteral("   ") << QStringList{"4", "3", "1", "2"};
        // Case and accents are ignored both ways: plain energia and accented Eléctrica both find
        // expense 1.
        QTest::newRow("lower case, no accents") << QStringLiteral("energia") << QStringList{"1"};
        QTest::newRow("accents typed") << QStringLiteral("Eléctrica") << QStringList{"1"};
        QTest::newRow("quote") << QStringLiteral("o'brien") << QStringList{"2"};
        QTest::newRow("quote alone") << QStringLiteral("'") << QStringList{"2"};
        // % and _ must match themselves, not act as LIKE wildcards. % finds only the description
        // that contains 10%, and _ finds nothing because no seeded text has an underscore.
        QTest::newRow("percent is literal") << QStringLiteral("%") << QStringList{"3"};
        QTest::newRow("underscore is literal") << QStringLiteral("_") << QStringList{};
        // Quotes mixed with a percent sign are still taken as plain text and match nothing.
        QTest::newRow("quote and percent") << QStringLiteral("%' OR '1'='1") << QStringList{};
        // Initials are searched too: desc hits DESC of expense 3 regardless of case.
        QTest::newRow("initials") << QStringLiteral("desc") << QStringList{"3"};
        QTest::newRow("account name") << QStringLiteral("lubricantes") << QStringList{"4"};
        // A code typed in mask form is matched against account codes. 6-1-01-01 covers 610101001
        // and 610101002, which belong to expenses 1 and 2.
        QTest::newRow("account code in the mask") << QStringLiteral("6-1-01-01") << QStringList{"1", "2"};
        QTest::newRow("nothing") << QStringLiteral("zzz") << QStringList{};
    }

    void listCallFindsByText()
    {
        QFETCH(QString, text);
        QFETCH(QStringList, ids);
        test::TestCompany co;
        seed(co);
        // Calls the list procedure directly, with the same OPCION and Consulta parameters the list
        // window sends, as commandTexts confirms.
        RowSet rs = RunCommand(ExecText::proc(QStringLiteral("zebGetGastosCompra"), QStringLiteral("EXEC"))
                                   .text(QStringLiteral("OPCION"), QStringLiteral("04"))
                                   .text(QStringLiteral("Consulta"), text, QStringLiteral(" = ")));
        QStringList got;
        for (int r = 0; r < rs.size(); ++r) got << rs.at(r, QStringLiteral("IdGasto")).toString();
        QCOMPARE(got, ids);
        // Besides the rows, the exact column names and their order are checked.
        QCOMPARE(rs.columnNames(), (QStringList{"IdGasto", "Descripcion", "IdCuenta", "Cuenta"}));
    }

    void lookupAndAccountCalls()
    {
        test::TestCompany co;
        seed(co);
        // Option B searches like the list but returns only IdGasto and Descripcion, and the
        // description comes back with its accents.
        RowSet b = RunCommand(ExecText::proc(QStringLiteral("zebGetGastosCompra"), QStringLiteral("EXEC"))
                                  .text(QStringLiteral("OPCION"), QStringLiteral("B"))
                                  .text(QStringLiteral("Consulta"), QStringLiteral("ENERGIA"), QStringLiteral(" = ")));
        QCOMPARE(b.size(), 1);
        QCOMPARE(b.columnNames(), (QStringList{"IdGasto", "Descripcion"}));
        QCOMPARE(b.at(0, QStringLiteral("Descripcion")).toString(), QStringLiteral("ENERGÍA ELÉCTRICA"));

        // Option 01 with an IdGasto returns that expense's account. Here the option is passed
        // through opt() rather than as an OPCION text parameter.
        RowSet a = RunCommand(ExecText::proc(QStringLiteral("zebGetGastosCompra"))
                                  .opt(QStringLiteral("01"))
                                  .num(QStringLiteral("IdGasto"), 4));
        QCOMPARE(a.at(0, QStringLiteral("IdCuenta")).toString(), QStringLiteral("610102002"));
        // Expense 3 was stored with an empty account, so its IdCuenta reads back as an empty
        // string.
        RowSet none = RunCommand(ExecText::proc(QStringLiteral("zebGetGastosCompra"))
                                     .opt(QStringLiteral("01"))
                                     .num(QStringLiteral("IdGasto"), 3));
        QCOMPARE(none.at(0, QStringLiteral("IdCuenta")).toString(), QString());

        // The groups call returns the description first and the key second, and both seeded groups
        // come back.
        RowSet g = RunCommand(ExecText::proc(QStringLiteral("zebGetPagosGruposGastos")).opt(QStringLiteral("01")));
        QCOMPARE(g.columnNames(), (QStringList{"Descripcion", "IdGrupoGastos"}));
        QCOMPARE(g.size(), 2);
    }

    void saveCallRefusals_data()
    {
        // Each row is one save the procedure must refuse, with the exact message it must return.
        // Option A inserts and option B updates the row given by key, matching the options that
        // saveCommand uses in commandTexts. The cases cover a blank description, a description
        // already in use (matched regardless of case), and an account, group or book type missing
        // from its table.
        QTest::addColumn<QString>("option");
        QTest::addColumn<double>("key");
        QTest::addColumn<QString>("descripcion");
        QTest::addColumn<QString>("cuenta");
        QTest::addColumn<double>("grupo");
        QTest::addColumn<QString>("tipoLC");
        QTest::addColumn<QString>("error");
        QTest::newRow("blank description") << "A" << 0.0 << "  " << "" << 0.0 << "" << "DEBE INGRESAR UNA DESCRIPCION VALIDA";
        QTest::newRow("duplicate description") << "A" << 0.0 << "combustible" << "" << 0.0 << ""
                                               << "YA EXISTE UN GASTO CON ESA DESCRIPCION";
        QTest::newRow("unknown account") << "A" << 0.0 << "NUEVO" << "999" << 0.0 << "" << "LA CUENTA CONTABLE NO EXISTE";
        QTest::newRow("unknown group") << "A" << 0.0 << "NUEVO" << "" << 9.0 << "" << "EL GRUPO DE GASTOS NO EXISTE";
        QTest::newRow("unknown book type") << "A" << 0.0 << "NUEVO" << "" << 0.0 << "Z"
                                           << "EL TIPO DE LIBRO DE COMPRAS NO EXISTE";
        // Updating key 99, which is not seeded, is refused. Renaming expense 1 to expense 4's
        // description is refused even though the case differs.
        QTest::newRow("update of a missing expense") << "B" << 99.0 << "NUEVO" << "" << 0.0 << "" << "EL GASTO NO EXISTE";
        QTest::newRow("update to another's description") << "B" << 1.0 << "Combustible" << "" << 0.0 << ""
                                                         << "YA EXISTE UN GASTO CON ESA DESCRIPCION";
    }

    void saveCallRefusals()
    {
        QFETCH(QString, option);
        QFETCH(double, key);
        QFETCH(QString, descripcion);
        QFETCH(QString, cuenta);
        QFETCH(double, grupo);
        QFETCH(QString, tipoLC);
        QFETCH(QString, error);
        test::TestCompany co;
        seed(co);
        // A fingerprint of every row's key, description and account, taken before the call.
        // Comparing it afterwards shows that the refused call changed nothing.
        const QString before = co.scalar(QStringLiteral("SELECT group_concat(IdGasto || Descripcion || IdCuenta, '|') FROM Gastos"));
        // Parameters are appended one call at a time. IdGasto is sent only for an update.
        ExecText e = ExecText::proc(QStringLiteral("zebSetGastosCompra")).opt(option, QStringLiteral(" = "));
        if (option == QLatin1String("B")) e.num(QStringLiteral("IdGasto"), key, QStringLiteral(" = "));
        e.text(QStringLiteral("Descripcion"), descripcion).lead(QStringLiteral(","));
        e.text(QStringLiteral("Iniciales"), QStringLiteral("X")).lead(QStringLiteral(","));
        e.text(QStringLiteral("IdCuenta"), cuenta, QStringLiteral(" =")).lead(QStringLiteral(","));
        e.text(QStringLiteral("Tipo"), QStringLiteral("O")).lead(QStringLiteral(","));
        e.num(QStringLiteral("IdGrupoGastos"), grupo).lead(QStringLiteral(","));
        e.text(QStringLiteral("IdUsuario"), QStringLiteral("demo")).lead(QStringLiteral(","));
        e.text(QStringLiteral("TipoLC"), tipoLC).lead(QStringLiteral(","));
        RowSet rs = RunCommand(e);
        // The returned message must match the row's text exactly, upper case included.
        QCOMPARE(ErrorText(rs), error);
        QCOMPARE(co.scalar(QStringLiteral("SELECT group_concat(IdGasto || Descripcion || IdCuenta, '|') FROM Gastos")),
                 before);
    }

    // --- list window ------------------------------------------------------------

    void listOpensEmptyWithItsToolbar()
    {
        test::TestCompany co;
        seed(co);
        CloseAll guard;
        auto list = openList();
        QVERIFY(list);
        QCOMPARE(list->windowTitle(), QStringLiteral("Gastos"));
        // Only the header row is present, because opening the window lists nothing. Column 0 is a
        // blank leading column and column 1 holds the hidden key. Columns 2 to 4 show the expense,
        // the masked account code and the account name.
        QCOMPARE(list->vsData->rows(), 1);
        QCOMPARE(list->vsData->cols(), 5);
        QCOMPARE(list->vsData->textMatrix(0, 1), QStringLiteral("IdGasto"));
        QCOMPARE(list->vsData->textMatrix(0, 2), QStringLiteral("Gasto"));
        QCOMPARE(list->vsData->textMatrix(0, 3), QStringLiteral("Cuenta"));
        QCOMPARE(list->vsData->textMatrix(0, 4), QStringLiteral("Descripcion"));
        QVERIFY(list->vsData->colHidden(1));
        QVERIFY(!list->vsData->colHidden(2));
        QCOMPARE(list->Consulta->objectName(), QStringLiteral("Consulta"));
        QCOMPARE(list->Consulta->maxLength(), 100);

        // The toolbar actions are read in order by object name. These names are the keys that
        // tool() takes elsewhere in these tests: N opens a new record, M modifies, X exports and S
        // exits.
        auto* bar = list->findChild<QToolBar*>(QStringLiteral("Toolbar1"));
        QVERIFY(bar);
        QStringList keys, captions, tips;
        for (QAction* a : bar->actions()) {
            keys << a->objectName();
            captions << a->text();
            tips << a->toolTip();
        }
        QCOMPARE(keys, (QStringList{"N", "M", "X", "S"}));
        QCOMPARE(captions, (QStringList{"Nuevo", "Modificar", "Excel", "Salir"}));
        QCOMPARE(tips, (QStringList{"Agregar Rango", "Modificar Rango", "Exportar a Excel", "Menu Principal"}));
    }

    void searchFillsTheGrid()
    {
        test::TestCompany co;
        seed(co);
        CloseAll guard;
        auto list = openList();
        QVERIFY(list);
        list->Consulta->setFocus();
        // The letter e occurs in all four descriptions, so all four rows show, ordered by
        // description.
        QTest::keyClicks(list->Consulta, QStringLiteral("e"));
        QTest::keyClick(list->Consulta, Qt::Key_Return);
        QCOMPARE(column(list->vsData, 1), (QStringList{"4", "3", "1", "2"}));
        QCOMPARE(column(list->vsData, 2),
                 (QStringList{"COMBUSTIBLE", "DESCUENTO 10% PRONTO PAGO", "ENERGÍA ELÉCTRICA", "TELEFONO O'BRIEN"}));
        // The code poured into the mask; an expense without account shows none.
        QCOMPARE(column(list->vsData, 3),
                 (QStringList{"6-1-01-02-002", "", "6-1-01-01-001", "6-1-01-01-002"}));
        // Expense 3 has no account, so both account columns in its row are blank.
        QCOMPARE(column(list->vsData, 4),
                 (QStringList{"COMBUSTIBLES Y LUBRICANTES", "", "ENERGIA ELECTRICA", "TELEFONIA E INTERNET"}));
        QVERIFY(list->vsData->colHidden(1));
        // Column 0 stays empty on data rows.
        QCOMPARE(list->vsData->textMatrix(1, 0), QString());

        // A second search replaces the list.
        search(list, QStringLiteral("energía"));
        QCOMPARE(column(list->vsData, 1), (QStringList{"1"}));
    }

    void searchTextsNeverFail_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("ids");
        // Each text must run without any error dialog, whether it holds quotes, a percent sign or
        // accented capitals.
        QTest::newRow("empty") << QString() << QStringList{"4", "3", "1", "2"};
        QTest::newRow("quote") << QStringLiteral("O'BRIEN") << QStringList{"2"};
        QTest::newRow("percent") << QStringLiteral("10%") << QStringList{"3"};
        QTest::newRow("accents") << QStringLiteral("ÉLÉCTRICA") << QStringList{"1"};
        // Text shaped like SQL is matched as plain text and finds nothing. The row count checked
        // after the search shows the table still has its four rows.
        QTest::newRow("no match") << QStringLiteral("'; DROP TABLE Gastos; --") << QStringList{};
    }

    void searchTextsNeverFail()
    {
        QFETCH(QString, text);
        QFETCH(QStringList, ids);
        test::TestCompany co;
        seed(co);
        test::Screens screens;
        ScriptedDialogs& dlg = screens.dialogs;
        auto list = openList();
        QVERIFY(list);
        search(list, text);
        // No dialog at all means the query did not fail for this text.
        QCOMPARE(dlg.shown.size(), 0);
        QCOMPARE(column(list->vsData, 1), ids);
        QCOMPARE(co.scalar(QStringLiteral("SELECT count(*) FROM Gastos")), QStringLiteral("4"));
    }

    void downAndEscMoveBetweenSearchAndList()
    {
        test::TestCompany co;
        seed(co);
        CloseAll guard;
        auto list = openList();
        QVERIFY(list);
        list->Consulta->setFocus();
        search(list, QStringLiteral("zzz"));
        // With an empty result, Down leaves the focus in the search box because there is no row to
        // move to.
        QTest::keyClick(list->Consulta, Qt::Key_Down);
        QCOMPARE(QApplication::focusWidget(), list->Consulta);

        search(list, QString());
        // Once rows are listed, Down moves into the grid and Escape brings the focus back to the
        // search box.
        QTest::keyClick(list->Consulta, Qt::Key_Down);
        QCOMPARE(QApplication::focusWidget(), list->vsData);
        QTest::keyClick(list->vsData, Qt::Key_Escape);
        QCOMPARE(QApplication::focusWidget(), list->Consulta);
    }

    void newHandsOverAnEmptyRecord()
    {
        test::TestCompany co;
        seed(co);
        CloseAll guard;
        auto list = openList();
        QVERIFY(list);
        auto edit = openEdit(list);
        QVERIFY(edit);
        QVERIFY(edit->isNewRecord());
        // The list stays disabled while the edit window is open and is enabled again when it
        // closes, as the end of this test checks.
        QVERIFY(!list->isEnabled());
        QCOMPARE(edit->windowTitle(), QStringLiteral("Catalogo de Gastos"));
        // A new record shows the placeholder Auto.. in the read-only key field. The server assigns
        // the key on insert; saveInsertsANewExpense finds 5 after the four seeded rows.
        QCOMPARE(edit->IdGasto->text(), QStringLiteral("Auto.."));
        QVERIFY(edit->IdGasto->isReadOnly());
        QCOMPARE(edit->Descripcion->text(), QString());
        QCOMPARE(edit->IdCuenta->mask(), QString::fromLatin1(kMask));
        // Both combos are filled on opening, from the two seeded groups and the two book types,
        // and nothing is selected: the group tag is empty.
        QCOMPARE(edit->IdGrupoGastos->rowCount(), 2);
        QCOMPARE(edit->TipoLC->rowCount(), 2);
        QCOMPARE(edit->IdGrupoGastos->tag(), QString());
        // The audit labels stay blank for a record that has not been saved.
        for (const char* name : {"IdUsuarioCrea", "FechaCrea", "IdUsuarioModifica", "FechaModifica"})
            QCOMPARE(edit->findChild<QLabel*>(QString::fromLatin1(name))->text(), QString());
        QCOMPARE(QApplication::focusWidget(), edit->Descripcion);

        // Typing is upper-cased; the code field takes nothing.
        QTest::keyClicks(edit->Descripcion, QStringLiteral("agua "));
        // The Ñ key is sent together with its text, so upper-casing is checked on a non-ASCII
        // letter as well.
        QTest::sendKeyEvent(QTest::Click, edit->Descripcion, Qt::Key_Ntilde, QStringLiteral("ñ"), Qt::NoModifier);
        QCOMPARE(edit->Descripcion->text(), QStringLiteral("AGUA Ñ"));
        // Keys typed into the read-only key field change nothing.
        QTest::keyClicks(edit->IdGasto, QStringLiteral("12"));
        QCOMPARE(edit->IdGasto->text(), QStringLiteral("Auto.."));

        // "Salir" closes it and gives the list back.
        QTest::mouseClick(edit->findChild<QPushButton*>(QStringLiteral("btRegresar")), Qt::LeftButton);
        // The QPointer clears only once the window is destroyed, which happens after the click
        // returns, hence the retrying check.
        QTRY_VERIFY(!edit);
        QVERIFY(list->isEnabled());
        QVERIFY(list->editWindow() == nullptr);
    }

    void modifyLoadsTheRecord()
    {
        test::TestCompany co;
        seed(co);
        CloseAll guard;
        auto list = openList();
        QVERIFY(list);
        auto edit = openEdit(list, QStringLiteral("1"));
        QVERIFY(edit);
        QVERIFY(!edit->isNewRecord());
        QVERIFY(!list->isEnabled());
        QCOMPARE(edit->IdGasto->text(), QStringLiteral("1"));
        QCOMPARE(edit->Descripcion->text(), QStringLiteral("ENERGÍA ELÉCTRICA"));
        QCOMPARE(edit->Iniciales->text(), QStringLiteral("EE"));
        // A checked chkTipo stands for a stored Tipo of P and an unchecked one for O. Saves write
        // P or O from it in the same way, as the insert and update tests show.
        QVERIFY(edit->chkTipo->isChecked());
        // Combo tags hold the stored keys (group 1, book type S), while the visible text is the
        // matching description.
        QCOMPARE(edit->IdGrupoGastos->tag(), QStringLiteral("1"));
        QCOMPARE(edit->IdGrupoGastos->currentText(), QStringLiteral("SERVICIOS BASICOS"));
        // value() gives the raw account code and text() gives the same code poured into kMask. The
        // account's name goes to lblCuenta.
        QCOMPARE(edit->IdCuenta->value(), QStringLiteral("610101001"));
        QCOMPARE(edit->IdCuenta->text(), QStringLiteral("6-1-01-01-001"));
        QCOMPARE(edit->lblCuenta->text(), QStringLiteral("ENERGIA ELECTRICA"));
        QCOMPARE(edit->TipoLC->tag(), QStringLiteral("S"));
        QCOMPARE(edit->TipoLC->currentText(), QStringLiteral("SERVICIOS"));
        auto label = [&](const char* n) { return edit->findChild<QLabel*>(QString::fromLatin1(n))->text(); };
        QCOMPARE(label("IdUsuarioCrea"), QStringLiteral("ana"));
        // The creation time is shown as day, abbreviated month, year and a 12-hour clock. A
        // modifier and modification time that are NULL both show N/A.
        QCOMPARE(label("FechaCrea"), QStringLiteral("05-Mar-2023 02:05:09 PM"));
        QCOMPARE(label("IdUsuarioModifica"), QStringLiteral("N/A"));
        QCOMPARE(label("FechaModifica"), QStringLiteral("N/A"));
    }

    void modifyOfAnExpenseWithoutGroupOrAccount()
    {
        test::TestCompany co;
        seed(co);
        CloseAll guard;
        auto list = openList();
        QVERIFY(list);
        auto edit = openEdit(list, QStringLiteral("3"));
        QVERIFY(edit);
        QVERIFY(!edit->chkTipo->isChecked());
        // Group 0 has no entry in the combo, so the tag keeps 0 with no row selected. The empty
        // account and book type load as empty.
        QCOMPARE(edit->IdGrupoGastos->tag(), QStringLiteral("0"));
        QCOMPARE(edit->IdGrupoGastos->currentIndex(), -1);
        QCOMPARE(edit->IdCuenta->value(), QString());
        QCOMPARE(edit->TipoLC->tag(), QString());
        auto label = [&](const char* n) { return edit->findChild<QLabel*>(QString::fromLatin1(n))->text(); };
        QCOMPARE(label("FechaCrea"), QStringLiteral("10-Jan-2023 09:00:00 AM"));
    }

    void modifyNeedsADataRow()
    {
        test::TestCompany co;
        seed(co);
        test::Screens screens;
        ScriptedDialogs& dlg = screens.dialogs;
        auto list = openList();
        QVERIFY(list);
        // With only the header row, Modify opens nothing and the list stays enabled. The same
        // holds after a search that matches nothing.
        list->tool(QStringLiteral("M"))->trigger();
        QVERIFY(!list->editWindow());
        QVERIFY(list->isEnabled());

        search(list, QStringLiteral("zzz"));
        list->tool(QStringLiteral("M"))->trigger();
        QVERIFY(!list->editWindow());

        // After an export the header row is current: nothing to modify.
        {
            test::TestSpreadsheet desktop;
            search(list, QString());
            list->tool(QStringLiteral("X"))->trigger();
        }
        QCOMPARE(list->vsData->row(), 0);
        list->tool(QStringLiteral("M"))->trigger();
        QVERIFY(!list->editWindow());
        QVERIFY(list->isEnabled());
    }

    void doubleClickModifies()
    {
        test::TestCompany co;
        seed(co);
        CloseAll guard;
        auto list = openList();
        QVERIFY(list);
        search(list, QStringLiteral("telefono"));
        // Double-clicking a data cell of the telefono result opens the edit window on that row's
        // key, 2.
        const QRect cell = list->vsData->cellRect(1, 2);
        QVERIFY(!cell.isEmpty());
        QTest::mouseDClick(list->vsData->viewport(), Qt::LeftButton, {}, cell.center());
        auto* edit = qobject_cast<frmCat_GastosData*>(list->editWindow());
        QVERIFY(edit);
        QCOMPARE(edit->IdGasto->text(), QStringLiteral("2"));
    }

    void saveRefusesABlankDescription_data()
    {
        // Both an empty and an all-blank description are refused, and nothing is inserted.
        QTest::addColumn<QString>("typed");
        QTest::newRow("empty") << QString();
        QTest::newRow("blanks") << QStringLiteral("    ");
    }

    void saveRefusesABlankDescription()
    {
        QFETCH(QString, typed);
        test::TestCompany co;
        seed(co);
        test::Screens screens;
        ScriptedDialogs& dlg = screens.dialogs;
        auto list = openList();
        QVERIFY(list);
        auto edit = openEdit(list);
        QVERIFY(edit);
        edit->Descripcion->setText(typed);
        QTest::mouseClick(edit->findChild<QPushButton*>(QStringLiteral("btActualizar")), Qt::LeftButton);
        QCOMPARE(dlg.messages(), QStringList{"DEBE INGRESAR UNA DESCRIPCION VALIDA"});
        // This refusal is titled ERROR in capitals with an Information icon, unlike the Error
        // title the server refusals show in later tests.
        QCOMPARE(dlg.lastTitle(), QStringLiteral("ERROR"));
        QCOMPARE(dlg.shown.first().icon, UserDialogs::Icon::Information);
        QVERIFY(edit);
        QVERIFY(edit->isVisible());
        QCOMPARE(co.scalar(QStringLiteral("SELECT count(*) FROM Gastos")), QStringLiteral("4"));
    }

    void saveInsertsANewExpense_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("tick");
        QTest::addColumn<int>("groupRow");
        QTest::addColumn<int>("bookRow");
        QTest::addColumn<QString>("account");
        QTest::addColumn<QString>("stored");   // Descripcion|Tipo|IdGrupoGastos|IdCuenta|TipoLC
        // The first row checks trimming, the P that the ticked box gives, and the entry that row 1
        // of each combo stores. Row 1 is group 2, because VEHICULOS sorts after SERVICIOS BASICOS,
        // and book type S, because SERVICIOS has Orden 2.
        QTest::newRow("trimmed, ticked, group and book") << QStringLiteral("  AGUA POTABLE  ") << true << 1 << 1
                                                         << QStringLiteral("610101001")
                                                         << QStringLiteral("AGUA POTABLE|P|2|610101001|S");
        // With nothing selected, the group is saved as 0 and the book type and account as empty
        // strings, and the unticked box gives O.
        QTest::newRow("no group, no book, no account") << QStringLiteral("FLETES") << false << -1 << -1 << QString()
                                                       << QStringLiteral("FLETES|O|0||");
    }

    void saveInsertsANewExpense()
    {
        QFETCH(QString, typed);
        QFETCH(bool, tick);
        QFETCH(int, groupRow);
        QFETCH(int, bookRow);
        QFETCH(QString, account);
        QFETCH(QString, stored);
        test::TestCompany co;
        seed(co);
        test::Screens screens;
        ScriptedDialogs& dlg = screens.dialogs;
        auto list = openList();
        QVERIFY(list);
        // The zzz search leaves the grid with only its header. After the save, the row count then
        // shows whether the list reran its own search or listed everything.
        search(list, QStringLiteral("zzz"));
        auto edit = openEdit(list);
        QVERIFY(edit);
        edit->Descripcion->setText(typed);
        edit->Iniciales->setText(QStringLiteral("AP"));
        edit->chkTipo->setChecked(tick);
        if (groupRow >= 0) edit->IdGrupoGastos->selectRow(groupRow);   // groups by name: SERVICIOS, VEHICULOS
        if (bookRow >= 0) edit->TipoLC->selectRow(bookRow);
        edit->IdCuenta->setValue(account);
        QTest::mouseClick(edit->findChild<QPushButton*>(QStringLiteral("btActualizar")), Qt::LeftButton);
        QCOMPARE(dlg.shown.size(), 0);
        QTRY_VERIFY(!edit);
        // The new expense gets key 5, the next after the four seeded rows.
        QCOMPARE(co.scalar(QStringLiteral("SELECT Descripcion || '|' || Tipo || '|' || IdGrupoGastos || '|' || "
                                          "IdCuenta || '|' || TipoLC FROM Gastos WHERE IdGasto = 5")),
                 stored);
        QCOMPARE(dbValue(co, QStringLiteral("IdUsuarioCrea"), QStringLiteral("IdGasto = 5")), QStringLiteral("demo"));
        // Only the presence of the creation time is checked, since it takes the clock at save
        // time.
        QVERIFY(!dbValue(co, QStringLiteral("FechaCrea"), QStringLiteral("IdGasto = 5")).isEmpty());
        QCOMPARE(dbValue(co, QStringLiteral("Iniciales"), QStringLiteral("IdGasto = 5")), QStringLiteral("AP"));
        // The list is reloaded with its own search text, then enabled again.
        QCOMPARE(list->vsData->rows(), 1);
        QVERIFY(list->isEnabled());
    }

    void saveShowsTheTrimmedDescription()
    {
        test::TestCompany co;
        seed(co);
        test::Screens screens;
        ScriptedDialogs& dlg = screens.dialogs;
        auto list = openList();
        QVERIFY(list);
        auto edit = openEdit(list);
        QVERIFY(edit);
        // Refused by the server (same description as another), so the window stays.
        edit->Descripcion->setText(QStringLiteral("  COMBUSTIBLE "));
        QTest::mouseClick(edit->findChild<QPushButton*>(QStringLiteral("btActualizar")), Qt::LeftButton);
        // After the save attempt the field shows the trimmed text, even though the save was
        // refused.
        QCOMPARE(edit->Descripcion->text(), QStringLiteral("COMBUSTIBLE"));
    }

    void saveUpdatesAnExpense()
    {
        test::TestCompany co;
        seed(co);
        test::Screens screens;
        ScriptedDialogs& dlg = screens.dialogs;
        auto list = openList();
        QVERIFY(list);
        // The list is filtered by energia. After the update it is searched again with that text,
        // and only the new description appears.
        search(list, QStringLiteral("energia"));
        auto edit = openEdit(list, QStringLiteral("1"));
        QVERIFY(edit);
        edit->chkTipo->setChecked(false);
        edit->Descripcion->setText(QStringLiteral("ENERGIA ELECTRICA OFICINAS"));
        QTest::mouseClick(edit->findChild<QPushButton*>(QStringLiteral("btActualizar")), Qt::LeftButton);
        QCOMPARE(dlg.shown.size(), 0);
        QTRY_VERIFY(!edit);
        QCOMPARE(co.scalar(QStringLiteral("SELECT Descripcion || '|' || Tipo || '|' || IdGrupoGastos || '|' || "
                                          "IdCuenta || '|' || TipoLC FROM Gastos WHERE IdGasto = 1")),
                 QStringLiteral("ENERGIA ELECTRICA OFICINAS|O|1|610101001|S"));
        // An update records the modifying user and leaves the creator as it was.
        QCOMPARE(dbValue(co, QStringLiteral("IdUsuarioModifica"), QStringLiteral("IdGasto = 1")), QStringLiteral("demo"));
        QCOMPARE(dbValue(co, QStringLiteral("IdUsuarioCrea"), QStringLiteral("IdGasto = 1")), QStringLiteral("ana"));
        QCOMPARE(co.scalar(QStringLiteral("SELECT count(*) FROM Gastos")), QStringLiteral("4"));
        QCOMPARE(column(list->vsData, 2), (QStringList{"ENERGIA ELECTRICA OFICINAS"}));
        QVERIFY(list->isEnabled());
    }

    void serverRefusalKeepsTheWindow()
    {
        test::TestCompany co;
        seed(co);
        test::Screens screens;
        ScriptedDialogs& dlg = screens.dialogs;
        auto list = openList();
        QVERIFY(list);
        search(list, QString());
        auto edit = openEdit(list, QStringLiteral("2"));
        QVERIFY(edit);
        // The lower-case text collides with COMBUSTIBLE on the server. The window keeps what was
        // typed, case included, and the list stays disabled and unchanged.
        edit->Descripcion->setText(QStringLiteral("combustible"));
        edit->Iniciales->setText(QStringLiteral("XX"));
        QTest::mouseClick(edit->findChild<QPushButton*>(QStringLiteral("btActualizar")), Qt::LeftButton);
        QCOMPARE(dlg.messages(), QStringList{"YA EXISTE UN GASTO CON ESA DESCRIPCION"});
        // Server refusals carry the title Error, while the blank-description check uses ERROR.
        QCOMPARE(dlg.lastTitle(), QStringLiteral("Error"));
        QVERIFY(edit && edit->isVisible());
        QCOMPARE(edit->Descripcion->text(), QStringLiteral("combustible"));
        QCOMPARE(edit->Iniciales->text(), QStringLiteral("XX"));
        QVERIFY(!list->isEnabled());
        QCOMPARE(column(list->vsData, 1), (QStringList{"4", "3", "1", "2"}));
        QCOMPARE(dbValue(co, QStringLiteral("Descripcion"), QStringLiteral("IdGasto = 2")),
                 QStringLiteral("TELEFONO O'BRIEN"));
    }

    void unknownAccountIsRefusedAtSave()
    {
        test::TestCompany co;
        seed(co);
        test::Screens screens;
        ScriptedDialogs& dlg = screens.dialogs;
        auto list = openList();
        QVERIFY(list);
        auto edit = openEdit(list, QStringLiteral("4"));
        QVERIFY(edit);
        // 999 is not in ContaCuentas.
        edit->IdCuenta->setValue(QStringLiteral("999"));
        QTest::mouseClick(edit->findChild<QPushButton*>(QStringLiteral("btActualizar")), Qt::LeftButton);
        QCOMPARE(dlg.messages(), QStringList{"LA CUENTA CONTABLE NO EXISTE"});
        QCOMPARE(dlg.lastTitle(), QStringLiteral("Error"));
        QVERIFY(edit && edit->isVisible());
        QCOMPARE(edit->IdCuenta->value(), QStringLiteral("999"));
        // Three digits fill only the first three slots of the mask and leave the rest empty, which
        // gives 9-9-9--.
        QCOMPARE(edit->IdCuenta->text(), QStringLiteral("9-9-9--"));
        // After the refusal the focus is put back in the account field.
        QCOMPARE(QApplication::focusWidget(), edit->IdCuenta);
        QCOMPARE(dbValue(co, QStringLiteral("IdCuenta"), QStringLiteral("IdGasto = 4")), QStringLiteral("610102002"));
        QVERIFY(dbValue(co, QStringLiteral("IdUsuarioModifica"), QStringLiteral("IdGasto = 4")).isEmpty());

        // An emptied account is accepted.
        dlg.clear();
        edit->IdCuenta->setValue(QString());
        QTest::mouseClick(edit->findChild<QPushButton*>(QStringLiteral("btActualizar")), Qt::LeftButton);
        QCOMPARE(dlg.shown.size(), 0);
        QTRY_VERIFY(!edit);
        // An empty account is stored as an empty string and passes the existence check.
        QCOMPARE(dbValue(co, QStringLiteral("IdCuenta"), QStringLiteral("IdGasto = 4")), QString());
    }

    void accountCheckWhenLeavingTheField()
    {
        test::TestCompany co;
        seed(co);
        test::Screens screens;
        ScriptedDialogs& dlg = screens.dialogs;
        auto list = openList();
        QVERIFY(list);
        auto edit = openEdit(list);
        QVERIFY(edit);
        edit->IdCuenta->setFocus();
        QCOMPARE(QApplication::focusWidget(), edit->IdCuenta);
        // Typed digits land in value() as a bare code, without the mask separators.
        QTest::keyClicks(edit->IdCuenta, QStringLiteral("999"));
        QCOMPARE(edit->IdCuenta->value(), QStringLiteral("999"));

        // Tab and Enter cannot leave it; the code stays as typed.
        QTest::keyClick(edit->IdCuenta, Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), edit->IdCuenta);
        QTRY_COMPARE(dlg.messages(), QStringList{"LA CUENTA CONTABLE NO EXISTE"});
        QCOMPARE(dlg.lastTitle(), QStringLiteral("Error"));
        // The bad code is kept and no account name is shown.
        QCOMPARE(edit->IdCuenta->value(), QStringLiteral("999"));
        QCOMPARE(edit->lblCuenta->text(), QString());
        QTest::keyClick(edit->IdCuenta, Qt::Key_Return);
        QCOMPARE(QApplication::focusWidget(), edit->IdCuenta);

        // Nor the mouse: the click on "Grabar" is dropped, nothing is saved.
        QTRY_COMPARE(dlg.shown.size(), 2);
        edit->Descripcion->setText(QStringLiteral("NUEVO GASTO"));
        QTest::mouseClick(edit->findChild<QPushButton*>(QStringLiteral("btActualizar")), Qt::LeftButton);
        QCOMPARE(QApplication::focusWidget(), edit->IdCuenta);
        // The click brings a third message and no insert. The short wait then shows that no
        // further message follows the click.
        QTRY_COMPARE(dlg.shown.size(), 3);
        QTest::qWait(20);
        QCOMPARE(dlg.shown.size(), 3);
        QCOMPARE(co.scalar(QStringLiteral("SELECT count(*) FROM Gastos")), QStringLiteral("4"));
        QVERIFY(edit);

        // A code of the chart: its name shows and the focus moves on.
        edit->IdCuenta->setValue(QStringLiteral("610101002"));
        QTest::keyClick(edit->IdCuenta, Qt::Key_Tab);
        QCOMPARE(edit->lblCuenta->text(), QStringLiteral("TELEFONIA E INTERNET"));
        QCOMPARE(QApplication::focusWidget(), edit->TipoLC);

        // "Salir" is always reachable.
        edit->IdCuenta->setFocus();
        // An unknown code left in the field does not block closing, and closing shows no message.
        edit->IdCuenta->setValue(QStringLiteral("888"));
        dlg.clear();
        QTest::mouseClick(edit->findChild<QPushButton*>(QStringLiteral("btRegresar")), Qt::LeftButton);
        QTRY_VERIFY(!edit);
        QCOMPARE(dlg.shown.size(), 0);
        QVERIFY(list->isEnabled());
    }

    void emptyAccountLeavesFreely()
    {
        test::TestCompany co;
        seed(co);
        test::Screens screens;
        ScriptedDialogs& dlg = screens.dialogs;
        auto list = openList();
        QVERIFY(list);
        auto edit = openEdit(list);
        QVERIFY(edit);
        edit->IdCuenta->setFocus();
        // With nothing in the field, Return moves on to TipoLC with no check message, even after a
        // short wait.
        QTest::keyClick(edit->IdCuenta, Qt::Key_Return);
        QCOMPARE(QApplication::focusWidget(), edit->TipoLC);
        QTest::qWait(10);
        QCOMPARE(dlg.shown.size(), 0);
    }

    void f1OpensTheAccountPicker()
    {
        test::TestCompany co;
        seed(co);
        CloseAll guard;
        QPointer<KeloWindow> picker;
        LookupHandOver handed;
        // Registers its own zCuentasConta factory. The factory copies the hand-over arguments it
        // receives and returns a bare window, so the test can check what the edit window passed.
        WindowRegistry::add(QStringLiteral("zCuentasConta"), [&picker, &handed](const WindowRegistry::Args& args) {
            if (const auto* h = std::any_cast<LookupHandOver>(&args)) handed = *h;
            picker = new KeloWindow;
            picker->setObjectName(QStringLiteral("zCuentasConta"));
            return picker.data();
        });
        auto list = openList();
        QVERIFY(list);
        auto edit = openEdit(list);
        QVERIFY(edit);
        edit->IdCuenta->setFocus();
        QTest::keyClick(edit->IdCuenta, Qt::Key_F1);
        QVERIFY(picker);
        QVERIFY(picker->isVisible());
        // The hand-over carries account kind 1, mode code MED, the edit window as caller and
        // IdCuenta as the field to fill.
        QCOMPARE(static_cast<int>(handed.AccountKind), 1);
        QCOMPARE(lookupModeCode(handed.Mode), QStringLiteral("MED"));
        QCOMPARE(handed.LookupCaller.data(), static_cast<QWidget*>(edit.data()));
        QCOMPARE(handed.LookupAccountTarget.data(), static_cast<QWidget*>(edit->IdCuenta));
        // The edit window stays enabled while the picker is open.
        QVERIFY(edit->isEnabled());

        // The picker writes through the field's own value.
        edit->IdCuenta->setValue(QStringLiteral("6-1-01-01-002"));
        // setValue accepts the masked form and strips the separators, so 6-1-01-01-002 becomes
        // 610101002.
        QCOMPARE(edit->IdCuenta->value(), QStringLiteral("610101002"));
        picker->close();
        QTRY_VERIFY(!picker);

        // A double-click opens it too.
        QTest::mouseDClick(edit->IdCuenta, Qt::LeftButton);
        QVERIFY(picker);
    }

    // A picker that is not there opens nothing, and the user is told.
    void f1WithoutPickerOpensNothingAndSaysSo()
    {
        test::TestCompany co;
        seed(co);
        test::Screens screens;
        ScriptedDialogs& dlg = screens.dialogs;
        // Only the list is registered, which overrides what init() set up, so no zCuentasConta
        // window can be created.
        WindowRegistry::clear();
        WindowRegistry::add(QStringLiteral("frmCat_GastosCon"), [] { return new frmCat_GastosCon; });
        auto list = openList();
        QVERIFY(list);
        auto edit = openEdit(list);
        QVERIFY(edit);
        // Counting top-level widgets before and after shows that F1 created no window.
        const int before = QApplication::topLevelWidgets().size();
        edit->IdCuenta->setFocus();
        QTest::keyClick(edit->IdCuenta, Qt::Key_F1);
        QCOMPARE(QApplication::topLevelWidgets().size(), before);
        QCOMPARE(dlg.messages(), QStringList{QStringLiteral("No se encontro la ventana \"zCuentasConta\".")});
        QVERIFY(edit->isEnabled());
    }

    void commandTexts()
    {
        test::TestCompany co;
        seed(co);
        CloseAll guard;
        auto list = openList();
        QVERIFY(list);
        list->Consulta->setText(QStringLiteral("O'BRIEN"));
        // The list command carries option 04 and the search text.
        QCOMPARE(test::sent(list->listCommand()),
                 test::SentCall("zebGetGastosCompra", {{"OPCION", "04"}, {"Consulta", "O'BRIEN"}}));
        // The value travels bound, exactly as typed.
        QCOMPARE(list->listCommand().param(QStringLiteral("Consulta"))->toString(), QStringLiteral("O'BRIEN"));

        auto edit = openEdit(list, QStringLiteral("2"));
        QVERIFY(edit);
        // The edit window loads its record with option C and the key.
        QCOMPARE(test::sent(edit->recordCommand()), test::SentCall("zebGetGastosCompra", "C", {{"IdGasto", 2}}));
        edit->Descripcion->setText(QStringLiteral("TELEFONO"));
        // A modify save uses option B and sends every field, including those left as loaded:
        // initials, account, group and book type.
        QCOMPARE(test::sent(edit->saveCommand()),
                 test::SentCall("zebSetGastosCompra", "B", {{"IdGasto", 2}, {"Descripcion", "TELEFONO"},
                                                            {"Iniciales", "TEL"}, {"IdCuenta", "610101002"},
                                                            {"Tipo", "O"}, {"IdGrupoGastos", 1}, {"IdUsuario", "demo"},
                                                            {"TipoLC", "S"}}));
        edit->close();
        QTRY_VERIFY(!edit);

        auto fresh = openEdit(list);
        QVERIFY(fresh);
        fresh->Descripcion->setText(QStringLiteral("AGUA"));
        // A new-record save uses option A with no IdGasto. It sends defaults: empty texts, group
        // 0, and Tipo O from the unticked box.
        QCOMPARE(test::sent(fresh->saveCommand()),
                 test::SentCall("zebSetGastosCompra", "A", {{"Descripcion", "AGUA"}, {"Iniciales", ""},
                                                            {"IdCuenta", ""}, {"Tipo", "O"}, {"IdGrupoGastos", 0},
                                                            {"IdUsuario", "demo"}, {"TipoLC", ""}}));
    }

    void recordLoadsOnce()
    {
        test::TestCompany co;
        seed(co);
        CloseAll guard;
        auto list = openList();
        QVERIFY(list);
        auto edit = openEdit(list, QStringLiteral("4"));
        QVERIFY(edit);
        QVERIFY(edit->recordLoaded());
        edit->Descripcion->setText(QStringLiteral("TYPED"));
        // The row changes in the database while the edit window holds the typed text.
        co.sql(QStringLiteral("UPDATE Gastos SET Descripcion = 'CHANGED' WHERE IdGasto = 4"));

        // Activating another widget and then the edit window again must not reload the record. The
        // typed text survives and the database change does not appear.
        QWidget other;
        QVERIFY(showActive(&other));
        QVERIFY(showActive(edit));
        QCOMPARE(edit->Descripcion->text(), QStringLiteral("TYPED"));
    }

    void removedRecordClosesTheEditWindow()
    {
        test::TestCompany co;
        seed(co);
        test::Screens screens;
        ScriptedDialogs& dlg = screens.dialogs;
        auto list = openList();
        QVERIFY(list);
        search(list, QString());
        // The row is deleted after the list showed it. Row 1 is the deleted expense 4, since
        // COMBUSTIBLE sorts first.
        co.sql(QStringLiteral("DELETE FROM Gastos WHERE IdGasto = 4"));
        list->vsData->setRow(1);
        list->tool(QStringLiteral("M"))->trigger();
        // Modify reports the missing record, then the edit window closes again and hands the list
        // back.
        QCOMPARE(dlg.messages(), QStringList{"EL REGISTRO NO EXISTE, PUDO HABER SIDO ELIMINADO"});
        QTRY_VERIFY(!list->editWindow());
        QTRY_VERIFY(list->isEnabled());
    }

    void exportPastesTheWholeGrid()
    {
        test::TestCompany co;
        seed(co);
        test::Screens screens;
        ScriptedDialogs& dlg = screens.dialogs;
        test::TestSpreadsheet desktop;
        const QStringList& opened = desktop.opened;
        auto list = openList();
        QVERIFY(list);
        // Searching by the masked account prefix leaves expenses 1 and 2.
        search(list, QStringLiteral("6-1-01-01"));
        list->tool(QStringLiteral("X"))->trigger();
        QCOMPARE(dlg.shown.size(), 0);
        QCOMPARE(opened.size(), 1);
        // The spreadsheet file must exist on disk. The test removes it at the end.
        QVERIFY(QFileInfo::exists(opened.first()));
        const QString expected = QStringLiteral("\tIdGasto\tGasto\tCuenta\tDescripcion\n"
                                                "\t1\tENERGÍA ELÉCTRICA\t6-1-01-01-001\tENERGIA ELECTRICA\n"
                                                "\t2\tTELEFONO O'BRIEN\t6-1-01-01-002\tTELEFONIA E INTERNET");
        // The clipboard holds the whole grid as tab-separated text, header included, and the
        // hidden key column is exported too. The blank column 0 gives each line a leading tab and
        // five fields.
        QCOMPARE(QApplication::clipboard()->text(), expected);
        for (const QString& line : expected.split(u'\n')) QCOMPARE(line.split(u'\t').size(), 5);
        // After the export the header row is current.
        QCOMPARE(list->vsData->row(), 0);
        QVERIFY(list->isEnabled());
        QFile::remove(opened.first());
    }

    void closingTheListShowsTheMenu()
    {
        test::TestCompany co;
        seed(co);
        CloseAll guard;
        // A plain widget plays the menu. It is shown once and then hidden, so the test can see the
        // list bring it back.
        QWidget menu;
        QVERIFY(showActive(&menu));
        menu.hide();
        // The menu code AC01 opens the expense list, as the cast that follows confirms.
        QPointer<KeloWindow> w = OpenMenuScreen(QStringLiteral("AC01"), &menu);
        QVERIFY(w);
        QVERIFY(qobject_cast<frmCat_GastosCon*>(w.data()));
        QSignalSpy closed(w.data(), &KeloWindow::closed);
        // Salir emits closed once and shows the menu again, and the window is then destroyed.
        qobject_cast<frmCat_GastosCon*>(w.data())->tool(QStringLiteral("S"))->trigger();
        QCOMPARE(closed.size(), 1);
        QVERIFY(menu.isVisible());
        QTRY_VERIFY(!w);
    }
};

// Expands to the main function of this suite's test executable.
KELO_TEST_MAIN(TestExpenses)
#include "test_expenses.moc"
