/*
 * Exercises the supplier catalog end to end: the zebGetProveedores and zebSetProveedores calls
 * with their options, the list window frmCat_ProveedoresNCon, its edit window
 * frmCat_ProveedoresNData with the bank account and expense tabs, and saving through a group's
 * central company. seed fills a test company with three suppliers and makes it its own central
 * company; building a Central afterwards adds a second database and sets differing agency and
 * central ids, which sends saves through it. The login state from ls() is shared by everything
 * here, so each test sets it anew. Refusal texts are compared word for word.
 */
#include "companydb/CompanyDb.h"
#include "companydb/DemoCompany.h"
#include "masterdata/MasterDataWindows.h"
#include "masterdata/frmCat_ProveedoresN.h"
#include "masterdata/zConsultas.h"
#include "platform/os/IniFile.h"
#include "platform/ui/KeloWindow.h"
#include "platform/ui/UserDialogs.h"
#include "platform/ui/WindowRegistry.h"
#include "platform/widgets/ListView.h"
#include "platform/widgets/MaskEdit.h"
#include "shell/MenuTable.h"
#include "shell/SystemData.h"
#include "shell/shared/DataAccess.h"
#include "shell/shared/HandOver.h"
#include "shell/shared/LoginState.h"
#include "support/SentCall.h"
#include "support/TestCompany.h"
#include "support/TestMain.h"
#include "support/CompanyCalls.h"
#include "support/Screen.h"
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QToolBar>
#include <QToolButton>

using namespace kelo;

namespace {

using test::column;

// Account format for the edit window's account boxes: each # is one digit, so the stored value
// "110201001" shows as "1-1-02-01-001".
const char* kMask = "#-#-##-##-###";

using kelo::test::CloseAll;

// What a company of the group and its central company both hold.
const char* kGroupData = R"(
    INSERT INTO Paises (IdPais, Nombre) VALUES ('GT', 'GUATEMALA'), ('MX', 'MÉXICO'), ('US', 'ESTADOS UNIDOS');
    INSERT INTO ContaCuentas (IdCuenta, Cuenta, Nivel, Detalle) VALUES
        ('110201001', 'ANTICIPOS A PROVEEDORES LOCALES', 5, 1),
        ('210101001', 'PROVEEDORES LOCALES', 5, 1),
        ('210101002', 'PROVEEDORES DEL EXTERIOR', 5, 1);
    INSERT INTO Gastos (IdGasto, Descripcion, Iniciales) VALUES
        (1, 'ENERGÍA ELÉCTRICA', 'EE'), (2, 'FLETES Y ACARREOS', 'FLT'), (3, 'PAPELERÍA', 'PAP');
    INSERT INTO Proveedores (IdProveedor, Nombre, RazonSocial, Direccion, ESTADO, CIUDAD, IdPais, CODIGO_POSTAL,
                             Telefonos, FAX, EMAIL, WEB_SITE, V_NOMBRE, V_TELEFONO, V_MOVIL, V_EMAIL,
                             Nit, Retenedor, ISR, PCont, Activo,
                             IdUsuarioCrea, FechaCrea, IdUsuarioModifica, FechaModifica) VALUES
        ('00001', 'EMPRESA ELÉCTRICA', 'EMPRESA ELECTRICA DE GUATEMALA, S.A.', '6a. Avenida 8-14 Zona 1',
         'GUATEMALA', 'MIXCO', 'GT', '01001', '2277-7000', '2277-7001', 'clientes@eegsa.example',
         'www.eegsa.example', 'MARTA SOLÍS', '2277-7100', '5512-3344', 'msolis@eegsa.example',
         '3265-4', 'S', 'N', 'N', 'S', 'ana', '2023-01-12 10:00:00', NULL, NULL),
        ('00002', 'BUFETE O''BRIEN', 'O''BRIEN & ASOCIADOS, S.C.', NULL, NULL, NULL, 'GT', NULL,
         NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL,
         '2587413-6', 'N', 'S', 'N', 'S', 'ana', '2023-01-12 10:25:00', 'luis', '2023-09-04 16:40:00'),
        ('00007', 'DISTRIBUIDORA 100% NATURAL', 'ALIMENTOS NATURALES, S.A.', NULL, NULL, NULL, 'MX', NULL,
         NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL,
         'CF', 's', '', 'S', 'N', 'ana', '2023-01-12 10:30:00', NULL, NULL);
)";

// What only this company holds: its accounts, bank accounts and expenses.
const char* kCompanyData = R"(
    UPDATE Proveedores SET CuentaAnticipos = '110201001', CuentaPagos = '210101001' WHERE IdProveedor = '00001';
    INSERT INTO ProveedoresGastos (IdProveedor, IdGasto) VALUES ('00001', 1), ('00001', 2);
    INSERT INTO ProveedoresCuentasBancarias (IdTabla, IdProveedor, Banco, Cuenta, Nombre, Detalle) VALUES
        (5, '00001', 'BANCO INDUSTRIAL', '000-012345-6', 'EMPRESA ELECTRICA, S.A.',
         'CUENTA MONETARIA' || char(10) || 'EN QUETZALES'),
        (6, '00001', 'BANRURAL', NULL, NULL, 'AHORRO');
)";

// Only the data source changes with the path; the window's central connection is opened from this
// text.
QString connectionFor(const QString& path)
{
    return QStringLiteral("Provider=SQLOLEDB.1;Password=;Persist Security Info=True;User ID=zeb;"
                          "Initial Catalog=CorvanaCore;Data Source=file:%1;Network Library=dbmssocn")
        .arg(path);
}

// A company that is its own central company; the central connection leads
// nowhere, so any use of it would be told.
void seed(test::TestCompany& co)
{
    // The group data must go first: the company data updates and links supplier 00001 and its
    // accounts.
    co.sql(QString::fromUtf8(kGroupData));
    co.sql(QString::fromUtf8(kCompanyData));
    // Equal agency and central ids make savesInCentral() false, so saves stay in this company.
    ls().ContaFormatoCuentas = QString::fromLatin1(kMask);
    ls().IdAgencia = QStringLiteral("GT");
    ls().IdCentral = QStringLiteral("GT");
    // The file is never created; newSupplierInItsOwnCompany checks that it still does not exist
    // after a save.
    ls().CentralConnectionString = connectionFor(QDir(co.dir()).filePath(QStringLiteral("nowhere.db")));
    // Logging in as "demo" is why saves report "demo" as the creating or changing user.
    co.loginAs(QStringLiteral("demo"));
}

// The group's central company: a second database file beside the company's.
struct Central {
    QString path;

    // Must be built after seed, since seed sets IdAgencia, IdCentral and the central connection
    // that this replaces with differing ids "SU" and "CE".
    explicit Central(test::TestCompany& co)
    {
        // The central database sits in the company's own directory, so it goes away with the test
        // company.
        path = QDir(co.dir()).filePath(QStringLiteral("central.db"));
        companydb::CompanyDb::create(path, false);
        // Same countries, accounts, expenses and three suppliers as the company, but none of the
        // company-only accounts, bank accounts or expense links.
        sql(QString::fromUtf8(kGroupData));
        ls().CentralConnectionString = connectionFor(path);
        ls().IdAgencia = QStringLiteral("SU");
        ls().IdCentral = QStringLiteral("CE");
    }
    // Opens the file again for every call; statements run with no bound values.
    void sql(const QString& statements) { companydb::CompanyDb::open(path)->run(statements, {}); }
    QString scalar(const QString& statement)
    {
        RowSet rs = companydb::CompanyDb::open(path)->execSql(statement, {});
        // First column of the first row, or an empty string when the statement returns no rows.
        return rs.size() ? rs.at(0, 0).toString() : QString();
    }
};

using kelo::test::showActive;

// Codes in the order the call returned them, so callers check the order too.
QStringList codesOf(const RowSet& rs)
{
    QStringList out;
    for (int r = 0; r < rs.size(); ++r) out << rs.at(r, QStringLiteral("IdProveedor")).toString();
    return out;
}

// The 24 values of a supplier save, as the window sends them.
ExecText supplierSave(const QString& option, const QString& code, const QString& name, const QString& nit,
                      const QString& country = QStringLiteral("GT"))
{
    // Option "04" creates and "05" changes; the values follow in the window's order, checked
    // against saveCommand in commandTexts. ISR goes as "x", which the server stores as "N", and
    // both accounts are always sent, which the server ignores on these options.
    ExecText e = ExecText::proc(QStringLiteral("zebSetProveedores")).opt(option, QStringLiteral(" = "));
    const QList<QPair<const char*, QString>> values = {
        {"IDPROVEEDOR", code}, {"NOMBRE", name}, {"DIRECCION", "Zona 4"}, {"ESTADO", ""}, {"CIUDAD", ""},
        {"IDPAIS", country}, {"CODIGO_POSTAL", ""}, {"TELEFONOS", ""}, {"FAX", ""}, {"WEB_SITE", ""},
        {"EMAIL", ""}, {"V_NOMBRE", ""}, {"V_TELEFONO", ""}, {"V_MOVIL", ""}, {"V_EMAIL", ""},
        {"IDUSUARIO", "demo"}, {"CuentaPagos", "210101002"}, {"CuentaAnticipos", "110201001"},
        {"RazonSocial", ""}, {"Nit", nit}, {"Retenedor", "S"}, {"ISR", "x"}, {"PCont", "N"}, {"Activo", "S"}};
    // Each value is followed by a comma lead, as the window builds its save.
    for (const auto& v : values) e.text(QString::fromLatin1(v.first), v.second).lead(QStringLiteral(","));
    return e;
}

// Null when no button has that object name; a click on it would then fail the test.
QPushButton* button(QWidget* w, const char* name) { return w->findChild<QPushButton*>(QString::fromLatin1(name)); }

// Finds the look-up the window just opened: the first visible zConsultas among top-level widgets,
// or null when none is shown.
zConsultas* openLookup()
{
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* z = qobject_cast<zConsultas*>(w); z && z->isVisible()) return z;
    return nullptr;
}

// The search fills the list, the row whose column 1 equals the name exactly is selected, and
// Return on the list takes the pick. With no matching row, Return acts on whatever row is already
// selected.
void pickInLookup(zConsultas* z, const QString& search, const QString& name)
{
    z->Consulta->setText(search);
    QTest::keyClick(z->Consulta, Qt::Key_Return);
    for (int r = 0; r < z->lvData->rowCount(); ++r)
        if (z->lvData->text(r, 1) == name) z->lvData->selectRow(r);
    QTest::keyClick(z->lvData, Qt::Key_Return);
}

} // namespace

class TestSuppliers : public QObject {
    Q_OBJECT

private:
    QPointer<frmCat_ProveedoresNCon> openList()
    {
        // Created by name through the registry, as the menu does; null if the name is not
        // registered, the class differs or the window never becomes active.
        auto* list = qobject_cast<frmCat_ProveedoresNCon*>(WindowRegistry::create(QStringLiteral("frmCat_ProveedoresNCon")));
        if (!list || !showActive(list)) return nullptr;
        return list;
    }

    void search(frmCat_ProveedoresNCon* list, const QString& text)
    {
        // The text goes in directly; only Return starts the search.
        list->Consulta->setText(text);
        QTest::keyClick(list->Consulta, Qt::Key_Return);
    }

    // New ("N") or Modify ("M") of the row of a supplier code.
    QPointer<frmCat_ProveedoresNData> openEdit(frmCat_ProveedoresNCon* list, const QString& code = QString())
    {
        // An empty code means New; a code means Modify of its row.
        if (code.isEmpty()) {
            list->tool(QStringLiteral("N"))->trigger();
        } else {
            // An empty list is filled first by an empty search, which lists every supplier; a list
            // already filled by a search is used as it is.
            if (list->lvData->rowCount() == 0) search(list, QString());
            for (int r = 0; r < list->lvData->rowCount(); ++r)
                if (list->lvData->text(r, 0) == code) list->lvData->selectRow(r);
            list->tool(QStringLiteral("M"))->trigger();
        }
        // Null when no edit window opened, as on an empty list, or when it never becomes active.
        auto* edit = qobject_cast<frmCat_ProveedoresNData*>(list->editWindow());
        if (!edit || !QTest::qWaitForWindowActive(edit)) return nullptr;
        return edit;
    }

    // The required fields of a new supplier.
    void fillNew(frmCat_ProveedoresNData* edit, const QString& name, const QString& nit)
    {
        edit->NOMBRE->setFocus();
        // The name is typed key by key; the other fields are set directly, idPAIS and PAIS as the
        // country look-up would fill them, since idPAIS is read-only to the user.
        QTest::keyClicks(edit->NOMBRE, name);
        edit->Nit->setText(nit);
        edit->idPAIS->setText(QStringLiteral("GT"));
        edit->PAIS->setText(QStringLiteral("GUATEMALA"));
    }

    void clickSave(frmCat_ProveedoresNData* edit) { QTest::mouseClick(button(edit, "btActualizar"), Qt::LeftButton); }

    QString supplierRow(test::TestCompany& co, const QString& code)
    {
        // One line per supplier: Nombre, RazonSocial, Nit, IdPais, the four flags Retenedor, ISR,
        // PCont, Activo run together, then CuentaAnticipos and CuentaPagos, joined by "|". Nulls
        // become empty, so "NUEVO||CF|GT|SNNS||" is a supplier with no legal name, flags S, N, N,
        // S and no accounts.
        return co.scalar(QStringLiteral("SELECT Nombre || '|' || coalesce(RazonSocial, '') || '|' || Nit || '|' || "
                                        "IdPais || '|' || Retenedor || ISR || PCont || Activo || '|' || "
                                        "coalesce(CuentaAnticipos, '') || '|' || coalesce(CuentaPagos, '') "
                                        "FROM Proveedores WHERE IdProveedor = ?"),
                         {Value::text(code)});
    }

private slots:
    void init()
    {
        WindowRegistry::clear();
        registerMasterDataWindows();
    }

    // --- server calls --------------------------------------------------------

    void listCallFindsByName_data()
    {
        // Empty or blank text lists everyone ordered by name: BUFETE (00002), DISTRIBUIDORA
        // (00007), EMPRESA (00001). The search covers trade and legal name, folding accents and
        // case; "%" and "_" match only themselves, quote characters are plain text, and the code
        // is not searched.
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("codes");
        QTest::newRow("empty lists all, by name") << QString() << QStringList{"00002", "00007", "00001"};
        QTest::newRow("blanks list all") << QStringLiteral("  ") << QStringList{"00002", "00007", "00001"};
        QTest::newRow("no accents, lower case") << QStringLiteral("electrica") << QStringList{"00001"};
        QTest::newRow("legal name") << QStringLiteral("alimentos") << QStringList{"00007"};
        QTest::newRow("quote") << QStringLiteral("o'brien") << QStringList{"00002"};
        QTest::newRow("percent is literal") << QStringLiteral("100%") << QStringList{"00007"};
        QTest::newRow("underscore is literal") << QStringLiteral("_") << QStringList{};
        QTest::newRow("injection is text") << QStringLiteral("' OR '1'='1") << QStringList{};
        QTest::newRow("the code is no name") << QStringLiteral("00001") << QStringList{};
    }

    void listCallFindsByName()
    {
        QFETCH(QString, text);
        QFETCH(QStringList, codes);
        test::TestCompany co;
        seed(co);
        // Option "B" with the text bound as the Consulta value.
        RowSet rs = RunCommand(
            ExecText::proc(QStringLiteral("zebGetProveedores")).opt(QStringLiteral("B")).text(QStringLiteral("Consulta"), text));
        QCOMPARE(codesOf(rs), codes);
        // The list call returns code and name only.
        QCOMPARE(rs.columnNames(), (QStringList{"IdProveedor", "Nombre"}));
    }

    void oneSupplierCall()
    {
        test::TestCompany co;
        seed(co);
        // Option "03" reads a single supplier by exact code.
        RowSet rs = RunCommand(ExecText::proc(QStringLiteral("zebGetProveedores"))
                                   .opt(QStringLiteral("03"))
                                   .text(QStringLiteral("IdProveedor"), QStringLiteral("00001"), QStringLiteral(" = ")));
        QCOMPARE(rs.size(), 1);
        // Beside the stored columns, the answer joins PAIS, the country's name, and
        // cCuentaAnticipos and cCuentaPagos, the names of the two accounts.
        QCOMPARE(rs.columnNames(),
                 (QStringList{"Nombre", "RazonSocial", "Direccion", "ESTADO", "CIUDAD", "idPAIS", "PAIS",
                              "CODIGO_POSTAL", "Telefonos", "FAX", "EMAIL", "WEB_SITE", "V_NOMBRE", "V_TELEFONO",
                              "V_MOVIL", "V_EMAIL", "Activo", "Nit", "Retenedor", "ISR", "PCont", "CuentaAnticipos",
                              "cCuentaAnticipos", "CuentaPagos", "cCuentaPagos", "IdUsuarioCrea", "FechaCrea",
                              "IdUsuarioModifica", "FechaModifica"}));
        QCOMPARE(rs.at(0, QStringLiteral("PAIS")).toString(), QStringLiteral("GUATEMALA"));
        QCOMPARE(rs.at(0, QStringLiteral("cCuentaPagos")).toString(), QStringLiteral("PROVEEDORES LOCALES"));
        RowSet none = RunCommand(ExecText::proc(QStringLiteral("zebGetProveedores"))
                                     .opt(QStringLiteral("03"))
                                     .text(QStringLiteral("IdProveedor"), QStringLiteral("99999"), QStringLiteral(" = ")));
        // An unknown code gives an empty answer, not a row of blanks.
        QCOMPARE(none.size(), 0);
    }

    // Codes are handed out once, above every numeric code in use; codes of
    // letters do not count.
    void nextCodeNeverRepeats()
    {
        test::TestCompany co;
        seed(co);
        // A code with letters, even with a numeric tail, does not count: the highest numeric code
        // is 00007, so the first code handed out is 00008.
        co.sql(QStringLiteral("INSERT INTO Proveedores (IdProveedor, Nombre, Nit, IdPais) VALUES ('P0900', 'X', '1', 'GT')"));
        const ExecText next = ExecText::proc(QStringLiteral("zebSetProveedores")).opt(QStringLiteral("06"));
        // Option "06" goes with no values at all.
        QCOMPARE(test::sent(next), test::SentCall("zebSetProveedores", "06"));
        QCOMPARE(RunCommand(next).at(0, QStringLiteral("IdProveedor")).toString(), QStringLiteral("00008"));
        // Asked again without saving: the code is not given twice.
        QCOMPARE(RunCommand(next).at(0, QStringLiteral("IdProveedor")).toString(), QStringLiteral("00009"));
        // A code taken by other means moves the counter past it: 00040 in use makes the next
        // 00041, although the counter stood at 00009.
        co.sql(QStringLiteral("INSERT INTO Proveedores (IdProveedor, Nombre, Nit, IdPais) VALUES ('00040', 'Y', '2', 'GT')"));
        QCOMPARE(RunCommand(next).at(0, QStringLiteral("IdProveedor")).toString(), QStringLiteral("00041"));
        // 99999 is the last five-digit code; the call then gives no code and an error text.
        co.sql(QStringLiteral("UPDATE ProveedoresCorrelativo SET Ultimo = 99999"));
        RowSet out = RunCommand(next);
        QCOMPARE(out.at(0, QStringLiteral("IdProveedor")).toString(), QString());
        QCOMPARE(ErrorText(out), QStringLiteral("SE AGOTARON LOS CODIGOS DE PROVEEDOR"));
    }

    void saveCallRefusals_data()
    {
        QTest::addColumn<QString>("option");
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("nit");
        QTest::addColumn<QString>("country");
        QTest::addColumn<QString>("error");
        QTest::newRow("code in use") << "04" << "00001" << "NUEVO" << "11-1" << "GT"
                                     << "YA EXISTE UN PROVEEDOR CON EL CODIGO 00001";
        // A code of blanks counts as missing.
        QTest::newRow("no code") << "04" << " " << "NUEVO" << "11-1" << "GT" << "EL CODIGO DEL PROVEEDOR ES OBLIGATORIO";
        QTest::newRow("long code") << "04" << "000009" << "NUEVO" << "11-1" << "GT"
                                   << "EL CODIGO DEL PROVEEDOR NO PUEDE TENER MAS DE 5 CARACTERES";
        QTest::newRow("blank name") << "04" << "00050" << "  " << "11-1" << "GT" << "EL NOMBRE COMERCIAL ES OBLIGATORIO";
        QTest::newRow("blank tax id") << "04" << "00050" << "NUEVO" << " " << "GT"
                                      << "EL NUMERO DE IDENTIFICACION TRIBUTARIA ES OBLIGATORIO";
        QTest::newRow("unknown country") << "04" << "00050" << "NUEVO" << "11-1" << "XX" << "EL PAIS NO EXISTE";
        QTest::newRow("tax id of another") << "04" << "00050" << "NUEVO" << "3265-4" << "GT"
                                           << "EL NIT 3265-4 YA ESTA REGISTRADO PARA EL PROVEEDOR 00001 EMPRESA ELÉCTRICA";
        // " 3265 4" matches the stored "3265-4", and "32654" matches it in the next rows, so tax
        // ids are compared without blanks and dashes; the message shows the id as sent, without
        // the leading blank.
        QTest::newRow("tax id written otherwise") << "04" << "00050" << "NUEVO" << " 3265 4" << "GT"
                                                  << "EL NIT 3265 4 YA ESTA REGISTRADO PARA EL PROVEEDOR 00001 EMPRESA ELÉCTRICA";
        // A change needs an existing code; 00050 does not exist.
        QTest::newRow("change of a missing one") << "05" << "00050" << "NUEVO" << "11-1" << "GT" << "EL PROVEEDOR NO EXISTE";
        QTest::newRow("change to another's tax id") << "05" << "00002" << "BUFETE" << "32654" << "GT"
                                                    << "EL NIT 32654 YA ESTA REGISTRADO PARA EL PROVEEDOR 00001 EMPRESA ELÉCTRICA";
        QTest::newRow("change to no name") << "05" << "00002" << "" << "2587413-6" << "GT"
                                           << "EL NOMBRE COMERCIAL ES OBLIGATORIO";
    }

    void saveCallRefusals()
    {
        QFETCH(QString, option);
        QFETCH(QString, code);
        QFETCH(QString, name);
        QFETCH(QString, nit);
        QFETCH(QString, country);
        QFETCH(QString, error);
        test::TestCompany co;
        seed(co);
        // A fingerprint of every supplier's code, name, tax id and payment account; it must not
        // move on any refusal.
        const QString all = QStringLiteral("SELECT group_concat(IdProveedor || Nombre || Nit || coalesce(CuentaPagos, ''), '|') "
                                           "FROM Proveedores");
        const QString before = co.scalar(all);
        // The refusal text comes back from the call itself.
        QCOMPARE(ErrorText(RunCommand(supplierSave(option, code, name, nit, country))), error);
        QCOMPARE(co.scalar(all), before);
    }

    // A new supplier and a change keep the flags as "S" or "N" and leave the
    // accounts alone: those are the company's own (option 09).
    void saveCallsLeaveTheAccounts()
    {
        test::TestCompany co;
        seed(co);
        // Both accounts are sent by supplierSave, yet the row stores none: only option "09" writes
        // accounts. "CF" is accepted although supplier 00007 already holds it.
        QCOMPARE(ErrorText(RunCommand(supplierSave(QStringLiteral("04"), QStringLiteral("00050"), QStringLiteral("NUEVO"),
                                                   QStringLiteral("CF")))),
                 QString());
        // Flags SNNS: Retenedor "S" and Activo "S" kept, ISR "x" stored as "N", PCont "N".
        QCOMPARE(supplierRow(co, QStringLiteral("00050")), QStringLiteral("NUEVO||CF|GT|SNNS||"));
        QCOMPARE(co.scalar(QStringLiteral("SELECT IdUsuarioCrea FROM Proveedores WHERE IdProveedor = '00050'")),
                 QStringLiteral("demo"));
        // The supplier keeps its own tax id on a change.
        QCOMPARE(ErrorText(RunCommand(supplierSave(QStringLiteral("05"), QStringLiteral("00001"), QStringLiteral("EEGSA"),
                                                   QStringLiteral("3265-4")))),
                 QString());
        // The change sends 210101002 and 110201001 but 00001 keeps its own 110201001 and
        // 210101001.
        QCOMPARE(supplierRow(co, QStringLiteral("00001")),
                 QStringLiteral("EEGSA||3265-4|GT|SNNS|110201001|210101001"));
        QCOMPARE(co.scalar(QStringLiteral("SELECT IdUsuarioModifica FROM Proveedores WHERE IdProveedor = '00001'")),
                 QStringLiteral("demo"));
    }

    void accountsCall_data()
    {
        // Accounts may come in masked form: "2-1-01-01-002" is stored as 210101002. Empty texts
        // clear both to null, and a refusal leaves both as they were, even the valid one of the
        // pair.
        QTest::addColumn<QString>("anticipos");
        QTest::addColumn<QString>("pagos");
        QTest::addColumn<QString>("error");
        QTest::addColumn<QString>("stored");
        QTest::newRow("both") << "110201001" << "2-1-01-01-002" << "" << "110201001|210101002";
        QTest::newRow("cleared") << "" << "" << "" << "|";
        QTest::newRow("unknown advance account") << "999" << "210101002" << "LA CUENTA PARA ANTICIPOS NO EXISTE"
                                                 << "110201001|210101001";
        QTest::newRow("unknown payment account") << "" << "999" << "LA CUENTA PARA PAGOS NO EXISTE"
                                                 << "110201001|210101001";
    }

    void accountsCall()
    {
        QFETCH(QString, anticipos);
        QFETCH(QString, pagos);
        QFETCH(QString, error);
        QFETCH(QString, stored);
        test::TestCompany co;
        seed(co);
        // Option "09" writes only the two accounts of one supplier.
        RowSet rs = RunCommand(ExecText::proc(QStringLiteral("zebSetProveedores"))
                                   .opt(QStringLiteral("09"), QStringLiteral(" = "))
                                   .text(QStringLiteral("IdProveedor"), QStringLiteral("00001"))
                                   .text(QStringLiteral("CuentaAnticipos"), anticipos)
                                   .text(QStringLiteral("CuentaPagos"), pagos));
        QCOMPARE(ErrorText(rs), error);
        QCOMPARE(co.scalar(QStringLiteral("SELECT coalesce(CuentaAnticipos, '') || '|' || coalesce(CuentaPagos, '') "
                                          "FROM Proveedores WHERE IdProveedor = '00001'")),
                 stored);
    }

    void bankAccountCalls()
    {
        test::TestCompany co;
        seed(co);
        // Option "G" adds a bank account to a supplier; account number and account name go empty.
        auto add = [](const QString& supplier, const QString& bank, const QString& detail) {
            return RunCommand(ExecText::proc(QStringLiteral("zebSetProveedores"))
                                  .opt(QStringLiteral("G"), QStringLiteral(" = "))
                                  .text(QStringLiteral("IdProveedor"), supplier)
                                  .lead(QStringLiteral(" ,"))
                                  .text(QStringLiteral("Banco"), bank)
                                  .lead(QStringLiteral(","))
                                  .text(QStringLiteral("Detalle"), detail)
                                  .lead(QStringLiteral(","))
                                  .text(QStringLiteral("Cuenta"), QString())
                                  .lead(QStringLiteral(","))
                                  .text(QStringLiteral("NombreCuenta"), QString())
                                  .lead(QStringLiteral(",")));
        };
        QCOMPARE(ErrorText(add(QStringLiteral("00002"), QStringLiteral(" "), QStringLiteral("X"))),
                 QStringLiteral("EL BANCO ES OBLIGATORIO"));
        // A detail of only blanks and a line break is refused like an empty one.
        QCOMPARE(ErrorText(add(QStringLiteral("00002"), QStringLiteral("BI"), QStringLiteral(" \n "))),
                 QStringLiteral("INGRESE UN DETALLE VALIDO"));
        QCOMPARE(ErrorText(add(QStringLiteral("99999"), QStringLiteral("BI"), QStringLiteral("X"))),
                 QStringLiteral("EL PROVEEDOR NO EXISTE"));
        // None of the three refusals added a row: the company data holds two.
        QCOMPARE(co.scalar(QStringLiteral("SELECT count(*) FROM ProveedoresCuentasBancarias")), QStringLiteral("2"));
        // Quote and line break are kept in the stored detail.
        QCOMPARE(ErrorText(add(QStringLiteral("00002"), QStringLiteral("BAM"), QStringLiteral("O'HIGGINS\nLINEA 2"))),
                 QString());
        RowSet g = RunCommand(ExecText::proc(QStringLiteral("zebGetProveedores"))
                                  .opt(QStringLiteral("G"))
                                  .text(QStringLiteral("IdProveedor"), QStringLiteral("00002")));
        // Option "G" of the read call lists a supplier's bank accounts, IdTabla first.
        QCOMPARE(g.columnNames(), (QStringList{"IdTabla", "Banco", "Detalle", "Cuenta", "Nombre"}));
        QCOMPARE(g.size(), 1);
        QCOMPARE(g.at(0, QStringLiteral("Detalle")).toString(), QStringLiteral("O'HIGGINS\nLINEA 2"));

        // Options "I" (remove) and "H" (change) work on the account's IdTabla; 77 is not in use,
        // so both are refused.
        const ExecText gone = ExecText::proc(QStringLiteral("zebSetProveedores"))
                                  .opt(QStringLiteral("I"))
                                  .num(QStringLiteral("IdTabla"), 77, QStringLiteral(" = "));
        QCOMPARE(ErrorText(RunCommand(gone)), QStringLiteral("LA CUENTA BANCARIA NO EXISTE"));
        const ExecText change = ExecText::proc(QStringLiteral("zebSetProveedores"))
                                    .opt(QStringLiteral("H"), QStringLiteral(" = "))
                                    .num(QStringLiteral("IdTabla"), 77, QStringLiteral(" = "))
                                    .text(QStringLiteral("Banco"), QStringLiteral("X"))
                                    .text(QStringLiteral("Detalle"), QStringLiteral("X"));
        QCOMPARE(ErrorText(RunCommand(change)), QStringLiteral("LA CUENTA BANCARIA NO EXISTE"));
    }

    // --- list window ------------------------------------------------------------

    void listOpensEmpty()
    {
        test::TestCompany co;
        seed(co);
        CloseAll guard;
        // The list opens with no rows; rows come only from a search.
        auto list = openList();
        QVERIFY(list);
        QCOMPARE(list->windowTitle(), QStringLiteral("Catalogo de Proveedores"));
        QCOMPARE(list->lvData->rowCount(), 0);
        QCOMPARE(list->lvData->columnHeader(0), QStringLiteral("CODIGO"));
        // The code column is there but zero wide; tests still read codes from column 0.
        QCOMPARE(list->lvData->columnWidthTwips(0), 0);
        QCOMPARE(list->lvData->columnHeader(1), QStringLiteral("DESCRIPCION"));
        // The name column is 5000 twips, compared here in pixels at 15 twips each.
        QCOMPARE(list->lvData->columnWidth(1), 5000 / 15);
        QCOMPARE(list->Consulta->maxLength(), 100);
        QStringList keys, captions, tips;
        for (QAction* a : list->findChild<QToolBar*>(QStringLiteral("Toolbar1"))->actions()) {
            keys << a->objectName();
            captions << a->text();
            tips << a->toolTip();
        }
        QCOMPARE(keys, (QStringList{"N", "M", "S"}));
        QCOMPARE(captions, (QStringList{"Nuevo", "Modificar", "Salir"}));
        QCOMPARE(tips, (QStringList{"Agregar Rango", "Modificar Rango", "Menu Principal"}));

        // Modify on an empty list, by key or by double-click, does nothing.
        list->tool(QStringLiteral("M"))->trigger();
        QVERIFY(!list->editWindow());
        QVERIFY(list->isEnabled());

        // A search that finds nothing leaves it empty.
        search(list, QStringLiteral("zzz"));
        QCOMPARE(list->lvData->rowCount(), 0);
        list->tool(QStringLiteral("M"))->trigger();
        QVERIFY(!list->editWindow());
    }

    void searchFillsTheList()
    {
        test::TestCompany co;
        seed(co);
        CloseAll guard;
        auto list = openList();
        QVERIFY(list);
        list->Consulta->setFocus();
        // Typed key by key, so the box holds exactly what the clerk typed.
        QTest::keyClicks(list->Consulta, QStringLiteral("o'brien"));
        // Sent as typed, not upper-cased, and bound.
        QCOMPARE(test::sent(list->listCommand()), test::SentCall("zebGetProveedores", "B", {{"Consulta", "o'brien"}}));
        QCOMPARE(list->listCommand().param(QStringLiteral("Consulta"))->toString(), QStringLiteral("o'brien"));
        QTest::keyClick(list->Consulta, Qt::Key_Return);
        QCOMPARE(column(list->lvData, 0), QStringList{"00002"});
        QCOMPARE(column(list->lvData, 1), QStringList{"BUFETE O'BRIEN"});

        // The search box selects its whole text when it gets the focus back.
        list->lvData->setFocus();
        list->Consulta->setFocus(Qt::TabFocusReason);
        // QTRY, since the selection happens while the focus event is handled.
        QTRY_COMPARE(list->Consulta->selectedText(), QStringLiteral("o'brien"));

        // An empty search lists every supplier, in name order.
        search(list, QString());
        QCOMPARE(column(list->lvData, 0), (QStringList{"00002", "00007", "00001"}));
    }

    void menuOpensTheCatalog()
    {
        test::TestCompany co;
        seed(co);
        CloseAll guard;
        QWidget menu;
        // Shown, then hidden, as the menu is while a screen is open; "S" must bring it back.
        QVERIFY(showActive(&menu));
        menu.hide();
        // Menu code IC3 opens the supplier list.
        QPointer<KeloWindow> w = OpenMenuScreen(QStringLiteral("IC3"), &menu);
        QVERIFY(w);
        auto* list = qobject_cast<frmCat_ProveedoresNCon*>(w.data());
        QVERIFY(list);
        QCOMPARE(list->lvData->rowCount(), 0);
        list->tool(QStringLiteral("S"))->trigger();
        QVERIFY(menu.isVisible());
        // The window is deleted after it closes, so the QPointer turns null only later.
        QTRY_VERIFY(!w);
    }

    // --- edit window ----------------------------------------------------------

    void newSupplierWindow()
    {
        test::TestCompany co;
        seed(co);
        CloseAll guard;
        auto list = openList();
        QVERIFY(list);
        auto edit = openEdit(list);
        QVERIFY(edit);
        // The list stays disabled for as long as the edit window is open.
        QVERIFY(!list->isEnabled());
        QVERIFY(edit->isNewRecord());
        QCOMPARE(edit->windowTitle(), QStringLiteral("Proveedores"));
        // "Auto." stands in the read-only code box until a save draws a code.
        QCOMPARE(edit->IDPROVEEDOR->text(), QStringLiteral("Auto."));
        QVERIFY(edit->IDPROVEEDOR->isReadOnly());
        // IdProveedor is a second name for the same code box.
        QCOMPARE(edit->IdProveedor, edit->IDPROVEEDOR);
        QVERIFY(!edit->Activo->isChecked());
        QCOMPARE(edit->Activo->text(), QStringLiteral("Proveedor Activo"));
        QCOMPARE(edit->TabProveedor->currentIndex(), int(frmCat_ProveedoresNData::TabGenerales));
        QStringList tabs;
        for (int i = 0; i < edit->TabProveedor->count(); ++i) tabs << edit->TabProveedor->tabText(i);
        QCOMPARE(tabs, (QStringList{"Generales", "Contactos", "Contable", "Transferencias", "Cuenta por Pagar"}));
        // A new supplier has no bank accounts or expenses yet, so those two tabs are hidden;
        // existingSupplierLoadsAndSaves shows them for a saved one.
        QVERIFY(edit->TabProveedor->isTabVisible(frmCat_ProveedoresNData::TabContable));
        QVERIFY(!edit->TabProveedor->isTabVisible(frmCat_ProveedoresNData::TabTransferencias));
        QVERIFY(!edit->TabProveedor->isTabVisible(frmCat_ProveedoresNData::TabCuentaPorPagar));
        QCOMPARE(edit->CuentaAnticipos->mask(), QString::fromLatin1(kMask));
        QCOMPARE(edit->CuentaPagos->mask(), QString::fromLatin1(kMask));
        QCOMPARE(edit->findChild<QLabel*>(QStringLiteral("IdUsuarioCrea"))->text(), QString());
        QCOMPARE(QApplication::focusWidget(), edit->NOMBRE);
        // Each box's length limit, paired with the value expected.
        for (auto [box, length] : {std::pair{edit->NOMBRE, 100}, {edit->RazonSocial, 100}, {edit->DIRECCION, 100},
                                   {edit->ESTADO, 50}, {edit->CIUDAD, 50}, {edit->CODIGO_POSTAL, 10},
                                   {edit->TELEFONOS, 50}, {edit->FAX, 50}, {edit->WEB_SITE, 200}, {edit->EMAIL, 200},
                                   {edit->V_NOMBRE, 100}, {edit->V_TELEFONO, 50}, {edit->V_MOVIL, 50},
                                   {edit->V_EMAIL, 200}, {edit->Nit, 20}, {edit->idPAIS, 5}})
            QCOMPARE(box->maxLength(), length);
        QVERIFY(edit->idPAIS->isReadOnly());
        QVERIFY(!edit->PAIS->isEnabled());

        // No Enter/Esc moves and no key filters: typed as it comes.
        QTest::keyClicks(edit->NOMBRE, QStringLiteral("acme"));
        // Return must neither move the focus nor change the text.
        QTest::keyClick(edit->NOMBRE, Qt::Key_Return);
        QCOMPARE(QApplication::focusWidget(), edit->NOMBRE);
        QCOMPARE(edit->NOMBRE->text(), QStringLiteral("acme"));

        // "Salir" closes without saving and gives the list back.
        QTest::mouseClick(button(edit, "btRegresar"), Qt::LeftButton);
        QTRY_VERIFY(!edit);
        QVERIFY(list->isEnabled());
        QCOMPARE(co.scalar(QStringLiteral("SELECT count(*) FROM Proveedores")), QStringLiteral("3"));
    }

    void saveChecksInOrder_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("nit");
        QTest::addColumn<QString>("country");
        QTest::addColumn<QString>("message");
        // The window checks name, then tax id, then country, and stops at the first failure; each
        // row passes the earlier checks to reach the next. Blank-only text counts as empty. The
        // messages are the window's own, not the server's upper-case ones.
        QTest::newRow("name") << "  " << "" << "" << "El Nombre Comercial es un campo obligatorio";
        QTest::newRow("tax id") << "ACME" << "  " << "" << "El Numero de indentificacion tributaria es Obligatorio";
        QTest::newRow("country") << "ACME" << "123" << "" << "El pais es un campo obligatorio";
    }

    void saveChecksInOrder()
    {
        QFETCH(QString, name);
        QFETCH(QString, nit);
        QFETCH(QString, country);
        QFETCH(QString, message);
        test::TestCompany co;
        seed(co);
        test::Screens screens;
        ScriptedDialogs& dlg = screens.dialogs;
        auto list = openList();
        QVERIFY(list);
        auto edit = openEdit(list);
        QVERIFY(edit);
        edit->NOMBRE->setText(name);
        edit->Nit->setText(nit);
        edit->idPAIS->setText(country);
        edit->V_NOMBRE->setFocus();
        clickSave(edit);
        // Exactly one message per click, titled "Error" with the information icon.
        QCOMPARE(dlg.messages(), QStringList{message});
        QCOMPARE(dlg.lastTitle(), QStringLiteral("Error"));
        QCOMPARE(dlg.shown.first().icon, UserDialogs::Icon::Information);
        QVERIFY(edit && edit->isVisible());
        QCOMPARE(edit->IDPROVEEDOR->text(), QStringLiteral("Auto."));
        // Nothing went to the server: no code was even asked for.
        QCOMPARE(co.scalar(QStringLiteral("SELECT Ultimo FROM ProveedoresCorrelativo")), QStringLiteral("0"));
        QCOMPARE(co.scalar(QStringLiteral("SELECT count(*) FROM Proveedores")), QStringLiteral("3"));
    }

    void codeCheckComesFirst()
    {
        test::TestCompany co;
        seed(co);
        test::Screens screens;
        ScriptedDialogs& dlg = screens.dialogs;
        auto list = openList();
        QVERIFY(list);
        auto edit = openEdit(list);
        QVERIFY(edit);
        // The box is read-only to the user, but set here to blanks; this check runs before the
        // name check, whose empty name would otherwise be told.
        edit->IDPROVEEDOR->setText(QStringLiteral("  "));
        clickSave(edit);
        QCOMPARE(dlg.messages(), QStringList{"El Codigo es un campo Obligatorio"});
    }

    // A company that is its own central company takes the code and saves in
    // its own database only; the central connection is never opened.
    void newSupplierInItsOwnCompany()
    {
        test::TestCompany co;
        seed(co);
        test::Screens screens;
        ScriptedDialogs& dlg = screens.dialogs;
        auto list = openList();
        QVERIFY(list);
        // A search first, so the test sees the list replaced by the saved name's search
        // afterwards.
        search(list, QStringLiteral("empresa"));
        auto edit = openEdit(list);
        QVERIFY(edit);
        fillNew(edit, QStringLiteral("ACME O'HARA"), QStringLiteral("998877-1"));
        edit->RazonSocial->setText(QStringLiteral("ACME, S.A."));
        // setValue takes the account without its mask.
        edit->CuentaPagos->setValue(QStringLiteral("210101002"));
        edit->chkISR->setChecked(true);
        clickSave(edit);
        QCOMPARE(dlg.messages(), QStringList{});
        QTRY_VERIFY(!edit);
        // 00008 follows the highest code in use. Flags NSNN: only chkISR was ticked, and Activo
        // starts unticked on a new supplier.
        QCOMPARE(supplierRow(co, QStringLiteral("00008")), QStringLiteral("ACME O'HARA|ACME, S.A.|998877-1|GT|NSNN||210101002"));
        QCOMPARE(co.scalar(QStringLiteral("SELECT IdUsuarioCrea FROM Proveedores WHERE IdProveedor = '00008'")),
                 QStringLiteral("demo"));
        // The list shows the suppliers found by the saved trade name.
        QCOMPARE(list->Consulta->text(), QStringLiteral("ACME O'HARA"));
        QCOMPARE(column(list->lvData, 0), QStringList{"00008"});
        QVERIFY(list->isEnabled());
        // The central connection string points at this file; it was never opened, so it was never
        // created.
        QVERIFY(!QFileInfo::exists(QDir(co.dir()).filePath(QStringLiteral("nowhere.db"))));
    }

    void centralChoiceComparesTexts_data()
    {
        QTest::addColumn<QString>("agency");
        QTest::addColumn<QString>("central");
        QTest::addColumn<bool>("inCentral");
        // savesInCentral() is true unless both ids are exactly equal: case and a trailing blank
        // make them differ, and an empty central id differs from agency "GT". Two empty ids count
        // as equal.
        QTest::newRow("same") << "GT" << "GT" << false;
        QTest::newRow("other") << "SU" << "CE" << true;
        QTest::newRow("letter case") << "GT" << "gt" << true;
        QTest::newRow("blanks") << "GT" << "GT " << true;
        QTest::newRow("no central") << "GT" << "" << true;
        QTest::newRow("neither") << "" << "" << false;
    }

    void centralChoiceComparesTexts()
    {
        QFETCH(QString, agency);
        QFETCH(QString, central);
        QFETCH(bool, inCentral);
        test::TestCompany co;
        seed(co);
        // The Central is built first so that saving in the central company works; the ids are then
        // set from the row.
        Central ce(co);
        ls().IdAgencia = agency;
        ls().IdCentral = central;
        QCOMPARE(frmCat_ProveedoresNData::savesInCentral(), inCentral);
        test::Screens screens;
        ScriptedDialogs& dlg = screens.dialogs;
        auto list = openList();
        QVERIFY(list);
        auto edit = openEdit(list);
        QVERIFY(edit);
        fillNew(edit, QStringLiteral("NUEVO"), QStringLiteral("55-5"));
        clickSave(edit);
        QCOMPARE(dlg.messages(), QStringList{});
        QTRY_VERIFY(!edit);
        // Both databases hold the same three suppliers, so the code is 00008 whichever counter
        // gives it.
        QCOMPARE(co.scalar(QStringLiteral("SELECT IdProveedor FROM Proveedores WHERE Nit = '55-5'")), QStringLiteral("00008"));
        QCOMPARE(ce.scalar(QStringLiteral("SELECT count(*) FROM Proveedores WHERE Nit = '55-5'")),
                 inCentral ? QStringLiteral("1") : QStringLiteral("0"));
        // The code came from the central company when it saves there.
        QCOMPARE(ce.scalar(QStringLiteral("SELECT Ultimo FROM ProveedoresCorrelativo")),
                 inCentral ? QStringLiteral("8") : QStringLiteral("0"));
        QCOMPARE(co.scalar(QStringLiteral("SELECT Ultimo FROM ProveedoresCorrelativo")),
                 inCentral ? QStringLiteral("0") : QStringLiteral("8"));
    }

    // The central road: the code from the central database, the supplier in
    // both, the accounts in the company's own database only.
    void newSupplierThroughTheCentralCompany()
    {
        test::TestCompany co;
        seed(co);
        Central ce(co);
        // Supplier 00030 exists only centrally, so the central counter hands out 00031, not 00008:
        // the code visibly comes from the central database.
        ce.sql(QStringLiteral("INSERT INTO Proveedores (IdProveedor, Nombre, Nit, IdPais) VALUES "
                              "('00030', 'DE OTRA SUCURSAL', '30-3', 'GT')"));
        test::Screens screens;
        ScriptedDialogs& dlg = screens.dialogs;
        auto list = openList();
        QVERIFY(list);
        auto edit = openEdit(list);
        QVERIFY(edit);
        fillNew(edit, QStringLiteral("ACME"), QStringLiteral("998877-1"));
        edit->Activo->setChecked(true);
        edit->CuentaAnticipos->setValue(QStringLiteral("110201001"));
        edit->CuentaPagos->setValue(QStringLiteral("210101002"));
        clickSave(edit);
        QCOMPARE(dlg.messages(), QStringList{});
        QTRY_VERIFY(!edit);
        // The company stores the accounts; NNNS because only Activo was ticked.
        QCOMPARE(supplierRow(co, QStringLiteral("00031")), QStringLiteral("ACME||998877-1|GT|NNNS|110201001|210101002"));
        // The central row has the same name, tax id and Activo "S" but no accounts at all.
        QCOMPARE(ce.scalar(QStringLiteral("SELECT Nombre || '|' || Nit || '|' || Activo || '|' || "
                                          "coalesce(CuentaAnticipos, '') || coalesce(CuentaPagos, '') "
                                          "FROM Proveedores WHERE IdProveedor = '00031'")),
                 QStringLiteral("ACME|998877-1|S|"));
        QCOMPARE(column(list->lvData, 0), QStringList{"00031"});
    }

    void changeThroughTheCentralCompany()
    {
        test::TestCompany co;
        seed(co);
        Central ce(co);
        // The central company has its own payment account for 00002, which the change below must
        // not replace.
        ce.sql(QStringLiteral("UPDATE Proveedores SET CuentaPagos = '210101001' WHERE IdProveedor = '00002'"));
        test::Screens screens;
        ScriptedDialogs& dlg = screens.dialogs;
        auto list = openList();
        QVERIFY(list);
        auto edit = openEdit(list, QStringLiteral("00002"));
        QVERIFY(edit);
        edit->NOMBRE->setText(QStringLiteral("BUFETE O'BRIEN Y ASOCIADOS"));
        edit->CuentaPagos->setValue(QStringLiteral("210101002"));
        clickSave(edit);
        QCOMPARE(dlg.messages(), QStringList{});
        QTRY_VERIFY(!edit);
        QCOMPARE(co.scalar(QStringLiteral("SELECT Nombre || '|' || CuentaPagos FROM Proveedores WHERE IdProveedor = '00002'")),
                 QStringLiteral("BUFETE O'BRIEN Y ASOCIADOS|210101002"));
        // The central company keeps its own account.
        QCOMPARE(ce.scalar(QStringLiteral("SELECT Nombre || '|' || CuentaPagos || '|' || IdUsuarioModifica "
                                          "FROM Proveedores WHERE IdProveedor = '00002'")),
                 QStringLiteral("BUFETE O'BRIEN Y ASOCIADOS|210101001|demo"));
        // A change draws no code in the central company.
        QCOMPARE(ce.scalar(QStringLiteral("SELECT Ultimo FROM ProveedoresCorrelativo")), QStringLiteral("0"));
    }

    // A refusal of the central company stops the save before this company's
    // database is touched.
    void centralRefusalStopsTheSave()
    {
        test::TestCompany co;
        seed(co);
        Central ce(co);
        ce.sql(QStringLiteral("INSERT INTO Proveedores (IdProveedor, Nombre, Nit, IdPais) VALUES "
                              "('00030', 'DE OTRA SUCURSAL', '30-3', 'GT')"));
        test::Screens screens;
        ScriptedDialogs& dlg = screens.dialogs;
        auto list = openList();
        QVERIFY(list);
        auto edit = openEdit(list);
        QVERIFY(edit);
        // 30-3 belongs to 00030, which only the central company holds, so the refusal can only
        // come from there.
        fillNew(edit, QStringLiteral("ACME"), QStringLiteral("30-3"));
        clickSave(edit);
        QCOMPARE(dlg.messages(), QStringList{"EL NIT 30-3 YA ESTA REGISTRADO PARA EL PROVEEDOR 00030 DE OTRA SUCURSAL"});
        QCOMPARE(dlg.lastTitle(), QStringLiteral("Error"));
        QVERIFY(edit && edit->isVisible());
        QCOMPARE(edit->NOMBRE->text(), QStringLiteral("ACME"));
        // The refused save drew no code.
        QCOMPARE(edit->IDPROVEEDOR->text(), QStringLiteral("Auto."));
        // max over the counter table with coalesce reads 0 even if the table has no row.
        QCOMPARE(ce.scalar(QStringLiteral("SELECT coalesce(max(Ultimo), 0) FROM ProveedoresCorrelativo")),
                 QStringLiteral("0"));
        QCOMPARE(co.scalar(QStringLiteral("SELECT count(*) FROM Proveedores")), QStringLiteral("3"));
        // The central company holds the three group suppliers plus 00030 and nothing more.
        QCOMPARE(ce.scalar(QStringLiteral("SELECT count(*) FROM Proveedores")), QStringLiteral("4"));

        // The next try takes the code the refused one would have had.
        dlg.clear();
        // With a free tax id the save goes through, and both databases store 00031.
        edit->Nit->setText(QStringLiteral("31-3"));
        clickSave(edit);
        QCOMPARE(dlg.messages(), QStringList{});
        QTRY_VERIFY(!edit);
        QCOMPARE(co.scalar(QStringLiteral("SELECT IdProveedor FROM Proveedores WHERE Nit = '31-3'")), QStringLiteral("00031"));
        QCOMPARE(ce.scalar(QStringLiteral("SELECT IdProveedor FROM Proveedores WHERE Nit = '31-3'")), QStringLiteral("00031"));
    }

    // A refusal of this company after the central save: the user is told
    // exactly what was saved where; the next "Grabar" keeps the central code,
    // so the central company never holds the supplier twice.
    void companyRefusalAfterTheCentralSave()
    {
        test::TestCompany co;
        seed(co);
        // 7777-7 belongs to a supplier only this company holds, so the central save passes and
        // this company refuses.
        co.sql(QStringLiteral("INSERT INTO Proveedores (IdProveedor, Nombre, Nit, IdPais) VALUES "
                              "('00020', 'PROVEEDOR LOCAL', '7777-7', 'GT')"));
        Central ce(co);
        test::Screens screens;
        ScriptedDialogs& dlg = screens.dialogs;
        auto list = openList();
        QVERIFY(list);
        auto edit = openEdit(list);
        QVERIFY(edit);
        fillNew(edit, QStringLiteral("ACME"), QStringLiteral("7777-7"));
        edit->CuentaPagos->setValue(QStringLiteral("210101002"));
        clickSave(edit);
        QCOMPARE(dlg.messages(),
                 QStringList{"El proveedor 00008 quedó grabado en la empresa central, pero esta empresa rechazó la "
                             "grabación:\n\nEL NIT 7777-7 YA ESTA REGISTRADO PARA EL PROVEEDOR 00020 PROVEEDOR LOCAL"
                             "\n\nEn esta empresa no se grabó nada (tampoco las cuentas contables). Corrija y "
                             "presione Grabar de nuevo: el proveedor se grabará aquí con el mismo código."});
        QCOMPARE(dlg.lastTitle(), QStringLiteral("Error"));
        QVERIFY(edit && edit->isVisible());
        QCOMPARE(ce.scalar(QStringLiteral("SELECT Nit FROM Proveedores WHERE IdProveedor = '00008'")), QStringLiteral("7777-7"));
        QCOMPARE(co.scalar(QStringLiteral("SELECT count(*) FROM Proveedores WHERE IdProveedor = '00008'")),
                 QStringLiteral("0"));
        // The code drawn centrally stays in the box, so the next save reuses it.
        QCOMPARE(edit->IDPROVEEDOR->text(), QStringLiteral("00008"));

        // Corrected, saved again: same code, changed in the central company,
        // created here.
        dlg.clear();
        // On the second save 00008 already exists centrally, so it is changed there: the one
        // central ACME row now carries 8888-8, and the counter stays at 8.
        edit->Nit->setText(QStringLiteral("8888-8"));
        clickSave(edit);
        QCOMPARE(dlg.messages(), QStringList{});
        QTRY_VERIFY(!edit);
        // NNNN: no flag ticked and Activo unticked; the payment account reached this company.
        QCOMPARE(supplierRow(co, QStringLiteral("00008")), QStringLiteral("ACME||8888-8|GT|NNNN||210101002"));
        QCOMPARE(ce.scalar(QStringLiteral("SELECT group_concat(IdProveedor || ':' || Nit) FROM Proveedores "
                                          "WHERE Nombre = 'ACME'")),
                 QStringLiteral("00008:8888-8"));
        QCOMPARE(ce.scalar(QStringLiteral("SELECT Ultimo FROM ProveedoresCorrelativo")), QStringLiteral("8"));
    }

    void companyRefusalOfAChangeAfterTheCentralSave()
    {
        test::TestCompany co;
        seed(co);
        co.sql(QStringLiteral("INSERT INTO Proveedores (IdProveedor, Nombre, Nit, IdPais) VALUES "
                              "('00020', 'PROVEEDOR LOCAL', '7777-7', 'GT')"));
        Central ce(co);
        test::Screens screens;
        ScriptedDialogs& dlg = screens.dialogs;
        auto list = openList();
        QVERIFY(list);
        auto edit = openEdit(list, QStringLiteral("00002"));
        QVERIFY(edit);
        edit->Nit->setText(QStringLiteral("7777-7"));
        edit->CuentaPagos->setValue(QStringLiteral("210101002"));
        clickSave(edit);
        // A change has no code to keep, so the message ends without the sentence about saving
        // again.
        QCOMPARE(dlg.messages(),
                 QStringList{"Los cambios del proveedor 00002 quedaron grabados en la empresa central, pero esta "
                             "empresa rechazó la grabación:\n\nEL NIT 7777-7 YA ESTA REGISTRADO PARA EL PROVEEDOR "
                             "00020 PROVEEDOR LOCAL\n\nEn esta empresa no se grabó nada (tampoco las cuentas "
                             "contables)."});
        QVERIFY(edit && edit->isVisible());
        // The central company took the new tax id.
        QCOMPARE(ce.scalar(QStringLiteral("SELECT Nit FROM Proveedores WHERE IdProveedor = '00002'")), QStringLiteral("7777-7"));
        // Nothing of it here, the accounts neither.
        QCOMPARE(supplierRow(co, QStringLiteral("00002")),
                 QStringLiteral("BUFETE O'BRIEN|O'BRIEN & ASOCIADOS, S.C.|2587413-6|GT|NSNS||"));
    }

    void unreachableCentralSavesNothing()
    {
        test::TestCompany co;
        seed(co);
        // Differing ids without a Central: the save goes to the central connection, whose file
        // from seed does not exist.
        ls().IdAgencia = QStringLiteral("SU");
        ls().IdCentral = QStringLiteral("CE");
        test::Screens screens;
        ScriptedDialogs& dlg = screens.dialogs;
        auto list = openList();
        QVERIFY(list);
        auto edit = openEdit(list);
        QVERIFY(edit);
        fillNew(edit, QStringLiteral("ACME"), QStringLiteral("1-1"));
        clickSave(edit);
        // One message only, naming the missing database, and no code drawn.
        QCOMPARE(dlg.shown.size(), 1);
        QVERIFY(dlg.lastMessage().startsWith(QStringLiteral("No se encuentra la base de datos de la empresa")));
        QVERIFY(edit && edit->isVisible());
        QCOMPARE(edit->IDPROVEEDOR->text(), QStringLiteral("Auto."));
        QCOMPARE(co.scalar(QStringLiteral("SELECT count(*) FROM Proveedores")), QStringLiteral("3"));
        // Both connections are closed after the failed attempt.
        QVERIFY(!ls().CentralConnection);
        QVERIFY(!ls().MainConnection);
    }

    // A refusal of this company's own save (no central company): its text,
    // no code drawn, and the next "Grabar" takes the code the refused one
    // would have had.
    void ownRefusalKeepsTheWindow()
    {
        test::TestCompany co;
        seed(co);
        test::Screens screens;
        ScriptedDialogs& dlg = screens.dialogs;
        auto list = openList();
        QVERIFY(list);
        auto edit = openEdit(list);
        QVERIFY(edit);
        // The tax id of 00002, with a country other than the one fillNew set, so the test can see
        // the window keeps what was typed.
        fillNew(edit, QStringLiteral("ACME"), QStringLiteral("2587413-6"));
        edit->idPAIS->setText(QStringLiteral("US"));
        clickSave(edit);
        QCOMPARE(dlg.messages(),
                 QStringList{"EL NIT 2587413-6 YA ESTA REGISTRADO PARA EL PROVEEDOR 00002 BUFETE O'BRIEN"});
        QCOMPARE(dlg.lastTitle(), QStringLiteral("Error"));
        QCOMPARE(edit->IDPROVEEDOR->text(), QStringLiteral("Auto."));
        QCOMPARE(edit->idPAIS->text(), QStringLiteral("US"));
        QCOMPARE(co.scalar(QStringLiteral("SELECT coalesce(max(Ultimo), 0) FROM ProveedoresCorrelativo")),
                 QStringLiteral("0"));
        // The list stays disabled while the refused window is open.
        QVERIFY(!list->isEnabled());
        // Refused twice: still no code drawn.
        dlg.clear();
        clickSave(edit);
        QCOMPARE(dlg.shown.size(), 1);
        QCOMPARE(edit->IDPROVEEDOR->text(), QStringLiteral("Auto."));
        dlg.clear();
        // "CF" is accepted although supplier 00007 also holds it.
        edit->Nit->setText(QStringLiteral("CF"));
        clickSave(edit);
        QCOMPARE(dlg.messages(), QStringList{});
        QTRY_VERIFY(!edit);
        // 00008: no refused attempt drew a code.
        QCOMPARE(co.scalar(QStringLiteral("SELECT IdProveedor FROM Proveedores WHERE Nombre = 'ACME'")), QStringLiteral("00008"));
    }

    void existingSupplierLoadsAndSaves()
    {
        test::TestCompany co;
        seed(co);
        test::Screens screens;
        ScriptedDialogs& dlg = screens.dialogs;
        auto list = openList();
        QVERIFY(list);
        search(list, QStringLiteral("electrica"));
        // A double-click opens it as "M" does.
        QTest::mouseDClick(list->lvData->viewport(), Qt::LeftButton, {}, list->lvData->rowRect(0).center());
        QPointer<frmCat_ProveedoresNData> edit = qobject_cast<frmCat_ProveedoresNData*>(list->editWindow());
        QVERIFY(edit);
        QVERIFY(QTest::qWaitForWindowActive(edit));
        QVERIFY(!edit->isNewRecord());
        QCOMPARE(edit->IDPROVEEDOR->text(), QStringLiteral("00001"));
        QVERIFY(edit->recordLoaded());
        QCOMPARE(edit->NOMBRE->text(), QStringLiteral("EMPRESA ELÉCTRICA"));
        QCOMPARE(edit->RazonSocial->text(), QStringLiteral("EMPRESA ELECTRICA DE GUATEMALA, S.A."));
        QCOMPARE(edit->DIRECCION->text(), QStringLiteral("6a. Avenida 8-14 Zona 1"));
        QCOMPARE(edit->ESTADO->text(), QStringLiteral("GUATEMALA"));
        QCOMPARE(edit->CIUDAD->text(), QStringLiteral("MIXCO"));
        QCOMPARE(edit->idPAIS->text(), QStringLiteral("GT"));
        QCOMPARE(edit->PAIS->text(), QStringLiteral("GUATEMALA"));
        QCOMPARE(edit->CODIGO_POSTAL->text(), QStringLiteral("01001"));
        QCOMPARE(edit->TELEFONOS->text(), QStringLiteral("2277-7000"));
        QCOMPARE(edit->FAX->text(), QStringLiteral("2277-7001"));
        QCOMPARE(edit->EMAIL->text(), QStringLiteral("clientes@eegsa.example"));
        QCOMPARE(edit->WEB_SITE->text(), QStringLiteral("www.eegsa.example"));
        QCOMPARE(edit->V_NOMBRE->text(), QStringLiteral("MARTA SOLÍS"));
        QCOMPARE(edit->V_TELEFONO->text(), QStringLiteral("2277-7100"));
        QCOMPARE(edit->V_MOVIL->text(), QStringLiteral("5512-3344"));
        QCOMPARE(edit->V_EMAIL->text(), QStringLiteral("msolis@eegsa.example"));
        QCOMPARE(edit->Nit->text(), QStringLiteral("3265-4"));
        QVERIFY(edit->Activo->isChecked());
        QVERIFY(edit->chkRetenedor->isChecked());
        QVERIFY(!edit->chkISR->isChecked());
        QVERIFY(!edit->chkPC->isChecked());
        // The box shows the masked text; value() gives the stored digits.
        QCOMPARE(edit->CuentaAnticipos->text(), QStringLiteral("1-1-02-01-001"));
        QCOMPARE(edit->CuentaAnticipos->value(), QStringLiteral("110201001"));
        QCOMPARE(edit->lblCuentaAnticipos->text(), QStringLiteral("ANTICIPOS A PROVEEDORES LOCALES"));
        QCOMPARE(edit->lblCuentaPagos->text(), QStringLiteral("PROVEEDORES LOCALES"));
        QCOMPARE(edit->findChild<QLabel*>(QStringLiteral("IdUsuarioCrea"))->text(), QStringLiteral("ana"));
        // Dates are shown in this fixed form; null modifier user and date show "N/A".
        QCOMPARE(edit->findChild<QLabel*>(QStringLiteral("FechaCrea"))->text(), QStringLiteral("12-Jan-2023 10:00:00 AM"));
        QCOMPARE(edit->findChild<QLabel*>(QStringLiteral("IdUsuarioModifica"))->text(), QStringLiteral("N/A"));
        QCOMPARE(edit->findChild<QLabel*>(QStringLiteral("FechaModifica"))->text(), QStringLiteral("N/A"));
        QVERIFY(edit->TabProveedor->isTabVisible(frmCat_ProveedoresNData::TabTransferencias));
        QVERIFY(edit->TabProveedor->isTabVisible(frmCat_ProveedoresNData::TabCuentaPorPagar));
        // The bank accounts are loaded with the supplier; column 1 holds the bank.
        QCOMPARE(column(edit->lvData, 1), (QStringList{"BANCO INDUSTRIAL", "BANRURAL"}));

        // Loaded once: coming back to the window keeps what was typed.
        edit->TELEFONOS->setText(QStringLiteral("2277-9999"));
        // Another window takes the activation, then the edit window gets it back; the typed phone
        // must survive, so the record is not read again.
        QWidget other;
        QVERIFY(showActive(&other));
        QVERIFY(showActive(edit));
        QCOMPARE(edit->TELEFONOS->text(), QStringLiteral("2277-9999"));

        edit->Activo->setChecked(false);
        // The advance account is cleared; the payment account is left as loaded.
        edit->CuentaAnticipos->setValue(QString());
        clickSave(edit);
        QCOMPARE(dlg.messages(), QStringList{});
        QTRY_VERIFY(!edit);
        // SNNN: Retenedor kept, Activo cleared; advance account gone, payment account kept.
        QCOMPARE(supplierRow(co, QStringLiteral("00001")),
                 QStringLiteral("EMPRESA ELÉCTRICA|EMPRESA ELECTRICA DE GUATEMALA, S.A.|3265-4|GT|SNNN||210101001"));
        // The change records "demo" as modifier and keeps the creating user.
        QCOMPARE(co.scalar(QStringLiteral("SELECT Telefonos || '|' || IdUsuarioModifica || '|' || IdUsuarioCrea "
                                          "FROM Proveedores WHERE IdProveedor = '00001'")),
                 QStringLiteral("2277-9999|demo|ana"));
        // The list is searched again by the saved trade name.
        QCOMPARE(list->Consulta->text(), QStringLiteral("EMPRESA ELÉCTRICA"));
        QCOMPARE(column(list->lvData, 0), QStringList{"00001"});
        QVERIFY(list->isEnabled());
    }

    // Flags: only "S" ticks a box, and they go back as "S" or "N".
    void flagsLoadAndSave()
    {
        test::TestCompany co;
        seed(co);
        test::Screens screens;
        ScriptedDialogs& dlg = screens.dialogs;
        auto list = openList();
        QVERIFY(list);
        auto edit = openEdit(list, QStringLiteral("00007"));
        QVERIFY(edit);
        QVERIFY(!edit->chkRetenedor->isChecked());   // "s"
        QVERIFY(!edit->chkISR->isChecked());         // ""
        // Supplier 00007 has PCont "S" and Activo "N".
        QVERIFY(edit->chkPC->isChecked());
        QVERIFY(!edit->Activo->isChecked());
        QCOMPARE(edit->PAIS->text(), QStringLiteral("MÉXICO"));
        QCOMPARE(edit->RazonSocial->text(), QStringLiteral("ALIMENTOS NATURALES, S.A."));
        QCOMPARE(edit->DIRECCION->text(), QString());
        // supplierCommand(false) builds the change; the stored "s" goes back as "N", as an
        // unticked box.
        QCOMPARE(edit->supplierCommand(false).param(QStringLiteral("Retenedor"))->toString(), QStringLiteral("N"));
        clickSave(edit);
        QTRY_VERIFY(!edit);
        // NNSN: only PCont and Activo are "S" or "N" as shown; Retenedor "s" and ISR "" are now
        // "N".
        QCOMPARE(supplierRow(co, QStringLiteral("00007")),
                 QStringLiteral("DISTRIBUIDORA 100% NATURAL|ALIMENTOS NATURALES, S.A.|CF|MX|NNSN||"));
    }

    void taxFlagRules()
    {
        test::TestCompany co;
        seed(co);
        CloseAll guard;
        auto list = openList();
        QVERIFY(list);
        auto edit = openEdit(list);
        QVERIFY(edit);
        // The Contable tab is made current so that its boxes can be clicked.
        edit->TabProveedor->setCurrentIndex(frmCat_ProveedoresNData::TabContable);
        edit->chkISR->click();
        edit->chkRetenedor->click();
        QVERIFY(edit->chkISR->isChecked() && edit->chkRetenedor->isChecked());
        // Ticking PCont clears ISR and Retenedor; ticking either of those clears PCont. ISR and
        // Retenedor may both be ticked.
        edit->chkPC->click();
        QVERIFY(edit->chkPC->isChecked());
        QVERIFY(!edit->chkISR->isChecked());
        QVERIFY(!edit->chkRetenedor->isChecked());
        // Clearing it ticks nothing again.
        edit->chkPC->click();
        QVERIFY(!edit->chkPC->isChecked() && !edit->chkISR->isChecked() && !edit->chkRetenedor->isChecked());
        edit->chkPC->click();
        edit->chkISR->click();
        QVERIFY(edit->chkISR->isChecked() && !edit->chkPC->isChecked());
        edit->chkPC->click();
        edit->chkRetenedor->click();
        QVERIFY(edit->chkRetenedor->isChecked() && !edit->chkPC->isChecked() && !edit->chkISR->isChecked());
        // Clearing another box leaves the rest.
        edit->chkRetenedor->click();
        QVERIFY(!edit->chkRetenedor->isChecked() && !edit->chkPC->isChecked());
    }

    // An account the chart does not name is refused at save with its
    // message, the code kept for the user to correct; nothing is sent.
    void unknownAccountIsRefused()
    {
        test::TestCompany co;
        seed(co);
        // 999 names no account of the chart.
        co.sql(QStringLiteral("UPDATE Proveedores SET CuentaAnticipos = '999' WHERE IdProveedor = '00001'"));
        test::Screens screens;
        ScriptedDialogs& dlg = screens.dialogs;
        auto list = openList();
        QVERIFY(list);
        auto edit = openEdit(list, QStringLiteral("00001"));
        QVERIFY(edit);
        // The load runs no check.
        QCOMPARE(edit->CuentaAnticipos->value(), QStringLiteral("999"));
        QCOMPARE(edit->lblCuentaAnticipos->text(), QString());
        edit->NOMBRE->setText(QStringLiteral("CAMBIADO"));
        clickSave(edit);
        // The save is refused before anything is sent: the Contable tab comes forward and the
        // focus goes to the bad box, its value kept.
        QCOMPARE(dlg.messages(), QStringList{"LA CUENTA CONTABLE NO EXISTE"});
        QCOMPARE(dlg.lastTitle(), QStringLiteral("Error"));
        QCOMPARE(edit->TabProveedor->currentIndex(), int(frmCat_ProveedoresNData::TabContable));
        QCOMPARE(QApplication::focusWidget(), edit->CuentaAnticipos);
        QCOMPARE(edit->CuentaAnticipos->value(), QStringLiteral("999"));
        QCOMPARE(co.scalar(QStringLiteral("SELECT Nombre FROM Proveedores WHERE IdProveedor = '00001'")),
                 QStringLiteral("EMPRESA ELÉCTRICA"));

        // Typed in the box: Tab cannot leave it, nor a click on "Grabar".
        edit->CuentaAnticipos->setValue(QString());
        dlg.clear();
        edit->CuentaPagos->setValue(QString());
        edit->CuentaPagos->setFocus();
        QCOMPARE(QApplication::focusWidget(), edit->CuentaPagos);
        QTest::keyClicks(edit->CuentaPagos, QStringLiteral("888"));
        QTest::keyClick(edit->CuentaPagos, Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), edit->CuentaPagos);
        // The message comes after the Tab key has been handled, hence QTRY.
        QTRY_COMPARE(dlg.messages(), QStringList{"LA CUENTA CONTABLE NO EXISTE"});
        QCOMPARE(edit->CuentaPagos->value(), QStringLiteral("888"));
        clickSave(edit);
        QCOMPARE(QApplication::focusWidget(), edit->CuentaPagos);
        // The save click gives the second message; the short wait shows that no third one follows.
        QTRY_COMPARE(dlg.shown.size(), 2);
        QTest::qWait(20);
        QCOMPARE(dlg.shown.size(), 2);
        QCOMPARE(co.scalar(QStringLiteral("SELECT Nombre FROM Proveedores WHERE IdProveedor = '00001'")),
                 QStringLiteral("EMPRESA ELÉCTRICA"));

        // A code of the chart: its name shows.
        edit->CuentaPagos->setValue(QStringLiteral("210101002"));
        // Tab with a valid code lets the focus go and fills the account's name label.
        QTest::keyClick(edit->CuentaPagos, Qt::Key_Tab);
        QCOMPARE(edit->lblCuentaPagos->text(), QStringLiteral("PROVEEDORES DEL EXTERIOR"));

        // "Salir" closes without any check.
        edit->CuentaPagos->setFocus();
        // An unknown account left in the box; "Salir" must close anyway without a message.
        edit->CuentaPagos->setValue(QStringLiteral("777"));
        dlg.clear();
        QTest::mouseClick(button(edit, "btRegresar"), Qt::LeftButton);
        QTRY_VERIFY(!edit);
        QCOMPARE(dlg.shown.size(), 0);
        QVERIFY(list->isEnabled());
    }

    void accountPickerFromTheAccountBoxes()
    {
        test::TestCompany co;
        seed(co);
        CloseAll guard;
        QPointer<KeloWindow> picker;
        LookupHandOver handed;
        // Replaces the account picker with a plain window and keeps the hand-over it receives, so
        // the test reads what the account box sent.
        WindowRegistry::add(QStringLiteral("zCuentasConta"), [&picker, &handed](const WindowRegistry::Args& args) {
            if (const auto* h = std::any_cast<LookupHandOver>(&args)) handed = *h;
            picker = new KeloWindow;
            return picker.data();
        });
        auto list = openList();
        QVERIFY(list);
        auto edit = openEdit(list);
        QVERIFY(edit);
        edit->TabProveedor->setCurrentIndex(frmCat_ProveedoresNData::TabContable);
        edit->CuentaPagos->setFocus();
        QTest::keyClick(edit->CuentaPagos, Qt::Key_F1);
        QVERIFY(picker && picker->isVisible());
        // The payment box hands over account kind 1 and mode "MED", itself as caller and the box
        // as target.
        QCOMPARE(static_cast<int>(handed.AccountKind), 1);
        QCOMPARE(lookupModeCode(handed.Mode), QStringLiteral("MED"));
        QCOMPARE(handed.LookupCaller.data(), static_cast<QWidget*>(edit.data()));
        QCOMPARE(handed.LookupAccountTarget.data(), static_cast<QWidget*>(edit->CuentaPagos));
        // Unlike the country look-up, the account picker leaves the edit window enabled.
        QVERIFY(edit->isEnabled());
        picker->close();
        QTRY_VERIFY(!picker);
        // A double-click on the other account box opens the picker again, now aimed at that box.
        QTest::mouseDClick(edit->CuentaAnticipos, Qt::LeftButton);
        QVERIFY(picker);
        QCOMPARE(handed.LookupAccountTarget.data(), static_cast<QWidget*>(edit->CuentaAnticipos));
    }

    void countryLookup()
    {
        test::TestCompany co;
        seed(co);
        test::Screens screens;
        ScriptedDialogs& dlg = screens.dialogs;
        auto list = openList();
        QVERIFY(list);
        auto edit = openEdit(list);
        QVERIFY(edit);
        QTest::mouseDClick(edit->idPAIS, Qt::LeftButton);
        QPointer<zConsultas> z = openLookup();
        QVERIFY(z);
        // The edit window is disabled while the country look-up is open and enabled again once it
        // closes, with or without a pick.
        QVERIFY(!edit->isEnabled());
        QCOMPARE(z->kind(), 1);
        QCOMPARE(z->mode(), QStringLiteral("TXT"));
        QCOMPARE(z->target(), static_cast<QWidget*>(edit->idPAIS));
        // The look-up fills two boxes: the code into idPAIS and the name into PAIS.
        QCOMPARE(z->target2(), static_cast<QWidget*>(edit->PAIS));
        QVERIFY(QTest::qWaitForWindowActive(z));
        // "mex" matches "MÉXICO" with accents folded; the pick closes the look-up.
        pickInLookup(z, QStringLiteral("mex"), QStringLiteral("MÉXICO"));
        QTRY_VERIFY(!z);
        QCOMPARE(edit->idPAIS->text(), QStringLiteral("MX"));
        QCOMPARE(edit->PAIS->text(), QStringLiteral("MÉXICO"));
        QTRY_VERIFY(edit->isEnabled());

        // F1 released in the box opens it too.
        edit->idPAIS->setFocus();
        QTest::keyClick(edit->idPAIS, Qt::Key_F1);
        z = openLookup();
        QVERIFY(z);
        z->close();
        QTRY_VERIFY(edit->isEnabled());
        QCOMPARE(edit->idPAIS->text(), QStringLiteral("MX"));
        QCOMPARE(dlg.shown.size(), 0);
    }

    // --- bank accounts ----------------------------------------------------------

    void bankAccounts()
    {
        test::TestCompany co;
        seed(co);
        test::Screens screens;
        ScriptedDialogs& dlg = screens.dialogs;
        auto list = openList();
        QVERIFY(list);
        auto edit = openEdit(list, QStringLiteral("00001"));
        QVERIFY(edit);
        edit->TabProveedor->setCurrentIndex(frmCat_ProveedoresNData::TabTransferencias);
        // fList holds the list of accounts and fData the form for one; only one shows at a time.
        QVERIFY(edit->fList->isVisible());
        QVERIFY(!edit->fData->isVisible());
        QCOMPARE(edit->lvData->columnCount(), 5);
        QCOMPARE(edit->lvData->columnWidthTwips(0), 0);
        QCOMPARE(edit->lvData->columnWidth(1), 3000 / 15);
        QCOMPARE(edit->lvData->columnWidthTwips(4), 0);
        // The list runs IdTabla, bank, account, account name, detail; the first and last columns
        // are zero wide. Row 1 is IdTabla 6, with no account or name.
        QCOMPARE(edit->lvData->rowTexts(1), (QStringList{"6", "BANRURAL", "", "", "AHORRO"}));
        QCOMPARE(edit->cGrabar->toolTip(), QStringLiteral("Guardar Cambios"));
        QCOMPARE(edit->cCancelar->toolTip(), QStringLiteral("Cancelar y Regresar al Listado"));
        // A fixed-width font for the detail.
        QCOMPARE(edit->Detalle->font().family(), QStringLiteral("Courier New"));

        // "Modificar" shows all four values of the selected row.
        edit->lvData->selectRow(0);
        QTest::mouseClick(edit->cModificar, Qt::LeftButton);
        QVERIFY(edit->fData->isVisible());
        QVERIFY(!edit->fList->isVisible());
        QCOMPARE(QApplication::focusWidget(), edit->Banco);
        QCOMPARE(edit->Banco->text(), QStringLiteral("BANCO INDUSTRIAL"));
        QCOMPARE(edit->Cuenta->text(), QStringLiteral("000-012345-6"));
        QCOMPARE(edit->NombreCuenta->text(), QStringLiteral("EMPRESA ELECTRICA, S.A."));
        QCOMPARE(edit->Detalle->toPlainText(), QStringLiteral("CUENTA MONETARIA\nEN QUETZALES"));
        // Editing an existing row builds option "H" keyed by IdTabla 5, with all four values.
        QCOMPARE(test::sent(edit->bankAccountSaveCommand()),
                 test::SentCall("zebSetProveedores", "H", {{"IdTabla", 5}, {"Banco", "BANCO INDUSTRIAL"},
                                                           {"Detalle", "CUENTA MONETARIA\nEN QUETZALES"},
                                                           {"Cuenta", "000-012345-6"},
                                                           {"NombreCuenta", "EMPRESA ELECTRICA, S.A."}}));
        // Cancel sends nothing.
        edit->Banco->setText(QStringLiteral("OTRO"));
        // Cancel goes back to the list without any call; the stored bank is unchanged.
        QTest::mouseClick(edit->cCancelar, Qt::LeftButton);
        QVERIFY(edit->fList->isVisible() && !edit->fData->isVisible());
        QCOMPARE(co.scalar(QStringLiteral("SELECT Banco FROM ProveedoresCuentasBancarias WHERE IdTabla = 5")),
                 QStringLiteral("BANCO INDUSTRIAL"));

        // "Agregar" starts from four empty boxes; bank and detail are required.
        QTest::mouseClick(edit->cNuevo, Qt::LeftButton);
        QCOMPARE(edit->Banco->text(), QString());
        QCOMPARE(edit->Cuenta->text(), QString());
        QCOMPARE(edit->NombreCuenta->text(), QString());
        QCOMPARE(edit->Detalle->toPlainText(), QString());
        edit->Banco->setText(QStringLiteral("   "));
        edit->Detalle->setPlainText(QStringLiteral("X"));
        // Two refused clicks: blank bank, then a detail of blanks and a line break. The form stays
        // open with its text.
        QTest::mouseClick(edit->cGrabar, Qt::LeftButton);
        edit->Banco->setText(QStringLiteral("BAM"));
        edit->Detalle->setPlainText(QStringLiteral(" \n "));
        QTest::mouseClick(edit->cGrabar, Qt::LeftButton);
        QCOMPARE(dlg.messages(), (QStringList{"El Banco es obligatorio", "Ingrese un Detalle Valido"}));
        QCOMPARE(dlg.lastTitle(), QStringLiteral("Error"));
        QVERIFY(edit->fData->isVisible());
        QCOMPARE(co.scalar(QStringLiteral("SELECT count(*) FROM ProveedoresCuentasBancarias")), QStringLiteral("2"));
        QCOMPARE(edit->Banco->text(), QStringLiteral("BAM"));

        dlg.clear();
        edit->Detalle->setPlainText(QStringLiteral("DOLARES\nSWIFT AGRIGTGC"));
        // A new account builds option "G" keyed by the supplier code, with empty account and name.
        QCOMPARE(test::sent(edit->bankAccountSaveCommand()),
                 test::SentCall("zebSetProveedores", "G", {{"IdProveedor", "00001"}, {"Banco", "BAM"},
                                                           {"Detalle", "DOLARES\nSWIFT AGRIGTGC"}, {"Cuenta", ""},
                                                           {"NombreCuenta", ""}}));
        // The save returns to the list, read again with the new row last.
        QTest::mouseClick(edit->cGrabar, Qt::LeftButton);
        QCOMPARE(dlg.shown.size(), 0);
        QVERIFY(edit->fList->isVisible() && !edit->fData->isVisible());
        QCOMPARE(column(edit->lvData, 1), (QStringList{"BANCO INDUSTRIAL", "BANRURAL", "BAM"}));
        QCOMPARE(co.scalar(QStringLiteral("SELECT Detalle FROM ProveedoresCuentasBancarias WHERE Banco = 'BAM'")),
                 QStringLiteral("DOLARES\nSWIFT AGRIGTGC"));

        // A change of the selected one.
        edit->lvData->selectRow(1);
        QTest::mouseClick(edit->cModificar, Qt::LeftButton);
        edit->Cuenta->setText(QStringLiteral("3099-1"));
        QTest::mouseClick(edit->cGrabar, Qt::LeftButton);
        // Row 1 keeps its IdTabla 6 and shows the new account; the count shows a change, not an
        // addition.
        QCOMPARE(edit->lvData->rowTexts(1), (QStringList{"6", "BANRURAL", "3099-1", "", "AHORRO"}));
        QCOMPARE(co.scalar(QStringLiteral("SELECT count(*) FROM ProveedoresCuentasBancarias")), QStringLiteral("3"));

        // Removing asks; No removes nothing.
        edit->lvData->selectRow(0);
        // The scripted answer is set before the click that asks.
        dlg.answer(UserDialogs::Answer::No);
        QTest::mouseClick(edit->cEliminar, Qt::LeftButton);
        QCOMPARE(dlg.messages(), QStringList{"Esta seguro de eliminar el registro seleccionado?"});
        QCOMPARE(dlg.lastTitle(), QStringLiteral("Eliminar"));
        QCOMPARE(dlg.shown.last().icon, UserDialogs::Icon::Question);
        QCOMPARE(dlg.shown.last().buttons, UserDialogs::Buttons::YesNo);
        QCOMPARE(edit->lvData->rowCount(), 3);
        dlg.answer(UserDialogs::Answer::Yes);
        QTest::mouseClick(edit->cEliminar, Qt::LeftButton);
        // Yes removes IdTabla 5; the list is read again.
        QCOMPARE(column(edit->lvData, 1), (QStringList{"BANRURAL", "BAM"}));
        QCOMPARE(co.scalar(QStringLiteral("SELECT count(*) FROM ProveedoresCuentasBancarias WHERE IdTabla = 5")),
                 QStringLiteral("0"));

        // The supplier's own "Salir" undoes none of it.
        QTest::mouseClick(button(edit, "btRegresar"), Qt::LeftButton);
        QTRY_VERIFY(!edit);
        QCOMPARE(co.scalar(QStringLiteral("SELECT count(*) FROM ProveedoresCuentasBancarias")), QStringLiteral("2"));
    }

    void emptyBankListDoesNothing()
    {
        test::TestCompany co;
        seed(co);
        test::Screens screens;
        ScriptedDialogs& dlg = screens.dialogs;
        auto list = openList();
        QVERIFY(list);
        auto edit = openEdit(list, QStringLiteral("00002"));
        QVERIFY(edit);
        edit->TabProveedor->setCurrentIndex(frmCat_ProveedoresNData::TabTransferencias);
        QCOMPARE(edit->lvData->rowCount(), 0);
        // With no rows, "Modificar" and "Eliminar" do nothing and ask nothing.
        QTest::mouseClick(edit->cModificar, Qt::LeftButton);
        QTest::mouseClick(edit->cEliminar, Qt::LeftButton);
        QVERIFY(edit->fList->isVisible());
        QCOMPARE(dlg.shown.size(), 0);
    }

    void refusedBankChangeIsTold()
    {
        test::TestCompany co;
        seed(co);
        test::Screens screens;
        ScriptedDialogs& dlg = screens.dialogs;
        auto list = openList();
        QVERIFY(list);
        auto edit = openEdit(list, QStringLiteral("00001"));
        QVERIFY(edit);
        edit->TabProveedor->setCurrentIndex(frmCat_ProveedoresNData::TabTransferencias);
        edit->lvData->selectRow(0);
        QTest::mouseClick(edit->cModificar, Qt::LeftButton);
        // Removed by another user meanwhile.
        co.sql(QStringLiteral("DELETE FROM ProveedoresCuentasBancarias WHERE IdTabla = 5"));
        edit->Banco->setText(QStringLiteral("BI"));
        QTest::mouseClick(edit->cGrabar, Qt::LeftButton);
        // The server's refusal is shown and the form stays open with the typed bank.
        QCOMPARE(dlg.messages(), QStringList{"LA CUENTA BANCARIA NO EXISTE"});
        QVERIFY(edit->fData->isVisible());
        QCOMPARE(edit->Banco->text(), QStringLiteral("BI"));
    }

    // --- default expenses -------------------------------------------------------

    void defaultExpenses()
    {
        test::TestCompany co;
        seed(co);
        test::Screens screens;
        ScriptedDialogs& dlg = screens.dialogs;
        auto list = openList();
        QVERIFY(list);
        auto edit = openEdit(list, QStringLiteral("00001"));
        QVERIFY(edit);
        // Expenses are not read when the window opens.
        QCOMPARE(edit->lvGastos->rowCount(), 0);
        QVERIFY(edit->findChild<QLabel*>(QStringLiteral("lblGastosNota"))->text().startsWith(
            QStringLiteral("En esta lista debera ingresar los gastos que nos factura este proveedor")));
        QCOMPARE(test::sent(edit->expensesCommand()),
                 test::SentCall("zebGetProveedores", "06", {{"IdProveedor", "00001"}}));
        // Read each time the tab is chosen.
        edit->TabProveedor->setCurrentIndex(frmCat_ProveedoresNData::TabCuentaPorPagar);
        QCOMPARE(column(edit->lvGastos, 1), (QStringList{"ENERGÍA ELÉCTRICA", "FLETES Y ACARREOS"}));
        QCOMPARE(edit->lvGastos->columnWidthTwips(0), 0);
        QCOMPARE(edit->lvGastos->columnWidth(1), 5000 / 15);
        // A row added outside the window shows up when the tab is chosen again.
        co.sql(QStringLiteral("INSERT INTO ProveedoresGastos VALUES ('00001', 3)"));
        edit->TabProveedor->setCurrentIndex(frmCat_ProveedoresNData::TabGenerales);
        edit->TabProveedor->setCurrentIndex(frmCat_ProveedoresNData::TabCuentaPorPagar);
        QCOMPARE(edit->lvGastos->rowCount(), 3);

        // Removing asks nothing.
        edit->lvGastos->selectRow(1);
        // Option "08" removes one link, keyed by supplier and expense; IdGasto 2 is the selected
        // row 1.
        QCOMPARE(test::sent(edit->expenseDeleteCommand()),
                 test::SentCall("zebSetProveedores", "08", {{"IdProveedor", "00001"}, {"IdGasto", 2}}));
        QTest::mouseClick(edit->cGastosDel, Qt::LeftButton);
        QCOMPARE(dlg.shown.size(), 0);
        QCOMPARE(column(edit->lvGastos, 0), (QStringList{"1", "3"}));
        QCOMPARE(co.scalar(QStringLiteral("SELECT group_concat(IdGasto) FROM ProveedoresGastos")), QStringLiteral("1,3"));

        // Adding goes through the expense look-up ("ESP10"), which adds the
        // pick to this supplier and has the list read again.
        QTest::mouseClick(edit->cGastosAdd, Qt::LeftButton);
        QPointer<zConsultas> z = openLookup();
        QVERIFY(z);
        QVERIFY(!edit->isEnabled());
        // The expense look-up opens with kind 18 and mode "ESP10", the edit window as caller.
        QCOMPARE(z->kind(), 18);
        QCOMPARE(z->mode(), QStringLiteral("ESP10"));
        QCOMPARE(z->caller(), static_cast<QWidget*>(edit.data()));
        QVERIFY(QTest::qWaitForWindowActive(z));
        pickInLookup(z, QStringLiteral("fletes"), QStringLiteral("FLETES Y ACARREOS"));
        QTRY_VERIFY(!z);
        QTRY_VERIFY(edit->isEnabled());
        // The pick adds FLETES (IdGasto 2) again, and the list is read anew with three rows.
        QCOMPARE(column(edit->lvGastos, 1), (QStringList{"ENERGÍA ELÉCTRICA", "FLETES Y ACARREOS", "PAPELERÍA"}));
        QCOMPARE(co.scalar(QStringLiteral("SELECT count(*) FROM ProveedoresGastos WHERE IdProveedor = '00001'")),
                 QStringLiteral("3"));

        // Closing the look-up without a pick adds nothing.
        QTest::mouseClick(edit->cGastosAdd, Qt::LeftButton);
        z = openLookup();
        QVERIFY(z);
        z->close();
        QTRY_VERIFY(edit->isEnabled());
        QCOMPARE(edit->lvGastos->rowCount(), 3);
        QCOMPARE(dlg.shown.size(), 0);

        // Emptied: removing does nothing more.
        co.sql(QStringLiteral("DELETE FROM ProveedoresGastos"));
        // Read directly, since the tab is already current.
        edit->getGastosProv();
        QCOMPARE(edit->lvGastos->rowCount(), 0);
        QTest::mouseClick(edit->cGastosDel, Qt::LeftButton);
        QCOMPARE(dlg.shown.size(), 0);
    }

    // This company accepts the supplier but refuses its accounts: told, and
    // the window now edits the saved supplier (no second one on the retry).
    void accountsRefusalIsTold()
    {
        test::TestCompany co;
        seed(co);
        bool refuse = true;
        // Replaces only option "09" of the save call: it refuses while refuse is true, then passes
        // to the usual handler.
        test::ScopedCall accounts(QStringLiteral("zebSetProveedores"), QStringLiteral("09"),
                                  [&refuse](companydb::CompanyDb& db, const companydb::Params& p) {
                                      if (!refuse) return test::ScopedCall::usual(db, QStringLiteral("zebSetProveedores"), p);
                                      return test::errorAnswer(QStringLiteral("LA CUENTA PARA PAGOS NO EXISTE"));
                                  });
        test::Screens screens;
        ScriptedDialogs& dlg = screens.dialogs;
        auto list = openList();
        QVERIFY(list);
        auto edit = openEdit(list);
        QVERIFY(edit);
        fillNew(edit, QStringLiteral("ACME"), QStringLiteral("1-1"));
        edit->CuentaPagos->setValue(QStringLiteral("210101002"));
        clickSave(edit);
        // Turned off after the first save, so the retry goes through.
        refuse = false;
        QCOMPARE(dlg.messages(), QStringList{"El proveedor 00008 quedó grabado, pero sus cuentas contables no se "
                                             "grabaron:\n\nLA CUENTA PARA PAGOS NO EXISTE"});
        QVERIFY(edit && edit->isVisible());
        // The supplier was saved, so the window now edits it as a change.
        QVERIFY(!edit->isNewRecord());
        // Saved with no accounts.
        QCOMPARE(supplierRow(co, QStringLiteral("00008")), QStringLiteral("ACME||1-1|GT|NNNN||"));
        dlg.clear();
        clickSave(edit);
        QCOMPARE(dlg.messages(), QStringList{});
        QTRY_VERIFY(!edit);
        // The retry changes 00008 and adds its account: still four suppliers, counter still at 8.
        QCOMPARE(supplierRow(co, QStringLiteral("00008")), QStringLiteral("ACME||1-1|GT|NNNN||210101002"));
        QCOMPARE(co.scalar(QStringLiteral("SELECT count(*) FROM Proveedores")), QStringLiteral("4"));
        QCOMPARE(co.scalar(QStringLiteral("SELECT Ultimo FROM ProveedoresCorrelativo")), QStringLiteral("8"));
    }

    // --- command texts ----------------------------------------------------------

    void commandTexts()
    {
        test::TestCompany co;
        seed(co);
        CloseAll guard;
        auto list = openList();
        QVERIFY(list);
        auto edit = openEdit(list, QStringLiteral("00002"));
        QVERIFY(edit);
        QCOMPARE(test::sent(edit->recordCommand()),
                 test::SentCall("zebGetProveedores", "03", {{"IdProveedor", "00002"}}));
        // The change sends the 24 named values in supplierSave's order; flags come as shown by the
        // boxes.
        QCOMPARE(test::sent(edit->saveCommand()),
                 test::SentCall("zebSetProveedores", "05", {{"IDPROVEEDOR", "00002"}, {"NOMBRE", "BUFETE O'BRIEN"},
                                                            {"DIRECCION", ""}, {"ESTADO", ""}, {"CIUDAD", ""},
                                                            {"IDPAIS", "GT"}, {"CODIGO_POSTAL", ""}, {"TELEFONOS", ""},
                                                            {"FAX", ""}, {"WEB_SITE", ""}, {"EMAIL", ""},
                                                            {"V_NOMBRE", ""}, {"V_TELEFONO", ""}, {"V_MOVIL", ""},
                                                            {"V_EMAIL", ""}, {"IDUSUARIO", "demo"}, {"CuentaPagos", ""},
                                                            {"CuentaAnticipos", ""},
                                                            {"RazonSocial", "O'BRIEN & ASOCIADOS, S.C."},
                                                            {"Nit", "2587413-6"}, {"Retenedor", "N"}, {"ISR", "S"},
                                                            {"PCont", "N"}, {"Activo", "S"}}));
        // The command holds 25 parameters, one more than the 24 named values above.
        QCOMPARE(edit->saveCommand().params().size(), size_t(25));
        // supplierCommand(true) builds the same call as a new supplier, option "04".
        QCOMPARE(edit->supplierCommand(true).option(), QStringLiteral("04"));
        QCOMPARE(test::sent(frmCat_ProveedoresNData::nextCodeCommand()), test::SentCall("zebSetProveedores", "06"));
        edit->CuentaAnticipos->setValue(QStringLiteral("110201001"));
        // Option "09" takes the account values from the boxes as they are now.
        QCOMPARE(test::sent(edit->accountsCommand()),
                 test::SentCall("zebSetProveedores", "09", {{"IdProveedor", "00002"}, {"CuentaAnticipos", "110201001"},
                                                            {"CuentaPagos", ""}}));
        QCOMPARE(test::sent(edit->bankAccountsCommand()),
                 test::SentCall("zebGetProveedores", "G", {{"IdProveedor", "00002"}}));
        // Supplier 00002 had no bank accounts; after reading again, row 0 is IdTabla 12, which the
        // delete command takes.
        co.sql(QStringLiteral("INSERT INTO ProveedoresCuentasBancarias (IdTabla, IdProveedor, Banco, Detalle) "
                              "VALUES (12, '00002', 'BI', 'X')"));
        edit->LoadCuentasBancarias();
        QCOMPARE(test::sent(edit->bankAccountDeleteCommand()),
                 test::SentCall("zebSetProveedores", "I", {{"IdTabla", 12}}));
    }

    void removedSupplierClosesTheWindow()
    {
        test::TestCompany co;
        seed(co);
        test::Screens screens;
        ScriptedDialogs& dlg = screens.dialogs;
        auto list = openList();
        QVERIFY(list);
        search(list, QString());
        // 00002 is first in name order, so row 0 now shows a deleted supplier.
        co.sql(QStringLiteral("DELETE FROM Proveedores WHERE IdProveedor = '00002'"));
        list->lvData->selectRow(0);
        list->tool(QStringLiteral("M"))->trigger();
        // The edit window does not stay open: the message is shown, it closes, and the list is
        // enabled again.
        QCOMPARE(dlg.messages(), QStringList{"EL REGISTRO NO EXISTE, PUDO HABER SIDO ELIMINADO"});
        QTRY_VERIFY(!list->editWindow());
        QTRY_VERIFY(list->isEnabled());
    }

    // The demo's branch keeps its suppliers in step with the group's central
    // company: a supplier created in the branch lands in both databases.
    void demoBranchSavesThroughItsCentral()
    {
        QTemporaryDir dir;
        // Builds the demo company's files and settings in a temporary directory; sections
        // CONEXION2 and CONEXION3 name the branch and central databases.
        companydb::createDemoCompany(dir.path());
        const QString ini = QDir(dir.path()).filePath(QStringLiteral("Kelo.ini"));
        QCOMPARE(ReadIni(ini, QStringLiteral("CONEXION2"), QStringLiteral("SERVER"), QString()),
                 QStringLiteral("file:sucursal.db"));
        QCOMPARE(ReadIni(ini, QStringLiteral("CONEXION3"), QStringLiteral("SERVER"), QString()),
                 QStringLiteral("file:central.db"));
        const QString branch = QDir(dir.path()).filePath(QStringLiteral("sucursal.db"));
        const QString central = QDir(dir.path()).filePath(QStringLiteral("central.db"));
        RowSet sys = companydb::CompanyDb::open(branch)->execSql(
            QStringLiteral("SELECT IdAgencia, IdCentral, ConCentral, ContaFormatoCuentas FROM SYSDATA"), {});
        QCOMPARE(sys.at(0, QStringLiteral("IdAgencia")).toString(), QStringLiteral("SU"));
        QCOMPARE(sys.at(0, QStringLiteral("IdCentral")).toString(), QStringLiteral("CE"));
        // The central company's file sits beside the branch's, as the settings file lists them.
        QCOMPARE(sys.at(0, QStringLiteral("ConCentral")).toString(), QStringLiteral("file:central.db"));

        // The login state is built by hand from the branch's SYSDATA instead of from a
        // TestCompany.
        resetLoginState();
        ls().ConnectionString = CompanyConnectionString(QStringLiteral("file:") + branch);
        ls().CentralConnectionString = CompanyConnectionString(QStringLiteral("file:") + central);
        ls().IdAgencia = sys.at(0, QStringLiteral("IdAgencia")).toString();
        ls().IdCentral = sys.at(0, QStringLiteral("IdCentral")).toString();
        ls().ContaFormatoCuentas = sys.at(0, QStringLiteral("ContaFormatoCuentas")).toString();
        ls().CurrentUser = QStringLiteral("demo");

        ScriptedDialogs dlg;
        {
            CloseAll guard;
            auto list = openList();
            QVERIFY(list);
            auto edit = openEdit(list);
            QVERIFY(edit);
            fillNew(edit, QStringLiteral("SERVICIOS DE XELA"), QStringLiteral("7412365-0"));
            edit->CuentaPagos->setValue(QStringLiteral("210101001"));
            clickSave(edit);
            QCOMPARE(dlg.messages(), QStringList{});
            QTRY_VERIFY(!edit);
            QCOMPARE(column(list->lvData, 1), QStringList{"SERVICIOS DE XELA"});
        }
        auto value = [](const QString& db, const QString& sql) {
            RowSet rs = companydb::CompanyDb::open(db)->execSql(sql, {});
            return rs.size() ? rs.at(0, 0).toString() : QString();
        };
        // The code is read from the central database, then looked for in the branch under the same
        // tax id.
        const QString code = value(central, QStringLiteral("SELECT IdProveedor FROM Proveedores WHERE Nit = '7412365-0'"));
        QVERIFY(!code.isEmpty());
        QCOMPARE(value(branch, QStringLiteral("SELECT IdProveedor || '|' || CuentaPagos FROM Proveedores "
                                              "WHERE Nit = '7412365-0'")),
                 code + QStringLiteral("|210101001"));
        // The central row has no payment account: accounts stay in the branch.
        QCOMPARE(value(central, QStringLiteral("SELECT coalesce(CuentaPagos, '') FROM Proveedores WHERE Nit = '7412365-0'")),
                 QString());
        // Closes both connections and resets the login state, so nothing points into the temporary
        // directory once it is removed.
        CloseConnection();
        CloseCentralConnection();
        resetLoginState();
    }
};

KELO_TEST_MAIN(TestSuppliers)
#include "test_suppliers.moc"
