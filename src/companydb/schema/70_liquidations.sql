-- Liquidation of issued advances: the supplier documents set against an
-- advance, with the part of each that the advance pays, and the issued
-- advances with what is liquidated of them.

-- One document set against one advance. Monto is the amount liquidated in
-- the document's currency (never above the document's available balance);
-- Factor converts the document's currency into the advance's at the rate
-- Tasa, and MontoL = Factor x Monto rounded to cents is the value in the
-- advance's currency. IdDiario is the journal entry of the liquidation that
-- posted the row; a posted row is not changed or removed any more.
CREATE TABLE PagosCxL (
    IdCxL INTEGER PRIMARY KEY AUTOINCREMENT,
    IdPago INTEGER NOT NULL REFERENCES PagosSolicitudes (IdPago),
    IdCxP INTEGER NOT NULL REFERENCES PagosCxPEnc (IdCxP) ON DELETE CASCADE,
    Monto REAL NOT NULL DEFAULT 0 CHECK (Monto >= 0),
    MontoL REAL NOT NULL DEFAULT 0 CHECK (MontoL >= 0),
    Tasa REAL NOT NULL DEFAULT 1,
    Factor REAL NOT NULL DEFAULT 1,
    IdDiario INTEGER REFERENCES ContaDiario (IdDiario),
    IdUsuarioCrea TEXT,
    FechaCrea DATETIME,
    IdUsuarioModifica TEXT,
    FechaModifica DATETIME,
    UNIQUE (IdPago, IdCxP)
);
CREATE INDEX PagosCxL_CxP ON PagosCxL (IdCxP);

-- A document entered from an advance's documents (origin 'L') is set
-- against that advance as it is created, with nothing liquidated yet.
CREATE TRIGGER PagosCxPEnc_OrigenLiquidacion AFTER INSERT ON PagosCxPEnc
WHEN NEW.IdOrigen = 'L' AND EXISTS (SELECT 1 FROM PagosSolicitudes s WHERE s.IdPago = NEW.NumeroOrigen)
BEGIN
    INSERT OR IGNORE INTO PagosCxL (IdPago, IdCxP, Monto, MontoL, Tasa, Factor, IdUsuarioCrea, FechaCrea)
    SELECT NEW.NumeroOrigen, NEW.IdCxP, 0, 0,
           CASE WHEN s.IdMoneda = NEW.IdMoneda THEN 1 ELSE 0 END,
           CASE WHEN s.IdMoneda = NEW.IdMoneda THEN 1 ELSE 0 END,
           NEW.IdUsuarioCrea, datetime('now', 'localtime')
    FROM PagosSolicitudes s WHERE s.IdPago = NEW.NumeroOrigen;
END;

-- Issued advances: an advance request paid by a bank movement that stands
-- (the latest one not annulled), with the bank document that paid it, what
-- is set against it (Liquidado, every row) and what is posted of it.
CREATE VIEW vAnticiposEmitidos AS
WITH pago AS (
    SELECT d.IdPago, max(m.IdMovBanco) AS IdMovBanco
    FROM BancosMovimientosDet d
    JOIN BancosMovimientos m ON m.IdMovBanco = d.IdMovBanco
    WHERE d.IdPago IS NOT NULL AND m.Estado = 'E'
    GROUP BY d.IdPago
),
liq AS (
    SELECT IdPago, round(sum(MontoL), 2) AS Liquidado,
           round(sum(CASE WHEN IdDiario IS NOT NULL THEN MontoL ELSE 0 END), 2) AS Contabilizado,
           sum(CASE WHEN IdDiario IS NULL AND Monto > 0 THEN 1 ELSE 0 END) AS Pendientes
    FROM PagosCxL
    GROUP BY IdPago
)
SELECT s.IdPago, s.IdProveedor, p.Nombre AS Proveedor, s.IdMoneda, coalesce(mo.Descripcion, s.IdMoneda) AS Moneda,
       b.Banco, c.Cuenta, t.Descripcion AS DocPago, m.Fecha AS FechaDocumento, m.Numero AS NumeroBanco,
       m.IdMovBanco, m.Tasa, s.Valor,
       coalesce(l.Liquidado, 0) AS Liquidado,
       round(s.Valor - coalesce(l.Liquidado, 0), 2) AS Saldo,
       coalesce(l.Contabilizado, 0) AS Contabilizado,
       coalesce(l.Pendientes, 0) AS Pendientes,
       s.IdUsuarioSolicita, s.IdUsuarioAutoriza, m.IdUsuarioAplica AS IdUsuarioEmite, s.Observaciones
FROM pago
JOIN PagosSolicitudes s ON s.IdPago = pago.IdPago
JOIN BancosMovimientos m ON m.IdMovBanco = pago.IdMovBanco
JOIN Proveedores p ON p.IdProveedor = s.IdProveedor
LEFT JOIN Monedas mo ON mo.IdMoneda = s.IdMoneda
LEFT JOIN BancosCuentas c ON c.IdBancoCuenta = m.IdBancoCuenta
LEFT JOIN Bancos b ON b.IdBanco = c.IdBanco
LEFT JOIN BancosTransacciones t ON t.IdTipoTransaccion = m.IdTipoTransaccion
LEFT JOIN liq l ON l.IdPago = s.IdPago;

-- What a document has left to liquidate against advances: its open balance
-- (its value while its entry is not posted) less what rows not yet posted
-- already take of it. IdCxL excludes one row (the one being changed).
CREATE VIEW vPagosCxLDisponible AS
SELECT x.IdCxP, x.IdMoneda, x.Estado,
       CASE WHEN x.Estado = 'V' THEN x.Saldo WHEN x.Estado = 'P' THEN x.Valor ELSE 0 END AS Base,
       coalesce((SELECT sum(l.Monto) FROM PagosCxL l WHERE l.IdCxP = x.IdCxP AND l.IdDiario IS NULL), 0) AS Tomado
FROM PagosCxPEnc x;
