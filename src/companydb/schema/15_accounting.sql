-- Chart of accounts. IdCuenta is the code without separators (the company's
-- mask in SYSDATA.ContaFormatoCuentas only shapes how it is shown).
-- Detalle=1 marks a posting account; the Requiere* flags say which
-- dimensions a journal line on the account must carry. UsoDocumentos=0 keeps
-- a posting account out of the accounting lines of payable documents (bank
-- accounts, posted only by the payments themselves); the catalogs still
-- offer it.
CREATE TABLE ContaCuentas (
    IdCuenta TEXT PRIMARY KEY,
    Cuenta TEXT NOT NULL,
    Nivel INTEGER NOT NULL DEFAULT 1,
    Detalle INTEGER NOT NULL DEFAULT 0,
    TipoCuenta TEXT,
    RequiereSucursal INTEGER NOT NULL DEFAULT 0,
    RequiereCentroCosto INTEGER NOT NULL DEFAULT 0,
    RequiereSeccion INTEGER NOT NULL DEFAULT 0,
    UsoDocumentos INTEGER NOT NULL DEFAULT 1
);
