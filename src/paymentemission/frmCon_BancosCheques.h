#pragma once
#include "platform/ui/KeloWindow.h"
#include "shell/shared/ExecText.h"

class QLineEdit;
class QPushButton;

namespace kelo {

class ComboList;
class FlexGrid;

// "Consulta de Documentos": issued bank documents found by number or by the
// name they were issued to, within an account and a kind if chosen; the
// voucher of one of them, or a cheque itself, is printed again and the list
// copied to a workbook.
class frmCon_BancosCheques : public KeloWindow {
    Q_OBJECT
public:
    explicit frmCon_BancosCheques(QWidget* parent = nullptr);

    ComboList* IdBancoCuenta;
    ComboList* IdTipoTransaccion;
    QLineEdit* Nombre;
    QLineEdit* Numero;
    QPushButton* btBuscar;
    QPushButton* cImprimir;
    QPushButton* cGenerar;
    QPushButton* btRegresar;
    FlexGrid* vsData;

    ExecText searchCommand() const;

public slots:
    void Buscar();
    void GetDocumentos();
    void Imprimir();
    void Generar();

protected:
    void onLoad() override;
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    bool rowSelected() const;
};

} // namespace kelo
