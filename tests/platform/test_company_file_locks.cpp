#include "support/HeldLocks.h"
#include "support/Screen.h"
#include "support/TestCompany.h"
#include "support/TestMain.h"
#include "companydb/CompanyDb.h"
#include "einvoicing/zJSON.h"
#include "platform/data/CompanyFiles.h"
#include "platform/excel/Workbook.h"
#include "platform/reporting/ReportOutput.h"
#include "platform/reporting/ReportDocument.h"
#include "platform/reporting/ReportPreview.h"
#include "platform/widgets/ComboList.h"
#include "platform/widgets/DatePicker.h"
#include "reports/ReportExport.h"
#include "reports/ReportsFixture.h"
#include "reports/ReportsWindows.h"
#include "reports/frmRep_CxP.h"
#include <QAction>
#include <QAbstractButton>
#include <QAbstractItemView>
#include <QComboBox>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QPrintDialog>
#include <QProcess>
#include <QPushButton>
#include <QToolButton>
#include <QTimer>
#include <cstdio>
#include <cstdlib>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace kelo;
using test::locksHeldOn;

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

// Answers the program's real file and print dialogs and its message boxes as
// a user does: a file dialog shows the company's folder, every file in it is
// listed and drawn, the name is typed and the dialog accepted; a print dialog
// that offers printing to a file is told to print to the name; a question is
// answered with replace (Yes) or not (No), a message is accepted. A dialog
// still open after its answer (a name refused) is cancelled.
class DialogUser : public QObject {
public:
    DialogUser(const QString& folder, const QString& target, bool replace = true)
        : m_folder(folder), m_target(target), m_replace(replace)
    {
        m_timer.setInterval(10);
        connect(&m_timer, &QTimer::timeout, this, &DialogUser::tick);
        m_timer.start();
    }
    int fileDialogs = 0;    // file dialogs given the name
    int filePrinting = 0;   // print dialogs that offered to print to a file
    QStringList messages;   // texts of the message boxes, in order

private:
    void tick()
    {
        QWidget* w = QApplication::activeModalWidget();
        if (!w || w->property("answered").toBool()) return;
        if (auto* box = qobject_cast<QMessageBox*>(w)) answer(box);
        else if (auto* files = qobject_cast<QFileDialog*>(w)) answer(files);
        else if (auto* print = qobject_cast<QPrintDialog*>(w)) answer(print);
    }

    // Accepted from an event of its own, so that a question it asks is answered too.
    static void acceptLater(QDialog* dialog)
    {
        dialog->setProperty("answered", true);
        QTimer::singleShot(0, dialog, [dialog] {
            dialog->setProperty("answered", false);
            dialog->setProperty("given", true);
            dialog->accept();
        });
    }

    void answer(QMessageBox* box)
    {
        messages << box->text();
        QAbstractButton* b = box->button(m_replace ? QMessageBox::Yes : QMessageBox::No);
        if (!b) b = box->button(QMessageBox::Ok);
        if (!b && !box->buttons().isEmpty()) b = box->buttons().constFirst();
        box->setProperty("answered", true);
        if (b) QTimer::singleShot(0, b, &QAbstractButton::click);
    }

    void answer(QFileDialog* dialog)
    {
        if (dialog->property("given").toBool()) {
            dialog->reject();
            return;
        }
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
        acceptLater(dialog);
    }

    void answer(QPrintDialog* dialog)
    {
        auto* printers = dialog->findChild<QComboBox*>(QStringLiteral("printers"));
        auto* field = dialog->findChild<QLineEdit*>(QStringLiteral("filename"));
        int toFile = -1;
        for (int i = 0; printers && i < printers->count(); ++i)
            if (printers->itemText(i).contains(QStringLiteral("PDF"))) toFile = i;
        if (dialog->property("given").toBool() || toFile < 0 || !field) {
            dialog->reject();
            return;
        }
        ++filePrinting;
        printers->setCurrentIndex(toFile);
        field->setText(QDir(m_folder).filePath(m_target));   // typed in "Fichero de salida"
        acceptLater(dialog);
    }

    QTimer m_timer;
    QString m_folder;
    QString m_target;
    bool m_replace;
};

// What the program does with a name typed in folder: print (the print
// dialog), save as PDF or as a workbook from a preview, export a workbook,
// the ageing report's "Excel" tool (on its real screen) or the e-invoicing
// viewer's "Grabar Archivos". True when the file was written.
bool writeThrough(const QString& dialog, const QString& target, const QString& folder)
{
    if (dialog == QLatin1String("ageing")) {
        test::CloseAll closer;
        QPointer<frmRep_CxP> w = test::openWindow<frmRep_CxP>(QStringLiteral("frmRep_CxP"));
        if (!w) return false;
        test::chooseId(w->IdMoneda, QStringLiteral("Q"));
        test::typeInto(w->Fecha, QStringLiteral("30062024"));
        if (!test::click(w, QStringLiteral("cImprimir"))) return false;
        QPointer<ReportPreview> shown = test::shownWindow<ReportPreview>();
        auto* tool = shown ? shown->findChild<QAction*>(QStringLiteral("acToolExcel")) : nullptr;
        if (!tool) return false;
        // Written: a new file under the name (a workbook replaces a file by another).
        const QByteArray path = QFile::encodeName(QDir(folder).filePath(target + QStringLiteral(".xlsx")));
        struct stat before {}, after {};
        const bool existed = ::stat(path.constData(), &before) == 0;
        tool->trigger();
        return ::stat(path.constData(), &after) == 0 && (!existed || after.st_ino != before.st_ino);
    }
    if (dialog == QLatin1String("json")) {
        zJSON::showExchange(QStringLiteral("FESP-FE-1"), QStringLiteral("<xml/>"), QStringLiteral("{\"a\": 1}"),
                            QStringLiteral("{\"resultado\": false}"));
        QPointer<zJSON> viewer = zJSON::instance();
        QTest::mouseClick(viewer->findChild<QPushButton*>(QStringLiteral("cGrabar")), Qt::LeftButton);
        if (viewer) viewer->close();
        const QString chosenFolder = QFileInfo(QDir(folder).filePath(target)).absolutePath();
        return QFile::exists(QDir(chosenFolder).filePath(QStringLiteral("FESP-FE-1.xml")));
    }
    QPointer<ReportPreview> preview = ReportPreview::open(onePage(), QStringLiteral("Reporte"));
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
    delete preview;
    return done;
}

// A small SQLite database of another company or program, holding value.
void makeDatabase(const QString& path, const QString& value)
{
    sqlite3* h = nullptr;
    QCOMPARE(sqlite3_open_v2(QFile::encodeName(path).constData(), &h, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr),
             SQLITE_OK);
    const QByteArray sql = "CREATE TABLE Marcas (Texto TEXT); INSERT INTO Marcas VALUES ('" + value.toUtf8() + "');";
    QCOMPARE(sqlite3_exec(h, sql.constData(), nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(h);
}

// Everything in a folder, sub-folders included, asked of the system only.
QStringList entriesOf(const QString& folder)
{
    QStringList out;
    QDirIterator it(folder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) out << QDir(folder).relativeFilePath(it.next());
    out.sort();
    return out;
}

struct FileId {
    dev_t device = 0;
    ino_t inode = 0;
    bool operator==(const FileId& o) const { return device == o.device && inode == o.inode; }
};

// Asked of the system, without opening the file.
FileId idOf(const QString& path)
{
    struct stat st {};
    if (::stat(QFile::encodeName(path).constData(), &st) != 0) return {};
    return {st.st_dev, st.st_ino};
}

} // namespace

class TestCompanyFileLocks : public QObject {
    Q_OBJECT

    std::unique_ptr<test::TestCompany> co;
    QString previousFolder;
    QByteArray previousHome;
    QTemporaryDir m_config;

private slots:
    void initTestCase()
    {
        registerReportsWindows();
        // The file dialog keeps its own settings under the user's folder,
        // which each test points at the company's folder: they go elsewhere.
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(m_config.path()));
    }

    void init()
    {
        co = std::make_unique<test::TestCompany>();
        co->sql(QStringLiteral("CREATE TABLE Marcas (Texto TEXT)"));
        // What the ageing report shows.
        test::reportsFixture(*co);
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
        ListCompanyFiles({});
        ProtectSettingsFile({});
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
        QTest::newRow("report export") << QStringLiteral("export") << QStringLiteral("exportado");
        QTest::newRow("ageing report's workbook") << QStringLiteral("ageing") << QStringLiteral("antiguedad");
        QTest::newRow("e-invoicing viewer's files") << QStringLiteral("json") << QStringLiteral("archivo");
    }

    void dialogsInTheCompanyFolder()
    {
        QFETCH(QString, dialog);
        QFETCH(QString, target);
        co->sql(QStringLiteral("INSERT INTO Marcas VALUES ('ANTES')"));
        const int before = locksHeldOn(co->dbPath());
        QVERIFY2(before > 0, "the program holds no lock on its company file");

        DialogUser user(co->dir(), target);
        const bool done = writeThrough(dialog, target, co->dir());
        if (dialog == QLatin1String("print")) {
            // The print dialog prints on printers only: files are saved through "Guardar PDF".
            QVERIFY(!done);
            QCOMPARE(user.filePrinting, 0);
            QCOMPARE(user.fileDialogs, 0);
            QVERIFY(!QFile::exists(QDir(co->dir()).filePath(target)));
        } else {
            QVERIFY(done);
            QCOMPARE(user.fileDialogs, 1);
            // The report exports add ".xlsx" to the name typed; the viewer names its files by the document.
            const QString written = dialog == QLatin1String("export") || dialog == QLatin1String("ageing")
                ? target + QStringLiteral(".xlsx")
                : dialog == QLatin1String("json") ? QStringLiteral("FESP-FE-1.xml") : target;
            QVERIFY(QFile::exists(QDir(co->dir()).filePath(written)));
        }

        QCOMPARE(locksHeldOn(co->dbPath()), before);
        // Another program opens and closes the file; what is saved afterwards is kept.
        QCOMPARE(otherProgram(co->dbPath(), QStringLiteral("SELECT count(*) FROM Marcas")), QStringLiteral("1"));
        co->sql(QStringLiteral("INSERT INTO Marcas VALUES ('DESPUES')"));
        QCOMPARE(otherProgram(co->dbPath(), QStringLiteral("SELECT group_concat(Texto) FROM Marcas")),
                 QStringLiteral("ANTES,DESPUES"));
        QVERIFY(QFile::exists(co->dbPath() + QStringLiteral("-wal")));
    }

    // A name typed for a file the program writes that is the company file, one
    // of its logs (made or not yet), a link to it, a file of its sessions
    // folder or a file in a folder named as one of its logs is refused,
    // whatever the answer to a question about replacing it: nothing is made
    // beside the file, the file, its logs and the program's locks stay as
    // they were, and another program that opens and closes the file
    // meanwhile takes nothing away from it.
    void typedCompanyNamesAreRefused_data()
    {
        QTest::addColumn<QString>("dialog");
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("replace");
        const QStringList names{QStringLiteral("company.db"),         QStringLiteral("company.db-wal"),
                                QStringLiteral("company.db-shm"),     QStringLiteral("company.db-journal"),
                                QStringLiteral("enlace.pdf"),         QStringLiteral("copia.pdf"),
                                QStringLiteral("company.db-sesiones/marca.pdf"),
                                QStringLiteral("company.db-journal/x.pdf"),
                                QStringLiteral("company.db-wal/x.pdf"),
                                QStringLiteral("company.db-sesiones/sub/x.pdf"),
                                QStringLiteral("docs/L/../company.db-wal"),
                                QStringLiteral("docs/L/../company.db-shm")};
        for (const char* dialog : {"print", "pdf", "excel", "export", "ageing", "json"})
            for (const QString& name : names)
                for (bool replace : {true, false})
                    QTest::addRow("%s %s %s", dialog, qPrintable(name), replace ? "Si" : "No")
                        << QString::fromLatin1(dialog) << name << replace;
    }

    void typedCompanyNamesAreRefused()
    {
        QFETCH(QString, dialog);
        QFETCH(QString, name);
        QFETCH(bool, replace);
        const QString db = co->dbPath();
        co->sql(QStringLiteral("INSERT INTO Marcas VALUES ('ANTES')"));
        QVERIFY(QDir(co->dir()).mkdir(QStringLiteral("company.db-sesiones")));
        QVERIFY(QFile::link(db, QDir(co->dir()).filePath(QStringLiteral("enlace.pdf"))));
        QCOMPARE(::link(QFile::encodeName(db).constData(),
                        QFile::encodeName(QDir(co->dir()).filePath(QStringLiteral("copia.pdf"))).constData()),
                 0);
        // docs/L leads to a folder inside the company's: "docs/L/.." is the company's folder.
        QVERIFY(QDir(co->dir()).mkpath(QStringLiteral("docs")));
        QVERIFY(QDir(co->dir()).mkpath(QStringLiteral("informes")));
        QVERIFY(QFile::link(QDir(co->dir()).filePath(QStringLiteral("informes")),
                            QDir(co->dir()).filePath(QStringLiteral("docs/L"))));
        const int before = locksHeldOn(db);
        QVERIFY2(before > 0, "the program holds no lock on its company file");
        const FileId file = idOf(db), wal = idOf(db + QStringLiteral("-wal")), shm = idOf(db + QStringLiteral("-shm"));
        QVERIFY(wal.inode != 0 && shm.inode != 0);

        const QStringList entries = entriesOf(co->dir());
        DialogUser user(co->dir(), name, replace);
        QVERIFY(!writeThrough(dialog, name, co->dir()));
        QCOMPARE(entriesOf(co->dir()), entries);
        QCOMPARE(user.filePrinting, 0);
        if (dialog != QLatin1String("print")) {
            QVERIFY(!user.messages.isEmpty());
            QVERIFY2(user.messages.constFirst().contains(QStringLiteral("base de datos de la empresa: elija otro nombre")),
                     qPrintable(user.messages.join(u'|')));
        }
        QVERIFY(!QFile::exists(QDir(co->dir()).filePath(QStringLiteral("company.db-sesiones/marca.pdf"))));
        QVERIFY(!QFile::exists(db + QStringLiteral("-journal")));
        QVERIFY(idOf(db) == file);
        QVERIFY(idOf(db + QStringLiteral("-wal")) == wal);
        QVERIFY(idOf(db + QStringLiteral("-shm")) == shm);
        QCOMPARE(locksHeldOn(db), before);

        // Another program opens and closes the file in between, as it does when it ends.
        QCOMPARE(otherProgram(db, QStringLiteral("SELECT group_concat(Texto) FROM Marcas")), QStringLiteral("ANTES"));
        QVERIFY(QFile::exists(db + QStringLiteral("-wal")));
        co->sql(QStringLiteral("INSERT INTO Marcas VALUES ('DESPUES')"));
        QCOMPARE(otherProgram(db, QStringLiteral("SELECT group_concat(Texto) FROM Marcas")),
                 QStringLiteral("ANTES,DESPUES"));
    }

    // The one check every file the program writes goes through: the company
    // file by any name that leads to it, its logs made or not, its sessions
    // folder, any folder below one of them; the same for another company of
    // the list and for any other SQLite database; any other name is written.
    void namesOfTheCompanyFiles_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("refusal");
        const QString whole = QStringLiteral("es la base de datos de la empresa");
        const QString companion = QStringLiteral("es parte de la base de datos de la empresa");
        QTest::newRow("the file") << QStringLiteral("company.db") << whole;
        QTest::newRow("another spelling") << QStringLiteral("./sub/../company.db") << whole;
        QTest::newRow("other case") << QStringLiteral("COMPANY.DB") << whole;
        QTest::newRow("through a linked folder") << QStringLiteral("carpeta/company.db") << whole;
        QTest::newRow("log not made yet through a linked folder") << QStringLiteral("carpeta/company.db-journal") << companion;
        QTest::newRow("write-ahead log") << QStringLiteral("company.db-wal") << companion;
        QTest::newRow("index") << QStringLiteral("company.db-shm") << companion;
        QTest::newRow("rollback journal") << QStringLiteral("company.db-journal") << companion;
        QTest::newRow("sessions folder") << QStringLiteral("company.db-sesiones") << companion;
        QTest::newRow("in the sessions folder") << QStringLiteral("company.db-sesiones/x.pdf") << companion;
        QTest::newRow("link") << QStringLiteral("enlace.pdf") << whole;
        QTest::newRow("link to a log not made yet") << QStringLiteral("enlace-diario") << companion;
        QTest::newRow("hard link") << QStringLiteral("copia.pdf") << whole;
        QTest::newRow("a PDF beside it") << QStringLiteral("company.db.pdf") << QString();
        QTest::newRow("another database") << QStringLiteral("otra.db") << QString();
        QTest::newRow("a longer name") << QStringLiteral("company.db-walx") << QString();
        QTest::newRow("same name elsewhere") << QStringLiteral("sub/company.db") << QString();
        QTest::newRow("through the rollback journal") << QStringLiteral("company.db-journal/x.pdf") << companion;
        QTest::newRow("through the write-ahead log") << QStringLiteral("company.db-wal/x.pdf") << companion;
        QTest::newRow("through the index") << QStringLiteral("company.db-shm/x.pdf") << companion;
        QTest::newRow("deep in the sessions folder") << QStringLiteral("company.db-sesiones/sub/x.pdf") << companion;
        QTest::newRow("through a linked folder and a log") << QStringLiteral("carpeta/company.db-journal/sub/x.pdf") << companion;
        QTest::newRow("through a link to the sessions folder") << QStringLiteral("sesiones/sub/x.pdf") << companion;
        const QString listed = QStringLiteral("la base de datos de la empresa \"Sucursal Norte\"");
        QTest::newRow("another company of the list") << QStringLiteral("sucursal.db") << QStringLiteral("es ") + listed;
        QTest::newRow("a company of the list not made yet")
            << QStringLiteral("nueva.db") << QStringLiteral("es la base de datos de la empresa \"Nueva\"");
        QTest::newRow("log of another company") << QStringLiteral("sucursal.db-wal") << QStringLiteral("es parte de ") + listed;
        QTest::newRow("through the log of another company")
            << QStringLiteral("sucursal.db-journal/x.pdf")
            << QStringLiteral("está en la carpeta sucursal.db-journal, que es parte de ") + listed;
        QTest::newRow("another SQLite database") << QStringLiteral("datos.xlsx") << QStringLiteral("es una base de datos");
        QTest::newRow("a link to another database") << QStringLiteral("enlace-datos") << QStringLiteral("es una base de datos");
        QTest::newRow("through the log of another database")
            << QStringLiteral("datos.xlsx-wal/x.pdf") << QStringLiteral("es parte de la base de datos datos.xlsx");
        QTest::newRow("a file named as a database") << QStringLiteral("falso.db") << QString();
        QTest::newRow("the log name of a file that is no database") << QStringLiteral("falso.db-journal/x.pdf") << QString();
        QTest::newRow("a folder named as a log of nothing") << QStringLiteral("mi-journal/x.pdf") << QString();
        // docs/L leads to sub: the system takes "docs/L/.." as the company's folder.
        QTest::newRow("up from a linked folder to the write-ahead log") << QStringLiteral("docs/L/../company.db-wal") << companion;
        QTest::newRow("up from a linked folder to the index") << QStringLiteral("docs/L/../company.db-shm") << companion;
        QTest::newRow("up from a linked folder to the file") << QStringLiteral("docs/L/../company.db") << whole;
        QTest::newRow("up from a linked folder to a file of its own") << QStringLiteral("docs/L/../informe.pdf") << QString();
        const QString settings = QStringLiteral("es el archivo de configuración del programa");
        QTest::newRow("the settings file not made yet") << QStringLiteral("Kelo.ini") << settings;
        QTest::newRow("the settings file in other case") << QStringLiteral("KELO.INI") << settings;
        QTest::newRow("a link to the settings file") << QStringLiteral("ajustes") << settings;
        QTest::newRow("the settings file up from a linked folder") << QStringLiteral("docs/L/../Kelo.ini") << settings;
        QTest::newRow("the settings file's name elsewhere") << QStringLiteral("sub/Kelo.ini") << QString();
    }

    void namesOfTheCompanyFiles()
    {
        QFETCH(QString, name);
        QFETCH(QString, refusal);
        const QDir dir(co->dir());
        QVERIFY(dir.mkdir(QStringLiteral("sub")));
        QVERIFY(dir.mkdir(QStringLiteral("docs")));
        QVERIFY(QFile::link(dir.filePath(QStringLiteral("sub")), dir.filePath(QStringLiteral("docs/L"))));
        QVERIFY(QFile::link(dir.filePath(QStringLiteral("Kelo.ini")), dir.filePath(QStringLiteral("ajustes"))));
        ProtectSettingsFile(dir.filePath(QStringLiteral("Kelo.ini")));
        QVERIFY(QFile::link(co->dir(), dir.filePath(QStringLiteral("carpeta"))));
        QVERIFY(QFile::link(co->dbPath(), dir.filePath(QStringLiteral("enlace.pdf"))));
        QVERIFY(QFile::link(co->dbPath() + QStringLiteral("-journal"), dir.filePath(QStringLiteral("enlace-diario"))));
        QCOMPARE(::link(QFile::encodeName(co->dbPath()).constData(),
                        QFile::encodeName(dir.filePath(QStringLiteral("copia.pdf"))).constData()),
                 0);
        QVERIFY(dir.mkdir(QStringLiteral("company.db-sesiones")));
        QVERIFY(QFile::link(dir.filePath(QStringLiteral("company.db-sesiones")), dir.filePath(QStringLiteral("sesiones"))));
        makeDatabase(dir.filePath(QStringLiteral("sucursal.db")), QStringLiteral("SUCURSAL"));
        makeDatabase(dir.filePath(QStringLiteral("datos.xlsx")), QStringLiteral("DATOS"));
        QVERIFY(QFile::link(dir.filePath(QStringLiteral("datos.xlsx")), dir.filePath(QStringLiteral("enlace-datos"))));
        {
            QFile fake(dir.filePath(QStringLiteral("falso.db")));
            QVERIFY(fake.open(QIODevice::WriteOnly));
            fake.write("No es una base de datos, solo texto.\n");
        }
        ListCompanyFiles({{dir.filePath(QStringLiteral("sucursal.db")), QStringLiteral("Sucursal Norte")},
                          {dir.filePath(QStringLiteral("nueva.db")), QStringLiteral("Nueva")}});
        const QString path = dir.filePath(name);
        const QString message = CompanyFileRefusal(path);
        if (refusal.isEmpty()) {
            QCOMPARE(message, QString());
        } else {
            QVERIFY2(message.contains(refusal), qPrintable(message));
            QVERIFY2(message.startsWith(QStringLiteral("El archivo %1 ").arg(QFileInfo(path).fileName())), qPrintable(message));
        }
    }

    // Whatever name reaches a writer, it writes no company file: the answer
    // of a scripted dialog, a PDF, a workbook.
    void writersRefuseTheCompanyFiles()
    {
        co->sql(QStringLiteral("INSERT INTO Marcas VALUES ('ANTES')"));
        const QString db = co->dbPath();
        const int before = locksHeldOn(db);
        const FileId file = idOf(db);
        {
            ScriptedDialogs dialogs;
            dialogs.answerSave(db);
            UserDialogs::SaveRequest r;
            r.title = QStringLiteral("Guardar como PDF");
            QVERIFY(!UserDialogs::current().saveFile(r));
            QCOMPARE(dialogs.lastMessage(),
                     QStringLiteral("El archivo company.db es la base de datos de la empresa: elija otro nombre de archivo."));
            QCOMPARE(dialogs.lastTitle(), QStringLiteral("Guardar como PDF"));
        }
        QString error;
        QVERIFY(!ReportOutput::writePdf(onePage(), db, &error));
        QVERIFY2(error.contains(QStringLiteral("es la base de datos de la empresa")), qPrintable(error));
        QVERIFY(!ReportOutput::writeExcel(onePage(), db + QStringLiteral("-shm"), &error));
        QVERIFY2(error.contains(QStringLiteral("es parte de la base de datos de la empresa")), qPrintable(error));
        Workbook wb;
        wb.setText(0, 0, QStringLiteral("Proveedor"));
        QVERIFY(!wb.save(db + QStringLiteral("-journal")));
        QVERIFY2(wb.errorText().contains(QStringLiteral("es parte de la base de datos de la empresa")), qPrintable(wb.errorText()));
        QVERIFY(!QFile::exists(db + QStringLiteral("-journal")));

        // Through a folder named as a log, or not made yet: refused, and no folder is made.
        const QString dir = co->dir();
        const QStringList entries = entriesOf(dir);
        QVERIFY(!ReportOutput::writePdf(onePage(), db + QStringLiteral("-journal/x.pdf"), &error));
        QVERIFY2(error.contains(QStringLiteral("que es parte de la base de datos de la empresa")), qPrintable(error));
        QVERIFY(!ReportOutput::writeExcel(onePage(), db + QStringLiteral("-sesiones/sub/x.xlsx"), &error));
        QVERIFY2(error.contains(QStringLiteral("que es parte de la base de datos de la empresa")), qPrintable(error));
        QVERIFY(!wb.save(db + QStringLiteral("-wal/x.xlsx")));
        QVERIFY2(wb.errorText().contains(QStringLiteral("que es parte de la base de datos de la empresa")), qPrintable(wb.errorText()));
        QVERIFY(!WriteTextFile(db + QStringLiteral("-journal"), QStringLiteral("x.xml"), QStringLiteral("<xml/>"), &error));
        QVERIFY2(error.contains(QStringLiteral("que es parte de la base de datos de la empresa")), qPrintable(error));
        const QString missing = QDir(dir).filePath(QStringLiteral("nueva"));
        QVERIFY(!ReportOutput::writePdf(onePage(), missing + QStringLiteral("/x.pdf"), &error));
        QCOMPARE(error, QStringLiteral("No existe la carpeta %1.").arg(missing));
        QVERIFY(!ReportOutput::writeExcel(onePage(), missing + QStringLiteral("/x.xlsx"), &error));
        QCOMPARE(error, QStringLiteral("No existe la carpeta %1.").arg(missing));
        QVERIFY(!WriteTextFile(missing, QStringLiteral("x.xml"), QStringLiteral("<xml/>"), &error));
        QCOMPARE(error, QStringLiteral("No existe la carpeta %1.").arg(missing));
        QCOMPARE(entriesOf(dir), entries);

        QVERIFY(idOf(db) == file);
        QCOMPARE(locksHeldOn(db), before);
        QCOMPARE(otherProgram(db, QStringLiteral("SELECT group_concat(Texto) FROM Marcas")), QStringLiteral("ANTES"));
        QVERIFY(QFile::exists(db + QStringLiteral("-wal")));
    }

    // No name typed replaces the file of another company of the list, or any
    // other SQLite database, nor goes through a folder named as one of their
    // logs, even when the user says to replace it: the file stays as it was
    // and still opens, and nothing is made beside it.
    void otherDatabasesAreNotReplaced_data()
    {
        QTest::addColumn<QString>("dialog");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("database");
        QTest::addColumn<QString>("refusal");
        const QString listed = QStringLiteral("la base de datos de la empresa \"Sucursal Norte\"");
        const QString company = QStringLiteral("sucursal.db");
        const QString other = QStringLiteral("datos.xlsx");
        const QString isOther = QStringLiteral("es una base de datos");
        QTest::newRow("PDF over another company") << "pdf" << company << company << QStringLiteral("es ") + listed;
        QTest::newRow("workbook over another company") << "excel" << company << company << QStringLiteral("es ") + listed;
        QTest::newRow("PDF over another database") << "pdf" << other << other << isOther;
        QTest::newRow("workbook over another database") << "excel" << other << other << isOther;
        QTest::newRow("export over another database") << "export" << "datos" << other << isOther;
        QTest::newRow("ageing over another database") << "ageing" << "datos" << other << isOther;
        QTest::newRow("PDF through the log of another company")
            << "pdf" << "sucursal.db-journal/x.pdf" << company << QStringLiteral("que es parte de ") + listed;
        QTest::newRow("workbook through the log of another database")
            << "excel" << "datos.xlsx-wal/x.xlsx" << other << QStringLiteral("que es parte de la base de datos datos.xlsx");
        QTest::newRow("viewer files through the log of another company")
            << "json" << "sucursal.db-wal/archivo" << company << QStringLiteral("que es parte de ") + listed;
    }

    void otherDatabasesAreNotReplaced()
    {
        QFETCH(QString, dialog);
        QFETCH(QString, typed);
        QFETCH(QString, database);
        QFETCH(QString, refusal);
        const QDir dir(co->dir());
        makeDatabase(dir.filePath(QStringLiteral("sucursal.db")), QStringLiteral("SUCURSAL"));
        makeDatabase(dir.filePath(QStringLiteral("datos.xlsx")), QStringLiteral("DATOS"));
        ListCompanyFiles({{dir.filePath(QStringLiteral("sucursal.db")), QStringLiteral("Sucursal Norte")}});
        const QString path = dir.filePath(database);
        const FileId before = idOf(path);
        const QString value = database == QLatin1String("sucursal.db") ? QStringLiteral("SUCURSAL") : QStringLiteral("DATOS");
        const QStringList entries = entriesOf(co->dir());

        DialogUser user(co->dir(), typed, true);
        QVERIFY(!writeThrough(dialog, typed, co->dir()));
        QVERIFY(!user.messages.isEmpty());
        QVERIFY2(user.messages.constFirst().contains(refusal), qPrintable(user.messages.join(u'|')));
        QVERIFY2(user.messages.constFirst().endsWith(QStringLiteral(": elija otro nombre de archivo.")),
                 qPrintable(user.messages.constFirst()));
        QCOMPARE(entriesOf(co->dir()), entries);
        QVERIFY(idOf(path) == before);
        QCOMPARE(otherProgram(path, QStringLiteral("SELECT group_concat(Texto) FROM Marcas")), value);
        QCOMPARE(otherProgram(co->dbPath(), QStringLiteral("SELECT count(*) FROM Marcas")), QStringLiteral("0"));
    }

    // The program's settings file (the company list, [FEL], [PAGOS]) takes
    // no saved file, by any name that leads to it or made or not, even when
    // the user says to replace it: it stays as it was.
    void theSettingsFileIsKept_data()
    {
        QTest::addColumn<QString>("dialog");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("made");
        for (const char* dialog : {"pdf", "excel"}) {
            for (const char* typed : {"Kelo.ini", "ajustes.pdf", "docs/L/../Kelo.ini"})
                QTest::addRow("%s %s", dialog, typed) << QString::fromLatin1(dialog) << QString::fromLatin1(typed) << true;
            QTest::addRow("%s Kelo.ini not made yet", dialog)
                << QString::fromLatin1(dialog) << QStringLiteral("Kelo.ini") << false;
        }
    }

    void theSettingsFileIsKept()
    {
        QFETCH(QString, dialog);
        QFETCH(QString, typed);
        QFETCH(bool, made);
        const QDir dir(co->dir());
        const QString ini = co->iniPath();
        const QByteArray text = "[GENERAL]\r\nCONEXIONES=1\r\n[CONEXION1]\r\nNOMBRE=Empresa\r\nSERVER=file:"
            + QFile::encodeName(co->dbPath()) + "\r\n[FEL]\r\nDEBUG=1\r\n[PAGOS]\r\nPrnC=Recibos\r\n";
        if (made) {
            QFile f(ini);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(text);
        }
        QVERIFY(QFile::link(ini, dir.filePath(QStringLiteral("ajustes.pdf"))));
        QVERIFY(dir.mkpath(QStringLiteral("docs")));
        QVERIFY(dir.mkpath(QStringLiteral("informes")));
        QVERIFY(QFile::link(dir.filePath(QStringLiteral("informes")), dir.filePath(QStringLiteral("docs/L"))));
        // As the login window keeps the settings file of the program's folder.
        ProtectSettingsFile(ini);
        const FileId before = idOf(ini);
        const QStringList entries = entriesOf(co->dir());

        DialogUser user(co->dir(), typed, true);
        QVERIFY(!writeThrough(dialog, typed, co->dir()));
        QVERIFY(!user.messages.isEmpty());
        QCOMPARE(user.messages.constFirst(),
                 QStringLiteral("El archivo %1 es el archivo de configuración del programa: elija otro nombre de archivo.")
                     .arg(QFileInfo(typed).fileName()));
        QCOMPARE(entriesOf(co->dir()), entries);
        if (made) {
            QVERIFY(idOf(ini) == before);
            QFile f(ini);
            QVERIFY(f.open(QIODevice::ReadOnly));
            QCOMPARE(f.readAll(), text);
        } else {
            QVERIFY(!QFileInfo::exists(ini));
        }
    }

    // A company opened read-only (a file the user may only read) is kept
    // as well: no folder is made where its log would go, so it still opens
    // once it may be written again.
    void aReadOnlySessionMakesNoLogFolder_data()
    {
        QTest::addColumn<QString>("dialog");
        QTest::addColumn<QString>("name");
        for (const char* dialog : {"pdf", "excel", "export", "json"})
            for (const char* name : {"solo.db-wal/x.pdf", "solo.db-journal/x.pdf"})
                QTest::addRow("%s %s", dialog, name) << QString::fromLatin1(dialog) << QString::fromLatin1(name);
    }

    void aReadOnlySessionMakesNoLogFolder()
    {
        QFETCH(QString, dialog);
        QFETCH(QString, name);
        const QString solo = QDir(co->dir()).filePath(QStringLiteral("solo.db"));
        co->sql(QStringLiteral("INSERT INTO Marcas VALUES ('SOLO')"));
        // Copied by another program, so that this one keeps its locks on the company file.
        QCOMPARE(otherProgram(co->dbPath(), QStringLiteral("VACUUM INTO '%1'").arg(solo)), QString());
        QVERIFY(QFile::setPermissions(solo, QFileDevice::ReadOwner | QFileDevice::ReadGroup));
        {
            auto session = companydb::CompanyDb::open(solo);
            QCOMPARE(session->execSql(QStringLiteral("SELECT group_concat(Texto) FROM Marcas"), {}).at(0, 0).toString(),
                     QStringLiteral("SOLO"));
            const QStringList entries = entriesOf(co->dir());
            DialogUser user(co->dir(), name, true);
            QVERIFY(!writeThrough(dialog, name, co->dir()));
            QVERIFY(!user.messages.isEmpty());
            QVERIFY2(user.messages.constFirst().contains(QStringLiteral("que es parte de la base de datos de la empresa")),
                     qPrintable(user.messages.join(u'|')));
            QCOMPARE(entriesOf(co->dir()), entries);
        }
        QVERIFY(QFile::setPermissions(solo, QFileDevice::ReadOwner | QFileDevice::WriteOwner));
        QCOMPARE(otherProgram(solo, QStringLiteral("SELECT group_concat(Texto) FROM Marcas")), QStringLiteral("SOLO"));
    }

    // The save dialog's own new folder is made where the user asks, but it
    // takes no name of a log of a database: the user is told, and the
    // folder keeps the name it was made with.
    void theDialogsNewFolderTakesNoLogName_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("refusal");
        QTest::newRow("the company's rollback journal")
            << QStringLiteral("company.db-journal")
            << QStringLiteral("La carpeta company.db-journal es parte de la base de datos de la empresa: elija otra carpeta.");
        QTest::newRow("another company's write-ahead log")
            << QStringLiteral("sucursal.db-wal")
            << QStringLiteral("La carpeta sucursal.db-wal es parte de la base de datos de la empresa \"Sucursal Norte\": "
                              "elija otra carpeta.");
        QTest::newRow("another database's journal")
            << QStringLiteral("datos.xlsx-journal")
            << QStringLiteral("La carpeta datos.xlsx-journal es parte de la base de datos datos.xlsx: elija otra carpeta.");
        QTest::newRow("the program's settings file not made yet")
            << QStringLiteral("Kelo.ini")
            << QStringLiteral("La carpeta Kelo.ini tiene el nombre del archivo de configuración del programa: elija otra carpeta.");
    }

    void theDialogsNewFolderTakesNoLogName()
    {
        QFETCH(QString, name);
        QFETCH(QString, refusal);
        const QDir dir(co->dir());
        makeDatabase(dir.filePath(QStringLiteral("sucursal.db")), QStringLiteral("SUCURSAL"));
        makeDatabase(dir.filePath(QStringLiteral("datos.xlsx")), QStringLiteral("DATOS"));
        ListCompanyFiles({{dir.filePath(QStringLiteral("sucursal.db")), QStringLiteral("Sucursal Norte")}});
        ProtectSettingsFile(co->iniPath());
        const QStringList entries = entriesOf(co->dir());

        QStringList messages;
        int step = 0;
        QTimer driver;
        driver.setInterval(10);
        connect(&driver, &QTimer::timeout, this, [&] {
            QWidget* modal = QApplication::activeModalWidget();
            if (auto* box = qobject_cast<QMessageBox*>(modal)) {
                if (box->property("answered").toBool()) return;
                box->setProperty("answered", true);
                messages << box->text();
                QTimer::singleShot(0, box->button(QMessageBox::Ok), &QAbstractButton::click);
                return;
            }
            auto* dialog = qobject_cast<QFileDialog*>(modal);
            if (!dialog) return;
            if (step == 0) {
                if (QDir(dialog->directory()).canonicalPath() != QDir(co->dir()).canonicalPath()) {
                    dialog->setDirectory(co->dir());
                    return;
                }
                auto* button = dialog->findChild<QToolButton*>(QStringLiteral("newFolderButton"));
                if (!button || !button->isEnabled()) return;
                QTest::mouseClick(button, Qt::LeftButton);   // "Crear carpeta"
                step = 1;
            } else if (step == 1) {
                // The new folder's name, open for editing in the list.
                QLineEdit* editor = nullptr;
                for (const char* list : {"listView", "treeView"})
                    if (auto* view = dialog->findChild<QAbstractItemView*>(QLatin1String(list)))
                        for (QLineEdit* e : view->findChildren<QLineEdit*>())
                            if (e->isVisible()) editor = e;
                if (!editor) return;
                editor->selectAll();
                QTest::keyClicks(editor, name);
                QTest::keyClick(editor, Qt::Key_Return);
                step = 2;
            } else if (step == 2 && (!messages.isEmpty() || dir.exists(name))) {
                step = 3;
                dialog->reject();
            }
        });
        driver.start();
        UserDialogs::SaveRequest r;
        r.title = QStringLiteral("Guardar como PDF");
        r.fileName = QStringLiteral("nuevo.pdf");
        r.initDir = co->dir();
        QVERIFY(!UserDialogs::current().saveFile(r));
        driver.stop();
        QCOMPARE(step, 3);
        QCOMPARE(messages, QStringList{refusal});
        QVERIFY(!QFileInfo::exists(dir.filePath(name)));
        // The folder the user asked for, under the name it was made with.
        const QStringList after = entriesOf(co->dir());
        QCOMPARE(after.size(), entries.size() + 1);
        for (const QString& e : after)
            if (!entries.contains(e)) QVERIFY2(QFileInfo(dir.filePath(e)).isDir() && !e.contains(u'.'), qPrintable(e));
        QCOMPARE(otherProgram(co->dbPath(), QStringLiteral("SELECT count(*) FROM Marcas")), QStringLiteral("0"));
        for (const char* other : {"sucursal.db", "datos.xlsx"})
            QVERIFY(otherProgram(dir.filePath(QString::fromLatin1(other)), QStringLiteral("SELECT count(*) FROM Marcas"))
                    == QStringLiteral("1"));
    }

    // The save dialog does not stay in the company's sessions folder (its
    // own new folder would be made there): it goes back with a word.
    void theDialogLeavesTheSessionsFolder()
    {
        const QDir dir(co->dir());
        QVERIFY(dir.mkdir(QStringLiteral("company.db-sesiones")));
        const QStringList entries = entriesOf(co->dir());
        QStringList messages;
        QString shownAfter;
        int step = 0;
        QTimer driver;
        driver.setInterval(10);
        connect(&driver, &QTimer::timeout, this, [&] {
            QWidget* modal = QApplication::activeModalWidget();
            if (auto* box = qobject_cast<QMessageBox*>(modal)) {
                if (box->property("answered").toBool()) return;
                box->setProperty("answered", true);
                messages << box->text();
                QTimer::singleShot(0, box->button(QMessageBox::Ok), &QAbstractButton::click);
                return;
            }
            auto* dialog = qobject_cast<QFileDialog*>(modal);
            if (!dialog) return;
            if (step == 0) {
                // The folder entered as from the list.
                dialog->setDirectory(dir.filePath(QStringLiteral("company.db-sesiones")));
                step = 1;
            } else if (step == 1 && !messages.isEmpty()) {
                shownAfter = QDir(dialog->directory()).canonicalPath();
                step = 2;
                dialog->reject();
            }
        });
        driver.start();
        UserDialogs::SaveRequest r;
        r.title = QStringLiteral("Guardar como PDF");
        r.fileName = QStringLiteral("nuevo.pdf");
        r.initDir = co->dir();
        QVERIFY(!UserDialogs::current().saveFile(r));
        driver.stop();
        QCOMPARE(step, 2);
        QCOMPARE(messages, QStringList{QStringLiteral("La carpeta company.db-sesiones es parte de la base de datos de la "
                                                      "empresa: elija otra carpeta.")});
        QCOMPARE(shownAfter, QDir(co->dir()).canonicalPath());
        QCOMPARE(entriesOf(co->dir()), entries);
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
