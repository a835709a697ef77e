-- Special invoices in the purchase book: the company issues them for what
-- it buys from individuals, and the VAT it withholds on them is input VAT
-- like that of any other purchase. One line per invoice not cancelled, in
-- local currency: at the rate of its journal entry when it was posted (the
-- entry's debits are the invoice's value in local currency), otherwise at
-- the rate of its currency.
CREATE VIEW vLibroComprasEspeciales AS
WITH f AS (
    SELECT e.*,
           coalesce((SELECT sum(d.Debe) FROM ContaDiarioDet d WHERE d.IdDiario = e.IdDiario) / nullif(e.Total, 0),
                    (SELECT CASE WHEN m.Local = 1 THEN 1 ELSE m.Tasa END FROM Monedas m
                     WHERE m.IdMoneda = e.IdMoneda OR m.Signo = e.IdMoneda ORDER BY m.Local DESC LIMIT 1),
                    CASE WHEN e.IdMoneda = 'GTQ' THEN 1 END,
                    -- a currency code the catalog does not name: the company's one foreign currency
                    (SELECT max(m.Tasa) FROM Monedas m WHERE m.Local = 0 HAVING count(*) = 1),
                    1) AS TasaLocal
    FROM FacturaEspecial e
    WHERE e.Estado = 'A'
)
SELECT f.Serie, f.Numero, f.Fecha, f.IdProveedor, f.Identidad, f.TipoCompra,
       round(f.IVA * f.TasaLocal, 2) AS Iva,
       round(round(f.Total * f.TasaLocal, 2) - round(f.IVA * f.TasaLocal, 2), 2) AS Base
FROM f;
