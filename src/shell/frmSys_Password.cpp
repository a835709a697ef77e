/*
 * Builds the change-password window and sends the change to the server. The three password boxes
 * feed Grabar, which checks the new password against the current one, against its confirmation and
 * for emptiness before RunCommand sends changeCall. A zero ERROR value means the server refused
 * the current password. On success the login's ForcePasswordChange flag is cleared and only then
 * is the window closed, because closeEvent ends the program while that flag is still set.
 */
#include "frmSys_Password.h"
#include "calls/ServerCalls.h"
#include "shell/shared/WindowNames.h"
#include "platform/ui/FormLook.h"
#include "platform/ui/UserDialogs.h"
#include "shell/shared/DataAccess.h"
#include "shell/shared/KeyFilters.h"
#include "shell/shared/LoginState.h"
#include "shell/shared/ProgramEnd.h"
#include <QCloseEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace kelo {

namespace {

// Each box hides what is typed, takes at most 20 characters and selects its whole content on
// focus, so typing into a filled box replaces what it held.
QLineEdit* passwordBox(QWidget* parent, const char* name)
{
    auto* box = new QLineEdit(parent);
    box->setObjectName(QString::fromLatin1(name));
    box->setMaxLength(20);
    box->setEchoMode(QLineEdit::Password);
    box->setStyleSheet(QStringLiteral("lineedit-password-character: 42;"));
    selectAllOnFocus(box);
    return box;
}

} // namespace

frmSys_Password::frmSys_Password(QWidget* parent) : KeloWindow(parent)
{
    setObjectName(WindowNames::frmSys_Password);
    setWindowTitle(QStringLiteral("Cambiar Clave"));
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                   Qt::MSWindowsFixedSizeDialogHint);
    setKeyPreview(true);
    paintBackground(this, QColor(0xC0, 0xC0, 0xFF));   // &HFFC0C0
    QFont f(QStringLiteral("Arial Narrow"));
    f.setPointSizeF(9.75);
    setFont(f);

    cAnterior = passwordBox(this, "cAnterior");
    cActual = passwordBox(this, "cActual");
    cActual2 = passwordBox(this, "cActual2");

    btActualizar = new QPushButton(QStringLiteral("Grabar"), this);
    btActualizar->setObjectName(QStringLiteral("btActualizar"));
    btRegresar = new QPushButton(QStringLiteral("Salir"), this);
    btRegresar->setObjectName(QStringLiteral("btRegresar"));
    // Neither button takes over as the default button when it gets focus.
    for (QPushButton* b : {btActualizar, btRegresar}) b->setAutoDefault(false);

    auto* fields = new QGridLayout;
    fields->setHorizontalSpacing(12);
    fields->addWidget(new QLabel(QStringLiteral("CLAVE ACTUAL:"), this), 0, 0);
    fields->addWidget(cAnterior, 0, 1);
    fields->addWidget(new QLabel(QStringLiteral("NUEVA CLAVE:"), this), 1, 0);
    fields->addWidget(cActual, 1, 1);
    fields->addWidget(new QLabel(QStringLiteral("VERIFICAR CLAVE:"), this), 2, 0);
    fields->addWidget(cActual2, 2, 1);
    fields->setColumnStretch(1, 1);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(btActualizar);
    buttons->addWidget(btRegresar);

    auto* main = new QVBoxLayout(this);
    main->setContentsMargins(20, 18, 20, 14);
    main->addLayout(fields);
    main->addStretch(1);
    main->addLayout(buttons);

    setTabOrder(cAnterior, cActual);
    setTabOrder(cActual, cActual2);
    setTabOrder(cActual2, btActualizar);
    setTabOrder(btActualizar, btRegresar);

    // Grabar runs inside GuardedSlot, so a failing server command is shown and the save abandoned;
    // the window stays open with the boxes as typed.
    connect(btActualizar, &QPushButton::clicked, this, GuardedSlot([this] { Grabar(); }));
    // Leaving goes through closeEvent just like the title-bar close button, so a change that is
    // still demanded ends the program either way.
    connect(btRegresar, &QPushButton::clicked, this, &QWidget::close);

    setFixedSize(407, 235);   // 6105 x 3525 twips
    cAnterior->setFocus();
}

frmSys_Password::~frmSys_Password() = default;

ExecText frmSys_Password::changeCall(const QString& user, const QString& current, const QString& newPassword)
{
    // The OPCION value comes from the same call descriptor that names the procedure.
    const calls::Call& change = calls::SetUsuarios::ChangePassword;
    return ExecText::proc(change)
        .text(QStringLiteral("IDUSUARIO"), user)
        .text(QStringLiteral("CLAVE"), current)
        .text(QStringLiteral("NUEVA"), newPassword)
        .opt(change, QStringLiteral("OPCION"));
}

void frmSys_Password::Grabar()
{
    const QString current = cAnterior->text();
    const QString newPassword = cActual->text().trimmed();
    // Both sides are trimmed here, so "abc " as current and " abc" as new count as the same. With
    // every box empty, this message is shown rather than the empty-password one below.
    if (newPassword == current.trimmed()) {
        ShowError(QStringLiteral("La clave no puede ser la misma que la actual"));
        return;
    }
    if (cActual2->text().trimmed() != newPassword) {
        showMessage(QStringLiteral("LA NUEVA CLAVE NO CONCUERDA"), QString(), UserDialogs::Icon::None);
        return;
    }
    // The login refuses an empty password box: an empty new password would lock the user out.
    if (newPassword.isEmpty()) {
        ShowError(QStringLiteral("La nueva clave no puede quedar vacía"));
        return;
    }

    // The current password is sent untrimmed, as typed, while the new one is sent trimmed.
    RowSet answer = RunCommand(changeCall(ls().CurrentUser, current, newPassword));
    if (answer.eof()) {
        ShowError(QStringLiteral("El servidor no respondió al cambio de clave."));
        return;
    }
    const double result = answer.field(QStringLiteral("ERROR")).toDouble();
    answer.close();
    // Any nonzero ERROR value counts as success.
    if (result == 0) {
        ShowError(QStringLiteral("CLAVE ACTUAL INVALIDA"));
        return;
    }
    // Cleared before close(), since closeEvent checks this flag and would otherwise end the
    // program right after a successful change.
    ls().ForcePasswordChange = false;
    close();
}

void frmSys_Password::closeEvent(QCloseEvent* e)
{
    // A demanded change left undone ends the run: the old password may not be
    // worked with. Otherwise the menu that opened the window comes back (the
    // menu table hands it back when the window closes).
    if (ls().ForcePasswordChange) EndProgram();
    KeloWindow::closeEvent(e);
}

} // namespace kelo
