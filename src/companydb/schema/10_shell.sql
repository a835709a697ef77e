-- Company settings: one row.
CREATE TABLE SYSDATA (
    NOMCORP TEXT,
    IVA REAL,
    LOGO_INDEX INTEGER,
    LOGO BLOB,
    IdAgencia TEXT,
    IdCentral TEXT,
    ConCentral TEXT,
    ContaFormatoCuentas TEXT,
    DIR1 TEXT, DIR2 TEXT, TEL TEXT, FAX TEXT, WEB TEXT,
    ConLogo INTEGER,
    IdCliente INTEGER,
    KLVER TEXT
);

CREATE TABLE Parametros (
    Parametro TEXT PRIMARY KEY,
    Valor TEXT
);

-- Passwords are kept as salted hashes (Salt, Clave); never in the clear.
CREATE TABLE Usuarios (
    IdUsuario TEXT PRIMARY KEY COLLATE NOCASE,
    Nombre TEXT NOT NULL,
    Salt TEXT NOT NULL,
    Clave TEXT NOT NULL,
    ResetPassword INTEGER NOT NULL DEFAULT 0,
    Activo INTEGER NOT NULL DEFAULT 1,
    LastLogin DATETIME
);

-- Currencies. Tasa is the reference rate in local currency for one unit;
-- the local currency (Local=1) has Tasa 1.
CREATE TABLE Monedas (
    IdMoneda TEXT PRIMARY KEY,
    Descripcion TEXT NOT NULL,
    Signo TEXT,
    Tasa REAL NOT NULL DEFAULT 1,
    Local INTEGER NOT NULL DEFAULT 0
);

-- Menu groups (EsGrupo=1, IdPadre null) and options (IdPadre = group code).
CREATE TABLE Menus (
    IdTabla INTEGER PRIMARY KEY,
    IdModulo TEXT NOT NULL,
    IdMenu TEXT NOT NULL,
    IdPadre TEXT,
    Nombre TEXT NOT NULL,
    Orden INTEGER NOT NULL DEFAULT 0,
    EsGrupo INTEGER NOT NULL DEFAULT 0
);

-- Favourites of each user. The favourites list answers the row's own key
-- (negated, see zebGetMenu B) so that removing one touches only that user's row.
CREATE TABLE MenuFavoritos (
    IdFavorito INTEGER PRIMARY KEY,
    IdUsuario TEXT NOT NULL COLLATE NOCASE,
    IdTabla INTEGER NOT NULL REFERENCES Menus(IdTabla) ON DELETE CASCADE,
    UNIQUE (IdUsuario, IdTabla)
);

-- Rights of users on menu codes and special right codes (AE01, AE02).
CREATE TABLE Permisos (
    IdUsuario TEXT NOT NULL COLLATE NOCASE,
    IdMenu TEXT NOT NULL,
    PRIMARY KEY (IdUsuario, IdMenu)
);

CREATE TABLE Correlativos (
    Tipo TEXT PRIMARY KEY,
    Ultimo INTEGER NOT NULL DEFAULT 0
);

-- Versions of each module that may work, and how often the program asks again (ms).
CREATE TABLE ModulosVersiones (
    IdModulo TEXT NOT NULL,
    Version TEXT NOT NULL,
    Activa INTEGER NOT NULL DEFAULT 1,
    Timer INTEGER NOT NULL DEFAULT 600000,
    PRIMARY KEY (IdModulo, Version)
);
