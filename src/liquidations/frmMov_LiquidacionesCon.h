#pragma once
#include "platform/ui/KeloWindow.h"
#include "platform/data/RowSet.h"
#include "shell/shared/ExecText.h"

class QAction;
class QToolBar;

namespace kelo {

class FlexGrid;

// "Liquidacion de Gastos": the issued advances still to liquidate, of every
// supplier or of the one in the Tag. From the selected advance: its
// documents, the posting of its liquidation (right AE01), its printout and
// the list to a workbook. GetPagosInfo reloads the list.
class frmMov_LiquidacionesCon : public KeloWindow {
    Q_OBJECT
public:
    explicit frmMov_LiquidacionesCon(QWidget* parent = nullptr);
    ~frmMov_LiquidacionesCon() override;

    QToolBar* Toolbar1;
    FlexGrid* vsData;

    QAction* tool(const QString& key) const;
    static ExecText listCommand(const QString& idProveedor);

public slots:
    void GetPagosInfo();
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

// The toolbar of the advances lists: one action per key.
QAction* addTool(QToolBar* bar, const char* key, const char* caption, const char* tip = "");

} // namespace kelo
