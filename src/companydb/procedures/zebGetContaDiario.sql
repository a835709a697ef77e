-- @option 03
-- One journal entry, line by line in its order, each line with the entry's
-- columns.
SELECT IdCuenta, Cuenta, CentroDeCosto, Debe, Haber,
       Numero, TipoPartida, Fecha, Detalle, IdUsuarioCrea, FechaCrea, IdUsuarioActualiza, FechaActualiza,
       IdDiario, GETDATE() AS REPORTDATE
FROM vContaDiario
WHERE IdDiario = @IdDiario
ORDER BY Linea;
