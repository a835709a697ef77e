-- @option 01
-- Whether a supplier's document may be received: the same type, series and
-- number (blind to case and outer blanks) must not be a live payable
-- document of the supplier nor a document of a pending receipt.
WITH q AS MATERIALIZED (
    SELECT coalesce(@IdProveedor, '') AS prov,
           upper(trim(coalesce(@Serie, ''))) AS serie,
           upper(trim(coalesce(@Numero, ''))) AS num,
           @IdDocGasto AS tipo
),
cxp AS (
    SELECT min(x.IdCxP) AS IdCxP
    FROM q
    JOIN PagosCxPEnc x ON x.IdProveedor = q.prov AND x.IdDocGasto = q.tipo
    WHERE x.Estado <> 'A' AND upper(trim(x.Serie)) = q.serie AND upper(trim(x.Numero)) = q.num
),
rec AS (
    SELECT min(c.IdContrasena) AS IdContrasena
    FROM q
    JOIN PagosContrasenas c ON c.IdProveedor = q.prov AND c.Estado = 'P'
    JOIN PagosContrasenasDet d ON d.IdContrasena = c.IdContrasena AND d.IdDocGasto = q.tipo
    WHERE upper(trim(d.Serie)) = q.serie AND upper(trim(d.Numero)) = q.num
)
SELECT CASE
           WHEN (SELECT IdCxP FROM cxp) IS NOT NULL
               THEN 'El documento ya esta registrado en las cuentas por pagar del proveedor'
           WHEN (SELECT IdContrasena FROM rec) IS NOT NULL
               THEN 'El documento ya fue ingresado en la contraseña No. ' || (SELECT IdContrasena FROM rec)
           ELSE ''
       END AS Error;

-- @option 31
-- One payable document with the journal entry its validation posted: one
-- row per entry line (amounts in local currency), each with the document's
-- and the entry's columns. A document not yet posted has no rows.
SELECT v.IdCuenta, v.Cuenta, v.CentroDeCosto, v.Debe, v.Haber,
       x.Fecha, coalesce(t.Descripcion, '') AS Documento, x.Serie, x.Numero, x.IdProveedor, p.Nombre,
       x.IdMoneda, x.Valor, x.Vence, x.IdUsuarioCrea, x.Observaciones,
       v.TipoPartida, v.Numero AS IdPartida, v.Fecha AS FechaPartida, x.IdDiario, GETDATE() AS REPORTDATE
FROM PagosCxPEnc x
JOIN Proveedores p ON p.IdProveedor = x.IdProveedor
LEFT JOIN DocumentosGastos t ON t.IdDocGasto = x.IdDocGasto
JOIN vContaDiario v ON v.IdDiario = x.IdDiario
WHERE x.IdCxP = @IdCxP
ORDER BY v.Linea;

-- @option 10
-- Open documents of a supplier that may move to another supplier: validated,
-- with a balance, not moved before. The code is matched blind to case and
-- trailing blanks, as the server's collation compares codes.
SELECT x.IdCxP, x.Numero, coalesce(t.Descripcion, '') AS Documento, x.Fecha, x.IdMoneda, x.Saldo
FROM PagosCxPEnc x
LEFT JOIN DocumentosGastos t ON t.IdDocGasto = x.IdDocGasto
WHERE upper(rtrim(x.IdProveedor)) = upper(rtrim(coalesce(@IdProveedor, '')))
  AND x.Estado = 'V' AND round(x.Saldo * 100) > 0
  AND NOT EXISTS (SELECT 1 FROM PagosCxPTraslados m WHERE m.IdCxP = x.IdCxP)
ORDER BY x.Fecha, x.IdCxP;

-- @option 15
-- A recorded credit note of a supplier by type, series and number (blind to
-- case and outer blanks), with its currency sign, value and open balance.
SELECT x.IdCxP, x.IdMoneda, coalesce(m.Signo, '') AS Signo, x.Valor, x.Saldo
FROM PagosCxPEnc x
JOIN DocumentosGastos t ON t.IdDocGasto = x.IdDocGasto AND t.NotaCredito = 1
LEFT JOIN Monedas m ON m.IdMoneda = x.IdMoneda
WHERE upper(rtrim(x.IdProveedor)) = upper(rtrim(coalesce(@IdProveedor, '')))
  AND x.IdDocGasto = @IdDocGasto AND x.Estado = 'V'
  AND upper(trim(x.Serie)) = upper(trim(coalesce(@Serie, '')))
  AND upper(trim(x.Numero)) = upper(trim(coalesce(@Numero, '')))
ORDER BY x.IdCxP;

-- @option 16
-- Applications of a credit note, with the document each one paid.
SELECT a.IdTabla, coalesce(t.Descripcion, '') AS Documento, d.Numero, d.Fecha, a.Abono, a.Tasa, a.Total,
       coalesce(m.Signo, '') AS Signo
FROM PagosCxPAbonos a
JOIN PagosCxPEnc d ON d.IdCxP = a.IdCxPAbona
LEFT JOIN DocumentosGastos t ON t.IdDocGasto = d.IdDocGasto
LEFT JOIN Monedas m ON m.IdMoneda = d.IdMoneda
WHERE a.IdCxP = @IdCxP
ORDER BY a.IdTabla;

-- @option 17
-- Open documents that a credit note can pay: validated documents of the
-- note's supplier with a balance, credit notes left out.
SELECT d.IdCxP, d.IdMoneda, coalesce(t.Descripcion, '') AS Documento, d.Numero, d.Fecha, d.Saldo,
       coalesce(m.Signo, '') AS Signo
FROM PagosCxPEnc n
JOIN PagosCxPEnc d ON d.IdProveedor = n.IdProveedor AND d.IdCxP <> n.IdCxP
JOIN DocumentosGastos t ON t.IdDocGasto = d.IdDocGasto AND t.NotaCredito = 0
LEFT JOIN Monedas m ON m.IdMoneda = d.IdMoneda
WHERE n.IdCxP = @IdCxP AND d.Estado = 'V' AND round(d.Saldo * 100) > 0
ORDER BY d.Fecha, d.IdCxP;

-- @option 18
-- Open balance of a credit note.
SELECT x.Saldo FROM PagosCxPEnc x WHERE x.IdCxP = @IdCxP;

-- @option 19
-- Documents of a supplier (every supplier for an empty code) dated in the
-- range, annulled ones left out.
SELECT x.IdCxP, 0 AS IdMovBanco, coalesce(t.Descripcion, '') AS Transaccion, x.Serie, x.Numero, x.Fecha, x.Vence,
       x.IdMoneda AS Moneda, x.Valor, x.Saldo, x.IdUsuarioCrea, x.FechaCrea
FROM PagosCxPEnc x
LEFT JOIN DocumentosGastos t ON t.IdDocGasto = x.IdDocGasto
WHERE (trim(coalesce(@IdProveedor, '')) = ''
       OR upper(rtrim(x.IdProveedor)) = upper(rtrim(@IdProveedor)))
  AND x.Estado IN ('P', 'V')
  AND x.Fecha >= date(kelo_date(@fInicial)) AND x.Fecha < date(kelo_date(@fFinal), '+1 day')
ORDER BY x.Fecha, x.IdCxP;

-- @option 23
-- The journal entry of a document (null when it has none).
SELECT x.IdDiario FROM PagosCxPEnc x WHERE x.IdCxP = @IdCxP;

-- @option 11
-- The register of documents entered directly: those whose entry is not yet
-- posted, newest first.
SELECT x.IdCxP, p.Nombre AS Proveedor, coalesce(t.Descripcion, '') AS DocumentoGasto, x.Numero, x.Fecha, x.Vence,
       x.IdMoneda, x.Valor, x.IdDocGasto
FROM PagosCxPEnc x
JOIN Proveedores p ON p.IdProveedor = x.IdProveedor
LEFT JOIN DocumentosGastos t ON t.IdDocGasto = x.IdDocGasto
WHERE x.Estado = 'P' AND x.IdOrigen = ''
ORDER BY x.IdCxP DESC;

-- @option 12
-- One payable document for its editor.
SELECT x.IdProveedor, p.Nombre AS Proveedor, x.IdDocGasto, coalesce(t.Descripcion, '') AS DocumentoGasto,
       x.Serie, x.Numero, x.Fecha, x.Vence, x.IdMoneda, coalesce(m.Descripcion, '') AS Moneda, x.Valor,
       x.Observaciones
FROM PagosCxPEnc x
JOIN Proveedores p ON p.IdProveedor = x.IdProveedor
LEFT JOIN DocumentosGastos t ON t.IdDocGasto = x.IdDocGasto
LEFT JOIN Monedas m ON m.IdMoneda = x.IdMoneda
WHERE x.IdCxP = @IdCxP;

-- @option 13
-- Accounting lines of one payable document, as the server built them.
SELECT IdTabla, IdSucursal, Sucursal, IdCentroCosto, CentroCosto, IdSeccion, Seccion,
       IdCuenta, Cuenta, CentroDeCosto, Debe, Haber, ValorG
FROM vPagosCxPDet
WHERE IdCxP = @IdCxP
ORDER BY IdGrupo, Orden, IdTabla;

-- @option 22
-- Payable account of the document's supplier and the document's entry date
-- (null until one is set). Always one row: an unknown document has no account.
SELECT coalesce(trim(p.CuentaPagos), '') AS IdCuentaPagos, x.FechaPol
FROM (SELECT 1) AS one
LEFT JOIN PagosCxPEnc x ON x.IdCxP = @IdCxP
LEFT JOIN Proveedores p ON p.IdProveedor = x.IdProveedor;

-- @option 24
-- Header of one payable document for its accounting screen.
SELECT x.IdDocGasto, coalesce(t.Descripcion, '') AS Descripcion, x.Serie, x.Numero, x.Valor
FROM PagosCxPEnc x
LEFT JOIN DocumentosGastos t ON t.IdDocGasto = x.IdDocGasto
WHERE x.IdCxP = @IdCxP;

-- @option 25
-- Entry date and notes of one payable document.
SELECT x.FechaPol, x.Observaciones
FROM PagosCxPEnc x
WHERE x.IdCxP = @IdCxP;

-- @option 26
-- Documents of every origin that wait for their accounting validation, in
-- the order they were entered.
SELECT x.IdCxP, p.Nombre AS Proveedor, coalesce(t.Descripcion, '') AS DocumentoGasto, x.Numero, x.Fecha, x.Vence,
       x.IdMoneda, x.Valor, x.IdDocGasto, x.IdUsuarioCrea, x.IdOrigen, x.NumeroOrigen
FROM PagosCxPEnc x
JOIN Proveedores p ON p.IdProveedor = x.IdProveedor
LEFT JOIN DocumentosGastos t ON t.IdDocGasto = x.IdDocGasto
WHERE x.Estado = 'P'
ORDER BY x.IdCxP;

-- @option 02
-- Open documents of one currency, Local or Exterior, of one supplier (every
-- supplier for an empty code), the rows of a supplier together: the balance
-- in its ageing bucket by the days past due at the server's date, and the
-- amount scheduled for payment with its percentage of the balance. The
-- server's date is read once for the whole list; the supplier's row number
-- after its code tells the planner each supplier comes once, so its
-- documents come out of their index already in order, with no sort.
-- A document is N days past due when it falls due within the Nth day before
-- today, so each bucket compares the due moment (in seconds) with today's
-- midnight and the midnights 30, 60 and 90 days earlier: the same buckets
-- as the days counted, without counting them again for every bucket.
-- round() goes through text, so a document with nothing scheduled skips it.
SELECT IdProveedor, Nombre, IdCxP, Factura, Fecha, Vence, Saldo,
       CASE WHEN unixepoch(Vence) >= (SELECT unixepoch(date(GETDATE()))) THEN Saldo ELSE 0 END AS D0,
       CASE WHEN unixepoch(Vence) BETWEEN (SELECT unixepoch(date(GETDATE()))) - 30 * 86400
                                      AND (SELECT unixepoch(date(GETDATE()))) - 1 THEN Saldo ELSE 0 END AS D30,
       CASE WHEN unixepoch(Vence) BETWEEN (SELECT unixepoch(date(GETDATE()))) - 60 * 86400
                                      AND (SELECT unixepoch(date(GETDATE()))) - 30 * 86400 - 1 THEN Saldo ELSE 0 END AS D60,
       CASE WHEN unixepoch(Vence) BETWEEN (SELECT unixepoch(date(GETDATE()))) - 90 * 86400
                                      AND (SELECT unixepoch(date(GETDATE()))) - 60 * 86400 - 1 THEN Saldo ELSE 0 END AS D90,
       CASE WHEN unixepoch(Vence) < (SELECT unixepoch(date(GETDATE()))) - 90 * 86400 THEN Saldo ELSE 0 END AS DMAS,
       CASE WHEN Programado = 0 THEN 0.0 ELSE round(Programado * 100.0 / Saldo, 2) END AS Por, Programado, Descripcion,
       (SELECT GETDATE()) AS REPORTDATE
FROM vPagosCxPAbiertos
WHERE IdMoneda = @IdMoneda AND Tipo = upper(trim(@Tipo))
  AND (trim(coalesce(@IdProveedor, '')) = '' OR upper(IdProveedor) = upper(trim(@IdProveedor)))
ORDER BY Nombre, IdProveedor, FilaProveedor, Vence, IdCxP;

-- @option 03
-- Scheduled documents of the suppliers whose name matches the pattern, with
-- the payment data chosen so far; the documents of a group together. The
-- name is matched as every name search is: without accents and case.
SELECT IdCxP, IdGrupo, Proveedor, Factura, Fecha, Vence, Moneda, Saldo, Cantidad, IdUsuarioAutoriza, FechaAutoriza,
       TipoPago, CuentaPagar, NombreChequeCuenta, NoNegociable, BancoPago, IdMoneda
FROM vPagosProgramados
WHERE kelo_fold(Proveedor) LIKE kelo_fold(@Consulta)
ORDER BY Proveedor, IdProveedor, IdGrupo, Vence, IdCxP;

-- @option 04
-- The names a cheque to the document's supplier can be written to.
SELECT p.Nombre, coalesce(p.RazonSocial, '') AS RazonSocial
FROM PagosCxPEnc x
JOIN Proveedores p ON p.IdProveedor = x.IdProveedor
WHERE x.IdCxP = @IdCxP;

-- @option 05
-- The supplier's accounts a transfer for the document can go to.
SELECT d.IdTabla, d.Cuenta
FROM PagosCxPEnc x
JOIN vProveedoresCuentasDestino d ON d.IdProveedor = x.IdProveedor
WHERE x.IdCxP = @IdCxP
ORDER BY d.Cuenta, d.IdTabla;

-- @option 06
-- The scheduled documents that may be paid in one group with the document:
-- of its supplier and currency, not issued and in no group (the document
-- itself among them while it is in none).
SELECT o.IdCxP, o.Factura, o.Cantidad
FROM vPagosProgramados d
JOIN vPagosProgramados o ON o.IdProveedor = d.IdProveedor AND o.IdMoneda = d.IdMoneda AND o.IdGrupo = 0
WHERE d.IdCxP = @IdCxP
ORDER BY o.Vence, o.IdCxP;

-- @option 07
-- The payment data saved for the document and its group; IdTipoPago 0
-- while it has none. Who authorised it last comes along for the list.
SELECT s.IdTipoPago, coalesce(t.TipoPagoSG, '') AS TipoPago, s.IdCuentaPago, coalesce(d.Cuenta, '') AS CuentaPagar,
       s.NombreChequeCuenta, s.NoNegociable, s.IdBancoCuenta, coalesce(b.BancoCuenta, '') AS BancoPago, s.Comision,
       s.IdGrupo, v.IdUsuarioAutoriza, v.FechaAutoriza
FROM PagosCxPProgramacion s
JOIN PagosCxPEnc x ON x.IdCxP = s.IdCxP
LEFT JOIN SEGUIMIENTOS_TP t ON t.IdTipoPagoSG = s.IdTipoPago
LEFT JOIN vProveedoresCuentasDestino d ON d.IdTabla = s.IdCuentaPago AND d.IdProveedor = x.IdProveedor
LEFT JOIN vBancosCuentas b ON b.IdBancoCuenta = s.IdBancoCuenta
LEFT JOIN vPagosProgramados v ON v.IdCxP = s.IdCxP
WHERE s.IdCxP = @IdCxP;

-- @option 08
-- Validated documents with something left to liquidate, by supplier code
-- (@IdProveedor, every supplier for an empty one) or by a search text
-- (@Consulta: part of the supplier's name or code, or of the document's
-- series and number; every document for an empty text). Saldo is what is
-- left after the liquidations not yet posted.
SELECT x.IdCxP, p.Nombre, coalesce(t.Descripcion, '') AS Documento,
       trim(CASE WHEN trim(x.Serie) <> '' THEN trim(x.Serie) || '-' ELSE '' END || trim(x.Numero)) AS Numero,
       x.Fecha, x.Vence, coalesce(m.Descripcion, x.IdMoneda) AS Moneda, round(d.Base - d.Tomado, 2) AS Saldo
FROM PagosCxPEnc x
JOIN vPagosCxLDisponible d ON d.IdCxP = x.IdCxP
JOIN Proveedores p ON p.IdProveedor = x.IdProveedor
LEFT JOIN DocumentosGastos t ON t.IdDocGasto = x.IdDocGasto
LEFT JOIN Monedas m ON m.IdMoneda = x.IdMoneda
WHERE x.Estado = 'V' AND coalesce(t.NotaCredito, 0) = 0 AND round((d.Base - d.Tomado) * 100) > 0
  AND CASE
          WHEN @IdProveedor IS NOT NULL
              THEN trim(@IdProveedor) = '' OR upper(rtrim(x.IdProveedor)) = upper(trim(@IdProveedor))
          ELSE trim(coalesce(@Consulta, '')) = ''
               OR instr(kelo_fold(p.Nombre), kelo_fold(trim(@Consulta))) > 0
               OR upper(rtrim(x.IdProveedor)) = upper(trim(@Consulta))
               OR instr(kelo_fold(trim(x.Serie) || '-' || trim(x.Numero)), kelo_fold(trim(@Consulta))) > 0
      END
ORDER BY p.Nombre, x.Vence, x.IdCxP;

-- @option 27
-- The documents set against one advance, in the order they were set: the
-- balance each has left for it, the rate and factor into the advance's
-- currency and what is liquidated of it. xColor marks the rows not to open
-- in the document editor: 1 a document that is not the advance's own (taken
-- from the pending documents or from a petty-cash fund), 2 a row already
-- posted.
SELECT x.IdCxP, p.Nombre AS Proveedor, coalesce(t.Descripcion, '') AS DocumentoGasto,
       trim(CASE WHEN trim(x.Serie) <> '' THEN trim(x.Serie) || '-' ELSE '' END || trim(x.Numero)) AS Numero,
       x.Fecha, x.Vence, x.IdMoneda, x.Valor, x.IdDocGasto,
       CASE WHEN l.IdDiario IS NOT NULL THEN l.Monto
            ELSE round(d.Base - coalesce((SELECT sum(o.Monto) FROM PagosCxL o WHERE o.IdCxP = l.IdCxP
                                            AND o.IdDiario IS NULL AND o.IdCxL <> l.IdCxL), 0), 2)
       END AS Saldo,
       l.Tasa, l.Factor, l.Monto,
       CASE WHEN l.IdDiario IS NOT NULL THEN 2
            WHEN x.IdOrigen = 'L' AND x.NumeroOrigen = l.IdPago THEN 0
            ELSE 1 END AS xColor,
       l.MontoL
FROM PagosCxL l
JOIN PagosCxPEnc x ON x.IdCxP = l.IdCxP
JOIN vPagosCxLDisponible d ON d.IdCxP = l.IdCxP
JOIN Proveedores p ON p.IdProveedor = x.IdProveedor
LEFT JOIN DocumentosGastos t ON t.IdDocGasto = x.IdDocGasto
WHERE l.IdPago = @IdPago
ORDER BY l.IdCxL;

-- @option 09
-- One payable document with its open balance, to be taken as a liquidation
-- document.
SELECT x.IdDocGasto, coalesce(t.Descripcion, '') AS DocGasto, x.IdMoneda, coalesce(m.Descripcion, '') AS Moneda,
       x.Serie, x.Numero, x.Fecha, x.Vence, x.Saldo, x.Observaciones
FROM PagosCxPEnc x
LEFT JOIN DocumentosGastos t ON t.IdDocGasto = x.IdDocGasto
LEFT JOIN Monedas m ON m.IdMoneda = x.IdMoneda
WHERE x.IdCxP = @IdCxP;

-- @option 28
-- The documents of a petty-cash fund: its own first (xColor 0), then those
-- brought in from the accounts payable (xColor 1), each group by date.
SELECT x.IdCxP, p.Nombre AS Proveedor, coalesce(t.Descripcion, '') AS DocumentoGasto, x.Numero, x.Fecha, x.Vence,
       x.IdMoneda, x.Valor, x.IdDocGasto, d.xColor
FROM vCajasChicasDocumentos d
JOIN PagosCxPEnc x ON x.IdCxP = d.IdCxP
JOIN Proveedores p ON p.IdProveedor = x.IdProveedor
LEFT JOIN DocumentosGastos t ON t.IdDocGasto = x.IdDocGasto
WHERE d.IdCajaChica = @IdCajaChica
ORDER BY d.xColor, x.Fecha, x.IdCxP;

-- @option 29
-- Print data of a fund's documents: grouped by their kind (xColor, headed by
-- xRef), then by currency.
SELECT d.xColor, d.xRef, x.IdMoneda, coalesce(m.Descripcion, x.IdMoneda) AS Moneda, p.Nombre AS Proveedor,
       coalesce(t.Descripcion, '') AS DocumentoGasto, x.Numero, x.Fecha, x.Valor, x.Observaciones,
       GETDATE() AS REPORTDATE
FROM vCajasChicasDocumentos d
JOIN PagosCxPEnc x ON x.IdCxP = d.IdCxP
JOIN Proveedores p ON p.IdProveedor = x.IdProveedor
LEFT JOIN DocumentosGastos t ON t.IdDocGasto = x.IdDocGasto
LEFT JOIN Monedas m ON m.IdMoneda = x.IdMoneda
WHERE d.IdCajaChica = @IdCajaChica
ORDER BY d.xColor, x.IdMoneda, x.Fecha, x.IdCxP;
