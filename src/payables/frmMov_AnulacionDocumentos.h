#pragma once
#include "platform/ui/KeloWindow.h"
#include "platform/widgets/MaskEdit.h"
#include "platform/widgets/DatePicker.h"
#include "shell/shared/ExecText.h"
#include <QDate>
#include <QPointer>

class QLineEdit;
class QPushButton;

namespace kelo {

class FlexGrid;
class frmMov_Vencimientos;

// "Anulación y/o Cambio de Vencimientos": the documents of one supplier in a
// date range; the selected one can be annulled, have its journal entry
// printed or get a new due date.
class frmMov_AnulacionDocumentos : public KeloWindow {
    Q_OBJECT
public:
    explicit frmMov_AnulacionDocumentos(QWidget* parent = nullptr);
    ~frmMov_AnulacionDocumentos() override;

    // Tag "C" opens the window to look documents up and print their entries
    // only: cancelling and changing due dates are not offered.
    static const QString& lookupOnlyTag();

    MaskEdit* IdProveedor;
    DatePicker* fInicial;
    DatePicker* fFinal;
    QPushButton* cBuscar;
    QPushButton* btEliminar;
    QPushButton* btCambiar;
    QPushButton* cPartida;
    FlexGrid* vsData;

    ExecText listCommand() const;
    // The due-date window opened last (while it is open).
    frmMov_Vencimientos* dueDateWindow() const { return m_dueDate; }

public slots:
    void CargarDocumentos();
    void Buscar();
    void Eliminar();
    void ImprimirPoliza();
    void CambiarVencimiento();

protected:
    void onLoad() override;
    void onTag() override;

private:
    bool rowSelected() const;
    void openSupplierLookup();

    QPointer<frmMov_Vencimientos> m_dueDate;
};

// "Cambiar Vencimiento": a new due date for the document whose IdCxP is in Tag.
class frmMov_Vencimientos : public KeloWindow {
    Q_OBJECT
public:
    explicit frmMov_Vencimientos(frmMov_AnulacionDocumentos* list, QWidget* parent = nullptr);

    QPushButton* btGrabar;
    QPushButton* btSalir;

    // The due date the document has now; the user types the new one over it.
    void setDueDate(const QDate& date);
    ExecText updateCommand() const;

public slots:
    void Grabar();

protected:
    void closeEvent(QCloseEvent* e) override;

private:
    DatePicker* Fecha;
    QPointer<frmMov_AnulacionDocumentos> m_list;
};

} // namespace kelo
