#pragma once
#include "platform/ui/KeloWindow.h"
#include "shell/shared/ExecText.h"
#include <QPointer>

class QLabel;
class QPushButton;

namespace kelo {

class PaymentForm;
class frmMov_PagosValidaciones;
class frmMov_ProgramacionesAgrupar;

// "Selecione Forma de Pago": the payment data of one scheduled document (the
// Tag) or of its payment group. Opened from the list of scheduled payments,
// or from the grouping dialog for a new group: then "Validar" draws the
// group's number, joins the ticked documents to it and stores its payment
// data, all in one transaction.
class frmMov_PagosValidacionesB : public KeloWindow {
    Q_OBJECT
public:
    explicit frmMov_PagosValidacionesB(QWidget* parent = nullptr);
    ~frmMov_PagosValidacionesB() override;

    PaymentForm* form;
    QPushButton* cValidar;
    QPushButton* cSalir;
    // Hand-over: the payment group (0 = one document), the document's
    // currency and its row in the list.
    void setScheduledPayment(const QString& idGrupo, const QString& idMoneda, int row);

    void setList(frmMov_PagosValidaciones* list) { m_list = list; }
    // Opened for a new group of the grouping dialog's ticked documents.
    void setGrouping(frmMov_ProgramacionesAgrupar* grouping) { m_grouping = grouping; }

    ExecText savedDataCommand() const;
    ExecText payeeNamesCommand() const;
    ExecText destinationAccountsCommand() const;
    static ExecText joinCommand(double group, const QString& idCxP);
    ExecText groupDataCommand(double group) const;
    ExecText documentDataCommand() const;

public slots:
    void Validar();

protected:
    void onActivate() override;
    void closeEvent(QCloseEvent* e) override;

private:
    QLabel* IdGrupo;
    QLabel* IdMoneda;
    QLabel* R;

    // False when the document has no scheduled payment to work on.
    bool GetPagoCxP();
    bool validateGroup();
    bool validateDocument();

    QPointer<frmMov_PagosValidaciones> m_list;
    QPointer<frmMov_ProgramacionesAgrupar> m_grouping;
    bool m_loaded = false;
    bool m_released = false;
};

} // namespace kelo
