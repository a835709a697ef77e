/*
 * Detail window for one company entry. The list window fills it with setNumber or showEntry and a
 * mode, then Grabar checks the texts and writes them back into that list's grid. The mode lives in
 * the hidden label pTag: "M" edits the grid row kept in the window's tag, and anything else
 * appends a row. m_list is the list window passed to the constructor. Grabar marks the list
 * changed and closes; nothing reaches Kelo.ini until the list itself saves.
 */
#include "frmCat_ConexionesData.h"
#include "frmCat_Conexiones.h"
#include "shell/shared/DataAccess.h"
#include "shell/shared/KeyFilters.h"
#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace kelo {

namespace {

// The settings file gives back at most 254 characters of a value; a longer
// text would come back cut.
constexpr int kMaxValue = 254;

QLineEdit* textBox(QWidget* parent, const char* name)
{
    auto* box = new QLineEdit(parent);
    box->setObjectName(QString::fromLatin1(name));
    // Each text box is capped at kMaxValue, so no typed value is longer than the file can return.
    box->setMaxLength(kMaxValue);
    selectAllOnFocus(box);
    return box;
}

} // namespace

frmCat_ConexionesData::frmCat_ConexionesData(frmCat_Conexiones* list, QWidget* parent)
    : KeloWindow(parent), m_list(list)
{
    setObjectName(QStringLiteral("frmCat_ConexionesData"));
    setWindowTitle(QStringLiteral("Detalle de Conexion"));
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                   Qt::MSWindowsFixedSizeDialogHint);
    setKeyPreview(true);

    Correlativo = new QLineEdit(this);
    Correlativo->setObjectName(QStringLiteral("Correlativo"));
    // The number is set only by the list window; the user can neither edit nor focus it.
    Correlativo->setReadOnly(true);
    Correlativo->setFocusPolicy(Qt::NoFocus);
    Descripcion = textBox(this, "Descripcion");
    Servidor = textBox(this, "Servidor");
    WS1 = textBox(this, "WS1");
    WS2 = textBox(this, "WS2");
    WebService = new QCheckBox(this);
    WebService->setObjectName(QStringLiteral("WebService"));

    btActualizar = new QPushButton(QStringLiteral("Grabar"), this);
    btActualizar->setObjectName(QStringLiteral("btActualizar"));
    btRegresar = new QPushButton(QStringLiteral("Salir"), this);
    btRegresar->setObjectName(QStringLiteral("btRegresar"));
    for (QPushButton* b : {btActualizar, btRegresar}) b->setAutoDefault(false);

    pTag = new QLabel(this);
    pTag->setObjectName(QStringLiteral("pTag"));
    // The hidden label only stores the mode for setMode and mode().
    pTag->setVisible(false);

    auto* fields = new QGridLayout;
    const QList<QPair<const char*, QWidget*>> rows = {
        {"Correlativo:", Correlativo}, {"Empresa:", Descripcion}, {"Servidor:", Servidor},
        {"WS1:", WS1},                 {"WS2:", WS2},            {"WebService:", WebService}};
    for (int i = 0; i < rows.size(); ++i) {
        fields->addWidget(new QLabel(QString::fromLatin1(rows[i].first), this), i, 0);
        // The check box keeps its own width: only a click on it changes it.
        fields->addWidget(rows[i].second, i, 1, rows[i].second == WebService ? Qt::AlignLeft : Qt::Alignment());
    }
    fields->setColumnStretch(1, 1);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(btActualizar);
    buttons->addWidget(btRegresar);

    auto* main = new QVBoxLayout(this);
    main->addLayout(fields);
    main->addStretch(1);
    main->addLayout(buttons);

    // The tab order starts at Descripcion, since Correlativo cannot take focus.
    setTabOrder(Descripcion, Servidor);
    setTabOrder(Servidor, WS1);
    setTabOrder(WS1, WS2);
    setTabOrder(WS2, WebService);
    setTabOrder(WebService, btActualizar);
    setTabOrder(btActualizar, btRegresar);

    connect(btActualizar, &QPushButton::clicked, this, &frmCat_ConexionesData::Grabar);
    connect(btRegresar, &QPushButton::clicked, this, &QWidget::close);

    setFixedSize(420, 250);
    Descripcion->setFocus();
}

frmCat_ConexionesData::~frmCat_ConexionesData() = default;

void frmCat_ConexionesData::setMode(const QString& mode) { pTag->setText(mode); }

QString frmCat_ConexionesData::mode() const { return pTag->text(); }

void frmCat_ConexionesData::setNumber(const QString& number) { Correlativo->setText(number); }

void frmCat_ConexionesData::showEntry(const QString& number, const QString& name, const QString& server,
                                      const QString& ws1, const QString& ws2, bool webService)
{
    Correlativo->setText(number);
    Descripcion->setText(name);
    Servidor->setText(server);
    WS1->setText(ws1);
    WS2->setText(ws2);
    WebService->setChecked(webService);
}

void frmCat_ConexionesData::Grabar()
{
    // Texts shorter than 5 characters are refused: "ABCD" (4) fails and "ABCDE" (5) passes. The
    // same limit applies to the server below.
    if (Descripcion->text().size() < 5) {
        ShowError(QStringLiteral("La descripcion debe ser mayor a 5 caracteres"));
        return;
    }
    if (Servidor->text().size() < 5) {
        ShowError(QStringLiteral("El servidor debe contener mas de 5 caracteres"));
        return;
    }
    // With no list window, the checked texts are dropped and this window stays open.
    if (!m_list) return;
    if (mode() == QLatin1String("M"))
        m_list->setEntry(tag().toInt(), Descripcion->text(), Servidor->text(), WS1->text(), WS2->text(),
                         WebService->isChecked());
    else
        m_list->addEntry(Correlativo->text(), Descripcion->text(), Servidor->text(), WS1->text(), WS2->text(),
                         WebService->isChecked());
    m_list->fitColumns();
    // Marking the list changed makes its closeEvent write Kelo.ini.
    m_list->markChanged();
    // Closing sends closed(), and the list's handler then returns control to it.
    close();
}

} // namespace kelo
