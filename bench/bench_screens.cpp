// The screens of the menu on a company with a year of business, opened as the
// menu opens them (offscreen): per screen, the time until its rows are shown,
// the database's share of it and the peak memory while it ran; per report,
// the time to its first page in the preview and to its last page. Each figure
// is printed beside its aim with "met" or "missed". Not a test.
//   bench_screens FOLDER        a company made by kelo-admin create-demo --year
//   bench_screens [--smoke]     makes a small company first (a smoke run)
//   --only CODE                 only the screens of this menu code (AR00, AM04...), e.g. under a profiler
//   --save FOLDER               also writes each report, once laid out, as PDF and workbook (CODE+pages),
//                               the footer's date replaced by "PINNED": outputs of two builds compare
#include "BenchSupport.h"
#include "companydb/DemoCompany.h"
#include "liquidations/LiquidationsWindows.h"
#include "masterdata/MasterDataWindows.h"
#include "payables/PayablesWindows.h"
#include "paymentemission/PaymentEmissionWindows.h"
#include "paymentrequests/PaymentRequestsWindows.h"
#include "paymentrequests/frmMov_ProgramacionPagos.h"
#include "einvoicing/frmMov_FacturaEspecial.h"
#include "platform/os/Allocator.h"
#include "platform/os/TimeZone.h"
#include "platform/reporting/ReportPreview.h"
#include "platform/reporting/ReportOutput.h"
#include "platform/ui/KeloWindow.h"
#include "platform/ui/UserDialogs.h"
#include "platform/widgets/DatePicker.h"
#include "platform/widgets/MaskEdit.h"
#include "platform/widgets/ComboList.h"
#include "platform/widgets/FlexGrid.h"
#include "reports/ReportsWindows.h"
#include "reports/frmRep_CxP.h"
#include "reports/frmRep_DetalleAbonos.h"
#include "reports/frmRep_LibroCompras.h"
#include "shell/MenuTable.h"
#include "shell/ShellWindows.h"
#include "shell/shared/ControlText.h"
#include "shell/shared/KeloApplication.h"
#include "shell/shared/LoginState.h"
#include "shell/shared/ProgramEnd.h"
#include "support/TestCompany.h"
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QPointer>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <atomic>
#include <cstring>
#include <ctime>
#include <dlfcn.h>
#include <malloc.h>

using namespace kelo;

// The database's share of a screen: every statement step of the program
// passes here on its way to SQLite.
namespace {
std::atomic<qint64> g_stepNs{0};
qint64 nowNs()
{
    timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return qint64(ts.tv_sec) * 1000000000 + ts.tv_nsec;
}
} // namespace

extern "C" int sqlite3_step(sqlite3_stmt* st)
{
    using Step = int (*)(sqlite3_stmt*);
    static const Step real = reinterpret_cast<Step>(dlsym(RTLD_NEXT, "sqlite3_step"));
    const qint64 t0 = nowNs();
    const int rc = real(st);
    g_stepNs += nowNs() - t0;
    return rc;
}

namespace {

constexpr double kListAim = 300;        // ms to the rows of a list screen
constexpr double kFirstPageAim = 1000;  // ms to a report's first page
constexpr double kWholeAim = 2000;      // ms to a report's last page
constexpr double kPeakAim = 300;        // MB of a report's preview

// The peak resident memory starts again from what is resident now, the
// heap a screen before freed handed back first.
void resetPeak()
{
    malloc_trim(0);
    QFile f(QStringLiteral("/proc/self/clear_refs"));
    if (f.open(QIODevice::WriteOnly)) f.write("5");
}

double peakMb()
{
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly)) return 0;
    for (const QByteArray& line : f.readAll().split('\n'))
        if (line.startsWith("VmHWM:")) return line.mid(6).trimmed().split(' ').first().toDouble() / 1024.0;
    return 0;
}

void settle()
{
    for (int i = 0; i < 3; ++i) QCoreApplication::processEvents(QEventLoop::AllEvents);
}

void closeAll()
{
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->isVisible()) w->close();
    settle();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

const char* verdict(double value, double aim) { return value <= aim ? "met" : "missed"; }

int g_missed = 0;
// Empty: every screen.
QString g_only;

bool wanted(const QString& code) { return g_only.isEmpty() || code == g_only; }

// Empty: reports are not written out.
QString g_save;

// Takes "--only CODE" and "--save FOLDER" out of the arguments.
QString takeOnly(int& argc, char** argv)
{
    QString only;
    int out = 1;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--only") == 0 && i + 1 < argc) only = QString::fromLocal8Bit(argv[++i]).toUpper();
        else if (std::strcmp(argv[i], "--save") == 0 && i + 1 < argc) g_save = QString::fromLocal8Bit(argv[++i]);
        else argv[out++] = argv[i];
    }
    argc = out;
    return only;
}

void printAim(const char* label, double value, double aim, const char* unit)
{
    std::printf("  %-24s %9.1f %-2s (aim <= %.0f %s) %s\n", label, value, unit, aim, unit, verdict(value, aim));
    if (value > aim) ++g_missed;
}

struct Measure {
    double shownMs = 0;
    double dbMs = 0;
    double peak = 0;
};

// Times f from the user's action to the shown result.
Measure measure(const std::function<void()>& f)
{
    resetPeak();
    g_stepNs = 0;
    QElapsedTimer t;
    t.start();
    f();
    settle();
    Measure m;
    m.shownMs = t.nsecsElapsed() / 1e6;
    m.dbMs = g_stepNs / 1e6;
    m.peak = peakMb();
    return m;
}

template <class W> W* shownWindow(const char* name)
{
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* k = qobject_cast<W*>(w); k && k->isVisible() && k->objectName() == QLatin1String(name)) return k;
    return nullptr;
}

ReportPreview* shownPreview()
{
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* p = qobject_cast<ReportPreview*>(w); p && p->isVisible()) return p;
    return nullptr;
}

// A report: its window opened from the menu, the parameters set, then the
// preview to its first page and on to its last.
void report(const char* title, const QString& code, const std::function<void()>& setUp,
            const std::function<void()>& run)
{
    if (!wanted(code)) return;
    closeAll();
    OpenMenuScreen(code, nullptr);
    settle();
    setUp();
    const Measure first = measure(run);
    ReportPreview* preview = shownPreview();
    Measure last = first;
    int pages = 0;
    if (preview) {
        // A long report lays out its other pages after the first is shown.
        const Measure rest = measure([&] {
            while (preview->layingOut()) QCoreApplication::processEvents(QEventLoop::AllEvents);
            preview->lastPage();
        });
        pages = preview->pageCount();
        if (!g_save.isEmpty()) {
            // Outside the measures.
            ReportDocument d = preview->document();
            for (ReportPage& pg : d.pages)
                for (ReportItem& it : pg.items)
                    if (it.name() == QLatin1String("fReportDate")) it.text = QStringLiteral("PINNED");
            const QString base = g_save + QLatin1Char('/') + code + QString::number(pages);
            ReportOutput::writePdf(d, base + QStringLiteral(".pdf"));
            ReportOutput::writeExcel(d, base + QStringLiteral(".xlsx"));
        }
        last.shownMs += rest.shownMs;
        last.peak = std::max(first.peak, rest.peak);
    }
    std::printf("%s %s (%d pages)\n", code.toLatin1().constData(), title, pages);
    printAim("first page shown", first.shownMs, kFirstPageAim, "ms");
    printAim("last page shown", last.shownMs, kWholeAim, "ms");
    std::printf("  %-24s %9.1f ms\n", "of which the database", first.dbMs);
    printAim("peak memory", last.peak, kPeakAim, "MB");
    closeAll();
}

} // namespace

int main(int argc, char** argv)
{
    FixProcessTimeZone();
    qputenv("QT_QPA_PLATFORM", "offscreen");
    const bool smokeFlag = bench::takeSmoke(argc, argv);
    g_only = takeOnly(argc, argv);
    TuneAllocator();
    KeloApplication app(argc, argv);
    app.setQuitOnLastWindowClosed(false);
    QTemporaryDir home;
    qputenv("HOME", home.path().toLocal8Bit());
    QStandardPaths::setTestModeEnabled(true);
    setEndProgramHandler([](int) {});
    registerShellWindows();
    registerMasterDataWindows();
    registerPayablesWindows();
    registerPaymentEmissionWindows();
    registerPaymentRequestsWindows();
    registerLiquidationsWindows();
    registerEInvoicingWindows();
    registerReportsWindows();

    // No folder: a small company of the same shape, as a smoke run.
    const bool smoke = smokeFlag || argc < 2;
    QTemporaryDir made;
    QString folder = argc > 1 ? QString::fromLocal8Bit(argv[1]) : made.path();
    if (argc < 2) {
        QElapsedTimer t;
        t.start();
        companydb::createDemoCompany(folder, 2000);
        std::printf("bench_screens: a small company (2,000 documents) made in %.1f s; a smoke run\n",
                    t.nsecsElapsed() / 1e9);
    }
    const QString db = QDir(folder).filePath(QStringLiteral("demo.db"));
    if (!QFile::exists(db)) {
        std::fprintf(stderr, "bench_screens: no demo.db in %s (make one with kelo-admin create-demo --year)\n",
                     qPrintable(folder));
        return 2;
    }
    test::TestCompany co;
    ls().ConnectionString = co.connectionString().replace(co.dbPath(), db);
    co.loginAs(QStringLiteral("demo"));
    ScriptedDialogs dialogs;
    std::printf("bench_screens: %s (TZ=%s)\n", qPrintable(db), qgetenv("TZ").constData());

    // Every list screen of the menu, from the menu's code to its shown rows.
    std::printf("\nlist screens (aim: rows shown in at most %.0f ms)\n", kListAim);
    std::printf("  %-6s %-34s %10s %10s %10s\n", "code", "window", "shown ms", "db ms", "peak MB");
    for (const MenuEntry& e : MenuEntries()) {
        if (e.code.startsWith(QLatin1String("AR")) || e.code == QLatin1String("ZZZ") || !wanted(e.code)) continue;
        closeAll();
        const Measure m = measure([&] { OpenMenuScreen(e.code, nullptr); });
        std::printf("  %-6s %-34s %10.1f %10.1f %10.1f  %s\n", qPrintable(e.code), qPrintable(e.window), m.shownMs,
                    m.dbMs, m.peak, verdict(m.shownMs, kListAim));
        if (m.shownMs > kListAim) ++g_missed;
    }
    closeAll();
    if (wanted(QStringLiteral("AM04"))) {
        // Payment scheduling lists the open documents of the currency chosen.
        OpenMenuScreen(QStringLiteral("AM04"), nullptr);
        settle();
        auto* w = shownWindow<frmMov_ProgramacionPagos>("frmMov_ProgramacionPagos");
        w->IdMoneda->selectId(QStringLiteral("Q"));
        const Measure m = measure([&] { w->Aceptar(); });
        std::printf("  %-6s %-34s %10.1f %10.1f %10.1f  %s\n", "AM04", "quetzal documents (Aceptar)", m.shownMs, m.dbMs,
                    m.peak, verdict(m.shownMs, kListAim));
        std::printf("         %d documents listed\n", w->vsData->rows() - 1);
        if (m.shownMs > kListAim) ++g_missed;
    }
    closeAll();

    // The reports over the year, as a user asks for them.
    const QDate today = QDate::currentDate();
    const QDate start = today.addDays(-364);
    auto setRange = [&](SupplierRangeReport* w) {
        w->fInicial->setDate(start);
        w->fFinal->setDate(today);
    };
    std::printf("\nreports over the year (aims: first page %.0f ms, last page %.0f ms, preview %.0f MB)\n",
                kFirstPageAim, kWholeAim, kPeakAim);
    report("payments applied", QStringLiteral("AR00"),
           [&] { setRange(shownWindow<SupplierRangeReport>("frmRep_DetalleAbonos")); },
           [&] { shownWindow<frmRep_DetalleAbonos>("frmRep_DetalleAbonos")->PrintReport(); });
    for (const char* detail : {"D", "R"}) {
        report(qstrcmp(detail, "D") == 0 ? "ageing, detailed" : "ageing, summary", QStringLiteral("AR01"),
               [&] {
                   auto* w = shownWindow<frmRep_CxP>("frmRep_CxP");
                   w->IdMoneda->selectId(QStringLiteral("Q"));
                   w->Detalle->selectId(QString::fromLatin1(detail));
               },
               [&] { shownWindow<frmRep_CxP>("frmRep_CxP")->Imprimir(); });
    }
    if (wanted(QStringLiteral("AR02"))) {
        closeAll();
        OpenMenuScreen(QStringLiteral("AR02"), nullptr);
        settle();
        auto* w = shownWindow<frmRep_LibroCompras>("frmRep_LibroCompras");
        w->fInicial->setDate(start);
        w->fFinal->setDate(today);
        const Measure m = measure([&] { w->Generar(); });
        std::printf("AR02 purchase book (%d rows in its grid)\n", w->vsData->rows() - 1);
        printAim("rows shown", m.shownMs, kWholeAim, "ms");
        std::printf("  %-24s %9.1f ms\n", "of which the database", m.dbMs);
        printAim("peak memory", m.peak, kPeakAim, "MB");
        closeAll();
    }
    report("statement of account", QStringLiteral("AR03"),
           [&] {
               auto* w = shownWindow<frmRep_EstadoCuenta>("frmRep_EstadoCuenta");
               setRange(w);
               w->IdMoneda->selectId(QStringLiteral("Q"));
           },
           [&] { shownWindow<frmRep_EstadoCuenta>("frmRep_EstadoCuenta")->PrintReport(); });
    report("statement of account, one supplier", QStringLiteral("AR03"),
           [&] {
               auto* w = shownWindow<frmRep_EstadoCuenta>("frmRep_EstadoCuenta");
               setRange(w);
               w->IdMoneda->selectId(QStringLiteral("Q"));
               w->IdProveedor->setText(QStringLiteral("V0003"));
               setControlTag(w->IdProveedor, QStringLiteral("V0003"));
           },
           [&] { shownWindow<frmRep_EstadoCuenta>("frmRep_EstadoCuenta")->PrintReport(); });

    if (!dialogs.shown.isEmpty()) std::printf("\nmessages shown: %s\n", qPrintable(dialogs.messages().join(QStringLiteral(" | "))));
    std::printf("\n%d aims missed%s\n", g_missed, smoke ? " (a smoke run: the sizes are small, nothing is judged)" : "");
    return 0;
}
