/*
 * Builds the posting window for an advance's liquidation: a date picker set to today, a notes box,
 * and the Grabar and Salir buttons. Grabar runs PostLiquidation, which refuses notes that are
 * empty. It then sends postCommand with the IdPago from the window's Tag, the current user, the
 * date and the notes, and reads IdDiario from the first row of the answer. On success it prints
 * that journal entry, reloads the list in `list` if that list still exists, and closes. On a
 * server error it shows the text and stays open.
 */
#include "frmMov_LiquidacionesFecha.h"
#include "calls/ServerCalls.h"
#include "shell/shared/ReloadOperations.h"
#include "shell/shared/WindowNames.h"
#include "payables/arPartida.h"
#include "platform/widgets/DatePicker.h"
#include "shell/shared/ControlText.h"
#include "shell/shared/DataAccess.h"
#include "shell/shared/LoginState.h"
#include "shell/shared/TextHelpers.h"
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace kelo {

frmMov_LiquidacionesFecha::frmMov_LiquidacionesFecha(QWidget* parent) : KeloWindow(parent)
{
    setObjectName(WindowNames::frmMov_LiquidacionesFecha);
    setWindowTitle(QStringLiteral("Data para Poliza Contable"));
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                   Qt::MSWindowsFixedSizeDialogHint);

    // The date starts at today, so an untouched picker posts the entry with the day of posting.
    Fecha = new DatePicker(QStringLiteral("Fecha"), this);
    Fecha->setDate(QDate::currentDate());
    Observaciones = new QPlainTextEdit(this);
    Observaciones->setObjectName(QStringLiteral("Observaciones"));
    Observaciones->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    Observaciones->setTabChangesFocus(true);
    btActualizar = new QPushButton(QStringLiteral("Grabar"), this);
    btActualizar->setObjectName(QStringLiteral("btActualizar"));
    btRegresar = new QPushButton(QStringLiteral("Salir"), this);
    btRegresar->setObjectName(QStringLiteral("btRegresar"));

    auto* form = new QGridLayout;
    form->addWidget(new QLabel(QStringLiteral("Fecha de Poliza:"), this), 0, 0, Qt::AlignRight);
    form->addWidget(Fecha, 0, 1, Qt::AlignLeft);
    form->addWidget(new QLabel(QStringLiteral("Notas de Poliza:"), this), 1, 0, Qt::AlignRight | Qt::AlignTop);
    form->addWidget(Observaciones, 1, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(btActualizar);
    buttons->addWidget(btRegresar);
    auto* root = new QVBoxLayout(this);
    root->addLayout(form);
    root->addLayout(buttons);
    resize(480, 240);

    connect(btActualizar, &QPushButton::clicked, this, GuardedSlot(this, &frmMov_LiquidacionesFecha::PostLiquidation));
    connect(btRegresar, &QPushButton::clicked, this, &QWidget::close);
}

frmMov_LiquidacionesFecha::~frmMov_LiquidacionesFecha() = default;

// The date goes in the server's date form, whatever the workstation's settings.
ExecText frmMov_LiquidacionesFecha::postCommand() const
{
    // The IdPago goes as numeric text taken from the window's Tag, so the Tag must hold it before
    // Grabar is pressed.
    return ExecText::call(calls::SetPagosCxP::PostLiquidation)
        .numText(QStringLiteral("IdPago"), tag())
        .text(QStringLiteral("IdUsuario"), ls().CurrentUser).lead(QStringLiteral(","))
        .date(QStringLiteral("Fecha"), Fecha->date())
        .text(QStringLiteral("Observaciones"), Observaciones->toPlainText());
}

void frmMov_LiquidacionesFecha::PostLiquidation()
{
    // Blanks and line breaks alone are no notes.
    if (Observaciones->toPlainText().trimmed().isEmpty()) {
        ShowError(QStringLiteral("Las Observaciones son obligatorias"));
        return;
    }
    QString error;
    qint64 idDiario = 0;
    // When the command fails inside Guarded, the method returns at once: nothing is printed, the
    // list is not reloaded and the window stays open.
    if (!Guarded([&] {
            RowSet answer = RunCommand(postCommand());
            error = ErrorText(answer);
            // IdDiario is read only when ErrorText found no error, and only from the answer's
            // first row.
            if (error.isEmpty()) idDiario = qint64(ValNoCommas(answer.at(0, QStringLiteral("IdDiario"))));
        }))
        return;
    if (!error.isEmpty()) {
        ShowError(error);
        return;
    }
    // The entry is printed before the list reloads and the window closes, so a failed reload
    // cannot stop the printing.
    ImprimirPartida(idDiario);
    // The list may have closed meanwhile; the QPointer and isLiveControl checks then skip the
    // reload, and a failed reload still lets this window close.
    if (list && isLiveControl(list))
        Guarded([this] { Reload<ReloadsAdvances>(list); });
    close();
}

} // namespace kelo
