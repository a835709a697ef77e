#pragma once
#include <QString>
#include <QWidget>

class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;

namespace kelo {

// "InCae": a registration request of the older certification path and the
// GFACE listener's answer; "InCae" sends the (edited) request again. The
// GFACE key is shown masked and put back only when the request is sent.
class zXML : public QWidget {
    Q_OBJECT
public:
    static zXML* instance();
    // Fills the viewer and shows it without waiting (on the "Response" tab).
    static void showExchange(const QString& request, const QString& response);

    explicit zXML(QWidget* parent = nullptr);

    // "InCae".
    void reenviar();

private:
    QTabWidget* SSTab1;
    QPlainTextEdit* txtXML;
    QPlainTextEdit* rXML;
    QPushButton* cG4S;
    QPushButton* Decode;
    QPushButton* cInfile;
    QPushButton* cInNit;
    QLineEdit* txtTAg;
    QPushButton* cBuscarXML;
    QString m_key;   // the GFACE key of the request shown
};

} // namespace kelo
