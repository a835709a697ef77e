/*
 * Checks that OpenReport runs a layout's query on the logged-in company's connection and shows a
 * preview filled from the result, or shows one error dialog and no preview when the read fails. A
 * local layout puts the company name and the user in the page header, optionally a picture, and
 * one detail line per parameter row. The parametrized test seeds two rows, logs in and sets the
 * company name. It then checks the preview's title, the connection and rendered query the layout
 * recorded, and the texts placed in the document.
 */
#include "support/TestCompany.h"
#include "support/TestMain.h"
#include "support/Screen.h"
#include "platform/reporting/ReportLayout.h"
#include "platform/reporting/ReportPreview.h"
#include "shell/shared/ExecText.h"
#include "shell/shared/LoginState.h"
#include "shell/shared/ReportOpener.h"
#include <QPointer>

using namespace kelo;

namespace {

// A layout with the company name and the user in its header, without a logo,
// and one line per parameter.
class Parametros : public ReportLayout {
public:
    // The header control names are the ones the test later looks up in the rendered document; with
    // withLogo false no picture control exists, so looking up the picture name gives null.
    explicit Parametros(bool withLogo)
    {
        caption = QStringLiteral("Parametros");
        ReportSection& ph = pageHeader();
        if (withLogo) ph.addPicture(QStringLiteral("LogCorp"), 0, 0, 1000, 1000);
        ph.addLabel(QStringLiteral("NomCorp"), 1000, 0, 6000, 300, QString());
        ph.addLabel(QStringLiteral("lUsuario"), 7000, 0, 2000, 300, QString());
        detail().addField(QStringLiteral("Parametro"), 0, 0, 3000, 240, QStringLiteral("Parametro"));
        detail().addField(QStringLiteral("Valor"), 3000, 0, 3000, 240, QStringLiteral("Valor"));
    }
};

ExecText parametrosQuery()
{
    return ExecText::sql(QStringLiteral("SELECT Parametro, Valor FROM Parametros ORDER BY Parametro"));
}

} // namespace

class TestReportOpener : public QObject {
    Q_OBJECT
private slots:
    void opensOnWhatTheServerAnswers_data()
    {
        QTest::addColumn<bool>("withLogo");
        QTest::newRow("with logo") << true;
        QTest::newRow("without logo") << false;
    }

    void opensOnWhatTheServerAnswers()
    {
        QFETCH(bool, withLogo);
        test::TestCompany co;
        // The rows go in as FEL then Contabiliza; the query's ORDER BY yields Contabiliza first,
        // which is the order checked on both detail fields.
        co.sql(QStringLiteral("INSERT INTO Parametros (Parametro, Valor) VALUES ('FEL', 'S'), ('Contabiliza', 'N');"));
        co.loginAs(QStringLiteral("ana"));
        ls().CompanyName = QStringLiteral("COMERCIAL KELO, S.A.");
        test::Screens screens;
        auto layout = std::make_shared<Parametros>(withLogo);
        QPointer<ReportPreview> preview = OpenReport(layout, parametrosQuery());
        QVERIFY(preview);
        QVERIFY(preview->isVisible());
        QVERIFY(screens.dialogs.shown.isEmpty());
        QCOMPARE(preview->windowTitle(), QStringLiteral("Parametros"));
        QCOMPARE(layout->dcRepo.connectionString, co.connectionString());
        QCOMPARE(layout->dcRepo.source, parametrosQuery().render());
        const ReportDocument& doc = preview->document();
        QCOMPARE(doc.textsOf(QStringLiteral("Parametro")), (QStringList{"Contabiliza", "FEL"}));
        QCOMPARE(doc.textsOf(QStringLiteral("Valor")), (QStringList{"N", "S"}));
        QCOMPARE(doc.first(QStringLiteral("NomCorp"))->text, QStringLiteral("COMERCIAL KELO, S.A."));
        QCOMPARE(doc.first(QStringLiteral("lUsuario"))->text, QStringLiteral("ana"));
        QCOMPARE(bool(doc.first(QStringLiteral("LogCorp"))), withLogo);
    }

    void aFailingReadOpensNothing()
    {
        test::TestCompany co;
        test::Screens screens;
        // Points the connection at another file name in the company folder instead of the seeded
        // database, so the read fails; the test then expects exactly one dialog titled Error and
        // no preview shown.
        ls().ConnectionString = co.connectionString().replace(co.dbPath(), co.dir() + QStringLiteral("/no.db"));
        QPointer<ReportPreview> preview = OpenReport(std::make_shared<Parametros>(true), parametrosQuery());
        QVERIFY(!preview);
        QCOMPARE(screens.dialogs.shown.size(), 1);
        QCOMPARE(screens.dialogs.lastTitle(), QStringLiteral("Error"));
        QCOMPARE(test::shownCount<ReportPreview>(), 0);
    }
};

KELO_TEST_MAIN(TestReportOpener)
#include "test_report_opener.moc"
