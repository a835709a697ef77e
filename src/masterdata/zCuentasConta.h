#pragma once
#include "platform/ui/KeloWindow.h"
#include "shell/shared/ExecText.h"
#include "shell/shared/HandOver.h"
#include <QPointer>
#include <QStringList>

class QLineEdit;

namespace kelo {

class FlexGrid;

// The chart-of-accounts picker: shows every account of its kind at once,
// narrows the list by a text on Enter, and writes the picked account's code
// into the opener's account field (mode "MED").
class zCuentasConta : public KeloWindow {
    Q_OBJECT
public:
    explicit zCuentasConta(QWidget* parent = nullptr);
    ~zCuentasConta() override;

    QLineEdit* txtFiltro;
    FlexGrid* vsData;

    // The command of the list shown: the kind's full list at load, the
    // filtered one after each filter.
    ExecText AccountListSql;

    // What the opener hands over: caller, kind, mode and the account field.
    void setHandOver(const LookupHandOver& h);
    QWidget* caller() const { return m_caller; }
    int kind() const { return static_cast<int>(m_kind); }
    QString mode() const { return lookupModeCode(m_mode); }
    QWidget* accountTarget() const { return m_target; }

public slots:
    void FillAccounts();
    void FilterAccounts();
    void PickAccount();

protected:
    void onLoad() override;
    void closeEvent(QCloseEvent* e) override;

private:
    ExecText listCommand(const QString& filter) const;
    void release();

    AccountLookup m_kind = AccountLookup::None;
    LookupMode m_mode = LookupMode::None;
    QPointer<QWidget> m_caller;
    QPointer<QWidget> m_target;
    QStringList m_codes;   // the server's code of each data row (row r at r - 1)
    bool m_released = false;
};

} // namespace kelo
