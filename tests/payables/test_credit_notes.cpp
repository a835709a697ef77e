#include "payables/PayablesWindows.h"
#include "payables/frmMov_NotaCredito.h"
#include "platform/reporting/ReportPreview.h"
#include "platform/ui/KeloWindow.h"
#include "platform/ui/UserDialogs.h"
#include "platform/ui/WindowRegistry.h"
#include "platform/widgets/ComboList.h"
#include "platform/widgets/FlexGrid.h"
#include "platform/widgets/MaskEdit.h"
#include "shell/shared/ControlText.h"
#include "shell/shared/DataAccess.h"
#include "shell/shared/HandOver.h"
#include "shell/shared/LoginState.h"
#include "support/SentCall.h"
#include "support/TestCompany.h"
#include "support/TestMain.h"
#include "platform/widgets/DatePicker.h"
#include "platform/widgets/AmountInput.h"
#include "support/Screen.h"
#include <QApplication>
#include <functional>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QRegularExpression>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>

using namespace kelo;

namespace {

using test::column;
using test::rowOf;
using test::shownWindow;
using test::chooseId;
using test::typeCell;

using kelo::test::CloseAll;

// P0001 owes invoice 1 (Q 1,000.00) and invoice 2 (US$ 200.00) and has
// recorded credit note 10 (NC-5, Q 300.00); invoice 3 belongs to P0002.
void seed(test::TestCompany& co)
{
    // Invoice 4 is pending ('P') with a zero balance and invoice 3 belongs to P0002, so the window
    // must leave both out of the open documents. Type 6 is the only type flagged NotaCredito. IVA
    // 12 splits a note's value into net and VAT. CuentaDiferencialCambiario names the account that
    // exchange differences go to.
    co.sql(QStringLiteral(R"(
        INSERT INTO SYSDATA (NOMCORP, IVA, IdAgencia, ContaFormatoCuentas) VALUES ('COMERCIAL KELO, S.A.', 12, '', '#-#-##-##-###');
        INSERT INTO Parametros (Parametro, Valor) VALUES ('CuentaIVA', '110301001'),
            ('CuentaDiferencialCambiario', '610201001');
        INSERT INTO Monedas (IdMoneda, Descripcion, Signo, Tasa, Local) VALUES
            ('Q', 'QUETZALES', 'Q', 1, 1), ('US$', 'DOLARES', 'US$', 7.75, 0);
        INSERT INTO ContaCuentas (IdCuenta, Cuenta, Nivel, Detalle, RequiereSucursal, RequiereCentroCosto,
                                  RequiereSeccion, UsoDocumentos) VALUES
            ('510101001', 'DEVOLUCIONES SOBRE COMPRAS', 5, 1, 0, 0, 0, 1),
            ('110301001', 'IVA POR COBRAR', 5, 1, 0, 0, 0, 1),
            ('210101001', 'PROVEEDORES LOCALES', 5, 1, 0, 0, 0, 1),
            ('610201001', 'DIFERENCIAL CAMBIARIO', 5, 1, 0, 0, 0, 1);
        INSERT INTO Proveedores (IdProveedor, Nombre, IdMoneda, CuentaPagos) VALUES
            ('P0001', 'DISTRIBUIDORA EL SOL', 'Q', '210101001'), ('P0002', 'SERVICIOS GENERALES', 'Q', '210101001');
        INSERT INTO DocumentosGastos (IdDocGasto, Descripcion, IdCuenta, Impuesto, NotaCredito) VALUES
            (1, 'FACTURA', '210101001', 'S', 0), (6, 'NOTA DE CREDITO', '510101001', 'S', 1);
        INSERT INTO PagosCxPEnc (IdCxP, IdProveedor, IdDocGasto, IdMoneda, Serie, Numero, Fecha, Vence, Valor, Saldo, Estado) VALUES
            (1, 'P0001', 1, 'Q', 'A', '100', '2024-03-02 00:00:00', '2024-04-01 00:00:00', 1000, 1000, 'V'),
            (2, 'P0001', 1, 'US$', 'X', '200', '2024-03-03 00:00:00', '2024-04-01 00:00:00', 200, 200, 'V'),
            (3, 'P0002', 1, 'Q', 'A', '300', '2024-03-04 00:00:00', '2024-04-01 00:00:00', 50, 50, 'V'),
            (4, 'P0001', 1, 'Q', 'A', '101', '2024-03-05 00:00:00', '2024-04-01 00:00:00', 70, 0, 'P'),
            (10, 'P0001', 6, 'Q', 'NC', '5', '2024-03-10 00:00:00', '2024-03-10 00:00:00', 300, 300, 'V');
    )"));
    // The user "ana" is the one the tests later expect as IdUsuario in the save call and as
    // IdUsuarioCrea on stored applications.
    co.loginAs(QStringLiteral("ana"));
    // Copies the company name and account format inserted into SYSDATA above into the login state,
    // so both sources hold the same values.
    ls().CompanyName = QStringLiteral("COMERCIAL KELO, S.A.");
    ls().ContaFormatoCuentas = QStringLiteral("#-#-##-##-###");
}

QPointer<frmMov_NotaCredito> openWindow()
{
    // Opens the window by its registered name. The QPointer turns null once the window is deleted,
    // which exitSkipsTheNumberCheck relies on.
    return test::openWindow<frmMov_NotaCredito>(QStringLiteral("frmMov_NotaCredito"));
}

void setSupplier(frmMov_NotaCredito* w, const QString& code, const QString& name)
{
    // The supplier's code goes in the control tag and the box shows only the name. The save call
    // in savesPostsAndPreviews sends IdProveedor as "P0001", the tag and not the text.
    setControlTag(w->IdProveedor, code);
    w->IdProveedor->setText(name);
}

// A complete new note of P0001.
void fillNote(frmMov_NotaCredito* w)
{
    setSupplier(w, QStringLiteral("P0001"), QStringLiteral("DISTRIBUIDORA EL SOL"));
    // chooseId selects by id, not by the visible text. Type 6 is the credit-note type from seed().
    chooseId(w->IdDocGasto, QStringLiteral("6"));
    w->Serie->setText(QStringLiteral("NC"));
    w->Numero->setText(QStringLiteral("9"));
    // The eight digits are day, month and year, which matches the QDate in the save call expected
    // in savesPostsAndPreviews.
    w->Fecha->setDateText(QStringLiteral("05042024"));
    chooseId(w->IdMoneda, QStringLiteral("Q"));
    // The grouped 1,120.00 is read as 1120. With IVA at 12 it splits into 1000.00 net and 120.00
    // VAT in the posted entry.
    w->Valor->setText(QStringLiteral("1,120.00"));
    // The apostrophe and the accented letter check that the remarks reach the database unchanged;
    // savesPostsAndPreviews reads the exact text back.
    w->Observaciones->setPlainText(QStringLiteral("Devolución de O'Brien"));
}

// Finds note 10 by leaving the number box.
void findRecordedNote(frmMov_NotaCredito* w)
{
    setSupplier(w, QStringLiteral("P0001"), QStringLiteral("DISTRIBUIDORA EL SOL"));
    chooseId(w->IdDocGasto, QStringLiteral("6"));
    // The series is typed in lower case, yet note NC-5 (id 10) is found, so the look-up does not
    // depend on the case of the series.
    w->Serie->setText(QStringLiteral("nc"));
    // Focus is set first so that the Tab below leaves the number box; leaving that box runs its
    // checks and the look-up of the note.
    w->Numero->setFocus();
    w->Numero->setText(QStringLiteral("5"));
    QTest::keyClick(w->Numero, Qt::Key_Tab);
    // Lets any events queued by leaving the box run before the caller inspects the window.
    QCoreApplication::processEvents();
}

// Types an amount (and a rate) into a row of the open documents.
void typeApplication(frmMov_NotaCredito* w, int row, const QString& rate, const QString& amount, bool* refused = nullptr)
{
    // The rate goes in first because, across currencies, the amount cell refuses to open without
    // one (see appliesAndRemoves).
    if (!rate.isEmpty()) {
        bool cancel = false;
        // Emulates a user edit through the grid's signals: beforeEdit may set cancel to refuse the
        // cell, the text is set directly, and afterEdit is where the window acts on the new value.
        emit w->vsSaldo->beforeEdit(row, 7, cancel);
        w->vsSaldo->setTextMatrix(row, 7, rate);
        emit w->vsSaldo->afterEdit(row, 7);
    }
    // A fresh flag for the amount cell. A refusal of the rate cell is not checked, and its text is
    // written anyway.
    bool cancel = false;
    emit w->vsSaldo->beforeEdit(row, 8, cancel);
    // Reports to the caller whether the amount cell refused to open; when it did, no amount is
    // typed and afterEdit is not sent.
    if (refused) *refused = cancel;
    if (cancel) return;
    w->vsSaldo->setTextMatrix(row, 8, amount);
    emit w->vsSaldo->afterEdit(row, 8);
    // Lets the window finish what afterEdit started, such as reloading the grids, before the
    // caller looks at them.
    QCoreApplication::processEvents();
}

double saldo(test::TestCompany& co, int id)
{
    // Reads the stored balance of one payable document or note as a number.
    return co.scalar(QStringLiteral("SELECT Saldo FROM PagosCxPEnc WHERE IdCxP = ?"), {Value::number(id)}).toDouble();
}

// Haber less Debe of an account over every posted entry.
QString ledger(test::TestCompany& co, const QString& account)
{
    // printf with two decimals makes the total comparable as text with no floating-point noise.
    // coalesce yields "0.00" when the account has no lines at all.
    return co.scalar(QStringLiteral("SELECT printf('%.2f', coalesce(sum(Haber) - sum(Debe), 0)) FROM ContaDiarioDet "
                                    "WHERE IdCuenta = ?"),
                     {Value::text(account)});
}

// What the open documents with an entry stand at on the payable account: each
// the share of what its own entry booked there that its balance is, a credit
// note against.
QString openDocuments(test::TestCompany& co)
{
    // The inner join keeps only open ('V') documents whose IdDiario matches an entry with payable
    // lines. Each counts its entry's payable amount scaled by Saldo over Valor, and notes count
    // negative. Example: invoice 20 booked at 778 with 50 of 100 still open counts 389.00, and a
    // note booked at 780 and fully open counts -780.00.
    return co.scalar(QStringLiteral(
        "SELECT printf('%.2f', coalesce(sum(CASE WHEN t.NotaCredito = 1 THEN -1 ELSE 1 END * "
        "                                   round(b.Booked * x.Saldo / x.Valor, 2)), 0)) "
        "FROM PagosCxPEnc x JOIN DocumentosGastos t ON t.IdDocGasto = x.IdDocGasto "
        "JOIN (SELECT IdDiario, abs(sum(Haber) - sum(Debe)) AS Booked FROM ContaDiarioDet "
        "      WHERE IdCuenta = '210101001' GROUP BY IdDiario) b ON b.IdDiario = x.IdDiario "
        "WHERE x.Estado = 'V'"));
}

// Invoice 20 of P0001 with its entry, booked at invoiceBooked; the dollar at noteRate.
void bookInvoice20(test::TestCompany& co, double noteRate, const QString& invoiceCurrency, double invoiceValue,
                   double invoiceBooked)
{
    // The dollar's rate is set first so that the note saved afterwards is booked at noteRate.
    // Entry 900 debits 510101001 and credits the payable account by invoiceBooked. The invoice's
    // own Tasa is invoiceBooked / invoiceValue, for example 778 / 100 = 7.78, or 1 for a quetzal
    // invoice booked at its value.
    co.sql(QStringLiteral(
               "UPDATE Monedas SET Tasa = %1 WHERE IdMoneda = 'US$';"
               "INSERT INTO ContaDiario (IdDiario, IdTipoPartida, Numero, Fecha, Detalle, Origen, IdOrigen) VALUES "
               "    (900, 'CP', 900, '2024-03-20 00:00:00', 'FACTURA F-20', 'CXP', 20);"
               "INSERT INTO ContaDiarioDet (IdDiario, Linea, IdCuenta, Debe, Haber) VALUES "
               "    (900, 1, '510101001', %4, 0), (900, 2, '210101001', 0, %4);"
               "INSERT INTO PagosCxPEnc (IdCxP, IdProveedor, IdDocGasto, IdMoneda, Serie, Numero, Fecha, Vence, Valor, "
               "                         Saldo, Tasa, Estado, IdDiario) VALUES "
               "    (20, 'P0001', 1, '%2', 'F', '20', '2024-03-20 00:00:00', '2024-04-20 00:00:00', %3, %3, %5, 'V', 900);")
               .arg(noteRate)
               .arg(invoiceCurrency)
               .arg(invoiceValue)
               .arg(invoiceBooked)
               .arg(invoiceBooked / invoiceValue));
}

// What the books and balances hold after a run of applications on invoice 20.
struct Applied {
    // payable and exchange hold ledger() text, Haber less Debe to two decimals, so they compare
    // with the data columns as strings.
    QString payable;     // the payable account
    QString exchange;    // the exchange account
    QString open;        // what the open documents stand at on it
    double note = 0;     // balances
    double invoice = 0;
    QStringList titles;  // of the entries the applications and their removals posted, in order
};

// Books invoice 20 of P0001 with its entry, saves a note through the window
// (the dollar at noteRate), applies each amount to the invoice in turn and
// then removes the applications listed at the rows given, in that order.
void runApplications(const QString& noteCurrency, double noteValue, double noteRate, const QString& invoiceCurrency,
                     double invoiceValue, double invoiceBooked, const QString& rate, const QStringList& amounts,
                     const QList<int>& removedRows, Applied* out)
{
    // Each call builds its own company, so the two runs in
    // aRemovalLeavesWhatTheOtherAloneWouldHavePosted share no rows. The QVERIFY failures below
    // return from this void function early, and the caller has to check for them.
    test::TestCompany co;
    CloseAll closer;
    seed(co);
    bookInvoice20(co, noteRate, invoiceCurrency, invoiceValue, invoiceBooked);
    ScriptedDialogs dialogs;
    auto w = openWindow();
    QVERIFY(w);
    fillNote(w);
    chooseId(w->IdMoneda, noteCurrency);
    w->Valor->setText(QString::number(noteValue, 'f', 2));
    // Saves through the button as a user would. The note gets the currency and value chosen just
    // above, not the ones fillNote typed.
    QTest::mouseClick(w->btActualizar, Qt::LeftButton);
    QVERIFY2(dialogs.shown.isEmpty(), qPrintable(dialogs.messages().join('|')));
    const int note = w->idCxP();
    // The new note's id must be above the ids already in the table, of which 20 is the highest.
    QVERIFY(note > 20);

    // Tab 2 lists the open documents. Invoice 20 is found by the text of its number.
    w->TabMain->setCurrentIndex(2);
    for (const QString& amount : amounts) {
        typeApplication(w, rowOf(w->vsSaldo, QStringLiteral("20")), rate, amount);
        QVERIFY2(dialogs.shown.isEmpty(), qPrintable(dialogs.messages().join('|')));
    }
    w->TabMain->setCurrentIndex(1);
    // The applications grid has a header row, so it holds one row more than the number of
    // applications.
    QCOMPARE(w->vsAbonos->rows(), int(amounts.size()) + 1);
    for (int row : removedRows) {
        // The rows given are read against the grid as it stands after the earlier removals, since
        // each Delete leaves one row fewer.
        w->vsAbonos->setRow(row);
        w->vsAbonos->setFocus();
        QTest::keyClick(w->vsAbonos, Qt::Key_Delete);
        QVERIFY2(dialogs.shown.isEmpty(), qPrintable(dialogs.messages().join('|')));
    }
    QCOMPARE(w->vsAbonos->rows(), int(amounts.size() - removedRows.size()) + 1);
    out->payable = ledger(co, QStringLiteral("210101001"));
    out->exchange = ledger(co, QStringLiteral("610201001"));
    out->open = openDocuments(co);
    out->note = saldo(co, note);
    out->invoice = saldo(co, 20);
    // Only entries with Origen 'NCA' are collected, so the note's own entry and invoice 20's entry
    // are left out. Ordering by IdDiario keeps them in posting order, and the last one is the
    // final removal.
    const RowSet t = co.query(QStringLiteral("SELECT Numero, Detalle FROM ContaDiario WHERE Origen = 'NCA' ORDER BY IdDiario"));
    for (int i = 0; i < t.size(); ++i)
        out->titles << QStringLiteral("%1 %2").arg(t.at(i, 0).toString(), t.at(i, 1).toString());
}

// Answers as the scripted dialogs do and notes what a cell held when each
// message showed.
class CellAtMessage : public ScriptedDialogs {
public:
    // Set by the test once the grid exists. While it is unset, messages are still answered but
    // nothing is recorded.
    std::function<QString()> cell;
    QStringList seen;
    Answer message(const QString& text, const QString& title, Icon icon, Buttons buttons) override
    {
        // Reads the cell before the base class answers, so seen holds what the cell showed while
        // the message was up, before the window resets it to "0.00".
        if (cell) seen << cell();
        return ScriptedDialogs::message(text, title, icon, buttons);
    }
};

} // namespace

// Qt Test suite for the credit-note window. Its private slots run as test functions in the order
// declared, and the _data slots supply rows for their partners.
class TestCreditNotes : public QObject {
    Q_OBJECT

    // What the last look-up opened was handed.
    LookupHandOver m_handed;

private slots:
    // Runs once before any test. The registrations made here stay in place for every later test.
    void initTestCase()
    {
        // Registers the payables windows under their names, so test::openWindow can create
        // frmMov_NotaCredito by name.
        registerPayablesWindows();
        // A stand-in look-up: these tests check the hand-over, not the dialog.
        WindowRegistry::add(QStringLiteral("zConsultas"), [this](const WindowRegistry::Args& args) {
            // Cleared on each call, so a look-up opened without a LookupHandOver leaves nothing
            // from the previous one. The pointer form of std::any_cast yields null when args holds
            // another type.
            m_handed = {};
            if (const auto* h = std::any_cast<LookupHandOver>(&args)) m_handed = *h;
            auto* w = new KeloWindow;
            w->setObjectName(QStringLiteral("zConsultas"));
            return w;
        });
    }

    // A new window starts in entry mode: only tab 0 is enabled, no note is loaded (idCxP 0), and
    // the two combos list the two seeded currencies and document types.
    void opensInEntry()
    {
        CloseAll closer;
        test::TestCompany co;
        seed(co);
        auto w = openWindow();
        QVERIFY(w);
        QCOMPARE(w->windowTitle(), QStringLiteral("Ingreso de Notas de Credito"));
        QCOMPARE(w->IdMoneda->rowCount(), 2);
        QCOMPARE(w->IdDocGasto->rowCount(), 2);
        // A new note opens with no currency chosen.
        QCOMPARE(w->IdMoneda->currentText(), QString());
        QVERIFY(w->IdMoneda->tag().isEmpty());
        QVERIFY(w->IdDocGasto->tag().isEmpty());
        // opSi is checked by default. The save call in savesPostsAndPreviews sends CreditoFiscal
        // as "S" without the test setting it.
        QVERIFY(w->opSi->isChecked());
        QVERIFY(w->TabMain->isTabEnabled(0));
        QVERIFY(!w->TabMain->isTabEnabled(1));
        QVERIFY(!w->TabMain->isTabEnabled(2));
        QCOMPARE(w->idCxP(), 0);
        // F3 and F4 do nothing before a note is recorded.
        QTest::keyClick(w->Serie, Qt::Key_F3);
        QTest::keyClick(w->Serie, Qt::Key_F4);
        QCOMPARE(w->TabMain->currentIndex(), 0);
        // Enter in the description moves on instead of starting a new line.
        w->Observaciones->setFocus();
        // Enter is pressed after typing, and the remarks must still read "abc" with focus now on
        // the save button.
        QTest::keyClicks(w->Observaciones, QStringLiteral("abc"));
        QTest::keyClick(w->Observaciones, Qt::Key_Return);
        QCOMPARE(w->Observaciones->toPlainText(), QStringLiteral("abc"));
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(w->btActualizar));
    }

    void supplierLookUp()
    {
        CloseAll closer;
        test::TestCompany co;
        seed(co);
        auto w = openWindow();
        QVERIFY(w);
        // A double-click on the supplier box opens the look-up and disables the window while the
        // look-up is open.
        QTest::mouseDClick(w->IdProveedor, Qt::LeftButton);
        QVERIFY(!w->isEnabled());
        // The look-up kind and mode are checked as given values. The target and caller must be the
        // supplier box and this window, so the chosen supplier can be written back there.
        QCOMPARE(static_cast<int>(m_handed.LookupKind), 19);
        QCOMPARE(lookupModeCode(m_handed.Mode), QStringLiteral("TAG"));
        QCOMPARE(m_handed.LookupTarget.data(), static_cast<QWidget*>(w->IdProveedor));
        QCOMPARE(m_handed.LookupCaller.data(), static_cast<QWidget*>(w.data()));
        bool shown = false;
        for (QWidget* top : QApplication::topLevelWidgets())
            shown = shown || (top->objectName() == QLatin1String("zConsultas") && top->isVisible());
        QVERIFY(shown);
    }

    void aRemovalRefusedIsShown()
    {
        CloseAll closer;
        test::TestCompany co;
        seed(co);
        ScriptedDialogs dialogs;
        auto w = openWindow();
        QVERIFY(w);
        // Loads note 10, which holds Q 300.00, and applies Q 100.00 of it to invoice 1, so the
        // applications grid has one row.
        findRecordedNote(w);
        w->TabMain->setCurrentIndex(2);
        typeApplication(w, rowOf(w->vsSaldo, QStringLiteral("1")), QString(), QStringLiteral("100"));
        w->TabMain->setCurrentIndex(1);
        QCOMPARE(w->vsAbonos->rows(), 2);
        // Another user removed it meanwhile.
        co.sql(QStringLiteral("DELETE FROM PagosCxPAbonos; UPDATE PagosCxPEnc SET Saldo = Valor WHERE IdCxP IN (1, 10);"));
        w->vsAbonos->setRow(1);
        QTest::keyClick(w->vsAbonos, Qt::Key_Delete);
        // Delete on a row whose application is gone shows this error. The grid then reloads to
        // just its header, and the label returns to the note's full Q 300.00.
        QCOMPARE(dialogs.messages(), QStringList{"El abono no existe"});
        QCOMPARE(dialogs.lastTitle(), QStringLiteral("Error"));
        QCOMPARE(w->vsAbonos->rows(), 1);
        QCOMPARE(w->lSaldo1->text(), QStringLiteral("Q 300.00"));
        QCOMPARE(saldo(co, 1), 1000.0);
    }

    void saveChecks_data()
    {
        // blank names the field the test spoils. "Valor0" and "Valor-" are two extra spoilings of
        // Valor, as zero and as a negative.
        QTest::addColumn<QString>("blank");
        QTest::addColumn<QString>("message");
        QTest::newRow("supplier") << "IdProveedor" << "El proveedor es un campo obligatorio";
        QTest::newRow("date") << "Fecha" << "Debe ingresar una fecha VALIDA";
        QTest::newRow("type") << "IdDocGasto" << "Debe seleccionar un tipo de documento";
        QTest::newRow("number") << "Numero" << "Debe ingresar un numero VALIDO";
        QTest::newRow("currency") << "IdMoneda" << "Debe seleccionar una moneda";
        QTest::newRow("remarks") << "Observaciones" << "Debe ingresar observaciones";
        QTest::newRow("value empty") << "Valor" << "El valor debe ser mayor a cero";
        QTest::newRow("value zero") << "Valor0" << "El valor debe ser mayor a cero";
        QTest::newRow("value negative") << "Valor-" << "El valor debe ser mayor a cero";
    }

    void saveChecks()
    {
        QFETCH(QString, blank);
        QFETCH(QString, message);
        CloseAll closer;
        test::TestCompany co;
        seed(co);
        ScriptedDialogs dialogs;
        auto w = openWindow();
        QVERIFY(w);
        fillNote(w);
        if (blank == "IdProveedor") setSupplier(w, QString(), QString());
        // A day that does not exist in its month counts as an invalid date, not only an empty box.
        if (blank == "Fecha") w->Fecha->setText(QStringLiteral("31022024"));
        if (blank == "IdDocGasto") w->IdDocGasto->clearChoice();
        // A number or remarks made only of spaces counts as missing.
        if (blank == "Numero") w->Numero->setText(QStringLiteral("  "));
        if (blank == "IdMoneda") w->IdMoneda->clearChoice();
        if (blank == "Observaciones") w->Observaciones->setPlainText(QStringLiteral(" "));
        if (blank == "Valor") w->Valor->clear();
        if (blank == "Valor0") w->Valor->setText(QStringLiteral("0.00"));
        if (blank == "Valor-") w->Valor->setText(QStringLiteral("-5"));
        dialogs.clear();
        // Grabar is called directly, bypassing the button, to check the validation alone. Exactly
        // one message must show, titled "Error".
        w->Grabar();
        QCOMPARE(dialogs.messages(), QStringList{message});
        QCOMPARE(dialogs.lastTitle(), QStringLiteral("Error"));
        // The seed inserts five rows into PagosCxPEnc, so a count of five means no note was
        // written. The save button stays enabled for another try.
        QCOMPARE(co.scalar(QStringLiteral("SELECT count(*) FROM PagosCxPEnc")), QStringLiteral("5"));
        QVERIFY(w->btActualizar->isEnabled());
    }

    // A clerk who never touches the currency box is asked for one; nothing
    // is saved.
    void aNewNoteAsksForItsCurrency()
    {
        // Every other field is filled as in fillNote but the currency is never chosen. The window
        // opens with none selected, so saving must ask for one rather than fall back to a default.
        CloseAll closer;
        test::TestCompany co;
        seed(co);
        ScriptedDialogs dialogs;
        auto w = openWindow();
        QVERIFY(w);
        QCOMPARE(w->IdMoneda->currentText(), QString());
        setSupplier(w, QStringLiteral("P0001"), QStringLiteral("DISTRIBUIDORA EL SOL"));
        chooseId(w->IdDocGasto, QStringLiteral("6"));
        w->Serie->setText(QStringLiteral("NC"));
        w->Numero->setText(QStringLiteral("9"));
        w->Fecha->setDateText(QStringLiteral("05042024"));
        w->Valor->setText(QStringLiteral("100.00"));
        w->Observaciones->setPlainText(QStringLiteral("Devolucion"));
        QTest::mouseClick(w->btActualizar, Qt::LeftButton);
        QCOMPARE(dialogs.messages(), QStringList{"Debe seleccionar una moneda"});
        QCOMPARE(co.scalar(QStringLiteral("SELECT count(*) FROM PagosCxPEnc")), QStringLiteral("5"));
        QCOMPARE(w->idCxP(), 0);
    }

    // Checks the full save path: the command sent, the stored row, the posted entry, the report
    // preview, and the switch from entry to applications.
    void savesPostsAndPreviews()
    {
        CloseAll closer;
        test::TestCompany co;
        seed(co);
        ScriptedDialogs dialogs;
        auto w = openWindow();
        QVERIFY(w);
        fillNote(w);
        // The command is built before the click, from the fields fillNote set, and is compared
        // field by field. Valor goes out as the number 1120, not as the grouped text.
        QCOMPARE(test::sent(w->saveCommand()),
                 test::SentCall("zebSetPagosCxP", "16", {{"IdProveedor", "P0001"}, {"IdMoneda", "Q"}, {"Serie", "NC"},
                                                         {"Numero", "9"}, {"Fecha", QDate(2024, 4, 5)}, {"Valor", 1120},
                                                         {"IdDocGasto", 6}, {"CreditoFiscal", "S"},
                                                         {"Observaciones", "Devolución de O'Brien"},
                                                         {"IdUsuario", "ana"}}));
        QTest::mouseClick(w->btActualizar, Qt::LeftButton);
        QVERIFY2(dialogs.shown.isEmpty(), qPrintable(dialogs.messages().join('|')));
        QVERIFY(w->idCxP() > 10);
        QVERIFY(w->idDiario() > 0);
        const Value id = Value::number(double(w->idCxP()));
        // A new note stores Saldo equal to Valor, so all of it is still unapplied, with status
        // 'V'.
        QCOMPARE(co.scalar(QStringLiteral("SELECT Estado || '|' || Valor || '|' || Saldo || '|' || CreditoFiscal || '|' || "
                                          "Observaciones FROM PagosCxPEnc WHERE IdCxP = ?"), {id}),
                 QStringLiteral("V|1120.0|1120.0|S|Devolución de O'Brien"));
        // The entry lowers the payable account against the type's account and the VAT.
        QCOMPARE(co.scalar(QStringLiteral("SELECT group_concat(IdCuenta || ':' || Debe || ':' || Haber, ',') FROM "
                                          "(SELECT * FROM ContaDiarioDet WHERE IdDiario = ? ORDER BY Linea)"),
                           {Value::number(double(w->idDiario()))}),
                 QStringLiteral("210101001:1120.0:0.0,510101001:0.0:1000.0,110301001:0.0:120.0"));
        // After a successful save a report preview is shown, entry is locked (button and tab 0
        // disabled), and the window moves to tab 1 with no applications yet.
        QVERIFY(shownWindow<ReportPreview>());
        QVERIFY(!w->btActualizar->isEnabled());
        QVERIFY(!w->TabMain->isTabEnabled(0));
        QVERIFY(w->TabMain->isTabEnabled(2));
        QCOMPARE(w->TabMain->currentIndex(), 1);
        QCOMPARE(w->vsAbonos->rows(), 1);
        QCOMPARE(w->lValor1->text(), QStringLiteral("1,120.00"));
        QCOMPARE(w->lValor2->text(), QStringLiteral("1,120.00"));
        // The balance labels start with a space here, while the labels of the note found in
        // findsARecordedNote start with "Q", the currency sign.
        QCOMPARE(w->lSaldo1->text(), QStringLiteral(" 1,120.00"));
        QCOMPARE(w->lSaldo2->text(), QStringLiteral(" 1,120.00"));
    }

    void refusedSaveStaysInEntry()
    {
        CloseAll closer;
        test::TestCompany co;
        seed(co);
        ScriptedDialogs dialogs;
        auto w = openWindow();
        QVERIFY(w);
        fillNote(w);
        // "nc " with a trailing space and number 5 clash with the recorded NC-5, so the comparison
        // ignores case and trailing spaces. The refusal leaves the window in entry mode with no
        // preview.
        w->Serie->setText(QStringLiteral("nc "));
        w->Numero->setText(QStringLiteral("5"));
        w->Grabar();
        QCOMPARE(dialogs.messages(), QStringList{"La nota de credito ya esta registrada para el proveedor"});
        QCOMPARE(dialogs.lastTitle(), QStringLiteral("Error"));
        QCOMPARE(w->idCxP(), 0);
        QVERIFY(w->btActualizar->isEnabled());
        QVERIFY(w->TabMain->isTabEnabled(0));
        QVERIFY(!w->TabMain->isTabEnabled(1));
        QVERIFY(!shownWindow<ReportPreview>());
    }

    void leavingNumberChecks_data()
    {
        QTest::addColumn<bool>("supplier");
        QTest::addColumn<bool>("type");
        QTest::addColumn<QString>("number");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("focus");
        // Leaving the number box checks supplier, type and number in that order. Focus goes back
        // to the field at fault. A number that matches no note moves on to the date with no
        // message.
        QTest::newRow("no supplier") << false << true << "5" << "Debe seleccionar un proveedor" << "IdProveedor";
        QTest::newRow("no type") << true << false << "5" << "Debe seleccionar el tipo de transaccion" << "IdDocGasto";
        QTest::newRow("no number") << true << true << " " << "Ingrese un numero de documento" << "Numero";
        QTest::newRow("new note") << true << true << "77" << "" << "Fecha";
    }

    void leavingNumberChecks()
    {
        QFETCH(bool, supplier);
        QFETCH(bool, type);
        QFETCH(QString, number);
        QFETCH(QString, message);
        QFETCH(QString, focus);
        CloseAll closer;
        test::TestCompany co;
        seed(co);
        ScriptedDialogs dialogs;
        auto w = openWindow();
        QVERIFY(w);
        // Only the parts the row asks for are set before the number box is left.
        if (supplier) setSupplier(w, QStringLiteral("P0001"), QStringLiteral("DISTRIBUIDORA EL SOL"));
        if (type) chooseId(w->IdDocGasto, QStringLiteral("6"));
        w->Numero->setFocus();
        w->Numero->setText(number);
        QTest::keyClick(w->Numero, Qt::Key_Tab);
        QCoreApplication::processEvents();
        QCOMPARE(dialogs.messages(), message.isEmpty() ? QStringList() : QStringList{message});
        if (!message.isEmpty()) QCOMPARE(dialogs.lastTitle(), QStringLiteral("Error"));
        // Checks the object name of the focused widget, so the expected focus is given by name in
        // the data.
        QCOMPARE(QApplication::focusWidget()->objectName(), focus);
        QCOMPARE(w->idCxP(), 0);
    }

    void exitSkipsTheNumberCheck()
    {
        CloseAll closer;
        test::TestCompany co;
        seed(co);
        ScriptedDialogs dialogs;
        QPointer<frmMov_NotaCredito> w = openWindow();
        QVERIFY(w);
        // Focus sits in the empty number box when exit is clicked, yet none of the leave checks
        // may show a message.
        w->Numero->setFocus();
        QTest::mouseClick(w->btRegresar, Qt::LeftButton);
        QCoreApplication::processEvents();
        QVERIFY(dialogs.shown.isEmpty());
        // QTRY_VERIFY waits until the window has been deleted and the QPointer has gone null.
        QTRY_VERIFY(!w);
    }

    void findsARecordedNote()
    {
        CloseAll closer;
        test::TestCompany co;
        seed(co);
        ScriptedDialogs dialogs;
        auto w = openWindow();
        QVERIFY(w);
        // Junk in the value box before the look-up must not raise a message. The found note's own
        // value replaces it in the labels.
        w->Valor->setText(QStringLiteral("abc"));
        findRecordedNote(w);
        QVERIFY(dialogs.shown.isEmpty());
        // Finding the note loads it in view mode: idCxP 10, currency Q, tab 1 current, tab 0 and
        // save disabled.
        QCOMPARE(w->idCxP(), 10);
        QCOMPARE(w->signo(), QStringLiteral("Q"));
        QCOMPARE(w->IdMoneda->tag(), QStringLiteral("Q"));
        QCOMPARE(w->TabMain->currentIndex(), 1);
        QVERIFY(!w->TabMain->isTabEnabled(0));
        QVERIFY(!w->btActualizar->isEnabled());
        QCOMPARE(w->lValor1->text(), QStringLiteral("Q 300.00"));
        QCOMPARE(w->lSaldo2->text(), QStringLiteral("Q 300.00"));
        // F4 shows the open documents: the supplier's, without notes, pending or foreign ones.
        QTest::keyClick(w->vsAbonos, Qt::Key_F4);
        QCOMPARE(w->TabMain->currentIndex(), 2);
        QCOMPARE(column(w->vsSaldo, 1), QStringList({"1", "2"}));
        QCOMPARE(w->vsSaldo->textMatrix(1, 6), QStringLiteral("Q 1,000.00"));
        QCOMPARE(w->vsSaldo->textMatrix(2, 6), QStringLiteral("US$ 200.00"));
        QTest::keyClick(w->vsSaldo, Qt::Key_F3);
        QCOMPARE(w->TabMain->currentIndex(), 1);
    }

    // The grids show "dd-MMM-yyyy" whatever language the machine is set to.
    void datesShowAlikeUnderAnyLocale_data()
    {
        QTest::addColumn<QLocale>("locale");
        QTest::newRow("spanish") << QLocale(QLocale::Spanish, QLocale::Guatemala);
        QTest::newRow("german") << QLocale(QLocale::German, QLocale::Germany);
        QTest::newRow("english") << QLocale(QLocale::English, QLocale::UnitedKingdom);
    }

    void datesShowAlikeUnderAnyLocale()
    {
        QFETCH(QLocale, locale);
        // Remembers the default locale. Restore puts it back when the function exits, including an
        // early return on a failed QCOMPARE, so the other tests are not left running under German
        // or English.
        const QLocale before;
        QLocale::setDefault(locale);
        struct Restore {
            QLocale l;
            ~Restore() { QLocale::setDefault(l); }
        } restore{before};
        CloseAll closer;
        test::TestCompany co;
        seed(co);
        ScriptedDialogs dialogs;
        auto w = openWindow();
        QVERIFY(w);
        findRecordedNote(w);
        w->TabMain->setCurrentIndex(2);
        // Column 5 of the open documents must show the English month abbreviation under every
        // locale in the data.
        QCOMPARE(w->vsSaldo->textMatrix(rowOf(w->vsSaldo, QStringLiteral("1")), 5), QStringLiteral("02-Mar-2024"));
        QCOMPARE(w->vsSaldo->textMatrix(rowOf(w->vsSaldo, QStringLiteral("2")), 5), QStringLiteral("03-Mar-2024"));
        typeApplication(w, rowOf(w->vsSaldo, QStringLiteral("1")), QString(), QStringLiteral("100"));
        QVERIFY(dialogs.shown.isEmpty());
        w->TabMain->setCurrentIndex(1);
        QCOMPARE(w->vsAbonos->rows(), 2);
        // The new application's row date is checked only for its shape, since its value is the day
        // the test runs.
        const QString applied = w->vsAbonos->textMatrix(1, 4);
        static const QRegularExpression ddMmmYyyy(
            QStringLiteral("^\\d{2}-(Jan|Feb|Mar|Apr|May|Jun|Jul|Aug|Sep|Oct|Nov|Dec)-\\d{4}$"));
        QVERIFY2(ddMmmYyyy.match(applied).hasMatch(), qPrintable(applied));
    }

    // Each application keeps its rate to local currency and who made it.
    void applicationKeepsItsRateAndUser_data()
    {
        QTest::addColumn<QString>("note");
        QTest::addColumn<QString>("document");
        QTest::addColumn<QString>("rate");
        QTest::addColumn<QString>("amount");
        QTest::addColumn<QString>("stored");
        // stored is Tasa/user/Abono/Total. Note 5 (Q) on invoice 1 (Q) stores rate 1. Note 6,
        // added below in dollars, on invoice 2 stores the 7.8 both carry. Note 5 on invoice 2 with
        // 7.75 typed stores Abono 155 and Total 155 / 7.75 = 20.
        QTest::newRow("local currency") << "5" << "1" << "" << "100" << "1.0/ana/100.0/100.0";
        QTest::newRow("one foreign currency") << "6" << "2" << "" << "40" << "7.8/ana/40.0/40.0";
        QTest::newRow("across currencies") << "5" << "2" << "7.75" << "155" << "7.75/ana/155.0/20.0";
    }

    void applicationKeepsItsRateAndUser()
    {
        QFETCH(QString, note);
        QFETCH(QString, document);
        QFETCH(QString, rate);
        QFETCH(QString, amount);
        QFETCH(QString, stored);
        CloseAll closer;
        test::TestCompany co;
        seed(co);
        // Gives invoice 2 its own rate and adds note 11 (NC-6) in dollars at that same rate, so
        // the "one foreign currency" row has a dollar note to apply.
        co.sql(QStringLiteral(
            "UPDATE PagosCxPEnc SET Tasa = 7.80 WHERE IdCxP = 2;"
            "INSERT INTO PagosCxPEnc (IdCxP, IdProveedor, IdDocGasto, IdMoneda, Serie, Numero, Fecha, Vence, Valor, Saldo, "
            "                         Estado, Tasa) VALUES "
            "    (11, 'P0001', 6, 'US$', 'NC', '6', '2024-03-11 00:00:00', '2024-03-11 00:00:00', 50, 50, 'V', 7.80);"));
        ScriptedDialogs dialogs;
        auto w = openWindow();
        QVERIFY(w);
        setSupplier(w, QStringLiteral("P0001"), QStringLiteral("DISTRIBUIDORA EL SOL"));
        chooseId(w->IdDocGasto, QStringLiteral("6"));
        w->Serie->setText(QStringLiteral("NC"));
        w->Numero->setFocus();
        w->Numero->setText(note);
        QTest::keyClick(w->Numero, Qt::Key_Tab);
        QCoreApplication::processEvents();
        w->TabMain->setCurrentIndex(2);
        const int r = rowOf(w->vsSaldo, document);
        QVERIFY(r > 0);
        // The rate is typed only in the row that crosses currencies, since its data column is
        // empty elsewhere.
        typeApplication(w, r, rate, amount);
        QVERIFY2(dialogs.shown.isEmpty(), qPrintable(dialogs.messages().join('|')));
        QCOMPARE(co.scalar(QStringLiteral("SELECT Tasa || '/' || coalesce(IdUsuarioCrea, '') || '/' || Abono || '/' || Total "
                                          "FROM PagosCxPAbonos")),
                 stored);
    }

    void appliesAndRemoves()
    {
        CloseAll closer;
        test::TestCompany co;
        seed(co);
        ScriptedDialogs dialogs;
        auto w = openWindow();
        QVERIFY(w);
        findRecordedNote(w);
        w->TabMain->setCurrentIndex(2);
        const int r = rowOf(w->vsSaldo, QStringLiteral("1"));
        // Before anything is typed, the apply call for invoice 1's row carries a zero value and
        // rate.
        QCOMPARE(test::sent(w->applyCommand(r)),
                 test::SentCall("zebSetPagosCxP", "17", {{"IdCxP", 10}, {"IdCxPAbona", 1}, {"Valor", 0}, {"Tasa", 0}}));
        // Same currency: no rate needed.
        typeApplication(w, r, QString(), QStringLiteral("100"));
        QVERIFY(dialogs.shown.isEmpty());
        QCOMPARE(saldo(co, 1), 900.0);
        QCOMPARE(saldo(co, 10), 200.0);
        QCOMPARE(w->lSaldo1->text(), QStringLiteral("Q 200.00"));
        QCOMPARE(w->vsSaldo->textMatrix(rowOf(w->vsSaldo, QStringLiteral("1")), 6), QStringLiteral("Q 900.00"));
        QCOMPARE(w->vsSaldo->textMatrix(rowOf(w->vsSaldo, QStringLiteral("1")), 8), QString());

        // Another currency needs a rate before the amount opens.
        bool refused = false;
        const int usd = rowOf(w->vsSaldo, QStringLiteral("2"));
        // Without a rate, the dollar invoice's amount cell refuses to open and says why.
        typeApplication(w, usd, QString(), QStringLiteral("155"), &refused);
        QVERIFY(refused);
        QCOMPARE(dialogs.messages(), QStringList{"La moneda a abonar es distinta al saldo, ingrese una tasa de cambio"});
        dialogs.clear();
        // Q 155 at 7.75 is US$ 20, so invoice 2 falls from 200 to 180 and note 10 from 200 to 45.
        typeApplication(w, usd, QStringLiteral("7.75"), QStringLiteral("155"));
        QVERIFY(dialogs.shown.isEmpty());
        QCOMPARE(saldo(co, 2), 180.0);
        QCOMPARE(saldo(co, 10), 45.0);

        // Tab 1 lists both applications; Delete removes the current one and restores both balances.
        w->TabMain->setCurrentIndex(1);
        QCOMPARE(w->vsAbonos->rows(), 3);
        // Row 2 is the dollar application: Q 155.00 applied, the rate to five decimals, and US$
        // 20.00 taken off the invoice.
        QCOMPARE(w->vsAbonos->textMatrix(2, 5), QStringLiteral("Q 155.00"));
        QCOMPARE(w->vsAbonos->textMatrix(2, 6), QStringLiteral("7.75000"));
        QCOMPARE(w->vsAbonos->textMatrix(2, 7), QStringLiteral("US$ 20.00"));
        w->vsAbonos->setRow(2);
        w->vsAbonos->setFocus();
        // Removing it puts invoice 2 back to 200 and note 10 back to 200. The first application of
        // 100 stays.
        QTest::keyClick(w->vsAbonos, Qt::Key_Delete);
        QVERIFY(dialogs.shown.isEmpty());
        QCOMPARE(saldo(co, 2), 200.0);
        QCOMPARE(saldo(co, 10), 200.0);
        QCOMPARE(w->vsAbonos->rows(), 2);
        QCOMPARE(w->lSaldo1->text(), QStringLiteral("Q 200.00"));
    }

    void amountEdgeCases_data()
    {
        QTest::addColumn<QString>("amount");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("cell");
        // A zero or unreadable amount is set to "0.00" with no message. Over the note's balance or
        // below zero gives a message. In no case is anything written.
        QTest::newRow("zero") << "0" << "" << "0.00";
        QTest::newRow("text") << "abc" << "" << "0.00";
        QTest::newRow("more than the note") << "301" << "El abono (301.00) excede el saldo de la nota de credito (300.00)"
                                            << "0.00";
        QTest::newRow("negative") << "-5" << "El valor del abono debe ser mayor a cero" << "0.00";
    }

    void amountEdgeCases()
    {
        QFETCH(QString, amount);
        QFETCH(QString, message);
        QFETCH(QString, cell);
        CloseAll closer;
        test::TestCompany co;
        seed(co);
        ScriptedDialogs dialogs;
        auto w = openWindow();
        QVERIFY(w);
        findRecordedNote(w);
        w->TabMain->setCurrentIndex(2);
        const int r = rowOf(w->vsSaldo, QStringLiteral("1"));
        // typeApplication sends beforeEdit and afterEdit directly, unlike the next test, which
        // types into the cell.
        typeApplication(w, r, QString(), amount);
        QCOMPARE(dialogs.messages(), message.isEmpty() ? QStringList() : QStringList{message});
        QCOMPARE(w->vsSaldo->textMatrix(r, 8), cell);
        QCOMPARE(saldo(co, 1), 1000.0);
        QCOMPARE(saldo(co, 10), 300.0);
        QCOMPARE(co.scalar(QStringLiteral("SELECT count(*) FROM PagosCxPAbonos")), QStringLiteral("0"));
    }

    // Typed in the cells of the open documents: what reads as 0 becomes
    // "0.00" and nothing is sent; any other amount, a negative one too, goes
    // to the server, whose refusal shows before the amount is set to "0.00".
    void applicationCellsTakeWhatIsTyped_data()
    {
        QTest::addColumn<QString>("document");
        QTest::addColumn<QString>("rate");      // typed first when not empty
        QTest::addColumn<QString>("amount");    // typed when not empty
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("rateCell");
        QTest::addColumn<QString>("amountCell");
        QTest::addColumn<double>("balance");
        const QString notPositive = QStringLiteral("El valor del abono debe ser mayor a cero");
        // Rows with an empty message must end with no message shown. "-" alone and letters read as
        // zero. A negative rate is kept as typed but does not count as a rate, so the amount is
        // refused.
        QTest::newRow("negative") << "1" << "" << "-5" << notPositive << "" << "0.00" << 1000.0;
        QTest::newRow("negative with decimals") << "1" << "" << "-0.50" << notPositive << "" << "0.00" << 1000.0;
        QTest::newRow("zero") << "1" << "" << "0" << "" << "" << "0.00" << 1000.0;
        QTest::newRow("zero with more decimals") << "1" << "" << "0.000" << "" << "" << "0.00" << 1000.0;
        QTest::newRow("letters") << "1" << "" << "abc" << "" << "" << "0.00" << 1000.0;
        QTest::newRow("a minus alone") << "1" << "" << "-" << "" << "" << "0.00" << 1000.0;
        QTest::newRow("negative rate") << "2" << "-7.75" << "155" << "La moneda a abonar es distinta al saldo, ingrese una tasa de cambio"
                                       << "-7.75" << "0.00" << 200.0;
        // Here only the rate is typed. "x" reads as zero, so the rate cell becomes "0.00" and the
        // empty amount is left alone.
        QTest::newRow("rate that reads as zero") << "2" << "x" << "" << "" << "0.00" << "" << 200.0;
        QTest::newRow("an amount") << "1" << "" << "100" << "" << "" << "" << 900.0;
    }

    void applicationCellsTakeWhatIsTyped()
    {
        QFETCH(QString, document);
        QFETCH(QString, rate);
        QFETCH(QString, amount);
        QFETCH(QString, message);
        QFETCH(QString, rateCell);
        QFETCH(QString, amountCell);
        QFETCH(double, balance);
        CloseAll closer;
        test::TestCompany co;
        seed(co);
        // CellAtMessage records what the amount cell held at each message, showing whether the
        // typed text was still there when the refusal appeared.
        CellAtMessage dialogs;
        auto w = openWindow();
        QVERIFY(w);
        findRecordedNote(w);
        QTest::keyClick(w->vsAbonos, Qt::Key_F4);
        QCOMPARE(w->TabMain->currentIndex(), 2);
        const int r = rowOf(w->vsSaldo, document);
        QVERIFY(r > 0);
        // Captures r and w by reference, so the callback reads the row in use when a message
        // shows.
        dialogs.cell = [&] { return w->vsSaldo->textMatrix(r, 8); };
        if (!rate.isEmpty()) typeCell(w->vsSaldo, r, 7, rate);
        if (!amount.isEmpty()) typeCell(w->vsSaldo, r, 8, amount);
        QCoreApplication::processEvents();
        QCOMPARE(dialogs.messages(), message.isEmpty() ? QStringList() : QStringList{message});
        if (!message.isEmpty()) {
            QCOMPARE(dialogs.lastTitle(), QStringLiteral("Error"));
            // The cell still shows exactly what was typed while the message is up; only afterwards
            // is it reset.
            QCOMPARE(dialogs.seen, QStringList{amount});
        }
        // The row is looked up again because the grid may have reloaded and moved the document.
        const int now = rowOf(w->vsSaldo, document);
        QCOMPARE(w->vsSaldo->textMatrix(now, 7), rateCell);
        QCOMPARE(w->vsSaldo->textMatrix(now, 8), amountCell);
        QCOMPARE(saldo(co, document.toInt()), balance);
        // Only the amount row on invoice 1 gets through. It alone lowers note 10 from 300 to 200
        // and leaves one stored application.
        const bool applied = document == QLatin1String("1") && balance < 1000.0;
        QCOMPARE(saldo(co, 10), applied ? 200.0 : 300.0);
        QCOMPARE(co.scalar(QStringLiteral("SELECT count(*) FROM PagosCxPAbonos")), QString::number(applied ? 1 : 0));
    }

    // The clerk types on the keyboard alone, the messages answered with Enter
    // in real message boxes: Enter in the rate goes on to the amount of the
    // same row, and after a message the next keys still land in the grid, on
    // the cell the clerk was in ("<" and ">" stand for Left and Right).
    void keysStayInTheOpenDocuments_data()
    {
        QTest::addColumn<QString>("document");
        QTest::addColumn<int>("startCol");
        QTest::addColumn<QString>("keys");
        QTest::addColumn<QStringList>("messages");
        QTest::addColumn<double>("balance");
        const QString rateNeeded = QStringLiteral("La moneda a abonar es distinta al saldo, ingrese una tasa de cambio");
        // In keys, "\n" is Enter, "<" and ">" are Left and Right, and every other character is
        // typed. Every row ends with one application saved and the cursor on the amount cell.
        QTest::newRow("rate, then amount") << "2" << 7 << "7.75\n155\n" << QStringList{} << 180.0;
        QTest::newRow("rate left empty, then amount") << "1" << 7 << "\n100\n" << QStringList{} << 900.0;
        QTest::newRow("amount refused by the server, then another")
            << "1" << 8 << "-5\n<>100\n" << QStringList{"El valor del abono debe ser mayor a cero"} << 900.0;
        QTest::newRow("rate asked for, then typed") << "2" << 8 << "1<7.75\n155\n" << QStringList{rateNeeded} << 180.0;
        // A fourteen-digit amount goes over the input's maximum and is refused where it is typed.
        // Left then Right returns to the amount cell, where 100 is accepted.
        QTest::newRow("amount refused as typed, then another")
            << "1" << 8 << "12345678901234<>100\n"
            << QStringList{"El valor \"12345678901234\" es mayor que el maximo que admite (9,999,999,999,999.99)."}
            << 900.0;
    }

    void keysStayInTheOpenDocuments()
    {
        QFETCH(QString, document);
        QFETCH(int, startCol);
        QFETCH(QString, keys);
        QFETCH(QStringList, messages);
        QFETCH(double, balance);
        CloseAll closer;
        test::TestCompany co;
        seed(co);
        // Answers real message boxes, so each key waits below until the box is gone and the window
        // is active again.
        test::MessageBoxAnswerer answerer;
        auto w = openWindow();
        QVERIFY(w);
        findRecordedNote(w);
        QTest::keyClick(w->vsAbonos, Qt::Key_F4);
        QCOMPARE(w->TabMain->currentIndex(), 2);
        FlexGrid* g = w->vsSaldo;
        const int r = rowOf(g, document);
        QVERIFY(r > 0);
        g->setRow(r);
        g->setCol(startCol);
        QTRY_VERIFY(g->hasFocus());
        QWindow* window = w->windowHandle();
        // Keys go to the window handle, not to a widget, so they land wherever keyboard focus
        // really is after each message.
        for (QChar c : keys) {
            // Each key goes where the keyboard sends it, once the last message is answered.
            QTRY_VERIFY(!QApplication::activeModalWidget());
            QTRY_VERIFY(w->isActiveWindow());
            if (c == QLatin1Char('\n')) QTest::keyClick(window, Qt::Key_Return);
            else if (c == QLatin1Char('<')) QTest::keyClick(window, Qt::Key_Left);
            else if (c == QLatin1Char('>')) QTest::keyClick(window, Qt::Key_Right);
            else QTest::keyClick(window, c.toLatin1());
            // No key or message may take the user away from the open documents tab.
            QCOMPARE(w->TabMain->currentIndex(), 2);
        }
        QTRY_VERIFY(!QApplication::activeModalWidget());
        QCoreApplication::processEvents();
        QCOMPARE(answerer.texts, messages);
        QCOMPARE(saldo(co, document.toInt()), balance);
        // Exactly one application is stored, even in rows where an earlier amount was refused.
        QCOMPARE(co.scalar(QStringLiteral("SELECT count(*) FROM PagosCxPAbonos")), QStringLiteral("1"));
        // The clerk is still in the grid, on the amount of the same document.
        QTRY_VERIFY(g->hasFocus());
        QCOMPARE(g->row(), rowOf(g, document));
        QCOMPARE(g->col(), 8);
    }

    void serverApplicationRules_data()
    {
        QTest::addColumn<int>("target");
        QTest::addColumn<double>("amount");
        QTest::addColumn<double>("rate");
        QTest::addColumn<QString>("error");
        // Each row applies note 10 straight through the procedure with no window. Invoices 3 and 4
        // are not open documents of P0001. Invoice 2 in dollars needs a rate. Q 300 at rate 1 is
        // US$ 300, which is over the 200 still owed.
        QTest::newRow("other supplier") << 3 << 10.0 << 0.0
                                        << "El documento a abonar no es un documento abierto del proveedor";
        QTest::newRow("pending document") << 4 << 10.0 << 0.0
                                          << "El documento a abonar no es un documento abierto del proveedor";
        QTest::newRow("foreign without rate") << 2 << 10.0 << 0.0
                                              << "La moneda a abonar es distinta al saldo, ingrese una tasa de cambio";
        QTest::newRow("more than the document") << 2 << 300.0 << 1.0 << "El abono (300.00) excede el saldo del documento (200.00)";
    }

    void serverApplicationRules()
    {
        QFETCH(int, target);
        QFETCH(double, amount);
        QFETCH(double, rate);
        QFETCH(QString, error);
        test::TestCompany co;
        seed(co);
        // Sends the same call applyCommand builds, without the window's own checks, so only the
        // procedure's rules apply.
        const RowSet rs = RunCommand(ExecText::proc(QStringLiteral("zebSetPagosCxP"))
                                         .opt(QStringLiteral("17"))
                                         .num(QStringLiteral("IdCxP"), 10)
                                         .num(QStringLiteral("IdCxPAbona"), target)
                                         .num(QStringLiteral("Valor"), amount)
                                         .num(QStringLiteral("Tasa"), rate));
        QCOMPARE(ErrorText(rs), error);
        // A refused call leaves note 10 at its full 300.
        QCOMPARE(saldo(co, 10), 300.0);
    }

    // A note and the document it pays booked at different rates: the
    // application posts their difference to the exchange account, so that
    // the payable account stays equal to the open documents; its removal
    // takes the posting back.
    void applicationKeepsThePayableEqualToTheOpenDocuments_data()
    {
        QTest::addColumn<QString>("noteCurrency");
        QTest::addColumn<double>("noteValue");
        QTest::addColumn<double>("noteRate");     // the currency's rate when the note is saved
        QTest::addColumn<QString>("invoiceCurrency");
        QTest::addColumn<double>("invoiceValue");
        QTest::addColumn<double>("invoiceBooked");   // what its entry credited to the payable
        QTest::addColumn<QString>("rate");        // typed, across currencies
        QTest::addColumn<QString>("amount");
        QTest::addColumn<QString>("difference");  // Haber less Debe on the exchange account
        // Note US$ 100 at 7.80 is booked at 780 and the invoice at 778. Paying it in full debits
        // the exchange account by 2, so Haber less Debe is -2.00. At 7.72 the note is booked at
        // 772 and the credit is 6.00. In "part of both", 1500 × (7.78 − 7.72) = 90.00.
        QTest::newRow("dollars, note above the invoice") << "US$" << 100.0 << 7.80 << "US$" << 100.0 << 778.0 << ""
                                                         << "100" << "-2.00";
        QTest::newRow("dollars, note at the invoice's rate") << "US$" << 100.0 << 7.78 << "US$" << 100.0 << 778.0 << ""
                                                             << "100" << "0.00";
        QTest::newRow("dollars, note below the invoice") << "US$" << 100.0 << 7.72 << "US$" << 100.0 << 778.0 << ""
                                                         << "100" << "6.00";
        QTest::newRow("dollars, part of both") << "US$" << 3800.0 << 7.72 << "US$" << 5000.0 << 38900.0 << ""
                                               << "1500" << "90.00";
        // Here the note is in quetzals and the typed rate converts it, for example Q 780 at 7.80
        // is US$ 100. The difference comes from that typed rate against the invoice's 7.78.
        QTest::newRow("quetzales on dollars, above") << "Q" << 780.0 << 7.75 << "US$" << 100.0 << 778.0 << "7.80"
                                                     << "780" << "-2.00";
        QTest::newRow("quetzales on dollars, at") << "Q" << 778.0 << 7.75 << "US$" << 100.0 << 778.0 << "7.78"
                                                  << "778" << "0.00";
        QTest::newRow("quetzales on dollars, below") << "Q" << 772.0 << 7.75 << "US$" << 100.0 << 778.0 << "7.72"
                                                     << "772" << "6.00";
        QTest::newRow("dollars on quetzales") << "US$" << 100.0 << 7.72 << "Q" << 778.0 << 778.0 << "7.78" << "100"
                                              << "6.00";
    }

    void applicationKeepsThePayableEqualToTheOpenDocuments()
    {
        QFETCH(QString, noteCurrency);
        QFETCH(double, noteValue);
        QFETCH(double, noteRate);
        QFETCH(QString, invoiceCurrency);
        QFETCH(double, invoiceValue);
        QFETCH(double, invoiceBooked);
        QFETCH(QString, rate);
        QFETCH(QString, amount);
        QFETCH(QString, difference);
        CloseAll closer;
        test::TestCompany co;
        seed(co);
        // Books invoice 20 before the window opens, so the note saved afterwards is the only other
        // document with an entry on the payable account.
        bookInvoice20(co, noteRate, invoiceCurrency, invoiceValue, invoiceBooked);
        ScriptedDialogs dialogs;
        auto w = openWindow();
        QVERIFY(w);
        fillNote(w);
        chooseId(w->IdMoneda, noteCurrency);
        w->Valor->setText(QString::number(noteValue, 'f', 2));
        QTest::mouseClick(w->btActualizar, Qt::LeftButton);
        QVERIFY2(dialogs.shown.isEmpty(), qPrintable(dialogs.messages().join('|')));
        const int note = w->idCxP();
        QVERIFY(note > 20);
        // Right after the save the payable account already equals the open documents, so any later
        // mismatch comes from the application.
        const QString before = ledger(co, QStringLiteral("210101001"));
        QCOMPARE(before, openDocuments(co));

        w->TabMain->setCurrentIndex(2);
        typeApplication(w, rowOf(w->vsSaldo, QStringLiteral("20")), rate, amount);
        QVERIFY2(dialogs.shown.isEmpty(), qPrintable(dialogs.messages().join('|')));
        // The note's balance falls by exactly the amount typed, in the note's currency.
        QCOMPARE(saldo(co, note), noteValue - amount.toDouble());
        QVERIFY(saldo(co, 20) < invoiceValue);
        // After the application the payable account must still equal the open documents, each
        // scaled to its remaining balance.
        QCOMPARE(ledger(co, QStringLiteral("210101001")), openDocuments(co));
        QCOMPARE(ledger(co, QStringLiteral("610201001")), difference);
        // In full the two are cleared and nothing stays on the payable.
        if (saldo(co, note) == 0 && saldo(co, 20) == 0) QCOMPARE(ledger(co, QStringLiteral("210101001")), QStringLiteral("0.00"));
        // An 'NCA' entry is posted only when there is a difference to book. An application at
        // matching rates posts none.
        QCOMPARE(co.scalar(QStringLiteral("SELECT count(*) FROM ContaDiario WHERE Origen = 'NCA'")),
                 difference == QLatin1String("0.00") ? QStringLiteral("0") : QStringLiteral("1"));

        w->TabMain->setCurrentIndex(1);
        QCOMPARE(w->vsAbonos->rows(), 2);
        w->vsAbonos->setRow(1);
        w->vsAbonos->setFocus();
        // Removing the application returns both balances and the payable account to what they were
        // before, and clears the exchange account back to 0.00.
        QTest::keyClick(w->vsAbonos, Qt::Key_Delete);
        QVERIFY2(dialogs.shown.isEmpty(), qPrintable(dialogs.messages().join('|')));
        QCOMPARE(w->vsAbonos->rows(), 1);
        QCOMPARE(saldo(co, note), noteValue);
        QCOMPARE(saldo(co, 20), invoiceValue);
        QCOMPARE(ledger(co, QStringLiteral("210101001")), before);
        QCOMPARE(ledger(co, QStringLiteral("210101001")), openDocuments(co));
        QCOMPARE(ledger(co, QStringLiteral("610201001")), QStringLiteral("0.00"));
    }

    // Two applications, the first removed: the books stand as the second
    // alone would have left them, whichever document's cents the first one's
    // entry no longer matches.
    void aRemovalLeavesWhatTheOtherAloneWouldHavePosted_data()
    {
        // The removal's entry (number and title) when the first application posted entry 2, and when it posted none.
        const QString ofEntry2 = QStringLiteral("4 Anulacion de la aplicacion de NOTA DE CREDITO NC-9 a FACTURA F-20, "
                                                "aplicada en la partida No. 2, al valor actual en libros, DISTRIBUIDORA EL SOL");
        // The removal's entry number is one higher when the first application posted an entry of
        // its own. The title names the application's entry only in that case.
        const QString withoutEntry = QStringLiteral("3 Anulacion de la aplicacion de NOTA DE CREDITO NC-9 a FACTURA F-20 "
                                                    "al valor actual en libros, DISTRIBUIDORA EL SOL");
        QTest::addColumn<QString>("noteCurrency");
        QTest::addColumn<double>("noteValue");
        QTest::addColumn<double>("noteRate");
        QTest::addColumn<QString>("invoiceCurrency");
        QTest::addColumn<double>("invoiceValue");
        QTest::addColumn<double>("invoiceBooked");
        QTest::addColumn<QString>("rate");
        QTest::addColumn<QString>("first");   // applied first, then removed
        QTest::addColumn<QString>("second");
        QTest::addColumn<QString>("removal");
        QTest::newRow("dollars, invoice's cents, 333.33 then 111.11")
            << "US$" << 1000.0 << 7.72 << "US$" << 1000.0 << 7780.0 << "" << "333.33" << "111.11" << ofEntry2;
        QTest::newRow("dollars, invoice's cents, 123.45 then 67.89")
            << "US$" << 1000.0 << 7.72 << "US$" << 1000.0 << 7780.0 << "" << "123.45" << "67.89" << ofEntry2;
        QTest::newRow("dollars, note's cents") << "US$" << 1000.0 << 7.72 << "US$" << 1000.0 << 7780.0 << ""
                                              << "43.21" << "12.34" << ofEntry2;
        QTest::newRow("dollars, cents that agree") << "US$" << 1000.0 << 7.72 << "US$" << 1000.0 << 7780.0 << ""
                                                  << "250.00" << "100.01" << ofEntry2;
        QTest::newRow("quetzales on dollars, 333.33 then 111.11")
            << "Q" << 2000.0 << 7.75 << "US$" << 1000.0 << 7780.0 << "7.78" << "333.33" << "111.11" << ofEntry2;
        // Q 777.77 at 7.78 is US$ 99.97 to the cent, and 99.97 at the invoice's 7.78 is again
        // 777.77. That first application has no difference to post, so the removal uses the title
        // with no entry named.
        QTest::newRow("quetzales on dollars, 777.77 then 333.33")
            << "Q" << 2000.0 << 7.75 << "US$" << 1000.0 << 7780.0 << "7.78" << "777.77" << "333.33" << withoutEntry;
        QTest::newRow("dollars on quetzales, 10.11 then 20.23")
            << "US$" << 1000.0 << 7.72 << "Q" << 10000.0 << 10000.0 << "7.78" << "10.11" << "20.23" << ofEntry2;
        QTest::newRow("dollars on quetzales, 43.21 then 12.34")
            << "US$" << 1000.0 << 7.72 << "Q" << 10000.0 << 10000.0 << "7.78" << "43.21" << "12.34" << ofEntry2;
    }

    void aRemovalLeavesWhatTheOtherAloneWouldHavePosted()
    {
        QFETCH(QString, noteCurrency);
        QFETCH(double, noteValue);
        QFETCH(double, noteRate);
        QFETCH(QString, invoiceCurrency);
        QFETCH(double, invoiceValue);
        QFETCH(double, invoiceBooked);
        QFETCH(QString, rate);
        QFETCH(QString, first);
        QFETCH(QString, second);
        QFETCH(QString, removal);
        Applied both;
        // First run: apply first, then second, then remove the first, which is row 1 of the
        // applications grid.
        runApplications(noteCurrency, noteValue, noteRate, invoiceCurrency, invoiceValue, invoiceBooked, rate,
                        {first, second}, {1}, &both);
        // runApplications returns early on a failed check. Stopping here keeps a half-run from
        // being compared with the second run.
        if (QTest::currentTestFailed()) return;
        Applied alone;
        // Second run, in a fresh company: apply only the second amount and remove nothing.
        runApplications(noteCurrency, noteValue, noteRate, invoiceCurrency, invoiceValue, invoiceBooked, rate, {second},
                        {}, &alone);
        if (QTest::currentTestFailed()) return;
        QCOMPARE(both.note, noteValue - second.toDouble());
        QCOMPARE(both.note, alone.note);
        QCOMPARE(both.invoice, alone.invoice);
        // The payable and exchange totals must match to the cent, whatever the removed application
        // had posted, and the payable must still equal the open documents.
        QCOMPARE(both.payable, alone.payable);
        QCOMPARE(both.exchange, alone.exchange);
        QCOMPARE(both.payable, both.open);
        // The removal's entry is titled for what it posts, not as a reversal of the application's.
        QVERIFY(!both.titles.isEmpty());
        // The removal's title is compared in full, number included.
        QCOMPARE(both.titles.last(), removal);
    }

    // Without an exchange account the application that needs it is refused
    // and nothing is written.
    void anApplicationNeedsTheExchangeAccount()
    {
        test::TestCompany co;
        seed(co);
        // Without the parameter, a Q 155 application at 7.75 onto invoice 2, which carries 7.80,
        // has a difference to post: US$ 20 is 155.00 at the typed rate but 156.00 at the
        // invoice's.
        co.sql(QStringLiteral("DELETE FROM Parametros WHERE Parametro = 'CuentaDiferencialCambiario';"
                              "UPDATE PagosCxPEnc SET Tasa = 7.80 WHERE IdCxP = 2;"));
        const RowSet rs = RunCommand(ExecText::proc(QStringLiteral("zebSetPagosCxP"))
                                         .opt(QStringLiteral("17"))
                                         .num(QStringLiteral("IdCxP"), 10)
                                         .num(QStringLiteral("IdCxPAbona"), 2)
                                         .num(QStringLiteral("Valor"), 155)
                                         .num(QStringLiteral("Tasa"), 7.75));
        // The refusal names the missing parameter, and the checks after it show that no balance,
        // application or journal entry was written.
        QCOMPARE(ErrorText(rs), QStringLiteral("No esta definida la cuenta de diferencial cambiario en los parametros "
                                               "(CuentaDiferencialCambiario)"));
        QCOMPARE(saldo(co, 10), 300.0);
        QCOMPARE(saldo(co, 2), 200.0);
        QCOMPARE(co.scalar(QStringLiteral("SELECT count(*) FROM PagosCxPAbonos")), QStringLiteral("0"));
        QCOMPARE(co.scalar(QStringLiteral("SELECT count(*) FROM ContaDiario")), QStringLiteral("0"));
    }

    void appliedNoteCannotBeCancelled()
    {
        test::TestCompany co;
        seed(co);
        // Records by hand a full application of note 10 to invoice 1, with the balances it would
        // leave.
        co.sql(QStringLiteral("INSERT INTO PagosCxPAbonos (IdCxP, IdCxPAbona, Abono, Tasa, Total) VALUES (10, 1, 300, 0, 300);"
                              "UPDATE PagosCxPEnc SET Saldo = 0 WHERE IdCxP = 10;"
                              "UPDATE PagosCxPEnc SET Saldo = 700 WHERE IdCxP = 1;"));
        // The same refusal applies to both the note and the document it paid.
        for (int id : {10, 1}) {
            const RowSet rs = RunCommand(ExecText::proc(QStringLiteral("zebGetPagosCxP"))
                                             .opt(QStringLiteral("20"))
                                             .text(QStringLiteral("IdUsuario"), QStringLiteral("ana"))
                                             .num(QStringLiteral("IdCxP"), id));
            QCOMPARE(ErrorText(rs), QStringLiteral("El documento tiene pagos o abonos aplicados, no se puede anular"));
        }
    }
};

// Runs the TestCreditNotes suite through the project's KELO_TEST_MAIN macro. The .moc include
// below supplies the Qt meta-object code for the class declared in this file.
KELO_TEST_MAIN(TestCreditNotes)
#include "test_credit_notes.moc"
