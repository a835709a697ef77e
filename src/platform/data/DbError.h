#pragma once
#include <QString>
#include <stdexcept>

namespace kelo {

// A command that failed: the database's own text. Raised by drivers and
// answers; the event guard shows it and abandons the operation.
class DbError : public std::runtime_error {
public:
    explicit DbError(const QString& text, bool alreadyShown = false)
        : std::runtime_error(text.toStdString()), m_text(text), m_shown(alreadyShown) {}
    const QString& text() const { return m_text; }
    // True when the user has already been told (a connection that failed to open).
    bool alreadyShown() const { return m_shown; }

private:
    QString m_text;
    bool m_shown;
};

} // namespace kelo
