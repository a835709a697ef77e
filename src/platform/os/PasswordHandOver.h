#pragma once
#include <QString>
#include <QStringList>

namespace kelo {

// The program and its updater hand the login's password to each other in the
// started program's environment, which only the same user (and the system's
// administrator) can read; never on the command line, which every user of the
// machine sees.
inline constexpr char kHandedPasswordVariable[] = "KELO_HANDED_PASSWORD";

// The password handed to this process ("" when none). It is taken out of the
// environment, so no program started later inherits it.
QString TakeHandedPassword();

// Starts program without waiting for it, in folder, with the password (when
// not empty) in its environment. False when it could not start.
bool StartWithHandedPassword(const QString& program, const QStringList& arguments, const QString& folder,
                             const QString& password);

} // namespace kelo
