/*
 * Qt Test cases that drive the payables document-cancellation window against a seeded test
 * company. Each case builds a fresh TestCompany, seeds it and opens the window. It sets the
 * criteria through choose, then clicks the search, delete, change-due-date or print-entry buttons.
 * It then checks three things: the grid's cells, the messages captured by ScriptedDialogs, and the
 * database rows read back with scalar queries. One case calls the server procedure directly,
 * without any window.
 */
#include "payables/PayablesWindows.h"
#include "payables/frmMov_AnulacionDocumentos.h"
#include "platform/reporting/ReportPreview.h"
#include "platform/ui/UserDialogs.h"
#include "platform/ui/WindowRegistry.h"
#include "platform/widgets/FlexGrid.h"
#include "shell/MenuTable.h"
#include "shell/shared/ControlText.h"
#include "shell/shared/DataAccess.h"
#include "shell/shared/LoginState.h"
#include "support/SentCall.h"
#include "support/TestCompany.h"
#include "support/TestMain.h"
#include "support/Screen.h"
#include <QApplication>
#include <QDateEdit>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>

using namespace kelo;

namespace {

using test::column;
using test::rowOf;
using test::shownWindow;

using kelo::test::CloseAll;

// Supplier P0001 with: 1 validated and untouched (entry 1), 2 validated and
// partly paid, 3 entered without entry, 4 annulled, 6 dated out of range;
// 5 belongs to P0002.
void seed(test::TestCompany& co)
{
    // Document 1 points to entry 1 (type CP, number 7), which debits 610101001 and credits
    // 210101001 by 500. The deletion test expects that entry mirrored. Document 2 counts as partly
    // paid because its Saldo of 250.5 is below its Valor of 1250.5. Documents 3 and 4 have no
    // entry, since their IdDiario is NULL.
    co.sql(QStringLiteral(R"(
        INSERT INTO SYSDATA (NOMCORP, IVA, IdAgencia, ContaFormatoCuentas) VALUES ('COMERCIAL KELO, S.A.', 12, '', '#-#-##-##-###');
        INSERT INTO Monedas (IdMoneda, Descripcion, Signo, Tasa, Local) VALUES ('Q', 'QUETZALES', 'Q', 1, 1);
        INSERT INTO ContaCuentas (IdCuenta, Cuenta, Nivel, Detalle, RequiereSucursal, RequiereCentroCosto,
                                  RequiereSeccion, UsoDocumentos) VALUES
            ('610101001', 'PAPELERIA Y UTILES', 5, 1, 0, 0, 0, 1),
            ('210101001', 'PROVEEDORES LOCALES', 5, 1, 0, 0, 0, 1);
        INSERT INTO Proveedores (IdProveedor, Nombre, IdMoneda, CuentaPagos) VALUES
            ('P0001', 'DISTRIBUIDORA EL SOL', 'Q', '210101001'), ('P0002', 'SERVICIOS GENERALES', 'Q', '210101001');
        INSERT INTO DocumentosGastos (IdDocGasto, Descripcion, IdCuenta, Impuesto) VALUES (1, 'FACTURA', '210101001', 'S');
        INSERT INTO ContaDiario (IdDiario, IdTipoPartida, Numero, Fecha, Detalle, Origen, IdOrigen, IdUsuarioCrea, FechaCrea)
            VALUES (1, 'CP', 7, '2024-03-02 00:00:00', 'FACTURA A-100', 'CXP', 1, 'luis', '2024-03-02 10:00:00');
        INSERT INTO ContaDiarioDet (IdDiario, Linea, IdCuenta, Debe, Haber) VALUES
            (1, 1, '610101001', 500, 0), (1, 2, '210101001', 0, 500);
        INSERT INTO PagosCxPEnc (IdCxP, IdProveedor, IdDocGasto, IdMoneda, Serie, Numero, Fecha, Vence, Valor, Saldo,
                                 Estado, IdDiario, IdUsuarioCrea, FechaCrea) VALUES
            (1, 'P0001', 1, 'Q', 'A', '100', '2024-03-02 00:00:00', '2024-04-01 00:00:00', 500, 500, 'V', 1, 'luis', '2024-03-02 10:00:00'),
            (2, 'P0001', 1, 'Q', 'A', '101', '2024-03-05 00:00:00', '2024-04-04 00:00:00', 1250.5, 250.5, 'V', NULL, 'luis', '2024-03-05 10:00:00'),
            (3, 'P0001', 1, 'Q', '', '102', '2024-03-31 00:00:00', '2024-04-30 00:00:00', 80, 0, 'P', NULL, 'ana', '2024-03-31 18:00:00'),
            (4, 'P0001', 1, 'Q', '', '103', '2024-03-10 00:00:00', '2024-04-10 00:00:00', 90, 0, 'A', NULL, 'ana', '2024-03-10 10:00:00'),
            (5, 'P0002', 1, 'Q', '', '104', '2024-03-10 00:00:00', '2024-04-10 00:00:00', 70, 70, 'V', NULL, 'ana', '2024-03-10 10:00:00'),
            (6, 'P0001', 1, 'Q', '', '105', '2024-04-01 00:00:00', '2024-05-01 00:00:00', 60, 60, 'V', NULL, 'ana', '2024-04-01 10:00:00');
    )"));
    // The logged-in user is the one the annulment records in IdUsuarioAnula, which is why the
    // deletion test expects 'ana'.
    co.loginAs(QStringLiteral("ana"));
    ls().CompanyName = QStringLiteral("COMERCIAL KELO, S.A.");
    // Login state is set by hand to match the SYSDATA row above, so the window sees the same
    // company name and account format the database holds.
    ls().ContaFormatoCuentas = QStringLiteral("#-#-##-##-###");
}

// Opens the registered window by name with no tag, which gives full mode. The QPointer lets tests
// notice if the window is destroyed.
QPointer<frmMov_AnulacionDocumentos> openWindow()
{
    return test::openWindow<frmMov_AnulacionDocumentos>(QStringLiteral("frmMov_AnulacionDocumentos"));
}

// Writes the supplier code both as the control's tag and as its visible text, then sets the date
// range. Nothing is searched until a test clicks cBuscar. An empty supplier leaves both tag and
// text empty, which the refusal rows rely on.
void choose(frmMov_AnulacionDocumentos* w, const QString& supplier, QDate from, QDate to)
{
    setControlTag(w->IdProveedor, supplier);
    w->IdProveedor->setText(supplier);
    w->fInicial->setDate(from);
    w->fFinal->setDate(to);
}

} // namespace

// Each private slot is an independent QtTest case. A slot ending in _data supplies the rows for
// the slot of the same name.
class TestCancellation : public QObject {
    Q_OBJECT

private slots:
    // Runs once before all cases, so that opening by window name and by menu code can find the
    // payables windows.
    void initTestCase() { registerPayablesWindows(); }

    void opensEmptyWithToday()
    {
        CloseAll closer;
        test::TestCompany co;
        seed(co);
        auto w = openWindow();
        QVERIFY(w);
        QCOMPARE(w->windowTitle(), QStringLiteral("Anulación y/o Cambio de Vencimientos"));
        QCOMPARE(w->fInicial->date(), QDate::currentDate());
        QCOMPARE(w->fFinal->date(), QDate::currentDate());
        // A row count of 1 means only the header row is present: no search has run yet.
        QCOMPARE(w->vsData->rows(), 1);
        QCOMPARE(w->vsData->cols(), 13);
        QCOMPARE(w->vsData->textMatrix(0, 11), QStringLiteral("Usuario Crea"));
        // Column 2 is hidden, which is why the cell checks later read columns 1 and 3 to 12.
        QVERIFY(w->vsData->colHidden(2));
    }

    // The window takes its mode from the Tag its opener sets: "C" looks
    // documents up only.
    void modeFollowsTheTag_data()
    {
        // A missing tag and an unrecognised tag both give full mode. Only "C" hides the delete and
        // change buttons, while search and print entry stay visible.
        QTest::addColumn<QString>("tag");
        QTest::addColumn<bool>("full");
        QTest::newRow("no tag") << QString() << true;
        QTest::newRow("C") << QStringLiteral("C") << false;
        QTest::newRow("other") << QStringLiteral("X") << true;
    }

    void modeFollowsTheTag()
    {
        QFETCH(QString, tag);
        QFETCH(bool, full);
        CloseAll closer;
        test::TestCompany co;
        seed(co);
        QPointer<frmMov_AnulacionDocumentos> w =
            test::openWindow<frmMov_AnulacionDocumentos>(QStringLiteral("frmMov_AnulacionDocumentos"), tag);
        QVERIFY(w);
        QCOMPARE(w->btEliminar->isVisible(), full);
        QCOMPARE(w->btCambiar->isVisible(), full);
        QVERIFY(w->cBuscar->isVisible());
        QVERIFY(w->cPartida->isVisible());
    }

    // Menu codes reach the same two modes: AM13 opens the full window, AN00 the lookup-only one.
    void menuCodes_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<bool>("full");
        QTest::newRow("AM13") << QStringLiteral("AM13") << true;
        QTest::newRow("AN00") << QStringLiteral("AN00") << false;
    }

    void menuCodes()
    {
        QFETCH(QString, code);
        QFETCH(bool, full);
        CloseAll closer;
        test::TestCompany co;
        seed(co);
        // A plain widget stands in as the menu that opens the screen. It lives on the stack for
        // the whole case.
        QWidget menu;
        // qobject_cast yields null if the code opened some other screen, so the QVERIFY below
        // catches a wrong mapping.
        QPointer<frmMov_AnulacionDocumentos> w = qobject_cast<frmMov_AnulacionDocumentos*>(OpenMenuScreen(code, &menu));
        QVERIFY(w);
        QVERIFY(QTest::qWaitForWindowExposed(w));
        QCOMPARE(w->btEliminar->isVisible(), full);
        QCOMPARE(w->btCambiar->isVisible(), full);
        QVERIFY(w->cBuscar->isVisible());
        QVERIFY(w->cPartida->isVisible());
    }

    void searchRefusals_data()
    {
        QTest::addColumn<QString>("supplier");
        QTest::addColumn<QDate>("from");
        QTest::addColumn<QDate>("to");
        QTest::addColumn<QString>("message");
        // This row has no supplier and a reversed range, 2 Mar to 1 Mar. The expected message is
        // the date one, so the range is checked before the supplier.
        QTest::newRow("range before supplier") << QString() << QDate(2024, 3, 2) << QDate(2024, 3, 1)
                                               << QStringLiteral("Seleccione un rango valido de fecha");
        QTest::newRow("reversed range") << QStringLiteral("P0001") << QDate(2024, 3, 2) << QDate(2024, 3, 1)
                                        << QStringLiteral("Seleccione un rango valido de fecha");
        // A one-day range, 1 Mar to 1 Mar, passes the date check. Only the missing supplier is
        // reported.
        QTest::newRow("no supplier") << QString() << QDate(2024, 3, 1) << QDate(2024, 3, 1)
                                     << QStringLiteral("Seleccione un Proveedor");
    }

    void searchRefusals()
    {
        QFETCH(QString, supplier);
        QFETCH(QDate, from);
        QFETCH(QDate, to);
        QFETCH(QString, message);
        CloseAll closer;
        test::TestCompany co;
        seed(co);
        // Captures each message box instead of showing it. Answers to questions are queued with
        // answer().
        ScriptedDialogs dialogs;
        auto w = openWindow();
        QVERIFY(w);
        choose(w, supplier, from, to);
        QTest::mouseClick(w->cBuscar, Qt::LeftButton);
        // Exactly one message is expected, and the grid stays at its header row afterwards.
        QCOMPARE(dialogs.messages(), QStringList{message});
        QCOMPARE(dialogs.lastTitle(), QStringLiteral("Error"));
        QCOMPARE(dialogs.shown.first().icon, UserDialogs::Icon::Information);
        QCOMPARE(w->vsData->rows(), 1);
    }

    void listsTheSuppliersDocumentsInRange()
    {
        CloseAll closer;
        test::TestCompany co;
        seed(co);
        ScriptedDialogs dialogs;
        auto w = openWindow();
        QVERIFY(w);
        choose(w, QStringLiteral("P0001"), QDate(2024, 3, 2), QDate(2024, 3, 31));
        // The command is compared before the click, so it reflects only the criteria set by
        // choose. It is procedure zebGetPagosCxP with option "19", the supplier and both dates.
        QCOMPARE(test::sent(w->listCommand()),
                 test::SentCall("zebGetPagosCxP", "19", {{"IdProveedor", "P0001"}, {"fInicial", QDate(2024, 3, 2)},
                                                         {"fFinal", QDate(2024, 3, 31)}}));
        QTest::mouseClick(w->cBuscar, Qt::LeftButton);
        QVERIFY(dialogs.shown.isEmpty());
        // Annulled, other supplier's and out-of-range documents stay out; the range's ends count.
        QCOMPARE(column(w->vsData, 1), QStringList({"1", "2", "3"}));
        const int r = rowOf(w->vsData, QStringLiteral("2"));
        QStringList cells;
        // Columns 3 to 12 hold the type, series, number, date, due date, currency, amount,
        // balance, creator and creation date. Amounts get thousands separators and two decimals,
        // so 1250.5 shows as "1,250.50". Dates show as dd-MMM-yyyy, so 2024-03-05 shows as
        // "05-Mar-2024".
        for (int c = 3; c <= 12; ++c) cells << w->vsData->textMatrix(r, c);
        QCOMPARE(cells, QStringList({"FACTURA", "A", "101", "05-Mar-2024", "04-Apr-2024", "Q", "1,250.50", "250.50",
                                     "luis", "05-Mar-2024"}));
    }

    void deleteAsksAndAnnulsWithReversal()
    {
        CloseAll closer;
        test::TestCompany co;
        seed(co);
        ScriptedDialogs dialogs;
        auto w = openWindow();
        QVERIFY(w);
        choose(w, QStringLiteral("P0001"), QDate(2024, 3, 1), QDate(2024, 3, 31));
        QTest::mouseClick(w->cBuscar, Qt::LeftButton);
        w->vsData->setRow(rowOf(w->vsData, QStringLiteral("1")));

        // The answer is queued before the click because the confirmation is asked during the
        // click. Answering No must leave the document at state V.
        dialogs.answer(UserDialogs::Answer::No);
        QTest::mouseClick(w->btEliminar, Qt::LeftButton);
        QCOMPARE(dialogs.lastMessage(), QStringLiteral("Dese eliminar el documento seleccionado?"));
        QCOMPARE(dialogs.lastTitle(), QStringLiteral("Eliminar?"));
        QCOMPARE(dialogs.shown.last().icon, UserDialogs::Icon::Question);
        QCOMPARE(co.scalar(QStringLiteral("SELECT Estado FROM PagosCxPEnc WHERE IdCxP = 1")), QStringLiteral("V"));

        // Clearing drops the first round's records, so messages() below sees only the second
        // confirmation.
        dialogs.clear();
        dialogs.answer(UserDialogs::Answer::Yes);
        QTest::mouseClick(w->btEliminar, Qt::LeftButton);
        QCOMPARE(dialogs.messages(), QStringList{"Dese eliminar el documento seleccionado?"});
        // After a Yes, the document is annulled (A), its balance drops to 0 and the logged-in user
        // is stored as annulling user.
        QCOMPARE(co.scalar(QStringLiteral("SELECT Estado || '|' || Saldo || '|' || IdUsuarioAnula FROM PagosCxPEnc WHERE IdCxP = 1")),
                 QStringLiteral("A|0.0|ana"));
        // The posted entry is reversed by a new one of the same kind.
        QCOMPARE(co.scalar(QStringLiteral("SELECT group_concat(IdCuenta || ':' || Debe || ':' || Haber, ',') FROM "
                                          "(SELECT l.* FROM ContaDiarioDet l JOIN ContaDiario h ON h.IdDiario = l.IdDiario "
                                          " WHERE h.IdDiario <> 1 AND h.IdOrigen = 1 ORDER BY l.Linea)")),
                 QStringLiteral("610101001:0.0:500.0,210101001:500.0:0.0"));
        // The reversal takes the next number of the same entry type, 7 + 1, giving CP8.
        QCOMPARE(co.scalar(QStringLiteral("SELECT IdTipoPartida || Numero FROM ContaDiario WHERE IdDiario <> 1")),
                 QStringLiteral("CP8"));
        // The list reloads after the annulment, and the annulled document 1 is gone.
        QCOMPARE(column(w->vsData, 1), QStringList({"2", "3"}));
    }

    void refusedDeletionKeepsList_data()
    {
        QTest::addColumn<QString>("id");
        QTest::addColumn<QString>("message");
        // Document 2 has payments applied (Saldo 250.5 against Valor 1250.5), so the confirmed
        // deletion is refused with an Error message.
        QTest::newRow("partly paid") << QStringLiteral("2")
                                     << QStringLiteral("El documento tiene pagos o abonos aplicados, no se puede anular");
    }

    void refusedDeletionKeepsList()
    {
        QFETCH(QString, id);
        QFETCH(QString, message);
        CloseAll closer;
        test::TestCompany co;
        seed(co);
        ScriptedDialogs dialogs;
        auto w = openWindow();
        QVERIFY(w);
        choose(w, QStringLiteral("P0001"), QDate(2024, 3, 1), QDate(2024, 3, 31));
        QTest::mouseClick(w->cBuscar, Qt::LeftButton);
        w->vsData->setRow(rowOf(w->vsData, id));
        dialogs.answer(UserDialogs::Answer::Yes);
        QTest::mouseClick(w->btEliminar, Qt::LeftButton);
        QCOMPARE(dialogs.lastMessage(), message);
        QCOMPARE(dialogs.lastTitle(), QStringLiteral("Error"));
        QCOMPARE(co.scalar(QStringLiteral("SELECT Estado FROM PagosCxPEnc WHERE IdCxP = ?"), {Value::text(id)}),
                 QStringLiteral("V"));
        // Four rows means the header plus documents 1, 2 and 3: a refused deletion does not remove
        // the row.
        QCOMPARE(w->vsData->rows(), 4);
    }

    void serverRules_data()
    {
        QTest::addColumn<int>("id");
        QTest::addColumn<QString>("error");
        // These cases call the list procedure with option "20" directly, outside any window. An
        // entered document with no entry gives an empty error text, while an annulled or missing
        // id gives the messages shown.
        QTest::newRow("entered, no entry") << 3 << QString();
        QTest::newRow("already annulled") << 4 << QStringLiteral("El documento ya esta anulado");
        QTest::newRow("unknown") << 99 << QStringLiteral("El documento no existe");
    }

    void serverRules()
    {
        QFETCH(int, id);
        QFETCH(QString, error);
        // No CloseAll is needed here because no window is opened.
        test::TestCompany co;
        seed(co);
        const RowSet rs = RunCommand(ExecText::proc(QStringLiteral("zebGetPagosCxP"))
                                         .opt(QStringLiteral("20"))
                                         .text(QStringLiteral("IdUsuario"), QStringLiteral("ana"))
                                         .num(QStringLiteral("IdCxP"), id));
        QCOMPARE(ErrorText(rs), error);
    }

    void actionsNeedARow()
    {
        CloseAll closer;
        test::TestCompany co;
        seed(co);
        ScriptedDialogs dialogs;
        auto w = openWindow();
        QVERIFY(w);
        // No search has run, so no data row is selected. Each of the three buttons must then do
        // nothing: no message, no due-date window and no report preview.
        for (QPushButton* b : {w->btEliminar, w->btCambiar, w->cPartida}) QTest::mouseClick(b, Qt::LeftButton);
        QVERIFY(dialogs.shown.isEmpty());
        QVERIFY(!w->dueDateWindow());
        QVERIFY(!shownWindow<ReportPreview>());
    }

    void printsTheEntry()
    {
        CloseAll closer;
        test::TestCompany co;
        seed(co);
        ScriptedDialogs dialogs;
        auto w = openWindow();
        QVERIFY(w);
        choose(w, QStringLiteral("P0001"), QDate(2024, 3, 1), QDate(2024, 3, 31));
        QTest::mouseClick(w->cBuscar, Qt::LeftButton);
        // Document 3 has no IdDiario, so printing its entry only shows a message. Document 1 has
        // entry 1, so its preview opens.
        w->vsData->setRow(rowOf(w->vsData, QStringLiteral("3")));
        QTest::mouseClick(w->cPartida, Qt::LeftButton);
        QCOMPARE(dialogs.messages(), QStringList{"El documento no tiene partida contable"});
        QVERIFY(!shownWindow<ReportPreview>());

        w->vsData->setRow(rowOf(w->vsData, QStringLiteral("1")));
        QTest::mouseClick(w->cPartida, Qt::LeftButton);
        QVERIFY(shownWindow<ReportPreview>());
    }

    void changesTheDueDate()
    {
        CloseAll closer;
        test::TestCompany co;
        seed(co);
        ScriptedDialogs dialogs;
        auto w = openWindow();
        QVERIFY(w);
        choose(w, QStringLiteral("P0001"), QDate(2024, 3, 1), QDate(2024, 3, 31));
        QTest::mouseClick(w->cBuscar, Qt::LeftButton);
        w->vsData->setRow(rowOf(w->vsData, QStringLiteral("2")));
        QTest::mouseClick(w->btCambiar, Qt::LeftButton);
        QPointer<frmMov_Vencimientos> v = w->dueDateWindow();
        QVERIFY(v);
        QVERIFY(v->isVisible());
        // The due-date window does not disable the list behind it. Its tag carries the document
        // id, and its date starts at the stored Vence, 2024-04-04.
        QVERIFY(w->isEnabled());
        QCOMPARE(v->windowTitle(), QStringLiteral("Cambiar Vencimiento"));
        QCOMPARE(v->tag(), QStringLiteral("2"));
        QCOMPARE(test::control<DatePicker>(v, QStringLiteral("Fecha"))->date(), QDate(2024, 4, 4));

        // Earlier than the document's own date: written without objection.
        test::control<DatePicker>(v, QStringLiteral("Fecha"))->setDate(QDate(2024, 1, 15));
        // The update binds the new date first and the document id second.
        QCOMPARE(test::sent(v->updateCommand()),
                 test::SentCall::sql("Update PagosCxPEnc Set Vence=? Where IdCxP=?", {QDate(2024, 1, 15), 2}));
        // The list reloads with the criteria on screen at that moment.
        w->fFinal->setDate(QDate(2024, 3, 20));
        // Saving shows no message and closes the due-date window. QTRY_VERIFY waits until the
        // QPointer goes null.
        QTest::mouseClick(v->btGrabar, Qt::LeftButton);
        QVERIFY(dialogs.shown.isEmpty());
        QTRY_VERIFY(!v);
        QCOMPARE(co.scalar(QStringLiteral("SELECT date(Vence) FROM PagosCxPEnc WHERE IdCxP = 2")), QStringLiteral("2024-01-15"));
        // The end date was moved to 20 Mar before saving. Document 3, dated 31 Mar, therefore
        // drops out of the reloaded list and only 1 and 2 remain.
        QCOMPARE(column(w->vsData, 1), QStringList({"1", "2"}));
        // Column 7 is the due date, now showing the saved value.
        QCOMPARE(w->vsData->textMatrix(rowOf(w->vsData, QStringLiteral("2")), 7), QStringLiteral("15-Jan-2024"));
    }

    // The list does not close under its due-date window: the typed date stays.
    void closingTheListKeepsTheDueDateWindow()
    {
        CloseAll closer;
        test::TestCompany co;
        seed(co);
        QPointer<frmMov_AnulacionDocumentos> w = openWindow();
        QVERIFY(w);
        choose(w, QStringLiteral("P0001"), QDate(2024, 3, 1), QDate(2024, 3, 31));
        QTest::mouseClick(w->cBuscar, Qt::LeftButton);
        // Row 1 is the first data row, document 1 in the listed order.
        w->vsData->setRow(1);
        QTest::mouseClick(w->btCambiar, Qt::LeftButton);
        QPointer<frmMov_Vencimientos> v = w->dueDateWindow();
        QVERIFY(v);
        // The close request is ignored while the due-date window is open. The short wait lets
        // pending events run before both windows are checked.
        w->close();
        QTest::qWait(50);
        QVERIFY(w && w->isVisible());
        QVERIFY(v && v->isVisible());
        // Nothing has been saved, so document 1 keeps its seeded due date.
        QCOMPARE(co.scalar(QStringLiteral("SELECT date(Vence) FROM PagosCxPEnc WHERE IdCxP = 1")), QStringLiteral("2024-04-01"));
    }

    void dueDateExitWritesNothing()
    {
        CloseAll closer;
        test::TestCompany co;
        seed(co);
        auto w = openWindow();
        QVERIFY(w);
        choose(w, QStringLiteral("P0001"), QDate(2024, 3, 1), QDate(2024, 3, 31));
        QTest::mouseClick(w->cBuscar, Qt::LeftButton);
        w->vsData->setRow(rowOf(w->vsData, QStringLiteral("1")));
        QTest::mouseClick(w->btCambiar, Qt::LeftButton);
        QPointer<frmMov_Vencimientos> v = w->dueDateWindow();
        QVERIFY(v);
        // A date is typed and then abandoned with the exit button. The stored due date must stay
        // 2024-04-01.
        test::control<DatePicker>(v, QStringLiteral("Fecha"))->setDate(QDate(2030, 1, 1));
        QTest::mouseClick(v->btSalir, Qt::LeftButton);
        QTRY_VERIFY(!v);
        QCOMPARE(co.scalar(QStringLiteral("SELECT date(Vence) FROM PagosCxPEnc WHERE IdCxP = 1")), QStringLiteral("2024-04-01"));
    }
};

// Supplies the test's main function. The moc include follows because this Q_OBJECT class is
// defined in the .cpp itself.
KELO_TEST_MAIN(TestCancellation)
#include "test_cancellation.moc"
