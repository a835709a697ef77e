/*
 * Splits the taxed amount held in the Tag into three boxes and hands them back to the window that
 * opened it. onLoad fills each box with 0.00, and the first activation puts the cursor in the
 * goods box. previewKey then drives everything from Enter and Esc: focus moves between the boxes,
 * and Enter in the fuel box checks the sum to the cent. DevolverDatos writes the amounts into the
 * caller's LCDetalle1..3 and remembers its ValorE. When the close is accepted, release runs once
 * to hand the caller back and refocus that ValorE.
 */
#include "frmMov_LibroComprasData.h"
#include "shell/shared/WindowNames.h"
#include "platform/widgets/AmountInput.h"
#include "shell/shared/ControlText.h"
#include "shell/shared/DataAccess.h"
#include "shell/shared/KeyFilters.h"
#include "shell/shared/TextHelpers.h"
#include <QApplication>
#include <QCloseEvent>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <cmath>

namespace kelo {

namespace {

// Rounds to the nearest cent rather than truncating, so 0.29, stored as 28.999… after the
// multiply, still gives 29; NaN and infinity count as 0.
qint64 cents(double v) { return std::isfinite(v) ? std::llround(v * 100.0) : 0; }

} // namespace

bool PurchaseBookSplitMatches(double taxed, double goods, double services, double fuel)
{
    // Example: taxed 100.00 split as 33.33, 33.33 and 33.34 gives 3333 + 3333 + 3334 = 10000,
    // which equals 10000 and passes.
    return cents(goods) + cents(services) + cents(fuel) == cents(taxed);
}

frmMov_LibroComprasData::frmMov_LibroComprasData(QWidget* parent) : KeloWindow(parent)
{
    setObjectName(WindowNames::frmMov_LibroComprasData);
    setWindowTitle(QStringLiteral("Informacion para Libro de Compras"));
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                   Qt::MSWindowsFixedSizeDialogHint);
    setKeyPreview(true);

    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(16, 14, 16, 14);
    grid->setHorizontalSpacing(12);
    grid->setVerticalSpacing(8);
    const char* captions[3] = {"Bienes:", "Servicios:", "Combustibles:"};
    QFont boxFont(QStringLiteral("Tahoma"));
    boxFont.setPointSizeF(11.25);
    for (int i = 0; i < 3; ++i) {
        lDetalle[size_t(i)] = new QLabel(QString::fromLatin1(captions[i]), this);
        lDetalle[size_t(i)]->setObjectName(QStringLiteral("lDetalle"));
        // Every label and box shares one object name and tells its place through "Index", from 0
        // (goods) to 2 (fuel).
        lDetalle[size_t(i)]->setProperty("Index", i);
        auto* box = new AmountInput(QStringLiteral("LCDetalle"), this);
        box->setProperty("Index", i);
        box->setFont(boxFont);
        box->setMinimumWidth(170);
        useAmountKeys(box);
        selectAllOnFocus(box);
        // Leaving a box rewrites its text as a formatted amount, so "1500" typed reads back in the
        // same form FormatAmount gives every amount.
        connect(box, &MaskEdit::leaving, this,
                [box](QWidget*, bool&) { box->setText(FormatAmount(ValNoCommas(box->text()))); });
        LCDetalle[size_t(i)] = box;
        grid->addWidget(lDetalle[size_t(i)], i, 0, Qt::AlignRight);
        grid->addWidget(box, i, 1);
    }
    setTabOrder(LCDetalle[0], LCDetalle[1]);
    setTabOrder(LCDetalle[1], LCDetalle[2]);
    adjustSize();
    // The size is fixed at what the layout needs, matching the fixed-size window flag.
    setFixedSize(sizeHint());
}

// Covers a window destroyed without an accepted close; release's own flag keeps it from running
// twice.
frmMov_LibroComprasData::~frmMov_LibroComprasData() { release(); }

void frmMov_LibroComprasData::onLoad()
{
    // Set once: amounts typed stay when the user goes to another window and
    // comes back.
    for (MaskEdit* box : LCDetalle) box->setText(QStringLiteral("0.00"));
}

void frmMov_LibroComprasData::onActivate()
{
    // Only the first activation places focus; coming back later leaves the cursor where the user
    // left it.
    if (!m_firstActivation) return;
    m_firstActivation = false;
    if (!LCDetalle[0]->hasFocus() && !LCDetalle[1]->hasFocus() && !LCDetalle[2]->hasFocus())
        LCDetalle[0]->setFocus(Qt::OtherFocusReason);
}

int frmMov_LibroComprasData::fieldIndex(QWidget* w) const
{
    // Returns -1 for any widget that is not one of the three boxes, including a null focus widget.
    for (int i = 0; i < 3; ++i)
        if (LCDetalle[size_t(i)] == w) return i;
    return -1;
}

bool frmMov_LibroComprasData::SplitMatches() const
{
    return PurchaseBookSplitMatches(ValNoCommas(tag()), ValNoCommas(LCDetalle[0]->text()),
                                    ValNoCommas(LCDetalle[1]->text()), ValNoCommas(LCDetalle[2]->text()));
}

bool frmMov_LibroComprasData::previewKey(QKeyEvent* e)
{
    // Ctrl and Alt combinations are left to normal handling.
    if (e->modifiers() & (Qt::ControlModifier | Qt::AltModifier)) return false;
    const bool enter = e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter;
    const bool esc = e->key() == Qt::Key_Escape;
    if (!enter && !esc) return false;
    // With focus outside the boxes (field -1), Enter and Esc still step focus forward or back and
    // are consumed.
    const int field = fieldIndex(focusWidget());

    // Esc leaves only from the first box; in the other two it steps back one field.
    if (esc && field == 0) {
        close();
        return true;
    }
    if (enter && field == 2) {
        // A wrong sum keeps the window open and the key consumed, so nothing reaches the caller.
        if (!SplitMatches()) {
            ShowError(QStringLiteral("El monto a ingresar debe ser igual al valor grabado (") +
                      FormatAmount(ValNoCommas(tag())) + QStringLiteral(")"));
            if (isVisible()) LCDetalle[2]->setFocus(Qt::OtherFocusReason);
            return true;
        }
        // Held in a local guarded pointer so it can still be used after close(), and it turns null
        // if the caller is gone.
        QPointer<QWidget> caller = m_caller;
        DevolverDatos();
        close();
        // The Enter then moves on from the caller's ValorE, as any Enter does.
        if (caller && caller->isEnabled()) focusNext(caller->window());
        return true;
    }
    if (enter) focusNext(this);
    else focusPrevious(this);
    return true;
}

void frmMov_LibroComprasData::DevolverDatos()
{
    // Without a caller nothing is written back, though the window still closes.
    QWidget* caller = m_caller;
    if (!caller) return;
    QWidget* w = caller->window();
    const char* targets[3] = {"LCDetalle1", "LCDetalle2", "LCDetalle3"};
    // Box i goes to the caller's LCDetalle(i+1), searched in the caller's top-level window.
    for (int i = 0; i < 3; ++i)
        setControlText(findControl(w, QString::fromLatin1(targets[i])), LCDetalle[size_t(i)]->text());
    // The caller is enabled before focusing ValorE, since a disabled widget cannot take focus.
    caller->setEnabled(true);
    if (QWidget* valorE = findControl(w, QStringLiteral("ValorE"))) {
        // Kept so release can focus ValorE again once this window has closed.
        m_valorE = valorE;
        valorE->setFocus(Qt::OtherFocusReason);
    }
}

void frmMov_LibroComprasData::closeEvent(QCloseEvent* e)
{
    KeloWindow::closeEvent(e);
    // A close the base class refuses leaves the caller blocked and the window open.
    if (e->isAccepted()) release();
}

void frmMov_LibroComprasData::release()
{
    // Runs once, and never for a window that did not load.
    if (m_released || !isLoaded()) return;
    m_released = true;
    releaseOpener(m_caller);
    // After a hand-back the caller goes on from its exempt value.
    if (m_valorE && m_valorE->isEnabled()) m_valorE->setFocus(Qt::OtherFocusReason);
}

} // namespace kelo
