#pragma once
#include "platform/ui/KeloWindow.h"
#include <QPointer>
#include <array>

class QLabel;

namespace kelo {

class MaskEdit;

// True when the three amounts of a purchase-book split add up to the taxed
// value. Compared in whole cents: amounts of two decimals do not add up
// exactly as doubles (0.10 + 0.20 is not 0.30), and a right split must pass.
bool PurchaseBookSplitMatches(double taxed, double goods, double services, double fuel);

// "Informacion para Libro de Compras": splits the taxed value of one entry
// line (the Tag, a plain number) into goods, services and fuel. Driven by the
// keyboard only: Enter in the last field hands the three amounts back to the
// window in PurchaseBookCaller (handed over by the opener) when they add up
// to the taxed value; Esc in the first field leaves without handing anything
// back.
class frmMov_LibroComprasData : public KeloWindow {
    Q_OBJECT
public:
    explicit frmMov_LibroComprasData(QWidget* parent = nullptr);
    ~frmMov_LibroComprasData() override;

    // The control array LCDetalle: 0 goods, 1 services, 2 fuel (objectName
    // "LCDetalle", property "Index").
    std::array<MaskEdit*, 3> LCDetalle{};
    std::array<QLabel*, 3> lDetalle{};

    void setPurchaseBookCaller(QWidget* caller) { m_caller = caller; }
    QWidget* purchaseBookCaller() const { return m_caller; }

    // Writes the three amounts into the caller's LCDetalle1..3, enables it
    // and puts its focus in ValorE.
    void DevolverDatos();
    // True when the three amounts add up to the taxed value, to the cent.
    bool SplitMatches() const;

protected:
    void onLoad() override;
    void onActivate() override;
    bool previewKey(QKeyEvent* e) override;
    void closeEvent(QCloseEvent* e) override;

private:
    int fieldIndex(QWidget* w) const;
    void release();

    QPointer<QWidget> m_caller;
    QPointer<QWidget> m_valorE;   // the caller's, once handed back
    bool m_firstActivation = true;
    bool m_released = false;
};

} // namespace kelo
