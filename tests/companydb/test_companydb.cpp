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
};

KELO_TEST_MAIN(TestCompanyDb)
#include "test_companydb.moc"
