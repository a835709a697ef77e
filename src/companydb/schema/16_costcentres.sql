-- Accounting dimensions of a journal line: branches, the cost centres of each
-- branch and the sections of each branch and cost centre. Ids are short
-- texts ("01"); a section belongs to one cost centre of one branch.
CREATE TABLE ContaSucursales (
    IdSucursal TEXT PRIMARY KEY,
    Sucursal TEXT NOT NULL,
    Activo INTEGER NOT NULL DEFAULT 1
);

CREATE TABLE ContaCentroCosto (
    IdSucursal TEXT NOT NULL REFERENCES ContaSucursales(IdSucursal) ON UPDATE CASCADE ON DELETE CASCADE,
    IdCentroCosto TEXT NOT NULL,
    CentroCosto TEXT NOT NULL,
    Activo INTEGER NOT NULL DEFAULT 1,
    PRIMARY KEY (IdSucursal, IdCentroCosto)
);

CREATE TABLE ContaSecciones (
    IdSucursal TEXT NOT NULL,
    IdCentroCosto TEXT NOT NULL,
    IdSeccion TEXT NOT NULL,
    Seccion TEXT NOT NULL,
    Activo INTEGER NOT NULL DEFAULT 1,
    PRIMARY KEY (IdSucursal, IdCentroCosto, IdSeccion),
    FOREIGN KEY (IdSucursal, IdCentroCosto) REFERENCES ContaCentroCosto(IdSucursal, IdCentroCosto)
        ON UPDATE CASCADE ON DELETE CASCADE
);
