#pragma once
#include "platform/ui/KeloWindow.h"
#include <QPointer>

class QAction;
class QToolBar;

namespace kelo {

class FlexGrid;
class frmCat_ConexionesData;

// The company list editor: the entries of Kelo.ini in their order, changed in
// the grid only and written to the file, all at once, when the window closes;
// when the file cannot be written the user chooses between staying with the
// changes and leaving without them.
// Tag is "N" while nothing has changed and "S" after any change. The login
// window that opened it reloads its company list when it closes.
class frmCat_Conexiones : public KeloWindow {
    Q_OBJECT
public:
    // Grid columns.
    enum Column { ColNumber = 1, ColName = 2, ColServer = 3, ColWs1 = 4, ColWs2 = 5, ColWebService = 6 };

    explicit frmCat_Conexiones(QWidget* parent = nullptr);
    ~frmCat_Conexiones() override;

    QToolBar* Toolbar1 = nullptr;
    FlexGrid* vsData = nullptr;

    // The toolbar button of a key ("N", "M", "E", "U", "B", "S").
    QAction* tool(const QString& key) const;

    void LoadList();
    void NewEntry();          // "Nueva"
    void ChangeEntry();       // "Modificar"
    void DeleteEntry();       // "Eliminar"
    void MoveUp();            // "Subir"
    void MoveDown();          // "Bajar"
    // Writes the list to Kelo.ini; false, and the user told, when the file
    // could not be written (it is left as it was).
    bool SaveList();

    // Written by the detail window's "Grabar": a new row at the end, or the
    // entry of an existing row (its number stays).
    void addEntry(const QString& number, const QString& name, const QString& server, const QString& ws1,
                  const QString& ws2, bool webService);
    void setEntry(int row, const QString& name, const QString& server, const QString& ws1, const QString& ws2,
                  bool webService);
    void fitColumns();
    void markChanged() { setTag(QStringLiteral("S")); }

    // The detail window of the last "Nueva" or "Modificar", while it is open.
    frmCat_ConexionesData* detailWindow() const;

protected:
    void onLoad() override;
    void closeEvent(QCloseEvent* e) override;

private:
    QAction* addTool(const QString& key, const QString& caption, const QString& tooltip, void (frmCat_Conexiones::*slot)());
    bool hasSelectedEntry() const;
    void swapRows(int a, int b);
    void openDetail(frmCat_ConexionesData* detail);

    QPointer<frmCat_ConexionesData> m_detail;
};

} // namespace kelo
