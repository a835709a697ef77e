#pragma once
#include "platform/ui/KeloWindow.h"
#include "shell/shared/ExecText.h"
#include <QPointer>
#include "shell/shared/ReloadOperations.h"

class QAction;
class QToolBar;

namespace kelo {

class FlexGrid;

// "Ingreso de Documentos": the register of payable documents entered
// directly. New, Modify, Delete and the accounting entry ("V") of the
// selected document; GetCxPTem reloads the list.
class frmMov_MovimientosCon : public KeloWindow, public ReloadsPendingDocuments {
    Q_OBJECT
public:
    explicit frmMov_MovimientosCon(QWidget* parent = nullptr);
    ~frmMov_MovimientosCon() override;

    QToolBar* Toolbar1;
    FlexGrid* vsData;

    QAction* tool(const QString& key) const;
    static ExecText listCommand();
    static ExecText deleteCommand(const QString& id);

public slots:
    void GetCxPTem() override;
    void NewDocument();
    void EditDocument();
    void DeleteDocument();
    void ValidateDocument();

protected:
    void onLoad() override;
    void resizeEvent(QResizeEvent* e) override;

private:
    bool hasSelection() const;
};

} // namespace kelo
