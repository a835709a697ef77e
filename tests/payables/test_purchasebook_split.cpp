/*
 * Drives frmMov_LibroComprasData, the dialog that splits a taxed amount into goods, services and
 * fuel, from a small caller window. SplitCaller provides the three LCDetalle labels the dialog
 * fills and the ValorG, ValorE and Siguiente fields with their tab order. openSplit disables the
 * caller and creates the dialog through WindowRegistry, then gives it the caller and the taxed
 * amount as its tag and shows it. Each test types into the three MaskEdit boxes with real key
 * events. It then checks what reached the caller's labels, what ScriptedDialogs recorded, where
 * focus went and whether the caller is enabled again.
 */
#include "payables/PayablesWindows.h"
#include "payables/frmMov_LibroComprasData.h"
#include "platform/ui/KeloWindow.h"
#include "platform/ui/UserDialogs.h"
#include "platform/ui/WindowRegistry.h"
#include "platform/widgets/MaskEdit.h"
#include "shell/shared/LoginState.h"
#include "support/TestCompany.h"
#include "support/TestMain.h"
#include "support/Screen.h"
#include <QApplication>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>

using namespace kelo;

namespace {

using test::typeInto;

// Stands in for an entry window that asks for the split: the members the
// dialog writes by name, and the fields around ValorE.
class SplitCaller : public KeloWindow {
public:
    SplitCaller()
    {
        setObjectName(QStringLiteral("SplitCaller"));
        // Each test builds the caller on the stack; with delete-on-close on, closing it would
        // delete a stack object.
        setAttribute(Qt::WA_DeleteOnClose, false);
        auto* form = new QFormLayout(this);
        // The labels are only targets for the dialog: they stay hidden, outside the form, and are
        // found again by object name, so the names must match the members exactly.
        for (const char* name : {"LCDetalle1", "LCDetalle2", "LCDetalle3"}) {
            auto* l = new QLabel(this);
            l->setObjectName(QString::fromLatin1(name));
            l->setVisible(false);
        }
        LCDetalle1 = findChild<QLabel*>(QStringLiteral("LCDetalle1"));
        LCDetalle2 = findChild<QLabel*>(QStringLiteral("LCDetalle2"));
        LCDetalle3 = findChild<QLabel*>(QStringLiteral("LCDetalle3"));
        ValorG = new QLineEdit(this);
        ValorG->setObjectName(QStringLiteral("ValorG"));
        ValorE = new QLineEdit(this);
        ValorE->setObjectName(QStringLiteral("ValorE"));
        Siguiente = new QLineEdit(this);
        Siguiente->setObjectName(QStringLiteral("Siguiente"));
        form->addRow(QStringLiteral("Valor Grabado:"), ValorG);
        form->addRow(QStringLiteral("Valor Excento:"), ValorE);
        form->addRow(QStringLiteral("Siguiente:"), Siguiente);
        // This tab order is what makes Enter in ValorE land on Siguiente once the dialog hands
        // focus back.
        setTabOrder(ValorG, ValorE);
        setTabOrder(ValorE, Siguiente);
        resize(300, 150);
    }

    QLabel* LCDetalle1;
    QLabel* LCDetalle2;
    QLabel* LCDetalle3;
    QLineEdit* ValorG;
    QLineEdit* ValorE;
    QLineEdit* Siguiente;
};

using kelo::test::CloseAll;

using kelo::test::showActive;

// Opens the dialog the way the entry windows do.
QPointer<frmMov_LibroComprasData> openSplit(SplitCaller* caller, const QString& taxed)
{
    // The caller is disabled first; the tests expect it to stay disabled while the dialog is open
    // and enabled again after it closes or confirms.
    caller->setEnabled(false);
    // Creation by name only works after registerPayablesWindows; a failed cast or failed show
    // returns null, which the tests catch with QVERIFY(dlg).
    KeloWindow* w = WindowRegistry::create(QStringLiteral("frmMov_LibroComprasData"));
    auto* dlg = qobject_cast<frmMov_LibroComprasData*>(w);
    if (!dlg) return nullptr;
    dlg->setPurchaseBookCaller(caller);
    // The taxed amount travels as text, for example "1500", and the split must add up to it.
    dlg->setTag(taxed);
    if (!showActive(dlg)) return nullptr;
    return dlg;
}

} // namespace

class TestPurchaseBookSplit : public QObject {
    Q_OBJECT

private slots:
    // Runs once before any test, so openSplit can create the dialog by name.
    void initTestCase() { registerPayablesWindows(); }
    void init() { resetLoginState(); }

    void opensAsADialogOfThreeAmounts()
    {
        CloseAll closeAll;
        SplitCaller caller;
        QVERIFY(showActive(&caller));
        QPointer<frmMov_LibroComprasData> dlg = openSplit(&caller, QStringLiteral("1500"));
        QVERIFY(dlg);
        QCOMPARE(dlg->windowTitle(), QStringLiteral("Informacion para Libro de Compras"));
        QCOMPARE(dlg->lDetalle[0]->text(), QStringLiteral("Bienes:"));
        QCOMPARE(dlg->lDetalle[1]->text(), QStringLiteral("Servicios:"));
        QCOMPARE(dlg->lDetalle[2]->text(), QStringLiteral("Combustibles:"));
        for (int i = 0; i < 3; ++i) {
            MaskEdit* box = dlg->LCDetalle[size_t(i)];
            // All three boxes share the object name "LCDetalle" and are told apart by their
            // "Index" property, 0 to 2.
            QCOMPARE(box->objectName(), QStringLiteral("LCDetalle"));
            QCOMPARE(box->property("Index").toInt(), i);
            QCOMPARE(box->text(), QStringLiteral("0.00"));
            // No length limit cuts an amount: the amount's own limits refuse it instead.
            QCOMPARE(box->maxLength(), 32767);
            QVERIFY(box->alignment() & Qt::AlignRight);
        }
        QVERIFY(!caller.isEnabled());
        // QTRY_COMPARE retries because focus reaches the first box through queued events after the
        // show.
        QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget*>(dlg->LCDetalle[0]));
    }

    void handsBackAMatchingSplit_data()
    {
        QTest::addColumn<QString>("taxed");
        QTest::addColumn<QStringList>("typed");
        QTest::addColumn<QStringList>("handedBack");
        QTest::newRow("goods and services")
            << "1500" << QStringList{"1000", "500", ""} << QStringList{"1,000.00", "500.00", "0.00"};
        // 1000 + 200 + 34.5 = 1234.5. The box confirmed last goes back as typed, "34.5", while
        // boxes left with Enter earlier were already formatted.
        QTest::newRow("fuel kept as typed")
            << "1234.5" << QStringList{"1000", "200", "34.5"} << QStringList{"1,000.00", "200.00", "34.5"};
        // 0.10 + 0.20 is not 0.30 in doubles: the split is compared in cents.
        QTest::newRow("cents that doubles miss")
            << "0.3" << QStringList{"0.1", "0.2", ""} << QStringList{"0.10", "0.20", "0.00"};
        // 33.36 + 33.36 + 33.35 = 100.07, a split whose cents must add up exactly.
        QTest::newRow("many cents") << "100.07" << QStringList{"33.36", "33.36", "33.35"}
                                    << QStringList{"33.36", "33.36", "33.35"};
    }

    void handsBackAMatchingSplit()
    {
        QFETCH(QString, taxed);
        QFETCH(QStringList, typed);
        QFETCH(QStringList, handedBack);
        test::Screens screens;
        ScriptedDialogs& dialogs = screens.dialogs;
        SplitCaller caller;
        QVERIFY(showActive(&caller));
        // ValorE holds focus before the dialog opens, so focus goes back to it on close and the
        // confirming Enter carries it on to Siguiente.
        caller.ValorE->setFocus();
        QPointer<frmMov_LibroComprasData> dlg = openSplit(&caller, taxed);
        QVERIFY(dlg);

        for (int i = 0; i < 3; ++i) {
            MaskEdit* box = dlg->LCDetalle[size_t(i)];
            // An empty entry leaves the box at its initial 0.00 and just gives it focus so the
            // Enter below applies to it.
            if (!typed[i].isEmpty()) typeInto(box, typed[i]);
            else box->setFocus(Qt::OtherFocusReason);
            QTest::keyClick(box, Qt::Key_Return);
        }

        QVERIFY(dialogs.shown.isEmpty());
        // The dialog may close or be deleted after the last Enter, so the check retries and
        // accepts a null pointer.
        QTRY_VERIFY(!dlg || !dlg->isVisible());
        QCOMPARE(caller.LCDetalle1->text(), handedBack[0]);
        QCOMPARE(caller.LCDetalle2->text(), handedBack[1]);
        QCOMPARE(caller.LCDetalle3->text(), handedBack[2]);
        QVERIFY(caller.isEnabled());
        // The Enter moves on from ValorE, as every Enter does.
        QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget*>(caller.Siguiente));
    }

    void refusesASplitThatDiffers_data()
    {
        QTest::addColumn<QString>("taxed");
        QTest::addColumn<QStringList>("typed");
        QTest::addColumn<QString>("message");
        QTest::newRow("left at zero") << "1234.5" << QStringList{"", "", ""}
                                      << "El monto a ingresar debe ser igual al valor grabado (1,234.50)";
        QTest::newRow("a cent short") << "100" << QStringList{"50", "49.99", ""}
                                      << "El monto a ingresar debe ser igual al valor grabado (100.00)";
        // 1000000 + 0 + 0.01 is one cent over the taxed amount, so the split is refused.
        QTest::newRow("a cent over") << "1000000" << QStringList{"1000000", "", "0.01"}
                                     << "El monto a ingresar debe ser igual al valor grabado (1,000,000.00)";
    }

    void refusesASplitThatDiffers()
    {
        QFETCH(QString, taxed);
        QFETCH(QStringList, typed);
        QFETCH(QString, message);
        test::Screens screens;
        ScriptedDialogs& dialogs = screens.dialogs;
        SplitCaller caller;
        QVERIFY(showActive(&caller));
        // The marker text shows whether a refused split still writes to the caller; it must stay
        // "antes".
        caller.LCDetalle1->setText(QStringLiteral("antes"));
        QPointer<frmMov_LibroComprasData> dlg = openSplit(&caller, taxed);
        QVERIFY(dlg);

        for (int i = 0; i < 3; ++i) {
            MaskEdit* box = dlg->LCDetalle[size_t(i)];
            if (!typed[i].isEmpty()) typeInto(box, typed[i]);
            else box->setFocus(Qt::OtherFocusReason);
            QTest::keyClick(box, Qt::Key_Return);
        }

        QCOMPARE(dialogs.messages(), QStringList{message});
        QCOMPARE(dialogs.lastTitle(), QStringLiteral("Error"));
        // The refusal is titled Error but shown with the Information icon.
        QCOMPARE(dialogs.shown.first().icon, UserDialogs::Icon::Information);
        QVERIFY(dlg);
        QVERIFY(dlg->isVisible());
        // After the refusal focus stays on the last box, the dialog stays open and the caller
        // stays disabled.
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(dlg->LCDetalle[2]));
        QCOMPARE(caller.LCDetalle1->text(), QStringLiteral("antes"));
        QVERIFY(!caller.isEnabled());
    }

    void enterMovesOnAndLeavingFormats()
    {
        test::Screens screens;
        ScriptedDialogs& dialogs = screens.dialogs;
        SplitCaller caller;
        QVERIFY(showActive(&caller));
        QPointer<frmMov_LibroComprasData> dlg = openSplit(&caller, QStringLiteral("5000"));
        QVERIFY(dlg);
        typeInto(dlg->LCDetalle[0], QStringLiteral("1234.5"));
        QTest::keyClick(dlg->LCDetalle[0], Qt::Key_Return);
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(dlg->LCDetalle[1]));
        // Leaving a box with Enter formats its amount: "1234.5" becomes "1,234.50".
        QCOMPARE(dlg->LCDetalle[0]->text(), QStringLiteral("1,234.50"));
        QTest::keyClick(dlg->LCDetalle[1], Qt::Key_Return);
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(dlg->LCDetalle[2]));
        // Esc in the later fields goes back a field.
        QTest::keyClick(dlg->LCDetalle[2], Qt::Key_Escape);
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(dlg->LCDetalle[1]));
        QTest::keyClick(dlg->LCDetalle[1], Qt::Key_Escape);
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(dlg->LCDetalle[0]));
        QVERIFY(dlg->isVisible());
        QVERIFY(dialogs.shown.isEmpty());
    }

    void amountFieldsTakeOnlyAmounts()
    {
        test::Screens screens;
        SplitCaller caller;
        QVERIFY(showActive(&caller));
        QPointer<frmMov_LibroComprasData> dlg = openSplit(&caller, QStringLiteral("10"));
        QVERIFY(dlg);
        // The amount keys only: a letter, a second point and a sign are dropped as typed, without a message.
        typeInto(dlg->LCDetalle[0], QStringLiteral("1a2.5.0-"));
        QCOMPARE(dlg->LCDetalle[0]->text(), QStringLiteral("12.50"));
        QVERIFY(screens.dialogs.shown.isEmpty());
    }

    void leavingWithoutConfirmingWritesNothing_data()
    {
        QTest::addColumn<bool>("byEscape");
        QTest::newRow("Esc in Bienes") << true;
        QTest::newRow("close box") << false;
    }

    void leavingWithoutConfirmingWritesNothing()
    {
        QFETCH(bool, byEscape);
        test::Screens screens;
        ScriptedDialogs& dialogs = screens.dialogs;
        SplitCaller caller;
        QVERIFY(showActive(&caller));
        // The preset "7.00" makes any write to the caller visible; the typed 300 must not reach
        // it.
        caller.LCDetalle1->setText(QStringLiteral("7.00"));
        QPointer<frmMov_LibroComprasData> dlg = openSplit(&caller, QStringLiteral("300"));
        QVERIFY(dlg);
        typeInto(dlg->LCDetalle[1], QStringLiteral("300"));
        // From Servicios, Esc goes back to Bienes, where a second Esc, or the close box, leaves
        // the dialog.
        QTest::keyClick(dlg->LCDetalle[1], Qt::Key_Escape);   // back to Bienes
        if (byEscape) QTest::keyClick(dlg->LCDetalle[0], Qt::Key_Escape);
        else dlg->close();
        QTRY_VERIFY(!dlg || !dlg->isVisible());
        QCOMPARE(caller.LCDetalle1->text(), QStringLiteral("7.00"));
        QCOMPARE(caller.LCDetalle2->text(), QString());
        QCOMPARE(caller.LCDetalle3->text(), QString());
        QVERIFY(caller.isEnabled());
        QVERIFY(dialogs.shown.isEmpty());
        // The caller must also become the active window again once the dialog is gone.
        QTRY_VERIFY(caller.isActiveWindow());
    }

    // Typed amounts survive a trip to another window of the program.
    void typedAmountsStayWhenTheUserComesBack()
    {
        test::Screens screens;
        ScriptedDialogs& dialogs = screens.dialogs;
        SplitCaller caller;
        QVERIFY(showActive(&caller));
        QPointer<frmMov_LibroComprasData> dlg = openSplit(&caller, QStringLiteral("900"));
        QVERIFY(dlg);
        typeInto(dlg->LCDetalle[0], QStringLiteral("600"));
        QTest::keyClick(dlg->LCDetalle[0], Qt::Key_Return);
        typeInto(dlg->LCDetalle[1], QStringLiteral("250"));

        // Activating another window takes activation away from the dialog; coming back must keep
        // what was typed.
        QWidget other;
        other.resize(100, 100);
        QVERIFY(showActive(&other));
        QVERIFY(!dlg->isActiveWindow());
        QVERIFY(showActive(dlg));

        QCOMPARE(dlg->LCDetalle[0]->text(), QStringLiteral("600.00"));
        // "250" was never confirmed with Enter, so it stays as typed while the first box keeps its
        // formatted "600.00".
        QCOMPARE(dlg->LCDetalle[1]->text(), QStringLiteral("250"));
        QCOMPARE(dlg->LCDetalle[2]->text(), QStringLiteral("0.00"));
        typeInto(dlg->LCDetalle[2], QStringLiteral("50"));
        // 600 + 250 + 50 = 900, so the Enter in the last box confirms the split without a dialog.
        QTest::keyClick(dlg->LCDetalle[2], Qt::Key_Return);
        QVERIFY(dialogs.shown.isEmpty());
        QCOMPARE(caller.LCDetalle1->text(), QStringLiteral("600.00"));
        QCOMPARE(caller.LCDetalle3->text(), QStringLiteral("50"));
    }
};

KELO_TEST_MAIN(TestPurchaseBookSplit)
#include "test_purchasebook_split.moc"
