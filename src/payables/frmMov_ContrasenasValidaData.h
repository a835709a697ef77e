#pragma once
#include "platform/ui/KeloWindow.h"
#include "shell/shared/ExecText.h"
#include <QPointer>

class QAction;
class QLabel;
class QToolBar;

namespace kelo {

class ListView;
class frmMov_ContrasenasValidaCon;

// "Validacion de Contraseñas": one pending receipt with its documents. Each
// document gets its accounting lines in frmMov_ContrasenasValidaConta, which
// marks it validated in the list; once every document is marked the receipt
// is validated (the server posts its journal and creates the payable
// documents) and its journal is shown. The receipt can also be cancelled
// with a reason, or printed again.
class frmMov_ContrasenasValidaData : public KeloWindow {
    Q_OBJECT
public:
    explicit frmMov_ContrasenasValidaData(QWidget* parent = nullptr);
    ~frmMov_ContrasenasValidaData() override;

    // Columns of lvData.
    enum Col {
        ColIdTabla,
        ColIdDocGasto,
        ColDocumento,
        ColSerie,
        ColNumero,
        ColFecha,
        ColValor,
        ColValidada,
        ColFechaPol,
        ColObservaciones
    };

    QLabel* Label5;
    ListView* lvData;
    QToolBar* Toolbar1;

    // The toolbar button of a key ("V", "I", "A", "S").
    QAction* tool(const QString& key) const;
    // The list that opened this window: reloaded after a validation or a
    // cancellation, enabled again when this window closes.
    void setList(frmMov_ContrasenasValidaCon* list) { m_list = list; }

    // The receipt's head, as the list shows it.
    void showReceipt(const QString& idContrasena, const QString& fecha, const QString& proveedor,
                     const QString& moneda);

    ExecText documentsCommand() const;
    ExecText validateCommand() const;
    ExecText cancelCommand(const QString& reason) const;

public slots:
    // Reloads the documents of the receipt.
    void GetFacContra();
    void ValidarContrasena();
    void AnularContrasena();
    void ReimprimirContrasena();
    // Opens the accounting lines of the selected document.
    void openAccounting();

protected:
    void onActivate() override;
    void closeEvent(QCloseEvent* e) override;

private:
    void release();

    QLabel* IdContrasena;
    QLabel* Fecha;
    QLabel* Proveedor;
    QLabel* Moneda;

    QPointer<frmMov_ContrasenasValidaCon> m_list;
    bool m_activated = false;
    bool m_released = false;
};

} // namespace kelo
