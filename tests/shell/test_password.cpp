/*
 * Drives the password-change window from end to end against a test company database. Each test
 * builds a fresh company with one logged-in user whose password is 'vieja', opens the window
 * through the menu, types into its three boxes and presses its buttons. It then checks the dialogs
 * shown, the stored columns, the shared login state and how many times the program was asked to
 * end. Whether a password works afterwards is judged by asking the database's own login procedure,
 * not by reading the window. init and cleanup bracket every test, so windows, the menu singleton,
 * the window registry and the recorders never carry over from one test to the next.
 */
#include "support/SentCall.h"
#include "support/ProgramEnds.h"
#include "support/TestCompany.h"
#include "support/TestMain.h"
#include "platform/ui/WindowRegistry.h"
#include "shell/MenuTable.h"
#include "shell/ShellWindows.h"
#include "shell/frmMenu.h"
#include "shell/frmSys_Password.h"
#include "shell/shared/DataAccess.h"
#include "shell/shared/LoginState.h"
#include "shell/shared/ProgramEnd.h"
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

using namespace kelo;

namespace {

// The login check of the company database for one user and password: its
// Error text ("" when the password is right).
QString loginError(const QString& user, const QString& password)
{
    // Calls the stored procedure with option 03, the user, the password and the module as named
    // text values. A password is therefore judged by what the database accepts, not by comparing
    // stored hashes.
    RowSet rs = RunCommand(ExecText::proc(QStringLiteral("zebGetUsuarios"))
                               .opt(QStringLiteral("03"))
                               .text(QStringLiteral("IdUsuario"), user)
                               .text(QStringLiteral("Contrasena"), password)
                               .text(QStringLiteral("Modulo"), QStringLiteral("Compras")));
    // The tests compare this against QString() for an accepted pair, and against the
    // incorrect-login text for a rejected one.
    return rs.field(QStringLiteral("Error")).toString();
}

} // namespace

class TestPassword : public QObject {
    Q_OBJECT

    std::unique_ptr<test::TestCompany> co;
    // Records every message the window asks to show in shown (text, title, icon and buttons), so a
    // test can count and inspect them.
    std::unique_ptr<ScriptedDialogs> dialogs;
    // Kept in an optional so init can emplace a fresh counter for each test and cleanup can drop
    // it; count() is how many times the program was asked to end.
    std::optional<test::ProgramEnds> ends;

    // Reads one column of the test user's row straight from the table, bypassing the window, so
    // tests see what was really written. The column name is spliced into the SQL text, and callers
    // pass only fixed names such as Clave, Salt and ResetPassword.
    QString stored(const char* column) const
    {
        return co->scalar(QStringLiteral("SELECT %1 FROM Usuarios WHERE IdUsuario='ana'").arg(QLatin1String(column)));
    }

    // The user's password window as the menu opens it ("ZZZ"), the menu hidden.
    frmSys_Password* openFromMenu()
    {
        // Showing and then hiding the menu leaves it created but out of sight. change() relies on
        // this: it expects the menu hidden before typing and visible again after a successful
        // change.
        frmMenu* menu = frmMenu::instance();
        menu->show();
        menu->hide();
        // OpenMenuScreen looks the code up in the menu table. The cast gives null if that code
        // opens some other window, which windowAndControls catches with QVERIFY.
        auto* w = qobject_cast<frmSys_Password*>(OpenMenuScreen(QStringLiteral("ZZZ"), menu));
        return w;
    }

    // Each box is cleared before typing, so text left by an earlier call in the same test does not
    // join the new text. keyClicks sends real key events, so the boxes' length limit and key
    // handling apply as they would for a user. The click on Grabar then runs the window's checks.
    void type(frmSys_Password* w, const QString& current, const QString& fresh, const QString& again)
    {
        for (auto [box, text] : {std::pair{w->cAnterior, current}, std::pair{w->cActual, fresh},
                                 std::pair{w->cActual2, again}}) {
            box->clear();
            QTest::keyClicks(box, text);
        }
        QTest::mouseClick(w->btActualizar, Qt::LeftButton);
    }

private slots:
    // Each test gets a new company whose single user is logged in with password 'vieja', and fresh
    // end and dialog recorders, so counts and messages start at zero.
    void init()
    {
        co = std::make_unique<test::TestCompany>();
        co->addUser(QStringLiteral("ana"), QStringLiteral("Ana López"), QStringLiteral("vieja"));
        co->loginAs(QStringLiteral("ana"));
        registerShellWindows();
        ends.emplace();
        dialogs = std::make_unique<ScriptedDialogs>();
    }

    void cleanup()
    {
        // Windows are first gathered into guarded pointers and deleted afterwards. Deleting one
        // window may destroy another; its QPointer then reads null, and deleting null does
        // nothing. The menu is left out here and discarded through its own singleton call.
        QList<QPointer<KeloWindow>> windows;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* k = qobject_cast<KeloWindow*>(w); k && k != frmMenu::existing()) windows << k;
        for (const auto& w : windows) delete w.data();
        frmMenu::discardInstance();
        WindowRegistry::clear();
        // The recorders and the company go last, after every window that could still report to
        // them has been deleted.
        ends.reset();
        dialogs.reset();
        co.reset();
    }

    void windowAndControls()
    {
        frmSys_Password* w = openFromMenu();
        QVERIFY(w);
        QVERIFY(w->isVisible());
        QCOMPARE(w->windowTitle(), QStringLiteral("Cambiar Clave"));
        // The exact size, font and background colour fix the window's look; any layout change in
        // the form must keep these values or update them here.
        QCOMPARE(w->size(), QSize(407, 235));
        QCOMPARE(w->font().family(), QStringLiteral("Arial Narrow"));
        QCOMPARE(w->font().pointSizeF(), 9.75);
        QCOMPARE(w->palette().color(QPalette::Window), QColor(0xC0, 0xC0, 0xFF));
        QVERIFY(!(w->windowFlags() & Qt::WindowMinimizeButtonHint));
        QVERIFY(!(w->windowFlags() & Qt::WindowMaximizeButtonHint));
        for (const char* name : {"cAnterior", "cActual", "cActual2"}) {
            auto* box = w->findChild<QLineEdit*>(QString::fromLatin1(name));
            QVERIFY2(box, name);
            // Every box takes at most 20 characters and masks its echo; type() relies on keyClicks
            // obeying that limit.
            QCOMPARE(box->maxLength(), 20);
            QCOMPARE(box->echoMode(), QLineEdit::Password);
        }
        QStringList labels;
        for (QLabel* l : w->findChildren<QLabel*>()) labels << l->text();
        for (const char* text : {"CLAVE ACTUAL:", "NUEVA CLAVE:", "VERIFICAR CLAVE:"})
            QVERIFY2(labels.contains(QString::fromLatin1(text)), text);
        QCOMPARE(w->findChild<QPushButton*>(QStringLiteral("btActualizar"))->text(), QStringLiteral("Grabar"));
        QCOMPARE(w->findChild<QPushButton*>(QStringLiteral("btRegresar"))->text(), QStringLiteral("Salir"));
    }

    void commandText()
    {
        // Builds the update call without running it. The current password, with surrounding blanks
        // and a quote, must reach the call unchanged, and OPCION 02 must be the last parameter.
        const ExecText call = frmSys_Password::changeCall(QStringLiteral("ana"), QStringLiteral(" d'Or "),
                                                          QStringLiteral("nueva"));
        QCOMPARE(test::sent(call),
                 test::SentCall("zebSetUsuarios", {{"IDUSUARIO", "ana"}, {"CLAVE", " d'Or "}, {"NUEVA", "nueva"},
                                                   {"OPCION", "02"}}));
        QCOMPARE(call.option(), QStringLiteral("02"));
        QCOMPARE(call.params().back().name, QStringLiteral("OPCION"));
        // The driver binds the values: the text itself carries none of them.
        QCOMPARE(call.prepared(), QStringLiteral("EXEC zebSetUsuarios @IDUSUARIO=?, @CLAVE=?, @NUEVA=?, @OPCION=?"));
    }

    void keys()
    {
        frmSys_Password* w = openFromMenu();
        w->activateWindow();
        // Focus only holds in an active window, and activation arrives through the event loop, so
        // QTRY_VERIFY polls until it does.
        QTRY_VERIFY(w->isActiveWindow());
        // Text is preset in the second box to show that Return moves focus there and selects its
        // whole content.
        w->cActual->setText(QStringLiteral("abc"));
        w->cAnterior->setFocus();
        QTest::keyClick(w->cAnterior, Qt::Key_Return);
        QVERIFY(w->cActual->hasFocus());
        QCOMPARE(w->cActual->selectedText(), QStringLiteral("abc"));
        QTest::keyClick(w->cActual, Qt::Key_Return);
        QVERIFY(w->cActual2->hasFocus());
        QTest::keyClick(w->cActual2, Qt::Key_Escape);
        QVERIFY(w->cActual->hasFocus());
        // The keys went no further: nothing was saved and the window is open.
        QVERIFY(w->isVisible());
        QVERIFY(dialogs->shown.isEmpty());
    }

    void refusals_data()
    {
        // Each row is one input the window must refuse with exactly one message; the icon is
        // compared as an int.
        QTest::addColumn<QString>("current");
        QTest::addColumn<QString>("fresh");
        QTest::addColumn<QString>("again");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("title");
        QTest::addColumn<int>("icon");
        const int info = int(UserDialogs::Icon::Information);
        const int none = int(UserDialogs::Icon::None);
        const QString same = QStringLiteral("La clave no puede ser la misma que la actual");
        // With nothing typed, the sameness rule fires first: an empty new text equals an empty
        // current one, so that check runs before the emptiness check.
        QTest::newRow("all empty") << "" << "" << "" << same << "Error" << info;
        // The new text is trimmed before being compared with the current one, so blanks around the
        // old password do not make it new.
        QTest::newRow("same but for blanks") << "vieja" << " vieja  " << " vieja  " << same << "Error" << info;
        QTest::newRow("repetition differs") << "vieja" << "nueva" << "nueva2"
                                            << "LA NUEVA CLAVE NO CONCUERDA" << "" << none;
        // The repetition is compared case-sensitively.
        QTest::newRow("repetition differs in case") << "vieja" << "nueva" << "NUEVA"
                                                    << "LA NUEVA CLAVE NO CONCUERDA" << "" << none;
        // Trimming also applies to the repetition check: three blanks against an empty repetition
        // match, and then fail as an empty new password.
        QTest::newRow("new of blanks only") << "vieja" << "   " << "" << "La nueva clave no puede quedar vacía"
                                            << "Error" << info;
        // The current password is judged only after the typed texts pass every check above.
        QTest::newRow("wrong current") << "mala" << "nueva" << "nueva" << "CLAVE ACTUAL INVALIDA" << "Error" << info;
        // The current password is compared exactly as typed, without trimming, so a leading blank
        // makes it wrong.
        QTest::newRow("current without its blanks") << " vieja" << "nueva" << "nueva" << "CLAVE ACTUAL INVALIDA"
                                                    << "Error" << info;
        // Quotes and a comparison inside the current password are treated as an ordinary wrong
        // password.
        QTest::newRow("quote in the current") << "x' OR '1'='1" << "nueva" << "nueva" << "CLAVE ACTUAL INVALIDA"
                                              << "Error" << info;
    }

    void refusals()
    {
        QFETCH(QString, current);
        QFETCH(QString, fresh);
        QFETCH(QString, again);
        QFETCH(QString, message);
        QFETCH(QString, title);
        QFETCH(int, icon);
        // The change is demanded so the test also proves that a refusal neither clears the demand
        // nor ends the program.
        ls().ForcePasswordChange = true;
        const QString hash = stored("Clave");
        frmSys_Password* w = openFromMenu();
        type(w, current, fresh, again);
        QCOMPARE(dialogs->shown.size(), 1);
        QCOMPARE(dialogs->shown[0].text, message);
        QCOMPARE(dialogs->shown[0].title, title);
        QCOMPARE(int(dialogs->shown[0].icon), icon);
        QCOMPARE(dialogs->shown[0].buttons, UserDialogs::Buttons::Ok);
        // The window stays with the texts as typed; nothing changed anywhere.
        QVERIFY(w->isVisible());
        QCOMPARE(w->cAnterior->text(), current);
        QCOMPARE(w->cActual->text(), fresh);
        QCOMPARE(w->cActual2->text(), again);
        QCOMPARE(stored("Clave"), hash);
        QVERIFY(ls().ForcePasswordChange);
        QCOMPARE(ends->count(), 0);
        // A fresh login check with 'vieja' confirms the database still holds the old password.
        QCOMPARE(loginError(QStringLiteral("ana"), QStringLiteral("vieja")), QString());
    }

    void change_data()
    {
        QTest::addColumn<QString>("password");   // the user's password before
        QTest::addColumn<QString>("current");
        QTest::addColumn<QString>("fresh");
        QTest::addColumn<QString>("again");
        QTest::addColumn<QString>("stored");     // what the login accepts afterwards
        QTest::newRow("plain") << "vieja" << "vieja" << "nueva" << "nueva" << "nueva";
        // Blanks around the new text are trimmed before saving, so the repetition without them
        // matches, and the login then accepts the trimmed text.
        QTest::newRow("blanks at the ends of the new one") << "vieja" << "vieja" << "  nueva " << "nueva" << "nueva";
        // A change of case alone counts as a new password.
        QTest::newRow("case only") << "vieja" << "vieja" << "VIEJA" << "VIEJA" << "VIEJA";
        // The current password is sent with its blanks, so a user whose password has them can
        // still change it.
        QTest::newRow("current sent with its blanks") << " vieja " << " vieja " << "nueva" << "nueva" << "nueva";
        // Quotes are saved, and accepted at login, exactly as typed.
        QTest::newRow("quotes") << "vieja" << "vieja" << "d'Or'" << "d'Or'" << "d'Or'";
    }

    void change()
    {
        QFETCH(QString, password);
        QFETCH(QString, current);
        QFETCH(QString, fresh);
        QFETCH(QString, again);
        QFETCH(QString, stored);
        // The user is recreated with the row's password, so rows can start from passwords that
        // have blanks or other special characters.
        co->sql(QStringLiteral("DELETE FROM Usuarios"));
        co->addUser(QStringLiteral("ana"), QStringLiteral("Ana López"), password, {}, true);
        // The salt is read before the change so the test can show that the change draws a new one.
        const QString salt = this->stored("Salt");
        QPointer<frmSys_Password> w = openFromMenu();
        frmMenu* menu = frmMenu::existing();
        QVERIFY(!menu->isVisible());
        type(w, current, fresh, again);
        QVERIFY(dialogs->shown.isEmpty());
        // The window may be destroyed when it closes, which is why it is held in a QPointer and
        // checked for null.
        QVERIFY(!w || !w->isVisible());
        QVERIFY(menu->isVisible());
        QVERIFY(menu->isEnabled());
        QCOMPARE(ends->count(), 0);
        QVERIFY(!ls().ForcePasswordChange);

        QVERIFY(this->stored("Salt") != salt);
        QCOMPARE(this->stored("ResetPassword"), QStringLiteral("0"));
        QCOMPARE(loginError(QStringLiteral("ana"), stored), QString());
        // The old password must stop working, and the new one, as stored after trimming, must
        // work.
        QCOMPARE(loginError(QStringLiteral("ana"), password), QStringLiteral("USUARIO O CONTRASEÑA INCORRECTOS"));
    }

    void leaving_data()
    {
        // forced sets the demand for a change, closeBox chooses the title-bar close over the Salir
        // button, and failedFirst makes one refused attempt before leaving.
        QTest::addColumn<bool>("forced");
        QTest::addColumn<bool>("closeBox");
        QTest::addColumn<bool>("failedFirst");
        QTest::newRow("Salir, nothing demanded") << false << false << false;
        QTest::newRow("close box, nothing demanded") << false << true << false;
        QTest::newRow("Salir, change demanded") << true << false << false;
        QTest::newRow("close box, change demanded") << true << true << false;
        QTest::newRow("Salir after a refusal, change demanded") << true << false << true;
    }

    void leaving()
    {
        QFETCH(bool, forced);
        QFETCH(bool, closeBox);
        QFETCH(bool, failedFirst);
        // Leaving while a change is demanded ends the program exactly once, by either way out and
        // even after a failed attempt. Otherwise the menu comes back visible and enabled. In every
        // case the password stays 'vieja'.
        ls().ForcePasswordChange = forced;
        QPointer<frmSys_Password> w = openFromMenu();
        if (failedFirst) {
            type(w, QStringLiteral("mala"), QStringLiteral("nueva"), QStringLiteral("nueva"));
            QCOMPARE(dialogs->lastMessage(), QStringLiteral("CLAVE ACTUAL INVALIDA"));
            QCOMPARE(ends->count(), 0);
        }
        if (closeBox) w->close();
        else QTest::mouseClick(w->btRegresar, Qt::LeftButton);
        QVERIFY(!w || !w->isVisible());
        QCOMPARE(ends->count(), forced ? 1 : 0);
        if (!forced) {
            QVERIFY(frmMenu::existing()->isVisible());
            QVERIFY(frmMenu::existing()->isEnabled());
        }
        QCOMPARE(loginError(QStringLiteral("ana"), QStringLiteral("vieja")), QString());
        // Without a message.
        QCOMPARE(dialogs->shown.size(), failedFirst ? 1 : 0);
    }

    void demandedChangeDoneThenLeaveFreely()
    {
        // Once the demanded change succeeds the demand is cleared, so a second opening of the
        // window can be left with Salir without ending the program.
        ls().ForcePasswordChange = true;
        frmSys_Password* w = openFromMenu();
        type(w, QStringLiteral("vieja"), QStringLiteral("nueva"), QStringLiteral("nueva"));
        QCOMPARE(ends->count(), 0);
        QVERIFY(frmMenu::existing()->isVisible());

        QPointer<frmSys_Password> again = openFromMenu();
        QVERIFY(again);
        QTest::mouseClick(again->btRegresar, Qt::LeftButton);
        QCOMPARE(ends->count(), 0);
        QVERIFY(frmMenu::existing()->isVisible());
    }

    void serverFailureKeepsTheWindow()
    {
        // The change is demanded so the test shows that a server failure does not count as a
        // change.
        ls().ForcePasswordChange = true;
        frmSys_Password* w = openFromMenu();
        // The company database is gone: the failure is told and nothing else happens.
        ls().ConnectionString = co->connectionString().replace(QStringLiteral("company.db"), QStringLiteral("no.db"));
        type(w, QStringLiteral("vieja"), QStringLiteral("nueva"), QStringLiteral("nueva"));
        QCOMPARE(dialogs->shown.size(), 1);
        QCOMPARE(dialogs->lastTitle(), QStringLiteral("Error"));
        QVERIFY(w->isVisible());
        QVERIFY(ls().ForcePasswordChange);
        QCOMPARE(ends->count(), 0);
        // No main connection remains in the login state after the failed call.
        QVERIFY(!ls().MainConnection);
    }
};

// KELO_TEST_MAIN supplies main for this test class; the moc include provides the meta-object code
// for the Q_OBJECT class defined in this source file.
KELO_TEST_MAIN(TestPassword)
#include "test_password.moc"
