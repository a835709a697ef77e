#pragma once
#include "platform/ui/KeloWindow.h"
#include <QPointer>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace kelo {

class frmCat_Conexiones;

// One company entry of the list editor, new ("N" in pTag) or changed ("M",
// with the grid row in Tag). "Grabar" writes into the list's grid only; the
// file is written when the list closes.
class frmCat_ConexionesData : public KeloWindow {
    Q_OBJECT
public:
    explicit frmCat_ConexionesData(frmCat_Conexiones* list, QWidget* parent = nullptr);
    ~frmCat_ConexionesData() override;

    QPushButton* btActualizar = nullptr;
    QPushButton* btRegresar = nullptr;
    QLabel* pTag = nullptr;   // hidden: the mode

    void setMode(const QString& mode);
    QString mode() const;
    // The number of a new entry; an existing entry as its list row shows it.
    void setNumber(const QString& number);
    void showEntry(const QString& number, const QString& name, const QString& server, const QString& ws1,
                   const QString& ws2, bool webService);

public slots:
    void Grabar();

private:
    QLineEdit* Correlativo = nullptr;
    QLineEdit* Descripcion = nullptr;
    QLineEdit* Servidor = nullptr;
    QLineEdit* WS1 = nullptr;
    QLineEdit* WS2 = nullptr;
    QCheckBox* WebService = nullptr;
    QPointer<frmCat_Conexiones> m_list;
};

} // namespace kelo
