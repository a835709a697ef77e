#pragma once
#include "platform/ui/KeloWindow.h"
#include "shell/shared/ExecText.h"

class QLineEdit;

namespace kelo {

class FlexGrid;

// "Documentos Pendientes de Pago": finds payable documents with a balance
// and attaches the one picked to the advance whose documents are open (Tag
// "1", frmMov_LiquidacionesDoc) or to the petty-cash fund whose documents
// are open (Tag "2", frmMov_CajaChicaCon). GetCxPData runs the search.
class frmMov_LiquidacionesCxP : public KeloWindow {
    Q_OBJECT
public:
    explicit frmMov_LiquidacionesCxP(QWidget* parent = nullptr);
    ~frmMov_LiquidacionesCxP() override;

    QLineEdit* Consulta;
    FlexGrid* vsData;

    // What the search looks for; GetCxPData runs it.
    void setSearchText(const QString& text);

    static ExecText searchCommand(const QString& text);
    static ExecText attachToAdvanceCommand(const QString& idCxP, const QString& idPago);
    static ExecText attachToFundCommand(const QString& idCxP, const QString& idCajaChica);

public slots:
    void GetCxPData();
    void AttachSelectedDocument();

protected:
    void onActivate() override;
    void closeEvent(QCloseEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    int mode() const;
    QWidget* openerWindow() const;
};

} // namespace kelo
