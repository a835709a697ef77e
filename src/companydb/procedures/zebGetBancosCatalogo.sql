-- @option 07
-- The active cheque series of a bank account that still have numbers, or
-- numbers out of order (given back, or reserved by a program that may be gone).
SELECT s.Descripcion, s.IdTabla
FROM BancosCorrelativos s
WHERE s.IdBancoCuenta = @IdTabla AND s.Activa = 1
  AND (s.Siguiente <= s.Final
       OR EXISTS (SELECT 1 FROM BancosCorrelativosNumeros n WHERE n.IdCorrelativo = s.IdTabla))
ORDER BY s.Descripcion;

-- @option 11
-- Every active bank account of the company.
SELECT BancoCuenta, IdBancoCuenta
FROM vBancosCuentas
WHERE Activa = 1
ORDER BY Banco, Cuenta;

-- @option 13
-- The bank of one account.
SELECT Banco
FROM vBancosCuentas
WHERE IdBancoCuenta = @IdTabla;

-- @option 16
-- The accounts customs duties are paid from.
SELECT BancoCuenta, IdBancoCuenta
FROM vBancosCuentas
WHERE Activa = 1 AND PagaImpuestos = 1
ORDER BY Banco, Cuenta;
