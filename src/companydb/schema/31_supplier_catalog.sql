-- Bank accounts of suppliers, for payments by transfer. Banco is the bank as
-- the user names it, Cuenta the account number, Nombre the name on the
-- account and Detalle free text of several lines (routing codes, the
-- intermediary bank of a foreign account, ...).
CREATE TABLE ProveedoresCuentasBancarias (
    IdTabla INTEGER PRIMARY KEY,
    IdProveedor TEXT NOT NULL REFERENCES Proveedores(IdProveedor) ON UPDATE CASCADE ON DELETE CASCADE,
    Banco TEXT NOT NULL,
    Cuenta TEXT,
    Nombre TEXT,
    Detalle TEXT NOT NULL,
    FechaCrea DATETIME,
    FechaModifica DATETIME
);
CREATE INDEX ProveedoresCuentasBancarias_Proveedor ON ProveedoresCuentasBancarias (IdProveedor);

-- The last supplier code handed out. A code is never handed out twice, even
-- when the save that asked for it was refused, so two users creating
-- suppliers at the same time never get the same code.
CREATE TABLE ProveedoresCorrelativo (
    Id INTEGER PRIMARY KEY CHECK (Id = 1),
    Ultimo INTEGER NOT NULL DEFAULT 0
);
INSERT INTO ProveedoresCorrelativo (Id, Ultimo) VALUES (1, 0);
