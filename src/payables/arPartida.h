#pragma once
#include "platform/reporting/ReportLayout.h"
#include "shell/shared/ExecText.h"

namespace kelo {

class ReportPreview;

// "DETALLE DE PARTIDA CONTABLE": one journal entry with its lines, totals,
// notes and audit data, on letter paper. Its rows come from
// "Exec zebGetContaDiario @Opcion='03', @IdDiario=<id>"; the lines alternate
// white and silver.
class arPartida : public ReportLayout {
public:
    arPartida();

    // The back colour given to the last detail row laid out (&HBBGGRR; 0
    // before the first).
    quint32 rowColor() const { return m_rowColor; }

protected:
    void reportStart() override;

private:
    quint32 m_rowColor = 0;
};

// The data command of a journal entry.
ExecText journalEntryCommand(qint64 idDiario);

// Prints one journal entry: a fresh arPartida with the company's logo, mask
// and name, run and shown in its preview window. nullptr when its data could
// not be read (the user has been told).
ReportPreview* ImprimirPartida(qint64 idDiario);

} // namespace kelo
