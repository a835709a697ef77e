#pragma once
#include "shell/shared/ProgramEnd.h"
#include <QList>

namespace kelo::test {

// Ending the program in one test: while it lives, EndProgram is recorded
// here instead of quitting, and the program starts and ends it as not ended.
class ProgramEnds {
public:
    ProgramEnds()
    {
        resetProgramEnded();
        m_previous = setEndProgramHandler([this](int exitCode) { codes << exitCode; });
    }
    ~ProgramEnds()
    {
        setEndProgramHandler(m_previous);
        resetProgramEnded();
    }
    ProgramEnds(const ProgramEnds&) = delete;
    ProgramEnds& operator=(const ProgramEnds&) = delete;

    QList<int> codes;   // the exit code of each end, in order
    int count() const { return int(codes.size()); }

private:
    EndProgramHandler m_previous;
};

} // namespace kelo::test
