/*
 * Qt Test suite for the receipt-issuing window frmMov_Contrasenas and the receipt printing
 * helpers, run against a freshly seeded TestCompany in every slot. Window slots open the window
 * through the registry and drive it with simulated typing, clicks and scripted dialog answers.
 * They then check the widgets, the rows written to PagosContrasenas and PagosContrasenasDet, and
 * the documents captured by the test printers. Helper slots call wrapReceiptText, receiptLineText,
 * printReceipt and chooseReceiptPrinter directly with data-driven rows. initTestCase must register
 * the window factories before any slot can open a window by name.
 */
#include "masterdata/MasterDataWindows.h"
#include "masterdata/zConsultas.h"
#include "payables/PayablesWindows.h"
#include "payables/ReceiptPrint.h"
#include "payables/frmMov_Contrasenas.h"
#include "platform/os/IniFile.h"
#include "platform/reporting/DirectPrinter.h"
#include "platform/reporting/ReportFonts.h"
#include "platform/ui/KeloWindow.h"
#include "platform/ui/UserDialogs.h"
#include "platform/ui/WindowRegistry.h"
#include "platform/widgets/ComboList.h"
#include "platform/widgets/ListView.h"
#include "platform/widgets/MaskEdit.h"
#include "shell/MenuTable.h"
#include "shell/ShellWindows.h"
#include "shell/shared/ControlText.h"
#include "shell/shared/LoginState.h"
#include "support/TestCompany.h"
#include "support/TestMain.h"
#include "support/TestPrinters.h"
#include "platform/widgets/DatePicker.h"
#include "platform/widgets/AmountInput.h"
#include "support/Screen.h"
#include <QApplication>
#include <QDateEdit>
#include <QDir>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>

using namespace kelo;

namespace {

using test::typeInto;

// Receipt printer name: seed writes it into the PAGOS/PrnC setting, and the printer tests expect
// every receipt job to reach it.
const QString kPrinter = QStringLiteral("EPSON TM-U220");
// Printer that stays current until the receipt window switches to kPrinter; each fallback row in
// printerChoice_data expects this name.
const QString kDefaultPrinter = QStringLiteral("OFICINA");

using kelo::test::CloseAll;

// The office printer (default) and the receipt printer.
struct Printers : test::TestPrinters {
    // Installs exactly these two names as available printers; jobs printed while an instance lives
    // are collected in its jobs list, which the print slots inspect.
    Printers() : TestPrinters({kDefaultPrinter, kPrinter}) {}
};

// A company with two currencies, two suppliers and two document types.
void seed(test::TestCompany& co)
{
    // Currency Q is the local one with rate 1, which opensWithDefaults expects as the preselected
    // currency. The second supplier's doubled quote is stored as a single apostrophe, exercised by
    // the lookup and print slots. Document types 1 and 2 are the ids the slots choose by column 1.
    co.sql(QStringLiteral(R"(
        INSERT INTO SYSDATA (NOMCORP, IVA, DIR1, DIR2, TEL, FAX, WEB, ConLogo) VALUES
            ('COMERCIAL KELO, S.A.', 12, '6a. Avenida 10-20 zona 9', 'Guatemala, Guatemala', 'Tel. 2222-3333',
             'Fax 2222-4444', 'www.kelo.com.gt', 1);
        INSERT INTO Monedas (IdMoneda, Descripcion, Signo, Tasa, Local) VALUES
            ('Q', 'QUETZALES', 'Q', 1, 1), ('USD', 'DOLARES', '$', 7.8, 0);
        INSERT INTO Proveedores (IdProveedor, Nombre, IdMoneda, CuentaPagos) VALUES
            ('P0001', 'DISTRIBUIDORA EL SOL', 'Q', '210101001'),
            ('P0002', 'FERRETERIA O''BRIEN', 'Q', '210101001');
        INSERT INTO DocumentosGastos (IdDocGasto, Descripcion, Impuesto) VALUES (1, 'FACTURA', 'S'), (2, 'RECIBO', 'N');
    )"));
    // The login comes before any window opens, because the saved IdUsuarioCrea and the printed
    // "Usuario:" line both carry this user's name.
    co.addUser(QStringLiteral("ana"), QStringLiteral("Ana"), QStringLiteral("x"), {QStringLiteral("AE01")});
    co.loginAs(QStringLiteral("ana"));
    // The letterhead strings are set alongside SYSDATA so the printed page and the checks read the
    // same values; ConLogo = 1 turns the logo on, which noLogoWhenTheSettingNamesNone turns off
    // again.
    ls().DIR1 = QStringLiteral("6a. Avenida 10-20 zona 9");
    ls().DIR2 = QStringLiteral("Guatemala, Guatemala");
    ls().TEL = QStringLiteral("Tel. 2222-3333");
    ls().FAX = QStringLiteral("Fax 2222-4444");
    ls().WEB = QStringLiteral("www.kelo.com.gt");
    ls().ConLogo = 1;
    // printerChoice overwrites this same key to test how the setting is matched.
    WriteIni(co.iniPath(), QStringLiteral("PAGOS"), QStringLiteral("PrnC"), kPrinter);
}

using kelo::test::showActive;

// Opens by registered name and returns a guarded pointer, so the callers' QVERIFY fails if the
// window did not open or was deleted.
QPointer<frmMov_Contrasenas> openWindow()
{
    return test::openWindow<frmMov_Contrasenas>(QStringLiteral("frmMov_Contrasenas"));
}

// Sets the supplier without the lookup dialog: the code goes into the control's tag and the name
// into the read-only box. supplierLookupFillsTheBox checks the dialog path separately.
void chooseSupplier(frmMov_Contrasenas* w, const QString& code, const QString& name)
{
    setControlTag(w->IdProveedor, code);
    w->IdProveedor->setText(name);
}

// Matches column 1 (the id), not the visible description in column 0. An id with no row, such as
// the empty one in addChecks, leaves the current choice as it was; if several rows matched, the
// last one would stay selected.
void chooseDocument(frmMov_Contrasenas* w, const QString& id)
{
    for (int r = 0; r < w->IdDocGasto->rowCount(); ++r)
        if (w->IdDocGasto->columnText(r, 1) == id) w->IdDocGasto->selectRow(r);
}

// Fills the document fields as a user types them and presses "Agregar".
void addLine(frmMov_Contrasenas* w, const QString& docId, const QString& serie, const QString& numero,
             const QString& fecha, const QString& valor)
{
    // The document type is chosen before typing, matching the order a user follows in the form.
    chooseDocument(w, docId);
    typeInto(w->Serie, serie);
    typeInto(w->Numero, numero);
    // Clearing the date first means an empty or refused typed text leaves no earlier date behind;
    // the "empty date" and "no such day" rows rely on this.
    w->Fecha->setDate(QDate());
    typeInto(w->Fecha, fecha);
    typeInto(w->Valor, valor);
    // Clicking Agregar runs the add checks; any message goes to the ScriptedDialogs active in the
    // calling slot.
    QTest::mouseClick(w->cAgregar, Qt::LeftButton);
}

// Shorthand so a whole list row can be compared as one QStringList.
QStringList listRow(ListView* l, int r) { return l->rowTexts(r); }

// The texts of a printed receipt page from "Contraseña No.:" on, without the
// line of the print time.
QStringList bodyTexts(const ReportDocument& doc)
{
    // The texts of page 0 only; later pages are ignored.
    QStringList out;
    bool on = false;
    for (const QString& t : doc.texts(0)) {
        // The flag is raised before the filter on the same text, so the "Contraseña No.:" line
        // itself is included. Letterhead lines before it are dropped.
        if (t.startsWith(QStringLiteral("Contraseña No.:"))) on = true;
        // startsWith is case-sensitive, so "FECHA ESTIMADA DE PAGO: ..." is kept and only the
        // mixed-case print-time line is dropped.
        if (on && !t.startsWith(QStringLiteral("Fecha: "))) out << t;
    }
    return out;
}

// Returns the item of the first match, or null when the text is absent; callers QVERIFY the
// pointer before reading its font or rect.
const ReportItem* itemWithText(const ReportDocument& doc, const QString& text)
{
    auto found = doc.findText(text);
    return found.empty() ? nullptr : found.front().item;
}

} // namespace

// Each slot builds its own TestCompany and, when a window is involved, a CloseAll, so no data or
// windows carry over between slots. Each *_data slot feeds the slot of the same name one row at a
// time.
class TestReceipts : public QObject {
    Q_OBJECT

private slots:
    // Runs once before all slots; without these registrations openWindow and OpenMenuScreen could
    // not create the windows by name.
    void initTestCase()
    {
        registerShellWindows();
        registerMasterDataWindows();
        registerPayablesWindows();
    }

    // Checks the state right after opening: the local currency is chosen by tag, the payment date
    // is today, both document types are loaded, the list has six columns and the header frame
    // fDatos is editable.
    void opensWithDefaults()
    {
        test::TestCompany co;
        seed(co);
        CloseAll closeAll;
        auto w = openWindow();
        QVERIFY(w);
        QCOMPARE(w->windowTitle(), QStringLiteral("Emision de Contraseñas de Pago"));
        QCOMPARE(w->IdMoneda->tag(), QStringLiteral("Q"));
        QCOMPARE(w->IdMoneda->currentText(), QStringLiteral("QUETZALES"));
        QCOMPARE(w->IdMoneda->rowCount(), 2);
        QCOMPARE(w->fPago->date(), QDate::currentDate());
        QCOMPARE(w->fPago->displayFormat(), QStringLiteral("dd-MMM-yyyy"));
        QCOMPARE(w->IdDocGasto->rowCount(), 2);
        QCOMPARE(w->IdDocGasto->columnText(0, 0), QStringLiteral("FACTURA"));
        QCOMPARE(w->lvData->columnCount(), 6);
        QCOMPARE(w->lvData->columnHeader(5), QStringLiteral("Valor"));
        QVERIFY(w->fDatos->isEnabled());
        // The supplier box is read-only, so its value comes only through the lookup or through
        // chooseSupplier in these tests.
        QVERIFY(w->IdProveedor->isReadOnly());
        QCOMPARE(w->Label9->text(),
                 QStringLiteral("** Para eliminar un documento ya ingresado, seleccionarlo en la lista y presionar [Del] o [Supr]"));
    }

    // A Down arrow moves from the first row to the second, and the tag follows the selection to
    // USD, not just the shown text.
    void currencyChoiceSetsTag()
    {
        test::TestCompany co;
        seed(co);
        CloseAll closeAll;
        auto w = openWindow();
        QVERIFY(w);
        w->IdMoneda->setFocus();
        QTest::keyClick(w->IdMoneda, Qt::Key_Down);
        QCOMPARE(w->IdMoneda->currentText(), QStringLiteral("DOLARES"));
        QCOMPARE(w->IdMoneda->tag(), QStringLiteral("USD"));
    }

    // Each row breaks one add precondition and lists the expected dialog texts joined by '|'. A
    // refused typed date shows its own message when the box is left, and then the add check
    // reports the empty date, which gives two messages.
    void addChecks_data()
    {
        QTest::addColumn<QString>("supplier");
        QTest::addColumn<QString>("currency");
        QTest::addColumn<QString>("doc");
        QTest::addColumn<QString>("numero");
        QTest::addColumn<QString>("fecha");
        QTest::addColumn<QString>("valor");
        QTest::addColumn<QString>("message");
        QTest::newRow("no supplier") << "" << "Q" << "1" << "1001" << "05032021" << "100"
                                     << "Seleccione un Proveedor";
        QTest::newRow("no currency") << "P0001" << "" << "1" << "1001" << "05032021" << "100"
                                     << "Seleccione una Moneda";
        QTest::newRow("no document") << "P0001" << "Q" << "" << "1001" << "05032021" << "100"
                                     << "Debe seleccionar un documento";
        QTest::newRow("empty date") << "P0001" << "Q" << "1" << "1001" << "" << "100"
                                    << "Ingrese una fecha valida de factura";
        // A typed text that is no date is refused as the box is left; the box stays empty.
        QTest::newRow("no such day") << "P0001" << "Q" << "1" << "1001" << "31022021" << "100"
                                     << "La fecha \"31022021\" no es valida: escriba dia, mes y año, por ejemplo "
                                        "05/12/2026 o 05-dic-2026.|Ingrese una fecha valida de factura";
        QTest::newRow("half a date") << "P0001" << "Q" << "1" << "1001" << "0503" << "100"
                                     << "La fecha \"0503\" no es valida: escriba dia, mes y año, por ejemplo "
                                        "05/12/2026 o 05-dic-2026.|Ingrese una fecha valida de factura";
        // A number of three blanks counts as empty.
        QTest::newRow("blank number") << "P0001" << "Q" << "1" << "   " << "05032021" << "100"
                                      << "El numero es obligatorio";
        QTest::newRow("zero value") << "P0001" << "Q" << "1" << "1001" << "05032021" << "0"
                                    << "El valor debe ser mayor a cero";
        QTest::newRow("empty value") << "P0001" << "Q" << "1" << "1001" << "05032021" << ""
                                     << "El valor debe ser mayor a cero";
        // The last two rows only fail because of the rows addChecks inserts; document 1/A/777 is
        // already in payables and document 2/A/55 sits on receipt 40.
        QTest::newRow("registered document") << "P0001" << "Q" << "1" << "777" << "05032021" << "100"
                                             << "El documento ya esta registrado en las cuentas por pagar del proveedor";
        QTest::newRow("on a pending receipt") << "P0001" << "Q" << "2" << "55" << "05032021" << "100"
                                              << "El documento ya fue ingresado en la contraseña No. 40";
    }

    void addChecks()
    {
        QFETCH(QString, supplier);
        QFETCH(QString, currency);
        QFETCH(QString, doc);
        QFETCH(QString, numero);
        QFETCH(QString, fecha);
        QFETCH(QString, valor);
        QFETCH(QString, message);
        test::TestCompany co;
        seed(co);
        // The serie 'A' matches the serie addLine types, so these rows collide with the
        // "registered document" and "on a pending receipt" rows.
        co.sql(QStringLiteral(R"(
            INSERT INTO PagosCxPEnc (IdProveedor, IdDocGasto, IdMoneda, Serie, Numero, Fecha, Vence, Valor, Saldo, Estado)
                VALUES ('P0001', 1, 'Q', 'A', '777', '2021-01-01', '2021-02-01', 50, 50, 'V');
            INSERT INTO PagosContrasenas (IdContrasena, IdProveedor, IdMoneda, FechaO, IdUsuarioCrea)
                VALUES (40, 'P0001', 'Q', '2021-03-01 09:00:00', 'luis');
            INSERT INTO PagosContrasenasDet (IdContrasena, IdDocGasto, Serie, Numero, Fecha, Valor)
                VALUES (40, 2, 'A', '55', '2021-03-01', 80);
        )"));
        CloseAll closeAll;
        auto w = openWindow();
        QVERIFY(w);
        // An empty supplier skips the choice and leaves the box as it opened.
        if (!supplier.isEmpty()) chooseSupplier(w, supplier, QStringLiteral("DISTRIBUIDORA EL SOL"));
        // clearChoice removes the default selection, because otherwise currency Q and a document
        // type would already be chosen.
        if (currency.isEmpty()) w->IdMoneda->clearChoice();
        if (doc.isEmpty()) w->IdDocGasto->clearChoice();

        // Records each dialog shown while it lives and answers from its script, so nothing blocks
        // the test.
        ScriptedDialogs dialogs;
        addLine(w, doc, QStringLiteral("A"), numero, fecha, valor);
        // The order matters: for a refused date the date message must come before the add message.
        QCOMPARE(dialogs.messages(), message.split(QLatin1Char('|')));
        QCOMPARE(dialogs.lastTitle(), QStringLiteral("Error"));
        QCOMPARE(dialogs.shown.last().icon, UserDialogs::Icon::Information);
        // A refused line adds no row and leaves the header editable. The typed serie and number
        // stay, so the user can correct them.
        QCOMPARE(w->lvData->rowCount(), 0);
        QVERIFY(w->fDatos->isEnabled());
        // What was typed stays.
        QCOMPARE(w->Numero->text(), numero);
        QCOMPARE(w->Serie->text(), QStringLiteral("A"));
    }

    // The two answers to the "another document" question that follows an accepted line.
    void addLineLocksHeaderAndAsks_data()
    {
        QTest::addColumn<bool>("another");
        QTest::newRow("yes: another document") << true;
        QTest::newRow("no: to the remarks") << false;
    }

    // After one accepted line the header frame fDatos is disabled, which locks supplier and
    // currency for the rest of the receipt. Yes clears the document fields and returns focus to
    // the document type, keeping its choice. No keeps the fields and moves focus to Observaciones.
    void addLineLocksHeaderAndAsks()
    {
        QFETCH(bool, another);
        test::TestCompany co;
        seed(co);
        CloseAll closeAll;
        auto w = openWindow();
        QVERIFY(w);
        chooseSupplier(w, QStringLiteral("P0001"), QStringLiteral("DISTRIBUIDORA EL SOL"));

        ScriptedDialogs dialogs;
        dialogs.answer(another ? UserDialogs::Answer::Yes : UserDialogs::Answer::No);
        // Typed "fa" becomes "FA", "05032021" shows as "05-Mar-2021" and "1120.5" becomes
        // "1,120.50", as the expected row shows.
        addLine(w, QStringLiteral("1"), QStringLiteral("fa"), QStringLiteral("1001"), QStringLiteral("05032021"),
                QStringLiteral("1120.5"));
        QCOMPARE(dialogs.shown.size(), 1);
        QCOMPARE(dialogs.shown[0].text, QStringLiteral("Desea ingresar otro documento?"));
        QCOMPARE(dialogs.shown[0].title, QStringLiteral("Continuar?"));
        QCOMPARE(dialogs.shown[0].icon, UserDialogs::Icon::Question);
        QCOMPARE(dialogs.shown[0].buttons, UserDialogs::Buttons::YesNo);

        QCOMPARE(w->lvData->rowCount(), 1);
        QCOMPARE(listRow(w->lvData, 0), (QStringList{"1", "FACTURA", "FA", "1001", "05-Mar-2021", "1,120.50"}));
        QVERIFY(!w->fDatos->isEnabled());
        QCOMPARE(w->IdDocGasto->tag(), QStringLiteral("1"));
        if (another) {
            QVERIFY(w->Serie->text().isEmpty());
            QVERIFY(w->Numero->text().isEmpty());
            QVERIFY(w->Fecha->text().isEmpty());
            QVERIFY(w->Valor->text().isEmpty());
            QCOMPARE(w->IdDocGasto->currentText(), QStringLiteral("FACTURA"));
            QCOMPARE(w->focusWidget(), static_cast<QWidget*>(w->IdDocGasto));
        } else {
            QCOMPARE(w->Serie->text(), QStringLiteral("FA"));
            QCOMPARE(w->Numero->text(), QStringLiteral("1001"));
            QCOMPARE(w->Valor->text(), QStringLiteral("1,120.50"));
            QCOMPARE(w->focusWidget(), static_cast<QWidget*>(w->Observaciones));
        }
    }

    // Duplicates within the list are compared on type, serie and number exactly as entered. Only
    // the first row is refused; lower-case "a" and "A " with a trailing blank count as different
    // series.
    void localDuplicate_data()
    {
        QTest::addColumn<QString>("doc2");
        QTest::addColumn<QString>("serie2");
        QTest::addColumn<QString>("numero2");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("same document") << "1" << "A" << "1001" << false;
        QTest::newRow("other type") << "2" << "A" << "1001" << true;
        QTest::newRow("other number") << "1" << "A" << "1002" << true;
        QTest::newRow("series in small letters") << "1" << "a" << "1001" << true;
        QTest::newRow("series with a blank") << "1" << "A " << "1001" << true;
    }

    void localDuplicate()
    {
        QFETCH(QString, doc2);
        QFETCH(QString, serie2);
        QFETCH(QString, numero2);
        QFETCH(bool, accepted);
        test::TestCompany co;
        seed(co);
        CloseAll closeAll;
        auto w = openWindow();
        QVERIFY(w);
        chooseSupplier(w, QStringLiteral("P0001"), QStringLiteral("DISTRIBUIDORA EL SOL"));
        ScriptedDialogs dialogs;
        addLine(w, QStringLiteral("1"), QStringLiteral("A"), QStringLiteral("1001"), QStringLiteral("05032021"),
                QStringLiteral("100"));
        // Cleared so only the second add's dialogs are compared.
        dialogs.clear();
        chooseDocument(w, doc2);
        // Pasted text is not turned to capitals; it is set as it stands.
        w->Serie->setText(serie2);
        w->Numero->setText(numero2);
        w->Fecha->setDateText(QStringLiteral("06032021"));
        w->Valor->setText(QStringLiteral("50"));
        QTest::mouseClick(w->cAgregar, Qt::LeftButton);
        if (accepted) {
            QCOMPARE(dialogs.messages(), QStringList{QStringLiteral("Desea ingresar otro documento?")});
            QCOMPARE(w->lvData->rowCount(), 2);
            // Column 2 holds the serie exactly as set, neither trimmed nor turned to capitals.
            QCOMPARE(w->lvData->text(1, 2), serie2);
        } else {
            QCOMPARE(dialogs.messages(), QStringList{QStringLiteral("No puede ingresar el documento dos veces")});
            QCOMPARE(dialogs.lastTitle(), QStringLiteral("Error"));
            QCOMPARE(w->lvData->rowCount(), 1);
        }
    }

    // Typing turns serie and number to capitals, and leaving the value box formats it with
    // grouping. Trace for "12a34-.5.6": the 'a', the '-' and the second '.' are dropped, leaving
    // "1234.56", which becomes "1,234.56" on leaving the box.
    void typingTurnsSeriesToCapitals()
    {
        test::TestCompany co;
        seed(co);
        CloseAll closeAll;
        auto w = openWindow();
        QVERIFY(w);
        typeInto(w->Serie, QStringLiteral("fa-b"));
        typeInto(w->Numero, QStringLiteral("x12"));
        typeInto(w->Valor, QStringLiteral("1234.56"));
        // Leaving the value reformats it.
        w->Observaciones->setFocus();
        QCOMPARE(w->Valor->text(), QStringLiteral("1,234.56"));
        // The value takes the amount keys only: a letter, a sign and a second point are dropped as typed, without
        // a message, so the box shows what will be saved.
        ScriptedDialogs dialogs;
        typeInto(w->Valor, QStringLiteral("12a34-.5.6"));
        QCOMPARE(w->Serie->text(), QStringLiteral("FA-B"));
        QCOMPARE(w->Numero->text(), QStringLiteral("X12"));
        QCOMPARE(w->Valor->text(), QStringLiteral("1234.56"));
        QVERIFY(dialogs.shown.isEmpty());
        w->Observaciones->setFocus();
        QCOMPARE(w->Valor->text(), QStringLiteral("1,234.56"));
        // Serie takes at most 20 characters and number at most 50.
        QCOMPARE(w->Serie->maxLength(), 20);
        QCOMPARE(w->Numero->maxLength(), 50);
        // The value is never cut: it holds the largest amount with its grouping.
        typeInto(w->Valor, QStringLiteral("9999999999999.99"));
        w->Observaciones->setFocus();
        QCOMPARE(w->Valor->text(), QStringLiteral("9,999,999,999,999.99"));
    }

    // Delete removes the selected row, and the second line moves up to row 0. A Delete on the
    // empty list changes nothing, and emptying the list does not unlock the header; the iniciar
    // and save paths are the ones shown to re-enable fDatos.
    void deleteKeyRemovesLineButHeaderStaysLocked()
    {
        test::TestCompany co;
        seed(co);
        CloseAll closeAll;
        auto w = openWindow();
        QVERIFY(w);
        chooseSupplier(w, QStringLiteral("P0001"), QStringLiteral("DISTRIBUIDORA EL SOL"));
        ScriptedDialogs dialogs;
        addLine(w, QStringLiteral("1"), QStringLiteral("A"), QStringLiteral("1"), QStringLiteral("05032021"),
                QStringLiteral("10"));
        addLine(w, QStringLiteral("1"), QStringLiteral("A"), QStringLiteral("2"), QStringLiteral("05032021"),
                QStringLiteral("20"));
        QCOMPARE(w->lvData->rowCount(), 2);
        w->lvData->setFocus();
        w->lvData->selectRow(0);
        QTest::keyClick(w->lvData, Qt::Key_Delete);
        QCOMPARE(w->lvData->rowCount(), 1);
        QCOMPARE(w->lvData->text(0, 3), QStringLiteral("2"));
        w->lvData->selectRow(0);
        QTest::keyClick(w->lvData, Qt::Key_Delete);
        QCOMPARE(w->lvData->rowCount(), 0);
        QTest::keyClick(w->lvData, Qt::Key_Delete);
        QVERIFY(!w->fDatos->isEnabled());
    }

    // Clicking Imprimir switches the current printer to the receipt printer before the empty list
    // is refused, so the switch sticks even though nothing is saved or printed.
    void printWithEmptyListChoosesPrinterAndSendsNothing()
    {
        test::TestCompany co;
        seed(co);
        CloseAll closeAll;
        Printers printers;
        auto w = openWindow();
        QVERIFY(w);
        QCOMPARE(DirectPrinter::currentPrinter(), kDefaultPrinter);
        ScriptedDialogs dialogs;
        QTest::mouseClick(w->cImprimir, Qt::LeftButton);
        QCOMPARE(dialogs.messages(), QStringList{QStringLiteral("No se puede ingresar una contraseña sin facturas")});
        QCOMPARE(dialogs.lastTitle(), QStringLiteral("Error"));
        QCOMPARE(DirectPrinter::currentPrinter(), kPrinter);
        QCOMPARE(co.scalar(QStringLiteral("SELECT count(*) FROM PagosContrasenas")), QStringLiteral("0"));
        QVERIFY(printers.jobs.isEmpty());
    }

    // Full save path: the header and both lines reach the database, two copies print on the
    // receipt printer, and the window resets for a new receipt.
    void saveSendsReceiptAndPrintsTwoCopies()
    {
        test::TestCompany co;
        seed(co);
        CloseAll closeAll;
        Printers printers;
        auto w = openWindow();
        QVERIFY(w);
        chooseSupplier(w, QStringLiteral("P0002"), QStringLiteral("FERRETERIA O'BRIEN"));
        w->fPago->setDate(QDate(2021, 4, 15));
        ScriptedDialogs dialogs;
        addLine(w, QStringLiteral("1"), QStringLiteral("FA"), QStringLiteral("1001"), QStringLiteral("05032021"),
                QStringLiteral("1120"));
        // The second line has no serie, which is stored as an empty string and printed as a blank
        // serie column.
        addLine(w, QStringLiteral("2"), QString(), QStringLiteral("55"), QStringLiteral("06032021"),
                QStringLiteral("300.25"));
        // Remarks with an apostrophe and "--" must be stored and printed exactly as typed.
        const QString remarks = QStringLiteral("Entregó O'Brien; revisar -- la orden 5");
        w->Observaciones->setPlainText(remarks);
        // Only the dialogs from Imprimir are checked; if any appear, QVERIFY2 prints them joined
        // by '|'.
        dialogs.clear();

        QTest::mouseClick(w->cImprimir, Qt::LeftButton);
        QVERIFY2(dialogs.messages().isEmpty(), qPrintable(dialogs.messages().join(QLatin1Char('|'))));

        // The server holds the receipt as it was entered.
        RowSet head = co.query(QStringLiteral("SELECT IdContrasena, IdProveedor, IdMoneda, FPago, Observaciones, "
                                              "IdUsuarioCrea, Estado FROM PagosContrasenas"));
        QCOMPARE(head.size(), 1);
        // The receipt number is read back because it is assigned on save; the expected page text
        // is built from it.
        const QString number = head.at(0, QStringLiteral("IdContrasena")).toString();
        QCOMPARE(head.at(0, QStringLiteral("IdProveedor")).toString(), QStringLiteral("P0002"));
        QCOMPARE(head.at(0, QStringLiteral("IdMoneda")).toString(), QStringLiteral("Q"));
        QCOMPARE(head.at(0, QStringLiteral("FPago")).toDateTime().date(), QDate(2021, 4, 15));
        QCOMPARE(head.at(0, QStringLiteral("Observaciones")).toString(), remarks);
        QCOMPARE(head.at(0, QStringLiteral("IdUsuarioCrea")).toString(), QStringLiteral("ana"));
        // A receipt that is saved and printed has state 'P'; compare 'A' in
        // refusedLineAnnulsReceiptAndKeepsTheWindow.
        QCOMPARE(head.at(0, QStringLiteral("Estado")).toString(), QStringLiteral("P"));
        // Ordering by IdTabla keeps the order in which the lines were added.
        RowSet lines = co.query(QStringLiteral("SELECT IdDocGasto, Serie, Numero, Fecha, Valor FROM PagosContrasenasDet "
                                               "ORDER BY IdTabla"));
        QCOMPARE(lines.size(), 2);
        QCOMPARE(lines.at(0, QStringLiteral("Serie")).toString(), QStringLiteral("FA"));
        QCOMPARE(lines.at(0, QStringLiteral("Fecha")).toDateTime().date(), QDate(2021, 3, 5));
        QCOMPARE(lines.at(0, QStringLiteral("Valor")).toDouble(), 1120.0);
        QCOMPARE(lines.at(1, QStringLiteral("IdDocGasto")).toInt(), 2);
        QCOMPARE(lines.at(1, QStringLiteral("Serie")).toString(), QString());
        QCOMPARE(lines.at(1, QStringLiteral("Valor")).toDouble(), 300.25);

        // Two documents on the receipt printer, each ending with its copy caption.
        QCOMPARE(printers.jobs.size(), 2);
        QCOMPARE(printers.jobs[0].printer, kPrinter);
        QCOMPARE(printers.jobs[1].printer, kPrinter);
        const QStringList body = bodyTexts(printers.jobs[0].doc);
        // Each document line uses the fixed 56-character layout checked in lineColumns, between
        // two 56-dash rules.
        const QStringList expected{
            QStringLiteral("Contraseña No.: ") + number,
            QStringLiteral("Proveedor: FERRETERIA O'BRIEN"),
            QStringLiteral("Usuario: ana"),
            QStringLiteral("Para este trámite deberán incluir los siguientes documentos:"),
            QStringLiteral("Fotocopia de Factura, Ingreso a Bodega y Orden de Compra."),
            QStringLiteral("Los cuales estan sujetos a revisión; si estos no cumplen"),
            QStringLiteral("con lo solicitado seran devueltos."),
            QStringLiteral("Datos expresados en:QUETZALES"),
            QStringLiteral("SERIE          NUMERO         FECHA        VALOR        "),
            QString(56, QLatin1Char('-')),
            QStringLiteral("FA             1001           05-Mar-2021       1,120.00"),
            QStringLiteral("               55             06-Mar-2021         300.25"),
            QString(56, QLatin1Char('-')),
            QStringLiteral("Observaciones:"),
            remarks,
            QStringLiteral("SI LOS REQUISITOS ESTAN COMPLETOS"),
            QStringLiteral("FECHA ESTIMADA DE PAGO: 15-Apr-2021"),
            QStringLiteral("Original - Proveedor"),
        };
        QCOMPARE(body, expected);
        // The second job differs only in its closing caption.
        QCOMPARE(bodyTexts(printers.jobs[1].doc).last(), QStringLiteral("Copia - Contabilidad"));
        const QStringList page = printers.jobs[0].doc.texts(0);
        // The page opens with four letterhead lines, with phone and fax joined by two blanks.
        QCOMPARE(page.mid(0, 4), (QStringList{ls().DIR1, ls().DIR2, ls().TEL + "  " + ls().FAX, ls().WEB}));
        // A print-time stamp in 12-hour form; exactly one such line must appear on the page.
        static const QRegularExpression stamp(
            QStringLiteral("^Fecha: \\d\\d-[A-Z][a-z]{2}-\\d{4} \\d\\d:\\d\\d:\\d\\d (AM|PM)$"));
        QCOMPARE(printers.jobs[0].doc.findContaining(QStringLiteral("Fecha: ")).size(), size_t(1));
        QVERIFY(stamp.match(printers.jobs[0].doc.findContaining(QStringLiteral("Fecha: ")).front()->text).hasMatch());

        // The window starts again.
        QCOMPARE(w->lvData->rowCount(), 0);
        QVERIFY(w->fDatos->isEnabled());
        QVERIFY(w->IdProveedor->text().isEmpty());
        QVERIFY(controlTag(w->IdProveedor).isEmpty());
        QVERIFY(w->Observaciones->toPlainText().isEmpty());
        QCOMPARE(w->IdMoneda->tag(), QStringLiteral("Q"));
        QCOMPARE(w->fPago->date(), QDate::currentDate());
        QCOMPARE(w->focusWidget(), static_cast<QWidget*>(w->IdProveedor));
    }

    // Calls printReceipt directly with built ReceiptData, without any window, and checks fonts and
    // vertical spacing. The fixed time 15:04:09 prints as "03:04:09 PM".
    void printedPageFontsAndPlaces()
    {
        test::TestCompany co;
        seed(co);
        CloseAll closeAll;
        Printers printers;
        ReceiptData r;
        r.number = QStringLiteral("12");
        r.supplier = QStringLiteral("DISTRIBUIDORA EL SOL");
        r.dateTime = QDateTime(QDate(2021, 3, 5), QTime(15, 4, 9));
        r.user = QStringLiteral("ana");
        r.currency = QStringLiteral("QUETZALES");
        r.lines = {{QStringLiteral("A"), QStringLiteral("1"), QStringLiteral("05-Mar-2021"), QStringLiteral("10.00")},
                   {QStringLiteral("B"), QStringLiteral("2"), QStringLiteral("06-Mar-2021"), QStringLiteral("20.00")}};
        r.paymentDate = QStringLiteral("15-Apr-2021");
        const ReportDocument doc = printReceipt(r, {QStringLiteral("Original - Proveedor")});
        QCOMPARE(doc.pageCount(), 1);

        // The logo at the top-left corner, 4000 by 1000 twips.
        bool logo = false;
        for (const ReportItem& it : doc.page(0).items)
            if (it.kind == ReportItem::Kind::Picture) {
                logo = true;
                QCOMPARE(it.rect(), QRectF(0, 0, 4000, 1000));
            }
        QVERIFY(logo);

        QVERIFY(itemWithText(doc, QStringLiteral("Fecha: 05-Mar-2021 03:04:09 PM")));
        const ReportItem* dir1 = itemWithText(doc, ls().DIR1);
        QVERIFY(dir1);
        QCOMPARE(dir1->font().family, QStringLiteral("Arial Narrow"));
        QCOMPARE(dir1->font().size, 8.0);
        QVERIFY(dir1->font().bold);
        // Six blank lines in the printer's first font stand above the letterhead.
        ReportFont fontA;
        fontA.family = QStringLiteral("FontA11[255]");
        QCOMPARE(dir1->rect().top(), 6 * ReportFonts::lineHeight(fontA));
        const ReportItem* header = itemWithText(doc, QStringLiteral("SERIE          NUMERO         FECHA        VALOR        "));
        QVERIFY(header);
        QCOMPARE(header->font().family, QStringLiteral("FontB11"));
        QVERIFY(header->font().bold);
        // A blank line before each document line.
        const ReportItem* l1 = itemWithText(doc, receiptLineText(r.lines[0]));
        const ReportItem* l2 = itemWithText(doc, receiptLineText(r.lines[1]));
        QVERIFY(l1 && l2);
        // Consecutive document lines are two line heights apart, one for the line and one for the
        // blank after it.
        QCOMPARE(l2->rect().top() - l1->rect().top(), 2 * ReportFonts::lineHeight(l1->font()));
        const ReportItem* remarks = itemWithText(doc, QStringLiteral("Observaciones:"));
        QVERIFY(remarks);
        QCOMPARE(remarks->font().family, QStringLiteral("Arial Narrow"));
        QVERIFY(remarks->font().bold);
        const ReportItem* foot = itemWithText(doc, QStringLiteral("Original - Proveedor"));
        QVERIFY(foot);
        QCOMPARE(foot->font().family, QStringLiteral("B22"));
        QVERIFY(foot->font().bold);
        // Empty remarks: "Observaciones:" then an empty line, then two more.
        const ReportItem* requisitos = itemWithText(doc, QStringLiteral("SI LOS REQUISITOS ESTAN COMPLETOS"));
        QVERIFY(requisitos);
        // With empty remarks the gap is four lines: the heading, the empty remarks line and two
        // blank lines.
        QCOMPARE(requisitos->rect().top() - remarks->rect().top(), 4 * ReportFonts::lineHeight(remarks->font()));
    }

    // ConLogo is set to 0 after seed, so no item on the page may be a picture. The other fields
    // are left empty, and the number line must still print.
    void noLogoWhenTheSettingNamesNone()
    {
        test::TestCompany co;
        seed(co);
        Printers printers;
        ls().ConLogo = 0;
        ReceiptData r;
        r.number = QStringLiteral("1");
        const ReportDocument doc = printReceipt(r, {QStringLiteral("X")});
        for (const ReportItem& it : doc.page(0).items) QVERIFY(it.kind != ReportItem::Kind::Picture);
        QVERIFY(itemWithText(doc, QStringLiteral("Contraseña No.: 1")));
    }

    // Lines wrap at 50 characters, just after the last blank that fits, and the blank stays on the
    // first line. Text with no usable blank is cut hard at 50.
    void wrapping_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("lines");
        const QString noBlanks = QString(60, QLatin1Char('X'));
        QTest::newRow("short") << "Proveedor: EL SOL" << QStringList{"Proveedor: EL SOL"};
        QTest::newRow("empty") << "" << QStringList{""};
        QTest::newRow("exactly 50") << QString(50, QLatin1Char('A')) << QStringList{QString(50, QLatin1Char('A'))};
        // The text is 52 characters long; its last blank within 50 is at index 40, so the first
        // line is 41 characters ending in that blank.
        QTest::newRow("two words past 50")
            << "Proveedor: DISTRIBUIDORA CENTROAMERICANA FERRETERIAS"
            << QStringList{"Proveedor: DISTRIBUIDORA CENTROAMERICANA ", "FERRETERIAS"};
        // 71 characters: the break comes after "Proveedor: ", and the sixty X's that follow are
        // cut into 50 and 10.
        QTest::newRow("60 without blanks") << "Proveedor: " + noBlanks
                                           << QStringList{"Proveedor: ", QString(50, QLatin1Char('X')),
                                                          QString(10, QLatin1Char('X'))};
        // 49 a's plus the blank make exactly 50 characters, so the blank ends the first line and
        // "bc" starts the second.
        QTest::newRow("blank at 50") << QString(49, QLatin1Char('a')) + " bc"
                                     << QStringList{QString(49, QLatin1Char('a')) + " ", "bc"};
        // A newline is counted as an ordinary character, not as a break; the 53 characters split
        // after "dos ".
        QTest::newRow("line breaks count") << "uno\ndos " + QString(45, QLatin1Char('z'))
                                           << QStringList{"uno\ndos ", QString(45, QLatin1Char('z'))};
    }

    void wrapping()
    {
        QFETCH(QString, text);
        QFETCH(QStringList, lines);
        QCOMPARE(wrapReceiptText(text), lines);
    }

    // Layout per row: serie cut to 15 and padded to 15, number likewise, then the date, and the
    // value right-aligned so it ends at character 56. "plain": 15 + 15 + 11 for the date, then 7
    // blanks and "1,120.00", 56 in all.
    void lineColumns_data()
    {
        QTest::addColumn<QString>("serie");
        QTest::addColumn<QString>("numero");
        QTest::addColumn<QString>("fecha");
        QTest::addColumn<QString>("valor");
        QTest::addColumn<QString>("line");
        QTest::newRow("plain") << "A" << "1001" << "05-Mar-2021" << "1,120.00"
                               << "A              1001           05-Mar-2021       1,120.00";
        QTest::newRow("no series") << "" << "55" << "06-Mar-2021" << "0.50"
                                   << "               55             06-Mar-2021           0.50";
        // Serie and number are each cut to 15, so the date follows the number with no blank.
        QTest::newRow("long series and number cut to 15")
            << "ABCDEFGHIJKLMNOPQRST" << "123456789012345678" << "05-Mar-2021" << "1.00"
            << "ABCDEFGHIJKLMNO12345678901234505-Mar-2021           1.00";
        // The serie's first 15 characters are kept, blanks included, and the "X" beyond them is
        // dropped.
        QTest::newRow("blanks inside the first 15 are trimmed")
            << "SERIE LARGA     X" << "12" << "05-Mar-2021" << "1.00"
            << "SERIE LARGA    12             05-Mar-2021           1.00";
        // A 13-character value leaves exactly two blanks after the date.
        QTest::newRow("value that fits exactly") << "A" << "1" << "05-Mar-2021" << "99,999,999.99"
                                                 << "A              1              05-Mar-2021  99,999,999.99";
        // A 14-character value is not cut; the line grows to 57 characters.
        QTest::newRow("value too wide is printed whole")
            << "A" << "1" << "05-Mar-2021" << "123,456,789.00"
            << "A              1              05-Mar-2021  123,456,789.00";
    }

    void lineColumns()
    {
        QFETCH(QString, serie);
        QFETCH(QString, numero);
        QFETCH(QString, fecha);
        QFETCH(QString, valor);
        QFETCH(QString, line);
        const QString text = receiptLineText({serie, numero, fecha, valor});
        QCOMPARE(text, line);
        // The width checks hold only for values of 13 characters or fewer; wider values push the
        // line past 56.
        if (valor.size() <= 13) {
            QCOMPARE(text.size(), 56);
            QCOMPARE(text.indexOf(fecha), 30);   // the date starts in position 31
            QVERIFY(text.endsWith(valor));       // its last digit in position 56
        }
    }

    // The setting is trimmed and then matched case-sensitively against the installed printers.
    // Anything unmatched, including an empty setting, leaves the default printer current.
    void printerChoice_data()
    {
        QTest::addColumn<QString>("setting");
        QTest::addColumn<QString>("printer");
        QTest::newRow("named printer") << kPrinter << kPrinter;
        QTest::newRow("blanks around the name") << "  " + kPrinter + " " << kPrinter;
        QTest::newRow("other letter case") << kPrinter.toLower() << kDefaultPrinter;
        QTest::newRow("not installed") << "ZEBRA" << kDefaultPrinter;
        QTest::newRow("empty") << "" << kDefaultPrinter;
    }

    // chooseReceiptPrinter reads the setting written here, and printReceipt with one caption sends
    // exactly one job to the chosen printer.
    void printerChoice()
    {
        QFETCH(QString, setting);
        QFETCH(QString, printer);
        test::TestCompany co;
        seed(co);
        WriteIni(co.iniPath(), QStringLiteral("PAGOS"), QStringLiteral("PrnC"), setting);
        Printers printers;
        chooseReceiptPrinter();
        QCOMPARE(DirectPrinter::currentPrinter(), printer);
        ReceiptData r;
        r.number = QStringLiteral("1");
        printReceipt(r, {QStringLiteral("Original - Proveedor")});
        QCOMPARE(printers.jobs.size(), 1);
        QCOMPARE(printers.jobs[0].printer, printer);
    }

    // With no printer installed, each of the two copies shows a message starting "No hay una
    // impresora instalada." and is written as a PDF into the test folder. The receipt is still
    // saved, and the window resets.
    void withoutAPrinterBothCopiesGoToPdfFiles()
    {
        test::TestCompany co;
        seed(co);
        CloseAll closeAll;
        test::TestPrinters none({});
        const QString folder = co.dir() + QStringLiteral("/pdf");
        none.folder = folder;
        auto w = openWindow();
        QVERIFY(w);
        chooseSupplier(w, QStringLiteral("P0001"), QStringLiteral("DISTRIBUIDORA EL SOL"));
        ScriptedDialogs dialogs;
        addLine(w, QStringLiteral("1"), QStringLiteral("A"), QStringLiteral("1001"), QStringLiteral("05032021"),
                QStringLiteral("100"));
        dialogs.clear();
        QTest::mouseClick(w->cImprimir, Qt::LeftButton);
        QCOMPARE(dialogs.messages().size(), 2);
        for (const QString& m : dialogs.messages())
            QVERIFY2(m.startsWith(QStringLiteral("No hay una impresora instalada.")), qPrintable(m));
        QCOMPARE(QDir(folder).entryList({QStringLiteral("*.pdf")}, QDir::Files).size(), 2);
        QCOMPARE(co.scalar(QStringLiteral("SELECT count(*) FROM PagosContrasenasDet")), QStringLiteral("1"));
        QCOMPARE(w->lvData->rowCount(), 0);
    }

    // A line refused by the server at save time annuls the whole receipt. Number 1 ends in state
    // 'A', nothing prints, and the window keeps both lines and the locked header so the user can
    // remove the refused one. Issuing again then uses a new number, 2.
    void refusedLineAnnulsReceiptAndKeepsTheWindow()
    {
        test::TestCompany co;
        seed(co);
        CloseAll closeAll;
        Printers printers;
        auto w = openWindow();
        QVERIFY(w);
        chooseSupplier(w, QStringLiteral("P0001"), QStringLiteral("DISTRIBUIDORA EL SOL"));
        ScriptedDialogs dialogs;
        addLine(w, QStringLiteral("1"), QStringLiteral("A"), QStringLiteral("1001"), QStringLiteral("05032021"),
                QStringLiteral("100"));
        addLine(w, QStringLiteral("2"), QString(), QStringLiteral("55"), QStringLiteral("05032021"),
                QStringLiteral("30"));
        // Meanwhile someone registers the second document.
        co.sql(QStringLiteral("INSERT INTO PagosCxPEnc (IdProveedor, IdDocGasto, IdMoneda, Serie, Numero, Fecha, "
                              "Vence, Valor, Saldo, Estado) VALUES ('P0001', 2, 'Q', '', '55', '2021-03-05', "
                              "'2021-04-05', 30, 30, 'V')"));
        dialogs.clear();
        QTest::mouseClick(w->cImprimir, Qt::LeftButton);

        // The message names the document by its type description and number, followed by the
        // server's reason.
        QCOMPARE(dialogs.messages(),
                 QStringList{QStringLiteral("El servidor no aceptó estos documentos de la contraseña No. 1:\n\n"
                                            "RECIBO 55: El documento ya esta registrado en las cuentas por pagar del "
                                            "proveedor\n\n"
                                            "La contraseña no se imprimió y quedó anulada. Corrija los documentos y "
                                            "presione Imprimir de nuevo.")});
        QCOMPARE(dialogs.lastTitle(), QStringLiteral("Error"));
        QVERIFY(printers.jobs.isEmpty());
        QCOMPARE(co.scalar(QStringLiteral("SELECT Estado FROM PagosContrasenas WHERE IdContrasena = 1")),
                 QStringLiteral("A"));
        QCOMPARE(w->lvData->rowCount(), 2);
        QVERIFY(!w->fDatos->isEnabled());
        QCOMPARE(w->IdProveedor->text(), QStringLiteral("DISTRIBUIDORA EL SOL"));

        // Without the refused document the receipt is issued again and printed.
        w->lvData->selectRow(1);
        QTest::keyClick(w->lvData, Qt::Key_Delete);
        dialogs.clear();
        QTest::mouseClick(w->cImprimir, Qt::LeftButton);
        QVERIFY2(dialogs.messages().isEmpty(), qPrintable(dialogs.messages().join(QLatin1Char('|'))));
        QCOMPARE(printers.jobs.size(), 2);
        QVERIFY(itemWithText(printers.jobs[0].doc, QStringLiteral("Contraseña No.: 2")));
        // The query joins state and line count into one string; "P1" means receipt 2 is pending
        // with a single line.
        QCOMPARE(co.scalar(QStringLiteral("SELECT Estado || count(d.IdTabla) FROM PagosContrasenas c JOIN "
                                          "PagosContrasenasDet d USING (IdContrasena) WHERE c.IdContrasena = 2")),
                 QStringLiteral("P1"));
    }

    // A header refused at save time writes neither the header nor any line, unlike a refused line,
    // which leaves an annulled header behind. Nothing prints and the list is kept.
    void refusedHeaderSendsNoLine()
    {
        test::TestCompany co;
        seed(co);
        CloseAll closeAll;
        Printers printers;
        auto w = openWindow();
        QVERIFY(w);
        chooseSupplier(w, QStringLiteral("P0001"), QStringLiteral("DISTRIBUIDORA EL SOL"));
        ScriptedDialogs dialogs;
        addLine(w, QStringLiteral("1"), QStringLiteral("A"), QStringLiteral("1001"), QStringLiteral("05032021"),
                QStringLiteral("100"));
        // The supplier is deactivated after the line was added, so only the save sees it.
        co.sql(QStringLiteral("UPDATE Proveedores SET Activo = 'N' WHERE IdProveedor = 'P0001'"));
        dialogs.clear();
        QTest::mouseClick(w->cImprimir, Qt::LeftButton);
        QCOMPARE(dialogs.messages(), QStringList{QStringLiteral("El proveedor está inactivo")});
        QCOMPARE(co.scalar(QStringLiteral("SELECT count(*) FROM PagosContrasenas")), QStringLiteral("0"));
        QCOMPARE(co.scalar(QStringLiteral("SELECT count(*) FROM PagosContrasenasDet")), QStringLiteral("0"));
        QVERIFY(printers.jobs.isEmpty());
        QCOMPARE(w->lvData->rowCount(), 1);
    }

    // The two answers to the Iniciar confirmation.
    void iniciar_data()
    {
        QTest::addColumn<bool>("yes");
        QTest::newRow("yes clears") << true;
        QTest::newRow("no keeps") << false;
    }

    // Yes resets the header, the document fields and the remarks but keeps the document type
    // choice; No leaves everything, including the USD currency chosen by row.
    void iniciar()
    {
        QFETCH(bool, yes);
        test::TestCompany co;
        seed(co);
        CloseAll closeAll;
        auto w = openWindow();
        QVERIFY(w);
        chooseSupplier(w, QStringLiteral("P0001"), QStringLiteral("DISTRIBUIDORA EL SOL"));
        w->IdMoneda->selectRow(1);
        w->fPago->setDate(QDate(2021, 5, 1));
        ScriptedDialogs dialogs;
        // The first No makes the add question keep the fields and move focus to the remarks; the
        // script is then cleared and set again for the Iniciar question.
        dialogs.answer(UserDialogs::Answer::No);
        addLine(w, QStringLiteral("2"), QStringLiteral("A"), QStringLiteral("1001"), QStringLiteral("05032021"),
                QStringLiteral("100"));
        w->Observaciones->setPlainText(QStringLiteral("nota"));
        dialogs.clear();
        dialogs.answer(yes ? UserDialogs::Answer::Yes : UserDialogs::Answer::No);
        QTest::mouseClick(w->cIniciar, Qt::LeftButton);
        QCOMPARE(dialogs.shown.size(), 1);
        QCOMPARE(dialogs.shown[0].text, QStringLiteral("Desea limpiar la forma y comenzar de nuevo?"));
        QCOMPARE(dialogs.shown[0].title, QStringLiteral("Limpiar?"));
        QCOMPARE(dialogs.shown[0].icon, UserDialogs::Icon::Question);
        if (yes) {
            QCOMPARE(w->lvData->rowCount(), 0);
            QVERIFY(w->fDatos->isEnabled());
            QVERIFY(w->IdProveedor->text().isEmpty());
            QCOMPARE(w->IdMoneda->tag(), QStringLiteral("Q"));
            QCOMPARE(w->IdMoneda->currentText(), QStringLiteral("QUETZALES"));
            QCOMPARE(w->fPago->date(), QDate::currentDate());
            QVERIFY(w->Serie->text().isEmpty());
            QVERIFY(w->Numero->text().isEmpty());
            QVERIFY(w->Valor->text().isEmpty());
            QVERIFY(w->Fecha->text().isEmpty());
            QVERIFY(w->Observaciones->toPlainText().isEmpty());
            // The document type keeps its choice.
            QCOMPARE(w->IdDocGasto->tag(), QStringLiteral("2"));
        } else {
            QCOMPARE(w->lvData->rowCount(), 1);
            QVERIFY(!w->fDatos->isEnabled());
            QCOMPARE(w->IdMoneda->tag(), QStringLiteral("USD"));
            QCOMPARE(w->Observaciones->toPlainText(), QStringLiteral("nota"));
        }
    }

    // Double-clicking the supplier box opens the visible zConsultas lookup and disables the window
    // until a supplier is returned. The search "brien" finds the supplier whose name holds
    // "BRIEN", so the match ignores case.
    void supplierLookupFillsTheBox()
    {
        test::TestCompany co;
        seed(co);
        CloseAll closeAll;
        auto w = openWindow();
        QVERIFY(w);
        QTest::mouseDClick(w->IdProveedor, Qt::LeftButton);
        QVERIFY(!w->isEnabled());
        zConsultas* lookup = nullptr;
        // The lookup is a top-level widget; if several were visible the last one found would be
        // used.
        for (QWidget* t : QApplication::topLevelWidgets())
            if (auto* z = qobject_cast<zConsultas*>(t); z && z->isVisible()) lookup = z;
        QVERIFY(lookup);
        QCOMPARE(lookup->windowTitle(), QStringLiteral("Consulta de Proveedores"));
        lookup->Consulta->setText(QStringLiteral("brien"));
        lookup->RunLookup();
        QCOMPARE(lookup->lvData->rowCount(), 1);
        lookup->lvData->selectRow(0);
        // Returning the selection fills the tag with the code and the box with the name, then
        // re-enables the window.
        lookup->ReturnLookup();
        QCOMPARE(controlTag(w->IdProveedor), QStringLiteral("P0002"));
        QCOMPARE(w->IdProveedor->text(), QStringLiteral("FERRETERIA O'BRIEN"));
        QVERIFY(w->isEnabled());

        // F1 opens it too, when it is released in the box.
        w->IdProveedor->setFocus();
        QTest::keyPress(w->IdProveedor, Qt::Key_F1);
        QVERIFY(w->isEnabled());
        QTest::keyRelease(w->IdProveedor, Qt::Key_F1);
        QVERIFY(!w->isEnabled());
    }

    // Menu codes open their windows while no block is set. Once the BloqueoContrasenas parameter
    // holds a text, the same code returns null.
    void menuOpensTheWindowsBehindTheGate()
    {
        test::TestCompany co;
        seed(co);
        test::Screens screens;
        // The dialogs of test::Screens are taken so they stay in use for the whole slot.
        ScriptedDialogs& dialogs = screens.dialogs;
        QPointer<KeloWindow> issue = OpenMenuScreen(QStringLiteral("AM01"), nullptr);
        QVERIFY(qobject_cast<frmMov_Contrasenas*>(issue.data()));
        issue->close();
        QPointer<KeloWindow> list = OpenMenuScreen(QStringLiteral("AM08"), nullptr);
        QVERIFY(list);
        QCOMPARE(list->objectName(), QStringLiteral("frmMov_ContrasenasValidaCon"));
        list->close();
        // INSERT OR REPLACE sets the parameter whether or not the row already exists.
        co.sql(QStringLiteral("INSERT OR REPLACE INTO Parametros (Parametro, Valor) VALUES ('BloqueoContrasenas', "
                              "'Cierre contable en proceso')"));
        QVERIFY(!OpenMenuScreen(QStringLiteral("AM01"), nullptr));
    }
};

KELO_TEST_MAIN(TestReceipts)
#include "test_receipts.moc"
