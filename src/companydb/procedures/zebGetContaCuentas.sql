-- @option 07
-- Name of one account. The caller may send the code as shown in its mask:
-- separators and blanks are not part of the stored code.
SELECT Cuenta
FROM ContaCuentas
WHERE IdCuenta = replace(replace(replace(@IdCuenta, '-', ''), '_', ''), ' ', '');

-- @option 03
-- Accounts the catalogs may name: every posting account. The text narrows
-- the list: a name holding it (blind to case and accents; quotes and % are
-- plain characters), or a code starting with it (the mask's separators
-- left out). An empty text lists them all.
WITH q AS MATERIALIZED (
    SELECT kelo_fold(trim(coalesce(@Cuenta, ''))) AS t,
           replace(replace(replace(trim(coalesce(@Cuenta, '')), '-', ''), '_', ''), ' ', '') AS code
)
SELECT c.IdCuenta, c.Cuenta, c.TipoCuenta
FROM q
CROSS JOIN ContaCuentas c
WHERE c.Detalle = 1
  AND (q.t = ''
       OR instr(kelo_fold(c.Cuenta), q.t) > 0
       OR (q.code <> '' AND substr(c.IdCuenta, 1, length(q.code)) = q.code))
ORDER BY c.IdCuenta;

-- @option 05
-- Accounts for the accounting lines of payable documents: the posting
-- accounts open to them, narrowed by the text as option 03 does.
WITH q AS MATERIALIZED (
    SELECT kelo_fold(trim(coalesce(@Cuenta, ''))) AS t,
           replace(replace(replace(trim(coalesce(@Cuenta, '')), '-', ''), '_', ''), ' ', '') AS code
)
SELECT c.IdCuenta, c.Cuenta, c.TipoCuenta
FROM q
CROSS JOIN ContaCuentas c
WHERE c.Detalle = 1
  AND c.UsoDocumentos = 1
  AND (q.t = ''
       OR instr(kelo_fold(c.Cuenta), q.t) > 0
       OR (q.code <> '' AND substr(c.IdCuenta, 1, length(q.code)) = q.code))
ORDER BY c.IdCuenta;

-- @option 06
-- Account check of the accounting lines of payable documents: a posting
-- account open to them, with the dimensions its lines must carry ('S'
-- required, 'N' not). No row for any other code.
SELECT Cuenta,
       CASE WHEN RequiereSucursal = 1 THEN 'S' ELSE 'N' END AS Sucursal,
       CASE WHEN RequiereCentroCosto = 1 THEN 'S' ELSE 'N' END AS CentroCosto,
       CASE WHEN RequiereSeccion = 1 THEN 'S' ELSE 'N' END AS Seccion
FROM ContaCuentas
WHERE IdCuenta = replace(replace(replace(coalesce(@IdCuenta, ''), '-', ''), '_', ''), ' ', '')
  AND Detalle = 1
  AND UsoDocumentos = 1;
