/*
 * Exercises registration of special purchase invoices with the GFACE listener (RegistrarDTE) and
 * the printing paths built on it. Each test gets a fresh TestCompany with extra series, parameters
 * and INI settings that point at a local GfaceStandIn listener and an ExchangeRateStandIn rate
 * service over TLS; ScriptedDialogs records every message instead of showing it. The tests then
 * check the SOAP body the listener received, the row written to FacturaGface and the messages
 * shown. They cover quetzal and dollar invoices, refusals, network failures, escaping, tax-id
 * normalisation, the developers' viewer, the data-entry screen and the demo companies.
 */
#include "FelFixture.h"
#include "companydb/DemoCompany.h"
#include "shell/shared/DataAccess.h"
#include "einvoicing/FelExchange.h"
#include "einvoicing/arFacturaENorsa.h"
#include "support/QrDecode.h"
#include "einvoicing/arFacturaE.h"
#include "einvoicing/eFactura.h"
#include "einvoicing/frmMov_FacturaEspecial.h"
#include "einvoicing/zXML.h"
#include "platform/data/Value.h"
#include "platform/os/IniFile.h"
#include "platform/reporting/ReportPreview.h"
#include "platform/widgets/ComboList.h"
#include "shell/shared/ControlText.h"
#include "shell/shared/LoginState.h"
#include "support/GfaceStandIn.h"
#include "support/Screen.h"
#include "support/TestMain.h"
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTabWidget>
#include <QTcpServer>

using namespace kelo;
using namespace kelo::test;

namespace {

// Stored as the GfaceClave parameter in init; tests check that it is sent verbatim in <clave> and
// that the viewer never shows it.
const QString kSecret = QStringLiteral("Clave-GFACE-7f3a");

// A port on 127.0.0.1 that nothing listens on.
quint16 closedPort()
{
    // Listening on port 0 makes the OS pick a free port; reading it and then closing the server
    // leaves a port that was free a moment ago and now has no listener, so connecting to it fails
    // at once.
    QTcpServer s;
    s.listen(QHostAddress::LocalHost, 0);
    const quint16 p = s.serverPort();
    s.close();
    return p;
}

} // namespace

// Qt Test class run by KELO_TEST_MAIN. init builds the company and both services before every test
// function, and cleanup tears them down in reverse, so no state carries from one test row to the
// next.
class TestGface : public QObject {
    Q_OBJECT

    std::unique_ptr<TestCompany> c;
    // Local SOAP listener for registrarDte; it records every request and answers with whatever was
    // queued for its path, or with its default answer.
    std::unique_ptr<GfaceStandIn> gface;
    // Local exchange-rate service; its requests list shows whether and how the rate was asked for.
    std::unique_ptr<ExchangeRateStandIn> rates;
    // Created last in init and reset first in cleanup, so every message raised during a test lands
    // in its list.
    std::unique_ptr<ScriptedDialogs> dialogs;

    // Writes one key into the test company's INI file; later writes to the same key replace
    // earlier ones, which the failure tests use to override init's settings.
    void ini(const char* section, const char* key, const QString& value)
    {
        WriteIni(c->iniPath(), QString::fromLatin1(section), QString::fromLatin1(key), value);
    }
    // Body of the newest request to the listener, or an empty array when nothing was sent.
    QByteArray lastRequest() const { return gface->requests.isEmpty() ? QByteArray() : gface->requests.last().body; }
    // Text of the nth element with this name in the last request body, as parsed by
    // GfaceStandIn::element, so escaped markup is compared as plain text.
    QString sent(const char* element, int nth = 0) const
    {
        return GfaceStandIn::element(lastRequest(), QString::fromLatin1(element), nth);
    }
    // Reads a column of the newest FacturaGface row, ordered by Id, which is the row written by
    // the latest registration.
    QString stored(const char* column)
    {
        return c->scalar(QStringLiteral("SELECT %1 FROM FacturaGface ORDER BY Id DESC LIMIT 1").arg(QString::fromLatin1(column)));
    }
    // Counts registrations kept; failures that never reach the listener must leave this at zero.
    int storedCount() { return c->scalar(QStringLiteral("SELECT COUNT(*) FROM FacturaGface")).toInt(); }

    // Fills the special-invoice form as a user would: supplier 00020 confirmed with Return, serie
    // FE, expense 1 and a total of 500. The expense is set through text and tag because the tag
    // must carry the IdGasto that init inserted into Gastos.
    void fillForm(frmMov_FacturaEspecial* w)
    {
        typeInto(control<QLineEdit>(w, QStringLiteral("IdProveedor")), QStringLiteral("00020"));
        QTest::keyClick(control<QLineEdit>(w, QStringLiteral("IdProveedor")), Qt::Key_Return);
        typeInto(control<QLineEdit>(w, QStringLiteral("Identidad")), QStringLiteral("2546789010101"));
        chooseId(control<ComboList>(w, QStringLiteral("Serie")), QStringLiteral("FE"));
        setControlText(control<QLineEdit>(w, QStringLiteral("IdGasto")), QStringLiteral("COMPRA DE GRANOS"));
        setControlTag(control<QLineEdit>(w, QStringLiteral("IdGasto")), QStringLiteral("1"));
        // Total and Descripcion get focus before the keystrokes, matching the order a user moves
        // through the form.
        control<QLineEdit>(w, QStringLiteral("Total"))->setFocus();
        QTest::keyClicks(control<QLineEdit>(w, QStringLiteral("Total")), QStringLiteral("500"));
        control<QPlainTextEdit>(w, QStringLiteral("Descripcion"))->setFocus();
        QTest::keyClicks(control<QPlainTextEdit>(w, QStringLiteral("Descripcion")), QStringLiteral("COMPRA DE MAIZ"));
    }

private slots:
    // Registers the e-invoicing windows once so that openWindow and shownWindow can find
    // frmMov_FacturaEspecial, zXML and the report previews.
    void initTestCase() { registerEInvoicingWindows(); }

    // Every FE series gets resolution data and FACE63 as its electronic type. FX is added as a
    // dollar series with invoice FX-1: total 100, IVA 10.71 and ISR 4.46, dated 2021-02-05. FEL is
    // switched off so RegistrarDTE takes the GFACE path.
    void init()
    {
        c = std::make_unique<TestCompany>();
        addSpecialInvoices(*c);
        c->sql(QStringLiteral(
            "UPDATE Series_FEspecial SET TipoERes = 'FACE63', Resolucion = '2021-5-123456',"
            " FechaResolucion = '2021-01-15 00:00:00', eRes1 = 'GFACE DEL 1 AL 5000', eRes2 = 'RES. 2021-5-123456';"
            "INSERT INTO Series_FEspecial (Serie, Descripcion, Estado, UltimoNumero, TipoERes, Resolucion, FechaResolucion,"
            " IdMoneda) VALUES ('FX', 'SERIE FX', 'A', 1, 'FACE64', '2021-5-123457', '2021-01-15 00:00:00', 'USD');"
            "INSERT INTO FacturaEspecial (Serie, Numero, IdProveedor, Identidad, TipoCalculo, TipoCompra, IdGasto, Total,"
            " IVA, ISR, Valor, Cantidad, Descripcion, IdMoneda, Fecha, Estado, IdUsuarioCrea, FechaCrea) VALUES"
            " ('FX', 1, '00020', '2546789010101', 'D', 'S', 1, 100, 10.71, 4.46, 84.83, 1, 'ASESORIA', 'USD',"
            "  '2021-02-05 10:00:00', 'A', 'ana', '2021-02-05 10:00:00');"
            "INSERT INTO Parametros (Parametro, Valor) VALUES ('FEL', 'N'), ('Contabiliza', 'N'), ('FelFormatoFE', '01'),"
            " ('GfaceClave', '%1'), ('GfaceUsuario', 'USR-EMPRESA');"
            "INSERT INTO Gastos (IdGasto, Descripcion, IdCuenta) VALUES (1, 'COMPRA DE GRANOS', '510101001');")
                   .arg(kSecret));
        // IvaFactor 1.12 drives the split of gross totals: 500 / 1.12 = 446.43 net and 500 −
        // 446.43 = 53.57 IVA, as the quetzal test expects.
        ls().CurrentUser = QStringLiteral("ana");
        ls().IvaFactor = 1.12;
        gface = std::make_unique<GfaceStandIn>();
        rates = std::make_unique<ExchangeRateStandIn>();
        // The INI keys below need the port each server chose, so both must be started first.
        QVERIFY(gface->start());
        QVERIFY(rates->start());
        ini("GFACE", "URL", gface->url());
        ini("GFACE", "NAMESPACE", GfaceStandIn::Namespace);
        ini("GFACE", "NIT", QStringLiteral("12521337"));
        ini("GFACE", "DIRECCION", QStringLiteral("6a. Avenida 1-23 Zona 4"));
        // Both services present certificates from TestTls, so pointing CAFILE at its CA makes them
        // trusted; the untrusted-certificate case swaps this file.
        ini("GFACE", "CAFILE", TestTls::get().caFile);
        // The two-second listener timeout and the one-second rate timeout are what the slow cases
        // outlast with their 4000 ms and 3000 ms delays.
        ini("GFACE", "TIMEOUT", QStringLiteral("2"));
        ini("TIPOCAMBIO", "URL", rates->baseUrl());
        ini("TIPOCAMBIO", "CAFILE", TestTls::get().caFile);
        ini("TIPOCAMBIO", "TIMEOUT", QStringLiteral("1"));
        dialogs = std::make_unique<ScriptedDialogs>();
    }

    // CloseAll closes any windows left open (previews, zXML, the form) before the services and the
    // company they use go away.
    void cleanup()
    {
        CloseAll closeAll;
        dialogs.reset();
        gface.reset();
        rates.reset();
        c.reset();
    }

    // ValorEtiqueta matches the tag name regardless of case and returns the text of the first
    // occurrence. It returns "N/A" when either tag is missing, and a namespace prefix makes a
    // different tag.
    void valorEtiqueta_data()
    {
        QTest::addColumn<QString>("tag");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("value");
        QTest::newRow("plain") << "venta" << "<Var><venta>7.81</venta></Var>" << "7.81";
        QTest::newRow("any case, value kept") << "valido" << "<VALIDO>True</Valido>" << "True";
        QTest::newRow("first of several") << "cae" << "<cae>A1</cae><cae>B2</cae>" << "A1";
        QTest::newRow("empty") << "cae" << "<cae></cae>" << "";
        QTest::newRow("no opening tag") << "cae" << "cae>A1</cae>" << "N/A";
        QTest::newRow("no closing tag") << "cae" << "<cae>A1" << "N/A";
        QTest::newRow("prefixed is another tag") << "valido" << "<ns2:valido>true</ns2:valido>" << "N/A";
    }

    void valorEtiqueta()
    {
        QFETCH(QString, tag);
        QFETCH(QString, text);
        QFETCH(QString, value);
        // The answers from the listener are read with this function, so these rows fix how
        // registration sees missing or repeated members.
        QCOMPARE(ValorEtiqueta(tag, text), value);
    }

    // FE is a quetzal series, so no rate is requested: the currency is GTQ at 1.00 and every
    // amount goes unconverted.
    void registersAQuetzalInvoice()
    {
        QCOMPARE(RegistrarDTE(QStringLiteral("FE"), 1), int(GfaceRegistrado));
        QCOMPARE(dialogs->messages(), QStringList());
        QCOMPARE(gface->requests.size(), 1);
        QVERIFY(rates->requests.isEmpty());
        const CertifierStandIn::Request& r = gface->requests.last();
        QCOMPARE(r.path, GfaceStandIn::Path);
        QCOMPARE(r.header("Content-Type"), QByteArray("text/xml; charset=utf-8"));
        // The SOAPAction header carries the configured listener URL itself.
        QCOMPARE(QString::fromUtf8(r.header("SOAPAction")), gface->url());
        const QString body = QString::fromUtf8(r.body);
        // The envelope text is compared byte for byte, including CRLF line ends, the lis namespace
        // from the INI and the template comments left in the body.
        QVERIFY(body.startsWith(QStringLiteral("<soapenv:Envelope xmlns:soapenv=\"http://schemas.xmlsoap.org/soap/envelope/\" "
                                               "xmlns:lis=\"http://listener.gface.test/\">\r\n")));
        QVERIFY(body.contains(QStringLiteral("<lis:registrarDte>")));
        // Fields the listener fills in are sent as N/A.
        QVERIFY(body.contains(QStringLiteral("<numeroDte>N/A</numeroDte> <!--Respuesta del GFACE-->\r\n")));
        QVERIFY(body.contains(QStringLiteral("<personalizado_20>N/A</personalizado_20> <!--CAMPO ADICIONAL-->")));
        QVERIFY(body.contains(QStringLiteral("<!--Zero or more repetitions:-->")));

        const QList<QPair<const char*, QString>> expected{
            {"clave", kSecret},
            {"usuario", QStringLiteral("USR-EMPRESA")},
            {"validador", QStringLiteral("true")},
            {"cae", QStringLiteral("?")},
            {"codigoEstablecimiento", QStringLiteral("1")},
            {"codigoMoneda", QStringLiteral("GTQ")},
            {"tipoCambio", QStringLiteral("1.00")},
            {"detalleImpuestosIva", QStringLiteral("53.57")},
            {"importeBruto", QStringLiteral("446.43")},
            {"importeNetoGravado", QStringLiteral("500")},
            {"importeTotalExento", QStringLiteral("0")},
            {"montoTotalOperacion", QStringLiteral("500")},
            {"nitComprador", QStringLiteral("C/F")},
            {"direccionComercialComprador", QStringLiteral("Aldea Los Pinos, Chimaltenango")},
            {"direccionComercialVendedor", QStringLiteral("6a. Avenida 1-23 Zona 4")},
            {"nitGFACE", QStringLiteral("12521337")},
            {"nitVendedor", QStringLiteral("1234567K")},
            {"nombreComercialComprador", QStringLiteral("PEDRO AJQUI TZOC")},
            {"nombreComercialRazonSocialVendedor", QStringLiteral("LA EMPRESA, S.A.")},
            {"nombreCompletoVendedor", QStringLiteral("LA EMPRESA")},
            {"numeroDocumento", QStringLiteral("1")},
            {"numeroResolucion", QStringLiteral("2021-5-123456")},
            {"fechaDocumento", QStringLiteral("2021-02-04")},
            {"fechaResolucion", QStringLiteral("2021-01-15")},
            {"serieAutorizada", QStringLiteral("FE")},
            {"serieDocumento", QStringLiteral("FACE63")},
            {"tipoDocumento", QStringLiteral("FESP")},
            {"regimenISR", QStringLiteral("NO_RET_DEFINITIVA")},
            {"estadoDocumento", QStringLiteral("ACTIVO")},
            {"municipioVendedor", QStringLiteral("GUATEMALA")},
        };
        // Each mismatch reports the element name and the value actually sent, so one failing row
        // does not hide the others.
        for (const auto& [name, value] : expected) QVERIFY2(sent(name) == value, qPrintable(QString::fromLatin1(name) + u'=' + sent(name)));
        // One line, with its amounts.
        QCOMPARE(GfaceStandIn::count(r.body, QStringLiteral("detalleDte")), 1);
        // One line of quantity 1 priced at the whole total: montoBruto 446.43 equals importeBruto
        // and importeTotalOperacion equals montoTotalOperacion.
        QCOMPARE(sent("cantidad"), QStringLiteral("1"));
        QCOMPARE(sent("precioUnitario"), QStringLiteral("500"));
        QCOMPARE(sent("descripcionProducto"), QStringLiteral("COMPRA DE MAIZ"));
        QCOMPARE(sent("importeTotalOperacion"), QStringLiteral("500"));
        QCOMPARE(sent("montoBruto"), QStringLiteral("446.43"));
        QCOMPARE(sent("importeExento"), QStringLiteral("0"));
        QCOMPARE(GfaceStandIn::count(r.body, QStringLiteral("personalizado_01")), 2);

        // The answer is kept; a registered invoice is never sent again.
        QCOMPARE(stored("Resultado"), QStringLiteral("true"));
        // IdSerieSat holds the document number returned by the listener; the 64-character Cae is
        // the default answer of GfaceStandIn.
        QCOMPARE(stored("Descripcion"), QStringLiteral("DTE registrado"));
        QCOMPARE(stored("IdSerieSat"), QStringLiteral("0000000001"));
        QCOMPARE(stored("pSerie"), QStringLiteral("FE"));
        QCOMPARE(stored("pNoDocumento"), QStringLiteral("1"));
        QCOMPARE(stored("Usuario"), QStringLiteral("ana"));
        QCOMPARE(stored("Cae").size(), 64);
        // A second call finds the stored row with Resultado true and returns GfaceRegistrado
        // without a request or a new row.
        QCOMPARE(RegistrarDTE(QStringLiteral("FE"), 1), int(GfaceRegistrado));
        QCOMPARE(gface->requests.size(), 1);
        QCOMPARE(storedCount(), 1);
    }

    // The exchange-rate service is sent no key: its address is taken as
    // configured, over https or plain http.
    void dollarInvoiceUsesTheDaysRate_data()
    {
        QTest::addColumn<bool>("plain");
        QTest::newRow("https") << false;
        QTest::newRow("plain http") << true;
    }

    // For the plain row the rate service is restarted without TLS and the URL rewritten, so only
    // the scheme differs between the two rows.
    void dollarInvoiceUsesTheDaysRate()
    {
        QFETCH(bool, plain);
        if (plain) {
            rates = std::make_unique<ExchangeRateStandIn>();
            QVERIFY(rates->startPlain());
            QVERIFY(rates->baseUrl().startsWith(QLatin1String("http://127.0.0.1:")));
            ini("TIPOCAMBIO", "URL", rates->baseUrl());
        }
        QCOMPARE(RegistrarDTE(QStringLiteral("FX"), 1), int(GfaceRegistrado));
        QCOMPARE(dialogs->messages(), QStringList());
        QCOMPARE(rates->requests.size(), 1);
        const CertifierStandIn::Request& q = rates->requests.last();
        QCOMPARE(q.path, ExchangeRateStandIn::Path);
        QCOMPARE(q.header("SOAPAction"), QByteArray("http://www.banguat.gob.gt/variables/ws/TipoCambioFechaInicial"));
        QCOMPARE(q.header("Content-Type"), QByteArray("text/xml; charset=utf-8"));
        // The rate request is a SOAP envelope with an XML declaration. It asks for fechainit
        // 05-02-2021, which is the invoice date as day-month-year.
        QVERIFY(q.body.startsWith("<?xml version=\"1.0\" encoding=\"utf-8\"?> \r\n<soap:Envelope"));
        QCOMPARE(GfaceStandIn::element(q.body, QStringLiteral("fechainit")), QStringLiteral("05-02-2021"));

        // Amounts are converted at the returned 7.81234: the total is 100 × 7.81234 and the gross
        // is (100 − 10.71) × 7.81234 = 89.29 × 7.81234. The unit price stays in dollars at 100.
        QCOMPARE(sent("codigoMoneda"), QStringLiteral("USD"));
        QCOMPARE(sent("tipoCambio"), QStringLiteral("7.81234"));
        QCOMPARE(sent("montoTotalOperacion"), plainNumber(100 * 7.81234));
        QCOMPARE(sent("detalleImpuestosIva"), plainNumber(10.71 * 7.81234));
        QCOMPARE(sent("importeBruto"), plainNumber(89.29 * 7.81234));
        QCOMPARE(sent("importeTotalOperacion"), plainNumber(100 * 7.81234));
        QCOMPARE(sent("precioUnitario"), QStringLiteral("100"));
    }

    // Each row queues one answer for the listener and gives the code, the message shown (empty
    // means none) and the CAE kept.
    void listenerOutcomes_data()
    {
        QTest::addColumn<QByteArray>("answer");
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("storedCae");
        QTest::newRow("refused") << GfaceStandIn::answer("false", "El NIT del comprador no es valido", "", "", "")
                                 << int(GfaceRechazado) << "El NIT del comprador no es valido" << "";
        // The listener returns 0000000099 for invoice 1, so the result is GfaceNumeroNoCuadra even
        // though its answer said true; the CAE is still kept.
        QTest::newRow("number mismatch") << GfaceStandIn::answer("true", "DTE registrado", "100200300", "CAE77", "0000000099")
                                         << int(GfaceNumeroNoCuadra)
                                         << "El numero recibido por el GFACE 0000000099 no cuadra con el enviado: 1"
                                         << "CAE77";
        // FACE63-0001 ends in the number sent, so the text before it does not count as a mismatch.
        QTest::newRow("prefix before the number") << GfaceStandIn::answer("true", "ok", "100200300", "CAE78", "FACE63-0001")
                                                  << int(GfaceRegistrado) << "" << "CAE78";
        QTest::newRow("members missing") << GfaceStandIn::answer("", "", "", "", "") << int(GfaceRechazado)
                                         << "El GFACE no acepto la factura especial FE-1 y no dio el motivo" << "";
    }

    // Whatever the outcome, exactly one FacturaGface row is written, and its Descripcion is what
    // ValorEtiqueta reads from the answer.
    void listenerOutcomes()
    {
        QFETCH(QByteArray, answer);
        QFETCH(int, code);
        QFETCH(QString, message);
        QFETCH(QString, storedCae);
        CertifierStandIn::Reply reply;
        reply.body = answer;
        reply.contentType = "text/xml; charset=utf-8";
        gface->queue(GfaceStandIn::Path, reply);
        QCOMPARE(RegistrarDTE(QStringLiteral("FE"), 1), code);
        QCOMPARE(dialogs->messages(), message.isEmpty() ? QStringList() : QStringList{message});
        QCOMPARE(storedCount(), 1);
        QCOMPARE(stored("Cae"), storedCae);
        QCOMPARE(stored("Descripcion"), ValorEtiqueta(QStringLiteral("descripcion"), QString::fromUtf8(answer)));
        // The viewer opens only when GFACE/VISORUSUARIO names the current user, which init does
        // not set.
        QVERIFY(!shownWindow<zXML>());   // only the developers' login sees the viewer
    }

    // Every row ends in GfaceSinRespuesta with a two-line message; the second line starts with the
    // reason given here.
    void noAnswerFromTheListener_data()
    {
        QTest::addColumn<QString>("how");
        QTest::addColumn<QString>("reason");   // start of the second line of the message
        // The reason names the service and the setting that holds its address.
        const QString unreachable = QStringLiteral("No se pudo comunicar con el GFACE (127.0.0.1; Kelo.ini, seccion GFACE, clave URL): ");
        QTest::newRow("dropped") << "drop" << unreachable;
        QTest::newRow("time-out") << "slow" << "El GFACE (127.0.0.1; Kelo.ini, seccion GFACE, clave URL) no respondio en 2 segundos";
        QTest::newRow("untrusted certificate") << "tls" << unreachable;
        QTest::newRow("closed port") << "closed" << unreachable;
        // Only https is accepted for the listener, and the rejected address is quoted.
        QTest::newRow("plain http") << "http" << "La direccion del GFACE (Kelo.ini, seccion GFACE, clave URL) debe comenzar con https://: \"http://127.0.0.1:";
        QTest::newRow("not configured") << "none" << "No esta configurada la direccion del GFACE";
    }

    // Drop and slow need queued replies; the tls, closed, none and http rows change the INI
    // instead. The temporary directory is declared outside the ifs so the other CA file lives
    // until RegistrarDTE has run.
    void noAnswerFromTheListener()
    {
        QFETCH(QString, how);
        QFETCH(QString, reason);
        CertifierStandIn::Reply reply;
        if (how == QLatin1String("drop")) reply.drop = true;
        if (how == QLatin1String("slow")) reply.delayMs = 4000;
        if (how == QLatin1String("drop") || how == QLatin1String("slow")) gface->queue(GfaceStandIn::Path, reply);
        QTemporaryDir other;
        // A CA from another TestTls set does not sign the listener's certificate, so the handshake
        // fails.
        if (how == QLatin1String("tls")) ini("GFACE", "CAFILE", TestTls::makeIn(other.path()).caFile);
        if (how == QLatin1String("closed")) ini("GFACE", "URL", QStringLiteral("https://127.0.0.1:%1/listener").arg(closedPort()));
        if (how == QLatin1String("none")) ini("GFACE", "URL", QString());
        if (how == QLatin1String("http")) ini("GFACE", "URL", QStringLiteral("http://127.0.0.1:%1/listener").arg(gface->port()));
        QCOMPARE(RegistrarDTE(QStringLiteral("FE"), 1), int(GfaceSinRespuesta));
        // Plain http is refused before any connection, so the listener sees nothing.
        if (how == QLatin1String("http")) QVERIFY(gface->requests.isEmpty());
        QCOMPARE(dialogs->messages().size(), 1);
        const QStringList lines = dialogs->lastMessage().split(u'\n');
        QCOMPARE(lines.value(0), GfaceNoConnectionMessage());
        QVERIFY2(lines.value(1).startsWith(reason), qPrintable(dialogs->lastMessage()));
        // Failures without an answer write no row, so a later call will try again.
        QCOMPARE(storedCount(), 0);
    }

    // The failure text is the rate error followed by a line saying the invoice was not sent; a
    // closed port only has its prefix checked below, because what follows depends on the socket
    // error.
    void exchangeRateFailuresStopTheRegistration_data()
    {
        QTest::addColumn<QString>("how");
        QTest::addColumn<QString>("message");
        const QString tail = QStringLiteral("\nLa factura especial FX-1 no se envio al GFACE.");
        QTest::newRow("refused") << "refuse"
                                 << "No se pudo obtener el tipo de cambio del 05-02-2021: El servicio de tipo de cambio "
                                    "respondio con un error (HTTP 500)" + tail;
        QTest::newRow("time-out") << "slow"
                                  << "No se pudo obtener el tipo de cambio del 05-02-2021: El servicio de tipo de cambio "
                                     "(127.0.0.1; Kelo.ini, seccion TIPOCAMBIO, clave URL) no respondio en 1 segundos" + tail;
        QTest::newRow("neither http nor https") << "ftp"
                                                << "No se pudo obtener el tipo de cambio del 05-02-2021: La direccion del servicio de tipo de "
                                                   "cambio (Kelo.ini, seccion TIPOCAMBIO, clave URL) debe comenzar con http:// o https://: "
                                                   "\"ftp://127.0.0.1:%1/variables/ws/TipoCambio.asmx\" no se usa." + tail;
        // The answer keeps its structure but lacks the venta element, so no rate can be read.
        QTest::newRow("no rate in the answer") << "empty"
                                               << "El servicio de tipo de cambio no devolvio el tipo de cambio del "
                                                  "05-02-2021." + tail;
        QTest::newRow("closed port") << "closed" << "";
    }

    // The ftp row fills the port into its message and rewrites the URL; the closed row points at a
    // free port; all other rows queue a reply on the rate service.
    void exchangeRateFailuresStopTheRegistration()
    {
        QFETCH(QString, how);
        QFETCH(QString, message);
        CertifierStandIn::Reply reply;
        reply.contentType = "text/xml; charset=utf-8";
        if (how == QLatin1String("refuse")) {
            reply.status = 500;
            reply.body = "<soap:Envelope><soap:Body><soap:Fault><faultstring>Error</faultstring></soap:Fault></soap:Body></soap:Envelope>";
        }
        if (how == QLatin1String("slow")) reply.delayMs = 3000;
        if (how == QLatin1String("empty")) reply.body = ExchangeRateStandIn::answer(QStringLiteral("05/02/2021"), {}).replace("<venta></venta>", "");
        if (how == QLatin1String("ftp")) {
            message = message.arg(rates->port());
            ini("TIPOCAMBIO", "URL", QStringLiteral("ftp://127.0.0.1:%1").arg(rates->port()));
        } else if (how != QLatin1String("closed")) {
            rates->queue(ExchangeRateStandIn::Path, reply);
        } else {
            ini("TIPOCAMBIO", "URL", QStringLiteral("https://127.0.0.1:%1").arg(closedPort()));
        }
        QCOMPARE(RegistrarDTE(QStringLiteral("FX"), 1), int(GfaceSinRespuesta));
        QCOMPARE(dialogs->messages().size(), 1);
        if (!message.isEmpty()) QCOMPARE(dialogs->lastMessage(), message);
        else QVERIFY(dialogs->lastMessage().startsWith(QStringLiteral(
                 "No se pudo obtener el tipo de cambio del 05-02-2021: No se pudo comunicar con el servicio de tipo de cambio "
                 "(127.0.0.1; Kelo.ini, seccion TIPOCAMBIO, clave URL): ")));
        // An ftp address is refused before any request is made.
        if (how == QLatin1String("ftp")) QVERIFY(rates->requests.isEmpty());
        // Nothing went to the GFACE with zero amounts, nothing was stored.
        QVERIFY(gface->requests.isEmpty());
        QCOMPARE(storedCount(), 0);
    }

    // A cancelled invoice (Estado N) and a number that does not exist both return GfaceRechazado
    // with their own message, and nothing is sent or stored.
    void cancelledInvoiceIsNotSent()
    {
        c->sql(QStringLiteral("UPDATE FacturaEspecial SET Estado = 'N' WHERE Serie = 'FE' AND Numero = 1"));
        QCOMPARE(RegistrarDTE(QStringLiteral("FE"), 1), int(GfaceRechazado));
        QCOMPARE(dialogs->messages(), QStringList{"La factura especial FE-1 esta anulada: no se envia al GFACE"});
        QVERIFY(gface->requests.isEmpty());
        QCOMPARE(storedCount(), 0);
        // Cleared so the second call's message is compared on its own.
        dialogs->clear();
        QCOMPARE(RegistrarDTE(QStringLiteral("FE"), 77), int(GfaceRechazado));
        QCOMPARE(dialogs->messages(), QStringList{"No se encontro la factura especial FE-77 para registrarla en el GFACE"});
    }

    // Text with <, & and ]]> is sent so that parsing the body gives the original text back; an
    // empty supplier address is sent as CIUDAD.
    void textsAreEscaped()
    {
        c->sql(QStringLiteral(
            "UPDATE FacturaEspecial SET Descripcion = 'FRIJOL <CALIDAD A> & ACARREO ]]> FIN' WHERE Serie = 'FE' AND Numero = 1;"
            "UPDATE Proveedores SET Nombre = 'PEDRO & HIJOS ]]>', Direccion = '' WHERE IdProveedor = '00020';"
            "UPDATE EmisorFEL SET RazonSocial = 'LA EMPRESA <S.A.> & CIA';"));
        QCOMPARE(RegistrarDTE(QStringLiteral("FE"), 1), int(GfaceRegistrado));
        QCOMPARE(sent("descripcionProducto"), QStringLiteral("FRIJOL <CALIDAD A> & ACARREO ]]> FIN"));
        QCOMPARE(sent("nombreComercialComprador"), QStringLiteral("PEDRO & HIJOS ]]>"));
        QCOMPARE(sent("nombreComercialRazonSocialVendedor"), QStringLiteral("LA EMPRESA <S.A.> & CIA"));
        QCOMPARE(sent("direccionComercialComprador"), QStringLiteral("CIUDAD"));
    }

    // The buyer NIT is normalised before sending: c-f and CF become C/F, dashes are removed and a
    // lower-case k is upper-cased.
    void buyerTaxId_data()
    {
        QTest::addColumn<QString>("nit");
        QTest::addColumn<QString>("sent");
        QTest::newRow("c-f") << "c-f" << "C/F";
        QTest::newRow("CF") << "CF" << "C/F";
        QTest::newRow("dashes") << "123456-7" << "1234567";
        QTest::newRow("lower k") << "98765-k" << "98765K";
    }

    void buyerTaxId()
    {
        QFETCH(QString, nit);
        QFETCH(QString, sent);
        c->sql(QStringLiteral("UPDATE Proveedores SET Nit = '%1' WHERE IdProveedor = '00020'").arg(nit));
        QCOMPARE(RegistrarDTE(QStringLiteral("FE"), 1), int(GfaceRegistrado));
        // this-> is needed because the fetched local named sent hides the helper.
        QCOMPARE(this->sent("nitComprador"), sent);
    }

    // With VISORUSUARIO set to the current user, a refusal opens zXML showing the request with the
    // key masked and the answer on the Response tab.
    void viewerForTheDevelopersLogin()
    {
        ini("GFACE", "VISORUSUARIO", QStringLiteral("ana"));
        CertifierStandIn::Reply refusal;
        refusal.body = GfaceStandIn::answer("false", "Firma invalida", "", "", "");
        gface->queue(GfaceStandIn::Path, refusal);
        QCOMPARE(RegistrarDTE(QStringLiteral("FE"), 1), int(GfaceRechazado));
        QPointer<zXML> v = shownWindow<zXML>();
        QVERIFY(v);
        QCOMPARE(v->windowTitle(), QStringLiteral("InCae"));
        auto* tabs = control<QTabWidget>(v, QStringLiteral("SSTab1"));
        QCOMPARE(tabs->tabText(tabs->currentIndex()), QStringLiteral("Response"));
        QCOMPARE(tabs->tabText(0), QStringLiteral("OutXML"));
        const QString shownRequest = control<QPlainTextEdit>(v, QStringLiteral("txtXML"))->toPlainText();
        QVERIFY(shownRequest.contains(QStringLiteral("<clave>********</clave>")));
        QVERIFY(!shownRequest.contains(kSecret));
        QVERIFY(control<QPlainTextEdit>(v, QStringLiteral("rXML"))->toPlainText().contains(QStringLiteral("Firma invalida")));
        QStringList captions;
        for (const char* b : {"cG4S", "Decode", "cInfile", "cInNit", "cBuscarXML"})
            captions << control<QPushButton>(v, QString::fromLatin1(b))->text();
        QCOMPARE(captions, (QStringList{"G4SProcess", "Base64Decode", "InCae", "InNit", "Buscar XML"}));

        // "InCae" sends the request again, with the real key.
        QTest::mouseClick(control<QPushButton>(v, QStringLiteral("cInfile")), Qt::LeftButton);
        // The resend used the real key from the parameters, not the masked text; with nothing left
        // in the queue, the default answer registers it.
        QCOMPARE(gface->requests.size(), 2);
        QCOMPARE(sent("clave"), kSecret);
        QCOMPARE(sent("numeroDocumento"), QStringLiteral("1"));
        QVERIFY(control<QPlainTextEdit>(v, QStringLiteral("rXML"))->toPlainText().contains(QStringLiteral("DTE registrado")));

        // A failed resend says so and keeps the answer shown.
        ini("GFACE", "URL", QStringLiteral("https://127.0.0.1:%1/listener").arg(closedPort()));
        dialogs->clear();
        QTest::mouseClick(control<QPushButton>(v, QStringLiteral("cInfile")), Qt::LeftButton);
        QVERIFY(dialogs->lastMessage().startsWith(GfaceNoConnectionMessage()));
        QVERIFY(control<QPlainTextEdit>(v, QStringLiteral("rXML"))->toPlainText().contains(QStringLiteral("DTE registrado")));
    }

    // Drives frmMov_FacturaEspecial through a refused save, a registered save with printing, and a
    // reprint that registers the refused invoice.
    void screenRegistersAndPrints()
    {
        auto w = openWindow<frmMov_FacturaEspecial>(QStringLiteral("frmMov_FacturaEspecial"));
        QVERIFY(w);
        fillForm(w);

        // Refused: no print, no question; the saved invoice is named and the
        // form cleared, so that a second click does not save it twice.
        CertifierStandIn::Reply refusal;
        refusal.body = GfaceStandIn::answer("false", "Serie no autorizada", "", "", "");
        gface->queue(GfaceStandIn::Path, refusal);
        // The invoice is saved before registration, so a refusal leaves FE-3 saved; the form is
        // cleared so that a second click does not save it again.
        w->Imprimir();
        QCOMPARE(dialogs->messages(),
                 (QStringList{"Serie no autorizada",
                              "La factura especial FE-3 quedo grabada pero NO fue registrada en el GFACE. Puede registrarla "
                              "e imprimirla despues con ReImprimir."}));
        QVERIFY(!shownWindow<ReportPreview>());
        QCOMPARE(control<QLineEdit>(w, QStringLiteral("IdProveedor"))->text(), QString());
        QCOMPARE(w->numero(), 3);
        // Three FE rows exist now, confirming the refused invoice was saved.
        QCOMPARE(c->scalar(QStringLiteral("SELECT COUNT(*) FROM FacturaEspecial WHERE Serie = 'FE'")), QStringLiteral("3"));

        // Registered: printed on the older layout, then the question.
        gface->clearQueue();
        dialogs->clear();
        dialogs->answer(UserDialogs::Answer::Yes);
        fillForm(w);
        w->Imprimir();
        QCOMPARE(dialogs->messages(), QStringList{"Desea ingresar otra factura especial?"});
        QCOMPARE(w->numero(), 4);
        ReportPreview* p = shownWindow<ReportPreview>();
        QVERIFY(p);
        // Field18 of the printed report shows the CAE stored for invoice 4, and Serie shows the
        // series' electronic type FACE63.
        QCOMPARE(p->document().textsOf(QStringLiteral("Field18")),
                 QStringList{c->scalar(QStringLiteral("SELECT Cae FROM FacturaGface WHERE Numero = 4"))});
        QCOMPARE(p->document().textsOf(QStringLiteral("Serie")), QStringList{"FACE63"});
        QCOMPARE(control<QLineEdit>(w, QStringLiteral("IdProveedor"))->text(), QString());

        // The refused one is registered and printed by the reprint.
        p->close();
        dialogs->clear();
        // ReImprimir asks for the series and then the number; the two queued inputs answer FE and
        // 3.
        dialogs->answerInput(QStringLiteral("FE"));
        dialogs->answerInput(QStringLiteral("3"));
        w->ReImprimir();
        QCOMPARE(dialogs->messages(), QStringList());
        QVERIFY(shownWindow<ReportPreview>());
        // The reprint registered invoice 3, which now has a row with Resultado true.
        QCOMPARE(c->scalar(QStringLiteral("SELECT COUNT(*) FROM FacturaGface WHERE Numero = 3 AND Resultado = 'true'")),
                 QStringLiteral("1"));
    }

    // The demo: the branch registers a dollar invoice through the older path
    // with the day's rate; the main company certifies and prints on its
    // two-copy layout with the QR code of the document's page.
    void demoCompanies()
    {
        // The demo database and its Kelo.ini are created in a temporary directory; IniPath is
        // switched to that file so the settings below reach the demo companies.
        QTemporaryDir dir;
        companydb::createDemoCompany(dir.path());
        CertifierStandIn certifier;
        QVERIFY(certifier.start());
        ls().IniPath = QDir(dir.path()).filePath(QStringLiteral("Kelo.ini"));
        auto demoIni = [](const char* section, const char* key, const QString& value) {
            WriteIni(ls().IniPath, QString::fromLatin1(section), QString::fromLatin1(key), value);
        };
        demoIni("GFACE", "URL", gface->url());
        demoIni("GFACE", "NAMESPACE", GfaceStandIn::Namespace);
        demoIni("GFACE", "CAFILE", TestTls::get().caFile);
        demoIni("TIPOCAMBIO", "URL", rates->baseUrl());
        demoIni("TIPOCAMBIO", "CAFILE", TestTls::get().caFile);
        demoIni("FEL", "URLFIRMA", certifier.baseUrl());
        demoIni("FEL", "URLCERTIFICA", certifier.baseUrl());
        demoIni("FEL", "CAFILE", TestTls::get().caFile);
        demoIni("FEL", "URLDOCUMENTO", QStringLiteral("https://documentos.certificador.test/ver?uuid="));
        // Saves an invoice through zebSetPagosFacturaEspecial: option 01 when the Contabiliza
        // parameter is anything but N, else 02. It returns the new Numero, or 0 when no row or an
        // error comes back.
        auto save = [&](const QString& serie) {
            const bool post = GetParameter(QStringLiteral("Contabiliza")) != QLatin1String("N");
            const RowSet a = RunCommand(ExecText::proc(QStringLiteral("zebSetPagosFacturaEspecial"))
                                            .opt(post ? QStringLiteral("01") : QStringLiteral("02"))
                                            .text(QStringLiteral("Serie"), serie)
                                            .text(QStringLiteral("IdProveedor"), QStringLiteral("00020"))
                                            .text(QStringLiteral("Identidad"), QStringLiteral("2546789010101"))
                                            .text(QStringLiteral("TipoCalculo"), QStringLiteral("D"))
                                            .text(QStringLiteral("TipoCompra"), QStringLiteral("B"))
                                            .num(QStringLiteral("IdGasto"), 1)
                                            .num(QStringLiteral("Total"), 500)
                                            .num(QStringLiteral("IVA"), 53.57)
                                            .num(QStringLiteral("ISR"), 22.32)
                                            .num(QStringLiteral("Cantidad"), 1)
                                            .text(QStringLiteral("Descripcion"), QStringLiteral("COMPRA DE CAFE"))
                                            .text(QStringLiteral("IdSucursal"), QString())
                                            .text(QStringLiteral("IdCentroCosto"), QString())
                                            .text(QStringLiteral("IdSeccion"), QString())
                                            .text(QStringLiteral("IdUsuario"), QStringLiteral("demo")));
            return a.size() && ErrorText(a).isEmpty() ? int(a.at(0, QStringLiteral("Numero")).toInt()) : 0;
        };

        // The branch database has FEL off, so FX goes through the GFACE path.
        ls().ConnectionString = QStringLiteral("Data Source=file:%1").arg(QDir(dir.path()).filePath(QStringLiteral("sucursal.db")));
        QCOMPARE(GetParameter(QStringLiteral("FEL")), QStringLiteral("N"));
        const int fx = save(QStringLiteral("FX"));
        QVERIFY(fx > 0);
        // The dollar invoice is posted in quetzales at the dollar's rate, which it keeps.
        const RowSet posted = RunCommand(ExecText::sql(
            QStringLiteral("SELECT f.Tasa, d.IdCuenta, d.Debe, d.Haber FROM FacturaEspecial f JOIN ContaDiarioDet d ON d.IdDiario = f.IdDiario "
                           "WHERE f.Serie = 'FX' AND f.Numero = ? ORDER BY d.Linea"),
            {Value::number(fx)}));
        // The journal entry uses the rate kept on the invoice, 7.75. The expense debit is 446.43 ×
        // 7.75 = 3459.8325, giving 3459.83. The supplier credit is 500 − 53.57 − 22.32 = 424.11,
        // and 424.11 × 7.75 = 3286.8525, giving 3286.85.
        QCOMPARE(posted.size(), 5);
        QCOMPARE(posted.at(0, "Tasa").toDouble(), 7.75);
        QCOMPARE(posted.at(0, "Debe").toDouble(), 3459.83);   // US$446.43 of expense
        // The supplier's US$424.11, owed on the dollar account of special invoices.
        QCOMPARE(posted.at(4, "IdCuenta").toString(), QStringLiteral("210102002"));
        QCOMPARE(posted.at(4, "Haber").toDouble(), 3286.85);
        // Registration asks for the day's rate, 7.81234, rather than the 7.75 kept for posting,
        // and sends the demo company's own key.
        QCOMPARE(RegistrarDTE(QStringLiteral("FX"), fx), int(GfaceRegistrado));
        QCOMPARE(dialogs->messages(), QStringList());
        QCOMPARE(rates->requests.size(), 1);
        QCOMPARE(sent("codigoMoneda"), QStringLiteral("USD"));
        QCOMPARE(sent("tipoCambio"), QStringLiteral("7.81234"));
        QCOMPARE(sent("clave"), QStringLiteral("DEMO-CLAVE-GFACE"));
        // The older report prints the total in dollars and in words.
        ReportPreview* older = ImprimirFACE(QStringLiteral("FX"), fx);
        QVERIFY(older);
        QCOMPARE(older->document().textsOf(QStringLiteral("fTotal")), QStringList{"US$ 500.0000"});
        QCOMPARE(older->document().textsOf(QStringLiteral("lblTLetras")), QStringList{"QUINIENTOS CON 00/100 DOLARES"});

        // The main demo company has FEL on with layout 02, so FE is certified and printed on the
        // FacturaENorsa report.
        ls().ConnectionString = QStringLiteral("Data Source=file:%1").arg(QDir(dir.path()).filePath(QStringLiteral("demo.db")));
        QCOMPARE(GetParameter(QStringLiteral("FEL")), QStringLiteral("S"));
        QCOMPARE(GetParameter(QStringLiteral("FelFormatoFE")), QStringLiteral("02"));
        const int fe = save(QStringLiteral("FE"));
        QVERIFY(fe > 0);
        QVERIFY(CertificarDTE(QStringLiteral("FESP"), QStringLiteral("FE"), fe));
        ReportPreview* p = ImprimirFacturaENorsa(QStringLiteral("FE"), fe);
        QVERIFY(p);
        const QString uuid = RunCommand(ExecText::sql(QStringLiteral("SELECT Cae FROM FelResultado WHERE Serie = 'FE' "
                                                                     "AND Numero = ? AND Resultado = 'true'"),
                                                      {Value::number(fe)}))
                                 .at(0, 0)
                                 .toString();
        // The QR code of the printed document decodes to the URLDOCUMENTO prefix followed by the
        // 36-character UUID kept in FelResultado.
        QCOMPARE(uuid.size(), 36);
        QCOMPARE(DecodeQr(p->document().first(QStringLiteral("QRCode"))->picture()),
                 QStringList{QStringLiteral("https://documentos.certificador.test/ver?uuid=") + uuid});
        QCOMPARE(dialogs->messages(), QStringList());
        // Closes the previews opened by this test before the temporary directory and the certifier
        // go away.
        CloseAll closeAll;
    }
};

// Expands to the test entry point for TestGface; the included moc file provides the meta-object
// code that Q_OBJECT needs for the slots to be found.
KELO_TEST_MAIN(TestGface)
#include "test_gface.moc"
