#include "support/TestMain.h"
#include "support/Screen.h"
#include "support/TestCompany.h"
#include "payables/frmMov_LibroComprasData.h"
#include "payables/frmMov_TrasladoSaldos.h"
#include "paymentemission/PaymentEmissionWindows.h"
#include "paymentrequests/PaymentRequestsWindows.h"
#include "platform/ui/WindowRegistry.h"
#include "platform/widgets/FlexGrid.h"
#include <QHeaderView>
#include "platform/reporting/ReportPreview.h"
#include "platform/ui/FormLook.h"
#include "platform/ui/KeloWindow.h"
#include "platform/ui/Translations.h"
#include "platform/ui/UserDialogs.h"
#include <QAbstractButton>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QGroupBox>
#include <QLabel>
#include <QPrintDialog>
#include <QPrinter>
#include <QTabWidget>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <QVBoxLayout>
#include <memory>

using namespace kelo;

namespace {

QString plain(QString s) { return s.remove(QLatin1Char('&')); }

// The texts of a message box's buttons, left to right as laid out.
QStringList buttonTexts(QMessageBox* box)
{
    QList<QAbstractButton*> buttons = box->buttons();
    std::sort(buttons.begin(), buttons.end(),
              [](QAbstractButton* a, QAbstractButton* b) { return a->mapToGlobal(QPoint()).x() < b->mapToGlobal(QPoint()).x(); });
    QStringList out;
    for (QAbstractButton* b : buttons) out << plain(b->text());
    return out;
}

// Every text a dialog holds, shown or not: window title, buttons, labels,
// group boxes, tabs, list entries and tool tips.
QStringList dialogTexts(QWidget* root)
{
    QStringList out{root->windowTitle()};
    for (QWidget* w : root->findChildren<QWidget*>()) {
        if (auto* b = qobject_cast<QAbstractButton*>(w)) out << plain(b->text());
        if (auto* l = qobject_cast<QLabel*>(w)) out << plain(l->text());
        if (auto* g = qobject_cast<QGroupBox*>(w)) out << plain(g->title());
        if (auto* t = qobject_cast<QTabWidget*>(w))
            for (int i = 0; i < t->count(); ++i) out << plain(t->tabText(i));
        if (auto* c = qobject_cast<QComboBox*>(w))
            for (int i = 0; i < c->count(); ++i) out << c->itemText(i);
        out << w->toolTip();
    }
    out.removeAll(QString());
    return out;
}

QPoint screenCentre() { return QGuiApplication::primaryScreen()->availableGeometry().center(); }

// What a window of the registry test is handed by its opener.
struct Handed {
    QString text;
};

class HandedWindow : public KeloWindow {
public:
    void setHandOver(const Handed& h)
    {
        received = h.text;
        handed = true;
    }
    QString received;
    bool handed = false;
};

} // namespace

// What the user sees of Qt itself (its own buttons and menus) and where the
// windows open.
class TestWindows : public QObject {
    Q_OBJECT

private slots:
    // The registry passes what an opener hands over to a window that takes
    // it; a window opened with nothing, or with what it does not take, gets
    // no hand-over, and a window that takes nothing ignores it.
    void registryHandsOver_data()
    {
        QTest::addColumn<int>("given");   // 0 nothing, 1 a Handed, 2 something else
        QTest::addColumn<bool>("handed");
        QTest::newRow("handed") << 1 << true;
        QTest::newRow("nothing") << 0 << false;
        QTest::newRow("other type") << 2 << false;
    }

    void registryHandsOver()
    {
        QFETCH(int, given);
        QFETCH(bool, handed);
        WindowRegistry::add(QStringLiteral("HandedWindow"), WindowRegistry::handingOver<HandedWindow, Handed>());
        WindowRegistry::add(QStringLiteral("PlainWindow"), [] { return new KeloWindow; });
        const WindowRegistry::Args args = given == 1 ? WindowRegistry::Args(Handed{QStringLiteral("x'1")})
                                          : given == 2 ? WindowRegistry::Args(QStringLiteral("x'1"))
                                                       : WindowRegistry::Args();
        std::unique_ptr<KeloWindow> w(WindowRegistry::create(QStringLiteral("HandedWindow"), args));
        auto* h = dynamic_cast<HandedWindow*>(w.get());
        QVERIFY(h);
        QCOMPARE(h->handed, handed);
        QCOMPARE(h->received, handed ? QStringLiteral("x'1") : QString());
        QCOMPARE(h->objectName(), QStringLiteral("HandedWindow"));
        std::unique_ptr<KeloWindow> plain(WindowRegistry::create(QStringLiteral("PlainWindow"), args));
        QVERIFY(plain);
        QCOMPARE(plain->objectName(), QStringLiteral("PlainWindow"));
    }

    void cleanup() { test::CloseAll{}; }

    void qtSpeaksSpanishFromStartUp()
    {
        // The application object the program starts with has loaded them.
        QVERIFY(installQtSpanish());
        QDialogButtonBox box(QDialogButtonBox::Yes | QDialogButtonBox::No | QDialogButtonBox::Cancel);
        QCOMPARE(plain(box.button(QDialogButtonBox::Yes)->text()), QStringLiteral("Sí"));
        QCOMPARE(plain(box.button(QDialogButtonBox::No)->text()), QStringLiteral("No"));
        QCOMPARE(plain(box.button(QDialogButtonBox::Cancel)->text()), QStringLiteral("Cancelar"));
    }

    // The print dialog, its options and the printer's properties speak
    // Spanish, also where Qt's own translation has no text; a page range
    // written wrong is told in Spanish too.
    void printDialogIsSpanish()
    {
        QVERIFY(installQtSpanish());
        const QStringList english{
            "Pages", "Double Sided Printing", "Off", "Long side binding", "Short side binding", "Advanced",
            "There are conflicts in some options. Please fix them.",
            "Specify pages or ranges separated by commas. Ranges are specified by two numbers separated by a hyphen. "
            "E.g: 3,5-7,9 prints pages 3, 5, 6, 7 and 9."};
        // As the program opens it for a report of three pages; no printer is
        // installed here, so its file entry stands in for one.
        QPrinter printer;
        QPrintDialog dialog(&printer);
        dialog.setMinMax(1, 3);
        dialog.setOption(QAbstractPrintDialog::PrintPageRange, true);
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        QStringList texts = dialogTexts(&dialog);
        QPushButton* properties = nullptr;
        for (QPushButton* b : dialog.findChildren<QPushButton*>())
            if (plain(b->text()) == QStringLiteral("Propiedades")) properties = b;
        QVERIFY(properties);
        QStringList propertyTexts;
        QTimer::singleShot(0, &dialog, [&] {
            auto* shown = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            if (!shown || shown == &dialog) return;
            propertyTexts = dialogTexts(shown);
            shown->reject();
        });
        QTest::mouseClick(properties, Qt::LeftButton);
        QVERIFY(!propertyTexts.isEmpty());
        texts << propertyTexts;
        for (const QString& e : english) QVERIFY2(!texts.contains(e), qPrintable(e));
        for (const char* es : {"Páginas", "Impresión a doble cara", "Encuadernado por el lado largo",
                               "Encuadernado por el lado corto", "Avanzadas", "Propiedades de impresora"})
            QVERIFY2(texts.contains(QString::fromUtf8(es)), es);

        // What only a printer of the system's print service shows: its page
        // list, its conflicting options.
        const QList<QPair<const char*, const char*>> printerOnly{
            {"QPrintDialog", "Invalid Pages Definition"},
            {"QPrintDialog", "Duplex Settings Conflicts"},
            {"QPrintDialog", "There are conflicts in duplex settings. Do you want to fix them?"},
            {"QPrintPropertiesDialog", "Page Setup Conflicts"},
            {"QPrintPropertiesDialog", "Advanced Option Conflicts"}};
        for (const auto& [context, text] : printerOnly) {
            const QString shown = QCoreApplication::translate(context, text);
            QVERIFY2(shown != QString::fromLatin1(text) && !shown.isEmpty(), text);
        }
        const QString range = QCoreApplication::translate(
            "QPrintDialog", "%1 does not follow the correct syntax. Please use ',' to separate ranges and pages, '-' "
                            "to define ranges and make sure ranges do not intersect with each other.");
        QVERIFY2(range.startsWith(QStringLiteral("%1 no está bien escrito")), qPrintable(range));
    }

    void textBoxMenuIsSpanish()
    {
        QLineEdit edit;
        edit.setText(QStringLiteral("abc"));
        std::unique_ptr<QMenu> menu(edit.createStandardContextMenu());
        QStringList texts;
        for (QAction* a : menu->actions())
            if (!a->isSeparator()) texts << plain(a->text()).section(QLatin1Char('\t'), 0, 0);
        QVERIFY2(texts.contains(QStringLiteral("Copiar")), qPrintable(texts.join(QLatin1Char('|'))));
        QVERIFY2(texts.contains(QStringLiteral("Pegar")), qPrintable(texts.join(QLatin1Char('|'))));
    }

    void confirmationButtonsReadSiAndNo_data()
    {
        QTest::addColumn<QString>("press");
        QTest::addColumn<int>("answer");
        QTest::newRow("Sí") << "Sí" << int(UserDialogs::Answer::Yes);
        QTest::newRow("No") << "No" << int(UserDialogs::Answer::No);
    }

    void confirmationButtonsReadSiAndNo()
    {
        QFETCH(QString, press);
        QFETCH(int, answer);
        QtDialogs dialogs;   // the real message boxes, not the scripted ones
        QStringList seen;
        QString title;
        QTimer::singleShot(0, [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!box) return;
            title = box->windowTitle();
            seen = buttonTexts(box);
            for (QAbstractButton* b : box->buttons())
                if (plain(b->text()) == press) b->click();
        });
        const auto a = dialogs.message(QStringLiteral("¿Desea validar el documento?"), QStringLiteral("Validar"),
                                       UserDialogs::Icon::Question, UserDialogs::Buttons::YesNo);
        QCOMPARE(title, QStringLiteral("Validar"));
        QCOMPARE(seen.size(), 2);
        QVERIFY(seen.contains(QStringLiteral("Sí")));
        QVERIFY(seen.contains(QStringLiteral("No")));
        QCOMPARE(int(a), answer);
    }

    // A message box that closes while another window is the active one
    // keeps no control of the window it was shown over: the next give-back
    // to that window (here, a window opened over it closing) lands on the
    // control it has by then.
    void aBoxClosedUnderAnotherWindowKeepsNoControl()
    {
        test::CloseAll closer;
        QtDialogs dialogs;   // the real message boxes, not the scripted ones
        QPointer<KeloWindow> form = new KeloWindow;
        form->setWindowTitle(QStringLiteral("Registro"));
        auto* first = new QLineEdit(form);
        auto* second = new QLineEdit(form);
        auto* layout = new QVBoxLayout(form);
        layout->addWidget(first);
        layout->addWidget(second);
        QVERIFY(test::showActive(form));
        QTest::mouseClick(first, Qt::LeftButton);
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(first));

        // While the message is up, another window comes to the front; then the message is answered.
        bool answered = false;
        QTimer::singleShot(0, [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!box) return;
            auto* front = new KeloWindow;
            front->setWindowTitle(QStringLiteral("Aviso de cobro"));
            front->show();
            (void)QTest::qWaitForWindowActive(front);   // a desktop may keep it behind the message
            QTest::keyClick(box->windowHandle(), Qt::Key_Return);
            answered = true;
        });
        dialogs.message(QStringLiteral("Documento grabado"), QStringLiteral("Aviso"), UserDialogs::Icon::Information,
                        UserDialogs::Buttons::Ok);
        QVERIFY(answered);

        // Back at the form, the clerk clicks its second box and opens a window over it.
        QVERIFY(test::showActive(form));
        QTest::mouseClick(second, Qt::LeftButton);
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(second));
        QPointer<KeloWindow> over = new KeloWindow;
        over->setWindowTitle(QStringLiteral("Consulta"));
        QVERIFY(test::showActive(over));
        over->close();
        QTRY_COMPARE(QApplication::activeWindow(), form.data());
        test::typeToWindow(form, QStringLiteral("12"));
        QCOMPARE(second->text(), QStringLiteral("12"));
        QCOMPARE(first->text(), QString());
    }

    // The purchase-book split dialog opens centred on the screen, wide
    // enough for its whole caption.
    void centredDialogOpensCentredWithItsWholeCaption()
    {
        QPointer<frmMov_LibroComprasData> w = new frmMov_LibroComprasData;
        QVERIFY(test::showActive(w));
        QCOMPARE(w->windowTitle(), QStringLiteral("Informacion para Libro de Compras"));
        QVERIFY2(w->width() >= captionWidth(w), qPrintable(QStringLiteral("%1 < %2").arg(w->width()).arg(captionWidth(w))));
        const QPoint c = w->frameGeometry().center();
        QVERIFY2((c - screenCentre()).manhattanLength() <= 4,
                 qPrintable(QStringLiteral("centre %1,%2").arg(c.x()).arg(c.y())));
        w->close();
    }

    // A window that its opener placed stays there; a maximised one fills the screen.
    void windowsPlacedByTheirCodeKeepTheirPlace()
    {
        auto* placed = new KeloWindow;
        placed->resize(300, 200);
        placed->move(10, 20);
        QVERIFY(test::showActive(placed));
        QCOMPARE(placed->pos(), QPoint(10, 20));

        auto* plainWindow = new KeloWindow;
        plainWindow->setWindowTitle(QStringLiteral("Detalle"));
        plainWindow->resize(300, 200);
        QVERIFY(test::showActive(plainWindow));
        QVERIFY((plainWindow->frameGeometry().center() - screenCentre()).manhattanLength() <= 4);
        placed->close();
        plainWindow->close();
    }

    void twipsToPixels_data()
    {
        QTest::addColumn<int>("twips");
        QTest::addColumn<int>("pixels");
        QTest::newRow("zero") << 0 << 0;
        QTest::newRow("one pixel") << 15 << 1;
        QTest::newRow("under half") << 7 << 0;
        QTest::newRow("over half") << 8 << 1;
        QTest::newRow("1000") << 1000 << 67;
        QTest::newRow("window width") << 11175 << 745;
        QTest::newRow("negative") << -8 << -1;
    }

    void twipsToPixels()
    {
        QFETCH(int, twips);
        QFETCH(int, pixels);
        QCOMPARE(kelo::twipsToPixels(twips), pixels);
    }

    // Screens open centred on the screen by the window base's placement.
    void screensOpenCentred_data()
    {
        QTest::addColumn<QString>("window");
        for (const char* name : {"frmMov_SolicitudPagoCon", "frmMov_PagosEmision", "frmCon_BancosCheques"})
            QTest::newRow(name) << QString::fromLatin1(name);
    }

    void screensOpenCentred()
    {
        QFETCH(QString, window);
        test::TestCompany co;
        co.loginAs(QStringLiteral("ana"));
        test::CloseAll closer;
        ScriptedDialogs dialogs;
        registerPaymentRequestsWindows();
        registerPaymentEmissionWindows();
        QPointer<KeloWindow> w = WindowRegistry::create(window);
        QVERIFY(w);
        QVERIFY(test::showActive(w));
        const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
        const QRect frame = w->frameGeometry();
        if (frame.width() <= area.width())
            QVERIFY2(qAbs(frame.center().x() - screenCentre().x()) <= 2, qPrintable(QString::number(frame.x())));
        else
            QCOMPARE(frame.left(), area.left());
        if (frame.height() <= area.height())
            QVERIFY2(qAbs(frame.center().y() - screenCentre().y()) <= 2, qPrintable(QString::number(frame.y())));
        else
            QCOMPARE(frame.top(), area.top());
        w->close();
    }

    void aLongCaptionWidensAFixedWindow()
    {
        auto* w = new KeloWindow;
        w->setWindowTitle(QStringLiteral("Consulta de documentos pendientes de validar por proveedor"));
        w->setFixedSize(150, 100);
        QVERIFY(test::showActive(w));
        QVERIFY(w->width() >= captionWidth(w));
        QCOMPARE(w->height(), 100);
        w->close();
    }

    // Widths designed for a smaller font never cut a header: the header shows
    // whole, and the width the program set stays what it reads back.
    void designedWidthsShowTheWholeHeader()
    {
        FlexGrid g;
        g.setCols(3);
        g.setFixedCols(1);
        g.setColWidth(1, 450);   // 30 pixels
        g.setTextMatrix(0, 1, QStringLiteral("Descripcion del documento"));
        g.setTextMatrix(0, 2, QStringLiteral("Saldo"));
        g.setColWidth(2, 3000);
        const QFontMetrics fm = g.horizontalHeader()->fontMetrics();
        QVERIFY(g.horizontalHeader()->sectionSize(0) > fm.horizontalAdvance(g.textMatrix(0, 1)));
        QCOMPARE(g.horizontalHeader()->sectionSize(1), 200);
        QCOMPARE(g.colWidth(1), 450);
        g.setColHidden(1, true);
        QVERIFY(g.horizontalHeader()->isSectionHidden(0));
    }

    // The transfer screen's empty list shows its whole headers.
    void emptyTransferGridShowsWholeHeaders()
    {
        test::TestCompany co;
        co.loginAs(QStringLiteral("ana"));
        test::CloseAll closer;
        QPointer<frmMov_TrasladoSaldos> w = new frmMov_TrasladoSaldos;
        QVERIFY(test::showActive(w));
        FlexGrid* g = w->vsData;
        QCOMPARE(g->rows(), 1);
        const QFontMetrics fm = g->horizontalHeader()->fontMetrics();
        // The text and the header's own margins on both sides.
        const int margins = 2 * g->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, g->horizontalHeader());
        for (int c = 2; c < g->cols(); ++c)
            QVERIFY2(g->horizontalHeader()->sectionSize(c - g->fixedCols()) >= fm.horizontalAdvance(g->textMatrix(0, c)) + margins,
                     qPrintable(g->textMatrix(0, c)));
    }

    // The lists of payment requests, scheduling, emission and bank documents
    // show every header whole while they are empty, on every tab.
    void emptyListsShowWholeHeaders_data()
    {
        QTest::addColumn<QString>("window");
        QTest::addColumn<QString>("tag");
        for (const char* name : {"frmMov_SolicitudPagoCon", "frmMov_ProgramacionPagos", "frmMov_PagosEmision",
                                 "frmCon_BancosCheques"})
            QTest::newRow(name) << QString::fromLatin1(name) << QString();
        QTest::newRow("frmMov_SolicitudPagoCon authoriser") << QStringLiteral("frmMov_SolicitudPagoCon") << QStringLiteral("AM03");
    }

    void emptyListsShowWholeHeaders()
    {
        QFETCH(QString, window);
        QFETCH(QString, tag);
        test::TestCompany co;
        co.loginAs(QStringLiteral("ana"));
        test::CloseAll closer;
        ScriptedDialogs dialogs;
        registerPaymentRequestsWindows();
        registerPaymentEmissionWindows();
        QPointer<KeloWindow> w = WindowRegistry::create(window);
        QVERIFY(w);
        if (!tag.isEmpty()) w->setTag(tag);
        QVERIFY(test::showActive(w));
        const QList<FlexGrid*> grids = w->findChildren<FlexGrid*>();
        QVERIFY(!grids.isEmpty());
        int checked = 0;
        for (FlexGrid* g : grids) {
            QCOMPARE(g->rows(), g->fixedRows());
            const QHeaderView* h = g->horizontalHeader();
            const int margins = 2 * g->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, h);
            for (int c = g->fixedCols(); c < g->cols(); ++c) {
                const int section = c - g->fixedCols();
                if (h->isSectionHidden(section) || g->colWidth(c) == 0) continue;
                const QString text = g->textMatrix(0, c);
                QVERIFY2(h->sectionSize(section) >= h->fontMetrics().horizontalAdvance(text) + margins,
                         qPrintable(QStringLiteral("%1: \"%2\" %3 px").arg(g->objectName(), text).arg(h->sectionSize(section))));
                ++checked;
            }
        }
        QVERIFY(checked > 0);
        w->close();
    }

    // A preview opened by an action is in front, with the focus, over the
    // window the action ran in.
    void previewOpensInFront()
    {
        auto* opener = new KeloWindow;
        opener->setWindowTitle(QStringLiteral("Registro"));
        opener->resize(400, 300);
        QVERIFY(test::showActive(opener));
        ReportDocument doc;
        doc.pages.push_back(ReportPage{QSizeF(12240, 15840), {}});
        QPointer<ReportPreview> preview = ReportPreview::open(doc, QStringLiteral("Documento"));
        QVERIFY(preview);
        QVERIFY(QTest::qWaitForWindowActive(preview));
        QCOMPARE(QApplication::activeWindow(), preview.data());
        QVERIFY((preview->frameGeometry().center() - screenCentre()).manhattanLength() <= 4
                || preview->frameGeometry().top() <= QGuiApplication::primaryScreen()->availableGeometry().top() + 4);
        preview->close();
        opener->close();
    }
};

KELO_TEST_MAIN(TestWindows)
#include "test_windows.moc"
