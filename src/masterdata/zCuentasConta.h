#pragma once
#include "platform/ui/KeloWindow.h"
#include "shell/shared/ExecText.h"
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

    int m_kind = 0;
    QString m_mode;
    QPointer<QWidget> m_caller;
    QPointer<QWidget> m_target;
    QStringList m_codes;   // the server's code of each data row (row r at r - 1)
    bool m_released = false;
};

} // namespace kelo
