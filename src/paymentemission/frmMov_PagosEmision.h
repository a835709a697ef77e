#pragma once
#include "platform/ui/KeloWindow.h"
#include "shell/shared/ExecText.h"
#include <QHash>
#include <QPointer>
#include <array>
#include <vector>

class QLabel;
class QPushButton;
class QTabWidget;

namespace kelo {

class ComboList;
class FlexGrid;

// "Validacion y Emision de Pagos": the authorised advances waiting for their
// accounting validation, and per bank account the validated payments waiting
// to be issued, one tab per way of issuing them: printed cheques (numbered and
// printed by the cheque dialog), electronic transfers, regular transfers and
// electronic cashier's cheques (registered here with the bank's transaction
// number, each printing its bank debit note). Any waiting payment can be
// released back to payment selection.
class frmMov_PagosEmision : public KeloWindow {
    Q_OBJECT
public:
    explicit frmMov_PagosEmision(QWidget* parent = nullptr);

    // Columns of the payment grids.
    enum PaymentCol { ColOrigen = 1, ColTipo = 2, ColId = 3, ColProveedor = 4, ColValor = 5, ColSexta = 6 };

    QTabWidget* SSTab1;
    ComboList* IdProveedor;
    FlexGrid* vsData;
    QLabel* lblInstruccion;
    ComboList* IdMonedaChI;
    ComboList* IdBancoCuentaChI;
    FlexGrid* vsChequesI;
    QPushButton* cMarcar;
    QPushButton* cImprimirCh;
    ComboList* IdBancoCuentaTFe;
    FlexGrid* vsPagosTFe;
    ComboList* IdBancoCuentaTF;
    FlexGrid* vsPagosTF;
    ComboList* IdBancoCuentaCHe;
    FlexGrid* vsPagosCHe;
    // Liberar: 3 cheques, 2 electronic transfer, 1 regular transfer, 0 electronic cheque.
    std::array<QPushButton*, 4> btLimpiar{};
    // Imprimir of the electronic tabs: 0 electronic transfer, 2 regular transfer, 1 electronic cheque.
    std::array<QPushButton*, 3> cImprimirOtros{};

    // The amount of a payment row as the server gave it (the grid shows it rounded).
    double paymentValue(const FlexGrid* grid, int row) const;

    ExecText waitingCommand(const QString& tpConta, qint64 idBancoCuenta) const;
    ExecText authorisedCommand() const;

    // The payments ticked on the cheque list.
    int tickedCheques() const;
    // Their data rows, in the list's order.
    QList<int> tickedChequeRows() const;
    // A payment of the cheque list as the cheque dialog registers it.
    struct ChequePayment {
        QString origen;
        QString tipo;
        double id = 0;
        double value = 0;
    };
    ChequePayment chequePayment(int row) const;
    // Reads the cheque list again; the payments still listed keep their ticks.
    void reloadChequesKeepingTicks();

public slots:
    void GetGastosAutorizados();
    void GetPagosCheques();
    void GetPagosOtros(const QString& tpConta, qint64 idBancoCuenta);
    void Marcar();
    void ImprimirCheques();
    void ImprimirOtros(int index);
    void Liberar(int index);

protected:
    void onLoad() override;

private:
    QWidget* buildAuthorisedTab();
    QWidget* buildChequeTab();
    QWidget* buildOtherTab(ComboList*& account, FlexGrid*& grid, int releaseIndex, int printIndex,
                           const QString& printTag, const QString& dateHeader);
    FlexGrid* paymentGrid(const QString& name, bool cheques);
    void loadPayments(FlexGrid* grid, const ExecText& command);
    void tabClicked(int tab);
    void openAdvanceValidation();
    static bool rowSelected(const FlexGrid* grid);

    QHash<const FlexGrid*, std::vector<double>> m_values;   // per payment grid, by data row
};

} // namespace kelo
