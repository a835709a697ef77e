#pragma once
#include "platform/ui/KeloWindow.h"
#include "shell/shared/ExecText.h"
#include <QPointer>
#include "shell/shared/ReloadOperations.h"

class QLabel;

namespace kelo {

class FlexGrid;

// "Documentos Liquidados": the supplier documents set against one issued
// advance (its IdPago in the Tag), the amount liquidated of each in the
// document's currency, the rate and factor into the advance's currency and
// the liquidated value in it. Every change of a row is saved at once; the
// server's refusal is shown and the row keeps its last saved values.
// GetPagosDocs reloads it.
class frmMov_LiquidacionesDoc : public KeloWindow, public ReloadsAdvanceDocuments {
    Q_OBJECT
public:
    enum Col {
        ColId = 1, ColProveedor, ColDocumento, ColNumero, ColFecha, ColVence, ColMoneda, ColValor, ColIdDocGasto,
        ColSaldo, ColTasa, ColMonto, ColColor, ColFactor, ColMontoL, ColCount
    };

    explicit frmMov_LiquidacionesDoc(QWidget* parent = nullptr);
    ~frmMov_LiquidacionesDoc() override;

    QLabel* IdProveedor;   // caption: supplier's name; Tag: its code
    QLabel* IdMoneda;      // the advance's currency
    QLabel* Banco;
    QLabel* Cuenta;
    QLabel* Moneda;
    QLabel* Fecha;
    QLabel* Nombre;
    QLabel* Valor;         // the advance's balance
    QLabel* Liquidado;
    FlexGrid* vsData;

    // The list that opened it: enabled again, and reloaded, when it closes.
    QPointer<QWidget> opener;

    // Fills the hand-over members from row of an advances grid whose columns
    // 1 to 10 are those of the lists (IdPago, IdProveedor, Proveedor,
    // IdMoneda, Banco, Cuenta, Moneda, Fecha, Numero, Proveedor) and shows
    // the window for opener, which is disabled meanwhile.
    static frmMov_LiquidacionesDoc* open(QWidget* opener, const FlexGrid* advances, int row, const QString& balance);

    static ExecText documentsCommand(const QString& idPago);
    static ExecText saveCommand(const QString& idCxP, const QString& idPago, double monto, double montoL, double tasa,
                                double factor);
    static ExecText removeCommand(const QString& idCxP, const QString& idPago);

public slots:
    void GetPagosDocs() override;
    void AddDocument();
    void EditDocument();
    void RemoveDocument();
    void PickPendingDocuments();
    void LiquidateWholeBalance();
    void AttachPettyCash();

protected:
    void onLoad() override;
    void onActivate() override;
    void closeEvent(QCloseEvent* e) override;

private:
    bool hasSelection() const;
    bool foreignRow(int row) const;
    void beforeEdit(int row, int col, bool& cancel);
    void afterEdit(int row, int col);
    void rememberRow(int row);
    void restoreRow(int row);
    bool balanceExceeded(int row) const;
    bool SaveLiquidationRow(int row);
    void UpdateLiquidatedTotal();

    struct Saved {
        QString tasa, monto, factor, montoL;
    } m_before;
    bool m_firstActivation = true;
};

} // namespace kelo
