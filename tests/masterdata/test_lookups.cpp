/*
 * Drives the three master-data look-up windows as a user would, against a seeded test company: the
 * generic list (zConsultas), the chart-of-accounts picker (zCuentasConta) and the branch,
 * cost-centre and section picker (zCentroCosto). It checks both what reaches the server and what
 * comes back into the opening screen. Most tests build a TestCompany, seed it through fixture and
 * show an Opener. They then open a look-up either through the local helpers, which fill the
 * hand-over by hand, or through the shared opener functions. A fresh CallLog per test, reached
 * through g_log, records the watched procedure calls so tests can assert their count, option and
 * parameters. Tests that read the messages shown use test::Screens with its scripted dialogs; the
 * others hold a CloseAll guard.
 */
#include "shell/shared/ReloadOperations.h"
#include "companydb/CompanyDb.h"
#include "masterdata/MasterDataWindows.h"
#include "masterdata/zCentroCosto.h"
#include "masterdata/zConsultas.h"
#include "masterdata/zCuentasConta.h"
#include "platform/ui/KeloWindow.h"
#include "platform/ui/UserDialogs.h"
#include "platform/ui/WindowRegistry.h"
#include "platform/widgets/ComboList.h"
#include "platform/widgets/FlexGrid.h"
#include "platform/widgets/ListView.h"
#include "platform/widgets/MaskEdit.h"
#include "shell/shared/ControlText.h"
#include "shell/shared/DataAccess.h"
#include "shell/shared/LoginState.h"
#include "shell/shared/LookupOpener.h"
#include "support/TestCompany.h"
#include "support/TestMain.h"
#include "support/CompanyCalls.h"
#include "support/Screen.h"
#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QToolButton>
#include <QRegularExpression>
#include <QVBoxLayout>
#include <memory>

using namespace kelo;

namespace {

// Account-code mask of groups of 1, 1, 2, 2 and 3 characters, nine in all. fixture stores it in
// the login state and Opener gives it to its masked box, and the account tests expect a stored
// code such as 110101001 to appear as 1-1-01-01-001.
const char* kMask = "#-#-##-##-###";

// What reached the server: each call of the watched procedures, with its
// option and parameters, is noted by the log of the running test before the
// procedure runs as usual.
const QList<QPair<QString, QString>> kWatched = {
    {QStringLiteral("zebGetPaises"), QStringLiteral("C")},
    {QStringLiteral("zebGetGastosCompra"), QStringLiteral("B")},
    {QStringLiteral("zebGetProveedores"), QStringLiteral("04")},
    {QStringLiteral("zebSetProveedores"), QStringLiteral("07")},
    {QStringLiteral("zebGetContaCuentas"), QStringLiteral("03")},
    {QStringLiteral("zebGetContaCuentas"), QStringLiteral("05")},
    {QStringLiteral("zebGetContaSucursales"), QStringLiteral("03")},
    {QStringLiteral("zebGetContaCentroCosto"), QStringLiteral("03")},
    {QStringLiteral("zebGetContaSecciones"), QStringLiteral("03")},
};

using Call = test::CallLog::Call;
// Points at the running test's log between init and cleanup and is null otherwise. loggedCalls and
// callsOf dereference it without a check, so they may only be used inside a test function.
test::CallLog* g_log = nullptr;

// Returns the live list by reference, so a test can clear it between steps, for example after a
// window's own load call, and then count only what follows.
QList<Call>& loggedCalls() { return g_log->calls; }
// Picks out one procedure whatever its option, so defaultExpense can count the zebSetProveedores
// inserts among the other calls of a round.
QList<Call> callsOf(const QString& procedure) { return g_log->callsOf(procedure); }

using kelo::test::CloseAll;

// Seeds the test company and logs in; every test that opens a window calls it right after building
// its TestCompany. The rows cover the edge cases the tests hit: quotes, percent signs, accented
// and ñ letters, a supplier with NULL name fields, an inactive supplier, a non-detail account, one
// account barred from documents and one with a NULL type.
void fixture(test::TestCompany& co)
{
    // Account '1' has Detalle 0 and shows in neither account list. '110102001' has UsoDocumentos 0
    // and is missing only from kind 2's list, as accountKinds expects. Supplier P0004 is inactive,
    // yet the percent searches still find it.
    co.sql(QStringLiteral(R"(
        INSERT INTO Paises (IdPais, Nombre) VALUES
            ('GT', 'GUATEMALA'), ('MX', 'MÉXICO'), ('PA', 'PANAMÁ'), ('US', 'ESTADOS UNIDOS');
        INSERT INTO Gastos (IdGasto, Descripcion, Iniciales) VALUES
            (3, 'ENERGÍA ELÉCTRICA', 'EE'), (6, 'PAPELERIA Y UTILES', 'PAP'), (9, 'FLETES', 'FLT');
        INSERT INTO Proveedores (IdProveedor, Nombre, RazonSocial, Nit, IdPais, Activo) VALUES
            ('P0001', 'ACME', 'ACME DE GUATEMALA, S.A.', '1234-5', 'GT', 'S'),
            ('P0002', 'DISTRIBUIDORA O''HIGGINS', NULL, '998877-1', 'GT', 'S'),
            ('P0003', 'FERRETERÍA LA ÑAPA', 'FERRETERIA LA ÑAPA, S.A.', '555-2', 'GT', 'S'),
            ('P0004', 'DESCUENTOS 100% REALES', NULL, NULL, 'MX', 'N');
        INSERT INTO ContaCuentas (IdCuenta, Cuenta, Nivel, Detalle, TipoCuenta, UsoDocumentos) VALUES
            ('1', 'ACTIVO', 1, 0, 'ACTIVO', 1),
            ('110101001', 'CAJA GENERAL', 5, 1, 'ACTIVO', 1),
            ('110102001', 'BANCO INDUSTRIAL', 5, 1, 'ACTIVO', 0),
            ('210101001', 'PROVEEDORES LOCALES', 5, 1, 'PASIVO', 1),
            ('610101003', 'SERVICIOS PROFESIONALES O''BRIEN', 5, 1, NULL, 1),
            ('610102002', 'COMBUSTIBLES 50% DIESEL', 5, 1, 'GASTOS', 1);
        INSERT INTO ContaSucursales (IdSucursal, Sucursal) VALUES ('01', 'CENTRAL'), ('02', 'XELA');
        INSERT INTO ContaCentroCosto (IdSucursal, IdCentroCosto, CentroCosto) VALUES
            ('01', '10', 'ADMINISTRACIÓN'), ('01', '20', 'VENTAS'), ('02', '10', 'OCCIDENTE');
        INSERT INTO ContaSecciones (IdSucursal, IdCentroCosto, IdSeccion, Seccion) VALUES
            ('01', '10', 'A', 'CONTABILIDAD'), ('01', '10', 'B', 'COMPRAS'),
            ('01', '20', 'A', 'MOSTRADOR'), ('02', '10', 'A', 'RUTAS');
    )"));
    // The formatted codes the account tests expect follow this mask; it is set before the login,
    // together with the rows above.
    ls().ContaFormatoCuentas = QString::fromLatin1(kMask);
    co.loginAs(QStringLiteral("ana"));
}

using kelo::test::showActive;

// Delivers pending deferred deletes at once. A window closed with delete-on-close is then really
// gone, and any QPointer to it reads null before the test goes on.
void settle() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

} // namespace

// A screen that opens the look-ups: text boxes, a label, a drop-down list and
// a masked account box as targets, the members the cost-centre picker fills,
// and the supplier window's reload operation.
class Opener : public KeloWindow, public ReloadsSupplierExpenses {
    Q_OBJECT
public:
    // Every target is a named child: targetKinds finds its target by object name, and member()
    // finds the hidden id labels the same way.
    Opener()
    {
        auto* lay = new QVBoxLayout(this);
        // Creates, names and stacks one text box. It captures the layout by reference, which holds
        // because the lambda runs only inside this constructor.
        auto box = [&](const char* name) {
            auto* e = new QLineEdit(this);
            e->setObjectName(QString::fromLatin1(name));
            lay->addWidget(e);
            return e;
        };
        IdProveedor = box("IdProveedor");
        Proveedor = box("Proveedor");
        idPAIS = box("idPAIS");
        PAIS = box("PAIS");
        CentroCosto = box("CentroCosto");
        lblTarget = new QLabel(this);
        lblTarget->setObjectName(QStringLiteral("lblTarget"));
        lay->addWidget(lblTarget);
        cmbTarget = new ComboList(this);
        cmbTarget->setObjectName(QStringLiteral("cmbTarget"));
        // Two rows, so a pick has to move the selection: after a TAG pick of supplier ACME, code
        // P0001, targetKinds expects index 1, the row holding that supplier.
        cmbTarget->addRow({QStringLiteral("OTRO"), QStringLiteral("X")});
        cmbTarget->addRow({QStringLiteral("ACME"), QStringLiteral("P0001")});
        lay->addWidget(cmbTarget);
        IdCuenta = new MaskEdit(this);
        IdCuenta->setObjectName(QStringLiteral("IdCuenta"));
        // The same mask fixture puts into the login state, so a picked code shows here in mask
        // form while value() keeps the bare digits.
        IdCuenta->setMask(QString::fromLatin1(kMask));
        lay->addWidget(IdCuenta);
        // Three hidden labels for the ids the cost-centre picker writes. They start as "?" so a
        // test can tell an untouched member from one set to empty text, as costCentreCancel and
        // costCentreKeys check.
        for (const char* name : {"IdSucursal", "IdCentroCosto", "IdSeccion"}) {
            auto* l = new QLabel(QStringLiteral("?"), this);
            l->setObjectName(QString::fromLatin1(name));
            l->setVisible(false);
            lay->addWidget(l);
        }
        resize(320, 360);
    }

    // Finds a hidden id label by object name and returns null for any other name, so callers pass
    // only IdSucursal, IdCentroCosto or IdSeccion.
    QLabel* member(const char* name) const { return findChild<QLabel*>(QString::fromLatin1(name)); }

    QLineEdit* IdProveedor;
    QLineEdit* Proveedor;
    QLineEdit* idPAIS;
    QLineEdit* PAIS;
    QLineEdit* CentroCosto;
    QLabel* lblTarget;
    ComboList* cmbTarget;
    MaskEdit* IdCuenta;

    // Counts calls of getGastosProv, so a test can tell whether a pick made the opener reload;
    // only the ESP10 path is expected to raise it.
    int reloads = 0;
    // The expense ids the server held for the supplier at the last reload, joined with commas.
    // After expense 3 is added to P0001 it reads "3", and it still reads "3" after a second add of
    // the same expense, so no duplicate was stored.
    QString expensesAtReload;

public slots:
    // Called back once a default expense has been added. It reads the supplier's expense list
    // straight from the server with option 06 and the id standing in the IdProveedor box, so the
    // test sees the server's state and not a cached list.
    void getGastosProv() override
    {
        ++reloads;
        // What the server holds when the opener reloads its list.
        RowSet rs = RunCommand(ExecText::proc(QStringLiteral("zebGetProveedores"))
                                   .opt(QStringLiteral("06"))
                                   .text(QStringLiteral("IdProveedor"), IdProveedor->text()));
        // One id per returned row, in server order; an empty result leaves expensesAtReload empty.
        QStringList ids;
        for (int r = 0; r < rs.size(); ++r) ids << rs.at(r, QStringLiteral("IdGasto")).toString();
        expensesAtReload = ids.join(QLatin1Char(','));
    }
};

class TestLookups : public QObject {
    Q_OBJECT

private:
    // Owns the call log of the running test; it is made in init and dropped in cleanup, so no
    // calls carry over between tests or data rows.
    std::unique_ptr<test::CallLog> m_log;

    // A mode as the hand-over names it; the list takes it in any case, the
    // account picker only as written.
    static LookupMode modeOf(const QString& code, Qt::CaseSensitivity cs)
    {
        // Tries the five modes in turn and returns None when no code matches. Under the
        // case-sensitive compare "med" therefore gives None, and accountModeOtherThanMed opens the
        // picker with that.
        for (LookupMode m : {LookupMode::Tag, LookupMode::Text, LookupMode::Code, LookupMode::Account,
                             LookupMode::SupplierExpense})
            if (code.compare(lookupModeCode(m), cs) == 0) return m;
        return LookupMode::None;
    }

    // The opener's side of the generic look-up: the hand-over, then its own disabling, then the show.
    QPointer<zConsultas> openLookup(Opener* op, int kind, const QString& mode, QWidget* target = nullptr,
                                    QWidget* target2 = nullptr)
    {
        LookupHandOver h;
        h.LookupKind = static_cast<ListLookup>(kind);
        // Case-insensitive, so "tag", "Txt" and "esp10" reach the window as their modes, which
        // modes and defaultExpense rely on.
        h.Mode = modeOf(mode, Qt::CaseInsensitive);
        h.LookupCaller = op;
        h.LookupTarget = target;
        h.LookupTarget2 = target2;
        // Disables the opener before creating the window, the same as OpenLookup leaves it in
        // openersHandOver, so tests can check that the look-up gives the enablement back.
        op->setEnabled(false);
        auto* w = qobject_cast<zConsultas*>(WindowRegistry::create(QStringLiteral("zConsultas"), h));
        // Returns null when the registry gives no zConsultas or it cannot be shown active; the
        // opener then stays disabled. The QPointer turns null once the window is deleted, which
        // QTRY_VERIFY(!w) waits for after a pick or close.
        if (!w || !showActive(w)) return nullptr;
        return w;
    }

    void search(zConsultas* w, const QString& text)
    {
        // Setting the text sends nothing by itself; only Return in the box runs the search, so
        // each call of this helper makes one server call.
        w->Consulta->setText(text);
        QTest::keyClick(w->Consulta, Qt::Key_Return);
    }

    // Finds a row by the name in column 1, because names are what the tests know; returns -1 when
    // no row holds it.
    int rowOf(ListView* l, const QString& name)
    {
        for (int r = 0; r < l->rowCount(); ++r)
            if (l->text(r, 1) == name) return r;
        return -1;
    }

    void pick(zConsultas* w, const QString& name)
    {
        const int r = rowOf(w->lvData, name);
        // A failed check returns from this helper only. The calling test is already marked failed
        // but runs on to its next line.
        QVERIFY2(r >= 0, qPrintable(name));
        // Selects, focuses and presses Return on the list, the keyboard path to a pick; without
        // the focus the key would reach another widget.
        w->lvData->selectRow(r);
        w->lvData->setFocus();
        QTest::keyClick(w->lvData, Qt::Key_Return);
    }

    // Unlike openLookup it leaves the opener enabled, matching what the picker itself does, so a
    // second picker can be opened, as twoAccountPickers does. The default mode "MED" is the one
    // under which a pick writes.
    QPointer<zCuentasConta> openAccounts(QWidget* op, int kind, QWidget* target, const QString& mode = "MED")
    {
        LookupHandOver h;
        h.AccountKind = static_cast<AccountLookup>(kind);
        // Case-sensitive, so only the exact upper-case code matches a mode.
        h.Mode = modeOf(mode, Qt::CaseSensitive);
        h.LookupCaller = op;
        h.LookupAccountTarget = target;
        auto* w = qobject_cast<zCuentasConta*>(WindowRegistry::create(QStringLiteral("zCuentasConta"), h));
        if (!w || !showActive(w)) return nullptr;
        return w;
    }

    // Starts at row 1 because row 0 of the grid holds the headers; matches the description in
    // column 2 and returns -1 when absent.
    int gridRowOf(FlexGrid* g, const QString& name)
    {
        for (int r = 1; r < g->rows(); ++r)
            if (g->textMatrix(r, 2) == name) return r;
        return -1;
    }

    // The hand-over carries only the caller, with no kind, mode or target. What the picker writes
    // lands in the Opener's three hidden labels and its CentroCosto box, as costCentreChoices
    // checks.
    QPointer<zCentroCosto> openCostCentre(Opener* op)
    {
        op->setEnabled(false);
        LookupHandOver h;
        h.LookupCaller = op;
        auto* w = qobject_cast<zCentroCosto*>(WindowRegistry::create(QStringLiteral("zCentroCosto"), h));
        if (!w || !showActive(w)) return nullptr;
        return w;
    }

    // The opener is enabled again and holds the focus.
    void verifyReturned(Opener* op, QWidget* focused = nullptr)
    {
        QVERIFY(op->isEnabled());
        // Activation comes through window-system events after the look-up closes, so the check
        // retries until it holds or times out.
        QTRY_VERIFY(op->isActiveWindow());
        // Focus must sit somewhere inside the opener. When focused is given it must be that exact
        // widget, the one that had the focus before the look-up opened.
        QVERIFY(QApplication::focusWidget() && QApplication::focusWidget()->window() == op);
        if (focused) QCOMPARE(QApplication::focusWidget(), focused);
    }

private slots:
    void initTestCase()
    {
        { test::TestCompany resources; }   // loads the database resources
        // Must run before any WindowRegistry::create, which every open helper relies on; registry
        // then checks the three names are there.
        registerMasterDataWindows();
    }

    void init()
    {
        // A new log per test function and per data row, watching the pairs in kWatched.
        m_log = std::make_unique<test::CallLog>(kWatched);
        g_log = m_log.get();
    }

    void cleanup()
    {
        // Cleared before the log is freed, so no helper can reach a deleted log.
        g_log = nullptr;
        m_log.reset();
    }

    // --- generic look-up ---------------------------------------------------

    void kindLayout_data()
    {
        // Widths are in twips. A first-column width of 0 means the code column of expenses and
        // suppliers takes no room; the tests still read the code from column 0.
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("header1");
        QTest::addColumn<int>("width1");
        QTest::addColumn<QString>("header2");
        QTest::addColumn<int>("width2");
        // Kinds 1, 18 and 19 are cast to ListLookup by openLookup; openersHandOver shows
        // ListLookup::Countries arriving as kind 1.
        QTest::newRow("countries") << 1 << "Consulta de Paises" << "Codigo" << 1200 << "Pais" << 4500;
        QTest::newRow("expenses") << 18 << "Consulta de Gastos" << "IdGasto" << 0 << "Gastos" << 5500;
        QTest::newRow("suppliers") << 19 << "Consulta de Proveedores" << "IdProveedor" << 0 << "Proveedor" << 6500;
    }

    void kindLayout()
    {
        QFETCH(int, kind);
        QFETCH(QString, title);
        QFETCH(QString, header1);
        QFETCH(int, width1);
        QFETCH(QString, header2);
        QFETCH(int, width2);
        test::TestCompany co;
        fixture(co);
        CloseAll closeAll;
        Opener op;
        QVERIFY(showActive(&op));
        // Opening runs no search: the log stays empty, the list has no rows and the box holds the
        // focus, while the opener is already disabled.
        auto w = openLookup(&op, kind, QStringLiteral("TAG"), op.IdProveedor);
        QVERIFY(w);
        QCOMPARE(w->windowTitle(), title);
        QCOMPARE(w->lvData->columnCount(), 2);
        QCOMPARE(w->lvData->columnHeader(0), header1);
        // Twips become whole pixels (15 twips each).
        QVERIFY(qAbs(w->lvData->columnWidthTwips(0) - width1) < 15);
        QCOMPARE(w->lvData->columnHeader(1), header2);
        QVERIFY(qAbs(w->lvData->columnWidthTwips(1) - width2) < 15);
        QCOMPARE(w->Consulta->text(), QString());
        // The search box takes at most 100 characters.
        QCOMPARE(w->Consulta->maxLength(), 100);
        QCOMPARE(w->lvData->rowCount(), 0);
        QCOMPARE(QApplication::focusWidget(), w->Consulta);
        QVERIFY(!op.isEnabled());
        QVERIFY(loggedCalls().isEmpty());
    }

    // Nothing reaches the server while the user types; Enter sends the
    // kind's command with the text as it stands in the box.
    void searchRunsOnlyOnEnter_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("procedure");
        QTest::addColumn<QString>("option");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QStringList>("codes");
        QTest::addColumn<QStringList>("names");
        // typed holds the keys pressed and shown what the box ends up with. The box raises letters
        // to upper case as they are typed, ñ included, and keeps a trailing blank, which is sent
        // and still finds ACME.
        QTest::newRow("countries") << 1 << "zebGetPaises" << "C" << "m" << "M" << QStringList{"GT", "MX", "PA"}
                                   << QStringList{"GUATEMALA", "MÉXICO", "PANAMÁ"};
        QTest::newRow("expenses") << 18 << "zebGetGastosCompra" << "B" << "ener" << "ENER" << QStringList{"3"}
                                  << QStringList{"ENERGÍA ELÉCTRICA"};
        QTest::newRow("suppliers, ñ typed") << 19 << "zebGetProveedores" << "04" << "ñapa" << "ÑAPA"
                                            << QStringList{"P0003"} << QStringList{"FERRETERÍA LA ÑAPA"};
        QTest::newRow("blank at the end is sent") << 19 << "zebGetProveedores" << "04" << "acme " << "ACME "
                                                  << QStringList{"P0001"} << QStringList{"ACME"};
    }

    void searchRunsOnlyOnEnter()
    {
        QFETCH(int, kind);
        QFETCH(QString, procedure);
        QFETCH(QString, option);
        QFETCH(QString, typed);
        QFETCH(QString, shown);
        QFETCH(QStringList, codes);
        QFETCH(QStringList, names);
        test::TestCompany co;
        fixture(co);
        // Scripted dialogs let the test check that no message was shown during the search.
        test::Screens screens;
        ScriptedDialogs& dialogs = screens.dialogs;
        Opener op;
        QVERIFY(showActive(&op));
        auto w = openLookup(&op, kind, QStringLiteral("NOR"), op.IdProveedor);
        QVERIFY(w);
        // Typing alone reaches no server and fills no rows.
        test::typeKeys(w->Consulta, typed);
        QCOMPARE(w->Consulta->text(), shown);
        QVERIFY(loggedCalls().isEmpty());
        QCOMPARE(w->lvData->rowCount(), 0);

        QTest::keyClick(w->Consulta, Qt::Key_Return);
        QCOMPARE(loggedCalls().size(), 1);
        QCOMPARE(loggedCalls()[0].procedure, procedure);
        QCOMPARE(loggedCalls()[0].option, option);
        // The Consulta parameter carries the box text as shown, upper case and trailing blank
        // kept.
        QCOMPARE(loggedCalls()[0].text("Consulta"), shown);
        QCOMPARE(test::column(w->lvData, 0), codes);
        QCOMPARE(test::column(w->lvData, 1), names);
        QVERIFY(dialogs.shown.isEmpty());
        QCOMPARE(QApplication::focusWidget(), w->Consulta);
    }

    void emptySearchAndSecondSearchReplaces()
    {
        test::TestCompany co;
        fixture(co);
        CloseAll closeAll;
        Opener op;
        QVERIFY(showActive(&op));
        auto w = openLookup(&op, 1, QStringLiteral("TXT"), op.idPAIS, op.PAIS);
        QVERIFY(w);
        QTest::keyClick(w->Consulta, Qt::Key_Return);
        QCOMPARE(loggedCalls().size(), 1);
        // Even an empty box sends the Consulta parameter, as an empty text, and the server answers
        // with all four countries.
        QVERIFY(loggedCalls()[0].params.has(QStringLiteral("Consulta")));
        QCOMPARE(loggedCalls()[0].text("Consulta"), QString());
        QCOMPARE(w->lvData->rowCount(), 4);
        // Each search replaces the rows: GUA leaves one and NADA none, with no rows kept from
        // before.
        search(w, QStringLiteral("GUA"));
        QCOMPARE(test::column(w->lvData, 1), QStringList{QStringLiteral("GUATEMALA")});
        search(w, QStringLiteral("NADA"));
        QCOMPARE(w->lvData->rowCount(), 0);
        // With nothing listed, Down stays in the box and a pick does nothing.
        QTest::keyClick(w->Consulta, Qt::Key_Down);
        QCOMPARE(QApplication::focusWidget(), w->Consulta);
        // Called directly with nothing listed, the pick finds no row and the dialog stays open.
        w->ReturnLookup();
        QVERIFY(w->isVisible());
    }

    void pastedTextIsSentUnchanged()
    {
        test::TestCompany co;
        fixture(co);
        CloseAll closeAll;
        Opener op;
        QVERIFY(showActive(&op));
        auto w = openLookup(&op, 1, QStringLiteral("TXT"), op.idPAIS, op.PAIS);
        QVERIFY(w);
        // Paste does not go through the upper-casing done on typing, so the lower-case "méx" is
        // sent as it stands; the expected MÉXICO shows the match ignores case and accents.
        QApplication::clipboard()->setText(QStringLiteral("méx"));
        QTest::keyClick(w->Consulta, Qt::Key_V, Qt::ControlModifier);
        QCOMPARE(w->Consulta->text(), QStringLiteral("méx"));
        QTest::keyClick(w->Consulta, Qt::Key_Return);
        QCOMPARE(loggedCalls().size(), 1);
        QCOMPARE(loggedCalls()[0].text("Consulta"), QStringLiteral("méx"));
        QCOMPARE(test::column(w->lvData, 1), QStringList{QStringLiteral("MÉXICO")});
    }

    // Quotes, percent signs, underscores and accents are plain characters:
    // they find what holds them, or nothing, never an error.
    void specialSearchTexts_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("names");
        // The underscore row finds nothing, so _ is matched literally and not as a one-letter
        // wildcard. A lone % finds only the supplier whose name holds one, so % is literal too.
        // Accents match both ways, and kind 19 also searches the tax id.
        QTest::newRow("quote") << 19 << "O'HIG" << QStringList{"DISTRIBUIDORA O'HIGGINS"};
        QTest::newRow("lone quote") << 19 << "'" << QStringList{"DISTRIBUIDORA O'HIGGINS"};
        // A text shaped like a statement finds nothing, and the count check at the end shows it
        // changed no rows.
        QTest::newRow("quote, no match") << 19 << "X'; DROP TABLE Proveedores; --" << QStringList{};
        QTest::newRow("percent") << 19 << "100%" << QStringList{"DESCUENTOS 100% REALES"};
        QTest::newRow("lone percent") << 19 << "%" << QStringList{"DESCUENTOS 100% REALES"};
        QTest::newRow("underscore") << 19 << "_" << QStringList{};
        QTest::newRow("accent typed, none stored") << 19 << "ACMÉ" << QStringList{"ACME"};
        QTest::newRow("no accent typed, one stored") << 19 << "FERRETERIA" << QStringList{"FERRETERÍA LA ÑAPA"};
        QTest::newRow("tax id") << 19 << "998877" << QStringList{"DISTRIBUIDORA O'HIGGINS"};
        QTest::newRow("country without accent") << 1 << "PANAMA" << QStringList{"PANAMÁ"};
        QTest::newRow("country by code") << 1 << "GT" << QStringList{"GUATEMALA"};
        QTest::newRow("expense percent") << 18 << "%" << QStringList{};
        QTest::newRow("expense without accents") << 18 << "ENERGIA ELECTRICA" << QStringList{"ENERGÍA ELÉCTRICA"};
    }

    void specialSearchTexts()
    {
        QFETCH(int, kind);
        QFETCH(QString, text);
        QFETCH(QStringList, names);
        test::TestCompany co;
        fixture(co);
        test::Screens screens;
        ScriptedDialogs& dialogs = screens.dialogs;
        Opener op;
        QVERIFY(showActive(&op));
        auto w = openLookup(&op, kind, QStringLiteral("NOR"), op.IdProveedor);
        QVERIFY(w);
        search(w, text);
        QCOMPARE(loggedCalls().size(), 1);
        QCOMPARE(loggedCalls()[0].text("Consulta"), text);
        QCOMPARE(test::column(w->lvData, 1), names);
        QVERIFY(dialogs.shown.isEmpty());
        // Still the four seeded suppliers: no search text alters the table.
        QCOMPARE(co.scalar(QStringLiteral("SELECT count(*) FROM Proveedores")), QStringLiteral("4"));
    }

    // TAG: the code goes into the target's Tag before the name into its text;
    // TXT: code and name into two controls; NOR: the code only. A mode set in
    // lower case works as its upper-case form and is stored so.
    void modes_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("mode");
        QTest::addColumn<QString>("searchText");
        QTest::addColumn<QString>("pickName");
        QTest::addColumn<QString>("targetText");
        QTest::addColumn<QString>("targetTag");
        QTest::addColumn<QString>("target2Text");
        // An empty targetTag means the mode writes no Tag; a target2Text of "antes" means the
        // second control keeps its earlier text.
        QTest::newRow("TAG") << 19 << "TAG" << "ACME" << "ACME" << "ACME" << "P0001" << "antes";
        QTest::newRow("tag in lower case") << 18 << "tag" << "FLE" << "FLETES" << "FLETES" << "9" << "antes";
        QTest::newRow("TXT") << 1 << "TXT" << "MEX" << "MÉXICO" << "MX" << "" << "MÉXICO";
        QTest::newRow("txt mixed case") << 19 << "Txt" << "ÑAPA" << "FERRETERÍA LA ÑAPA" << "P0003" << ""
                                        << "FERRETERÍA LA ÑAPA";
        QTest::newRow("NOR") << 19 << "NOR" << "HIGGINS" << "DISTRIBUIDORA O'HIGGINS" << "P0002" << "" << "antes";
    }

    void modes()
    {
        QFETCH(int, kind);
        QFETCH(QString, mode);
        QFETCH(QString, searchText);
        QFETCH(QString, pickName);
        QFETCH(QString, targetText);
        QFETCH(QString, targetTag);
        QFETCH(QString, target2Text);
        test::TestCompany co;
        fixture(co);
        CloseAll closeAll;
        Opener op;
        QVERIFY(showActive(&op));
        // Preset text shows which modes leave the second control alone.
        op.Proveedor->setText(QStringLiteral("antes"));
        op.IdProveedor->setFocus();
        // What the Tag holds when the text changes.
        QString tagAtTextChange = QStringLiteral("(no change)");
        // Captures the Tag at the moment the text changes. A match with targetTag proves that TAG
        // sets the Tag before the text, and that the other modes leave it empty.
        connect(op.IdProveedor, &QLineEdit::textChanged, &op,
                [&] { tagAtTextChange = controlTag(op.IdProveedor); });
        auto w = openLookup(&op, kind, mode, op.IdProveedor, op.Proveedor);
        QVERIFY(w);
        // The window stores its mode upper-cased, whatever case the opener used.
        QCOMPARE(w->mode(), mode.toUpper());
        search(w, searchText);
        pick(w, pickName);
        QTRY_VERIFY(!w);
        QCOMPARE(op.IdProveedor->text(), targetText);
        QCOMPARE(controlTag(op.IdProveedor), targetTag);
        QCOMPARE(tagAtTextChange, targetTag);
        QCOMPARE(op.Proveedor->text(), target2Text);
        // No reload: only the ESP10 mode calls back into the opener.
        QCOMPARE(op.reloads, 0);
        verifyReturned(&op, op.IdProveedor);
    }

    // The targets may be labels, drop-down lists or masked boxes as well as text boxes.
    void targetKinds_data()
    {
        QTest::addColumn<QString>("target");
        QTest::addColumn<QString>("mode");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("tag");
        QTest::newRow("label, TAG") << "lblTarget" << "TAG" << "ACME" << "P0001";
        QTest::newRow("drop-down list, TAG") << "cmbTarget" << "TAG" << "ACME" << "P0001";
        QTest::newRow("label, NOR") << "lblTarget" << "NOR" << "P0001" << "";
    }

    void targetKinds()
    {
        QFETCH(QString, target);
        QFETCH(QString, mode);
        QFETCH(QString, text);
        QFETCH(QString, tag);
        test::TestCompany co;
        fixture(co);
        CloseAll closeAll;
        Opener op;
        QVERIFY(showActive(&op));
        // Looked up by object name, so the data rows can name a label or the drop-down list.
        QWidget* t = op.findChild<QWidget*>(target);
        QVERIFY(t);
        auto w = openLookup(&op, 19, mode, t);
        QVERIFY(w);
        search(w, QStringLiteral("ACME"));
        pick(w, QStringLiteral("ACME"));
        QTRY_VERIFY(!w);
        // controlText and controlTag read a label, list or box the same way; under NOR the label
        // gets the code P0001 and no Tag.
        QCOMPARE(controlText(t), text);
        QCOMPARE(controlTag(t), tag);
        // For the drop-down list the pick also moves the selection to the row holding the
        // supplier.
        if (auto* c = qobject_cast<ComboList*>(t)) QCOMPARE(c->currentIndex(), 1);
    }

    // "ESP10" adds the picked expense to the opener's supplier on the server,
    // then the opener reloads its list; no target is touched. An expense
    // already in the list stays once.
    void defaultExpense()
    {
        test::TestCompany co;
        fixture(co);
        test::Screens screens;
        ScriptedDialogs& dialogs = screens.dialogs;
        Opener op;
        QVERIFY(showActive(&op));
        op.IdProveedor->setText(QStringLiteral("P0001"));
        op.Proveedor->setText(QStringLiteral("sin tocar"));
        // Two rounds add the same expense. The second must still send the insert and reload, yet
        // leave a single ProveedoresGastos row.
        for (int round = 0; round < 2; ++round) {
            // Cleared so each round counts only its own calls.
            loggedCalls().clear();
            // Proveedor is passed as target only to show that ESP10 leaves targets untouched.
            auto w = openLookup(&op, 18, QStringLiteral("esp10"), op.Proveedor);
            QVERIFY(w);
            search(w, QStringLiteral("ENER"));
            pick(w, QStringLiteral("ENERGÍA ELÉCTRICA"));
            QTRY_VERIFY(!w);
            const QList<Call> adds = callsOf(QStringLiteral("zebSetProveedores"));
            QCOMPARE(adds.size(), 1);
            QCOMPARE(adds[0].option, QStringLiteral("07"));
            QCOMPARE(adds[0].text("IdProveedor"), QStringLiteral("P0001"));
            // The expense id is sent as a number, not as text.
            QCOMPARE(adds[0].params.get(QStringLiteral("IdGasto")).kind(), Value::Kind::Number);
            QCOMPARE(adds[0].params.get(QStringLiteral("IdGasto")).toInt(), 3);
            QCOMPARE(op.reloads, round + 1);
            // In both rounds the opener's reload saw expense 3 on the server, listed once.
            QCOMPARE(op.expensesAtReload, QStringLiteral("3"));
            QCOMPARE(op.Proveedor->text(), QStringLiteral("sin tocar"));
            QVERIFY(controlTag(op.Proveedor).isEmpty());
            // No focus widget is named, because the pick wrote into no control.
            verifyReturned(&op);
        }
        QCOMPARE(co.scalar(QStringLiteral("SELECT count(*) FROM ProveedoresGastos")), QStringLiteral("1"));
        QVERIFY(dialogs.shown.isEmpty());
    }

    // A refused insert is told; the dialog stays open with its list and the
    // opener does not reload.
    void defaultExpenseRefused()
    {
        test::TestCompany co;
        fixture(co);
        test::Screens screens;
        ScriptedDialogs& dialogs = screens.dialogs;
        Opener op;
        QVERIFY(showActive(&op));
        // An id with no supplier row makes the server refuse the insert.
        op.IdProveedor->setText(QStringLiteral("NOEXISTE"));
        auto w = openLookup(&op, 18, QStringLiteral("ESP10"));
        QVERIFY(w);
        // An empty search lists all three expenses.
        search(w, QString());
        pick(w, QStringLiteral("FLETES"));
        // The server's own message is shown, under the title Error.
        QCOMPARE(dialogs.messages(), QStringList{QStringLiteral("EL PROVEEDOR NO EXISTE")});
        QCOMPARE(dialogs.lastTitle(), QStringLiteral("Error"));
        QVERIFY(w && w->isVisible());
        // The dialog keeps its three rows, and the opener stays disabled because its look-up is
        // still open.
        QCOMPARE(w->lvData->rowCount(), 3);
        QCOMPARE(op.reloads, 0);
        QVERIFY(!op.isEnabled());
        QCOMPARE(co.scalar(QStringLiteral("SELECT count(*) FROM ProveedoresGastos")), QStringLiteral("0"));
    }

    void keysInBoxAndList()
    {
        test::TestCompany co;
        fixture(co);
        CloseAll closeAll;
        Opener op;
        QVERIFY(showActive(&op));
        // Focus in idPAIS beforehand is where verifyReturned expects it to come back.
        op.idPAIS->setFocus();
        auto w = openLookup(&op, 1, QStringLiteral("TXT"), op.idPAIS, op.PAIS);
        QVERIFY(w);
        search(w, QStringLiteral("A"));
        // "A" matches several countries, so the list has rows for Down to enter.
        QVERIFY(w->lvData->rowCount() > 1);
        // Down enters the list, Esc there goes back to the box and keeps the dialog.
        QTest::keyClick(w->Consulta, Qt::Key_Down);
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(w->lvData));
        QTest::keyClick(w->lvData, Qt::Key_Escape);
        QCOMPARE(QApplication::focusWidget(), w->Consulta);
        QVERIFY(w->isVisible());
        // The box selects its whole text when it gets the focus back.
        QTRY_COMPARE(w->Consulta->selectedText(), QStringLiteral("A"));
        // Esc in the box closes and writes nothing.
        QTest::keyClick(w->Consulta, Qt::Key_Escape);
        QTRY_VERIFY(!w);
        // Nothing was picked, so neither target was written.
        QCOMPARE(op.idPAIS->text(), QString());
        QCOMPARE(op.PAIS->text(), QString());
        verifyReturned(&op, op.idPAIS);
    }

    void doubleClickPicks()
    {
        test::TestCompany co;
        fixture(co);
        CloseAll closeAll;
        Opener op;
        QVERIFY(showActive(&op));
        auto w = openLookup(&op, 1, QStringLiteral("TXT"), op.idPAIS, op.PAIS);
        QVERIFY(w);
        search(w, QString());
        const int r = rowOf(w->lvData, QStringLiteral("PANAMÁ"));
        // The single click selects the row first; the double click on the same point then makes
        // the pick.
        QTest::mouseClick(w->lvData->viewport(), Qt::LeftButton, {}, w->lvData->rowRect(r).center());
        QTest::mouseDClick(w->lvData->viewport(), Qt::LeftButton, {}, w->lvData->rowRect(r).center());
        QTRY_VERIFY(!w);
        QCOMPARE(op.idPAIS->text(), QStringLiteral("PA"));
        QCOMPARE(op.PAIS->text(), QStringLiteral("PANAMÁ"));
        verifyReturned(&op);
    }

    void closeBoxAndNoSelection()
    {
        test::TestCompany co;
        fixture(co);
        CloseAll closeAll;
        Opener op;
        QVERIFY(showActive(&op));
        op.IdProveedor->setFocus();
        auto w = openLookup(&op, 19, QStringLiteral("TAG"), op.IdProveedor);
        QVERIFY(w);
        search(w, QString());
        // Rows but none selected: a pick does nothing.
        w->lvData->clearSelection();
        w->ReturnLookup();
        QVERIFY(w->isVisible());
        // The opener stays disabled as long as the look-up is open.
        QVERIFY(!op.isEnabled());
        // The close box gives the opener back its enablement and focus but writes neither text nor
        // Tag.
        w->close();
        QTRY_VERIFY(!w);
        QCOMPARE(op.IdProveedor->text(), QString());
        QVERIFY(controlTag(op.IdProveedor).isEmpty());
        verifyReturned(&op, op.IdProveedor);
    }

    // A refused search shows the database's message and keeps the list as it was.
    void refusedSearchKeepsList()
    {
        test::TestCompany co;
        fixture(co);
        test::Screens screens;
        ScriptedDialogs& dialogs = screens.dialogs;
        Opener op;
        QVERIFY(showActive(&op));
        auto w = openLookup(&op, 1, QStringLiteral("TXT"), op.idPAIS, op.PAIS);
        QVERIFY(w);
        search(w, QStringLiteral("M"));
        const QStringList before = test::column(w->lvData, 1);
        QVERIFY(!before.isEmpty());
        // Renaming the table makes the procedure fail on the next search.
        co.sql(QStringLiteral("ALTER TABLE Paises RENAME TO PaisesViejos"));
        search(w, QStringLiteral("G"));
        QCOMPARE(dialogs.messages().size(), 1);
        // The message must name the missing table; on failure the message is printed.
        QVERIFY2(dialogs.lastMessage().contains(QStringLiteral("Paises")), qPrintable(dialogs.lastMessage()));
        QCOMPARE(dialogs.lastTitle(), QStringLiteral("Error"));
        QVERIFY(w->isVisible());
        // The rows from the earlier search survive the refused one.
        QCOMPARE(test::column(w->lvData, 1), before);
    }

    // An opener that closes while the look-up is open gets nothing written
    // and is not brought back; the look-up closes without a failure.
    void openerClosedMeanwhile_data()
    {
        QTest::addColumn<bool>("deleted");
        QTest::newRow("window deleted") << true;
        QTest::newRow("window hidden") << false;
    }

    void openerClosedMeanwhile()
    {
        QFETCH(bool, deleted);
        test::TestCompany co;
        fixture(co);
        test::Screens screens;
        ScriptedDialogs& dialogs = screens.dialogs;
        QPointer<Opener> op = new Opener;
        // With delete-on-close turned off, close only hides the opener; in the other row the test
        // expects close plus settle to delete it.
        if (!deleted) op->setAttribute(Qt::WA_DeleteOnClose, false);
        QVERIFY(showActive(op));
        auto w = openLookup(op, 1, QStringLiteral("TXT"), op->idPAIS, op->PAIS);
        QVERIFY(w);
        search(w, QStringLiteral("GUA"));
        op->close();
        // Runs the deferred delete, so op is already null in the deleting case when the pick
        // comes.
        settle();
        QCOMPARE(bool(op), !deleted);
        // The pick must close the look-up without writing into a hidden opener, without showing it
        // again, and without touching a deleted one.
        pick(w, QStringLiteral("GUATEMALA"));
        QTRY_VERIFY(!w);
        if (op) {
            QCOMPARE(op->idPAIS->text(), QString());
            QVERIFY(!op->isVisible());
            // A hidden opener is still owned by the test, so the test frees it.
            delete op;
        }
        QVERIFY(dialogs.shown.isEmpty());
    }

    void defaultExpenseOpenerClosedMeanwhile()
    {
        test::TestCompany co;
        fixture(co);
        CloseAll closeAll;
        QPointer<Opener> op = new Opener;
        QVERIFY(showActive(op));
        op->IdProveedor->setText(QStringLiteral("P0001"));
        auto w = openLookup(op, 18, QStringLiteral("ESP10"));
        QVERIFY(w);
        search(w, QStringLiteral("FLE"));
        op->close();
        settle();
        // With the caller gone the pick sends no insert at all, and no row is added.
        QVERIFY(!op);
        pick(w, QStringLiteral("FLETES"));
        QTRY_VERIFY(!w);
        QVERIFY(callsOf(QStringLiteral("zebSetProveedores")).isEmpty());
        QCOMPARE(co.scalar(QStringLiteral("SELECT count(*) FROM ProveedoresGastos")), QStringLiteral("0"));
    }

    // --- chart-of-accounts picker -------------------------------------------

    void accountKinds_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("option");
        QTest::addColumn<QStringList>("codes");
        // Codes in mask form. Account 1 (Detalle 0) is in neither list; kind 2, loaded with option
        // 05, also lacks 110102001, the one row with UsoDocumentos 0.
        QTest::newRow("kind 1, catalogs") << 1 << "03"
                                          << QStringList{"1-1-01-01-001", "1-1-01-02-001", "2-1-01-01-001",
                                                         "6-1-01-01-003", "6-1-01-02-002"};
        QTest::newRow("kind 2, document lines") << 2 << "05"
                                                << QStringList{"1-1-01-01-001", "2-1-01-01-001", "6-1-01-01-003",
                                                               "6-1-01-02-002"};
    }

    // The full list of the kind is there at once, codes poured into the mask.
    void accountKinds()
    {
        QFETCH(int, kind);
        QFETCH(QString, option);
        QFETCH(QStringList, codes);
        test::TestCompany co;
        fixture(co);
        CloseAll closeAll;
        Opener op;
        QVERIFY(showActive(&op));
        // The picker loads its whole list on opening with an empty Cuenta parameter, so exactly
        // one call is logged before any typing.
        auto w = openAccounts(&op, kind, op.IdCuenta);
        QVERIFY(w);
        QCOMPARE(w->windowTitle(), QStringLiteral("Consulta de Cuentas Contables"));
        QCOMPARE(w->txtFiltro->maxLength(), 150);
        // Four columns, headers in row 0: code in column 1, description in 2, type in 3.
        QCOMPARE(w->vsData->cols(), 4);
        QCOMPARE(w->vsData->textMatrix(0, 1), QStringLiteral("Cuenta"));
        QCOMPARE(w->vsData->textMatrix(0, 2), QStringLiteral("Descripcion"));
        QCOMPARE(w->vsData->textMatrix(0, 3), QStringLiteral("Tipo"));
        QCOMPARE(loggedCalls().size(), 1);
        QCOMPARE(loggedCalls()[0].procedure, QStringLiteral("zebGetContaCuentas"));
        QCOMPARE(loggedCalls()[0].option, option);
        QVERIFY(loggedCalls()[0].params.has(QStringLiteral("Cuenta")));
        QCOMPARE(loggedCalls()[0].text("Cuenta"), QString());
        QCOMPARE(test::column(w->vsData, 1), codes);
        const int r = gridRowOf(w->vsData, QStringLiteral("SERVICIOS PROFESIONALES O'BRIEN"));
        QVERIFY(r > 0);
        QCOMPARE(w->vsData->textMatrix(r, 3), QString());   // a null type shows empty
        // Row 1 is the first account, CAJA GENERAL, of type ACTIVO.
        QCOMPARE(w->vsData->textMatrix(1, 3), QStringLiteral("ACTIVO"));
        QCOMPARE(QApplication::focusWidget(), w->txtFiltro);
        // The picker leaves its opener as it found it.
        QVERIFY(op.isEnabled());
    }

    // The filter goes to the server as typed, on Enter only.
    void accountFilter_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QStringList>("names");
        QTest::newRow("lower case") << "caja" << QStringList{"CAJA GENERAL"};
        QTest::newRow("accent") << "combustíbles" << QStringList{"COMBUSTIBLES 50% DIESEL"};
        QTest::newRow("quote") << "o'brien" << QStringList{"SERVICIOS PROFESIONALES O'BRIEN"};
        QTest::newRow("percent") << "50%" << QStringList{"COMBUSTIBLES 50% DIESEL"};
        QTest::newRow("lone percent") << "%" << QStringList{"COMBUSTIBLES 50% DIESEL"};
        QTest::newRow("code in mask form") << "2-1-01" << QStringList{"PROVEEDORES LOCALES"};
        QTest::newRow("code digits") << "6101" << QStringList{"SERVICIOS PROFESIONALES O'BRIEN",
                                                              "COMBUSTIBLES 50% DIESEL"};
        QTest::newRow("nothing") << "zzz" << QStringList{};
        QTest::newRow("empty: the full list") << "" << QStringList{"CAJA GENERAL", "BANCO INDUSTRIAL",
                                                                   "PROVEEDORES LOCALES",
                                                                   "SERVICIOS PROFESIONALES O'BRIEN",
                                                                   "COMBUSTIBLES 50% DIESEL"};
    }

    void accountFilter()
    {
        QFETCH(QString, typed);
        QFETCH(QStringList, names);
        test::TestCompany co;
        fixture(co);
        test::Screens screens;
        ScriptedDialogs& dialogs = screens.dialogs;
        Opener op;
        QVERIFY(showActive(&op));
        auto w = openAccounts(&op, 1, op.IdCuenta);
        QVERIFY(w);
        // Drops the load call made on opening, so only the filter's call is counted.
        loggedCalls().clear();
        test::typeKeys(w->txtFiltro, typed);
        // Unlike the list's search box, the filter keeps the case as typed.
        QCOMPARE(w->txtFiltro->text(), typed);
        QVERIFY(loggedCalls().isEmpty());
        QTest::keyClick(w->txtFiltro, Qt::Key_Return);
        QCOMPARE(loggedCalls().size(), 1);
        QCOMPARE(loggedCalls()[0].option, QStringLiteral("03"));
        // The Cuenta parameter carries the filter exactly as typed; codes match whether given in
        // mask form, as in 2-1-01, or as plain digits, as in 6101.
        QCOMPARE(loggedCalls()[0].text("Cuenta"), typed);
        QCOMPARE(test::column(w->vsData, 2), names);
        QVERIFY(dialogs.shown.isEmpty());
        QVERIFY(w->isVisible());
    }

    // A pick writes the code in mask form into the field and closes; into a
    // masked box it goes as the server's code poured into the box's mask.
    void accountPick_data()
    {
        QTest::addColumn<QString>("target");
        QTest::addColumn<QString>("how");
        QTest::newRow("masked box, Enter") << "IdCuenta" << "enter";
        QTest::newRow("masked box, double-click") << "IdCuenta" << "double-click";
        QTest::newRow("text box, Enter") << "CentroCosto" << "enter";
    }

    void accountPick()
    {
        QFETCH(QString, target);
        QFETCH(QString, how);
        test::TestCompany co;
        fixture(co);
        CloseAll closeAll;
        Opener op;
        QVERIFY(showActive(&op));
        QWidget* t = op.findChild<QWidget*>(target);
        // Focus on the target beforehand is where verifyReturned expects it to land.
        t->setFocus();
        // Kind 2's list holds PROVEEDORES LOCALES with code 210101001.
        auto w = openAccounts(&op, 2, t);
        QVERIFY(w);
        const int r = gridRowOf(w->vsData, QStringLiteral("PROVEEDORES LOCALES"));
        QVERIFY(r > 0);
        if (how == QLatin1String("enter")) {
            // Selects the code cell, and Return on the focused grid makes the pick; the other
            // branch clicks the description cell to select it and then double-clicks it.
            w->vsData->select(r, 1, r, 1);
            w->vsData->setFocus();
            QTest::keyClick(w->vsData, Qt::Key_Return);
        } else {
            QTest::mouseClick(w->vsData->viewport(), Qt::LeftButton, {}, w->vsData->cellRect(r, 2).center());
            QTest::mouseDClick(w->vsData->viewport(), Qt::LeftButton, {}, w->vsData->cellRect(r, 2).center());
        }
        QTRY_VERIFY(!w);
        // Both kinds of target show 2-1-01-01-001; the masked box also holds the bare digits
        // 210101001 as its value.
        QCOMPARE(controlText(t), QStringLiteral("2-1-01-01-001"));
        if (auto* m = qobject_cast<MaskEdit*>(t)) QCOMPARE(m->value(), QStringLiteral("210101001"));
        verifyReturned(&op, t);
    }

    void accountKeys()
    {
        test::TestCompany co;
        fixture(co);
        CloseAll closeAll;
        Opener op;
        QVERIFY(showActive(&op));
        auto w = openAccounts(&op, 1, op.IdCuenta);
        QVERIFY(w);
        // Down enters the grid on row 1, column 1; Esc there goes back.
        QTest::keyClick(w->txtFiltro, Qt::Key_Down);
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(w->vsData));
        QCOMPARE(w->vsData->row(), 1);
        QCOMPARE(w->vsData->col(), 1);
        QTest::keyClick(w->vsData, Qt::Key_Escape);
        QCOMPARE(QApplication::focusWidget(), w->txtFiltro);
        // Esc in the filter box does nothing.
        QTest::keyClick(w->txtFiltro, Qt::Key_Escape);
        QVERIFY(w->isVisible());
        // A filter that finds nothing: Down stays, a pick does nothing.
        w->txtFiltro->setText(QStringLiteral("nada"));
        QTest::keyClick(w->txtFiltro, Qt::Key_Return);
        // One row left: the header only.
        QCOMPARE(w->vsData->rows(), 1);
        QTest::keyClick(w->txtFiltro, Qt::Key_Down);
        QCOMPARE(QApplication::focusWidget(), w->txtFiltro);
        // A direct pick with no account row does nothing.
        w->PickAccount();
        QVERIFY(w->isVisible());
        // The close box writes nothing and gives the focus back to the opener.
        w->close();
        QTRY_VERIFY(!w);
        // Nothing was picked, so the masked box holds no value.
        QCOMPARE(op.IdCuenta->value(), QString());
        verifyReturned(&op);
    }

    // The mode is compared as the opener set it.
    void accountModeOtherThanMed()
    {
        test::TestCompany co;
        fixture(co);
        CloseAll closeAll;
        Opener op;
        QVERIFY(showActive(&op));
        auto w = openAccounts(&op, 1, op.IdCuenta, QStringLiteral("med"));
        QVERIFY(w);
        // Row 1, a real account, is selected, yet the pick closes the picker without writing,
        // because "med" reached it as no mode.
        w->vsData->select(1, 1, 1, 1);
        w->PickAccount();
        QTRY_VERIFY(!w);
        QCOMPARE(op.IdCuenta->value(), QString());
        verifyReturned(&op);
    }

    // An opener that stays enabled may open a second picker for another
    // field: each picker writes into the field it was opened for.
    void twoAccountPickers()
    {
        test::TestCompany co;
        fixture(co);
        CloseAll closeAll;
        Opener op;
        QVERIFY(showActive(&op));
        // Both pickers are opened before either is used; the opener stays enabled, so nothing
        // stops the second.
        auto first = openAccounts(&op, 1, op.IdCuenta);
        QVERIFY(first);
        auto second = openAccounts(&op, 1, op.CentroCosto);
        QVERIFY(second);
        first->vsData->select(1, 1, 1, 1);
        first->PickAccount();
        QTRY_VERIFY(!first);
        // Row 1 of kind 1 is 110101001, written into the first picker's masked box only.
        QCOMPARE(op.IdCuenta->value(), QStringLiteral("110101001"));
        QCOMPARE(op.CentroCosto->text(), QString());
        // Row 3 is the third code of kind 1, 2-1-01-01-001. It goes as text into the second
        // picker's box, while the first box keeps its value.
        second->vsData->select(3, 1, 3, 1);
        second->PickAccount();
        QTRY_VERIFY(!second);
        QCOMPARE(op.CentroCosto->text(), QStringLiteral("2-1-01-01-001"));
        QCOMPARE(op.IdCuenta->value(), QStringLiteral("110101001"));
    }

    void accountOpenerClosedMeanwhile()
    {
        test::TestCompany co;
        fixture(co);
        CloseAll closeAll;
        QPointer<Opener> op = new Opener;
        QVERIFY(showActive(op));
        auto w = openAccounts(op, 1, op->IdCuenta);
        QVERIFY(w);
        // The account picker does not hold its caller, so closing the opener deletes it; the later
        // pick must simply close.
        op->close();
        settle();
        QVERIFY(!op);
        w->vsData->select(1, 1, 1, 1);
        w->vsData->setFocus();
        QTest::keyClick(w->vsData, Qt::Key_Return);
        QTRY_VERIFY(!w);
    }

    void accountRefusedFilterKeepsList()
    {
        test::TestCompany co;
        fixture(co);
        test::Screens screens;
        ScriptedDialogs& dialogs = screens.dialogs;
        Opener op;
        QVERIFY(showActive(&op));
        auto w = openAccounts(&op, 1, op.IdCuenta);
        QVERIFY(w);
        const QStringList before = test::column(w->vsData, 1);
        co.sql(QStringLiteral("ALTER TABLE ContaCuentas RENAME TO CuentasViejas"));
        w->txtFiltro->setText(QStringLiteral("caja"));
        QTest::keyClick(w->txtFiltro, Qt::Key_Return);
        QCOMPARE(dialogs.messages().size(), 1);
        // The message must name the missing table; on failure the message is printed.
        QVERIFY2(dialogs.lastMessage().contains(QStringLiteral("ContaCuentas")), qPrintable(dialogs.lastMessage()));
        QCOMPARE(dialogs.lastTitle(), QStringLiteral("Error"));
        QVERIFY(w->isVisible());
        QCOMPARE(test::column(w->vsData, 1), before);
    }

    // --- branch, cost-centre and section picker ------------------------------

    void costCentreLoad()
    {
        test::TestCompany co;
        fixture(co);
        CloseAll closeAll;
        Opener op;
        QVERIFY(showActive(&op));
        auto w = openCostCentre(&op);
        QVERIFY(w);
        QCOMPARE(w->windowTitle(), QStringLiteral("Seleccio de centro de costo"));
        QCOMPARE(w->btActualizar->text(), QStringLiteral("Aceptar"));
        QCOMPARE(w->btRegresar->text(), QStringLiteral("Salir"));
        // Two branches, each row holding the name in column 0 and the id in column 1; none is
        // chosen yet, and the dependent lists are empty.
        QCOMPARE(w->IdSucursal->rowCount(), 2);
        QCOMPARE(w->IdSucursal->columnText(0, 0), QStringLiteral("CENTRAL"));
        QCOMPARE(w->IdSucursal->columnText(0, 1), QStringLiteral("01"));
        QCOMPARE(w->IdSucursal->currentIndex(), -1);
        QCOMPARE(w->IdCentroCosto->rowCount(), 0);
        QCOMPARE(w->IdSeccion->rowCount(), 0);
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(w->IdSucursal));
        // Only the branch list is fetched on opening.
        QCOMPARE(loggedCalls().size(), 1);
        QCOMPARE(loggedCalls()[0].procedure, QStringLiteral("zebGetContaSucursales"));
        QVERIFY(!op.isEnabled());
    }

    // Each choice refills the lists that depend on it; "Aceptar" writes the
    // three ids and the three names into the opener.
    void costCentreChoices()
    {
        test::TestCompany co;
        fixture(co);
        CloseAll closeAll;
        Opener op;
        QVERIFY(showActive(&op));
        op.CentroCosto->setFocus();
        auto w = openCostCentre(&op);
        QVERIFY(w);
        // Drops the branch load call, so only the calls made by the choices are counted.
        loggedCalls().clear();
        // The branch by keyboard: the first row.
        QTest::keyClick(w->IdSucursal, Qt::Key_Down);
        QCOMPARE(w->IdSucursal->tag(), QStringLiteral("01"));
        // Choosing a branch fetches its cost centres and then its sections with an empty
        // IdCentroCosto, which yields none: branch 01 lists centres 10 and 20, and the section
        // list stays empty.
        QCOMPARE(loggedCalls().size(), 2);
        QCOMPARE(loggedCalls()[0].procedure, QStringLiteral("zebGetContaCentroCosto"));
        QCOMPARE(loggedCalls()[0].text("IdSucursal"), QStringLiteral("01"));
        QCOMPARE(loggedCalls()[1].procedure, QStringLiteral("zebGetContaSecciones"));
        QCOMPARE(loggedCalls()[1].text("IdSucursal"), QStringLiteral("01"));
        QVERIFY(loggedCalls()[1].params.has(QStringLiteral("IdCentroCosto")));
        QCOMPARE(loggedCalls()[1].text("IdCentroCosto"), QString());
        QCOMPARE(w->IdCentroCosto->rowCount(), 2);
        QCOMPARE(w->IdSeccion->rowCount(), 0);

        loggedCalls().clear();
        // Centre 10 of branch 01 has sections A and B; none is chosen until selectRow(1) picks B.
        w->IdCentroCosto->selectRow(0);
        QCOMPARE(loggedCalls().size(), 1);
        QCOMPARE(loggedCalls()[0].procedure, QStringLiteral("zebGetContaSecciones"));
        QCOMPARE(loggedCalls()[0].text("IdCentroCosto"), QStringLiteral("10"));
        QCOMPARE(w->IdSeccion->rowCount(), 2);
        QCOMPARE(w->IdSeccion->currentIndex(), -1);
        w->IdSeccion->selectRow(1);
        QCOMPARE(w->IdSeccion->tag(), QStringLiteral("B"));

        // Another cost centre clears the section choice.
        w->IdCentroCosto->selectRow(1);
        QCOMPARE(w->IdSeccion->tag(), QString());
        QCOMPARE(w->IdSeccion->currentText(), QString());
        // Back to centre 10 and section B for the final choice.
        w->IdCentroCosto->selectRow(0);
        w->IdSeccion->selectRow(1);

        QTest::mouseClick(w->btActualizar, Qt::LeftButton);
        QTRY_VERIFY(!w);
        QCOMPARE(op.member("IdSucursal")->text(), QStringLiteral("01"));
        QCOMPARE(op.member("IdCentroCosto")->text(), QStringLiteral("10"));
        QCOMPARE(op.member("IdSeccion")->text(), QStringLiteral("B"));
        // The names are joined with a comma and a blank, in branch, centre, section order.
        QCOMPARE(op.CentroCosto->text(), QStringLiteral("CENTRAL, ADMINISTRACIÓN, COMPRAS"));
        verifyReturned(&op, op.CentroCosto);
    }

    // "Aceptar" writes whatever is chosen, also nothing.
    void costCentrePartialChoices_data()
    {
        QTest::addColumn<int>("steps");
        QTest::addColumn<QStringList>("ids");
        QTest::addColumn<QString>("names");
        // Empty choices keep their separators: with nothing chosen the names read ", , ".
        QTest::newRow("nothing") << 0 << QStringList{"", "", ""} << ", , ";
        QTest::newRow("branch only") << 1 << QStringList{"01", "", ""} << "CENTRAL, , ";
        // Step 4 chooses branch 02 after a full choice in 01. That clears the centre and the
        // sections, so only XELA is written.
        QTest::newRow("another branch after a full choice") << 4 << QStringList{"02", "", ""} << "XELA, , ";
    }

    void costCentrePartialChoices()
    {
        QFETCH(int, steps);
        QFETCH(QStringList, ids);
        QFETCH(QString, names);
        test::TestCompany co;
        fixture(co);
        CloseAll closeAll;
        Opener op;
        QVERIFY(showActive(&op));
        auto w = openCostCentre(&op);
        QVERIFY(w);
        // Steps add up: each step also makes the choices of the steps below it.
        if (steps >= 1) w->IdSucursal->selectRow(0);
        if (steps >= 2) w->IdCentroCosto->selectRow(0);
        if (steps >= 3) w->IdSeccion->selectRow(0);
        if (steps >= 4) {
            w->IdSucursal->selectRow(1);
            QCOMPARE(w->IdCentroCosto->currentIndex(), -1);
            QCOMPARE(w->IdCentroCosto->tag(), QString());
            QCOMPARE(w->IdSeccion->rowCount(), 0);
        }
        // Aceptar called directly, as the button would, writes whatever is chosen and closes.
        w->Aceptar();
        QTRY_VERIFY(!w);
        QCOMPARE(op.member("IdSucursal")->text(), ids[0]);
        QCOMPARE(op.member("IdCentroCosto")->text(), ids[1]);
        QCOMPARE(op.member("IdSeccion")->text(), ids[2]);
        QCOMPARE(op.CentroCosto->text(), names);
    }

    // Enter moves forward through the lists to "Aceptar", Esc back; neither closes.
    void costCentreKeys()
    {
        test::TestCompany co;
        fixture(co);
        CloseAll closeAll;
        Opener op;
        QVERIFY(showActive(&op));
        auto w = openCostCentre(&op);
        QVERIFY(w);
        // The focus order the keys walk; the picker opens with the focus in the branch list.
        QWidget* order[] = {w->IdSucursal, w->IdCentroCosto, w->IdSeccion, w->btActualizar};
        // Return in each control moves to the next, ending on the Aceptar button without pressing
        // it.
        for (int i = 1; i < 4; ++i) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
            QCOMPARE(QApplication::focusWidget(), order[i]);
        }
        // Esc walks back from the button to the branch list.
        for (int i = 2; i >= 0; --i) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
            QCOMPARE(QApplication::focusWidget(), order[i]);
        }
        QVERIFY(w->isVisible());
        // The hidden member still reads "?", so neither key wrote anything.
        QCOMPARE(op.member("IdSucursal")->text(), QStringLiteral("?"));
    }

    // "Salir" and the close box leave the opener's members as they were.
    void costCentreCancel_data()
    {
        QTest::addColumn<bool>("closeBox");
        QTest::newRow("Salir") << false;
        QTest::newRow("close box") << true;
    }

    void costCentreCancel()
    {
        QFETCH(bool, closeBox);
        test::TestCompany co;
        fixture(co);
        CloseAll closeAll;
        Opener op;
        QVERIFY(showActive(&op));
        op.CentroCosto->setText(QStringLiteral("ANTERIOR"));
        op.CentroCosto->setFocus();
        auto w = openCostCentre(&op);
        QVERIFY(w);
        // A full choice is made first, so the cancel has something to discard.
        w->IdSucursal->selectRow(0);
        w->IdCentroCosto->selectRow(0);
        w->IdSeccion->selectRow(0);
        if (closeBox) w->close();
        else QTest::mouseClick(w->btRegresar, Qt::LeftButton);
        QTRY_VERIFY(!w);
        for (const char* m : {"IdSucursal", "IdCentroCosto", "IdSeccion"}) QCOMPARE(op.member(m)->text(), QStringLiteral("?"));
        QCOMPARE(op.CentroCosto->text(), QStringLiteral("ANTERIOR"));
        verifyReturned(&op, op.CentroCosto);
    }

    void costCentreRefusedList()
    {
        test::TestCompany co;
        fixture(co);
        test::Screens screens;
        ScriptedDialogs& dialogs = screens.dialogs;
        Opener op;
        QVERIFY(showActive(&op));
        auto w = openCostCentre(&op);
        QVERIFY(w);
        // Renamed after opening: the branch list is already loaded, and the next centre load
        // fails.
        co.sql(QStringLiteral("ALTER TABLE ContaCentroCosto RENAME TO CentrosViejos"));
        w->IdSucursal->selectRow(0);
        QCOMPARE(dialogs.messages().size(), 1);
        QVERIFY2(dialogs.messages()[0].contains(QStringLiteral("ContaCentroCosto")), qPrintable(dialogs.messages()[0]));
        QCOMPARE(dialogs.lastTitle(), QStringLiteral("Error"));
        // The failed load leaves both dependent lists empty and the dialog open.
        QCOMPARE(w->IdCentroCosto->rowCount(), 0);
        QCOMPARE(w->IdSeccion->rowCount(), 0);
        QVERIFY(w->isVisible());
        w->Aceptar();
        QTRY_VERIFY(!w);
        // Aceptar still writes the chosen branch, CENTRAL, with an empty centre and section.
        QCOMPARE(op.CentroCosto->text(), QStringLiteral("CENTRAL, , "));
    }

    void costCentreOpenerClosedMeanwhile()
    {
        test::TestCompany co;
        fixture(co);
        CloseAll closeAll;
        QPointer<Opener> op = new Opener;
        QVERIFY(showActive(op));
        auto w = openCostCentre(op);
        QVERIFY(w);
        // The branch is chosen so Aceptar has something to write; with the caller deleted it must
        // close without writing anywhere.
        w->IdSucursal->selectRow(0);
        op->close();
        settle();
        QVERIFY(!op);
        w->Aceptar();
        QTRY_VERIFY(!w);
    }

    // The one opener hands each look-up its caller, kind, mode and targets;
    // the list and the cost-centre dialog hold the caller until they close,
    // the account picker leaves it as it is.
    void openersHandOver_data()
    {
        QTest::addColumn<QString>("window");
        QTest::addColumn<bool>("holdsCaller");
        QTest::newRow("list") << "zConsultas" << true;
        QTest::newRow("accounts") << "zCuentasConta" << false;
        QTest::newRow("cost centre") << "zCentroCosto" << true;
    }

    void openersHandOver()
    {
        QFETCH(QString, window);
        QFETCH(bool, holdsCaller);
        test::TestCompany co;
        fixture(co);
        CloseAll closeAll;
        QPointer<Opener> op = new Opener;
        QVERIFY(showActive(op));
        QPointer<KeloWindow> opened;
        if (window == QLatin1String("zConsultas")) {
            // The shared opener builds the hand-over from its arguments: Countries arrives as kind
            // 1 and Text as TXT, with both targets.
            OpenLookup(op, op->idPAIS, ListLookup::Countries, LookupMode::Text, op->PAIS);
            QPointer<zConsultas> z = test::shownWindow<zConsultas>();
            QVERIFY(z);
            QCOMPARE(z->caller(), static_cast<QWidget*>(op.data()));
            QCOMPARE(z->kind(), 1);
            QCOMPARE(z->mode(), QStringLiteral("TXT"));
            QCOMPARE(z->target(), static_cast<QWidget*>(op->idPAIS));
            QCOMPARE(z->target2(), static_cast<QWidget*>(op->PAIS));
            opened = z.data();
        } else if (window == QLatin1String("zCuentasConta")) {
            // Entry arrives as kind 2 and Account as MED, and the picker loads kind 2's list with
            // option 05 straight away.
            OpenAccountLookup(op, op->IdCuenta, AccountLookup::Entry, LookupMode::Account);
            QPointer<zCuentasConta> a = test::shownWindow<zCuentasConta>();
            QVERIFY(a);
            QCOMPARE(a->caller(), static_cast<QWidget*>(op.data()));
            QCOMPARE(a->kind(), 2);
            QCOMPARE(a->mode(), QStringLiteral("MED"));
            QCOMPARE(a->accountTarget(), static_cast<QWidget*>(op->IdCuenta));
            QCOMPARE(loggedCalls().size(), 1);
            QCOMPARE(loggedCalls()[0].option, QStringLiteral("05"));
            opened = a.data();
        } else {
            OpenCostCentreLookup(op);
            QPointer<zCentroCosto> c = test::shownWindow<zCentroCosto>();
            QVERIFY(c);
            QCOMPARE(c->caller(), static_cast<QWidget*>(op.data()));
            opened = c.data();
        }
        // Only the list and the cost-centre look-ups disable the caller.
        QCOMPARE(op->isEnabled(), !holdsCaller);
        if (holdsCaller) {
            // Held, the caller does not close under its look-up.
            op->close();
            settle();
            QVERIFY(op && op->isVisible());
        }
        opened->close();
        QTRY_VERIFY(!opened);
        // Closing the look-up leaves the opener enabled, held or not.
        QVERIFY(op->isEnabled());
    }

    // While the caller is disabled (a look-up of its own is open) nothing opens.
    void disabledCallerOpensNothing()
    {
        test::TestCompany co;
        fixture(co);
        CloseAll closeAll;
        Opener op;
        QVERIFY(showActive(&op));
        // A disabled caller stands for one with its own look-up open; both openers must then do
        // nothing, not even a server call.
        op.setEnabled(false);
        OpenLookup(&op, op.IdProveedor, ListLookup::Suppliers, LookupMode::Tag);
        OpenCostCentreLookup(&op);
        QVERIFY(!test::shownWindow<zConsultas>());
        QVERIFY(!test::shownWindow<zCentroCosto>());
        QVERIFY(loggedCalls().isEmpty());
    }

    // Two windows with a list open each: each pick goes to its own caller.
    void twoCallersKeepTheirOwnLookups()
    {
        test::TestCompany co;
        fixture(co);
        CloseAll closeAll;
        Opener first;
        Opener second;
        QVERIFY(showActive(&first));
        // The first opener's look-up is open, and the first opener is disabled, when the second is
        // shown and opens its own.
        OpenLookup(&first, first.idPAIS, ListLookup::Countries, LookupMode::Text, first.PAIS);
        QPointer<zConsultas> forFirst = test::shownWindow<zConsultas>();
        QVERIFY(forFirst);
        QVERIFY(showActive(&second));
        OpenLookup(&second, second.IdProveedor, ListLookup::Suppliers, LookupMode::Code);
        QPointer<zConsultas> forSecond;
        // Finds the second look-up as the visible zConsultas that is not the first.
        for (QWidget* top : QApplication::topLevelWidgets())
            if (auto* z = qobject_cast<zConsultas*>(top); z && z != forFirst && z->isVisible()) forSecond = z;
        QVERIFY(forSecond);

        search(forFirst, QStringLiteral("GUA"));
        // The code is read before the pick, because the window is gone afterwards.
        const QString code = forFirst->lvData->text(0, 0);
        pick(forFirst, QStringLiteral("GUATEMALA"));
        QTRY_VERIFY(!forFirst);
        QCOMPARE(first.idPAIS->text(), code);
        QCOMPARE(first.PAIS->text(), QStringLiteral("GUATEMALA"));
        // Only the first caller is written and re-enabled; the second stays disabled, with its
        // look-up still open on its own target.
        QCOMPARE(second.idPAIS->text(), QString());
        QVERIFY(first.isEnabled());
        QVERIFY(!second.isEnabled());
        QVERIFY(forSecond->isVisible());
        QCOMPARE(forSecond->target(), static_cast<QWidget*>(second.IdProveedor));
    }

    void registry()
    {
        // Each window can be created without a hand-over and carries its registered name as object
        // name; it is deleted directly, since it was never shown.
        for (const char* name : {"zConsultas", "zCuentasConta", "zCentroCosto"}) {
            QVERIFY(WindowRegistry::has(QString::fromLatin1(name)));
            KeloWindow* w = WindowRegistry::create(QString::fromLatin1(name));
            QVERIFY(w);
            QCOMPARE(w->objectName(), QString::fromLatin1(name));
            delete w;
        }
    }
};

KELO_TEST_MAIN(TestLookups)
#include "test_lookups.moc"
