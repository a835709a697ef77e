#pragma once
#include "platform/excel/Workbook.h"
#include <QStringList>

namespace kelo::test {

// The spreadsheet program of one test, installed while it lives: it keeps
// the path of every new workbook it is asked to open and answers as told.
class TestSpreadsheet : public SpreadsheetProgram {
public:
    TestSpreadsheet() : m_previous(&SpreadsheetProgram::current()) { SpreadsheetProgram::install(this); }
    ~TestSpreadsheet() override { SpreadsheetProgram::install(m_previous); }
    TestSpreadsheet(const TestSpreadsheet&) = delete;
    TestSpreadsheet& operator=(const TestSpreadsheet&) = delete;

    QStringList opened;
    bool answer = true;

    bool open(const QString& path) override
    {
        opened << path;
        return answer;
    }

private:
    SpreadsheetProgram* m_previous;
};

} // namespace kelo::test
