/*
 * Login window logic. It reads the company entries of Kelo.ini into the company list and checks
 * the typed user and password with a stored call on the chosen company's database. On success it
 * fills the shared login state and the menu's panels, loads the company settings, runs the version
 * checks and hands over to the main menu. A file-local pointer remembers the open window for
 * current(); closeEvent clears it and ends the program unless m_loggedIn was set first. The
 * command-line login runs once, queued from the first activation, and goes through the same
 * Ingresar path as the button.
 */
#include "fLogin.h"
#include "shell/shared/WindowNames.h"
#include "SystemData.h"
#include "VersionCheck.h"
#include "frmMenu.h"
#include "calls/ServerCalls.h"
#include "platform/data/CompanyFiles.h"
#include "platform/os/IniFile.h"
#include "platform/ui/WindowRegistry.h"
#include "platform/widgets/ComboList.h"
#include "shell/shared/Connection.h"
#include "shell/shared/DataAccess.h"
#include "shell/shared/KeyFilters.h"
#include "shell/shared/LoginState.h"
#include "shell/shared/ProgramEnd.h"
#include "shell/shared/TextHelpers.h"
#include <QCloseEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLinearGradient>
#include <QPainter>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace kelo {

namespace {

// The one open login window, held as a QPointer so it reads null once that window is destroyed;
// the constructor sets it and closeEvent clears it.
QPointer<fLogin>& openLogin()
{
    static QPointer<fLogin> w;
    return w;
}

// Column numbers of a company row.
enum Column { NOMBRE = 0, SERVER = 1, DATABASE = 2, WS1 = 3, WS2 = 4, WEBSERVICE = 5 };

// Kelo.ini lists at most this many companies; a larger CONEXIONES is taken as this.
constexpr int kMaxCompanies = 999;

// An unknown user and a wrong password are told alike, whichever server
// answers, so that the message shows nobody which users exist.
QString refusalForStrangers(const QString& error)
{
    // Only these two exact texts are merged; any other text, including the empty one that
    // LoginDatabase takes as success, passes through unchanged.
    if (error == QStringLiteral("USUARIO NO EXISTE") || error == QStringLiteral("CONTRASEÑA INCORRECTA"))
        return QStringLiteral("USUARIO O CONTRASEÑA INCORRECTOS");
    return error;
}

} // namespace

fLogin::fLogin(QWidget* parent) : KeloWindow(parent)
{
    // Registered first, so current() finds this window as soon as it exists.
    openLogin() = this;
    setObjectName(QStringLiteral("fLogin"));
    setWindowTitle(QStringLiteral(" Corvana Core - (Vxxxx) (20.2.22)"));
    // A fixed tool window: no task-bar button, no resizing.
    setWindowFlags(Qt::Tool | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);
    setKeyPreview(true);

    Modulo = new QLabel(QStringLiteral("Corvana Pagos - Cuentas por Pagar"), this);
    Modulo->setObjectName(QStringLiteral("Modulo"));
    Modulo->setAlignment(Qt::AlignCenter);
    QFont banner = Modulo->font();
    banner.setBold(true);
    // The banner is 1.3 times the default size, so a 9 point font becomes 11.7 points.
    banner.setPointSizeF(banner.pointSizeF() * 1.3);
    Modulo->setFont(banner);
    Modulo->setStyleSheet(QStringLiteral("color: #1f3b5c; background: transparent;"));

    tUsuario = new QLineEdit(this);
    tUsuario->setObjectName(QStringLiteral("tUsuario"));
    tUsuario->setMaxLength(20);
    useLowerCase(tUsuario);
    selectAllOnFocus(tUsuario);

    tClave = new QLineEdit(this);
    tClave->setObjectName(QStringLiteral("tClave"));
    tClave->setMaxLength(20);
    tClave->setEchoMode(QLineEdit::Password);
    tClave->setStyleSheet(QStringLiteral("lineedit-password-character: 42;"));
    useLowerCase(tClave);
    selectAllOnFocus(tClave);

    IdConexion = new ComboList(this);
    IdConexion->setObjectName(QStringLiteral("IdConexion"));

    cLogIn = new QPushButton(QStringLiteral("Ingresar"), this);
    cLogIn->setObjectName(QStringLiteral("cLogIn"));
    cEmpresas = new QPushButton(QStringLiteral("Administrar Empresas"), this);
    cEmpresas->setObjectName(QStringLiteral("cEmpresas"));
    cSalir = new QPushButton(QStringLiteral("Salir"), this);
    cSalir->setObjectName(QStringLiteral("cSalir"));
    for (QPushButton* b : {cLogIn, cEmpresas, cSalir}) b->setAutoDefault(false);

    auto* fields = new QGridLayout;
    fields->setHorizontalSpacing(10);
    fields->setVerticalSpacing(8);
    fields->addWidget(new QLabel(QStringLiteral("Usuario:"), this), 0, 0);
    fields->addWidget(tUsuario, 0, 1);
    fields->addWidget(new QLabel(QStringLiteral("Contraseña:"), this), 1, 0);
    fields->addWidget(tClave, 1, 1);
    fields->addWidget(new QLabel(QStringLiteral("Empresa:"), this), 2, 0);
    fields->addWidget(IdConexion, 2, 1);
    fields->setColumnStretch(1, 1);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(cLogIn);
    buttons->addWidget(cEmpresas);
    buttons->addWidget(cSalir);

    auto* main = new QVBoxLayout(this);
    main->setContentsMargins(24, 18, 24, 18);
    main->setSpacing(14);
    main->addWidget(Modulo);
    main->addLayout(fields);
    main->addStretch(1);
    main->addLayout(buttons);

    setTabOrder(tUsuario, tClave);
    setTabOrder(tClave, IdConexion);
    setTabOrder(IdConexion, cLogIn);
    setTabOrder(cLogIn, cEmpresas);
    setTabOrder(cEmpresas, cSalir);

    // The login button goes through GuardedSlot; automaticLogin calls Ingresar directly instead.
    connect(cLogIn, &QPushButton::clicked, this, GuardedSlot(this, &fLogin::Ingresar));
    connect(cEmpresas, &QPushButton::clicked, this, &fLogin::openCompanyEditor);
    // Closing without a login reaches closeEvent, which ends the program.
    connect(cSalir, &QPushButton::clicked, this, &QWidget::close);

    setFixedSize(430, 250);
    tUsuario->setFocus();
}

fLogin::~fLogin() = default;

// Null when no login window is open, or once the open one has closed.
fLogin* fLogin::current() { return openLogin(); }

void fLogin::onLoad()
{
    CargarConexiones();
    // Cleared on each load; LoginDatabase sets it again only when the server asks for a password
    // reset.
    ls().ForcePasswordChange = false;
}

void fLogin::CargarConexiones()
{
    IdConexion->clearRows();
    ls().IniPath = ProgramFile(QStringLiteral("Kelo.ini"));
    const QString& ini = ls().IniPath;
    // A missing CONEXIONES key reads as "0", so a file without it gives an empty list.
    const double count = ValNoCommas(ReadIni(ini, QStringLiteral("GENERAL"), QStringLiteral("CONEXIONES"),
                                             QStringLiteral("0")));
    // The count is clamped and truncated: 2.7 gives 2 entries, 0 or a negative value gives none,
    // 5000 gives 999.
    const int entries = count < 1 ? 0 : count > kMaxCompanies ? kMaxCompanies : int(count);
    // The key order matches the Column numbers, so row.at(SERVER) and columnText(row, WEBSERVICE)
    // find the right value.
    static const char* const keys[] = {"NOMBRE", "SERVER", "DATABASE", "WS1", "WS2", "WEBSERVICE"};
    QList<ListedCompanyFile> files;
    for (int n = 1; n <= entries; ++n) {
        const QString section = QStringLiteral("CONEXION") + QString::number(n);
        QStringList row;
        // A missing key reads as empty text, so every row has all six columns.
        for (const char* k : keys) row << ReadIni(ini, section, QString::fromLatin1(k), QString());
        // Entries on an embedded server also go into the company file list, with the trimmed
        // company name.
        if (Connection::isEmbeddedServer(row.at(SERVER)))
            files.append({Connection::embeddedPath(row.at(SERVER)), row.at(NOMBRE).trimmed()});
        // Every entry becomes a list row, so CONEXION1 is row 0. The command line's company row
        // and the row given to RunLoginChecks count from this zero.
        IdConexion->addRow(row);
    }
    // No file the program writes replaces one of them, nor the list itself.
    ListCompanyFiles(files);
    ProtectSettingsFile(ini);
    // The first company is preselected; an empty file leaves nothing selected.
    if (IdConexion->rowCount() > 0) IdConexion->selectRow(0);
}

void fLogin::onActivate()
{
    // The automatic login runs on the first activation only: after a refusal the
    // window becomes active again and the user corrects the input by hand.
    if (ls().AutoLogin != 1 || m_autoLoginDone) return;
    // The flag is set before the call is queued, so a second activation before the timer fires
    // queues nothing more.
    m_autoLoginDone = true;
    // With a zero delay the login runs from the event loop after the activation has finished.
    QTimer::singleShot(0, this, &fLogin::automaticLogin);
}

void fLogin::automaticLogin()
{
    tUsuario->setText(ls().CmdUser);
    tClave->setText(ls().CmdPassword);
    bool ok = false;
    // The row counts from zero: "1" selects CONEXION2. Text that is not a number, a negative row
    // or one past the list shows the error and leaves the filled boxes for the user.
    const int row = ls().CmdCompanyRow.trimmed().toInt(&ok);
    if (!ok || row < 0 || row >= IdConexion->rowCount()) {
        ShowError(QStringLiteral("La empresa %1 indicada en la línea de comandos no está en la lista de empresas")
                      .arg(ls().CmdCompanyRow));
        return;
    }
    IdConexion->selectRow(row);
    Ingresar();
}

void fLogin::Ingresar()
{
    if (tUsuario->text().isEmpty()) {
        ShowError(QStringLiteral("Ingrese codigo de usuario"));
        tUsuario->setFocus();
        return;
    }
    if (tClave->text().isEmpty()) {
        ShowError(QStringLiteral("Ingrese su contraseña"));
        tUsuario->setFocus();
        return;
    }
    // Any non-zero number in the WEBSERVICE column, such as "1", takes the web-service path; an
    // empty or "0" value takes the database path.
    const int row = IdConexion->selectedRow();
    if (ValNoCommas(IdConexion->columnText(row, WEBSERVICE)) != 0)
        LoginWebService();
    else
        LoginDatabase();
}

void fLogin::LoginWebService() { ShowError(QStringLiteral("No implementado")); }

void fLogin::LoginDatabase()
{
    const int row = IdConexion->selectedRow();
    const QString server = IdConexion->columnText(row, SERVER);
    const QString company = IdConexion->columnText(row, NOMBRE);
    // The connection string is built from the entry's server column alone.
    ls().ConnectionString = CompanyConnectionString(server);

    OpenConnection(QStringLiteral("S"), 10);
    // The check fails whether no connection object was made or the one made did not open.
    if (!ls().MainConnection || !ls().MainConnection->isOpen()) {
        // OpenConnection has shown the driver's message; the window stays as it is.
        CloseConnection();
        return;
    }

    QString error, userName;
    int resetPassword = 0;
    {
        // The typed user and password go to the CheckLogin call together with the module name
        // "Compras".
        RowSet answer = Exec(ExecText::call(calls::GetUsuarios::CheckLogin)
                                 .text(QStringLiteral("IdUsuario"), tUsuario->text())
                                 .text(QStringLiteral("Contrasena"), tClave->text())
                                 .text(QStringLiteral("Modulo"), QStringLiteral("Compras")));
        // An answer with no row sets an error, so a silent server refuses the login as a wrong
        // password would.
        if (answer.eof()) {
            error = QStringLiteral("El servidor no respondió a la validación del usuario.");
        } else {
            error = refusalForStrangers(answer.field(QStringLiteral("Error")).toString());
            userName = answer.field(QStringLiteral("Usuario")).toString();
            resetPassword = int(answer.field(QStringLiteral("ResetPassword")).toInt());
        }
        // The answer is closed before any CloseConnection below.
        answer.close();
    }
    // Any non-empty Error text refuses the login; the connection is closed before the message is
    // shown.
    if (!error.isEmpty()) {
        CloseConnection();
        ShowError(error);
        return;
    }

    ls().UserName = userName;
    frmMenu::instance()->setPanelText(1, userName);
    ls().CurrentUser = tUsuario->text();
    frmMenu::instance()->setPanelText(2, company);
    ls().ServerName = server;
    if (resetPassword == 1) ls().ForcePasswordChange = true;
    // The check connection is closed before the company settings and the version checks run.
    CloseConnection();

    // A failure in either step leaves the login window open, with m_loggedIn still false.
    if (!LoadSystemData()) return;
    // The updater gets the same user, password and zero-based row, so it can repeat this login by
    // itself.
    if (!RunLoginChecks({tUsuario->text(), tClave->text(), row})) return;

    frmMenu* menu = frmMenu::instance();
    menu->setPanelText(1, ls().UserName);
    menu->setPanelText(2, company);
    // The menu is shown and brought forward before the login closes, so the application always has
    // a visible window.
    menu->show();
    menu->raise();
    menu->activateWindow();
    // Set before close(), so closeEvent does not end the program.
    m_loggedIn = true;
    close();
}

void fLogin::openCompanyEditor()
{
    // A null editor means it could not be created, and nothing is opened.
    KeloWindow* editor = WindowRegistry::create(WindowNames::frmCat_Conexiones);
    if (!editor) return;
    // The editor writes the file as it closes; the list is read again after that.
    connect(editor, &KeloWindow::closed, this, [this] {
        returnToOpener(this);
        CargarConexiones();
    }, Qt::QueuedConnection);
    openChild(this, editor);
}

void fLogin::closeEvent(QCloseEvent* e)
{
    // The base class decides first; a close it rejects changes nothing here.
    KeloWindow::closeEvent(e);
    if (!e->isAccepted()) return;
    // The pointer is cleared only if it still names this window.
    if (openLogin() == this) openLogin() = nullptr;
    if (!m_loggedIn) EndProgram();
}

void fLogin::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    // A vertical gradient, light at the top and darker at the bottom, covers the whole window.
    QLinearGradient g(0, 0, 0, height());
    g.setColorAt(0.0, QColor(0xE8, 0xF0, 0xFA));
    g.setColorAt(1.0, QColor(0xB7, 0xCC, 0xE6));
    p.fillRect(rect(), g);
}

} // namespace kelo
