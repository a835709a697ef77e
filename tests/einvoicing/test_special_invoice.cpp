#include "FelFixture.h"
#include "einvoicing/FelExchange.h"
#include "einvoicing/Retenciones.h"
#include "einvoicing/arFacturaE.h"
#include "einvoicing/frmMov_FacturaEspecial.h"
#include "platform/os/IniFile.h"
#include "platform/reporting/ReportPreview.h"
#include "platform/ui/UserDialogs.h"
#include "platform/widgets/ComboList.h"
#include "shell/shared/ControlText.h"
#include "shell/shared/LoginState.h"
#include "shell/shared/TextHelpers.h"
#include "support/SentCall.h"
#include "support/CertifierStandIn.h"
#include "support/TestMain.h"
#include "support/Windows.h"
#include "support/PdfFile.h"
#include "support/Screen.h"
#include "masterdata/MasterDataWindows.h"
#include "masterdata/zCentroCosto.h"
#include "masterdata/zConsultas.h"
#include "platform/widgets/ListView.h"
#include <QAction>
#include <QClipboard>
#include <QDir>
#include <QGuiApplication>
#include <QJsonDocument>
#include <QJsonObject>
#include <QXmlStreamReader>
#include <QApplication>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStandardPaths>
#include <QTemporaryDir>

using namespace kelo;
using namespace kelo::test;

namespace {

// Returns the first visible top-level ReportPreview, or nullptr when none is shown; tests use it
// both to reach the printed document and to prove that nothing was printed.
ReportPreview* openPreview()
{
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* p = qobject_cast<ReportPreview*>(w); p && p->isVisible()) return p;
    return nullptr;
}

} // namespace

// QTest runs each private slot as a test, with init before and cleanup after every one, and
// initTestCase once before the first.
class TestSpecialInvoice : public QObject {
    Q_OBJECT

    std::unique_ptr<TestCompany> c;
    std::unique_ptr<CertifierStandIn> certifier;
    // Records every message and title shown and answers questions, typed inputs and save prompts
    // from what the test queued; it is rebuilt per test, so messages() holds only this test's
    // dialogs.
    std::unique_ptr<ScriptedDialogs> dialogs;

    // Returns the window only when showActive reports it shown, so QVERIFY(w) fails early instead
    // of keys going to a window that never appeared.
    frmMov_FacturaEspecial* openScreen()
    {
        auto* w = new frmMov_FacturaEspecial;
        if (!showActive(w)) return nullptr;
        return w;
    }
    // Finds a line edit by object name and gives nullptr when the form has none; callers
    // dereference the result directly, so the name must exist on the form.
    QLineEdit* edit(QWidget* w, const char* name) { return w->findChild<QLineEdit*>(QString::fromLatin1(name)); }

    // Fills the form for supplier 00020 as a user would.
    void fill(frmMov_FacturaEspecial* w, const QString& total, bool absorber)
    {
        edit(w, "IdProveedor")->setFocus();
        QTest::keyClicks(edit(w, "IdProveedor"), QStringLiteral("00020"));
        QTest::keyClick(edit(w, "IdProveedor"), Qt::Key_Return);   // leaves the field: the supplier check runs
        QTest::keyClicks(edit(w, "Identidad"), QStringLiteral("2546789010101"));
        // Row 0 is the first series the combo offers; with the seeded data that is FE, which is
        // why a newly saved invoice reads FE-3.
        auto* serie = w->findChild<ComboList*>(QStringLiteral("Serie"));
        serie->selectRow(0);
        // The expense is set directly rather than through its look-up; the tag carries the expense
        // id 1 from init, whose account 510101001 is the one the journal debits.
        setControlText(edit(w, "IdGasto"), QStringLiteral("COMPRA DE GRANOS"));
        setControlTag(edit(w, "IdGasto"), QStringLiteral("1"));
        // Row 1 absorbs the withholdings on top of the amount (500 becomes Valor 589.48, stored as
        // TipoCalculo "A"), and row 0 deducts them from it (Valor stays 500.00).
        w->findChild<ComboList*>(QStringLiteral("TipoCalculo"))->selectRow(absorber ? 1 : 0);
        edit(w, "Total")->setFocus();
        QTest::keyClicks(edit(w, "Total"), total);
        w->findChild<QPlainTextEdit*>(QStringLiteral("Descripcion"))->setFocus();   // leaves Total: computes
        QTest::keyClicks(w->findChild<QPlainTextEdit*>(QStringLiteral("Descripcion")), QStringLiteral("COMPRA DE MAIZ"));
    }

    // Temporary folder used as HOME for the whole program; as a member it lives until the test
    // object goes, after every test has run.
    QTemporaryDir home;

private slots:
    void initTestCase()
    {
        // Done once for the run; the look-up tests expect zConsultas and zCentroCosto windows to
        // appear from the form.
        registerMasterDataWindows();
        // Kept answers go under the home folder: each test program gets its own, so parallel runs never share them.
        QVERIFY(home.isValid());
        // HOME is replaced before any test code looks up the home folder, and QStandardPaths test
        // mode sends standard locations to test folders as well.
        qputenv("HOME", home.path().toLocal8Bit());
        QStandardPaths::setTestModeEnabled(true);
    }

    void init()
    {
        // A new company for each test, so each starts from the same two seeded invoices; the next
        // invoice saved is number 3, and counts of "2" prove nothing was stored.
        c = std::make_unique<TestCompany>();
        addSpecialInvoices(*c);
        // FEL is on and posting is off by default; the posting tests flip Contabiliza to 'S'. The
        // account parameters name the five accounts inserted into ContaCuentas, which are the ones
        // the journal lines are checked against.
        c->sql(QStringLiteral(
            "INSERT INTO Parametros (Parametro, Valor) VALUES ('FEL', 'S'), ('Contabiliza', 'N'), ('FelFormatoFE', '01'),"
            " ('FelUsuario1', 'usuario1'), ('FelUsuario2', 'alias2'), ('FelPassword1', 'llave-1'), ('FelPassword2', 'firma-2'),"
            " ('FelMail1', 'copia@empresa.com.gt'), ('corpNIT', '1234567K'),"
            " ('CuentaIVA', '110202001'), ('CuentaRetencionIVA', '210201002'), ('CuentaRetencionISR', '210201001'),"
            " ('CuentaFacturaEspecial', '210101001');"
            "INSERT INTO Gastos (IdGasto, Descripcion, IdCuenta) VALUES (1, 'COMPRA DE GRANOS', '510101001');"
            "INSERT INTO ContaCuentas (IdCuenta, Cuenta, Nivel, Detalle) VALUES ('110202001', 'IVA', 5, 1),"
            " ('210201002', 'RET IVA', 5, 1), ('210201001', 'RET ISR', 5, 1), ('210101001', 'PROVEEDORES', 5, 1),"
            " ('510101001', 'COMPRAS', 5, 1);"));
        ls().CurrentUser = QStringLiteral("ana");
        // The screen tests' expected values, such as Valor 1,178.95 for an absorbed 1,000, are the
        // "Absorber 1000" row of withholdings at this factor of 1.12.
        ls().IvaFactor = 1.12;
        certifier = std::make_unique<CertifierStandIn>();
        // A failed start ends the test here, before any form can send a request to an address the
        // INI does not yet hold.
        QVERIFY(certifier->start());
        WriteIni(c->iniPath(), QStringLiteral("FEL"), QStringLiteral("URLFIRMA"), certifier->baseUrl());
        WriteIni(c->iniPath(), QStringLiteral("FEL"), QStringLiteral("URLCERTIFICA"), certifier->baseUrl());
        WriteIni(c->iniPath(), QStringLiteral("FEL"), QStringLiteral("CAFILE"), TestTls::get().caFile);
        WriteIni(c->iniPath(), QStringLiteral("FEL"), QStringLiteral("TIMEOUT"), QStringLiteral("5"));
        dialogs = std::make_unique<ScriptedDialogs>();
    }

    void cleanup()
    {
        // closeAll is a local, so its destructor runs at the end of cleanup, after dialogs,
        // certifier and company have been reset.
        CloseAll closeAll;
        dialogs.reset();
        certifier.reset();
        c.reset();
    }

    // Columns: factor, typed amount, whether withholdings are deducted (true) or absorbed,
    // expected Valor text with grouping, then IVA and ISR. In the rows the IVA is 0.12 and the ISR
    // 0.05 of a base; deducting 500 gives base 446.43 (500 / 1.12), so 53.57 and 22.32.
    void withholdings_data()
    {
        QTest::addColumn<double>("factor");
        QTest::addColumn<double>("total");
        QTest::addColumn<bool>("descontar");
        QTest::addColumn<QString>("valor");
        QTest::addColumn<double>("iva");
        QTest::addColumn<double>("isr");
        QTest::newRow("Descontar 500") << 1.12 << 500.0 << true << "500.00" << 53.57 << 22.32;
        // Absorbing 500 gives base 526.32: 526.32 × 1.12 ≈ 589.48 for Valor, 0.12 and 0.05 of the
        // base give 63.16 and 26.32, and 589.48 − 63.16 − 26.32 leaves the 500.00 the supplier
        // receives.
        QTest::newRow("Absorber 500") << 1.12 << 500.0 << false << "589.48" << 63.16 << 26.32;
        QTest::newRow("Descontar 1000") << 1.12 << 1000.0 << true << "1,000.00" << 107.14 << 44.64;
        QTest::newRow("Absorber 1000") << 1.12 << 1000.0 << false << "1,178.95" << 126.32 << 52.63;
        // At factor 1.0 the base equals the amount, so IVA is zero and ISR is 0.05 of it: 0.125,
        // 0.175 and 0.225 lie on a half cent, and the rows expect the even cent each time (0.12,
        // 0.18, 0.22).
        QTest::newRow("ties to even, down") << 1.0 << 2.5 << true << "2.50" << 0.0 << 0.12;
        QTest::newRow("ties to even, up") << 1.0 << 3.5 << true << "3.50" << 0.0 << 0.18;
        QTest::newRow("ties to even, 0.225") << 1.0 << 4.5 << true << "4.50" << 0.0 << 0.22;
    }

    void withholdings()
    {
        QFETCH(double, factor);
        QFETCH(double, total);
        QFETCH(bool, descontar);
        QFETCH(QString, valor);
        QFETCH(double, iva);
        QFETCH(double, isr);
        // QCOMPARE on doubles uses Qt's fuzzy compare, so the two-decimal results must match the
        // table to within rounding noise, not bit for bit.
        const Retenciones r = CalcularRetenciones(total, descontar, factor);
        QVERIFY(r.computed);
        QCOMPARE(r.valor, valor);
        QCOMPARE(r.montoIVA, iva);
        QCOMPARE(r.montoISR, isr);
        // Only the absorbed 500 row also checks the base and that the value minus both
        // withholdings returns to 500.00, compared in cents through qRound64 so float error in the
        // subtraction cannot fail it.
        if (!descontar && factor == 1.12 && total == 500) {
            QCOMPARE(r.base, 526.32);
            QCOMPARE(qRound64((589.48 - r.montoIVA - r.montoISR) * 100), qint64(50000));
        }
        // A zero or negative amount gives computed = false whatever the factor or the calculation
        // type.
        QVERIFY(!CalcularRetenciones(0, descontar, factor).computed);
        QVERIFY(!CalcularRetenciones(-5, descontar, factor).computed);
    }

    // The amount to pay and the invoice's value hold every amount with its
    // grouping, never cut; the amount takes the amount keys only: a letter is
    // dropped as typed, without a message.
    void amountToPayIsNeverCut()
    {
        auto* w = openScreen();
        QVERIFY(w);
        // Over twelve million, absorbed; Total must show every digit with its group separators.
        fill(w, QStringLiteral("12345678.95"), true);
        QCOMPARE(edit(w, "Total")->text(), QStringLiteral("12,345,678.95"));
        // The value with what is absorbed, shown whole.
        const double value = ValNoCommas(edit(w, "Valor")->text());
        // Absorbing adds about 17.9% (1,000 becomes 1,178.95), so 12,345,678.95 must give more
        // than 14 million; a cut value would fall below it.
        QVERIFY(value > 14000000);
        // Formatting the parsed number again must reproduce the shown text exactly, so no digit or
        // group was lost.
        QCOMPARE(edit(w, "Valor")->text(), FormatAmount(value));
        dialogs->clear();
        edit(w, "Total")->setFocus();
        edit(w, "Total")->selectAll();
        // Selecting all first makes the typing replace the amount; of "1O0-" only the digits
        // survive, leaving "10", with no dialog shown.
        QTest::keyClicks(edit(w, "Total"), QStringLiteral("1O0-"));
        QVERIFY(dialogs->shown.isEmpty());
        QCOMPARE(edit(w, "Total")->text(), QStringLiteral("10"));
    }

    void screenComputesAsTheUserTypes()
    {
        auto* w = openScreen();
        QVERIFY(w);
        QCOMPARE(w->windowTitle(), QStringLiteral("Factura Especial"));
        // A new form starts with a quantity of 1.00.
        QCOMPARE(edit(w, "Cantidad")->text(), QStringLiteral("1.00"));
        fill(w, QStringLiteral("1,000"), true);
        // Leaving the supplier code through fill loaded the name of supplier 00020 from the
        // catalog.
        QCOMPARE(edit(w, "Proveedor")->text(), QStringLiteral("PEDRO AJQUI TZOC"));
        QCOMPARE(edit(w, "Total")->text(), QStringLiteral("1,000.00"));
        QCOMPARE(edit(w, "Valor")->text(), QStringLiteral("1,178.95"));
        QCOMPARE(w->montoIVA(), 126.32);
        QCOMPARE(w->montoISR(), 52.63);
        // Choosing the other type recomputes.
        w->findChild<ComboList*>(QStringLiteral("TipoCalculo"))->selectRow(0);
        // Row 0 deducts, so Valor falls back to the typed 1,000.00 and IVA to 107.14, the
        // "Descontar 1000" row.
        QCOMPARE(edit(w, "Valor")->text(), QStringLiteral("1,000.00"));
        QCOMPARE(w->montoIVA(), 107.14);
        // Emptying the amount leaves no stale withholdings.
        edit(w, "Total")->setFocus();
        edit(w, "Total")->clear();
        w->findChild<QPlainTextEdit*>(QStringLiteral("Descripcion"))->setFocus();
        // Clearing Total and leaving it empties Valor and resets the withholdings to zero instead
        // of keeping the last ones.
        QCOMPARE(edit(w, "Valor")->text(), QString());
        QCOMPARE(w->montoIVA(), 0.0);
        // Saving with no amount shows the zero-amount message and stores nothing: the count stays
        // at the two seeded invoices.
        w->Imprimir();
        QCOMPARE(dialogs->lastMessage(), QStringLiteral("Debe ingresar un valor mayor a cero"));
        QCOMPARE(c->scalar(QStringLiteral("SELECT COUNT(*) FROM FacturaEspecial")), QStringLiteral("2"));
    }

    void issuesCertifiesAndPrints()
    {
        auto* w = openScreen();
        QVERIFY(w);
        fill(w, QStringLiteral("500"), true);
        // No to the "another invoice?" question makes the window close after printing, which the
        // last check of this test confirms.
        dialogs->answer(UserDialogs::Answer::No);
        w->Imprimir();
        QCOMPARE(dialogs->messages(), QStringList{QStringLiteral("Desea ingresar otra factura especial?")});
        QCOMPARE(dialogs->lastTitle(), QStringLiteral("Otra?"));
        // Number 3 is the first free number after the two seeded invoices.
        const RowSet f = c->query(QStringLiteral("SELECT Numero, Total, IVA, ISR, Valor, TipoCalculo, TipoCompra, Identidad, Contabiliza"
                                                 " FROM FacturaEspecial WHERE Numero = 3"));
        QCOMPARE(f.size(), 1);
        // Stored Total holds the absorbed value 589.48 and Valor the 500 typed, the other way
        // round from the form's fields of those names.
        QCOMPARE(f.at(0, "Total").toDouble(), 589.48);
        QCOMPARE(f.at(0, "IVA").toDouble(), 63.16);
        QCOMPARE(f.at(0, "ISR").toDouble(), 26.32);
        QCOMPARE(f.at(0, "Valor").toDouble(), 500.0);
        QCOMPARE(f.at(0, "TipoCalculo").toString(), QStringLiteral("A"));
        QCOMPARE(f.at(0, "TipoCompra").toString(), QStringLiteral("B"));
        QCOMPARE(f.at(0, "Identidad").toString(), QStringLiteral("2546789010101"));
        QCOMPARE(w->numero(), 3);
        // The successful certification's uuid is kept as Cae; 36 characters is the textual UUID
        // form with its four dashes.
        const QString uuid = c->scalar(QStringLiteral("SELECT Cae FROM FelResultado WHERE Numero = 3 AND Resultado = 'true'"));
        QCOMPARE(uuid.size(), 36);
        ReportPreview* p = openPreview();
        QVERIFY(p);
        QCOMPARE(p->windowTitle(), QStringLiteral("Factura Especial"));
        const ReportDocument& doc = p->document();
        // The printout must carry the uuid, series and number, the amount in words and with four
        // decimals, and the company NIT, and must have no lSlogan element.
        QVERIFY(!doc.findText(uuid).empty());
        QVERIFY(!doc.findText(QStringLiteral("FE-3")).empty());
        QVERIFY(!doc.findContaining(QStringLiteral("QUINIENTOS OCHENTA Y NUEVE CON 48/100 QUETZALES")).empty());
        QVERIFY(!doc.findText(QStringLiteral("Q 589.4800")).empty());
        QVERIFY(!doc.findText(QStringLiteral("NIT: 1234567K")).empty());
        QVERIFY(doc.findByName(QStringLiteral("lSlogan")).empty());
        QVERIFY(!w->isVisible());
    }

    void postsWhenTheCompanyPosts()
    {
        // Posting is switched on only for this test, before the window opens.
        c->sql(QStringLiteral("UPDATE Parametros SET Valor = 'S' WHERE Parametro = 'Contabiliza'"));
        auto* w = openScreen();
        fill(w, QStringLiteral("500"), true);
        // Yes to "another invoice?" keeps the window open and cleared for the next one.
        dialogs->answer(UserDialogs::Answer::Yes);
        w->Imprimir();
        QVERIFY(w->isVisible());
        QCOMPARE(edit(w, "IdProveedor")->text(), QString());   // cleared for another invoice
        const QString diario = c->scalar(QStringLiteral("SELECT IdDiario FROM FacturaEspecial WHERE Numero = 3"));
        QVERIFY(!diario.isEmpty());
        // The journal is found through the IdDiario stored on invoice 3.
        const RowSet lines = c->query(QStringLiteral("SELECT IdCuenta, Debe, Haber FROM ContaDiarioDet WHERE IdDiario = ? ORDER BY 1"),
                                      {Value::text(diario)});
        // Five lines: expense 526.32 and IVA 63.16 on one side, ISR 26.32, IVA withheld 63.16 and
        // supplier 500.00 on the other, each side totalling 589.48.
        QCOMPARE(lines.size(), 5);
        double debe = 0, haber = 0;
        for (int r = 0; r < lines.size(); ++r) {
            debe += lines.at(r, "Debe").toDouble();
            haber += lines.at(r, "Haber").toDouble();
        }
        // The sums are compared in cents through qRound64 so float addition cannot fail the check.
        QCOMPARE(qRound64(debe * 100), qint64(58948));
        QCOMPARE(qRound64(haber * 100), qint64(58948));
    }

    void checksBeforeSaving_data()
    {
        // Columns: the field to spoil after fill, the value to put in it, and the error expected
        // at save.
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("message");
        QTest::newRow("no identity") << "Identidad" << "" << "El documento de identidad es obligatorio";
        QTest::newRow("identity with a blank") << "Identidad" << "2546 789" << "La identidad no puede llevar espacios";
        QTest::newRow("identity with a letter") << "Identidad" << "25467A9" << "La identidad debe de ser numerica";
        QTest::newRow("no description") << "Descripcion" << "  " << "Escriba una descripcion valida";
        QTest::newRow("no expense") << "IdGasto" << "" << "Seleccione un gasto";
    }

    void checksBeforeSaving()
    {
        QFETCH(QString, field);
        QFETCH(QString, value);
        QFETCH(QString, message);
        auto* w = openScreen();
        fill(w, QStringLiteral("500"), true);
        // Each field is spoiled its own way: the description as plain text, the expense by
        // emptying its tag (the id) while its text stays, any other through setText.
        if (field == QLatin1String("Descripcion")) w->findChild<QPlainTextEdit*>(field)->setPlainText(value);
        else if (field == QLatin1String("IdGasto")) setControlTag(edit(w, "IdGasto"), value);
        else edit(w, field.toLatin1().constData())->setText(value);
        w->Imprimir();
        QCOMPARE(dialogs->lastMessage(), message);
        // Every refusal uses the title "Error", and the count staying at two shows nothing was
        // saved.
        QCOMPARE(dialogs->lastTitle(), QStringLiteral("Error"));
        QCOMPARE(c->scalar(QStringLiteral("SELECT COUNT(*) FROM FacturaEspecial")), QStringLiteral("2"));
    }

    // What the electronic document cannot carry is refused at entry, with a
    // message naming the field: nothing is saved, nothing goes to the
    // certifier, and what was typed stays.
    void whatTheDocumentCannotCarryIsRefused_data()
    {
        // Identity rows probe the rule of digits only, 2 to 18 of them: signs, an exponent,
        // decimals, "inf", one digit, 19 and 20 digits, and a two-digit value starting with 0.
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("message");
        const QString id = QStringLiteral("La identidad debe llevar solo digitos, de 2 a 18");
        QTest::newRow("identity with an exponent") << "Identidad" << "1e5" << id;
        QTest::newRow("negative identity") << "Identidad" << "-1" << id;
        QTest::newRow("identity with decimals") << "Identidad" << "1.5" << id;
        QTest::newRow("infinite identity") << "Identidad" << "inf" << id;
        QTest::newRow("identity of 20 digits") << "Identidad" << "25467890101012345678" << id;
        QTest::newRow("identity of 19 digits") << "Identidad" << "2546789010101234567" << id;
        QTest::newRow("identity of one digit") << "Identidad" << "7" << id;
        QTest::newRow("two digits from 0") << "Identidad" << "05" << id;
        QTest::newRow("identity with a plus") << "Identidad" << "+2546789010101" << id;
        QTest::newRow("description of blanks") << "Descripcion" << "     " << "Escriba una descripcion valida";
        QTest::newRow("address of blanks") << "Direccion" << "   "
                                           << "La direccion del proveedor esta en blanco; corrijala en el catalogo de proveedores";
    }

    void whatTheDocumentCannotCarryIsRefused()
    {
        QFETCH(QString, field);
        QFETCH(QString, value);
        QFETCH(QString, message);
        if (field == QLatin1String("Direccion"))
            c->sql(QStringLiteral("UPDATE Proveedores SET Direccion = '%1' WHERE IdProveedor = '00020'").arg(value));
        auto* w = openScreen();
        QVERIFY(w);
        fill(w, QStringLiteral("500"), false);
        auto* descripcion = w->findChild<QPlainTextEdit*>(QStringLiteral("Descripcion"));
        if (field == QLatin1String("Identidad")) typeInto(edit(w, "Identidad"), value);
        if (field == QLatin1String("Descripcion")) {
            descripcion->setFocus();
            descripcion->selectAll();
            QTest::keyClick(descripcion, Qt::Key_Delete);
            QTest::keyClicks(descripcion, value);
        }
        // Clicking the button rather than calling Imprimir also covers the button's connection.
        QTest::mouseClick(w->findChild<QPushButton*>(QStringLiteral("cImprimir")), Qt::LeftButton);
        // Exactly one message, so the refusal stops before any later question or notice.
        QCOMPARE(dialogs->messages(), QStringList{message});
        QCOMPARE(dialogs->lastTitle(), QStringLiteral("Error"));
        QCOMPARE(c->scalar(QStringLiteral("SELECT COUNT(*) FROM FacturaEspecial")), QStringLiteral("2"));
        // The certifier received no request at all, not just no successful one.
        QVERIFY(certifier->requests.isEmpty());
        if (field == QLatin1String("Identidad")) QCOMPARE(edit(w, "Identidad")->text(), value);
        if (field == QLatin1String("Descripcion")) QCOMPARE(descripcion->toPlainText(), value);
        // fill deducts here, so Valor still shows the typed 500.00 after the refusal.
        QCOMPARE(edit(w, "Valor")->text(), QStringLiteral("500.00"));

        // Mended, the same form is saved and certified.
        dialogs->clear();
        if (field == QLatin1String("Direccion")) {
            c->sql(QStringLiteral("UPDATE Proveedores SET Direccion = 'Aldea Los Pinos' WHERE IdProveedor = '00020'"));
            edit(w, "Identidad")->setFocus();   // the supplier check runs again at the save
        }
        if (field == QLatin1String("Identidad")) typeInto(edit(w, "Identidad"), QStringLiteral("2546789010101"));
        if (field == QLatin1String("Descripcion")) {
            descripcion->setFocus();
            QTest::keyClicks(descripcion, QStringLiteral("COMPRA DE MAIZ"));
        }
        // No to "another invoice?" lets the save finish with only that one question.
        dialogs->answer(UserDialogs::Answer::No);
        QTest::mouseClick(w->findChild<QPushButton*>(QStringLiteral("cImprimir")), Qt::LeftButton);
        QCOMPARE(c->scalar(QStringLiteral("SELECT COUNT(*) FROM FacturaEspecial")), QStringLiteral("3"));
        // The newest FelResultado row reads "true", so the mended form was certified.
        QCOMPARE(c->scalar(QStringLiteral("SELECT Resultado FROM FelResultado ORDER BY Id DESC LIMIT 1")), QStringLiteral("true"));
    }

    // Identity numbers the receiver id takes are accepted as typed.
    void identitiesTheDocumentTakes_data()
    {
        // Boundary lengths 2 and 18 and leading zeros, beside the refusal rows for 1, 19 and 20
        // digits.
        QTest::addColumn<QString>("identidad");
        QTest::newRow("a CUI") << "2546789010101";
        QTest::newRow("two digits") << "25";
        QTest::newRow("three digits from 0") << "012";
        QTest::newRow("18 digits") << "254678901010123456";
    }

    void identitiesTheDocumentTakes()
    {
        QFETCH(QString, identidad);
        auto* w = openScreen();
        QVERIFY(w);
        fill(w, QStringLiteral("500"), false);
        typeInto(edit(w, "Identidad"), identidad);
        dialogs->answer(UserDialogs::Answer::No);
        QTest::mouseClick(w->findChild<QPushButton*>(QStringLiteral("cImprimir")), Qt::LeftButton);
        QCOMPARE(c->scalar(QStringLiteral("SELECT Identidad FROM FacturaEspecial WHERE Numero = 3")), identidad);
        QCOMPARE(c->scalar(QStringLiteral("SELECT Resultado FROM FelResultado ORDER BY Id DESC LIMIT 1")), QStringLiteral("true"));
        // The sign request's JSON body carries the document base64-encoded under "archivo";
        // decoded, its IDReceptor attribute must equal the identity exactly as typed, leading zero
        // included.
        const QByteArray doc = QByteArray::fromBase64(
            QJsonDocument::fromJson(certifier->requestsTo(CertifierStandIn::SignPath).last().body).object().value(QStringLiteral("archivo")).toString().toLatin1());
        QVERIFY(doc.contains("IDReceptor=\"" + identidad.toLatin1() + "\""));
    }

    // A supplier code that names no supplier is refused by the check that
    // empties the supplier's fields, and then for the empty code it leaves.
    void unknownSupplierIsRefusedTwice_data()
    {
        QTest::addColumn<QString>("code");
        QTest::newRow("unknown code") << "99999";
        QTest::newRow("empty code") << "";
    }

    void unknownSupplierIsRefusedTwice()
    {
        QFETCH(QString, code);
        auto* w = openScreen();
        fill(w, QStringLiteral("500"), true);
        edit(w, "IdProveedor")->setText(code);
        QTest::mouseClick(w->findChild<QPushButton*>(QStringLiteral("cImprimir")), Qt::LeftButton);
        // The same message twice, in order, for both an unknown code and an empty one.
        QCOMPARE(dialogs->messages(), (QStringList{"Proveedor invalido", "Proveedor invalido"}));
        QCOMPARE(dialogs->lastTitle(), QStringLiteral("Error"));
        // The refused code and the supplier's name both end empty, and nothing is saved.
        QCOMPARE(edit(w, "Proveedor")->text(), QString());
        QCOMPARE(edit(w, "IdProveedor")->text(), QString());
        QCOMPARE(c->scalar(QStringLiteral("SELECT COUNT(*) FROM FacturaEspecial")), QStringLiteral("2"));
    }

    void failedCertificationSaysSo()
    {
        // HTTP 200 whose body is a refusal: the status alone is not taken as success, and the
        // refusal's reason "NIT invalido" is the first message shown.
        certifier->queue(CertifierStandIn::CertPath,
                         CertifierStandIn::Reply{200, CertifierStandIn::refusal("Rechazado", {"NIT invalido"}), 0, false, "application/json"});
        auto* w = openScreen();
        fill(w, QStringLiteral("500"), true);
        w->Imprimir();
        QCOMPARE(dialogs->messages(),
                 (QStringList{"NIT invalido",
                              "La factura especial FE-3 quedo grabada pero NO fue certificada. Puede certificarla e imprimirla "
                              "despues con ReImprimir."}));
        QVERIFY(!openPreview());
        QVERIFY(w->isVisible());
        // The form is cleared for a new invoice although certification failed, because the invoice
        // is already stored as FE-3.
        QCOMPARE(edit(w, "IdProveedor")->text(), QString());

        // The reprint certifies and prints it.
        dialogs->clear();
        // The series is typed in lowercase and still finds FE-3; the inputs answer the series
        // prompt and then the number prompt.
        dialogs->answerInput(QStringLiteral("fe"));
        dialogs->answerInput(QStringLiteral("3"));
        w->ReImprimir();
        QCOMPARE(dialogs->messages(), QStringList());
        QVERIFY(openPreview());
        // Exactly one successful result for number 3, the one from this reprint.
        QCOMPARE(c->scalar(QStringLiteral("SELECT COUNT(*) FROM FelResultado WHERE Numero = 3 AND Resultado = 'true'")),
                 QStringLiteral("1"));
    }

    // An invoice stored before the entry checks, or whose supplier changed
    // since, is checked again when its document is written: "ReImprimir"
    // names the field and sends nothing; nothing is stored. Mended in the
    // catalog, the same reprint certifies and prints it.
    void reprintChecksTheStoredInvoice_data()
    {
        // Columns: SQL that spoils stored data, the expected text after the "FESP FE-1: " prefix,
        // and SQL that mends it; an empty mend ends the row after the refusal.
        QTest::addColumn<QString>("change");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("mend");
        // The identity message quotes the stored value, so a trailing line feed shows up inside
        // the quotes.
        const QString id = QStringLiteral("La identidad debe llevar solo digitos, de 2 a 18; la factura tiene ");
        const QString name = QStringLiteral("El nombre del proveedor esta en blanco; corrijalo en el catalogo de proveedores");
        const QString address = QStringLiteral("La direccion del proveedor esta en blanco; corrijala en el catalogo de proveedores");
        QTest::newRow("identity with an exponent") << "UPDATE FacturaEspecial SET Identidad = '1e5' WHERE Numero = 1"
                                                   << id + "\"1e5\"" << "";
        QTest::newRow("identity ending in a line end")
            << "UPDATE FacturaEspecial SET Identidad = '2546789010101' || char(10) WHERE Numero = 1"
            << id + "\"2546789010101\n\"" << "";
        QTest::newRow("identity empty") << "UPDATE FacturaEspecial SET Identidad = '' WHERE Numero = 1" << id + "\"\"" << "";
        // Both legal name and name are blank; the mend restores only Nombre, so one non-blank of
        // the two is enough to pass.
        QTest::newRow("blank legal name and name")
            << "UPDATE Proveedores SET RazonSocial = ' ', Nombre = char(9) WHERE IdProveedor = '00020'" << name
            << "UPDATE Proveedores SET Nombre = 'PEDRO AJQUI TZOC' WHERE IdProveedor = '00020'";
        QTest::newRow("address blanked after saving")
            << "UPDATE Proveedores SET Direccion = '  ' || char(13) || char(10) WHERE IdProveedor = '00020'" << address
            << "UPDATE Proveedores SET Direccion = 'Aldea Los Pinos' WHERE IdProveedor = '00020'";
        QTest::newRow("address removed") << "UPDATE Proveedores SET Direccion = NULL WHERE IdProveedor = '00020'" << address
                                         << "UPDATE Proveedores SET Direccion = 'Aldea Los Pinos' WHERE IdProveedor = '00020'";
        // Several problems come in one message, one per line, in the order name, address,
        // identity.
        QTest::newRow("name, address and identity")
            << "UPDATE Proveedores SET RazonSocial = NULL, Nombre = '', Direccion = '' WHERE IdProveedor = '00020';"
               "UPDATE FacturaEspecial SET Identidad = '-1' WHERE Numero = 1"
            << name + u'\n' + address + u'\n' + id + "\"-1\"" << "";
        const QString description = QStringLiteral("La descripcion de la factura esta en blanco; anulela e ingresela de nuevo");
        const QString restore = QStringLiteral("UPDATE FacturaEspecial SET Descripcion = 'COMPRA DE MAIZ' WHERE Numero = 1");
        QTest::newRow("description of blanks")
            << "UPDATE FacturaEspecial SET Descripcion = '  ' || char(9) || char(13) || char(10) || ' ' WHERE Numero = 1"
            << description << restore;
        QTest::newRow("description empty") << "UPDATE FacturaEspecial SET Descripcion = '' WHERE Numero = 1" << description << restore;
        QTest::newRow("description removed") << "UPDATE FacturaEspecial SET Descripcion = NULL WHERE Numero = 1" << description
                                             << restore;
        // Char 11 is a vertical tab; between spaces it counts as a description with nothing to
        // print.
        QTest::newRow("description of a character the document leaves out")
            << "UPDATE FacturaEspecial SET Descripcion = ' ' || char(11) || ' ' WHERE Numero = 1" << description << restore;
        const QString issuer = QStringLiteral(" esta en blanco en los datos de factura electronica de la empresa");
        QTest::newRow("issuer's NIT blank") << "UPDATE EmisorFEL SET Nit = ' '" << "El NIT del emisor" + issuer
                                            << "UPDATE EmisorFEL SET Nit = '1234567K'";
        QTest::newRow("issuer's trade name blank") << "UPDATE EmisorFEL SET NombreComercial = char(9)"
                                                   << "El nombre comercial del emisor" + issuer
                                                   << "UPDATE EmisorFEL SET NombreComercial = 'LA EMPRESA'";
        QTest::newRow("issuer's legal name removed") << "UPDATE EmisorFEL SET RazonSocial = NULL"
                                                     << "La razon social del emisor" + issuer
                                                     << "UPDATE EmisorFEL SET RazonSocial = 'LA EMPRESA, S.A.'";
        QTest::newRow("issuer's address blank") << "UPDATE EmisorFEL SET Direccion = '   '" << "La direccion del emisor" + issuer
                                                << "UPDATE EmisorFEL SET Direccion = 'Zona 4'";
        // With no issuer row all four issuer fields are reported, in the order NIT, trade name,
        // legal name, address.
        QTest::newRow("no issuer data") << "DELETE FROM EmisorFEL"
                                        << QStringList{"El NIT del emisor" + issuer, "El nombre comercial del emisor" + issuer,
                                                       "La razon social del emisor" + issuer, "La direccion del emisor" + issuer}
                                               .join(u'\n')
                                        << "";
        QTest::newRow("address and description")
            << "UPDATE Proveedores SET Direccion = ' ' WHERE IdProveedor = '00020';"
               "UPDATE FacturaEspecial SET Descripcion = ' ' WHERE Numero = 1"
            << address + u'\n' + description << "";
    }

    void reprintChecksTheStoredInvoice()
    {
        QFETCH(QString, change);
        QFETCH(QString, message);
        QFETCH(QString, mend);
        // The change is applied before the window opens, so the check sees the spoiled stored
        // data.
        c->sql(change);
        auto* w = openScreen();
        QVERIFY(w);
        auto* reprint = w->findChild<QPushButton*>(QStringLiteral("cReImpre"));
        dialogs->answerInput(QStringLiteral("FE"));
        dialogs->answerInput(QStringLiteral("1"));
        QTest::mouseClick(reprint, Qt::LeftButton);
        // Exactly one message, carrying the document type, series and number before the problem.
        QCOMPARE(dialogs->messages(), QStringList{QStringLiteral("FESP FE-1: ") + message});
        QCOMPARE(dialogs->lastTitle(), QStringLiteral("Error"));
        QVERIFY(certifier->requests.isEmpty());
        QCOMPARE(c->scalar(QStringLiteral("SELECT COUNT(*) FROM FelResultado")), QStringLiteral("0"));
        QVERIFY(!openPreview());
        // The invoice stays in state 'A'; the refusal changes nothing stored.
        QCOMPARE(c->scalar(QStringLiteral("SELECT Estado FROM FacturaEspecial WHERE Numero = 1")), QStringLiteral("A"));
        if (mend.isEmpty()) return;

        c->sql(mend);
        dialogs->clear();
        dialogs->answerInput(QStringLiteral("FE"));
        dialogs->answerInput(QStringLiteral("1"));
        QTest::mouseClick(reprint, Qt::LeftButton);
        QCOMPARE(dialogs->messages(), QStringList());
        QVERIFY(openPreview());
        // After the mend the only FelResultado row is a success.
        QCOMPARE(c->scalar(QStringLiteral("SELECT Resultado FROM FelResultado")), QStringLiteral("true"));
    }

    // A new invoice is saved, and its first certification refuses what its
    // document cannot be without: nothing is sent, nothing is stored as a
    // certification, and the invoice waits for "ReImprimir".
    void firstCertificationChecksTheDocument()
    {
        // The issuer's trade name and address are blanked before a new invoice is saved.
        c->sql(QStringLiteral("UPDATE EmisorFEL SET NombreComercial = '  ', Direccion = ''"));
        auto* w = openScreen();
        fill(w, QStringLiteral("500"), true);
        QTest::mouseClick(w->findChild<QPushButton*>(QStringLiteral("cImprimir")), Qt::LeftButton);
        const QString issuer = QStringLiteral(" esta en blanco en los datos de factura electronica de la empresa");
        // Invoice 3 is saved, then its first certification is refused before sending: the issuer
        // problems on one line each, then the saved-but-not-certified notice.
        QCOMPARE(dialogs->messages(),
                 (QStringList{"FESP FE-3: El nombre comercial del emisor" + issuer + "\nLa direccion del emisor" + issuer,
                              "La factura especial FE-3 quedo grabada pero NO fue certificada. Puede certificarla e imprimirla "
                              "despues con ReImprimir."}));
        QVERIFY(certifier->requests.isEmpty());
        QCOMPARE(c->scalar(QStringLiteral("SELECT COUNT(*) FROM FelResultado")), QStringLiteral("0"));
        // The invoice row itself is kept with its description as typed.
        QCOMPARE(c->scalar(QStringLiteral("SELECT Descripcion FROM FacturaEspecial WHERE Numero = 3")), QStringLiteral("COMPRA DE MAIZ"));
        QVERIFY(!openPreview());
    }

    // A certification whose uuid, series or number ends in a line end is no
    // certification: it is not stored, and cancelling the invoice then asks
    // the certifier nothing (no annulment with that uuid goes out).
    void certificationEndingInALineEndIsNotStored_data()
    {
        QTest::addColumn<QString>("member");
        QTest::newRow("uuid") << "uuid";
        QTest::newRow("serie") << "serie";
        QTest::newRow("numero") << "numero";
    }

    void certificationEndingInALineEndIsNotStored()
    {
        QFETCH(QString, member);
        // An otherwise successful reply; insert replaces one member with its value plus a trailing
        // line feed, one member per row.
        QJsonObject answer{{QStringLiteral("resultado"), true},
                           {QStringLiteral("descripcion"), QStringLiteral("Documento certificado")},
                           {QStringLiteral("uuid"), QStringLiteral("ADE2E8C3-AE0B-4E47-9C1D-5B2F6E8A9D10")},
                           {QStringLiteral("serie"), QStringLiteral("ADE2E8C3")},
                           {QStringLiteral("numero"), QStringLiteral("2919711047")},
                           {QStringLiteral("fecha"), QStringLiteral("2021-02-04T15:08:10-06:00")},
                           {QStringLiteral("xml_certificado"), QStringLiteral("PGR0ZS8+")}};
        answer.insert(member, answer.value(member).toString() + u'\n');
        certifier->queue(CertifierStandIn::CertPath,
                         CertifierStandIn::Reply{200, QJsonDocument(answer).toJson(), 0, false, "application/json"});
        auto* w = openScreen();
        fill(w, QStringLiteral("500"), true);
        QTest::mouseClick(w->findChild<QPushButton*>(QStringLiteral("cImprimir")), Qt::LeftButton);
        const QStringList shown = dialogs->messages();
        QCOMPARE(shown.size(), 2);
        // Only the start, up to the "(", is fixed; QVERIFY2 prints the whole message on failure.
        QVERIFY2(shown[0].startsWith(QStringLiteral("El certificador respondio que certifico el documento FESP-FE-3, pero su "
                                                    "respuesta trae datos que no son validos: %1 (")
                                         .arg(member)),
                 qPrintable(shown[0]));
        QVERIFY(shown[1].startsWith(QStringLiteral("La factura especial FE-3 quedo grabada pero NO fue certificada.")));
        // No successful certification was stored for any invoice.
        QCOMPARE(c->scalar(QStringLiteral("SELECT COUNT(*) FROM FelResultado WHERE Resultado = 'true'")), QStringLiteral("0"));
        QVERIFY(!openPreview());

        dialogs->clear();
        dialogs->answerInput(QStringLiteral("FE"));
        dialogs->answerInput(QStringLiteral("3"));
        // Cancelling invoice 3 succeeds on the books; with no stored certification no annul
        // request goes out, and the only sign request is the one from saving.
        QTest::mouseClick(w->findChild<QPushButton*>(QStringLiteral("btAnular")), Qt::LeftButton);
        QCOMPARE(dialogs->messages(), QStringList{QStringLiteral("Factura anulada exitosamente")});
        QVERIFY(certifier->requestsTo(CertifierStandIn::AnnulPath).isEmpty());
        QCOMPARE(certifier->requestsTo(CertifierStandIn::SignPath).size(), 1);
        QCOMPARE(c->scalar(QStringLiteral("SELECT Estado FROM FacturaEspecial WHERE Numero = 3")), QStringLiteral("N"));
    }

    void reprintAndCancelCheckWhatIsTyped_data()
    {
        QTest::addColumn<bool>("cancel");
        QTest::addColumn<QString>("serie");
        QTest::addColumn<QString>("numero");
        QTest::addColumn<QString>("message");
        // Each case runs once as a reprint and once as a cancel; addRow names the rows with %s.
        for (bool cancel : {false, true}) {
            const char* what = cancel ? "cancel" : "reprint";
            QTest::addRow("%s, empty number", what) << cancel << "FE" << "" << "ERROR EN EL NUMERO DE FACTURA";
            // Text that is not a number is refused locally with the same message as an empty
            // number.
            QTest::addRow("%s, not a number", what) << cancel << "FE" << "1 OR 1=1" << "ERROR EN EL NUMERO DE FACTURA";
            // An unknown series goes to the server, which answers for it.
            QTest::addRow("%s, unknown series", what)
                << cancel << "ZZ'" << "1"
                << (cancel ? "La factura especial ZZ'-1 no existe"
                           : "FESP ZZ'-1: No se encontraron los datos del documento en el servidor");
        }
    }

    void reprintAndCancelCheckWhatIsTyped()
    {
        QFETCH(bool, cancel);
        QFETCH(QString, serie);
        QFETCH(QString, numero);
        QFETCH(QString, message);
        auto* w = openScreen();
        dialogs->answerInput(serie);
        dialogs->answerInput(numero);
        // Called directly; both read series and number from the two queued inputs.
        if (cancel) w->Anular();
        else w->ReImprimir();
        QCOMPARE(dialogs->messages(), QStringList{message});
        // None of these cases reaches the certifier.
        QVERIFY(certifier->requests.isEmpty());
    }

    void cancelAnnulsAtTheCertifierFirstWithoutAsking()
    {
        QVERIFY(CertificarDTE(QStringLiteral("FESP"), QStringLiteral("FE"), 1));
        auto* w = openScreen();
        dialogs->clear();
        dialogs->answerInput(QStringLiteral("FE"));
        dialogs->answerInput(QStringLiteral("1"));
        w->Anular();
        // Series and number are the only questions.
        QCOMPARE(dialogs->messages(), QStringList{QStringLiteral("Factura anulada exitosamente")});
        QCOMPARE(dialogs->lastTitle(), QStringLiteral("Anulacion"));
        QCOMPARE(c->scalar(QStringLiteral("SELECT Estado FROM FacturaEspecial WHERE Numero = 1")), QStringLiteral("N"));
        // Exactly one annul request, sent by this cancel.
        QCOMPARE(certifier->requestsTo(CertifierStandIn::AnnulPath).size(), 1);

        // A second cancel is refused by the server, without the certifier.
        dialogs->clear();
        dialogs->answerInput(QStringLiteral("FE"));
        dialogs->answerInput(QStringLiteral("1"));
        w->Anular();
        // The repeated cancel is refused with "ya esta anulada" and the annul count stays at one.
        QCOMPARE(dialogs->messages(), QStringList{QStringLiteral("La factura especial FE-1 ya esta anulada")});
        QCOMPARE(certifier->requestsTo(CertifierStandIn::AnnulPath).size(), 1);
    }

    // An invoice of a series retired since is reprinted and cancelled by its
    // own series; a new invoice is offered only the active ones.
    void retiredSeriesStillReprintsAndCancels()
    {
        // Invoice 1 is certified while its series is still active.
        QVERIFY(CertificarDTE(QStringLiteral("FESP"), QStringLiteral("FE"), 1));
        // FE is made inactive and a new active series FN is added.
        c->sql(QStringLiteral("UPDATE Series_FEspecial SET Estado = 'I' WHERE Serie = 'FE';"
                              "INSERT INTO Series_FEspecial (Serie, Descripcion, Estado) VALUES ('FN', 'SERIE NUEVA', 'A')"));
        auto* w = openScreen();
        auto* serie = w->findChild<ComboList*>(QStringLiteral("Serie"));
        // The combo for a new invoice offers FN alone.
        QCOMPARE(serie->rowCount(), 1);
        QCOMPARE(serie->columnText(0, 1), QStringLiteral("FN"));

        dialogs->clear();
        // Reprinting by the retired series, typed in lowercase, still finds and prints FE-1.
        dialogs->answerInput(QStringLiteral("fe"));
        dialogs->answerInput(QStringLiteral("1"));
        QTest::mouseClick(w->findChild<QPushButton*>(QStringLiteral("cReImpre")), Qt::LeftButton);
        QCOMPARE(dialogs->messages(), QStringList());
        ReportPreview* p = openPreview();
        QVERIFY(p);
        QVERIFY(!p->document().findText(QStringLiteral("FE-1")).empty());
        // The preview is closed before the cancel below.
        p->close();

        dialogs->clear();
        dialogs->answerInput(QStringLiteral("FE"));
        dialogs->answerInput(QStringLiteral("1"));
        QTest::mouseClick(w->findChild<QPushButton*>(QStringLiteral("btAnular")), Qt::LeftButton);
        QCOMPARE(dialogs->messages(), QStringList{QStringLiteral("Factura anulada exitosamente")});
        QCOMPARE(c->scalar(QStringLiteral("SELECT Estado FROM FacturaEspecial WHERE Numero = 1")), QStringLiteral("N"));
        QCOMPARE(certifier->requestsTo(CertifierStandIn::AnnulPath).size(), 1);
    }

    // A character beyond the document's encoding reaches the certifier as it
    // was typed; one no electronic document can carry is named at entry.
    void typedCharactersArriveAsTyped()
    {
        auto* w = openScreen();
        fill(w, QStringLiteral("500"), false);
        auto* descripcion = w->findChild<QPlainTextEdit*>(QStringLiteral("Descripcion"));
        // The description starts empty before the characters are sent.
        descripcion->clear();
        descripcion->setFocus();
        // Typed key by key, as a keyboard with those characters sends them.
        for (QChar ch : QStringLiteral("PAGO \u2014 SERVICIO \u20AC"))
            QTest::sendKeyEvent(QTest::Click, descripcion, Qt::Key_unknown, QString(ch), Qt::NoModifier);
        QCOMPARE(descripcion->toPlainText(), QStringLiteral("PAGO \u2014 SERVICIO \u20AC"));
        dialogs->answer(UserDialogs::Answer::No);
        QTest::mouseClick(w->findChild<QPushButton*>(QStringLiteral("cImprimir")), Qt::LeftButton);
        QCOMPARE(dialogs->messages(), QStringList{QStringLiteral("Desea ingresar otra factura especial?")});
        // Exactly one sign request, from this save.
        const auto sign = certifier->requestsTo(CertifierStandIn::SignPath);
        QCOMPARE(sign.size(), 1);
        const QByteArray doc = QByteArray::fromBase64(
            QJsonDocument::fromJson(sign.first().body).object().value(QStringLiteral("archivo")).toString().toLatin1());
        // The raw document must not hold a "?" where the dash was, which a conversion to a
        // narrower encoding would leave.
        QVERIFY(!doc.contains("PAGO ? SERVICIO"));
        // Parses the decoded XML and keeps the text of the last dte:Descripcion element; a parse
        // error fails the test with its message.
        QXmlStreamReader r(doc);
        QString sent;
        while (!r.atEnd())
            if (r.readNext() == QXmlStreamReader::StartElement && r.qualifiedName() == QLatin1String("dte:Descripcion"))
                sent = r.readElementText();
        QVERIFY2(!r.hasError(), qPrintable(r.errorString()));
        QCOMPARE(sent, QStringLiteral("PAGO \u2014 SERVICIO \u20AC"));
        // The stored description keeps the dash and the euro sign too.
        QCOMPARE(c->scalar(QStringLiteral("SELECT Descripcion FROM FacturaEspecial WHERE Numero = 3")),
                 QStringLiteral("PAGO \u2014 SERVICIO \u20AC"));
    }

    void controlCharacterIsRefusedAtEntry()
    {
        auto* w = openScreen();
        fill(w, QStringLiteral("500"), false);
        auto* descripcion = w->findChild<QPlainTextEdit*>(QStringLiteral("Descripcion"));
        // Pasted from another program.
        QGuiApplication::clipboard()->setText(QStringLiteral("MAIZ") + QChar(0x0B) + QStringLiteral("BLANCO"));
        descripcion->setFocus();
        // Ctrl+V pastes the text with its U+000B; the check that follows proves the character
        // reached the field, so the refusal comes at save.
        QTest::keyClick(descripcion, Qt::Key_V, Qt::ControlModifier);
        QVERIFY(descripcion->toPlainText().contains(QChar(0x0B)));
        QTest::mouseClick(w->findChild<QPushButton*>(QStringLiteral("cImprimir")), Qt::LeftButton);
        // The message names the character by its U+ code.
        QCOMPARE(dialogs->messages(),
                 QStringList{QStringLiteral("La descripcion contiene el caracter U+000B, que la factura electronica no admite. Quitelo.")});
        QCOMPARE(dialogs->lastTitle(), QStringLiteral("Error"));
        QCOMPARE(c->scalar(QStringLiteral("SELECT COUNT(*) FROM FacturaEspecial")), QStringLiteral("2"));
        QVERIFY(certifier->requests.isEmpty());
    }

    // A double click on the expense or the cost centre opens its look-up for
    // this window, which stays disabled until the look-up closes.
    void expenseAndCostCentreLookUps_data()
    {
        // Each row names the field to double-click; both look-ups must open with this window as
        // their caller.
        QTest::addColumn<QString>("field");
        QTest::newRow("expense") << "IdGasto";
        QTest::newRow("cost centre") << "CentroCosto";
    }

    void expenseAndCostCentreLookUps()
    {
        QFETCH(QString, field);
        // QPointer turns null if the window is deleted, so later checks do not touch a freed
        // widget.
        QPointer<frmMov_FacturaEspecial> w = openScreen();
        QVERIFY(w);
        QLineEdit* box = edit(w, field.toLatin1().constData());
        QVERIFY(box);
        QTest::mouseDClick(box, Qt::LeftButton);
        // The double click disables the form while its look-up is open.
        QVERIFY(!w->isEnabled());
        QPointer<KeloWindow> look;
        if (field == QLatin1String("IdGasto")) {
            QPointer<zConsultas> z = shownWindow<zConsultas>();
            QVERIFY(z);
            QCOMPARE(z->caller(), static_cast<QWidget*>(w.data()));
            // The expense look-up is opened as kind 18 in "TAG" mode, aimed at the box that was
            // double-clicked.
            QCOMPARE(z->kind(), 18);
            QCOMPARE(z->mode(), QStringLiteral("TAG"));
            QCOMPARE(z->target(), static_cast<QWidget*>(box));
            look = z.data();
        } else {
            QPointer<zCentroCosto> cc = shownWindow<zCentroCosto>();
            QVERIFY(cc);
            QCOMPARE(cc->caller(), static_cast<QWidget*>(w.data()));
            look = cc.data();
        }
        look->close();
        // QTRY_VERIFY waits until the closed look-up has been deleted; only then must the form be
        // enabled again and no message shown.
        QTRY_VERIFY(!look);
        QVERIFY(w->isEnabled());
        QVERIFY(dialogs->messages().isEmpty());
    }

    // An inactive supplier is taken as any other: chosen in the look-up,
    // typed, and saved.
    void inactiveSupplierIsTakenAsAnyOther()
    {
        // Supplier 00030 is marked inactive with Activo 'N'.
        c->sql(QStringLiteral("INSERT INTO Proveedores (IdProveedor, Nombre, RazonSocial, Direccion, Nit, Activo) VALUES"
                              " ('00030', 'JUAN INACTIVO', 'JUAN INACTIVO', 'Zona 1', '123', 'N')"));
        auto* w = openScreen();
        auto* id = edit(w, "IdProveedor");
        id->setFocus();
        // F1 in the supplier code opens the supplier look-up.
        QTest::keyClick(id, Qt::Key_F1);
        QPointer<zConsultas> look = shownWindow<zConsultas>();
        QVERIFY(look);
        QVERIFY(QTest::qWaitForWindowActive(look));
        QTest::keyClicks(look->Consulta, QStringLiteral("inactivo"));
        QTest::keyClick(look->Consulta, Qt::Key_Return);
        // Of the catalog, only the inactive supplier matches "inactivo"; QTRY waits for the search
        // to fill the list.
        QTRY_COMPARE(look->lvData->rowCount(), 1);
        QTest::keyClick(look->Consulta, Qt::Key_Down);
        // Down from the search box moves to the list, and Return there chooses the row; the
        // look-up then closes with no message.
        QTest::keyClick(look->lvData, Qt::Key_Return);
        QTRY_VERIFY(!look);
        QCOMPARE(dialogs->messages(), QStringList());
        QCOMPARE(id->text(), QStringLiteral("00030"));
        QCOMPARE(edit(w, "Proveedor")->text(), QStringLiteral("JUAN INACTIVO"));

        // Typed and left: the check fills his data.
        id->setFocus();
        id->clear();
        QTest::keyClicks(id, QStringLiteral("00030"));
        // Return leaves the field, so the supplier check runs and fills the address with no
        // warning for an inactive supplier.
        QTest::keyClick(id, Qt::Key_Return);
        QCOMPARE(dialogs->messages(), QStringList());
        QCOMPARE(edit(w, "Direccion")->text(), QStringLiteral("Zona 1"));

        // The rest is filled by hand, since fill would type supplier 00020.
        QTest::keyClicks(edit(w, "Identidad"), QStringLiteral("2546789010101"));
        w->findChild<ComboList*>(QStringLiteral("Serie"))->selectRow(0);
        setControlText(edit(w, "IdGasto"), QStringLiteral("COMPRA DE GRANOS"));
        setControlTag(edit(w, "IdGasto"), QStringLiteral("1"));
        edit(w, "Total")->setFocus();
        QTest::keyClicks(edit(w, "Total"), QStringLiteral("500"));
        w->findChild<QPlainTextEdit*>(QStringLiteral("Descripcion"))->setFocus();
        QTest::keyClicks(w->findChild<QPlainTextEdit*>(QStringLiteral("Descripcion")), QStringLiteral("COMPRA DE MAIZ"));
        dialogs->answer(UserDialogs::Answer::No);
        QTest::mouseClick(w->findChild<QPushButton*>(QStringLiteral("cImprimir")), Qt::LeftButton);
        QCOMPARE(c->scalar(QStringLiteral("SELECT COUNT(*) FROM FacturaEspecial WHERE IdProveedor = '00030'")),
                 QStringLiteral("1"));
    }

    // A special invoice of a dollar series prints in dollars and posts in
    // quetzales at the rate of its currency, which it keeps.
    void dollarInvoicePrintsInDollarsAndPostsConverted()
    {
        // Posting is on; US$ has rate 7.75, and series FX is bound to the currency code USD.
        c->sql(QStringLiteral(
            "UPDATE Parametros SET Valor = 'S' WHERE Parametro = 'Contabiliza';"
            "INSERT INTO Monedas (IdMoneda, Descripcion, Signo, Tasa, Local, CodigoISO) VALUES"
            " ('Q', 'QUETZALES', 'Q', 1, 1, 'GTQ'), ('US$', 'DOLARES', 'US$', 7.75, 0, 'USD');"
            "INSERT INTO Series_FEspecial (Serie, Descripcion, Estado, IdMoneda) VALUES ('FX', 'SERIE FX', 'A', 'USD');"));
        auto* w = openScreen();
        fill(w, QStringLiteral("200"), true);
        // Switching the series after fill keeps the absorbed 200: base 210.53 × 1.12 ≈ 235.79.
        chooseId(w->findChild<ComboList*>(QStringLiteral("Serie")), QStringLiteral("FX"));
        QCOMPARE(edit(w, "Valor")->text(), QStringLiteral("235.79"));
        dialogs->answer(UserDialogs::Answer::No);
        QTest::mouseClick(w->findChild<QPushButton*>(QStringLiteral("cImprimir")), Qt::LeftButton);
        QCOMPARE(dialogs->messages(), QStringList{QStringLiteral("Desea ingresar otra factura especial?")});

        const RowSet f = c->query(QStringLiteral("SELECT Numero, Total, IdMoneda, Tasa, IdDiario FROM FacturaEspecial WHERE Serie = 'FX'"));
        QCOMPARE(f.size(), 1);
        QCOMPARE(f.at(0, "Total").toDouble(), 235.79);
        QCOMPARE(f.at(0, "IdMoneda").toString(), QStringLiteral("USD"));
        // The invoice keeps the currency and the rate it was saved with.
        QCOMPARE(f.at(0, "Tasa").toDouble(), 7.75);
        const RowSet lines = c->query(QStringLiteral("SELECT IdCuenta, Debe, Haber FROM ContaDiarioDet WHERE IdDiario = ? ORDER BY Linea"),
                                      {f.at(0, "IdDiario")});
        QStringList entry;
        // One "account debit credit" string per line, two decimals, in Linea order: 210.53 × 7.75
        // = 1631.61, 25.26 × 7.75 = 195.77, ISR 10.53 × 7.75 = 81.61 and 200 × 7.75 = 1550.00, so
        // both sides total 1827.38.
        for (int r = 0; r < lines.size(); ++r)
            entry << QStringLiteral("%1 %2 %3").arg(lines.at(r, "IdCuenta").toString())
                         .arg(lines.at(r, "Debe").toDouble(), 0, 'f', 2)
                         .arg(lines.at(r, "Haber").toDouble(), 0, 'f', 2);
        // US$210.53 of expense and US$25.26 of IVA at 7.75; the supplier is owed his US$200.00 in quetzales.
        QCOMPARE(entry, (QStringList{"510101001 1631.61 0.00", "110202001 195.77 0.00", "210201002 0.00 195.77",
                                     "210201001 0.00 81.61", "210101001 0.00 1550.00"}));

        // The printout: the dollar sign and the amount in words in dollars.
        ReportPreview* p = openPreview();
        QVERIFY(p);
        QTemporaryDir out;
        const QString pdfPath = QDir(out.path()).filePath(QStringLiteral("fx.pdf"));
        // The save prompt that acPdf raises is answered with a path in a temporary folder removed
        // at the end of the test.
        dialogs->answerSave(pdfPath);
        p->findChild<QAction*>(QStringLiteral("acPdf"))->trigger();
        const PdfFile pdf = readPdf(pdfPath);
        QVERIFY2(pdf.ok, qPrintable(pdf.error));
        // Dollar sign and four decimals in the PDF text, the words in dollars, and nothing in
        // quetzales.
        QVERIFY2(pdf.text().contains(QStringLiteral("US$ 235.7900")), qPrintable(pdf.text()));
        QVERIFY2(pdf.text().contains(QStringLiteral("DOSCIENTOS TREINTA Y CINCO CON 79/100 DOLARES")), qPrintable(pdf.text()));
        QVERIFY(!pdf.text().contains(QStringLiteral("QUETZALES")));
        QVERIFY(!pdf.text().contains(QStringLiteral("Q 235")));
    }

    void dollarInvoiceWithoutARateIsRefused_data()
    {
        // A rate left at 1, a rate of 0, and no USD row at all must each count as no rate.
        QTest::addColumn<QString>("monedas");
        QTest::newRow("rate left at 1") << "('Q', 'QUETZALES', 'Q', 1, 1, 'GTQ'), ('US$', 'DOLARES', 'US$', 1, 0, 'USD')";
        QTest::newRow("rate 0") << "('Q', 'QUETZALES', 'Q', 1, 1, 'GTQ'), ('US$', 'DOLARES', 'US$', 0, 0, 'USD')";
        QTest::newRow("currency unknown") << "('Q', 'QUETZALES', 'Q', 1, 1, 'GTQ')";
    }

    void dollarInvoiceWithoutARateIsRefused()
    {
        QFETCH(QString, monedas);
        c->sql(QStringLiteral("UPDATE Parametros SET Valor = 'S' WHERE Parametro = 'Contabiliza';"
                              "INSERT INTO Monedas (IdMoneda, Descripcion, Signo, Tasa, Local, CodigoISO) VALUES %1;"
                              "INSERT INTO Series_FEspecial (Serie, Descripcion, Estado, IdMoneda) VALUES ('FX', 'SERIE FX', 'A', 'USD');")
                   .arg(monedas));
        auto* w = openScreen();
        fill(w, QStringLiteral("200"), true);
        chooseId(w->findChild<ComboList*>(QStringLiteral("Serie")), QStringLiteral("FX"));
        QTest::mouseClick(w->findChild<QPushButton*>(QStringLiteral("cImprimir")), Qt::LeftButton);
        // The message carries today's date in dd-MMM-yyyy form and the series that cannot be
        // posted.
        QCOMPARE(dialogs->messages(),
                 QStringList{QStringLiteral("No hay tipo de cambio de USD para el %1: la factura especial de la serie FX no se puede "
                                            "contabilizar. Registre el tipo de cambio de la moneda y grabela de nuevo.")
                                 .arg(QDate::currentDate().toString(QStringLiteral("dd-MMM-yyyy")))});
        QCOMPARE(dialogs->lastTitle(), QStringLiteral("Error"));
        QCOMPARE(c->scalar(QStringLiteral("SELECT COUNT(*) FROM FacturaEspecial WHERE Serie = 'FX'")), QStringLiteral("0"));
        QCOMPARE(c->scalar(QStringLiteral("SELECT COUNT(*) FROM ContaDiario")), QStringLiteral("0"));
        QVERIFY(certifier->requests.isEmpty());
        QCOMPARE(edit(w, "Valor")->text(), QStringLiteral("235.79"));   // the form keeps what was typed
    }

    void serverRefusalAfterTheCertifierAnnulledIsExplained()
    {
        // Invoice 2 is certified, then marked annulled on the books, so the certifier annuls it
        // while the server refuses.
        QVERIFY(CertificarDTE(QStringLiteral("FESP"), QStringLiteral("FE"), 2));
        c->sql(QStringLiteral("UPDATE FacturaEspecial SET Estado = 'N' WHERE Numero = 2"));
        auto* w = openScreen();
        dialogs->clear();
        dialogs->answerInput(QStringLiteral("FE"));
        dialogs->answerInput(QStringLiteral("2"));
        dialogs->answer(UserDialogs::Answer::Yes);
        w->Anular();
        // Only the start is fixed; the server's own reason, "ya esta anulada", follows the colon.
        QVERIFY2(dialogs->lastMessage().startsWith(QStringLiteral(
                     "La factura especial FE-2 quedo ANULADA en el certificador (SAT), pero el servidor no la anulo en los "
                     "libros de la empresa: La factura especial FE-2 ya esta anulada")),
                 qPrintable(dialogs->lastMessage()));
    }

    void dateLine()
    {
        // Weekday and month names in Spanish without accents, the day without a leading zero.
        QCOMPARE(invoiceDateLine(QDate(2021, 2, 5)), QStringLiteral("Guatemala, Viernes 5 de Febrero del 2021"));
        QCOMPARE(invoiceDateLine(QDate(2021, 9, 1)), QStringLiteral("Guatemala, Miercoles 1 de Septiembre del 2021"));
        QCOMPARE(invoiceDateLine(QDate(2021, 9, 4)), QStringLiteral("Guatemala, Sabado 4 de Septiembre del 2021"));
        // The print command is compared as a recorded call: the name zebGetFEL, the argument "09",
        // and the named Numero and Serie.
        QCOMPARE(test::sent(specialInvoicePrintCommand(QStringLiteral("FE"), 15)),
                 test::SentCall("zebGetFEL", "09", {{"Numero", 15}, {"Serie", "FE"}}));
    }

    void printOfAnUnknownInvoiceSaysSo()
    {
        // Printing an invoice that does not exist returns false and shows which invoice was not
        // found.
        QVERIFY(!ImprimirFacturaE(QStringLiteral("FE"), 77));
        QCOMPARE(dialogs->lastMessage(), QStringLiteral("No se encontro la factura especial FE-77 para imprimir"));
    }
};

// Generates main for the test class; the .moc include is needed because the Q_OBJECT class is
// defined in this .cpp.
KELO_TEST_MAIN(TestSpecialInvoice)
#include "test_special_invoice.moc"
