#pragma once
#include "platform/ui/KeloWindow.h"
#include "platform/widgets/AmountInput.h"
#include "platform/widgets/DatePicker.h"
#include "shell/shared/ExecText.h"
#include <QPointer>

class QBoxLayout;
class QLabel;
class QPushButton;
class QVBoxLayout;

namespace kelo {

class ComboList;
class EntryLinesGrid;
class MaskEdit;
class frmMov_LibroComprasData;

// The accounting entry of one document, as the validation windows show it:
// the user adds lines (an optional expense, an account, the branch, cost
// centre and section the account asks for, an exempt or a taxed value),
// deletes them and sets the entry date. The server builds every Debe and
// Haber; the grid shows the lines as the server returns them after every
// change. Each window gives its own command texts, opener and validation.
class EntryLinesWindow : public KeloWindow {
    Q_OBJECT
public:
    ~EntryLinesWindow() override;

    // Hidden state the purchase-book dialog writes by name, and the document.
    QLabel* IdDocGasto;
    QLabel* LCDetalle1;
    QLabel* LCDetalle2;
    QLabel* LCDetalle3;
    QLabel* lblTipo;
    QLabel* lblSerie;
    QLabel* lblNumero;
    QLabel* lblBase;

    DatePicker* FechaPol;
    MaskEdit* IdGasto;
    MaskEdit* IdCuenta;
    QLabel* Cuenta;
    QLabel* lSucursal;
    QLabel* lCentroCosto;
    QLabel* lSeccion;
    ComboList* IdSucursal;
    ComboList* IdCentroCosto;
    ComboList* IdSeccion;
    QLabel* lValorG;
    AmountInput* ValorG;
    QLabel* lValorE;
    AmountInput* ValorE;
    QPushButton* cAgregar;
    QLabel* lNota;
    EntryLinesGrid* vsData;
    QPushButton* btValidar;
    QPushButton* btLimpiar;
    QPushButton* btRegresar;

    // The command texts of the window, from the fields as they stand.
    virtual ExecText cuentaPagosCommand() const = 0;
    virtual ExecText partidaCommand() const = 0;
    virtual ExecText documentoImpuestoCommand() const = 0;
    ExecText gastoCommand() const;
    ExecText cuentaCommand() const;
    virtual ExecText addLineCommand() const = 0;
    virtual ExecText deleteLineCommand(const QString& lineKey) const = 0;
    virtual ExecText setDateCommand() const = 0;
    virtual ExecText clearCommand() const = 0;
    virtual ExecText validateCommand() const = 0;

    // The purchase-book dialog while it is open.
    frmMov_LibroComprasData* splitDialog() const;

public slots:
    void Agregar();
    void EliminarLinea();

protected:
    // The entry date: a date picker whose every change is sent, or a box the
    // date is typed into (day, month, year) and that sends its date each time
    // it is left for another control than "Salir".
    enum class DateBox { Picker, Typed };

    // Builds the common controls; the subclass adds its own, then sets the
    // tab order and connects the validate and clear buttons.
    EntryLinesWindow(const QString& name, QWidget* parent, DateBox dateBox = DateBox::Picker);

    void onLoad() override;
    void onActivate() override;
    bool previewKey(QKeyEvent* e) override;
    void closeEvent(QCloseEvent* e) override;

    // The window that opened this one, found as the window loads.
    virtual QWidget* findOpener() = 0;
    // Runs once, after the lines of the first activation have loaded.
    virtual void loadDocument() {}
    // Runs on every activation, before the tax check of the document.
    virtual void activated() {}
    // Whether the purchase-book split adds up to the taxed value.
    virtual bool splitMatches(double valorG) const = 0;

    void GetPartida();
    // The values of the line being entered, after the document's key.
    void addLineValues(ExecText& e) const;
    void setTabChain(std::initializer_list<QWidget*> order);
    // Places a widget between the lines and the buttons, or a button after "Validar".
    void addAboveButtons(QWidget* w);
    void addButtonAfterValidar(QPushButton* b);

    static QLabel* hiddenLabel(QWidget* parent, const QString& name);
    static QLabel* caption(QWidget* parent, const QString& text, const QString& name = QString());

    QPointer<QWidget> m_opener;

private:
    // The parts of the window and the wiring of its controls.
    void buildDocumentBox(QVBoxLayout* root);
    void buildLineForm(QVBoxLayout* root);
    void connectControls();
    void GetCuentaPagos();
    void DocumentoConImpuesto();
    bool ValidarGasto();
    bool ValidarCuenta();
    void FillSucursales();
    void sucursalChosen();
    void centroCostoChosen();
    void openExpenseLookup();
    void openAccountPicker();
    void valorELeaving();
    void valorGLeaving();
    void clearSplit();
    void openSplit();
    void fechaPolChanged();
    void fechaPolLeft(QWidget* next);
    void setDateQuietly(const QDate& d);
    void resetEntryFields();
    // A message from a check; inside a leave check it waits for the focus
    // move to end, so that a click that moved the focus is dropped first.
    void tell(const QString& message);
    bool isGT() const;
    void release();

    const DateBox m_dateBox;
    QBoxLayout* m_root = nullptr;
    QBoxLayout* m_buttons = nullptr;
    QPointer<frmMov_LibroComprasData> m_split;
    QString m_cuentaPagos;
    bool m_firstActivation = true;
    bool m_dateArmed = false;
    bool m_settingDate = false;
    bool m_inLeaveCheck = false;
    bool m_released = false;
};

} // namespace kelo
