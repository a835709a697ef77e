/*
 * Fills three dependent lists from server calls and hands the pick back to the window that opened
 * it. Only the branch list is filled on load; choosing a branch refills both cost centres and
 * sections, and choosing a cost centre refills only sections, since the sections command takes
 * both the branch and the cost centre tag. "Aceptar" finds the opener's controls by name and
 * writes the three tags and the joined captions into them, then closes. Closing, when accepted, or
 * destruction releases the opener, and a flag keeps that to a single release.
 */
#include "zCentroCosto.h"
#include "calls/ServerCalls.h"
#include "platform/ui/FormLook.h"
#include "platform/widgets/ComboList.h"
#include "shell/shared/ControlText.h"
#include "shell/shared/DataAccess.h"
#include <QCloseEvent>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

namespace kelo {

zCentroCosto::zCentroCosto(QWidget* parent) : KeloWindow(parent)
{
    setObjectName(QStringLiteral("zCentroCosto"));
    setWindowTitle(QStringLiteral("Seleccio de centro de costo"));
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                   Qt::MSWindowsFixedSizeDialogHint);
    // Enter and Esc move the focus forward and back; Esc does not close.
    setKeyPreview(true);
    paintBackground(this, QColor(0xC0, 0xFF, 0xC0));   // &HC0FFC0

    // All three lists share one fixed width, so they line up in the grid's second column whatever
    // their contents.
    auto makeList = [this](const char* name) {
        auto* c = new ComboList(this);
        c->setObjectName(QString::fromLatin1(name));
        c->setFixedWidth(281);   // 4215 twips
        return c;
    };
    IdSucursal = makeList("IdSucursal");
    IdCentroCosto = makeList("IdCentroCosto");
    IdSeccion = makeList("IdSeccion");

    // Picture buttons: the picture above the caption.
    auto makeButton = [this](const char* name, const QString& caption, QStyle::StandardPixmap icon) {
        auto* b = new QToolButton(this);
        b->setObjectName(QString::fromLatin1(name));
        b->setText(caption);
        b->setIcon(style()->standardIcon(icon));
        b->setIconSize(QSize(24, 24));
        b->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
        b->setFocusPolicy(Qt::StrongFocus);
        b->setFixedSize(57, 57);   // 850 x 850 twips
        return b;
    };
    btActualizar = makeButton("btActualizar", QStringLiteral("Aceptar"), QStyle::SP_DialogApplyButton);
    btRegresar = makeButton("btRegresar", QStringLiteral("Salir"), QStyle::SP_DialogCancelButton);

    auto* lists = new QGridLayout;
    lists->addWidget(new QLabel(QStringLiteral("Sucursal:"), this), 0, 0);
    lists->addWidget(IdSucursal, 0, 1);
    lists->addWidget(new QLabel(QStringLiteral("Centro Costo:"), this), 1, 0);
    lists->addWidget(IdCentroCosto, 1, 1);
    lists->addWidget(new QLabel(QStringLiteral("Seccion:"), this), 2, 0);
    lists->addWidget(IdSeccion, 2, 1);

    auto* box = new QFrame(this);
    box->setFrameShape(QFrame::StyledPanel);
    paintBackground(box, QColor(0xE0, 0xE0, 0xE0));
    auto* buttons = new QHBoxLayout(box);
    buttons->addStretch(1);
    buttons->addWidget(btActualizar);
    buttons->addWidget(btRegresar);
    buttons->addStretch(1);

    auto* main = new QVBoxLayout(this);
    main->setContentsMargins(10, 10, 10, 10);
    main->addLayout(lists);
    main->addWidget(box);

    setTabOrder(IdSucursal, IdCentroCosto);
    setTabOrder(IdCentroCosto, IdSeccion);
    setTabOrder(IdSeccion, btActualizar);
    setTabOrder(btActualizar, btRegresar);

    // A branch change refills the sections too, because their command also carries the branch tag;
    // a stale section list would belong to the old branch.
    connect(IdSucursal, &ComboList::rowChosen, this, [this] { branchChosen(); });
    connect(IdCentroCosto, &ComboList::rowChosen, this, [this] { costCentreChosen(); });
    // The section's Tag is set by the list itself when a row is chosen.
    connect(btActualizar, &QToolButton::clicked, this, &zCentroCosto::Aceptar);
    // Closing through QWidget::close passes through closeEvent, so "Salir" releases the opener
    // just as the title bar's close button does.
    connect(btRegresar, &QToolButton::clicked, this, &QWidget::close);

    setFixedSize(429, 195);   // 6435 x 2925 twips
}

// The destructor also releases, for a window destroyed without a close event; m_released turns the
// second of the two calls into a no-op.
zCentroCosto::~zCentroCosto() { release(); }

void zCentroCosto::setHandOver(const LookupHandOver& h) { m_caller = h.LookupCaller; }

void zCentroCosto::onLoad()
{
    // The cost centre and section lists stay empty until a branch is chosen.
    fillBranches();
    IdSucursal->setFocus(Qt::OtherFocusReason);
}

// Filling a list empties it first: a list whose command is refused shows the
// database's message and stays empty.
void zCentroCosto::fillBranches()
{
    // Guarded keeps a refused command from leaving this method; the list then stays empty, as
    // described above.
    Guarded([this] {
        FillCombo(IdSucursal, QStringLiteral("Sucursal"), QStringLiteral("IdSucursal"),
                  ExecText::call(calls::GetContaSucursales::List));
    });
}

void zCentroCosto::fillCostCentres()
{
    Guarded([this] {
        FillCombo(IdCentroCosto, QStringLiteral("CentroCosto"), QStringLiteral("IdCentroCosto"),
                  ExecText::call(calls::GetContaCentroCosto::OfBranch)
                      .text(QStringLiteral("IdSucursal"), IdSucursal->tag()));
    });
}

void zCentroCosto::fillSections()
{
    Guarded([this] {
        FillCombo(IdSeccion, QStringLiteral("Seccion"), QStringLiteral("IdSeccion"),
                  ExecText::call(calls::GetContaSecciones::OfCostCentre, QStringLiteral(" = "))
                      .text(QStringLiteral("IdSucursal"), IdSucursal->tag())
                      .text(QStringLiteral("IdCentroCosto"), IdCentroCosto->tag()));
    });
}

void zCentroCosto::branchChosen()
{
    // Sections are asked right after the cost centres, with the new branch and whatever tag
    // IdCentroCosto holds once it has been refilled.
    fillCostCentres();
    fillSections();
}

void zCentroCosto::costCentreChosen() { fillSections(); }

void zCentroCosto::Aceptar()
{
    // If the opener has gone, nothing is written, but the picker still closes.
    if (isLiveControl(m_caller)) {
        // The write goes to the opener's top-level window, held by a QPointer so that each write
        // can see whether that window has been destroyed in the meantime.
        QPointer<QWidget> window = m_caller->window();
        // Each member is looked up again: the opener's own change handling
        // of one member may touch the others.
        auto write = [window](const QString& member, const QString& text) {
            if (!isLiveControl(window)) return;
            if (QWidget* c = findControl(window, member)) setControlText(c, text);
        };
        // Every value is read before the first write, so all four writes carry the same pick.
        const QString ids[] = {IdSucursal->tag(), IdCentroCosto->tag(), IdSeccion->tag()};
        // The captions are joined with ", ", e.g. branch "Norte", cost centre "Ventas" and section
        // "Caja" give "Norte, Ventas, Caja".
        const QString names = IdSucursal->currentText() + QStringLiteral(", ") + IdCentroCosto->currentText() +
                              QStringLiteral(", ") + IdSeccion->currentText();
        write(QStringLiteral("IdSucursal"), ids[0]);
        write(QStringLiteral("IdCentroCosto"), ids[1]);
        write(QStringLiteral("IdSeccion"), ids[2]);
        write(QStringLiteral("CentroCosto"), names);
    }
    close();
}

void zCentroCosto::closeEvent(QCloseEvent* e)
{
    KeloWindow::closeEvent(e);
    // The base class may refuse the close; only an accepted close lets the opener go.
    if (e->isAccepted()) release();
}

void zCentroCosto::release()
{
    // Nothing is released before the window has loaded, and never twice.
    if (m_released || !isLoaded()) return;
    m_released = true;
    releaseOpener(m_caller);
}

} // namespace kelo
