-- Expense groups. Expenses name their group by key; 0 means none.
CREATE TABLE GruposGastos (
    IdGrupoGastos INTEGER PRIMARY KEY,
    Descripcion TEXT NOT NULL,
    IdUsuarioCrea TEXT,
    FechaCrea DATETIME,
    IdUsuarioModifica TEXT,
    FechaModifica DATETIME
);

-- Purchase-book types: which column of the purchase book an expense feeds
-- (goods, services, fuel, imports, exempt).
CREATE TABLE LibroComprasTipos (
    TipoLC TEXT PRIMARY KEY,
    Descripcion TEXT NOT NULL,
    Orden INTEGER NOT NULL DEFAULT 0
);

-- Expenses: the cost concepts to which supplier documents are charged.
-- Tipo 'P' shows the expense in apportionments, 'O' does not. IdCuenta is the
-- account code without separators; empty when the expense has none. TipoLC
-- may be empty (no purchase-book type chosen).
CREATE TABLE Gastos (
    IdGasto INTEGER PRIMARY KEY,
    Descripcion TEXT NOT NULL,
    Iniciales TEXT NOT NULL DEFAULT '',
    Tipo TEXT NOT NULL DEFAULT 'O' CHECK (Tipo IN ('P', 'O')),
    IdGrupoGastos INTEGER NOT NULL DEFAULT 0,
    IdCuenta TEXT NOT NULL DEFAULT '',
    TipoLC TEXT NOT NULL DEFAULT '',
    IdUsuarioCrea TEXT,
    FechaCrea DATETIME,
    IdUsuarioModifica TEXT,
    FechaModifica DATETIME
);
CREATE INDEX Gastos_Grupo ON Gastos (IdGrupoGastos);
