-- @option 07
-- Adds a default expense to a supplier. An expense already in its list is
-- left as it is; an unknown supplier or expense is refused in Error.
INSERT OR IGNORE INTO ProveedoresGastos (IdProveedor, IdGasto)
SELECT p.IdProveedor, g.IdGasto
FROM Proveedores p
JOIN Gastos g ON g.IdGasto = @IdGasto
WHERE p.IdProveedor = @IdProveedor;
SELECT CASE
           WHEN NOT EXISTS (SELECT 1 FROM Proveedores WHERE IdProveedor = @IdProveedor) THEN 'EL PROVEEDOR NO EXISTE'
           WHEN NOT EXISTS (SELECT 1 FROM Gastos WHERE IdGasto = @IdGasto) THEN 'EL GASTO NO EXISTE'
           ELSE ''
       END AS Error;

-- @option 06
-- The next supplier code: five digits, one above the last code handed out
-- and above every numeric code in use. A code is never handed out twice.
INSERT OR IGNORE INTO ProveedoresCorrelativo (Id, Ultimo) VALUES (1, 0);
UPDATE ProveedoresCorrelativo
SET Ultimo = max(Ultimo, (SELECT coalesce(max(CAST(IdProveedor AS INTEGER)), 0)
                          FROM Proveedores
                          WHERE IdProveedor <> '' AND IdProveedor NOT GLOB '*[^0-9]*')) + 1
WHERE Id = 1;
SELECT CASE WHEN Ultimo <= 99999 THEN printf('%05d', Ultimo) ELSE '' END AS IdProveedor,
       CASE WHEN Ultimo <= 99999 THEN '' ELSE 'SE AGOTARON LOS CODIGOS DE PROVEEDOR' END AS Error
FROM ProveedoresCorrelativo
WHERE Id = 1;

-- @option 04
-- New supplier under the code that option 06 gave. The advance and payment
-- accounts belong to each company and are not written here (option 09 does
-- it on the company's own database). The flags are "S" or "N". A refusal
-- leaves everything as it was and says why in Error.
DROP TABLE IF EXISTS temp.ProveedorRevision;
CREATE TEMP TABLE ProveedorRevision AS
SELECT CASE
    WHEN trim(coalesce(@IdProveedor, '')) = '' THEN 'EL CODIGO DEL PROVEEDOR ES OBLIGATORIO'
    WHEN length(@IdProveedor) > 5 THEN 'EL CODIGO DEL PROVEEDOR NO PUEDE TENER MAS DE 5 CARACTERES'
    WHEN EXISTS (SELECT 1 FROM Proveedores WHERE IdProveedor = @IdProveedor)
        THEN 'YA EXISTE UN PROVEEDOR CON EL CODIGO ' || @IdProveedor
    WHEN trim(coalesce(@Nombre, '')) = '' THEN 'EL NOMBRE COMERCIAL ES OBLIGATORIO'
    WHEN length(@Nombre) > 100 THEN 'EL NOMBRE COMERCIAL NO PUEDE TENER MAS DE 100 CARACTERES'
    WHEN length(coalesce(@RazonSocial, '')) > 100 THEN 'LA RAZON SOCIAL NO PUEDE TENER MAS DE 100 CARACTERES'
    WHEN trim(coalesce(@Nit, '')) = '' THEN 'EL NUMERO DE IDENTIFICACION TRIBUTARIA ES OBLIGATORIO'
    WHEN length(@Nit) > 20 THEN 'EL NUMERO DE IDENTIFICACION TRIBUTARIA NO PUEDE TENER MAS DE 20 CARACTERES'
    WHEN NOT EXISTS (SELECT 1 FROM Paises WHERE IdPais = @IdPais) THEN 'EL PAIS NO EXISTE'
    WHEN n.Nit NOT IN ('CF', 'C/F')
         AND EXISTS (SELECT 1 FROM Proveedores x
                     WHERE upper(replace(replace(trim(coalesce(x.Nit, '')), '-', ''), ' ', '')) = n.Nit)
        THEN 'EL NIT ' || trim(@Nit) || ' YA ESTA REGISTRADO PARA EL PROVEEDOR '
             || (SELECT x.IdProveedor || ' ' || x.Nombre FROM Proveedores x
                 WHERE upper(replace(replace(trim(coalesce(x.Nit, '')), '-', ''), ' ', '')) = n.Nit
                 ORDER BY x.IdProveedor LIMIT 1)
    END AS Error
FROM (SELECT upper(replace(replace(trim(coalesce(@Nit, '')), '-', ''), ' ', '')) AS Nit) n;

INSERT INTO Proveedores (IdProveedor, Nombre, RazonSocial, Direccion, ESTADO, CIUDAD, IdPais, CODIGO_POSTAL,
                         Telefonos, FAX, EMAIL, WEB_SITE, V_NOMBRE, V_TELEFONO, V_MOVIL, V_EMAIL,
                         Nit, Retenedor, ISR, PCont, Activo, IdUsuarioCrea, FechaCrea)
SELECT @IdProveedor, @Nombre, @RazonSocial, @Direccion, @Estado, @Ciudad, @IdPais, @Codigo_Postal,
       @Telefonos, @Fax, @Email, @Web_Site, @V_Nombre, @V_Telefono, @V_Movil, @V_Email,
       @Nit,
       CASE WHEN @Retenedor = 'S' THEN 'S' ELSE 'N' END,
       CASE WHEN @ISR = 'S' THEN 'S' ELSE 'N' END,
       CASE WHEN @PCont = 'S' THEN 'S' ELSE 'N' END,
       CASE WHEN @Activo = 'S' THEN 'S' ELSE 'N' END,
       @IdUsuario, GETDATE()
FROM temp.ProveedorRevision r
WHERE r.Error IS NULL;

SELECT coalesce(Error, '') AS Error FROM temp.ProveedorRevision;

-- @option 05
-- Changes a supplier: the same checks as 04, the tax id compared with the
-- other suppliers only. The accounts are not written here (option 09).
DROP TABLE IF EXISTS temp.ProveedorRevision;
CREATE TEMP TABLE ProveedorRevision AS
SELECT CASE
    WHEN NOT EXISTS (SELECT 1 FROM Proveedores WHERE IdProveedor = @IdProveedor) THEN 'EL PROVEEDOR NO EXISTE'
    WHEN trim(coalesce(@Nombre, '')) = '' THEN 'EL NOMBRE COMERCIAL ES OBLIGATORIO'
    WHEN length(@Nombre) > 100 THEN 'EL NOMBRE COMERCIAL NO PUEDE TENER MAS DE 100 CARACTERES'
    WHEN length(coalesce(@RazonSocial, '')) > 100 THEN 'LA RAZON SOCIAL NO PUEDE TENER MAS DE 100 CARACTERES'
    WHEN trim(coalesce(@Nit, '')) = '' THEN 'EL NUMERO DE IDENTIFICACION TRIBUTARIA ES OBLIGATORIO'
    WHEN length(@Nit) > 20 THEN 'EL NUMERO DE IDENTIFICACION TRIBUTARIA NO PUEDE TENER MAS DE 20 CARACTERES'
    WHEN NOT EXISTS (SELECT 1 FROM Paises WHERE IdPais = @IdPais) THEN 'EL PAIS NO EXISTE'
    WHEN n.Nit NOT IN ('CF', 'C/F')
         AND EXISTS (SELECT 1 FROM Proveedores x
                     WHERE x.IdProveedor <> @IdProveedor
                       AND upper(replace(replace(trim(coalesce(x.Nit, '')), '-', ''), ' ', '')) = n.Nit)
        THEN 'EL NIT ' || trim(@Nit) || ' YA ESTA REGISTRADO PARA EL PROVEEDOR '
             || (SELECT x.IdProveedor || ' ' || x.Nombre FROM Proveedores x
                 WHERE x.IdProveedor <> @IdProveedor
                   AND upper(replace(replace(trim(coalesce(x.Nit, '')), '-', ''), ' ', '')) = n.Nit
                 ORDER BY x.IdProveedor LIMIT 1)
    END AS Error
FROM (SELECT upper(replace(replace(trim(coalesce(@Nit, '')), '-', ''), ' ', '')) AS Nit) n;

UPDATE Proveedores
SET Nombre = @Nombre,
    RazonSocial = @RazonSocial,
    Direccion = @Direccion,
    ESTADO = @Estado,
    CIUDAD = @Ciudad,
    IdPais = @IdPais,
    CODIGO_POSTAL = @Codigo_Postal,
    Telefonos = @Telefonos,
    FAX = @Fax,
    EMAIL = @Email,
    WEB_SITE = @Web_Site,
    V_NOMBRE = @V_Nombre,
    V_TELEFONO = @V_Telefono,
    V_MOVIL = @V_Movil,
    V_EMAIL = @V_Email,
    Nit = @Nit,
    Retenedor = CASE WHEN @Retenedor = 'S' THEN 'S' ELSE 'N' END,
    ISR = CASE WHEN @ISR = 'S' THEN 'S' ELSE 'N' END,
    PCont = CASE WHEN @PCont = 'S' THEN 'S' ELSE 'N' END,
    Activo = CASE WHEN @Activo = 'S' THEN 'S' ELSE 'N' END,
    IdUsuarioModifica = @IdUsuario,
    FechaModifica = GETDATE()
WHERE IdProveedor = @IdProveedor
  AND (SELECT Error FROM temp.ProveedorRevision) IS NULL;

SELECT coalesce(Error, '') AS Error FROM temp.ProveedorRevision;

-- @option 09
-- The supplier's advance and payment accounts in this company. Codes are
-- kept without the mask's separators; an empty code clears the account.
DROP TABLE IF EXISTS temp.ProveedorCuentas;
CREATE TEMP TABLE ProveedorCuentas AS
SELECT k.Anticipos, k.Pagos,
       CASE
           WHEN NOT EXISTS (SELECT 1 FROM Proveedores WHERE IdProveedor = @IdProveedor)
               THEN 'EL PROVEEDOR NO EXISTE'
           WHEN k.Anticipos <> '' AND NOT EXISTS (SELECT 1 FROM ContaCuentas WHERE IdCuenta = k.Anticipos)
               THEN 'LA CUENTA PARA ANTICIPOS NO EXISTE'
           WHEN k.Pagos <> '' AND NOT EXISTS (SELECT 1 FROM ContaCuentas WHERE IdCuenta = k.Pagos)
               THEN 'LA CUENTA PARA PAGOS NO EXISTE'
       END AS Error
FROM (SELECT replace(replace(replace(coalesce(@CuentaAnticipos, ''), '-', ''), '_', ''), ' ', '') AS Anticipos,
             replace(replace(replace(coalesce(@CuentaPagos, ''), '-', ''), '_', ''), ' ', '') AS Pagos) k;

UPDATE Proveedores
SET CuentaAnticipos = nullif((SELECT Anticipos FROM temp.ProveedorCuentas), ''),
    CuentaPagos = nullif((SELECT Pagos FROM temp.ProveedorCuentas), '')
WHERE IdProveedor = @IdProveedor
  AND (SELECT Error FROM temp.ProveedorCuentas) IS NULL;

SELECT coalesce(Error, '') AS Error FROM temp.ProveedorCuentas;

-- @option 08
-- Takes an expense off the supplier's default expenses.
DELETE FROM ProveedoresGastos WHERE IdProveedor = @IdProveedor AND IdGasto = @IdGasto;
SELECT CASE
           WHEN NOT EXISTS (SELECT 1 FROM Proveedores WHERE IdProveedor = @IdProveedor) THEN 'EL PROVEEDOR NO EXISTE'
           ELSE ''
       END AS Error;

-- @option G
-- New bank account of a supplier. The bank and the detail are required.
DROP TABLE IF EXISTS temp.CuentaBancoRevision;
CREATE TEMP TABLE CuentaBancoRevision AS
SELECT CASE
    WHEN NOT EXISTS (SELECT 1 FROM Proveedores WHERE IdProveedor = @IdProveedor) THEN 'EL PROVEEDOR NO EXISTE'
    WHEN trim(coalesce(@Banco, ''), ' ' || char(9, 10, 13)) = '' THEN 'EL BANCO ES OBLIGATORIO'
    WHEN trim(coalesce(@Detalle, ''), ' ' || char(9, 10, 13)) = '' THEN 'INGRESE UN DETALLE VALIDO'
    WHEN length(@Banco) > 50 THEN 'EL BANCO NO PUEDE TENER MAS DE 50 CARACTERES'
    WHEN length(coalesce(@Cuenta, '')) > 50 THEN 'EL NUMERO DE CUENTA NO PUEDE TENER MAS DE 50 CARACTERES'
    WHEN length(coalesce(@NombreCuenta, '')) > 50 THEN 'EL NOMBRE DE LA CUENTA NO PUEDE TENER MAS DE 50 CARACTERES'
    END AS Error;

INSERT INTO ProveedoresCuentasBancarias (IdProveedor, Banco, Cuenta, Nombre, Detalle, FechaCrea)
SELECT @IdProveedor, @Banco, @Cuenta, @NombreCuenta, @Detalle, GETDATE()
FROM temp.CuentaBancoRevision r
WHERE r.Error IS NULL;

SELECT coalesce(r.Error, '') AS Error,
       CASE WHEN r.Error IS NULL THEN last_insert_rowid() END AS IdTabla
FROM temp.CuentaBancoRevision r;

-- @option H
-- Changes a bank account of a supplier; the same checks as G.
DROP TABLE IF EXISTS temp.CuentaBancoRevision;
CREATE TEMP TABLE CuentaBancoRevision AS
SELECT CASE
    WHEN NOT EXISTS (SELECT 1 FROM ProveedoresCuentasBancarias WHERE IdTabla = @IdTabla)
        THEN 'LA CUENTA BANCARIA NO EXISTE'
    WHEN trim(coalesce(@Banco, ''), ' ' || char(9, 10, 13)) = '' THEN 'EL BANCO ES OBLIGATORIO'
    WHEN trim(coalesce(@Detalle, ''), ' ' || char(9, 10, 13)) = '' THEN 'INGRESE UN DETALLE VALIDO'
    WHEN length(@Banco) > 50 THEN 'EL BANCO NO PUEDE TENER MAS DE 50 CARACTERES'
    WHEN length(coalesce(@Cuenta, '')) > 50 THEN 'EL NUMERO DE CUENTA NO PUEDE TENER MAS DE 50 CARACTERES'
    WHEN length(coalesce(@NombreCuenta, '')) > 50 THEN 'EL NOMBRE DE LA CUENTA NO PUEDE TENER MAS DE 50 CARACTERES'
    END AS Error;

UPDATE ProveedoresCuentasBancarias
SET Banco = @Banco,
    Cuenta = @Cuenta,
    Nombre = @NombreCuenta,
    Detalle = @Detalle,
    FechaModifica = GETDATE()
WHERE IdTabla = @IdTabla
  AND (SELECT Error FROM temp.CuentaBancoRevision) IS NULL;

SELECT coalesce(Error, '') AS Error FROM temp.CuentaBancoRevision;

-- @option I
-- Removes a bank account of a supplier.
DELETE FROM ProveedoresCuentasBancarias WHERE IdTabla = @IdTabla;
SELECT CASE WHEN changes() = 0 THEN 'LA CUENTA BANCARIA NO EXISTE' ELSE '' END AS Error;
