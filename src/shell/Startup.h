#pragma once
#include <QString>
#include <QStringList>
#include <stdexcept>

namespace kelo {

// A start-up failure: its number and description make the message
// "error: <number>\r\ndetalle: <description>".
class StartupError : public std::runtime_error {
public:
    StartupError(int number, const QString& description)
        : std::runtime_error(description.toStdString()), m_number(number), m_description(description) {}
    int number() const { return m_number; }
    const QString& description() const { return m_description; }

private:
    int m_number;
    QString m_description;
};

// Reads the switches of the command line into the login state (CmdUser,
// CmdPassword, CmdCompanyRow, AutoLogin). The arguments are joined by blanks
// and split again at every single blank, so two blanks in a row give an empty
// word. "-u"/"/u", "-p"/"/p" and "-c"/"/c" in any case take the next word as
// it stands; a switch with no word behind it raises StartupError. Without a
// "-p", the password handed over in the environment (by the updater) is taken.
void ParseCommandLine(const QStringList& arguments);

// The program's start: command line, module identity, login window. Returns
// false when start-up failed (the message has been shown and the program is
// ending); true when the program lives on in its windows.
bool SubMain(const QStringList& arguments);

} // namespace kelo
