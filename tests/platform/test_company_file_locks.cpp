#include "support/TestCompany.h"
#include "support/TestMain.h"
#include "platform/excel/Workbook.h"
#include "platform/reporting/ReportDocument.h"
#include "platform/reporting/ReportPreview.h"
#include "reports/ReportExport.h"
#include <QAbstractButton>
#include <QAbstractItemView>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QLineEdit>
#include <QPointer>
#include <QPrintDialog>
#include <QProcess>
#include <QTimer>
#include <cstdio>
#include <cstdlib>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace kelo;

namespace {

// Started again as "another program" (another copy of kelo, sqlite3): opens
// the company file, reads one value, prints it and closes the file. SQLite
// removes the log and index files when it closes the last connection it sees
// on a file: it must always see the program's.
int runAsOtherProgram()
{
    const char* db = std::getenv("KELO_OTHER_PROGRAM_DB");
    if (!db) return 0;
    sqlite3* h = nullptr;
    if (sqlite3_open_v2(db, &h, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) std::_Exit(2);
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(h, std::getenv("KELO_OTHER_PROGRAM_SQL"), -1, &st, nullptr) != SQLITE_OK) std::_Exit(3);
    if (sqlite3_step(st) == SQLITE_ROW) std::printf("%s", reinterpret_cast<const char*>(sqlite3_column_text(st, 0)));
    sqlite3_finalize(st);
    sqlite3_close(h);
    std::fflush(stdout);
    std::_Exit(0);
}
const int g_otherProgram = runAsOtherProgram();

QString otherProgram(const QString& db, const QString& sql)
{
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("KELO_OTHER_PROGRAM_DB"), db);
    env.insert(QStringLiteral("KELO_OTHER_PROGRAM_SQL"), sql);
    p.setProcessEnvironment(env);
    p.start(QCoreApplication::applicationFilePath(), {});
    if (!p.waitForFinished(30000) || p.exitCode() != 0) return QStringLiteral("<failed>");
    return QString::fromUtf8(p.readAllStandardOutput());
}

// The locks this process holds on a file, from /proc/locks.
int locksHeldOn(const QString& path)
{
    struct stat st {};
    if (::stat(QFile::encodeName(path).constData(), &st) != 0) return -1;
    QFile f(QStringLiteral("/proc/locks"));
    if (!f.open(QIODevice::ReadOnly)) return -1;
    const QString pid = QString::number(::getpid());
    const QString inode = QString::number(st.st_ino);
    int n = 0;
    for (const QByteArray& line : f.readAll().split('\n')) {
        const QStringList w = QString::fromLatin1(line).simplified().split(QLatin1Char(' '));
        if (w.size() < 6 || w.at(1) == QLatin1String("->")) continue;
        if (w.at(4) == pid && w.at(5).section(QLatin1Char(':'), 2) == inode) ++n;
    }
    return n;
}

ReportDocument onePage()
{
    ReportDocument doc;
    doc.title = QStringLiteral("Reporte");
    ReportPage page{QSizeF(12240, 15840), {}};
    ReportItem text;
    text.setRect(QRectF(720, 720, 6000, 270));
    text.text = QStringLiteral("Total a pagar Q 1,234.56");
    text.setFont(ReportFont{QStringLiteral("Arial"), 10});
    page.items.push_back(text);
    doc.pages.push_back(page);
    return doc;
}

// Answers the program's real file and print dialogs as a user does: the
// dialog shows the company's folder, every file in it is listed and drawn,
// the output file is chosen there and the dialog is accepted.
class DialogUser : public QObject {
public:
    DialogUser(const QString& folder, const QString& target) : m_folder(folder), m_target(target)
    {
        m_timer.setInterval(10);
        connect(&m_timer, &QTimer::timeout, this, &DialogUser::tick);
        m_timer.start();
    }
    int fileDialogs = 0;
    int printDialogs = 0;

private:
    void tick()
    {
        QWidget* w = QApplication::activeModalWidget();
        if (auto* files = qobject_cast<QFileDialog*>(w)) answer(files);
        else if (auto* print = qobject_cast<QPrintDialog*>(w)) answer(print);
    }

    void answer(QFileDialog* dialog)
    {
        if (QDir(dialog->directory()).canonicalPath() != QDir(m_folder).canonicalPath()) dialog->setDirectory(m_folder);
        auto* model = dialog->findChild<QFileSystemModel*>();
        if (!model) return;
        // Every file counts, whatever the type filter shows.
        model->setNameFilterDisables(true);
        const QModelIndex folder = model->index(m_folder);
        const int inFolder = QDir(m_folder).entryList(QDir::Files | QDir::Hidden).size();
        if (model->rowCount(folder) < inFolder) return;   // still being listed
        // What the list asks to draw each row.
        for (int r = 0; r < model->rowCount(folder); ++r) {
            const QModelIndex row = model->index(r, 0, folder);
            model->data(row, Qt::DecorationRole);
            model->type(row);
        }
        ++fileDialogs;
        // The name typed in the name box.
        if (auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))) name->setText(m_target);
        static_cast<QDialog*>(dialog)->accept();
    }

    void answer(QPrintDialog* dialog)
    {
        auto* printers = dialog->findChild<QComboBox*>(QStringLiteral("printers"));
        auto* field = dialog->findChild<QLineEdit*>(QStringLiteral("filename"));
        auto* browse = dialog->findChild<QAbstractButton*>(QStringLiteral("fileBrowser"));
        if (!printers || !field || !browse) return;
        if (!m_browsed) {
            m_browsed = true;
            ++printDialogs;
            printers->setCurrentIndex(printers->count() - 1);   // "Print to File (PDF)"
            // The file dialog opens over it; clicked from an event of its
            // own, so that this timer answers the file dialog too.
            QTimer::singleShot(0, browse, &QAbstractButton::click);
            return;
        }
        if (!field->text().endsWith(m_target)) return;
        dialog->accept();
    }

    QTimer m_timer;
    QString m_folder;
    QString m_target;
    bool m_browsed = false;
};

} // namespace

class TestCompanyFileLocks : public QObject {
    Q_OBJECT

    std::unique_ptr<test::TestCompany> co;
    QString previousFolder;
    QByteArray previousHome;

private slots:
    void init()
    {
        co = std::make_unique<test::TestCompany>();
        co->sql(QStringLiteral("CREATE TABLE Marcas (Texto TEXT)"));
        // The dialogs start in the folder of the company file.
        previousFolder = QDir::currentPath();
        previousHome = qgetenv("HOME");
        QDir::setCurrent(co->dir());
        qputenv("HOME", co->dir().toUtf8());
    }

    void cleanup()
    {
        QDir::setCurrent(previousFolder);
        qputenv("HOME", previousHome);
        co.reset();
    }

    // Whatever dialog shows the company's folder, the program keeps its locks
    // on the company file, and work saved after it is in the file for every
    // other program, even after another program opened and closed it.
    void dialogsInTheCompanyFolder_data()
    {
        QTest::addColumn<QString>("dialog");
        QTest::addColumn<QString>("target");
        QTest::newRow("print to a file") << QStringLiteral("print") << QStringLiteral("impreso.pdf");
        QTest::newRow("save as PDF") << QStringLiteral("pdf") << QStringLiteral("guardado.pdf");
        QTest::newRow("workbook of the preview") << QStringLiteral("excel") << QStringLiteral("libro.xlsx");
        QTest::newRow("report export") << QStringLiteral("export") << QStringLiteral("exportado.xlsx");
    }

    void dialogsInTheCompanyFolder()
    {
        QFETCH(QString, dialog);
        QFETCH(QString, target);
        co->sql(QStringLiteral("INSERT INTO Marcas VALUES ('ANTES')"));
        const int before = locksHeldOn(co->dbPath());
        QVERIFY2(before > 0, "the program holds no lock on its company file");

        QPointer<ReportPreview> preview = ReportPreview::open(onePage(), QStringLiteral("Reporte"));
        QVERIFY(preview);
        DialogUser user(co->dir(), target);
        bool done = false;
        if (dialog == QLatin1String("print")) done = preview->print();
        else if (dialog == QLatin1String("pdf")) done = preview->saveAsPdf();
        else if (dialog == QLatin1String("excel")) done = preview->exportToExcel();
        else {
            const std::optional<QString> path = chooseWorkbookFile(QStringLiteral("Exportar"), target);
            Workbook wb;
            wb.setText(0, 0, QStringLiteral("Proveedor"));
            done = path && saveReportWorkbook(wb, *path);
        }
        QVERIFY(done);
        QCOMPARE(user.fileDialogs, 1);
        if (dialog == QLatin1String("print")) QCOMPARE(user.printDialogs, 1);
        QVERIFY(QFile::exists(QDir(co->dir()).filePath(target)));
        delete preview;

        QCOMPARE(locksHeldOn(co->dbPath()), before);
        // Another program opens and closes the file; what is saved afterwards is kept.
        QCOMPARE(otherProgram(co->dbPath(), QStringLiteral("SELECT count(*) FROM Marcas")), QStringLiteral("1"));
        co->sql(QStringLiteral("INSERT INTO Marcas VALUES ('DESPUES')"));
        QCOMPARE(otherProgram(co->dbPath(), QStringLiteral("SELECT group_concat(Texto) FROM Marcas")),
                 QStringLiteral("ANTES,DESPUES"));
        QVERIFY(QFile::exists(co->dbPath() + QStringLiteral("-wal")));
    }

    // The save dialog does not offer the company file or its logs.
    void companyFilesAreNotListed()
    {
        co->sql(QStringLiteral("INSERT INTO Marcas VALUES ('ANTES')"));
        QFile(QDir(co->dir()).filePath(QStringLiteral("otro.pdf"))).open(QIODevice::WriteOnly);
        QStringList listed;
        QTimer driver;
        driver.setInterval(10);
        connect(&driver, &QTimer::timeout, this, [&] {
            auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
            if (!dialog) return;
            auto* model = dialog->findChild<QFileSystemModel*>();
            const QModelIndex folder = model->index(co->dir());
            model->setNameFilterDisables(true);
            if (model->rowCount(folder) < QDir(co->dir()).entryList(QDir::Files).size()) return;
            auto* view = dialog->findChild<QAbstractItemView*>(QStringLiteral("listView"));
            QAbstractItemModel* shown = view->model();
            const QModelIndex root = view->rootIndex();
            for (int r = 0; r < shown->rowCount(root); ++r) listed << shown->index(r, 0, root).data().toString();
            dialog->reject();
        });
        driver.start();
        UserDialogs::SaveRequest r;
        r.title = QStringLiteral("Guardar");
        r.fileName = QStringLiteral("nuevo.pdf");
        r.initDir = co->dir();
        QVERIFY(!UserDialogs::current().saveFile(r));
        QVERIFY2(listed.contains(QStringLiteral("otro.pdf")), qPrintable(listed.join(u',')));
        for (const QString& name : listed) QVERIFY2(!name.startsWith(QStringLiteral("company.db")), qPrintable(name));
        QVERIFY(locksHeldOn(co->dbPath()) > 0);
    }
};

KELO_TEST_MAIN(TestCompanyFileLocks)
#include "test_company_file_locks.moc"
