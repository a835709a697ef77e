-- Customs-duty payments: what the company pays for the import duty (DAI) and
-- the VAT of one customs declaration, the purchase orders whose goods it
-- covers, and the purchase orders themselves as the purchasing side keeps
-- them.

-- Purchase orders. NUMERO is the order's number, OC its printed reference;
-- Tipo the exchange rate of its currency on the order's date. Estado 'A'
-- authorised, 'N' annulled (never offered for a customs payment).
CREATE TABLE OrdenesCompra (
    NUMERO INTEGER PRIMARY KEY,
    OC TEXT NOT NULL UNIQUE,
    IdProveedor TEXT NOT NULL REFERENCES Proveedores (IdProveedor) ON UPDATE CASCADE,
    FECHA DATETIME NOT NULL,
    IDMONEDA TEXT NOT NULL REFERENCES Monedas (IdMoneda) ON UPDATE CASCADE,
    Total REAL NOT NULL DEFAULT 0,
    Tipo REAL NOT NULL DEFAULT 1,
    Observaciones TEXT NOT NULL DEFAULT '',
    Estado TEXT NOT NULL DEFAULT 'A' CHECK (Estado IN ('A', 'N'))
);
CREATE INDEX OrdenesCompra_Proveedor ON OrdenesCompra (IdProveedor);

-- Amounts in local currency, two decimals; Tasa five. Numero is the bank's
-- debit number, digits kept as text (it may be longer than a number holds).
-- Estado 'P' recorded, 'A' applied: the bank movement IdMovBanco exists and
-- the payment can no longer change.
CREATE TABLE PagosImpuestos (
    IdPagoImpuesto INTEGER PRIMARY KEY AUTOINCREMENT,
    NumeroPoliza TEXT NOT NULL,
    Fecha DATETIME NOT NULL,
    IdRegimen INTEGER NOT NULL REFERENCES PagosImpuestosRegimenes (IdRegimen),
    FOB REAL NOT NULL DEFAULT 0,
    Flete REAL NOT NULL DEFAULT 0,
    Seguro REAL NOT NULL DEFAULT 0,
    Tasa REAL NOT NULL DEFAULT 0,
    Base REAL NOT NULL DEFAULT 0,
    Dai REAL NOT NULL DEFAULT 0,
    Iva REAL NOT NULL DEFAULT 0,
    IdBancoCuenta INTEGER NOT NULL REFERENCES BancosCuentas (IdBancoCuenta),
    Numero TEXT NOT NULL,
    FechaDebito DATETIME NOT NULL,
    Observaciones TEXT NOT NULL DEFAULT '',
    Estado TEXT NOT NULL DEFAULT 'P' CHECK (Estado IN ('P', 'A')),
    IdMovBanco INTEGER REFERENCES BancosMovimientos (IdMovBanco),
    IdUsuarioCrea TEXT,
    FechaCrea DATETIME,
    IdUsuarioModifica TEXT,
    FechaModifica DATETIME,
    IdUsuarioAplica TEXT,
    FechaAplica DATETIME
);
CREATE INDEX PagosImpuestos_Regimen ON PagosImpuestos (IdRegimen);

-- The purchase orders a payment covers; an order is covered by one payment.
CREATE TABLE PagosImpuestosOrdenes (
    IdPagoImpuesto INTEGER NOT NULL REFERENCES PagosImpuestos (IdPagoImpuesto) ON DELETE CASCADE,
    NUMERO INTEGER NOT NULL UNIQUE REFERENCES OrdenesCompra (NUMERO),
    PRIMARY KEY (IdPagoImpuesto, NUMERO)
);
