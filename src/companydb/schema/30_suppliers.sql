-- Suppliers. The code is a text of at most five characters handed out by the
-- server; the flags Activo, Retenedor, ISR and PCont hold "S" or "N". The
-- advance and payment accounts belong to each company (a group's central
-- company keeps its own). IdMoneda is the currency the supplier bills in.
CREATE TABLE Proveedores (
    IdProveedor TEXT PRIMARY KEY,
    Nombre TEXT NOT NULL,
    RazonSocial TEXT,
    Direccion TEXT,
    ESTADO TEXT,
    CIUDAD TEXT,
    IdPais TEXT REFERENCES Paises(IdPais) ON UPDATE CASCADE,
    CODIGO_POSTAL TEXT,
    Telefonos TEXT,
    FAX TEXT,
    EMAIL TEXT,
    WEB_SITE TEXT,
    V_NOMBRE TEXT,
    V_TELEFONO TEXT,
    V_MOVIL TEXT,
    V_EMAIL TEXT,
    Nit TEXT,
    Retenedor TEXT NOT NULL DEFAULT 'N',
    ISR TEXT NOT NULL DEFAULT 'N',
    PCont TEXT NOT NULL DEFAULT 'N',
    IdMoneda TEXT REFERENCES Monedas(IdMoneda) ON UPDATE CASCADE,
    CuentaAnticipos TEXT,
    CuentaPagos TEXT,
    Activo TEXT NOT NULL DEFAULT 'S',
    IdUsuarioCrea TEXT,
    FechaCrea DATETIME,
    IdUsuarioModifica TEXT,
    FechaModifica DATETIME
);

-- The expenses a supplier usually bills, offered first when its documents
-- are validated.
CREATE TABLE ProveedoresGastos (
    IdProveedor TEXT NOT NULL REFERENCES Proveedores(IdProveedor) ON UPDATE CASCADE ON DELETE CASCADE,
    IdGasto INTEGER NOT NULL REFERENCES Gastos(IdGasto) ON DELETE CASCADE,
    PRIMARY KEY (IdProveedor, IdGasto)
);
