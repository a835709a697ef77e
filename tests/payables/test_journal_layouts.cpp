/*
 * Checks the two accounting layouts, arPartida for a journal entry and arMov_CxP for a payable
 * document, by running each on hand-built row sets and reading the laid-out ReportDocument back by
 * item name: texts, rectangles, fonts, fills and pages. The row builders copy the shape of the two
 * server commands' results, so the layout tests need no database. The printing tests seed a
 * TestCompany database and call ImprimirPartida and PrintPayableDocument. They check the command
 * each sends and the preview it opens, and that an unreadable database gives one Error dialog and
 * no visible preview. init resets the login state before every test, because the layouts read the
 * mask, company name and user from it.
 */
#include "payables/arMov_CxP.h"
#include "payables/arPartida.h"
#include "platform/reporting/ReportPreview.h"
#include "platform/ui/UserDialogs.h"
#include "shell/shared/LoginState.h"
#include "support/SentCall.h"
#include "support/TestCompany.h"
#include "support/TestMain.h"
#include "support/Screen.h"
#include <QApplication>
#include <QPointer>

using namespace kelo;

namespace {

// Account-code mask used by most tests: each '#' takes the next digit of the code and each dash is
// printed as it stands, so "610101001" is expected as "6-1-01-01-001".
const char* kMask = "#-#-##-##-###";

using kelo::test::CloseAll;

// Short wrappers keep the row literals below readable; when() parses ISO text, and text Qt cannot
// parse gives an invalid QDateTime.
Value txt(const QString& s) { return Value::text(s); }
Value num(double d) { return Value::number(d); }
Value when(const QString& iso) { return Value::dateTime(QDateTime::fromString(iso, Qt::ISODate)); }

// The rows of "zebGetContaDiario @Opcion='03'": n lines, Debe on the first
// n-1, Haber on the last, the entry's columns on every row.
RowSet journalRows(int n, double amount = 100.25)
{
    // Worked case, n=3 and amount 100.25: rows 1 and 2 carry Debe 100.25, and row 3 carries Haber
    // 200.50, so debits and credits balance. The expected sums are therefore "200.50" on both
    // sides. With n=1 the only row is the credit row, and its Haber is amount*0 = 0.
    RowSet rs;
    rs.setColumns({"IdCuenta", "Cuenta", "CentroDeCosto", "Debe", "Haber", "Numero", "TipoPartida", "Fecha",
                   "Detalle", "IdUsuarioCrea", "FechaCrea", "IdUsuarioActualiza", "FechaActualiza"});
    for (int i = 1; i <= n; ++i) {
        const bool last = i == n;
        // i % 10 keeps the generated code at nine digits for any n; in the 90-line test, row 10
        // gets "610101000".
        rs.appendRow({txt(last ? QStringLiteral("210101001") : QStringLiteral("61010100%1").arg(i % 10)),
                      txt(last ? QStringLiteral("PROVEEDORES LOCALES") : QStringLiteral("GASTO %1").arg(i)),
                      txt(last ? QString() : QStringLiteral("ADMINISTRACION")),
                      num(last ? 0 : amount), num(last ? amount * (n - 1) : 0), num(4521),
                      txt(QStringLiteral("PROVISION DE DOCUMENTOS")), when(QStringLiteral("2021-03-05T00:00:00")),
                      txt(QStringLiteral("CONTRASEÑA 15 FACTURA A-1001")), txt(QStringLiteral("ana")),
                      when(QStringLiteral("2021-03-05T14:07:09")), txt(QStringLiteral("luis")),
                      when(QStringLiteral("2021-03-06T09:30:00"))});
    }
    return rs;
}

// The rows of "zebGetPagosCxP @Opcion='31'".
RowSet documentRows(const QStringList& accounts)
{
    // One row per account, every row carrying the same document columns; Debe is 112 on all rows
    // but the last, which carries 112*(n-1), and Haber is 0 on every row.
    RowSet rs;
    rs.setColumns({"IdCuenta", "Cuenta", "CentroDeCosto", "Debe", "Haber", "Fecha", "Documento", "Serie", "Numero",
                   "IdProveedor", "Nombre", "IdMoneda", "Valor", "Vence", "IdUsuarioCrea", "Observaciones",
                   "TipoPartida", "IdPartida", "FechaPartida", "IdDiario", "REPORTDATE"});
    // Worked sums: three accounts give 112, 112 and 224, a Debe total of 448.00. Eighty accounts
    // give 79*112 + 79*112 = 17,696.00, the total documentOverSeveralPages expects.
    const int n = int(accounts.size());
    for (int i = 0; i < n; ++i) {
        const bool last = i == n - 1;
        rs.appendRow({txt(accounts[i]), txt(QStringLiteral("CUENTA %1").arg(i + 1)), txt(QString()),
                      num(last ? 112.0 * (n - 1) : 112.0), num(last ? 0 : 0), when(QStringLiteral("2021-03-05T00:00:00")),
                      txt(QStringLiteral("FACTURA")), txt(QStringLiteral("A")), txt(QStringLiteral("1001")),
                      txt(QStringLiteral("P0001")), txt(QStringLiteral("DISTRIBUIDORA EL SOL")), txt(QStringLiteral("Q")),
                      num(1120), when(QStringLiteral("2021-04-04T00:00:00")), txt(QStringLiteral("ana")),
                      txt(QStringLiteral("Compra de papeleria")), txt(QStringLiteral("PROVISION")), num(77),
                      when(QStringLiteral("2021-03-06T00:00:00")), num(4521),
                      when(QStringLiteral("2021-03-08T15:04:05"))});
    }
    return rs;
}

// Collects, in document order, the fill colour of each Rect item named "Detail", one per shaded
// line band; QColor::name() yields lower-case "#rrggbb", which is why the expectations are written
// that way.
QStringList detailColors(const ReportDocument& doc)
{
    QStringList out;
    for (const auto& f : doc.findByName(QStringLiteral("Detail")))
        if (f->kind == ReportItem::Kind::Rect) out << f->fill().name();
    return out;
}

// Returns the page index of the first item with that name, or -1 when there is none; the tests
// compare it with pageCount() - 1, so the index counts from zero.
int pageOf(const ReportDocument& doc, const QString& name)
{
    const auto f = doc.first(name);
    return f ? f.page : -1;
}

} // namespace

class TestJournalLayouts : public QObject {
    Q_OBJECT

private slots:
    // Qt Test calls init before every test function, so the mask and the connection string changed
    // by one test do not reach the next.
    void init()
    {
        resetLoginState();
        ls().ContaFormatoCuentas = QString::fromLatin1(kMask);
        ls().CompanyName = QStringLiteral("COMERCIAL KELO, S.A.");
        ls().CurrentUser = QStringLiteral("ana");
    }

    // ---------------------------------------------------------------- arPartida

    void partidaPage()
    {
        // This test sets the IdCuenta format and the NomCorp text on the controls itself before
        // run, as a caller would; the document is kept as the reference run returns and is read
        // only while rpt is alive.
        arPartida rpt;
        rpt.control(QStringLiteral("IdCuenta")).setFormat(ls().ContaFormatoCuentas);
        rpt.control(QStringLiteral("NomCorp")).setText(ls().CompanyName);
        const ReportDocument& doc = rpt.run(journalRows(3));

        QCOMPARE(doc.title, QStringLiteral("Partida Contable"));
        QCOMPARE(doc.pageCount(), 1);
        // A 12240 by 15840 page with 720 margins on both sides leaves 12240 - 2*720 = 10800 of
        // printable width.
        QCOMPARE(doc.page(0).size, QSizeF(12240, 15840));
        QCOMPARE(rpt.page.leftMargin, 720.0);
        QCOMPARE(rpt.page.topMargin, 720.0);
        QCOMPARE(rpt.page.printableWidth(), 10800.0);

        QCOMPARE(doc.first(QStringLiteral("NomCorp"))->text, QStringLiteral("COMERCIAL KELO, S.A."));
        QCOMPARE(doc.first(QStringLiteral("lReporte"))->text, QStringLiteral("DETALLE DE PARTIDA CONTABLE"));
        QCOMPARE(doc.first(QStringLiteral("Field26"))->text, QStringLiteral("PROVISION DE DOCUMENTOS"));
        QCOMPARE(doc.first(QStringLiteral("Field27"))->text, QStringLiteral("05-Mar-2021"));
        QCOMPARE(doc.first(QStringLiteral("Numero"))->text, QStringLiteral("4521"));
        const auto head = doc.first(QStringLiteral("Label18"));
        // The column heading row sits 1260 below the top margin at the left margin, 270 high;
        // Label19 to Label24 share its styling.
        QCOMPARE(head->rect(), QRectF(720, 720 + 1260, 1530, 270));
        QVERIFY(head->font().bold);
        QCOMPARE(head->font().family, QStringLiteral("Arial Narrow"));
        QCOMPARE(head->font().size, 8.5);
        QCOMPARE((QStringList{doc.first(QStringLiteral("Label19"))->text, doc.first(QStringLiteral("Label21"))->text,
                              doc.first(QStringLiteral("Label23"))->text, doc.first(QStringLiteral("Label24"))->text}),
                 (QStringList{"Descripcion", "Centro de Costo", "Debe", "Haber"}));

        // The lines: code in the mask, amounts with two decimals, right-aligned.
        QCOMPARE(doc.textsOf(QStringLiteral("IdCuenta")),
                 (QStringList{"6-1-01-01-001", "6-1-01-01-002", "2-1-01-01-001"}));
        QCOMPARE(doc.textsOf(QStringLiteral("Field18")), (QStringList{"GASTO 1", "GASTO 2", "PROVEEDORES LOCALES"}));
        QCOMPARE(doc.textsOf(QStringLiteral("Field22")), (QStringList{"100.25", "100.25", "0.00"}));
        QCOMPARE(doc.textsOf(QStringLiteral("Field23")), (QStringList{"0.00", "0.00", "200.50"}));
        QVERIFY(doc.first(QStringLiteral("Field22"))->align & Qt::AlignRight);
        const auto lines = doc.findByName(QStringLiteral("IdCuenta"));
        // Detail lines step down by 270. The first one starts 1575 below the top margin, 315 below
        // the top of the heading row.
        QCOMPARE(lines[1]->rect().top() - lines[0]->rect().top(), 270.0);
        QCOMPARE(lines[0]->rect().top(), 720 + 1575.0);

        // Totals, notes and audit data once, after the last line.
        QCOMPARE(doc.textsOf(QStringLiteral("Field24")), QStringList{"200.50"});
        QCOMPARE(doc.textsOf(QStringLiteral("Field25")), QStringList{"200.50"});
        // The totals must start at or below the bottom of the last line, so they print once, after
        // the detail rather than beside it.
        QVERIFY(doc.first(QStringLiteral("Field24"))->rect().top() >= lines.back()->rect().bottom());
        QCOMPARE(doc.first(QStringLiteral("Label25"))->text, QStringLiteral("Detalle:"));
        QCOMPARE(doc.first(QStringLiteral("Field16"))->text, QStringLiteral("CONTRASEÑA 15 FACTURA A-1001"));
        QCOMPARE(doc.first(QStringLiteral("Field28"))->text, QStringLiteral("ana"));
        // Audit timestamps print with a twelve-hour clock and no seconds, and with no leading zero
        // on the hour: 14:07:09 is expected as "2:07 PM".
        QCOMPARE(doc.first(QStringLiteral("Field29"))->text, QStringLiteral("05-Mar-2021 2:07 PM"));
        QCOMPARE(doc.first(QStringLiteral("Field31"))->text, QStringLiteral("luis"));
        QCOMPARE(doc.first(QStringLiteral("Field30"))->text, QStringLiteral("06-Mar-2021 9:30 AM"));
        QCOMPARE(doc.first(QStringLiteral("Label26"))->text, QStringLiteral("Usuario Genera"));
        QCOMPARE(doc.first(QStringLiteral("Label29"))->text, QStringLiteral("Fecha Actualiza"));

        // The page box: "PAGINA:" over the page number and the total, split by a drawn slash.
        QCOMPARE(doc.first(QStringLiteral("Label17"))->text, QStringLiteral("PAGINA:"));
        QCOMPARE(doc.first(QStringLiteral("Field14"))->text, QStringLiteral("1"));
        QCOMPARE(doc.first(QStringLiteral("Field15"))->text, QStringLiteral("1"));
        const auto slash = doc.first(QStringLiteral("Line5"));
        QCOMPARE(slash->kind, ReportItem::Kind::Line);
        // The slash runs from (10710, 1260) up to (10890, 1080): it rises left to right inside the
        // page box, between the page number and the total.
        QCOMPARE(slash->line(), QLineF(720 + 9990, 720 + 540, 720 + 10170, 720 + 360));
        QCOMPARE(doc.first(QStringLiteral("Shape1"))->kind, ReportItem::Kind::Rect);
    }

    void partidaRowsAlternateWhiteAndSilver_data()
    {
        QTest::addColumn<int>("lines");
        QTest::newRow("three") << 3;
        QTest::newRow("four") << 4;
    }

    void partidaRowsAlternateWhiteAndSilver()
    {
        QFETCH(int, lines);
        arPartida rpt;
        const ReportDocument& doc = rpt.run(journalRows(lines));
        QStringList expected;
        // Even line indexes are white and odd ones silver; the four-line case also checks that the
        // pattern does not restart at the last line.
        for (int i = 0; i < lines; ++i) expected << (i % 2 == 0 ? "#ffffff" : "#c0c0c0");
        QCOMPARE(detailColors(doc), expected);
        // The report footer keeps its own white.
        for (const auto& f : doc.findByName(QStringLiteral("ReportFooter"))) QVERIFY(f->kind != ReportItem::Kind::Rect);
    }

    void partidaOverSeveralPages()
    {
        arPartida rpt;
        // Ninety lines at 270 each need 24300 units, more than the 14400 between the top and
        // bottom margins, so the entry must spill onto a second page. The lines total 89*10 =
        // 890.00 on each side.
        const ReportDocument& doc = rpt.run(journalRows(90, 10));
        QVERIFY(doc.pageCount() >= 2);
        const QString total = QString::number(doc.pageCount());
        QStringList numbers, totals;
        // Field15 must hold the final page count on every page, the first one included, while
        // Field14 counts 1, 2 and so on.
        for (int p = 1; p <= doc.pageCount(); ++p) {
            numbers << QString::number(p);
            totals << total;
        }
        QCOMPARE(doc.textsOf(QStringLiteral("Field14")), numbers);
        QCOMPARE(doc.textsOf(QStringLiteral("Field15")), totals);
        QCOMPARE(doc.textsOf(QStringLiteral("Label17")).size(), doc.pageCount());
        // The cast matches the size_t type of findByName's size(); Image1 must appear once per
        // page, like the rest of the page header.
        QCOMPARE(doc.findByName(QStringLiteral("Image1")).size(), size_t(doc.pageCount()));

        // The shading runs on across pages.
        const QStringList colors = detailColors(doc);
        QCOMPARE(colors.size(), 90);
        for (int i = 0; i < colors.size(); ++i)
            QCOMPARE(colors[i], QString::fromLatin1(i % 2 == 0 ? "#ffffff" : "#c0c0c0"));
        // The last Detail band lying on a page after the first confirms the shading checks above
        // really crossed a page break.
        QVERIFY(doc.findByName(QStringLiteral("Detail")).back().page > 0);

        // One set of totals, on the last page, with the sum of every line.
        QCOMPARE(doc.textsOf(QStringLiteral("Field24")), QStringList{"890.00"});
        QCOMPARE(doc.textsOf(QStringLiteral("Field25")), QStringList{"890.00"});
        QCOMPARE(pageOf(doc, QStringLiteral("Field24")), doc.pageCount() - 1);
        // Lines stay above the page footer.
        for (const auto& f : doc.findByName(QStringLiteral("IdCuenta")))
            QVERIFY(f->rect().bottom() <= 15840 - 720 - 615 + 0.5);
    }

    // ---------------------------------------------------------------- arMov_CxP

    void documentPage()
    {
        arMov_CxP rpt;
        rpt.control(QStringLiteral("NomCorp")).setText(ls().CompanyName);
        rpt.control(QStringLiteral("lUsuario")).setText(ls().CurrentUser);
        // The middle code, "113101", is shorter than the mask, so it shows how a short code is
        // printed. NomCorp and lUsuario are set by the test here; the mask is not set on any
        // control.
        const ReportDocument& doc = rpt.run(documentRows({"610101001", "113101", "210101001"}));
        QCOMPARE(doc.title, QStringLiteral("Ingreso de Documentos"));
        QCOMPARE(doc.pageCount(), 1);
        QCOMPARE(rpt.page.leftMargin, 720.0);
        QCOMPARE(rpt.page.bottomMargin, 720.0);

        QCOMPARE(doc.first(QStringLiteral("NomCorp"))->text, QStringLiteral("COMERCIAL KELO, S.A."));
        QVERIFY(doc.first(QStringLiteral("NomCorp"))->align & Qt::AlignHCenter);
        QCOMPARE(doc.first(QStringLiteral("lReporte"))->text, QStringLiteral("INGRESO DE DOCUMENTOS CUENTA POR PAGAR"));
        const QStringList captions{"Fecha:", "Documento:", "Número:", "Proveedor:", "Moneda:", "Valor:",
                                   "Fecha Vence:", "Usuario:", "Observaciones:", "Tipo Partida:", "Numero:",
                                   "Fecha:", "Numero Interno:"};
        // QVERIFY2 names the caption that findText could not find, so a failure says which one is
        // missing.
        for (const QString& c : captions) QVERIFY2(!doc.findText(c).empty(), qPrintable(c));
        QCOMPARE(doc.first(QStringLiteral("Field1"))->text, QStringLiteral("05-Mar-2021"));
        QCOMPARE(doc.first(QStringLiteral("Field2"))->text, QStringLiteral("FACTURA"));
        QCOMPARE(doc.first(QStringLiteral("Field3"))->text, QStringLiteral("A"));
        QCOMPARE(doc.first(QStringLiteral("Field4"))->text, QStringLiteral("1001"));
        QCOMPARE(doc.first(QStringLiteral("Field6"))->text, QStringLiteral("DISTRIBUIDORA EL SOL"));
        // Valor 1120 prints with a thousands separator and two decimals.
        QCOMPARE(doc.first(QStringLiteral("Field8"))->text, QStringLiteral("1,120.00"));
        QCOMPARE(doc.first(QStringLiteral("Field25"))->text, QStringLiteral("04-Apr-2021"));
        QCOMPARE(doc.first(QStringLiteral("Field10"))->text, QStringLiteral("Compra de papeleria"));
        QCOMPARE(doc.first(QStringLiteral("Field12"))->text, QStringLiteral("77"));
        QCOMPARE(doc.first(QStringLiteral("Field13"))->text, QStringLiteral("06-Mar-2021"));
        QCOMPARE(doc.first(QStringLiteral("Field14"))->text, QStringLiteral("4521"));
        QCOMPARE(doc.first(QStringLiteral("Label21"))->text,
                 QStringLiteral("** Datos de la Partida contable expresados en Moneda Local"));

        // Codes poured into the mask; a code shorter than the mask stops at its end.
        QCOMPARE(doc.textsOf(QStringLiteral("IdCuenta")), (QStringList{"6-1-01-01-001", "1-1-31-01", "2-1-01-01-001"}));
        QCOMPARE(doc.textsOf(QStringLiteral("Field18")), (QStringList{"112.00", "112.00", "224.00"}));
        const auto lines = doc.findByName(QStringLiteral("IdCuenta"));
        // The first detail line starts 90 right of the left margin and 4695 below the top margin,
        // below the document's header fields.
        QCOMPARE(lines[0]->rect().topLeft(), QPointF(720 + 90, 720 + 4695));
        QCOMPARE(lines[0]->font().size, 6.0);

        // The group footer once, after the last line, with the sums.
        QCOMPARE(doc.textsOf(QStringLiteral("Field23")), QStringList{"448.00"});
        QCOMPARE(doc.textsOf(QStringLiteral("Field24")), QStringList{"0.00"});
        QVERIFY(doc.first(QStringLiteral("Field23"))->font().bold);
        // The group footer is expected at least 165 below the top of the last line, not
        // overlapping it.
        QVERIFY(doc.first(QStringLiteral("Field23"))->rect().top() >= lines.back()->rect().top() + 165);

        // The footer: signature, report date, user and "PAGINA: n DE: m".
        QCOMPARE(doc.first(QStringLiteral("Label23"))->text, QStringLiteral("(f): REVISADO"));
        // REPORTDATE 2021-03-08T15:04:05 prints as the date, three spaces and a 24-hour time with
        // seconds.
        QCOMPARE(doc.first(QStringLiteral("Field21"))->text, QStringLiteral("08-Mar-2021   15:04:05"));
        QCOMPARE(doc.first(QStringLiteral("lUsuario"))->text, QStringLiteral("ana"));
        QCOMPARE(doc.first(QStringLiteral("lPagina"))->text, QStringLiteral("PAGINA:"));
        QCOMPARE(doc.first(QStringLiteral("Field20"))->text, QStringLiteral("1"));
        QCOMPARE(doc.first(QStringLiteral("lDe"))->text, QStringLiteral("DE:"));
        QCOMPARE(doc.first(QStringLiteral("Field22"))->text, QStringLiteral("1"));
        // The expected top reads as a 2130-high footer ending at the bottom margin: 15840 - 720 -
        // 2130 = 12990, and the page number sits 1710 into it, at 14700.
        QCOMPARE(doc.first(QStringLiteral("Field20"))->rect().top(), 15840 - 720 - 2130 + 1710.0);
    }

    void documentAccountCodes_data()
    {
        QTest::addColumn<QString>("mask");
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("printed");
        // A code longer than the mask prints "Error". A different mask places the dots its own
        // way. An empty company mask leaves the code unchanged.
        QTest::newRow("whole mask") << kMask << "110101001" << "1-1-01-01-001";
        QTest::newRow("longer than the mask") << kMask << "1101010012" << "Error";
        QTest::newRow("other mask") << "##.##.##" << "610203" << "61.02.03";
        QTest::newRow("no company mask") << "" << "610203" << "610203";
    }

    void documentAccountCodes()
    {
        QFETCH(QString, mask);
        QFETCH(QString, code);
        QFETCH(QString, printed);
        // The mask is changed after init and before rpt exists, and no control format is set; the
        // expected texts show that arMov_CxP takes the mask from ls() itself.
        ls().ContaFormatoCuentas = mask;
        arMov_CxP rpt;
        // Two rows with the same code make the last row, which is built differently, go through
        // the mask as well.
        const ReportDocument& doc = rpt.run(documentRows({code, code}));
        QCOMPARE(doc.textsOf(QStringLiteral("IdCuenta")), (QStringList{printed, printed}));
    }

    void documentOverSeveralPages()
    {
        QStringList accounts;
        for (int i = 0; i < 80; ++i) accounts << QStringLiteral("610101001");
        arMov_CxP rpt;
        const ReportDocument& doc = rpt.run(documentRows(accounts));
        QVERIFY(doc.pageCount() >= 2);
        QStringList numbers, totals;
        for (int p = 1; p <= doc.pageCount(); ++p) {
            numbers << QString::number(p);
            totals << QString::number(doc.pageCount());
        }
        QCOMPARE(doc.textsOf(QStringLiteral("Field20")), numbers);
        QCOMPARE(doc.textsOf(QStringLiteral("Field22")), totals);
        // lReporte is expected once per page, so the report header repeats on every page and not
        // only on the first.
        QCOMPARE(doc.textsOf(QStringLiteral("lReporte")).size(), doc.pageCount());
        QCOMPARE(doc.textsOf(QStringLiteral("Field23")), QStringList{"17,696.00"});
        QCOMPARE(pageOf(doc, QStringLiteral("Field23")), doc.pageCount() - 1);
    }

    // ---------------------------------------------------------------- printing

    void printCommands()
    {
        // Each command is compared by procedure name, @Opcion value and parameters; the journal id
        // and the payable id go in under different parameter names.
        QCOMPARE(test::sent(journalEntryCommand(4521)),
                 test::SentCall("zebGetContaDiario", "03", {{"IdDiario", 4521}}));
        QCOMPARE(test::sent(payableDocumentCommand(77)), test::SentCall("zebGetPagosCxP", "31", {{"IdCxP", 77}}));
    }

    void printsFromTheServer()
    {
        // The seeded entry 31 balances at 1000 + 120 = 1120. Its first line has sucursal '01' and
        // cost centre '02', which the journal prints as "01-02", and the other lines, with empty
        // values, print "". PagosCxPEnc 77 points back to entry 31 through IdDiario.
        CloseAll closeAll;
        test::TestCompany co;
        co.sql(QStringLiteral(R"(
            INSERT INTO Monedas (IdMoneda, Descripcion, Signo, Tasa, Local) VALUES ('Q', 'QUETZALES', 'Q', 1, 1);
            INSERT INTO ContaCuentas (IdCuenta, Cuenta, Nivel, Detalle) VALUES
                ('610101001', 'PAPELERIA Y UTILES', 5, 1), ('110301001', 'IVA POR COBRAR', 5, 1),
                ('210101001', 'PROVEEDORES LOCALES', 5, 1);
            INSERT INTO Proveedores (IdProveedor, Nombre, IdMoneda, CuentaPagos) VALUES
                ('P0001', 'DISTRIBUIDORA EL SOL', 'Q', '210101001');
            INSERT INTO DocumentosGastos (IdDocGasto, Descripcion, Impuesto) VALUES (1, 'FACTURA', 'S');
            INSERT INTO ContaDiario (IdDiario, IdTipoPartida, Numero, Fecha, Detalle, Origen, IdOrigen, IdUsuarioCrea,
                                     FechaCrea) VALUES
                (31, 'CP', 12, '2021-03-06 00:00:00', 'FACTURA A-1001', 'CXP', 77, 'ana', '2021-03-06 16:45:00');
            INSERT INTO ContaDiarioDet (IdDiario, Linea, IdCuenta, IdSucursal, IdCentroCosto, Debe, Haber) VALUES
                (31, 1, '610101001', '01', '02', 1000, 0), (31, 2, '110301001', '', '', 120, 0),
                (31, 3, '210101001', '', '', 0, 1120);
            INSERT INTO PagosCxPEnc (IdCxP, IdProveedor, IdDocGasto, IdMoneda, Serie, Numero, Fecha, Vence, Valor,
                                     Saldo, Observaciones, Estado, IdDiario, IdUsuarioCrea) VALUES
                (77, 'P0001', 1, 'Q', 'A', '1001', '2021-03-01 00:00:00', '2021-03-31 00:00:00', 1120, 1120,
                 'Papeleria de marzo', 'V', 31, 'ana');
        )"));
        // The mask and company name are set after loginAs, so these are the values ls() holds when
        // both prints run.
        co.loginAs(QStringLiteral("luis"));
        ls().ContaFormatoCuentas = QString::fromLatin1(kMask);
        ls().CompanyName = QStringLiteral("COMERCIAL KELO, S.A.");
        // Dialogs are recorded in dialogs.shown; the empty checks after each print show that
        // neither print reported an error.
        ScriptedDialogs dialogs;

        // QPointer becomes null if the preview is deleted, so QVERIFY(journal) also catches a
        // preview that closed itself.
        QPointer<ReportPreview> journal = ImprimirPartida(31);
        QVERIFY(journal);
        QVERIFY(dialogs.shown.isEmpty());
        QCOMPARE(journal->windowTitle(), QStringLiteral("Partida Contable"));
        QVERIFY(journal->isVisible());
        auto* partida = dynamic_cast<arPartida*>(journal->layout());
        QVERIFY(partida);
        QCOMPARE(test::sent(journalEntryCommand(31)), test::SentCall("zebGetContaDiario", "03", {{"IdDiario", 31}}));
        // The layout's data control must carry exactly the rendered command text and the login's
        // connection string, so the server does the read.
        QCOMPARE(partida->dcRepo.source, journalEntryCommand(31).render());
        QCOMPARE(partida->dcRepo.connectionString, ls().ConnectionString);
        const ReportDocument& jd = journal->document();
        QCOMPARE(jd.textsOf(QStringLiteral("IdCuenta")), (QStringList{"6-1-01-01-001", "1-1-03-01-001", "2-1-01-01-001"}));
        QCOMPARE(jd.textsOf(QStringLiteral("Field20")), (QStringList{"01-02", "", ""}));
        QCOMPARE(jd.textsOf(QStringLiteral("Field24")), QStringList{"1,120.00"});
        QCOMPARE(jd.textsOf(QStringLiteral("Field25")), QStringList{"1,120.00"});
        // Here Field26 comes from the server: the entry's type 'CP' is expected back as its name
        // "CUENTAS POR PAGAR".
        QCOMPARE(jd.first(QStringLiteral("Field26"))->text, QStringLiteral("CUENTAS POR PAGAR"));
        QCOMPARE(jd.first(QStringLiteral("Numero"))->text, QStringLiteral("12"));
        QCOMPARE(jd.first(QStringLiteral("Field16"))->text, QStringLiteral("FACTURA A-1001"));
        QCOMPARE(jd.first(QStringLiteral("NomCorp"))->text, QStringLiteral("COMERCIAL KELO, S.A."));
        QCOMPARE(jd.first(QStringLiteral("LogCorp"))->kind, ReportItem::Kind::Picture);

        QPointer<ReportPreview> document = PrintPayableDocument(77);
        QVERIFY(document);
        QVERIFY(dialogs.shown.isEmpty());
        QCOMPARE(document->windowTitle(), QStringLiteral("Ingreso de Documentos"));
        QCOMPARE(test::sent(payableDocumentCommand(77)), test::SentCall("zebGetPagosCxP", "31", {{"IdCxP", 77}}));
        QCOMPARE(document->layout()->dcRepo.source, payableDocumentCommand(77).render());
        const ReportDocument& dd = document->document();
        QCOMPARE(dd.first(QStringLiteral("Field2"))->text, QStringLiteral("FACTURA"));
        QCOMPARE(dd.first(QStringLiteral("Field6"))->text, QStringLiteral("DISTRIBUIDORA EL SOL"));
        QCOMPARE(dd.first(QStringLiteral("Field10"))->text, QStringLiteral("Papeleria de marzo"));
        // On the document, Field12 shows the journal entry's Numero (12) and Field14 its IdDiario
        // (31), matching the 4521 that documentRows puts in IdDiario.
        QCOMPARE(dd.first(QStringLiteral("Field12"))->text, QStringLiteral("12"));
        QCOMPARE(dd.first(QStringLiteral("Field14"))->text, QStringLiteral("31"));
        QCOMPARE(dd.textsOf(QStringLiteral("IdCuenta")), (QStringList{"6-1-01-01-001", "1-1-03-01-001", "2-1-01-01-001"}));
        QCOMPARE(dd.textsOf(QStringLiteral("Field23")), QStringList{"1,120.00"});
        // lUsuario shows the logged-in user, luis, and not ana, who created the document.
        QCOMPARE(dd.first(QStringLiteral("lUsuario"))->text, QStringLiteral("luis"));
        // Both previews stay open at once; the caller does not wait for them.
        QVERIFY(journal && journal->isVisible());
    }

    void aFailingReadAbandonsThePrint_data()
    {
        QTest::addColumn<bool>("journal");
        QTest::newRow("ImprimirPartida") << true;
        QTest::newRow("payable document") << false;
    }

    void aFailingReadAbandonsThePrint()
    {
        QFETCH(bool, journal);
        CloseAll closeAll;
        test::TestCompany co;
        ScriptedDialogs dialogs;
        // The company's database is gone.
        ls().ConnectionString = co.connectionString().replace(co.dbPath(), co.dir() + QStringLiteral("/no.db"));
        // Each print must return no preview and raise exactly one dialog, titled Error with a
        // non-empty message. The loop then checks that no ReportPreview is left visible among the
        // top-level widgets.
        QPointer<ReportPreview> preview = journal ? ImprimirPartida(1) : PrintPayableDocument(1);
        QVERIFY(!preview);
        QCOMPARE(dialogs.shown.size(), 1);
        QCOMPARE(dialogs.lastTitle(), QStringLiteral("Error"));
        QVERIFY(!dialogs.lastMessage().isEmpty());
        for (QWidget* w : QApplication::topLevelWidgets())
            QVERIFY(!(qobject_cast<ReportPreview*>(w) && w->isVisible()));
    }
};

KELO_TEST_MAIN(TestJournalLayouts)
#include "test_journal_layouts.moc"
