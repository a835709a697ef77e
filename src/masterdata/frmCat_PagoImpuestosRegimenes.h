#pragma once
#include "CatalogWindows.h"
#include <QPointer>

class QCheckBox;
class QLineEdit;

namespace kelo {

class FlexGrid;

// Customs-regime catalog, "Regimenes". It is not on the menu: the list of
// customs-duty payments opens it once the user holds the right "AE02", stays
// disabled while it is open and gets the focus back when it closes.
class frmCat_PagoImpuestosRegimenes : public CatalogListWindow {
    Q_OBJECT
public:
    explicit frmCat_PagoImpuestosRegimenes(QWidget* parent = nullptr);

    // The window to give back the focus to when the catalog closes.
    void setOpener(QWidget* opener) { m_opener = opener; }

    // The public reload operation.
    void GetDatosReg();
    void reload() override { GetDatosReg(); }
    void EditRegimen() { modifyRecord(); }
    // "E": asks, then deletes the regime of the current row.
    void DeleteRegimen();

    static ExecText listCommand();
    static ExecText deleteCommand(const QString& id);

    FlexGrid* vsData = nullptr;

protected:
    void onLoad() override;
    CatalogEditWindow* createEditWindow() override;

private:
    QPointer<QWidget> m_opener;
};

// One customs regime. Its key travels in the window's Tag; the window has no
// Enter/Esc moves between fields.
class frmCat_PagoImpuestosRegimenesData : public CatalogEditWindow {
    Q_OBJECT
public:
    explicit frmCat_PagoImpuestosRegimenesData(QWidget* parent = nullptr);

    bool LoadRegimen();
    ExecText recordCommand() const;
    ExecText saveCommand() const override;

    QLineEdit* Descripcion = nullptr;
    QCheckBox* chkOC = nullptr;

protected:
    bool loadRecord() override { return LoadRegimen(); }
    bool checkInput() override;
};

} // namespace kelo
