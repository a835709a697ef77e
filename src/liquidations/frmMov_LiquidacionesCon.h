#pragma once
#include "platform/ui/KeloWindow.h"
#include "platform/data/RowSet.h"
#include "shell/shared/ExecText.h"
#include "shell/shared/ReloadOperations.h"

class QAction;
class QToolBar;

namespace kelo {

class FlexGrid;

// "Liquidacion de Gastos": the issued advances still to liquidate, of every
// supplier or of the one in the Tag. From the selected advance: its
// documents, the posting of its liquidation (right AE01), its printout and
// the list to a workbook. GetPagosInfo reloads the list.
class frmMov_LiquidacionesCon : public KeloWindow, public ReloadsAdvances {
    Q_OBJECT
public:
    explicit frmMov_LiquidacionesCon(QWidget* parent = nullptr);
    ~frmMov_LiquidacionesCon() override;

    QToolBar* Toolbar1;
    FlexGrid* vsData;

    QAction* tool(const QString& key) const;
    static ExecText listCommand(const QString& idProveedor);

public slots:
    void GetPagosInfo() override;
    void ShowDocuments();
    void ShowPostingData();
    void PrintLiquidation();
    void ExportToExcel();
    void ShowFilters();

protected:
    void onLoad() override;

private:
    bool hasSelection() const;
};

// Fills an advances grid from the answer of the advances list; columns 1 to
// 10 are the same in both lists, then Valor and, with balance, Saldo,
// Liquidado and the users and notes. A wholly liquidated advance is bold.
void fillAdvancesGrid(FlexGrid* grid, const RowSet& rs, bool withBalance);

// The actions both advances lists share on the advance in the list's
// selected row: its posting date window (user right "AE01") and the filters.
void openPostingDate(QWidget* list, FlexGrid* grid);
void openLiquidationFilters(QWidget* list);

} // namespace kelo
