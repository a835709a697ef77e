-- @option 03
-- One journal entry, line by line in its order, each line with the entry's
-- columns. A line that carries its own detail (the document it settles)
-- shows it after the account's name, so lines of one account read apart.
SELECT v.IdCuenta,
       v.Cuenta || coalesce(' - ' || nullif(trim((SELECT l.Detalle FROM ContaDiarioDet l
                                                  WHERE l.IdDiario = v.IdDiario AND l.Linea = v.Linea)), ''), '')
           AS Cuenta,
       v.CentroDeCosto, v.Debe, v.Haber,
       v.Numero, v.TipoPartida, v.Fecha, v.Detalle, v.IdUsuarioCrea, v.FechaCrea, v.IdUsuarioActualiza,
       v.FechaActualiza, v.IdDiario, GETDATE() AS REPORTDATE
FROM vContaDiario v
WHERE v.IdDiario = @IdDiario
ORDER BY v.Linea;
