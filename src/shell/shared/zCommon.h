#pragma once
#include <QObject>
#include <QPixmap>
#include <QTimer>
#include <QVector>

namespace kelo {

// Shared components that many screens use: the company logos, the save
// dialog and the version timer. Never shown; created on first use.
class zCommon : public QObject {
    Q_OBJECT
public:
    static zCommon& instance();

    // ListaDeIconos: pictures 1..26 delivered with the program, 27 the company's own ("OX").
    QPixmap logo(int index) const;
    void setCompanyLogo(const QPixmap& p);   // picture 27, key "OX"
    int logoCount() const;

    QTimer timerVersion;

private:
    zCommon();
    QVector<QPixmap> m_logos;   // index 0 unused
};

} // namespace kelo
