/*
 * Builds, checks, reads and moves the accounting lines kept in PagosCxPDet for a receipt line or a
 * payable document. addEntryLines validates one user line and inserts a group of rows: an expense
 * row 'G', an optional VAT row 'I' and a payable row 'P', joined by IdGrupo, which is the 'G'
 * row's key. entryLinesProblem checks the stored rows before posting, and entryJournalLines reads
 * them back through the vPagosCxPDet view. moveEntryLinesToDocument rekeys a receipt line's rows
 * to its payable document, after which they are found by IdCxP. Amounts are compared as whole
 * cents, and every option returns the single Error row built by answer.
 */
#include "EntryLines.h"
#include "HandlerKit.h"

namespace kelo::companydb {

namespace {

// Lines of a receipt's document stay keyed by it until the receipt makes a
// payable document of it; a payable document's lines are keyed by IdCxP.
QString ownerFilter(const EntryOwner& owner)
{
    // Both filters bind @Id, so every query using them must pass an "Id" parameter. The
    // receipt-line filter skips rows that already carry an IdCxP, so rows moved by
    // moveEntryLinesToDocument drop out of the receipt line's view.
    return owner.kind == EntryOwner::PayableDocument ? QStringLiteral("IdCxP = @Id")
                                                     : QStringLiteral("IdContrasenaDet = @Id AND IdCxP IS NULL");
}

QString ownerColumn(const EntryOwner& owner)
{
    // The column that receives owner.id on insert, matching the column that ownerFilter selects
    // on.
    return owner.kind == EntryOwner::PayableDocument ? QStringLiteral("IdCxP") : QStringLiteral("IdContrasenaDet");
}

// The branch, cost centre and section of a line as its account asks for
// them (acc: the account's three "required" flags); "" when they do.
QString dimensionsProblem(CompanyDb& db, const RowSet& acc, const QString& branch, const QString& centre,
                          const QString& section)
{
    // acc's columns 0, 1 and 2 are RequiereSucursal, RequiereCentroCosto and RequiereSeccion, in
    // the order addEntryLines selects them. The required flags are checked first, then the
    // existence of each value that was sent.
    if (acc.at(0, 0).toInt() == 1 && branch.isEmpty())
        return QStringLiteral("La sucursal es obligatoria en esta cuenta");
    if (acc.at(0, 1).toInt() == 1 && centre.isEmpty())
        return QStringLiteral("El centro de costo es obligatorio en esta cuenta");
    if (acc.at(0, 2).toInt() == 1 && section.isEmpty())
        return QStringLiteral("La seccion es obligatoria en esta cuenta");
    const Params dims = params({{"S", Value::text(branch)}, {"CC", Value::text(centre)}, {"SE", Value::text(section)}});
    // Each lookup is skipped when its value is empty, and only active rows count.
    if (!branch.isEmpty() && query(db, "SELECT 1 FROM ContaSucursales WHERE IdSucursal = @S AND Activo = 1", dims).size() == 0)
        return QStringLiteral("La sucursal no existe");
    // The cost centre is looked up under the branch sent, and the section under both branch and
    // centre, so each value must belong to the one above it.
    if (!centre.isEmpty() &&
        query(db, "SELECT 1 FROM ContaCentroCosto WHERE IdSucursal = @S AND IdCentroCosto = @CC AND Activo = 1", dims)
                .size() == 0)
        return QStringLiteral("El centro de costo no pertenece a la sucursal");
    if (!section.isEmpty() &&
        query(db,
              "SELECT 1 FROM ContaSecciones WHERE IdSucursal = @S AND IdCentroCosto = @CC AND IdSeccion = @SE AND Activo = 1",
              dims)
                .size() == 0)
        return QStringLiteral("La seccion no pertenece al centro de costo");
    return {};
}

// Purchase-book split of the taxed value (companies of agency GT); "" when
// it adds up (or the company keeps none).
QString purchaseBookProblem(CompanyDb& db, const Params& p, qint64 taxed, qint64& goods, qint64& services, qint64& fuel)
{
    // The split is checked only when there is a taxed value and the agency is GT; otherwise goods,
    // services and fuel keep the caller's zeros. For example, a taxed 112.00 passes with goods
    // 100.00 and fuel 12.00.
    if (taxed > 0 && systemText(db, "IdAgencia").trimmed().toUpper() == QLatin1String("GT")) {
        goods = cents(p.get(QStringLiteral("vBienes")).toDouble());
        services = cents(p.get(QStringLiteral("vServicios")).toDouble());
        fuel = cents(p.get(QStringLiteral("vCombustible")).toDouble());
        if (goods < 0 || services < 0 || fuel < 0)
            return QStringLiteral("Los valores del libro de compras no pueden ser negativos");
        if (goods + services + fuel != taxed)
            return QStringLiteral("Debe registrar el dato de libro de compras: la suma (%1) no es igual al valor grabado (%2)")
                .arg(amountText(goods + services + fuel), amountText(taxed));
    }
    return {};
}

} // namespace

QString entryLinesProblem(CompanyDb& db, const EntryOwner& owner)
{
    // The sums are rounded to cents in SQL so the checks compare integers. Only 'G' rows add to v,
    // because only those rows store ValorE and ValorG.
    RowSet s = db.run(QStringLiteral("SELECT count(*) AS n, coalesce(sum(round(Debe * 100)), 0) AS d, "
                                     "       coalesce(sum(round(Haber * 100)), 0) AS h, "
                                     "       coalesce(sum(CASE WHEN Tipo = 'G' THEN round(ValorE * 100) + round(ValorG * 100) "
                                     "                    ELSE 0 END), 0) AS v "
                                     "FROM PagosCxPDet WHERE %1")
                          .arg(ownerFilter(owner)),
                      params({{"Id", Value::number(double(owner.id))}}));
    if (s.at(0, QStringLiteral("n")).toInt() == 0) return QStringLiteral("La partida del documento no tiene lineas");
    const qint64 debe = s.at(0, QStringLiteral("d")).toInt();
    const qint64 haber = s.at(0, QStringLiteral("h")).toInt();
    // Debe and Haber are compared in local-currency cents, while the total below is in
    // document-currency cents, like owner.value.
    if (debe != haber)
        return QStringLiteral("La partida no cuadra: Debe %1, Haber %2").arg(amountText(debe), amountText(haber));
    const qint64 total = s.at(0, QStringLiteral("v")).toInt();
    if (total != owner.value)
        return QStringLiteral("El total de la partida (%1) no es igual al valor del documento (%2)")
            .arg(amountText(total), amountText(owner.value));
    return {};
}

RowSet addEntryLines(CompanyDb& db, const EntryOwner& owner, const Params& p)
{
    // cents() turns a missing or non-finite value into 0.
    const qint64 exempt = cents(p.get(QStringLiteral("ValorE")).toDouble());
    const qint64 taxed = cents(p.get(QStringLiteral("ValorG")).toDouble());
    if (exempt < 0 || taxed < 0) return answer(QStringLiteral("Los valores no pueden ser negativos"));
    if (exempt == 0 && taxed == 0) return answer(QStringLiteral("Debe Ingresar un valor en el debe o el haber"));
    // A taxed value is accepted only when the type's Impuesto is exactly "S".
    if (taxed > 0 && owner.taxed != QLatin1String("S"))
        return answer(QStringLiteral("El tipo de documento no lleva impuesto; ingrese el valor como excento"));

    if (owner.payable.isEmpty())
        return answer(QStringLiteral("El proveedor no tiene cuenta contable para pagos asignada"));
    // The payable account must be a detail account in the catalogue.
    if (query(db, "SELECT 1 FROM ContaCuentas WHERE IdCuenta = @C AND Detalle = 1", params({{"C", Value::text(owner.payable)}}))
            .size() == 0)
        return answer(QStringLiteral("La cuenta por pagar del proveedor no existe en el catalogo de cuentas"));

    // The expense gives the account when none was sent.
    const qint64 expense = p.get(QStringLiteral("IdGasto")).toInt();
    // stripAccount removes dashes, underscores and spaces. An account that was sent takes
    // precedence over the expense's account, but the expense must still exist.
    QString account = stripAccount(p.text(QStringLiteral("IdCuenta")));
    if (expense != 0) {
        RowSet g = query(db, "SELECT IdCuenta FROM Gastos WHERE IdGasto = @G", params({{"G", Value::number(double(expense))}}));
        if (g.size() == 0) return answer(QStringLiteral("El gasto no existe"));
        if (account.isEmpty()) account = g.at(0, 0).toString().trimmed();
        if (account.isEmpty()) return answer(QStringLiteral("El gasto no tiene cuenta contable asignada"));
    }
    if (account.isEmpty()) return answer(QStringLiteral("Cuenta Invalida"));
    // The account must also allow use on documents.
    RowSet acc = query(db,
                       "SELECT RequiereSucursal, RequiereCentroCosto, RequiereSeccion FROM ContaCuentas "
                       "WHERE IdCuenta = @C AND Detalle = 1 AND UsoDocumentos = 1",
                       params({{"C", Value::text(account)}}));
    if (acc.size() == 0) return answer(QStringLiteral("Cuenta Invalida"));

    const QString branch = p.text(QStringLiteral("IdSucursal")).trimmed();
    const QString centre = p.text(QStringLiteral("IdCentroCosto")).trimmed();
    const QString section = p.text(QStringLiteral("IdSeccion")).trimmed();
    if (const QString problem = dimensionsProblem(db, acc, branch, centre, section); !problem.isEmpty())
        return answer(problem);

    // Purchase-book split of the taxed value (companies of agency GT).
    qint64 goods = 0, services = 0, fuel = 0;
    if (const QString problem = purchaseBookProblem(db, p, taxed, goods, services, fuel); !problem.isEmpty())
        return answer(problem);

    // The document-currency total already entered. For example, with a value of 500.00, an
    // existing 300.00 and a new 250.00, the total reaches 550.00 and the line is refused.
    RowSet entered = db.run(QStringLiteral("SELECT coalesce(sum(round(ValorE * 100) + round(ValorG * 100)), 0) "
                                           "FROM PagosCxPDet WHERE %1 AND Tipo = 'G'").arg(ownerFilter(owner)),
                            params({{"Id", Value::number(double(owner.id))}}));
    const qint64 already = entered.at(0, 0).toInt();
    if (already + exempt + taxed > owner.value)
        return answer(QStringLiteral("El total de la partida (%1) excede el valor del documento (%2)")
                          .arg(amountText(already + exempt + taxed), amountText(owner.value)));

    // The negated comparison also rejects a NaN rate.
    if (!(owner.rate > 0)) return answer(QStringLiteral("La moneda del documento no tiene tasa de cambio"));
    bool ivaOk = false;
    const double ivaPercent = systemText(db, "IVA").toDouble(&ivaOk);
    // An unreadable or non-positive IVA setting gives 0, so the whole taxed value becomes base and
    // no VAT row is written.
    const double iva = ivaOk && ivaPercent > 0 ? ivaPercent / 100.0 : 0.0;
    QString ivaAccount;
    // The VAT account is needed only when a VAT row can arise.
    if (taxed > 0 && iva > 0) {
        RowSet a = query(db,
                         "SELECT c.IdCuenta FROM Parametros p JOIN ContaCuentas c ON c.IdCuenta = trim(p.Valor) "
                         "WHERE p.Parametro = 'CuentaIVA' AND c.Detalle = 1");
        if (a.size() == 0)
            return answer(QStringLiteral("No esta definida la cuenta contable del IVA (parametro CuentaIVA)"));
        ivaAccount = a.at(0, 0).toString();
    }

    // Local-currency amounts: the VAT is what the taxed value holds above its base.
    const qint64 exemptLocal = std::llround(double(exempt) * owner.rate);
    const qint64 taxedLocal = std::llround(double(taxed) * owner.rate);
    const qint64 baseLocal = std::llround(double(taxedLocal) / (1.0 + iva));
    // Taking the VAT as a difference keeps each group balanced: exemptLocal + baseLocal + ivaLocal
    // always equals the exemptLocal + taxedLocal credited on the 'P' row.
    const qint64 ivaLocal = taxedLocal - baseLocal;

    const Value idOrigen = Value::number(double(owner.id));
    const Value rate = Value::number(owner.rate);
    // Only this row stores the document-currency ValorE and ValorG, which the running total and
    // entryLinesProblem sum.
    db.run(QStringLiteral("INSERT INTO PagosCxPDet (%1, IdGrupo, Tipo, IdGasto, IdCuenta, IdSucursal, IdCentroCosto, "
                          "                         IdSeccion, Debe, Haber, Tasa, ValorE, ValorG, vBienes, vServicios, "
                          "                         vCombustible) "
                          "VALUES (@Id, 0, 'G', @Gasto, @Cuenta, @S, @CC, @SE, @Debe, 0, @Tasa, @VE, @VG, @B, @SV, @CB)")
               .arg(ownerColumn(owner)),
          params({{"Id", idOrigen},
                  {"Gasto", Value::number(double(expense))},
                  {"Cuenta", Value::text(account)},
                  {"S", Value::text(branch)},
                  {"CC", Value::text(centre)},
                  {"SE", Value::text(section)},
                  {"Debe", Value::number(money(exemptLocal + baseLocal))},
                  {"Tasa", rate},
                  {"VE", Value::number(money(exempt))},
                  {"VG", Value::number(money(taxed))},
                  {"B", Value::number(money(goods))},
                  {"SV", Value::number(money(services))},
                  {"CB", Value::number(money(fuel))}}));
    // The group key is the rowid of the 'G' row just inserted. The update relies on it equal to
    // that row's IdTabla, and no other insert may run on the connection in between.
    const Value group = Value::number(double(sqlite3_last_insert_rowid(db.handle())));
    query(db, "UPDATE PagosCxPDet SET IdGrupo = @G WHERE IdTabla = @G", params({{"G", group}}));
    // When ivaLocal is 0 no VAT row is written.
    if (ivaLocal > 0)
        db.run(QStringLiteral("INSERT INTO PagosCxPDet (%1, IdGrupo, Tipo, IdCuenta, Debe, Haber, Tasa) "
                              "VALUES (@Id, @G, 'I', @Cuenta, @Debe, 0, @Tasa)")
                   .arg(ownerColumn(owner)),
              params({{"Id", idOrigen},
                      {"G", group},
                      {"Cuenta", Value::text(ivaAccount)},
                      {"Debe", Value::number(money(ivaLocal))},
                      {"Tasa", rate}}));
    // The supplier's payable account is credited with the whole line in local currency.
    db.run(QStringLiteral("INSERT INTO PagosCxPDet (%1, IdGrupo, Tipo, IdCuenta, Debe, Haber, Tasa) "
                          "VALUES (@Id, @G, 'P', @Cuenta, 0, @Haber, @Tasa)")
               .arg(ownerColumn(owner)),
          params({{"Id", idOrigen},
                  {"G", group},
                  {"Cuenta", Value::text(owner.payable)},
                  {"Haber", Value::number(money(exemptLocal + taxedLocal))},
                  {"Tasa", rate}}));
    // An empty Error means the line was added.
    return answer(QString());
}

std::vector<JournalLine> entryJournalLines(CompanyDb& db, const EntryOwner& owner)
{
    // Ordering by IdGrupo keeps each user line's rows together. Missing dimensions come back as
    // empty text.
    RowSet r = db.run(QStringLiteral("SELECT IdCuenta, coalesce(IdSucursal, ''), coalesce(IdCentroCosto, ''), "
                                     "       coalesce(IdSeccion, ''), Debe, Haber "
                                     "FROM vPagosCxPDet WHERE %1 ORDER BY IdGrupo, Orden, IdTabla")
                          .arg(ownerFilter(owner)),
                      params({{"Id", Value::number(double(owner.id))}}));
    std::vector<JournalLine> out;
    out.reserve(size_t(r.size()));
    for (int i = 0; i < r.size(); ++i) {
        JournalLine l;
        l.account = r.at(i, 0).toString();
        l.branch = r.at(i, 1).toString();
        l.centre = r.at(i, 2).toString();
        l.section = r.at(i, 3).toString();
        // Converted back to cents so the poster adds integers.
        l.debe = cents(r.at(i, 4).toDouble());
        l.haber = cents(r.at(i, 5).toDouble());
        out.push_back(std::move(l));
    }
    return out;
}

void moveEntryLinesToDocument(CompanyDb& db, qint64 idContrasenaDet, qint64 idCxP)
{
    // Only rows not yet moved are rekeyed, so a second call changes nothing.
    query(db, "UPDATE PagosCxPDet SET IdCxP = @X WHERE IdContrasenaDet = @Line AND IdCxP IS NULL",
          params({{"X", Value::number(double(idCxP))}, {"Line", Value::number(double(idContrasenaDet))}}));
}

// Builds a single row whose first column is Error, followed by the given keys in the order they
// were passed.
RowSet answer(const QString& error, std::initializer_list<std::pair<const char*, Value>> keys)
{
    RowSet rs;
    QStringList cols{QStringLiteral("Error")};
    std::vector<Value> row{Value::text(error)};
    for (const auto& [name, v] : keys) {
        cols << QString::fromLatin1(name);
        row.push_back(v);
    }
    rs.setColumns(cols);
    rs.appendRow(std::move(row));
    return rs;
}

} // namespace kelo::companydb
