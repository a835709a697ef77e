#pragma once
#include "EntryLinesWindow.h"

class QPlainTextEdit;

namespace kelo {

// "Validacion Contable": the accounting lines of one document of a supplier
// receipt, with the notes of the validation.
//
// Opened by the receipt validation window (frmMov_ContrasenasValidaData),
// which hands over the document's line of the receipt (setReceiptLine)
// before showing it; this window writes the validated mark, entry date and
// notes back into that window's list item of the document.
class frmMov_ContrasenasValidaConta : public EntryLinesWindow {
    Q_OBJECT
public:
    explicit frmMov_ContrasenasValidaConta(QWidget* parent = nullptr);

    // One document line of a receipt, as its list shows it.
    struct ReceiptLine {
        QString idTabla;        // Tag
        QString validada;       // "*" or empty
        QString observaciones;
        QString idDocGasto;
        QString fechaPol;       // taken only when it is a date
        QString tipo, serie, numero, base;
    };
    // The hand-over: Tag, Validada, Observaciones, IdDocGasto, FechaPol,
    // lblTipo, lblSerie, lblNumero and lblBase from the line.
    void setReceiptLine(const ReceiptLine& line);

    QLabel* Validada;
    QPlainTextEdit* Observaciones;

    ExecText cuentaPagosCommand() const override;
    ExecText partidaCommand() const override;
    ExecText documentoImpuestoCommand() const override;
    ExecText addLineCommand() const override;
    ExecText deleteLineCommand(const QString& lineKey) const override;
    ExecText setDateCommand() const override;
    ExecText clearCommand() const override;
    ExecText validateCommand() const override;

public slots:
    void Limpiar();
    void Validar();

protected:
    QWidget* findOpener() override;
    void activated() override;
    bool splitMatches(double valorG) const override;

private:
    // The receipt validation window's list item of this document.
    void writeOpenerItem(int column, const QString& text);
};

} // namespace kelo
