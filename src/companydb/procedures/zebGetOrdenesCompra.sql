-- Purchase orders as the purchasing side keeps them.

-- @option 35
-- Authorised orders whose supplier's trade or legal name holds the text,
-- blind to case and accents; quotes and % are plain characters. An empty
-- text lists them all. Tipo is the order's exchange rate.
WITH q AS MATERIALIZED (SELECT kelo_fold(trim(coalesce(@NOMPROV, ''))) AS t)
SELECT o.NUMERO, p.Nombre AS NOMBRE, o.FECHA, o.OC, o.IDMONEDA, o.Total, o.Tipo
FROM q
CROSS JOIN OrdenesCompra o
JOIN Proveedores p ON p.IdProveedor = o.IdProveedor
WHERE o.Estado = 'A'
  AND (q.t = '' OR instr(kelo_fold(p.Nombre), q.t) > 0 OR instr(coalesce(kelo_fold(p.RazonSocial), ''), q.t) > 0)
ORDER BY p.Nombre, o.FECHA, o.NUMERO;
