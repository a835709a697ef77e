#pragma once
#include "platform/ui/KeloWindow.h"
#include "shell/shared/ExecText.h"
#include <QPointer>

class QComboBox;
class QLabel;
class QPushButton;

namespace kelo {

class ComboList;
class DatePicker;
class frmMov_PagosEmision;

// "Emision de Cheques": numbers and registers the cheques of the payments
// ticked on the emission screen's cheque list, one after the other, from a
// cheque series of the paying account (or with numbers the user types); with
// a series and a printer named, each cheque prints right after it is
// registered.
class frmMov_PagosCheque : public KeloWindow {
    Q_OBJECT
public:
    explicit frmMov_PagosCheque(frmMov_PagosEmision* emission, QWidget* parent = nullptr);

    QLabel* Label1;
    QLabel* Label4;
    DatePicker* Fecha;
    QLabel* Label2;
    ComboList* Correlativo;
    QLabel* Label3;
    QComboBox* prnCheques;
    QPushButton* cImprimir;
    QPushButton* cSalida;

    bool UseSeries = false;
    bool DoPrint = false;
    qint64 IdMovBanco = 0;
    int IdFormato = 0;
    double Largo = 0;

    // The paying account, as the emission screen shows it.
    void setBankAccountCaption(const QString& text);

    void FillPrinterList();
    ExecText seriesCommand() const;
    ExecText registrationCommand(qint64 number, int row) const;

public slots:
    void Imprimir();

protected:
    void onLoad() override;
    void onActivate() override;
    void closeEvent(QCloseEvent* e) override;

private:
    QLabel* lblBancoCuenta;

    // Answers whether every ticked row was issued; issued counts the cheques registered.
    bool EmitCheques(int* issued);
    // The number of the next cheque: drawn from the series or typed; 0 stops the run.
    qint64 chequeNumber();
    void fillSeries();

    QPointer<frmMov_PagosEmision> m_emission;
};

} // namespace kelo
