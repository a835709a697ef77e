-- Banks: the company's bank accounts, their cheque series, the kinds of bank
-- transaction and the bank movements that issued payments create, each with
-- its journal entry.

CREATE TABLE Bancos (
    IdBanco INTEGER PRIMARY KEY,
    Banco TEXT NOT NULL,
    Activo INTEGER NOT NULL DEFAULT 1
);

-- The company's accounts. Cuenta is the bank's account number; IdCuenta the
-- ledger account the account's movements post to (without separators).
-- PagaImpuestos 1 marks the accounts customs duties are paid from.
CREATE TABLE BancosCuentas (
    IdBancoCuenta INTEGER PRIMARY KEY,
    IdBanco INTEGER NOT NULL REFERENCES Bancos (IdBanco),
    Cuenta TEXT NOT NULL,
    Descripcion TEXT NOT NULL DEFAULT '',
    IdMoneda TEXT NOT NULL REFERENCES Monedas (IdMoneda) ON UPDATE CASCADE,
    IdCuenta TEXT NOT NULL,
    PagaImpuestos INTEGER NOT NULL DEFAULT 0,
    Activa INTEGER NOT NULL DEFAULT 1,
    UNIQUE (IdBanco, Cuenta)
);

-- An account as the lists show it: "BANCO - number (currency)".
CREATE VIEW vBancosCuentas AS
SELECT c.IdBancoCuenta, c.IdBanco, b.Banco, c.Cuenta, c.Descripcion, c.IdMoneda, m.Descripcion AS Moneda,
       c.IdCuenta, c.PagaImpuestos, c.Activa,
       b.Banco || ' - ' || c.Cuenta || ' (' || c.IdMoneda || ')' AS BancoCuenta
FROM BancosCuentas c
JOIN Bancos b ON b.IdBanco = c.IdBanco
LEFT JOIN Monedas m ON m.IdMoneda = c.IdMoneda;

-- Cheque series (check books) of an account: numbers Inicial..Final, handed
-- out from Siguiente. IdFormato is the printed layout of its cheques and
-- Largo the paper length in inches of the long-paper layouts.
CREATE TABLE BancosCorrelativos (
    IdTabla INTEGER PRIMARY KEY,
    IdBancoCuenta INTEGER NOT NULL REFERENCES BancosCuentas (IdBancoCuenta),
    Descripcion TEXT NOT NULL,
    Inicial INTEGER NOT NULL CHECK (Inicial > 0),
    Final INTEGER NOT NULL,
    Siguiente INTEGER NOT NULL,
    IdFormato INTEGER NOT NULL DEFAULT 1,
    Largo REAL NOT NULL DEFAULT 11,
    Activa INTEGER NOT NULL DEFAULT 1,
    CHECK (Final >= Inicial)
);

-- Numbers of a series out of its running order: 'R' drawn for a cheque being
-- issued (reserved until it is registered or given back), 'D' given back
-- and drawn again before the running number moves on. Turno orders the
-- draws.
CREATE TABLE BancosCorrelativosNumeros (
    IdCorrelativo INTEGER NOT NULL REFERENCES BancosCorrelativos (IdTabla) ON DELETE CASCADE,
    Numero INTEGER NOT NULL,
    Estado TEXT NOT NULL CHECK (Estado IN ('R', 'D')),
    Turno INTEGER NOT NULL DEFAULT 0,
    Fecha DATETIME NOT NULL,
    PRIMARY KEY (IdCorrelativo, Numero)
);

-- Kinds of bank transaction. Parametro names how the payment screens issue
-- it ('Cheque' printed cheque, 'TransferenciaE', 'TransferenciaR', 'ChequeE',
-- 'NotaDebito' customs duties); Signo -1 takes money out of the account.
CREATE TABLE BancosTransacciones (
    IdTipoTransaccion INTEGER PRIMARY KEY,
    Descripcion TEXT NOT NULL,
    Parametro TEXT NOT NULL UNIQUE,
    Signo INTEGER NOT NULL DEFAULT -1
);

-- The kinds of bank document each user may look up.
CREATE TABLE BancosTransaccionesUsuarios (
    IdTipoTransaccion INTEGER NOT NULL REFERENCES BancosTransacciones (IdTipoTransaccion) ON DELETE CASCADE,
    IdUsuario TEXT NOT NULL COLLATE NOCASE,
    PRIMARY KEY (IdTipoTransaccion, IdUsuario)
);

-- Bank movements. Numero is the cheque or bank transaction number as text
-- (it may be longer than a number holds), unique per account and kind.
-- IdInterno runs per account. The origin is the waiting payment it issued
-- (IdOrigen, IdTipo, IdTablaOrigen as the emission list gave them) or the
-- customs-duty payment; IdDiario is its journal entry. Estado 'E' issued,
-- 'A' annulled. NoNegociable 'S'/'N'.
CREATE TABLE BancosMovimientos (
    IdMovBanco INTEGER PRIMARY KEY AUTOINCREMENT,
    IdBancoCuenta INTEGER NOT NULL REFERENCES BancosCuentas (IdBancoCuenta),
    IdTipoTransaccion INTEGER NOT NULL REFERENCES BancosTransacciones (IdTipoTransaccion),
    Numero TEXT NOT NULL,
    IdInterno INTEGER NOT NULL,
    Firma TEXT NOT NULL DEFAULT '',
    Fecha DATETIME NOT NULL,
    IdProveedor TEXT,
    NombreChequeCuenta TEXT NOT NULL DEFAULT '',
    NoNegociable TEXT NOT NULL DEFAULT 'N' CHECK (NoNegociable IN ('S', 'N')),
    IdMoneda TEXT NOT NULL REFERENCES Monedas (IdMoneda) ON UPDATE CASCADE,
    Valor REAL NOT NULL CHECK (Valor > 0),
    Comision REAL NOT NULL DEFAULT 0,
    Tasa REAL NOT NULL DEFAULT 1,
    Observaciones TEXT NOT NULL DEFAULT '',
    Estado TEXT NOT NULL DEFAULT 'E' CHECK (Estado IN ('E', 'A')),
    IdOrigen TEXT NOT NULL DEFAULT '',
    IdTipo TEXT NOT NULL DEFAULT '',
    IdTablaOrigen INTEGER NOT NULL DEFAULT 0,
    IdCorrelativo INTEGER REFERENCES BancosCorrelativos (IdTabla),
    IdDiario INTEGER REFERENCES ContaDiario (IdDiario),
    IdUsuarioAplica TEXT NOT NULL,
    FechaAplica DATETIME NOT NULL,
    UNIQUE (IdBancoCuenta, IdTipoTransaccion, Numero)
);
CREATE INDEX BancosMovimientos_Numero ON BancosMovimientos (Numero);
CREATE INDEX BancosMovimientos_Origen ON BancosMovimientos (IdOrigen, IdTipo, IdTablaOrigen);

-- Payments made by each movement: the payable documents whose balance it
-- lowered (IdCxP) or the advance it issued (IdPago), with the amount in the
-- document's currency.
CREATE TABLE BancosMovimientosDet (
    IdTabla INTEGER PRIMARY KEY,
    IdMovBanco INTEGER NOT NULL REFERENCES BancosMovimientos (IdMovBanco) ON DELETE CASCADE,
    IdCxP INTEGER,
    IdPago INTEGER,
    Valor REAL NOT NULL
);
CREATE INDEX BancosMovimientosDet_Mov ON BancosMovimientosDet (IdMovBanco);
CREATE INDEX BancosMovimientosDet_CxP ON BancosMovimientosDet (IdCxP);

-- A movement with its account, bank, kind and supplier, as the look-up and
-- the printouts read it.
CREATE VIEW vBancosMovimientos AS
SELECT m.IdMovBanco, m.IdBancoCuenta, c.Banco, c.Cuenta, c.BancoCuenta, c.IdCuenta AS IdCuentaBanco,
       m.IdTipoTransaccion, t.Descripcion AS Transaccion, t.Parametro, m.Numero, m.IdInterno, m.Firma, m.Fecha,
       m.IdProveedor, coalesce(p.Nombre, '') AS Proveedor, m.NombreChequeCuenta, m.NoNegociable,
       m.IdMoneda, coalesce(mo.Descripcion, m.IdMoneda) AS Moneda, m.Valor, m.Comision, m.Tasa, m.Observaciones,
       m.Estado, CASE m.Estado WHEN 'A' THEN 'ANULADO' ELSE 'EMITIDO' END AS EstadoTexto,
       m.IdOrigen, m.IdTipo, m.IdTablaOrigen, m.IdCorrelativo, m.IdDiario, m.IdUsuarioAplica, m.FechaAplica
FROM BancosMovimientos m
JOIN vBancosCuentas c ON c.IdBancoCuenta = m.IdBancoCuenta
JOIN BancosTransacciones t ON t.IdTipoTransaccion = m.IdTipoTransaccion
LEFT JOIN Proveedores p ON p.IdProveedor = m.IdProveedor
LEFT JOIN Monedas mo ON mo.IdMoneda = m.IdMoneda;
