-- @option 02
-- Factor that converts an amount of the source currency into the target
-- currency at the rate given (local currency units per unit of the foreign one).
-- Without a usable rate the currency's recorded rate is used; between two
-- foreign currencies the amount goes through the local currency.
WITH q AS (
    SELECT o.Local AS LocalO, d.Local AS LocalD, d.Tasa AS TasaD,
           CASE WHEN @Tasa > 0 THEN CAST(@Tasa AS REAL) END AS Dada,
           o.Tasa AS TasaO
    FROM (SELECT 1) AS one
    LEFT JOIN Monedas o ON o.IdMoneda = @IdMonedaO
    LEFT JOIN Monedas d ON d.IdMoneda = @IdMonedaD
)
SELECT CASE
           WHEN @IdMonedaO = @IdMonedaD THEN 1.0
           WHEN LocalO = 1 AND LocalD = 1 THEN 1.0
           WHEN LocalD = 1 THEN coalesce(Dada, TasaO)
           WHEN LocalO = 1 THEN 1.0 / nullif(coalesce(Dada, TasaD), 0)
           ELSE coalesce(Dada, TasaO) / nullif(TasaD, 0)
       END AS Factor
FROM q;

-- @option A
-- Currency list, the local currency first.
SELECT IdMoneda, Descripcion
FROM Monedas
ORDER BY Local DESC, IdMoneda;

-- @option 01
-- Currencies for choosing the paying account of cheques, the local one first.
SELECT IdMoneda, Descripcion
FROM Monedas
ORDER BY Local DESC, IdMoneda;
