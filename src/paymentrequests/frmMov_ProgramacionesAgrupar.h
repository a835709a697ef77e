#pragma once
#include "platform/ui/KeloWindow.h"
#include "shell/shared/ExecText.h"
#include <QPointer>
#include <QStringList>

class QPushButton;

namespace kelo {

class ListView;
class frmMov_PagosValidaciones;

// "Agrupacion de Pagos": the scheduled documents that may be paid together
// with the one chosen in the list (the Tag). At least two are ticked and
// handed to the payment-form dialog, which forms the group when it validates.
class frmMov_ProgramacionesAgrupar : public KeloWindow {
    Q_OBJECT
public:
    explicit frmMov_ProgramacionesAgrupar(QWidget* parent = nullptr);
    ~frmMov_ProgramacionesAgrupar() override;

    ListView* lvData;
    QPushButton* cMarcar;
    QPushButton* cGrabar;
    QPushButton* cSalir;

    void setList(frmMov_PagosValidaciones* list) { m_list = list; }
    // What the list hands to the payment-form dialog: the chosen row's
    // currency and row number.
    void setHandOver(const QString& idMoneda, int row)
    {
        m_idMoneda = idMoneda;
        m_row = row;
    }

    ExecText documentsCommand() const;
    // The ids of the ticked documents, in list order.
    QStringList tickedIds() const;

public slots:
    void Marcar();
    void Grabar();

protected:
    void onActivate() override;
    void closeEvent(QCloseEvent* e) override;

private:
    void GetDocumentosGrupo();

    QPointer<frmMov_PagosValidaciones> m_list;
    QString m_idMoneda;
    int m_row = 0;
    bool m_loaded = false;
    bool m_released = false;
};

} // namespace kelo
