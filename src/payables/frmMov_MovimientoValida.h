#pragma once
#include "EntryLinesWindow.h"

namespace kelo {

// "Validacion Contable" of one payable document (IdCxP in the Tag): the
// entry lines of the document, and posting it with the right AE01, which
// prints it with its entry. EntryCaller, handed over by the opener before
// the Tag, is the window to return to; opened
// from the batch validation, a petty-cash fund or an advance's documents it
// cannot post.
class frmMov_MovimientoValida : public EntryLinesWindow {
    Q_OBJECT
public:
    explicit frmMov_MovimientoValida(QWidget* parent = nullptr);

    QPushButton* btActualizar;

    void setEntryCaller(QWidget* caller) { m_entryCaller = caller; }
    QWidget* entryCaller() const { return m_entryCaller; }

    ExecText cuentaPagosCommand() const override;
    ExecText partidaCommand() const override;
    ExecText headerCommand() const;
    ExecText documentoImpuestoCommand() const override;
    ExecText addLineCommand() const override;
    ExecText deleteLineCommand(const QString& lineKey) const override;
    ExecText setDateCommand() const override;
    ExecText clearCommand() const override;
    ExecText validateCommand() const override;

public slots:
    void Limpiar();
    void Validar();
    void Grabar();

protected:
    void onLoad() override;
    QWidget* findOpener() override;
    void loadDocument() override;
    bool splitMatches(double valorG) const override;

private:
    QPointer<QWidget> m_entryCaller;
};

} // namespace kelo
