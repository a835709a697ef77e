/*
 * Qt Test cases that drive the advance-liquidation screens the way a user does: the list of issued
 * advances, the documents window of one advance, the picker of pending documents, the fund
 * selector, the posting dialog and the second list with its filter. Each test builds its own
 * TestCompany from liquidationFixture, opens windows through test::Screens, presses keys or
 * clicks, then checks the grid texts, the messages recorded by screens.dialogs and the rows left
 * in PagosCxL, PagosCxPEnc and ContaDiario. initTestCase must run first, because windows are
 * opened by name. The anonymous-namespace helpers add extra data (exchangeCase) or read results
 * back (stored, entryLines).
 */
#include "shell/shared/ReloadOperations.h"
#include "LiquidationFixture.h"
#include "liquidations/LiquidationsWindows.h"
#include "liquidations/frmMov_CajaChicaSel.h"
#include "platform/widgets/ListView.h"
#include "liquidations/arMov_CxL.h"
#include "liquidations/frmMov_Liquidaciones20.h"
#include "liquidations/frmMov_LiquidacionesCon.h"
#include "liquidations/frmMov_LiquidacionesCxP.h"
#include "liquidations/frmMov_LiquidacionesDoc.h"
#include "liquidations/frmMov_LiquidacionesFecha.h"
#include "liquidations/frmMov_LiquidacionesFiltros.h"
#include "payables/PayablesWindows.h"
#include "payables/arPartida.h"
#include "payables/frmMov_MovimientoData.h"
#include "payables/frmMov_MovimientoValida.h"
#include "platform/reporting/ReportDocument.h"
#include "platform/reporting/ReportPreview.h"
#include "platform/widgets/ComboList.h"
#include "platform/widgets/FlexGrid.h"
#include "platform/widgets/MaskEdit.h"
#include "shell/shared/ControlText.h"
#include "shell/shared/DataAccess.h"
#include "support/SentCall.h"
#include "support/TestSpreadsheet.h"
#include "support/CompanyCalls.h"
#include "support/Screen.h"
#include "support/TestMain.h"
#include "support/XlsxReader.h"
#include "platform/excel/Workbook.h"
#include "platform/format/DisplayFormat.h"
#include "platform/widgets/DatePicker.h"
#include "platform/widgets/AmountInput.h"
#include <QAction>
#include <QClipboard>
#include <QFile>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

using namespace kelo;
using test::cellEditor;
using test::column;
using test::typeCell;

namespace {

// Whether F2 opens an editor on the cell (closed again without a change).
bool canEdit(FlexGrid* g, int row, int col)
{
    // F2 reaches the grid's current cell, so focus, row and column are set first. cellEditor
    // yields the line edit only when one opened, and Escape cancels it so the cell keeps its
    // value. The result is therefore a plain editable/not-editable probe that leaves no trace.
    g->setFocus();
    g->setRow(row);
    g->setCol(col);
    QTest::keyClick(g, Qt::Key_F2);
    QLineEdit* ed = cellEditor(g);
    if (ed) QTest::keyClick(ed, Qt::Key_Escape);
    return ed != nullptr;
}

// A negative row keeps the grid's current row, as for F9, F7 or Insert on an empty grid.
// processEvents lets any window the key opened be shown before the caller looks for it.
void key(FlexGrid* g, int row, Qt::Key k)
{
    g->setFocus();
    if (row >= 0) g->setRow(row);
    QTest::keyClick(g, k);
    QCoreApplication::processEvents();
}

// Reads the saved amounts of one advance/document pair as "Monto/MontoL" with two decimals and no
// thousands separator. For example, 50 dollars set against quetzal advance 5 at 7.75 reads
// "50.00/387.50".
QString stored(test::TestCompany& co, int idPago, int idCxP)
{
    return co.scalar(QStringLiteral("SELECT printf('%.2f/%.2f', Monto, MontoL) FROM PagosCxL WHERE IdPago = ? AND IdCxP = ?"),
                     {Value::number(idPago), Value::number(idCxP)});
}

// Registers the payables and liquidations windows, so that screens.open and the toolbar actions
// can build them by name.
struct Registered {
    Registered()
    {
        registerPayablesWindows();
        registerLiquidationsWindows();
    }
};

// Stands in for the petty-cash documents window: its name, the fund in its
// Tag and its reload.
class FundStandIn : public KeloWindow, public ReloadsPendingDocuments {
    Q_OBJECT
public:
    FundStandIn()
    {
        setObjectName(QStringLiteral("frmMov_CajaChicaCon"));
        resize(300, 200);
    }
    // Counts GetCxPTem calls, so a test can check that the picker asked its parent fund window to
    // reload exactly once.
    int reloads = 0;
public slots:
    void GetCxPTem() override { ++reloads; }
};

// Advance 9 of P0001 (issued by transfer 4460 at advanceRate) and its
// supplier's document 50 "FACTURA X-7781", validated, whose own entry
// credited booked (local currency) to the payable account; the company's
// exchange-difference account is 610201001.
void exchangeCase(test::TestCompany& co, const QString& advanceCurrency, double advanceRate, double advanceValue,
                  const QString& docCurrency, double docValue, double docRate, double booked)
{
    // Adds the exchange-difference account, the parameter naming it, and the header of journal
    // entry 900. Entry 900 is the booking of document 50, which the liquidation must reverse on
    // the payable account.
    co.sql(QStringLiteral(R"(
        INSERT INTO ContaCuentas (IdCuenta, Cuenta, Nivel, Detalle, RequiereSucursal, RequiereCentroCosto,
                                  RequiereSeccion, UsoDocumentos) VALUES
            ('610201001', 'DIFERENCIAL CAMBIARIO', 5, 1, 0, 0, 0, 0);
        INSERT INTO Parametros (Parametro, Valor) VALUES ('CuentaDiferencialCambiario', '610201001');
        INSERT INTO ContaDiario (IdDiario, IdTipoPartida, Numero, Fecha, Detalle, Origen, IdOrigen, IdUsuarioCrea)
            VALUES (900, 'CP', 1, '2021-03-20', 'FACTURA X-7781', 'CXP', 50, 'ana');
    )"));
    // Bound by number: ?1 currency, ?2 value, ?3 bank account, ?4 rate. Account 1 is the quetzal
    // account "111" and account 2 the dollar account "222" of the fixture. The request insert
    // binds only the first two.
    const std::vector<Value> advance{Value::text(advanceCurrency), Value::number(advanceValue),
                                     Value::number(advanceCurrency == QLatin1String("Q") ? 1 : 2),
                                     Value::number(advanceRate)};
    co.scalar(QStringLiteral("INSERT INTO PagosSolicitudes (IdPago, Fecha, IdProveedor, IdMoneda, IdTipoPago, Valor, "
                             "Observaciones, ESTADO, IdUsuario, FechaCrea, IdUsuarioSolicita, IdUsuarioAutoriza) "
                             "VALUES (9, '2021-03-18', 'P0001', ?1, 1, ?2, 'Importacion', 'A', 'ana', '2021-03-18', 'ana', 'luis')"),
              {advance.at(0), advance.at(1)});
    // Movement 39 is issued (Estado 'E') and points back to advance 9 through IdTablaOrigen. That
    // is what makes advance 9 appear in the list of issued advances.
    co.scalar(QStringLiteral("INSERT INTO BancosMovimientos (IdMovBanco, IdBancoCuenta, IdTipoTransaccion, Numero, IdInterno, "
                             "Firma, Fecha, IdProveedor, IdMoneda, Valor, Tasa, Estado, IdOrigen, IdTipo, IdTablaOrigen, "
                             "IdUsuarioAplica, FechaAplica) VALUES (39, ?3, 2, '4460', 9, 'EVA', '2021-03-19', 'P0001', ?1, ?2, ?4, "
                             "'E', 'S', 'A', 9, 'eva', '2021-03-19')"),
              advance);
    // The movement detail copies the advance's own value, so both always agree whatever
    // advanceValue was given.
    co.sql(QStringLiteral("INSERT INTO BancosMovimientosDet (IdMovBanco, IdPago, Valor) SELECT 39, 9, Valor FROM PagosSolicitudes WHERE IdPago = 9"));
    // Document 50 starts with its balance equal to its value and is tied to entry 900 by IdDiario.
    co.scalar(QStringLiteral("INSERT INTO PagosCxPEnc (IdCxP, IdProveedor, IdDocGasto, IdMoneda, Serie, Numero, Fecha, Vence, "
                             "Valor, Saldo, Tasa, Observaciones, IdOrigen, NumeroOrigen, Estado, IdDiario) VALUES "
                             "(50, 'P0001', 1, ?1, 'X', '7781', '2021-03-20', '2021-04-20', ?2, ?2, ?3, 'Repuestos', '', 0, 'V', 900)"),
              {Value::text(docCurrency), Value::number(docValue), Value::number(docRate)});
    // Entry 900 debits the expense and credits the payable account 210101001 with booked, the
    // local value. A complete liquidation must debit that same amount back.
    co.scalar(QStringLiteral("INSERT INTO ContaDiarioDet (IdDiario, Linea, IdCuenta, Debe, Haber) VALUES "
                             "(900, 1, '610101001', ?1, 0), (900, 2, '210101001', 0, ?1)"),
              {Value::number(booked)});
}

// Lists an entry's lines in Linea order as "account:debit/credit" joined by spaces, for example
// "210101001:400.00/0.00 110201001:0.00/400.00". This lets a whole entry be compared as one
// string.
QString entryLines(test::TestCompany& co, const QString& idDiario)
{
    return co.scalar(QStringLiteral("SELECT group_concat(IdCuenta || ':' || printf('%.2f', Debe) || '/' || printf('%.2f', Haber), ' ') "
                                    "FROM (SELECT IdCuenta, Debe, Haber FROM ContaDiarioDet WHERE IdDiario = ? ORDER BY Linea)"),
                     {Value::text(idDiario)});
}

// Chooses the advance's row of the list and asks for its posting: the
// posting dialog, or nullptr.
QPointer<frmMov_LiquidacionesFecha> askPosting(frmMov_LiquidacionesCon* list, const QString& idPago)
{
    // rowOf below 1 means the advance is not listed, since row 0 is the header. The L action works
    // on the chosen row, and the result is null when no posting dialog came up, for example when
    // the user lacks the right.
    const int row = test::rowOf(list->vsData, idPago);
    if (row < 1) return nullptr;
    list->vsData->setRow(row);
    list->tool(QStringLiteral("L"))->trigger();
    return test::shownWindow<frmMov_LiquidacionesFecha>();
}

} // namespace

// Each private slot is one test case run by QtTest. The two helpers above the slots open the
// documents window and attach a pending document through the same keys a user presses.
class TestAdvances : public QObject {
    Q_OBJECT

    // The list, with the documents window of its row-th advance open.
    QPointer<frmMov_LiquidacionesDoc> openDocuments(frmMov_LiquidacionesCon* list, int row)
    {
        // Enter on a list row opens that advance's documents window. showActive makes it the
        // active window so later key clicks act on it. The result is null when no window appeared.
        key(list->vsData, row, Qt::Key_Return);
        QPointer<frmMov_LiquidacionesDoc> docs = test::shownWindow<frmMov_LiquidacionesDoc>();
        if (docs) test::showActive(docs);
        return docs;
    }

    // Attaches the document whose IdCxP is id through F9 and the picker.
    bool attach(frmMov_LiquidacionesDoc* docs, const QString& id, const QString& search = QString())
    {
        // F9 on the documents grid opens the picker. A null search keeps the picker's own first
        // search, the advance's supplier. The return value only says the document's row was found
        // and Enter pressed, not that the server accepted the attachment;
        // refusalsAreShownAndNothingChanges relies on that.
        key(docs->vsData, -1, Qt::Key_F9);
        QPointer<frmMov_LiquidacionesCxP> picker = test::shownWindow<frmMov_LiquidacionesCxP>();
        if (!picker || !test::showActive(picker)) return false;
        if (!search.isNull()) {
            test::typeInto(picker->Consulta, search);
            QTest::keyClick(picker->Consulta, Qt::Key_Return);
        }
        const int row = test::rowOf(picker->vsData, id);
        if (row < 1) return false;
        key(picker->vsData, row, Qt::Key_Return);
        return true;
    }

private slots:
    // Runs once before every other test, so the registration lasts for the whole run.
    void initTestCase() { Registered r; }

    void listShowsIssuedAdvances()
    {
        test::TestCompany co;
        test::liquidationFixture(co);
        // With foreign keys off, movement 32 can point at bank account 9, which does not exist.
        // Its bank and account columns must then read "Error" instead of breaking the list.
        co.sql(QStringLiteral("PRAGMA foreign_keys = OFF; UPDATE BancosMovimientos SET IdBancoCuenta = 9 WHERE IdMovBanco = 32;"));
        test::Screens screens;
        auto list = screens.open<frmMov_LiquidacionesCon>(QStringLiteral("frmMov_LiquidacionesCon"));
        QVERIFY(list);
        QCOMPARE(list->windowTitle(), QStringLiteral("Liquidacion de Gastos"));
        // Advance 8 is absent because its movement is annulled (Estado 'A'), not issued.
        QCOMPARE(column(list->vsData, 1), (QStringList{"5", "6", "7"}));
        // mid(4) skips the four hidden leading columns checked at the end. The remaining cells run
        // bank, account, currency, date, number, supplier, value, balance, liquidated, the three
        // users and the notes.
        QCOMPARE(test::rowTexts(list->vsData, 1).mid(4),
                 (QStringList{"BANCO UNO", "111", "QUETZALES", "05-Mar-2021", "4455", "DISTRIBUIDORA EL SOL", "1,000.00",
                              "1,000.00", "0.00", "ana", "luis", "eva", "Compra de papeleria"}));
        // Row 2 is advance 6, whose movement now points at the missing bank account.
        QCOMPARE(list->vsData->textMatrix(2, 5), QStringLiteral("Error"));
        QCOMPARE(list->vsData->textMatrix(2, 6), QStringLiteral("Error"));
        // Wholly liquidated: bold.
        QVERIFY(list->vsData->cellBold(3, 17));
        // Row 3 is advance 7, wholly set against document 23 and not yet posted. It is bold in its
        // first column too, while ordinary rows such as row 1 are not.
        QVERIFY(list->vsData->cellBold(3, 1));
        QVERIFY(!list->vsData->cellBold(1, 5));
        for (int c = 1; c <= 4; ++c) QVERIFY(list->vsData->colHidden(c));
    }

    // Each row gives the supplier chosen, the button pressed, the caption expected and the
    // advances then listed.
    void filterByASupplier_data()
    {
        QTest::addColumn<QString>("supplier");
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QStringList>("advances");
        QTest::newRow("one supplier") << "P0002" << "cFiltrar" << "Liquidacion de Gastos - Aplicando Filtro"
                                      << QStringList{"7"};
        // Filtering with no supplier chosen is taken as no filter: the plain caption returns and
        // all three issued advances show.
        QTest::newRow("none chosen claims no filter") << "" << "cFiltrar" << "Liquidacion de Gastos"
                                                      << QStringList{"5", "6", "7"};
        // Removing the filter ignores the supplier chosen in the dialog.
        QTest::newRow("filter taken away") << "P0002" << "cQuitarFiltro" << "Liquidacion de Gastos"
                                           << QStringList{"5", "6", "7"};
    }

    void filterByASupplier()
    {
        QFETCH(QString, supplier);
        QFETCH(QString, button);
        QFETCH(QString, caption);
        QFETCH(QStringList, advances);
        test::TestCompany co;
        test::liquidationFixture(co);
        test::Screens screens;
        auto list = screens.open<frmMov_LiquidacionesCon>(QStringLiteral("frmMov_LiquidacionesCon"));
        // A supplier already in the list's tag counts as an active filter, which is why "remove
        // filter" is enabled below. In secondListSideBySide, with no tag, it is disabled.
        list->setTag(QStringLiteral("P0001"));
        list->tool(QStringLiteral("F"))->trigger();
        QPointer<frmMov_LiquidacionesFiltros> filters = test::shownWindow<frmMov_LiquidacionesFiltros>();
        QVERIFY(filters);
        // The filter dialog does not disable the list behind it, unlike the documents window.
        QVERIFY(list->isEnabled());
        QVERIFY(filters->cQuitarFiltro->isEnabled());
        // The supplier combo holds the two suppliers of the fixture.
        QCOMPARE(filters->IdProveedor->rowCount(), 2);
        if (!supplier.isEmpty()) test::chooseId(filters->IdProveedor, supplier);
        QVERIFY(test::click(filters, button));
        // The QPointer becomes null once the dialog is deleted, so this waits for it to close.
        QTRY_VERIFY(!filters);
        QCOMPARE(list->windowTitle(), caption);
        // Filtering stores the chosen supplier in the tag, even an empty one; removing the filter
        // clears it.
        QCOMPARE(list->tag(), button == QLatin1String("cFiltrar") ? supplier : QString());
        QCOMPARE(column(list->vsData, 1), advances);
    }

    // The documents window in both currencies: the rate and the factor the
    // server gives, the value in the advance's currency, the balance check.
    void amountsInBothCurrencies_data()
    {
        // Each row gives the list row, the document attached, the rate typed (none when both
        // currencies match), the amount typed, the three cells expected and the stored
        // "Monto/MontoL".
        QTest::addColumn<int>("listRow");     // 1: advance 5 in Q; 2: advance 6 in US$
        QTest::addColumn<QString>("document");
        QTest::addColumn<QString>("rate");
        QTest::addColumn<QString>("amount");
        QTest::addColumn<QStringList>("shown");   // Tasa, a Liquidar, Valor Liq.
        QTest::addColumn<QString>("saved");
        QTest::newRow("quetzales in quetzales") << 1 << "20" << "" << "150.25"
                                                << QStringList{"1.00", "150.25", "150.25"} << "150.25/150.25";
        // A dollar document on a quetzal advance multiplies: 50 × 7.75 = 387.50 quetzals.
        QTest::newRow("dollars in quetzales") << 1 << "21" << "7.75" << "50"
                                              << QStringList{"7.7500", "50.00", "387.50"} << "50.00/387.50";
        // A quetzal document on a dollar advance divides: 400 / 8 = 50.00 dollars, so MontoL is
        // always in the advance's currency.
        QTest::newRow("quetzales in dollars") << 2 << "20" << "8" << "400"
                                              << QStringList{"8.0000", "400.00", "50.00"} << "400.00/50.00";
        // Same currency: the rate is fixed at 1 and shown with two decimals, not four.
        QTest::newRow("dollars in dollars") << 2 << "21" << "" << "20"
                                            << QStringList{"1.00", "20.00", "20.00"} << "20.00/20.00";
    }

    void amountsInBothCurrencies()
    {
        QFETCH(int, listRow);
        QFETCH(QString, document);
        QFETCH(QString, rate);
        QFETCH(QString, amount);
        QFETCH(QStringList, shown);
        QFETCH(QString, saved);
        test::TestCompany co;
        test::liquidationFixture(co);
        test::Screens screens;
        auto list = screens.open<frmMov_LiquidacionesCon>(QStringLiteral("frmMov_LiquidacionesCon"));
        // Kept to prove that closing the documents window leaves this list row untouched, with no
        // reload.
        const QStringList listed = test::rowTexts(list->vsData, listRow);
        QPointer<frmMov_LiquidacionesDoc> docs = openDocuments(list, listRow);
        QVERIFY(docs);
        // The list stays disabled while its documents window is open.
        QVERIFY(!list->isEnabled());
        QCOMPARE(docs->windowTitle(), QStringLiteral("Documentos Liquidados"));
        // Valor shows the advance's value less what is already liquidated against it, here
        // nothing.
        QCOMPARE(docs->Valor->text(), listRow == 1 ? QStringLiteral("1,000.00") : QStringLiteral("200.00"));
        QCOMPARE(docs->Liquidado->text(), QStringLiteral("0.00"));
        QVERIFY(attach(docs, document));
        QCOMPARE(column(docs->vsData, 1), QStringList{document});
        QVERIFY(docs->isEnabled());
        FlexGrid* g = docs->vsData;
        // A document in another currency starts with rate 0.0000. An amount typed before a rate is
        // refused and stays 0.00.
        if (!rate.isEmpty()) {
            // A rate first: without it the amount is refused.
            QCOMPARE(g->textMatrix(1, frmMov_LiquidacionesDoc::ColTasa), QStringLiteral("0.0000"));
            typeCell(g, 1, frmMov_LiquidacionesDoc::ColMonto, amount);
            QCOMPARE(screens.dialogs.lastMessage(), QStringLiteral("DEBE INGRESAR UNA TASA DE CAMBIO PRIMERO"));
            QCOMPARE(g->textMatrix(1, frmMov_LiquidacionesDoc::ColMonto), QStringLiteral("0.00"));
            typeCell(g, 1, frmMov_LiquidacionesDoc::ColTasa, rate);
        } else {
            // The rate of a document in the advance's currency is not edited.
            QVERIFY(!canEdit(g, 1, frmMov_LiquidacionesDoc::ColTasa));
            QCOMPARE(g->textMatrix(1, frmMov_LiquidacionesDoc::ColTasa), QStringLiteral("1.00"));
        }
        // Only messages raised by the next edit count from here.
        screens.dialogs.clear();
        typeCell(g, 1, frmMov_LiquidacionesDoc::ColMonto, amount);
        // Typing the amount saves it at once with no dialog; on failure the messages are printed.
        QVERIFY2(screens.dialogs.shown.isEmpty(), qPrintable(screens.dialogs.messages().join('|')));
        QCOMPARE((QStringList{g->textMatrix(1, frmMov_LiquidacionesDoc::ColTasa), g->textMatrix(1, frmMov_LiquidacionesDoc::ColMonto),
                              g->textMatrix(1, frmMov_LiquidacionesDoc::ColMontoL)}),
                 shown);
        // With one document, the liquidated total equals its MontoL.
        QCOMPARE(docs->Liquidado->text(), shown.at(2));
        // The pair is saved the moment the cell is left; there is no separate save.
        QCOMPARE(stored(co, listRow == 1 ? 5 : 6, document.toInt()), saved);

        // Closing gives the list back as it was: not reloaded, its row
        // still chosen.
        QTest::keyClick(g, Qt::Key_Escape);
        QTRY_VERIFY(!docs);
        QTRY_VERIFY(list->isEnabled());
        QCOMPARE(test::rowTexts(list->vsData, listRow), listed);
        // The list row chosen before opening is still the current row.
        QCOMPARE(list->vsData->row(), listRow);
    }

    void balanceChecksKeepTheLastSavedAmount()
    {
        test::TestCompany co;
        test::liquidationFixture(co);
        test::Screens screens;
        auto list = screens.open<frmMov_LiquidacionesCon>(QStringLiteral("frmMov_LiquidacionesCon"));
        QPointer<frmMov_LiquidacionesDoc> docs = openDocuments(list, 1);
        QVERIFY(docs);
        QVERIFY(attach(docs, QStringLiteral("20")));
        FlexGrid* g = docs->vsData;
        // The first accepted amount is written straight to PagosCxL.
        typeCell(g, 1, frmMov_LiquidacionesDoc::ColMonto, QStringLiteral("250"));
        QCOMPARE(stored(co, 5, 20), QStringLiteral("250.00/250.00"));

        // Above the balance: refused, the amount saved before stays on screen and in the database.
        typeCell(g, 1, frmMov_LiquidacionesDoc::ColMonto, QStringLiteral("400.01"));
        QCOMPARE(screens.dialogs.lastMessage(), QStringLiteral("NO SE PUEDE LIQUIDAR MAS QUE EL SALDO DISPONIBLE DEL DOCUMENTO"));
        QCOMPARE(screens.dialogs.lastTitle(), QStringLiteral("Error"));
        // A refused amount puts back the last saved value in both amount cells. It does not reset
        // them to zero.
        QCOMPARE(g->textMatrix(1, frmMov_LiquidacionesDoc::ColMonto), QStringLiteral("250.00"));
        QCOMPARE(g->textMatrix(1, frmMov_LiquidacionesDoc::ColMontoL), QStringLiteral("250.00"));
        QCOMPARE(stored(co, 5, 20), QStringLiteral("250.00/250.00"));
        QCOMPARE(docs->Liquidado->text(), QStringLiteral("250.00"));

        // Exactly the balance passes; F8 takes the whole balance.
        typeCell(g, 1, frmMov_LiquidacionesDoc::ColMonto, QStringLiteral("400"));
        QCOMPARE(stored(co, 5, 20), QStringLiteral("400.00/400.00"));
        // After clearing to 0, F8 fills in the whole remaining balance and saves it like a typed
        // amount.
        typeCell(g, 1, frmMov_LiquidacionesDoc::ColMonto, QStringLiteral("0"));
        key(g, 1, Qt::Key_F8);
        QCOMPARE(g->textMatrix(1, frmMov_LiquidacionesDoc::ColMonto), QStringLiteral("400.00"));
        QCOMPARE(stored(co, 5, 20), QStringLiteral("400.00/400.00"));
        QCOMPARE(docs->Liquidado->text(), QStringLiteral("400.00"));
    }

    // A document's whole balance, taken with F8 or typed, posted: nothing is
    // left of it, in its currency or on its payable account. Its side goes
    // at the local value it was booked at, the advance's at the rate the
    // advance was paid at, and what they differ by to the exchange account.
    void wholeBalanceClearsTheLedger_data()
    {
        // Each row sets up advance 9 and document 50 through exchangeCase, plus the rate typed,
        // how the balance is taken, the two cells shown and the expected LQ entry.
        QTest::addColumn<QString>("advanceCurrency");
        QTest::addColumn<double>("advanceRate");
        QTest::addColumn<double>("advanceValue");
        QTest::addColumn<QString>("docCurrency");
        QTest::addColumn<double>("docValue");
        QTest::addColumn<double>("docRate");
        QTest::addColumn<double>("booked");
        QTest::addColumn<QString>("rate");     // typed in "Tasa"; none in the advance's currency
        QTest::addColumn<bool>("byF8");        // else the balance is typed
        QTest::addColumn<QStringList>("shown");   // a Liquidar, Valor Liq.
        QTest::addColumn<QString>("entry");
        // 3100.50 / 7.75 = 400.0645, shown 400.06. The advance side is 400.06 × 7.75 = 3100.465,
        // rounded 3100.47. The payable side is 3100.50 as booked, so the 0.03 gap is credited to
        // 610201001.
        QTest::newRow("dollar advance, quetzal document")
            << "US$" << 7.75 << 500.0 << "Q" << 3100.50 << 1.0 << 3100.50 << "7.75" << true
            << QStringList{"3,100.50", "400.06"}
            << "210101001:3100.50/0.00 110201001:0.00/3100.47 610201001:0.00/0.03";
        // 100.04 / 7.8 = 12.8256, shown 12.83. The advance side is 12.83 × 7.8 = 100.074, rounded
        // 100.07, which is 0.03 above the 100.04 booked. Here the exchange account is debited.
        QTest::newRow("dollar advance at 7.8, quetzal document")
            << "US$" << 7.8 << 100.0 << "Q" << 100.04 << 1.0 << 100.04 << "7.8" << true
            << QStringList{"100.04", "12.83"}
            << "210101001:100.04/0.00 110201001:0.00/100.07 610201001:0.03/0.00";
        QTest::newRow("dollar advance at 7.8, quetzal balance typed")
            << "US$" << 7.8 << 100.0 << "Q" << 100.04 << 1.0 << 100.04 << "7.8" << false
            << QStringList{"100.04", "12.83"}
            << "210101001:100.04/0.00 110201001:0.00/100.07 610201001:0.03/0.00";
        // At the typed rate 7.80, 50 dollars are 390.00 on the advance. The document was booked at
        // 387.50, so the 2.50 difference is debited to exchange.
        QTest::newRow("quetzal advance, dollar document at another rate")
            << "Q" << 1.0 << 1000.0 << "US$" << 50.0 << 7.75 << 387.50 << "7.80" << true
            << QStringList{"50.00", "390.00"}
            << "210101001:387.50/0.00 110201001:0.00/390.00 610201001:2.50/0.00";
        // 33.33 × 7.7777 = 259.23, equal to the booked value. With no difference, no exchange line
        // is written.
        QTest::newRow("quetzal advance, dollar document at its own rate")
            << "Q" << 1.0 << 1000.0 << "US$" << 33.33 << 7.7777 << 259.23 << "7.7777" << true
            << QStringList{"33.33", "259.23"} << "210101001:259.23/0.00 110201001:0.00/259.23";
        QTest::newRow("quetzales in quetzales")
            << "Q" << 1.0 << 1000.0 << "Q" << 400.0 << 1.0 << 400.0 << "" << true
            << QStringList{"400.00", "400.00"} << "210101001:400.00/0.00 110201001:0.00/400.00";
        QTest::newRow("dollars in dollars")
            << "US$" << 7.75 << 200.0 << "US$" << 50.0 << 7.75 << 387.50 << "" << true
            << QStringList{"50.00", "50.00"} << "210101001:387.50/0.00 110201001:0.00/387.50";
        // Same currency, but the document was booked at 7.8 (390.00) and the advance paid at 7.75
        // (387.50). The 2.50 is credited to exchange.
        QTest::newRow("dollars in dollars booked at another rate")
            << "US$" << 7.75 << 200.0 << "US$" << 50.0 << 7.8 << 390.0 << "" << true
            << QStringList{"50.00", "50.00"}
            << "210101001:390.00/0.00 110201001:0.00/387.50 610201001:0.00/2.50";
    }

    void wholeBalanceClearsTheLedger()
    {
        QFETCH(QString, advanceCurrency);
        QFETCH(double, advanceRate);
        QFETCH(double, advanceValue);
        QFETCH(QString, docCurrency);
        QFETCH(double, docValue);
        QFETCH(double, docRate);
        QFETCH(double, booked);
        QFETCH(QString, rate);
        QFETCH(bool, byF8);
        QFETCH(QStringList, shown);
        QFETCH(QString, entry);
        test::TestCompany co;
        test::liquidationFixture(co);
        // Advance 9 and document 50 are added on top of the fixture, so advance 9's row is looked
        // up rather than assumed.
        exchangeCase(co, advanceCurrency, advanceRate, advanceValue, docCurrency, docValue, docRate, booked);
        test::Screens screens;
        auto list = screens.open<frmMov_LiquidacionesCon>(QStringLiteral("frmMov_LiquidacionesCon"));
        QPointer<frmMov_LiquidacionesDoc> docs = openDocuments(list, test::rowOf(list->vsData, QStringLiteral("9")));
        QVERIFY(docs);
        QVERIFY(attach(docs, QStringLiteral("50")));
        FlexGrid* g = docs->vsData;
        // The rate must be in place before the amount, or the amount is refused.
        if (!rate.isEmpty()) typeCell(g, 1, frmMov_LiquidacionesDoc::ColTasa, rate);
        if (byF8)
            key(g, 1, Qt::Key_F8);
        else
            typeCell(g, 1, frmMov_LiquidacionesDoc::ColMonto, g->textMatrix(1, frmMov_LiquidacionesDoc::ColSaldo));
        QVERIFY2(screens.dialogs.shown.isEmpty(), qPrintable(screens.dialogs.messages().join('|')));
        QCOMPARE((QStringList{g->textMatrix(1, frmMov_LiquidacionesDoc::ColMonto),
                              g->textMatrix(1, frmMov_LiquidacionesDoc::ColMontoL)}),
                 shown);
        // The grid's "3,100.50" becomes "3100.50" to match the stored form. Every MontoL in the
        // data is under 1,000, so the second half needs no change.
        QCOMPARE(stored(co, 9, 50), QString(shown.at(0)).remove(QLatin1Char(',')) + QLatin1Char('/') + shown.at(1));
        QTest::keyClick(g, Qt::Key_Escape);
        QTRY_VERIFY(!docs);
        QTRY_VERIFY(list->isEnabled());

        // Posting is asked from the list once it is enabled again.
        QPointer<frmMov_LiquidacionesFecha> posting = askPosting(list, QStringLiteral("9"));
        QVERIFY(posting);
        posting->Observaciones->setPlainText(QStringLiteral("Liquidacion de repuestos"));
        posting->btActualizar->click();
        QVERIFY2(screens.dialogs.shown.isEmpty(), qPrintable(screens.dialogs.messages().join('|')));
        QTRY_VERIFY(!posting);
        // The liquidation entry is the one of type LQ, compared line by line with the data row.
        QCOMPARE(entryLines(co, co.scalar(QStringLiteral("SELECT IdDiario FROM ContaDiario WHERE IdTipoPartida = 'LQ'"))),
                 entry);
        QCOMPARE(co.scalar(QStringLiteral("SELECT printf('%.2f', Saldo) FROM PagosCxPEnc WHERE IdCxP = 50")),
                 QStringLiteral("0.00"));
        // Credits minus debits on the payable account, summed in whole cents across every entry,
        // must be zero. That means the liquidation undid exactly what entry 900 booked. Rounding
        // to cents keeps floating-point noise out of the sum.
        QCOMPARE(co.scalar(QStringLiteral("SELECT CAST(sum(round(Haber * 100)) - sum(round(Debe * 100)) AS INTEGER) "
                                          "FROM ContaDiarioDet WHERE IdCuenta = '210101001'")),
                 QStringLiteral("0"));
        // Posting may leave a printout preview open; it is closed so it cannot leak into the next
        // test.
        if (QPointer<ReportPreview> preview = test::shownWindow<ReportPreview>()) preview->close();
    }

    // The posting dialog has its date, notes and two buttons, and posts the
    // advance of the row chosen whatever row the list shows afterwards.
    void postingDialogPostsTheAdvanceChosen()
    {
        test::TestCompany co;
        test::liquidationFixture(co);
        // The attachments and amounts are saved through the commands directly: document 21 on
        // advance 6, document 20 on advance 5.
        QCOMPARE(ErrorText(RunCommand(frmMov_LiquidacionesCxP::attachToAdvanceCommand("21", "6"))), QString());
        QCOMPARE(ErrorText(RunCommand(frmMov_LiquidacionesDoc::saveCommand("21", "6", 50, 50, 1, 1))), QString());
        QCOMPARE(ErrorText(RunCommand(frmMov_LiquidacionesCxP::attachToAdvanceCommand("20", "5"))), QString());
        QCOMPARE(ErrorText(RunCommand(frmMov_LiquidacionesDoc::saveCommand("20", "5", 100, 100, 1, 1))), QString());
        test::Screens screens;
        auto list = screens.open<frmMov_LiquidacionesCon>(QStringLiteral("frmMov_LiquidacionesCon"));
        QPointer<frmMov_LiquidacionesFecha> posting = askPosting(list, QStringLiteral("6"));
        QVERIFY(posting);
        QCOMPARE(posting->windowTitle(), QStringLiteral("Data para Poliza Contable"));
        // The dialog carries the advance chosen when it opened in its tag.
        QCOMPARE(posting->tag(), QStringLiteral("6"));
        QStringList captions;
        // Only labels placed directly on the dialog are counted.
        for (QLabel* l : posting->findChildren<QLabel*>(QString(), Qt::FindDirectChildrenOnly)) captions << l->text();
        QCOMPARE(captions, (QStringList{"Fecha de Poliza:", "Notas de Poliza:"}));
        // The list's row moves to advance 5 after the dialog opened. The posting must still use
        // the advance in its tag.
        list->vsData->setRow(test::rowOf(list->vsData, QStringLiteral("5")));
        posting->Observaciones->setPlainText(QStringLiteral("Repuestos"));
        posting->btActualizar->click();
        QTRY_VERIFY(!posting);
        // Only advance 6's liquidation rows received an entry number.
        QCOMPARE(co.scalar(QStringLiteral("SELECT group_concat(IdPago) FROM PagosCxL WHERE IdDiario IS NOT NULL")),
                 QStringLiteral("6"));
        if (QPointer<ReportPreview> preview = test::shownWindow<ReportPreview>()) preview->close();
    }

    // Documents taken from the pending list are set against the advance by
    // the user who took them.
    void documentsTakenWithF9KeepTheirUser()
    {
        test::TestCompany co;
        test::liquidationFixture(co);
        test::Screens screens;
        auto list = screens.open<frmMov_LiquidacionesCon>(QStringLiteral("frmMov_LiquidacionesCon"));
        QPointer<frmMov_LiquidacionesDoc> docs = openDocuments(list, 1);
        QVERIFY(docs);
        QVERIFY(attach(docs, QStringLiteral("20")));
        QVERIFY(attach(docs, QStringLiteral("21")));
        // coalesce shows "(nadie)" for a row saved with no user, so a missing user cannot pass
        // unnoticed.
        QCOMPARE(co.scalar(QStringLiteral("SELECT group_concat(IdCxP || '=' || coalesce(IdUsuarioCrea, '(nadie)'), ' ') "
                                          "FROM (SELECT * FROM PagosCxL WHERE IdPago = 5 ORDER BY IdCxP)")),
                 QStringLiteral("20=ana 21=ana"));
    }

    // The printout's "a Liquidar" is the document's liquidated value in the
    // advance's currency (the screen's "Valor Liq."); there is no other.
    void liquidationPrintShowsTheAdvancesValue()
    {
        test::TestCompany co;
        test::liquidationFixture(co);
        // A 500-dollar advance at 7.75 against quetzal document 50 of 3,100.50.
        exchangeCase(co, QStringLiteral("US$"), 7.75, 500, QStringLiteral("Q"), 3100.50, 1, 3100.50);
        test::Screens screens;
        auto list = screens.open<frmMov_LiquidacionesCon>(QStringLiteral("frmMov_LiquidacionesCon"));
        QPointer<frmMov_LiquidacionesDoc> docs = openDocuments(list, test::rowOf(list->vsData, QStringLiteral("9")));
        QVERIFY(docs);
        QVERIFY(attach(docs, QStringLiteral("50")));
        FlexGrid* g = docs->vsData;
        typeCell(g, 1, frmMov_LiquidacionesDoc::ColTasa, QStringLiteral("7.75"));
        // F8 takes the whole balance, 3,100.50, which is 400.06 in the advance's dollars.
        key(g, 1, Qt::Key_F8);
        QCOMPARE(g->textMatrix(0, frmMov_LiquidacionesDoc::ColMonto), QStringLiteral("a Liquidar"));
        QCOMPARE(g->textMatrix(0, frmMov_LiquidacionesDoc::ColMontoL), QStringLiteral("Valor Liq."));
        const QString toLiquidate = g->textMatrix(1, frmMov_LiquidacionesDoc::ColMonto);
        const QString liquidated = g->textMatrix(1, frmMov_LiquidacionesDoc::ColMontoL);
        QCOMPARE(toLiquidate, QStringLiteral("3,100.50"));
        docs->close();
        QTRY_VERIFY(list->isEnabled());

        list->vsData->setRow(test::rowOf(list->vsData, QStringLiteral("9")));
        list->tool(QStringLiteral("I"))->trigger();
        QPointer<ReportPreview> preview = test::shownWindow<ReportPreview>();
        QVERIFY(preview);
        const ReportDocument& doc = preview->document();
        // The printout labels its amount "a Liquidar:" but fills it with the screen's Valor Liq.
        // value. No other amount field appears.
        QCOMPARE(doc.textsOf(QStringLiteral("lValorCxL")), QStringList{QStringLiteral("a Liquidar:")});
        QCOMPARE(doc.textsOf(QStringLiteral("ValorCxL")), QStringList{liquidated});
        QCOMPARE(liquidated, QStringLiteral("400.06"));
        QVERIFY(doc.textsOf(QStringLiteral("lMontoL")).isEmpty());
        QVERIFY(doc.findContaining(QStringLiteral("Valor Liq.")).empty());
        preview->close();
    }

    // The liquidation's entry print shows each line's account by its name
    // alone, whatever detail the line carries.
    void entryPrintShowsTheAccountName()
    {
        test::TestCompany co;
        test::liquidationFixture(co);
        // Advance 5 gets quetzal document 20 for 100 and dollar document 21 for 50 at 7.75, that
        // is 387.50, before the list opens.
        QCOMPARE(ErrorText(RunCommand(frmMov_LiquidacionesCxP::attachToAdvanceCommand("20", "5"))), QString());
        QCOMPARE(ErrorText(RunCommand(frmMov_LiquidacionesCxP::attachToAdvanceCommand("21", "5"))), QString());
        QCOMPARE(ErrorText(RunCommand(frmMov_LiquidacionesDoc::saveCommand("20", "5", 100, 100, 1, 1))), QString());
        QCOMPARE(ErrorText(RunCommand(frmMov_LiquidacionesDoc::saveCommand("21", "5", 50, 387.5, 7.75, 7.75))), QString());
        test::Screens screens;
        auto list = screens.open<frmMov_LiquidacionesCon>(QStringLiteral("frmMov_LiquidacionesCon"));
        QPointer<frmMov_LiquidacionesFecha> posting = askPosting(list, QStringLiteral("5"));
        QVERIFY(posting);
        posting->Observaciones->setPlainText(QStringLiteral("Marzo"));
        posting->btActualizar->click();
        QTRY_VERIFY(!posting);
        QPointer<ReportPreview> preview = test::shownWindow<ReportPreview>();
        QVERIFY(preview);
        QVERIFY(dynamic_cast<arPartida*>(preview->layout()));
        // Field18 holds each entry line's account name: the payable account once per document,
        // then the advance account.
        QCOMPARE(preview->document().textsOf(QStringLiteral("Field18")),
                 (QStringList{"PROVEEDORES LOCALES", "PROVEEDORES LOCALES", "ANTICIPOS A PROVEEDORES"}));
        preview->close();
    }

    void refusalsAreShownAndNothingChanges()
    {
        test::TestCompany co;
        test::liquidationFixture(co);
        test::Screens screens;
        auto list = screens.open<frmMov_LiquidacionesCon>(QStringLiteral("frmMov_LiquidacionesCon"));
        // Advance 7 (Q 300.00) is wholly set against document 23.
        QPointer<frmMov_LiquidacionesDoc> docs = openDocuments(list, 3);
        QVERIFY(docs);
        // Advance 7 has nothing left: its 300.00 is all liquidated against document 23.
        QCOMPARE(docs->Valor->text(), QStringLiteral("0.00"));
        QCOMPARE(docs->Liquidado->text(), QStringLiteral("300.00"));
        QVERIFY(attach(docs, QStringLiteral("22")));
        FlexGrid* g = docs->vsData;
        const int row = test::rowOf(g, QStringLiteral("22"));
        QVERIFY(row > 0);
        // F8 on document 22 would exceed the advance. The message quotes the advance's value, and
        // the row keeps 0.00.
        key(g, row, Qt::Key_F8);
        QCOMPARE(screens.dialogs.lastMessage(), QStringLiteral("No se puede liquidar mas que el valor del anticipo (300.00)"));
        QCOMPARE(g->textMatrix(row, frmMov_LiquidacionesDoc::ColMonto), QStringLiteral("0.00"));
        // The attachment itself was saved, with zero amounts.
        QCOMPARE(stored(co, 7, 22), QStringLiteral("0.00/0.00"));
        QCOMPARE(docs->Liquidado->text(), QStringLiteral("300.00"));

        // A refused attach is told and the picker stays for another pick.
        test::ScopedCall refuse(QStringLiteral("zebSetPagosCxP"), QStringLiteral("22"),
                                [](companydb::CompanyDb&, const companydb::Params&) {
                                    return test::errorAnswer(QStringLiteral("El documento ya no tiene saldo"));
                                });
        // Searching "DISTRIBUIDORA" lists document 20. attach still returns true because it only
        // reports that Enter was pressed.
        QVERIFY(attach(docs, QStringLiteral("20"), QStringLiteral("DISTRIBUIDORA")));
        QCOMPARE(screens.dialogs.lastMessage(), QStringLiteral("El documento ya no tiene saldo"));
        QPointer<frmMov_LiquidacionesCxP> picker = test::shownWindow<frmMov_LiquidacionesCxP>();
        QVERIFY(picker);
        // The documents window stays disabled while the picker is open; it is enabled again only
        // when the picker closes.
        QVERIFY(!docs->isEnabled());
        QTest::keyClick(picker->Consulta, Qt::Key_Escape);
        QTRY_VERIFY(!picker);
        QTRY_VERIFY(docs->isEnabled());
    }

    void rateOfZeroIsRefused()
    {
        test::TestCompany co;
        test::liquidationFixture(co);
        test::Screens screens;
        auto list = screens.open<frmMov_LiquidacionesCon>(QStringLiteral("frmMov_LiquidacionesCon"));
        QPointer<frmMov_LiquidacionesDoc> docs = openDocuments(list, 1);
        // Document 21 is in dollars and advance 5 in quetzals, so a rate is needed.
        QVERIFY(attach(docs, QStringLiteral("21")));
        FlexGrid* g = docs->vsData;
        typeCell(g, 1, frmMov_LiquidacionesDoc::ColTasa, QStringLiteral("7.5"));
        typeCell(g, 1, frmMov_LiquidacionesDoc::ColMonto, QStringLiteral("10"));
        // 10 × 7.5 = 75.00 on the advance.
        QCOMPARE(stored(co, 5, 21), QStringLiteral("10.00/75.00"));
        // A rate of 0 is refused. The rate, the liquidated value and the stored pair keep their
        // last accepted values.
        typeCell(g, 1, frmMov_LiquidacionesDoc::ColTasa, QStringLiteral("0"));
        QCOMPARE(screens.dialogs.lastMessage(), QStringLiteral("La tasa de cambio debe ser mayor que cero"));
        QCOMPARE(g->textMatrix(1, frmMov_LiquidacionesDoc::ColTasa), QStringLiteral("7.5000"));
        QCOMPARE(g->textMatrix(1, frmMov_LiquidacionesDoc::ColMontoL), QStringLiteral("75.00"));
        QCOMPARE(stored(co, 5, 21), QStringLiteral("10.00/75.00"));
    }

    void keysOfTheDocumentsWindow()
    {
        test::TestCompany co;
        test::liquidationFixture(co);
        test::Screens screens;
        auto list = screens.open<frmMov_LiquidacionesCon>(QStringLiteral("frmMov_LiquidacionesCon"));
        QPointer<frmMov_LiquidacionesDoc> docs = openDocuments(list, 1);
        QVERIFY(docs);
        FlexGrid* g = docs->vsData;
        // With no rows, Enter, Del and F8 do nothing.
        for (Qt::Key k : {Qt::Key_Return, Qt::Key_Delete, Qt::Key_F8}) key(g, -1, k);
        QVERIFY(screens.dialogs.shown.isEmpty());
        QVERIFY(!test::shownWindow<frmMov_MovimientoData>());

        // Ins: a new document of the advance's supplier, saved with origin "L".
        key(g, -1, Qt::Key_Insert);
        QPointer<frmMov_MovimientoData> ed = test::shownWindow<frmMov_MovimientoData>();
        QVERIFY(ed);
        QVERIFY(!docs->isEnabled());
        QVERIFY(test::showActive(ed));
        QCOMPARE(ed->IdProveedor->text(), QStringLiteral("DISTRIBUIDORA EL SOL"));
        QCOMPARE(controlTag(ed->IdProveedor), QStringLiteral("P0001"));
        // Document type 2 in the fixture is RECIBO.
        test::chooseId(ed->IdDocGasto, QStringLiteral("2"));
        test::typeInto(ed->Numero, QStringLiteral("5501"));
        test::typeInto(ed->Fecha, QStringLiteral("20032021"));
        test::typeInto(ed->Vence, QStringLiteral("20032021"));
        test::chooseId(ed->IdMoneda, QStringLiteral("Q"));
        test::typeInto(ed->Valor, QStringLiteral("75"));
        ed->Observaciones->setPlainText(QStringLiteral("Fletes"));
        ed->btActualizar->click();
        QVERIFY2(screens.dialogs.shown.isEmpty(), qPrintable(screens.dialogs.messages().join('|')));
        // The new document shows up on the advance, found by its number in column 4.
        QTRY_COMPARE(column(g, 4), QStringList{"5501"});
        // IdOrigen and NumeroOrigen read "L5": origin "L" and advance 5.
        QCOMPARE(co.scalar(QStringLiteral("SELECT IdOrigen || NumeroOrigen FROM PagosCxPEnc WHERE Numero = '5501'")),
                 QStringLiteral("L5"));
        // Saving opens the validation window, with its validate button disabled.
        QPointer<frmMov_MovimientoValida> va = test::shownWindow<frmMov_MovimientoValida>();
        QVERIFY(va);
        QVERIFY(!va->btValidar->isEnabled());
        va->close();
        QTRY_VERIFY(docs->isEnabled());

        // Enter opens the advance's own document; a document taken from the
        // pending list is green and does not open.
        QVERIFY(attach(docs, QStringLiteral("20")));
        QCOMPARE(column(g, 1).size(), 2);
        // The own document is found by its number in column 4, the attached one by its IdCxP in
        // column 1.
        const int own = test::rowOf(g, QStringLiteral("5501"), 4);
        const int taken = test::rowOf(g, QStringLiteral("20"));
        // 0x008000 marks a document taken from the pending list; the advance's own document has
        // another colour or none.
        QCOMPARE(g->cellForeColor(taken, 2), FlexGrid::vbColor(0x008000));
        QVERIFY(!g->cellForeColor(own, 2).isValid() || g->cellForeColor(own, 2) != FlexGrid::vbColor(0x008000));
        // Enter on a taken document opens nothing.
        key(g, taken, Qt::Key_Return);
        QVERIFY(!test::shownWindow<frmMov_MovimientoData>());
        key(g, own, Qt::Key_Return);
        ed = test::shownWindow<frmMov_MovimientoData>();
        QVERIFY(ed);
        // The edit form receives the document's IdCxP in its tag.
        QCOMPARE(ed->tag(), g->textMatrix(own, 1));
        ed->btRegresar->click();
        QTRY_VERIFY(docs->isEnabled());

        // Del asks and takes the document off the advance.
        screens.dialogs.answer(UserDialogs::Answer::No);
        key(g, taken, Qt::Key_Delete);
        QCOMPARE(screens.dialogs.lastMessage(), QStringLiteral("Desea eliminar el registro seleccionado"));
        QCOMPARE(screens.dialogs.lastTitle(), QStringLiteral("Eliminar?"));
        QCOMPARE(column(g, 1).size(), 2);
        screens.dialogs.answer(UserDialogs::Answer::Yes);
        // Answering Yes removes the row from the grid and its PagosCxL record.
        key(g, taken, Qt::Key_Delete);
        QCOMPARE(column(g, 4), QStringList{"5501"});
        QCOMPARE(co.scalar(QStringLiteral("SELECT count(*) FROM PagosCxL WHERE IdCxP = 20")), QStringLiteral("0"));
    }

    void pickerFindsAndAttaches()
    {
        test::TestCompany co;
        test::liquidationFixture(co);
        test::Screens screens;
        auto list = screens.open<frmMov_LiquidacionesCon>(QStringLiteral("frmMov_LiquidacionesCon"));
        QPointer<frmMov_LiquidacionesDoc> docs = openDocuments(list, 1);
        // F9 is pressed directly here, so the picker's state can be checked before any pick.
        key(docs->vsData, -1, Qt::Key_F9);
        QPointer<frmMov_LiquidacionesCxP> picker = test::shownWindow<frmMov_LiquidacionesCxP>();
        QVERIFY(picker);
        QVERIFY(test::showActive(picker));
        QVERIFY(!docs->isEnabled());
        QCOMPARE(picker->windowTitle(), QStringLiteral("Documentos Pendientes de Pago"));
        // Opened from an advance it shows the supplier's documents at once.
        QCOMPARE(picker->Consulta->text(), QStringLiteral("DISTRIBUIDORA EL SOL"));
        // Only documents 20 and 21 are offered for P0001: document 24 is not validated and
        // document 25 has no balance.
        QCOMPARE(column(picker->vsData, 1), (QStringList{"20", "21"}));
        QCOMPARE(test::rowTexts(picker->vsData, 1).mid(1),
                 (QStringList{"DISTRIBUIDORA EL SOL", "FACTURA", "A-100", "10-Mar-2021", "10-Apr-2021", "QUETZALES", "400.00"}));
        // Another search; Esc in the grid returns to the box, Esc there closes without attaching.
        test::typeInto(picker->Consulta, QStringLiteral("ferre"));
        QTest::keyClick(picker->Consulta, Qt::Key_Return);
        QCOMPARE(column(picker->vsData, 1), QStringList{"22"});
        picker->vsData->setFocus();
        // Escape in the grid moves focus back to the search box. A second Escape there closes the
        // picker.
        QTest::keyClick(picker->vsData, Qt::Key_Escape);
        QVERIFY(picker->Consulta->hasFocus());
        QTest::keyClick(picker->Consulta, Qt::Key_Escape);
        QTRY_VERIFY(!picker);
        QTRY_VERIFY(docs->isEnabled());
        // Closing the picker that way attaches nothing.
        QCOMPARE(docs->vsData->dataRows(), 0);
    }

    void pickerForAPettyCashFund()
    {
        test::TestCompany co;
        test::liquidationFixture(co);
        test::Screens screens;
        QList<companydb::Params> calls;
        // Records every zebSetPagosCxP "27" call and answers it with no error text, so the fund
        // attachment goes ahead without touching the database.
        test::ScopedCall attachToFund(QStringLiteral("zebSetPagosCxP"), QStringLiteral("27"),
                                      [&calls](companydb::CompanyDb&, const companydb::Params& p) {
                                          calls << p;
                                          return test::errorAnswer(QString());
                                      });
        FundStandIn fund;
        // The fund's tag is the fund id the picker must send.
        fund.setTag(QStringLiteral("3"));
        fund.show();
        auto* picker = new frmMov_LiquidacionesCxP;
        QPointer<frmMov_LiquidacionesCxP> guard(picker);
        picker->setTag(QStringLiteral("2"));
        // An empty search box means nothing is listed until the user presses Enter.
        picker->Consulta->setText(QString());
        openChild(&fund, picker);
        QVERIFY(test::showActive(picker));
        // Nothing shows until the user searches.
        QCOMPARE(picker->vsData->dataRows(), 0);
        // An empty search lists the pending documents of every supplier.
        QTest::keyClick(picker->Consulta, Qt::Key_Return);
        QCOMPARE(column(picker->vsData, 1), (QStringList{"20", "21", "22"}));
        // Row 3 is document 22.
        key(picker->vsData, 3, Qt::Key_Return);
        QTRY_VERIFY(!guard);
        // One pick closes the picker, re-enables the fund window and asks it to reload once.
        QCOMPARE(fund.reloads, 1);
        QVERIFY(fund.isEnabled());
        QCOMPARE(calls.size(), 1);
        // The call carries the document picked and the fund from the parent's tag.
        QCOMPARE(calls.at(0).text(QStringLiteral("IdCxP")), QStringLiteral("22"));
        QCOMPARE(calls.at(0).text(QStringLiteral("IdCajaChica")), QStringLiteral("3"));
    }

    // F7 sets a whole petty-cash fund against the advance; the fund's own
    // document, not posted yet, is posted with the liquidation.
    void aWholeFundIsSetAgainstTheAdvance()
    {
        test::TestCompany co;
        test::liquidationFixture(co);
        // Fund 3 belongs to ana. Its document 40 (origin 'C', fund 3, Estado 'P') has its detail
        // lines but no entry yet.
        co.sql(QStringLiteral(
            "INSERT INTO CajasChicas (IdCajaChica, Descripcion, IdMoneda, Monto, Activo) VALUES (3, 'CAJA CHICA CENTRAL', 'Q', 500, 1);"
            "INSERT INTO CajasChicasUsuarios (IdCajaChica, IdUsuario) VALUES (3, 'ana');"
            "INSERT INTO PagosCxPEnc (IdCxP, IdProveedor, IdDocGasto, IdMoneda, Serie, Numero, Fecha, Vence, Valor, IdOrigen, "
            "NumeroOrigen, Estado) VALUES (40, 'P0001', 2, 'Q', '', '7001', '2021-03-20', '2021-03-20', 35, 'C', 3, 'P');"
            "INSERT INTO PagosCxPDet (IdCxP, IdGrupo, Tipo, IdCuenta, Debe, Haber, ValorE) VALUES "
            "(40, 1, 'G', '610101001', 35, 0, 35), (40, 1, 'P', '210101001', 0, 35, 0);"));
        test::Screens screens;
        auto list = screens.open<frmMov_LiquidacionesCon>(QStringLiteral("frmMov_LiquidacionesCon"));
        QPointer<frmMov_LiquidacionesDoc> docs = openDocuments(list, 1);
        QVERIFY(docs);
        // F7 opens the fund selector and disables the documents window.
        key(docs->vsData, -1, Qt::Key_F7);
        QPointer<frmMov_CajaChicaSel> funds = test::shownWindow<frmMov_CajaChicaSel>();
        QVERIFY(funds);
        QVERIFY(!docs->isEnabled());
        QCOMPARE(funds->tag(), QStringLiteral("2"));
        QVERIFY(test::showActive(funds));
        // ana has only fund 3, so it is the first row.
        test::doubleClickRow(funds->lvData, 0);
        QTRY_VERIFY(!funds);
        QTRY_VERIFY(docs->isEnabled());
        // The fund's document is attached in green, like a document taken from the pending list.
        QCOMPARE(column(docs->vsData, 1), QStringList{"40"});
        QCOMPARE(docs->vsData->cellForeColor(1, 2), FlexGrid::vbColor(0x008000));
        // F8 takes its whole 35.00.
        key(docs->vsData, 1, Qt::Key_F8);
        QCOMPARE(stored(co, 5, 40), QStringLiteral("35.00/35.00"));
        QCOMPARE(co.scalar(QStringLiteral("SELECT IdUsuarioCrea FROM PagosCxL WHERE IdCxP = 40")), QStringLiteral("ana"));
        QCOMPARE(docs->Liquidado->text(), QStringLiteral("35.00"));
        docs->close();
        QTRY_VERIFY(list->isEnabled());

        list->vsData->setRow(1);
        list->tool(QStringLiteral("L"))->trigger();
        QPointer<frmMov_LiquidacionesFecha> posting = test::shownWindow<frmMov_LiquidacionesFecha>();
        QVERIFY(posting);
        posting->Observaciones->setPlainText(QStringLiteral("Caja chica de marzo"));
        posting->btActualizar->click();
        QTRY_VERIFY(!posting);
        // Posting first writes the fund document's own CP entry, then the LQ liquidation entry.
        QCOMPARE(co.scalar(QStringLiteral("SELECT group_concat(IdTipoPartida, ' ') FROM (SELECT IdTipoPartida FROM ContaDiario ORDER BY IdDiario)")),
                 QStringLiteral("CP LQ"));
        // The fund document ends validated with a zero balance.
        QCOMPARE(co.scalar(QStringLiteral("SELECT Estado || printf(' %.2f', Saldo) FROM PagosCxPEnc WHERE IdCxP = 40")),
                 QStringLiteral("V 0.00"));
        if (QPointer<ReportPreview> preview = test::shownWindow<ReportPreview>()) preview->close();
    }

    void postingNeedsTheRightAndNotes()
    {
        test::TestCompany co;
        test::liquidationFixture(co);
        // Document 20's whole 400 is on advance 5 before the list opens.
        QCOMPARE(ErrorText(RunCommand(frmMov_LiquidacionesCxP::attachToAdvanceCommand("20", "5"))), QString());
        QCOMPARE(ErrorText(RunCommand(frmMov_LiquidacionesDoc::saveCommand("20", "5", 400, 400, 1, 1))), QString());
        test::Screens screens;
        // leo lacks the right AE01, so L is refused and no dialog opens.
        co.loginAs(QStringLiteral("leo"));
        auto list = screens.open<frmMov_LiquidacionesCon>(QStringLiteral("frmMov_LiquidacionesCon"));
        list->vsData->setRow(1);
        list->tool(QStringLiteral("L"))->trigger();
        QCOMPARE(screens.dialogs.lastMessage(),
                 QStringLiteral("NO POSEE ACCESO A ESTA OPCION, CONSULTE CON EL ADMINISTRADOR DEL SISTEMA"));
        QVERIFY(!test::shownWindow<frmMov_LiquidacionesFecha>());

        // ana holds AE01; the same row is still chosen.
        co.loginAs(QStringLiteral("ana"));
        list->tool(QStringLiteral("L"))->trigger();
        QPointer<frmMov_LiquidacionesFecha> posting = test::shownWindow<frmMov_LiquidacionesFecha>();
        QVERIFY(posting);
        // Unlike the documents window, the posting dialog leaves the list enabled.
        QVERIFY(list->isEnabled());
        QCOMPARE(posting->windowTitle(), QStringLiteral("Data para Poliza Contable"));
        // The date starts at today.
        QCOMPARE(posting->Fecha->date(), QDate::currentDate());
        posting->Fecha->setDate(QDate(2021, 4, 30));
        // The command sends the advance, the user, the date chosen and the notes, still empty
        // here.
        QCOMPARE(test::sent(posting->postCommand()),
                 test::SentCall("zebSetPagosCxP", "25", {{"IdPago", 5}, {"IdUsuario", "ana"},
                                                         {"Fecha", QDate(2021, 4, 30)}, {"Observaciones", ""}}));

        // Line breaks alone are no notes.
        posting->Observaciones->setPlainText(QStringLiteral("\n\n"));
        posting->btActualizar->click();
        QCOMPARE(screens.dialogs.lastMessage(), QStringLiteral("Las Observaciones son obligatorias"));
        QCOMPARE(co.scalar(QStringLiteral("SELECT count(*) FROM ContaDiario")), QStringLiteral("0"));

        posting->Observaciones->setPlainText(QStringLiteral("Liquidacion de abril"));
        posting->btActualizar->click();
        QTRY_VERIFY(!posting);
        // The entry takes the date chosen in the dialog.
        QCOMPARE(co.scalar(QStringLiteral("SELECT IdTipoPartida || ' ' || Fecha FROM ContaDiario")),
                 QStringLiteral("LQ 2021-04-30 00:00:00"));
        QPointer<ReportPreview> preview = test::shownWindow<ReportPreview>();
        QVERIFY(preview);
        QVERIFY(dynamic_cast<arPartida*>(preview->layout()));
        const qint64 idDiario = co.scalar(QStringLiteral("SELECT IdDiario FROM ContaDiario")).toLongLong();
        // The preview prints the new entry, loaded through journalEntryCommand with that entry's
        // id.
        QCOMPARE(test::sent(journalEntryCommand(idDiario)),
                 test::SentCall("zebGetContaDiario", "03", {{"IdDiario", double(idDiario)}}));
        QCOMPARE(preview->layout()->dcRepo.source, journalEntryCommand(idDiario).render());
        // The list shows the posting.
        QCOMPARE(list->vsData->textMatrix(1, 13), QStringLiteral("400.00"));
        preview->close();

        // A refused posting is told and the dialog stays with its values.
        list->vsData->setRow(2);
        list->tool(QStringLiteral("L"))->trigger();
        posting = test::shownWindow<frmMov_LiquidacionesFecha>();
        QVERIFY(posting);
        posting->Observaciones->setPlainText(QStringLiteral("Nada"));
        posting->btActualizar->click();
        QCOMPARE(screens.dialogs.lastMessage(), QStringLiteral("No hay documentos por liquidar en este anticipo"));
        QCOMPARE(screens.dialogs.lastTitle(), QStringLiteral("Error"));
        QVERIFY(posting && posting->isVisible());
        QCOMPARE(posting->Observaciones->toPlainText(), QStringLiteral("Nada"));
    }

    void printAndExport()
    {
        test::TestCompany co;
        test::liquidationFixture(co);
        test::Screens screens;
        auto list = screens.open<frmMov_LiquidacionesCon>(QStringLiteral("frmMov_LiquidacionesCon"));
        // Row 3 is advance 7, with document 23 (C-400) for 300.00.
        list->vsData->setRow(3);
        list->tool(QStringLiteral("I"))->trigger();
        QPointer<ReportPreview> preview = test::shownWindow<ReportPreview>();
        QVERIFY(preview);
        QCOMPARE(preview->windowTitle(), QStringLiteral("Cuenta por Liquidar"));
        // The preview's source must be this command rendered for advance 7.
        const ExecText printed = liquidationPrintCommand(QStringLiteral("7"));
        QCOMPARE(test::sent(printed), test::SentCall("zebGetPagosCxL", "05", {{"IdPago", 7}}));
        QCOMPARE(preview->layout()->dcRepo.source, printed.render());
        const QStringList texts = preview->document().texts(0);
        for (const char* t : {"LIQUIDACION DE DOCUMENTOS", "** DOCUMENTOS **", "FERRETERIA CENTRAL", "C-400", "300.00",
                              "COMERCIAL KELO, S.A."})
            QVERIFY2(texts.contains(QString::fromUtf8(t)), t);
        preview->close();

        // Records the files the export opens, instead of opening them on the desktop.
        test::TestSpreadsheet desktop;
        const QStringList& opened = desktop.opened;
        // X copies the visible columns as tab-separated lines to the clipboard and also writes a
        // workbook.
        list->tool(QStringLiteral("X"))->trigger();
        const QStringList lines = QGuiApplication::clipboard()->text().split(QLatin1Char('\n'));
        QCOMPARE(lines.first().split(QLatin1Char('\t')),
                 (QStringList{"Banco", "Cuenta", "Moneda", "Fecha", "Numero", "Proveedor", "Valor", "Saldo", "Liquidado",
                              "Solicitado Por:", "Autorizado Por:", "Emitido Por:", "Observaciones"}));
        QCOMPARE(lines.at(1).split(QLatin1Char('\t')).first(), QStringLiteral("BANCO UNO"));
        // The workbook holds the amounts as numbers and the dates as dates.
        QCOMPARE(opened.size(), 1);
        const test::XlsxBook book = test::readXlsx(opened.first());
        QVERIFY2(book.ok, qPrintable(book.error));
        QCOMPARE(book.cell("A1").text, QStringLiteral("Banco"));
        QCOMPARE(book.cell("A2").type, QStringLiteral("s"));
        QCOMPARE(book.cell("A2").text, QStringLiteral("BANCO UNO"));
        QCOMPARE(book.cell("D2").type, QStringLiteral("n"));
        QCOMPARE(book.cell("D2").format, QStringLiteral("dd-mmm-yyyy"));
        // The date is stored as a serial day count from 1899-12-30. Converted back, it must match
        // the grid's date column, column 8.
        const QDate day = QDate(1899, 12, 30).addDays(qint64(book.cell("D2").number));
        QCOMPARE(DisplayFormat::date(day), list->vsData->textMatrix(1, 8));
        for (const char* ref : {"G2", "H2", "I2"}) {
            QCOMPARE(book.cell(QString::fromLatin1(ref)).type, QStringLiteral("n"));
            QVERIFY(!book.cell(QString::fromLatin1(ref)).format.isEmpty());
        }
        // Value, balance and liquidated are numeric cells with a format. Value equals column 11's
        // number.
        QCOMPARE(book.cell("G2").number, list->vsData->valueMatrix(1, 11));
        // The workbook has one row per grid row, header included.
        QCOMPARE(book.rowCount(), list->vsData->rows());
        QFile::remove(opened.first());
        // The actions need a row chosen again.
        QCOMPARE(list->vsData->row(), 0);
        list->tool(QStringLiteral("D"))->trigger();
        QVERIFY(!test::shownWindow<frmMov_LiquidacionesDoc>());
    }

    void secondListSideBySide()
    {
        test::TestCompany co;
        test::liquidationFixture(co);
        test::Screens screens;
        // Logs the advance and document queries made by the second list.
        test::CallLog log({{QStringLiteral("zebGetPagosCxL"), QStringLiteral("01")},
                           {QStringLiteral("zebGetPagosCxP"), QStringLiteral("08")}});
        auto w = screens.open<frmMov_Liquidaciones20>(QStringLiteral("frmMov_Liquidaciones20"));
        QVERIFY(w);
        QCOMPARE(w->windowTitle(), QStringLiteral("Liquidaciones"));
        // The second list loads nothing until a filter is applied.
        QCOMPARE(w->vsData->dataRows(), 0);
        QCOMPARE(w->vsAbonos->dataRows(), 0);
        QVERIFY(log.calls.isEmpty());

        w->tool(QStringLiteral("F"))->trigger();
        QPointer<frmMov_LiquidacionesFiltros> filters = test::shownWindow<frmMov_LiquidacionesFiltros>();
        QVERIFY(filters);
        // With no filter set, "remove filter" is disabled.
        QVERIFY(!filters->cQuitarFiltro->isEnabled());
        test::chooseId(filters->IdProveedor, QStringLiteral("P0001"));
        filters->cFiltrar->click();
        QTRY_VERIFY(!filters);
        QCOMPARE(w->windowTitle(), QStringLiteral("Liquidacion de Gastos - Aplicando Filtro"));
        QCOMPARE(column(w->vsData, 1), (QStringList{"5", "6"}));
        QCOMPARE(w->vsData->textMatrix(1, 14), QStringLiteral("luis"));
        QCOMPARE(column(w->vsAbonos, 1), (QStringList{"20", "21"}));
        // Filtering makes two calls, advances then documents, and the second carries the chosen
        // supplier.
        QCOMPARE(log.calls.size(), 2);
        QCOMPARE(log.calls.at(1).text("IdProveedor"), QStringLiteral("P0001"));

        // The tick of "Liquidar" is set and cleared on every row and sends
        // nothing; no other cell is edited.
        QVERIFY(!w->vsAbonos->colHidden(2));
        QCOMPARE(w->vsAbonos->textMatrix(0, 2), QStringLiteral("Liquidar"));
        w->vsAbonos->setFocus();
        for (int r = 1; r <= w->vsAbonos->dataRows(); ++r) {
            w->vsAbonos->setRow(r);
            w->vsAbonos->setCol(2);
            QTest::keyClick(w->vsAbonos, Qt::Key_Space);
            QCOMPARE(w->vsAbonos->cellChecked(r, 2), FlexGrid::Checked);
        }
        w->vsAbonos->setRow(1);
        QTest::keyClick(w->vsAbonos, Qt::Key_Space);
        QCOMPARE(w->vsAbonos->cellChecked(1, 2), FlexGrid::Unchecked);
        QCOMPARE(w->vsAbonos->cellChecked(2, 2), FlexGrid::Checked);
        QCOMPARE(log.calls.size(), 2);
        QCOMPARE(column(w->vsAbonos, 1), (QStringList{"20", "21"}));
        // Column 9 of the documents grid and column 11 of the advances grid cannot be edited.
        QVERIFY(!canEdit(w->vsAbonos, 1, 9));
        QVERIFY(!w->vsData->editable() || !w->vsData->colEditable(11));

        // An advance opens its documents with its balance beside "Saldo:".
        QVERIFY(attachAndSave(co));
        w->tool(QStringLiteral("F"))->trigger();
        filters = test::shownWindow<frmMov_LiquidacionesFiltros>();
        test::chooseId(filters->IdProveedor, QStringLiteral("P0001"));
        filters->cFiltrar->click();
        QTRY_VERIFY(!filters);
        key(w->vsData, 1, Qt::Key_Return);
        QPointer<frmMov_LiquidacionesDoc> docs = test::shownWindow<frmMov_LiquidacionesDoc>();
        QVERIFY(docs);
        QVERIFY(!w->isEnabled());
        // Valor shows the advance's balance: 1,000.00 less 100.00.
        QCOMPARE(docs->Valor->text(), QStringLiteral("900.00"));
        docs->close();
        QTRY_VERIFY(w->isEnabled());
    }

private:
    // The company argument is not used. The second command runs only if the first returned no
    // error text.
    static bool attachAndSave(test::TestCompany&)
    {
        return ErrorText(RunCommand(frmMov_LiquidacionesCxP::attachToAdvanceCommand("20", "5"))).isEmpty() &&
               ErrorText(RunCommand(frmMov_LiquidacionesDoc::saveCommand("20", "5", 100, 100, 1, 1))).isEmpty();
    }
};

KELO_TEST_MAIN(TestAdvances)
#include "test_advances.moc"
