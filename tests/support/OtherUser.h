#pragma once
#include <QString>
#include <QTemporaryDir>
#include <sys/types.h>

class QProcess;

namespace kelo::test {

// This test program, where another user of the system can run it. The build
// folder may lie where only its owner can enter (a clone in a home folder or
// in a folder made by mktemp -d), so the program, and any library it loads
// from a place the other user cannot reach, are copied into a temporary
// folder everyone may enter.
class ProgramForOtherUsers {
public:
    ProgramForOtherUsers();
    ProgramForOtherUsers(const ProgramForOtherUsers&) = delete;
    ProgramForOtherUsers& operator=(const ProgramForOtherUsers&) = delete;

    // Empty when the copy could not be made; error() says why.
    QString program() const { return m_program; }
    QString error() const { return m_error; }

    // Makes p start this program as the user in the group (and, when given,
    // a second group besides), from the copy's folder, finding the copied
    // libraries there.
    void runAs(QProcess& p, uid_t user, gid_t group, gid_t besides = gid_t(-1)) const;

private:
    QTemporaryDir m_dir;
    QString m_program;
    QString m_error;
};

// Whether every folder on the way to path lets others pass through it.
bool othersMayReach(const QString& path);

} // namespace kelo::test
