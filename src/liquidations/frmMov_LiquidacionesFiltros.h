#pragma once
#include "platform/ui/KeloWindow.h"
#include "shell/shared/ExecText.h"
#include <QPointer>

class QPushButton;

namespace kelo {

class ComboList;

// "Filtros": the supplier filter of the advances lists. The list that opened
// it is EntryCaller; its Tag takes the supplier's code and its caption says
// whether a filter applies, then its GetPagosInfo (and GetCxPData for the
// second list) reloads it.
class frmMov_LiquidacionesFiltros : public KeloWindow {
    Q_OBJECT
public:
    explicit frmMov_LiquidacionesFiltros(QWidget* parent = nullptr);
    ~frmMov_LiquidacionesFiltros() override;

    ComboList* IdProveedor;
    QPushButton* cFiltrar;
    QPushButton* cQuitarFiltro;

    static ExecText suppliersCommand();

    // The list the filter applies to, handed over before the window loads.
    void setEntryCaller(QWidget* list) { m_opener = list; }
    QWidget* entryCaller() const { return m_opener; }

public slots:
    void Filtrar();
    void QuitarFiltro();

protected:
    void onLoad() override;

private:
    void apply(const QString& idProveedor, const QString& caption);

    QPointer<QWidget> m_opener;
};

} // namespace kelo
