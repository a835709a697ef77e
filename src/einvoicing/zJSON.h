#pragma once
#include <QString>
#include <QWidget>

class QLabel;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;

namespace kelo {

// "FEL GT": one refused exchange with the certifier (the document sent, the
// JSON request and the JSON answer), with "Grabar Archivos" to keep them as
// files. Requests are shown with their secrets masked. One window serves
// every exchange; a later refusal fills it again.
class zJSON : public QWidget {
    Q_OBJECT
public:
    // The open viewer, created when there is none.
    static zJSON* instance();
    // Fills the viewer and shows it without waiting (on the "JSONRecibido" tab).
    static void showExchange(const QString& reference, const QString& document, const QString& request,
                             const QString& response);

    explicit zJSON(QWidget* parent = nullptr);

    // "Grabar Archivos".
    void saveFiles();

protected:
    void resizeEvent(QResizeEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    QPushButton* cGrabar;
    QTabWidget* SSTab1;
    QPlainTextEdit* txtXML;
    QPlainTextEdit* jsonE;
    QPlainTextEdit* jsonR;
    QLabel* Referencia;
};

// Writes text plus CR LF into folder/fileName (ISO 8859-1); false with the
// reason when it cannot.
bool WriteTextFile(const QString& folder, const QString& fileName, const QString& text, QString* error = nullptr);

} // namespace kelo
