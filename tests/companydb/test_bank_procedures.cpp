#include "support/OtherUser.h"
#include "support/SentCall.h"
#include "support/TestCompany.h"
#include "support/TestMain.h"
#include "companydb/CompanyDb.h"
#include "companydb/ConnectionPool.h"
#include "shell/shared/DataAccess.h"
#include "shell/shared/LoginState.h"
#include <QProcess>
#include <QTemporaryDir>
#include <QTextStream>
#include <csignal>
#include <grp.h>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>
#include <cstdio>
#include <iostream>
#include <string>

using namespace kelo;

namespace {

// Two banks, accounts 1 (Q) and 2 (US$) of bank 1, 3 (Q) of bank 2 and an
// inactive 4 (Q). Series 1 of account 1 runs 100-103 with 101 already on a
// cheque; series 2 of account 1 is used up; series 3 of account 3 is inactive.
void fixture(test::TestCompany& co)
{
    co.sql(QStringLiteral(
        "INSERT INTO Monedas (IdMoneda, Descripcion, Signo, Tasa, Local) VALUES "
        "  ('Q', 'QUETZALES', 'Q', 1, 1), ('US$', 'DOLARES', 'US$', 7.75, 0);"
        "INSERT INTO ContaCuentas (IdCuenta, Cuenta, Nivel, Detalle) VALUES "
        "  ('110102001', 'BANCO UNO', 5, 1), ('110102002', 'BANCO UNO DOLARES', 5, 1), ('110102003', 'BANCO DOS', 5, 1);"
        "INSERT INTO Bancos (IdBanco, Banco) VALUES (1, 'BANCO UNO'), (2, 'BANCO DOS');"
        "INSERT INTO BancosCuentas (IdBancoCuenta, IdBanco, Cuenta, IdMoneda, IdCuenta, PagaImpuestos, Activa) VALUES "
        "  (1, 1, '111', 'Q', '110102001', 1, 1), (2, 1, '222', 'US$', '110102002', 0, 1),"
        "  (3, 2, '333', 'Q', '110102003', 0, 1), (4, 2, '444', 'Q', '110102003', 0, 0);"
        "INSERT INTO BancosCorrelativos (IdTabla, IdBancoCuenta, Descripcion, Inicial, Final, Siguiente, IdFormato, Largo, Activa) VALUES "
        "  (1, 1, 'SERIE A', 100, 103, 100, 7, 11, 1), (2, 1, 'SERIE AGOTADA', 1, 5, 6, 1, 11, 1),"
        "  (3, 3, 'SERIE INACTIVA', 1, 50, 1, 12, 14, 0);"
        "INSERT INTO BancosTransacciones (IdTipoTransaccion, Descripcion, Parametro) VALUES "
        "  (1, 'CHEQUE', 'Cheque'), (2, 'TRANSFERENCIA ELECTRONICA', 'TransferenciaE'), (5, 'NOTA DE DEBITO', 'NotaDebito');"
        "INSERT INTO BancosTransaccionesUsuarios (IdTipoTransaccion, IdUsuario) VALUES (1, 'ana'), (5, 'ana'), (2, 'beto');"
        "INSERT INTO BancosMovimientos (IdBancoCuenta, IdTipoTransaccion, Numero, IdInterno, Fecha, IdMoneda, Valor,"
        "                               IdUsuarioAplica, FechaAplica) VALUES "
        "  (1, 1, '101', 1, '2024-05-02 00:00:00', 'Q', 10, 'ana', '2024-05-02 10:00:00');"));
}

ExecText catalog(const QString& option, double id)
{
    return ExecText::proc(QStringLiteral("zebGetBancosCatalogo")).opt(option).num(QStringLiteral("IdTabla"), id);
}

QString err(const RowSet& rs) { return rs.at(0, QStringLiteral("Error")).toString(); }

QStringList column(RowSet rs, const QString& name)
{
    QStringList out;
    for (int i = 0; i < rs.size(); ++i) out << rs.at(i, name).toString();
    return out;
}

const char* const kOtherProgram = "--otro-programa";

// The other program of the cheque-number tests (this test run again with
// kOtherProgram, the company file and a series): on "14" it draws a number of
// the series and writes it, on "15" it gives back what it drew and writes
// "ok"; it ends on "fin" or when its input closes.
int otherProgram(const QString& path, double series)
{
    std::unique_ptr<companydb::CompanyDb> db = companydb::CompanyDb::open(path);
    std::string line;
    while (std::getline(std::cin, line)) {
        if (line == "fin") break;
        companydb::Params p;
        p.set(QStringLiteral("Opcion"), Value::text(QString::fromStdString(line)));
        p.set(QStringLiteral("IdTabla"), Value::number(series));
        RowSet rs = db->call(QStringLiteral("zebGetBancosCatalogo"), p);
        const QString error = rs.at(0, QStringLiteral("Error")).toString();
        const QString out = !error.isEmpty() ? QStringLiteral("error ") + error
                            : line == "14"   ? rs.at(0, QStringLiteral("Corre")).toString()
                                             : QStringLiteral("ok");
        std::cout << out.toStdString() << std::endl;
    }
    return 0;
}

// Another copy of the program on the same company file, in its own process;
// with a user id, run as that user of the system, in the group given.
class OtherCopy {
public:
    OtherCopy(const QString& path, double series, uid_t user = 0, gid_t group = 0)
    {
        QString program = QCoreApplication::applicationFilePath();
        if (user != 0) {
            m_forOthers = std::make_unique<test::ProgramForOtherUsers>();
            program = m_forOthers->program();
            m_forOthers->runAs(m_p, user, group);
        }
        m_p.start(program, {QString::fromLatin1(kOtherProgram), path, QString::number(series)});
    }
    ~OtherCopy()
    {
        if (m_p.state() == QProcess::NotRunning) return;
        m_p.closeWriteChannel();
        m_p.waitForFinished();
    }
    bool started() { return m_p.waitForStarted(); }
    // Sends one line and answers the line the copy writes back.
    QString ask(const QByteArray& line)
    {
        m_p.write(line + '\n');
        while (!m_p.canReadLine())
            if (!m_p.waitForReadyRead(60000)) return QStringLiteral("<sin respuesta>");
        return QString::fromUtf8(m_p.readLine()).trimmed();
    }
    // Ends it as a crash does: no chance to tidy up.
    void kill()
    {
        ::kill(pid_t(m_p.processId()), SIGKILL);
        m_p.waitForFinished();
    }
    // Ends it as closing it does.
    void close()
    {
        m_p.write("fin\n");
        m_p.waitForFinished();
    }
    int exitCode() const { return m_p.exitCode(); }

    // Why the copy of another user could not be made; empty when it was.
    QString error() const { return m_forOthers ? m_forOthers->error() : QString(); }

private:
    std::unique_ptr<test::ProgramForOtherUsers> m_forOthers;   // outlives m_p
    QProcess m_p;
};

int drawn(const RowSet& rs) { return rs.at(0, QStringLiteral("Corre")).toInt(); }

QString numbersHeld(test::TestCompany& co)
{
    return co.scalar(QStringLiteral("SELECT group_concat(Numero || Estado, ',') FROM "
                                    "(SELECT Numero, Estado FROM BancosCorrelativosNumeros ORDER BY Numero)"));
}

} // namespace

class TestBankProcedures : public QObject {
    Q_OBJECT

private slots:
    void accountsOfACurrency_data()
    {
        QTest::addColumn<QString>("currency");
        QTest::addColumn<QStringList>("ids");
        QTest::addColumn<QStringList>("texts");
        QTest::newRow("quetzales") << "Q" << QStringList{"3", "1"}
                                   << QStringList{"BANCO DOS - 333 (Q)", "BANCO UNO - 111 (Q)"};
        QTest::newRow("dollars") << "US$" << QStringList{"2"} << QStringList{"BANCO UNO - 222 (US$)"};
        QTest::newRow("none") << "EUR" << QStringList{} << QStringList{};
    }
    void accountsOfACurrency()
    {
        QFETCH(QString, currency);
        QFETCH(QStringList, ids);
        QFETCH(QStringList, texts);
        test::TestCompany co;
        fixture(co);
        const ExecText call =
            ExecText::proc(QStringLiteral("zebGetBancos")).opt(QStringLiteral("D")).text(QStringLiteral("IdMoneda"), currency);
        QCOMPARE(test::sent(call), test::SentCall("zebGetBancos", "D", {{"IdMoneda", currency}}));
        RowSet rs = RunCommand(call);
        QCOMPARE(column(rs, QStringLiteral("IdTabla")), ids);
        QCOMPARE(column(rs, QStringLiteral("BancoCuenta")), texts);
    }

    void catalogLists()
    {
        test::TestCompany co;
        fixture(co);
        QCOMPARE(RunCommand(catalog(QStringLiteral("13"), 3)).at(0, QStringLiteral("Banco")).toString(),
                 QStringLiteral("BANCO DOS"));
        RowSet all = RunCommand(ExecText::proc(QStringLiteral("zebGetBancosCatalogo")).opt(QStringLiteral("11")));
        QCOMPARE(column(all, QStringLiteral("IdBancoCuenta")), QStringList({"3", "1", "2"}));
        RowSet duties = RunCommand(ExecText::proc(QStringLiteral("zebGetBancosCatalogo")).opt(QStringLiteral("16")));
        QCOMPARE(column(duties, QStringLiteral("IdBancoCuenta")), QStringList({"1"}));
        // Series with numbers left, of the account asked for.
        RowSet series = RunCommand(catalog(QStringLiteral("07"), 1));
        QCOMPARE(column(series, QStringLiteral("Descripcion")), QStringList({"SERIE A"}));
        QCOMPARE(RunCommand(catalog(QStringLiteral("07"), 3)).size(), 0);
        RowSet layout = RunCommand(ExecText::proc(QStringLiteral("zebGetBancosMovimientos"))
                                       .opt(QStringLiteral("08"))
                                       .num(QStringLiteral("IdTabla"), 1));
        QCOMPARE(layout.at(0, QStringLiteral("IdFormato")).toInt(), 7);
        QCOMPARE(layout.at(0, QStringLiteral("Largo")).toDouble(), 11.0);
    }

    void transactionTypesOfTheUser()
    {
        test::TestCompany co;
        fixture(co);
        auto types = [](const QString& user) {
            return column(RunCommand(ExecText::proc(QStringLiteral("zebGetBancosTransacciones"))
                                         .opt(QStringLiteral("03"))
                                         .text(QStringLiteral("IdUsuario"), user)),
                          QStringLiteral("Descripcion"));
        };
        QCOMPARE(types(QStringLiteral("ana")), QStringList({"CHEQUE", "NOTA DE DEBITO"}));
        QCOMPARE(types(QStringLiteral("ANA")), QStringList({"CHEQUE", "NOTA DE DEBITO"}));
        QCOMPARE(types(QStringLiteral("beto")), QStringList({"TRANSFERENCIA ELECTRONICA"}));
        QCOMPARE(types(QStringLiteral("nadie")), QStringList());
    }

    // Numbers come in order, skip one already on a cheque of the account,
    // a number given back is drawn again first, and a used-up series refuses.
    void chequeNumbersAreDrawnAndGivenBack()
    {
        test::TestCompany co;
        fixture(co);
        RowSet first = RunCommand(catalog(QStringLiteral("14"), 1));
        QCOMPARE(err(first), QString());
        QCOMPARE(first.at(0, QStringLiteral("Corre")).toInt(), 100);
        QCOMPARE(RunCommand(catalog(QStringLiteral("14"), 1)).at(0, QStringLiteral("Corre")).toInt(), 102);
        QCOMPARE(co.scalar(QStringLiteral("SELECT group_concat(Numero || Estado) FROM BancosCorrelativosNumeros")),
                 QStringLiteral("100R,102R"));
        // The number drawn last goes back, and is the next one drawn.
        RunCommand(catalog(QStringLiteral("15"), 1));
        QCOMPARE(co.scalar(QStringLiteral("SELECT Estado FROM BancosCorrelativosNumeros WHERE Numero = 102")),
                 QStringLiteral("D"));
        QCOMPARE(co.scalar(QStringLiteral("SELECT Estado FROM BancosCorrelativosNumeros WHERE Numero = 100")),
                 QStringLiteral("R"));
        QCOMPARE(RunCommand(catalog(QStringLiteral("14"), 1)).at(0, QStringLiteral("Corre")).toInt(), 102);
        QCOMPARE(RunCommand(catalog(QStringLiteral("14"), 1)).at(0, QStringLiteral("Corre")).toInt(), 103);
        RowSet none = RunCommand(catalog(QStringLiteral("14"), 1));
        QCOMPARE(err(none), QStringLiteral("La serie de cheques ya no tiene numeros disponibles."));
        QCOMPARE(err(RunCommand(catalog(QStringLiteral("14"), 2))),
                 QStringLiteral("La serie de cheques ya no tiene numeros disponibles."));
        QCOMPARE(err(RunCommand(catalog(QStringLiteral("14"), 3))),
                 QStringLiteral("Debe seleccionar una serie de cheques activa."));
        QCOMPARE(err(RunCommand(catalog(QStringLiteral("14"), 99))),
                 QStringLiteral("Debe seleccionar una serie de cheques activa."));
        // Giving back with nothing drawn changes nothing.
        test::TestCompany other;
        fixture(other);
        RunCommand(catalog(QStringLiteral("15"), 1));
        QCOMPARE(other.scalar(QStringLiteral("SELECT count(*) FROM BancosCorrelativosNumeros")), QStringLiteral("0"));
    }

    // Two copies of the program draw from one series; the one whose cheque is
    // refused gives back its own number, never the other's.
    void aGiveBackFreesTheCallersOwnNumber()
    {
        test::TestCompany co;
        fixture(co);
        QCOMPARE(drawn(RunCommand(catalog(QStringLiteral("14"), 1))), 100);
        OtherCopy b(co.dbPath(), 1);
        QVERIFY(b.started());
        QCOMPARE(b.ask("14"), QStringLiteral("102"));
        // This copy's cheque is refused, and its number goes back.
        const RowSet refused = RunCommand(ExecText::proc(QStringLiteral("zebSetPagosCxP"))
                                              .opt(QStringLiteral("06"))
                                              .num(QStringLiteral("NumChe"), 100)
                                              .text(QStringLiteral("Fecha"), QStringLiteral("10-May-2024"))
                                              .text(QStringLiteral("IdOrigen"), QStringLiteral("P"))
                                              .text(QStringLiteral("IdTipo"), QStringLiteral("D"))
                                              .num(QStringLiteral("IdTabla"), 999)
                                              .text(QStringLiteral("IdUsuario"), QStringLiteral("ana"))
                                              .num(QStringLiteral("Valor"), 10));
        QVERIFY(!err(refused).isEmpty());
        RunCommand(catalog(QStringLiteral("15"), 1));
        QCOMPARE(numbersHeld(co), QStringLiteral("100D,102R"));
        // A second give-back has nothing of this copy's left to free.
        RunCommand(catalog(QStringLiteral("15"), 1));
        QCOMPARE(numbersHeld(co), QStringLiteral("100D,102R"));
        // The number given back is drawn again; the other copy's stays its own.
        QCOMPARE(drawn(RunCommand(catalog(QStringLiteral("14"), 1))), 100);
        QCOMPARE(drawn(RunCommand(catalog(QStringLiteral("14"), 1))), 103);
        QCOMPARE(err(RunCommand(catalog(QStringLiteral("14"), 1))),
                 QStringLiteral("La serie de cheques ya no tiene numeros disponibles."));
        // The other copy gives back its own.
        QCOMPARE(b.ask("15"), QStringLiteral("ok"));
        QCOMPARE(numbersHeld(co), QStringLiteral("100R,102D,103R"));
        QCOMPARE(drawn(RunCommand(catalog(QStringLiteral("14"), 1))), 102);
    }

    // A number held by a copy that is gone (broken off, or closed without
    // issuing its cheque) is the next one drawn: the cheque book skips none.
    void aNumberLeftByACopyThatIsGoneIsDrawnAgain_data()
    {
        QTest::addColumn<bool>("crash");
        QTest::newRow("killed") << true;
        QTest::newRow("closed") << false;
    }
    void aNumberLeftByACopyThatIsGoneIsDrawnAgain()
    {
        QFETCH(bool, crash);
        test::TestCompany co;
        fixture(co);
        {
            OtherCopy b(co.dbPath(), 1);
            QVERIFY(b.started());
            QCOMPARE(b.ask("14"), QStringLiteral("100"));
            // While it runs its number stays its own.
            QCOMPARE(drawn(RunCommand(catalog(QStringLiteral("14"), 1))), 102);
            QCOMPARE(numbersHeld(co), QStringLiteral("100R,102R"));
            if (crash) {
                b.kill();
            } else {
                b.close();
                QCOMPARE(b.exitCode(), 0);
            }
        }
        QCOMPARE(drawn(RunCommand(catalog(QStringLiteral("14"), 1))), 100);
        QCOMPARE(numbersHeld(co), QStringLiteral("100R,102R"));
        QCOMPARE(drawn(RunCommand(catalog(QStringLiteral("14"), 1))), 103);
        // This copy's own numbers are never taken for a gone copy's.
        QCOMPARE(err(RunCommand(catalog(QStringLiteral("14"), 1))),
                 QStringLiteral("La serie de cheques ya no tiene numeros disponibles."));
    }

    // The folder of the copies' marks beside the company file, and each mark,
    // give the access the company file gives: whoever may write the file may
    // draw numbers. A folder made by an older program is given it too.
    void theSessionsFolderTakesTheFilesAccess_data()
    {
        QTest::addColumn<int>("fileMode");
        QTest::addColumn<bool>("folderBefore");
        QTest::addColumn<int>("folderMode");
        QTest::addColumn<int>("markMode");
        QTest::newRow("owner only") << 0600 << false << 0700 << 0600;
        QTest::newRow("group writes") << 0660 << false << 02770 << 0660;
        QTest::newRow("group reads") << 0640 << false << 02750 << 0640;
        QTest::newRow("everyone writes") << 0666 << false << 02777 << 0666;
        QTest::newRow("folder of an older program") << 0660 << true << 02770 << 0660;
    }
    void theSessionsFolderTakesTheFilesAccess()
    {
        QFETCH(int, fileMode);
        QFETCH(bool, folderBefore);
        QFETCH(int, folderMode);
        QFETCH(int, markMode);
        test::TestCompany co;
        fixture(co);
        const QString folder = co.dbPath() + QStringLiteral("-sesiones");
        if (folderBefore) QCOMPARE(::mkdir(QFile::encodeName(folder).constData(), 0700), 0);
        QCOMPARE(::chmod(QFile::encodeName(co.dbPath()).constData(), mode_t(fileMode)), 0);
        QCOMPARE(drawn(RunCommand(catalog(QStringLiteral("14"), 1))), 100);
        struct stat st {}, file {};
        QCOMPARE(::stat(QFile::encodeName(folder).constData(), &st), 0);
        QCOMPARE(::stat(QFile::encodeName(co.dbPath()).constData(), &file), 0);
        QCOMPARE(int(st.st_mode & 07777), folderMode);
        if (folderMode & 070) QCOMPARE(st.st_gid, file.st_gid);
        const QStringList marks = QDir(folder).entryList(QDir::Files);
        QCOMPARE(marks.size(), 1);
        QCOMPARE(::stat(QFile::encodeName(QDir(folder).filePath(marks.constFirst())).constData(), &st), 0);
        QCOMPARE(int(st.st_mode & 07777), markMode);
    }

    // Another user of the system who may write the company file (its group)
    // draws cheque numbers beside this copy, and what it drew is free again
    // once it is closed.
    void anotherUserOfTheFileDrawsNumbers()
    {
        if (::geteuid() != 0) QSKIP("only the administrator can run a copy as another user");
        const group* users = ::getgrnam("users");
        const gid_t shared = users ? users->gr_gid : 100;
        const uid_t other = 65534;
        test::TestCompany co;
        fixture(co);
        // The company's folder and file are the group's to write, as the
        // administrator shares them.
        QCOMPARE(::chown(QFile::encodeName(co.dir()).constData(), 0, shared), 0);
        QCOMPARE(::chmod(QFile::encodeName(co.dir()).constData(), 0770), 0);
        QCOMPARE(::chown(QFile::encodeName(co.dbPath()).constData(), 0, shared), 0);
        QCOMPARE(::chmod(QFile::encodeName(co.dbPath()).constData(), 0660), 0);
        // Log and index made again after the file's access is given.
        CloseConnection();
        companydb::pool().release(co.dbPath());
        QCOMPARE(drawn(RunCommand(catalog(QStringLiteral("14"), 1))), 100);
        {
            OtherCopy b(co.dbPath(), 1, other, shared);
            QVERIFY2(b.error().isEmpty(), qPrintable(b.error()));
            QVERIFY(b.started());
            QCOMPARE(b.ask("14"), QStringLiteral("102"));
            QCOMPARE(numbersHeld(co), QStringLiteral("100R,102R"));
            b.close();
            QCOMPARE(b.exitCode(), 0);
        }
        QCOMPARE(drawn(RunCommand(catalog(QStringLiteral("14"), 1))), 102);
    }

    // A series whose last numbers were left by a copy that is gone is still
    // offered, and gives them back.
    void aSeriesWithNumbersLeftBehindIsStillOffered()
    {
        test::TestCompany co;
        fixture(co);
        co.sql(QStringLiteral("UPDATE BancosCorrelativos SET Siguiente = 103 WHERE IdTabla = 1"));
        {
            OtherCopy b(co.dbPath(), 1);
            QVERIFY(b.started());
            QCOMPARE(b.ask("14"), QStringLiteral("103"));
            b.kill();
        }
        QCOMPARE(column(RunCommand(catalog(QStringLiteral("07"), 1)), QStringLiteral("Descripcion")),
                 QStringList{"SERIE A"});
        QCOMPARE(drawn(RunCommand(catalog(QStringLiteral("14"), 1))), 103);
    }

    // A cheque number is unique per account and kind of transaction.
    void movementNumbersAreUniquePerAccount()
    {
        test::TestCompany co;
        fixture(co);
        const QString insert = QStringLiteral(
            "INSERT INTO BancosMovimientos (IdBancoCuenta, IdTipoTransaccion, Numero, IdInterno, Fecha, IdMoneda, Valor,"
            " IdUsuarioAplica, FechaAplica) VALUES (%1, %2, '101', 2, '2024-05-03', 'Q', 5, 'ana', '2024-05-03')");
        bool refused = false;
        try {
            co.sql(insert.arg(1).arg(1));
        } catch (const std::exception&) {
            refused = true;
        }
        QVERIFY(refused);
        co.sql(insert.arg(3).arg(1));
        co.sql(insert.arg(1).arg(2));
        QCOMPARE(co.scalar(QStringLiteral("SELECT count(*) FROM BancosMovimientos WHERE Numero = '101'")),
                 QStringLiteral("3"));
    }

    void demoCompanyHasBanks()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("demo.db"));
        companydb::CompanyDb::create(path, true);
        auto db = companydb::CompanyDb::open(path);
        companydb::Params p;
        p.set(QStringLiteral("Opcion"), Value::text(QStringLiteral("D")));
        p.set(QStringLiteral("IdMoneda"), Value::text(QStringLiteral("US$")));
        QVERIFY(db->call(QStringLiteral("zebGetBancos"), p).size() >= 2);
        companydb::Params s;
        s.set(QStringLiteral("Opcion"), Value::text(QStringLiteral("11")));
        QVERIFY(db->call(QStringLiteral("zebGetBancosCatalogo"), s).size() >= 4);
        RowSet formats = db->run(QStringLiteral("SELECT count(DISTINCT IdFormato) FROM BancosCorrelativos"), {});
        QVERIFY(formats.at(0, 0).toInt() >= 4);
        // Each issued movement's entry is balanced.
        RowSet unbalanced = db->run(QStringLiteral(
            "SELECT m.IdMovBanco FROM BancosMovimientos m JOIN ContaDiarioDet l ON l.IdDiario = m.IdDiario "
            "GROUP BY m.IdMovBanco HAVING round(sum(l.Debe) - sum(l.Haber), 2) <> 0"), {});
        QCOMPARE(unbalanced.size(), 0);
        companydb::Params v;
        v.set(QStringLiteral("Opcion"), Value::text(QStringLiteral("14")));
        v.set(QStringLiteral("IdTabla"), Value::number(1));
        RowSet voucher = db->call(QStringLiteral("zebGetBancosMovimientos"), v);
        QCOMPARE(voucher.size(), 2);
        QCOMPARE(voucher.at(0, QStringLiteral("IdCuentaDebe")).toString(), QStringLiteral("210101001"));
        QCOMPARE(voucher.at(1, QStringLiteral("IdCuentaHaber")).toString(), QStringLiteral("110102001"));
        // Payments wait on every tab of the emission screen.
        for (const char* form : {"B", "T", "R", "M"}) {
            companydb::Params w;
            w.set(QStringLiteral("Opcion"), Value::text(QStringLiteral("07")));
            w.set(QStringLiteral("IdBancoCuenta"), Value::number(1));
            w.set(QStringLiteral("TpConta"), Value::text(QString::fromLatin1(form)));
            QVERIFY2(db->call(QStringLiteral("zebGetPagosSolicitudes"), w).size() >= 1, form);
        }
        // Issuing one of them posts its entry and pays its document.
        companydb::Params issue;
        issue.set(QStringLiteral("Opcion"), Value::text(QStringLiteral("07")));
        issue.set(QStringLiteral("NumChe"), Value::number(55501));
        issue.set(QStringLiteral("IdOrigen"), Value::text(QStringLiteral("P")));
        issue.set(QStringLiteral("IdTipo"), Value::text(QStringLiteral("G")));
        issue.set(QStringLiteral("IdTabla"), Value::number(66));
        issue.set(QStringLiteral("IdUsuario"), Value::text(QStringLiteral("demo")));
        issue.set(QStringLiteral("Parametro"), Value::text(QStringLiteral("TransferenciaR")));
        issue.set(QStringLiteral("Valor"), Value::number(3250.5));
        QCOMPARE(db->call(QStringLiteral("zebSetPagosCxP"), issue).at(0, 0).toString(), QString());
        QCOMPARE(db->run(QStringLiteral("SELECT sum(Saldo) FROM PagosCxPEnc WHERE IdCxP IN (664, 665)"), {}).at(0, 0).toDouble(),
                 0.0);
    }
};

int main(int argc, char** argv)
{
    if (argc == 4 && qstrcmp(argv[1], kOtherProgram) == 0) {
        QCoreApplication app(argc, argv);
        return otherProgram(QString::fromLocal8Bit(argv[2]), QString::fromLocal8Bit(argv[3]).toDouble());
    }
    qputenv("QT_QPA_PLATFORM", "offscreen");
    kelo::KeloApplication app(argc, argv);
    app.setAttribute(Qt::AA_Use96Dpi, true);
    TestBankProcedures tc;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&tc, argc, argv);
}

#include "test_bank_procedures.moc"
