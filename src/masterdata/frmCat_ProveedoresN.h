#pragma once
#include <functional>
#include "CatalogWindows.h"
#include "platform/widgets/MaskEdit.h"
#include "shell/shared/ReloadOperations.h"

class QCheckBox;
class QFrame;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;
class QToolButton;

namespace kelo {

class ListView;
class MaskEdit;

// Supplier catalog: the list "Catalogo de Proveedores" (menu code IC3). It
// reads nothing when it opens; the user searches by name.
class frmCat_ProveedoresNCon : public CatalogListWindow {
    Q_OBJECT
public:
    explicit frmCat_ProveedoresNCon(QWidget* parent = nullptr);

    ExecText listCommand() const;
    void reload() override { GetProvCat(); }
    // What the search looks for; GetProvCat runs it.
    void setSearchText(const QString& text);

    QLineEdit* Consulta = nullptr;
    ListView* lvData = nullptr;

public slots:
    // The public reload operation: the suppliers found by the search text.
    void GetProvCat();

protected:
    CatalogEditWindow* createEditWindow() override;
};

// One supplier, "Proveedores": the head, and the tabs "Generales",
// "Contactos", "Contable", "Transferencias" (bank accounts) and "Cuenta por
// Pagar" (default expenses). The last two exist only for a saved supplier,
// and every change on them goes to the server at once, by itself.
//
// A company of a group (IdCentral other than IdAgencia) takes a new
// supplier's code from the central company's database and saves the supplier
// there first, then in its own; the two accounts go to its own database only.
class frmCat_ProveedoresNData : public CatalogEditWindow, public ReloadsSupplierExpenses {
    Q_OBJECT
public:
    enum Tab { TabGenerales, TabContactos, TabContable, TabTransferencias, TabCuentaPorPagar };

    explicit frmCat_ProveedoresNData(QWidget* parent = nullptr);

    bool LoadProveedor();

    // Command texts, as the fields now stand.
    ExecText recordCommand() const;
    ExecText saveCommand() const override;             // 04 new, 05 existing
    ExecText supplierCommand(bool insert) const;
    static ExecText nextCodeCommand();                 // 06
    ExecText accountsCommand() const;                  // 09
    ExecText bankAccountsCommand() const;              // G of zebGetProveedores
    ExecText bankAccountSaveCommand() const;           // G new, H the selected one
    ExecText bankAccountDeleteCommand() const;         // I
    ExecText expensesCommand() const;                  // 06 of zebGetProveedores
    ExecText expenseDeleteCommand() const;             // 08

    // True when the company saves its suppliers in the central company first.
    static bool savesInCentral();

    // Head.
    QLineEdit* IDPROVEEDOR = nullptr;
    // The code box under the name other windows read it by.
    QLineEdit* IdProveedor = nullptr;
    QLineEdit* NOMBRE = nullptr;
    QLineEdit* RazonSocial = nullptr;
    QCheckBox* Activo = nullptr;
    QTabWidget* TabProveedor = nullptr;

    // "Generales".
    QLineEdit* DIRECCION = nullptr;
    QLineEdit* ESTADO = nullptr;
    QLineEdit* CIUDAD = nullptr;
    MaskEdit* idPAIS = nullptr;
    QLineEdit* PAIS = nullptr;
    QLineEdit* CODIGO_POSTAL = nullptr;
    QLineEdit* TELEFONOS = nullptr;
    QLineEdit* FAX = nullptr;
    QLineEdit* WEB_SITE = nullptr;
    QLineEdit* EMAIL = nullptr;

    // "Contactos".
    QLineEdit* V_NOMBRE = nullptr;
    QLineEdit* V_TELEFONO = nullptr;
    QLineEdit* V_MOVIL = nullptr;
    QLineEdit* V_EMAIL = nullptr;

    // "Contable".
    QLineEdit* Nit = nullptr;
    MaskEdit* CuentaAnticipos = nullptr;
    QLabel* lblCuentaAnticipos = nullptr;
    MaskEdit* CuentaPagos = nullptr;
    QLabel* lblCuentaPagos = nullptr;
    QCheckBox* chkRetenedor = nullptr;
    QCheckBox* chkISR = nullptr;
    QCheckBox* chkPC = nullptr;

    // "Transferencias": the list frame and the edit frame, one shown at a time.
    QFrame* fList = nullptr;
    ListView* lvData = nullptr;
    QPushButton* cNuevo = nullptr;
    QPushButton* cModificar = nullptr;
    QPushButton* cEliminar = nullptr;
    QFrame* fData = nullptr;
    QLineEdit* Banco = nullptr;
    QLineEdit* Cuenta = nullptr;
    QLineEdit* NombreCuenta = nullptr;
    QPlainTextEdit* Detalle = nullptr;
    QToolButton* cGrabar = nullptr;
    QToolButton* cCancelar = nullptr;

    // "Cuenta por Pagar".
    ListView* lvGastos = nullptr;
    QPushButton* cGastosAdd = nullptr;
    QPushButton* cGastosDel = nullptr;

public slots:
    void save() override;
    // The supplier's default expenses, read again (the expense look-up calls it).
    void getGastosProv() override;
    void LoadCuentasBancarias();

protected:
    void onLoad() override;
    bool loadRecord() override { return LoadProveedor(); }

private:
    QLineEdit* addBox(const QString& name, const QString& caption, int maxLength);
    // The tabs of the form, each with its own controls and connections.
    void buildGeneralTab();
    void buildContactsTab();
    void buildAccountingTab();
    void buildTransfersTab();
    void buildPayablesTab();
    void saveSupplier();
    // Draws the next code (06) and inserts the supplier under it (04) in one
    // transaction of the open connection; the refusal, "" when saved.
    QString drawCodeAndInsert(const std::function<RowSet(const ExecText&)>& exec);
    void openCountryLookup();
    void openExpenseLookup();
    void editBankAccount(bool isNew);
    void saveBankAccount();
    void deleteBankAccount();
    void showBankList();
    void deleteExpense();

    bool m_loading = false;
    // The edit frame holds a new account (else the selected one, m_bankId).
    bool m_bankNew = true;
    QString m_bankId;
    // A new supplier that the central company holds already under this code,
    // while this company's own save is still to be done.
    QString m_centralCode;
};

} // namespace kelo
