/*
 * Qt tests for the supplier balance-transfer window, frmMov_TrasladoSaldos, and the zebSetPagosCxP
 * procedure behind it. Each test builds its own TestCompany and seeds it with seed(). Most tests
 * then open the window through the registry, type codes, press buttons, and check the grid, the
 * dialogs and the database rows. ScriptedDialogs records the messages shown and gives the scripted
 * answers, and CloseAll is created first in each window test. initTestCase replaces the
 * "zConsultas" look-up with a stub that copies its hand-over into m_handed, which
 * supplierLookUpLoadsOnLeaving then inspects. Two tests call the procedure directly through
 * RunCommand, with no window.
 */
#include "payables/PayablesWindows.h"
#include "payables/frmMov_TrasladoSaldos.h"
#include "platform/ui/KeloWindow.h"
#include "platform/ui/UserDialogs.h"
#include "platform/ui/WindowRegistry.h"
#include "platform/widgets/FlexGrid.h"
#include "shell/shared/DataAccess.h"
#include "shell/shared/HandOver.h"
#include "shell/shared/LoginState.h"
#include "support/SentCall.h"
#include "support/TestCompany.h"
#include "support/TestMain.h"
#include "support/Screen.h"
#include <QApplication>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>

using namespace kelo;

namespace {

using test::column;

using kelo::test::CloseAll;

// P0001 has open documents 1 (500.00) and 2 (300.00), a pending 3 and a
// paid 4; P0002 and P0003 receive.
void seed(test::TestCompany& co)
{
    // The tests expect only documents 1 and 2 to be listed for P0001, so document 3 (state 'P')
    // and document 4 (zero Saldo) are here to be left out.
    co.sql(QStringLiteral(R"(
        INSERT INTO Monedas (IdMoneda, Descripcion, Signo, Tasa, Local) VALUES ('Q', 'QUETZALES', 'Q', 1, 1);
        INSERT INTO Proveedores (IdProveedor, Nombre, IdMoneda) VALUES
            ('P0001', 'DISTRIBUIDORA EL SOL', 'Q'), ('P0002', 'SERVICIOS GENERALES', 'Q'), ('P0003', 'FERRETERIA LA LLAVE', 'Q');
        INSERT INTO DocumentosGastos (IdDocGasto, Descripcion, IdCuenta, Impuesto) VALUES (1, 'FACTURA', '210101001', 'S');
        INSERT INTO PagosCxPEnc (IdCxP, IdProveedor, IdDocGasto, IdMoneda, Serie, Numero, Fecha, Vence, Valor, Saldo, Estado) VALUES
            (1, 'P0001', 1, 'Q', 'A', '100', '2024-03-02 00:00:00', '2024-04-01 00:00:00', 500, 500, 'V'),
            (2, 'P0001', 1, 'Q', 'A', '101', '2024-03-05 00:00:00', '2024-04-01 00:00:00', 1300, 1300, 'V'),
            (3, 'P0001', 1, 'Q', 'A', '102', '2024-03-06 00:00:00', '2024-04-01 00:00:00', 70, 0, 'P'),
            (4, 'P0001', 1, 'Q', 'A', '103', '2024-03-07 00:00:00', '2024-04-01 00:00:00', 90, 0, 'V');
    )"));
    // "ana" is the user id that the move command is expected to send as IdUsuario.
    co.loginAs(QStringLiteral("ana"));
}

// The QPointer turns null if the window is destroyed, so every caller checks it with QVERIFY
// before use.
QPointer<frmMov_TrasladoSaldos> openWindow()
{
    return test::openWindow<frmMov_TrasladoSaldos>(QStringLiteral("frmMov_TrasladoSaldos"));
}

// Types a code and leaves the box, as the user does.
void typeCode(QLineEdit* box, const QString& code)
{
    // Focus comes first so that the Tab below causes a real focus-out, which is what makes the
    // window load. Clearing makes the typed code replace any earlier text.
    box->setFocus();
    box->clear();
    QTest::keyClicks(box, code);
    QTest::keyClick(box, Qt::Key_Tab);
}

QString owner(test::TestCompany& co, int id)
{
    // Reads the document's current supplier straight from the table, so moves can be checked
    // without the window.
    return co.scalar(QStringLiteral("SELECT IdProveedor FROM PagosCxPEnc WHERE IdCxP = ?"), {Value::number(id)});
}

} // namespace

class TestTransfers : public QObject {
    Q_OBJECT

    // What the last look-up opened was handed.
    LookupHandOver m_handed;

private slots:
    // Runs once, before any test, so the stub look-up is registered for all of them.
    void initTestCase()
    {
        registerPayablesWindows();
        // A stand-in look-up: these tests check the hand-over, not the dialog.
        WindowRegistry::add(QStringLiteral("zConsultas"), [this](const WindowRegistry::Args& args) {
            // Resetting first keeps a stale hand-over from an earlier open from passing. If args
            // holds some other type, the pointer any_cast gives null and m_handed stays empty.
            m_handed = {};
            if (const auto* h = std::any_cast<LookupHandOver>(&args)) m_handed = *h;
            // A bare window named "zConsultas", so the test can find it among the top-level
            // widgets and close it.
            auto* w = new KeloWindow;
            w->setObjectName(QStringLiteral("zConsultas"));
            return w;
        });
    }

    void supplierLookUpLoadsOnLeaving()
    {
        CloseAll closer;
        test::TestCompany co;
        seed(co);
        auto w = openWindow();
        QVERIFY(w);
        // A double-click on the origin code opens the look-up, and the window disables itself
        // while the look-up is open.
        QTest::mouseDClick(w->IdProveedorO, Qt::LeftButton);
        QVERIFY(!w->isEnabled());
        QCOMPARE(static_cast<int>(m_handed.LookupKind), 19);
        QCOMPARE(lookupModeCode(m_handed.Mode), QStringLiteral("TXT"));
        // The look-up is handed both boxes, one for the code and one for the name.
        QCOMPARE(m_handed.LookupTarget.data(), static_cast<QWidget*>(w->IdProveedorO));
        QCOMPARE(m_handed.LookupTarget2.data(), static_cast<QWidget*>(w->ProveedorO));
        // What the look-up writes loads the list only when the focus leaves the box.
        for (QWidget* top : QApplication::topLevelWidgets())
            if (top->objectName() == QLatin1String("zConsultas") && top->isVisible()) top->close();
        // The stub never re-enables the caller, so the test does it by hand and waits for
        // activation before focusing the box.
        w->setEnabled(true);
        w->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(w));
        w->IdProveedorO->setFocus();
        w->IdProveedorO->setText(QStringLiteral("P0001"));
        w->ProveedorO->setText(QStringLiteral("DISTRIBUIDORA EL SOL"));
        // setText alone loads nothing. The grid still reports the row count of a freshly opened
        // window.
        QCOMPARE(w->vsData->rows(), 1);
        // Leaving the box is what fills the grid with P0001's open documents.
        QTest::keyClick(w->IdProveedorO, Qt::Key_Tab);
        QCOMPARE(column(w->vsData, 1), QStringList({"1", "2"}));
    }

    void loadsBothSides()
    {
        CloseAll closer;
        test::TestCompany co;
        seed(co);
        ScriptedDialogs dialogs;
        auto w = openWindow();
        QVERIFY(w);
        QCOMPARE(w->windowTitle(), QStringLiteral("Traslado de Saldos"));
        QCOMPARE(w->vsData->rows(), 1);
        QCOMPARE(w->cSeleccionar->text(), QStringLiteral("Marcar Todos"));
        typeCode(w->IdProveedorO, QStringLiteral("P0001"));
        QCOMPARE(w->ProveedorO->text(), QStringLiteral("DISTRIBUIDORA EL SOL"));
        QCOMPARE(column(w->vsData, 1), QStringList({"1", "2"}));
        QStringList cells;
        // Columns 2 to 6 of row 2 hold document 2's number, document type, date, currency sign and
        // formatted amount. Column 7 is the tick column and starts unchecked.
        for (int c = 2; c <= 6; ++c) cells << w->vsData->textMatrix(2, c);
        QCOMPARE(cells, QStringList({"101", "FACTURA", "05-Mar-2024", "Q", "1,300.00"}));
        QCOMPARE(w->vsData->cellChecked(1, 7), FlexGrid::Unchecked);

        // An unknown destination empties its side without a message.
        typeCode(w->IdProveedorD, QStringLiteral("ZZZ"));
        QVERIFY(w->IdProveedorD->text().isEmpty());
        QVERIFY(w->ProveedorD->text().isEmpty());
        QVERIFY(dialogs.shown.isEmpty());
        // With no destination left, pressing transfer gives the error titled "Error".
        QTest::mouseClick(w->cTrasladar, Qt::LeftButton);
        QCOMPARE(dialogs.messages(), QStringList{"Seleccione un proveedor destino"});
        QCOMPARE(dialogs.lastTitle(), QStringLiteral("Error"));
    }

    void checks_data()
    {
        QTest::addColumn<QString>("origin");
        QTest::addColumn<QString>("target");
        QTest::addColumn<QString>("message");
        // With no origin typed, the origin check fires even though a destination is set.
        QTest::newRow("no origin") << "" << "P0002" << "Seleccione un proveedor origen";
        QTest::newRow("same code") << "P0001" << "P0001"
                                   << "Para trasladar un saldo se necesita que ambos proveedores sean distintos.";
        // Codes differing only in case count as the same supplier.
        QTest::newRow("case differs") << "P0001" << "p0001"
                                      << "Para trasladar un saldo se necesita que ambos proveedores sean distintos.";
        // "P001 " and "P001" count as the same supplier, so trailing blanks are ignored in the
        // comparison.
        QTest::newRow("trailing blank") << "P001" << "P001 "
                                        << "Para trasladar un saldo se necesita que ambos proveedores sean distintos.";
    }

    void checks()
    {
        QFETCH(QString, origin);
        QFETCH(QString, target);
        QFETCH(QString, message);
        CloseAll closer;
        test::TestCompany co;
        seed(co);
        // P001 exists so that both the short code and its blank-padded form resolve to a name, as
        // checked below.
        co.sql(QStringLiteral("INSERT INTO Proveedores (IdProveedor, Nombre) VALUES ('P001', 'CORTO');"));
        ScriptedDialogs dialogs;
        auto w = openWindow();
        QVERIFY(w);
        if (!origin.isEmpty()) typeCode(w->IdProveedorO, origin);
        typeCode(w->IdProveedorD, target);
        // Each non-blank target must resolve to a name. This shows the refusal comes from the
        // comparison and not from an unknown supplier.
        if (!target.trimmed().isEmpty()) QVERIFY(!w->ProveedorD->text().isEmpty());
        w->vsData->setCellChecked(1, 7, FlexGrid::Checked);
        QTest::mouseClick(w->cTrasladar, Qt::LeftButton);
        QCOMPARE(dialogs.messages(), QStringList{message});
        // Every refused case leaves the transfer log empty.
        QCOMPARE(co.scalar(QStringLiteral("SELECT count(*) FROM PagosCxPTraslados")), QStringLiteral("0"));
    }

    void movesTheTickedDocuments()
    {
        CloseAll closer;
        test::TestCompany co;
        seed(co);
        ScriptedDialogs dialogs;
        auto w = openWindow();
        QVERIFY(w);
        typeCode(w->IdProveedorO, QStringLiteral("P0001"));
        // The lowercase code still finds SERVICIOS GENERALES.
        typeCode(w->IdProveedorD, QStringLiteral("p0002"));
        QCOMPARE(w->ProveedorD->text(), QStringLiteral("SERVICIOS GENERALES"));
        w->vsData->setCellChecked(1, 7, FlexGrid::Checked);
        // The command carries the code as typed ("p0002"), option "12" and the logged-in user.
        QCOMPARE(test::sent(w->moveCommand(1)),
                 test::SentCall("zebSetPagosCxP", "12", {{"IdCxP", 1}, {"IdProveedor", "p0002"}, {"IdUsuario", "ana"}}));

        // Answering No to the confirmation question leaves document 1 with P0001.
        dialogs.answer(UserDialogs::Answer::No);
        QTest::mouseClick(w->cTrasladar, Qt::LeftButton);
        QCOMPARE(dialogs.lastTitle(), QStringLiteral("Continuar?"));
        QCOMPARE(dialogs.lastMessage(), QStringLiteral("Se procedera a efectuar el traslado de los documentos seleccionados, "
                                                       "este proceso no tiene reversion, desea continuar?"));
        QCOMPARE(dialogs.shown.last().icon, UserDialogs::Icon::Question);
        QCOMPARE(owner(co, 1), QStringLiteral("P0001"));

        dialogs.clear();
        dialogs.answer(UserDialogs::Answer::Yes);
        QTest::mouseClick(w->cTrasladar, Qt::LeftButton);
        // After Yes, only the question has been shown; no success message follows.
        QCOMPARE(dialogs.shown.size(), 1);
        // Stored under the supplier's own code, once.
        QCOMPARE(owner(co, 1), QStringLiteral("P0002"));
        QCOMPARE(owner(co, 2), QStringLiteral("P0001"));
        // One log row holds origin, destination and the moved balance: 500.0 for document 1.
        QCOMPARE(co.scalar(QStringLiteral("SELECT IdProveedorO || '>' || IdProveedorD || ' ' || Saldo FROM PagosCxPTraslados")),
                 QStringLiteral("P0001>P0002 500.0"));
        // The grid is reloaded, so only the unticked document 2 remains for P0001.
        QCOMPARE(column(w->vsData, 1), QStringList{"2"});

        // Moved once: the server refuses a second move of the same document.
        const RowSet again = RunCommand(ExecText::proc(QStringLiteral("zebSetPagosCxP"))
                                            .opt(QStringLiteral("12"))
                                            .num(QStringLiteral("IdCxP"), 1)
                                            .text(QStringLiteral("IdProveedor"), QStringLiteral("P0003"))
                                            .text(QStringLiteral("IdUsuario"), QStringLiteral("ana")));
        QCOMPARE(ErrorText(again), QStringLiteral("El documento ya fue trasladado a otro proveedor"));
        QCOMPARE(owner(co, 1), QStringLiteral("P0002"));
    }

    void movesBetweenPayableAccounts_data()
    {
        QTest::addColumn<QString>("target");
        QTest::addColumn<QString>("entry");
        // P0001 and P0003 use different payable accounts, so moving the 500.00 document debits
        // 210101001 and credits 210102001 for 500. P0002 shares P0001's account, so no journal
        // lines are written.
        QTest::newRow("other account") << "P0003" << "210101001:500.0:0.0,210102001:0.0:500.0";
        QTest::newRow("same account") << "P0002" << "";
    }

    void movesBetweenPayableAccounts()
    {
        QFETCH(QString, target);
        QFETCH(QString, entry);
        // No window is opened here, so no CloseAll is needed.
        test::TestCompany co;
        seed(co);
        co.sql(QStringLiteral("UPDATE Proveedores SET CuentaPagos = '210101001' WHERE IdProveedor IN ('P0001', 'P0002');"
                              "UPDATE Proveedores SET CuentaPagos = '210102001' WHERE IdProveedor = 'P0003';"));
        const RowSet rs = RunCommand(ExecText::proc(QStringLiteral("zebSetPagosCxP"))
                                         .opt(QStringLiteral("12"))
                                         .num(QStringLiteral("IdCxP"), 1)
                                         .text(QStringLiteral("IdProveedor"), target)
                                         .text(QStringLiteral("IdUsuario"), QStringLiteral("ana")));
        QCOMPARE(ErrorText(rs), QString());
        QCOMPARE(owner(co, 1), target);
        // group_concat gives NULL when there are no journal lines, and coalesce turns that into
        // the empty string the "same account" row expects. Ordering by IdDiario and Linea fixes
        // the order of the lines.
        QCOMPARE(co.scalar(QStringLiteral("SELECT coalesce(group_concat(IdCuenta || ':' || Debe || ':' || Haber, ','), '') "
                                          "FROM (SELECT * FROM ContaDiarioDet ORDER BY IdDiario, Linea)")),
                 entry);
    }

    void nothingTickedStillAsksAndReloads()
    {
        CloseAll closer;
        test::TestCompany co;
        seed(co);
        ScriptedDialogs dialogs;
        auto w = openWindow();
        QVERIFY(w);
        typeCode(w->IdProveedorO, QStringLiteral("P0001"));
        typeCode(w->IdProveedorD, QStringLiteral("P0002"));
        // Document 2 is paid after the grid loaded, so only the reload can drop it.
        co.sql(QStringLiteral("UPDATE PagosCxPEnc SET Saldo = 0 WHERE IdCxP = 2;"));
        QTest::mouseClick(w->cTrasladar, Qt::LeftButton);
        // With nothing ticked, exactly one dialog is still shown.
        QCOMPARE(dialogs.shown.size(), 1);
        // The reload shows that document 2 has left the list.
        QCOMPARE(column(w->vsData, 1), QStringList{"1"});
        QCOMPARE(co.scalar(QStringLiteral("SELECT count(*) FROM PagosCxPTraslados")), QStringLiteral("0"));
    }

    void refusalStopsAndPressingAgainMovesNothingTwice()
    {
        CloseAll closer;
        test::TestCompany co;
        seed(co);
        ScriptedDialogs dialogs;
        auto w = openWindow();
        QVERIFY(w);
        typeCode(w->IdProveedorO, QStringLiteral("P0001"));
        typeCode(w->IdProveedorD, QStringLiteral("P0002"));
        QTest::mouseClick(w->cSeleccionar, Qt::LeftButton);
        QCOMPARE(w->cSeleccionar->text(), QStringLiteral("Desmarcar Todos"));
        QCOMPARE(w->vsData->cellChecked(2, 7), FlexGrid::Checked);
        // Document 2 has become unmovable meanwhile (paid elsewhere).
        co.sql(QStringLiteral("UPDATE PagosCxPEnc SET Saldo = 0 WHERE IdCxP = 2;"));
        QTest::mouseClick(w->cTrasladar, Qt::LeftButton);
        const QString refusal = QStringLiteral("Solo se pueden trasladar documentos validados con saldo pendiente");
        // The messages come in order: the confirmation, then the refusal for document 2. Document
        // 1 moves anyway, so each ticked row is sent on its own.
        QCOMPARE(dialogs.messages(), QStringList({dialogs.shown.first().text, refusal}));
        QCOMPARE(owner(co, 1), QStringLiteral("P0002"));
        // The list is not reloaded; the moved row lost its tick, the refused one keeps it.
        QCOMPARE(column(w->vsData, 1), QStringList({"1", "2"}));
        QCOMPARE(w->vsData->cellChecked(1, 7), FlexGrid::Unchecked);
        QCOMPARE(w->vsData->cellChecked(2, 7), FlexGrid::Checked);

        dialogs.clear();
        // Row 1 is no longer ticked, so pressing again sends only document 2, which is refused
        // again. The log keeps a single row.
        QTest::mouseClick(w->cTrasladar, Qt::LeftButton);
        QCOMPARE(dialogs.messages(), QStringList({dialogs.shown.first().text, refusal}));
        QCOMPARE(co.scalar(QStringLiteral("SELECT count(*) FROM PagosCxPTraslados")), QStringLiteral("1"));
        QCOMPARE(owner(co, 1), QStringLiteral("P0002"));

        QTest::mouseClick(w->cSeleccionar, Qt::LeftButton);
        QCOMPARE(w->cSeleccionar->text(), QStringLiteral("Marcar Todos"));
        QCOMPARE(w->vsData->cellChecked(2, 7), FlexGrid::Unchecked);
    }

    void onlyTheTickColumnEdits()
    {
        CloseAll closer;
        test::TestCompany co;
        seed(co);
        auto w = openWindow();
        QVERIFY(w);
        typeCode(w->IdProveedorO, QStringLiteral("P0001"));
        // Column 0 is not checked. Every other column must cancel beforeEdit except the tick
        // column, 7.
        for (int c = 1; c < w->vsData->cols(); ++c) {
            bool cancel = false;
            emit w->vsData->beforeEdit(1, c, cancel);
            QCOMPARE(cancel, c != 7);
        }
    }
};

// The test class is declared in this .cpp with Q_OBJECT, so the moc output for this file is
// included after it.
KELO_TEST_MAIN(TestTransfers)
#include "test_transfers.moc"
