#include "Permissions.h"
#include "DataAccess.h"
#include "calls/ServerCalls.h"
#include "platform/ui/UserDialogs.h"
#include <cmath>
#include <limits>

namespace kelo {

namespace {

// Whole number as the 16-bit conversion reads it (halves to even). A value it
// cannot take counts as a refusal: a doubtful answer never grants a right.
int toInt16(const Value& v)
{
    double d = 0;
    switch (v.kind()) {
    case Value::Kind::Number: d = v.toDouble(); break;
    case Value::Kind::Text: {
        bool ok = false;
        d = v.toString().trimmed().toDouble(&ok);
        if (!ok) return 0;
        break;
    }
    default: return 0;
    }
    if (!std::isfinite(d)) return 0;
    const double r = std::nearbyint(d);
    if (r < std::numeric_limits<qint16>::min() || r > std::numeric_limits<qint16>::max()) return 0;
    return int(r);
}

} // namespace

int PermissionAnswer(const Value& error) { return toInt16(error); }

ExecText PermissionCall(const QString& code, const QString& user, const QString& especial)
{
    return ExecText::call(calls::Permisos::Check)
        .text(QStringLiteral("USUARIO"), user)
        .text(QStringLiteral("IDMENU"), code)
        .text(QStringLiteral("Especial"), especial);
}

ExecText ReceiptsGateCall()
{
    return ExecText::call(calls::GetPagosContrasenas::ReceiptsGate);
}

bool HasPermission(const QString& code, const QString& user, bool silent, const QString& especial)
{
    RowSet rs = RunCommand(PermissionCall(code, user, especial));
    // An answer without a row or without ERROR grants nothing.
    int answer = 0;
    if (rs.size() > 0) {
        const int col = rs.columnIndex(QStringLiteral("ERROR"));
        if (col >= 0) answer = toInt16(rs.at(0, col));
    }
    rs.close();
    if (answer != 0) return true;
    if (!silent)
        showMessage(QStringLiteral("NO POSEE ACCESO A ESTA OPCION, CONSULTE CON EL ADMINISTRADOR DEL SISTEMA"),
                    QStringLiteral("ERROR"), UserDialogs::Icon::Information);
    return false;
}

bool CanOpenContrasenas()
{
    RowSet rs = RunCommand(ReceiptsGateCall());
    const QString reason = ErrorText(rs);
    rs.close();
    if (reason.isEmpty()) return true;
    ShowError(reason);
    return false;
}

} // namespace kelo
