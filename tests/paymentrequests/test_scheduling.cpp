#include "masterdata/MasterDataWindows.h"
#include "masterdata/zConsultas.h"
#include "paymentrequests/Fixture.h"
#include "paymentrequests/PaymentRequestsWindows.h"
#include "paymentrequests/frmMov_ProgramacionPagos.h"
#include "platform/reporting/ReportLayout.h"
#include "platform/reporting/ReportPreview.h"
#include "platform/ui/UserDialogs.h"
#include "platform/widgets/ComboList.h"
#include "platform/widgets/FlexGrid.h"
#include "platform/widgets/ListView.h"
#include "reports/ReportsWindows.h"
#include "reports/frmRep_CxP.h"
#include "shell/shared/DataAccess.h"
#include "shell/shared/TextHelpers.h"
#include "shell/MenuTable.h"
#include "shell/ShellWindows.h"
#include "shell/shared/LoginState.h"
#include "support/TestPrinters.h"
#include "support/TestMain.h"
#include "support/Screen.h"
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>

using namespace kelo;

namespace {

using kelo::test::CloseAll;
using kelo::test::column;
using kelo::test::typeCell;
using Prog = frmMov_ProgramacionPagos;

QPointer<Prog> openScreen(QWidget* menu)
{
    QPointer<Prog> w = qobject_cast<Prog*>(OpenMenuScreen(QStringLiteral("AM04"), menu));
    if (!w || !QTest::qWaitForWindowActive(w)) return nullptr;
    return w;
}

void chooseCurrency(Prog* w, const QString& id)
{
    for (int r = 0; r < w->IdMoneda->rowCount(); ++r)
        if (w->IdMoneda->columnText(r, 1) == id) w->IdMoneda->selectRow(r);
}

int rowOf(FlexGrid* g, const QString& id)
{
    for (int r = 1; r < g->rows(); ++r)
        if (g->textMatrix(r, Prog::ColId) == id) return r;
    return -1;
}

void clickBox(FlexGrid* g, int row, int col)
{
    g->showCell(row, col);
    // The box sits at the left of the cell.
    const QRect cell = g->cellRect(row, col);
    const QPoint p(cell.left() + 10, cell.center().y());
    QTest::mousePress(g->viewport(), Qt::LeftButton, {}, p);
    QTest::mouseRelease(g->viewport(), Qt::LeftButton, {}, p);
}

QString stored(test::TestCompany& co, int id)
{
    return co.scalar(QStringLiteral("SELECT coalesce(max(Cantidad), 'none') FROM PagosCxPProgramacion WHERE IdCxP = ?"),
                     {Value::number(id)});
}

ReportPreview* openPreview()
{
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* p = qobject_cast<ReportPreview*>(w); p && p->isVisible()) return p;
    return nullptr;
}

QString checks(FlexGrid* g, int row)
{
    auto mark = [&](int c) { return g->cellChecked(row, c) == FlexGrid::Checked ? QStringLiteral("x") : QStringLiteral("-"); };
    return mark(Prog::ColParcial) + mark(Prog::ColTotal);
}

} // namespace

class TestScheduling : public QObject {
    Q_OBJECT

    // The previews print without a dialog.
    test::TestPrinters m_printers{QStringList()};

private slots:
    void initTestCase()
    {
        registerShellWindows();
        registerMasterDataWindows();
        registerPaymentRequestsWindows();
    }

    void opensEmptyAndAsksForACurrency()
    {
        CloseAll closer;
        ScriptedDialogs dialogs;
        test::TestCompany co;
        test::seedPaymentRequests(co);
        QWidget menu;
        auto w = openScreen(&menu);
        QVERIFY(w);
        QCOMPARE(w->windowTitle(), QStringLiteral("Programacion de Pagos"));
        QVERIFY(w->isMaximized());
        QCOMPARE(w->Tipo->currentText(), QStringLiteral("Local"));
        QCOMPARE(w->Tipo->tag(), QStringLiteral("L"));
        QCOMPARE(w->IdMoneda->tag(), QString());
        QCOMPARE(w->IdMoneda->rowCount(), 2);
        QCOMPARE(w->vsData->rows(), 1);
        QCOMPARE(w->vsData->textMatrix(0, Prog::ColPor), QStringLiteral("Monto a Pagar (%)"));
        QTest::mouseClick(w->cAceptar, Qt::LeftButton);
        QTest::mouseClick(w->cImprimir, Qt::LeftButton);
        QCOMPARE(dialogs.messages(), (QStringList{"Seleccione una Moneda", "Seleccione una Moneda"}));
        QCOMPARE(int(dialogs.shown.first().icon), int(UserDialogs::Icon::None));
        QVERIFY(!openPreview());
    }

    void loadsBlocksAndTotals()
    {
        CloseAll closer;
        ScriptedDialogs dialogs;
        test::TestCompany co;
        test::seedPaymentRequests(co);
        QWidget menu;
        auto w = openScreen(&menu);
        QVERIFY(w);
        chooseCurrency(w, QStringLiteral("Q"));
        QTest::mouseClick(w->cAceptar, Qt::LeftButton);
        FlexGrid* g = w->vsData;
        QCOMPARE(column(g, Prog::ColFactura),
                 (QStringList{"P1 - DISTRIBUIDORA EL SOL", "A-12", "A-11", "Sub Total Proveedor: ", "",
                              "P2 - SERVICIOS GENERALES", "15", "14", "13", "Total Proveedor: ", "", "Total General: "}));
        QCOMPARE(column(g, Prog::ColId),
                 (QStringList{"0", "12", "11", "", "", "0", "15", "14", "13", "", "", ""}));
        QCOMPARE(g->textMatrix(4, Prog::ColSaldo), QStringLiteral("1,500.00"));
        QCOMPARE(g->textMatrix(4, Prog::ColD0), QStringLiteral("1,000.00"));
        QCOMPARE(g->textMatrix(4, Prog::ColD30), QStringLiteral("500.00"));
        QCOMPARE(g->textMatrix(10, Prog::ColSaldo), QStringLiteral("1,140.50"));
        QCOMPARE(g->textMatrix(12, Prog::ColSaldo), QStringLiteral("2,640.50"));
        QCOMPARE(g->textMatrix(12, Prog::ColDMas), QStringLiteral("90.00"));
        QCOMPARE(g->textMatrix(12, Prog::ColPor), QString());
        QCOMPARE(g->cellBackColor(1, 2), FlexGrid::vbColor(0xC0FFFF));
        QCOMPARE(g->cellBackColor(12, 5), FlexGrid::vbColor(0xFFC0C0));
        QVERIFY(g->cellBold(4, 7));
        QCOMPARE(checks(g, rowOf(g, QStringLiteral("11"))), QStringLiteral("--"));
        QCOMPARE(checks(g, rowOf(g, QStringLiteral("12"))), QStringLiteral("-x"));
        QCOMPARE(checks(g, rowOf(g, QStringLiteral("13"))), QStringLiteral("x-"));
        QCOMPARE(g->textMatrix(rowOf(g, QStringLiteral("13")), Prog::ColPor), QStringLiteral("25.00"));
        QCOMPARE(w->CPSaldo->text(), QStringLiteral("2,640.50"));
        QCOMPARE(w->Programado->text(), QStringLiteral("700.00"));

        // One supplier: its block ends in "Total Proveedor: ".
        w->IdProveedor->setText(QStringLiteral("P2"));
        QTest::mouseClick(w->cAceptar, Qt::LeftButton);
        QCOMPARE(column(g, Prog::ColFactura),
                 (QStringList{"P2 - SERVICIOS GENERALES", "15", "14", "13", "Total Proveedor: ", "", "Total General: "}));
        // Nothing open: the header row and zero totals.
        w->IdProveedor->setText(QStringLiteral("P9"));
        QTest::mouseClick(w->cAceptar, Qt::LeftButton);
        QCOMPARE(g->rows(), 1);
        QCOMPARE(w->CPSaldo->text(), QStringLiteral("0.00"));
        QCOMPARE(w->Programado->text(), QStringLiteral("0.00"));
        QVERIFY(dialogs.shown.isEmpty());
    }

    void supplierLookUp()
    {
        CloseAll closer;
        test::TestCompany co;
        test::seedPaymentRequests(co);
        QWidget menu;
        auto w = openScreen(&menu);
        QVERIFY(w);
        w->IdProveedor->setFocus();
        QTest::keyClick(w->IdProveedor, Qt::Key_F1);
        QPointer<zConsultas> look;
        for (QWidget* t : QApplication::topLevelWidgets())
            if (auto* z = qobject_cast<zConsultas*>(t); z && z->isVisible()) look = z;
        QVERIFY(look);
        QVERIFY(!w->isEnabled());
        QTest::keyClicks(look->Consulta, QStringLiteral("global"));
        QTest::keyClick(look->Consulta, Qt::Key_Return);
        QTRY_COMPARE(look->lvData->rowCount(), 1);
        QTest::keyClick(look->Consulta, Qt::Key_Down);
        QTest::keyClick(look->lvData, Qt::Key_Return);
        QTRY_VERIFY(!look);
        QCOMPARE(w->IdProveedor->text(), QStringLiteral("P3"));
        QVERIFY(w->isEnabled());
        // Nothing loads until "Aceptar".
        QCOMPARE(w->vsData->rows(), 1);
    }

    void edits_data()
    {
        QTest::addColumn<int>("id");
        QTest::addColumn<int>("col");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("percent");
        QTest::addColumn<QString>("amount");
        QTest::addColumn<QString>("marks");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("programado");
        const int pct = Prog::ColPor;
        const int amt = Prog::ColProgramado;
        QTest::newRow("a quarter") << 11 << pct << "25" << "25.00" << "250.00" << "x-" << "" << "250" << "950.00";
        QTest::newRow("a hundred percent") << 11 << pct << "100" << "100.00" << "1,000.00" << "-x" << "" << "1000"
                                           << "1,700.00";
        // A percentage above 100, or a text that is no number, brings back the earlier value without a message.
        QTest::newRow("above a hundred") << 11 << pct << "150" << "0.00" << "0.00" << "--" << "" << "none" << "700.00";
        QTest::newRow("letters as percent") << 13 << pct << "abc" << "25.00" << "200.00" << "x-" << "" << "200"
                                            << "700.00";
        QTest::newRow("two points as percent") << 13 << pct << "1.2.3" << "25.00" << "200.00" << "x-" << "" << "200"
                                               << "700.00";
        // A sign is refused as typed, with its message; the row stays.
        QTest::newRow("negative percent") << 11 << pct << "-10" << "0.00" << "0.00" << "--"
                                          << "El valor \"-\" no puede ser negativo." << "none" << "700.00";
        QTest::newRow("an amount") << 11 << amt << "400" << "40.00" << "400.00" << "x-" << "" << "400" << "1,100.00";
        QTest::newRow("amount with separators") << 14 << amt << "250.50" << "100.00" << "250.50" << "-x" << ""
                                                << "250.5" << "950.50";
        QTest::newRow("above the balance") << 11 << amt << "1,000.01" << "100.00" << "1,000.00" << "-x" << ""
                                           << "1000" << "1,700.00";
        QTest::newRow("far above a part") << 14 << amt << "9999" << "100.00" << "250.50" << "-x" << "" << "250.5"
                                          << "950.50";
        QTest::newRow("negative amount") << 13 << amt << "-5" << "25.00" << "200.00" << "x-"
                                         << "El valor \"-\" no puede ser negativo." << "200" << "700.00";
        QTest::newRow("letters as amount") << 13 << amt << "xyz" << "25.00" << "200.00" << "x-" << "" << "200"
                                           << "700.00";
        QTest::newRow("half an exponent") << 13 << amt << "1e" << "25.00" << "200.00" << "x-" << "" << "200"
                                          << "700.00";
        QTest::newRow("bad grouping") << 13 << amt << "1,00" << "25.00" << "200.00" << "x-" << "" << "200"
                                      << "700.00";
        // A third decimal is taken and rounded to the cent, half away from zero.
        QTest::newRow("more decimals") << 13 << amt << "0.005" << "0.00" << "0.01" << "x-" << "" << "0.01"
                                       << "500.01";
        QTest::newRow("a half cent below in binary") << 13 << amt << "1.005" << "0.13" << "1.01" << "x-" << ""
                                                     << "1.01" << "501.01";
        QTest::newRow("percent, more decimals") << 13 << pct << "0.005" << "0.01" << "0.04" << "x-" << "" << "0.04"
                                                << "500.04";
        QTest::newRow("zero amount") << 13 << amt << "0" << "0.00" << "0.00" << "--" << "" << "0" << "500.00";
    }

    void edits()
    {
        QFETCH(int, id);
        QFETCH(int, col);
        QFETCH(QString, typed);
        QFETCH(QString, percent);
        QFETCH(QString, amount);
        QFETCH(QString, marks);
        QFETCH(QString, message);
        QFETCH(QString, stored);
        QFETCH(QString, programado);
        CloseAll closer;
        ScriptedDialogs dialogs;
        test::TestCompany co;
        test::seedPaymentRequests(co);
        QWidget menu;
        auto w = openScreen(&menu);
        QVERIFY(w);
        chooseCurrency(w, QStringLiteral("Q"));
        QTest::mouseClick(w->cAceptar, Qt::LeftButton);
        FlexGrid* g = w->vsData;
        const int r = rowOf(g, QString::number(id));
        typeCell(g, r, col, typed);
        QCOMPARE(g->textMatrix(r, Prog::ColPor), percent);
        QCOMPARE(g->textMatrix(r, Prog::ColProgramado), amount);
        QCOMPARE(checks(g, r), marks);
        QCOMPARE(dialogs.messages(), message.isEmpty() ? QStringList() : QStringList{message});
        QCOMPARE(::stored(co, id), stored);
        QCOMPARE(w->Programado->text(), programado);
    }

    // A refusal while an amount is typed, answered in a real message box: the
    // screen lives on, the row stays, nothing is sent, and the grid edits on.
    void refusalAnsweredInAMessageBox_data()
    {
        QTest::addColumn<int>("col");
        QTest::addColumn<QString>("keys");
        QTest::addColumn<QString>("message");
        QTest::newRow("amount, sign") << int(Prog::ColProgramado) << "-" << "El valor \"-\" no puede ser negativo.";
        QTest::newRow("percent, sign") << int(Prog::ColPor) << "-" << "El valor \"-\" no puede ser negativo.";
    }

    void refusalAnsweredInAMessageBox()
    {
        QFETCH(int, col);
        QFETCH(QString, keys);
        QFETCH(QString, message);
        CloseAll closer;
        test::TestCompany co;
        test::seedPaymentRequests(co);
        test::MessageBoxAnswerer answerer;
        QWidget menu;
        auto w = openScreen(&menu);
        QVERIFY(w);
        chooseCurrency(w, QStringLiteral("Q"));
        QTest::mouseClick(w->cAceptar, Qt::LeftButton);
        FlexGrid* g = w->vsData;
        const int r = rowOf(g, QStringLiteral("13"));
        g->setFocus();
        g->setRow(r);
        g->setCol(col);
        g->showCell(r, col);
        QTest::keyClick(w->windowHandle(), Qt::Key_F2);
        QLineEdit* ed = test::cellEditor(g);
        QVERIFY(ed);
        ed->selectAll();
        test::typeToWindow(w, keys);
        QTRY_VERIFY(!QApplication::activeModalWidget());
        QCOMPARE(answerer.texts, QStringList{message});
        QTRY_VERIFY(!g->isEditing());
        QVERIFY(w);
        QCOMPARE(g->textMatrix(r, Prog::ColPor), QStringLiteral("25.00"));
        QCOMPARE(g->textMatrix(r, Prog::ColProgramado), QStringLiteral("200.00"));
        QCOMPARE(checks(g, r), QStringLiteral("x-"));
        QCOMPARE(stored(co, 13), QStringLiteral("200"));
        QCOMPARE(w->Programado->text(), QStringLiteral("700.00"));
        typeCell(g, r, Prog::ColProgramado, QStringLiteral("100"));
        QCOMPARE(stored(co, 13), QStringLiteral("100"));
        QCOMPARE(w->Programado->text(), QStringLiteral("600.00"));
    }

    // A third decimal typed with real keys into the cell's editor is no
    // refusal: no message box, the cell rounds it to the cent and that is sent.
    void thirdDecimalIsRoundedAsTyped_data()
    {
        QTest::addColumn<int>("col");
        QTest::addColumn<QString>("keys");
        QTest::addColumn<QString>("percent");
        QTest::addColumn<QString>("amount");
        QTest::addColumn<QString>("stored");
        QTest::newRow("amount") << int(Prog::ColProgramado) << "0.005" << "0.00" << "0.01" << "0.01";
        QTest::newRow("amount, rounded down") << int(Prog::ColProgramado) << "12.344" << "1.54" << "12.34" << "12.34";
        QTest::newRow("percent") << int(Prog::ColPor) << "12.345" << "12.35" << "98.76" << "98.76";
    }

    void thirdDecimalIsRoundedAsTyped()
    {
        QFETCH(int, col);
        QFETCH(QString, keys);
        QFETCH(QString, percent);
        QFETCH(QString, amount);
        QFETCH(QString, stored);
        CloseAll closer;
        test::TestCompany co;
        test::seedPaymentRequests(co);
        test::MessageBoxAnswerer answerer;
        QWidget menu;
        auto w = openScreen(&menu);
        QVERIFY(w);
        chooseCurrency(w, QStringLiteral("Q"));
        QTest::mouseClick(w->cAceptar, Qt::LeftButton);
        FlexGrid* g = w->vsData;
        const int r = rowOf(g, QStringLiteral("13"));
        g->setFocus();
        g->setRow(r);
        g->setCol(col);
        g->showCell(r, col);
        QTest::keyClick(w->windowHandle(), Qt::Key_F2);
        QLineEdit* ed = test::cellEditor(g);
        QVERIFY(ed);
        ed->selectAll();
        test::typeToWindow(w, keys);
        QCOMPARE(ed->text(), keys);
        test::typeToWindow(w, QStringLiteral("\n"));
        QTRY_VERIFY(!g->isEditing());
        QVERIFY(answerer.texts.isEmpty());
        QCOMPARE(g->textMatrix(r, Prog::ColPor), percent);
        QCOMPARE(g->textMatrix(r, Prog::ColProgramado), amount);
        QCOMPARE(checks(g, r), QStringLiteral("x-"));
        QCOMPARE(::stored(co, 13), stored);
        QCOMPARE(w->Programado->text(), FormatAmount(500 + ValNoCommas(amount)));
    }

    void totalBox()
    {
        CloseAll closer;
        ScriptedDialogs dialogs;
        test::TestCompany co;
        test::seedPaymentRequests(co);
        QWidget menu;
        auto w = openScreen(&menu);
        QVERIFY(w);
        chooseCurrency(w, QStringLiteral("Q"));
        QTest::mouseClick(w->cAceptar, Qt::LeftButton);
        FlexGrid* g = w->vsData;
        const int r13 = rowOf(g, QStringLiteral("13"));
        clickBox(g, r13, Prog::ColTotal);
        QCOMPARE(g->textMatrix(r13, Prog::ColProgramado), QStringLiteral("800.00"));
        QCOMPARE(g->textMatrix(r13, Prog::ColPor), QStringLiteral("100.00"));
        QCOMPARE(checks(g, r13), QStringLiteral("-x"));
        QCOMPARE(stored(co, 13), QStringLiteral("800"));
        QCOMPARE(w->Programado->text(), QStringLiteral("1,300.00"));
        const int r12 = rowOf(g, QStringLiteral("12"));
        clickBox(g, r12, Prog::ColTotal);
        QCOMPARE(g->textMatrix(r12, Prog::ColProgramado), QStringLiteral("0.00"));
        QCOMPARE(checks(g, r12), QStringLiteral("--"));
        QCOMPARE(stored(co, 12), QStringLiteral("0"));
        QCOMPARE(w->Programado->text(), QStringLiteral("800.00"));
        // "Parcial" and the other rows do not edit.
        clickBox(g, r13, Prog::ColParcial);
        QCOMPARE(checks(g, r13), QStringLiteral("-x"));
        g->setRow(4);
        g->setCol(Prog::ColProgramado);
        QTest::keyClick(g, Qt::Key_F2);
        QVERIFY(!g->isEditing());
        // The subtotal row holds no scheduled amount and takes no edit.
        QCOMPARE(g->textMatrix(4, Prog::ColProgramado), QString());
        g->setRow(rowOf(g, QStringLiteral("11")));
        g->setCol(Prog::ColSaldo);
        QTest::keyClick(g, Qt::Key_F2);
        QVERIFY(!g->isEditing());
        QVERIFY(dialogs.shown.isEmpty());
    }

    void serverRefusesMoreThanTheBalance()
    {
        CloseAll closer;
        ScriptedDialogs dialogs;
        test::TestCompany co;
        test::seedPaymentRequests(co);
        QWidget menu;
        auto w = openScreen(&menu);
        QVERIFY(w);
        chooseCurrency(w, QStringLiteral("Q"));
        QTest::mouseClick(w->cAceptar, Qt::LeftButton);
        // Another copy of the program paid most of document 11 meanwhile.
        co.sql(QStringLiteral("UPDATE PagosCxPEnc SET Saldo = 100 WHERE IdCxP = 11"));
        FlexGrid* g = w->vsData;
        const int r = rowOf(g, QStringLiteral("11"));
        typeCell(g, r, Prog::ColProgramado, QStringLiteral("400"));
        QCOMPARE(dialogs.messages(), QStringList{"El monto a pagar no puede ser mayor al saldo del documento"});
        QCOMPARE(g->textMatrix(r, Prog::ColProgramado), QStringLiteral("0.00"));
        QCOMPARE(checks(g, r), QStringLiteral("--"));
        QCOMPARE(stored(co, 11), QStringLiteral("none"));
        QCOMPARE(w->Programado->text(), QStringLiteral("700.00"));
    }

    void totalRowsHoldNoScheduledAmounts()
    {
        CloseAll closer;
        ScriptedDialogs dialogs;
        test::TestCompany co;
        test::seedPaymentRequests(co);
        QWidget menu;
        auto w = openScreen(&menu);
        QVERIFY(w);
        chooseCurrency(w, QStringLiteral("Q"));
        QTest::mouseClick(w->cAceptar, Qt::LeftButton);
        FlexGrid* g = w->vsData;
        const int sub1 = 4, sub2 = 10, grand = 12;
        QCOMPARE(g->textMatrix(sub1, Prog::ColFactura), QStringLiteral("Sub Total Proveedor: "));
        auto emptyTotals = [&] {
            for (int r : {sub1, sub2, grand})
                if (g->textMatrix(r, Prog::ColPor) != QString() || g->textMatrix(r, Prog::ColProgramado) != QString())
                    return false;
            return true;
        };
        QVERIFY(emptyTotals());
        QCOMPARE(w->Programado->text(), QStringLiteral("700.00"));
        // Accepted edits correct the label only.
        typeCell(g, rowOf(g, QStringLiteral("11")), Prog::ColProgramado, QStringLiteral("400"));
        clickBox(g, rowOf(g, QStringLiteral("13")), Prog::ColTotal);
        QVERIFY(emptyTotals());
        QCOMPARE(w->Programado->text(), QStringLiteral("1,700.00"));
        QTest::mouseClick(w->cAceptar, Qt::LeftButton);
        QVERIFY(emptyTotals());
        QCOMPARE(w->Programado->text(), QStringLiteral("1,700.00"));
        QVERIFY(dialogs.shown.isEmpty());
    }

    void headingsReadAcrossAndOnlyColumnZeroIsFixed()
    {
        CloseAll closer;
        ScriptedDialogs dialogs;
        test::TestCompany co;
        test::seedPaymentRequests(co);
        co.sql(QStringLiteral("UPDATE Proveedores SET Nombre = 'DISTRIBUIDORA DE REPUESTOS Y ACCESORIOS EL SOL' "
                              "WHERE IdProveedor = 'P1'"));
        QWidget menu;
        auto w = openScreen(&menu);
        QVERIFY(w);
        w->showNormal();
        w->resize(640, 480);
        QCoreApplication::processEvents();
        chooseCurrency(w, QStringLiteral("Q"));
        QTest::mouseClick(w->cAceptar, Qt::LeftButton);
        FlexGrid* g = w->vsData;
        QCoreApplication::processEvents();
        QFont bold = g->font();
        bold.setBold(true);
        const QFontMetrics fm(bold);
        const QString name = QStringLiteral("P1 - DISTRIBUIDORA DE REPUESTOS Y ACCESORIOS EL SOL");
        QCOMPARE(g->textMatrix(1, Prog::ColFactura), name);
        // The supplier's heading spans the row; the captions of the totals span the key columns.
        QCOMPARE(g->rowMerge(1), qMakePair(int(Prog::ColFactura), int(Prog::ColDescripcion)));
        QVERIFY(g->cellRect(1, Prog::ColFactura).width() > fm.horizontalAdvance(name));
        for (int r : {4, 10, 12}) {
            QCOMPARE(g->rowMerge(r), qMakePair(int(Prog::ColFactura), int(Prog::ColVence)));
            QVERIFY(g->cellRect(r, Prog::ColFactura).width() > fm.horizontalAdvance(g->textMatrix(r, Prog::ColFactura)));
        }
        QCOMPARE(g->rowMerge(2), qMakePair(-1, -1));
        // The invoice column is set to 1000 twips after the fill (to the pixel, 15 twips).
        QVERIFY2(qAbs(g->colWidth(Prog::ColFactura) - 1000) < 15, qPrintable(QString::number(g->colWidth(Prog::ColFactura))));
        // Only column 0 is fixed: scrolled right to the amounts to pay, the invoice and its dates go out of sight.
        QCOMPARE(g->fixedCols(), 1);
        const int r11 = rowOf(g, QStringLiteral("11"));
        QScrollBar* bar = g->horizontalScrollBar();
        QVERIFY(bar->maximum() > 0);
        bar->setValue(bar->maximum());
        QCoreApplication::processEvents();
        const QRect seen = g->viewport()->rect();
        QVERIFY(!seen.intersects(g->cellRect(r11, Prog::ColFactura)));
        QVERIFY(!seen.intersects(g->cellRect(r11, Prog::ColVence)));
        QVERIFY(seen.intersects(g->cellRect(r11, Prog::ColDescripcion)));
        typeCell(g, r11, Prog::ColProgramado, QStringLiteral("300"));
        QCOMPARE(stored(co, 11), QStringLiteral("300"));
    }

    void creditNotesAreNotOwed()
    {
        CloseAll closer;
        ScriptedDialogs dialogs;
        test::TestCompany co;
        test::seedPaymentRequests(co);
        co.sql(QStringLiteral(R"(
            INSERT INTO DocumentosGastos (IdDocGasto, Descripcion, IdCuenta, Impuesto, NotaCredito)
                VALUES (6, 'NOTA DE CREDITO', '210101001', 'N', 1);
            INSERT INTO PagosCxPEnc (IdCxP, IdProveedor, IdDocGasto, IdMoneda, Serie, Numero, Fecha, Vence, Valor, Saldo,
                                     Estado, Observaciones) VALUES
                (20, 'P1', 6, 'Q', 'A', '77', date('now', 'localtime', '-200 days'), date('now', 'localtime', '-200 days'),
                 336, 336, 'V', 'Nota de credito'),
                (21, 'P2', 6, 'Q', 'N', '5', date('now', 'localtime', '-3 days'), date('now', 'localtime', '-3 days'),
                 40, 40, 'V', 'Otra nota');
        )"));
        registerReportsWindows();
        QWidget menu;
        auto w = openScreen(&menu);
        QVERIFY(w);
        chooseCurrency(w, QStringLiteral("Q"));
        QTest::mouseClick(w->cAceptar, Qt::LeftButton);
        FlexGrid* g = w->vsData;
        // The notes are no documents to pay: not listed, not in the buckets nor the totals.
        QCOMPARE(rowOf(g, QStringLiteral("20")), -1);
        QCOMPARE(rowOf(g, QStringLiteral("21")), -1);
        QCOMPARE(g->textMatrix(4, Prog::ColSaldo), QStringLiteral("1,500.00"));
        QCOMPARE(g->textMatrix(4, Prog::ColDMas), QStringLiteral("0.00"));
        QCOMPARE(g->textMatrix(10, Prog::ColSaldo), QStringLiteral("1,140.50"));
        QCOMPARE(w->CPSaldo->text(), QStringLiteral("2,640.50"));
        QVERIFY(dialogs.shown.isEmpty());

        // The ageing report of the same date gives each supplier the same balance.
        QPointer<frmRep_CxP> ar = qobject_cast<frmRep_CxP*>(OpenMenuScreen(QStringLiteral("AR01"), &menu));
        QVERIFY(ar);
        test::chooseId(ar->IdMoneda, QStringLiteral("Q"));
        test::chooseId(ar->Tipo, QStringLiteral("L"));
        test::chooseId(ar->Reporte, QStringLiteral("C"));
        test::chooseId(ar->Detalle, QStringLiteral("R"));
        RowSet ageing = RunCommand(ar->reportCommand());
        QCOMPARE(ageing.size(), 2);
        QCOMPARE(ageing.at(0, QStringLiteral("IdProveedor")).toString(), QStringLiteral("P1"));
        QCOMPARE(FormatAmount(ageing.at(0, QStringLiteral("Saldo")).toDouble()), g->textMatrix(4, Prog::ColSaldo));
        QCOMPARE(FormatAmount(ageing.at(0, QStringLiteral("DMas")).toDouble()), g->textMatrix(4, Prog::ColDMas));
        QCOMPARE(ageing.at(1, QStringLiteral("IdProveedor")).toString(), QStringLiteral("P2"));
        QCOMPARE(FormatAmount(ageing.at(1, QStringLiteral("Saldo")).toDouble()), g->textMatrix(10, Prog::ColSaldo));
        QCOMPARE(FormatAmount(ageing.at(1, QStringLiteral("D30")).toDouble()), g->textMatrix(10, Prog::ColD30));
        QCOMPARE(FormatAmount(ageing.at(0, QStringLiteral("Saldo")).toDouble() + ageing.at(1, QStringLiteral("Saldo")).toDouble()),
                 w->CPSaldo->text());
        ar->close();

        // The scheduling printout counts the same.
        QTest::mouseClick(w->cImprimir, Qt::LeftButton);
        QPointer<ReportPreview> p = openPreview();
        QVERIFY(p);
        QCOMPARE(p->document().textsOf(QStringLiteral("Field32")),
                 (QStringList{g->textMatrix(4, Prog::ColSaldo), g->textMatrix(10, Prog::ColSaldo)}));
        QCOMPARE(p->document().textsOf(QStringLiteral("Field38")), QStringList{w->CPSaldo->text()});
        QVERIFY(!p->document().textsOf(QStringLiteral("Field22")).contains(QStringLiteral("A-77")));
        p->close();
    }

    void ageingPrintout()
    {
        CloseAll closer;
        ScriptedDialogs dialogs;
        test::TestCompany co;
        test::seedPaymentRequests(co);
        QWidget menu;
        auto w = openScreen(&menu);
        QVERIFY(w);
        chooseCurrency(w, QStringLiteral("Q"));
        QTest::mouseClick(w->cAceptar, Qt::LeftButton);
        QTest::mouseClick(w->cImprimir, Qt::LeftButton);
        QPointer<ReportPreview> p = openPreview();
        QVERIFY(p);
        QVERIFY(dialogs.shown.isEmpty());
        const ReportDocument& doc = p->document();
        QCOMPARE(doc.page(0).size.width() > doc.page(0).size.height(), true);
        QCOMPARE(doc.textsOf(QStringLiteral("Field19")), QStringList{"CUENTA POR PAGAR"});
        QCOMPARE(doc.textsOf(QStringLiteral("lMoneda")), QStringList{"QUETZALES"});
        QCOMPARE(doc.textsOf(QStringLiteral("lFecha")), QStringList{"Local"});
        QCOMPARE(doc.textsOf(QStringLiteral("Field20")), (QStringList{"P1", "P2"}));
        // The group sums are the screen's subtotals.
        FlexGrid* g = w->vsData;
        QCOMPARE(doc.textsOf(QStringLiteral("Field32")),
                 (QStringList{g->textMatrix(4, Prog::ColSaldo), g->textMatrix(10, Prog::ColSaldo)}));
        QCOMPARE(doc.textsOf(QStringLiteral("stD0")), QStringList{g->textMatrix(4, Prog::ColD0)});
        QCOMPARE(doc.textsOf(QStringLiteral("stDMas")), QStringList{g->textMatrix(10, Prog::ColDMas)});
        // Grand totals always print, an empty bucket as 0.00.
        QCOMPARE(doc.textsOf(QStringLiteral("Field38")), QStringList{"2,640.50"});
        QCOMPARE(doc.textsOf(QStringLiteral("tD60")), QStringList{"800.00"});
        // Empty buckets of a document print blank.
        QCOMPARE(doc.textsOf(QStringLiteral("Field25")).size(), 5);
        QCOMPARE(doc.textsOf(QStringLiteral("fD0")), QStringList{"1,000.00"});
        // Rows alternate grey and white across suppliers.
        QStringList bands;
        for (const ReportItem& it : doc.page(0).items)
            if (it.kind == ReportItem::Kind::Rect && it.section() == QLatin1String("Detail") && it.fill().isValid())
                bands << it.fill().name();
        QCOMPARE(bands, (QStringList{"#c0c0c0", "#ffffff", "#c0c0c0", "#ffffff", "#c0c0c0"}));
        QCOMPARE(doc.textsOf(QStringLiteral("lPagina")).size(), doc.pageCount());
        QCOMPARE(doc.textsOf(QStringLiteral("Field12")).first(), QString::number(doc.pageCount()));
        p->close();

        // Printing takes the current filters, loaded or not.
        w->IdProveedor->setText(QStringLiteral("P1"));
        QTest::mouseClick(w->cImprimir, Qt::LeftButton);
        p = openPreview();
        QVERIFY(p);
        QCOMPARE(p->document().textsOf(QStringLiteral("Field20")), QStringList{"P1"});
        QCOMPARE(p->document().textsOf(QStringLiteral("Field38")), QStringList{"1,500.00"});
        p->close();
    }
};

KELO_TEST_MAIN(TestScheduling)
#include "test_scheduling.moc"
