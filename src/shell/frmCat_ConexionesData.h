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

    QLineEdit* Correlativo = nullptr;
    QLineEdit* Descripcion = nullptr;
    QLineEdit* Servidor = nullptr;
    QLineEdit* WS1 = nullptr;
    QLineEdit* WS2 = nullptr;
    QCheckBox* WebService = nullptr;
    QPushButton* btActualizar = nullptr;
    QPushButton* btRegresar = nullptr;
    QLabel* pTag = nullptr;   // hidden: the mode

    void setMode(const QString& mode);
    QString mode() const;

public slots:
    void Grabar();

private:
    QPointer<frmCat_Conexiones> m_list;
};

} // namespace kelo
