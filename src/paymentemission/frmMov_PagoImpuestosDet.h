#pragma once
#include "platform/ui/KeloWindow.h"
#include "shell/shared/ExecText.h"
#include <QPointer>

class QLabel;
class QLineEdit;

namespace kelo {

class ListView;
class frmMov_PagoImpuestosData;

// "Seleccione O.C.": the purchase orders a saved customs-duty payment (the
// Tag) covers. Orders are searched by supplier name; a double-click links a
// found order or unlinks a linked one. Closing refreshes the editor's text
// of the orders.
class frmMov_PagoImpuestosDet : public KeloWindow {
    Q_OBJECT
public:
    explicit frmMov_PagoImpuestosDet(QWidget* parent = nullptr);
    ~frmMov_PagoImpuestosDet() override;

    QLabel* Label1;
    QLineEdit* Consulta;
    ListView* lvCab;
    QLabel* Label2;
    ListView* lvDet;

    void setEditor(frmMov_PagoImpuestosData* editor);

    ExecText searchCommand() const;
    ExecText linkedCommand() const;
    ExecText linkCommand(const QString& order, bool link) const;

public slots:
    void SearchOrders();
    void ListSelectedOrders();
    void LinkOrder();
    void UnlinkOrder();

protected:
    void onActivate() override;
    void closeEvent(QCloseEvent* e) override;

private:
    QPointer<frmMov_PagoImpuestosData> m_editor;
    bool m_released = false;
};

} // namespace kelo
