#pragma once
#include "CatalogWindows.h"
#include <QSize>

class QLabel;
class QLineEdit;

namespace kelo {

class ListView;
class MaskEdit;

// A catalog whose records are a number, a description and, for some, an
// account: the list (search box and a list view of code and description) and
// the edit window differ from one such catalog to the next only in what this
// describes.
struct SimpleCatalog {
    QString listCaption;
    QString editCaption;
    const calls::Call* list;
    const calls::Call* record;
    const calls::Call* insert;
    const calls::Call* update;
    QString optionEquals;       // how "@Opcion" meets its value in the record and save calls
    QString keyName;            // the record's key: column, parameter and code field
    int descriptionMinLength;   // letters the description needs, outer blanks set aside
    QString descriptionMessage; // said when it has fewer
    bool descriptionSelectsAll;
    // The account field IdCuenta with its name label lblCuenta; a record is
    // never saved without an account that exists.
    bool hasAccount;
    QSize listSize;
    QSize editSize;
};

class SimpleCatalogList : public CatalogListWindow {
    Q_OBJECT
public:
    ExecText listCommand() const;
    // The public reload operation.
    void reload() override;

    const SimpleCatalog& catalog() const { return m_catalog; }

    QLineEdit* Consulta = nullptr;
    ListView* lvData = nullptr;

protected:
    SimpleCatalogList(const SimpleCatalog& catalog, QWidget* parent);
    void onLoad() override;

private:
    const SimpleCatalog& m_catalog;
};

class SimpleCatalogEdit : public CatalogEditWindow {
    Q_OBJECT
public:
    ExecText recordCommand() const;
    ExecText saveCommand() const override;

    QLineEdit* Descripcion = nullptr;
    MaskEdit* IdCuenta = nullptr;   // catalogs with an account only
    QLabel* lblCuenta = nullptr;

protected:
    SimpleCatalogEdit(const SimpleCatalog& catalog, QWidget* parent);
    bool loadRecord() override;
    bool checkInput() override;

private:
    const SimpleCatalog& m_catalog;
};

} // namespace kelo
