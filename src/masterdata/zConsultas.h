#pragma once
#include "platform/ui/KeloWindow.h"
#include "shell/shared/HandOver.h"
#include <QPointer>

class QLineEdit;

namespace kelo {

class ListView;

// The generic look-up: the user searches a list of countries, expenses or
// suppliers by a text and picks one row, which goes straight into the
// opener's controls (or, in mode "ESP10", becomes a default expense of the
// opener's supplier). Driven by the look-up hand-over its opener passes
// (OpenLookup) before it shows.
class zConsultas : public KeloWindow {
    Q_OBJECT
public:
    explicit zConsultas(QWidget* parent = nullptr);
    ~zConsultas() override;

    QLineEdit* Consulta;
    ListView* lvData;

    // What the opener hands over: caller, kind, mode and targets.
    void setHandOver(const LookupHandOver& h);
    QWidget* caller() const { return m_caller; }
    int kind() const { return static_cast<int>(m_kind); }
    QString mode() const { return lookupModeCode(m_mode); }
    QWidget* target() const { return m_target; }
    QWidget* target2() const { return m_target2; }

public slots:
    // Runs the search for the text of Consulta and refills the list.
    void RunLookup();
    // Hands the selected row back according to the mode and closes.
    void ReturnLookup();

protected:
    void onLoad() override;
    void closeEvent(QCloseEvent* e) override;

private:
    void writeBack(const QString& code, const QString& name);
    bool addDefaultExpense(const QString& code);
    void release();

    ListLookup m_kind = ListLookup::None;
    LookupMode m_mode = LookupMode::None;
    // This window's own: another look-up opened meanwhile cannot redirect
    // this one's pick or its return.
    QPointer<QWidget> m_caller;
    QPointer<QWidget> m_target;
    QPointer<QWidget> m_target2;
    bool m_released = false;
};

} // namespace kelo
