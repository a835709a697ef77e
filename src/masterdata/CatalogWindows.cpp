/*
 * Implements the two windows that catalogs build on. CatalogListWindow lays out a toolbar, an
 * optional search box and either a FlexGrid or a ListView. On New or Modify it asks the subclass
 * for a CatalogEditWindow and hands it the list, the new-record flag and the key through the code
 * field. It then opens that window as a child and calls returnToOpener when it closes.
 * CatalogEditWindow lays out the form rows, the audit block and two buttons, and loads the record
 * on activation through the subclass's loadRecord. It checks account fields when the focus leaves
 * them and again at save.
 */
#include "CatalogWindows.h"
#include "platform/data/RowSet.h"
#include "platform/ui/UserDialogs.h"
#include "platform/widgets/ComboList.h"
#include "platform/widgets/FlexGrid.h"
#include "platform/widgets/KeyToolBar.h"
#include "platform/widgets/ListView.h"
#include "platform/widgets/MaskEdit.h"
#include "shell/shared/DataAccess.h"
#include "shell/shared/KeyFilters.h"
#include "shell/shared/LoginState.h"
#include "shell/shared/LookupOpener.h"
#include "shell/shared/TextHelpers.h"
#include <QAction>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QTimer>
#include <QToolBar>
#include <QVBoxLayout>

namespace kelo {

namespace {

// One toolbar key with its caption and tooltip, kept as UTF-8 literals and turned into QStrings
// where addTool uses them.
struct ToolText {
    const char* key;
    const char* caption;
    const char* tooltip;
};

// The toolbar keys every catalog shares, with their captions and tooltips.
const ToolText kTools[] = {
    {"N", "Nuevo", "Agregar Rango"},
    {"M", "Modificar", "Modificar Rango"},
    {"X", "Excel", "Exportar a Excel"},
    {"U", "Usuarios", "Usuarios con acceso a operar la caja seleccionada"},
    {"E", "Eliminar", "Eliminar Rango"},
    {"S", "Salir", "Menu Principal"},
};

} // namespace

// --- list window -------------------------------------------------------------

CatalogListWindow::CatalogListWindow(const QString& caption, QWidget* parent) : KeloWindow(parent)
{
    setWindowTitle(caption);
    m_body = new QVBoxLayout(this);
    m_toolbar = newKeyToolBar(this);
    m_body->addWidget(m_toolbar);
}

QAction* CatalogListWindow::addTool(const QString& key, std::function<void()> action)
{
    // A key not in kTools keeps the key itself as caption and gets no tooltip; the loop does not
    // stop at a match, so for a duplicate key the last entry wins.
    QString caption = key, tooltip;
    for (const ToolText& t : kTools) {
        if (key == QLatin1String(t.key)) {
            caption = QString::fromUtf8(t.caption);
            tooltip = QString::fromUtf8(t.tooltip);
        }
    }
    QAction* a = addKeyTool(m_toolbar, key, caption, tooltip);
    // Only when the catalog passes no action do N, M and S get their shared behaviour; any other
    // key without an action gets a button that does nothing.
    if (!action) {
        if (key == QLatin1String("N")) action = [this] { newRecord(); };
        else if (key == QLatin1String("M")) action = [this] { modifyRecord(); };
        else if (key == QLatin1String("S")) action = [this] { close(); };
    }
    // Each click runs its action through Guarded, as the other entry points of these windows do.
    if (action) connect(a, &QAction::triggered, this, [action] { Guarded(action); });
    return a;
}

QAction* CatalogListWindow::tool(const QString& key) const
{
    return keyTool(m_toolbar, key);
}

void CatalogListWindow::addSearchBox(int maxLength)
{
    m_search = new QLineEdit(this);
    m_search->setObjectName(QStringLiteral("Consulta"));
    m_search->setMaxLength(maxLength);
    // The filter lets eventFilter see the box's key releases for the Down-into-list behaviour.
    m_search->installEventFilter(this);
    // Enter in the search box reruns the catalog's reload, which reads the search text again.
    connect(m_search, &QLineEdit::returnPressed, this, GuardedSlot([this] { reload(); }));
    m_body->addWidget(m_search);
}

void CatalogListWindow::setSearchSelectsAll(bool on)
{
    if (on && m_search) selectAllOnFocus(m_search);
}

FlexGrid* CatalogListWindow::addGrid()
{
    m_grid = new FlexGrid(this);
    m_grid->setObjectName(QStringLiteral("vsData"));
    // Column 0 is the narrow fixed column, so the key sits in column 1, which chosenKey reads.
    m_grid->setFixedCols(1);
    m_grid->setSelectionMode(FlexGrid::SelectionMode::ByRow);
    connect(m_grid, &FlexGrid::dblClick, this, GuardedSlot([this] { modifyRecord(); }));
    connect(m_grid, &FlexGrid::keyPress, this, [this](int& ascii) {
        // Esc is swallowed (ascii set to 0) only when the catalog asked for it and has a search
        // box; otherwise the grid handles Esc as usual.
        if (ascii == 27 && m_escReturnsToSearch && m_search) {
            ascii = 0;
            m_search->setFocus(Qt::OtherFocusReason);
        }
    });
    m_body->addWidget(m_grid, 1);
    return m_grid;
}

ListView* CatalogListWindow::addListView()
{
    m_listView = new ListView(this);
    m_listView->setObjectName(QStringLiteral("lvData"));
    // fillListView puts the record's code first.
    m_listView->setKeyCol(0);
    connect(m_listView, &ListView::rowDoubleClicked, this, [this](int row) {
        // A negative row, such as a double-click off any item, opens nothing.
        if (row >= 0) Guarded([this] { modifyRecord(); });
    });
    connect(m_listView, &ListView::keyDown, this, [this](int key, Qt::KeyboardModifiers) {
        if (key == Qt::Key_Escape && m_escReturnsToSearch && m_search) m_search->setFocus(Qt::OtherFocusReason);
    });
    m_body->addWidget(m_listView, 1);
    return m_listView;
}

void CatalogListWindow::fillListView(const RowSet& answer, const QStringList& columns)
{
    QList<int> at;
    // All column indexes are resolved once, before clearRows, rather than once per row.
    for (const QString& c : columns) at << answer.fieldIndex(c);
    m_listView->clearRows();
    for (int r = 0; r < answer.size(); ++r) {
        QStringList texts;
        for (int i : at) texts << answer.at(r, i).toString();
        m_listView->addRow(texts);
    }
    // After a refill the first item is selected when nothing is, so Modify has a record at once.
    if (m_listView->rowCount() > 0 && m_listView->selectedRow() < 0) m_listView->selectRow(0);
}

bool CatalogListWindow::listHasRows() const
{
    // Row 0 of the grid is the header, so the grid holds data only from two rows on.
    if (m_grid) return m_grid->rows() >= 2;
    if (m_listView) return m_listView->rowCount() > 0;
    return false;
}

bool CatalogListWindow::hasChosenRecord() const
{
    // A grid needs a current data row (1 or more); a list view with any item counts as chosen, and
    // chosenKey falls back to the first item.
    if (m_grid) return m_grid->row() >= 1 && m_grid->rows() >= 2;
    if (m_listView) return m_listView->rowCount() > 0;
    return false;
}

QString CatalogListWindow::chosenKey() const
{
    if (!hasChosenRecord()) return {};
    if (m_grid) return m_grid->textMatrix(m_grid->row(), 1);
    const int sel = m_listView->selectedRow();
    return m_listView->text(sel >= 0 ? sel : 0, 0);
}

void CatalogListWindow::enterList()
{
    if (!listHasRows()) return;
    if (m_grid) m_grid->setFocus(Qt::OtherFocusReason);
    else if (m_listView) m_listView->setFocus(Qt::OtherFocusReason);
}

bool CatalogListWindow::eventFilter(QObject* watched, QEvent* e)
{
    // Only a key release, not a press, of Down with no modifiers; enterList ignores it while the
    // list is empty.
    if (watched == m_search && e->type() == QEvent::KeyRelease && m_downEntersList) {
        auto* ke = static_cast<QKeyEvent*>(e);
        if (ke->key() == Qt::Key_Down && ke->modifiers() == Qt::NoModifier) enterList();
    }
    return KeloWindow::eventFilter(watched, e);
}

void CatalogListWindow::newRecord() { openEditor(true, QString()); }

void CatalogListWindow::modifyRecord()
{
    if (!hasChosenRecord()) return;
    openEditor(false, chosenKey());
}

void CatalogListWindow::openEditor(bool isNew, const QString& key)
{
    // Stored before createEditWindow, so the subclass can read editorForNewRecord while building
    // the window.
    m_editorForNew = isNew;
    CatalogEditWindow* w = createEditWindow();
    w->setListWindow(this);
    w->setNewRecord(isNew);
    // Touching the code field loads the window (its drop-down lists) first.
    const bool ready = Guarded([&] {
        w->ensureLoaded();
        w->codeField()->setText(isNew ? w->placeholder() : key);
    });
    // If loading or filling the code field fails, the window, not yet shown, is deleted and m_edit
    // keeps its previous value.
    if (!ready) {
        delete w;
        return;
    }
    // m_edit is a QPointer, so editWindow returns null once this window is destroyed.
    m_edit = w;
    connect(w, &KeloWindow::closed, this, [this] { returnToOpener(this); });
    openChild(this, w);
    // Called after openChild, because loadOnActivation checks whether the shown window is already
    // active.
    w->loadOnActivation();
}

// --- edit window -------------------------------------------------------------

const QString& CatalogEditWindow::accountMissingMessage()
{
    static const QString m = QStringLiteral("LA CUENTA CONTABLE NO EXISTE");
    return m;
}

QString auditDateText(const Value& v)
{
    // Null gives "N/A" and an invalid date-time shows as plain text. Otherwise the C locale keeps
    // month abbreviations and AM/PM independent of the workstation's language.
    if (v.isNull()) return QStringLiteral("N/A");
    const QDateTime d = v.toDateTime();
    if (!d.isValid()) return v.toString();
    return QLocale::c().toString(d, QStringLiteral("dd-MMM-yyyy hh:mm:ss AP"));
}

CatalogEditWindow::CatalogEditWindow(const QString& caption, const QString& codeFieldName,
                                     const QString& placeholder, QWidget* parent)
    : KeloWindow(parent), m_placeholder(placeholder)
{
    setWindowTitle(caption);
    setKeyPreview(true);

    auto* body = new QVBoxLayout(this);
    m_form = new QGridLayout;
    m_form->setColumnStretch(1, 1);
    body->addLayout(m_form);

    // The key travels in this field; nobody types into it.
    m_code = new QLineEdit(this);
    m_code->setObjectName(codeFieldName);
    m_code->setReadOnly(true);
    m_code->setMaximumWidth(90);
    addField(QStringLiteral("Codigo:"), m_code);

    // Audit block.
    auto* audit = new QFrame(this);
    audit->setFrameShape(QFrame::StyledPanel);
    auto* ag = new QGridLayout(audit);
    auto* head = new QLabel(QStringLiteral("Informacion de Auditoria"), audit);
    QFont bold = head->font();
    bold.setBold(true);
    head->setFont(bold);
    ag->addWidget(head, 0, 0, 1, 2, Qt::AlignHCenter);
    ag->addWidget(new QLabel(QStringLiteral("Generado Por:"), audit), 1, 0);
    ag->addWidget(new QLabel(QStringLiteral("Ultima Modificación:"), audit), 1, 1);
    addAuditLabel(ag, QStringLiteral("IdUsuarioCrea"), 2, 0);
    addAuditLabel(ag, QStringLiteral("FechaCrea"), 3, 0);
    addAuditLabel(ag, QStringLiteral("IdUsuarioModifica"), 2, 1);
    addAuditLabel(ag, QStringLiteral("FechaModifica"), 3, 1);
    body->addStretch(1);
    body->addWidget(audit);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    m_btActualizar = new QPushButton(QStringLiteral("Grabar"), this);
    m_btActualizar->setObjectName(QStringLiteral("btActualizar"));
    m_btRegresar = new QPushButton(QStringLiteral("Salir"), this);
    m_btRegresar->setObjectName(QStringLiteral("btRegresar"));
    // Neither button is auto-default, so Enter in a field is not taken as a click on Grabar.
    m_btActualizar->setAutoDefault(false);
    m_btRegresar->setAutoDefault(false);
    buttons->addWidget(m_btActualizar);
    buttons->addWidget(m_btRegresar);
    body->addLayout(buttons);
    connect(m_btActualizar, &QPushButton::clicked, this, [this] { save(); });
    connect(m_btRegresar, &QPushButton::clicked, this, [this] { close(); });
}

QLabel* CatalogEditWindow::addAuditLabel(QGridLayout* grid, const QString& name, int row, int col)
{
    // The labels belong to the audit frame and are found later by object name in fillAudit.
    auto* l = new QLabel(grid->parentWidget());
    l->setObjectName(name);
    grid->addWidget(l, row, col);
    return l;
}

void CatalogEditWindow::addField(const QString& caption, QWidget* field, const QString& captionName)
{
    auto* label = new QLabel(caption, this);
    if (!captionName.isEmpty()) label->setObjectName(captionName);
    label->setBuddy(field);
    // m_formRows is shared with addAccountField and setFormGrid, so each field lands on the next
    // free row.
    m_form->addWidget(label, m_formRows, 0);
    m_form->addWidget(field, m_formRows, 1);
    ++m_formRows;
    // m_tabOrder keeps the order of addition; onLoad chains the tab order from it.
    m_tabOrder << field;
}

void CatalogEditWindow::setFormGrid(QGridLayout* grid)
{
    m_form = grid;
    m_form->setColumnStretch(1, 1);
    // A grid that already holds widgets continues after its existing rows; an empty one starts at
    // row 0.
    m_formRows = grid->count() ? grid->rowCount() : 0;
}

QLineEdit* CatalogEditWindow::addTextField(const QString& name, const QString& caption, int maxLength,
                                           bool upperCase, bool selectAll)
{
    auto* box = new QLineEdit(this);
    box->setObjectName(name);
    if (maxLength > 0) box->setMaxLength(maxLength);
    if (upperCase) useUpperCase(box);
    if (selectAll) selectAllOnFocus(box);
    addField(caption, box);
    return box;
}

ComboList* CatalogEditWindow::addComboField(const QString& name, const QString& caption)
{
    auto* list = new ComboList(this);
    list->setObjectName(name);
    addField(caption, list);
    return list;
}

MaskEdit* CatalogEditWindow::addAccountField(const QString& name, const QString& caption, const QString& labelName)
{
    auto* field = new MaskEdit(this);
    field->setObjectName(name);
    field->setMaximumWidth(180);
    addField(caption, field);
    auto* label = new QLabel(this);
    label->setObjectName(labelName);
    // The name label takes its own row under the field, in column 1, and stays out of the tab
    // order.
    m_form->addWidget(label, m_formRows, 1);
    ++m_formRows;
    m_accounts.append({field, label});

    onLookupKeys(field, this, [this, field] { openAccountPicker(field); }, LookupF1::OnPress);
    connect(field, &MaskEdit::leaving, this,
            [this, field](QWidget* next, bool& refuse) { accountLeaving(field, next, refuse); });
    return field;
}

QLabel* CatalogEditWindow::accountLabel(MaskEdit* field) const
{
    for (const auto& a : m_accounts)
        if (a.first == field) return a.second;
    return nullptr;
}

void CatalogEditWindow::onLoad()
{
    // The mask comes from the login state, so it is applied at each load rather than in the
    // constructor.
    for (const auto& a : m_accounts) a.first->setMask(ls().ContaFormatoCuentas);
    // Cleared at load so that even a load-once catalog reads its record at the next activation.
    m_recordLoaded = false;
    QList<QWidget*> chain;
    // Tab runs from the code field through the fields in the order added, then Grabar, then Salir.
    chain << m_code << m_tabOrder << m_btActualizar << m_btRegresar;
    for (int i = 1; i < chain.size(); ++i) QWidget::setTabOrder(chain[i - 1], chain[i]);
    // loadLists runs after the mask and tab order are set; the record itself is read only on
    // activation, after the lists are filled.
    loadLists();
}

bool CatalogEditWindow::descriptionGiven(QLineEdit* description)
{
    // The trimmed text is written back into the box, so the save sends the trimmed description.
    description->setText(description->text().trimmed());
    if (description->text().isEmpty()) {
        showMessage(QStringLiteral("DEBE INGRESAR UNA DESCRIPCION VALIDA"), QStringLiteral("ERROR"));
        return false;
    }
    return true;
}

QWidget* CatalogEditWindow::firstField() const
{
    for (QWidget* w : m_tabOrder)
        if (w != m_code && w->isEnabled() && (w->focusPolicy() & Qt::TabFocus)) return w;
    return m_btActualizar;
}

void CatalogEditWindow::loadOnActivation()
{
    // Marks a window opened by the list; onActivate ignores every activation before this.
    m_openedByList = true;
    // The activation of the show itself may still be on its way.
    m_skipActivation = !isActiveWindow();
    runActivationLoad();
    if (QWidget* f = firstField()) f->setFocus(Qt::OtherFocusReason);
}

void CatalogEditWindow::onActivate()
{
    if (!m_openedByList) return;
    // Only one activation is skipped: the show's own, which the load in loadOnActivation already
    // covered.
    if (m_skipActivation) {
        m_skipActivation = false;
        return;
    }
    runActivationLoad();
}

void CatalogEditWindow::runActivationLoad()
{
    // New records never load; load-once catalogs stop after their first successful load.
    if (m_isNew || (m_loadOnce && m_recordLoaded)) return;
    bool found = true;
    // A failed query returns before m_recordLoaded is set, so the next activation tries again.
    if (!Guarded([&] { found = loadRecord(); })) return;
    m_recordLoaded = true;
    if (!found) {
        // Removed by someone else meanwhile: nothing left to edit.
        ShowError(QStringLiteral("EL REGISTRO NO EXISTE, PUDO HABER SIDO ELIMINADO"));
        // The close is queued so that it runs after the error message and outside the activation
        // handler.
        QTimer::singleShot(0, this, [this] { close(); });
    }
}

void CatalogEditWindow::fillAudit(const RowSet& answer)
{
    auto set = [&](const char* name, const QString& text) {
        if (auto* l = findChild<QLabel*>(QString::fromLatin1(name))) l->setText(text);
    };
    // An empty answer leaves the audit labels as they were.
    if (answer.size() == 0) return;
    set("IdUsuarioCrea", Nz(answer.at(0, QStringLiteral("IdUsuarioCrea")), QStringLiteral("N/A")));
    set("FechaCrea", auditDateText(answer.at(0, QStringLiteral("FechaCrea"))));
    set("IdUsuarioModifica", Nz(answer.at(0, QStringLiteral("IdUsuarioModifica")), QStringLiteral("N/A")));
    set("FechaModifica", auditDateText(answer.at(0, QStringLiteral("FechaModifica"))));
}

void CatalogEditWindow::setComboChoice(ComboList* list, const QString& id)
{
    // With no row whose column 1 matches, the index -1 clears the shown choice, while the Tag
    // still takes id.
    int found = -1;
    for (int r = 0; r < list->rowCount(); ++r) {
        if (list->columnText(r, 1) == id) {
            found = r;
            break;
        }
    }
    list->setCurrentIndex(found);
    list->setTag(id);
}

bool CatalogEditWindow::checkAccount(MaskEdit* field)
{
    QLabel* label = accountLabel(field);
    const QString code = field->value();
    if (code.isEmpty()) {
        if (label) label->clear();
        return true;
    }
    const QString name = GetAccountName(code);
    if (label) label->setText(name);
    return !name.isEmpty();
}

void CatalogEditWindow::accountLeaving(MaskEdit* field, QWidget* next, bool& refuse)
{
    // Leaving towards Salir is never checked, so the user can quit with a bad code.
    if (next == m_btRegresar) return;
    bool exists = true;
    // A failed lookup lets the focus go.
    if (!Guarded([&] { exists = checkAccount(field); })) return;
    if (exists) return;
    // The code stays as typed, for the user to correct it.
    refuse = true;
    // The message is queued so that it shows after the focus change has been refused.
    QTimer::singleShot(0, this, [] { ShowError(accountMissingMessage()); });
}

void CatalogEditWindow::openAccountPicker(MaskEdit* field)
{
    OpenAccountLookup(this, field, AccountLookup::Catalog, LookupMode::Account);
}

void CatalogEditWindow::save()
{
    Guarded([this] {
        // When checkInput returns false the save stops; the messages are the catalog's own.
        if (!checkInput()) return;
        // An account that does not exist is refused here: saving the record
        // without its account would lose what the user meant to keep.
        for (const auto& a : m_accounts) {
            if (!checkAccount(a.first)) {
                ShowError(accountMissingMessage());
                a.first->setFocus(Qt::OtherFocusReason);
                return;
            }
        }
        RowSet answer = RunCommand(saveCommand());
        // When CheckErrorRow rejects the answer, the window stays open and the list is not
        // reloaded.
        if (!CheckErrorRow(answer)) return;
        // m_list is a QPointer, so a list window that has been destroyed is not reloaded.
        if (m_list) m_list->reload();
        close();
    });
}

} // namespace kelo
