#pragma once
#include "platform/ui/KeloWindow.h"
#include "platform/widgets/DatePicker.h"
#include <QPointer>

class QLineEdit;
class QPushButton;
class QRadioButton;
class QTabWidget;

namespace kelo {

class FlexGrid;

// Filters the rows of a list grid by one column: rows whose cell does not
// pass are hidden. The grid, the column (MouseCol) and the opener are handed
// over by openFor; the tab that fits
// the column's type offers a date range, a text or a yes/no choice.
// Filters add up, since rows are only ever hidden; the opener clears them by
// reloading its grid. A filtered column's header gets the mark "[F]".
class zFiltro : public KeloWindow {
    Q_OBJECT
public:
    explicit zFiltro(QWidget* parent = nullptr);
    ~zFiltro() override;

    QTabWidget* SSTab1;
    DatePicker* fInicial;
    DatePicker* fFinal;
    QLineEdit* Texto;
    QRadioButton* opT;
    QRadioButton* opF;
    QPushButton* btActualizar;
    QPushButton* btRegresar;

    // The opener's "Aplicar Filtros", with the cell its right click noted
    // (MouseRow, MouseCol): disables the opener, hands over grid, column and
    // opener, puts the clicked cell's text into Texto for a text column
    // clicked on a data row, and shows the dialog.
    static zFiltro* openFor(QWidget* opener, FlexGrid* grid, int mouseRow, int mouseCol);
    // The header part of the opener's "Limpiar Filtros": removes the leading
    // "[F]" from every column from 1 on; the opener then reloads its grid.
    static void clearFilterMarks(FlexGrid* grid);

    FlexGrid* grid() const;
    int column() const { return m_col; }
    QWidget* caller() const { return m_caller; }

public slots:
    void Filtrar();

protected:
    void onLoad() override;
    void closeEvent(QCloseEvent* e) override;

private:
    void release();

    QPointer<FlexGrid> m_grid;
    int m_col = 0;
    QPointer<QWidget> m_caller;
    bool m_released = false;
};

} // namespace kelo
