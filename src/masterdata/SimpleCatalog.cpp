/*
 * Implements the list and edit windows shared by every catalog that a SimpleCatalog describes.
 * Captions, server calls, key name, validation limits and window sizes all come from the
 * descriptor, which each window holds by reference, so the descriptor must outlive its windows.
 * The list sends the search text with the catalog's list call and fills a code and description
 * view. The edit window loads a record by the code field's value. It checks the description and,
 * when hasAccount is set, the account, then builds an insert or update call.
 */
#include "SimpleCatalog.h"
#include "platform/data/RowSet.h"
#include "platform/ui/UserDialogs.h"
#include "platform/widgets/ListView.h"
#include "platform/widgets/MaskEdit.h"
#include "shell/shared/DataAccess.h"
#include "shell/shared/LoginState.h"
#include "shell/shared/TextHelpers.h"
#include <QLabel>
#include <QLineEdit>

namespace kelo {

// --- list --------------------------------------------------------------------

SimpleCatalogList::SimpleCatalogList(const SimpleCatalog& catalog, QWidget* parent)
    : CatalogListWindow(catalog.listCaption, parent), m_catalog(catalog)
{
    addTool(QStringLiteral("N"));
    addTool(QStringLiteral("M"));
    addTool(QStringLiteral("S"));
    addSearchBox(100);
    // The search box exists only after addSearchBox, so Consulta is taken afterwards; listCommand
    // reads its text.
    Consulta = searchBox();
    lvData = addListView();
    lvData->addColumn(QStringLiteral("CODIGO"), 1200);
    lvData->addColumn(QStringLiteral("DESCRIPCION"), 6000);
    resize(catalog.listSize);
}

void SimpleCatalogList::onLoad()
{
    // This list fills as soon as it loads, with whatever the search box holds, and the query runs
    // through Guarded.
    Guarded([this] { reload(); });
}

ExecText SimpleCatalogList::listCommand() const
{
    // Only the search text goes as a parameter, and the call uses the default spelling rather than
    // optionEquals.
    return ExecText::call(*m_catalog.list)
        .text(QStringLiteral("Consulta"), Consulta->text());
}

void SimpleCatalogList::reload()
{
    // The key column named by keyName feeds the CODIGO column and Descripcion feeds DESCRIPCION,
    // in the view's column order.
    fillListView(RunCommand(listCommand()), {m_catalog.keyName, QStringLiteral("Descripcion")});
}

// --- edit window ---------------------------------------------------------------

SimpleCatalogEdit::SimpleCatalogEdit(const SimpleCatalog& catalog, QWidget* parent)
    : CatalogEditWindow(catalog.editCaption, catalog.keyName, QStringLiteral("Auto."), parent), m_catalog(catalog)
{
    // Loaded once: coming back to the window must not wipe what was typed.
    setLoadOnce(true);
    Descripcion = addTextField(QStringLiteral("Descripcion"), QStringLiteral("Descripción:"), 100, false,
                               catalog.descriptionSelectsAll);
    // Without an account, IdCuenta and lblCuenta stay null, and loadRecord, checkInput and
    // saveCommand test IdCuenta for that.
    if (catalog.hasAccount) {
        IdCuenta = addAccountField(QStringLiteral("IdCuenta"), QStringLiteral("Cuenta Contable:"),
                                   QStringLiteral("lblCuenta"));
        lblCuenta = accountLabel(IdCuenta);
    }
    resize(catalog.editSize);
}

ExecText SimpleCatalogEdit::recordCommand() const
{
    return ExecText::call(*m_catalog.record, m_catalog.optionEquals)
        .numText(m_catalog.keyName, codeField()->text());
}

bool SimpleCatalogEdit::loadRecord()
{
    RowSet rs = RunCommand(recordCommand());
    // An empty result returns false and leaves every field as it was.
    if (rs.size() == 0) return false;
    // Each column value is read from the first row, with an empty QString as the fallback.
    auto col = [&](const char* name) { return Nz(rs.at(0, QString::fromLatin1(name)), QString()); };
    Descripcion->setText(col("Descripcion"));
    if (IdCuenta) {
        IdCuenta->setValue(col("IdCuenta"));
        // The account name comes from the column "Cuenta", whereas the petty-cash and expense
        // windows read "cCuenta".
        lblCuenta->setText(col("Cuenta"));
    }
    fillAudit(rs);
    return true;
}

bool SimpleCatalogEdit::checkInput()
{
    // The length is measured after trimming: with a minimum of 4, "  Abc " trims to "Abc", whose
    // length is 3, so the save is refused with the catalog's message.
    if (Descripcion->text().trimmed().size() < m_catalog.descriptionMinLength) {
        showMessage(m_catalog.descriptionMessage, QStringLiteral("Error"));
        return false;
    }
    if (!IdCuenta) return true;
    // All spaces are removed first, so an account made only of blanks counts as empty.
    if (IdCuenta->value().remove(QLatin1Char(' ')).isEmpty()) {
        showMessage(QStringLiteral("La Cuenta contable es Obligatoria"), QStringLiteral("Error"));
        return false;
    }
    if (!checkAccount(IdCuenta)) {
        // The code stays as typed, for the user to correct it.
        ShowError(QStringLiteral("Debe seleccionar una cuenta contable"));
        IdCuenta->setFocus(Qt::OtherFocusReason);
        return false;
    }
    return true;
}

ExecText SimpleCatalogEdit::saveCommand() const
{
    ExecText e = ExecText::call(isNewRecord() ? *m_catalog.insert : *m_catalog.update, m_catalog.optionEquals);
    if (!isNewRecord()) {
        // Only an update carries the key; an insert is sent without one.
        e.numText(m_catalog.keyName, codeField()->text());
    }
    // The description goes as typed, outer blanks included.
    e.text(QStringLiteral("Descripcion"), Descripcion->text()).lead(QStringLiteral(","));
    if (IdCuenta) e.text(QStringLiteral("IdCuenta"), IdCuenta->value()).lead(QStringLiteral(","));
    // The logged-in user's name goes with every insert and update.
    e.text(QStringLiteral("IdUsuario"), ls().CurrentUser).lead(QStringLiteral(","));
    return e;
}

} // namespace kelo
