#pragma once
#include "platform/ui/KeloWindow.h"
#include "shell/shared/ExecText.h"
#include "shell/shared/ReloadOperations.h"

class QAction;
class QToolBar;

namespace kelo {

class FlexGrid;

// "Liquidaciones": the issued advances of one supplier above and that
// supplier's pending payable documents below, side by side. It opens empty;
// the supplier filter loads both grids (GetPagosInfo, GetCxPData). An
// advance opens its documents, as in the first advances list.
class frmMov_Liquidaciones20 : public KeloWindow, public ReloadsAdvances, public ReloadsLiquidationDocuments {
    Q_OBJECT
public:
    explicit frmMov_Liquidaciones20(QWidget* parent = nullptr);
    ~frmMov_Liquidaciones20() override;

    QToolBar* Toolbar1;
    FlexGrid* vsData;
    FlexGrid* vsAbonos;

    QAction* tool(const QString& key) const;
    static ExecText pendingCommand(const QString& idProveedor);

public slots:
    void GetPagosInfo() override;
    void GetCxPData() override;
    void ShowDocuments();
    void ShowPostingData();
    void PrintLiquidation();
    void ShowFilters();

protected:
    void resizeEvent(QResizeEvent* e) override;

private:
    bool hasSelection() const;
};

} // namespace kelo
