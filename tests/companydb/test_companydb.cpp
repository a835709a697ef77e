#include "support/TestCompany.h"
#include "support/TestMain.h"
#include "companydb/CompanyDb.h"
#include "shell/shared/DataAccess.h"

using namespace kelo;

class TestCompanyDb : public QObject {
    Q_OBJECT
private slots:
    void correlativeCountsUp()
    {
        test::TestCompany co;
        QCOMPARE(GetCorrelative("GRPAG"), 1);
        QCOMPARE(GetCorrelative("GRPAG"), 2);
        QCOMPARE(GetCorrelative("OTRA"), 1);
    }
    void unknownProcedureIsADbError()
    {
        test::TestCompany co;
        OpenConnection();
        QVERIFY_THROWS_EXCEPTION(DbError, Exec(ExecText::proc("zebNoExiste").opt("01")));
        CloseConnection();
    }

    // Every handler file registers itself: each of its options is answered,
    // and by its handler, since no procedure file has a block for it.
    void everyHandlerFileAnswersItsOptions_data()
    {
        QTest::addColumn<QString>("procedure");
        QTest::addColumn<QStringList>("options");
        QTest::newRow("adjustments: cancel") << "zebGetPagosCxP" << QStringList{"20"};
        QTest::newRow("adjustments: transfer, credit notes")
            << "zebSetPagosCxP" << QStringList{"12", "16", "17", "21"};
        QTest::newRow("advances: validation") << "zebGetPagosSolicitudes" << QStringList{"05", "06"};
        QTest::newRow("advances: payment data") << "zebSetPagosSolicitudes" << QStringList{"06", "07"};
        QTest::newRow("banks: cheque numbers") << "zebGetBancosCatalogo" << QStringList{"14", "15"};
        QTest::newRow("customs") << "zebSetPagosImpuestos" << QStringList{"01", "02", "03", "04", "05", "06"};
        QTest::newRow("documents") << "zebSetPagosCxP" << QStringList{"09", "10", "15", "18"};
        QTest::newRow("electronic invoices") << "zebGetFelV2" << QStringList{QString()};
        QTest::newRow("emission: issue, release") << "zebSetPagosCxP" << QStringList{"06", "07", "08"};
        QTest::newRow("emission: waiting list") << "zebGetPagosSolicitudes" << QStringList{"07"};
        QTest::newRow("liquidation documents") << "zebSetPagosCxL" << QStringList{"01", "02", "03", "05"};
        QTest::newRow("liquidations") << "zebSetPagosCxP" << QStringList{"22", "23", "24", "25"};
        QTest::newRow("receipts") << "zebSetPagosContrasenas" << QStringList{"01", "02", "06", "07", "09", "10"};
        QTest::newRow("payment requests")
            << "zebSetPagosSolicitudes" << QStringList{"03", "04", "05", "08", "09", "10", "11", "12"};
        QTest::newRow("payment requests: documents") << "zebSetPagosCxP" << QStringList{"01"};
        QTest::newRow("payment validation") << "zebSetPagosCxP" << QStringList{"02", "03", "04", "05"};
        QTest::newRow("petty cash") << "zebSetPagosCxP" << QStringList{"26"};
        QTest::newRow("reports: statement") << "zebRepPagosCxP" << QStringList{"06"};
        QTest::newRow("shell: login") << "zebGetUsuarios" << QStringList{"03"};
        QTest::newRow("special invoices: save") << "zebSetPagosFacturaEspecial" << QStringList{"01", "02"};
        QTest::newRow("special invoices: cancel") << "zebGetPagosCxP" << QStringList{"30"};
    }
    void everyHandlerFileAnswersItsOptions()
    {
        QFETCH(QString, procedure);
        QFETCH(QStringList, options);
        QVERIFY(companydb::CompanyDb::procedures().contains(procedure, Qt::CaseInsensitive));
        for (const QString& option : options) {
            QVERIFY2(companydb::CompanyDb::answers(procedure, option), qPrintable(procedure + ' ' + option));
            QVERIFY2(companydb::CompanyDb::procedureBlock(procedure, option).isEmpty(), qPrintable(procedure + ' ' + option));
        }
    }
};

KELO_TEST_MAIN(TestCompanyDb)
#include "test_companydb.moc"
