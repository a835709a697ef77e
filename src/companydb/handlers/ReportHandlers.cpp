#include "HandlerKit.h"
#include "Handlers.h"
#include "calls/ServerCalls.h"
#include "platform/data/Value.h"
#include <QHash>
#include <algorithm>
#include <iterator>
#include <tuple>
#include <vector>

// The reports' options that SQL alone cannot answer as the client reads them.

namespace kelo::companydb {

namespace {

// zebRepPagosCxP 06: the statement of account in one currency over a range.
// For each supplier with an opening balance or a movement in the range, first
// the opening balance (what the movements before the range left, in Saldo,
// the only row that carries one, dated the first day), then the movements of
// the range in their order. The dates come back as dates, which the database
// cannot type for a column made of several kinds of movement.
//
// The movements are those of vProveedoresMovimientos, but each kind is read
// already narrowed to the currency and to one period through the date
// indexes: what happened before the range only summed per supplier, what
// happened in it row by row. For one supplier each kind is narrowed to the
// documents that supplier holds or held instead. The rows are put in order
// here: a sort of every row of a year inside the database costs more than
// the rows themselves.
const char* kStatementHead =
    "WITH r AS (SELECT Desde, Hasta, date(Hasta, '+1 day') AS Fin\n"
    "           FROM (SELECT date(kelo_date(@fInicial)) AS Desde, date(kelo_date(@fFinal)) AS Hasta)),\n";

// The documents whose movements can belong to the supplier asked: held now,
// or moved from or to it. The supplier is matched as the view's readers do.
const char* kSupplierDocs =
    "docs AS MATERIALIZED (\n"
    "    SELECT x.IdCxP FROM PagosCxPEnc x WHERE upper(rtrim(x.IdProveedor)) = upper(rtrim(@IdProveedor))\n"
    "    UNION\n"
    "    SELECT tr.IdCxP FROM PagosCxPTraslados tr\n"
    "    WHERE upper(rtrim(tr.IdProveedorO)) = upper(rtrim(@IdProveedor))\n"
    "       OR upper(rtrim(tr.IdProveedorD)) = upper(rtrim(@IdProveedor))\n"
    "),\n";

// The kinds of movement. In `where`, %1 and %2 restrict a document alias to
// the supplier's documents, %3 keeps the date indexes out of that supplier's
// plan (its documents lead). The currency is checked, never looked up: the
// small tables lead.
struct Movement {
    const char* supplier;      // whose account it moves
    const char* date;
    bool indexedDate;          // read through a date index for every supplier
    const char* order;         // its place among the movements of a day
    const char* key;
    const char* transaction;
    const char* serie;
    const char* numero;
    const char* remarks;
    const char* charge;
    const char* payment;
    const char* from;
    const char* where;
};

const Movement kMovements[] = {
    {"coalesce(tr.IdProveedorO, x.IdProveedor)", "x.Fecha", true, "1", "x.IdCxP", "t.Descripcion", "x.Serie",
     "x.Numero", "x.Observaciones", "CASE WHEN t.NotaCredito = 0 THEN x.Valor ELSE 0 END",
     "CASE WHEN t.NotaCredito = 0 THEN 0 ELSE x.Valor END",
     "FROM r, PagosCxPEnc x\n"
     "JOIN DocumentosGastos t ON t.IdDocGasto = x.IdDocGasto\n"
     "LEFT JOIN PagosCxPTraslados tr ON tr.IdCxP = x.IdCxP",
     "%3x.Estado = 'V' AND +x.IdMoneda = @IdMoneda %1"},
    {"CASE WHEN tr.IdCxP IS NOT NULL AND m.FechaAplica < tr.FechaCrea THEN tr.IdProveedorO ELSE x.IdProveedor END",
     "m.Fecha", true, "3", "d.IdTabla", "bt.Descripcion", "x.Serie", "x.Numero",
     "c.BancoCuenta || ' No. ' || m.Numero", "0", "d.Valor",
     "FROM r, BancosMovimientosDet d\n"
     "JOIN BancosMovimientos m ON m.IdMovBanco = d.IdMovBanco\n"
     "JOIN BancosTransacciones bt ON bt.IdTipoTransaccion = m.IdTipoTransaccion\n"
     "JOIN vBancosCuentas c ON c.IdBancoCuenta = m.IdBancoCuenta\n"
     "JOIN PagosCxPEnc x ON x.IdCxP = d.IdCxP\n"
     "LEFT JOIN PagosCxPTraslados tr ON tr.IdCxP = x.IdCxP",
     "%3m.Estado = 'E' AND +x.IdMoneda = @IdMoneda %1"},
    {"tr.IdProveedorO", "date(tr.FechaCrea) || ' 00:00:00'", false, "4", "tr.IdTabla", "'TRASLADO DE SALDO'",
     "x.Serie", "x.Numero", "'Trasladado a ' || coalesce(pd.Nombre, tr.IdProveedorD)", "0", "tr.Saldo",
     "FROM r, PagosCxPTraslados tr\n"
     "JOIN PagosCxPEnc x ON x.IdCxP = tr.IdCxP\n"
     "LEFT JOIN Proveedores pd ON pd.IdProveedor = tr.IdProveedorD",
     "+x.IdMoneda = @IdMoneda %1"},
    {"tr.IdProveedorD", "date(tr.FechaCrea) || ' 00:00:00'", false, "2", "tr.IdTabla", "'TRASLADO DE SALDO'",
     "x.Serie", "x.Numero", "'Trasladado de ' || coalesce(po.Nombre, tr.IdProveedorO)", "tr.Saldo", "0",
     "FROM r, PagosCxPTraslados tr\n"
     "JOIN PagosCxPEnc x ON x.IdCxP = tr.IdCxP\n"
     "LEFT JOIN Proveedores po ON po.IdProveedor = tr.IdProveedorO",
     "+x.IdMoneda = @IdMoneda %1"},
    {"x.IdProveedor", "date(a.FechaCrea) || ' 00:00:00'", false, "3", "a.IdTabla", "tn.Descripcion", "n.Serie",
     "n.Numero",
     "'Aplicada al documento ' || trim(CASE WHEN trim(x.Serie) <> '' THEN trim(x.Serie) || '-' ELSE '' END\n"
     "                                        || trim(x.Numero))",
     "0", "a.Total",
     "FROM r, PagosCxPAbonos a\n"
     "JOIN PagosCxPEnc n ON n.IdCxP = a.IdCxP\n"
     "JOIN DocumentosGastos tn ON tn.IdDocGasto = n.IdDocGasto\n"
     "JOIN PagosCxPEnc x ON x.IdCxP = a.IdCxPAbona",
     "n.IdMoneda <> x.IdMoneda AND +x.IdMoneda = @IdMoneda %1"},
    {"n.IdProveedor", "date(a.FechaCrea) || ' 00:00:00'", false, "2", "a.IdTabla", "tn.Descripcion", "n.Serie",
     "n.Numero",
     "'Aplicada al documento ' || trim(CASE WHEN trim(x.Serie) <> '' THEN trim(x.Serie) || '-' ELSE '' END\n"
     "                                        || trim(x.Numero))",
     "a.Abono", "0",
     "FROM r, PagosCxPAbonos a\n"
     "JOIN PagosCxPEnc n ON n.IdCxP = a.IdCxP\n"
     "JOIN DocumentosGastos tn ON tn.IdDocGasto = n.IdDocGasto\n"
     "JOIN PagosCxPEnc x ON x.IdCxP = a.IdCxPAbona",
     "n.IdMoneda <> x.IdMoneda AND +n.IdMoneda = @IdMoneda %2"},
    {"x.IdProveedor", "d.Fecha", false, "3", "l.IdCxL", "'LIQUIDACION DE ANTICIPO'", "x.Serie", "x.Numero",
     "'Anticipo No. ' || l.IdPago", "0", "l.Monto",
     "FROM r, PagosCxL l\n"
     "JOIN PagosCxPEnc x ON x.IdCxP = l.IdCxP\n"
     "JOIN ContaDiario d ON d.IdDiario = l.IdDiario",
     "+x.Estado = 'V' AND l.Monto > 0 AND +x.IdMoneda = @IdMoneda %1"},
};

// Every supplier a movement can name (the documents' suppliers are in
// Proveedores, those of a move may not be), with its opening balance or 0.
// A supplier's opening row is kept when the balance is not 0 or the supplier
// moved in the range: only the rows in order tell that.
const char* kAccounts =
    "cuentas AS (\n"
    "    SELECT IdProveedor, max(Propio) AS Propio, Saldo FROM (\n"
    "        SELECT IdProveedor, 1 AS Propio, Saldo FROM inicial\n"
    "        UNION ALL SELECT IdProveedor, 0, 0 FROM Proveedores\n"
    "        UNION ALL SELECT IdProveedorO, 0, 0 FROM PagosCxPTraslados\n"
    "        UNION ALL SELECT IdProveedorD, 0, 0 FROM PagosCxPTraslados\n"
    "    )%1\n"
    "    GROUP BY IdProveedor\n"
    ")\n";

// The opening rows: after the movements, in the same columns. Last, kind -1,
// the opening row of a code only its movements name (a document written while
// the keys were not checked), never a row of its own.
const char* kOpenings =
    "SELECT c.IdProveedor, coalesce(p.Nombre, c.IdProveedor), 'SALDO INICIAL', r.Desde || ' 00:00:00', '', '', '',\n"
    "       @IdMoneda, 0, 0, coalesce(c.Saldo, 0), 0, 0\n"
    "FROM r, cuentas c\n"
    "LEFT JOIN Proveedores p ON p.IdProveedor = c.IdProveedor\n"
    "WHERE r.Desde IS NOT NULL AND r.Hasta IS NOT NULL\n"
    "UNION ALL\n"
    "SELECT NULL, NULL, 'SALDO INICIAL', r.Desde || ' 00:00:00', '', '', '', @IdMoneda, 0, 0, 0, -1, 0\n"
    "FROM r WHERE r.Desde IS NOT NULL AND r.Hasta IS NOT NULL;\n";

// The statement for every supplier, or for the one asked: one part per kind
// of movement for the range, each giving the rows as they are answered (and
// the kind and key they are ordered by after their day), then the opening rows. The
// supplier's name comes with its opening row only: a supplier's movements
// all name the same one.
QString statementSql(bool oneSupplier)
{
    const QString mine = QStringLiteral("AND %1.IdCxP IN (SELECT IdCxP FROM docs)");
    const QString x = oneSupplier ? mine.arg(QLatin1Char('x')) : QString();
    const QString n = oneSupplier ? mine.arg(QLatin1Char('n')) : QString();
    const QString plus = oneSupplier ? QStringLiteral("+") : QString();
    // A document moved between suppliers names either in its rows: keep the asked one's.
    const auto asked = [&](const QString& supplier) {
        return oneSupplier ? QStringLiteral("\n  AND upper(rtrim(%1)) = upper(rtrim(@IdProveedor))").arg(supplier)
                           : QString();
    };
    const auto where = [&](const Movement& m) {
        // Not every kind names all three.
        return QString::fromUtf8(m.where)
            .replace(QLatin1String("%1"), x)
            .replace(QLatin1String("%2"), n)
            .replace(QLatin1String("%3"), plus);
    };
    const auto date = [&](const Movement& m) {
        return (m.indexedDate ? plus : QString()) + QString::fromUtf8(m.date);
    };

    QString sql = QString::fromUtf8(kStatementHead);
    if (oneSupplier) sql += QString::fromUtf8(kSupplierDocs);
    QStringList before;
    for (const Movement& m : kMovements)
        before << QStringLiteral("SELECT %1 AS IdProveedor, %2 AS Cargos, %3 AS Abonos\n%4\nWHERE %5 AND %6 < r.Desde%7")
                      .arg(QString::fromUtf8(m.supplier), QString::fromUtf8(m.charge), QString::fromUtf8(m.payment),
                           QString::fromUtf8(m.from), where(m), date(m), asked(QString::fromUtf8(m.supplier)));
    sql += QStringLiteral("antes AS (\n") + before.join(QStringLiteral("\nUNION ALL\n")) + QStringLiteral("\n),\n");
    sql += QStringLiteral("inicial AS (\n"
                          "    SELECT IdProveedor, round(sum(Cargos) - sum(Abonos), 2) AS Saldo FROM antes GROUP BY IdProveedor\n"
                          "),\n");
    sql += QString::fromUtf8(kAccounts).arg(oneSupplier ? QStringLiteral("\n    WHERE upper(rtrim(IdProveedor)) = upper(rtrim(@IdProveedor))")
                                                        : QString());
    QStringList range;
    for (const Movement& m : kMovements) {
        const QString supplier = QString::fromUtf8(m.supplier);
        const QString day = QString::fromUtf8(m.date);
        // The date as an expression: with no declared type it comes as the
        // database keeps it, and is typed here as every other kind's.
        range << QStringLiteral("SELECT %1 AS IdProveedor, NULL AS Proveedor, %2 AS Transaccion, +(%3) AS Fecha,\n"
                                "       %4 AS Serie, %5 AS Numero, %6 AS BancoCuenta, @IdMoneda AS IdMoneda,\n"
                                "       %7 AS Cargos, %8 AS Abonos, 0 AS Saldo, %9 AS Orden, %10 AS Clave\n")
                     .arg(supplier, QString::fromUtf8(m.transaction), day, QString::fromUtf8(m.serie),
                          QString::fromUtf8(m.numero), QString::fromUtf8(m.remarks), QString::fromUtf8(m.charge),
                          QString::fromUtf8(m.payment), QString::fromUtf8(m.order))
                     .arg(QString::fromUtf8(m.key))
                 + QStringLiteral("%1\nWHERE %2 AND %3 >= r.Desde AND %3 < r.Fin%4")
                       .arg(QString::fromUtf8(m.from), where(m), date(m), asked(supplier));
    }
    sql += range.join(QStringLiteral("\nUNION ALL\n")) + QStringLiteral("\nUNION ALL\n") + QString::fromUtf8(kOpenings);
    return sql;
}

// SQLite's order of values: nulls, numbers, texts (their UTF-8 bytes), the rest.
int sqlRank(const Value& v)
{
    switch (v.kind()) {
    case Value::Kind::Null: return 0;
    case Value::Kind::Number: return 1;
    case Value::Kind::Text: return 2;
    default: return 3;
    }
}

bool sqlLess(const Value& a, const Value& b)
{
    const int ra = sqlRank(a), rb = sqlRank(b);
    if (ra != rb) return ra < rb;
    if (ra == 1) return a.toDouble() < b.toDouble();
    if (ra == 2) return a.toString().toUtf8() < b.toString().toUtf8();
    return false;
}

// A cell of an answer this handler holds alone, to be moved rather than
// copied: a year's statement is too long to touch each text twice.
Value& own(RowSet& rs, int row, int col) { return const_cast<Value&>(rs.at(row, col)); }

// The rows of the statement as the database gave them, typed, shared and put
// in the database's order.
class StatementRows {
public:
    StatementRows(CompanyDb& db, RowSet raw);
    RowSet ordered();

private:
    // A supplier of the rows.
    struct Account {
        Value id;
        Value name;        // null until its opening row gives it
        int opening = -1;  // its opening row
        int rank = 0;
    };
    struct Dated {
        Value value;
        int day;
    };
    struct Key {
        int supplier;
        int day;
        int orden;
        double clave;
        int row;
    };

    int dayIndex(const Value& d);
    int databaseDay(const Value& v);
    int typeDate(int r);
    void shareTexts(int r);
    void readRows();
    void rankKeys();
    void put(RowSet& out, int r, const Account& a, bool move);

    CompanyDb& m_db;
    RowSet m_raw;
    int m_supplier, m_name, m_fecha, m_saldo, m_orden, m_clave;
    int m_cols;
    // Texts of few values, kept once each for the long life of the report's rows.
    int m_fewValues[2];
    QHash<QString, Value> m_shared[2];

    // The suppliers and the days of the rows, each once; the dates typed on
    // the way (a year holds few days: each date text is read once).
    std::vector<Account> m_accounts;
    QHash<QString, int> m_accountOf;
    std::vector<Value> m_days;
    QHash<QString, int> m_dayOf;
    int m_nullDay = -1;
    QHash<QString, Dated> m_dates;
    std::vector<Key> m_keys;
    int m_openingTemplate = -1;
};

StatementRows::StatementRows(CompanyDb& db, RowSet raw) : m_db(db), m_raw(std::move(raw))
{
    m_supplier = m_raw.fieldIndex(QStringLiteral("IdProveedor"));
    m_name = m_raw.fieldIndex(QStringLiteral("Proveedor"));
    m_fecha = m_raw.fieldIndex(QStringLiteral("Fecha"));
    m_saldo = m_raw.fieldIndex(QStringLiteral("Saldo"));
    m_orden = m_raw.fieldIndex(QStringLiteral("Orden"));
    m_clave = m_raw.fieldIndex(QStringLiteral("Clave"));
    m_cols = m_orden;   // the order's own columns come last and stay here
    m_fewValues[0] = m_raw.fieldIndex(QStringLiteral("Transaccion"));
    m_fewValues[1] = m_raw.fieldIndex(QStringLiteral("Serie"));
}

// The day of a date as the database orders it (date() of the value).
int StatementRows::dayIndex(const Value& d)
{
    if (d.isNull()) {
        if (m_nullDay < 0) {
            m_nullDay = int(m_days.size());
            m_days.push_back(d);
        }
        return m_nullDay;
    }
    auto k = m_dayOf.constFind(d.toString());
    if (k == m_dayOf.cend()) {
        k = m_dayOf.insert(d.toString(), int(m_days.size()));
        m_days.push_back(d);
    }
    return *k;
}

int StatementRows::databaseDay(const Value& v)
{
    return dayIndex(v.isNull() ? Value() : m_db.execSql(QStringLiteral("SELECT date(?)"), {v}).at(0, 0));
}

// Types the row's date in place and returns its day.
int StatementRows::typeDate(int r)
{
    Value& f = own(m_raw, r, m_fecha);
    if (f.kind() != Value::Kind::Text) return databaseDay(f);
    const QString t = f.toString();
    auto known = m_dates.constFind(t);
    if (known == m_dates.cend()) {
        // Only "yyyy-MM-dd HH:mm:ss" becomes a date, read without the
        // general parser; its day is then its first ten characters.
        // Any other text is left as it came and dated by the database.
        Dated d{f, -1};
        if (t.size() == 19 && t.at(4) == u'-' && t.at(7) == u'-' && t.at(10) == u' ' && t.at(13) == u':'
            && t.at(16) == u':') {
            const QDateTime dt = parseDateText(t);
            if (dt.isValid()) {
                d.value = Value::dateTime(dt);
                d.day = dayIndex(Value::text(t.left(10)));
            }
        }
        if (d.day < 0) d.day = databaseDay(f);
        known = m_dates.insert(t, d);
    }
    f = known->value;
    return known->day;
}

void StatementRows::shareTexts(int r)
{
    for (size_t c = 0; c < std::size(m_fewValues); ++c) {
        Value& v = own(m_raw, r, m_fewValues[c]);
        if (v.kind() != Value::Kind::Text) continue;
        const QString t = v.toString();
        const auto known = m_shared[c].constFind(t);
        if (known == m_shared[c].cend()) m_shared[c].insert(t, v);
        else v = *known;
    }
}

void StatementRows::readRows()
{
    m_keys.reserve(size_t(m_raw.size()));
    for (int r = 0; r < m_raw.size(); ++r) {
        const int day = typeDate(r);
        shareTexts(r);
        const int ord = int(m_raw.at(r, m_orden).toInt());
        if (ord < 0) {
            m_openingTemplate = r;
            continue;
        }
        const Value& id = m_raw.at(r, m_supplier);
        auto a = m_accountOf.constFind(id.toString());
        if (a == m_accountOf.cend()) {
            a = m_accountOf.insert(id.toString(), int(m_accounts.size()));
            m_accounts.push_back({id, Value(), -1, 0});
        }
        if (ord == 0) {
            m_accounts[size_t(*a)].name = m_raw.at(r, m_name);
            m_accounts[size_t(*a)].opening = r;
        }
        m_keys.push_back({*a, day, ord, m_raw.at(r, m_clave).toDouble(), r});
    }
    // A supplier outside the catalog goes by its code, as the view's readers show it.
    for (Account& a : m_accounts)
        if (a.opening < 0) a.name = a.id;
}

// Suppliers by name then code, each one's rows by day, kind and key, as the
// database orders them; the opening row (kind 0, the first day) leads.
void StatementRows::rankKeys()
{
    std::vector<int> order(m_accounts.size());
    for (size_t i = 0; i < order.size(); ++i) order[i] = int(i);
    std::sort(order.begin(), order.end(), [&](int x, int y) {
        const Account& a = m_accounts[size_t(x)];
        const Account& b = m_accounts[size_t(y)];
        if (sqlLess(a.name, b.name)) return true;
        if (sqlLess(b.name, a.name)) return false;
        return sqlLess(a.id, b.id);
    });
    for (size_t i = 0; i < order.size(); ++i) m_accounts[size_t(order[i])].rank = int(i);
    std::vector<int> dayOrder(m_days.size());
    for (size_t i = 0; i < dayOrder.size(); ++i) dayOrder[i] = int(i);
    std::sort(dayOrder.begin(), dayOrder.end(),
              [&](int x, int y) { return sqlLess(m_days[size_t(x)], m_days[size_t(y)]); });
    std::vector<int> dayRank(m_days.size());
    for (size_t i = 0; i < dayOrder.size(); ++i) dayRank[size_t(dayOrder[i])] = int(i);
    for (Key& k : m_keys) {
        k.supplier = m_accounts[size_t(k.supplier)].rank;
        k.day = dayRank[size_t(k.day)];
    }
    std::sort(m_keys.begin(), m_keys.end(), [](const Key& a, const Key& b) {
        return std::tie(a.supplier, a.day, a.orden, a.clave, a.row) < std::tie(b.supplier, b.day, b.orden, b.clave, b.row);
    });
}

// Each row is written once: its cells move; the template is copied.
void StatementRows::put(RowSet& out, int r, const Account& a, bool move)
{
    Value* row = out.addRow();
    for (int c = 0; c < m_cols; ++c) {
        if (c == m_supplier || c == m_name) continue;
        if (move) row[c] = std::move(own(m_raw, r, c));
        else row[c] = m_raw.at(r, c);
    }
    row[m_supplier] = a.id;
    row[m_name] = a.name;
}

RowSet StatementRows::ordered()
{
    readRows();
    rankKeys();
    std::vector<const Account*> byRank(m_accounts.size());
    for (const Account& a : m_accounts) byRank[size_t(a.rank)] = &a;

    RowSet out;
    out.setColumns(m_raw.columnNames().mid(0, m_cols));
    out.reserveRows(m_raw.size());
    for (size_t i = 0; i < m_keys.size();) {
        // One supplier: its opening row, kept when it carries a balance or
        // the supplier moved in the range, then its movements.
        const Account& a = *byRank[size_t(m_keys[i].supplier)];
        size_t end = i;
        while (end < m_keys.size() && m_keys[end].supplier == m_keys[i].supplier) ++end;
        const bool moved = end - i > (a.opening >= 0 ? 1u : 0u);
        const bool opens = a.opening >= 0 && (moved || m_raw.at(a.opening, m_saldo).toDouble() != 0);
        if (a.opening < 0 && m_openingTemplate >= 0) put(out, m_openingTemplate, a, false);
        for (size_t k = i; k < end; ++k)
            if (m_keys[k].row != a.opening || opens) put(out, m_keys[k].row, a, true);
        i = end;
    }
    return out;
}

RowSet statement(CompanyDb& db, const Params& p)
{
    // As the callers send it: no supplier, or an empty one, is every supplier.
    const bool oneSupplier = !p.get(QStringLiteral("IdProveedor")).toString().isEmpty();
    static const QString kAll = statementSql(false);
    static const QString kOne = statementSql(true);
    return StatementRows(db, db.run(oneSupplier ? kOne : kAll, p)).ordered();
}

} // namespace

void registerReportHandlers()
{
    CompanyDb::registerHandler(calls::RepPagosCxP::Statement, statement);
}

KELO_HANDLERS(registerReportHandlers)

} // namespace kelo::companydb
