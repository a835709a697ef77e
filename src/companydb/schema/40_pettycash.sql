-- Petty-cash funds. The server gives the key. IdCuenta is the fund's account
-- code without separators, empty when the fund has none; IdMoneda and Monto
-- are the currency and the amount of the fund. Activo=0 keeps a fund out of
-- the users' choice without losing its documents.
CREATE TABLE CajasChicas (
    IdCajaChica INTEGER PRIMARY KEY,
    Descripcion TEXT NOT NULL,
    IdMoneda TEXT,
    IdCuenta TEXT NOT NULL DEFAULT '',
    Monto REAL NOT NULL DEFAULT 0,
    Activo INTEGER NOT NULL DEFAULT 1,
    IdUsuarioCrea TEXT,
    FechaCrea DATETIME,
    IdUsuarioModifica TEXT,
    FechaModifica DATETIME
);

-- The users who may operate each fund (granted and revoked from the fund
-- catalog's user list).
CREATE TABLE CajasChicasUsuarios (
    IdCajaChica INTEGER NOT NULL REFERENCES CajasChicas (IdCajaChica) ON DELETE CASCADE,
    IdUsuario TEXT NOT NULL COLLATE NOCASE REFERENCES Usuarios (IdUsuario) ON DELETE CASCADE,
    FechaCrea DATETIME,
    PRIMARY KEY (IdCajaChica, IdUsuario)
);
CREATE INDEX CajasChicasUsuarios_Usuario ON CajasChicasUsuarios (IdUsuario);
