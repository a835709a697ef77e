/*
 * Exercises the advance-request list frmMov_SolicitudPagoCon and its editor
 * frmMov_SolicitudPagoData through the real UI. The list is opened from menu codes AM02
 * (requester) and AM03 (authoriser) on a company seeded by seedPaymentRequests. Each test builds
 * its own TestCompany and ScriptedDialogs and opens the list with a plain QWidget standing as the
 * menu. It drives toolbar actions by their keys and sets ticks with real clicks, then checks
 * dialog messages, grid columns and the ESTADO stored in PagosSolicitudes. The anonymous-namespace
 * helpers find rows by request number, read whole columns, tick cells and find top-level windows
 * by object name and type.
 */
#include "masterdata/MasterDataWindows.h"
#include "masterdata/zConsultas.h"
#include "paymentrequests/Fixture.h"
#include "paymentrequests/PaymentRequestsWindows.h"
#include "paymentrequests/frmMov_SolicitudPagoCon.h"
#include "paymentrequests/frmMov_SolicitudPagoData.h"
#include "platform/reporting/ReportPreview.h"
#include "platform/ui/UserDialogs.h"
#include "platform/widgets/AmountInput.h"
#include "platform/widgets/ComboList.h"
#include "platform/widgets/DatePicker.h"
#include "platform/widgets/FlexGrid.h"
#include "platform/widgets/ListView.h"
#include "shell/MenuTable.h"
#include "shell/ShellWindows.h"
#include "shell/shared/ControlText.h"
#include "shell/shared/LoginState.h"
#include "shell/zFiltro.h"
#include "support/SentCall.h"
#include "support/TestPrinters.h"
#include "support/TestMain.h"
#include "support/Screen.h"
#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QToolBar>

using namespace kelo;

namespace {

using kelo::test::CloseAll;
using Con = frmMov_SolicitudPagoCon;

// Message for a request from imports. When a ticked batch holds one, it comes before the batch's
// success message; deleting such a request shows it alone, with no confirmation question first.
const QString kImports =
    QStringLiteral("Esta solicitud se origino en importaciones, debe de ser administrada en ese modulo");

// Opens the screen for a menu code with the given widget as the menu. Returns null both when the
// screen is not a frmMov_SolicitudPagoCon and when it never becomes the active window, so a single
// QVERIFY(w) covers both failures.
QPointer<Con> openList(const QString& code, QWidget* menu)
{
    QPointer<Con> w = qobject_cast<Con*>(OpenMenuScreen(code, menu));
    if (!w || !QTest::qWaitForWindowActive(w)) return nullptr;
    return w;
}

// Scans data rows from 1, row 0 being the header, comparing the ColNumero text. Returns -1 when
// the number is absent, which tests use to prove a request left the list.
int rowOf(FlexGrid* g, const QString& number)
{
    for (int r = 1; r < g->rows(); ++r)
        if (g->textMatrix(r, Con::ColNumero) == number) return r;
    return -1;
}

// Collects column c from row 1 to the last row in grid order, so comparing it to a list checks
// both the content and the order.
QStringList column(FlexGrid* g, int c)
{
    QStringList out;
    for (int r = 1; r < g->rows(); ++r) out << g->textMatrix(r, c);
    return out;
}

// Ticks a row the way the user does: a click on its box.
void tick(FlexGrid* g, const QString& number)
{
    // QVERIFY here returns from tick only, not from the calling test; the failure is still
    // recorded, but the caller goes on running.
    const int r = rowOf(g, number);
    QVERIFY(r > 0);
    // Scrolls the tick cell into view first, so the centre of its rectangle lies inside the
    // viewport that receives the press.
    g->showCell(r, Con::ColTick);
    const QPoint p = g->cellRect(r, Con::ColTick).center();
    // The final check also fails if the row was already ticked, because the click would then clear
    // it.
    QTest::mousePress(g->viewport(), Qt::LeftButton, {}, p);
    QTest::mouseRelease(g->viewport(), Qt::LeftButton, {}, p);
    QCOMPARE(g->cellChecked(r, Con::ColTick), FlexGrid::Checked);
}

// Reads the stored state of one request with the id bound as a parameter, independent of what the
// grid shows.
QString state(test::TestCompany& co, int id)
{
    return co.scalar(QStringLiteral("SELECT ESTADO FROM PagosSolicitudes WHERE IdPago = ?"), {Value::number(id)});
}

// Returns the first visible top-level widget with that object name that also casts to W, or null.
// The editor, the look-up and the filter windows are found this way after the action that opens
// them.
template <class W> QPointer<W> topWindow(const QString& name)
{
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->objectName() == name && w->isVisible())
            if (auto* t = qobject_cast<W*>(w)) return t;
    return nullptr;
}

// Returns the first visible ReportPreview or null; the tests that expect nothing printed check
// that it stays null.
ReportPreview* openPreview()
{
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* p = qobject_cast<ReportPreview*>(w); p && p->isVisible()) return p;
    return nullptr;
}

} // namespace

// Each slot seeds its own company and dialogs, so request numbers and states start from the seed
// in every test; only the registered windows and m_printers last the whole run.
class TestAdvanceRequests : public QObject {
    Q_OBJECT

    // The previews print without a dialog.
    test::TestPrinters m_printers{QStringList()};

private slots:
    // Registers the shell, master-data and payment-request windows once per run; the menu codes
    // and the zConsultas look-up need them.
    void initTestCase()
    {
        registerShellWindows();
        registerMasterDataWindows();
        registerPaymentRequestsWindows();
    }

    void roles_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QStringList>("shown");
        QTest::addColumn<QStringList>("rows");
        // The requester sees requests 1 to 8 with the editing and sending tools. The authoriser
        // sees only the sent and authorised ones (2, 3, 6, 7, 8), so 1 and 5 (entered) and 4
        // (rejected) are left out.
        QTest::newRow("requester") << "AM02"
                                   << QStringList{"Nuevo", "Modificar", "Eliminar", "Agrupar", "Des Agrupar",
                                                  "Solicitar", "Imprimir", "Salir"}
                                   << QStringList{"1", "2", "3", "4", "5", "6", "7", "8"};
        QTest::newRow("authoriser") << "AM03"
                                    << QStringList{"Des Agrupar", "Solicitar", "Auotrizar", "Rechazar", "Imprimir",
                                                   "Salir"}
                                    << QStringList{"2", "3", "6", "7", "8"};
    }

    void roles()
    {
        QFETCH(QString, code);
        QFETCH(QStringList, shown);
        QFETCH(QStringList, rows);
        CloseAll closer;
        test::TestCompany co;
        test::seedPaymentRequests(co);
        QWidget menu;
        auto w = openList(code, &menu);
        QVERIFY(w);
        QCOMPARE(w->windowTitle(), QStringLiteral("Solicitud de Anticipo"));
        QStringList visible;
        // Only visible actions are gathered, so the comparison checks both which tools each role
        // gets and their order.
        for (QAction* a : w->Toolbar1->actions())
            if (a->isVisible()) visible << a->text();
        QCOMPARE(visible, shown);
        QCOMPARE(column(w->vsData, Con::ColNumero), rows);
        QVERIFY(w->vsData->colHidden(Con::ColIdOC));
        // Request 8 checks the formatting: the stored 350.5 shows with two decimals, and
        // 2024-05-07 shows as 07-May-2024.
        const int r = rowOf(w->vsData, QStringLiteral("8"));
        QCOMPARE(w->vsData->textMatrix(r, Con::ColValor), QStringLiteral("350.50"));
        QCOMPARE(w->vsData->textMatrix(r, Con::ColFecha), QStringLiteral("07-May-2024"));
        // Only the tick can be edited.
        w->vsData->setRow(r);
        w->vsData->setCol(Con::ColProveedor);
        // A letter typed on the supplier cell must not open an editor.
        QTest::keyClick(w->vsData, Qt::Key_X);
        QVERIFY(!w->vsData->isEditing());
        // Closing shows the menu again.
        menu.hide();
        // The menu was hidden just before, so it can only become visible again through the list's
        // closing; QTRY_VERIFY polls because that happens later in the event loop.
        w->tool(QStringLiteral("S"))->trigger();
        QTRY_VERIFY(menu.isVisible());
    }

    void newRequestThroughTheEditor()
    {
        CloseAll closer;
        ScriptedDialogs dialogs;
        test::TestCompany co;
        test::seedPaymentRequests(co);
        QWidget menu;
        auto w = openList(QStringLiteral("AM02"), &menu);
        QVERIFY(w);
        // N opens the editor as its own window and disables the list until the editor closes, as
        // the checks after saving show.
        w->tool(QStringLiteral("N"))->trigger();
        QPointer<frmMov_SolicitudPagoData> ed = topWindow<frmMov_SolicitudPagoData>(QStringLiteral("frmMov_SolicitudPagoData"));
        QVERIFY(ed);
        QVERIFY(QTest::qWaitForWindowActive(ed));
        QVERIFY(!w->isEnabled());
        QVERIFY(ed->IdProveedor->text().isEmpty());

        // Every form but "Cr" is offered, "Cc" included.
        QStringList forms;
        for (int i = 0; i < ed->IdTipoPago->rowCount(); ++i) forms << ed->IdTipoPago->columnText(i, 0);
        // The forms come sorted by name, not by id: TRANSFERENCIA has id 1 but comes last, and
        // CREDITO is missing.
        QCOMPARE(forms, (QStringList{"CHEQUE", "CHEQUE DE CAJA", "CHEQUE EMPRESA", "TARJETA", "TRANSFERENCIA"}));

        // Supplier through its look-up: F1, a search, Enter on the row.
        ed->IdProveedor->setFocus();
        QTest::keyClick(ed->IdProveedor, Qt::Key_F1);
        QPointer<zConsultas> look = topWindow<zConsultas>(QStringLiteral("zConsultas"));
        QVERIFY(look);
        QVERIFY(QTest::qWaitForWindowActive(look));
        // sol matches only DISTRIBUIDORA EL SOL among the three suppliers, so the look-up shows
        // one row.
        QTest::keyClicks(look->Consulta, QStringLiteral("sol"));
        QTest::keyClick(look->Consulta, Qt::Key_Return);
        QTRY_COMPARE(look->lvData->rowCount(), 1);
        // Down moves from the search box into the results, where Return picks the row and closes
        // the look-up; the QPointer becomes null once the window is destroyed.
        QTest::keyClick(look->Consulta, Qt::Key_Down);
        QTest::keyClick(look->lvData, Qt::Key_Return);
        QTRY_VERIFY(!look);
        QCOMPARE(ed->IdProveedor->text(), QStringLiteral("DISTRIBUIDORA EL SOL"));
        // The field shows the supplier's name while its id, P1, is kept as the control tag; the
        // tag is what the save sends.
        QCOMPARE(controlTag(ed->IdProveedor), QStringLiteral("P1"));

        // Row 0 of each combo gives CHEQUE (id 2) and currency Q, the ids the save call below
        // carries.
        ed->IdTipoPago->selectRow(0);
        ed->IdMoneda->selectRow(0);
        // The amount keys only: a letter and a minus sign are dropped as typed, without a message.
        ed->Valor->setFocus();
        dialogs.clear();
        // From 15a0-0 the a and the minus are dropped as typed, leaving 1500.
        QTest::keyClicks(ed->Valor, QStringLiteral("15a0-0"));
        QVERIFY(dialogs.shown.isEmpty());
        QCOMPARE(ed->Valor->text(), QStringLiteral("1500"));
        ed->Observaciones->setFocus();
        ed->Valor->setFocus();
        // Leaving and re-entering the field, then selecting all, makes the next typing replace the
        // value instead of appending to it.
        ed->Valor->selectAll();
        QTest::keyClicks(ed->Valor, QStringLiteral("1500"));
        QCOMPARE(ed->Valor->text(), QStringLiteral("1500"));
        ed->Observaciones->setFocus();
        // Leaving the field reformats the amount with a thousands separator and two decimals.
        QCOMPARE(ed->Valor->text(), QStringLiteral("1,500.00"));
        QTest::keyClicks(ed->Observaciones, QStringLiteral("Anticipo de 'prueba'"));
        // Enter moves on instead of starting a new line.
        QTest::keyClick(ed->Observaciones, Qt::Key_Return);
        QCOMPARE(ed->Observaciones->toPlainText(), QStringLiteral("Anticipo de 'prueba'"));
        // A new request is sent with code 09 and no IdPago; the modify case sends code 10 with
        // IdPago 3. The single quotes in the notes go through as typed.
        QCOMPARE(test::sent(ed->saveCommand()),
                 test::SentCall("zebSetPagosSolicitudes", "09", {{"IdProveedor", "P1"}, {"IdMoneda", "Q"},
                                                                 {"Tipo", "A"}, {"IdTipoPago", 2},
                                                                 {"Observaciones", "Anticipo de 'prueba'"},
                                                                 {"IdUsuario", "ana"}, {"Valor", 1500}}));
        // Saving closes the editor with no message, and the list is enabled again.
        QTest::mouseClick(ed->btActualizar, Qt::LeftButton);
        QTRY_VERIFY(!ed);
        QVERIFY(dialogs.shown.isEmpty());
        QTRY_VERIFY(w->isEnabled());
        // The new request takes number 9, the next after the seeded 1..8, and is entered (P).
        const int r = rowOf(w->vsData, QStringLiteral("9"));
        QVERIFY(r > 0);
        QCOMPARE(w->vsData->textMatrix(r, Con::ColEstado), QStringLiteral("P"));
        // Valor reads back as 1500.0 because SQLite concatenation renders a stored real with a
        // decimal.
        QCOMPARE(co.scalar(QStringLiteral("SELECT Valor || '/' || IdTipoPago || '/' || Observaciones FROM PagosSolicitudes "
                                          "WHERE IdPago = 9")),
                 QStringLiteral("1500.0/2/Anticipo de 'prueba'"));
    }

    void editorChecks_data()
    {
        QTest::addColumn<bool>("supplier");
        QTest::addColumn<bool>("form");
        QTest::addColumn<bool>("currency");
        QTest::addColumn<QString>("amount");
        QTest::addColumn<QString>("notes");
        QTest::addColumn<QString>("message");
        QTest::addColumn<int>("icon");
        const int info = int(UserDialogs::Icon::Information);
        // Every row but empty fails exactly one check. Empty fails them all yet gets only the
        // supplier's message, so the supplier is checked first and only the first failing check is
        // reported.
        QTest::newRow("empty") << false << false << false << "" << "" << "El proveedor es un campo obligatorio" << info;
        QTest::newRow("no form") << true << false << true << "5" << "x" << "Seleccione una forma de pago" << info;
        // The currency message alone carries no icon; the other messages use Information.
        QTest::newRow("no currency") << true << true << false << "5" << "x" << "Seleccione la moneda del pago"
                                     << int(UserDialogs::Icon::None);
        QTest::newRow("no amount") << true << true << true << "" << "x" << "Ingrese un Valor Válido" << info;
        // Zero is refused with the same message as an empty amount.
        QTest::newRow("zero") << true << true << true << "0" << "x" << "Ingrese un Valor Válido" << info;
        // Notes made only of spaces count as blank.
        QTest::newRow("blank notes") << true << true << true << "5" << "   " << "La descripcion es un campo obligatorio"
                                     << info;
    }

    void editorChecks()
    {
        QFETCH(bool, supplier);
        QFETCH(bool, form);
        QFETCH(bool, currency);
        QFETCH(QString, amount);
        QFETCH(QString, notes);
        QFETCH(QString, message);
        QFETCH(int, icon);
        CloseAll closer;
        ScriptedDialogs dialogs;
        test::TestCompany co;
        test::seedPaymentRequests(co);
        QWidget menu;
        auto w = openList(QStringLiteral("AM02"), &menu);
        QVERIFY(w);
        w->tool(QStringLiteral("N"))->trigger();
        QPointer<frmMov_SolicitudPagoData> ed = topWindow<frmMov_SolicitudPagoData>(QStringLiteral("frmMov_SolicitudPagoData"));
        QVERIFY(ed);
        QVERIFY(QTest::qWaitForWindowActive(ed));
        if (supplier) {
            // Sets the tag (the id) and the visible name as the look-up would, without opening it.
            setControlTag(ed->IdProveedor, QStringLiteral("P1"));
            ed->IdProveedor->setText(QStringLiteral("DISTRIBUIDORA EL SOL"));
        }
        if (form) ed->IdTipoPago->selectRow(1);
        if (currency) ed->IdMoneda->selectRow(0);
        ed->Valor->setText(amount);
        ed->Observaciones->setPlainText(notes);
        QTest::mouseClick(ed->btActualizar, Qt::LeftButton);
        // Exactly one message, titled Error; the editor stays open, and the table still holds only
        // the eight seeded requests.
        QCOMPARE(dialogs.messages(), QStringList{message});
        QCOMPARE(dialogs.lastTitle(), QStringLiteral("Error"));
        QCOMPARE(int(dialogs.shown.last().icon), icon);
        QVERIFY(ed);
        QCOMPARE(co.scalar(QStringLiteral("SELECT count(*) FROM PagosSolicitudes")), QStringLiteral("8"));
    }

    void aCardFormIsProposedForAnAdvance()
    {
        CloseAll closer;
        ScriptedDialogs dialogs;
        test::TestCompany co;
        test::seedPaymentRequests(co);
        QWidget menu;
        auto w = openList(QStringLiteral("AM02"), &menu);
        QVERIFY(w);
        w->tool(QStringLiteral("N"))->trigger();
        QPointer<frmMov_SolicitudPagoData> ed = topWindow<frmMov_SolicitudPagoData>(QStringLiteral("frmMov_SolicitudPagoData"));
        QVERIFY(ed);
        QVERIFY(QTest::qWaitForWindowActive(ed));
        setControlTag(ed->IdProveedor, QStringLiteral("P1"));
        ed->IdProveedor->setText(QStringLiteral("DISTRIBUIDORA EL SOL"));
        // TARJETA is form id 5 with a NULL TpConta in the seed; it is still accepted, and the
        // request is saved as P with Valor 250.0.
        test::chooseText(ed->IdTipoPago, QStringLiteral("TARJETA"));
        QCOMPARE(ed->IdTipoPago->tag(), QStringLiteral("5"));
        test::chooseId(ed->IdMoneda, QStringLiteral("Q"));
        test::typeInto(ed->Valor, QStringLiteral("250"));
        ed->Observaciones->setPlainText(QStringLiteral("Suscripcion anual"));
        QTest::mouseClick(ed->btActualizar, Qt::LeftButton);
        QTRY_VERIFY(!ed);
        QVERIFY(dialogs.shown.isEmpty());
        QCOMPARE(co.scalar(QStringLiteral("SELECT IdTipoPago || '/' || ESTADO || '/' || Valor FROM PagosSolicitudes "
                                          "WHERE Observaciones = 'Suscripcion anual'")),
                 QStringLiteral("5/P/250.0"));
        QVERIFY(rowOf(w->vsData, QStringLiteral("9")) > 0);
    }

    void modifyShowsEnteredAtOnce()
    {
        CloseAll closer;
        ScriptedDialogs dialogs;
        test::TestCompany co;
        test::seedPaymentRequests(co);
        QWidget menu;
        auto w = openList(QStringLiteral("AM02"), &menu);
        QVERIFY(w);
        // Request 3 is authorised (A), so modifying it first asks for confirmation.
        const int r = rowOf(w->vsData, QStringLiteral("3"));
        w->vsData->setRow(r);
        // Yes answers the warning that modifying voids any authorisation; the editor opens only
        // after that answer.
        dialogs.answer(UserDialogs::Answer::Yes);
        w->tool(QStringLiteral("M"))->trigger();
        QCOMPARE(dialogs.messages(),
                 QStringList{"Toda autorizacion que posea la solicitud sera invalidad al modificar!"});
        QCOMPARE(dialogs.lastTitle(), QStringLiteral("Proceder?"));
        QPointer<frmMov_SolicitudPagoData> ed = topWindow<frmMov_SolicitudPagoData>(QStringLiteral("frmMov_SolicitudPagoData"));
        QVERIFY(ed);
        QVERIFY(QTest::qWaitForWindowActive(ed));
        QCOMPARE(ed->IdProveedor->text(), QStringLiteral("SERVICIOS GENERALES"));
        QCOMPARE(ed->IdTipoPago->tag(), QStringLiteral("2"));
        QCOMPARE(ed->IdMoneda->tag(), QStringLiteral("Q"));
        // The editor loads P2's name, form 2, currency Q and the value formatted as 3,000.00.
        QCOMPARE(ed->Valor->text(), QStringLiteral("3,000.00"));
        // The row shows "P" at once; left unsaved, the request keeps its
        // state in the file, and the row shows it again.
        QCOMPARE(w->vsData->textMatrix(r, Con::ColEstado), QStringLiteral("P"));
        QTest::mouseClick(ed->btRegresar, Qt::LeftButton);
        QTRY_VERIFY(!ed);
        QVERIFY(w->isEnabled());
        // Regresar closes without saving; the list reloads from the file, so the A stored for
        // request 3 replaces the P shown while editing.
        QCOMPARE(w->vsData->textMatrix(r, Con::ColEstado), QStringLiteral("A"));
        QCOMPARE(state(co, 3), QStringLiteral("A"));
        w->vsData->setRow(r);

        // Saved unchanged: the ids loaded go back, and the request is entered again.
        dialogs.answer(UserDialogs::Answer::Yes);
        w->tool(QStringLiteral("M"))->trigger();
        ed = topWindow<frmMov_SolicitudPagoData>(QStringLiteral("frmMov_SolicitudPagoData"));
        QVERIFY(ed);
        QVERIFY(QTest::qWaitForWindowActive(ed));
        // Nothing was changed, so the call carries exactly the loaded values, with IdPago 3 and
        // code 10.
        QCOMPARE(test::sent(ed->saveCommand()),
                 test::SentCall("zebSetPagosSolicitudes", "10", {{"IdPago", 3}, {"IdProveedor", "P2"},
                                                                 {"IdMoneda", "Q"}, {"Tipo", "A"}, {"IdTipoPago", 2},
                                                                 {"Observaciones", "Anticipo tres"},
                                                                 {"IdUsuario", "ana"}, {"Valor", 3000}}));
        QTest::mouseClick(ed->btActualizar, Qt::LeftButton);
        QTRY_VERIFY(!ed);
        // The list is reloaded, so the row is looked up again; saving an unchanged request still
        // resets it to P in both the grid and the file.
        QCOMPARE(w->vsData->textMatrix(rowOf(w->vsData, QStringLiteral("3")), Con::ColEstado), QStringLiteral("P"));
        QCOMPARE(state(co, 3), QStringLiteral("P"));
    }

    // Modificar on a request past its entry, answered Sí, then Salir: nothing
    // is saved, and the list shows the request as the file keeps it.
    void modifyLeftUnsavedShowsTheFilesState_data()
    {
        QTest::addColumn<int>("request");
        QTest::addColumn<QString>("kept");
        QTest::newRow("authorised") << 3 << "A";
        QTest::newRow("sent") << 2 << "S";
        QTest::newRow("rejected") << 4 << "R";
    }

    void modifyLeftUnsavedShowsTheFilesState()
    {
        QFETCH(int, request);
        QFETCH(QString, kept);
        CloseAll closer;
        ScriptedDialogs dialogs;
        test::TestCompany co;
        test::seedPaymentRequests(co);
        QWidget menu;
        auto w = openList(QStringLiteral("AM02"), &menu);
        QVERIFY(w);
        const QString number = QString::number(request);
        const int r = rowOf(w->vsData, number);
        QVERIFY(r > 0);
        // A real click on the supplier cell selects the row, and a click on the toolbar button
        // runs the tool, rather than calling setRow and trigger.
        QTest::mouseClick(w->vsData->viewport(), Qt::LeftButton, {}, w->vsData->cellRect(r, Con::ColProveedor).center());
        QCOMPARE(w->vsData->row(), r);
        dialogs.answer(UserDialogs::Answer::Yes);
        QTest::mouseClick(w->Toolbar1->widgetForAction(w->tool(QStringLiteral("M"))), Qt::LeftButton);
        QCOMPARE(dialogs.messages(),
                 QStringList{"Toda autorizacion que posea la solicitud sera invalidad al modificar!"});
        QPointer<frmMov_SolicitudPagoData> ed = topWindow<frmMov_SolicitudPagoData>(QStringLiteral("frmMov_SolicitudPagoData"));
        QVERIFY(ed);
        QVERIFY(QTest::qWaitForWindowActive(ed));
        QCOMPARE(w->vsData->textMatrix(r, Con::ColEstado), QStringLiteral("P"));

        QTest::mouseClick(ed->btRegresar, Qt::LeftButton);
        QTRY_VERIFY(!ed);
        QTRY_VERIFY(w->isEnabled());
        QCOMPARE(state(co, request), kept);
        const int shown = rowOf(w->vsData, number);
        QVERIFY(shown > 0);
        QCOMPARE(w->vsData->textMatrix(shown, Con::ColEstado), kept);
        // The whole state column matches the seed in order, so no other row was touched, and the
        // selection stays on the same request.
        QCOMPARE(column(w->vsData, Con::ColEstado), (QStringList{"P", "S", "A", "R", "P", "S", "S", "S"}));
        QCOMPARE(w->vsData->row(), shown);
        // Only the warning was shown; leaving the editor raised no message.
        QCOMPARE(dialogs.messages().size(), 1);
    }

    void modifyFromImports()
    {
        CloseAll closer;
        ScriptedDialogs dialogs;
        test::TestCompany co;
        test::seedPaymentRequests(co);
        QWidget menu;
        auto w = openList(QStringLiteral("AM02"), &menu);
        QVERIFY(w);
        w->vsData->setRow(rowOf(w->vsData, QStringLiteral("6")));
        dialogs.answer(UserDialogs::Answer::Yes);
        // Request 6 is from imports: the warning is answered Yes, then the imports message
        // follows, no editor opens and the list stays enabled.
        w->tool(QStringLiteral("M"))->trigger();
        QCOMPARE(dialogs.messages(),
                 (QStringList{"Toda autorizacion que posea la solicitud sera invalidad al modificar!", kImports}));
        QVERIFY(!topWindow<frmMov_SolicitudPagoData>(QStringLiteral("frmMov_SolicitudPagoData")));
        QVERIFY(w->isEnabled());
    }

    void sendTickedRows()
    {
        CloseAll closer;
        ScriptedDialogs dialogs;
        test::TestCompany co;
        test::seedPaymentRequests(co);
        // Request 4 is put back to P, so the batch holds entered 1 and 4, already-sent 2 and 5
        // from imports.
        co.sql(QStringLiteral("UPDATE PagosSolicitudes SET ESTADO = 'P' WHERE IdPago = 4"));
        QWidget menu;
        auto w = openList(QStringLiteral("AM02"), &menu);
        QVERIFY(w);
        // Nothing ticked: nothing at all.
        w->tool(QStringLiteral("P"))->trigger();
        QVERIFY(dialogs.shown.isEmpty());
        tick(w->vsData, QStringLiteral("1"));
        tick(w->vsData, QStringLiteral("4"));
        tick(w->vsData, QStringLiteral("2"));
        tick(w->vsData, QStringLiteral("5"));
        // The imports message appears once, for 5, which stays P; the rest still go through,
        // become S and raise one success message. The sender is recorded as the logged-in user.
        w->tool(QStringLiteral("P"))->trigger();
        QCOMPARE(dialogs.messages(), (QStringList{kImports, "Solicitud(es) girada(s) exitosamente"}));
        QCOMPARE(state(co, 1), QStringLiteral("S"));
        QCOMPARE(state(co, 4), QStringLiteral("S"));
        QCOMPARE(state(co, 2), QStringLiteral("S"));
        QCOMPARE(state(co, 5), QStringLiteral("P"));
        QCOMPARE(co.scalar(QStringLiteral("SELECT IdUsuarioSolicita FROM PagosSolicitudes WHERE IdPago = 1")),
                 QStringLiteral("ana"));
        // Reloaded: every tick gone, the new states shown.
        QCOMPARE(w->vsData->textMatrix(rowOf(w->vsData, QStringLiteral("1")), Con::ColEstado), QStringLiteral("S"));
        // After sending, the list reloads and every tick is cleared.
        for (int r = 1; r < w->vsData->rows(); ++r) QCOMPARE(w->vsData->cellChecked(r, Con::ColTick), FlexGrid::Unchecked);
    }

    void hiddenTickedRowsAreActedOn()
    {
        CloseAll closer;
        ScriptedDialogs dialogs;
        test::TestCompany co;
        test::seedPaymentRequests(co);
        QWidget menu;
        auto w = openList(QStringLiteral("AM03"), &menu);
        QVERIFY(w);
        // In AM03, sent requests 2 (supplier P1) and 7 (supplier P2) are ticked.
        tick(w->vsData, QStringLiteral("2"));
        tick(w->vsData, QStringLiteral("7"));
        // The filter of the right-click menu keeps request 2's supplier only.
        FlexGrid* g = w->vsData;
        const int r2 = rowOf(g, QStringLiteral("2"));
        g->showCell(r2, Con::ColProveedor);
        // A right press and release on request 2's supplier cell opens the filter menu; the menu
        // is hidden again and its apply action is triggered directly.
        QTest::mousePress(g->viewport(), Qt::RightButton, {}, g->cellRect(r2, Con::ColProveedor).center());
        QTest::mouseRelease(g->viewport(), Qt::RightButton, {}, g->cellRect(r2, Con::ColProveedor).center());
        QTRY_VERIFY(w->mnFiltros->isVisible());
        w->mnFiltros->hide();
        w->mnAplicar->trigger();
        QPointer<zFiltro> filter = topWindow<zFiltro>(QStringLiteral("zFiltro"));
        QVERIFY(filter);
        // The filter window is bound to this list, its grid and the supplier column, and it is
        // pre-filled with the clicked cell's text.
        QCOMPARE(filter->caller(), static_cast<QWidget*>(w.data()));
        QCOMPARE(filter->grid(), g);
        QCOMPARE(filter->column(), int(Con::ColProveedor));
        QCOMPARE(filter->Texto->text(), QStringLiteral("DISTRIBUIDORA EL SOL"));
        QTest::mouseClick(filter->btActualizar, Qt::LeftButton);
        QTRY_VERIFY(!filter);
        // Applying the filter hides 7 (P2) and keeps 2 (P1).
        QVERIFY(g->rowHidden(rowOf(g, QStringLiteral("7"))));
        QVERIFY(!g->rowHidden(r2));
        // A ticked row the filter hid afterwards is still sent.
        w->tool(QStringLiteral("A"))->trigger();
        // Both ticked requests are authorised though only 2 is visible; 8 was sent but not ticked,
        // so it stays S.
        QCOMPARE(dialogs.messages(), QStringList{"Autorizacion(es) girada(s) exitosamente"});
        QCOMPARE(state(co, 2), QStringLiteral("A"));
        QCOMPARE(state(co, 7), QStringLiteral("A"));
        QCOMPARE(state(co, 8), QStringLiteral("S"));
    }

    void hiddenTickedRowsAreGroupedAndPrinted()
    {
        CloseAll closer;
        ScriptedDialogs dialogs;
        test::TestCompany co;
        test::seedPaymentRequests(co);
        QWidget menu;
        auto w = openList(QStringLiteral("AM02"), &menu);
        QVERIFY(w);
        // 7 and 8 are both P2 in Q, so they can be grouped; 8 is hidden after being ticked.
        tick(w->vsData, QStringLiteral("7"));
        tick(w->vsData, QStringLiteral("8"));
        w->vsData->setRowHidden(rowOf(w->vsData, QStringLiteral("8")), true);
        // The group takes IdGrupo 9, the next request number, and both members carry it, hidden 8
        // included.
        w->tool(QStringLiteral("AG"))->trigger();
        QVERIFY(dialogs.shown.isEmpty());
        QCOMPARE(co.scalar(QStringLiteral("SELECT group_concat(IdPago) FROM PagosSolicitudes WHERE IdGrupo = 9")),
                 QStringLiteral("7,8"));

        // Request 2 is authorised outside the list, so GetSolPago reloads the grid before the
        // ticks.
        co.sql(QStringLiteral("UPDATE PagosSolicitudes SET ESTADO = 'A', IdUsuarioAutoriza = 'luis' WHERE IdPago = 2"));
        w->GetSolPago();
        tick(w->vsData, QStringLiteral("3"));
        tick(w->vsData, QStringLiteral("2"));
        w->vsData->setRowHidden(rowOf(w->vsData, QStringLiteral("2")), true);
        // With 3 and hidden 2 ticked in that order, the preview lists 2 then 3, so the printing
        // follows request order, not tick order.
        w->tool(QStringLiteral("I"))->trigger();
        QPointer<ReportPreview> p = openPreview();
        QVERIFY(p);
        QCOMPARE(p->document().textsOf(QStringLiteral("IdPago")), (QStringList{"2", "3"}));
        p->close();
    }

    void authoriseAndReject()
    {
        CloseAll closer;
        ScriptedDialogs dialogs;
        test::TestCompany co;
        test::seedPaymentRequests(co);
        // The current user becomes luis after the login as ana, so the authorisation records luis.
        ls().CurrentUser = QStringLiteral("luis");
        QWidget menu;
        auto w = openList(QStringLiteral("AM03"), &menu);
        QVERIFY(w);
        tick(w->vsData, QStringLiteral("2"));
        tick(w->vsData, QStringLiteral("6"));
        // Of the ticked 2 and 6, request 6 from imports is refused with its message, and 2 is
        // still authorised.
        w->tool(QStringLiteral("A"))->trigger();
        QCOMPARE(dialogs.messages(), (QStringList{kImports, "Autorizacion(es) girada(s) exitosamente"}));
        QCOMPARE(state(co, 2), QStringLiteral("A"));
        QCOMPARE(co.scalar(QStringLiteral("SELECT IdUsuarioAutoriza FROM PagosSolicitudes WHERE IdPago = 2")),
                 QStringLiteral("luis"));
        dialogs.clear();
        tick(w->vsData, QStringLiteral("7"));
        // The dialogs were cleared, so only the rejection's message is compared.
        w->tool(QStringLiteral("R"))->trigger();
        QCOMPARE(dialogs.messages(), QStringList{"Solicitud(es) Rechazada(s) exitosamente"});
        QCOMPARE(state(co, 7), QStringLiteral("R"));
        // Rejected requests leave the authoriser's list.
        QCOMPARE(rowOf(w->vsData, QStringLiteral("7")), -1);
    }

    void refusalIsShownNotSuccess()
    {
        CloseAll closer;
        ScriptedDialogs dialogs;
        test::TestCompany co;
        test::seedPaymentRequests(co);
        QWidget menu;
        auto w = openList(QStringLiteral("AM03"), &menu);
        QVERIFY(w);
        tick(w->vsData, QStringLiteral("8"));
        // Another user rejected it meanwhile.
        co.sql(QStringLiteral("UPDATE PagosSolicitudes SET ESTADO = 'R' WHERE IdPago = 8"));
        // The grid still shows 8 as sent, but the refusal follows the stored state: an Error
        // message with no success message. The reload drops the rejected 8 from the authoriser's
        // list.
        w->tool(QStringLiteral("A"))->trigger();
        QCOMPARE(dialogs.messages(), QStringList{"Solo una solicitud enviada a autorizacion se puede autorizar"});
        QCOMPARE(dialogs.lastTitle(), QStringLiteral("Error"));
        QCOMPARE(state(co, 8), QStringLiteral("R"));
        QCOMPARE(rowOf(w->vsData, QStringLiteral("8")), -1);
    }

    void groupAndUngroup()
    {
        CloseAll closer;
        ScriptedDialogs dialogs;
        test::TestCompany co;
        test::seedPaymentRequests(co);
        QWidget menu;
        auto w = openList(QStringLiteral("AM02"), &menu);
        QVERIFY(w);
        // Nothing ticked: nothing sent.
        w->tool(QStringLiteral("AG"))->trigger();
        QCOMPARE(co.scalar(QStringLiteral("SELECT count(*) FROM PagosSolicitudes")), QStringLiteral("8"));
        // Not similar: the server's refusal, the list as it was.
        tick(w->vsData, QStringLiteral("1"));
        // 1 (P1) and 7 (P2) differ in supplier, so grouping is refused and both ticks stay; 1 is
        // then unticked by hand before the next try.
        tick(w->vsData, QStringLiteral("7"));
        w->tool(QStringLiteral("AG"))->trigger();
        QCOMPARE(dialogs.messages(), QStringList{"Solo se pueden agrupar solicitudes del mismo proveedor y moneda"});
        QCOMPARE(w->vsData->cellChecked(rowOf(w->vsData, QStringLiteral("1")), Con::ColTick), FlexGrid::Checked);
        w->vsData->setCellChecked(rowOf(w->vsData, QStringLiteral("1")), Con::ColTick, FlexGrid::Unchecked);
        dialogs.clear();
        tick(w->vsData, QStringLiteral("8"));
        // 7 and 8 form group 9, one row valued 600 + 350.50 = 950.50 in state S, which replaces
        // the two rows.
        w->tool(QStringLiteral("AG"))->trigger();
        QVERIFY(dialogs.shown.isEmpty());
        QCOMPARE(column(w->vsData, Con::ColNumero), (QStringList{"1", "2", "3", "4", "5", "6", "9"}));
        const int g = rowOf(w->vsData, QStringLiteral("9"));
        QCOMPARE(w->vsData->textMatrix(g, Con::ColValor), QStringLiteral("950.50"));
        QCOMPARE(w->vsData->textMatrix(g, Con::ColEstado), QStringLiteral("S"));

        tick(w->vsData, QStringLiteral("9"));
        tick(w->vsData, QStringLiteral("1"));
        // Ungrouping with 9 and 1 ticked brings back 7 and 8 and leaves 1 in place, with no
        // message.
        w->tool(QStringLiteral("DA"))->trigger();
        QVERIFY(dialogs.shown.isEmpty());
        QCOMPARE(column(w->vsData, Con::ColNumero), (QStringList{"1", "2", "3", "4", "5", "6", "7", "8"}));
    }

    void deleteRequest()
    {
        CloseAll closer;
        ScriptedDialogs dialogs;
        test::TestCompany co;
        test::seedPaymentRequests(co);
        QWidget menu;
        auto w = openList(QStringLiteral("AM02"), &menu);
        QVERIFY(w);
        w->vsData->setRow(rowOf(w->vsData, QStringLiteral("3")));
        dialogs.answer(UserDialogs::Answer::Yes);
        // For authorised request 3, the question comes first, titled Eliminar? with no icon, and
        // then the refusal.
        w->tool(QStringLiteral("E"))->trigger();
        QCOMPARE(dialogs.messages(), (QStringList{"Desea eliminar la solicitud seleccionada?",
                                                  "La solicitud ya fue autorizada; no se puede eliminar"}));
        QCOMPARE(dialogs.shown.first().title, QStringLiteral("Eliminar?"));
        QCOMPARE(int(dialogs.shown.first().icon), int(UserDialogs::Icon::None));
        dialogs.clear();
        w->vsData->setRow(rowOf(w->vsData, QStringLiteral("1")));
        dialogs.answer(UserDialogs::Answer::Yes);
        // Entered request 1 is deleted after the same question, and its row leaves the list.
        w->tool(QStringLiteral("E"))->trigger();
        QCOMPARE(dialogs.messages(),
                 (QStringList{"Desea eliminar la solicitud seleccionada?", "Solicitud Eliminada exitosamente"}));
        QCOMPARE(rowOf(w->vsData, QStringLiteral("1")), -1);
        dialogs.clear();
        w->vsData->setRow(rowOf(w->vsData, QStringLiteral("5")));
        // No Yes is queued for 5 and no question is shown: a request from imports gets the imports
        // message alone.
        w->tool(QStringLiteral("E"))->trigger();
        QCOMPARE(dialogs.messages(), QStringList{kImports});
    }

    // The requester's list: pending and sent requests ticked print nothing
    // and say nothing.
    void printPendingOrSentOnly()
    {
        CloseAll closer;
        ScriptedDialogs dialogs;
        test::TestCompany co;
        test::seedPaymentRequests(co);
        QWidget menu;
        auto w = openList(QStringLiteral("AM02"), &menu);
        QVERIFY(w);
        tick(w->vsData, QStringLiteral("1"));
        tick(w->vsData, QStringLiteral("2"));
        // Entered 1 and sent 2 are ticked; no preview opens, no message is shown and the ticks
        // stay.
        w->tool(QStringLiteral("I"))->trigger();
        QVERIFY(!openPreview());
        QVERIFY(dialogs.shown.isEmpty());
        QCOMPARE(w->vsData->cellChecked(rowOf(w->vsData, QStringLiteral("1")), Con::ColTick), FlexGrid::Checked);
    }

    void printAuthorised()
    {
        CloseAll closer;
        ScriptedDialogs dialogs;
        test::TestCompany co;
        test::seedPaymentRequests(co);
        // 2 and 6 become authorised, so with 3 there are three authorised requests, one of them
        // from imports.
        co.sql(QStringLiteral("UPDATE PagosSolicitudes SET ESTADO = 'A', IdUsuarioAutoriza = 'luis' WHERE IdPago IN (2, 6)"));
        QWidget menu;
        auto w = openList(QStringLiteral("AM03"), &menu);
        QVERIFY(w);
        // Nothing ticked: nothing printed, nothing said.
        w->tool(QStringLiteral("I"))->trigger();
        QVERIFY(!openPreview());
        QVERIFY(dialogs.shown.isEmpty());
        // Only sent ones ticked: nothing printed, nothing said.
        tick(w->vsData, QStringLiteral("7"));
        w->tool(QStringLiteral("I"))->trigger();
        QVERIFY(!openPreview());
        QVERIFY(dialogs.shown.isEmpty());
        w->vsData->setCellChecked(rowOf(w->vsData, QStringLiteral("7")), Con::ColTick, FlexGrid::Unchecked);
        tick(w->vsData, QStringLiteral("2"));
        tick(w->vsData, QStringLiteral("3"));
        tick(w->vsData, QStringLiteral("6"));
        // 2, 3 and 6 are ticked, and one preview holds a block for each, in request order.
        w->tool(QStringLiteral("I"))->trigger();
        QPointer<ReportPreview> p = openPreview();
        QVERIFY(p);
        QVERIFY(dialogs.shown.isEmpty());
        QCOMPARE(p->windowTitle(), QStringLiteral("Solicitud de Anticipo o Pago"));
        const ReportDocument& doc = p->document();
        // Three framed blocks, imports included, each with the title and its number.
        QCOMPARE(doc.textsOf(QStringLiteral("lTitulo")).size(), 3);
        QCOMPARE(doc.textsOf(QStringLiteral("IdPago")), (QStringList{"2", "3", "6"}));
        QCOMPARE(doc.textsOf(QStringLiteral("Valor")), (QStringList{"2,000.00", "3,000.00", "3,100.00"}));
        // The report shows a two-digit year, unlike the grid: request 2's 2024-05-03 prints as
        // 03-May-24.
        QCOMPARE(doc.textsOf(QStringLiteral("Fecha")).first(), QStringLiteral("03-May-24"));
        // luis is the authoriser set by the UPDATE above.
        QCOMPARE(doc.textsOf(QStringLiteral("UsuarioAutoriza")).first(), QStringLiteral("luis"));
        QCOMPARE(doc.textsOf(QStringLiteral("NomCorp")).first(), QStringLiteral("COMERCIAL KELO, S.A."));
        // lUsuario shows the logged-in user, ana.
        QCOMPARE(doc.textsOf(QStringLiteral("lUsuario")).first(), QStringLiteral("ana"));
        // Ticks stay.
        QCOMPARE(w->vsData->cellChecked(rowOf(w->vsData, QStringLiteral("2")), Con::ColTick), FlexGrid::Checked);
        // And to PDF.
        QTemporaryDir dir;
        const QString pdf = dir.filePath(QStringLiteral("solicitudes.pdf"));
        // The save dialog is answered with a path in a temporary directory, which is removed when
        // dir goes out of scope; the PDF must come out non-empty.
        dialogs.answerSave(pdf);
        QVERIFY(p->saveAsPdf());
        QVERIFY(QFileInfo(pdf).size() > 0);
        p->close();
    }
};

KELO_TEST_MAIN(TestAdvanceRequests)
#include "test_advance_requests.moc"
