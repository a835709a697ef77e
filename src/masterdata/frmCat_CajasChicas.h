#pragma once
#include "CatalogWindows.h"

class QLabel;
class QLineEdit;

namespace kelo {

class ListView;
class MaskEdit;

// Petty-cash fund catalog: the list "Cajas Chicas" (menu code AC04). It
// opens empty and fills when the user searches; "U" opens the users who may
// operate the chosen fund.
class frmCat_CajasChicasCon : public CatalogListWindow {
    Q_OBJECT
public:
    explicit frmCat_CajasChicasCon(QWidget* parent = nullptr);

    // The public reload operation.
    void GetCajasC();
    ExecText listCommand() const;
    void reload() override { GetCajasC(); }
    // "U": the per-item user list of the chosen fund.
    void ShowUsuariosCaja();

    QLineEdit* Consulta = nullptr;
    ListView* lvData = nullptr;

protected:
    CatalogEditWindow* createEditWindow() override;
};

// One petty-cash fund, "Cajas Chicas".
class frmCat_CajasChicasData : public CatalogEditWindow {
    Q_OBJECT
public:
    explicit frmCat_CajasChicasData(QWidget* parent = nullptr);

    bool LoadCajaChica();
    ExecText recordCommand() const;
    ExecText saveCommand() const override;

    QLineEdit* IdCajaChica = nullptr;
    QLineEdit* Descripcion = nullptr;
    MaskEdit* IdCuenta = nullptr;
    QLabel* lblCuenta = nullptr;

protected:
    bool loadRecord() override { return LoadCajaChica(); }
    bool checkInput() override;
};

} // namespace kelo
