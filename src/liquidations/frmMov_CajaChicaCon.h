#pragma once
#include "platform/ui/KeloWindow.h"
#include "shell/shared/ExecText.h"
#include "shell/shared/ReloadOperations.h"

class QAction;
class QToolBar;

namespace kelo {

class FlexGrid;

// "Ingreso de Documentos - <fund>": the payable documents of one petty-cash
// fund (its IdCajaChica in the Tag). New documents are written in the
// payable-document editor with the fund as their origin; documents of the
// accounts payable are brought in through the pending-document picker.
// The fund's own documents are deleted, those brought in only taken out of
// the fund (the server's mark xColor tells them apart; they show green).
class frmMov_CajaChicaCon : public KeloWindow, public ReloadsPendingDocuments {
    Q_OBJECT
public:
    explicit frmMov_CajaChicaCon(QWidget* parent = nullptr);
    ~frmMov_CajaChicaCon() override;

    QToolBar* Toolbar1;
    FlexGrid* vsData;

    QAction* tool(const QString& key) const;
    // The fund's name: the caption without its fixed head.
    QString fundName() const;

    static ExecText listCommand(const QString& idCajaChica);
    static ExecText deleteCommand(const QString& idCxP);
    static ExecText detachCommand(const QString& idCxP, const QString& idCajaChica);
    static ExecText printCommand(const QString& idCajaChica);

    static const QColor& attachedColor();

public slots:
    void GetCxPTem() override;
    void NewDocument();
    void EditDocument();
    void DeleteDocument();
    void ValidateDocument();
    void PrintPettyCash();
    void ImportDocument();

protected:
    void onActivate() override;
    void resizeEvent(QResizeEvent* e) override;

private:
    bool hasSelection() const;
    void fitColumns();

    bool m_listed = false;
};

} // namespace kelo
