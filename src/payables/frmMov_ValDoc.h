#pragma once
#include "platform/ui/KeloWindow.h"
#include "shell/shared/ExecText.h"
#include <QPointer>

class QAction;
class QLabel;
class QPlainTextEdit;
class QToolBar;

namespace kelo {

class EntryLinesGrid;
class FlexGrid;

// "Validacion de Documentos": the payable documents that wait for their
// accounting validation. The entry pane follows the current document; the
// ticked documents are posted one after another (each printed at once) until
// the server refuses one. "Modificar" opens the accounting entry of the
// current document, which cannot post from here.
class frmMov_ValDoc : public KeloWindow {
    Q_OBJECT
public:
    explicit frmMov_ValDoc(QWidget* parent = nullptr);
    ~frmMov_ValDoc() override;

    enum Column {
        ColIdTabla = 1,
        ColValidar,
        ColProveedor,
        ColDocumento,
        ColNumero,
        ColFecha,
        ColVence,
        ColMoneda,
        ColValor,
        ColIdDocGasto,
        ColUsuario,
        ColOrigen,
        ColRefOrigen,
        ColumnCount
    };

    QToolBar* Toolbar1;
    FlexGrid* vsData;
    QLabel* fPol;
    QPlainTextEdit* Observaciones;
    EntryLinesGrid* vsDiario;

    QAction* tool(const QString& key) const;
    static ExecText pendingCommand();
    static ExecText entryHeaderCommand(qint64 idCxP);
    static ExecText entryLinesCommand(qint64 idCxP);
    static ExecText validateCommand(const QString& idCxP);

public slots:
    void GetCxPTem();
    void SetAllMarks(bool ticked);
    void Modificar();
    void ValidateMarked();

protected:
    void onLoad() override;

private:
    void ShowEntry(qint64 idCxP);
    void clearEntry();
    int m_shownRow = -1;
};

} // namespace kelo
