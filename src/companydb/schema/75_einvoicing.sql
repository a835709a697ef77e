-- Electronic invoicing (FEL) and special invoices.
--
-- EmisorFEL: the company as it is registered with the tax authority for
-- electronic documents (one row). Series_FEspecial: the series of special
-- invoices; each numbers its invoices on its own (UltimoNumero). The older
-- certification path reads its resolution data from the series.
CREATE TABLE EmisorFEL (
    Id INTEGER PRIMARY KEY CHECK (Id = 1),
    Establecimiento TEXT,
    EMail TEXT,
    Nit TEXT,
    NombreComercial TEXT,
    RazonSocial TEXT,
    Direccion TEXT,
    CodigoPostal TEXT,
    Municipio TEXT,
    Departamento TEXT,
    Pais TEXT NOT NULL DEFAULT 'GT',
    Tel TEXT,
    TipoPrecio TEXT NOT NULL DEFAULT 'S'
);

CREATE TABLE Series_FEspecial (
    Serie TEXT PRIMARY KEY,
    Descripcion TEXT NOT NULL,
    Estado TEXT NOT NULL DEFAULT 'A',
    UltimoNumero INTEGER NOT NULL DEFAULT 0,
    TipoERes TEXT,
    Resolucion TEXT,
    FechaResolucion DATETIME,
    eRes1 TEXT,
    eRes2 TEXT
);

-- One special invoice. Total is the invoice value, IVA and ISR the
-- withholdings as the screen computed them, Valor what the supplier
-- receives (Total - IVA - ISR). Estado: A active, N cancelled.
CREATE TABLE FacturaEspecial (
    Serie TEXT NOT NULL REFERENCES Series_FEspecial(Serie),
    Numero INTEGER NOT NULL,
    IdProveedor TEXT NOT NULL,
    Identidad TEXT NOT NULL,
    TipoCalculo TEXT NOT NULL,
    TipoCompra TEXT NOT NULL,
    IdGasto INTEGER,
    Total REAL NOT NULL,
    IVA REAL NOT NULL DEFAULT 0,
    ISR REAL NOT NULL DEFAULT 0,
    Valor REAL NOT NULL,
    Cantidad REAL NOT NULL DEFAULT 1,
    Descripcion TEXT,
    IdSucursal TEXT,
    IdCentroCosto TEXT,
    IdSeccion TEXT,
    IdMoneda TEXT NOT NULL DEFAULT 'GTQ',
    Fecha DATETIME NOT NULL,
    Contabiliza TEXT NOT NULL DEFAULT 'N',
    IdDiario INTEGER,
    Estado TEXT NOT NULL DEFAULT 'A',
    IdUsuarioCrea TEXT,
    FechaCrea DATETIME,
    IdUsuarioAnula TEXT,
    FechaAnula DATETIME,
    PRIMARY KEY (Serie, Numero)
);

-- Every outcome of an exchange with the certifier, kept as history.
-- TipoResultado CER (certification) or ANU (annulment); TipoDocumento FESP,
-- FAC or NCDA. A document is certified while it has a CER 'true' and no
-- ANU 'true'; the first CER 'true' is its certification (uuid in Cae).
CREATE TABLE FelResultado (
    Id INTEGER PRIMARY KEY,
    TipoResultado TEXT NOT NULL,
    TipoDocumento TEXT NOT NULL,
    Serie TEXT,
    Numero INTEGER,
    IdNCR INTEGER,
    Resultado TEXT,
    Descripcion TEXT,
    IdSat TEXT,
    IdSerieSat TEXT,
    Cae TEXT,
    RespuestaB64 TEXT,
    IdUsuario TEXT,
    Fecha DATETIME NOT NULL
);
CREATE INDEX FelResultado_Documento ON FelResultado (TipoDocumento, Serie, Numero);
