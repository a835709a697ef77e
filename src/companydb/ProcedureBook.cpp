/*
 * Loads the procedure SQL files from the library's resources once, on the first call to book(),
 * and cuts each at its "-- @option NAME" lines into blocks keyed by that name; procedureBlock
 * finds a block by procedure name in any letter case and by exact option name.
 */
#include "ProcedureBook.h"
#include "CompanyDb.h"
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <mutex>

// Kept outside the namespace, as Qt's Q_INIT_RESOURCE requires.
static void initCompanyDbResources() { Q_INIT_RESOURCE(companydb); }

namespace kelo::companydb {

void loadResources() { initCompanyDbResources(); }

QString readResource(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return {};
    return QString::fromUtf8(f.readAll());
}

const ProcedureBook& book()
{
    static ProcedureBook b;
    static std::once_flag once;
    // Concurrent first callers wait here until the book is filled, so none reads it half built.
    std::call_once(once, [] {
        initCompanyDbResources();
        QDir dir(QStringLiteral(":/companydb/procedures"));
        static const QRegularExpression head(QStringLiteral("^--\\s*@option\\s*(\\S*)\\s*$"),
                                             QRegularExpression::MultilineOption);
        for (const QString& file : dir.entryList({QStringLiteral("*.sql")}, QDir::Files, QDir::Name)) {
            const QString name = file.chopped(4);
            const QString text = readResource(dir.filePath(file));
            auto& options = b.blocks[name.toLower()];
            b.names.insert(name.toLower(), name);
            auto it = head.globalMatch(text);
            QList<QRegularExpressionMatch> marks;
            while (it.hasNext()) marks << it.next();
            for (int i = 0; i < marks.size(); ++i) {
                // A block runs from its marker's end to the next marker or the file's end; text
                // before the first marker is dropped, and a repeated option keeps the later block.
                const int start = marks[i].capturedEnd();
                const int end = i + 1 < marks.size() ? marks[i + 1].capturedStart() : text.size();
                options.insert(marks[i].captured(1), text.mid(start, end - start));
            }
        }
    });
    return b;
}

QString CompanyDb::procedureBlock(const QString& procedure, const QString& option)
{
    const auto p = book().blocks.constFind(procedure.toLower());
    // An unknown procedure or option yields an empty string.
    return p == book().blocks.constEnd() ? QString() : p->value(option);
}

} // namespace kelo::companydb
