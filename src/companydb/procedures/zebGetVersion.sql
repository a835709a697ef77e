-- @option
-- May this version of the module work? Timer: milliseconds until the next question.
SELECT CASE
           WHEN v.Version IS NULL
           THEN 'LA VERSION ' || coalesce(@Version, '') ||
                ' NO ESTA AUTORIZADA, CONSULTE CON EL ADMINISTRADOR DEL SISTEMA'
           ELSE ''
       END AS Error,
       coalesce(v.Timer, 0) AS Timer
FROM (SELECT 1) AS one
LEFT JOIN ModulosVersiones v
       ON v.IdModulo = @IdModulo AND v.Version = @Version AND v.Activa = 1;
