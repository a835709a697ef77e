/*
 * Lets the user pick an accounting account from a grid and hands its code back to one target
 * control. listCommand picks one of two server calls by the account kind and passes the filter
 * text as "Cuenta". onLoad runs it with an empty filter, and Enter in the box runs it again with
 * the box's text. FillAccounts binds the answer to the grid under its header row and keeps each
 * row's unformatted code in m_codes, so grid row r matches m_codes[r - 1].
 */
#include "zCuentasConta.h"
#include "calls/ServerCalls.h"
#include "platform/widgets/FlexGrid.h"
#include "platform/widgets/MaskEdit.h"
#include "shell/shared/ControlText.h"
#include "shell/shared/DataAccess.h"
#include "shell/shared/LoginState.h"
#include "shell/shared/TextHelpers.h"
#include <QCloseEvent>
#include <QKeyEvent>
#include <QLineEdit>

namespace kelo {

namespace {

// Enter in the filter box filters; Down (on release) enters the grid.
class FilterBoxKeys : public QObject {
public:
    FilterBoxKeys(QLineEdit* box, zCuentasConta* picker) : QObject(box), m_picker(picker)
    {
        box->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject*, QEvent* e) override
    {
        if (e->type() == QEvent::KeyPress) {
            const auto* k = static_cast<QKeyEvent*>(e);
            // Enter held with Ctrl or Alt is left to the box.
            if ((k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) &&
                !(k->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
                m_picker->FilterAccounts();
                return true;
            }
        } else if (e->type() == QEvent::KeyRelease && static_cast<QKeyEvent*>(e)->key() == Qt::Key_Down) {
            FlexGrid* g = m_picker->vsData;
            // Row 0 is the header, so at least two rows means at least one account; the first data
            // row is then selected.
            if (g->rows() >= 2) {
                g->setFocus(Qt::OtherFocusReason);
                g->select(1, 1, 1, 1);
            }
        }
        return false;
    }

private:
    zCuentasConta* m_picker;
};

} // namespace

zCuentasConta::zCuentasConta(QWidget* parent) : KeloWindow(parent)
{
    setObjectName(QStringLiteral("zCuentasConta"));
    setWindowTitle(QStringLiteral("Consulta de Cuentas Contables"));
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                   Qt::MSWindowsFixedSizeDialogHint);

    // 10110 x 6030 twips; the box 9855 x 405 above the grid 9855 x 5055.
    setFixedSize(674, 402);
    txtFiltro = new QLineEdit(this);
    txtFiltro->setObjectName(QStringLiteral("txtFiltro"));
    txtFiltro->setMaxLength(150);
    QFont f(QStringLiteral("Arial Narrow"));
    f.setPointSizeF(11.25);
    txtFiltro->setFont(f);
    txtFiltro->setGeometry(8, 8, 657, 27);

    vsData = new FlexGrid(this);
    vsData->setObjectName(QStringLiteral("vsData"));
    vsData->setKeyCol(1);   // IdCuenta
    vsData->setGeometry(8, 42, 657, 337);
    vsData->setCols(4);
    vsData->setRows(1);
    vsData->setFixedCols(1);
    vsData->setColWidth(0, 255);
    vsData->setTextMatrix(0, 1, QStringLiteral("Cuenta"));
    vsData->setTextMatrix(0, 2, QStringLiteral("Descripcion"));
    vsData->setTextMatrix(0, 3, QStringLiteral("Tipo"));
    vsData->setSelectionMode(FlexGrid::SelectionMode::ByRow);

    setTabOrder(txtFiltro, vsData);

    new FilterBoxKeys(txtFiltro, this);
    connect(vsData, &FlexGrid::keyPress, this, [this](int& key) {
        // Codes 13 and 27 are cleared to 0 so the grid ignores them after they are handled here.
        if (key == 13) {
            key = 0;
            PickAccount();
        } else if (key == 27) {
            key = 0;
            txtFiltro->setFocus(Qt::OtherFocusReason);
        }
    });
    connect(vsData, &FlexGrid::dblClick, this, &zCuentasConta::PickAccount);

}

zCuentasConta::~zCuentasConta() { release(); }

ExecText zCuentasConta::listCommand(const QString& filter) const
{
    const calls::Call* list = m_kind == AccountLookup::Catalog ? &calls::GetContaCuentas::CatalogAccounts
                              : m_kind == AccountLookup::Entry ? &calls::GetContaCuentas::EntryAccounts
                                                                : nullptr;
    if (!list) return {};
    return ExecText::call(*list).text(QStringLiteral("Cuenta"), filter);
}

void zCuentasConta::setHandOver(const LookupHandOver& h)
{
    m_kind = h.AccountKind;
    m_mode = h.Mode;
    m_caller = h.LookupCaller;
    m_target = h.LookupAccountTarget;
}

void zCuentasConta::onLoad()
{
    // The empty filter at load is kept as the current command, which FillAccounts runs.
    AccountListSql = listCommand(QString());
    FillAccounts();
    txtFiltro->setFocus(Qt::OtherFocusReason);
}

void zCuentasConta::FillAccounts()
{
    if (AccountListSql.isEmpty()) return;
    // The mask is read once before the call; the formatter lambda holds it by reference only while
    // bindRowSet runs.
    const QString mask = ls().ContaFormatoCuentas;
    // The grid changes only when the answer has come: a refused filter keeps
    // the list that was shown.
    Guarded([&] {
        const RowSet rs = RunCommand(AccountListSql);
        vsData->bindRowSet(rs, {{1, QStringLiteral("IdCuenta"),
                                 [&mask](const Value& v) {
                                     // Without a company mask the code shows as the server keeps it.
                                     const QString code = v.toString();
                                     return mask.isEmpty() ? code : FormatAccount(code, mask);
                                 }},
                                {2, QStringLiteral("Cuenta")},
                                {3, QStringLiteral("TipoCuenta")}});
        // The codes are rebuilt in row order only after the answer arrives, so they always match
        // the rows on screen.
        m_codes.clear();
        for (int r = 0; r < rs.size(); ++r) m_codes << rs.at(r, QStringLiteral("IdCuenta")).toString();
        vsData->autoSize(1, 3);
    });
}

void zCuentasConta::FilterAccounts()
{
    const ExecText command = listCommand(txtFiltro->text());
    if (command.isEmpty()) return;
    // An empty command leaves the previous command and grid in place.
    AccountListSql = command;
    FillAccounts();
}

void zCuentasConta::PickAccount()
{
    const int row = vsData->row();
    // Row 0 is the header; with it selected, or with no data rows, nothing is picked and the
    // window stays open.
    if (row < 1 || vsData->rows() < 2) return;
    if (m_mode == LookupMode::Account && isLiveControl(m_target)) {
        // A masked box takes the code as the server keeps it and pours it
        // into its own mask; any other field takes the text shown.
        if (auto* box = qobject_cast<MaskEdit*>(m_target.data()))
            box->setValue(m_codes.value(row - 1));
        else
            setControlText(m_target, vsData->textMatrix(row, 1));
    }
    // The window closes in every mode, and also when the target has gone.
    close();
}

void zCuentasConta::closeEvent(QCloseEvent* e)
{
    KeloWindow::closeEvent(e);
    // Only an accepted close releases the opener, as in the other look-ups; the destructor covers
    // destruction without a close event.
    if (e->isAccepted()) release();
}

void zCuentasConta::release()
{
    if (m_released || !isLoaded()) return;
    m_released = true;
    releaseOpener(m_caller);
}

} // namespace kelo
