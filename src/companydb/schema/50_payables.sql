-- Accounts payable: document types, supplier receipts, payable documents,
-- their accounting lines and the journal entries they post.
--
-- Amounts: document values are in the document's currency; Debe and Haber
-- of accounting lines and journal entries are in local currency, rounded to
-- cents. States are single letters:
--   receipts (PagosContrasenas.Estado): P pending, V validated, A annulled;
--   payable documents (PagosCxPEnc.Estado): P entered (entry not posted),
--   V validated (posted; open while Saldo > 0), A annulled.

-- Types of payable documents (movement types). Impuesto 'S' lets a document
-- of the type carry a taxed value (with VAT); NotaCredito 1 marks the types
-- that lower a supplier's balance (credit notes), kept out of the receipts.
-- IdCuenta is the type's own account (without separators).
CREATE TABLE DocumentosGastos (
    IdDocGasto INTEGER PRIMARY KEY,
    Descripcion TEXT NOT NULL,
    IdCuenta TEXT NOT NULL DEFAULT '',
    Impuesto TEXT NOT NULL DEFAULT 'S' CHECK (Impuesto IN ('S', 'N')),
    NotaCredito INTEGER NOT NULL DEFAULT 0,
    Activo INTEGER NOT NULL DEFAULT 1,
    IdUsuarioCrea TEXT,
    FechaCrea DATETIME,
    IdUsuarioModifica TEXT,
    FechaModifica DATETIME
);

-- Kinds of journal entries; ContaDiario numbers its entries per kind.
CREATE TABLE ContaTiposPartida (
    IdTipoPartida TEXT PRIMARY KEY,
    TipoPartida TEXT NOT NULL
);
INSERT INTO ContaTiposPartida (IdTipoPartida, TipoPartida) VALUES
    ('CP', 'CUENTAS POR PAGAR'),
    ('NC', 'NOTAS DE CREDITO'),
    ('PG', 'PAGOS'),
    ('LQ', 'LIQUIDACIONES');

-- Journal entries. Numero runs per kind; Origen names what posted the entry
-- ('CXP' a payable document, whose IdCxP is IdOrigen).
CREATE TABLE ContaDiario (
    IdDiario INTEGER PRIMARY KEY AUTOINCREMENT,
    IdTipoPartida TEXT NOT NULL REFERENCES ContaTiposPartida (IdTipoPartida),
    Numero INTEGER NOT NULL,
    Fecha DATETIME NOT NULL,
    Detalle TEXT NOT NULL DEFAULT '',
    Origen TEXT NOT NULL DEFAULT '',
    IdOrigen INTEGER,
    IdUsuarioCrea TEXT,
    FechaCrea DATETIME,
    IdUsuarioActualiza TEXT,
    FechaActualiza DATETIME,
    UNIQUE (IdTipoPartida, Numero)
);
CREATE INDEX ContaDiario_Origen ON ContaDiario (Origen, IdOrigen);

CREATE TABLE ContaDiarioDet (
    IdTabla INTEGER PRIMARY KEY,
    IdDiario INTEGER NOT NULL REFERENCES ContaDiario (IdDiario) ON DELETE CASCADE,
    Linea INTEGER NOT NULL,
    IdCuenta TEXT NOT NULL,
    IdSucursal TEXT NOT NULL DEFAULT '',
    IdCentroCosto TEXT NOT NULL DEFAULT '',
    IdSeccion TEXT NOT NULL DEFAULT '',
    Debe REAL NOT NULL DEFAULT 0,
    Haber REAL NOT NULL DEFAULT 0,
    Detalle TEXT NOT NULL DEFAULT ''
);
CREATE INDEX ContaDiarioDet_Diario ON ContaDiarioDet (IdDiario, Linea);

-- Supplier receipts (contraseñas): the invoices a supplier delivered and the
-- date payment can be expected. LineasRechazadas counts the lines the
-- server refused when the receipt was issued: such a receipt is incomplete
-- and cannot be validated (it is annulled and issued again).
CREATE TABLE PagosContrasenas (
    IdContrasena INTEGER PRIMARY KEY AUTOINCREMENT,
    IdProveedor TEXT NOT NULL REFERENCES Proveedores (IdProveedor) ON UPDATE CASCADE,
    IdMoneda TEXT NOT NULL REFERENCES Monedas (IdMoneda) ON UPDATE CASCADE,
    FPago DATETIME,
    Observaciones TEXT NOT NULL DEFAULT '',
    Estado TEXT NOT NULL DEFAULT 'P' CHECK (Estado IN ('P', 'V', 'A')),
    LineasRechazadas INTEGER NOT NULL DEFAULT 0,
    FechaO DATETIME NOT NULL,
    IdUsuarioCrea TEXT NOT NULL,
    IdUsuarioValida TEXT,
    FechaValida DATETIME,
    IdUsuarioAnula TEXT,
    FechaAnula DATETIME,
    MotivoAnula TEXT
);
CREATE INDEX PagosContrasenas_Estado ON PagosContrasenas (Estado, IdContrasena);
CREATE INDEX PagosContrasenas_Proveedor ON PagosContrasenas (IdProveedor, Estado);

-- The documents of a receipt. Validada '*' once the document's entry is
-- validated (FechaPol is then its entry date); IdCxP is the payable document
-- that the receipt's validation made of it.
CREATE TABLE PagosContrasenasDet (
    IdTabla INTEGER PRIMARY KEY,
    IdContrasena INTEGER NOT NULL REFERENCES PagosContrasenas (IdContrasena) ON DELETE CASCADE,
    IdDocGasto INTEGER NOT NULL REFERENCES DocumentosGastos (IdDocGasto),
    Serie TEXT NOT NULL DEFAULT '',
    Numero TEXT NOT NULL,
    Fecha DATETIME NOT NULL,
    Valor REAL NOT NULL CHECK (Valor > 0),
    Validada TEXT NOT NULL DEFAULT '',
    FechaPol DATETIME,
    Observaciones TEXT,
    IdCxP INTEGER
);
CREATE INDEX PagosContrasenasDet_Contrasena ON PagosContrasenasDet (IdContrasena, IdTabla);
CREATE INDEX PagosContrasenasDet_Numero ON PagosContrasenasDet (Numero);

-- Payable documents. Valor is in the document's currency and Saldo is its
-- open balance (Valor once validated, lowered by payments, credit notes and
-- transfers). Tasa is the local-currency rate its entry was posted at.
-- Origin: IdOrigen 'L' liquidation of an advance (NumeroOrigen its IdPago),
-- 'C' petty-cash fund (its IdCajaChica), 'R' supplier receipt (its
-- IdContrasena, with the receipt line in IdContrasenaDet), '' direct entry.
CREATE TABLE PagosCxPEnc (
    IdCxP INTEGER PRIMARY KEY AUTOINCREMENT,
    IdProveedor TEXT NOT NULL REFERENCES Proveedores (IdProveedor) ON UPDATE CASCADE,
    IdDocGasto INTEGER NOT NULL REFERENCES DocumentosGastos (IdDocGasto),
    IdMoneda TEXT NOT NULL REFERENCES Monedas (IdMoneda) ON UPDATE CASCADE,
    Serie TEXT NOT NULL DEFAULT '',
    Numero TEXT NOT NULL,
    Fecha DATETIME NOT NULL,
    Vence DATETIME NOT NULL,
    Valor REAL NOT NULL,
    Saldo REAL NOT NULL DEFAULT 0,
    Tasa REAL NOT NULL DEFAULT 1,
    Observaciones TEXT NOT NULL DEFAULT '',
    CreditoFiscal TEXT NOT NULL DEFAULT 'S' CHECK (CreditoFiscal IN ('S', 'N')),
    IdOrigen TEXT NOT NULL DEFAULT '',
    NumeroOrigen INTEGER NOT NULL DEFAULT 0,
    IdContrasena INTEGER REFERENCES PagosContrasenas (IdContrasena),
    IdContrasenaDet INTEGER,
    Estado TEXT NOT NULL DEFAULT 'P' CHECK (Estado IN ('P', 'V', 'A')),
    FechaPol DATETIME,
    IdDiario INTEGER REFERENCES ContaDiario (IdDiario),
    IdUsuarioCrea TEXT,
    FechaCrea DATETIME,
    IdUsuarioModifica TEXT,
    FechaModifica DATETIME,
    IdUsuarioValida TEXT,
    FechaValida DATETIME,
    IdUsuarioAnula TEXT,
    FechaAnula DATETIME,
    MotivoAnula TEXT
);
CREATE INDEX PagosCxPEnc_Proveedor ON PagosCxPEnc (IdProveedor, Estado);
CREATE INDEX PagosCxPEnc_Numero ON PagosCxPEnc (Numero);
CREATE INDEX PagosCxPEnc_Origen ON PagosCxPEnc (IdOrigen, NumeroOrigen);
CREATE INDEX PagosCxPEnc_Estado ON PagosCxPEnc (Estado, Vence);

-- Accounting lines of a document before its entry is posted: those of a
-- receipt's document (IdContrasenaDet) and, once the receipt is validated or
-- for a document entered directly, those of the payable document (IdCxP).
-- Each line the user adds becomes a group of lines built by the server
-- (IdGrupo: the key of the group's first line): Tipo 'G' the expense or
-- account with the exempt value plus the taxed value less VAT, 'I' the VAT
-- of the taxed value, 'P' the supplier's payable account for the whole.
-- ValorE, ValorG and the purchase-book split (vBienes, vServicios,
-- vCombustible) are kept on the 'G' line, in the document's currency.
CREATE TABLE PagosCxPDet (
    IdTabla INTEGER PRIMARY KEY,
    IdCxP INTEGER REFERENCES PagosCxPEnc (IdCxP) ON DELETE CASCADE,
    IdContrasenaDet INTEGER REFERENCES PagosContrasenasDet (IdTabla) ON DELETE CASCADE,
    IdGrupo INTEGER NOT NULL,
    Tipo TEXT NOT NULL CHECK (Tipo IN ('G', 'I', 'P')),
    IdGasto INTEGER NOT NULL DEFAULT 0,
    IdCuenta TEXT NOT NULL,
    IdSucursal TEXT NOT NULL DEFAULT '',
    IdCentroCosto TEXT NOT NULL DEFAULT '',
    IdSeccion TEXT NOT NULL DEFAULT '',
    Debe REAL NOT NULL DEFAULT 0,
    Haber REAL NOT NULL DEFAULT 0,
    Tasa REAL NOT NULL DEFAULT 1,
    ValorE REAL NOT NULL DEFAULT 0,
    ValorG REAL NOT NULL DEFAULT 0,
    vBienes REAL NOT NULL DEFAULT 0,
    vServicios REAL NOT NULL DEFAULT 0,
    vCombustible REAL NOT NULL DEFAULT 0,
    CHECK (IdCxP IS NOT NULL OR IdContrasenaDet IS NOT NULL)
);
CREATE INDEX PagosCxPDet_CxP ON PagosCxPDet (IdCxP, IdGrupo);
CREATE INDEX PagosCxPDet_ContrasenaDet ON PagosCxPDet (IdContrasenaDet, IdGrupo);

-- Accounting lines with the names of their account and dimensions, in the
-- order they are shown: group by group, the expense line, its VAT, then the
-- payable account. CentroDeCosto shows the line's dimensions as their codes
-- joined by "-" ("01-02-01").
CREATE VIEW vPagosCxPDet AS
SELECT l.IdTabla, l.IdCxP, l.IdContrasenaDet, l.IdGrupo, l.Tipo,
       CASE l.Tipo WHEN 'G' THEN 1 WHEN 'I' THEN 2 ELSE 3 END AS Orden,
       l.IdGasto, l.IdCuenta, coalesce(c.Cuenta, '') AS Cuenta,
       l.IdSucursal, coalesce(s.Sucursal, '') AS Sucursal,
       l.IdCentroCosto, coalesce(cc.CentroCosto, '') AS CentroCosto,
       l.IdSeccion, coalesce(se.Seccion, '') AS Seccion,
       trim(l.IdSucursal || CASE WHEN l.IdCentroCosto <> '' THEN '-' || l.IdCentroCosto ELSE '' END
            || CASE WHEN l.IdSeccion <> '' THEN '-' || l.IdSeccion ELSE '' END, '-') AS CentroDeCosto,
       l.Debe, l.Haber, l.Tasa, l.ValorE, l.ValorG, l.vBienes, l.vServicios, l.vCombustible
FROM PagosCxPDet l
LEFT JOIN ContaCuentas c ON c.IdCuenta = l.IdCuenta
LEFT JOIN ContaSucursales s ON s.IdSucursal = l.IdSucursal
LEFT JOIN ContaCentroCosto cc ON cc.IdSucursal = l.IdSucursal AND cc.IdCentroCosto = l.IdCentroCosto
LEFT JOIN ContaSecciones se ON se.IdSucursal = l.IdSucursal AND se.IdCentroCosto = l.IdCentroCosto
                           AND se.IdSeccion = l.IdSeccion;

-- Journal entries line by line, each line with its entry's columns.
CREATE VIEW vContaDiario AS
SELECT h.IdDiario, h.IdTipoPartida, t.TipoPartida, h.Numero, h.Fecha, h.Detalle, h.Origen, h.IdOrigen,
       h.IdUsuarioCrea, h.FechaCrea, h.IdUsuarioActualiza, h.FechaActualiza,
       l.Linea, l.IdCuenta, coalesce(c.Cuenta, '') AS Cuenta, l.IdSucursal, l.IdCentroCosto, l.IdSeccion,
       trim(l.IdSucursal || CASE WHEN l.IdCentroCosto <> '' THEN '-' || l.IdCentroCosto ELSE '' END
            || CASE WHEN l.IdSeccion <> '' THEN '-' || l.IdSeccion ELSE '' END, '-') AS CentroDeCosto,
       l.Debe, l.Haber
FROM ContaDiario h
JOIN ContaDiarioDet l ON l.IdDiario = h.IdDiario
JOIN ContaTiposPartida t ON t.IdTipoPartida = h.IdTipoPartida
LEFT JOIN ContaCuentas c ON c.IdCuenta = l.IdCuenta;
