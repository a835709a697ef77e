#include "frmMenu.h"
#include "MenuTable.h"
#include "calls/ServerCalls.h"
#include "shared/Permissions.h"
#include "platform/ui/FormLook.h"
#include "platform/widgets/ListView.h"
#include "platform/widgets/StatusBar.h"
#include "shell/shared/DataAccess.h"
#include "shell/shared/KeyFilters.h"
#include "shell/shared/LoginState.h"
#include "shell/shared/ProgramEnd.h"
#include "shell/shared/zCommon.h"
#include <QAction>
#include <QApplication>
#include <QCursor>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QTimer>
#include <QWindow>
#include <QCloseEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>

namespace kelo {

namespace {

constexpr double kTwips = 15.0;

QPointer<frmMenu>& menuInstance()
{
    static QPointer<frmMenu> m;
    return m;
}

const QString kFavourites = QStringLiteral("FV");
const QString kPasswordGroup = QStringLiteral("AA");

// The rows the server sends carry a key of their own; the row the menu adds
// for the password change ("0") is none of the server's.
bool isServerRow(const QString& idTabla)
{
    bool ok = false;
    const qint64 id = idTabla.trimmed().toLongLong(&ok);
    return ok && id != 0;
}

QLabel* caption(QWidget* parent, const QString& text, const QString& objectName, const char* colour)
{
    auto* l = new QLabel(text, parent);
    l->setObjectName(objectName);
    l->setAlignment(Qt::AlignCenter);
    l->setFrameShape(QFrame::Panel);
    l->setFrameShadow(QFrame::Raised);
    l->setStyleSheet(QStringLiteral("QLabel { background-color: %1; font-weight: bold; }")
                         .arg(QLatin1String(colour)));
    return l;
}


// X11 tells the program it lost the keys only once 400 ms pass with no window
// of its own taking them: the loss a late second click causes comes that much
// after the click, past the double-click interval; a busy machine adds to it.
constexpr int kLostKeysToldLate = 800;

// The rest of a double click on an option belongs to the menu: the screen the
// first click opened must not take the second one as a click of its own, nor
// lose the keys to the desktop under the pointer when it does not cover it.
// The keys go back to the screen only while the pointer stands where the
// option was clicked (X11 tells no more than that no window of the program
// has them: a click into another program is told the same), and the watch
// ends at the first click or key that goes elsewhere.
class SecondClickGuard : public QObject {
public:
    SecondClickGuard(QWidget* menu, QWidget* screen, const QPoint& at)
        : QObject(qApp), m_menu(menu), m_screen(screen), m_at(at)
    {
        m_since.start();
        qApp->installEventFilter(this);
        QTimer::singleShot(QApplication::doubleClickInterval() + kLostKeysToldLate, this, [this] { finish(); });
        connect(qApp, &QGuiApplication::focusWindowChanged, this, [this] {
            if (!QApplication::activeWindow() && desktopHasTheKeys()) giveKeysBack(m_screen);
        });
    }

protected:
    bool eventFilter(QObject* watched, QEvent* e) override
    {
        const QEvent::Type t = e->type();
        const bool click = t == QEvent::MouseButtonPress || t == QEvent::MouseButtonDblClick
            || t == QEvent::MouseButtonRelease;
        const bool key = t == QEvent::KeyPress || t == QEvent::KeyRelease;
        if (!click && !key) return false;
        // Back at the menu (or the menu gone), the double click is long over.
        if (!m_menu || m_menu->isVisible()) {
            finish();
            return false;
        }
        // Taken from the window it comes to, before Qt hands it (and the
        // keys) to the control under the pointer or with the focus.
        auto* window = qobject_cast<QWindow*>(watched);
        auto* widget = qobject_cast<QWidget*>(watched);
        if (!window && !widget) return false;
        QWidget* to = widget ? widget->window() : widgetOf(window);
        if (to == m_menu) return false;
        if (key) return keyToScreen(to, static_cast<QKeyEvent*>(e));
        // Only a click where the first one was, within the interval, is the
        // second half of a double click.
        const QPoint at = static_cast<QMouseEvent*>(e)->globalPosition().toPoint();
        if (m_secondDone || (at - m_at).manhattanLength() > QApplication::startDragDistance()
            || m_since.elapsed() > QApplication::doubleClickInterval()) {
            if (to != m_screen) finish();
            return false;
        }
        if (t == QEvent::MouseButtonRelease) {
            if (!m_pressed) return false;
            m_secondDone = true;
        } else {
            m_pressed = true;
        }
        return true;
    }

private:
    static QWidget* widgetOf(QWindow* window)
    {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->windowHandle() == window) return w;
        return nullptr;
    }

    bool screenTakesKeys() const { return m_screen && m_screen->isVisible() && m_screen->isEnabled(); }

    // The keys went with the rest of the double click: to the desktop under
    // the pointer, which still stands there.
    bool desktopHasTheKeys() const
    {
        return screenTakesKeys() && (QCursor::pos() - m_at).manhattanLength() <= QApplication::startDragDistance();
    }

    // Keys typed before the screen has them back come where the desktop
    // stands, to no window of the program's screens: the screen's field gets
    // them. A key to another window of the program is the clerk's there.
    bool keyToScreen(QWidget* to, QKeyEvent* e)
    {
        if (to == m_screen) return false;
        if (to || !desktopHasTheKeys()) {
            finish();
            return false;
        }
        if (QApplication::activeWindow() != m_screen) giveKeysBack(m_screen);
        QWidget* field = m_screen->focusWidget();
        QCoreApplication::sendEvent(field ? field : m_screen.data(), e);
        return true;
    }

    void finish()
    {
        qApp->removeEventFilter(this);
        disconnect(qApp, nullptr, this, nullptr);
        deleteLater();
    }

    QPointer<QWidget> m_menu;
    QPointer<QWidget> m_screen;   // the one the first click opened
    QPoint m_at;
    QElapsedTimer m_since;
    bool m_pressed = false;
    bool m_secondDone = false;   // its release taken: clicks after it are the screen's
};

} // namespace

frmMenu* frmMenu::instance()
{
    QPointer<frmMenu>& m = menuInstance();
    if (!m) {
        m = new frmMenu;
        m->ensureLoaded();
    }
    return m;
}

frmMenu* frmMenu::existing() { return menuInstance(); }

void frmMenu::discardInstance()
{
    QPointer<frmMenu>& m = menuInstance();
    delete m.data();
    m = nullptr;
}

frmMenu::frmMenu()
{
    setObjectName(QStringLiteral("frmMenu"));
    setWindowTitle(QStringLiteral("Corvana Pagos ®"));
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                   | Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, QColor(0xA4, 0xB9, 0xF0));
    setPalette(pal);
    setAutoFillBackground(true);

    const int margin = 8;
    const int top = 30;

    // Groups.
    caption(this, QStringLiteral("MENU"), QStringLiteral("lblMenu"), "#c0ffc0")
        ->setGeometry(margin, 8, twipsToPixels(2775), 20);
    lvMenu = new ListView(this);
    lvMenu->setObjectName(QStringLiteral("lvMenu"));
    lvMenu->setKeyCol(0);   // IdMenu
    lvMenu->setHeaderVisible(false);
    lvMenu->addColumn(QStringLiteral("IdMenu"), 0, QStringLiteral("IdMenu"));
    lvMenu->addColumn(QStringLiteral("Nombre"), 2500, QStringLiteral("Nombre"));
    lvMenu->setGeometry(margin, top, twipsToPixels(2775), twipsToPixels(6015));

    // Options and search.
    const int optLeft = margin + twipsToPixels(2775) + 8;
    caption(this, QStringLiteral("OPCIONES"), QStringLiteral("lblOpciones"), "#ffffc0")
        ->setGeometry(optLeft, 8, twipsToPixels(4815), 20);
    Consulta = new QLineEdit(this);
    Consulta->setObjectName(QStringLiteral("Consulta"));
    Consulta->setToolTip(QStringLiteral("Ingrese su consulta y presione Enter"));
    Consulta->setGeometry(optLeft, top, twipsToPixels(4815), 22);
    selectAllOnFocus(Consulta);
    lvOpciones = new ListView(this);
    lvOpciones->setObjectName(QStringLiteral("lvOpciones"));
    lvOpciones->setKeyCol(0);   // IdTabla
    lvOpciones->setHeaderVisible(false);
    lvOpciones->addColumn(QStringLiteral("IdTabla"), 0, QStringLiteral("IdTabla"));
    lvOpciones->addColumn(QStringLiteral("IdMenu"), 0, QStringLiteral("IdMenu"));
    lvOpciones->addColumn(QStringLiteral("Nombre"), 4500, QStringLiteral("Nombre"));
    lvOpciones->setGeometry(optLeft, top + 24, twipsToPixels(4815), top + twipsToPixels(6015) - (top + 24));

    // Company.
    const int logoLeft = optLeft + twipsToPixels(4815) + 8;
    pLogo = new QLabel(this);
    pLogo->setObjectName(QStringLiteral("pLogo"));
    pLogo->setAlignment(Qt::AlignCenter);
    pLogo->setGeometry(logoLeft, top, twipsToPixels(3120), twipsToPixels(3000));
    lblEmpresa = new QLabel(this);
    lblEmpresa->setObjectName(QStringLiteral("lblEmpresa"));
    lblEmpresa->setAlignment(Qt::AlignCenter);
    lblEmpresa->setWordWrap(false);
    lblEmpresa->setGeometry(logoLeft - 4, top + twipsToPixels(3000) + 6, twipsToPixels(3120) + 8, 20);
    QFont bold = lblEmpresa->font();
    bold.setBold(true);
    lblEmpresa->setFont(bold);

    const int width = logoLeft + twipsToPixels(3120) + margin;
    const int barTop = top + twipsToPixels(6015) + 6;

    SBMain = new StatusBar(this);
    SBMain->setObjectName(QStringLiteral("SBMain"));
    SBMain->addPanel(StatusBar::Style::Text, QStringLiteral("USR"), 2400, true);
    SBMain->addPanel(StatusBar::Style::Text, QStringLiteral("CON"), 3000, true);
    SBMain->addPanel(StatusBar::Style::Date, QString(), 1300);
    SBMain->addPanel(StatusBar::Style::Time, QString(), 1000);
    SBMain->addPanel(StatusBar::Style::CapsLock, QString(), 700);
    SBMain->addPanel(StatusBar::Style::NumLock, QString(), 700);
    SBMain->addPanel(StatusBar::Style::ScrollLock, QString(), 700);
    SBMain->addPanel(StatusBar::Style::Insert, QString(), 700);
    // The bar at its own height, from its font: never cut by the window's edge.
    const int barHeight = SBMain->sizeHint().height();
    SBMain->setGeometry(0, barTop, width, barHeight);
    setFixedSize(width, barTop + SBMain->height());

    // The favourites pop-up.
    mnMain = new QMenu(QStringLiteral("Opciones"), this);
    mnMain->setObjectName(QStringLiteral("mnMain0"));
    mnFav0 = mnMain->addAction(QStringLiteral("Agregar a Favoritos"));
    mnFav0->setObjectName(QStringLiteral("mnFav0"));
    mnFav1 = mnMain->addAction(QStringLiteral("Eliminar de Favoritos"));
    mnFav1->setObjectName(QStringLiteral("mnFav1"));

    // A failing command is shown here, before it could unwind through Qt's own
    // event code (built without exceptions, which would skip its clean-up).
    connect(lvMenu, &ListView::mouseClick, this, GuardedSlot([this](int, int row) { groupClicked(row); }));
    connect(lvOpciones, &ListView::mouseDown, this, [this](int button, const QPoint& pos) {
        m_mouseButton = short(button);
        m_pressGlobal = lvOpciones->viewport()->mapToGlobal(pos);
        const QPoint inList = lvOpciones->viewport()->mapTo(lvOpciones, pos);
        m_mouseY = float(inList.y() * kTwips);
    });
    connect(lvOpciones, &ListView::mouseClick, this, GuardedSlot([this](int, int) { optionClicked(); }));
    connect(Consulta, &QLineEdit::returnPressed, this, GuardedSlot(this, &frmMenu::SearchMenu));
    connect(mnFav0, &QAction::triggered, this, GuardedSlot(this, &frmMenu::addFavourite));
    connect(mnFav1, &QAction::triggered, this, GuardedSlot(this, &frmMenu::removeFavourite));
}

void frmMenu::onLoad()
{
    LoadMenuGroups();
}

void frmMenu::onActivate()
{
    const QPixmap logo = zCommon::instance().logo(ls().LogoIndex);
    if (logo.isNull()) pLogo->clear();
    else pLogo->setPixmap(logo.scaled(pLogo->size(), Qt::KeepAspectRatio, Qt::SmoothTransformation));
    lblEmpresa->setText(ls().CompanyName);
}

void frmMenu::closeEvent(QCloseEvent* e)
{
    // The screens close first, each as its own close box would close it; one
    // that keeps a window of its own open stays, and so does the program.
    for (QWidget* screen : openDialogs()) screen->close();
    KeloWindow::closeEvent(e);
    if (e->isAccepted()) EndProgram();
}

void frmMenu::setPanelText(int panel, const QString& text) { SBMain->setPanelText(panel, text); }

ExecText frmMenu::groupsCall()
{
    const QString eq = QStringLiteral(" = ");
    return ExecText::call(calls::GetMenu::Groups, eq)
        .text(QStringLiteral("IdModulo"), ls().ModuleCode, eq);
}

ExecText frmMenu::optionsCall(const QString& groupCode)
{
    const QString eq = QStringLiteral(" = ");
    return ExecText::call(calls::GetMenu::Options, eq)
        .text(QStringLiteral("IdPadre"), groupCode, eq)
        .text(QStringLiteral("IdUsuario"), ls().CurrentUser)
        .text(QStringLiteral("IdModulo"), ls().ModuleCode, eq);
}

ExecText frmMenu::searchCall(const QString& text)
{
    const QString eq = QStringLiteral(" = ");
    return ExecText::call(calls::GetMenu::Search, eq)
        .text(QStringLiteral("Consulta"), text, eq)
        .text(QStringLiteral("IdModulo"), ls().ModuleCode, eq);
}

ExecText frmMenu::addFavouriteCall(const QString& idTabla)
{
    return ExecText::call(calls::SetMenu::AddFavourite)
        .text(QStringLiteral("IdUsuario"), ls().CurrentUser)
        .numText(QStringLiteral("IdTabla"), idTabla);
}

ExecText frmMenu::removeFavouriteCall(const QString& idTabla)
{
    return ExecText::call(calls::SetMenu::RemoveFavourite).numText(QStringLiteral("IdTabla"), idTabla);
}

void frmMenu::LoadMenuGroups()
{
    lvMenu->clearRows();
    RowSet rs = RunCommand(groupsCall());
    for (int r = 0; r < rs.size(); ++r)
        lvMenu->addRow({rs.at(r, QStringLiteral("IdMenu")).toString(), rs.at(r, QStringLiteral("Nombre")).toString()});
    rs.close();
    lvMenu->addRow({kFavourites, QStringLiteral("Favoritos")});
}

void frmMenu::addOptionRows(const RowSet& rs)
{
    for (int r = 0; r < rs.size(); ++r)
        lvOpciones->addRow({rs.at(r, QStringLiteral("IdTabla")).toString(), rs.at(r, QStringLiteral("IdMenu")).toString(),
                            rs.at(r, QStringLiteral("Nombre")).toString()});
}

void frmMenu::LoadMenuOptions(const QString& groupCode)
{
    lvOpciones->clearRows();
    m_showingFavourites = false;
    RowSet rs = RunCommand(optionsCall(groupCode));
    addOptionRows(rs);
    rs.close();
    if (groupCode == kPasswordGroup)
        lvOpciones->addRow({QStringLiteral("0"), QStringLiteral("ZZZ"), QStringLiteral("Cambiar Clave de Acceso")});
    m_showingFavourites = groupCode == kFavourites;
}

void frmMenu::SearchMenu()
{
    lvOpciones->clearRows();
    m_showingFavourites = false;
    RowSet rs = RunCommand(searchCall(Consulta->text()));
    addOptionRows(rs);
    rs.close();
}

void frmMenu::groupClicked(int row)
{
    if (lvMenu->rowCount() == 0 || row < 0) return;
    LoadMenuOptions(lvMenu->text(row, 0));
}

void frmMenu::optionClicked()
{
    if (lvOpciones->rowCount() == 0) return;
    if (m_mouseButton == 1) {
        KeloWindow* screen = chooseOption();
        if (!isVisible()) new SecondClickGuard(this, screen, m_pressGlobal);
    }
    else if (m_mouseButton == 2) showFavouritesMenu();
}

KeloWindow* frmMenu::chooseOption()
{
    const int row = lvOpciones->selectedRow();
    if (row < 0) return nullptr;
    const QString code = lvOpciones->text(row, 1);
    const bool granted = HasPermission(code, ls().CurrentUser, false, QString());
    if (!granted && code != QLatin1String("ZZZ")) return nullptr;
    hide();
    try {
        KeloWindow* screen = OpenMenuScreen(code, this);
        if (!screen) showAgain();
        return screen;
    } catch (...) {
        // A screen that could not open must not leave the program without a window.
        showAgain();
        throw;
    }
}

void frmMenu::showAgain() { returnToOpener(this); }

void frmMenu::showFavouritesMenu()
{
    const int row = lvOpciones->selectedRow();
    if (row < 0) return;
    // What the list shows decides: after a search its rows are options, even
    // with the favourites group still selected.
    const bool serverRow = isServerRow(lvOpciones->text(row, 0));
    mnFav0->setEnabled(serverRow && !m_showingFavourites);
    mnFav1->setEnabled(serverRow && m_showingFavourites);
    const QPoint at(lvOpciones->x() + twipsToPixels(1000), qRound((m_mouseY + 300) / kTwips));
    mnMain->popup(mapToGlobal(at));
}

void frmMenu::addFavourite()
{
    const int row = lvOpciones->selectedRow();
    if (row < 0 || !isServerRow(lvOpciones->text(row, 0))) return;
    RowSet rs = RunCommand(addFavouriteCall(lvOpciones->text(row, 0)));
    CheckErrorRow(rs);
}

void frmMenu::removeFavourite()
{
    const int row = lvOpciones->selectedRow();
    if (row < 0 || !isServerRow(lvOpciones->text(row, 0))) return;
    RowSet rs = RunCommand(removeFavouriteCall(lvOpciones->text(row, 0)));
    // The row leaves the list once the server has removed the favourite.
    if (CheckErrorRow(rs)) lvOpciones->removeRow(row);
}

} // namespace kelo
