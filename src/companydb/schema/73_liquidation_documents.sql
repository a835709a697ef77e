-- Liquidation documents typed for an advance (or taken from a payable
-- document, IdCxP), each with the part of the advance it liquidates and its
-- own accounting lines. IdCxL is drawn by the client from the series
-- 'IdCxL'. ValorDoc is the document's amount in its own currency; Factor
-- converts it into the advance's currency at the rate Tasa; ValorCxL, in the
-- advance's currency, never exceeds the document's value there (nor, for a
-- payable document, its open balance).
CREATE TABLE PagosCxLDocumentos (
    IdCxL INTEGER PRIMARY KEY,
    IdPago INTEGER NOT NULL REFERENCES PagosSolicitudes (IdPago),
    IdCxP INTEGER NOT NULL DEFAULT 0,
    IdProveedor TEXT NOT NULL REFERENCES Proveedores (IdProveedor) ON UPDATE CASCADE,
    IdDocGasto INTEGER NOT NULL REFERENCES DocumentosGastos (IdDocGasto),
    IdMoneda TEXT NOT NULL REFERENCES Monedas (IdMoneda) ON UPDATE CASCADE,
    Serie TEXT NOT NULL DEFAULT '',
    Numero TEXT NOT NULL,
    Fecha DATETIME NOT NULL,
    Vence DATETIME NOT NULL,
    ValorDoc REAL NOT NULL CHECK (ValorDoc > 0),
    Tasa REAL NOT NULL DEFAULT 1,
    Factor REAL NOT NULL CHECK (Factor > 0),
    ValorCxL REAL NOT NULL CHECK (ValorCxL > 0),
    FechaOperacion DATETIME,
    Observaciones TEXT NOT NULL DEFAULT '',
    IdUsuarioCrea TEXT,
    FechaCrea DATETIME,
    IdUsuarioModifica TEXT,
    FechaModifica DATETIME
);
CREATE INDEX PagosCxLDocumentos_Pago ON PagosCxLDocumentos (IdPago);

-- Accounting lines of a liquidation document: DebeM / HaberM in the
-- document's currency, Debe / Haber in local currency, rounded to cents.
CREATE TABLE PagosCxLDocumentosDet (
    IdTabla INTEGER PRIMARY KEY,
    IdCxL INTEGER NOT NULL REFERENCES PagosCxLDocumentos (IdCxL) ON DELETE CASCADE,
    IdGasto INTEGER NOT NULL DEFAULT 0,
    IdCuenta TEXT NOT NULL,
    IdSucursal TEXT NOT NULL DEFAULT '',
    IdCentroCosto TEXT NOT NULL DEFAULT '',
    IdSeccion TEXT NOT NULL DEFAULT '',
    FechaPol DATETIME,
    DebeM REAL NOT NULL DEFAULT 0,
    Debe REAL NOT NULL DEFAULT 0,
    HaberM REAL NOT NULL DEFAULT 0,
    Haber REAL NOT NULL DEFAULT 0
);
CREATE INDEX PagosCxLDocumentosDet_CxL ON PagosCxLDocumentosDet (IdCxL, IdTabla);
