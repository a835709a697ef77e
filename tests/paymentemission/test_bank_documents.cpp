/*
 * Qt Test suite for the bank documents and the document look-up. It checks debit notes and
 * vouchers shown in a ReportPreview, cheque faces and vouchers captured by `Printers`, and the
 * frmCon_BancosCheques window's search, reprint and copy. Each test opens with `CloseAll`, a
 * TestCompany and `bankFixture`, then adds rows by SQL where a case needs them. Printed positions
 * are compared in centimetres from the printer's origin through `textAt`, which converts the
 * report's twips. Messages are read from `ScriptedDialogs` and sheets from `Printers.jobs`.
 */
#include "BankFixture.h"
#include "paymentemission/ChequePrint.h"
#include "paymentemission/PaymentEmissionWindows.h"
#include "paymentemission/arMovBanco.h"
#include "paymentemission/arNotaDebitoBan.h"
#include "paymentemission/frmCon_BancosCheques.h"
#include "platform/excel/Workbook.h"
#include "ChequePrinters.h"
#include "platform/reporting/DirectPrinter.h"
#include "platform/reporting/ReportPreview.h"
#include "platform/ui/UserDialogs.h"
#include "platform/ui/WindowRegistry.h"
#include "platform/widgets/ComboList.h"
#include "platform/widgets/FlexGrid.h"
#include "shell/MenuTable.h"
#include "shell/shared/DataAccess.h"
#include "support/SentCall.h"
#include "support/TestSpreadsheet.h"
#include "support/TestMain.h"
#include "support/Screen.h"
#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>

using namespace kelo;
using kelo::test::Printers;
using kelo::test::CloseAll;

namespace {

ReportPreview* openPreview()
{
    // Returns the first visible preview in top-level order, or nullptr. The null result is how a
    // test proves that nothing printed.
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* p = qobject_cast<ReportPreview*>(w); p && p->isVisible()) return p;
    return nullptr;
}

// Report coordinates are in twips, 1440 per inch, so 1440 twips comes back as 2.54 cm.
double cm(double twipsValue) { return twipsValue / twips::perCm; }

// The text item at a position in centimetres (printer origin), or nullptr.
const ReportItem* textAt(const ReportDocument& doc, int page, double x, double y)
{
    for (const ReportItem& it : doc.page(page).items)
        if (it.kind == ReportItem::Kind::Text && qAbs(cm(it.rect().x()) - x) < 0.001 && qAbs(cm(it.rect().y()) - y) < 0.001)
            return &it;
    return nullptr;
}

QString textAtPos(const ReportDocument& doc, int page, double x, double y)
{
    const ReportItem* it = textAt(doc, page, x, y);
    // A missing item yields a marker with the coordinates, so a failed QCOMPARE shows which
    // position was empty.
    return it ? it->text : QStringLiteral("<none at %1,%2>").arg(x).arg(y);
}

QPointer<frmCon_BancosCheques> openLookup()
{
    // The window is created by its registered name. A failed cast or a window that never becomes
    // active both give nullptr.
    auto* w = qobject_cast<frmCon_BancosCheques*>(WindowRegistry::create(QStringLiteral("frmCon_BancosCheques")));
    if (!w) return nullptr;
    if (!test::showActive(w)) return nullptr;
    return w;
}

} // namespace

class TestBankDocuments : public QObject {
    Q_OBJECT

private slots:
    // Registers the window classes so `WindowRegistry::create` and `OpenMenuScreen` can build
    // them.
    void initTestCase() { registerPaymentEmissionWindows(); }

    // The debit note prints the movement's data, one line per entry line and
    // the totals; the caller's title and account line stand in the heading.
    void debitNoteOfAMovement()
    {
        CloseAll closer;
        test::TestCompany co;
        test::bankFixture(co);
        // The command is built apart from printing so the server call it sends can be checked
        // first.
        const ExecText command = debitNoteCommand(7);
        QCOMPARE(test::sent(command), test::SentCall("zebGetBancosMovimientos", "11", {{"IdTabla", 7}}));
        ReportPreview* preview = PrintBankDebitNote(command, QStringLiteral("Transferencia Regular"),
                                                    QStringLiteral("BANCO UNO - 111 (Q)"));
        QVERIFY(preview);
        const ReportDocument& doc = preview->document();
        QCOMPARE(doc.pageCount(), 1);
        QCOMPARE(doc.textsOf(QStringLiteral("lTransaccion")), QStringList{QStringLiteral("Transferencia Regular")});
        QCOMPARE(doc.textsOf(QStringLiteral("lBancoCuenta")), QStringList{QStringLiteral("BANCO UNO - 111 (Q)")});
        QCOMPARE(doc.textsOf(QStringLiteral("lReporte")), QStringList{QStringLiteral("NOTA DE DEBITO BANCARIA POR:")});
        QCOMPARE(doc.textsOf(QStringLiteral("NomCorp")), QStringList{QStringLiteral("COMERCIAL KELO, S.A.")});
        QCOMPARE(doc.textsOf(QStringLiteral("Numero")), QStringList{QStringLiteral("1234")});
        QCOMPARE(doc.textsOf(QStringLiteral("IdInterno")), QStringList{QStringLiteral("3")});
        // The debit total is 1,500.25 plus a 10.00 commission, giving 1,510.25, which is also the
        // single credit line, so both sums read 1,510.25.
        QCOMPARE(doc.textsOf(QStringLiteral("fValor")), QStringList{QStringLiteral("1,500.25")});
        QCOMPARE(doc.textsOf(QStringLiteral("fNombreChequeCuenta")), QStringList{QStringLiteral("JUAN PEREZ")});
        QCOMPARE(doc.textsOf(QStringLiteral("fIdCuenta")),
                 QStringList({"2-1-01-01-001", "6-1-01-01-004", "1-1-01-02-001"}));
        QCOMPARE(doc.textsOf(QStringLiteral("fDebe")), QStringList({"1,500.25", "10.00", "0.00"}));
        QCOMPARE(doc.textsOf(QStringLiteral("fHaber")), QStringList({"0.00", "0.00", "1,510.25"}));
        QCOMPARE(doc.textsOf(QStringLiteral("sDebe")), QStringList{QStringLiteral("1,510.25")});
        QCOMPARE(doc.textsOf(QStringLiteral("sHaber")), QStringList{QStringLiteral("1,510.25")});
        QCOMPARE(doc.textsOf(QStringLiteral("lUsuario")), QStringList{QStringLiteral("ana")});
        // Letter paper, half-inch top margin, quarter-inch sides.
        QCOMPARE(doc.page(0).size, QSizeF(12240, 15840));
        // x is the 360-twip side margin plus 1440, and y is the 720-twip top margin plus 360.
        QCOMPARE(doc.first(QStringLiteral("lReporte"))->rect().topLeft(), QPointF(360 + 1440, 720 + 360));
    }

    // Lines that run over a page repeat the heading; the totals and the
    // signatures print once, on the last page.
    void debitNoteOverSeveralPages()
    {
        CloseAll closer;
        test::TestCompany co;
        test::bankFixture(co);
        co.sql(QStringLiteral(
            "WITH RECURSIVE n(i) AS (SELECT 4 UNION ALL SELECT i + 1 FROM n WHERE i < 80) "
            "INSERT INTO ContaDiarioDet (IdDiario, Linea, IdCuenta, Debe, Haber) SELECT 1, i, '610101004', 1, 0 FROM n;"
            "INSERT INTO ContaDiarioDet (IdDiario, Linea, IdCuenta, Debe, Haber) VALUES (1, 81, '110102001', 0, 77);"));
        ReportPreview* preview = PrintBankDebitNote(debitNoteCommand(7), QStringLiteral("Transferencia Electronica"),
                                                    QStringLiteral("X"));
        QVERIFY(preview);
        const ReportDocument& doc = preview->document();
        QVERIFY(doc.pageCount() >= 2);
        // One heading per page.
        QCOMPARE(int(doc.findByName(QStringLiteral("lReporte")).size()), doc.pageCount());
        QCOMPARE(int(doc.findByName(QStringLiteral("fIdCuenta")).size()), 81);
        const auto totals = doc.findByName(QStringLiteral("sDebe"));
        QCOMPARE(int(totals.size()), 1);
        // Pages are numbered from zero, so the last one is `pageCount() - 1`.
        QCOMPARE(totals.front().page, doc.pageCount() - 1);
        QCOMPARE(totals.front()->text, QStringLiteral("1,587.25"));
        // The page-count field shows the total number of pages.
        QCOMPARE(doc.textsOf(QStringLiteral("fPaginas")).first(), QString::number(doc.pageCount()));
        // The signature caption appears once in the whole document.
        QCOMPARE(int(doc.findText(QStringLiteral("Vo Bo Dirección:")).size()), 1);
    }

    // The voucher puts the account of a credit line a quarter inch to the
    // right of that of a debit line.
    void voucherOfAMovement()
    {
        CloseAll closer;
        test::TestCompany co;
        test::bankFixture(co);
        QCOMPARE(test::sent(bankVoucherCommand(8)), test::SentCall("zebGetBancosMovimientos", "14", {{"IdTabla", 8}}));
        ReportPreview* preview = PrintBankVoucher(8);
        QVERIFY(preview);
        const ReportDocument& doc = preview->document();
        QCOMPARE(doc.textsOf(QStringLiteral("Transaccion")), QStringList{QStringLiteral("TRANSFERENCIA ELECTRONICA")});
        QCOMPARE(doc.textsOf(QStringLiteral("Banco")), QStringList{QStringLiteral("BANCO UNO")});
        QCOMPARE(doc.textsOf(QStringLiteral("Cuenta")), QStringList{QStringLiteral("222")});
        // The NUMERO box shows what the transfer's debit note showed there: its internal number.
        QCOMPARE(doc.textsOf(QStringLiteral("Numero")), QStringList{QStringLiteral("1")});
        QCOMPARE(doc.textsOf(QStringLiteral("fIdUsuarioAplica")), QStringList{QStringLiteral("ana")});
        const auto debit = doc.findByName(QStringLiteral("fIdCuentaDebe"));
        const auto credit = doc.findByName(QStringLiteral("fIdCuentaHaber"));
        QCOMPARE(debit.front()->text, QStringLiteral("2-1-01-01-001"));
        QCOMPARE(credit.back()->text, QStringLiteral("1-1-01-02-002"));
        // A gap of 360 twips is a quarter inch.
        QCOMPARE(credit.back()->rect().x() - debit.front()->rect().x(), 360.0);
        QCOMPARE(doc.textsOf(QStringLiteral("sHaber")), QStringList{QStringLiteral("775.00")});
    }

    // Positions (centimetres from the printer's origin, offsets added) of
    // the face's texts in several layouts.
    void chequeFace_data()
    {
        QTest::addColumn<int>("layout");
        QTest::addColumn<QString>("text");
        QTest::addColumn<double>("x");
        QTest::addColumn<double>("y");
        // Shared expected texts for the layouts that print the amount in words and the long date.
        const QString words = QStringLiteral("***UN MIL QUINIENTOS CON 25/100***");
        const QString guate = QStringLiteral("Guatemala, 5 de Octubre de 2020");
        QTest::newRow("1 number") << 1 << "1234" << 16.2 << 1.2;
        QTest::newRow("1 date") << 1 << guate << 3.2 << 2.0;
        QTest::newRow("1 amount") << 1 << "1,500.25" << 16.2 << 2.0;
        QTest::newRow("1 payee") << 1 << "JUAN PEREZ" << 3.2 << 2.8;
        QTest::newRow("1 words") << 1 << words << 2.2 << 3.4;
        QTest::newRow("1 mark") << 1 << "NO NEGOCIABLE" << 0.7 << 4.2;
        QTest::newRow("3 amount") << 3 << "1,500.25" << 12.9 << 2.0;
        QTest::newRow("3 mark") << 3 << "NO NEGOCIABLE" << 5.7 << 1.0;
        QTest::newRow("6 amount") << 6 << "1,500.25" << 13.9 << 2.1;
        QTest::newRow("6 date") << 6 << guate << 4.7 << 2.1;
        QTest::newRow("7 date") << 7 << "San Pedro Sula, 05-10-2020" << 10.2 << 1.2;
        QTest::newRow("7 words") << 7 << words << 2.2 << 2.7;
        QTest::newRow("7 reference") << 7 << "No.: 1234 (7)" << 12.7 << 5.2;
        QTest::newRow("7 footer number") << 7 << "Numero: 1234" << 0.7 << 19.5;
        QTest::newRow("9 date") << 9 << "5 de Octubre de 2020" << 11.2 << 0.8;
        // The day is printed with a blank on each side.
        QTest::newRow("10 day") << 10 << " 5 " << 10.0 << 0.8;
        QTest::newRow("10 month") << 10 << "Octubre" << 11.4 << 0.8;
        QTest::newRow("10 year") << 10 << "2020" << 14.7 << 0.8;
        QTest::newRow("11 date") << 11 << "San Salvador, 5 de Octubre de 2020" << 3.7 << 1.2;
        QTest::newRow("12 payee") << 12 << "JUAN PEREZ" << 3.2 << 2.5;
        QTest::newRow("12 reference") << 12 << "7(ANA)" << 0.7 << 5.5;
    }
    void chequeFace()
    {
        QFETCH(int, layout);
        QFETCH(QString, text);
        QFETCH(double, x);
        QFETCH(double, y);
        CloseAll closer;
        test::TestCompany co;
        test::bankFixture(co);
        Printers printers;
        // The arguments are layout, movement 7 and 11, which chequePaper shows is the paper length
        // in inches for continuous forms. It returns true once the sheet is handled.
        QVERIFY(ChequePrint::print(layout, 7, 11, QStringLiteral("CHEQUES EPSON")));
        QCOMPARE(printers.sentTo(), QStringList{QStringLiteral("CHEQUES EPSON")});
        const ReportDocument& doc = printers.jobs.last().doc;
        // Coordinates count from the printer's origin, which is why the table's positions already
        // include the offsets.
        QVERIFY(doc.fromPrintableArea);
        QCOMPARE(textAtPos(doc, 0, x, y), text);
        const ReportItem* it = textAt(doc, 0, x, y);
        QVERIFY(it->font().bold);
        QCOMPARE(it->font().size, 10.0);
        // Only the non-negotiable mark uses the wide 6cpi face; every other face text uses 17cpi.
        QCOMPARE(it->font().family, text == QLatin1String("NO NEGOCIABLE") ? QStringLiteral("Draft 6cpi")
                                                                          : QStringLiteral("Draft 17cpi"));
    }

    // The voucher: reference, description, entry lines padded to 18
    // characters under Debe or Haber, the user and the server's date.
    void chequeVoucher()
    {
        CloseAll closer;
        test::TestCompany co;
        test::bankFixture(co);
        // 130 characters of observations test how the voucher wraps.
        co.sql(QStringLiteral("UPDATE BancosMovimientos SET Observaciones = '%1' WHERE IdMovBanco = 7")
                   .arg(QString(130, QLatin1Char('x'))));
        Printers printers;
        // A printer name with surrounding blanks still lets the voucher print.
        QVERIFY(ChequePrint::print(1, 7, 11, QStringLiteral("  CHEQUES EPSON ")));
        const ReportDocument& doc = printers.jobs.last().doc;
        QCOMPARE(textAtPos(doc, 0, 0.7, 5.5), QStringLiteral("7(ANA)"));
        // The first line holds 125 characters and the remaining 5 go 0.4 cm lower. Nothing follows
        // at 8.3.
        QCOMPARE(textAtPos(doc, 0, 0.7, 7.5), QString(125, QLatin1Char('x')));
        QCOMPARE(textAtPos(doc, 0, 0.7, 7.9), QString(5, QLatin1Char('x')));
        QVERIFY(!textAt(doc, 0, 0.7, 8.3));
        QCOMPARE(textAtPos(doc, 0, 0.7, 10.0), QStringLiteral("2-1-01-01-001"));
        QCOMPARE(textAtPos(doc, 0, 5.2, 10.0), QStringLiteral("PROVEEDORES LOCALES"));
        // Amounts are right-aligned in 18 characters: "1,500.25" is 8 characters after 10 blanks.
        QCOMPARE(textAtPos(doc, 0, 13.2, 10.0), QStringLiteral("          1,500.25"));
        QCOMPARE(textAtPos(doc, 0, 13.2, 10.4), QStringLiteral("             10.00"));
        // The credit total sits on the third line, under the Haber column at 16.2 cm.
        QCOMPARE(textAtPos(doc, 0, 16.2, 10.8), QStringLiteral("          1,510.25"));
        QCOMPARE(textAtPos(doc, 0, 4.0, 16.7), QStringLiteral("ana"));
        // The date comes from the server, so the test does not depend on the local clock.
        const QDate today = ServerDate().date();
        QCOMPARE(textAtPos(doc, 0, 12.2, 16.7), QString::number(today.day()));
        QCOMPARE(textAtPos(doc, 0, 13.2, 16.7), QString::number(today.month()));
        QCOMPARE(textAtPos(doc, 0, 14.0, 16.7), QString::number(today.year()));
        QCOMPARE(doc.pageCount(), 1);
    }

    // Continuous-form layouts set the paper to 8 inches by the series' length.
    void chequePaper_data()
    {
        QTest::addColumn<int>("layout");
        QTest::addColumn<bool>("ownPaper");
        QTest::newRow("1") << 1 << true;
        QTest::newRow("2") << 2 << true;
        QTest::newRow("12") << 12 << true;
        QTest::newRow("5") << 5 << false;
    }
    void chequePaper()
    {
        QFETCH(int, layout);
        QFETCH(bool, ownPaper);
        CloseAll closer;
        test::TestCompany co;
        test::bankFixture(co);
        Printers printers;
        QVERIFY(ChequePrint::print(layout, 7, 14, QStringLiteral("CHEQUES EPSON")));
        const QSizeF size = printers.jobs.last().doc.page(0).size;
        // 8 by 14 inches in twips, where 14 is the length passed to print.
        if (ownPaper)
            QCOMPARE(size, QSizeF(8 * 1440, 14 * 1440));
        else
            QVERIFY(size != QSizeF(8 * 1440, 14 * 1440));
    }

    // More entry lines than the voucher holds go on to a second sheet
    // instead of printing over the footer.
    void chequeVoucherContinues()
    {
        CloseAll closer;
        test::TestCompany co;
        test::bankFixture(co);
        co.sql(QStringLiteral(
            "WITH RECURSIVE n(i) AS (SELECT 4 UNION ALL SELECT i + 1 FROM n WHERE i < 20) "
            "INSERT INTO ContaDiarioDet (IdDiario, Linea, IdCuenta, Debe, Haber) SELECT 1, i, '610101004', 1, 0 FROM n;"));
        Printers printers;
        // Each layout has its own number of entry rows before the footer.
        QCOMPARE(ChequePrint::entryRoom(1), 17);
        QCOMPARE(ChequePrint::entryRoom(7), 21);
        QCOMPARE(ChequePrint::entryRoom(12), 26);
        QVERIFY(ChequePrint::print(1, 7, 11, QStringLiteral("CHEQUES EPSON")));
        const ReportDocument& doc = printers.jobs.last().doc;
        QCOMPARE(doc.pageCount(), 2);
        // 17 lines on the first sheet (the last at 10.0 + 16 x 0.4), 3 on the second.
        QVERIFY(textAt(doc, 0, 0.7, 16.4));
        QVERIFY(!textAt(doc, 0, 0.7, 16.8));
        QCOMPARE(textAtPos(doc, 1, 0.7, 5.5), QStringLiteral("7(ANA)"));
        // The second sheet repeats the heading and starts its 3 lines at 10.0, so the last is at
        // 10.8.
        QVERIFY(textAt(doc, 1, 0.7, 10.8));
        QVERIFY(!textAt(doc, 1, 0.7, 11.2));
        QCOMPARE(textAtPos(doc, 1, 4.0, 16.7), QStringLiteral("ana"));
        // Both sheets go out as one print job.
        QCOMPARE(printers.sentTo().size(), 1);
    }

    // A cheque printer that is not installed gets nothing: the sheet is saved
    // as a PDF file and the user is told where.
    void chequeWithoutItsPrinterGoesToAFile()
    {
        CloseAll closer;
        test::TestCompany co;
        test::bankFixture(co);
        Printers printers;
        ScriptedDialogs dialogs;
        QVERIFY(ChequePrint::print(3, 7, 11, QStringLiteral("CHEQUERA LASER")));
        QVERIFY(printers.sentTo().isEmpty());
        QCOMPARE(printers.savedFiles().size(), 1);
        // Native separators, because the message shows the path in the platform's form.
        const QString saved = QDir::toNativeSeparators(printers.savedFiles().front());
        QVERIFY(dialogs.lastMessage().contains(QStringLiteral("No se encontró la impresora \"CHEQUERA LASER\"")));
        QVERIFY(dialogs.lastMessage().contains(saved));
    }

    void chequeLayoutOutOfRange_data()
    {
        QTest::addColumn<int>("layout");
        // 0 and 13 sit just outside the accepted layouts. print returns false and nothing reaches
        // a printer.
        QTest::newRow("0") << 0;
        QTest::newRow("13") << 13;
    }
    void chequeLayoutOutOfRange()
    {
        QFETCH(int, layout);
        CloseAll closer;
        test::TestCompany co;
        test::bankFixture(co);
        Printers printers;
        ScriptedDialogs dialogs;
        QVERIFY(!ChequePrint::print(layout, 7, 11, QStringLiteral("CHEQUES EPSON")));
        QCOMPARE(dialogs.lastMessage(),
                 QStringLiteral("El formato de cheque %1 no existe; el cheque se registro pero no se imprimio.").arg(layout));
        QVERIFY(printers.sentTo().isEmpty());
    }

    void lookupOpensEmpty()
    {
        CloseAll closer;
        test::TestCompany co;
        test::bankFixture(co);
        // The look-up is opened through menu code BN00 with this widget as the caller.
        QWidget menu;
        QPointer<frmCon_BancosCheques> w =
            qobject_cast<frmCon_BancosCheques*>(OpenMenuScreen(QStringLiteral("BN00"), &menu));
        QVERIFY(w);
        QVERIFY(QTest::qWaitForWindowExposed(w));
        QCOMPARE(w->windowTitle(), QStringLiteral("Consulta de Documentos"));
        // The grid holds only its header, and no account is preselected.
        QCOMPARE(w->vsData->rows(), 1);
        QCOMPARE(w->IdBancoCuenta->rowCount(), 2);
        QCOMPARE(w->IdTipoTransaccion->rowCount(), 2);
        QVERIFY(w->IdBancoCuenta->tag().isEmpty());
        QCOMPARE(w->vsData->textMatrix(0, 8), QStringLiteral("A Nombre de:"));
        // Column 1 holds the movement id (7 in lookupRowShowsTheDocument) and is hidden.
        QVERIFY(w->vsData->colHidden(1));
    }

    void lookupNeedsATerm_data()
    {
        QTest::addColumn<QString>("name");
        QTest::newRow("empty") << QString();
        QTest::newRow("blanks") << QStringLiteral("   ");
    }
    void lookupNeedsATerm()
    {
        QFETCH(QString, name);
        CloseAll closer;
        test::TestCompany co;
        test::bankFixture(co);
        auto w = openLookup();
        QVERIFY(w);
        ScriptedDialogs dialogs;
        // Choosing an account does not take the place of a name or number.
        w->IdBancoCuenta->selectRow(0);
        w->Nombre->setText(name);
        QTest::mouseClick(w->btBuscar, Qt::LeftButton);
        QCOMPARE(dialogs.lastMessage(), QStringLiteral("Debe escribir un termino de busqueda"));
        QCOMPARE(dialogs.lastTitle(), QStringLiteral("Error"));
        QCOMPARE(w->vsData->rows(), 1);
    }

    void lookupSearches_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("number");
        QTest::addColumn<int>("account");   // row of the account list, -1 none
        QTest::addColumn<test::SentCall>("command");
        QTest::addColumn<QStringList>("numbers");
        QTest::newRow("number only")
            << QString() << "1234" << -1
            << test::SentCall("zebGetBancosMovimientos", "09", {{"Numero", "1234"}, {"Nombre", ""},
                                                                {"IdTipoTransaccion", 0}})
            << QStringList{"1234"};
        QTest::newRow("name with blanks")
            << " juan " << QString() << -1
            << test::SentCall("zebGetBancosMovimientos", "09", {{"Numero", "0"}, {"Nombre", " juan "},
                                                                {"IdTipoTransaccion", 0}})
            << QStringList{"1234"};
        QTest::newRow("supplier name")
            << "el sol" << QString() << -1
            << test::SentCall("zebGetBancosMovimientos", "09", {{"Numero", "0"}, {"Nombre", "el sol"},
                                                                {"IdTipoTransaccion", 0}})
            << QStringList{"998877", "1234"};
        // Row 1 of the account list is account id 2.
        QTest::newRow("within an account")
            << "el sol" << QString() << 1
            << test::SentCall("zebGetBancosMovimientos", "10",
                              {{"Numero", "0"}, {"Nombre", "el sol"}, {"IdBancoCuenta", 2}, {"IdTipoTransaccion", 0}})
            << QStringList{"998877"};
        // The twenty digits travel as a string, so no numeric conversion limits them.
        QTest::newRow("twenty digits")
            << QString() << "12345678901234567890" << -1
            << test::SentCall("zebGetBancosMovimientos", "09",
                              {{"Numero", "12345678901234567890"}, {"Nombre", ""}, {"IdTipoTransaccion", 0}})
            << QStringList{"12345678901234567890"};
        QTest::newRow("nothing found")
            << "nadie" << QString() << -1
            << test::SentCall("zebGetBancosMovimientos", "09", {{"Numero", "0"}, {"Nombre", "nadie"},
                                                                {"IdTipoTransaccion", 0}})
            << QStringList{};
    }
    void lookupSearches()
    {
        QFETCH(QString, name);
        QFETCH(QString, number);
        QFETCH(int, account);
        QFETCH(test::SentCall, command);
        QFETCH(QStringList, numbers);
        CloseAll closer;
        test::TestCompany co;
        test::bankFixture(co);
        // A debit note of a kind the user may not see, and a long bank number.
        co.sql(QStringLiteral(
            "INSERT INTO BancosMovimientos (IdMovBanco, IdBancoCuenta, IdTipoTransaccion, Numero, IdInterno, Fecha, IdProveedor,"
            " NombreChequeCuenta, IdMoneda, Valor, IdUsuarioAplica, FechaAplica) VALUES "
            " (9, 1, 5, '4455', 4, '2020-10-01', 'P0001', 'ADUANA', 'Q', 50, 'ana', '2020-10-01'),"
            " (10, 1, 2, '12345678901234567890', 5, '2020-09-01', NULL, 'OTRO', 'Q', 60, 'ana', '2020-09-01');"));
        auto w = openLookup();
        QVERIFY(w);
        ScriptedDialogs dialogs;
        if (account >= 0) w->IdBancoCuenta->selectRow(account);
        w->Nombre->setText(name);
        QTest::keyClicks(w->Numero, number);
        // The command is checked before the click, with the same inputs the search will use.
        QCOMPARE(test::sent(w->searchCommand()), command);
        QTest::mouseClick(w->btBuscar, Qt::LeftButton);
        QVERIFY(dialogs.shown.isEmpty());
        QStringList found;
        // Column 6 holds the document number. Reading starts at 1 to skip the header.
        for (int r = 1; r < w->vsData->rows(); ++r) found << w->vsData->textMatrix(r, 6);
        QCOMPARE(found, numbers);
    }

    void lookupRowShowsTheDocument()
    {
        CloseAll closer;
        test::TestCompany co;
        test::bankFixture(co);
        auto w = openLookup();
        QVERIFY(w);
        w->Numero->setText(QStringLiteral("1234"));
        w->Buscar();
        QCOMPARE(w->vsData->rows(), 2);
        const QStringList expected{"7",        "BANCO UNO",  "111",      "QUETZALES", "CHEQUE", "1234",
                                   "05-Oct-2020", "JUAN PEREZ", "1,500.25", "EMITIDO",   "Pago de la factura A-100"};
        // The visible and hidden columns 1 to 11 in order, with the date as dd-Mon-yyyy and the
        // amount with thousands separators.
        for (int c = 1; c <= 11; ++c) QCOMPARE(w->vsData->textMatrix(1, c), expected[c - 1]);
    }

    // Only digits go into the number; Enter there searches.
    void lookupNumberKeys()
    {
        CloseAll closer;
        test::TestCompany co;
        test::bankFixture(co);
        auto w = openLookup();
        QVERIFY(w);
        w->Numero->setFocus();
        // Letters, dash, dot and space are dropped and only the digits remain.
        QTest::keyClicks(w->Numero, QStringLiteral("12a-3.4 "));
        QCOMPARE(w->Numero->text(), QStringLiteral("1234"));
        QTest::keyClick(w->Numero, Qt::Key_Return);
        QCOMPARE(w->vsData->rows(), 2);
        QCOMPARE(w->vsData->textMatrix(1, 6), QStringLiteral("1234"));
    }

    void lookupReprintsTheVoucher()
    {
        CloseAll closer;
        test::TestCompany co;
        test::bankFixture(co);
        auto w = openLookup();
        QVERIFY(w);
        // Without a selected row nothing prints.
        QTest::mouseClick(w->cImprimir, Qt::LeftButton);
        QVERIFY(!openPreview());
        w->Nombre->setText(QStringLiteral("CTA 55"));
        w->Buscar();
        QCOMPARE(w->vsData->rows(), 2);
        w->vsData->setRow(1);
        QTest::mouseClick(w->cImprimir, Qt::LeftButton);
        ReportPreview* preview = openPreview();
        QVERIFY(preview);
        // The reprinted voucher boxes the same internal number that voucherOfAMovement showed.
        QCOMPARE(preview->document().textsOf(QStringLiteral("Numero")), QStringList{QStringLiteral("1")});
    }

    // A debit and its reprint show the same number in their NUMERO box: the
    // internal number of a debit note, the cheque's own number of a cheque.
    void aReprintShowsTheNumberTheOriginalShowed_data()
    {
        QTest::addColumn<qint64>("movement");
        QTest::addColumn<QString>("boxed");
        QTest::newRow("transfer") << qint64(8) << "1";
        QTest::newRow("customs duty") << qint64(9) << "4";
        QTest::newRow("cheque") << qint64(7) << "1234";
    }
    void aReprintShowsTheNumberTheOriginalShowed()
    {
        QFETCH(qint64, movement);
        QFETCH(QString, boxed);
        CloseAll closer;
        test::TestCompany co;
        test::bankFixture(co);
        // Movement 9 is recreated here as a customs debit note of type 5 with origin 'I' and
        // internal number 4.
        co.sql(QStringLiteral(
            "INSERT INTO BancosMovimientos (IdMovBanco, IdBancoCuenta, IdTipoTransaccion, Numero, IdInterno, Firma, Fecha,"
            " NombreChequeCuenta, IdMoneda, Valor, IdOrigen, IdUsuarioAplica, FechaAplica) VALUES "
            " (9, 1, 5, '2026121401', 4, 'ANA', '2020-10-07', 'ADUANA', 'Q', 50, 'I', 'ana', '2020-10-07')"));
        QString original;
        // For a cheque, the original counts as showing 1234 only if layout 7's reference line
        // carries it.
        if (movement == 7) {
            Printers printers;
            QVERIFY(ChequePrint::print(7, movement, 11, QStringLiteral("CHEQUES EPSON")));
            original = printers.jobs.last().doc.findText(QStringLiteral("No.: 1234 (7)")).empty() ? QString()
                                                                                                     : QStringLiteral("1234");
        } else {
            // Movement 9 prints through the customs debit note and movement 8 through the bank
            // debit note. Each boxes its internal number in IdInterno.
            ReportPreview* note = movement == 9 ? PrintCustomsDebitNote(movement, QStringLiteral("X"), QStringLiteral("Y"))
                                                : PrintBankDebitNote(debitNoteCommand(movement), QStringLiteral("X"),
                                                                     QStringLiteral("Y"));
            QVERIFY(note);
            QCOMPARE(note->document().textsOf(QStringLiteral("Numero")).size(), 1);
            original = note->document().textsOf(QStringLiteral("IdInterno")).value(0);
            note->close();
        }
        QCOMPARE(original, boxed);
        // Type 5 is granted to ana only now, so the look-up can find the customs note.
        co.sql(QStringLiteral("INSERT INTO BancosTransaccionesUsuarios (IdTipoTransaccion, IdUsuario) VALUES (5, 'ana')"));
        auto w = openLookup();
        QVERIFY(w);
        // Searches by the number stored on the movement, so each row finds exactly its own
        // document.
        QTest::keyClicks(w->Numero, co.scalar(QStringLiteral("SELECT Numero FROM BancosMovimientos WHERE IdMovBanco = %1")
                                                  .arg(movement)));
        w->Buscar();
        QCOMPARE(w->vsData->rows(), 2);
        w->vsData->setRow(1);
        QTest::mouseClick(w->cImprimir, Qt::LeftButton);
        ReportPreview* reprint = openPreview();
        QVERIFY(reprint);
        QCOMPARE(reprint->document().textsOf(QStringLiteral("Numero")), QStringList{boxed});
    }

    // The look-up prints the voucher only: its buttons are search, print,
    // copy and leave.
    void lookupButtons()
    {
        CloseAll closer;
        test::TestCompany co;
        test::bankFixture(co);
        auto w = openLookup();
        QVERIFY(w);
        QStringList captions;
        // The captions are collected in child order and must be exactly these four.
        for (QPushButton* b : w->findChildren<QPushButton*>()) captions << b->text();
        QCOMPARE(captions, (QStringList{"Buscar", "Imprimir", "Generar", "Salir"}));
        QCOMPARE(w->cImprimir->text(), QStringLiteral("Imprimir"));
    }

    void lookupCopiesToAWorkbook()
    {
        CloseAll closer;
        test::TestCompany co;
        test::bankFixture(co);
        test::TestSpreadsheet desktop;
        // A reference to the desktop stub's list, so later checks see every workbook opened since.
        const QStringList& opened = desktop.opened;
        auto w = openLookup();
        QVERIFY(w);
        // An empty list gives the header row alone.
        QTest::mouseClick(w->cGenerar, Qt::LeftButton);
        QCOMPARE(opened.size(), 1);
        QCOMPARE(QApplication::clipboard()->text().trimmed(),
                 QStringLiteral("Banco\tCuenta\tMoneda\tTransaccion\tNumero\tFecha\tA Nombre de:\tValor\tEstado\tObservaciones"));
        w->Nombre->setText(QStringLiteral("JUAN"));
        w->Buscar();
        QTest::mouseClick(w->cGenerar, Qt::LeftButton);
        QCOMPARE(opened.size(), 2);
        // After the search, the clipboard holds the found cheque's fields tab-separated, and a
        // second workbook is opened.
        QVERIFY(QApplication::clipboard()->text().contains(QStringLiteral("BANCO UNO\t111\tQUETZALES\tCHEQUE\t1234")));
    }
};

// The moc output is included because the Q_OBJECT class is defined in this .cpp file.
KELO_TEST_MAIN(TestBankDocuments)
#include "test_bank_documents.moc"
