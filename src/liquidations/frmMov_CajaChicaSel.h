#pragma once
#include "platform/ui/KeloWindow.h"
#include "shell/shared/ExecText.h"
#include <QPointer>

namespace kelo {

class ListView;

// "Seleccione Caja Chica": the petty-cash funds of the user. Tag "1" (the
// menu) opens the chosen fund's documents; Tag "2" (the documents of an
// advance) attaches the whole fund to that advance and reloads it.
class frmMov_CajaChicaSel : public KeloWindow {
    Q_OBJECT
public:
    explicit frmMov_CajaChicaSel(QWidget* parent = nullptr);
    ~frmMov_CajaChicaSel() override;

    ListView* lvData;

    static ExecText fundsCommand(const QString& user);
    static ExecText attachCommand(const QString& idPago, const QString& idCajaChica);

public slots:
    void LoadFunds();
    void ChooseFund();

protected:
    void onLoad() override;
    void onTag() override;
    void closeEvent(QCloseEvent* e) override;

private:
    int mode() const;

    QPointer<QWidget> m_advance;   // the advance's documents window (mode 2)
    QPointer<KeloWindow> m_fundList;
    bool m_fundOpened = false;
    bool m_unloaded = false;
};

} // namespace kelo
