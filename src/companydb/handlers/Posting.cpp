/*
 * Writes and reads double-entry journal entries: headers in ContaDiario, lines in ContaDiarioDet.
 * postJournalEntry checks an entry, gives it the next number of its kind and writes the header and
 * lines in one transaction, returning the new number and row id. setJournalEntryOrigin changes
 * only a header's origin id. journalEntryLines reads the lines back as JournalLine values, in
 * cents and in line order.
 */
#include "Posting.h"
#include "HandlerKit.h"

namespace kelo::companydb {

// All checks run before the transaction opens, so a rejected entry throws DbError without writing
// anything. Debe and haber are whole cents in qint64, so the balance test is exact: 1000/0 against
// 0/1000 balances, while 1000/0 against 0/999 throws with both totals.
PostedEntry postJournalEntry(CompanyDb& db, const JournalEntry& entry)
{
    if (entry.kind.trimmed().isEmpty()) throw DbError(QStringLiteral("La partida no tiene tipo"));
    if (entry.date.isNull()) throw DbError(QStringLiteral("La fecha de la partida no es valida"));
    if (entry.lines.empty()) throw DbError(QStringLiteral("La partida no tiene lineas"));
    qint64 debe = 0, haber = 0;
    for (const JournalLine& l : entry.lines) {
        if (l.account.trimmed().isEmpty()) throw DbError(QStringLiteral("La partida tiene una linea sin cuenta"));
        debe += l.debe;
        haber += l.haber;
    }
    if (debe != haber)
        throw DbError(QStringLiteral("La partida no cuadra: Debe %1, Haber %2").arg(amountText(debe), amountText(haber)));

    Transaction tx(db);
    // Numbers run per kind: a kind holding entries 1 to 7 gets 8, and a kind with none starts at
    // 1. Reading the number inside the transaction keeps it together with the insert.
    RowSet next = query(db, "SELECT coalesce(max(Numero), 0) + 1 FROM ContaDiario WHERE IdTipoPartida = @T",
                        params({{"T", Value::text(entry.kind)}}));
    PostedEntry posted;
    posted.number = next.at(0, 0).toInt();
    query(db,
          "INSERT INTO ContaDiario (IdTipoPartida, Numero, Fecha, Detalle, Origen, IdOrigen, IdUsuarioCrea, FechaCrea) "
          "VALUES (@T, @N, @F, @Det, @O, @X, @U, GETDATE())",
          params({{"T", Value::text(entry.kind)},
                  {"N", Value::number(double(posted.number))},
                  {"F", entry.date},
                  {"Det", Value::text(entry.detail)},
                  {"O", Value::text(entry.origin)},
                  {"X", entry.originId},
                  {"U", Value::text(entry.user)}}));
    // The row id of the header just inserted becomes IdDiario on every line, so it must be read
    // before any line is inserted.
    posted.id = sqlite3_last_insert_rowid(db.handle());
    // Lines are numbered 1, 2, 3 and so on in the order of entry.lines, and money() turns their
    // cents back into amounts.
    int n = 0;
    for (const JournalLine& l : entry.lines)
        query(db,
              "INSERT INTO ContaDiarioDet (IdDiario, Linea, IdCuenta, IdSucursal, IdCentroCosto, IdSeccion, Debe, Haber, "
              "                            Detalle) "
              "VALUES (@D, @L, @C, @S, @CC, @SE, @De, @Ha, @Det)",
              params({{"D", Value::number(double(posted.id))},
                      {"L", Value::number(double(++n))},
                      {"C", Value::text(l.account)},
                      {"S", Value::text(l.branch)},
                      {"CC", Value::text(l.centre)},
                      {"SE", Value::text(l.section)},
                      {"De", Value::number(money(l.debe))},
                      {"Ha", Value::number(money(l.haber))},
                      {"Det", Value::text(l.detail)}}));
    tx.commit();
    return posted;
}

void setJournalEntryOrigin(CompanyDb& db, qint64 idDiario, const Value& originId)
{
    query(db, "UPDATE ContaDiario SET IdOrigen = @X WHERE IdDiario = @D",
          params({{"X", originId}, {"D", Value::number(double(idDiario))}}));
}

// An unknown id gives an empty vector. Amounts return as cents, and IdTabla breaks ties between
// equal Linea values.
std::vector<JournalLine> journalEntryLines(CompanyDb& db, qint64 idDiario)
{
    RowSet r = query(db,
                     "SELECT IdCuenta, IdSucursal, IdCentroCosto, IdSeccion, Debe, Haber, Detalle FROM ContaDiarioDet "
                     "WHERE IdDiario = @D ORDER BY Linea, IdTabla",
                     params({{"D", Value::number(double(idDiario))}}));
    std::vector<JournalLine> out;
    out.reserve(size_t(r.size()));
    for (int i = 0; i < r.size(); ++i)
        out.push_back({r.at(i, 0).toString(), cents(r.at(i, 4).toDouble()), cents(r.at(i, 5).toDouble()),
                       r.at(i, 1).toString(), r.at(i, 2).toString(), r.at(i, 3).toString(), r.at(i, 6).toString()});
    return out;
}

} // namespace kelo::companydb
