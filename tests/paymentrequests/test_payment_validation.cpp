/*
 * Drives the scheduled-payment validation list (menu code AM09) through its widgets as a user
 * would, and checks both the grid and the company database afterwards. Each test seeds a fresh
 * TestCompany with test::seedPaymentValidation and may rewrite rows with SQL. It then opens the
 * list from a bare menu widget and searches. From there it either double-clicks a row to reach the
 * payment-form dialog, or presses toolbar "A" for the grouping dialog, whose "cGrabar" opens that
 * same payment-form dialog for the ticked documents. test::Screens captures message boxes and
 * pre-sets their answers, while test::ScopedCall and test::CallLog replace or record
 * zebSetPagosCxP calls by option. Results are read back with scalar SQL and with waiting(), so a
 * validation is followed through to the emission queue. Windows are held in QPointer so
 * QTRY_VERIFY(!ptr) can wait until they are destroyed.
 */
#include "paymentemission/PaymentEmissionWindows.h"
#include "paymentemission/frmMov_PagosEmision.h"
#include "paymentrequests/PaymentForm.h"
#include "paymentrequests/PaymentRequestsWindows.h"
#include "paymentrequests/ValidationFixture.h"
#include "paymentrequests/frmMov_PagosValidaciones.h"
#include "paymentrequests/frmMov_PagosValidacionesB.h"
#include "paymentrequests/frmMov_ProgramacionesAgrupar.h"
#include "platform/ui/UserDialogs.h"
#include "platform/widgets/ComboList.h"
#include "platform/widgets/FlexGrid.h"
#include "platform/widgets/ListView.h"
#include "shell/MenuTable.h"
#include "shell/ShellWindows.h"
#include "shell/shared/DataAccess.h"
#include "shell/shared/LoginState.h"
#include "shell/shared/TextHelpers.h"
#include "support/CompanyCalls.h"
#include "support/Screen.h"
#include "support/TestMain.h"
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QToolBar>

using namespace kelo;

namespace {

using List = frmMov_PagosValidaciones;
using Dialog = frmMov_PagosValidacionesB;
using Grouping = frmMov_ProgramacionesAgrupar;

// Error text expected when "cGrabar" is pressed on the grouping dialog with fewer than two
// documents ticked.
const QString kNoGroupShared = QStringLiteral("Para generar un grupo debe seleccionar al menos 2 documentos");

QPointer<List> openList(QWidget* menu)
{
    // The menu widget is passed to OpenMenuScreen. A failed cast to the list type yields null,
    // just like a window that never becomes active.
    QPointer<List> w = qobject_cast<List*>(OpenMenuScreen(QStringLiteral("AM09"), menu));
    // Returning null here makes the caller's QVERIFY(w) stop the test instead of sending clicks
    // and keys to a window without focus.
    if (!w || !QTest::qWaitForWindowActive(w)) return nullptr;
    return w;
}

void search(List* w, const QString& text)
{
    // The tests show the grid is only refilled when Return is pressed, not while the text is
    // typed.
    test::typeInto(w->Consulta, text);
    QTest::keyClick(w->Consulta, Qt::Key_Return);
}

// Matches on the hidden ColId column. Row 0 holds the headers, so a found document always has a
// row above 0.
int rowOf(const FlexGrid* g, const QString& id) { return test::rowOf(g, id, List::ColId); }

// Clicks the row's supplier cell, as the user picks a row.
QPoint cellOf(List* w, const QString& id)
{
    // ColProveedor is used because ColId is hidden and cannot be clicked.
    const int r = rowOf(w->vsData, id);
    // showCell scrolls first, so the centre of cellRect lies inside the viewport; a row below the
    // visible area would otherwise receive no click.
    w->vsData->showCell(r, List::ColProveedor);
    return w->vsData->cellRect(r, List::ColProveedor).center();
}

void selectRow(List* w, const QString& id)
{
    // Fails the calling test at once when the document is not listed, before any click is sent.
    QVERIFY(rowOf(w->vsData, id) > 0);
    QTest::mouseClick(w->vsData->viewport(), Qt::LeftButton, {}, cellOf(w, id));
    // Confirms the click really moved the grid's current row, since the toolbar actions and the
    // double-click act on that row.
    QCOMPARE(w->vsData->row(), rowOf(w->vsData, id));
}

// Presses a button of the toolbar.
void press(List* w, const QString& key)
{
    // widgetForAction turns the action behind a key into its toolbar button. The tests use "S" to
    // close, "A" to group and "E" to undo a group.
    QWidget* button = w->Toolbar1->widgetForAction(w->tool(key));
    QVERIFY(button);
    QTest::mouseClick(button, Qt::LeftButton);
}

QPointer<Dialog> doubleClick(List* w, const QString& id)
{
    // Selecting first makes the row current before the double-click, as a real user's first click
    // would.
    selectRow(w, id);
    QTest::mouseDClick(w->vsData->viewport(), Qt::LeftButton, {}, cellOf(w, id));
    // Null when no validation dialog appeared, which callers check with QVERIFY(d).
    QPointer<Dialog> d = test::shownWindow<Dialog>();
    // Waiting for activation lets the following clicks and key presses reach the dialog.
    if (d) QTest::qWaitForWindowActive(d);
    return d;
}

QPointer<Grouping> agrupar(List* w, const QString& id)
{
    selectRow(w, id);
    press(w, QStringLiteral("A"));
    // Same pattern as doubleClick: the grouping dialog is found among the shown windows and waited
    // on until active.
    QPointer<Grouping> g = test::shownWindow<Grouping>();
    if (g) QTest::qWaitForWindowActive(g);
    return g;
}

QStringList rowsOf(const QComboBox* box)
{
    QStringList out;
    // Item texts in display order, so a comparison also pins down the order in which choices are
    // offered.
    for (int i = 0; i < box->count(); ++i) out << box->itemText(i);
    return out;
}

QString scalar(test::TestCompany& co, const QString& sql) { return co.scalar(sql); }

// The payments waiting for emission on an account and form, as the emission screen asks for them.
QStringList waiting(const QString& account, const QString& tpConta)
{
    // The account id is passed as a number and TpConta as a letter; the tests use "T" for
    // electronic transfer and "B" for cheques.
    RowSet rs = RunCommand(ExecText::proc(QStringLiteral("zebGetPagosSolicitudes"))
                               .opt(QStringLiteral("07"))
                               .num(QStringLiteral("IdBancoCuenta"), account.toDouble())
                               .text(QStringLiteral("TpConta"), tpConta));
    QStringList out;
    // Each row becomes "IdTipo IdTabla Proveedor Valor". For example a single document gives "D 12
    // <supplier> 500.00" and a group gives "G <group> <supplier> 540.50".
    for (int i = 0; i < rs.size(); ++i)
        out << QStringLiteral("%1 %2 %3 %4")
                   .arg(rs.at(i, QStringLiteral("IdTipo")).toString(), rs.at(i, QStringLiteral("IdTabla")).toString(),
                        rs.at(i, QStringLiteral("Proveedor")).toString(),
                        FormatAmount(rs.at(i, QStringLiteral("Valor")).toDouble()));
    return out;
}

} // namespace

class TestPaymentValidation : public QObject {
    Q_OBJECT

private slots:
    // Runs once before every test; the registrations let OpenMenuScreen and screens.open build
    // windows by name.
    void initTestCase()
    {
        registerShellWindows();
        registerPaymentRequestsWindows();
        registerPaymentEmissionWindows();
    }

    void listsScheduledDocumentsBySupplier()
    {
        test::TestCompany co;
        test::seedPaymentValidation(co);
        // Puts documents 14 and 15 into group 7 with cheque data, so their colour and payment
        // columns can be told apart from ungrouped document 13.
        co.sql(QStringLiteral("UPDATE PagosCxPProgramacion SET IdGrupo = 7, IdTipoPago = 2, NombreChequeCuenta = 'SERVICIOS', "
                              "NoNegociable = 'S', IdBancoCuenta = 2 WHERE IdCxP IN (14, 15);"));
        test::Screens screens;
        QWidget menu;
        auto w = openList(&menu);
        QVERIFY(w);
        QCOMPARE(w->windowTitle(), QStringLiteral("Validacion de Pagos Programados"));
        QVERIFY(w->isMaximized());
        // Only the header row exists before the first search.
        QCOMPARE(w->vsData->rows(), 1);
        QCOMPARE(w->vsData->cols(), 18);
        QCOMPARE(w->Consulta->maxLength(), 100);
        QStringList headers;
        // Column 0 is skipped, so these are the 17 captions from column 1 to ColCount - 1.
        for (int c = 1; c < List::ColCount; ++c) headers << w->vsData->textMatrix(0, c);
        QCOMPARE(headers, (QStringList{"IdTabla", "IdGrupo", "Proveedor", "Factura", "Fecha", "Vence", "Moneda", "Saldo",
                                       "Autorizado", "Autoriza", "Fecha Autorizacion", "Forma de Pago", "Cuenta Destino",
                                       "A Nombre de:", "No Negociable", "Banco y Cuenta de Origen", "IdMoneda"}));
        // The hidden columns still carry values that later checks read with textMatrix, such as
        // ColGrupo.
        for (int c : {List::ColId, List::ColGrupo, List::ColIdMoneda}) QVERIFY(w->vsData->colHidden(c));

        // A lower-case query still finds the supplier's upper-case name.
        search(w, QStringLiteral("servicios"));
        QCOMPARE(test::column(w->vsData, List::ColId), (QStringList{"13", "15", "14"}));
        const int r = rowOf(w->vsData, QStringLiteral("14"));
        // Fecha and Vence are compared with the grid's own cells, so only the other columns of the
        // row are pinned down.
        QCOMPARE(test::rowTexts(w->vsData, r).mid(1, 10),
                 (QStringList{"7", "SERVICIOS GENERALES", "14", w->vsData->textMatrix(r, List::ColFecha),
                              w->vsData->textMatrix(r, List::ColVence), "QUETZALES", "250.50", "250.50", "luis",
                              "02-May-2024 10:00:00 AM"}));
        QCOMPARE(w->vsData->textMatrix(r, List::ColFormaPago), QStringLiteral("CHEQUE"));
        QCOMPARE(w->vsData->textMatrix(r, List::ColNombre), QStringLiteral("SERVICIOS"));
        QCOMPARE(w->vsData->cellChecked(r, List::ColNoNegociable), FlexGrid::Checked);
        QCOMPARE(w->vsData->textMatrix(r, List::ColBanco), QStringLiteral("BANCO DOS - 222 (Q)"));
        QCOMPARE(w->vsData->textMatrix(r, List::ColIdMoneda), QStringLiteral("Q"));
        // The rows of a group are light yellow, the others keep the grid's colour.
        QCOMPARE(w->vsData->cellBackColor(r, 1), FlexGrid::vbColor(0xC4FEFF));
        QCOMPARE(w->vsData->cellBackColor(r, List::ColCount - 1), FlexGrid::vbColor(0xC4FEFF));
        // An invalid QColor means no back colour was set on ungrouped row 13.
        QVERIFY(!w->vsData->cellBackColor(rowOf(w->vsData, QStringLiteral("13")), 3).isValid());

        // An empty search lists every supplier's scheduled documents; paid and
        // unvalidated documents are not among them.
        search(w, QString());
        QCOMPARE(test::column(w->vsData, List::ColId), (QStringList{"19", "12", "11", "16", "13", "15", "14"}));
        // A supplier with no documents leaves only the header row.
        search(w, QStringLiteral("NADIE"));
        QCOMPARE(w->vsData->rows(), 1);
        search(w, QStringLiteral("O'BRIEN"));
        QCOMPARE(w->vsData->rows(), 1);
        QVERIFY(screens.dialogs.shown.isEmpty());
        // Read-only.
        w->vsData->setRow(1);
        w->vsData->setCol(List::ColNombre);
        QTest::keyClick(w->vsData, Qt::Key_F2);
        QVERIFY(!w->vsData->isEditing());

        press(w, QStringLiteral("S"));
        // Toolbar "S" closes the list; QTRY waits for the QPointer to clear on destruction.
        QTRY_VERIFY(!w);
        // Closing the list must leave the menu it was opened from on screen.
        QVERIFY(menu.isVisible());
    }

    void validatesOneDocumentByTransfer()
    {
        test::TestCompany co;
        test::seedPaymentValidation(co);
        test::Screens screens;
        QWidget menu;
        auto w = openList(&menu);
        QVERIFY(w);
        search(w, QStringLiteral("SOL"));
        auto d = doubleClick(w, QStringLiteral("12"));
        QVERIFY(d);
        // The list stays disabled while the dialog is open and is re-enabled when the dialog
        // closes, whether by cValidar or cSalir.
        QVERIFY(!w->isEnabled());
        QCOMPARE(d->windowTitle(), QStringLiteral("Selecione Forma de Pago"));
        // The dialog's tag carries the document id. The "R" label holds the grid row that is
        // rewritten after a successful validation.
        QCOMPARE(d->tag(), QStringLiteral("12"));
        QCOMPARE(test::labelText(d, QStringLiteral("IdGrupo")), QStringLiteral("0"));
        QCOMPARE(test::labelText(d, QStringLiteral("IdMoneda")), QStringLiteral("Q"));
        QCOMPARE(test::labelText(d, QStringLiteral("R")), QString::number(rowOf(w->vsData, QStringLiteral("12"))));
        PaymentForm* f = d->form;
        // No form saved yet: every field open, nothing chosen.
        QVERIFY(f->IdCuentaPago->isEnabled() && f->NombreChequeCuenta->isEnabled() && f->chkNoNegociable->isEnabled());
        QCOMPARE(f->IdTipoPago->currentText(), QString());
        // The origin-account combo offers both accounts in currency Q.
        QCOMPARE(rowsOf(f->IdBancoCuenta), (QStringList{"BANCO DOS - 222 (Q)", "BANCO UNO - 111 (Q)"}));
        // Validating with nothing chosen shows one message and keeps the dialog open.
        QVERIFY(test::click(d, QStringLiteral("cValidar")));
        QCOMPARE(screens.dialogs.messages(), QStringList{"Debe seleccionar una cuenta a donde se transferira"});
        QVERIFY(d->isVisible());

        test::chooseText(f->IdTipoPago, QStringLiteral("TRANSFERENCIA"));
        test::chooseId(f->IdCuentaPago, QStringLiteral("1"));
        test::chooseId(f->IdBancoCuenta, QStringLiteral("1"));
        test::typeInto(f->Comision, QStringLiteral("15"));
        const int row = rowOf(w->vsData, QStringLiteral("12"));
        // These columns are captured so the test can prove that validating leaves them untouched.
        const QString fechaBefore = w->vsData->textMatrix(row, List::ColFecha);
        const QString autorizaBefore = w->vsData->textMatrix(row, List::ColAutoriza);
        const QString fechaAutorizaBefore = w->vsData->textMatrix(row, List::ColFechaAutoriza);
        QVERIFY(!fechaAutorizaBefore.isEmpty());
        QVERIFY(test::click(d, QStringLiteral("cValidar")));
        QTRY_VERIFY(!d);
        QVERIFY(w->isEnabled());
        // Still one message: a successful validation adds none of its own.
        QCOMPARE(screens.dialogs.messages().size(), 1);

        // The row shows the new payment data; who authorised it stays until the next search.
        QCOMPARE(w->vsData->textMatrix(row, List::ColFormaPago), QStringLiteral("TRANSFERENCIA"));
        // For a transfer, the name column shows the destination account's text, the same as
        // ColCuentaDestino.
        QCOMPARE(w->vsData->textMatrix(row, List::ColCuentaDestino),
                 QStringLiteral("BANCO INDUSTRIAL - 001-22 - DISTRIBUIDORA EL SOL"));
        QCOMPARE(w->vsData->textMatrix(row, List::ColNombre),
                 QStringLiteral("BANCO INDUSTRIAL - 001-22 - DISTRIBUIDORA EL SOL"));
        QCOMPARE(w->vsData->cellChecked(row, List::ColNoNegociable), FlexGrid::Unchecked);
        QCOMPARE(w->vsData->textMatrix(row, List::ColBanco), QStringLiteral("BANCO UNO - 111 (Q)"));
        QCOMPARE(w->vsData->textMatrix(row, List::ColAutoriza), autorizaBefore);
        QCOMPARE(w->vsData->textMatrix(row, List::ColFechaAutoriza), fechaAutorizaBefore);
        QCOMPARE(w->vsData->textMatrix(row, List::ColFecha), fechaBefore);

        // The saved row holds type 1 (transfer), destination 1, not negotiable "N", origin 1 and
        // commission 15.0. The last field is the user who entered the data.
        QCOMPARE(scalar(co, QStringLiteral("SELECT IdTipoPago || '|' || IdCuentaPago || '|' || NombreChequeCuenta || '|' || "
                                           "NoNegociable || '|' || IdBancoCuenta || '|' || Comision || '|' || IdUsuarioDatos "
                                           "FROM PagosCxPProgramacion WHERE IdCxP = 12")),
                 QStringLiteral("1|1|BANCO INDUSTRIAL - 001-22 - DISTRIBUIDORA EL SOL|N|1|15.0|ana"));
        // It waits for emission by electronic transfer from account 1.
        QCOMPARE(waiting(QStringLiteral("1"), QStringLiteral("T")), QStringList{"D 12 DISTRIBUIDORA EL SOL 500.00"});

        // Opened again it shows what was saved.
        d = doubleClick(w, QStringLiteral("12"));
        QVERIFY(d);
        f = d->form;
        QCOMPARE(f->IdTipoPago->currentText(), QStringLiteral("TRANSFERENCIA"));
        QCOMPARE(f->IdTipoPago->tag(), QStringLiteral("1"));
        QVERIFY(f->IdCuentaPago->isEnabled());
        QCOMPARE(f->IdCuentaPago->tag(), QStringLiteral("1"));
        QCOMPARE(f->IdCuentaPago->currentText(), QStringLiteral("BANCO INDUSTRIAL - 001-22 - DISTRIBUIDORA EL SOL"));
        QVERIFY(!f->NombreChequeCuenta->isEnabled());
        QVERIFY(!f->chkNoNegociable->isEnabled() && !f->chkNoNegociable->isChecked());
        QCOMPARE(f->IdBancoCuenta->tag(), QStringLiteral("1"));
        QCOMPARE(f->IdBancoCuenta->currentText(), QStringLiteral("BANCO UNO - 111 (Q)"));
        QCOMPARE(f->Comision->text(), QStringLiteral("15.00"));
        // cSalir closes without saving and hands control back to the list.
        QVERIFY(test::click(d, QStringLiteral("cSalir")));
        QTRY_VERIFY(!d);
        QVERIFY(w->isEnabled());
    }

    void emissionScreenPaysWhatWasValidated()
    {
        test::TestCompany co;
        test::seedPaymentValidation(co);
        test::Screens screens;
        QWidget menu;
        auto w = openList(&menu);
        QVERIFY(w);
        search(w, QStringLiteral("SOL"));
        auto d = doubleClick(w, QStringLiteral("11"));
        QVERIFY(d);
        // Validates document 11 by transfer from origin account 2, which the emission check below
        // depends on.
        test::chooseText(d->form->IdTipoPago, QStringLiteral("TRANSFERENCIA"));
        test::chooseId(d->form->IdCuentaPago, QStringLiteral("2"));
        test::chooseId(d->form->IdBancoCuenta, QStringLiteral("2"));
        QVERIFY(test::click(d, QStringLiteral("cValidar")));
        QTRY_VERIFY(!d);
        // The list is closed first, so only the emission screen is open when it is queried.
        w->close();

        // The emission screen lists it on its electronic-transfer tab.
        auto e = screens.open<frmMov_PagosEmision>(QStringLiteral("frmMov_PagosEmision"));
        QVERIFY(e);
        // Picking account 2 on the transfer tab lists document 11. Picking account 1 leaves only
        // the header row, so the filter follows the origin account.
        test::chooseId(e->IdBancoCuentaTFe, QStringLiteral("2"));
        QCOMPARE(test::column(e->vsPagosTFe, frmMov_PagosEmision::ColId), QStringList{"11"});
        QCOMPARE(test::column(e->vsPagosTFe, frmMov_PagosEmision::ColProveedor), QStringList{"DISTRIBUIDORA EL SOL"});
        test::chooseId(e->IdBancoCuentaTFe, QStringLiteral("1"));
        QCOMPARE(e->vsPagosTFe->rows(), 1);
    }

    void groupsThreeDocumentsPaidByCheque()
    {
        test::TestCompany co;
        test::seedPaymentValidation(co);
        test::Screens screens;
        QWidget menu;
        auto w = openList(&menu);
        QVERIFY(w);
        search(w, QStringLiteral("SERVICIOS"));
        // Grouping from document 13 lists that supplier's three ungrouped documents, in the same
        // id order in both id columns, with their amounts; none is ticked.
        auto g = agrupar(w, QStringLiteral("13"));
        QVERIFY(g);
        QVERIFY(!w->isEnabled());
        QCOMPARE(g->windowTitle(), QStringLiteral("Agrupacion de Pagos"));
        QCOMPARE(g->tag(), QStringLiteral("13"));
        QCOMPARE(test::column(g->lvData, 0), (QStringList{"15", "14", "13"}));
        QCOMPARE(test::column(g->lvData, 1), (QStringList{"15", "14", "13"}));
        QCOMPARE(test::column(g->lvData, 2), (QStringList{"90.00", "250.50", "200.00"}));
        QCOMPARE(g->lvData->columnHeader(2), QStringLiteral("Valor"));
        for (int r = 0; r < 3; ++r) QVERIFY(!g->lvData->isChecked(r));

        // One ticked document is refused with an "Error" box. No payment dialog opens and the tick
        // is kept for another try.
        g->lvData->setChecked(0, true);
        QVERIFY(test::click(g, QStringLiteral("cGrabar")));
        QCOMPARE(screens.dialogs.messages(), QStringList{kNoGroupShared});
        QCOMPARE(screens.dialogs.lastTitle(), QStringLiteral("Error"));
        QVERIFY(!test::shownWindow<Dialog>());
        QVERIFY(g->lvData->isChecked(0));

        QVERIFY(test::click(g, QStringLiteral("cMarcar")));
        QCOMPARE(g->cMarcar->text(), QStringLiteral("Desmarcar Todos"));
        for (int r = 0; r < 3; ++r) QVERIFY(g->lvData->isChecked(r));
        // With two or more ticked, cGrabar opens the payment dialog and disables the grouping
        // dialog behind it.
        QVERIFY(test::click(g, QStringLiteral("cGrabar")));
        auto d = test::shownWindow<Dialog>();
        QVERIFY(d);
        QVERIFY(QTest::qWaitForWindowActive(d));
        QVERIFY(!g->isEnabled());
        // The last ticked document gives its names and saved data.
        QCOMPARE(d->tag(), QStringLiteral("13"));
        QCOMPARE(test::labelText(d, QStringLiteral("IdMoneda")), QStringLiteral("Q"));
        QCOMPARE(test::labelText(d, QStringLiteral("R")), QString::number(rowOf(w->vsData, QStringLiteral("13"))));
        // No number is drawn before the group is saved.
        QCOMPARE(scalar(co, QStringLiteral("SELECT count(*) FROM Correlativos WHERE Tipo = 'GRPAG'")), QStringLiteral("0"));

        // For a cheque, the name combo offers the supplier's name. Its editable text is replaced
        // with a longer form of that name, and the saved rows below must carry the typed text.
        test::chooseText(d->form->IdTipoPago, QStringLiteral("CHEQUE"));
        QCOMPARE(rowsOf(d->form->NombreChequeCuenta), QStringList{"SERVICIOS GENERALES"});
        test::typeInto(d->form->NombreChequeCuenta->lineEdit(), QStringLiteral("SERVICIOS GENERALES, S.A."));
        d->form->chkNoNegociable->setChecked(true);
        test::chooseId(d->form->IdBancoCuenta, QStringLiteral("2"));
        QVERIFY(test::click(d, QStringLiteral("cValidar")));
        QTRY_VERIFY(!d);
        // Validating closes the payment dialog and also the grouping dialog that opened it.
        QTRY_VERIFY(!g);
        QVERIFY(w->isEnabled());
        QCOMPARE(screens.dialogs.messages().size(), 1);

        // One group of the three, with the group's payment data.
        const QString group = scalar(co, QStringLiteral("SELECT IdGrupo FROM PagosCxPProgramacion WHERE IdCxP = 13"));
        QVERIFY(group.toInt() > 0);
        QCOMPARE(scalar(co, QStringLiteral("SELECT group_concat(IdCxP || ':' || IdGrupo || ':' || IdTipoPago || ':' || "
                                           "NombreChequeCuenta || ':' || NoNegociable || ':' || IdBancoCuenta, ',') FROM "
                                           "(SELECT * FROM PagosCxPProgramacion WHERE IdCxP IN (13, 14, 15) ORDER BY IdCxP)")),
                 QStringLiteral("13:%1:2:SERVICIOS GENERALES, S.A.:S:2,14:%1:2:SERVICIOS GENERALES, S.A.:S:2,"
                                "15:%1:2:SERVICIOS GENERALES, S.A.:S:2")
                     .arg(group));
        // The list was read again: the three rows coloured, with the group's data.
        for (const char* id : {"13", "14", "15"}) {
            // The list is refilled after saving, so each grouped row shows the new group, the
            // group colour and the typed name.
            const int r = rowOf(w->vsData, QString::fromLatin1(id));
            QCOMPARE(w->vsData->textMatrix(r, List::ColGrupo), group);
            QCOMPARE(w->vsData->cellBackColor(r, 1), FlexGrid::vbColor(0xC4FEFF));
            QCOMPARE(w->vsData->textMatrix(r, List::ColNombre), QStringLiteral("SERVICIOS GENERALES, S.A."));
        }
        // The group waits for emission as one printed cheque from account 2.
        QCOMPARE(waiting(QStringLiteral("2"), QStringLiteral("B")),
                 QStringList{QStringLiteral("G %1 SERVICIOS GENERALES 540.50").arg(group)});
    }

    void groupLeftWithoutValidating()
    {
        test::TestCompany co;
        test::seedPaymentValidation(co);
        test::Screens screens;
        QWidget menu;
        auto w = openList(&menu);
        QVERIFY(w);
        search(w, QStringLiteral("SERVICIOS"));
        // Grouping is started from 14, but 15 (row 0) and 13 (row 2) are ticked instead. The
        // payment dialog's tag is 13, the last ticked row in list order.
        auto g = agrupar(w, QStringLiteral("14"));
        QVERIFY(g);
        g->lvData->setChecked(0, true);
        g->lvData->setChecked(2, true);
        QVERIFY(test::click(g, QStringLiteral("cGrabar")));
        auto d = test::shownWindow<Dialog>();
        QVERIFY(d);
        QVERIFY(QTest::qWaitForWindowActive(d));
        QCOMPARE(d->tag(), QStringLiteral("13"));
        // Leaving the payment dialog with cSalir closes the grouping dialog as well, and saves
        // neither a group nor a number.
        QVERIFY(test::click(d, QStringLiteral("cSalir")));
        QTRY_VERIFY(!d);
        QTRY_VERIFY(!g);
        QVERIFY(w->isEnabled());
        QCOMPARE(scalar(co, QStringLiteral("SELECT count(*) FROM PagosCxPProgramacion WHERE IdGrupo <> 0")), QStringLiteral("0"));
        QCOMPARE(scalar(co, QStringLiteral("SELECT count(*) FROM Correlativos WHERE Tipo = 'GRPAG'")), QStringLiteral("0"));

        // A new "Agrupar" starts unticked; "Marcar Todos" on it and back.
        g = agrupar(w, QStringLiteral("14"));
        QVERIFY(g);
        for (int r = 0; r < 3; ++r) QVERIFY(!g->lvData->isChecked(r));
        // Pressing cMarcar twice ticks all rows, then unticks them and restores the caption.
        QVERIFY(test::click(g, QStringLiteral("cMarcar")));
        QVERIFY(test::click(g, QStringLiteral("cMarcar")));
        QCOMPARE(g->cMarcar->text(), QStringLiteral("Marcar Todos"));
        for (int r = 0; r < 3; ++r) QVERIFY(!g->lvData->isChecked(r));
        QVERIFY(test::click(g, QStringLiteral("cSalir")));
        QTRY_VERIFY(!g);
        QVERIFY(w->isEnabled());
    }

    void markingAnEmptyList()
    {
        test::TestCompany co;
        test::seedPaymentValidation(co);
        test::Screens screens;
        // A document no other can be grouped with: only itself is offered.
        QPointer<Grouping> g = new Grouping;
        g->setTag(QStringLiteral("999"));
        QVERIFY(test::showActive(g));
        QCOMPARE(g->lvData->rowCount(), 0);
        // With zero rows the caption never switches, however often cMarcar is pressed.
        QVERIFY(test::click(g, QStringLiteral("cMarcar")));
        QCOMPARE(g->cMarcar->text(), QStringLiteral("Marcar Todos"));
        QVERIFY(test::click(g, QStringLiteral("cMarcar")));
        QCOMPARE(g->cMarcar->text(), QStringLiteral("Marcar Todos"));
    }

    void groupIsAllOrNothing_data()
    {
        QTest::addColumn<QString>("option");
        // "02" refuses the zebSetPagosCxP call every time. "04" lets the first call through and
        // refuses the second.
        QTest::newRow("data refused") << "02";
        QTest::newRow("second join refused") << "04";
    }

    void groupIsAllOrNothing()
    {
        QFETCH(QString, option);
        test::TestCompany co;
        test::seedPaymentValidation(co);
        test::Screens screens;
        int joins = 0;
        // joins counts "04" calls. On the first call ++joins gives 1 < 2, so the usual procedure
        // runs; on the second it gives 2 and the error is returned. With "02" the error is
        // returned at once.
        test::ScopedCall refuse(QStringLiteral("zebSetPagosCxP"), option, [&](companydb::CompanyDb& db, const companydb::Params& p) {
            if (option == QLatin1String("04") && ++joins < 2)
                return test::ScopedCall::usual(db, QStringLiteral("zebSetPagosCxP"), p);
            return test::errorAnswer(QStringLiteral("NO SE PUDO GRABAR EL GRUPO"));
        });
        QWidget menu;
        auto w = openList(&menu);
        QVERIFY(w);
        search(w, QStringLiteral("SERVICIOS"));
        auto g = agrupar(w, QStringLiteral("13"));
        QVERIFY(g);
        QVERIFY(test::click(g, QStringLiteral("cMarcar")));
        QVERIFY(test::click(g, QStringLiteral("cGrabar")));
        auto d = test::shownWindow<Dialog>();
        QVERIFY(d);
        QVERIFY(QTest::qWaitForWindowActive(d));
        test::chooseText(d->form->IdTipoPago, QStringLiteral("CHEQUE EMPRESA"));
        test::chooseId(d->form->IdBancoCuenta, QStringLiteral("1"));
        QVERIFY(test::click(d, QStringLiteral("cValidar")));
        // The refusal text is shown unchanged in a box titled "Error".
        QCOMPARE(screens.dialogs.messages(), QStringList{"NO SE PUDO GRABAR EL GRUPO"});
        QCOMPARE(screens.dialogs.lastTitle(), QStringLiteral("Error"));
        // Nothing stays: no document in a group, none with payment data.
        QCOMPARE(scalar(co, QStringLiteral("SELECT count(*) FROM PagosCxPProgramacion WHERE IdGrupo <> 0 OR IdTipoPago <> 0")),
                 QStringLiteral("0"));
        // The dialog stays open with the user's choices for another try.
        QVERIFY(d->isVisible());
        QCOMPARE(d->form->IdTipoPago->currentText(), QStringLiteral("CHEQUE EMPRESA"));
        // The grouping dialog also stays open behind the payment dialog.
        QVERIFY(g->isVisible());
    }

    void undoesAGroup()
    {
        test::TestCompany co;
        test::seedPaymentValidation(co);
        // Groups 14 and 15 as 7 with payment type 4, which the list shows as "CHEQUE EMPRESA".
        co.sql(QStringLiteral("UPDATE PagosCxPProgramacion SET IdGrupo = 7, IdTipoPago = 4, NombreChequeCuenta = 'COMERCIAL', "
                              "IdBancoCuenta = 1 WHERE IdCxP IN (14, 15);"));
        test::Screens screens;
        QWidget menu;
        auto w = openList(&menu);
        QVERIFY(w);
        search(w, QStringLiteral("SERVICIOS"));
        // A row without a group: nothing happens, nothing is asked.
        selectRow(w, QStringLiteral("13"));
        press(w, QStringLiteral("E"));
        QVERIFY(screens.dialogs.shown.isEmpty());

        selectRow(w, QStringLiteral("14"));
        // The answer is set before pressing "E"; it is consumed by the question the button asks.
        screens.dialogs.answer(UserDialogs::Answer::No);
        press(w, QStringLiteral("E"));
        QCOMPARE(screens.dialogs.messages(),
                 QStringList{"Desea Deshacer el grupo seleccionado?,\nTome en cuenta que solo se separara cada pago pero "
                             "no se borraran los parametros seleccionados."});
        QCOMPARE(screens.dialogs.lastTitle(), QStringLiteral("Deshacer?"));
        QCOMPARE(int(screens.dialogs.shown.last().icon), int(UserDialogs::Icon::Question));
        // Answering No keeps both documents in group 7.
        QCOMPARE(scalar(co, QStringLiteral("SELECT count(*) FROM PagosCxPProgramacion WHERE IdGrupo = 7")), QStringLiteral("2"));

        screens.dialogs.answer(UserDialogs::Answer::Yes);
        press(w, QStringLiteral("E"));
        // Answering Yes clears the group. The rows lose their colour but keep their payment type
        // and name, as the question text promised.
        QCOMPARE(scalar(co, QStringLiteral("SELECT count(*) FROM PagosCxPProgramacion WHERE IdGrupo <> 0")), QStringLiteral("0"));
        for (const char* id : {"14", "15"}) {
            const int r = rowOf(w->vsData, QString::fromLatin1(id));
            QCOMPARE(w->vsData->textMatrix(r, List::ColGrupo), QStringLiteral("0"));
            QVERIFY(!w->vsData->cellBackColor(r, 1).isValid());
            QCOMPARE(w->vsData->textMatrix(r, List::ColFormaPago), QStringLiteral("CHEQUE EMPRESA"));
            QCOMPARE(w->vsData->textMatrix(r, List::ColNombre), QStringLiteral("COMERCIAL"));
        }
        // Each now waits for emission on its own.
        QCOMPARE(waiting(QStringLiteral("1"), QStringLiteral("B")),
                 (QStringList{"D 14 SERVICIOS GENERALES 250.50", "D 15 SERVICIOS GENERALES 90.00"}));
    }

    void undoRefusedIsShown()
    {
        test::TestCompany co;
        test::seedPaymentValidation(co);
        // Only the group is set here, because the test is about the refused undo, not the payment
        // data.
        co.sql(QStringLiteral("UPDATE PagosCxPProgramacion SET IdGrupo = 7 WHERE IdCxP IN (14, 15);"));
        test::Screens screens;
        test::ScopedCall refuse(QStringLiteral("zebSetPagosCxP"), QStringLiteral("05"),
                                [](companydb::CompanyDb&, const companydb::Params&) {
                                    return test::errorAnswer(QStringLiteral("EL GRUPO YA FUE EMITIDO"));
                                });
        QWidget menu;
        auto w = openList(&menu);
        QVERIFY(w);
        search(w, QStringLiteral("SERVICIOS"));
        selectRow(w, QStringLiteral("15"));
        screens.dialogs.answer(UserDialogs::Answer::Yes);
        press(w, QStringLiteral("E"));
        // Two messages: the Yes/No question first, then the server's refusal.
        QCOMPARE(screens.dialogs.messages().size(), 2);
        QCOMPARE(screens.dialogs.lastMessage(), QStringLiteral("EL GRUPO YA FUE EMITIDO"));
        QCOMPARE(screens.dialogs.lastTitle(), QStringLiteral("Error"));
        // The grid still shows group 7 after the refusal.
        QCOMPARE(w->vsData->textMatrix(rowOf(w->vsData, QStringLiteral("15")), List::ColGrupo), QStringLiteral("7"));
    }

    void groupedRowsAreValidatedAsTheirGroup()
    {
        test::TestCompany co;
        test::seedPaymentValidation(co);
        // Groups 14 and 15 as 7 with type 3, a cashier's cheque whose payee was saved as the
        // origin bank's name.
        co.sql(QStringLiteral("UPDATE PagosCxPProgramacion SET IdGrupo = 7, IdTipoPago = 3, NombreChequeCuenta = 'BANCO UNO', "
                              "IdBancoCuenta = 1 WHERE IdCxP IN (14, 15);"));
        test::Screens screens;
        // Records every zebSetPagosCxP call with options 02, 03 or 04, so the test can count which
        // of them the validation makes.
        test::CallLog log({{QStringLiteral("zebSetPagosCxP"), QStringLiteral("02")},
                           {QStringLiteral("zebSetPagosCxP"), QStringLiteral("03")},
                           {QStringLiteral("zebSetPagosCxP"), QStringLiteral("04")}});
        QWidget menu;
        auto w = openList(&menu);
        QVERIFY(w);
        search(w, QStringLiteral("SERVICIOS"));
        // "Agrupar" on a grouped row opens the grouping dialog all the same; it
        // offers only documents in no group, so the row's own group stays whole.
        auto g = agrupar(w, QStringLiteral("15"));
        QVERIFY(g);
        QVERIFY(screens.dialogs.shown.isEmpty());
        // Only 13 is offered; 14 and 15 are left out because they already belong to group 7.
        QCOMPARE(g->lvData->rowCount(), 1);
        QCOMPARE(g->lvData->text(0, 0), QStringLiteral("13"));
        QVERIFY(test::click(g, QStringLiteral("cMarcar")));
        // One row ticked by cMarcar is still fewer than two, so the usual refusal appears.
        QVERIFY(test::click(g, QStringLiteral("cGrabar")));
        QCOMPARE(screens.dialogs.messages(), QStringList{"Para generar un grupo debe seleccionar al menos 2 documentos"});
        QVERIFY(test::click(g, QStringLiteral("cSalir")));
        QTRY_VERIFY(!g);
        QVERIFY(w->isEnabled());
        QCOMPARE(scalar(co, QStringLiteral("SELECT group_concat(IdCxP) FROM PagosCxPProgramacion WHERE IdGrupo = 7")),
                 QStringLiteral("14,15"));
        // Clears the recorded messages so the checks that follow start empty.
        screens.dialogs.clear();

        auto d = doubleClick(w, QStringLiteral("15"));
        QVERIFY(d);
        // Opening grouped document 15 loads group 7 into the dialog.
        QCOMPARE(test::labelText(d, QStringLiteral("IdGrupo")), QStringLiteral("7"));
        // A cashier's cheque opens with its payee as saved.
        QCOMPARE(d->form->handlingCode(), QStringLiteral("Cx"));
        QCOMPARE(d->form->payee(), QStringLiteral("BANCO UNO"));
        test::chooseId(d->form->IdBancoCuenta, QStringLiteral("2"));
        QCOMPARE(d->form->payee(), QStringLiteral("BANCO DOS"));
        QVERIFY(test::click(d, QStringLiteral("cValidar")));
        QTRY_VERIFY(!d);
        // A single option "02" call carrying IdGrupo 7 updates both members, so the group is saved
        // as a whole and not one row at a time.
        QCOMPARE(log.calls.size(), 1);
        QCOMPARE(log.calls.first().option, QStringLiteral("02"));
        QCOMPARE(log.calls.first().text("IdGrupo"), QStringLiteral("7"));
        QCOMPARE(scalar(co, QStringLiteral("SELECT group_concat(NombreChequeCuenta || ':' || IdBancoCuenta) FROM "
                                           "PagosCxPProgramacion WHERE IdGrupo = 7")),
                 QStringLiteral("BANCO DOS:2,BANCO DOS:2"));
        // Row 14 in the grid is updated too, although only 15 was edited.
        QCOMPARE(w->vsData->textMatrix(rowOf(w->vsData, QStringLiteral("14")), List::ColBanco),
                 QStringLiteral("BANCO DOS - 222 (Q)"));

        // A row the list shows without its group still saves for the group.
        co.sql(QStringLiteral("UPDATE PagosCxPProgramacion SET IdGrupo = 9 WHERE IdCxP = 13;"));
        QCOMPARE(w->vsData->textMatrix(rowOf(w->vsData, QStringLiteral("13")), List::ColGrupo), QStringLiteral("0"));
        d = doubleClick(w, QStringLiteral("13"));
        QVERIFY(d);
        // The dialog reports group 9, showing that it reads the group from stored data and not
        // from the grid.
        QCOMPARE(test::labelText(d, QStringLiteral("IdGrupo")), QStringLiteral("9"));
    }

    void serverRefusalKeepsTheDialog()
    {
        test::TestCompany co;
        test::seedPaymentValidation(co);
        test::Screens screens;
        // Only option "03" is refused. The error reaching the user shows that validating an
        // ungrouped document makes that call.
        test::ScopedCall refuse(QStringLiteral("zebSetPagosCxP"), QStringLiteral("03"),
                                [](companydb::CompanyDb&, const companydb::Params&) {
                                    return test::errorAnswer(QStringLiteral("LA CUENTA ESTA BLOQUEADA"));
                                });
        QWidget menu;
        auto w = openList(&menu);
        QVERIFY(w);
        search(w, QStringLiteral("SOL"));
        auto d = doubleClick(w, QStringLiteral("12"));
        QVERIFY(d);
        test::chooseText(d->form->IdTipoPago, QStringLiteral("CHEQUE"));
        // Picks the first offered payee name so that only the server, not the form's checks, can
        // refuse.
        d->form->NombreChequeCuenta->setCurrentIndex(0);
        test::chooseId(d->form->IdBancoCuenta, QStringLiteral("1"));
        QVERIFY(test::click(d, QStringLiteral("cValidar")));
        QCOMPARE(screens.dialogs.messages(), QStringList{"LA CUENTA ESTA BLOQUEADA"});
        QVERIFY(d->isVisible());
        // After the refusal the grid row keeps its empty payment type.
        QCOMPARE(w->vsData->textMatrix(rowOf(w->vsData, QStringLiteral("12")), List::ColFormaPago), QString());
    }

    void activatingAgainKeepsTheChoices()
    {
        test::TestCompany co;
        test::seedPaymentValidation(co);
        test::Screens screens;
        QWidget menu;
        auto w = openList(&menu);
        QVERIFY(w);
        search(w, QStringLiteral("SERVICIOS"));
        auto g = agrupar(w, QStringLiteral("13"));
        QVERIFY(g);
        // Ticks a row, activates another window, then activates the grouping dialog again; the
        // tick is still there, so activation does not reload the list.
        g->lvData->setChecked(1, true);
        QWidget other;
        QVERIFY(test::showActive(&other));
        QVERIFY(test::showActive(g));
        QVERIFY(g->lvData->isChecked(1));
        g->lvData->setChecked(2, true);
        QVERIFY(test::click(g, QStringLiteral("cGrabar")));
        auto d = test::shownWindow<Dialog>();
        QVERIFY(d);
        QVERIFY(QTest::qWaitForWindowActive(d));
        test::chooseText(d->form->IdTipoPago, QStringLiteral("CHEQUE EMPRESA"));
        test::chooseId(d->form->IdBancoCuenta, QStringLiteral("2"));
        // The same holds for the payment dialog: the payment type, origin account and payee
        // survive another activation.
        QVERIFY(test::showActive(&other));
        QVERIFY(test::showActive(d));
        QCOMPARE(d->form->IdTipoPago->currentText(), QStringLiteral("CHEQUE EMPRESA"));
        QCOMPARE(d->form->IdBancoCuenta->tag(), QStringLiteral("2"));
        QCOMPARE(d->form->payee(), QStringLiteral("COMERCIAL KELO, S.A."));
    }
};

KELO_TEST_MAIN(TestPaymentValidation)
#include "test_payment_validation.moc"
