-- @option 04
-- Supplier look-up: trade name, legal name, tax id or code holding the text,
-- blind to case and accents; quotes and % are plain characters. An empty
-- text lists every supplier.
WITH q AS MATERIALIZED (SELECT kelo_fold(trim(coalesce(@Consulta, ''))) AS t)
SELECT p.IdProveedor, p.Nombre
FROM q
CROSS JOIN Proveedores p
WHERE q.t = ''
   OR instr(kelo_fold(p.Nombre), q.t) > 0
   OR instr(coalesce(kelo_fold(p.RazonSocial), ''), q.t) > 0
   OR instr(coalesce(kelo_fold(p.Nit), ''), q.t) > 0
   OR instr(kelo_fold(p.IdProveedor), q.t) > 0
ORDER BY p.Nombre, p.IdProveedor;

-- @option 06
-- Default expenses of one supplier.
SELECT pg.IdGasto, g.Descripcion AS Gasto
FROM ProveedoresGastos pg
JOIN Gastos g ON g.IdGasto = pg.IdGasto
WHERE pg.IdProveedor = @IdProveedor
ORDER BY g.Descripcion, pg.IdGasto;

-- @option D
-- Name of one supplier; the code is matched blind to case and trailing blanks.
SELECT p.IdProveedor, p.Nombre
FROM Proveedores p
WHERE upper(rtrim(p.IdProveedor)) = upper(rtrim(coalesce(@IdProveedor, '')));

-- @option B
-- Supplier catalog: the suppliers whose trade or legal name holds the text,
-- blind to case and accents; quotes and % are plain characters. An empty
-- text lists them all.
WITH q AS MATERIALIZED (SELECT kelo_fold(trim(coalesce(@Consulta, ''))) AS t)
SELECT p.IdProveedor, p.Nombre
FROM q
CROSS JOIN Proveedores p
WHERE q.t = ''
   OR instr(kelo_fold(p.Nombre), q.t) > 0
   OR instr(coalesce(kelo_fold(p.RazonSocial), ''), q.t) > 0
ORDER BY p.Nombre, p.IdProveedor;

-- @option 03
-- One supplier, with the names of its country and of its two accounts.
SELECT p.Nombre, p.RazonSocial, p.Direccion, p.ESTADO, p.CIUDAD, p.IdPais AS idPAIS, pa.Nombre AS PAIS,
       p.CODIGO_POSTAL, p.Telefonos, p.FAX, p.EMAIL, p.WEB_SITE, p.V_NOMBRE, p.V_TELEFONO, p.V_MOVIL,
       p.V_EMAIL, p.Activo, p.Nit, p.Retenedor, p.ISR, p.PCont,
       p.CuentaAnticipos, ca.Cuenta AS cCuentaAnticipos, p.CuentaPagos, cp.Cuenta AS cCuentaPagos,
       p.IdUsuarioCrea, p.FechaCrea, p.IdUsuarioModifica, p.FechaModifica
FROM Proveedores p
LEFT JOIN Paises pa ON pa.IdPais = p.IdPais
LEFT JOIN ContaCuentas ca ON ca.IdCuenta = p.CuentaAnticipos
LEFT JOIN ContaCuentas cp ON cp.IdCuenta = p.CuentaPagos
WHERE p.IdProveedor = @IdProveedor;

-- @option G
-- Bank accounts of one supplier, in the order they were entered.
SELECT IdTabla, Banco, Detalle, Cuenta, Nombre
FROM ProveedoresCuentasBancarias
WHERE IdProveedor = @IdProveedor
ORDER BY IdTabla;

-- @option 05
-- Name, address and tax id of one supplier (the special invoice's check),
-- and whether he is active (Activo "S" or "N").
SELECT Nombre AS NOMBRE, Direccion AS DIRECCION, Nit AS NIT, Activo
FROM Proveedores
WHERE IdProveedor = @IdProveedor;
