-- @option D
-- The company's active bank accounts in one currency.
SELECT IdBancoCuenta AS IdTabla, BancoCuenta
FROM vBancosCuentas
WHERE Activa = 1 AND IdMoneda = @IdMoneda
ORDER BY Banco, Cuenta;
